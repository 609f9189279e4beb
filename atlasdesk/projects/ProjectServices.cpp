/*
 * Serves one project by joining its data with services other modules install: the client that
 * opens documents, the comparison, annotation and dialog runners, and the device sheet lookup.
 * Owned sub-projects and device sheets are both worked out from the items of the project
 * structure, so that structure must be loaded or collected before they are refreshed or resolved.
 * What has to outlast a call, the component mappings and the pending flag, sits in a table keyed
 * by the project's serial id, which lets short-lived TProjectServices objects share it.
 * ForgetProjectServices drops that entry and must run when the project goes. A service that is
 * absent generally turns a call into nil, false or no action.
 */
#include "atlasdesk/projects/ProjectServices.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include <QFileInfo>
#include <QSet>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/projects/ProjectCommandsDialogs.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

// What a project keeps of these services, by the project's serial id.
struct TProjectServiceState {
    // Owns what GetComponentMappings hands out as a bare pointer; replacing it or erasing the
    // entry ends that pointer's life.
    std::unique_ptr<TComponentMappings> ComponentMappings;
    bool DeviceSheetsPending = false;
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
// References to entries of an unordered_map survive later insertions, so a state held by reference
// stays valid while other projects get theirs; erasing its own entry ends it.
std::unordered_map<int64_t, TProjectServiceState>& ServiceStates() {
    static std::unordered_map<int64_t, TProjectServiceState> states;
    return states;
}

// Makes an empty entry when the project has none, so a plain query should look with find instead,
// as DeviceSheetsPending does.
TProjectServiceState& StateOf(const TProject& Project) {
    return ServiceStates()[Project.SerialId()];
}

// Without an installed lookup: the library module's device sheets when it is loaded, the
// raw file name otherwise; no design items.
class TModuleDeviceSheetLookup : public TNonRefCountedObject<IDeviceSheetLookup> {
public:
    // Without the module the raw name itself is the answer, so ResolveDeviceSheets counts the
    // sheet as resolved and tries to add it under that name; an empty path from the module counts
    // as missing.
    QString FindDeviceSheet(const QString& RawFileName) override {
        const InterfacePtr<IDeviceSheetManager> manager = Manager();
        return manager ? manager->FindDeviceSheetPath(RawFileName) : RawFileName;
    }
    // The library module says where its folder list is kept.
    void SetUpDeviceSheetFolders() override {
        if (const InterfacePtr<IDeviceSheetManager> manager = Manager()) manager->EditDeviceFolderList();
    }
    // False makes ResolveDeviceSheets mark the missing design items as pending instead of showing
    // an error.
    bool DesignItemServiceAvailable() override { return false; }
    QString FindDesignItemSheet(const QString&, const QString&, const QString&) override { return QString(); }

private:
    // The library module, started when it is installed but not yet running.
    static InterfacePtr<IDeviceSheetManager> Manager() {
        // Asked for twice: a manager that is already there is taken at once, and the second
        // request is made after the client reports that the server started. Nil remains possible,
        // and both callers test for it.
        InterfacePtr<IDeviceSheetManager> manager = DeviceSheetManager();
        if (manager) return manager;
        if (const InterfacePtr<IClient> client = Client();
            client && client->StartServer(QStringLiteral("Shelvane")))
            manager = DeviceSheetManager();
        return manager;
    }
};

// Not owned: whoever installs a lookup must keep it alive until it is replaced or set back to nil,
// which brings the fallback into use again.
IDeviceSheetLookup* GDeviceSheetLookup = nullptr;

IDeviceSheetLookup& DeviceSheetLookup() {
    static TModuleDeviceSheetLookup fallback;
    return GDeviceSheetLookup ? *GDeviceSheetLookup : fallback;
}

// Opens a document through the client, shown or hidden.
InterfacePtr<IServerDocument> OpenInClient(const QString& Path, bool Show) {
    // Nil when there is no client or the client gives no document; the callers here ignore the
    // result and go on.
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerDocument> document =
        client->OpenDocumentShowOrHide(client->GetDocumentKindFromDocumentPath(Path), Path, Show);
    if (document && Show) client->ShowDocument(document);
    return document;
}

// "The following <What>s could not be found:" and one indented line per name.
QString NotFoundMessage(const QString& What, const QStringList& Names) {
    // The plural follows the count: one name gives "The following Device Sheet could not be
    // found:", two give "The following Device Sheets could not be found:".
    QString message = QStringLiteral("The following ") + What +
                      (Names.size() > 1 ? QStringLiteral("s") : QString()) +
                      QStringLiteral(" could not be found:") + QStringLiteral("\n\r\n\r");
    for (const QString& name : Names)
        message += QStringLiteral("    ") + name + QStringLiteral("\n\r");
    return message;
}

} // namespace

TSheetSymbolKind SheetSymbolKindOfText(const QString& Text) {
    if (SameText(Text, QStringLiteral("Device Sheet"))) return eSheetSymbolKind_DeviceSheet;
    if (SameText(Text, QStringLiteral("Design Item"))) return eSheetSymbolKind_DesignItem;
    return eSheetSymbolKind_Normal;
}

IDeviceSheetLookup* SetDeviceSheetLookup(IDeviceSheetLookup* Lookup) {
    return std::exchange(GDeviceSheetLookup, Lookup);
}

// Destroys the project's component mappings too, so pointers obtained from GetComponentMappings
// must be given up first. A project without an entry is no error.
void ForgetProjectServices(const TProject& Project) {
    ServiceStates().erase(Project.SerialId());
}

// ---- component mappings

TComponentMappings* TProjectServices::GetComponentMappings(const QString& PcbPath) {
    TSourceDocument* pcb = FProject.FindDocumentByPath(PcbPath);
    if (!pcb || (pcb->ObjectId != eIdDocumentPCB && pcb->ObjectId != eIdDocumentUlkoPcb)) return nullptr;
    // Tested before compiling, so that no compile is started whose result could not be used.
    IProjectComparison* comparison = ProjectComparison();
    if (!comparison) return nullptr;
    // An existing flattened document is reused as it is; a compile runs just when there is none.
    if (!FProject.FlattenedDocument()) FProject.StartCompile(3, nullptr);
    {
        // The block limits the hourglass to the refresh of the PCB document.
        THourGlass hourGlass;
        pcb->RecompileAndRefreshTree();
    }
    // Tested again because the compile above may have left no flattened document. Mappings kept
    // from an earlier call survive this return and the ones before it.
    if (!FProject.FlattenedDocument()) return nullptr;
    TProjectServiceState& state = StateOf(FProject);
    // The old mappings go before the new ones are made, so the two sets do not exist side by side,
    // and a creation that fails leaves none. Callers must not keep a pointer from an earlier call
    // across this one.
    state.ComponentMappings.reset();
    state.ComponentMappings = comparison->CreateComponentMappings(FProject, pcb);
    return state.ComponentMappings.get();
}

// ---- documents

void TProjectServices::OpenAllDocuments() {
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (workspace) workspace->FileOwnershipBulkWarnStart();
    // Closes the bulk warning in its destructor, so the start above is matched even when opening a
    // document throws. The warning level is read at that moment, after the documents were opened.
    struct TBulkWarningEnd {
        IProjectWorkspace* Workspace;
        ~TBulkWarningEnd() {
            if (Workspace)
                Workspace->FileOwnershipBulkWarnEnd(WorkspacePreferences().FileOwnershipWarningLevelOpen());
        }
    } end{workspace};
    // Paths are copied first, so the opening loop relies neither on the project's document list
    // nor on the document objects while the client is at work.
    QStringList paths;
    for (TSourceDocument* document : FProject.LogicalDocuments())
        paths << document->FullPath();
    for (const QString& path : paths)
        OpenInClient(path, true);
}

void TProjectServices::ReleaseDocumentsFromFreeDocuments() {
    IProjectWorkspace* workspace = ProjectWorkspace();
    TProject* free = workspace ? workspace->FreeDocumentsProject() : nullptr;
    if (!free || free == &FProject) return;
    // A copy of the list, since RemoveDocument changes the project's own; it is walked from the
    // back.
    const std::vector<TSourceDocument*> documents = free->LogicalDocuments();
    bool removed = false;
    // The free documents' node is refreshed once, when any went.
    free->BeginRefreshHold();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        TSourceDocument* document = *it;
        TSourceDocument* held = FProject.FindDocumentByPath(document->FullPath());
        // A document this project took over as the very object stays.
        if (!held || held == document) continue;
        // Taken out of the free documents first, then its ownership is released and dropped at
        // once; the pointer must not be used after that.
        free->RemoveDocument(document);
        free->ReleaseOwnership(document).reset();
        removed = true;
    }
    // With nothing removed the hold count is lowered directly, which ends the hold without the
    // refresh that EndRefreshHold brings.
    if (removed)
        free->EndRefreshHold();
    else
        --free->RefreshHoldCount;
}

bool TProjectServices::IsGeneratedDocument(TSourceDocument* Document) const {
    // Compared by object, not by path: another document object for the same file does not count.
    const std::vector<TSourceDocument*> generated = FProject.GeneratedDocuments();
    return Document && std::find(generated.begin(), generated.end(), Document) != generated.end();
}

bool TProjectServices::IsGenericDocument(TSourceDocument* Document) const {
    if (!Document) return false;
    const QString kind = Document->GetDocumentKind();
    // "UNKNOWN" may stand anywhere in the kind but must be in capitals, while "TEXT" and "PDF"
    // must be the whole kind, in any case.
    return kind.contains(QLatin1String("UNKNOWN")) || SameText(kind, QStringLiteral("TEXT")) ||
           SameText(kind, QStringLiteral("PDF"));
}

bool TProjectServices::IsHeaderDocument(TSourceDocument* Document) const {
    // An exact comparison: a kind of "h" is not a header here.
    return Document && Document->GetDocumentKind() == QLatin1String("H");
}

// ---- owned sub-projects

bool TProjectServices::LeadsBack(const QString& Path, QStringList& Chain) const {
    const QString own = FProject.GetFullPath();
    const QString ownName = QFileInfo(own).fileName();
    // The project lists itself: the chain is its own name twice, shown as "A > A".
    if (SameText(Path, own)) {
        Chain = QStringList{ownName, ownName};
        return true;
    }
    // A walk of the owned projects that enters each project once, so that cycles among
    // other projects end it too; each reached project remembers the one it was reached from.
    QSet<QString> visited{Path.toLower()};
    // Each entry holds a path and the index of the entry it was reached from, -1 for the start.
    // The list grows while it is walked, so it is read by index; a reference or iterator into it
    // could be left dangling by emplace_back.
    std::vector<std::pair<QString, int>> reached{{Path, -1}};
    for (size_t i = 0; i < reached.size(); ++i) {
        const TProject* project = FindProjectByPath(reached[i].first);
        // A project that is not found has no list to follow, so the walk ends on that branch.
        if (!project) continue;
        for (const QString& owned : project->OwnedProjects) {
            if (SameText(owned, own)) {
                // Inserting at 1 while going back to the start puts the names in forward order.
                // With A as this project, B as Path, B owning C and C owning A: the chain starts
                // as A, becomes A, C, then A, B, C, and the last append gives A > B > C > A.
                Chain = QStringList{ownName};
                for (int at = int(i); at >= 0; at = reached[size_t(at)].second)
                    Chain.insert(1, QFileInfo(reached[size_t(at)].first).fileName());
                Chain << ownName;
                return true;
            }
            if (visited.contains(owned.toLower())) continue;
            visited.insert(owned.toLower());
            reached.emplace_back(owned, int(i));
        }
    }
    return false;
}

bool TProjectServices::RefreshOwnedProjects(bool Notify) {
    // Kept to tell at the end whether the rebuilt list differs from the old one.
    const QString before = FProject.OwnedProjects.join(u',');
    FProject.OwnedProjects.clear();
    bool opened = false;
    QStringList cycles;
    TProjectStructure& structure = FProject.ProjectStructure();
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        const TProjectStructureItem* item = structure.GetItem(i);
        if (!SameText(item->GetKind(), QStringLiteral("SubProject"))) continue;
        QString text = item->GetParameter(QStringLiteral("ProjectPath"));
        // A link made in the structure editor names its project by "Path".
        if (text.isEmpty()) text = item->GetParameter(QStringLiteral("Path"));
        if (text.isEmpty()) continue;
        const QString path = FProject.ToAbsolutePath(text);
        // A sub-project whose file does not exist is passed over without a message.
        if (!QFileInfo::exists(path)) continue;
        if (std::any_of(FProject.OwnedProjects.begin(), FProject.OwnedProjects.end(),
                        [&](const QString& owned) { return SameText(owned, path); }))
            continue;
        QStringList chain;
        if (LeadsBack(path, chain)) {
            cycles << chain.join(QStringLiteral(" > "));
            continue;
        }
        FProject.OwnedProjects << path;
        // Opened hidden when the workspace does not have it yet. This counts as a change even if
        // the list of paths comes out the same.
        if (!FindProjectByPath(path)) {
            OpenInClient(path, false);
            opened = true;
        }
    }
    // Sorted so that reordering items in the structure does not by itself look like a change in
    // the comparison below.
    FProject.OwnedProjects.sort(Qt::CaseInsensitive);
    if (!cycles.isEmpty()) {
        // A refused path is not in OwnedProjects, so the duplicate test above does not catch a
        // second item naming it, and the same chain can be collected twice.
        cycles.removeDuplicates();
        ShowWarning(QStringLiteral("These sub-projects lead back to ") + FProject.GetProjectFileName() +
                        QStringLiteral(" and are not added:\n") + cycles.join(u'\n'),
                    QStringLiteral("Sub-project cycle"));
    }
    const bool changed = opened || !SameText(before, FProject.OwnedProjects.join(u','));
    if (changed && Notify) FProject.RefreshInProjectsPanel();
    return changed;
}

bool TProjectServices::IsOwnedProject(const TProject* Project) const {
    if (!Project) return false;
    // Answers from the list as the last RefreshOwnedProjects left it, by path and in any case.
    const QString path = Project->GetFullPath();
    return std::any_of(FProject.OwnedProjects.begin(), FProject.OwnedProjects.end(),
                       [&](const QString& owned) { return SameText(owned, path); });
}

// ---- device sheets

bool TProjectServices::DeviceSheetsPending() const {
    // Looked up with find, so asking does not make an entry for a project that has none.
    const auto found = ServiceStates().find(FProject.SerialId());
    return found != ServiceStates().end() && found->second.DeviceSheetsPending;
}

void TProjectServices::SetDeviceSheetsPending(bool Value) {
    StateOf(FProject).DeviceSheetsPending = Value;
}

void TProjectServices::ResolveDeviceSheets() {
    IDeviceSheetLookup& lookup = DeviceSheetLookup();
    QStringList resolved;
    for (;;) {
        // Each pass looks up the whole structure again, so the results of the previous pass are
        // dropped; otherwise sheets found twice would pile up.
        resolved.clear();
        QStringList missingSheets, missingItems;
        TProjectStructure& structure = FProject.ProjectStructure();
        for (int32_t i = 0; i < structure.GetCount(); ++i) {
            const TProjectStructureItem* item = structure.GetItem(i);
            if (!SameText(item->GetKind(), QStringLiteral("SheetSymbol"))) continue;
            const QString raw = item->GetParameter(QStringLiteral("RawFileName"));
            const QString designItem = item->GetParameter(QStringLiteral("DesignItemId"));
            const QString library = item->GetParameter(QStringLiteral("SourceLibraryName"));
            const TSheetSymbolKind kind =
                SheetSymbolKindOfText(item->GetParameter(QStringLiteral("SymbolType")));
            if (kind == eSheetSymbolKind_DeviceSheet) {
                const QString path = lookup.FindDeviceSheet(raw);
                if (path.isEmpty())
                    missingSheets << raw;
                else
                    resolved << path;
            } else if (kind == eSheetSymbolKind_DesignItem) {
                const QString path = lookup.FindDesignItemSheet(designItem, library, raw);
                if (path.isEmpty())
                    missingItems << designItem;
                else
                    resolved << path;
            }
        }
        bool again = false;
        // During a release no question is asked: the missing sheets are left out and the pass
        // counts as final. Otherwise a yes opens the folder setup and starts another pass, until
        // nothing is missing or the user declines.
        if (!missingSheets.isEmpty() && !ReleaseManager().ReleaseRunning &&
            ConfirmNoYesWithCaption(
                QStringLiteral("Device sheets not found"),
                NotFoundMessage(QStringLiteral("Device Sheet"), missingSheets) +
                    QStringLiteral("\n\rDo you wish to add new Device Sheets Folders?"))) {
            lookup.SetUpDeviceSheetFolders();
            again = true;
        }
        // Held back while another pass is coming, so missing design items are reported on the last
        // pass and not once per round.
        if (!again && !missingItems.isEmpty()) {
            const QString message = NotFoundMessage(QStringLiteral("Design Item Device Sheet"), missingItems);
            if (lookup.DesignItemServiceAvailable())
                ShowError(message, QStringLiteral("Device sheets not found"));
            else
                SetDeviceSheetsPending(true);
        }
        if (!again) break;
    }
    // Added after the last pass, and compared by file name without folder. Two symbols naming the
    // same sheet give two entries here; the second finds the document added for the first and is
    // skipped.
    for (const QString& path : resolved)
        if (!FProject.FindDocumentByFileName(QFileInfo(path).fileName())) FProject.AddSourceDocument(path);
}

// ---- dialogs

bool TProjectServices::RunComponentVariationForm(TConnective* Component, const QString& Text) {
    IProjectAnnotation* annotation = ProjectAnnotation();
    // False both when no annotation service is installed and when the form is not confirmed; in
    // either case the project is not marked modified.
    if (!annotation || !annotation->RunComponentVariationForm(FProject, Component, Text)) return false;
    FProject.SetModified();
    return true;
}

bool TProjectServices::RunDesignatorAnnotationForm(TConnective* Component, const QString& Text) {
    IProjectAnnotation* annotation = ProjectAnnotation();
    // The result is passed on without marking the project modified here, unlike the two variation
    // forms.
    return annotation && annotation->RunDesignatorAnnotationForm(FProject, Component, Text);
}

bool TProjectServices::RunParameterVariationForm(TConnective* Component, const QString& Text) {
    IProjectAnnotation* annotation = ProjectAnnotation();
    if (!annotation || !annotation->RunParameterVariationForm(FProject, Component, Text)) return false;
    FProject.SetModified();
    return true;
}

bool TProjectServices::RunProjectDistributorWizard(bool Flag) {
    IProjectDialogs* dialogs = ProjectDialogs();
    return dialogs && dialogs->RunProjectDistributorWizard(FProject, Flag);
}

} // namespace atlasdesk
