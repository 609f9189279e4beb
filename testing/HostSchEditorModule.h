// The schematic editor's module for host tests: it records what it receives like any
// in-process module and answers the schematic interface with a fake editor server.
#pragma once

#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/HostTestSupport.h"

namespace hosttest {

class TSchEditorModule : public TRecordingModule {
public:
    TSchEditorModule(const InterfacePtr<IClient>& AClient, TEvents& AEvents,
                     const InterfacePtr<fake_editors::TFakeSchServer>& AServer)
        : TRecordingModule(AClient, QStringLiteral("SCH"), AEvents)
        , FServer(AServer) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID) return FServer->QueryInterface(iid, obj);
        return TRecordingModule::QueryInterface(iid, obj);
    }

private:
    InterfacePtr<fake_editors::TFakeSchServer> FServer;
};

} // namespace hosttest
