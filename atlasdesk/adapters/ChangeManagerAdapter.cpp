#include "atlasdesk/adapters/ChangeManagerAdapter.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

template <class T> T& Taken(IInterface* Interface, const char* What) {
    T* object = ModelObjectFromInterface<T>(Interface);
    if (!object)
        throw Exception(
            QStringLiteral("The %1 is not a live object of this workspace").arg(QLatin1String(What)));
    return *object;
}

} // namespace

TChangeManagerAdapter::TChangeManagerAdapter(TChangeManager* AObject)
    : TInterfacedExtends(AObject) {}

TChangeManager& TChangeManagerAdapter::M() {
    return static_cast<TChangeManager&>(Model());
}

void TChangeManagerAdapter::DM_SetProject1(const InterfacePtr<IProject>& AProject) {
    M().SetProject1(&Taken<TProject>(AProject.Get(), "project"));
}

void TChangeManagerAdapter::DM_SetProject2(const InterfacePtr<IProject>& AProject) {
    M().SetProject2(&Taken<TProject>(AProject.Get(), "project"));
}

LongBool TChangeManagerAdapter::DM_ExecuteChanges(LongBool IsSilent) {
    return M().ExecuteChanges(IsSilent != 0) ? -1 : 0;
}

void TChangeManagerAdapter::DM_CreateECO_SwapPin(const InterfacePtr<IDocument>& TargetDocument,
                                                 const InterfacePtr<IComponent>& TargetComponent,
                                                 const InterfacePtr<INetItem>& TargetPin,
                                                 const QString& NewPinNumber, const QString& OldPinNet,
                                                 const QString& NewPinNet) {
    TChangeManager& manager = M();
    manager.CreateECO_SwapPin(&Taken<TSourceDocument>(TargetDocument.Get(), "document"),
                              &Taken<TFullComponent>(TargetComponent.Get(), "component"),
                              &Taken<TNetItem>(TargetPin.Get(), "pin"), NewPinNumber, OldPinNet, NewPinNet);
}

} // namespace atlasdesk
