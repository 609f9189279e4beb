// Stands in for the toolchain service module: GetKitwardenObj records each call in the
// module log ("GetKitwardenObj <project or nil> '<text1>' '<text2>' '<text3>'") and hands
// out a new service object; a Text1 of "fail" answers a failure code and no object.
//
// The object is a compiler project too (IToolchainCompilerProject) for the sources that
// Text1 lists (";"-separated, each may be quoted). Its build compiles like the C-to-hardware
// compiler: the exported (not static) routine defined in the main source becomes a VHDL
// entity named as the top-level entity, one port per parameter (input, 32 bits) and
// "RESULT" (output) for a routine that returns a value, written as
// <output folder>/<output sub folder>/<top-level entity in lower case>.vhd. A main source
// holding "#error", or without an exported routine, fails the build and writes nothing.
// Every setting and build is recorded ("compiler <what> <value>").
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/ToolchainInterfacesImpl.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_KitwardenExports.h"
#include "testing/fakes/ModuleLog.h"

namespace {

using fake_module::Record;

// A VHDL identifier from any text: letters, digits and single underscores, not starting
// with a digit or an underscore.
QString Identifier(const QString& Text) {
    QString name = Text;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    name.remove(QRegularExpression(QStringLiteral("^[_0-9]+|_+$")));
    return name.isEmpty() ? QStringLiteral("routine") : name;
}

class TFakeCompilerProject : public TInterfacedObject<IToolchainCompilerProjectImpl> {
public:
    TFakeCompilerProject(IProject* AProject, QString ASources)
        : FProject(AProject)
        , FSources(std::move(ASources)) {}

    void SetState_DebugInformation(int32_t Value) override { Note("debug", QString::number(Value)); }
    void SetState_Optimization(int32_t Value) override { Note("optimization", QString::number(Value)); }
    void SetState_OutputSubFolder(const QString& Value) override { FSubFolder = Note("subfolder", Value); }
    void SetState_ToolchainName(const QString& Value) override { Note("toolchain", Value); }
    void SetState_TopLevelEntity(const QString& Value) override { FEntity = Note("entity", Value); }
    void SetState_MainSourceFile(const QString& Value) override { FMain = Note("main", Value); }
    QString GetOutputFiles() override { return FOutputFiles.join(u'\n'); }

    void Build(int32_t Mode, bool& Success) override {
        Record(QStringLiteral("compiler build %1 of '%2'").arg(Mode).arg(FSources));
        FOutputFiles.clear();
        Success = false;
        QFile source(FMain);
        if (FEntity.isEmpty() || !source.open(QIODevice::ReadOnly)) return;
        const QString text = QString::fromUtf8(source.readAll());
        if (text.contains(QLatin1String("#error"))) return;
        static const QRegularExpression routine(
            QStringLiteral(R"(^[ \t]*((?:[A-Za-z_]\w*[ \t\*]+)+?)([A-Za-z_]\w*)\s*\(([^)]*)\)\s*\{)"),
            QRegularExpression::MultilineOption);
        for (QRegularExpressionMatchIterator it = routine.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (QRegularExpression(QStringLiteral("\\bstatic\\b")).match(match.captured(1)).hasMatch())
                continue;
            Success = WriteEntity(match.captured(1).simplified(), match.captured(3));
            return;
        }
    }

private:
    const QString& Note(const char* What, const QString& Value) {
        Record(QStringLiteral("compiler %1 %2").arg(QLatin1String(What), Value));
        return Value;
    }

    bool WriteEntity(const QString& ReturnType, const QString& ParameterText) {
        if (!FProject) return false;
        QString folder = FProject->DM_GetOutputPath() + u'/' + FSubFolder;
        folder.replace(u'\\', u'/');
        QStringList ports;
        for (const QString& parameter : ParameterText.split(u',', Qt::SkipEmptyParts)) {
            const QString words = parameter.simplified();
            if (words.isEmpty() || words == QLatin1String("void")) continue;
            ports << QStringLiteral("        %1 : in std_logic_vector(31 downto 0)")
                         .arg(Identifier(words.section(QRegularExpression(QStringLiteral("[ \\*]")), -1)));
        }
        if (ReturnType != QLatin1String("void"))
            ports << QStringLiteral("        RESULT : out std_logic_vector(31 downto 0)");
        const QString entity = Identifier(FEntity);
        QString vhdl =
            QStringLiteral("-- %1, compiled to hardware\nlibrary ieee;\nuse ieee.std_logic_1164.all;\n\n")
                .arg(QFileInfo(FMain).fileName());
        vhdl += QStringLiteral("entity %1 is\n").arg(entity);
        if (!ports.isEmpty())
            vhdl += QStringLiteral("    port (\n%1\n    );\n").arg(ports.join(QStringLiteral(";\n")));
        vhdl += QStringLiteral("end %1;\n\narchitecture rtl of %1 is\nbegin\n").arg(entity);
        if (ReturnType != QLatin1String("void")) vhdl += QStringLiteral("    RESULT <= (others => '0');\n");
        vhdl += QStringLiteral("end rtl;\n");
        const QString path = folder + u'/' + FEntity.toLower() + QStringLiteral(".vhd");
        QFile file(path);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(vhdl.toUtf8()) < 0)
            return false;
        FOutputFiles << path;
        Record(QStringLiteral("compiler wrote %1").arg(path));
        return true;
    }

    InterfacePtr<IProject> FProject;
    QString FSources, FSubFolder, FEntity, FMain;
    QStringList FOutputFiles;
};

QString Text(const char16_t* Value) {
    return Value ? QString::fromUtf16(Value) : QStringLiteral("<null>");
}

} // namespace

RACKMERE_EXPORT int32_t GetKitwardenObj(IProject* Project, const char16_t* Text1, const char16_t* Text2,
                                        const char16_t* Text3, IInterface** Manager) {
    if (!Manager) return int32_t(0x80004003);
    *Manager = nullptr;
    Record(QStringLiteral("GetKitwardenObj %1 '%2' '%3' '%4'")
               .arg(Project ? QStringLiteral("project") : QStringLiteral("nil"), Text(Text1), Text(Text2),
                    Text(Text3)));
    if (Text(Text1) == QLatin1String("fail")) return int32_t(0x80004005);
    auto* service = new TFakeCompilerProject(Project, Text1 ? QString::fromUtf16(Text1) : QString());
    *Manager = static_cast<IToolchainCompilerProject*>(service);
    service->_AddRef();
    return 0;
}
