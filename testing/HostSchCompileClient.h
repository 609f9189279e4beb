// A host client for child test processes that compile projects with the real workspace
// module: its "SCH" module is the fake schematic editor (testing/HostSchEditorModule.h),
// which opens the described sheets of testing/FakeSchEditor.h.
#pragma once

#include "testing/FakeSchEditor.h"
#include "testing/HostSchEditorModule.h"
#include "testing/HostTestSupport.h"

namespace hosttest {

class TSchCompileClient : public TRealWorkspaceClient {
public:
    TSchCompileClient(TEvents& AEvents, const QString& AProgramFolder)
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
