/*
 * Keeps a symbol's footprint as one child object whose Text holds the whole "library:name" string,
 * split or joined on demand. The link object stores no copy of it: reads and writes go through to
 * the model. SyncFootprintModel brings the child into line with the Footprint field, so it has to
 * run again after that field's text changes.
 */
#include "editors/sch/SchFootprintModels.h"

#include "editors/sch/SchLinks.h"
#include "platform/NotSupported.h"

namespace sch_editor {

// FModel is a bare reference; FHeld keeps the model alive as long as a caller holds the link.
TSchDatafileLink::TSchDatafileLink(TSchFootprintModel& AModel)
    : FModel(AModel)
    , FHeld(static_cast<ISch_BasicContainer*>(&AModel)) {}

TSchDatafileLink::~TSchDatafileLink() = default;

QString TSchDatafileLink::GetState_EntityName() {
    return FModel.GetState_ModelName();
}

QString TSchDatafileLink::GetState_Location() {
    return FModel.Library();
}

void TSchDatafileLink::SetState_Location(const QString& AValue) {
    if (FModel.Sheet)
        throw ENotSupported(QStringLiteral("a symbol's footprint library changes through a change order"));
    FModel.SetLibrary(AValue);
}

TSchFootprintModel::TSchFootprintModel(const QString& ALibraryId)
    : TSchObjectT(sch::eImplementation, ALibraryId) {}

TSchFootprintModel::~TSchFootprintModel() = default;

void TSchDatafileLink::SetState_EntityName(const QString& AValue) {
    FModel.SetState_ModelName(AValue);
}

void TSchDatafileLink::SetState_FileKind(const QString& AValue) {
    if (AValue.compare(GetState_FileKind(), Qt::CaseInsensitive) != 0)
        throw Exception(
            QStringLiteral("%1: a KiCad 6 symbol links a footprint (PCBLIB) and no other model").arg(AValue));
}

// Each call makes a new link, and the index and colon tests agree with GetState_DatafileLinkCount.
InterfacePtr<ISch_ModelDatafileLink> TSchFootprintModel::GetState_SchDatafileLink(int32_t I) {
    if (I != 0 || !Text.contains(u':')) return nullptr;
    return InterfacePtr<ISch_ModelDatafileLink>(new TSchDatafileLink(*this));
}

void TSchFootprintModel::SetLibrary(const QString& ALibrary) {
    // Taken before Text is overwritten: "A:R1" given library "B" becomes "B:R1", given an empty
    // one "R1".
    const QString name = GetState_ModelName();
    Text = ALibrary.isEmpty() ? name : ALibrary + u':' + name;
}

InterfacePtr<ISch_BasicContainer> TSchFootprintModel::Replicate() {
    return InterfacePtr<ISch_BasicContainer>(new TSchFootprintModel(Text));
}

void TSchFootprintModel::SetState_ModelName(const QString& AValue) {
    const QString name = AValue.section(u':', -1);
    // With Text "A:R1", "R2" gives "A:R2", while "B:R2" replaces both halves.
    Text = AValue.contains(u':') || !Text.contains(u':') ? AValue : Text.section(u':', 0, 0) + u':' + name;
}

void TSchFootprintModel::AddDataFileLink(const QString& AEntityName, const QString& ALocation,
                                         const QString&) {
    // An empty name keeps the present one; a library prefix in it is dropped in favour of
    // ALocation.
    const QString name = AEntityName.isEmpty() ? GetState_ModelName() : AEntityName.section(u':', -1);
    Text = ALocation.isEmpty() ? name : ALocation + u':' + name;
}

void SyncFootprintModel(TSchComponent& Component) {
    const QString footprint = ComponentFieldValue(Component, QStringLiteral("Footprint"));
    TSchFootprintModel* model = nullptr;
    for (const auto& child : Component.Children)
        if ((model = dynamic_cast<TSchFootprintModel*>(child.Get()))) break;
    if (model && !footprint.isEmpty()) {
        // Updated in place, so pointers to the model stay valid.
        model->Text = footprint;
        return;
    }
    if (model) {
        // Live goes first, because erasing the child may free the model. The cast runs through
        // ISch_BasicContainer to give the same pointer as at insertion.
        if (Component.Sheet)
            Component.Sheet->Live.erase(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(model)));
        std::erase_if(Component.Children,
                      [&](const auto& C) { return C.Get() == static_cast<ISch_BasicContainer*>(model); });
        return;
    }
    if (footprint.isEmpty()) return;
    auto* made = new TSchFootprintModel(footprint);
    made->Owner = &Component;
    made->Sheet = Component.Sheet;
    Component.Children.push_back(InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(made)));
    if (Component.Sheet)
        Component.Sheet->Live.insert(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(made)));
}

void AddFootprintModels(TSchSheet& Sheet) {
    // Syncing alters each component's children, not the list walked here.
    for (const auto& child : Sheet.Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) SyncFootprintModel(*component);
}

} // namespace sch_editor
