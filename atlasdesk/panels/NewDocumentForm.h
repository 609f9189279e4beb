// The Files panel ("Files"): one outbar with the recent documents and projects, the fixed
// items that create documents and projects, and the "Other Document" menu of every
// creatable document kind. Opening and choosing go through the workspace's "OpenObject"
// process with a parameter text per item.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "rtl/idl/ClientServerInterfaces.h"

class QMenu;
class TXPOutbar;
class TXPOutbarGroup;
class TXPOutbarItem;

namespace atlasdesk {

class TWorkspace;

// The outbar's groups by index.
enum TFilesGroup { eGroupOpenDocument, eGroupOpenProject, eGroupNew, eGroupFromExisting, eGroupFromTemplate };

// How many recent entries each recent group shows.
constexpr int cRecentDocumentItems = 5;
constexpr int cRecentProjectItems = 3;

// The shared image list's image of a document kind (the generic document image for a kind
// without one of its own).
int32_t ImageIndexForDocumentKind(const QString& Kind);

// One entry of the "Other Document" menu: a kind, a separator ("-"), or a submenu caption
// followed by its kinds.
struct TOtherDocumentEntry {
    const char* Kind;
    const char* Submenu = nullptr;
};

class TNewDocumentForm : public TWorkspacePanelForm {
public:
    explicit TNewDocumentForm(TWorkspace* Workspace, QWidget* Owner = nullptr);
    ~TNewDocumentForm() override;

    TXPOutbar* Outbar() const { return FOutbar; }
    QMenu* PopupMenu_NewDocument() const { return FPopupMenu; }

    void NewDocumentOfKind(const QString& Kind);
    void NewProjectOfKind(const QString& Kind);
    // A document or project closed: to the front of its recent list (never a script
    // instrument); the recent groups are rebuilt.
    void DocumentClosed(const QString& Path);
    // A document opened or came forward: out of the recent lists.
    void DocumentOpened(const QString& Path);
    // DocumentOpened's change of the lists, without the rebuild of the groups; true when
    // they changed.
    static bool ForgetOpenedDocument(const QString& Path);
    // No folder, no such file, or the client's kind "EDITSCRIPTINSTRUMENT".
    static bool IsScriptInstrumentDocument(const QString& Path);
    // The same, told whether the file is on disk (the caller has just looked), giving the
    // document kind the host was asked for (empty when it was not).
    static bool IsScriptInstrumentDocument(const QString& Path, bool Exists, QString& HostKind);
    // Rebuilds the recent groups; while the workspace holds its panels, once at the end.
    void RefreshRecentGroups();
    void PanelHoldEnded();
    // Rebuilds now what a hold of the workspace deferred, the hold staying: a message box
    // shown meanwhile has the panel show the lists as they are.
    void RefreshHeldRecentGroups();
    // Fills the menu afresh and shows it at the mouse.
    void ShowOtherDocumentMenu();
    void FillOtherDocumentMenu();
    void ApplyColours();
    // Clicks the item as the user would.
    static void ClickItem(TXPOutbarItem* Item);

    // The workspace's "OpenObject" process, run with the item's parameter text. Until the
    // process is registered the texts are recorded and logged.
    std::function<void(const QString& Parameters)> RunOpenObject;
    QStringList OpenObjectCalls;
    // Another server's process, sent through the client's process launcher.
    std::function<void(const QString& Process, const QString& Parameters, int32_t Capacity)> SendProcess;
    // How the menu is shown; at the mouse by default.
    std::function<void(QMenu* Menu)> PopupOtherMenu;
    // Creates a new document or project of the kind through the client; nil when none
    // resulted.
    std::function<InterfacePtr<IServerDocument>(const QString& Kind, bool Show)> CreateNewDocumentOfKind;

protected:
    void changeEvent(QEvent* Event) override;
    // While a refresh is held: a modal window about to show has the groups rebuilt first.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TXPOutbarItem* AddItem(TXPOutbarGroup* Group, const QString& Caption, int32_t Image,
                           std::function<void()> Action);
    void AddFixedItems();
    void OpenRecentItem(const QString& Path);
    // An item of a recent group as it shows: its caption, its image and the file it opens.
    struct TRecentItem {
        QString Path, Caption;
        int32_t Image = -1;
        bool operator==(const TRecentItem&) const = default;
    };
    std::vector<TRecentItem> RecentItems(const QStringList& Paths, int Count) const;
    void FillRecentGroup(TXPOutbarGroup* Group, const std::vector<TRecentItem>& Items);
    // The group's first items, which show Shown, take Items of the same number in place.
    void RenewRecentItems(TXPOutbarGroup* Group, const std::vector<TRecentItem>& Shown,
                          const std::vector<TRecentItem>& Items);
    void RenewRecentGroups();

    TWorkspace* FWorkspace;
    TXPOutbar* FOutbar = nullptr;
    QMenu* FPopupMenu = nullptr;
    bool FRecentRefreshPending = false;
    // The recent documents' and projects' items the groups show since their last fill: a
    // refresh that would make the same items again (a workspace reloaded) leaves the bar as
    // it is, and does not lay it out again.
    std::optional<std::pair<std::vector<TRecentItem>, std::vector<TRecentItem>>> FShownRecentItems;
};

// A kind's caption in the "Other Document" menu: its description, or the name of a kind the
// kind table does not describe ("CAM Document").
QString OtherDocumentCaption(const QString& Kind);
// Why no document of the kind can be made in this installation; empty when one can.
QString NewDocumentRefusal(const QString& Kind);

// The "Other Document" menu's entries in order.
const std::vector<TOtherDocumentEntry>& OtherDocumentEntries();

// The Files panel of the workspace, made and put in its slot on the first call.
TNewDocumentForm* FilesPanel(TWorkspace& Workspace);

// The workspace's recent-list updates, through the Files panel when there is one.
void RecordDocumentClosed(TWorkspace& Workspace, const QString& Path);
void RecordDocumentOpened(TWorkspace& Workspace, const QString& Path);
// The updates of projects that opened one after another (a workspace load), in their order:
// each as RecordDocumentOpened and then RecordDocumentClosed, with the files checked only
// for the newest, which are all that stay on the list.
void RecordProjectsOpened(TWorkspace& Workspace, const QStringList& Paths);

} // namespace atlasdesk
