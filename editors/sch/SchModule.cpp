// The schematic editor's module ("SCH"): loaded by name when a schematic document opens.
// It answers the schematic server interface beside the module's own.
#include "editors/sch/SchDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace sch_editor {

namespace {

class TSchModule : public TServerModule {
public:
    explicit TSchModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("SCH")) {}

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID) return FServer->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    // Only KiCad sheets: the schematic kind's other formats have no reader here.
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        if (!FileName.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive)) return nullptr;
        return TServerDocument::Make<TSchDocument>(InterfacePtr<IServerModule>(this), Kind, FileName,
                                                   *FServer);
    }

private:
    InterfacePtr<TSchServer> FServer{new TSchServer};
};

} // namespace

} // namespace sch_editor

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<sch_editor::TSchModule>(AClient, AServerModule);
}
