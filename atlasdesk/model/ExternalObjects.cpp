/*
 * Takes a snapshot of an editor object, condenses it into one integer hash and names it for
 * display. Reading fills the fields first, then hashes them, then adds the hashes of a component's
 * children, each read through the same routine. The editor handle stays with the object, and the
 * descriptor and the image ask it again instead of using the stored fields. Grouped objects are
 * kept as serial ids, not pointers, and looked up on each access.
 */
#include "atlasdesk/model/ExternalObjects.h"

#include <algorithm>

#include "atlasdesk/model/TextCompare.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/schematic/Rt_SchematicTexts.h"
#include "rtl/schematic/Rt_SchematicTypes.h"

namespace atlasdesk {

namespace {

// Each character counts by its position, so the same letters in another order usually give another
// sum: with weight 1, "AB" gives 65 + 2 * 66 = 197 and "BA" gives 66 + 2 * 65 = 196. The
// arithmetic is unsigned, so long texts wrap around without undefined behaviour.
uint32_t WeightedSum(const QString& Text, uint32_t Weight) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        sum += uint32_t(Text[i].unicode()) * (uint32_t(i + 1) * Weight);
    return sum;
}

int32_t SchKindImageIndex(int32_t Kind) {
    using namespace sch;
    switch (Kind) {
    case eProbe:
    case eParameter:
    case eParameterSet:
    case eParameterList:
        return 24;
    case eRectangle:
        return 71;
    case eLine:
    case ePolyline:
    case eWire:
        return 1;
    case eBusEntry:
        return 34;
    case eTextFrame:
        return 18;
    case eBus:
        return 92;
    case eLabel:
    case eNetLabel:
        return 22;
    case eSchComponent:
    case eCorvaneComponent:
        return 20;
    case eSheet:
        // Document images are looked up by name, unlike the fixed indexes of the other kinds.
        return GetImageIndexByName(QStringLiteral("SCH"));
    case eSchLib:
        return GetImageIndexByName(QStringLiteral("SCHLIB"));
    case eNoERC:
    case eErrorMarker:
        return 4;
    case ePin:
        return 19;
    case ePort:
        return 17;
    case ePowerObject:
        return 16;
    case eSheetEntry:
        return 14;
    case eSheetSymbol:
        return 13;
    case eCrossSheetConnector:
        return 91;
    case eCompileMask:
    case eBlanket:
        return 3;
    case eHighLevelCodeSymbol:
        return 155;
    case eHighLevelCodeEntry:
        return 153;
    default:
        return 72;
    }
}

} // namespace

int32_t SchObjectImageIndex(ISch_GraphicalObject* Object) {
    return Object ? SchKindImageIndex(Object->GetState_ObjectId()) : 72;
}

int32_t PcbObjectImageIndex(IPCB_Primitive* Primitive) {
    if (!Primitive) return 72;
    switch (Primitive->GetState_ObjectID()) {
    case ePadObject:
    case eViaObject:
        return 41;
    case eConnectionObject:
        return 4;
    case eComponentObject:
        return 20;
    default:
        return 72;
    }
}

// Both class checks must come before the casts, since the hash exists only on external objects.
int CompareFirstIntegerFields(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B || !A->InheritsFrom(TExternalObject::StaticClass()) ||
        !B->InheritsFrom(TExternalObject::StaticClass()))
        return 0;
    return CompareIntegers(static_cast<TExternalObject*>(A)->Hash, static_cast<TExternalObject*>(B)->Hash);
}

TExternalObject::TExternalObject(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdExternalObject;
}

TExternalObject::~TExternalObject() {
    DetachAdapter();
}

// For kind 1, zero bounds, identifier "A" and no description the hash is 33453646 + 65 * 63445 =
// 37577571. Different contents can share a hash, so equal values suggest equal objects but do not
// prove it. Changing a factor makes new hashes incomparable with ones computed before.
int32_t TExternalObject::ComputeHash(int32_t Kind, const std::array<int32_t, 4>& Bounds,
                                     const QString& Identifier, const QString& Description) {
    uint32_t hash = uint32_t(Kind) * 33453646u;
    for (int32_t value : Bounds)
        hash += uint32_t(value) * 1203674u;
    hash += WeightedSum(Identifier, 63445u) + WeightedSum(Description, 4955u);
    return int32_t(hash);
}

// A null object leaves the fields as they were. The order matters: the hash needs the kind, bounds
// and both texts, and the child pass needs the handle and the object's own hash to add to.
void TExternalObject::ReadSchObject(ISch_GraphicalObject* Object) {
    if (!Object) return;
    SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    Selected = Object->GetState_Selection();
    const sch::TCoordRect r = Object->BoundingRectangle();
    Bounds = {r.Left, r.Top, r.Right, r.Bottom};
    EditorObjectKind = Object->GetState_ObjectId();
    Identifier = Object->GetState_IdentifierString();
    DescriptionText = ReadDescription(Object);
    Hash = ComputeHash(EditorObjectKind, Bounds, Identifier, DescriptionText);
    AddComponentChildHashes();
}

QString TExternalObject::ReadDescription(ISch_GraphicalObject* Object) const {
    return SchObjectDescriptor(Object, [](const sch::TLocation& Vertex) {
        return QStringLiteral("(%1,%2)").arg(Vertex.X).arg(Vertex.Y);
    });
}

// The parameter test comes first and ends the routine. A polygon described as "Poly" with vertices
// (1,2) and (3,4) reads "Poly|(1,2)(3,4)" when VertexText writes coordinates in that form.
QString SchObjectDescriptor(ISch_BasicContainer* Object,
                            const std::function<QString(const sch::TLocation& Vertex)>& VertexText) {
    InterfacePtr<ISch_Parameter> parameter;
    if (Supports(Object, parameter))
        return parameter->GetState_Name() + u' ' + Object->GetState_DescriptionString();
    QString description = Object->GetState_DescriptionString();
    InterfacePtr<ISch_Polygon> polygon;
    if (!Supports(Object, polygon)) return description;
    const int32_t count = polygon->GetState_VerticesCount();
    if (count > 0 && !description.isEmpty()) description += u'|';
    // The editor numbers vertices from 1, so the count itself is a valid index.
    for (int32_t i = 1; i <= count; ++i)
        description += VertexText(polygon->GetState_Vertex(i));
    return description;
}

// Does nothing for an object that is not a component. The sum does not depend on the order in
// which the iterator delivers the children. It adds to the present hash, so a second call without
// reading the object again counts the children twice.
void TExternalObject::AddComponentChildHashes() {
    InterfacePtr<ISch_Component> component;
    if (!SCHObjectHandle || !Supports(SCHObjectHandle, component)) return;
    InterfacePtr<ISch_Iterator> iterator = component->SchIterator_Create();
    if (!iterator) return;
    TExternalObject child(OwnerDocument);
    uint32_t hash = uint32_t(Hash);
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject()) {
        InterfacePtr<ISch_GraphicalObject> graphical;
        // The component itself must be skipped if the iterator delivers it: reading it as its own
        // child would start this pass again without end.
        if (!Supports(object, graphical) || graphical.Get() == component.Get()) continue;
        child.ReadSchObject(graphical.Get());
        hash += uint32_t(child.Hash);
        child.Hash = 0;
    }
    Hash = int32_t(hash);
    component->SchIterator_Destroy(iterator);
}

// The list stays sorted by id, which the binary search needs. The index returned holds only until
// a smaller id goes in: with ids 5 and 9, adding 7 returns 1 and moves 9 from index 1 to 2.
int32_t TExternalObject::AddGroupedObject(TAbstractObject* Object) {
    if (!Object) return -1;
    const int64_t id = Object->SerialId();
    auto at = std::lower_bound(FGroupedIds.begin(), FGroupedIds.end(), id);
    if (at == FGroupedIds.end() || *at != id) at = FGroupedIds.insert(at, id);
    return int32_t(at - FGroupedIds.begin());
}

// A freed object still takes up an index and is part of the count, so callers must expect null
// inside the range.
TAbstractObject* TExternalObject::GroupedObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FGroupedIds.size()) return nullptr;
    return FindLiveObject(FGroupedIds[size_t(Index)]);
}

// The first source that answers wins: the schematic object, then the number of grouped objects,
// then the PCB primitive, then a fixed text.
QString TExternalObject::GetLongDescriptor() {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (SCHObjectHandle && Supports(SCHObjectHandle, graphical)) {
        const QString kind = sch::GetStateString_ObjectId(graphical->GetState_ObjectId());
        const QString identifier = graphical->GetState_IdentifierString();
        return identifier.isEmpty() ? kind : kind + u' ' + identifier;
    }
    if (!FGroupedIds.empty()) return QString::number(FGroupedIds.size()) + QStringLiteral(" Objects");
    if (PCBPrimitive) {
        const QString kind = GetStateString_PcbObjectId(PCBPrimitive->GetState_ObjectID());
        const QString descriptor = PCBPrimitive->GetState_DescriptorString();
        return descriptor.isEmpty() ? kind : kind + u' ' + descriptor;
    }
    return QStringLiteral("External Object");
}

void TExternalObject::ClearEditorHandles() {
    TConnective::ClearEditorHandles();
    PCBPrimitive = nullptr;
}

int32_t TExternalObject::GetImageIndex() {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (SCHObjectHandle && Supports(SCHObjectHandle, graphical)) return SchObjectImageIndex(graphical.Get());
    // Without a schematic object, the image depends on whether anything is grouped here.
    return FGroupedIds.empty() ? 4 : 32;
}

} // namespace atlasdesk
