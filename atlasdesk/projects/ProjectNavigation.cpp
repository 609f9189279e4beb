/*
 * Lets a user jump between linked design objects, probe them from the focused document, and push a
 * part selection to another document. Navigation and probing share one shape: check that the
 * project is open in the workspace, compile if stale, then loop over picks in the focused editor
 * and broadcast each result as a notification through the client. Cross selection instead compiles
 * unconditionally, asks for a scope when selected parts share a schematic object, and hands the
 * gathered components to the installed cross prober. That prober is one global pointer shared by
 * all projects.
 */
#include "atlasdesk/projects/ProjectNavigation.h"

#include <algorithm>
#include <utility>

#include <QCursor>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/NavigationCrossProber.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

// Each project's own unless a test installs another.
IProjectCrossProber* GCrossProber = &ProjectsCrossProber();

// Caps the scope dialog's list: 26 shared parts give 25 lines followed by "...".
constexpr int32_t cSharedPartLinesShown = 25;

// An empty string stands for no workspace; FocusedServerDocument turns it into nil, which ends the
// pick loops.
QString FocusedDocumentPath() {
    IProjectWorkspace* workspace = ProjectWorkspace();
    return workspace ? workspace->FocusedDocumentPath() : QString();
}

// The focused document's open server document; nil when none is focused or open.
InterfacePtr<IServerDocument> FocusedServerDocument() {
    const QString path = FocusedDocumentPath();
    const InterfacePtr<IClient> client = Client();
    return path.isEmpty() || !client ? nullptr : client->GetDocumentByPath(path);
}

// With no client the notification goes nowhere, and the caller gets no sign of it.
void Broadcast(TNavigationNotification* Notification) {
    const InterfacePtr<INotification> notification = AsNotification(Notification);
    if (const InterfacePtr<IClient> client = Client()) client->BroadcastNotification(notification);
}

void ShowAgain(const InterfacePtr<IServerDocument>& Document) {
    if (const InterfacePtr<IClient> client = Client()) client->ShowDocument(Document);
}

// In a flat design a port joins the ports of that name on every sheet: the user picks
// which one to go to. Nil when there is no other or none was picked.
InterfacePtr<IDMObject> ChooseFlatPortTarget(TProject& Project, const InterfacePtr<IDMObject>& Picked) {
    const QString name = Picked->DM_ShortDescriptorString();
    void* handle = Picked->DM_SCHObjectHandle();
    std::vector<std::pair<QString, TConnective*>> others;
    for (TSourceDocument* document : Project.PhysicalDocuments)
        for (int32_t i = 0; i < document->Ports.GetCount(); ++i) {
            auto* port = static_cast<TConnective*>(document->Ports.GetItem(i));
            // The picked port itself is told apart by its schematic handle, since its name matches
            // by definition.
            if (port->GetShortDescriptor() != name || port->SCHObjectHandle.Get() == handle) continue;
            others.emplace_back(port->GetLongDescriptor() + QStringLiteral(" on ") + document->FileName(),
                                port);
        }
    if (others.empty()) return nullptr;
    // Only the labels are compared, so the menu order does not depend on where the ports lie in
    // memory; equal labels keep document order.
    std::stable_sort(others.begin(), others.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    // A single match is taken without a menu, as index 0 already points to it.
    int32_t chosen = 0;
    if (others.size() > 1) {
        QStringList items;
        for (const auto& other : others)
            items << other.first;
        chosen = ChooseFromPopupMenu(items, QCursor::pos());
        // An index outside the list means no choice was made, and must be caught before it is used
        // as a subscript.
        if (chosen < 0 || chosen >= int32_t(others.size())) return nullptr;
    }
    return ModelObjectInterface<IDMObject>(others[size_t(chosen)].second);
}

} // namespace

// Returns the previous prober so that the caller can put it back. The pointer is stored without
// taking ownership, so the object must outlive its use here. Null is accepted: DoCrossSelection
// then shows its message and stops.
IProjectCrossProber* SetProjectCrossProber(IProjectCrossProber* CrossProber) {
    return std::exchange(GCrossProber, CrossProber);
}

// The hold is a count, so with two holds outstanding this stays true until both are released.
bool TProjectNavigation::IsCompiling() const {
    return FProject.UpdateHoldCount > 0;
}

bool TProjectNavigation::NeedsRecompile() {
    // Unsaved project edits count only when newer than the last compile. Edited at 10:05 and
    // compiled at 10:00 gives true; after a compile at 10:06 the project may still be unsaved, but
    // this test no longer fires.
    if (FProject.ServerDocument && FProject.ServerDocument->GetModified() &&
        FProject.ModifiedTime > FProject.LastCompileTime)
        return true;
    for (TSourceDocument* document : FProject.LogicalDocuments()) {
        if (!FProject.IsCompileSource(document)) continue;
        // A document not valid for navigation forces a compile whatever its date. Equal times
        // count as up to date.
        if (!document->ValidForNavigation || document->DateModified > FProject.LastCompileTime) return true;
    }
    return false;
}

// Membership is judged by address, so another project object for the same design would not count.
bool TProjectNavigation::InWorkspace() const {
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (!workspace) return false;
    const std::vector<TProject*> projects = workspace->OpenProjects();
    return std::find(projects.begin(), projects.end(), &FProject) != projects.end();
}

void TProjectNavigation::CompileWhenNeeded() {
    if (NeedsRecompile()) FProject.StartCompile(3, nullptr);
}

void TProjectNavigation::StartNavigation() {
    if (!InWorkspace()) return;
    CompileWhenNeeded();
    // Focus is read again on each pass, so after a jump the next pick happens in whichever
    // document is then focused. The loop ends when none is, when the editor lacks the highlighting
    // interface, or when the pick returns false.
    for (InterfacePtr<IServerDocument> focused = FocusedServerDocument(); focused;
         focused = FocusedServerDocument()) {
        InterfacePtr<IHighlightedDocument> editor;
        if (!Supports(focused, editor)) return;
        InterfacePtr<IDMObject> picked;
        if (!editor->HL_ChooseObjectGraphically(picked)) return;
        // A pick that succeeds without an object is a miss, not a cancel, so the user may try
        // again.
        if (!picked) continue;
        InterfacePtr<IDMObject> target;
        if (FProject.GetHierarchyModeForCompile() == eFlatten_Flat &&
            picked->DM_ObjectKindString() == QLatin1String("Port"))
            target = ChooseFlatPortTarget(FProject, picked);
        // A nil result from the flat port choice also lands here, falling back to the link the
        // editor knows.
        if (!target) target = editor->HL_GetLinkedObject(picked);
        if (!target) continue;
        // Holding Shift leaves out the properties flag; the other two are sent either way.
        const uint8_t flags = ShiftKeyDown() ? cNavigateHighlight | cNavigateNavigator
                                             : cNavigateHighlight | cNavigateNavigator | cNavigateProperties;
        Broadcast(new TNavigationNotification(cObjectNavigated, flags, target));
        // Alt also probes the target and brings the source document back to the front, so picking
        // can go on from there.
        if (AltKeyDown()) {
            Broadcast(new TCrossProbeNotification(cObjectCrossprobed, focused->GetFileName(), target));
            ShowAgain(focused);
        }
    }
}

void TProjectNavigation::StartCrossProbing(bool JumpUnlessCtrl) {
    if (!InWorkspace()) return;
    CompileWhenNeeded();
    // Unlike StartNavigation, the document is fetched once, and later passes keep picking in it
    // even if focus has moved.
    for (InterfacePtr<IServerDocument> focused = FocusedServerDocument(); focused;) {
        InterfacePtr<IHighlightedDocument> editor;
        if (!Supports(focused, editor)) return;
        InterfacePtr<IDMObject> picked;
        if (!editor->HL_XProbeChooseObject(picked)) return;
        if (!picked) continue;
        Broadcast(new TCrossProbeNotification(cObjectCrossprobed, focused->GetFileName(), picked));
        if (JumpUnlessCtrl == ControlKeyDown()) return;
        ShowAgain(focused);
    }
}

// Returns 0 for cancel, 1 for all selected parts and 2 for only those on the active channels. The
// question is asked only when at least two selected parts share a schematic object; otherwise, or
// without a flattened document, the answer is 1.
int32_t TProjectNavigation::ChooseCrossSelectionScope(TSourceDocument* FlattenedDocument) {
    if (!FlattenedDocument) return 1;
    std::vector<TPart*> selected;
    for (int32_t c = 0; c < FlattenedDocument->Components.GetCount(); ++c) {
        auto* component = static_cast<TFullComponent*>(FlattenedDocument->Components.GetItem(c));
        for (int32_t p = 0; p < component->SubParts.GetCount(); ++p)
            if (auto* part = static_cast<TPart*>(component->SubParts.GetItem(p)); part->Selected)
                selected.push_back(part);
    }
    // The channel copies of one schematic part share its schematic object.
    std::stable_sort(selected.begin(), selected.end(), [](const TPart* A, const TPart* B) {
        // std::less gives a total order over unrelated pointers, which a plain < does not promise.
        // Sorting puts equal handles side by side, as the grouping below requires.
        return std::less<const IInterface*>()(A->SCHObjectHandle.Get(), B->SCHObjectHandle.Get());
    });
    std::vector<TSharedPart> shared;
    // Each pass takes one run of equal handles. With handles A, A, B, the first run spans 0 to 2
    // and is listed with count 2; B is alone and is skipped. The count covers selected copies
    // only.
    for (size_t i = 0; i < selected.size();) {
        size_t end = i + 1;
        // Parts without a schematic object are never taken for copies of each other.
        while (end < selected.size() && selected[i]->SCHObjectHandle &&
               selected[end]->SCHObjectHandle.Get() == selected[i]->SCHObjectHandle.Get())
            ++end;
        if (end - i > 1) {
            TSourceDocument* sheet = selected[i]->OwnerDocument;
            // Channel copies sit on physical sheets, so the logical document's name is shown when
            // there is one.
            TSourceDocument* logical = sheet && sheet->LogicalDocument ? sheet->LogicalDocument : sheet;
            shared.push_back({selected[i]->GetFullLogicalDesignator(),
                              logical ? logical->FileName() : QString(), int32_t(end - i)});
        }
        i = end;
    }
    if (shared.empty()) return 1;
    QStringList lines;
    for (size_t i = 0; i < shared.size() && i < size_t(cSharedPartLinesShown); ++i)
        lines << shared[i].Name + QStringLiteral(" is instantiated ") + QString::number(shared[i].Count) +
                     QStringLiteral(" times") + QStringLiteral(" on ") + shared[i].DocumentName;
    if (shared.size() > size_t(cSharedPartLinesShown)) lines << QStringLiteral("...");
    const int32_t answer = ConfirmNoYesCancelWithCaption(
        QStringLiteral("Choose Cross selection scope"),
        lines.join(u'\r') + QStringLiteral("\r\rSelect only parts on the active channels?"));
    // Any answer other than Yes or No counts as cancel.
    return answer == mrYes ? 2 : answer == mrNo ? 1 : 0;
}

void TProjectNavigation::DoCrossSelection() {
    const QString focusedPath = FocusedDocumentPath();
    // Checked before compiling, so a missing target costs the user no compile or question.
    if (!GCrossProber || !GCrossProber->HasTargetDocument(FProject, focusedPath)) {
        ShowInfo(QStringLiteral("Open the PCB documents to cross select to before proceeding"));
        return;
    }
    FProject.StartCompile(3, nullptr);
    const int32_t scope = ChooseCrossSelectionScope(FProject.FlattenedDocument());
    if (scope == 0) return;
    // Without a flattened document the focused source document supplies the parts instead; if that
    // is not found either, the list stays empty.
    TSourceDocument* design = FProject.FlattenedDocument();
    if (!design) design = FProject.FindDocumentByPath(focusedPath);
    std::vector<InterfacePtr<IComponent>> components;
    if (design)
        for (int32_t c = 0; c < design->Components.GetCount(); ++c) {
            auto* component = static_cast<TFullComponent*>(design->Components.GetItem(c));
            for (int32_t p = 0; p < component->SubParts.GetCount(); ++p) {
                auto* part = static_cast<TPart*>(component->SubParts.GetItem(p));
                if (!part->Selected) continue;
                if (scope == 2) {
                    TSourceDocument* sheet = part->OwnerDocument;
                    // A sheet that is not open shows no channel, so its parts are left out of the
                    // active scope.
                    if (!sheet || !sheet->IsOpenInEditor()) continue;
                    const QString shown = GCrossProber->ShownChannelInstance(sheet->FullPath());
                    // A part is dropped only when the prober names a different channel instance;
                    // an empty name keeps it.
                    if (!shown.isEmpty() && !SameText(shown, sheet->PhysicalInstanceName)) continue;
                }
                if (InterfacePtr<IComponent> item = ModelObjectInterface<IComponent>(component))
                    components.push_back(item);
            }
        }
    // Called even when no component was gathered, so the prober must cope with an empty list.
    GCrossProber->CrossSelect(FProject, components, focusedPath);
}

} // namespace atlasdesk
