// The real workspace module in a child test process with the fake schematic editor as its
// "SCH" server module: the editor's module records what it receives like any module and
// answers the schematic interface with the fake editor, which opens the described sheets
// (testing/FakeSchEditor.h).
#pragma once

#include "testing/FakeSchEditor.h"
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

class TCompileClient : public TRealWorkspaceClient {
public:
    TCompileClient(TEvents& AEvents, const QString& AProgramFolder)
        : TRealWorkspaceClient(AEvents, AProgramFolder)
        , FEvents(AEvents) {
        fake_editors::InstallSheetFiles(*Sch);
    }
    InterfacePtr<fake_editors::TFakeSchServer> Sch{new fake_editors::TFakeSchServer};

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override {
        if (AName.compare(QStringLiteral("SCH"), Qt::CaseInsensitive) != 0)
            return TRealWorkspaceClient::CreateServerModule(AName);
        auto* module = new TSchEditorModule(ClientInterface(), FEvents, Sch);
        InterfacePtr<IServerModule> result(static_cast<IServerModuleImpl*>(module));
        module->Initialize();
        return result;
    }

private:
    TEvents& FEvents;
};

} // namespace hosttest
