// Parts and components as IPart, IPartProperties and IComponent. The IPart bodies are
// written once and serve both a part's IPart and a component's IComponent, whose unique-id
// reads run the component's versions.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "atlasdesk/model/Parts.h"

namespace atlasdesk {

// A model object as an interface, nil for none.
template <class T> InterfacePtr<T> InterfaceOf(TAbstractObject* Object) {
    // The test comes first so that callers can pass a pointer straight from a lookup that may find
    // nothing.
    return Object ? ModelObjectInterface<T>(Object) : nullptr;
}

// Written against TPart alone, so one set of bodies works for both interfaces. It holds no data:
// P() asks the adapter's Model() at each call. Where a component must answer differently, either a
// TPart method called through the reference sees to it or the body tests ObjectId, as in
// DM_UniqueId.
template <class TImpl> class TPartBody : public TDMObjectBody<TImpl> {
public:
    InterfacePtr<INetItem> DM_Pins(int32_t Index) override {
        // Index is handed to the list as it came, and a null item turns into nil. Callers loop to
        // DM_PinCount.
        return InterfaceOf<INetItem>(P().Pins.GetItem(Index));
    }
    InterfacePtr<IComponentImplementation> DM_Implementations(int32_t Index) override {
        return InterfaceOf<IComponentImplementation>(P().Implementations.GetItem(Index));
    }
    InterfacePtr<IComponentImplementation> DM_CurrentImplementation(const QString& AType) override;
    int32_t DM_PinCount() override { return P().Pins.GetCount(); }
    int32_t DM_ImplementationCount() override { return P().Implementations.GetCount(); }
    int32_t DM_DesignatorLocationX() override { return P().DesignatorLocationX; }
    int32_t DM_DesignatorLocationY() override { return P().DesignatorLocationY; }
    int32_t DM_ReferenceLocationX() override { return P().ReferenceLocationX; }
    int32_t DM_ReferenceLocationY() override { return P().ReferenceLocationY; }
    int32_t DM_CenterLocationX() override { return P().CenterLocationX; }
    int32_t DM_CenterLocationY() override { return P().CenterLocationY; }
    int32_t DM_FirstPinLocationX() override { return P().FirstPinLocationX; }
    int32_t DM_FirstPinLocationY() override { return P().FirstPinLocationY; }
    QString DM_Layer() override { return P().Layer; }
    double DM_Rotation() override { return P().Rotation; }
    QString DM_Footprint() override { return P().GetFootprint(); }
    QString DM_Comment() override { return P().Comment; }
    QString DM_SubProject() override { return P().GetSubProject(); }
    QString DM_ChildVHDLEntity() override { return P().GetChildVHDLEntity(); }
    QString DM_PhysicalDesignator() override { return P().GetPhysicalDesignator(); }
    QString DM_FullPhysicalDesignator() override { return P().GetFullPhysicalDesignator(); }
    QString DM_FullLogicalDesignator() override { return P().GetFullLogicalDesignator(); }
    QString DM_FullPhysicalDesignatorForDisplay() override {
        return P().GetFullPhysicalDesignatorForDisplay();
    }
    QString DM_FullLogicalDesignatorForDisplay() override { return P().GetFullLogicalDesignatorForDisplay(); }
    InterfacePtr<IDocument> DM_ChildProjectSheet() override;
    int32_t DM_InstanceCount() override { return P().InstanceCount; }
    QString DM_LogicalDesignator() override { return P().LogicalDesignator; }
    QString DM_AssignedDesignator() override { return P().AssignedDesignator; }
    // Answers the same field as DM_AssignedDesignator, so the two cannot differ.
    QString DM_CalculatedDesignator() override { return P().AssignedDesignator; }
    // A part answers its unique-id name; a component its full unique id.
    QString DM_UniqueId() override {
        // The choice hangs on the object's ObjectId, not on the interface type TImpl.
        TPart& part = P();
        return part.ObjectId == eIdFullComponent ? part.GetUniqueId() : part.UniqueIdName;
    }
    QString DM_UniqueIdName() override { return P().UniqueIdName; }
    QString DM_UniqueIdPath() override { return P().UniqueIdPath; }
    // The part type is the comment: a part whose Comment is 10k answers 10k to both calls.
    QString DM_PartType() override { return P().Comment; }
    // Reads the same field as DM_SymbolReference in TPartPropertiesBody.
    QString DM_LibraryReference() override { return P().SymbolReference; }
    QString DM_ConfiguratorName() override { return P().ConfiguratorName; }
    QString DM_SourceLibraryName() override { return P().SourceLibraryName; }
    QString DM_SourceUniqueId() override { return P().SourceUniqueId; }
    QString DM_SourceHierarchicalPath() override { return P().SourceHierarchicalPath; }
    QString DM_SourceDesignator() override { return P().SourceDesignator; }
    QString DM_Description() override { return P().Description; }
    int32_t DM_PartID() override { return P().PartID; }
    uint8_t DM_DisplayMode() override { return P().DisplayMode; }
    int32_t DM_MaxPartCount() override { return P().MaxPartCount; }
    InterfacePtr<IDocument> DM_LogicalOwnerDocument() override;
    int32_t DM_ChannelOffset() override { return P().ChannelOffset; }
    bool DM_DesignatorLocked() override { return P().DesignatorLocked; }
    bool DM_PartIdLocked() override { return P().PartIdLocked; }
    // The cast carries the stored value over without a range test.
    TComponentKind DM_ComponentKind() override { return static_cast<TComponentKind>(P().ComponentKind); }
    QString DM_NewDesignator() override { return P().NewDesignator; }
    int32_t DM_NewPartId() override { return P().NewPartId; }
    int32_t DM_Height() override { return P().Height; }
    void DM_AddConfigurationParameters() override;

protected:
    // Protected, so that outside code cannot delete an adapter through a pointer to its body.
    ~TPartBody() = default;
    // The this-> is needed because the base class depends on TImpl; a bare Model() would not be
    // looked up there. The cast holds for adapters built on a TPart or a type derived from it.
    TPart& P() { return static_cast<TPart&>(this->Model()); }
};

// A second body on the same adapter, for the library identity and the new designator values of a
// part. It reaches the part by the same route as TPartBody, so both bodies work on one object and
// a value set here is seen at once by later calls on either interface.
class TPartPropertiesBody : public TDMObjectBody<IPartPropertiesImpl> {
public:
    TLibIdentifierKind DM_LibIdentifierKind() override { return P().LibIdentifierKind; }
    QString DM_LibraryIdentifier() override { return P().LibraryIdentifier; }
    QString DM_DesignItemID() override { return P().DesignItemID; }
    QString DM_SymbolReference() override { return P().SymbolReference; }
    bool DM_UseLibraryName() override { return P().UseLibraryName; }
    bool DM_UseDBTableName() override { return P().UseDBTableName; }
    QString DM_NewPhysicalDesignator() override { return P().NewPhysicalDesignator; }
    bool DM_NewHasDesignatorRecord() override { return P().NewHasDesignatorRecord; }
    // The three setters store into the New fields and leave the current designator and its lock as
    // they are.
    void DM_SetNewPhysicalDesignator(const QString& AValue) override { P().NewPhysicalDesignator = AValue; }
    void DM_SetNewHasDesignatorRecord(bool AValue) override { P().NewHasDesignatorRecord = AValue; }
    void DM_SetNewDesignatorLocked(bool AValue) override { P().NewDesignatorLocked = AValue; }

protected:
    ~TPartPropertiesBody() = default;
    TPart& P() { return static_cast<TPart&>(Model()); }
};

class TPartAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TPartBody<IPartImpl>, TPartPropertiesBody> {
public:
    explicit TPartAdapter(TPart* AObject)
        : TInterfacedExtends(AObject) {}

protected:
    // Model() is known to the adapter base and to both bodies. This single override serves them
    // all, so the bodies work on the object TConnectiveAdapter holds.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

// Takes the part calls from the shared bodies and adds those that need a TFullComponent. Sub-parts
// go out as IPart but physical components as IComponent, so the latter can be asked for their own
// sub-parts in turn.
class TFullComponentAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TPartBody<IComponentImpl>, TPartPropertiesBody> {
public:
    explicit TFullComponentAdapter(TFullComponent* AObject)
        : TInterfacedExtends(AObject) {}
    InterfacePtr<IPart> DM_SubParts(int32_t Index) override {
        return InterfaceOf<IPart>(Component().SubParts.GetItem(Index));
    }
    InterfacePtr<IComponent> DM_PhysicalComponents(int32_t Index) override {
        return InterfaceOf<IComponent>(Component().PhysicalComponents.GetItem(Index));
    }
    int32_t DM_SubPartCount() override { return Component().SubParts.GetCount(); }
    int32_t DM_PhysicalComponentCount() override { return Component().PhysicalComponents.GetCount(); }
    QString DM_PhysicalPath() override { return Component().GetPhysicalPath(); }
    QString DM_KorvoDeviceId() override { return Component().GetKorvoDeviceId(); }
    void DM_IncrementallyUpdatePhysicalDesignators(LongBool NewHasDesignatorRecord,
                                                   LongBool NewDesignatorLocked,
                                                   const QString& NewPhysicalDesignator) override {
        // LongBool is an integer in which any nonzero value means true, so both flags are compared
        // with 0: -1 and 1 become true, 0 becomes false.
        Component().IncrementallyUpdatePhysicalDesignators(NewHasDesignatorRecord != 0,
                                                           NewDesignatorLocked != 0, NewPhysicalDesignator);
    }

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    // The constructor takes only a TFullComponent, which makes this downcast valid.
    TFullComponent& Component() { return static_cast<TFullComponent&>(Model()); }
};

} // namespace atlasdesk
