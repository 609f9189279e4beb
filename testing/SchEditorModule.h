// The schematic editor's server as the host's client hands it out to the workspace, scripts
// and benchmarks: the "SCH" module answering the schematic server interface.
#pragma once

#include "editors/sch/SchServer.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace sch_testing {

class TSchModule : public fake_editors::TFakeModuleT<> {
public:
    TSchModule()
        : TFakeModuleT(QStringLiteral("SCH")) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID) return Server->QueryInterface(iid, obj);
        return TFakeModuleT::QueryInterface(iid, obj);
    }
    InterfacePtr<sch_editor::TSchServer> Server{new sch_editor::TSchServer};
};

} // namespace sch_testing
