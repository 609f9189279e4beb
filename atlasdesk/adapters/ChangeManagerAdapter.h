// The change manager as IChangeManager. Projects, documents, components and pins handed in
// are taken back only when they are live objects of this module; anything else fails and
// is never read.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TChangeManager;

class TChangeManagerAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IChangeManagerImpl>> {
public:
    explicit TChangeManagerAdapter(TChangeManager* AObject);
    void DM_SetProject1(const InterfacePtr<IProject>& AProject) override;
    void DM_SetProject2(const InterfacePtr<IProject>& AProject) override;
    // Executes silently or through the dialog, then clears the changes.
    LongBool DM_ExecuteChanges(LongBool IsSilent) override;
    // Adds one "Move Pins To Different Nets" modification of the pin to the new net.
    void DM_CreateECO_SwapPin(const InterfacePtr<IDocument>& TargetDocument,
                              const InterfacePtr<IComponent>& TargetComponent,
                              const InterfacePtr<INetItem>& TargetPin, const QString& NewPinNumber,
                              const QString& OldPinNet, const QString& NewPinNet) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TChangeManager& M();
};

} // namespace atlasdesk
