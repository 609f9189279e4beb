/*
 * Turns a release's journal entries into lists of source documents, output files and
 * bill-of-materials lines, shows them in tree grids and lets the user choose what to distribute.
 * The Collect methods build and own the items, then the Fill methods create one node per item and
 * record the pairing in FNodeItems. ToggleNodeTick follows that pairing to write a node's tick
 * back to the item's Included flag. Collecting destroys the earlier items while the map keeps
 * plain pointers to them, so a grid has to be filled again after a new collection.
 */
#include "atlasdesk/releases/ReleaseDistributor.h"

#include <QFileInfo>
#include <QStandardItem>

#include "atlasdesk/outputs/BomReader.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Holds the three-way tick as the value NodeTick reads back; Qt::CheckStateRole carries the same
// state for display, and SetTick writes the two together.
constexpr int cTickRole = Qt::UserRole + 41;

// Compares the text without regard to case and does no normalising, so two spellings of one file,
// such as with and without a ".." step, count as different.
bool SamePath(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool IsType(const TJournalEntry& Entry, const char* Type) {
    return Entry.FType.compare(QLatin1String(Type), Qt::CaseInsensitive) == 0;
}

int32_t DocumentKindImage(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return ImageIndexForDocumentKind(client ? client->GetDocumentKindFromDocumentPath(Path) : QString());
}

// Changes this node alone; the item's Included flag and the ticks of related nodes are up to the
// caller.
void SetTick(TdxTreeListNode* Node, TDistributionTick Tick) {
    Node->setData(int(Tick), cTickRole);
    Node->setData(Tick == eTick_Ticked ? Qt::Checked
                  : Tick == eTick_Grey ? Qt::PartiallyChecked
                                       : Qt::Unchecked,
                  Qt::CheckStateRole);
}

// An index outside the list, negative ones included, gives null. The list keeps ownership of the
// result.
template <class T> T* At(const std::vector<std::unique_ptr<T>>& List, int32_t Index) {
    return Index >= 0 && size_t(Index) < List.size() ? List[size_t(Index)].get() : nullptr;
}

} // namespace

// Searches depth first, starting with the item itself, so a search from the root can return the
// root.
TSourceItem* TSourceItem::FindByPath(const QString& Path) {
    if (SamePath(FullPath, Path)) return this;
    for (const auto& child : Children)
        if (TSourceItem* found = child->FindByPath(Path)) return found;
    return nullptr;
}

// The returned pointer stays valid when later children are added, because the vector moves only
// the owning pointers, not the items. Child must not be null.
TSourceItem* TSourceItem::AddChild(std::unique_ptr<TSourceItem> Child) {
    Child->Parent = this;
    Children.push_back(std::move(Child));
    return Children.back().get();
}

TReleaseDistributor::TReleaseDistributor(InterfacePtr<IProject> AProject)
    : Project(std::move(AProject)) {}

TReleaseDistributor::~TReleaseDistributor() = default;

// Only the last suffix is dropped: "Board.v2.PrjPcb" gives "Board.v2". Without a project the name
// is empty.
QString TReleaseDistributor::GetProjectName() const {
    return Project ? QFileInfo(Project->DM_ProjectFileName()).completeBaseName() : QString();
}

TOutputItem* TReleaseDistributor::AssemblyOutput(int32_t Index) const {
    return At(AssemblyOutputItems, Index);
}

TOutputItem* TReleaseDistributor::FabricationOutput(int32_t Index) const {
    return At(FabricationOutputItems, Index);
}

TBomItem* TReleaseDistributor::BomLine(int32_t Index) const {
    return At(BomItems, Index);
}

namespace {

// The output an entry of the journal records: the predefined output of its type's name, else,
// as an output job's run names its entries by the output's module, the first output of the
// module of that name when all of the module's outputs are of one category (the board's
// "Fabrication" module makes the Gerber and the drill files).
const TPredefinedOutput* OutputOfJournalType(const QString& Type) {
    const TOutputManager& manager = GetOutputManager();
    if (const TPredefinedOutput* output = manager.FindPredefinedOutput(Type)) return output;
    const TPredefinedOutput* first = nullptr;
    for (const TPredefinedOutput* output : manager.AllOutputs()) {
        if (output->ModuleName().compare(Type, Qt::CaseInsensitive) != 0) continue;
        // The caller uses only the category, so any output of the module will do as long as all
        // agree. With a fabrication output followed by an assembly one the category is undecided,
        // and null keeps the entry's files out of both lists.
        if (first && first->Category != output->Category) return nullptr;
        if (!first) first = output;
    }
    return first;
}

} // namespace

void TReleaseDistributor::CollectSourceDocumentsAndOutputs(const TReleaseDistributorSettings& Settings,
                                                           const std::vector<TJournalEntry*>& Entries) {
    AssemblyOutputItems.clear();
    FabricationOutputItems.clear();
    for (TJournalEntry* entry : Entries) {
        if (!entry) continue;
        // The bill of materials is distributed as its lines, not as an output file.
        if (const TPredefinedOutput* output =
                IsType(*entry, "BOM") ? nullptr : OutputOfJournalType(entry->FType)) {
            // Everything that isn't fabrication is treated as an assembly output, both for the
            // setting that admits it and for the list it joins.
            const bool fabrication = output->Category == eOutputCategory_Fabrication;
            if (fabrication ? Settings.FabricationOutputs : Settings.AssemblyOutputs)
                for (const QString& file : entry->FGeneratedDocuments) {
                    auto item = std::make_unique<TOutputItem>();
                    item->FilePath = file;
                    (fabrication ? FabricationOutputItems : AssemblyOutputItems).push_back(std::move(item));
                }
        }
        // The tree comes from the project, not from the entry; a snapshot entry only triggers it.
        // A second snapshot rebuilds the tree from scratch, so documents aren't doubled.
        if (Settings.SourceDocuments && IsType(*entry, "Snapshot")) CollectSourceTree();
    }
}

namespace {

// Adds the node's document under Parent and then descends. A node without a document ends its
// branch, so nothing below it is visited through that node.
void WalkStructure(TSourceItem& Root, TSourceItem& Parent, IDocumentStructure* Node) {
    if (!Node) return;
    const InterfacePtr<IDocument> document = Node->DM_GetDocument();
    if (!document) return;
    const QString path = document->DM_FullPath();
    // The search covers the whole tree, not just this branch: a sheet used in two places appears
    // once, where it was first met, and a structure that refers back to itself can't recurse
    // forever.
    if (Root.FindByPath(path)) return;
    auto item = std::make_unique<TSourceItem>();
    item->Document = document;
    item->FullPath = path;
    item->DesignItemId = Node->DM_GetDesignItemId();
    item->LibraryName = Node->DM_GetSourceLibraryName();
    TSourceItem* added = Parent.AddChild(std::move(item));
    for (int32_t i = 0; i < Node->DM_GetLogicalSubStructureCount(); ++i)
        WalkStructure(Root, *added, Node->DM_GetLogicalSubStructure(i).Get());
}

} // namespace

// Builds the tree in two passes: first the document hierarchy, then the project's remaining
// documents directly below the root. The root stands for the project file itself.
void TReleaseDistributor::CollectSourceTree() {
    SourceRoot = std::make_unique<TSourceItem>();
    if (!Project) return;
    SourceRoot->Project = Project;
    SourceRoot->FullPath = Project->DM_ProjectFullPath();
    if (const InterfacePtr<IDocumentStructure> top = Project->DM_GetTopLevelDocumentStructure())
        WalkStructure(*SourceRoot, *SourceRoot, top.Get());
    for (int32_t i = 0; i < Project->DM_LogicalDocumentCount(); ++i) {
        const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i);
        if (!document) continue;
        const QString path = document->DM_FullPath();
        // Skips what the hierarchy pass has already placed, so a sheet keeps its nested position
        // instead of also appearing at the top.
        if (SourceRoot->FindByPath(path)) continue;
        auto item = std::make_unique<TSourceItem>();
        item->Document = document;
        item->FullPath = path;
        const QFileInfo file(path);
        if (file.suffix().compare(QStringLiteral("harness"), Qt::CaseInsensitive) == 0) {
            // A harness travels with the schematic of its name.
            const QString sheet = file.path() + u'/' + file.completeBaseName() + QStringLiteral(".SCHDOC");
            if (const TSourceItem* schematic = SourceRoot->FindByPath(sheet)) {
                item->DesignItemId = schematic->DesignItemId;
                item->LibraryName = schematic->LibraryName;
            }
        }
        SourceRoot->AddChild(std::move(item));
    }
}

void TReleaseDistributor::CollectBomItems(const TReleaseDistributorSettings& Settings,
                                          const std::vector<TJournalEntry*>& Entries) {
    if (!Settings.BillOfMaterials) return;
    for (TJournalEntry* entry : Entries) {
        // Entries without a generated file are passed over; of the others only the first file is
        // read.
        if (!entry || !IsType(*entry, "BOM") || entry->FGeneratedDocuments.isEmpty()) continue;
        BomItems.clear();
        const std::unique_ptr<TBomReader> reader =
            CreateBomReader(entry->FGeneratedDocuments.first(), QString());
        // A file that can't be opened or read leaves the list empty and the next BOM entry gets
        // its turn. The first one that reads successfully ends the search, so lines of two bills
        // are never mixed.
        if (!reader || !reader->Read()) continue;
        for (int32_t i = 0; i < reader->Count(); ++i) {
            auto item = std::make_unique<TBomItem>();
            item->Designator = reader->Designator(i);
            item->DItemId = reader->LibRef(i);
            item->Description = reader->Description(i);
            BomItems.push_back(std::move(item));
        }
        return;
    }
}

TReleaseItem* TReleaseDistributor::ItemOfNode(const TdxTreeListNode* Node) const {
    const auto found = FNodeItems.find(Node);
    return found == FNodeItems.end() ? nullptr : found->second;
}

// A null Item makes a group heading: it starts ticked and gets no entry in FNodeItems, so
// ItemOfNode returns null for it. Other nodes start from their item's Included flag.
TdxTreeListNode* TReleaseDistributor::AddNode(TXPTreeList& Grid, TdxTreeListNode* Parent,
                                              const QStringList& Values, int32_t Image, TReleaseItem* Item) {
    TdxTreeListNode* node = Grid.AddNode(Parent, Values);
    node->setData(Image, cDistributionImageRole);
    node->setIcon(MainImageList()->Icon(Image));
    // Stops Qt from flipping the check box by itself on a click. That would change only the
    // displayed state and leave cTickRole, the item and the parent nodes behind.
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    SetTick(node, !Item || Item->Included ? eTick_Ticked : eTick_Unticked);
    if (Item) FNodeItems[node] = Item;
    return node;
}

void TReleaseDistributor::AddSourceNode(TXPTreeList& Grid, TdxTreeListNode* Parent, TSourceItem& Item,
                                        int NameColumn, int LibraryNameColumn, int DesignItemIdColumn) {
    QStringList values;
    // Gives each grid column an empty text first, since the column numbers index straight into
    // this list and must lie below ColumnCount().
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        values << QString();
    values[NameColumn] = QFileInfo(Item.FullPath).fileName();
    values[LibraryNameColumn] = Item.LibraryName;
    values[DesignItemIdColumn] = Item.DesignItemId;
    // Here -1 means no image chosen yet. A schematic that matches one of the project's device
    // sheets gets the device sheet image, which also ends the loop; everything else falls back to
    // the image of its document kind.
    int32_t image = -1;
    if (Item.FullPath.endsWith(QStringLiteral(".SCHDOC"), Qt::CaseInsensitive))
        if (InterfacePtr<IProjectProperties> properties; Project && Supports(Project, properties))
            for (int32_t i = 0; i < properties->DM_DeviceSheetCount() && image < 0; ++i)
                if (const InterfacePtr<IDocument> sheet = properties->DM_DeviceSheets(i);
                    sheet && SamePath(sheet->DM_FullPath(), Item.FullPath))
                    image = cDistributionDeviceSheetImage;
    if (image < 0) image = DocumentKindImage(Item.FullPath);
    TdxTreeListNode* node = AddNode(Grid, Parent, values, image, &Item);
    for (const auto& child : Item.Children)
        AddSourceNode(Grid, node, *child, NameColumn, LibraryNameColumn, DesignItemIdColumn);
}

void TReleaseDistributor::AddOutputGroup(TXPTreeList& Grid, const QString& Caption,
                                         const std::vector<std::unique_ptr<TOutputItem>>& Items,
                                         int NameColumn) {
    // An empty list gets no heading at all.
    if (Items.empty()) return;
    QStringList values;
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        values << QString();
    values[NameColumn] = Caption;
    TdxTreeListNode* group = AddNode(Grid, nullptr, values, cDistributionGroupImage, nullptr);
    for (const auto& item : Items) {
        values[NameColumn] = QFileInfo(item->FilePath).fileName();
        AddNode(Grid, group, values, DocumentKindImage(item->FilePath), item.get());
    }
}

namespace {

void ExpandSubtree(TXPTreeList& Grid, TdxTreeListNode* Node) {
    Grid.SetExpanded(Node, true);
    for (int i = 0; i < Grid.ChildCount(Node); ++i)
        ExpandSubtree(Grid, Grid.Child(Node, i));
}

} // namespace

void TReleaseDistributor::FillSourceDocumentsGrid(TXPTreeList& Grid, int NameColumn, int LibraryNameColumn,
                                                  int DesignItemIdColumn) {
    Grid.BeginUpdate();
    Grid.ClearNodes();
    // The map is keyed by node address, so it has to be emptied together with the grid.
    // FillBomGrid does the same, which means ItemOfNode knows only the nodes of the grid filled
    // last.
    FNodeItems.clear();
    if (SourceRoot) {
        QStringList values;
        for (int i = 0; i < Grid.ColumnCount(); ++i)
            values << QString();
        values[NameColumn] = QStringLiteral("Source Documents");
        TdxTreeListNode* group = AddNode(Grid, nullptr, values, cDistributionGroupImage, nullptr);
        AddSourceNode(Grid, group, *SourceRoot, NameColumn, LibraryNameColumn, DesignItemIdColumn);
    }
    AddOutputGroup(Grid, QStringLiteral("Assembly Outputs"), AssemblyOutputItems, NameColumn);
    AddOutputGroup(Grid, QStringLiteral("Fabrication Outputs"), FabricationOutputItems, NameColumn);
    for (int i = 0; i < Grid.TopCount(); ++i)
        ExpandSubtree(Grid, Grid.TopNodes(i));
    Grid.EndUpdate();
}

void TReleaseDistributor::FillBomGrid(TXPTreeList& Grid, int DesignatorColumn, int DescriptionColumn,
                                      int DItemIdColumn) {
    Grid.BeginUpdate();
    Grid.ClearNodes();
    FNodeItems.clear();
    for (const auto& item : BomItems) {
        QStringList values;
        for (int i = 0; i < Grid.ColumnCount(); ++i)
            values << QString();
        values[DesignatorColumn] = item->Designator;
        values[DescriptionColumn] = item->Description;
        values[DItemIdColumn] = item->DItemId;
        AddNode(Grid, nullptr, values, cDistributionBomLineImage, item.get());
    }
    Grid.EndUpdate();
}

// A null node counts as unticked.
TDistributionTick NodeTick(const TdxTreeListNode* Node) {
    return Node ? TDistributionTick(Node->data(cTickRole).toInt()) : eTick_Unticked;
}

namespace {

// Goes on below nodes that already have the tick, so each descendant's item is brought into line
// too.
void TickSubtree(TReleaseDistributor& Distributor, TdxTreeListNode* Node, TDistributionTick Tick) {
    if (NodeTick(Node) != Tick) SetTick(Node, Tick);
    if (TReleaseItem* item = Distributor.ItemOfNode(Node)) item->Included = Tick != eTick_Unticked;
    for (int i = 0; i < Node->rowCount(); ++i)
        TickSubtree(Distributor, Node->child(i), Tick);
}

} // namespace

void ToggleNodeTick(TReleaseDistributor& Distributor, TdxTreeListNode* Node) {
    if (!Node) return;
    // A grey node counts as ticked here, so toggling it unticks its whole subtree.
    const TDistributionTick tick = NodeTick(Node) == eTick_Unticked ? eTick_Ticked : eTick_Unticked;
    TickSubtree(Distributor, Node, tick);
    bool grey = false;
    // Works upwards from the node, because each parent's state depends on the child just settled.
    // With two ticked children, unticking one finds the other still ticked and turns the parent
    // grey; unticking the second finds both unticked and unticks the parent.
    for (TdxTreeListNode* parent = Node->parent(); parent; parent = parent->parent()) {
        TDistributionTick state = tick;
        if (!grey)
            for (int i = 0; i < parent->rowCount(); ++i)
                if (NodeTick(parent->child(i)) != tick) state = eTick_Grey;
        // Once one ancestor is grey, those above it are mixed as well, so their children needn't
        // be compared.
        if (grey) state = eTick_Grey;
        grey = state == eTick_Grey;
        SetTick(parent, state);
        // Grey still counts as included: a sheet stays in the distribution while part of its
        // subtree is ticked, and drops out when its last ticked child is unticked.
        if (TReleaseItem* item = Distributor.ItemOfNode(parent)) item->Included = state != eTick_Unticked;
    }
}

} // namespace atlasdesk
