/*
 * Keeps a list of modifications to documents in pass order and validates or executes them as one
 * order. New modifications are appended unsorted, and Sort merges them in before a method needs
 * the order. ValidateAll asks the editors whether the enabled modifications would work; ExecuteAll
 * opens the documents, saves their versions, begins them, performs the changes and ends them.
 * ExecuteChanges runs silently or through the dialog and leaves the list empty either way. The two
 * projects are held by serial id and looked up on use, and the dialog comes from a factory that
 * can be exchanged.
 */
#include "atlasdesk/eco/ChangeManager.h"

#include <algorithm>
#include <unordered_set>

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// A static inside a function exists from the first call on, whatever the order in which other
// files initialise. It starts empty, and until a factory is set Dialog() gives null.
TChangesDialogFactory& DialogFactory() {
    static TChangesDialogFactory factory;
    return factory;
}

// Id 0 stands for no project. The class is checked before the cast, since the lookup returns an
// object of the general base type.
TProject* LiveProject(int64_t Id) {
    TAbstractObject* object = Id ? TAbstractObject::FindLiveObject(Id) : nullptr;
    return object && object->InheritsFrom(TProject::StaticClass()) ? static_cast<TProject*>(object) : nullptr;
}

} // namespace

// Returns the former factory so that the caller can put it back. A manager that has made its
// dialog already keeps it.
TChangesDialogFactory SetChangesDialogFactory(TChangesDialogFactory Factory) {
    return std::exchange(DialogFactory(), std::move(Factory));
}

TChangeManager::TChangeManager(TProject* AProject1, TProject* AProject2)
    : TConnective(nullptr) {
    ObjectId = eIdChangeManager;
    SetProject1(AProject1);
    SetProject2(AProject2);
}

// The dialog was made with a reference to this manager and shows its modifications, so it goes
// before the items do.
TChangeManager::~TChangeManager() {
    DetachAdapter();
    FDialog.reset();
    FItems.clear();
}

// Storing the serial id instead of the pointer lets Project1 give null, not a dangling pointer,
// once the project is gone.
void TChangeManager::SetProject1(TProject* Project) {
    FProject1 = Project ? Project->SerialId() : 0;
}

void TChangeManager::SetProject2(TProject* Project) {
    FProject2 = Project ? Project->SerialId() : 0;
}

TProject* TChangeManager::Project1() const {
    return LiveProject(FProject1);
}

TProject* TChangeManager::Project2() const {
    return LiveProject(FProject2);
}

// ---- the list

bool TChangeManager::Before(const TItem& A, const TItem& B) {
    // The pass decides first, then the details in natural order. The key is a prepared form of the
    // details; if either item lacks one, the texts are compared. Both ways must order alike, or
    // the sort would work with a contradictory comparison.
    if (A.Pass != B.Pass) return A.Pass < B.Pass;
    int order = 0;
    if (A.HasKey && B.HasKey)
        order = A.Key < B.Key ? -1 : B.Key < A.Key ? 1 : 0;
    else
        order = CompareStringsNatural(A.Details, B.Details, false);
    // Equal modifications numbered 1, 2 and 3 come out as 3, 2, 1. The sequence numbers differ, so
    // two items never tie and an unstable sort gives the same list.
    if (order != 0) return order < 0;
    // A modification goes in before the equal ones already there.
    return A.Sequence > B.Sequence;
}

// The first FSortedCount items are in order and the rest are new. Only the new tail is sorted and
// then merged: with 1000 sorted items and 3 added, 3 are sorted. Code that removes items must
// correct FSortedCount, or it would no longer describe the front of the list.
void TChangeManager::Sort() {
    if (FSortedCount == FItems.size()) return;
    const auto middle = FItems.begin() + std::ptrdiff_t(FSortedCount);
    std::sort(middle, FItems.end(), Before);
    std::inplace_merge(FItems.begin(), middle, FItems.end(), Before);
    FSortedCount = FItems.size();
}

// Sorts first, so an index holds only until the next modification is added. An index out of range
// gives null.
TModification* TChangeManager::Modification(int32_t Index) {
    Sort();
    return Index >= 0 && size_t(Index) < FItems.size() ? FItems[size_t(Index)].Modification.get() : nullptr;
}

std::vector<TModification*> TChangeManager::Modifications() {
    Sort();
    std::vector<TModification*> result;
    result.reserve(FItems.size());
    for (const TItem& item : FItems)
        result.push_back(item.Modification.get());
    return result;
}

// An unwanted modification is destroyed here and null returned, so callers of this and of the
// methods built on it must expect null.
TModification* TChangeManager::AddModification(std::unique_ptr<TModification> Modification) {
    if (!Modification || !Modification->IsWanted()) return nullptr;
    return AddModificationDirectly(std::move(Modification));
}

// Skips the IsWanted test. The pass, details and key are taken before the modification is moved
// into the item. The returned pointer survives sorting, which moves the owning item and not the
// modification, and ends when the modification is destroyed.
TModification* TChangeManager::AddModificationDirectly(std::unique_ptr<TModification> Modification) {
    if (!Modification) return nullptr;
    TItem item;
    item.Pass = EcoPass(Modification->Kind());
    item.Sequence = ++FSequence;
    // The details are read once, when the modification is placed.
    item.Details = Modification->Details();
    item.HasKey = NaturalSortKey(item.Details, false, item.Key);
    item.Modification = std::move(Modification);
    FItems.push_back(std::move(item));
    return FItems.back().Modification.get();
}

TModification* TChangeManager::AddObjectModification(TSourceDocument* TargetDocument, TConnective* Object) {
    return AddModification(std::make_unique<TModification_AddObject>(TargetDocument, Object));
}

TModification* TChangeManager::RemoveObjectModification(TSourceDocument* TargetDocument,
                                                        TConnective* Object) {
    return AddModification(std::make_unique<TModification_RemoveObject>(TargetDocument, Object));
}

TModification* TChangeManager::AddMemberModification(TSourceDocument* TargetDocument, TConnective* Member,
                                                     TConnective* SourceContainer,
                                                     TConnective* TargetContainer) {
    return AddModification(
        std::make_unique<TModification_AddMember>(TargetDocument, Member, SourceContainer, TargetContainer));
}

TModification* TChangeManager::RemoveMemberModification(TSourceDocument* TargetDocument, TConnective* Member,
                                                        TConnective* Container) {
    return AddModification(std::make_unique<TModification_RemoveMember>(TargetDocument, Member, Container));
}

TModification* TChangeManager::ChangeObjectModification(TSourceDocument* TargetDocument,
                                                        TModificationKind Kind, TConnective* Object,
                                                        TConnective* Reference) {
    return AddModification(
        std::make_unique<TModification_ChangeObject>(TargetDocument, Kind, Object, Reference));
}

// Hands the named modifications to the caller, in list order and not in the order of Taken.
// Pointers that are not in the list are ignored, and a repeated one counts once.
std::vector<std::unique_ptr<TModification>>
TChangeManager::TakeModifications(const std::vector<TModification*>& Taken) {
    std::vector<std::unique_ptr<TModification>> result;
    if (Taken.empty()) return result;
    // The kept items stay in sorted order as they close up, which is what allows FSortedCount to
    // be set to the full size below.
    Sort();
    const std::unordered_set<TModification*> wanted(Taken.begin(), Taken.end());
    auto kept = FItems.begin();
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if (wanted.count(it->Modification.get())) {
            if (CurrentModification == it->Modification.get()) CurrentModification = nullptr;
            result.push_back(std::move(it->Modification));
        } else {
            // Until something has been taken, both iterators are at the same item, and the test
            // avoids moving it onto itself.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
    }
    FItems.erase(kept, FItems.end());
    FSortedCount = FItems.size();
    return result;
}

int32_t TChangeManager::CountForKind(TModificationKind Kind, bool OnlyErrors) {
    int32_t count = 0;
    for (const TItem& item : FItems)
        if (item.Modification->Kind() == Kind && (!OnlyErrors || IsErrorStatus(item.Modification->Status)))
            ++count;
    return count;
}

// The current modification points into the list, so it is reset before the items are destroyed.
// The sorted count must drop to 0 with them, or the next Sort would start behind the end.
void TChangeManager::ClearChanges() {
    CurrentModification = nullptr;
    FItems.clear();
    FSortedCount = 0;
    if (TChangesDialog* dialog = Dialog()) dialog->ChangesCleared();
}

// Made on first use and then kept; null while no factory is set, so callers must test it.
TChangesDialog* TChangeManager::Dialog() {
    if (!FDialog && DialogFactory()) FDialog = DialogFactory()(*this);
    return FDialog.get();
}

// ---- running the order

int32_t TChangeManager::MessageCount() {
    // -1 says that there is no messages manager, as opposed to 0 messages; RecordMessage then does
    // nothing.
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    return messages ? messages->MessagesCount() : -1;
}

QString TChangeManager::LastMessageText() {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    const int32_t count = messages ? messages->MessagesCount() : 0;
    InterfacePtr<IMessageItem> last = count > 0 ? messages->Messages(count - 1) : nullptr;
    return last ? last->GetText() : QString();
}

// A changed count means that the step has posted something. With 12 messages before and 14 after,
// the text of the 14th is kept. With no change the modification keeps its former message.
void TChangeManager::RecordMessage(TModification& Modification, int32_t CountBefore) {
    if (CountBefore >= 0 && MessageCount() != CountBefore) Modification.Message = LastMessageText();
}

void TChangeManager::OpenTargetDocuments() {
    // A sheet of the project no one opened is read by its editor for a compile without the
    // client holding it; its editor could not say otherwise that it takes its changes, which
    // would then be skipped without a word.
    std::unordered_set<TSourceDocument*> seen;
    // The set lets a document through once, however many modifications it has. The qualified call
    // runs the base class's LoadDocument and passes over an override.
    for (const TItem& item : FItems)
        if (TSourceDocument* document = item.Modification->TargetDocument();
            document && seen.insert(document).second && !document->GetServerDocument())
            document->TSourceDocument::LoadDocument();
}

// One invalid modification makes the result false, but the walk goes on so that the others get
// their status too. Disabled ones keep the status they had.
bool TChangeManager::ValidateAll() {
    Sort();
    OpenTargetDocuments();
    bool result = true;
    for (TItem& item : FItems) {
        TModification& m = *item.Modification;
        if (!m.Enabled) continue;
        const int32_t before = MessageCount();
        // An editor that raises fails this modification's validation only, as in execution.
        try {
            // An action the editor does not support is passed over: its status, its message and
            // the result stay as they were.
            if (!m.Execute(eECO_CheckSupportForAction)) continue;
            if (m.Execute(eECO_ValidateAction)) {
                m.Status = eModificationStatus_Valid;
            } else {
                m.Status = eModificationStatus_Invalid;
                result = false;
            }
        } catch (const std::exception&) {
            m.Status = eModificationStatus_Invalid;
            result = false;
            ShowError(QStringLiteral("ECO Action Failed\r\r") + m.DescriptionLine(), QStringLiteral("Error"));
        }
        RecordMessage(m, before);
    }
    return result;
}

bool TChangeManager::ExecuteAll() {
    Sort();
    std::vector<TSourceDocument*> documents;
    documents.reserve(16);
    {
        std::unordered_set<TSourceDocument*> seen;
        for (const TItem& item : FItems)
            if (TSourceDocument* document = item.Modification->TargetDocument();
                document && seen.insert(document).second)
                documents.push_back(document);
    }
    // Documents that compare equal keep the order in which the list first names them.
    std::stable_sort(documents.begin(), documents.end(),
                     [](TSourceDocument* A, TSourceDocument* B) { return CompareDocuments(A, B) < 0; });

    bool result = true;
    // Ends the documents and sets Executed however the function is left, also by an exception. An
    // error is caught for each document, so the next ones are still ended; one that escaped from a
    // destructor during unwinding would end the program.
    struct TEndAll {
        TChangeManager& Manager;
        std::vector<TSourceDocument*>& Documents;
        ~TEndAll() {
            for (TSourceDocument* document : Documents) {
                try {
                    document->EndECO();
                } catch (const std::exception& e) {
                    ShowError(QString::fromUtf8(e.what()), QStringLiteral("Error"));
                }
            }
            Manager.Executed = true;
        }
    } endAll{*this, documents};
    // A document whose editor cannot begin is reported; its changes are still offered and
    // it is still ended, as the editor answers each call by itself.
    OpenTargetDocuments();
    // Each file the order may write keeps its present version in the document's local
    // history first, so that an order executed in error can be undone from there.
    if (const InterfacePtr<ILocalHistoryManager> history = WorkspaceLocalHistory())
        for (TSourceDocument* document : documents)
            if (QFileInfo(document->FullPath()).isFile())
                history->CreateVersion(document->FullPath(), QString());
    // Passes run across documents, so all of them are begun before the first change is made.
    for (TSourceDocument* document : documents) {
        try {
            document->BeginECO();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()), QStringLiteral("Error"));
        }
    }

    // The list is in pass order: one walk visits pass 1 to 68, each in list order.
    for (TItem& item : FItems) {
        TModification& m = *item.Modification;
        if (!m.Enabled) continue;
        const int32_t before = MessageCount();
        try {
            if (!m.Execute(eECO_CheckSupportForAction)) continue;
            // Validated again right before it is performed, when the changes ahead of it in the
            // list have already been made.
            if (m.Execute(eECO_ValidateAction)) {
                m.Status = eModificationStatus_Valid;
                if (m.Execute(eECO_PerformAction)) {
                    m.Status = eModificationStatus_Done;
                } else {
                    m.Status = eModificationStatus_Failed;
                    result = false;
                }
                // Uses the dialog only if it exists; Dialog() would make one during a silent run.
                if (m.GridNode && FDialog) FDialog->RefreshRow(m);
            } else {
                m.Status = eModificationStatus_Invalid;
            }
            RecordMessage(m, before);
        } catch (const std::exception&) {
            RecordMessage(m, before);
            ShowError(QStringLiteral("ECO Action Failed\r\r") + m.DescriptionLine(), QStringLiteral("Error"));
        }
    }
    return result;
}

bool TChangeManager::ExecuteChanges(bool Silent) {
    // Clears the list on return and on an exception alike, after the result has been formed.
    // Pointers to its modifications are dead once ExecuteChanges returns.
    struct TClear {
        TChangeManager& Manager;
        ~TClear() { Manager.ClearChanges(); }
    } clear{*this};
    return Silent ? ExecuteAll() : ShowChangesDialog();
}

bool TChangeManager::ShowChangesDialog() {
    TChangesDialog* dialog = Dialog();
    // Fill is reached only with items and a dialog; if it gives false, the user gets the same
    // notice as for an empty list.
    if (FItems.empty() || !dialog || !dialog->Fill()) {
        ShowInfo(QStringLiteral(
                     "Differences detected but no ECO generated.\n\rPlease review the Project options."),
                 QStringLiteral("Information"));
        return false;
    }
    return dialog->ShowModal();
}

// ---- the FPGA and PCB integration's pin swaps

TModification* TChangeManager::CreateECO_SwapPin(TSourceDocument* TargetDocument,
                                                 TFullComponent* TargetComponent, TNetItem* TargetPin,
                                                 const QString&, const QString& OldPinNet,
                                                 const QString& NewPinNet) {
    // The checks throw before anything is added, so a refused swap leaves the list as it was.
    if (!TargetDocument || !TargetComponent || !TargetPin)
        throw Exception(QStringLiteral("A pin swap needs its document, component and pin"));
    if (TargetPin->ObjectId != eIdPin)
        throw Exception(QStringLiteral("%1 is not a pin").arg(TargetPin->GetShortDescriptor()));
    // A pin may belong to one of the component's sub-parts or to the component itself.
    bool ofComponent = false;
    for (int32_t i = 0; i < TargetComponent->SubParts.GetCount() && !ofComponent; ++i)
        ofComponent = TargetComponent->SubParts.GetItem(i) == TargetPin->Part;
    if (!ofComponent && TargetPin->Part != TargetComponent)
        throw Exception(QStringLiteral("The pin %1 is not a pin of %2")
                            .arg(TargetPin->GetShortDescriptor(), TargetComponent->GetShortDescriptor()));
    // The logical net goes before the physical one. A pin on neither counts as being on a net with
    // an empty name.
    const TNet* oldNet =
        TargetPin->OwnerNetLogical ? TargetPin->OwnerNetLogical : TargetPin->OwnerNetPhysical;
    const QString oldName = oldNet ? oldNet->GetFullNetName() : QString();
    // An empty OldPinNet skips this check. Otherwise case is ignored, so "gnd" agrees with "GND",
    // and a pin without a net is refused.
    if (!OldPinNet.isEmpty() && oldName.compare(OldPinNet, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("The pin %1 is on the net \"%2\", not on \"%3\"")
                            .arg(TargetPin->GetShortDescriptor(), oldName, OldPinNet));
    // An empty NewPinNet leaves this null, and the modification is made without a new net. A name
    // that is given must exist in the document; the first match is taken.
    TNet* newNet = nullptr;
    if (!NewPinNet.isEmpty()) {
        for (int32_t i = 0; i < TargetDocument->Nets.GetCount() && !newNet; ++i) {
            auto* net = static_cast<TNet*>(TargetDocument->Nets.GetItem(i));
            if (net && net->GetFullNetName().compare(NewPinNet, Qt::CaseInsensitive) == 0) newNet = net;
        }
        if (!newNet)
            throw Exception(QStringLiteral("The document %1 has no net \"%2\"")
                                .arg(TargetDocument->FileName(), NewPinNet));
    }
    return ChangeObjectModification(TargetDocument, eModification_SwapPin, TargetPin, newNet);
}

// ---- the debugging tree

TdxTreeListNode* TChangeManager::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    Sort();
    TdxTreeListNode* top =
        AddTreeObjectNode(Tree, ParentNode, QStringLiteral("Modifications (%1)").arg(FItems.size()), this, 9);
    size_t i = 0;
    // A group is a run of neighbours of the same kind: kinds A, A, B give one group with (2) and
    // one with (1). The run has at least the item at i, so the outer loop moves on each time.
    while (i < FItems.size()) {
        const TModificationKind kind = FItems[i].Modification->Kind();
        size_t end = i;
        while (end < FItems.size() && FItems[end].Modification->Kind() == kind)
            ++end;
        TdxTreeListNode* group =
            AddTreeObjectNode(Tree, top, ModificationKindCaption(kind) + QStringLiteral(" (%1)").arg(end - i),
                              nullptr, GetObjectKindImageIndex(eIdModification));
        for (; i < end; ++i)
            FItems[i].Modification->AddToTree(Tree, group);
        Tree->SetExpanded(group, false);
    }
    return top;
}

QString TChangeManager::GetObjectKindString() {
    return GetObjectKindName(eIdChangeManager);
}

} // namespace atlasdesk
