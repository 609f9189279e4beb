// The schematic editor's module ("SCH"): loaded by name when a schematic document opens.
// It answers the schematic server interface beside the module's own, and its library is
// the generator of the schematic prints (SchPrints.OUT), which draws the sheets the running
// module holds open, or reads them itself while the module is not started.
#include "editors/sch/SchCoreProcesses.h"
#include "editors/sch/SchCrossReferences.h"
#include "editors/sch/SchDocument.h"
#include "editors/sch/SchPrintGenerator.h"
#include "rtl/output/RT_Outputs.h"
#include "rtl/plugin/expressions/Rt_RecentExpressions.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace sch_editor {

namespace {

// The running module's server (nil while none runs); the module sets and clears it.
TSchServer* gRunningServer = nullptr;

class TSchModule : public TServerModule {
public:
    explicit TSchModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("SCH")) {
        gRunningServer = FServer.Get();
    }
    ~TSchModule() override {
        if (gRunningServer == FServer.Get()) gRunningServer = nullptr;
    }

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID) return FServer->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    // Only KiCad sheets and symbol libraries: the other formats have no reader here. A sheet of
    // another name is one when its text starts as a KiCad schematic (the generated sheets).
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        if (IsSymbolLibraryFile(FileName))
            return TServerDocument::Make<TSchLibDocument>(InterfacePtr<IServerModule>(this), Kind, FileName,
                                                          *FServer);
        if (!IsSheetFile(FileName)) return nullptr;
        return TServerDocument::Make<TSchDocument>(InterfacePtr<IServerModule>(this), Kind, FileName,
                                                   *FServer);
    }

    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("CrossReference"),
            [this](const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
                RunCrossReferenceProcess(*FServer, Context, Call);
            });
        CommandLauncher()->RegisterCommand(
            QStringLiteral("PlaceIntegratedComponent"),
            [this](const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
                RunPlaceIntegratedComponent(*FServer, Context, Call);
            });
        CommandLauncher()->RegisterCommand(
            QStringLiteral("CreateSheetSymbolFromSheet"),
            [this](const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
                RunCreateSheetSymbolFromSheet(*FServer, Context, Call);
            });
    }

private:
    InterfacePtr<TSchServer> FServer{new TSchServer};
};

} // namespace

} // namespace sch_editor

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    // The editor keeps its user's recent and favourite filter expressions.
    InstallRecentExpressionHooks();
    return ServerFactoryInvoke<sch_editor::TSchModule>(AClient, AServerModule);
}

RACKMERE_EXPORT HRESULT GetOutputGenerator(IOutputGenerator** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        const InterfacePtr<sch_editor::TSchServer> server(
            sch_editor::gRunningServer ? sch_editor::gRunningServer : new sch_editor::TSchServer);
        IOutputGenerator* generator = new sch_editor::TSchPrintGenerator(server);
        generator->_AddRef();
        *Result = generator;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&GetOutputGenerator), TGetOutputGeneratorProc>);
