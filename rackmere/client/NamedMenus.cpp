#include "rackmere/client/NamedMenus.h"

#include <QMenu>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_FileUtil.h"

namespace {

int Indent(const QString& Line) {
    int n = 0;
    while (n < Line.size() && (Line[n] == u' ' || Line[n] == u'\t'))
        ++n;
    return n;
}

struct TParsedLine {
    int Indent;
    TNamedMenuEntry Entry;
};

// Turns the flat lines into a tree: an entry indented deeper than a submenu line belongs
// to it.
std::vector<TNamedMenuEntry> Nest(const std::vector<TParsedLine>& Lines, size_t& At, int Level) {
    std::vector<TNamedMenuEntry> entries;
    while (At < Lines.size() && Lines[At].Indent >= Level) {
        TNamedMenuEntry entry = Lines[At].Entry;
        const int indent = Lines[At].Indent;
        ++At;
        if (!entry.Separator && entry.Process.isEmpty() && At < Lines.size() && Lines[At].Indent > indent)
            entry.Children = Nest(Lines, At, Lines[At].Indent);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The failure's own words: those a module left with a failing status, else the message.
QString FailureReason(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const ESafecallException& e) {
        if (!e.ErrorText().isEmpty()) return e.ErrorText();
    } catch (...) {}
    return ExceptionMessage(Error);
}

void AddEntries(QMenu& Menu, const std::vector<TNamedMenuEntry>& Entries, const TNamedMenuHost& Host) {
    for (const TNamedMenuEntry& entry : Entries) {
        if (entry.Separator) {
            // No leading or doubled separators where entries were left out.
            if (!Menu.actions().isEmpty() && !Menu.actions().last()->isSeparator()) Menu.addSeparator();
            continue;
        }
        if (entry.Process.isEmpty()) {
            auto* sub = new QMenu(entry.Caption, &Menu);
            AddEntries(*sub, entry.Children, Host);
            if (sub->actions().isEmpty())
                delete sub;
            else
                Menu.addMenu(sub);
            continue;
        }
        const QString server = entry.Process.section(u':', 0, 0);
        if (Host.IsRegistered && !Host.IsRegistered(server)) continue;
        // Chosen, such an entry would do nothing at all.
        if (const QString why = Host.WhyNotRunnable ? Host.WhyNotRunnable(entry.Process) : QString();
            !why.isEmpty()) {
            QAction* action = Menu.addAction(entry.Caption);
            action->setEnabled(false);
            action->setToolTip(why);
            action->setStatusTip(why);
            Menu.setToolTipsVisible(true);
            continue;
        }
        bool enabled = true, checked = false, visible = true;
        QString stateFailure, reason, stateCaption;
        try {
            if (Host.State)
                Host.State(entry.Process, entry.Parameters, enabled, checked, visible, reason, stateCaption);
        } catch (...) {
            // One entry whose state cannot be read must not cost the whole menu: it shows
            // greyed with the reason.
            stateFailure = FailureReason(std::current_exception());
            if (Host.Failed) Host.Failed(entry.Process, stateFailure, false);
            enabled = false;
            checked = false;
            visible = true;
        }
        if (!visible) continue;
        const bool fromState = entry.Caption == QLatin1String("*");
        if (fromState && stateCaption.isEmpty()) continue;
        QAction* action = Menu.addAction(fromState ? stateCaption : entry.Caption);
        action->setEnabled(enabled);
        // A greyed entry says why, as its tool tip and in the status bar's text.
        if (const QString why = !stateFailure.isEmpty() ? stateFailure : (enabled ? QString() : reason);
            !why.isEmpty()) {
            action->setToolTip(why);
            action->setStatusTip(why);
            Menu.setToolTipsVisible(true);
        }
        if (checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const QString process = entry.Process, parameters = entry.Parameters;
        const auto run = Host.Run;
        const auto failed = Host.Failed;
        QObject::connect(action, &QAction::triggered, &Menu, [run, failed, process, parameters] {
            // Nothing thrown by a process may leave through the menu's event handling.
            try {
                if (run) run(process, parameters);
            } catch (...) {
                const QString why = FailureReason(std::current_exception());
                if (failed) failed(process, why, true);
            }
        });
    }
    if (!Menu.actions().isEmpty() && Menu.actions().last()->isSeparator())
        Menu.removeAction(Menu.actions().last());
}

} // namespace

std::vector<TNamedMenuEntry> ParseNamedMenu(const QString& Text, QStringList& Errors) {
    std::vector<TParsedLine> lines;
    const QStringList all = Text.split(u'\n');
    for (qsizetype i = 0; i < all.size(); ++i) {
        QString line = all[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const QString body = line.trimmed();
        if (body.isEmpty() || body.startsWith(u'#')) continue;
        TParsedLine parsed{Indent(line), {}};
        if (body == QLatin1String("-")) {
            parsed.Entry.Separator = true;
        } else {
            const qsizetype firstComma = body.indexOf(u',');
            parsed.Entry.Caption = (firstComma < 0 ? body : body.left(firstComma)).trimmed();
            if (firstComma >= 0) {
                const QString rest = body.mid(firstComma + 1);
                const qsizetype secondComma = rest.indexOf(u',');
                parsed.Entry.Process = (secondComma < 0 ? rest : rest.left(secondComma)).trimmed();
                if (secondComma >= 0) parsed.Entry.Parameters = rest.mid(secondComma + 1).trimmed();
                const qsizetype colon = parsed.Entry.Process.indexOf(u':');
                if (colon <= 0 || colon == parsed.Entry.Process.size() - 1) {
                    Errors << QStringLiteral("line %1: the process \"%2\" is not of the form Server:Process")
                                  .arg(i + 1)
                                  .arg(parsed.Entry.Process);
                    continue;
                }
            }
            if (parsed.Entry.Caption.isEmpty()) {
                Errors << QStringLiteral("line %1: an entry without a caption").arg(i + 1);
                continue;
            }
        }
        lines.push_back(std::move(parsed));
    }
    size_t at = 0;
    std::vector<TNamedMenuEntry> entries;
    // Lines less indented than the first still start entries of the top level.
    while (at < lines.size()) {
        auto more = Nest(lines, at, lines[at].Indent);
        for (auto& entry : more)
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool ReadNamedMenu(const QString& Name, std::vector<TNamedMenuEntry>& Entries, QString& Error,
                   const QString& Folder) {
    // A module names the menu; it never names a path.
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.startsWith(u'.')) {
        Error = QStringLiteral("\"%1\" is not a menu name").arg(Name);
        return false;
    }
    const QString folder =
        Folder.isEmpty() ? ConvertFileNameToExeSystemFileName(QStringLiteral("Menus/")) : Folder;
    const QString fileName = folder + Name + QStringLiteral(".txt");
    QByteArray bytes;
    QString why;
    if (!ReadWholeFile(fileName, bytes, why)) {
        Error = QStringLiteral("The menu \"%1\" cannot be read: %2").arg(fileName, why);
        return false;
    }
    QStringList errors;
    Entries = ParseNamedMenu(QString::fromUtf8(bytes), errors);
    Error =
        errors.isEmpty() ? QString() : fileName + QStringLiteral(": ") + errors.join(QStringLiteral("; "));
    return true;
}

std::unique_ptr<QMenu> BuildNamedMenu(const std::vector<TNamedMenuEntry>& Entries, const TNamedMenuHost& Host,
                                      QWidget* Parent) {
    auto menu = std::make_unique<QMenu>(Parent);
    AddEntries(*menu, Entries, Host);
    return menu;
}
