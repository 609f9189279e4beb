/*
 * Keeps the differences found between two designs and turns them into trees, grids, a report or a
 * change order. The top-level Add routines build a difference and pass it to AddDifference, which
 * owns it; the views read it back through Sorted, which orders the list when needed, and
 * GridGroups, which splits it by kind. Projects and documents are held as serial ids and looked up
 * at each use, so one that has ended reads as null. Live managers are also registered in a shared
 * list, through which a project clears those comparing it. Decisions have to be set before the
 * changes are collected.
 */
#include "atlasdesk/comparator/DifferenceManager.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/SwapAnalysis.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/panels/Form_DifferencesList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/output/RT_Report.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// A static inside the function is built on first use, so a runner can be installed during start-up
// whatever the order in which globals are initialised. Until then it is empty, and callers have to
// test it.
TComparatorRunner& ComparatorRunner() {
    static TComparatorRunner runner;
    return runner;
}

TDifferencesFormRunner& DifferencesFormRunner() {
    static TDifferencesFormRunner runner;
    return runner;
}

// The managers alive, so that a project's compile or end clears those that compare it.
std::vector<TDifferenceManager*>& LiveManagers() {
    static std::vector<TDifferenceManager*> managers;
    return managers;
}

// Id 0 stands for no object. The class is checked as well, so an id that belongs to a live object
// of another class gives null and not a bad cast.
template <class T> T* LiveOf(int64_t Id) {
    TAbstractObject* object = Id ? TAbstractObject::FindLiveObject(Id) : nullptr;
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

int64_t IdOf(const TAbstractObject* Object) {
    return Object ? Object->SerialId() : 0;
}

QString DocumentCaption(TSourceDocument* Document) {
    // An empty caption tells GetSideName to fall back on the project's name.
    if (!Document) return QString();
    return GetDocumentKindDescription(Document->GetDocumentKind()) + QStringLiteral(" [") +
           Document->FileName() + u']';
}

// Whether an extra rule is reported: the comparison has rule options, and the rule came from
// the schematic or the options include rules defined in the PCB only.
bool RuleIsCompared(TSourceDocument* Document1, TConnective* Rule) {
    TProject* project = Document1 ? Document1->Project() : nullptr;
    TComparisonOptionSet* option = project ? project->FindComparisonOption(eIdRule) : nullptr;
    // Without a project or a rule option set, no extra rule is reported at all, not even one from
    // the schematic.
    if (!option) return false;
    auto* rule =
        Rule && Rule->InheritsFrom(TLogicalRule::StaticClass()) ? static_cast<TLogicalRule*>(Rule) : nullptr;
    return (rule && rule->DefinedByLogicalDocument) || option->InclAllRules;
}

TSourceDocument* OwnerOf(TConnective* Object) {
    return Object ? Object->OwnerDocument : nullptr;
}

// The kind that the object present (Object1 before Object2) makes; none without one.
TDifferenceKind KindOfPresent(TConnective* Object1, TConnective* Object2,
                              TDifferenceKind (*KindOf)(int32_t)) {
    // KindOf is the table to ask, for extra objects or for extra members; the choice of the object
    // is the same for both.
    TConnective* object = Object1 ? Object1 : Object2;
    if (!object) return eDifference_None;
    // A board's primitive read as an external object is a PCB object, not a sheet's.
    if (object->InheritsFrom(TExternalObject::StaticClass()) &&
        static_cast<TExternalObject*>(object)->ObjectKind == eIdDocumentPCB)
        return KindOf(eIdDocumentPCB);
    return KindOf(object->ObjectId);
}

// A hierarchical schematic or PCB difference, owned by Object1's document.
std::unique_ptr<TDifference> Hierarchical(TDifferenceKind Kind, TConnective* O1, TConnective* O2,
                                          TSourceDocument* D1, TSourceDocument* D2) {
    // The owner is null when Object1 is absent, even if Object2 has a document.
    return CreateDifference(OwnerOf(O1), Kind, D1, D2, O1, O2, nullptr, nullptr, true);
}

// The order is a contract with ReportData: Project and CountForKind are written there, and the
// fields between them have to come from ReportLine in this same sequence. A field added here needs
// its value at the same place in each line.
const char* const cReportFields[] = {"Project",          "Document1",      "Document2",      "DocumentKind1",
                                     "DocumentKind2",    "DifferenceType", "Object1",        "Object2",
                                     "Decision",         "Verb",           "AffectedObject", "Direction",
                                     "AffectedDocument", "FullAction",     "CountForKind"};

} // namespace

TComparatorRunner SetComparatorRunner(TComparatorRunner Runner) {
    // The previous runner is returned, so a caller that installs one for a while can put the old
    // one back.
    return std::exchange(ComparatorRunner(), std::move(Runner));
}

TDifferencesFormRunner SetDifferencesFormRunner(TDifferencesFormRunner Runner) {
    return std::exchange(DifferencesFormRunner(), std::move(Runner));
}

TDifference* FindLiveDifference(int64_t Handle) {
    return LiveOf<TDifference>(Handle);
}

bool CrossProbeDifference(const QString& Handle) {
    bool ok = false;
    // Text that is not a number ends in the same error as the id of a difference that has since
    // been deleted.
    const int64_t id = Handle.trimmed().toLongLong(&ok);
    TDifference* difference = ok ? FindLiveDifference(id) : nullptr;
    if (!difference) {
        ShowError(QStringLiteral("Cannot locate difference object in Project"), QStringLiteral("Error"));
        return false;
    }
    difference->CrossProbe();
    return true;
}

void TDifferenceManagerDeleter::operator()(TDifferenceManager* Manager) const {
    // The delete stands where the manager's class is complete, so holders of the pointer elsewhere
    // need only its declaration.
    delete Manager;
}

void TProject::ForgetDifferences() {
    // Clear empties a manager but leaves it registered, so it can be filled again. Empty managers
    // are skipped before the costlier lookup of their projects and documents.
    for (TDifferenceManager* manager : LiveManagers())
        if (manager->Count() > 0 && manager->Compares(*this)) manager->Clear();
}

TDifferenceManager& TProject::DifferenceManager() {
    // Created on the first request, with this project as its first side; later calls return the
    // same manager with whatever it holds.
    if (!FDifferenceManager) {
        FDifferenceManager.reset(new TDifferenceManager);
        FDifferenceManager->SetProject1(this);
    }
    return *FDifferenceManager;
}

// ---- TDifferenceManager

TDifferenceManager::TDifferenceManager()
    : TConnective(nullptr) {
    ObjectId = eIdDifferenceManager;
    FDifferences.reserve(50);
    // Paired with the erase in the destructor. A manager missing from this list would keep its
    // differences when a project it compares is compiled.
    LiveManagers().push_back(this);
}

TDifferenceManager::~TDifferenceManager() {
    // Taken out first, so ForgetDifferences can no longer reach a manager that is being destroyed.
    std::erase(LiveManagers(), this);
    DetachAdapter();
}

bool TDifferenceManager::Compares(const TProject& Project) const {
    // The ids are tested first because they need no lookup. The documents are tested too, since a
    // manager may have been given documents without their projects.
    for (const int64_t id : {FProject1, FProject2})
        if (id == Project.SerialId()) return true;
    for (TSourceDocument* document : {Document1(), Document2()})
        if (document && document->Project() == &Project) return true;
    return false;
}

TProject* TDifferenceManager::Project1() const {
    return LiveOf<TProject>(FProject1);
}
TProject* TDifferenceManager::Project2() const {
    return LiveOf<TProject>(FProject2);
}
TSourceDocument* TDifferenceManager::Document1() const {
    return LiveOf<TSourceDocument>(FDocument1);
}
TSourceDocument* TDifferenceManager::Document2() const {
    return LiveOf<TSourceDocument>(FDocument2);
}
void TDifferenceManager::SetProject1(TProject* Project) {
    // A null project is stored as id 0, which Project1 reads back as null. The other setters
    // follow the same rule.
    FProject1 = IdOf(Project);
}
void TDifferenceManager::SetProject2(TProject* Project) {
    FProject2 = IdOf(Project);
}
void TDifferenceManager::SetDocument1(TSourceDocument* Document) {
    FDocument1 = IdOf(Document);
}
void TDifferenceManager::SetDocument2(TSourceDocument* Document) {
    FDocument2 = IdOf(Document);
}

QString TDifferenceManager::Document1Caption() const {
    return DocumentCaption(Document1());
}

QString TDifferenceManager::Document2Caption() const {
    return DocumentCaption(Document2());
}

TDifference* TDifferenceManager::Difference(int32_t Index) const {
    // The index counts in sorted order, so adding a difference can change which one an index
    // names. An index out of range gives null.
    return Index >= 0 && Index < Count() ? Sorted()[size_t(Index)].get() : nullptr;
}

void TDifferenceManager::Clear() {
    FDifferences.clear();
    // The count has to be reset with the list. Otherwise, after 5 sorted differences were cleared
    // and 5 others added, Sorted would find 5 equal to 5 and return the new ones unsorted.
    FSortedCount = 0;
    // The adopted objects go last, after the differences that may point to them.
    FAdopted.clear();
}

// Takes over objects that have to live as long as the differences do; they are kept until Clear. A
// first batch is moved in whole, and later batches are appended without disturbing the earlier
// ones.
void TDifferenceManager::AdoptObjects(std::vector<std::unique_ptr<TConnective>> Objects) {
    if (FAdopted.empty()) {
        FAdopted = std::move(Objects);
        return;
    }
    for (auto& object : Objects)
        FAdopted.push_back(std::move(object));
}

namespace {

// A difference with its description, worked out once for a sort.
struct TSortKey {
    QString Text;
    TDifference* Difference;
};

// The description decides first, then the number of objects, then their serial ids one by one,
// with a missing object counting as id 0. The ids give differences with the same text a definite
// order.
int CompareKeys(const TSortKey& A, const TSortKey& B) {
    if (const int byText = CompareStringsNatural(A.Text, B.Text, false)) return byText;
    const auto& objectsA = A.Difference->Objects();
    const auto& objectsB = B.Difference->Objects();
    if (objectsA.size() != objectsB.size()) return objectsA.size() < objectsB.size() ? -1 : 1;
    for (size_t i = 0; i < objectsA.size(); ++i) {
        const int64_t a = IdOf(objectsA[i]);
        const int64_t b = IdOf(objectsB[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace

int TDifferenceManager::CompareDifferences(TDifference& A, TDifference& B) {
    // Works out both descriptions at each call, which is fine for one comparison; Sorted goes
    // through keys instead, so as not to rebuild the texts throughout a sort.
    return CompareKeys({A.Description(), &A}, {B.Description(), &B});
}

const std::vector<std::unique_ptr<TDifference>>& TDifferenceManager::Sorted() const {
    // The count serves as the sign that the order is current: additions are appended and raise it
    // above FSortedCount, and Clear resets both. A description that changes after the sort does
    // not cause another one.
    if (FSortedCount == FDifferences.size()) return FDifferences;
    std::vector<TSortKey> keys;
    keys.reserve(FDifferences.size());
    for (const auto& difference : FDifferences)
        keys.push_back({difference->Description(), difference.get()});
    // Stable: equal differences keep their order of arrival.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TSortKey& A, const TSortKey& B) { return CompareKeys(A, B) < 0; });
    // All slots give up ownership before any is refilled. The keys hold plain pointers to the same
    // objects, so a slot still owning its old difference would delete it on reset, while another
    // key may still need it.
    for (auto& difference : FDifferences)
        (void)difference.release();
    for (size_t i = 0; i < keys.size(); ++i)
        FDifferences[i].reset(keys[i].Difference);
    FSortedCount = FDifferences.size();
    return FDifferences;
}

TDifference* TDifferenceManager::AddDifference(std::unique_ptr<TDifference> Difference) {
    // A difference that is not reportable is destroyed on return, so callers have to expect null
    // even after passing a valid one.
    if (!Difference || !Difference->IsReportable()) return nullptr;
    FDifferences.push_back(std::move(Difference));
    // The plain pointer stays good when the list grows or is sorted, since only the owning
    // pointers move; it ends with Clear or with the manager.
    TDifference* kept = FDifferences.back().get();
    if (PostToMessages) Post(*kept);
    return kept;
}

void TDifferenceManager::Post(TDifference& Difference) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    // Without a workspace or a message manager the difference is kept but not announced.
    if (!messages) return;
    // The first object's image is used, or the second's when the first gives a number below 1, as
    // for a difference with only a second object.
    int32_t image = Difference.Object1ImageIndex();
    if (image < 1) image = Difference.Object2ImageIndex();
    // The message carries the serial id and not a pointer, so a click on an old message can be
    // checked by FindLiveDifference.
    messages->AddMessage(
        u'[' + Difference.KindTitle() + u']', Difference.Description(), QStringLiteral("Comparator"),
        Difference.OwnerDocument ? Difference.OwnerDocument->FileName() : QString(),
        QStringLiteral("Atlasdesk:View"),
        QStringLiteral("ShowDifference=") + QString::number(Difference.SerialId()), image, false);
}

int32_t TDifferenceManager::CountOfKind(int32_t Kind) const {
    // Counting does not depend on the order, so the list is read directly and no sort is set off.
    return int32_t(std::count_if(FDifferences.begin(), FDifferences.end(),
                                 [Kind](const auto& D) { return D->Kind() == Kind; }));
}

int32_t TDifferenceManager::CountActionable() const {
    // Only differences whose action is something other than none are counted, so the result
    // follows the decisions as they stand at the call.
    return int32_t(std::count_if(FDifferences.begin(), FDifferences.end(),
                                 [](const auto& D) { return D->Action() != eDifferenceAction_None; }));
}

// ---- factory routines

TDifference* TDifferenceManager::AddExtraObjectDifference(TSourceDocument* Owner, TSourceDocument* ADocument1,
                                                          TSourceDocument* ADocument2, TConnective* Object1,
                                                          TConnective* Object2) {
    const TDifferenceKind kind = KindOfPresent(Object1, Object2, ExtraObjectKindOf);
    if (kind == eDifference_None) return nullptr;
    // Rules have an extra filter, which reads the options of the first document's project only.
    if (kind == eDifference_ExtraRule && !RuleIsCompared(ADocument1, Object1 ? Object1 : Object2))
        return nullptr;
    return AddDifference(CreateDifference(Owner, kind, ADocument1, ADocument2, Object1, Object2));
}

TDifference* TDifferenceManager::AddExtraMemberDifference(TSourceDocument* Owner, TSourceDocument* ADocument1,
                                                          TSourceDocument* ADocument2, TConnective* Object1,
                                                          TConnective* Object2, TConnective* Container1,
                                                          TConnective* Container2) {
    // The kind comes from the member and not from its container; the two containers are only
    // handed on to the new difference.
    const TDifferenceKind kind = KindOfPresent(Object1, Object2, ExtraMemberKindOf);
    if (kind == eDifference_None) return nullptr;
    return AddDifference(
        CreateDifference(Owner, kind, ADocument1, ADocument2, Object1, Object2, Container1, Container2));
}

TDifference* TDifferenceManager::AddChangedDifference(TDifferenceKind Kind, TConnective* Object1,
                                                      TConnective* Object2, TSourceDocument* ADocument1,
                                                      TSourceDocument* ADocument2) {
    // Kinds of the other families are refused here, so this routine cannot be used to add an extra
    // object or member.
    if (DifferenceKindInfo(Kind).Family != eDifferenceFamily_ChangedObject) return nullptr;
    return AddDifference(CreateDifference(OwnerOf(Object1), Kind, ADocument1, ADocument2, Object1, Object2));
}

// Each routine made here only fixes the kind and hands the rest to AddChangedDifference. The
// objects come before the documents, the reverse of the order in AddExtraObjectDifference.
#define ATLASDESK_CHANGED_FACTORY(Routine, Kind)                                                             \
    TDifference* TDifferenceManager::Routine(TConnective* O1, TConnective* O2, TSourceDocument* D1,          \
                                             TSourceDocument* D2) {                                          \
        return AddChangedDifference(Kind, O1, O2, D1, D2);                                                   \
    }
ATLASDESK_CHANGED_FACTORY(AddDesignatorDifference, eDifference_ComponentDesignator)
ATLASDESK_CHANGED_FACTORY(AddFootprintDifference, eDifference_ComponentFootprint)
ATLASDESK_CHANGED_FACTORY(AddCommentDifference, eDifference_ComponentComment)
ATLASDESK_CHANGED_FACTORY(AddComponentKindDifference, eDifference_ComponentKind)
ATLASDESK_CHANGED_FACTORY(AddDesignItemIDDifference, eDifference_ComponentDesignItemID)
ATLASDESK_CHANGED_FACTORY(AddDescriptionDifference, eDifference_ComponentDescription)
ATLASDESK_CHANGED_FACTORY(AddComponentLibraryDifference, eDifference_ComponentLibrary)
ATLASDESK_CHANGED_FACTORY(AddNetNameDifference, eDifference_NetName)
ATLASDESK_CHANGED_FACTORY(AddParameterValueDifference, eDifference_ParameterValue)
ATLASDESK_CHANGED_FACTORY(AddParameterTypeDifference, eDifference_ParameterType)
ATLASDESK_CHANGED_FACTORY(AddComponentClassNameDifference, eDifference_ComponentClassName)
ATLASDESK_CHANGED_FACTORY(AddNetClassNameDifference, eDifference_NetClassName)
ATLASDESK_CHANGED_FACTORY(AddChannelClassNameDifference, eDifference_ChannelClassName)
ATLASDESK_CHANGED_FACTORY(AddDiffPairPositiveNetDifference, eDifference_DifferentialPairPositiveNet)
ATLASDESK_CHANGED_FACTORY(AddDiffPairNegativeNetDifference, eDifference_DifferentialPairNegativeNet)
ATLASDESK_CHANGED_FACTORY(AddRoomDifference, eDifference_RoomDefinition)
ATLASDESK_CHANGED_FACTORY(AddRuleDifference, eDifference_Rule)
ATLASDESK_CHANGED_FACTORY(AddSchematicObjectDifference, eDifference_SchematicObject)
ATLASDESK_CHANGED_FACTORY(AddPcbObjectDifference, eDifference_PcbObject)
#undef ATLASDESK_CHANGED_FACTORY

TDifference_HierarchicalObject* TDifferenceManager::AddHierarchicalSchematicDifference(TConnective* O1,
                                                                                       TConnective* O2,
                                                                                       TSourceDocument* D1,
                                                                                       TSourceDocument* D2) {
    // The cast relies on Hierarchical asking for the hierarchical form, and a null from
    // AddDifference passes through it unchanged.
    return static_cast<TDifference_HierarchicalObject*>(
        AddDifference(Hierarchical(eDifference_SchematicObject, O1, O2, D1, D2)));
}

TDifference_HierarchicalObject* TDifferenceManager::AddHierarchicalPcbDifference(TConnective* O1,
                                                                                 TConnective* O2,
                                                                                 TSourceDocument* D1,
                                                                                 TSourceDocument* D2) {
    return static_cast<TDifference_HierarchicalObject*>(
        AddDifference(Hierarchical(eDifference_PcbObject, O1, O2, D1, D2)));
}

TDifference* TDifferenceManager::AddExtraObjectChild(TDifference_HierarchicalObject& Parent,
                                                     TSourceDocument* Owner, TSourceDocument* D1,
                                                     TSourceDocument* D2, TConnective* O1, TConnective* O2) {
    const TDifferenceKind kind = KindOfPresent(O1, O2, ExtraObjectKindOf);
    if (kind == eDifference_None) return nullptr;
    // A child goes to its parent and not into the manager's list, so it is not counted, sorted or
    // posted by the manager. The filter for rules is not applied to it either.
    return Parent.AddChild(CreateDifference(Owner, kind, D1, D2, O1, O2));
}

TDifference_HierarchicalObject*
TDifferenceManager::AddHierarchicalSchematicChild(TDifference_HierarchicalObject& Parent, TConnective* O1,
                                                  TConnective* O2, TSourceDocument* D1, TSourceDocument* D2) {
    return static_cast<TDifference_HierarchicalObject*>(
        Parent.AddChild(Hierarchical(eDifference_SchematicObject, O1, O2, D1, D2)));
}

TDifference_HierarchicalObject*
TDifferenceManager::AddHierarchicalPcbChild(TDifference_HierarchicalObject& Parent, TConnective* O1,
                                            TConnective* O2, TSourceDocument* D1, TSourceDocument* D2) {
    return static_cast<TDifference_HierarchicalObject*>(
        Parent.AddChild(Hierarchical(eDifference_PcbObject, O1, O2, D1, D2)));
}

// ---- decisions and the change order

namespace {

// Whether the decision removes a footprint of a KiCad board that no symbol places (no symbol
// path: a logo, a fiducial, a panel tab): KiCad's update keeps those unless asked to delete
// footprints without symbols, so a decision for every difference leaves them; one chosen for
// the difference itself still removes it.
bool RemovesBoardOwnFootprint(const TDifference& Difference, TDifferenceDecision Decision) {
    if (Difference.Kind() != eDifference_ExtraComponent) return false;
    // An extra component is present on one side only, so updating that side removes it and
    // updating the other side adds it. For a footprint held as Object1, UpdateDocument1 picks
    // Object1, while UpdateDocument2 picks the missing Object2 and the answer is false.
    TConnective* removed = Decision == eDifferenceDecision_UpdateDocument1   ? Difference.Object1
                           : Decision == eDifferenceDecision_UpdateDocument2 ? Difference.Object2
                                                                             : nullptr;
    if (!removed || !removed->InheritsFrom(TFullComponent::StaticClass())) return false;
    const TSourceDocument* board = removed->OwnerDocument;
    return board && board->FullPath().endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive) &&
           !static_cast<TFullComponent*>(removed)->HasUniqueIdName();
}

} // namespace

void TDifferenceManager::SetAllDecisions(TDifferenceDecision Decision) {
    // Each decision is overwritten, including those chosen one by one before. Where the decision
    // cannot be applied the difference is set to no action, so no earlier choice survives.
    for (const auto& difference : Sorted())
        difference->Decision =
            difference->CanApplyDecision(Decision) && !RemovesBoardOwnFootprint(*difference, Decision)
                ? Decision
                : eDifferenceDecision_NoAction;
}

void TDifferenceManager::ResetUnsupportedDecisions() {
    // Each difference is asked whether its present decision can be carried out; the check-only
    // action is used so that nothing is carried out here.
    for (const auto& difference : Sorted())
        if (!difference->ProcessAction(eECO_CheckSupportForAction))
            difference->Decision = eDifferenceDecision_NoAction;
}

void TDifferenceManager::FillChangeManager(TChangeManager& Manager) {
    // Differences that are not supported are passed over with their decision left alone, unlike in
    // ResetUnsupportedDecisions. The sorted order is also the order in which modifications reach
    // the change manager.
    for (const auto& difference : Sorted())
        if (difference->ProcessAction(eECO_CheckSupportForAction)) difference->CreateModifications(Manager);
}

bool TDifferenceManager::CreateECO() {
    TChangeManager changes(Project1(), Project2());
    FillChangeManager(changes);
    // Pin swaps are looked for once all modifications are in, and before the dialog shows them.
    AnalysePinSwaps(changes, Project1(), Project2());
    changes.ShowChangesDialog();
    return true;
}

bool TDifferenceManager::CreateAndExecuteECO(bool Silent) {
    // Shows no dialog of changes and makes no pin swap analysis; the result is that of the
    // execution itself.
    TChangeManager changes(Project1(), Project2());
    FillChangeManager(changes);
    return changes.ExecuteChanges(Silent);
}

// ---- views

TDifferenceTreeNode TDifferenceManager::TreeNode() {
    // The root carries this manager as its object, while the group nodes below carry none. The
    // count covers the manager's own list, so children of hierarchical differences are not in it.
    TDifferenceTreeNode root{
        QStringLiteral("Differences Detected(") + QString::number(Count()) + u')', 8, this, true, {}};
    for (TDifferenceGridGroup& group : GridGroups()) {
        TDifferenceTreeNode node{group.Caption, 8, nullptr, true, {}};
        for (TDifference* difference : group.Differences)
            node.Children.push_back(difference->TreeNode());
        root.Children.push_back(std::move(node));
    }
    return root;
}

TdxTreeListNode* TDifferenceManager::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    return AddDifferenceTreeNodes(Tree, ParentNode, TreeNode());
}

TXPTreeList* TDifferenceManager::DifferencesTree(bool Show) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = Project1();
    // A null result means that there is no tree to fill: no workspace, no first project, no panel,
    // or no page for the project. Callers treat it as nothing to do.
    if (!workspace || !project) return nullptr;
    TDifferencesListForm* panel = DifferencesPanel(*workspace);
    if (!panel) return nullptr;
    if (Show) {
        // The panel sits in the host's window of its view, and a panel that is not on the
        // screen makes no project pages: the window is shown with it.
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
                gui->SetPanelVisibleInCurrentForm(cDifferencesViewName, -1);
        panel->show();
        panel->raise();
    }
    // The pages are brought up to date before the search, or a project opened since the last time
    // might have no page yet.
    panel->SynchroniseWithWorkspace();
    // The panel returns null past its last page, which ends the loop.
    for (int32_t index = 0; TProject* page = panel->PageProject(index); ++index) {
        if (page != project) continue;
        // The panel shows the focused project's page: the comparison's own is brought up, as
        // the documents compared need not be the focused project's.
        if (Show) panel->FocusedProjectChanged(index);
        return panel->Tree(index);
    }
    return nullptr;
}

void TDifferenceManager::Explore() {
    TXPTreeList* tree = DifferencesTree(true);
    if (!tree) return;
    // The updates are bracketed so that clearing and refilling show as one change; the old nodes
    // go first, so a repeated call does not double them.
    tree->BeginUpdate();
    tree->ClearNodes();
    AddToTree(tree, nullptr);
    tree->EndUpdate();
}

bool TDifferenceManager::ShowComparison() {
    Explore();
    // The result is false even when the tree was filled, so it says nothing about success.
    return false;
}

void TDifferenceManager::ClearDifferencesTree() {
    // Asks for the tree without showing the panel, so clearing old results does not bring it to
    // the front.
    if (TXPTreeList* tree = DifferencesTree(false)) tree->ClearNodes();
}

bool TDifferenceManager::ShowDialog() {
    const TDifferencesFormRunner& runner = DifferencesFormRunner();
    // With no runner installed the answer counts as 0 and falls to the default, the same as a
    // dialog closed without a choice. Answers 1, 2 and 3 lead to the tree, the report and the
    // change order.
    switch (runner ? runner(*this) : 0) {
    case 1:
        Explore();
        return true;
    case 2:
        Report();
        return true;
    case 3:
        return CreateECO();
    default:
        return false;
    }
}

std::vector<TDifferenceGridGroup> TDifferenceManager::GridGroups() const {
    // One group is made for each kind, at the index equal to the kind's value, so a difference
    // finds its group without a search. The groups thus come out in the order of the kinds, each
    // in sorted order inside.
    std::vector<TDifferenceGridGroup> groups(cDifferenceKinds);
    for (int32_t kind = 0; kind < cDifferenceKinds; ++kind)
        groups[size_t(kind)].Kind = TDifferenceKind(kind);
    for (const auto& difference : Sorted())
        groups[difference->Kind()].Differences.push_back(difference.get());
    // Empty groups can go only after the filling, since removing them breaks the link between
    // index and kind.
    std::erase_if(groups, [](const TDifferenceGridGroup& G) { return G.Differences.empty(); });
    // Three differences of one kind give the kind's title followed by (3).
    for (TDifferenceGridGroup& group : groups)
        group.Caption = KindTitleOf(group.Kind) + u'(' + QString::number(group.Differences.size()) + u')';
    return groups;
}

void TDifferenceManager::FillGrid(TXPTreeList* Grid) {
    if (!Grid) return;
    Grid->BeginUpdate();
    Grid->ClearNodes();
    // Columns 1 and 2 stand for the two sides and are renamed at each filling, as the documents
    // may have changed since.
    if (TXPTreeListColumn* column = Grid->Columns(1)) column->Caption = Document1Caption();
    if (TXPTreeListColumn* column = Grid->Columns(2)) column->Caption = Document2Caption();
    for (const TDifferenceGridGroup& group : GridGroups()) {
        TdxTreeListNode* node = AddTreeObjectNode(Grid, nullptr, QString(), this, 8);
        Grid->SetValues(node, 1, group.Caption);
        for (TDifference* difference : group.Differences)
            difference->FillGridRow(Grid, Grid->AddNode(node, {}));
        Grid->SetExpanded(node, true);
    }
    Grid->EndUpdate();
}

void TDifferenceManager::RefreshGrid(TXPTreeList* Grid) {
    if (!Grid) return;
    Grid->BeginUpdate();
    // Rewrites the rows that FillGrid made, each found through the difference's own node, so the
    // order of the list does not matter and the tree is not rebuilt. FillGrid has to have run on
    // this grid first.
    for (const auto& difference : FDifferences)
        difference->FillGridRow(Grid, difference->GridNode);
    Grid->EndUpdate();
}

// ---- report

QStringList TDifferenceManager::ReportData() {
    QStringList fields;
    // The first line describes the columns, beginning Field=Project~String|Field=Document1~String,
    // and the data lines use the same separator.
    for (const char* field : cReportFields)
        fields << QStringLiteral("Field=") + QLatin1String(field) + QStringLiteral("~String");
    QStringList lines{fields.join(u'|')};
    const TProject* project = Project1();
    const QString projectName = project ? project->GetProjectFileName() : QString();
    for (const TDifferenceGridGroup& group : GridGroups()) {
        // The size of the group is repeated on each of its lines, so the report can show it
        // without counting.
        const QString count = QString::number(group.Differences.size());
        for (TDifference* difference : group.Differences)
            lines << projectName + u'|' + difference->ReportLine() + u'|' + count;
    }
    return lines;
}

QString TDifferenceManager::ReportFilePath() const {
    const TProject* project = Project1();
    // A project that has no path yet gives an empty report path.
    if (!project || project->GetFullPath().isEmpty()) return QString();
    const QFileInfo file(project->GetFullPath());
    // Only the last suffix is replaced: Amp.v2.prj gives Amp.v2.DIF in the project's own folder.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".DIF"));
}

bool TDifferenceManager::Report() {
    // The report generator reads the data file: without one it would report nothing as if
    // there were no differences, so the report does not run.
    // An unusable temporary folder reads as an empty path: the file would land in whatever
    // folder is current.
    const QString folder = QDir::tempPath();
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral("DifXXXXXX.tmp")));
    // The generator reads the file by name after this object is gone, so it must not be deleted
    // with it. From here on, the failure path has to remove it by hand.
    temporary.setAutoRemove(false);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !temporary.open()) {
        ShowError(QStringLiteral("Cannot create the differences report: no temporary file can be made in [") +
                      QDir::toNativeSeparators(folder) + u']',
                  QStringLiteral("Error"));
        return false;
    }
    // The name is settled only when the file is opened, as the X letters are replaced then. The
    // file is closed before saving so that no handle is held on it while it is replaced.
    const QString dataFile = temporary.fileName();
    temporary.close();
    try {
        SaveFileAtomically(dataFile,
                           (ReportData().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    } catch (const Exception& error) {
        // The placeholder made by the temporary file is removed, so a failed save leaves no empty
        // data file behind.
        QFile::remove(dataFile);
        ShowError(QStringLiteral("Cannot create the differences report: ") + error.Message(),
                  QStringLiteral("Error"));
        return false;
    }
    ::RunInkhollow(ReportFilePath(),
                   QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("Templates/DifferencesReport.rtm")),
                   dataFile);
    return true;
}

// ---- IDifferenceManager

void TDifferenceManager::SetDesigns(TSourceDocument* DocumentA, TSourceDocument* DocumentB,
                                    TProject* ProjectA, TProject* ProjectB) {
    // Only the two sides are replaced. Differences already held stay until Clear is called.
    SetDocument1(DocumentA);
    SetDocument2(DocumentB);
    SetProject1(ProjectA);
    SetProject2(ProjectB);
}

void TDifferenceManager::SetEcoDirection(int32_t Direction) {
    // The numbers cross over: direction 1 runs from the first document to the second and so
    // updates document 2, and direction 2 updates document 1. Any other value clears the
    // decisions.
    SetAllDecisions(Direction == 1   ? eDifferenceDecision_UpdateDocument2
                    : Direction == 2 ? eDifferenceDecision_UpdateDocument1
                                     : eDifferenceDecision_NoAction);
}

QString TDifferenceManager::GetSideName(int32_t Side) {
    // Side 0 is the first side, and any other number is taken as the second.
    const QString caption = Side == 0 ? Document1Caption() : Document2Caption();
    if (!caption.isEmpty()) return caption;
    const TProject* project = Side == 0 ? Project1() : Project2();
    return project ? project->GetProjectFileName() : QString();
}

bool TDifferenceManager::RunComparator(TComparatorKind Kind, bool ReportAsked) {
    const TComparatorRunner& runner = ComparatorRunner();
    // Without an installed runner the answer is false, the same as from a runner that did not
    // succeed. The runner receives this manager and fills it through the Add routines.
    return runner && runner(*this, Kind, ReportAsked);
}

} // namespace atlasdesk
