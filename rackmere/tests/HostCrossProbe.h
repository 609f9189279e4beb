// What an editor broadcasts when the user probes an object there (code 180): the other kinds
// of documents of the project show it. Host cases send it as the editor would.
#pragma once

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace host_driver {

class TCrossProbe : public TInterfacedObject<IViewNotificationStub, INavigationNotificationStub> {
public:
    TCrossProbe(const QString& ASourcePath, const InterfacePtr<IInterface>& AObject)
        : FPath(ASourcePath)
        , FObject(AObject) {}
    int32_t GetCode() override { return 180; }
    QString GetDescription() override { return FPath; }
    InterfacePtr<IInterface> GetObject() override { return FObject; }
    uint8_t GetFlags() override { return 0; }

private:
    QString FPath;
    InterfacePtr<IInterface> FObject;
};

} // namespace host_driver
