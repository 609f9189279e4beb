#include "atlasdesk/documents/ReaderPCB.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/FetchLine.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PcbInterfaces.h"
#include "rtl/pcb/RT_PCBBoard.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"
#include "rtl/pcb/RT_PCBObjects.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

constexpr int32_t cFarCoordinate = 999990000;

template <class I> InterfacePtr<I> InterfaceOf(IPCB_ServerInterface* Server, TPcbHandle Handle) {
    InterfacePtr<I> result;
    if (Server && Handle)
        Supports(Server->ObjectSupports(reinterpret_cast<void*>(uintptr_t(Handle)), I::IID), result);
    return result;
}

TPcbHandle HandleOf(IPCB_Primitive* Primitive) {
    return Primitive ? TPcbHandle(reinterpret_cast<uintptr_t>(Primitive->I_ObjectAddress())) : 0;
}

// Takes the value of the key out of the parameter string.
bool TakeParameter(QString& Parameters, const QString& Key, QString& Value) {
    if (!GetState_ParameterFromString(Parameters, Key, Value)) return false;
    SetState_RemoveParameterInString(Parameters, Key);
    return true;
}

template <class T> void Hand(std::vector<std::unique_ptr<T>>& From, TConnectiveList& To) {
    for (auto& object : From)
        To.Add(object.release());
    From.clear();
}

// Hands over nets in the net list's order. Into an empty list, a net whose key is above the
// one before it goes to the end without the list's comparison: the keys order exactly as the
// list's comparison does, and whatever place the list gave the net before, its last net is
// no higher. Others are compared by the list, which in that order finds the nets anywhere
// in memory: the nets a few places ahead, and then their names, are fetched into the cache
// while the current one is added. Ascending is empty when the nets have no keys.
void HandNets(std::vector<std::unique_ptr<TNet>>& Nets, const std::vector<bool>& Ascending,
              TConnectiveList& To) {
    constexpr size_t cNetsAhead = 8, cNamesAhead = 4;
    const size_t count = Nets.size();
    const bool appending = To.GetCount() == 0 && Ascending.size() == count;
    for (size_t i = 0; i < count; ++i) {
        if (appending && i > 0 && Ascending[i]) {
            To.Insert(To.GetCount(), Nets[i].release());
            continue;
        }
        if (i + cNetsAhead < count) {
            const char* net = reinterpret_cast<const char*>(Nets[i + cNetsAhead].get());
            for (size_t line = 0; line < sizeof(TNet); line += 64)
                FetchLine(net + line);
        }
        if (i + cNamesAhead < count) {
            const TNet& net = *Nets[i + cNamesAhead];
            for (const QString* text : {&net.CalculatedName, &net.OverrideName.Text(), &net.BusPrefix.Text()})
                FetchLine(text->constData());
        }
        To.Add(Nets[i].release());
    }
    Nets.clear();
}

} // namespace

// The order of the document's net list (CompareNetOrder), so that each net goes to the list's
// end after one comparison rather than a search whose every step builds the nets' names again.
// Each net's fields are read once, right after its analysis while it is still in the cache, its
// texts as natural-order keys kept side by side in one buffer; the sort moves small records
// that name their texts by offset. The comparison below is CompareNetOrder's field by field
// (NaturalSortKey orders as CompareStrings does), so that HandNets may trust it; a change to
// either belongs in both.
class TNetListOrder {
public:
    explicit TNetListOrder(size_t Nets) {
        FTexts.reserve(Nets * 24);
        FKeys.reserve(Nets);
    }
    // The next net of the vector that Apply orders.
    void Add(const TNet& Net) {
        if (!FUsable) return;
        TKey key{};
        key.Ends[0] = uint32_t(FTexts.size());
        key.Section = Net.IsBusSection;
        key.Element = Net.IsBusElement;
        key.Index = Net.BusIndex;
        key.Value1 = Net.BusRangeValue1;
        key.Value2 = Net.BusRangeValue2;
        key.Net = uint32_t(FKeys.size());
        int field = 0;
        for (const QString& text :
             {Net.GetBusPrefix(), Net.BusRange1.Text(), Net.BusRange2.Text(), Net.GetFullNetName()}) {
            // A text without a key: the list sorts them.
            if (!NaturalSortKey(text, false, FKey)) {
                FUsable = false;
                return;
            }
            FTexts += FKey;
            key.Ends[++field] = uint32_t(FTexts.size());
        }
        // Most nets are no bus: every field before the name as a plain net has it.
        const auto empty = [&key](int F) { return key.Ends[F + 1] - key.Ends[F] == 1; };
        key.Plain = empty(0) && empty(1) && empty(2) && !key.Section && !key.Element && key.Index == -1 &&
                    key.Value1 == -1 && key.Value2 == -1;
        FKeys.push_back(key);
    }
    // Ascending: for each net of the new order, whether its key is above the one before.
    void Apply(std::vector<std::unique_ptr<TNet>>& Nets, std::vector<bool>& Ascending) {
        Ascending.clear();
        if (!FUsable || FKeys.size() != Nets.size()) return;
        const char16_t* texts = FTexts.data();
        const auto text = [texts](const TKey& K, int Field) {
            return std::u16string_view(texts + K.Ends[Field], K.Ends[Field + 1] - K.Ends[Field]);
        };
        const auto less = [&text](const TKey& A, const TKey& B) {
            if (A.Plain && B.Plain) return text(A, 3) < text(B, 3);
            if (const int c = text(A, 0).compare(text(B, 0))) return c < 0;
            // Bus sections and elements first, as in the list.
            if (A.Section != B.Section) return A.Section;
            if (A.Element != B.Element) return A.Element;
            if (A.Index != B.Index) return A.Index < B.Index;
            if (A.Value1 != B.Value1) return A.Value1 < B.Value1;
            if (A.Value2 != B.Value2) return A.Value2 < B.Value2;
            if (const int c = text(A, 1).compare(text(B, 1))) return c < 0;
            if (const int c = text(A, 2).compare(text(B, 2))) return c < 0;
            return text(A, 3) < text(B, 3);
        };
        std::stable_sort(FKeys.begin(), FKeys.end(), less);
        std::vector<std::unique_ptr<TNet>> ordered;
        ordered.reserve(Nets.size());
        Ascending.reserve(Nets.size());
        for (size_t i = 0; i < FKeys.size(); ++i) {
            ordered.push_back(std::move(Nets[FKeys[i].Net]));
            Ascending.push_back(i > 0 && less(FKeys[i - 1], FKeys[i]));
        }
        Nets = std::move(ordered);
    }

private:
    struct TKey {
        // The prefix, the two ranges and the name: key F is FTexts[Ends[F], Ends[F + 1]).
        uint32_t Ends[5];
        bool Section, Element, Plain;
        int32_t Index, Value1, Value2;
        uint32_t Net;
    };
    std::u16string FTexts, FKey;
    std::vector<TKey> FKeys;
    bool FUsable = true;
};

TReaderPCB::TReaderPCB(TDocumentPCB* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {
    ObjectId = eIdReaderPCB;
}

TReaderPCB::~TReaderPCB() = default;

bool TReaderPCB::Read() {
    BindPcbEditorApi();
    if (Document->EnsureOpenInEditor()) BoardHandle = Document->BoardHandle;
    if (!BoardHandle) {
        ShowError(QStringLiteral("Document not loaded:") + Document->FileName());
        return false;
    }
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    FServer = server.Get();
    try {
        ReadBoard();
    } catch (const Exception& error) {
        // Nothing of a board read half-way reaches the model.
        FBoard.reset();
        ShowError(error.Message());
        return false;
    }
    TransferToDocument();
    Document->CheckDuplicateParameters();
    return true;
}

void TReaderPCB::ReadBoard() {
    FBoard = std::make_unique<TPcbBoard>(BoardHandle);
    FBoard->Query(1);
    ReadNets();
    ReadComponents();
    AnalyseNets();
    ReadClasses();
    ReadRules();
    ReadDifferentialPairs();
    LinkRoomsToComponentClasses();
    FBoard.reset();
}

TNetItem* TReaderPCB::NewNetLabel(const QString& Text) {
    auto label = std::make_unique<TNetItem>(Document, eIdNetLabel);
    label->Id = Text;
    label->Inferred = true;
    label->ComputeIdChecksums();
    FLabels.push_back(std::move(label));
    return FLabels.back().get();
}

void TReaderPCB::ReadNets() {
    const std::vector<TPcbHandle> handles = ObjectsOfKind(BoardHandle, eNetObject);
    FNets.reserve(handles.size());
    FLabels.reserve(handles.size());
    TPcbNet wrapper;
    for (TPcbHandle h : handles) {
        wrapper.SetHandle(h);
        wrapper.Query(1);
        const QString name = wrapper.Name();
        auto net = std::make_unique<TNet>(Document, name);
        net->PCBObjectHandle = int32_t(h);
        // Its label and a few pins: one allocation for most nets of a board.
        net->AllNetItems.reserve(4);
        net->AddNetItem(NewNetLabel(name));
        FNets.push_back(std::move(net));
    }
    const auto byHandle = [](const auto& A, const auto& B) {
        return uint32_t(A->PCBObjectHandle) < uint32_t(B->PCBObjectHandle);
    };
    // The editor hands its nets out in handle order as a rule.
    if (!std::is_sorted(FNets.begin(), FNets.end(), byHandle))
        std::stable_sort(FNets.begin(), FNets.end(), byHandle);
    // The handles side by side: a search touches no net but the one found, and its steps
    // stay in a small array that the cache holds, where a hash's slots would not be.
    FNetHandles.clear();
    FNetHandles.reserve(FNets.size());
    for (const auto& net : FNets)
        FNetHandles.push_back(TPcbHandle(net->PCBObjectHandle));
}

TNet* TReaderPCB::FindNetByHandle(TPcbHandle Handle) const {
    if (FNetHandles.empty()) return nullptr;
    // The first handle not below the one sought, with a conditional move for each step rather
    // than a branch that the pads' random nets would mispredict half the time.
    const TPcbHandle* first = FNetHandles.data();
    for (size_t count = FNetHandles.size(); count > 1;) {
        const size_t half = count / 2;
        first = first[half] < Handle ? first + half : first;
        count -= half;
    }
    first += *first < Handle;
    const auto index = size_t(first - FNetHandles.data());
    return index < FNets.size() && *first == Handle ? FNets[index].get() : nullptr;
}

double TReaderPCB::NormalizedRotation(double Rotation) {
    if (Rotation > 720) Rotation -= 360 * std::trunc(Rotation / 360);
    while (Rotation > 360)
        Rotation -= 360;
    while (Rotation < 0)
        Rotation += 360;
    return Rotation;
}

void TReaderPCB::ReadComponents() {
    for (TPcbHandle h : ObjectsOfKind(BoardHandle, eComponentObject)) {
        auto part = std::make_unique<TPart>(Document);
        ReadComponent(*part, h);
        // Kind 2 (graphical) components are no part of the connectivity.
        if (part->ComponentKind != 2) FParts.push_back(std::move(part));
    }
    const auto byDesignator = [](const auto& A, const auto& B) {
        return ComparePartsByDesignator(A.get(), B.get()) < 0;
    };
    // Boards placed from a schematic hold their components in designator order, as a rule.
    if (!std::is_sorted(FParts.begin(), FParts.end(), byDesignator))
        std::stable_sort(FParts.begin(), FParts.end(), byDesignator);
}

void TReaderPCB::ReadComponent(TPart& Part, TPcbHandle Handle) {
    TPCBComponentEx component(Handle);
    component.Query(1);
    Part.PCBObjectHandle = int32_t(Handle);
    const QString uniqueId = component.SourceUniqueId();
    const qsizetype cut = uniqueId.lastIndexOf(u'\\');
    Part.UniqueIdName = uniqueId.mid(cut + 1);
    Part.UniqueIdPath = cut < 0 ? QString() : uniqueId.left(cut);
    Part.SourceUniqueId = uniqueId;
    Part.SourceHierarchicalPath = component.SourceHierarchicalPath();
    Part.PhysicalPath = component.SourceHierarchicalPath();
    Part.SourceDesignator = component.SourceDesignator();
    Part.SourceLibraryName = component.SourceComponentLibrary();
    Part.DesignItemID = component.SourceLibReference();
    Part.Description = component.SourceDescription();

    int32_t designatorX = 0, designatorY = 0;
    if (component.NameHandle) {
        TPcbText designator(component.NameHandle);
        designator.Query(1);
        designator.GetText(Part.LogicalDesignator);
        designatorX = designator.GetX();
        designatorY = designator.GetY();
    }
    if (component.CommentHandle) {
        TPcbText comment(component.CommentHandle);
        comment.Query(1);
        comment.GetText(Part.Comment);
    }
    Part.AddParameter(QStringLiteral("Comment"), Part.Comment);
    Part.AddParameter(QStringLiteral("FootprintDescription"), component.FootprintDescription());
    Part.Selected = component.GetSelected();
    Part.Layer = component.GetLayer() == eV6_TopLayer ? QStringLiteral("Top") : QStringLiteral("Bottom");
    Part.Rotation = NormalizedRotation(component.Rotation);
    const int32_t ox = FBoard->XOrigin, oy = FBoard->YOrigin;
    Part.ReferenceLocationX = component.GetX() - ox;
    Part.ReferenceLocationY = component.GetY() - oy;
    Part.DesignatorLocationX = designatorX - ox;
    Part.DesignatorLocationY = designatorY - oy;
    Part.Height = component.Height;
    Part.ChannelOffset = component.ChannelOffset;
    Part.ComponentKind = component.ComponentKind;
    const QString pattern = component.Pattern();
    if (!pattern.isEmpty() && pattern != QLatin1String("*"))
        Part.AddImplementationFromValues(QString(), pattern, QStringLiteral("PCBLIB"), QString(), true);

    int32_t minX = cFarCoordinate, minY = cFarCoordinate, maxX = -cFarCoordinate, maxY = -cFarCoordinate;
    bool havePad = false;
    int32_t firstX = 0, firstY = 0;
    for (TPcbHandle pad : ObjectsOfKind(Handle, ePadObject)) {
        const InterfacePtr<IPCB_Pad> p = InterfaceOf<IPCB_Pad>(FServer, pad);
        if (!p)
            throw EReadPCBFailure(
                QStringLiteral("Assertion failure: a pad of %1 on %2 is no pad of the PCB editor")
                    .arg(Part.LogicalDesignator, Document->FileName()));
        const QString name = SharedPadText(p->GetState_Name());
        auto made = std::make_unique<TNetItem>(Document, eIdPin);
        TNetItem& pin = *made;
        pin.Id = name;
        pin.PinNumber = name;
        pin.PartID = 1;
        pin.PinSwapId = SharedPadText(p->GetState_SwapID_Pad());
        pin.PartSwapId = SharedPadText(p->GetState_SwapID_Part());
        pin.PCBObjectHandle = int32_t(pad);
        pin.ComputeIdChecksums();
        Part.AddPin(std::move(made));
        if (p->GetState_InNet())
            if (const InterfacePtr<IPCB_Net> net = p->GetState_Net())
                if (TNet* found = FindNetByHandle(HandleOf(net.Get()))) found->AddNetItem(&pin);
        const int32_t x = p->GetState_XLocation(), y = p->GetState_YLocation();
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // The first pad, or the last one named as a first pin is.
        if (!havePad || name == QLatin1String("1") || name == QLatin1String("A") ||
            name == QLatin1String("A1")) {
            firstX = x;
            firstY = y;
        }
        havePad = true;
    }
    const int32_t centreX = havePad ? (minX + maxX) / 2 : 0, centreY = havePad ? (minY + maxY) / 2 : 0;
    Part.CenterLocationX = centreX - ox;
    Part.CenterLocationY = centreY - oy;
    Part.FirstPinLocationX = firstX - ox;
    Part.FirstPinLocationY = firstY - oy;
    Part.RebuildPinsForDisplayMode();
}

QString TReaderPCB::SharedPadText(const QString& Text) {
    if (Text.isEmpty()) return Text;
    const auto found = FPadTexts.constFind(Text);
    if (found != FPadTexts.cend()) return *found;
    FPadTexts.insert(Text, Text);
    return Text;
}

void TReaderPCB::AnalyseNets() {
    FNetOrder = std::make_unique<TNetListOrder>(FNets.size());
    // A net's pins lie where their components were read, anywhere for a net of a large
    // board: the item lists a few nets ahead, and then their items, are fetched into the
    // cache while the current net is analysed.
    constexpr size_t cListsAhead = 8, cItemsAhead = 4;
    const size_t count = FNets.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + cListsAhead < count) FetchLine(FNets[i + cListsAhead]->AllNetItems.data());
        if (i + cItemsAhead < count)
            for (const TNetItem* item : FNets[i + cItemsAhead]->AllNetItems)
                for (int line = 0; line < 3; ++line)
                    FetchLine(reinterpret_cast<const char*>(item) + 64 * line);
        TNet& net = *FNets[i];
        net.Analyse();
        FNetOrder->Add(net);
    }
}

void TReaderPCB::MakeNameIndexes() {
    if (FIndexesMade) return;
    FIndexesMade = true;
    FNetNameIndex.reserve(qsizetype(FNets.size()));
    FDesignatorIndex.reserve(qsizetype(FParts.size()));
    for (const auto& net : FNets)
        FNetNameIndex.insert(net->GetFullNetName().toUpper(), net.get());
    for (const auto& part : FParts)
        FDesignatorIndex.insert(part->GetPhysicalDesignator().toUpper(), part.get());
}

TNet* TReaderPCB::NetNamed(const QString& Name) {
    MakeNameIndexes();
    return FNetNameIndex.value(Name.toUpper());
}

TPart* TReaderPCB::PartDesignated(const QString& Designator) {
    MakeNameIndexes();
    return FDesignatorIndex.value(Designator.toUpper());
}

void TReaderPCB::ReadClasses() {
    for (TPcbHandle h : ObjectsOfKind(BoardHandle, eClassObject)) {
        TPCBObjectClass cls(h);
        cls.Query(1);
        if (cls.SuperClass) continue;
        const QString name = cls.Name();
        switch (cls.MemberKind) {
        case eClassMemberKind_Component: {
            auto made = std::make_unique<TComponentClass>(Document);
            made->Name = name;
            for (const QString& member : cls.Members)
                if (TPart* part = PartDesignated(member)) made->AddMember(member, part);
            FComponentClasses.push_back(std::move(made));
            break;
        }
        case eClassMemberKind_Net: {
            auto made = std::make_unique<TNetClass>(Document);
            made->Name = name;
            for (const QString& member : cls.Members)
                if (TNet* net = NetNamed(member)) made->AddMember(member, net);
            FNetClasses.push_back(std::move(made));
            const TBusKind kind = GetBusKindFromId(name);
            if (kind == eBusKindLowValueFirst || kind == eBusKindHighValueFirst) {
                // A class named as a bus range stands for the bus as a net of its own.
                auto net = std::make_unique<TNet>(Document, name);
                net->Inferred = true;
                net->IsAutoGenerated = true;
                net->AddNetItem(NewNetLabel(name));
                net->Analyse();
                FClassNets.push_back(std::move(net));
            }
            break;
        }
        case eClassMemberKind_DesignChannel: {
            auto made = std::make_unique<TChannelClass>(Document);
            made->Name = name;
            for (const QString& member : cls.Members) {
                auto sheet = std::make_unique<TDocumentSCH>(nullptr, member);
                made->AddMember(member, sheet.get());
                FChannelMembers.push_back(std::move(sheet));
            }
            FChannelClasses.push_back(std::move(made));
            break;
        }
        default:
            break;
        }
    }
}

void TReaderPCB::RemovePrimitiveParameterKeys(QString& Parameters) {
    for (const char* key :
         {"Priority", "Enabled", "Comment", "Selection", "Layer", "Locked", "PolygonOutline", "UserRouted",
          "TearDrop", "Tenting", "TestPoint_Top", "TestPoint_Bottom", "Keepout", "RuleKind", "UnionIndex"})
        SetState_RemoveParameterInString(Parameters, QLatin1String(key));
}

void TReaderPCB::ReadRules() {
    TPcbRuleEx rule;
    for (TPcbHandle h : ObjectsOfKind(BoardHandle, eRuleObject)) {
        rule.SetHandle(h);
        rule.Query(1);
        if (rule.RuleKind == eRule_ConfinementConstraint) {
            auto room = std::make_unique<TRoom>(Document);
            room->PCBObjectHandle = int32_t(h);
            uint8_t style = 0;
            PcbApi_QueryRuleConfinementConstraint(1, h, &style, &room->LX, &room->LY, &room->HX, &room->HY,
                                                  &room->Layer);
            room->RoomName = rule.Name();
            room->Scope1Expression = rule.Scope1Expression();
            FRooms.push_back(std::move(room));
            continue;
        }
        auto made = std::make_unique<TLogicalRule>(Document, rule.RuleKind);
        made->PCBObjectHandle = int32_t(h);
        std::vector<char> buffer(cPcbParameterBufferSize, 0);
        if (PcbApi_QueryObjectParameters(uint8_t(1), h, buffer.data())) {
            buffer.back() = 0;
            QString parameters = QString::fromUtf8(buffer.data());
            RemovePrimitiveParameterKeys(parameters);
            QString value;
            if (TakeParameter(parameters, QStringLiteral("Description"), value)) made->Description = value;
            if (TakeParameter(parameters, QStringLiteral("Name"), value)) made->RuleName = value;
            if (TakeParameter(parameters, QStringLiteral("UniqueId"), value)) made->UniqueId = value;
            if (TakeParameter(parameters, QStringLiteral("DefinedByLogicalDocument"), value))
                made->DefinedByLogicalDocument =
                    value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            if (TakeParameter(parameters, QStringLiteral("Scope1Expression"), value))
                made->Scope1Expression = value;
            if (TakeParameter(parameters, QStringLiteral("Scope2Expression"), value))
                made->Scope2Expression = value;
            made->Attributes = parameters;
        }
        FRules.push_back(std::move(made));
    }
}

void TReaderPCB::ReadDifferentialPairs() {
    const InterfacePtr<IPCB_Board> board = InterfaceOf<IPCB_Board>(FServer, BoardHandle);
    if (!board) return;
    InterfacePtr<IPCB_BoardIterator> iterator = board->BoardIterator_Create();
    if (!iterator) return;
    // The iterator goes back to the board whatever happens to the read.
    struct TIteratorGuard {
        IPCB_Board* Board;
        InterfacePtr<IPCB_BoardIterator>& Iterator;
        ~TIteratorGuard() {
            try {
                Board->BoardIterator_Destroy(Iterator);
            } catch (...) {}
        }
    } guard{board.Get(), iterator};
    iterator->AddFilter_ObjectSet(TObjectSet{eDifferentialPairObject});
    const InterfacePtr<IPCB_LayerSet> layers = PCBFactory()->CreateLayerSet();
    for (int l = eV6_TopLayer; l <= eV6_Mechanical16 + 3; ++l)
        layers->Include(uint32_t(l));
    iterator->AddFilter_IPCB_LayerSet(layers);
    iterator->AddFilter_Method(0);
    for (InterfacePtr<IPCB_Primitive> object = iterator->FirstPCBObject(); object;
         object = iterator->NextPCBObject()) {
        if (object->GetState_ObjectID() != eDifferentialPairObject) continue;
        const TPcbHandle handle = HandleOf(object.Get());
        if (!handle) throw EReadPCBFailure(QStringLiteral("Invalid PCB Differential Pair object handle !!!"));
        const InterfacePtr<IPCB_DifferentialPair> pair = InterfaceOf<IPCB_DifferentialPair>(FServer, handle);
        if (!pair) throw EReadPCBFailure(QStringLiteral("Invalid PCB Differential Pair object handle !!!"));
        auto made = std::make_unique<TDifferentialPair>(Document);
        made->PCBObjectHandle = int32_t(handle);
        made->Name = pair->GetState_Name();
        const InterfacePtr<IPCB_Net> positive = pair->GetState_PositiveNet();
        const InterfacePtr<IPCB_Net> negative = pair->GetState_NegativeNet();
        if (positive && negative)
            for (const InterfacePtr<IPCB_Net>& net : {positive, negative}) {
                const QString name = net->GetState_Name();
                if (TNet* found = NetNamed(name)) made->AddMember(name, found);
            }
        FDifferentialPairs.push_back(std::move(made));
    }
}

void TReaderPCB::LinkRoomsToComponentClasses() {
    for (const auto& c : FComponentClasses) {
        auto* cls = static_cast<TComponentClass*>(c.get());
        const QString scope = QStringLiteral("InComponentClass('") + cls->Name + QStringLiteral("')");
        for (const auto& r : FRooms) {
            auto* room = static_cast<TRoom*>(r.get());
            if (room->Scope1Expression.compare(scope, Qt::CaseInsensitive) != 0) continue;
            // The model's room keeps no class of its own: the class names its room.
            cls->Room = room;
        }
    }
}

void TReaderPCB::TransferToDocument() {
    for (auto& part : FParts)
        Document->AddPart(part.release());
    FParts.clear();
    // The handle index goes with the handle order.
    FNetHandles.clear();
    std::vector<bool> ascending;
    if (FNetOrder) FNetOrder->Apply(FNets, ascending);
    FNetOrder.reset();
    HandNets(FNets, ascending, Document->Nets);
    Hand(FClassNets, Document->Nets);
    for (auto& label : FLabels)
        Document->OwnedNetItems.push_back(std::move(label));
    FLabels.clear();
    Hand(FComponentClasses, Document->ComponentClasses);
    Hand(FNetClasses, Document->NetClasses);
    Hand(FChannelClasses, Document->ChannelClasses);
    Hand(FRules, Document->Rules);
    Hand(FRooms, Document->Rooms);
    Hand(FDifferentialPairs, Document->DifferentialPairs);
    for (auto& sheet : FChannelMembers)
        Document->ChannelClassMembers.push_back(std::move(sheet));
    FChannelMembers.clear();
}

} // namespace atlasdesk
