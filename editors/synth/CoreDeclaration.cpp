/*
 * Builds the text of a VHDL component declaration for a core and hands it to the user by clipboard
 * and message box. The command settles first whether the target document needs a declaration, then
 * picks a source by the core's file suffix: the entity text of a VHDL file, or the ports the
 * workspace model reports for other files. Both builders return an empty string when they find
 * nothing to declare, and the command turns that into an error box with the reason. No state is
 * kept between calls.
 */
#include "editors/synth/CoreDeclaration.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace pennant {

namespace {

bool IsVhdlFile(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.compare(QLatin1String("vhd"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("vhdl"), Qt::CaseInsensitive) == 0;
}

bool IsVerilogFile(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.compare(QLatin1String("v"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("sv"), Qt::CaseInsensitive) == 0;
}

// A netlist's ports as the workspace's model gives them.
QString ComponentFromPorts(const QString& Name, IDocument& Document) {
    // Compiled first, as the port count and ports read below come from the document's model.
    Document.DM_Compile();
    QStringList ports;
    for (int32_t i = 0, n = Document.DM_PortCount(); i < n; ++i) {
        const InterfacePtr<INetItem> port = Document.DM_Ports(i);
        // Skips null entries, inferred objects and ports without a name, so the result can be
        // empty even when the port count is not zero.
        if (!port || port->DM_IsInferredObject() || port->DM_Id().isEmpty()) continue;
        // Anything that is neither a plain input nor a plain output is declared inout.
        const TPinElectrical electrical = port->DM_Electrical();
        const char* mode = electrical == eElectricInput    ? "in"
                           : electrical == eElectricOutput ? "out"
                                                           : "inout";
        const QString first = port->DM_BusRange1(), last = port->DM_BusRange2();
        // Both bounds must be given for a vector. Bounds "3" and "0" give std_logic_vector(3
        // downto 0), "0" and "3" give (0 to 3), and equal bounds take downto.
        const QString type =
            first.isEmpty() || last.isEmpty()
                ? QStringLiteral("std_logic")
                : QStringLiteral("std_logic_vector(%1 %2 %3)")
                      .arg(first,
                           first.toInt() >= last.toInt() ? QStringLiteral("downto") : QStringLiteral("to"),
                           last);
        // A bus is named with its range ("q[3..0]"); VHDL gives the range to the type alone.
        QString name = port->DM_Id();
        if (const qsizetype range = name.indexOf(u'['); range > 0 && type != QLatin1String("std_logic"))
            name.truncate(range);
        ports << QStringLiteral("    %1 : %2 %3").arg(name, QLatin1String(mode), type);
    }
    if (ports.isEmpty()) return QString();
    // VHDL separates ports with semicolons and allows none after the last, hence the join rather
    // than a semicolon on each line.
    return QStringLiteral("component %1\n  port (\n%2\n  );\nend component;\n").arg(Name, ports.join(u";\n"));
}

} // namespace

QString ComponentFromVhdlEntity(const QString& Vhdl) {
    QString text = Vhdl;
    // Comments go first, so that a word such as "entity" or "end" inside one cannot start or
    // finish the match.
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    static const QRegularExpression entity(
        QStringLiteral(R"(\bentity\s+(\w+)\s+is\b(.*?)\bend\b(\s+entity)?(\s+\1)?\s*;)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The lazy second group stops at the first "end" that closes the entity. "entity fifo is port
    // (clk : in std_logic); end fifo;" captures "fifo" and "port (clk : in std_logic);".
    const QRegularExpressionMatch match = entity.match(text);
    if (!match.hasMatch()) return QString();
    QString header = match.captured(2).trimmed();
    // An entity's own statements ("begin ...") are no part of a declaration.
    static const QRegularExpression begin(QStringLiteral(R"(\bbegin\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const qsizetype at = header.indexOf(begin); at >= 0) header = header.left(at).trimmed();
    return QStringLiteral("component %1\n  %2\nend component;\n").arg(match.captured(1), header);
}

void RunCreateDeclarationFromSheet(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    QString path;
    Call.Parameters().GetState_ParameterAsString(QStringLiteral("DocumentPath"), path);
    path = path.trimmed().replace(u'\\', u'/');
    if (path.isEmpty()) {
        ShowError(
            QStringLiteral("Create Declaration From Sheet: no core document (DocumentPath) was named."));
        return;
    }
    // Without a context document the declaration is still made; only the Verilog answer is skipped
    // and the messages use a general name.
    const InterfacePtr<IServerDocument> target = Context ? Context->GetOwnerDocument() : nullptr;
    const QString targetName =
        target ? QFileInfo(target->GetFileName()).fileName() : QStringLiteral("your HDL");
    // Names the component when it is built from ports; a VHDL core keeps its entity's name, which
    // may differ from the file's.
    const QString core = QFileInfo(path).completeBaseName();
    if (target && IsVerilogFile(target->GetFileName())) {
        ShowInfo(
            QStringLiteral("%1 needs no declaration of %2: instantiate the module %2 where it is used; its "
                           "files are in the project.")
                .arg(targetName, core),
            QStringLiteral("Core Declaration"));
        return;
    }
    QString declaration, why;
    if (IsVhdlFile(path)) {
        QByteArray bytes;
        // On failure the reader's reason in why is wrapped into the full message, and declaration
        // stays empty.
        if (!ReadWholeFile(path, bytes, why))
            why = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), why);
        else if ((declaration = ComponentFromVhdlEntity(QString::fromUtf8(bytes))).isEmpty())
            why = QStringLiteral("%1 declares no entity.").arg(QDir::toNativeSeparators(path));
    } else {
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IDocument> document =
            workspace ? workspace->DM_GetDocumentFromPath(path) : nullptr;
        if (!document)
            why = QStringLiteral("%1 is not open in the workspace.").arg(QDir::toNativeSeparators(path));
        else if ((declaration = ComponentFromPorts(core, *document)).isEmpty())
            why = QStringLiteral("the workspace finds no port of %1.").arg(QDir::toNativeSeparators(path));
    }
    // Each failing branch above leaves declaration empty and why filled, so this one test covers
    // them all.
    if (declaration.isEmpty()) {
        ShowError(QStringLiteral("No declaration of the core %1 could be made: %2").arg(core, why));
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(declaration);
    ShowInfo(
        QStringLiteral("The declaration of the core %1 is on the clipboard: paste it into the declarative "
                       "part of the architecture in %2.\n\n%3")
            .arg(core, targetName, declaration),
        QStringLiteral("Core Declaration"));
}

} // namespace pennant
