// IDMObject over TConnective: the 33 methods every model interface starts with. The bodies
// are written once (TDMObjectBody) and instantiated for each interface that descends from
// IDMObject, so the adapter of a special class answers them all alike.
#pragma once

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/ModelLists.h"

namespace atlasdesk {

// What the bodies need of model classes they cannot see here.
TAbstractObject* OwnerDocumentObject(TConnective& Object);
TAbstractObject* VHDLEntityObject(TConnective& Object);
InterfacePtr<IInterface> GetVCSProjectOf(TConnective& Object);
void SetVCSProjectOf(TConnective& Object, const InterfacePtr<IInterface>& Value);
// Raises when the interface is no live parameter of this module.
QString CalculateParameterValueOf(TConnective& Object, IParameter* Parameter);

template <class TImpl> class TDMObjectBody : public TImpl {
public:
    void* DM_ObjectAdress() override { return reinterpret_cast<void*>(static_cast<intptr_t>(ModelSerialId())); }
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override;
    int32_t DM_ParameterCount() override { return Model().ParameterCount(); }
    bool DM_IsInferredObject() override { return Model().Inferred; }
    int32_t DM_LocationX() override { return Model().LocationX; }
    int32_t DM_LocationY() override { return Model().LocationY; }
    int32_t DM_GeneralField() override { return static_cast<int32_t>(Model().GeneralField); }
    QString DM_LocationString() override { return Model().GetLocationString(); }
    QString DM_LongDescriptorString() override { return Model().GetLongDescriptor(); }
    QString DM_ShortDescriptorString() override { return Model().GetShortDescriptor(); }
    QString DM_ObjectKindString() override { return Model().GetObjectKindString(); }
    QString DM_ObjectKindStringForCrossProbe() override { return Model().GetObjectKindStringForCrossProbe(); }
    QString DM_PrimaryCrossProbeString() override { return Model().GetPrimaryCrossProbeString(); }
    QString DM_SecondaryCrossProbeString() override { return Model().GetSecondaryCrossProbeString(); }
    QString DM_FullCrossProbeString() override { return Model().GetFullCrossProbeString(); }
    int32_t DM_ImageIndex() override { return Model().GetImageIndex(); }
    InterfacePtr<IDocument> DM_OwnerDocument() override;
    QString DM_OwnerDocumentName() override { return Model().GetOwnerDocumentName(); }
    QString DM_OwnerDocumentFullPath() override { return Model().GetOwnerDocumentFullPath(); }
    int32_t DM_CurrentSheetInstanceNumber() override { return Model().GetCurrentSheetInstanceNumber(); }
    bool DM_ValidForNavigation() override { return Model().ValidForNavigation; }
    int32_t DM_NetIndex_Flat() override { return Model().NetIndex_Flat; }
    int32_t DM_NetIndex_Sheet() override { return Model().NetIndex_Sheet; }
    int32_t DM_NetIndex_SubNet() override { return Model().NetIndex_SubNet; }
    int32_t DM_SheetIndex_Logical() override { return Model().SheetIndex_Logical; }
    int32_t DM_SheetIndex_Physical() override { return Model().SheetIndex_Physical; }
    int32_t DM_PCBObjectHandle() override { return Model().PCBObjectHandle; }
    void* DM_SCHObjectHandle() override { return Model().SCHObjectHandle.Get(); }
    InterfacePtr<IVHDLEntity> DM_VHDLEntity() override;
    InterfacePtr<IInterface> DM_GetVCSProject() override;
    void DM_SetVCSProject(const InterfacePtr<IInterface>& Value) override;
    bool DM_IsFormulaString(const QString& AFormula) override;
    QString DM_CalculateParameterValue(const InterfacePtr<IParameter>& AParameter) override;

protected:
    ~TDMObjectBody() = default;
    // The adapted object, alive (EInvalidAccessToObject otherwise).
    virtual TConnective& Model() = 0;
    // The adapted object's serial id; another than Model's where Model is a stand-in.
    virtual int64_t ModelSerialId() { return Model().SerialId(); }
};

template <class TImpl> InterfacePtr<IParameter> TDMObjectBody<TImpl>::DM_Parameters(int32_t Index) {
    // A list never filled answers nil; past the end of a filled one is an error.
    return ModelObjectInterface<IParameter>(Model().GetParameters()->GetItem(Index));
}

template <class TImpl> InterfacePtr<IDocument> TDMObjectBody<TImpl>::DM_OwnerDocument() {
    return ModelObjectInterface<IDocument>(OwnerDocumentObject(Model()));
}

template <class TImpl> InterfacePtr<IVHDLEntity> TDMObjectBody<TImpl>::DM_VHDLEntity() {
    return ModelObjectInterface<IVHDLEntity>(VHDLEntityObject(Model()));
}

template <class TImpl> InterfacePtr<IInterface> TDMObjectBody<TImpl>::DM_GetVCSProject() {
    return GetVCSProjectOf(Model());
}

template <class TImpl> void TDMObjectBody<TImpl>::DM_SetVCSProject(const InterfacePtr<IInterface>& Value) {
    SetVCSProjectOf(Model(), Value);
}

template <class TImpl> bool TDMObjectBody<TImpl>::DM_IsFormulaString(const QString& AFormula) {
    Model();
    return TConnective::IsFormulaString(AFormula);
}

template <class TImpl>
QString TDMObjectBody<TImpl>::DM_CalculateParameterValue(const InterfacePtr<IParameter>& AParameter) {
    return CalculateParameterValueOf(Model(), AParameter.Get());
}

class TConnectiveAdapter : public TInterfacedExtends<TBaseAdapter, TDMObjectBody<IDMObjectImpl>> {
public:
    explicit TConnectiveAdapter(TConnective* AObject)
        : TInterfacedExtends(AObject) {}

protected:
    // For an object that is no connective: Model is then overridden with a stand-in.
    struct TStandIn {};
    TConnectiveAdapter(TAbstractObject* AObject, TStandIn)
        : TInterfacedExtends(AObject) {}

    TConnective& Model() override {
        CheckAlive();
        return *static_cast<TConnective*>(ModelObject());
    }
};

} // namespace atlasdesk
