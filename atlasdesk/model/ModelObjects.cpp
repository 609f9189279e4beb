/*
 * Gives model objects their serial ids, class tests, descriptions and tree nodes. An object starts
 * with a negated number; Enlist makes it positive and enters the object in a table of live
 * objects, and the destructor takes it out again. Tree nodes hold a serial id instead of a
 * pointer, so FindLiveObject can answer null for an object already freed. TConnective adds
 * parameters and seldom used extras that are made on first request, and its destructor takes them
 * apart in a fixed order. The tree routines at the end share one depth-first walk for finding,
 * collecting and switching checks.
 */
#include "atlasdesk/model/ModelObjects.h"

#include <array>
#include <cstdlib>
#include <unordered_map>

#include <QStandardItem>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"

namespace atlasdesk {

namespace {

struct TObjectKind {
    const char* Name;
    int32_t Image;
};

// Indexed by ObjectId, so the entries must stand in the order of the kind numbers; one entry moved
// shifts the names and images of its neighbours. An entry left out would still compile and leave
// the last kind with an empty name and image 0. A name does not identify a kind, since several
// kinds share one, such as Document.
constexpr TObjectKind cObjectKinds[cObjectKindCount] = {
    {"Abstract Object", 4},
    {"Connective Item", 4},
    {"List of Connective Items", 6},
    {"ProjectGroup", 54},
    {"PCB Project", 62},
    {"FPGA Project", 62},
    {"Core Project", 62},
    {"Embedded Project", 62},
    {"Integrated Library", 62},
    {"Script Project", 62},
    {"Free Documents", 6},
    {"Document", 62},
    {"Document", 62},
    {"Schematic Sheet", 62},
    {"Schematic Library", 62},
    {"PCB Library", 62},
    {"Flattened Project", 115},
    {"EDIF Document", 62},
    {"VHDL Document", 62},
    {"Verilog Document", 62},
    {"Marisk Netlist", 62},
    {"Ulko Netlist", 62},
    {"PCB", 62},
    {"CUPL PLD File", 62},
    {"Mixed Sim Model File", 62},
    {"Mixed Sim Model File", 62},
    {"Integrated Library", 62},
    {"Constraint File", 62},
    {"Vendor Constraint File", 62},
    {"Ulko PCB", 62},
    {"Ulko Pattern Library", 62},
    {"Wave", 62},
    {"Logic Analyser", 62},
    {"Net", 1},
    {"Bus", 21},
    {"Constraint", 24},
    {"ConstraintGroup", 24},
    {"Part", 2},
    {"Component", 20},
    {"Component Instance", 20},
    {"Model", 8},
    {"Parameter", 24},
    {"Sheet Symbol", 13},
    {"Text Frame", 18},
    {"Component Class", 7},
    {"Net Class", 7},
    {"Differential Pair", 7},
    {"Channel Class", 7},
    {"Rule", 2},
    {"Room", 3},
    {"Pin", 19},
    {"Sheet Entry", 14},
    {"Net Label", 22},
    {"Power Object", 16},
    {"Cross-Sheet Connector", 91},
    {"Port", 17},
    {"Difference", 4},
    {"Difference Manager", 8},
    {"Modification", 4},
    {"Change Manager", 9},
    {"Violation", 4},
    {"Violation List", 6},
    {"Component Mapping Manager", 8},
    {"Variant Manager", 8},
    {"VHDL Entity", 8},
    {"Configuration", 121},
    {"NetParameter", 24},
    {"Line", 1},
    {"Spatial Analyser", 15},
    {"Spatial Compile Mask", 3},
    {"Schematic Sheet Processor", 15},
    {"Schematic Library Processor", 15},
    {"PCB Library Processor", 15},
    {"EDIF Document Processor", 15},
    {"CUPL Document Processor", 63},
    {"Script Document Processor", 65},
    {"VHDL Document Processor", 15},
    {"Verific Database Processor", 15},
    {"Netlist File Processor", 15},
    {"P-ULKO Netlist File Processor", 15},
    {"Board Processor", 15},
    {"Quarrow Library Document Processor", 15},
    {"CamOutputDoc", 33},
    {"CamView", 61},
    {"CamJob", 67},
    {"Generated Page", 33},
    {"PrintView", 61},
    {"PrinterJob", 67},
    {"Printer", 49},
    {"Signal Manager", 15},
    {"Signal", 1},
    {"Signal Node", 1},
    {"Signal Link", 1},
    {"Sub-Net", 1},
    {"Entity Port", 17},
    {"Instance Port", 19},
    {"Instance", 20},
    {"Object", 4},
    {"Object", 4},
    {"Object", 4},
    {"PCBInstance", 1},
    {"Connector", 1},
    {"Connection", 1},
    {"ConnectorMap", 1},
    {"Memory Configuration", 24},
    {"Corvane System Document", 62},
    {"Harness Definitions File", 147},
    {"Harness Definition", 147},
    {"PlugIn", 1},
    {"Simulation Data File", 25},
    {"C File", 62},
    {"H File", 62},
    {"Code Symbol", 155},
    {"Spatial Blanket", 3},
};

// The live objects by serial id. Ids only grow, so consecutive ids share a page of slots:
// a slot costs a pointer where a hash node per object costs several, and no rehash ever
// moves the whole table. A page goes with the last object in it.
class TLiveObjectTable {
public:
    // An id splits into a page key and a slot: 600 gives key 2 (600 >> 8) and slot 88 (600 & 255).
    // The first object on a page makes the page and leaves it as the last page found.
    void Add(int64_t Id, TAbstractObject* Object) {
        TPage* page = PageOf(Id);
        if (!page) {
            std::unique_ptr<TPage>& made = FPages[Id >> cPageBits];
            made = std::make_unique<TPage>();
            page = made.get();
            FLastKey = Id >> cPageBits;
            FLastPage = page;
        }
        TAbstractObject*& slot = page->Slots[size_t(Id & cPageMask)];
        // Only a slot that was empty raises the count, so adding the same id again cannot make the
        // page outlive its objects.
        if (!slot) ++page->Live;
        slot = Object;
    }
    void Remove(int64_t Id) {
        TPage* page = PageOf(Id);
        if (!page) return;
        TAbstractObject*& slot = page->Slots[size_t(Id & cPageMask)];
        if (!slot) return;
        slot = nullptr;
        if (--page->Live == 0) {
            // The remembered pointer must go before the page does, or PageOf would return freed
            // memory for the next id with this key.
            if (FLastPage == page) FLastPage = nullptr;
            FPages.erase(Id >> cPageBits);
        }
    }
    // Reads the map directly, because a const method cannot update the last page found. Null means
    // either no page or an empty slot on an existing one.
    TAbstractObject* Find(int64_t Id) const {
        const auto found = FPages.find(Id >> cPageBits);
        return found == FPages.end() ? nullptr : found->second->Slots[size_t(Id & cPageMask)];
    }

private:
    struct TPage;
    // Objects are made and freed in runs of neighbouring ids: the last page found answers
    // most of them without a hash look-up.
    TPage* PageOf(int64_t Id) {
        const int64_t key = Id >> cPageBits;
        if (FLastPage && FLastKey == key) return FLastPage;
        const auto found = FPages.find(key);
        if (found == FPages.end()) return nullptr;
        FLastKey = key;
        FLastPage = found->second.get();
        return FLastPage;
    }

    static constexpr int cPageBits = 8;
    static constexpr int64_t cPageMask = (int64_t(1) << cPageBits) - 1;
    struct TPage {
        std::array<TAbstractObject*, size_t(1) << cPageBits> Slots{};
        int32_t Live = 0;
    };
    // The map holds pages by pointer, so a rehash leaves the pages where they are and FLastPage
    // stays valid.
    std::unordered_map<int64_t, std::unique_ptr<TPage>> FPages;
    int64_t FLastKey = 0;
    TPage* FLastPage = nullptr;
};

TLiveObjectTable& LiveObjects() {
    static TLiveObjectTable table;
    return table;
}

int64_t& LastSerialId() {
    static int64_t last = 0;
    return last;
}

constexpr int cImageRole = Qt::UserRole + 40;

} // namespace

QString GetObjectKindName(int32_t ObjectId) {
    if (ObjectId < 0 || ObjectId >= cObjectKindCount) return QString();
    return QString::fromLatin1(cObjectKinds[ObjectId].Name);
}

int32_t GetObjectKindImageIndex(int32_t ObjectId) {
    if (ObjectId < 0 || ObjectId >= cObjectKindCount) return 4;
    return cObjectKinds[ObjectId].Image;
}

// ---------------------------------------------------------------- TAbstractObject

TAbstractObject::TAbstractObject(TSourceDocument* AOwnerDocument)
    : OwnerDocument(AOwnerDocument)
    , FSerialId(-++LastSerialId()) {}

TAbstractObject::~TAbstractObject() {
    // For TConnective and TConnectiveList this is a second notice: their destructors detach first,
    // while their own members still exist. ObjectDestroyed must therefore accept repeated calls.
    DetachAdapter();
    if (FSerialId > 0) LiveObjects().Remove(FSerialId);
    // The object's own reference to the adapter goes last (FAdapter's destructor).
}

void TAbstractObject::Enlist() const {
    // The constructor stored the number negated, -7 for the seventh object, and the flip to 7
    // marks the object as listed. Enlist may run only once for an object: a second flip would make
    // the number negative again, and the destructor would then leave a dangling entry in the
    // table.
    FSerialId = -FSerialId;
    // The table answers the object to whoever holds its number, as the object it is.
    LiveObjects().Add(FSerialId, const_cast<TAbstractObject*>(this));
}

void TAbstractObject::DetachAdapter() {
    if (FAdapter) FAdapter->ObjectDestroyed();
}

bool TAbstractObject::InheritsFrom(const TModelClass& Class) const {
    // Walks from the object's own class up through its parents, comparing class records by
    // address; a class counts as inheriting from itself.
    for (const TModelClass* c = &ModelClass(); c; c = c->Parent)
        if (c == &Class) return true;
    return false;
}

TAbstractObject* TAbstractObject::FindLiveObject(int64_t SerialId) {
    // Tree nodes without an object carry 0, and negative numbers belong to objects not yet listed,
    // so neither is looked up.
    if (SerialId <= 0) return nullptr;
    return LiveObjects().Find(SerialId);
}

bool TAbstractObject::GetAdapter() {
    if (FAdapterTried) return true;
    FAdapterTried = true;
    FAdapter = CreateAdapterForObject(this);
    return static_cast<bool>(FAdapter);
}

TdxTreeListNode* TAbstractObject::AddToTree(TXPTreeList*, TdxTreeListNode*) {
    return nullptr;
}
void TAbstractObject::AddPropertiesToTree(TXPTreeList*) {}
QString TAbstractObject::GetLongDescriptor() {
    return QString();
}
QString TAbstractObject::GetShortDescriptor() {
    return QString();
}
QString TAbstractObject::GetAlternateDescriptor() {
    return GetShortDescriptor();
}
QString TAbstractObject::GetObjectKindString() {
    return QString();
}
QString TAbstractObject::GetObjectKindStringForCrossProbe() {
    return QString();
}
void TAbstractObject::NavigateTo() {}
QString TAbstractObject::GetPrimaryCrossProbeString() {
    return QString();
}
QString TAbstractObject::GetSecondaryCrossProbeString() {
    return QString();
}
int32_t TAbstractObject::GetImageIndex() {
    return 4;
}
bool TAbstractObject::EditProperties() {
    return false;
}
QString TAbstractObject::GetOwnerDocumentName() {
    return QString();
}
QString TAbstractObject::GetOwnerDocumentFullPath() {
    return QString();
}

// ---------------------------------------------------------------- TConnective

TConnective::TConnective(TSourceDocument* AOwnerDocument)
    : TAbstractObject(AOwnerDocument) {
    ObjectId = eIdConnective;
}

// Kept behind one pointer, so a connective without parameter changes or dropped parameters pays
// only for that pointer. The destructor of TConnective must stay below this definition, since
// deleting the struct needs its full type.
struct TConnective::TSeldomUsed {
    std::unique_ptr<TParameterChanges> ParameterChanges;
    std::vector<std::unique_ptr<TParameter>> DroppedParameters;
};

TConnective::~TConnective() {
    // The adapter is told while the object is still whole, the changes record goes while the
    // parameters still live, and the dropped parameters go last with their struct.
    DetachAdapter();
    if (FSeldomUsed) FSeldomUsed->ParameterChanges.reset();
    if (FParameters) {
        // The list does not free its items by itself, so they are freed here unless the object is
        // a flattened document or only borrows them; then just the list goes and the parameters
        // stay alive.
        if (ObjectId != eIdDocumentFlattened && !ParametersBorrowed) FParameters->FreeAndClear();
        FParameters.reset();
    }
    FSeldomUsed.reset();
}

// Never answers null, but asking makes the list; code that should not create one, such as
// AddPropertiesToTree, tests FParameters instead. The connective keeps ownership.
TParametersList* TConnective::GetParameters() {
    if (!FParameters) FParameters = std::make_unique<TParametersList>(OwnerDocument);
    return FParameters.get();
}

TParameterChanges* TConnective::GetParameterChanges() {
    if (!FSeldomUsed) FSeldomUsed = std::make_unique<TSeldomUsed>();
    if (!FSeldomUsed->ParameterChanges)
        FSeldomUsed->ParameterChanges = std::make_unique<TParameterChanges>(this);
    return FSeldomUsed->ParameterChanges.get();
}

// Takes ownership and keeps the parameter alive until the connective is destroyed, so pointers to
// it held elsewhere stay valid that long. The parameter must already be off the parameter list:
// the destructor frees that list's items and then these, and one in both would be deleted twice.
void TConnective::KeepDroppedParameter(TParameter* Parameter) {
    if (!FSeldomUsed) FSeldomUsed = std::make_unique<TSeldomUsed>();
    FSeldomUsed->DroppedParameters.emplace_back(Parameter);
}

int32_t TConnective::ParameterCount() {
    return GetParameters()->GetCount();
}

TParameter* TConnective::Parameter(int32_t Index) {
    return static_cast<TParameter*>(GetParameters()->GetItem(Index));
}

QString TConnective::GetLongDescriptor() {
    return GetObjectKindString();
}
// The descriptors fall back in a chain, short to long to kind name, so a net without descriptors
// of its own reads Net.
QString TConnective::GetShortDescriptor() {
    return GetLongDescriptor();
}
QString TConnective::GetObjectKindString() {
    return GetObjectKindName(ObjectId);
}
QString TConnective::GetObjectKindStringForCrossProbe() {
    return GetObjectKindString();
}
void TConnective::NavigateTo() {
    if (OwnerDocument) OwnerDocument->NavigateToObject(this);
}
QString TConnective::GetPrimaryCrossProbeString() {
    return QString();
}
QString TConnective::GetSecondaryCrossProbeString() {
    return QString();
}
int32_t TConnective::GetImageIndex() {
    return GetObjectKindImageIndex(ObjectId);
}
QString TConnective::GetOwnerDocumentName() {
    return OwnerDocument ? OwnerDocument->FileName() : QString();
}
QString TConnective::GetOwnerDocumentFullPath() {
    return OwnerDocument ? OwnerDocument->FullPath() : QString();
}

void TConnective::FillTreeNode(TXPTreeList*, TdxTreeListNode*) {}
QString TConnective::GetScopeExpression() {
    return QStringLiteral("All");
}
InterfacePtr<IServerDocument> TConnective::GetServerDocument() {
    return nullptr;
}
bool TConnective::IsMatchable() {
    return true;
}
TConnective* TConnective::GetMember(int32_t) {
    return nullptr;
}
int32_t TConnective::GetMemberCount() {
    return 0;
}
int32_t TConnective::GetCurrentSheetInstanceNumber() {
    return OwnerDocument ? OwnerDocument->CurrentSheetInstanceNumber : 0;
}
TConnective* TConnective::MarkMatched() {
    Matched = true;
    return this;
}
TConnective* TConnective::ClearMatched() {
    Matched = false;
    return this;
}
void TConnective::ClearEditorHandles() {
    PCBObjectHandle = 0;
    SCHObjectHandle = nullptr;
    ValidForNavigation = false;
}
QString TConnective::GetContextMenuName() {
    // The workspace answers its own menu; without one there is none.
    return QString();
}

QString TConnective::GetLocationString() {
    // Three forms are tried and the last that applies wins, so a text document's line and offset
    // replace either kind of coordinates. Unknown stays only when none applies.
    QString text = QStringLiteral("Unknown");
    // A KiCad sheet's places as KiCad shows them: millimetres to two places, Y down from the
    // sheet's top (the model counts mils up from its bottom).
    if (HasLocation() && NamesNetsAsKicad(OwnerDocument) && OwnerDocument->SheetHeight > 0) {
        // Counted in ten-thousandths (a mil is 254 of them) and rounded half away from zero.
        const auto millimetres = [](int64_t Mils) {
            // One hundredth of a millimetre is 100 units, so adding 50 before the division rounds:
            // 5 mils give 1270, then 1320 / 100 = 13, shown as 0.13 mm.
            const int64_t hundredths = (std::abs(Mils) * 254 + 50) / 100;
            // The sign is added by hand, since a whole part of 0 would lose it: -1 mil gives 3
            // hundredths and shows as -0.03 mm. The padding keeps the zero in 2.05.
            return QStringLiteral("%1%2.%3 mm")
                .arg(Mils < 0 && hundredths > 0 ? QStringLiteral("-") : QString())
                .arg(hundredths / 100)
                .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        };
        // Height 8000 and Y 7000 leave 1000 mils from the top, or 25.40 mm. The height is widened
        // to 64 bits first so that the subtraction cannot overflow.
        text = millimetres(LocationX) + QStringLiteral(", ") +
               millimetres(int64_t(OwnerDocument->SheetHeight) - LocationY);
    } else if (HasLocation()) {
        text = QStringLiteral("%1,%2").arg(LocationX).arg(LocationY);
    }
    // In a text document LocationY holds the line and LocationX the offset, so X 7 and Y 42 read
    // Line:42 Offset:7. HasLocation is not asked here.
    if (OwnerDocument && DocumentHasKindClass(OwnerDocument->FullPath(), QStringLiteral("TextDocument")))
        text = QStringLiteral("Line:%1 Offset:%2").arg(LocationY).arg(LocationX);
    return text;
}

QString TConnective::GetFullCrossProbeString() {
    // PrimaryId is written even when empty, while an empty SecondaryId is left out, so an object
    // of kind Net with neither gives ObjectKind=Net|PrimaryId= and nothing more.
    QString text = QStringLiteral("ObjectKind=") + GetObjectKindStringForCrossProbe() +
                   QStringLiteral("|PrimaryId=") + GetPrimaryCrossProbeString();
    const QString secondary = GetSecondaryCrossProbeString();
    if (!secondary.isEmpty()) text += QStringLiteral("|SecondaryId=") + secondary;
    return text;
}

TdxTreeListNode* TConnective::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetShortDescriptor(), this, GetImageIndex());
    AddParametersToTree(Tree, node);
    return node;
}

void TConnective::AddParametersToTree(TXPTreeList* Tree, TdxTreeListNode* Node) {
    TParametersList* list = GetParameters();
    // Collected first so that the Parameters heading appears only when there is something to put
    // under it; null slots and system parameters do not count.
    std::vector<TParameter*> shown;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        auto* p = static_cast<TParameter*>(list->GetItem(i));
        if (p && p->InheritsFrom(TParameter::StaticClass()) && !p->IsSystemParameter()) shown.push_back(p);
    }
    if (shown.empty()) return;
    TdxTreeListNode* group = AddTreeObjectNode(Tree, Node, QStringLiteral("Parameters"), list, 6);
    for (TParameter* p : shown)
        p->AddToTree(Tree, group);
}

void TConnective::AddPropertiesToTree(TXPTreeList* Tree) {
    AddTreeNameValue(Tree, QStringLiteral("Owner Document"), GetOwnerDocumentName());
    AddTreeNameValue(Tree, QStringLiteral("Object-Kind"), GetObjectKindString());
    // The object's identity is its serial id, never its address.
    AddTreeNameValue(Tree, QStringLiteral("MemoryLocation"),
                     QStringLiteral("%1").arg(SerialId(), 4, 16, QLatin1Char('0')).toUpper());
    if (HasLocation()) AddTreeNameValue(Tree, QStringLiteral("Location"), GetLocationString());
    // Reads the field itself so that showing the properties does not create an empty list. Unlike
    // AddParametersToTree, the loop below includes system parameters.
    if (!FParameters) return;
    for (int32_t i = 0; i < FParameters->GetCount(); ++i) {
        auto* p = static_cast<TParameter*>(FParameters->GetItem(i));
        if (!p) continue;
        QString value;
        if (!p->ConfigurationName.isEmpty())
            value += QStringLiteral(" Configuration=") + p->ConfigurationName;
        value += QStringLiteral(" Value=") + p->Value + QStringLiteral(" UniqueId=") + p->UniqueId;
        // The cut to 255 characters takes from the end, so a very long value loses its UniqueId
        // first. The leading space counts towards the limit and is trimmed off afterwards.
        AddTreeNameValue(Tree, QStringLiteral("Parameter=") + p->Name, value.left(255));
    }
}

// ---------------------------------------------------------------- tree routines

int64_t TreeNodeDataId(TXPTreeList* Tree, const TdxTreeListNode* Node) {
    return Node ? Tree->NodeData(Node) : 0;
}

int32_t TreeNodeImageIndex(const TdxTreeListNode* Node) {
    // -1 marks a missing node; a node whose image was never set reads as 0.
    return Node ? Node->data(cImageRole).toInt() : -1;
}

void SetTreeNodeImageIndex(TdxTreeListNode* Node, int32_t ImageIndex) {
    if (Node) Node->setData(ImageIndex, cImageRole);
}

TdxTreeListNode* AddTreeChildNode(TdxTreeListNode* Node, int32_t ImageIndex, const QString& Caption) {
    auto* child = new QStandardItem(Caption);
    child->setData(ImageIndex, cImageRole);
    child->setEditable(false);
    // From here the parent item owns the child. Node must not be null, and no object number is set
    // on the child.
    Node->appendRow(child);
    return child;
}

TdxTreeListNode* AddTreeTopNode(TXPTreeList* Tree, int32_t ImageIndex, const QString& Caption) {
    TdxTreeListNode* node = Tree->AddNode(nullptr, {Caption});
    node->setData(ImageIndex, cImageRole);
    return node;
}

TdxTreeListNode* AddTreeObjectNode(TXPTreeList* Tree, TdxTreeListNode* ParentNode, const QString& Caption,
                                   TAbstractObject* Data, int32_t ImageIndex) {
    TdxTreeListNode* node = Tree->AddNode(ParentNode, {Caption});
    node->setData(ImageIndex, cImageRole);
    Tree->SetNodeData(node, Data ? Data->SerialId() : 0);
    return node;
}

TdxTreeListNode* AddTreeNameValueNode(TXPTreeList* Tree, const QString& Name, const QString& Value) {
    return Tree->AddNode(nullptr, {Name.trimmed(), Value.trimmed()});
}

TdxTreeListNode* AddTreeNameValue(TXPTreeList* Tree, const QString& Name, const QString& Value) {
    return AddTreeNameValueNode(Tree, Name, Value);
}

namespace {

void CollectChildren(TXPTreeList* Tree, TdxTreeListNode* Start, std::vector<TdxTreeListNode*>& Children) {
    // A null Start stands for the whole tree, whose first level is the top nodes.
    const int count = Start ? Tree->ChildCount(Start) : Tree->TopCount();
    for (int i = 0; i < count; ++i)
        Children.push_back(Start ? Tree->Child(Start, i) : Tree->TopNodes(i));
}

// Depth first, a node's children before its next sibling; Stop ends the walk.
bool WalkTree(TXPTreeList* Tree, TdxTreeListNode* Start, bool Recursive,
              const std::function<bool(TdxTreeListNode*)>& Visit) {
    std::vector<TdxTreeListNode*> children;
    // The children are copied before the first visit, so a visit that adds nodes does not disturb
    // this loop. Start itself is not visited.
    CollectChildren(Tree, Start, children);
    for (TdxTreeListNode* child : children) {
        if (Visit(child)) return true;
        // A true from a deeper level is passed up at once, so one match ends the walk on every
        // level. With A holding B, and C after A, the order is A, B, C.
        if (Recursive && WalkTree(Tree, child, true, Visit)) return true;
    }
    return false;
}

} // namespace

TdxTreeListNode* FindTreeNode(TXPTreeList* Tree, const TTreeNodePredicate& Predicate, const void* Data,
                              bool Recursive, TdxTreeListNode* StartNode) {
    TdxTreeListNode* found = nullptr;
    WalkTree(Tree, StartNode, Recursive, [&](TdxTreeListNode* node) {
        if (!Predicate(Tree, node, Data)) return false;
        found = node;
        return true;
    });
    return found;
}

TdxTreeListNode* FindTreeNodeByCaption(TXPTreeList* Tree, const QString& Caption, TdxTreeListNode* StartNode,
                                       bool Recursive) {
    return FindTreeNode(
        Tree,
        [&Caption](TXPTreeList* t, TdxTreeListNode* n, const void*) {
            return t->Values(n, 0).compare(Caption, Qt::CaseInsensitive) == 0;
        },
        nullptr, Recursive, StartNode);
}

namespace {
bool NodeHoldsObject(TXPTreeList* Tree, TdxTreeListNode* Node, const void* Data) {
    const auto* object = static_cast<const TAbstractObject*>(Data);
    // A null object matches nothing, not even the nodes that carry 0.
    return object && Tree->NodeData(Node) == object->SerialId();
}
} // namespace

TdxTreeListNode* FindTreeNodeByData(TXPTreeList* Tree, const TAbstractObject* Data,
                                    TdxTreeListNode* StartNode, bool Recursive) {
    return FindTreeNode(Tree, NodeHoldsObject, Data, Recursive, StartNode);
}

int32_t CollectTreeNodes(TXPTreeList* Tree, std::vector<TdxTreeListNode*>& Result,
                         const TTreeNodePredicate& Predicate, bool Recursive, TdxTreeListNode* StartNode,
                         const void* Data) {
    // Counts this call's matches only, while Result keeps what it held: two matches added to three
    // earlier nodes answer 2 and leave five.
    int32_t count = 0;
    WalkTree(Tree, StartNode, Recursive, [&](TdxTreeListNode* node) {
        if (Predicate(Tree, node, Data)) {
            Result.push_back(node);
            ++count;
        }
        return false;
    });
    return count;
}

int32_t CollectTreeNodesByData(TXPTreeList* Tree, std::vector<TdxTreeListNode*>& Result,
                               const TAbstractObject* Data, bool Recursive, TdxTreeListNode* StartNode) {
    return CollectTreeNodes(Tree, Result, NodeHoldsObject, Recursive, StartNode, Data);
}

TXPTreeListColumn* GetTreeListCheckColumn(TXPTreeList*) {
    return nullptr;
}

void InvertTreeChecks(TXPTreeList* Tree) {
    WalkTree(Tree, nullptr, true, [](TdxTreeListNode* node) {
        // Nodes without a check box stay as they are, and a partly checked one becomes checked.
        if (node->isCheckable())
            node->setCheckState(node->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return false;
    });
}

} // namespace atlasdesk
