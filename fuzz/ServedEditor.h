// An editor's server behind the face of its module, as the client serves it: for the
// targets that read documents through the schematic or PCB editor in the process.
#pragma once

#include "testing/fakes/editors/FakeEditorServers.h"

namespace fuzz {

template <class Server, class Face> class TServedEditor : public fake_editors::TFakeModuleT<> {
public:
    explicit TServedEditor(const QString& AName)
        : TFakeModuleT(AName) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == Face::IID) return Editor->QueryInterface(iid, obj);
        return TFakeModuleT::QueryInterface(iid, obj);
    }
    InterfacePtr<Server> Editor{new Server};
};

} // namespace fuzz
