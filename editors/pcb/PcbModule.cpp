// The PCB editor's module ("PCB"): loaded by name when a board document opens. It answers
// the PCB server interface and the footprint model editor beside the module's own, and exports the editor's
// flat functions (PcbFlatApi.cpp) over the boards its documents hold. Its library is also the generator of
// the PCB prints (PcbPrints.OUT).
#include "editors/pcb/PcbDocument.h"
#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbModelEditor.h"
#include "editors/pcb/PcbPrintGenerator.h"
#include "editors/pcb/PcbView.h"
#include "rtl/binding/RT_QuillrunNotifications.h"
#include "rtl/output/RT_Outputs.h"
#include "rtl/plugin/expressions/Rt_RecentExpressions.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace pcb_editor {

namespace {

class TPcbModule : public TServerModule {
public:
    explicit TPcbModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("PCB")) {}

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IPCB_ServerInterface::IID) return FServer->QueryInterface(iid, obj);
        if (iid == IModelEditor::IID) return FModelEditor->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

    // A script stopped while it waits for a choice on a board's view: the choice ends
    // unanswered, so that the run comes back to be stopped.
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        TServerModule::ReceiveNotification(ANotification);
        InterfacePtr<ISystemNotification> system;
        if (Supports(ANotification, system) && system->GetCode() == cScriptStopRequestedCode)
            TPcbBoardView::EndEveryChoice();
    }

protected:
    // Only KiCad boards and footprint libraries: the other formats have no reader here.
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        if (!FootprintLibraryFolder(FileName).isEmpty())
            return TServerDocument::Make<TPcbLibDocument>(InterfacePtr<IServerModule>(this), Kind, FileName,
                                                          *FServer);
        if (!FileName.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive)) return nullptr;
        return TServerDocument::Make<TPcbDocument>(InterfacePtr<IServerModule>(this), Kind, FileName,
                                                   *FServer);
    }

private:
    InterfacePtr<TPcbServer> FServer{new TPcbServer};
    // The footprint model type's editor, which the library module hands out.
    InterfacePtr<IModelEditor> FModelEditor{new TPcbModelEditor(*FServer)};
};

} // namespace

} // namespace pcb_editor

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    // The editor keeps its user's recent and favourite filter expressions.
    InstallRecentExpressionHooks();
    return ServerFactoryInvoke<pcb_editor::TPcbModule>(AClient, AServerModule);
}

RACKMERE_EXPORT HRESULT GetOutputGenerator(IOutputGenerator** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        // The boards are the module's, open or not: a server of its own reads what is not open.
        IOutputGenerator* generator = new pcb_editor::TPcbPrintGenerator(
            InterfacePtr<pcb_editor::TPcbServer>(new pcb_editor::TPcbServer));
        generator->_AddRef();
        *Result = generator;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&GetOutputGenerator), TGetOutputGeneratorProc>);
