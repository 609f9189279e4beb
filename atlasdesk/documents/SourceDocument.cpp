/*
 * Keeps the design model of one source document: typed lists of nets, ports, parts, sheet symbols
 * and the like, whose sort orders are the Compare functions at the end. Whoever compiles fills the
 * lists; the document then builds name indexes over them, runs checks that submit violations, and
 * drops the model again in ClearModel. The indexes hold plain pointers into the lists, so they
 * must be rebuilt after the lists change and freed before the objects are. Several checks work by
 * sorting and then comparing neighbours or runs of equal keys. Ownership depends on whether the
 * document is flattened, physical or logical, and ClearModel is where that difference is kept.
 */
#include "atlasdesk/documents/SourceDocument.h"

#include <algorithm>
#include <array>

#include <QDateTime>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/KicadBusMembers.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/expressions/Rt_ExpressionEngine.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Keeps the first value of a key.
template <class K, class V> void InsertFirst(QHash<K, V>& Hash, const K& Key, V Value) {
    if (!Hash.contains(Key)) Hash.insert(Key, Value);
}

// Compares instead of subtracting, so that values far apart cannot overflow and turn the sign
// round.
int CompareInts(int64_t A, int64_t B) {
    return A < B ? -1 : A > B ? 1 : 0;
}

// True before false.
int CompareTrueFirst(bool A, bool B) {
    // A true and B false gives -1, which is how CompareNetOrder puts a bus section before the
    // other nets of its prefix.
    return A == B ? 0 : A ? -1 : 1;
}

// Days since the start of 1970 in UTC, with the time of day as the fraction: 43200000 milliseconds
// give 0.5.
double Now() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0;
}

// The lists hold objects of several classes, so the class is found at run time. An object of
// neither class, like a null one, gives an empty string.
QString LogicalDesignatorOf(TAbstractObject* Object) {
    if (auto* symbol = dynamic_cast<TSheetSymbol*>(Object)) return symbol->LogicalDesignator;
    if (auto* part = dynamic_cast<TPart*>(Object)) return part->LogicalDesignator;
    return QString();
}

// Sorted lists get storage for 10 items on their first addition, unsorted ones for 16.
constexpr int32_t cSortedCapacity = 10;
constexpr int32_t cUnsortedCapacity = 16;

// Fills the first two fields of the violation and leaves its texts and its location empty. A check
// that has either of these to give calls SubmitViolationOfClass itself, as
// ReportNetsInSeveralPairs does.
void Report(const char* ClassName, TSourceDocument* Document, std::vector<TAbstractObject*> Kept,
            std::vector<TAbstractObject*> Related = {}) {
    SubmitViolationOfClass(QLatin1String(ClassName), Document, {std::move(Kept), std::move(Related), {}, {}});
}

// A fixed choice for collecting bus names. Unlike ItemKindNamesNet it does not ask the project's
// options, takes ports and sheet entries in every case, and leaves power objects out.
bool IsNamingKind(int32_t Kind) {
    return Kind == eIdSheetEntry || Kind == eIdNetLabel || Kind == eIdCrossSheet || Kind == eIdPort;
}

// An unchecked cast: T must be the class that the list really holds. A null item stays null.
template <class T> T* At(const TConnectiveList& List, int32_t Index) {
    return static_cast<T*>(List.GetItem(Index));
}

} // namespace

// These macros name this, so they make sense just in the constructor's initialiser list and are
// undefined right after it.
#define SORTED_LIST(Compare) TConnectiveList(this, Compare, 1, cSortedCapacity)
#define UNIQUE_LIST(Compare) TConnectiveList(this, Compare, 0, cSortedCapacity)
#define PLAIN_LIST TConnectiveList(this, cUnsortedCapacity, cUnsortedCapacity)

// The comparator given to a list here is relied on elsewhere: CheckDuplicatePorts compares
// neighbours in Ports, and the first component under a key in BuildComponentIndexes is the first
// in the order of Components. Changing an order changes what those methods find.
TSourceDocument::TSourceDocument(TProject* AProject, const QString& AFullPath)
    : TConnective(nullptr)
    , DateModified(Now())
    , ChildDocuments(PLAIN_LIST)
    , ParentDocuments(PLAIN_LIST)
    , Ports(SORTED_LIST(ComparePortOrder))
    , CrossSheetConnectors(SORTED_LIST(ComparePortOrder))
    , Components(SORTED_LIST(CompareComponentOrder))
    , UniqueComponents(UNIQUE_LIST(CompareDesignItemIds))
    , Buses(SORTED_LIST(CompareBusOrder))
    , ConstraintGroups(PLAIN_LIST)
    , UniqueParts(PLAIN_LIST)
    , Parts(SORTED_LIST(ComparePartOrder))
    , SecondaryParts(SORTED_LIST(ComparePartOrder))
    , SheetSymbols(SORTED_LIST(CompareLogicalDesignators))
    , HarnessConnectors(SORTED_LIST(CompareLogicalDesignators))
    , Nets(SORTED_LIST(CompareNetOrder))
    , HarnessNets(SORTED_LIST(CompareNetOrder))
    , ReaderObjects(PLAIN_LIST)
    , SpatialObjects(UNIQUE_LIST(CompareByIdentity))
    , ReaderObjects2(PLAIN_LIST)
    , TextFrames(PLAIN_LIST)
    , Rules(SORTED_LIST(CompareRules))
    , ChannelClasses(SORTED_LIST(CompareClassNames))
    , ComponentClasses(SORTED_LIST(CompareClassNames))
    , NetClasses(SORTED_LIST(CompareClassNames))
    , DifferentialPairs(SORTED_LIST(CompareClassNames))
    , Rooms(SORTED_LIST(CompareRoomNames))
    , VHDLEntities(SORTED_LIST(CompareEntityNames))
    , Blankets(PLAIN_LIST)
    , FProject(AProject)
    , FFullPath(AFullPath)
    , FAnnotationOptions(std::make_unique<TDocumentAnnotationOptions>()) {
    // The general kind, until a maker sets another, as CreateSameKind does. HasSignalModel judges
    // a document left at this kind by its file name.
    ObjectId = eIdSourceDocument;
    // A document owns itself: its objects' formulas and its own look it up alike.
    OwnerDocument = this;
}

#undef SORTED_LIST
#undef UNIQUE_LIST
#undef PLAIN_LIST

// A destructor is noexcept unless declared otherwise, so an exception leaving it would end the
// program. That is why the clearing, which calls the message and violation managers, stands inside
// a try block.
TSourceDocument::~TSourceDocument() {
    DetachAdapter();
    // Freeing never asks the user anything: a failure is logged and the document goes.
    try {
        ClearModel();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Failed To Free:") + FileName() << e.what();
    }
    // ClearModel leaves the links between documents alone, so they outlast a recompile and are
    // dropped here. The lists are cleared and not freed, because a document does not own its
    // parents or children.
    ChildDocuments.Clear();
    ParentDocuments.Clear();
}

QString TSourceDocument::GetContextMenuName() {
    if (ObjectId == eIdDocumentPCB || ObjectId == eIdDocumentUlkoPcb)
        return QStringLiteral("MNAtlasdeskMenu_DocumentBoard");
    if (ObjectId == eIdDocumentSCH) return QStringLiteral("MNAtlasdeskMenu_DocumentSheet");
    return QStringLiteral("MNAtlasdeskMenu_Document");
}

// Without a "/" the search gives -1, the copy starts at 0 and the whole path is the name. A path
// that ends in "/" gives an empty name, and a backslash does not count as a separator.
QString TSourceDocument::FileName() const {
    // What follows the last "/", as a file-info object gives it: asked of every document on
    // each rebuild of the Projects panel.
    return FFullPath.mid(FFullPath.lastIndexOf(u'/') + 1);
}

// An instance Amp1 of the file Amp.SchDoc reads "Amp1 (Amp.SchDoc)"; a document with no instance
// name shows the file name alone.
QString TSourceDocument::GetLongDescriptor() {
    return PhysicalInstanceName.isEmpty() ? FileName()
                                          : PhysicalInstanceName + QStringLiteral(" (") + FileName() + u')';
}

// Sends up to two notifications: one that the object was navigated to, and, with Alt held, a
// cross-probe aimed at the editor of the focused document. Without an interface for the object or
// without a client nothing is sent.
void TSourceDocument::NavigateToObject(TConnective* Object) {
    InterfacePtr<IDMObject> object = ModelObjectInterface<IDMObject>(Object);
    InterfacePtr<IClient> client = Client();
    if (!object || !client) return;
    // Holding Shift leaves out the properties flag; the highlight and navigator flags are set
    // either way.
    const uint8_t flags = ShiftKeyDown() ? cNavigateHighlight | cNavigateNavigator
                                         : cNavigateHighlight | cNavigateNavigator | cNavigateProperties;
    client->BroadcastNotification(
        AsNotification(new TNavigationNotification(cObjectNavigated, flags, object)));
    if (!AltKeyDown()) return;
    // With Alt the editor of the workspace's focused document cross-probes to the object.
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IDocument> focused = workspace ? workspace->DM_FocusedDocument() : nullptr;
    InterfacePtr<IServerDocument> editor =
        focused ? client->GetDocumentByPath(focused->DM_FullPath()) : nullptr;
    // The first notification has already gone out here; a missing workspace, focused document or
    // open editor costs just the cross-probe.
    if (!editor) return;
    client->BroadcastNotification(
        AsNotification(new TCrossProbeNotification(cObjectCrossprobed, editor->GetFileName(), object)));
    client->ShowDocument(editor);
    editor->Focus();
}

bool TSourceDocument::IsTextual() {
    return DocumentHasKindClass(FFullPath, QStringLiteral("TextDocument"));
}

// Returns what StartCompile answers, and false for a document that has no project to compile it.
bool TSourceDocument::Compile() {
    if (!FProject) return false;
    // A document outside the projects compiles alone: the free documents have no whole to build.
    if (FProject->IsFreeDocumentsProject()) return FProject->StartCompile(1, this);
    return FProject->StartCompile(3, nullptr);
}

// Of the document's lists only the channel classes become child nodes; each adds its own subtree
// under the new node, which is returned to the caller.
TdxTreeListNode* TSourceDocument::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetLongDescriptor(), this, GetImageIndex());
    for (int32_t i = 0; i < ChannelClasses.GetCount(); ++i)
        if (TAbstractObject* channel = ChannelClasses.GetItem(i)) channel->AddToTree(Tree, node);
    return node;
}

// The base class adds its rows first. The values are turned to text at the time of the call, so
// the rows do not follow later changes of the lists.
void TSourceDocument::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    const auto row = [Tree](const char* Name, const QString& Value) {
        AddTreeNameValue(Tree, QLatin1String(Name), Value);
    };
    const auto count = [&row](const char* Name, int64_t Value) { row(Name, QString::number(Value)); };
    row("FileName", FileName());
    row("FullPath", FFullPath);
    row("Physical Instance Name", PhysicalInstanceName);
    row("Physical Room Name", PhysicalRoomName);
    row("Physical Instance Path", PhysicalInstancePath);
    row("Physical Instance Unique Id", PhysicalInstanceUniqueId);
    row("Physical Instance UniqueId Path", PhysicalInstanceUniqueIdPath);
    row("Channel Prefix", ChannelPrefix);
    count("Channel Index", ChannelIndex);
    count("Physical Document Count", PhysicalDocumentCount);
    count("Sheet Indent", IndentLevel);
    count("Net Count", Nets.GetCount());
    count("Bus Count", Buses.GetCount());
    count("Constraint Count", ConstraintGroups.GetCount());
    count("Port Count", Ports.GetCount());
    count("Offsheet Connector Count", CrossSheetConnectors.GetCount());
    count("Part Count", Parts.GetCount());
    count("Sheet Symbol Count", SheetSymbols.GetCount());
    count("Text Frame Count", TextFrames.GetCount());
    count("Harness Connector Count", HarnessConnectors.GetCount());
}

// A negative index means that it was not looked up yet. The kind is read at the first call only,
// so ObjectId has to be final before the image is asked for.
int32_t TSourceDocument::GetImageIndex() {
    if (CachedImageIndex < 0) CachedImageIndex = GetObjectKindImageIndex(ObjectId);
    return CachedImageIndex;
}

// The node keeps the object's serial id as its data and not a pointer to the object.
void TSourceDocument::FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) {
    if (!Tree || !Node) return;
    Tree->SetNodeData(Node, SerialId());
    Tree->SetValues(Node, 0, FileName());
}

// Passes the call on to the objects in the listed lists; an item that is null or no TConnective is
// skipped by the cast. Parent and child documents are deliberately absent from the list: they
// refer to each other, so following them would recurse without end.
void TSourceDocument::ClearEditorHandles() {
    TConnective::ClearEditorHandles();
    for (TConnectiveList* list : {&Ports,          &CrossSheetConnectors,
                                  &Components,     &UniqueComponents,
                                  &Buses,          &ConstraintGroups,
                                  &UniqueParts,    &Parts,
                                  &SheetSymbols,   &HarnessConnectors,
                                  &Nets,           &HarnessNets,
                                  &TextFrames,     &Rules,
                                  &ChannelClasses, &ComponentClasses,
                                  &NetClasses,     &DifferentialPairs,
                                  &Rooms,          &VHDLEntities,
                                  &Blankets})
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (auto* object = dynamic_cast<TConnective*>(list->GetItem(i))) object->ClearEditorHandles();
}

// The new document shares the project, the path and the kind, but its lists start empty. The kind
// is copied after construction because the constructor sets the general one.
std::unique_ptr<TSourceDocument> TSourceDocument::CreateSameKind() {
    auto document = std::make_unique<TSourceDocument>(FProject, FFullPath);
    document->ObjectId = ObjectId;
    return document;
}

// Made at the first use, so a document without formulas carries no engine. The document keeps
// ownership; callers must not delete the pointer.
TDCExpressionEngine* TSourceDocument::ExpressionEngine() {
    if (!FExpressionEngine) FExpressionEngine = std::make_unique<TDCExpressionEngine>();
    return FExpressionEngine.get();
}

QString TSourceDocument::AskDocumentKindOfFile(const QString& Path) {
    return GetDocumentKindOfFile(Path);
}

// The kind is remembered together with the path it was asked for. A changed path makes the next
// call ask again, while a change of the file's content under the same path does not.
QString TSourceDocument::GetDocumentKind() {
    if (FFullPath != FCachedKindPath) {
        FCachedKindPath = FFullPath;
        FCachedDocumentKind = AskDocumentKindOfFile(FFullPath);
    }
    return FCachedDocumentKind;
}

// Fills the cache of GetDocumentKind from outside, so that its next call need not ask about the
// file. An answer for a path the document no longer has is ignored, since it would be stored under
// the wrong path.
void TSourceDocument::SetKnownDocumentKind(const QString& Path, const QString& Kind) {
    if (Path != FFullPath) return;
    FCachedKindPath = FFullPath;
    FCachedDocumentKind = Kind;
}

// Returns the stamp that was replaced, so that the caller can compare with it; MarkToDoScanned
// below returns the new one.
double TSourceDocument::UpdateDateModified() {
    const double previous = DateModified;
    DateModified = Now();
    return previous;
}

double TSourceDocument::MarkToDoScanned() {
    LastToDoScanTime = Now();
    return LastToDoScanTime;
}

void TSourceDocument::AddPart(TPart* Part) {
    Parts.Add(Part);
}

// ---- indexes

void TSourceDocument::BuildComponentIndexes() {
    // Both indexes are made anew and replace earlier ones. They are a snapshot: components added
    // later are not found until the next build, and components freed later would leave dangling
    // pointers in them.
    FComponentIndexByUniqueId = std::make_unique<QHash<QString, TFullComponent*>>();
    FComponentIndexByDesignator = std::make_unique<QHash<QString, TFullComponent*>>();
    for (int32_t i = 0; i < Components.GetCount(); ++i) {
        auto* component = At<TFullComponent>(Components, i);
        // The first component under a key answers it.
        InsertFirst(*FComponentIndexByUniqueId, component->GetUniqueId().toLower(), component);
        // A component of several parts answers to each part's id too: a board placed from
        // the sheets may record any of its units (KiCad records one of them).
        for (int32_t p = 0; p < component->SubParts.GetCount(); ++p)
            if (const TPart* part = component->SubPart(p); part && part->HasUniqueIdName())
                InsertFirst(*FComponentIndexByUniqueId, part->GetUniqueId().toLower(), component);
        // Designators have a hash of their own, so a designator that happens to read like some
        // unique id does not displace it.
        InsertFirst(*FComponentIndexByDesignator, component->GetPhysicalDesignator().toLower(), component);
    }
}

// Unique ids are tried before designators, so a key that fits both gives the component with that
// id. Testing one index for presence is enough, as the two are made and freed together. The answer
// is null for an empty key, an unknown key, or before BuildComponentIndexes has run.
TFullComponent* TSourceDocument::FindComponent(const QString& Key) const {
    if (Key.isEmpty() || !FComponentIndexByUniqueId) return nullptr;
    const QString key = Key.toLower();
    if (TFullComponent* found = FComponentIndexByUniqueId->value(key)) return found;
    return FComponentIndexByDesignator->value(key);
}

void TSourceDocument::FreeComponentIndexes() {
    FComponentIndexByUniqueId.reset();
    FComponentIndexByDesignator.reset();
}

void TSourceDocument::BuildNetNameIndex(bool WithPinIndexes) {
    (void)WithPinIndexes; // nets find their pins by scanning; they keep no pin index yet
    // The result is a vector sorted by lower-case full name, which FindNetByName searches by
    // halving. It must be rebuilt after nets are added, renamed or freed.
    FNetIndexByName = std::make_unique<std::vector<std::pair<QString, TNet*>>>();
    FNetIndexByName->reserve(size_t(Nets.GetCount()));
    ForEachNet<0>(Nets,
                  [this](TNet* Net) { FNetIndexByName->emplace_back(Net->GetFullNetName().toLower(), Net); });
    // Stable: nets of one name stay in list order, side by side. Sorted by the names' first
    // characters held beside each entry, so that most comparisons read no name; equal
    // heads compare the names.
    struct TEntry {
        // Twelve UTF-16 units stored in the entry itself, so that comparing two of them follows no
        // pointer to a string's text.
        std::array<char16_t, 12> Head;
        uint32_t Index;
    };
    std::vector<TEntry> entries(FNetIndexByName->size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString& name = (*FNetIndexByName)[i].first;
        // Padded with 0: a shorter name sorts first, as in the names' own order.
        entries[i].Head.fill(0);
        // The name sda fills three units and leaves nine at 0, so it sorts before sda1, whose
        // fourth unit is greater than 0. The min keeps a longer name from running past the array.
        std::copy_n(name.utf16(), std::min<size_t>(size_t(name.size()), entries[i].Head.size()),
                    entries[i].Head.begin());
        entries[i].Index = uint32_t(i);
    }
    const auto& index = *FNetIndexByName;
    // The names address_bus_1 and address_bus_2 have the same first twelve characters, so their
    // heads tie and the full names decide. Both steps compare UTF-16 units, which is also the
    // order of the "<" on strings that FindNetByName uses; a different order here would make its
    // search miss names.
    std::stable_sort(entries.begin(), entries.end(), [&index](const TEntry& A, const TEntry& B) {
        if (A.Head != B.Head) return A.Head < B.Head;
        return index[A.Index].first < index[B.Index].first;
    });
    // The names are moved only now, since the sort above still read them through their old places.
    // Every old index occurs once in the entries, so no pair is moved twice.
    std::vector<std::pair<QString, TNet*>> sorted;
    sorted.reserve(entries.size());
    for (const TEntry& entry : entries)
        sorted.push_back(std::move((*FNetIndexByName)[entry.Index]));
    *FNetIndexByName = std::move(sorted);
}

// Of several nets with one name the first in list order is returned, because the sort was stable
// and lower_bound stops at the first match.
TNet* TSourceDocument::FindNetByName(const QString& Name) const {
    if (Name.isEmpty() || !FNetIndexByName) return nullptr;
    const QString key = Name.toLower();
    const auto found = std::lower_bound(FNetIndexByName->begin(), FNetIndexByName->end(), key,
                                        [](const auto& Entry, const QString& K) { return Entry.first < K; });
    // lower_bound gives the first name not less than the key, which need not be the key: with gnd
    // and vcc indexed, a search for sda stops at vcc. Hence the test for equality, and before it
    // the one for the end.
    return found != FNetIndexByName->end() && found->first == key ? found->second : nullptr;
}

void TSourceDocument::FreeNetNameIndex() {
    FNetIndexByName.reset();
}

// To be called before the nets and components are freed, as ClearModel does; with the indexes gone
// the Find methods answer null instead of a stale pointer.
void TSourceDocument::FreeIndexes() {
    FreeNetNameIndex();
    FreeComponentIndexes();
}

// Replaces the names of an earlier run. The nets come from the caller's list, which need not be
// this document's own.
void TSourceDocument::BuildBusBaseNameIndex(const TConnectiveList& NetList) {
    BusBaseNames.clear();
    ForEachNet<3>(NetList, [this](TNet* net) {
        if (!net) return;
        for (TNetItem* item : net->AllNetItems) {
            // A user's abort leaves by exception here, with the names gathered so far still in the
            // set; RegisterItemNames returns quietly instead.
            if (CheckUserAbort()) throw EAbort();
            if (item) AddBusBaseNameOf(*item);
        }
    });
}

// D[7..0] adds the base name D. D[3] has one bound and D[A..0] a bound that is no number, so
// neither adds anything.
void TSourceDocument::AddBusBaseNameOf(const TNetItem& Item) {
    if (!IsNamingKind(Item.ObjectId)) return;
    // base[a..b] with both bounds whole numbers of at least 0
    const int32_t open = int32_t(Item.Id.indexOf(u'['));
    // The search gives -1 without a bracket and 0 when no name stands before it; both are turned
    // away.
    if (open <= 0 || !Item.Id.endsWith(u']')) return;
    // For D[7..0] the size is 7 and the bracket is at 1, so four characters are taken from
    // position 2: 7..0. The 2 subtracted stands for the two brackets.
    const QString range = Item.Id.mid(open + 1, Item.Id.size() - open - 2);
    const QStringList bounds = range.split(QStringLiteral(".."));
    // Also turns away two ranges in a row: D[7..0][3..0] splits into three pieces.
    if (bounds.size() != 2) return;
    bool ok1 = false, ok2 = false;
    const int v1 = bounds[0].trimmed().toInt(&ok1), v2 = bounds[1].trimmed().toInt(&ok2);
    if (ok1 && ok2 && v1 >= 0 && v2 >= 0) BusBaseNames.insert(Item.Id.left(open));
}

// Collects each bus prefix once without regard to letter case, in the order met. The first
// spelling stays: Data followed by DATA leaves just Data in BusPrefixes.
void TSourceDocument::RegisterItemNames(const std::vector<TNet*>& NetList) {
    BusPrefixes.clear();
    QSet<QString> seen;
    for (TNet* net : NetList) {
        // The steps around this one end the compile.
        if (CheckUserAbort()) return;
        if (!net) continue;
        for (const TNetItem* item : net->AllNetItems) {
            if (!item || !IsNamingKind(item->ObjectId)) continue;
            const QString prefix = GetBusPrefixFromId(item->Id);
            if (prefix.isEmpty() || seen.contains(prefix.toUpper())) continue;
            seen.insert(prefix.toUpper());
            BusPrefixes << prefix;
        }
    }
}

void TSourceDocument::RegisterItemNamesOfNets() {
    // Read block by block, not searched for at each index.
    std::vector<TAbstractObject*> listed;
    Nets.CopyToList(listed);
    std::vector<TNet*> nets;
    nets.reserve(listed.size());
    // A null entry stays null through the cast and is skipped by RegisterItemNames.
    for (TAbstractObject* net : listed)
        nets.push_back(static_cast<TNet*>(net));
    RegisterItemNames(nets);
}

// Gives a document its depth in the sheet hierarchy: from level 0, its children get 1 and their
// children 2. A document reached along several paths is visited on each of them and keeps the
// level of the last visit.
void TSourceDocument::SetIndentLevel(TSourceDocument* Document, int32_t Level) {
    // The documents on the current path: a sheet cycle (A places B, B places A) stops at
    // the document met again.
    std::vector<TSourceDocument*> path;
    // A std::function and not a plain auto lambda, because the walk has to call itself by name.
    const std::function<void(TSourceDocument*, int32_t)> walk = [&](TSourceDocument* D, int32_t L) {
        if (!D || std::find(path.begin(), path.end(), D) != path.end()) return;
        D->IndentLevel = L;
        path.push_back(D);
        for (int32_t i = 0; i < D->ChildDocuments.GetCount(); ++i)
            walk(At<TSourceDocument>(D->ChildDocuments, i), L + 1);
        // Taken off again on the way back, so that the path holds ancestors only. Otherwise a
        // sheet placed under two parents would look like a cycle at the second one and be skipped.
        path.pop_back();
    };
    walk(Document, Level);
}

// ---- the signal model

TSignalManager& TSourceDocument::SignalManager() {
    // Made on first use and then kept for the life of the model and beyond it: ClearModel empties
    // the manager but does not delete it, so references to it stay valid.
    if (!FSignalManager) FSignalManager = std::make_unique<TSignalManager>(this);
    return *FSignalManager;
}

bool TSourceDocument::HasSignalModel() {
    if (ObjectId == eIdDocumentSCH) return true;
    // A document of no kind of its own is a sheet when its file is one.
    return ObjectId == eIdSourceDocument &&
           FileName().endsWith(QLatin1String(".SchDoc"), Qt::CaseInsensitive);
}

bool TSourceDocument::BuildSignalModel() {
    TSignalManager& manager = SignalManager();
    // The manager is the same object at each call, so what an earlier build left in it has to go
    // first.
    manager.Clear();
    return manager.BuildWithChecks();
}

// Uses the same manager as BuildSignalModel and so replaces the model built there; references to
// its contents must not be held across this call. The parameter hides the method FileName().
bool TSourceDocument::WriteHDLNetlist(const QString& FileName) {
    TSignalManager& manager = SignalManager();
    manager.Clear();
    manager.BuildForHDL();
    return manager.GenerateHDLNetlist(FileName);
}

// ---- ClearModel

void TSourceDocument::ClearDocumentMessages() {
    // A scrap compile leaves the messages the user sees untouched. The violations below are
    // removed in either case, and they are found by the document object, whereas messages are
    // found by its path.
    if (!ScrapCompiling) {
        InterfacePtr<IWorkspace> workspace = GetWorkspace();
        InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
        if (messages) messages->ClearMessagesForDocument(FFullPath);
    }
    if (FProject && FProject->ViolationManager())
        FProject->ViolationManager()->ClearViolationsOfDocument(this);
}

// Empties the model so that the document can be compiled anew. Which lists are freed and which are
// merely cleared follows from who owns the objects; moving a list from one group to the other
// would either leak its objects or free them twice.
void TSourceDocument::ClearModel() {
    ClearDocumentMessages();
    // Its nodes refer to the items freed below.
    if (FSignalManager) FSignalManager->Clear();
    // The indexes point at nets and components that are freed further down.
    FreeIndexes();
    // Borrowed parameters belong to another owner, so their list is emptied and the objects are
    // left alive.
    auto ownParameters = [this] {
        if (!HasParameterList()) return;
        if (ParametersBorrowed)
            GetParameters()->Clear();
        else
            GetParameters()->FreeAndClear();
    };
    if (ObjectId == eIdDocumentFlattened) {
        // The items of its nets and its parts belong to the documents that were flattened.
        for (TConnectiveList* list : {&Nets, &HarnessNets})
            for (int32_t i = 0; i < list->GetCount(); ++i)
                if (auto* net = At<TNet>(*list, i)) {
                    // Emptied before the nets are freed, so that the nets go without reaching for
                    // items that live on in their own documents. The parameters of these nets are
                    // let go in the same way.
                    net->AllNetItems.clear();
                    net->RemovedNetItems.clear();
                    if (net->HasParameterList()) net->GetParameters()->Clear();
                }
        Nets.FreeAndClear();
        HarnessNets.FreeAndClear();
        for (TConnectiveList* list :
             {&ChannelClasses, &ComponentClasses, &NetClasses, &DifferentialPairs, &Rooms, &Rules})
            list->FreeAndClear();
        // Cleared without asking ParametersBorrowed: a flattened document does not free parameters
        // in any case.
        if (HasParameterList()) GetParameters()->Clear();
        for (TConnectiveList* list :
             {&Parts, &SheetSymbols, &HarnessConnectors, &TextFrames, &ReaderObjects, &Blankets})
            list->Clear();
    } else if (IsPhysical) {
        // A physical document has its own copies of the nets, parts and symbols and frees them,
        // unlike a flattened one.
        ownParameters();
        for (TConnectiveList* list : {&Rules, &Nets, &HarnessNets, &Parts, &SheetSymbols, &HarnessConnectors,
                                      &VHDLEntities, &ReaderObjects})
            list->FreeAndClear();
        // Shared with the logical document.
        TextFrames.Clear();
        Blankets.Clear();
    } else {
        // What remains is a logical document, the owner of everything it lists here, including the
        // text frames and blankets that its physical documents share.
        for (TConnectiveList* list :
             {&ChannelClasses, &ComponentClasses, &NetClasses, &DifferentialPairs, &Rooms})
            list->FreeAndClear();
        ownParameters();
        for (TConnectiveList* list : {&Rules, &Blankets, &Nets, &HarnessNets, &Parts, &SecondaryParts,
                                      &SheetSymbols, &HarnessConnectors, &TextFrames, &VHDLEntities,
                                      &ReaderObjects, &SpatialObjects, &ReaderObjects2})
            list->FreeAndClear();
    }
    // A flattened or physical document keeps its classes apart from the pairs it builds.
    if (ObjectId != eIdDocumentFlattened) DifferentialPairs.FreeAndClear();
    OwnedNetItems.clear();
    // Emptied without freeing the objects, as these lists do not own them. For the entities this
    // matters in a flattened document; in the other two cases the list was freed and emptied
    // above.
    for (TConnectiveList* list :
         {&Ports, &CrossSheetConnectors, &UniqueParts, &UniqueComponents, &VHDLEntities})
        list->Clear();
    ParentSheetSymbols.clear();
    // Buses, constraint groups and components are the document's own in all three cases, so they
    // are freed once after the branches.
    Buses.FreeAndClear();
    ConstraintGroups.FreeAndClear();
    Components.FreeAndClear();
    BusBaseNames.clear();
    PortsResolved = false;
}

// ---- checks

void TSourceDocument::CheckNetBuses() {
    ForEachNet<5>(Nets, [](TNet* Net) {
        Net->CheckBusRangeSyntax();
        Net->CheckBusConsistency();
    });
}

void TSourceDocument::CheckSheetSymbolEntries() {
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i)
        At<TSheetSymbol>(SheetSymbols, i)->CheckDuplicateEntries();
}

void TSourceDocument::CheckPartDesignators() {
    for (int32_t i = 0; i < Parts.GetCount(); ++i)
        At<TPart>(Parts, i)->CheckDesignator();
}

// Compares without regard to letter case, and each later symbol is reported together with the
// first one of its designator. Three symbols named CPU, cpu and CPU give two reports, both naming
// the first.
void TSourceDocument::CheckSheetSymbolDesignators() {
    QHash<QString, TSheetSymbol*> seen;
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i) {
        auto* symbol = At<TSheetSymbol>(SheetSymbols, i);
        const QString key = symbol->LogicalDesignator.toLower();
        if (TSheetSymbol* first = seen.value(key))
            Report("TViolation_DuplicateSheetSymbolDesignator", this, {symbol, first});
        else
            seen.insert(key, symbol);
    }
}

// Applies to hierarchical projects and to documents without a project. Ports of one name lie side
// by side through ComparePortOrder, so looking at neighbours is enough, and three alike give two
// reports.
void TSourceDocument::CheckDuplicatePorts() {
    if (FProject && FProject->FlattenMode != eFlatten_Hierarchical) return;
    for (int32_t i = 0; i + 1 < Ports.GetCount(); ++i) {
        auto* a = At<TNetItem>(Ports, i);
        auto* b = At<TNetItem>(Ports, i + 1);
        // An inferred port was not placed by the user as such, so a pair with one in it is no
        // duplicate.
        if (a->Inferred || b->Inferred || a->IsInferredFromHarness || b->IsInferredFromHarness) continue;
        // One HDL document can declare several entities, and each may have its own port clk; just
        // ports of the same entity clash.
        if (a->VHDLEntity == b->VHDLEntity && a->Id.compare(b->Id, Qt::CaseInsensitive) == 0)
            Report("TViolation_DuplicatePortsInDocument", this, {a, b});
    }
}

void TSourceDocument::CheckConnectionCodes() {
    // A KiCad sheet's pin types are checked once, on the sheet: its placements in the
    // hierarchy hold the same pins and would report each conflict again.
    if (IsPhysical && LogicalDocument && NamesNetsAsKicad(this)) return;
    const bool flattened = ObjectId == eIdDocumentFlattened;
    // A KiCad sheet's group buses carry the nets of their members' labels off it.
    const QSet<QString> offSheet = flattened ? QSet<QString>() : KicadBusMembersLeavingSheet(*this);
    // Null tells the nets that there are no such labels. Otherwise the pointer refers to the local
    // set above, which lives until the loop over the nets is done.
    const QSet<QString>* labels = offSheet.isEmpty() ? nullptr : &offSheet;
    ForEachNet<5>(Nets, [flattened, labels](TNet* Net) { Net->CheckConnectionCodes(flattened, labels); });
}

// Net labels, power objects and cross-sheet connectors always name a net; sheet entries and ports
// do so as the project's options say. Without a project sheet entries count and ports do not.
bool TSourceDocument::ItemKindNamesNet(int32_t Kind) const {
    const bool sheetEntries = FProject ? FProject->AllowSheetEntryNetNames : true;
    const bool ports = FProject ? FProject->AllowPortNetNames : false;
    return Kind == eIdNetLabel || Kind == eIdPowerObject || Kind == eIdCrossSheet ||
           (sheetEntries && Kind == eIdSheetEntry) || (ports && Kind == eIdPort);
}

// Reports a net that carries two or more different names, with one item for each name. Removed
// items are counted too, so a name that was taken off the net in merging still shows up.
void TSourceDocument::CheckMultipleNetNames() {
    const auto names = [this](int32_t Kind) { return ItemKindNamesNet(Kind); };
    ForEachNet<3>(Nets, [&](TNet* net) {
        // Most nets have one naming item or none: they are passed without a table.
        int32_t naming = 0;
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (TNetItem* item : *items)
                if (item && names(item->ObjectId)) ++naming;
        if (naming < 2) return;
        QHash<QString, TNetItem*> firstOfName;
        bool anyNotInferred = false;
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (TNetItem* item : *items) {
                if (!item || !names(item->ObjectId)) continue;
                // Upper case makes Clk and CLK one name, which is no conflict.
                const QString name = item->Id.toUpper();
                if (!firstOfName.contains(name)) firstOfName.insert(name, item);
                if (!item->Inferred) anyNotInferred = true;
            }
        // When every naming item is inferred the net is not reported; a single item that is not
        // inferred is enough to report it.
        if (firstOfName.size() < 2 || !anyNotInferred) return;
        std::vector<TAbstractObject*> related(firstOfName.begin(), firstOfName.end());
        // A QHash gives its values in no fixed order, so they are sorted to make the report come
        // out the same from run to run.
        std::sort(related.begin(), related.end(), [](TAbstractObject* A, TAbstractObject* B) {
            return CompareNetItemsForDuplicates(A, B) < 0;
        });
        Report("TViolation_MultipleNamesForNet", this, {net}, related);
    });
}

// An item without a harness type agrees with any type, and a net without one is not checked.
// However many items differ, the net is reported once.
void TSourceDocument::CheckHarnessNetTypes() {
    for (int32_t i = 0; i < HarnessNets.GetCount(); ++i) {
        auto* net = At<TNet>(HarnessNets, i);
        const QString type = net->HarnessType;
        if (type.isEmpty()) continue;
        bool differs = false;
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (TNetItem* item : *items)
                if (item && !item->HarnessType.isEmpty() &&
                    item->HarnessType.compare(type, Qt::CaseInsensitive) != 0)
                    differs = true;
        if (differs) Report("TViolation_MultipleHarnessTypesOnHarnessNet", this, {net});
    }
}

void TSourceDocument::CheckDrivingSources() {
    ForEachNet<5>(Nets, [](TNet* Net) { Net->CheckDrivingSource(); });
}

// One pin with a net label on it is reported; a pin by itself and a net of two pins are not. The
// pin goes along as the related object.
void TSourceDocument::CheckSinglePinNets() {
    ForEachNet<1>(Nets, [this](TNet* net) {
        TNetItem* pin = nullptr;
        int32_t pins = 0, others = 0;
        for (TNetItem* item : net->AllNetItems) {
            if (!item) continue;
            if (item->ObjectId == eIdPin) {
                if (!pin) pin = item;
                ++pins;
            } else {
                ++others;
            }
        }
        // A net of one pin alone is an unconnected pin, not a single-pin net.
        if (pins == 1 && others > 0) Report("TViolation_SinglePinNet", this, {net}, {pin});
    });
}

namespace {

// A hash of the text as toLower gives it, without making the lower-case copy for a text
// of ASCII letters (most net names): equal lower-case names hash alike.
uint64_t LowerCaseHash(const QString& Text) {
    constexpr uint64_t cPrime = 0x100000001b3ull;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const QChar ch : Text) {
        // Each UTF-16 unit is mixed in by an exclusive or and a multiplication; the arithmetic is
        // unsigned, so overflow simply wraps.
        char16_t c = ch.unicode();
        if (c >= 0x80) {
            // Starts over, because the lowered text is hashed from its first character. Both ways
            // give the same hash for the same lower-case text: the Kelvin sign lowers to a plain
            // k, so a name written with it must match the name written in ASCII.
            hash = 0xcbf29ce484222325ull;
            const QString lower = Text.toLower();
            for (const QChar l : lower)
                hash = (hash ^ l.unicode()) * cPrime;
            return hash;
        }
        if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
        hash = (hash ^ c) * cPrime;
    }
    return hash;
}

} // namespace

// Works in three steps: hash the names, split the runs of equal hashes by the exact names, and
// report the names that are left with more than one net.
void TSourceDocument::CheckDuplicateNets() {
    if (!FProject || FProject->ErrorLevel(eError_DuplicateNets) == eErrorLevelNoReport) return;
    // The nets whose lower-case full names are equal, by name, each name's in list order:
    // found by hashing the names, so that only nets of an equal hash have their names
    // lowered and compared, and only duplicated names are sorted.
    std::vector<TNet*> nets;
    std::vector<std::pair<uint64_t, uint32_t>> hashes;
    hashes.reserve(size_t(Nets.GetCount()));
    // A KiCad bus named alike on several sheets (a global bus label) is one bus, no duplicate.
    const bool kicad = NamesNetsAsKicad(this);
    ForEachNet<0>(Nets, [&](TNet* Net) {
        if (!Net || (kicad && Net->IsBusSection)) return;
        // The second number is the net's position in the vector filled on the next line, so the
        // two must be added in step.
        hashes.emplace_back(LowerCaseHash(Net->GetFullNetName()), uint32_t(nets.size()));
        nets.push_back(Net);
    });
    // Pairs sort by hash and then by position, which keeps the nets of one hash in list order.
    std::sort(hashes.begin(), hashes.end());
    std::vector<std::pair<QString, std::vector<uint32_t>>> duplicates;
    for (size_t start = 0; start < hashes.size();) {
        size_t end = start + 1;
        while (end < hashes.size() && hashes[end].first == hashes[start].first)
            ++end;
        // A hash that occurs once cannot belong to a duplicated name, so its net's name is never
        // lowered.
        if (end - start > 1) {
            // Equal hashes, in list order; their names told apart exactly.
            std::vector<std::pair<QString, uint32_t>> named;
            for (size_t i = start; i < end; ++i)
                named.emplace_back(nets[hashes[i].second]->GetFullNetName().toLower(), hashes[i].second);
            // Different names can share a hash, so equal hashes alone prove nothing. The stable
            // sort brings equal names together and keeps their list order.
            std::stable_sort(named.begin(), named.end(),
                             [](const auto& A, const auto& B) { return A.first < B.first; });
            for (size_t from = 0; from < named.size();) {
                size_t to = from + 1;
                while (to < named.size() && named[to].first == named[from].first)
                    ++to;
                if (to - from > 1) {
                    std::vector<uint32_t> indexes;
                    for (size_t i = from; i < to; ++i)
                        indexes.push_back(named[i].second);
                    duplicates.emplace_back(named[from].first, std::move(indexes));
                }
                from = to;
            }
        }
        start = end;
    }
    // In the order of the names, each net with the one before it of the same name.
    std::sort(duplicates.begin(), duplicates.end(),
              [](const auto& A, const auto& B) { return A.first < B.first; });
    // A name on the nets 4, 9 and 12 gives two reports, 9 with 4 and 12 with 9. One report per
    // further net is made, not one for each possible pair.
    for (const auto& [name, indexes] : duplicates)
        for (size_t i = 1; i < indexes.size(); ++i)
            Report("TViolation_DuplicateNets", this, {nets[indexes[i]], nets[indexes[i - 1]]});
    // As after building the name index for the check and freeing it.
    FreeNetNameIndex();
}

// Gathers the kinds whose error level is switched on, notes for each pair which nets it lacks, and
// then reports. With all three kinds off, or no pairs, it returns before any of this, and before
// the check of the pairs' connections at the end.
void TSourceDocument::CheckDifferentialPairs() {
    if (!FProject) return;
    TSet<int32_t> enabled;
    for (int32_t kind : {eError_DifferentialPairMissingPositiveNet, eError_DifferentialPairMissingNegativeNet,
                         eError_DifferentialPairSameNetInMultiplePairs})
        if (FProject->ErrorLevel(kind) != eErrorLevelNoReport) enabled.Include(kind);
    if (enabled.IsEmpty() || DifferentialPairs.GetCount() == 0) return;
    std::vector<std::pair<QString, TDifferentialPair*>> netNames;
    for (int32_t i = 0; i < DifferentialPairs.GetCount(); ++i) {
        auto* pair = At<TDifferentialPair>(DifferentialPairs, i);
        pair->SetCheckedKinds(enabled);
        // A missing net adds no name, so pairs that lack a net are not grouped with one another.
        for (TNet* net : {pair->GetPositiveNet(), pair->GetNegativeNet()})
            if (net) netNames.emplace_back(net->GetFullNetName(), pair);
        // Results of an earlier check are dropped, so that a fault mended since is not reported
        // again.
        pair->FoundKinds = TSet<int32_t>();
        if (enabled.Contains(eError_DifferentialPairMissingPositiveNet) && !pair->GetPositiveNet())
            pair->FoundKinds.Include(eError_DifferentialPairMissingPositiveNet);
        if (enabled.Contains(eError_DifferentialPairMissingNegativeNet) && !pair->GetNegativeNet())
            pair->FoundKinds.Include(eError_DifferentialPairMissingNegativeNet);
    }
    for (int32_t i = 0; i < DifferentialPairs.GetCount(); ++i)
        At<TDifferentialPair>(DifferentialPairs, i)->ReportViolations();
    if (enabled.Contains(eError_DifferentialPairSameNetInMultiplePairs)) ReportNetsInSeveralPairs(netNames);
    CheckDifferentialPairConnections(this);
}

void TSourceDocument::ReportNetsInSeveralPairs(
    std::vector<std::pair<QString, TDifferentialPair*>>& netNames) {
    // Names equal but for letter case group together, whatever sorts between them.
    std::stable_sort(netNames.begin(), netNames.end(), [](const auto& A, const auto& B) {
        // The same comparison, blind to letter case, is used below to find the end of a group.
        // With a sort that minds case, CLK and clk could end up apart, with another name between
        // them.
        return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
    });
    for (size_t start = 0; start < netNames.size();) {
        size_t end = start + 1;
        while (end < netNames.size() &&
               netNames[end].first.compare(netNames[start].first, Qt::CaseInsensitive) == 0)
            ++end;
        // A group of one is a net used once, which is in order.
        if (end - start > 1) {
            QString text = QStringLiteral("Net [%1] is used in more than one differential pair objects : ")
                               .arg(netNames[start].first);
            std::vector<TAbstractObject*> pairs;
            for (size_t i = start; i < end; ++i) {
                text += QStringLiteral("[%1] ").arg(netNames[i].second->Name);
                pairs.push_back(netNames[i].second);
            }
            // The violation can have one location, and it takes that of the last pair in the
            // group; the text and the list of objects name them all.
            TDifferentialPair* last = netNames[end - 1].second;
            SubmitViolationOfClass(QStringLiteral("TViolation_DifferentialPairSameNetInMultiplePairs"), this,
                                   {{}, pairs, {text}, {last->LocationX, last->LocationY}});
        }
        start = end;
    }
}

// Parts and sheet symbols share one list, so a part and a symbol with the same id are found as
// well. After sorting, each object is reported with the one before it, so three of one id give two
// reports.
void TSourceDocument::CheckDuplicateUniqueIds() {
    std::vector<std::pair<QString, TAbstractObject*>> ids;
    for (int32_t i = 0; i < Parts.GetCount(); ++i) {
        auto* part = At<TPart>(Parts, i);
        ids.emplace_back(part->UniqueIdName.toLower(), part);
    }
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i) {
        auto* symbol = At<TSheetSymbol>(SheetSymbols, i);
        ids.emplace_back(symbol->UniqueId.toLower(), symbol);
    }
    std::stable_sort(ids.begin(), ids.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i - 1].first == ids[i].first)
            Report("TViolation_DuplicateUniqueIDs", this, {ids[i].second, ids[i - 1].second});
}

// ---- orders

int ComparePortOrder(TAbstractObject* A, TAbstractObject* B) {
    // A null object compares as equal to anything, here and in the other orders, so a list sorted
    // by them should not hold nulls.
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    if (int c = CompareInts(a->ObjectId, b->ObjectId)) return c;
    // The sheet symbol counts when both items have one; with one missing, the names decide.
    if (a->SheetSymbol && b->SheetSymbol)
        if (int c = CompareStrings(a->SheetSymbol->LogicalDesignator, b->SheetSymbol->LogicalDesignator))
            return c;
    if (int c = CompareStrings(a->Id, b->Id)) return c;
    return CompareStrings(a->ParentId, b->ParentId);
}

int CompareNetOrder(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TNet*>(A);
    auto* b = static_cast<TNet*>(B);
    // The prefix keeps a bus and its elements together: first the bus section, then the elements.
    if (int c = CompareStrings(a->GetBusPrefix(), b->GetBusPrefix())) return c;
    if (int c = CompareTrueFirst(a->IsBusSection, b->IsBusSection)) return c;
    if (int c = CompareTrueFirst(a->IsBusElement, b->IsBusElement)) return c;
    // Compared as numbers, so element 2 comes before element 10, which an order by text would turn
    // round.
    if (int c = CompareInts(a->BusIndex, b->BusIndex)) return c;
    if (int c = CompareInts(a->BusRangeValue1, b->BusRangeValue1)) return c;
    if (int c = CompareInts(a->BusRangeValue2, b->BusRangeValue2)) return c;
    if (int c = CompareStrings(a->BusRange1, b->BusRange1)) return c;
    if (int c = CompareStrings(a->BusRange2, b->BusRange2)) return c;
    return CompareStrings(a->GetFullNetName(), b->GetFullNetName());
}

int CompareBusOrder(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TBus*>(A);
    auto* b = static_cast<TBus*>(B);
    if (int c = CompareStrings(a->BusName, b->BusName)) return c;
    if (int c = CompareInts(a->BusRangeValue1, b->BusRangeValue1)) return c;
    if (int c = CompareInts(a->BusRangeValue2, b->BusRangeValue2)) return c;
    // The bounds as written separate buses whose bounds have equal values.
    if (int c = CompareStrings(a->BusRange1, b->BusRange1)) return c;
    return CompareStrings(a->BusRange2, b->BusRange2);
}

int ComparePartOrder(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TPart*>(A);
    auto* b = static_cast<TPart*>(B);
    // The parts of one component share its physical designator and so lie side by side, in the
    // order of their part numbers.
    if (int c = CompareStrings(a->GetPhysicalDesignator(), b->GetPhysicalDesignator())) return c;
    return CompareInts(a->PartID, b->PartID);
}

int CompareComponentOrder(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    // The list of components is read through the part class, which works as long as TFullComponent
    // derives from TPart.
    auto* a = static_cast<TPart*>(A);
    auto* b = static_cast<TPart*>(B);
    if (int c = CompareStrings(a->GetPhysicalDesignator(), b->GetPhysicalDesignator())) return c;
    return CompareStrings(a->LogicalDesignator, b->LogicalDesignator);
}

int CompareDesignItemIds(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TPart*>(A)->DesignItemID, static_cast<TPart*>(B)->DesignItemID);
}

// Serves sheet symbols and harness connectors alike, hence the lookup through LogicalDesignatorOf
// and not a fixed cast.
int CompareLogicalDesignators(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(LogicalDesignatorOf(A), LogicalDesignatorOf(B));
}

int CompareDocuments(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TSourceDocument*>(A);
    auto* b = static_cast<TSourceDocument*>(B);
    // Instances of one sheet have the same file name, so room, instance name, channel index and
    // instance number tell them apart. The full path separates files of one name in different
    // folders.
    if (int c = CompareStrings(a->FileName(), b->FileName())) return c;
    if (int c = CompareStrings(a->PhysicalRoomName, b->PhysicalRoomName)) return c;
    if (int c = CompareStrings(a->PhysicalInstanceName, b->PhysicalInstanceName)) return c;
    if (int c = CompareStrings(a->FullPath(), b->FullPath())) return c;
    if (int c = CompareInts(a->ChannelIndex, b->ChannelIndex)) return c;
    return CompareInts(a->InstanceNumber, b->InstanceNumber);
}

int CompareNetItemsForDuplicates(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    // The name goes first here, whereas ComparePortOrder starts with the kind: the items of one
    // net are of mixed kinds and are listed by name.
    if (int c = CompareStrings(a->Id, b->Id)) return c;
    if (int c = CompareStrings(a->ParentId, b->ParentId)) return c;
    if (int c = CompareInts(a->ObjectId, b->ObjectId)) return c;
    if (a->SheetSymbol && b->SheetSymbol)
        if (int c = CompareStrings(a->SheetSymbol->LogicalDesignator, b->SheetSymbol->LogicalDesignator))
            return c;
    // The last step needs a part on both sides; items without one that agree so far tie.
    if (a->Part && b->Part) return CompareStrings(a->Part->LogicalDesignator, b->Part->LogicalDesignator);
    return 0;
}

int CompareNonZeroIntegers(int32_t A, int32_t B) {
    // Zero counts as not set and ties with anything: 3 against 5 gives -1, 0 against 5 gives 0. As
    // 3 and 5 both tie with 0 but not with each other, this cannot serve as a sort order if zeros
    // may occur.
    return A == 0 || B == 0 ? 0 : CompareInts(A, B);
}

// A component has no answer of its own and takes the document of its first part. Objects of other
// kinds, and a component without a first part, give null, so callers must test the result.
TSourceDocument* GetLogicalOwnerDocument(TAbstractObject* Object) {
    if (!Object) return nullptr;
    if (Object->ObjectId == eIdPart) return Object->OwnerDocument;
    if (Object->ObjectId == eIdFullComponent)
        if (TPart* first = static_cast<TFullComponent*>(Object)->SubPart(0)) return first->OwnerDocument;
    return nullptr;
}

} // namespace atlasdesk
