// A violation and every kind of it as IViolation.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TViolation;

class TViolationAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IViolationImpl>> {
public:
    explicit TViolationAdapter(TViolation* AObject);
    TErrorKind DM_ErrorKind() override;
    TErrorLevel DM_ErrorLevel() override;
    TCompilationStage DM_CompilationStage() override;
    // The object behind the interface (by its address, the serial id) appended once more;
    // an address of no live object fails the call.
    void DM_AddRelatedObject(const InterfacePtr<IDMObject>& AnObject) override;
    int32_t DM_RelatedObjectCount() override;
    // Nil with success outside 0..count-1.
    InterfacePtr<IDMObject> DM_RelatedObjects(int32_t Index) override;
    QString DM_DescriptorString() override;
    QString DM_DetailString() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TViolation& Violation();
};

} // namespace atlasdesk
