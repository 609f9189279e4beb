// An external object as IWrapper. Its two own methods are plain calls: once the object is
// freed they raise EInvalidAccessToObject to the caller instead of answering a status.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TExternalObject;

class TExternalObjectAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IWrapperImpl>> {
public:
    explicit TExternalObjectAdapter(TExternalObject* AObject);
    int32_t DM_GroupedSchObjects_Count() override;
    // Nil outside the grouped objects.
    InterfacePtr<IWrapper> DM_GroupedSchObject(int32_t i) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TExternalObject& Object();
};

} // namespace atlasdesk
