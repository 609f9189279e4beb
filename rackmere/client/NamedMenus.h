// Named context menus that modules ask the host to show (IGUIManager.ShowTreeAsPopup),
// read from System/Menus/<name>.txt.
//
// Grammar, one entry a line:
//   entry     = indent caption "," process [ "," parameters ]   an item
//             | indent caption                                  a submenu: the lines below
//                                                               indented deeper are its items
//             | indent "-"                                      a separator
//   process   = server ":" name                                 e.g. "Atlasdesk:CloseObject"
//   parameters: the rest of the line, as the process takes it ("ObjectKind=Document")
// Blank lines and lines starting with "#" are skipped; captions hold no comma. An item whose
// caption is "*" takes the caption its process's state gives (a list of files, one item a
// file), and is left out while the state gives none.
#pragma once

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

class QMenu;
class QWidget;

struct TNamedMenuEntry {
    QString Caption;
    QString Process;
    QString Parameters;
    bool Separator = false;
    std::vector<TNamedMenuEntry> Children;
};

// The entries of a menu file's text; a line that breaks the grammar is left out and
// reported in Errors as "line N: ..." .
std::vector<TNamedMenuEntry> ParseNamedMenu(const QString& Text, QStringList& Errors);
// The menu file of the name in the folder (System/Menus by default); false with the
// reason when there is none or the name is not a plain file name.
bool ReadNamedMenu(const QString& Name, std::vector<TNamedMenuEntry>& Entries, QString& Error,
                   const QString& Folder = QString());

// What a menu asks of the host for its entries.
struct TNamedMenuHost {
    // Whether the server's processes can run (its module is loaded).
    std::function<bool(const QString& Server)> IsRegistered;
    // The process's state for the parameters; all on when not set. Reason: why an entry that
    // is off cannot run, shown with the greyed entry (empty when the process gives none);
    // Caption: the caption the state gives (empty when none), which a "*" item shows.
    std::function<void(const QString& Process, const QString& Parameters, bool& Enabled, bool& Checked,
                       bool& Visible, QString& Reason, QString& Caption)>
        State;
    // Why the process cannot run though its server is registered; empty when it can (or when
    // not set). Such an entry shows greyed, the reason as its tool tip.
    std::function<QString(const QString& Process)> WhyNotRunnable;
    std::function<void(const QString& Process, const QString& Parameters)> Run;
    // A state or run that failed (Ran tells which), with the reason; the menu goes on.
    std::function<void(const QString& Process, const QString& Why, bool Ran)> Failed;
};

// The menu of the entries: each entry's state asked before it shows, entries whose server
// is not registered or that the process hides left out, empty submenus too; an entry whose
// process cannot run greyed with the reason.
std::unique_ptr<QMenu> BuildNamedMenu(const std::vector<TNamedMenuEntry>& Entries, const TNamedMenuHost& Host,
                                      QWidget* Parent = nullptr);
