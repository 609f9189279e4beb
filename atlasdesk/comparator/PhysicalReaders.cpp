/*
 * Fetches the primitives that the schematic and PCB editors hold for a document and turns them
 * into model objects for a comparison. A read opens the document in its editor, asks that editor's
 * server for it by path, walks an iterator and builds one object or tree per item; a step that
 * yields nothing ends the read early. Sheets and boards give flat objects, while libraries give
 * trees that are filled by recursion and hashed once complete. Editor state changed on the way,
 * such as iterators, the current part or transferred primitives, is put back by scope guards, so
 * the order in which the guards are declared matters.
 */
#include "atlasdesk/comparator/PhysicalReaders.h"

#include <array>
#include <functional>

#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace {

// Each character's term, i x Weight x code (i from 1), a 32-bit product that wraps.
int64_t CharacterTerms(const QString& Text, uint32_t Weight) {
    // The position factor makes the order of characters count: with Weight 63445, "AB" gives 65 x
    // 63445 + 2 x 66 x 63445 = 12498665, while "BA" gives 12435220. Empty text gives 0.
    int64_t sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        sum += int32_t(uint32_t(i + 1) * Weight * uint32_t(Text[i].unicode()));
    return sum;
}

// Runs Finish when it goes, whichever way the read leaves; a failure of Finish itself
// while a read's failure is on its way is dropped, so that the read's own is reported.
template <class F> class TFinally {
public:
    explicit TFinally(F AFinish)
        : FFinish(std::move(AFinish)) {}
    // A destructor is noexcept by default, and a throwing Finish would then end the program;
    // noexcept(false) lets its failure reach the caller on the normal path.
    ~TFinally() noexcept(false) {
        // More exceptions in flight than at construction means that this scope is being unwound.
        // Comparing with the stored count, not with zero, keeps the test right for a guard made
        // while an earlier exception is already unwinding.
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FFinish();
            } catch (...) {}
        } else {
            FFinish();
        }
    }
    // A copy would run Finish a second time, for example destroying one iterator twice.
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFinish;
    int FUncaught = std::uncaught_exceptions();
};

// The objects of a sheet that a comparison reads.
const sch::TSchObjectSet& SheetObjectKinds() {
    using namespace sch;
    // Built on the first call and shared afterwards, so the returned reference stays valid. A kind
    // missing here never reaches the sheet reader, since the set is its iterator's filter; the
    // library trees are not filtered by it.
    static const TSchObjectSet kinds{eNote,
                                     eProbe,
                                     eRectangle,
                                     eLine,
                                     eBusEntry,
                                     eArc,
                                     eEllipticalArc,
                                     eRoundRectangle,
                                     eImage,
                                     ePie,
                                     eTextFrame,
                                     eEllipse,
                                     eJunction,
                                     ePolygon,
                                     ePolyline,
                                     eWire,
                                     eBus,
                                     eBezier,
                                     eLabel,
                                     eNetLabel,
                                     eDesignator,
                                     eSchComponent,
                                     eParameter,
                                     eParameterSet,
                                     eSheetName,
                                     eSheetFileName,
                                     eSheet,
                                     eSymbol,
                                     eNoERC,
                                     eErrorMarker,
                                     ePin,
                                     ePort,
                                     ePowerObject,
                                     eSheetEntry,
                                     eSheetSymbol,
                                     eTaskHolder,
                                     eCrossSheetConnector,
                                     eCompileMask,
                                     eCorvaneComponent,
                                     eCorvaneLink,
                                     eCorvaneDesignator,
                                     eHarnessConnector,
                                     eHarnessEntry,
                                     eHarnessConnectorType,
                                     eSignalHarness,
                                     eCorvanePort,
                                     eHighLevelCodeSymbol,
                                     eHighLevelCodeEntry,
                                     eBlanket};
    return kinds;
}

// Objects that are not parameters are never skipped. The sheet reader and the library trees both
// ask here, so both leave out the same parameters.
bool IsSkippedParameter(ISch_BasicContainer& Object) {
    InterfacePtr<ISch_Parameter> parameter;
    return Supports(&Object, parameter) && IsVolatileSpecialString(parameter->GetState_Name());
}

// The schematic document of the path, opened (not shown) when the editor does not hold it
// and Open says so.
InterfacePtr<ISch_Document> SchDocumentOf(ISch_ServerInterface& Server, const QString& Path, bool Open) {
    // The result can still be null, after a failed opening or when Open is false; callers find out
    // when they ask it for the interface they need.
    InterfacePtr<ISch_Document> document = Server.GetSchDocumentByPath(Path);
    if (!document && Open) {
        OpenDocumentByPath(Path, false);
        document = Server.GetSchDocumentByPath(Path);
    }
    return document;
}

// Walks a PCB iterator that comes as a plain interface (groups and libraries hand theirs
// out so); nothing when it is no PCB iterator.
template <class Visit> void WalkPcbIterator(const InterfacePtr<IInterface>& Iterator, Visit&& Visitor) {
    InterfacePtr<IPCB_AbstractIterator> iterator;
    if (!Iterator || !Supports(Iterator, iterator)) return;
    // Set before FirstPCBObject, so that the walk starts with the filter in place.
    iterator->SetState_FilterAll();
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
        Visitor(*p);
}

template <class Visit> void ForEachGroupMember(IPCB_Group& Group, Visit&& Visitor) {
    InterfacePtr<IInterface> iterator = Group.GroupIterator_Create();
    // The guard stands before the walk, so a visitor that throws still gets the iterator
    // destroyed. It captures by reference and must stay in the same scope as the iterator.
    TFinally destroy([&] {
        if (iterator) Group.GroupIterator_Destroy(iterator);
    });
    WalkPcbIterator(iterator, Visitor);
}

// Makes a fresh iterator per call, which lets the library reader walk the footprints twice, first
// to count and then to read.
template <class Visit> void ForEachFootprint(IPCB_Library& Library, Visit&& Visitor) {
    InterfacePtr<IInterface> iterator = Library.LibraryIterator_Create();
    TFinally destroy([&] {
        if (iterator) Library.LibraryIterator_Destroy(iterator);
    });
    WalkPcbIterator(iterator, Visitor);
}

template <class Visit>
void ForEachSchObject(ISch_BasicContainer& Container, const InterfacePtr<ISch_Iterator>& Made,
                      Visit&& Visitor) {
    // The caller makes the iterator, to set its filter and depth first, but gives it up here: it
    // is destroyed when the walk ends and must not be used again. Container must be the object
    // that made it.
    InterfacePtr<ISch_Iterator> iterator = Made;
    if (!iterator) return;
    TFinally destroy([&] { Container.SchIterator_Destroy(iterator); });
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject())
        Visitor(*object);
}

// The children of a schematic object, first level, every kind, special strings left out.
void ReadSchChildren(THashedSCHObject& Parent, ISch_BasicContainer& Object) {
    InterfacePtr<ISch_Iterator> iterator = Object.SchIterator_Create();
    if (iterator) {
        iterator->SetState_FilterAll();
        // One level per call, because the recursion below goes down by itself; a deeper walk would
        // add grandchildren both here and under their own parent.
        iterator->SetState_IterationDepth(sch::eIterateFirstLevel);
    }
    ForEachSchObject(Object, iterator, [&](ISch_BasicContainer& child) {
        // If the iterator yields the container itself, taking it as a child would recurse without
        // end. A skipped parameter is left out together with whatever lies below it.
        if (&child == &Object || IsSkippedParameter(child)) return;
        THashedSCHObject* made = Parent.AddSCHChild(Parent.OwnerDocument, &child);
        ReadSchChildren(*made, child);
    });
}

// The members of every group below a PCB primitive, as children.
void ReadPcbChildren(THashedPCBObject& Parent, IPCB_Primitive& Primitive) {
    InterfacePtr<IPCB_Group> group;
    // A primitive that is no group has no members, which is where the recursion ends.
    if (!Supports(&Primitive, group)) return;
    ForEachGroupMember(*group, [&](IPCB_Primitive& member) {
        // Guards against endless recursion should a group list itself among its members.
        if (&member == &Primitive) return;
        THashedPCBObject* made = Parent.AddPCBChild(Parent.OwnerDocument, &member);
        ReadPcbChildren(*made, member);
    });
}

// A progress run inside a status-bar update, ended however the read ends.
class TReadProgress {
public:
    // The constructor does not start the progress run: the readers call ProgressInit later, when
    // they have counted their items. The destructor closes in reverse, the progress first and the
    // status-bar update around it last.
    TReadProgress() { StatusBarBeginUpdate(); }
    ~TReadProgress() {
        ProgressFinish();
        StatusBarEndUpdate();
    }
    TReadProgress(const TReadProgress&) = delete;
    TReadProgress& operator=(const TReadProgress&) = delete;
};

} // namespace

int32_t PcbPrimitiveHash(int32_t ObjectId, const std::array<int32_t, 4>& Bounds, int32_t Layer,
                         const QString& Identifier, const QString& Descriptor) {
    // Every term is a 32-bit product that wraps; the sum is exact in 64 bits (a few
    // thousand terms below 2^31 each) and is kept as its low 32 bits.
    const auto product = [](int32_t A, int32_t B) { return int64_t(int32_t(uint32_t(A) * uint32_t(B))); };
    // Products wrap on their own before they are added: object id 64 gives 2141033344, which still
    // fits, while 65 gives 2174486990, which wraps to -2120480306.
    int64_t sum = product(ObjectId, 33453646);
    // Bounds comes as left, top, right, bottom, the order in which ReadPrimitive fills it. The
    // four share one weight, so the order of the loop below does not affect the sum.
    const int32_t left = Bounds[0], top = Bounds[1], right = Bounds[2], bottom = Bounds[3];
    for (int32_t value : {left, right, top, bottom})
        sum += product(value, 1203674);
    sum += product(Layer, 854656);
    sum += CharacterTerms(Identifier, 63445u) + CharacterTerms(Descriptor, 4955u);
    // Going through unsigned types drops the high half without signed overflow: a sum of 2^32 + 5
    // becomes 5, and -1 stays -1.
    return int32_t(uint32_t(uint64_t(sum)));
}

bool IsVolatileSpecialString(const QString& ParameterName) {
    for (const char* name : {"CurrentTime", "CurrentDate", "DocumentFullPathAndName", "DocumentName"})
        if (SameText(ParameterName, QLatin1String(name))) return true;
    return false;
}

void ReadSheetSize(TSourceDocument& Target, ISch_Document& Sheet, ISch_Preferences* Preferences) {
    // A custom sheet never consults the preferences, so they may be null for it.
    if (Sheet.GetState_UseCustomSheet()) {
        Target.SheetWidth = Sheet.GetState_CustomX();
        Target.SheetHeight = Sheet.GetState_CustomY();
        Target.SheetZonesX = Sheet.GetState_CustomXZones();
        Target.SheetZonesY = Sheet.GetState_CustomYZones();
    } else if (Preferences) {
        const sch::TSheetStyle style = Sheet.GetState_SheetStyle();
        Target.SheetWidth = Preferences->Get_SheetStyle_XSize(style);
        Target.SheetHeight = Preferences->Get_SheetStyle_YSize(style);
        Target.SheetZonesX = Preferences->Get_SheetStyle_XZones(style);
        Target.SheetZonesY = Preferences->Get_SheetStyle_YZones(style);
    }
    // Done after either source of the size, so custom and style sizes turn alike: 1500 by 950 with
    // orientation 1 is stored as 950 by 1500.
    if (Sheet.GetState_WorkspaceOrientation() == 1) std::swap(Target.SheetWidth, Target.SheetHeight);
}

// ---------------------------------------------------------------- TPhysicalReader

TPhysicalReader::TPhysicalReader(TSourceDocument* ADocument)
    : TAbstractObject(ADocument) {}

// The checks run from left to right, so a reader without a document, or a document without a path,
// answers false before any opening is tried. The qualified call runs TSourceDocument's own
// LoadDocument even where a derived document class overrides it.
bool TPhysicalReader::OpenInEditor() {
    return OwnerDocument && !OwnerDocument->FullPath().isEmpty() &&
           OwnerDocument->TSourceDocument::LoadDocument();
}

template <class T>
T* TPhysicalReader::Keep(std::unique_ptr<T> Object, TConnectiveList& List, TPhysicalObjectStore& Store) {
    // The raw pointer is taken first because the move empties Object. The store comes before the
    // list: if Add throws, the object already has an owner, and if push_back throws, the list
    // holds no pointer to a freed object.
    T* kept = Object.get();
    Store.push_back(std::move(Object));
    List.Add(kept);
    return kept;
}

// ---------------------------------------------------------------- sheets

TReaderPhysicalSchematic::TReaderPhysicalSchematic(TSourceDocument* ADocument)
    : TPhysicalReader(ADocument) {
    ObjectId = eIdReaderSCH;
}

void TReaderPhysicalSchematic::Read(TConnectiveList& List, TPhysicalObjectStore& Store) {
    if (!OpenInEditor()) return;
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return;
    InterfacePtr<ISch_Sheet> sheet;
    if (!Supports(SchDocumentOf(*server, Document().FullPath(), true), sheet)) return;
    // The handle is set on the model document before the objects are read, and so is the sheet
    // size below.
    Document().SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(sheet.Get()));
    ReadSheetSize(Document(), *sheet, server->GetState_SchPreferences().Get());

    InterfacePtr<ISch_Iterator> iterator = sheet->SchIterator_Create();
    // A null iterator is passed on as it is; ForEachSchObject then visits nothing.
    if (iterator) {
        iterator->SetState_IterationDepth(sch::eIterateFirstLevel);
        iterator->AddFilter_ObjectSet(SheetObjectKinds());
    }
    ForEachSchObject(*sheet, iterator, [&](ISch_BasicContainer& object) {
        InterfacePtr<ISch_GraphicalObject> graphical;
        // Objects without the graphical interface are passed over, since ReadSchObject is given
        // that interface.
        if (IsSkippedParameter(object) || !Supports(&object, graphical)) return;
        auto made = std::make_unique<TExternalObject>(&Document());
        made->ObjectKind = eIdDocumentSCH;
        made->ReadSchObject(graphical.Get());
        Keep(std::move(made), List, Store);
    });
}

// ---------------------------------------------------------------- boards

TReaderPhysicalPcb::TReaderPhysicalPcb(TSourceDocument* ADocument)
    : TPhysicalReader(ADocument) {
    ObjectId = eIdReaderPCB;
}

// Decides in three steps: members of a component, polygon, coordinate or dimension are refused,
// then arcs, vias and tracks of a net, then kinds outside the list at the end. Other kinds in a
// net are not refused for that and go on to the last test.
bool TReaderPhysicalPcb::IsReadAlone(IPCB_Primitive& Primitive) {
    if (Primitive.GetState_InComponent() || Primitive.GetState_InPolygon() ||
        Primitive.GetState_InCoordinate() || Primitive.GetState_InDimension())
        return false;
    const TObjectId id = Primitive.GetState_ObjectID();
    if (Primitive.GetState_InNet() && (id == eArcObject || id == eViaObject || id == eTrackObject))
        return false;
    // The ranges rest on the numeric order of the object ids: a new id placed between two ends
    // would be read without a change here.
    return (id >= eArcObject && id <= eFillObject) || (id >= eNetObject && id <= eCoordinateObject) ||
           id == eFromToObject || id == eDifferentialPairObject ||
           (id >= eEmbeddedObject && id <= eSplitPlaneObject);
}

void TReaderPhysicalPcb::ReadPrimitive(TExternalObject& Object, IPCB_Primitive& Primitive) {
    InterfacePtr<IPCB_Group> group;
    const bool isGroup = Supports(&Primitive, group);
    // Comes before BoundingRectangle, whose result goes into both the bounds and the hash.
    if (isGroup) group->SetState_XSizeYSize();
    Object.ObjectKind = eIdDocumentPCB;
    Object.PCBPrimitive = InterfacePtr<IPCB_Primitive>(&Primitive);
    Object.Selected = Primitive.GetState_Selected();
    const TPcbCoordRect r = Primitive.BoundingRectangle();
    Object.Bounds = {r.left, r.top, r.right, r.bottom};
    // ObjectKind above says which sort of document the object comes from; the primitive's own kind
    // is kept here and is the one that is hashed.
    Object.EditorObjectKind = Primitive.GetState_ObjectID();
    Object.Identifier = Primitive.GetState_Identifier();
    Object.DescriptionText = Primitive.GetState_DescriptorString();
    Object.Layer = Primitive.GetState_Layer();
    Object.Hash = PcbPrimitiveHash(Object.EditorObjectKind, Object.Bounds, Object.Layer, Object.Identifier,
                                   Object.DescriptionText);
    // Groups other than nets and components keep the hash of their own fields, so a change in
    // their members alone does not enter it.
    if (!isGroup || !(Supports<IPCB_Net>(&Primitive) || Supports<IPCB_Component>(&Primitive))) return;
    // Unsigned, so that the additions wrap by rule. A sum does not depend on the order of the
    // members: an own hash of 100 with members 30 and -50 gives 80 either way round.
    uint32_t hash = uint32_t(Object.Hash);
    // One scratch object serves all members, as just its hash is wanted and ReadPrimitive sets it
    // anew each time. A member that is itself a net or component uses a scratch of its own in the
    // nested call.
    TExternalObject member(Object.OwnerDocument);
    ForEachGroupMember(*group, [&](IPCB_Primitive& p) {
        // The group's own hash is already in the sum, and reading the group again from here would
        // never end.
        if (&p == &Primitive) return;
        ReadPrimitive(member, p);
        hash += uint32_t(member.Hash);
    });
    Object.Hash = int32_t(hash);
}

// Read and ReadInHashOrder both come through here, so they see the same primitives in the same
// order.
void TReaderPhysicalPcb::ForEachPrimitive(const std::function<void(IPCB_Primitive& Primitive)>& Visit) {
    if (!OpenInEditor()) return;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return;
    InterfacePtr<IPCB_Board> board = server->GetPCBBoardByPath(Document().FullPath());
    if (!board) {
        OpenDocumentByPath(Document().FullPath(), false);
        board = server->GetPCBBoardByPath(Document().FullPath());
    }
    if (!board) return;

    InterfacePtr<IPCB_BoardIterator> iterator = board->BoardIterator_Create();
    if (!iterator) return;
    // Declared after the null test and before the walk: it always has an iterator to destroy, also
    // when Visit throws.
    TFinally destroy([&] { board->BoardIterator_Destroy(iterator); });
    iterator->SetState_FilterAll();
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
        if (IsReadAlone(*p)) Visit(*p);
}

void TReaderPhysicalPcb::Read(TConnectiveList& List, TPhysicalObjectStore& Store) {
    ForEachPrimitive([&](IPCB_Primitive& p) {
        auto made = std::make_unique<TExternalObject>(&Document());
        ReadPrimitive(*made, p);
        Keep(std::move(made), List, Store);
    });
}

namespace {

// Places 0 .. n-1 in the signed order of Keys, equal keys in their order: four counting
// passes of a byte each, so a large board sorts in linear time.
std::vector<uint32_t> StableOrderOf(const std::vector<int32_t>& Keys) {
    // Keys 5, -1, 5 give the places 1, 0, 2: the negative key first, then the equal keys as they
    // came. No keys give an empty order.
    std::vector<uint32_t> order(Keys.size()), next(Keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    // The lowest byte goes first. Each pass keeps the order of equal digits, so the work of
    // earlier passes survives as the tie-break for the higher bytes.
    for (int shift = 0; shift < 32; shift += 8) {
        // The sign bit flipped: signed order as unsigned.
        const auto digit = [&](uint32_t I) { return ((uint32_t(Keys[I]) ^ 0x80000000u) >> shift) & 0xFFu; };
        // Counts go one slot above their digit, hence 257 slots. After the running sum, start[d]
        // is the number of keys with a smaller digit, the first place for digit d: digits 5, 255,
        // 5 give start[5] = 0 and start[255] = 2.
        std::array<size_t, 257> start{};
        for (const uint32_t i : order)
            ++start[digit(i) + 1];
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        // Walking in the present order and moving the digit's start on by one after each placement
        // is what keeps the sort stable.
        for (const uint32_t i : order)
            next[start[digit(i)]++] = i;
        order.swap(next);
    }
    return order;
}

} // namespace

void TReaderPhysicalPcb::ReadInHashOrder(TConnectiveList& List, TPhysicalObjectStore& Store) {
    // The fields are taken first and the objects made in the end in hash order: the model
    // carves its objects in the order they are made, so the comparison's walks of the
    // sorted lists then go through memory in order rather than across all of it.
    struct TFields {
        InterfacePtr<IPCB_Primitive> Primitive;
        QString Identifier, Descriptor;
        std::array<int32_t, 4> Bounds;
        int32_t Kind, Layer;
        bool Selected;
    };
    std::vector<TFields> read;
    // Runs parallel to read: the same index means the same primitive, so the two must grow
    // together.
    std::vector<int32_t> hashes;
    // Refilled for each primitive. Its strings and pointer are moved out below, which is harmless
    // because ReadPrimitive assigns those fields again before they are next used.
    TExternalObject scratch(&Document());
    ForEachPrimitive([&](IPCB_Primitive& p) {
        ReadPrimitive(scratch, p);
        read.push_back({std::move(scratch.PCBPrimitive), std::move(scratch.Identifier),
                        std::move(scratch.DescriptionText), scratch.Bounds, scratch.EditorObjectKind,
                        scratch.Layer, scratch.Selected});
        hashes.push_back(scratch.Hash);
    });
    // Besides sparing regrowth, this keeps push_back below from having to allocate, so it cannot
    // fail after the list has already taken the pointer.
    Store.reserve(Store.size() + read.size());
    // Each index occurs once in the order, so the fields can be moved out of read.
    for (const uint32_t i : StableOrderOf(hashes)) {
        TFields& fields = read[i];
        auto made = std::make_unique<TExternalObject>(&Document());
        made->ObjectKind = eIdDocumentPCB;
        made->PCBPrimitive = std::move(fields.Primitive);
        made->Selected = fields.Selected;
        made->Bounds = fields.Bounds;
        made->EditorObjectKind = fields.Kind;
        made->Identifier = std::move(fields.Identifier);
        made->DescriptionText = std::move(fields.Descriptor);
        made->Layer = fields.Layer;
        made->Hash = hashes[i];
        // Append keeps the order worked out here, where Keep would go through Add. The hash was
        // carried over above, not computed again.
        List.Append(made.get());
        Store.push_back(std::move(made));
    }
}

// ---------------------------------------------------------------- schematic libraries

TReaderPhysicalSchLib::TReaderPhysicalSchLib(TSourceDocument* ADocument)
    : TPhysicalReader(ADocument) {
    ObjectId = eIdReaderSCHLIB;
}

void TReaderPhysicalSchLib::Read(TConnectiveList& List, TPhysicalObjectStore& Store) {
    if (!OpenInEditor()) return;
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return;
    InterfacePtr<ISch_Lib> library;
    // Open is false: a library that the server does not hold after OpenInEditor ends the read.
    if (!Supports(SchDocumentOf(*server, Document().FullPath(), false), library)) return;
    Document().SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(library.Get()));
    ReadSheetSize(Document(), *library, server->GetState_SchPreferences().Get());

    // Declared before the guards below, so it is destroyed after them: the primitives are back in
    // the editor before the progress ends.
    TReadProgress progress;
    int32_t count = 0;
    // Makes a new iterator at each call, since ForEachSchObject destroys the one it gets; the
    // count and the read each need their own.
    const auto components = [&](auto&& Visit) {
        InterfacePtr<ISch_Iterator> iterator = library->SchLibIterator_Create();
        if (iterator) iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
        ForEachSchObject(*library, iterator, Visit);
    };
    components([&](ISch_BasicContainer&) { ++count; });
    ProgressInit(QStringLiteral("Fetching Schematic Library Data (") + Document().FileName() + u')', count);

    library->TransferComponentsPrimitivesBackFromEditor();
    // Set up after the transfer, so the primitives are handed back just when taking them from the
    // editor went through.
    TFinally handBack([&] { library->TransferComponentsPrimitivesToEditor(); });
    components([&](ISch_BasicContainer& object) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(&object, component)) return;
        // Remembered for the guard, which puts the part back at the end of this visit, before the
        // next component and before the library hands its primitives back.
        const int32_t partId = component->GetState_CurrentPartID();
        TFinally restore([&] {
            component->SetState_CurrentPartID(partId);
            component->UpdatePrimitivesAccessibility();
        });
        // Each component is read with part 1 current, so its tree does not depend on the part last
        // shown in the editor.
        component->SetState_CurrentPartID(1);
        component->UpdatePrimitivesAccessibility();
        auto tree = std::make_unique<THashedSCHObject>(&Document(), &object);
        ReadSchChildren(*tree, object);
        // Runs on the root when the whole tree stands; a child added later would come after the
        // hashing.
        tree->ComputeHashes();
        // Handed over last: if an earlier step throws, the unfinished tree is freed here and
        // neither the store nor the list sees it.
        Keep(std::move(tree), List, Store);
        ProgressStep();
    });
}

// ---------------------------------------------------------------- PCB libraries

TReaderPhysicalPCBLIB::TReaderPhysicalPCBLIB(TSourceDocument* ADocument)
    : TPhysicalReader(ADocument) {
    ObjectId = eIdReaderPCBLIB;
}

void TReaderPhysicalPCBLIB::Read(TConnectiveList& List, TPhysicalObjectStore& Store) {
    if (!OpenInEditor()) return;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return;
    // Looked up once, without a second attempt at opening; a null result leaves list and store as
    // they were.
    const InterfacePtr<IPCB_Library> library = server->GetPCBLibraryByPath(Document().FullPath());
    if (!library) return;

    TReadProgress progress;
    int32_t count = 0;
    ForEachFootprint(*library, [&](IPCB_Primitive&) { ++count; });
    ProgressInit(QStringLiteral("Fetching PCB Library Data (") + Document().FileName() + u')', count);

    // The footprint open in the editor keeps its latest primitives on the board until
    // they are taken back; they go back onto the board however the read ends.
    const InterfacePtr<IPCB_LibComponent> current = library->GetState_CurrentComponent();
    // No footprint may be current, so the guard repeats the test before it gives anything back.
    if (current) current->TransferAllPrimitivesBackFromBoard();
    TFinally handBack([&] {
        if (current) current->TransferAllPrimitivesOntoBoard();
    });
    ForEachFootprint(*library, [&](IPCB_Primitive& primitive) {
        InterfacePtr<IPCB_LibComponent> footprint;
        if (!Supports(&primitive, footprint)) return;
        // Called before the tree is made from the footprint, as ReadPrimitive does for groups
        // before it takes their bounds.
        footprint->SetState_XSizeYSize();
        auto tree = std::make_unique<THashedPCBObject>(&Document(), &primitive);
        ReadPcbChildren(*tree, primitive);
        tree->ComputeHashes();
        Keep(std::move(tree), List, Store);
        ProgressStep();
    });
}

} // namespace atlasdesk
