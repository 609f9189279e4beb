#include "atlasdesk/model/ExternalObjects.h"

#include <algorithm>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

uint32_t WeightedSum(const QString& Text, uint32_t Weight) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        sum += uint32_t(Text[i].unicode()) * (uint32_t(i + 1) * Weight);
    return sum;
}

// The images of the schematic editor's object kinds the model shows.
int32_t SchObjectImageIndex(int32_t Kind) {
    switch (Kind) {
    case 18: // wire
        return 1;
    case 19: // bus
        return 92;
    case 22: // net label
        return 22;
    case 24: // component
        return 20;
    case 25: // parameter
        return 24;
    case 35: // pin
        return 19;
    default:
        return 72;
    }
}

} // namespace

TExternalObject::TExternalObject(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdExternalObject;
}

TExternalObject::~TExternalObject() {
    DetachAdapter();
}

int32_t TExternalObject::ComputeHash(int32_t Kind, const std::array<int32_t, 4>& Bounds,
                                     const QString& Identifier, const QString& Description) {
    uint32_t hash = uint32_t(Kind) * 33453646u;
    for (int32_t value : Bounds)
        hash += uint32_t(value) * 1203674u;
    hash += WeightedSum(Identifier, 63445u) + WeightedSum(Description, 4955u);
    return int32_t(hash);
}

void TExternalObject::ReadSchObject(ISch_GraphicalObject* Object) {
    if (!Object) return;
    SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    Selected = Object->GetState_Selection();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Object->BoundingRectangle(x1, y1, x2, y2);
    Bounds = {x1, y2, x2, y1};
    EditorObjectKind = Object->GetState_ObjectId();
    Identifier = Object->GetState_IdentifierString();
    InterfacePtr<ISch_Parameter> parameter;
    DescriptionText = Supports(Object, parameter)
                          ? parameter->GetState_Name() + u' ' + Object->GetState_DescriptionString()
                          : Object->GetState_DescriptionString();
    Hash = ComputeHash(EditorObjectKind, Bounds, Identifier, DescriptionText);
    AddComponentChildHashes();
}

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
        if (!Supports(object, graphical) || graphical.Get() == component.Get()) continue;
        child.ReadSchObject(graphical.Get());
        hash += uint32_t(child.Hash);
        child.Hash = 0;
    }
    Hash = int32_t(hash);
    component->SchIterator_Destroy(iterator);
}

int32_t TExternalObject::AddGroupedObject(TAbstractObject* Object) {
    if (!Object) return -1;
    const int64_t id = Object->SerialId();
    auto at = std::lower_bound(FGroupedIds.begin(), FGroupedIds.end(), id);
    if (at == FGroupedIds.end() || *at != id) at = FGroupedIds.insert(at, id);
    return int32_t(at - FGroupedIds.begin());
}

TAbstractObject* TExternalObject::GroupedObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FGroupedIds.size()) return nullptr;
    return FindLiveObject(FGroupedIds[size_t(Index)]);
}

QString TExternalObject::GetLongDescriptor() {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (SCHObjectHandle && Supports(SCHObjectHandle, graphical)) {
        const QString identifier = graphical->GetState_IdentifierString();
        return identifier.isEmpty() ? QStringLiteral("External Object")
                                    : QStringLiteral("External Object ") + identifier;
    }
    if (!FGroupedIds.empty()) return QString::number(FGroupedIds.size()) + QStringLiteral(" Objects");
    return QStringLiteral("External Object");
}

int32_t TExternalObject::GetImageIndex() {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (SCHObjectHandle && Supports(SCHObjectHandle, graphical))
        return SchObjectImageIndex(graphical->GetState_ObjectId());
    return FGroupedIds.empty() ? 4 : 32;
}

} // namespace atlasdesk
