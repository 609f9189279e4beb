// An editor module whose documents hold primitives, for the host's tests of comparisons
// as drawn: copied as SCH.so it is the schematic server, as PCB.so the PCB server
// (testing/PhysicalEditors.h). A document the host opens is read from the JSON its file
// describes (LoadDescribedDocument) and is then held by the editor. Into the file named by
// $RACKMERE_FAKE_LOG it writes "<module>: open <file>" for each document opened and a line
// each time a library's primitives are taken back from the editor and handed back to it.
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/fakes/ModuleLog.h"
#include "testing/fakes/PlainDocument.h"
#include "testing/PhysicalEditors.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;
using fake_module::TPlainDocument;

class TPhysicalEditorModule : public TServerModule {
public:
    explicit TPhysicalEditorModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName()) {
        FSch->Note = [](const QString& Line) { Record(Line); };
        FPcb->Note = [](const QString& Line) { Record(Line); };
    }

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID && IsNamed("SCH")) return FSch->QueryInterface(iid, obj);
        if (iid == IPCB_ServerInterface::IID && IsNamed("PCB")) return FPcb->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        Record(QStringLiteral("open ") + FileName.section(u'/', -1));
        const bool sch = IsNamed("SCH"), pcb = IsNamed("PCB");
        if (!(sch && FSch->Hold(FileName)) && !(pcb && FPcb->Hold(FileName)))
            physical_editors::LoadDescribedDocument(FileName, sch ? FSch.Get() : nullptr,
                                                    pcb ? FPcb.Get() : nullptr);
        return TServerDocument::Make<TPlainDocument>(InterfacePtr<IServerModule>(this), Kind, FileName);
    }

private:
    bool IsNamed(const char* Name) const {
        return FModuleName.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
    }
    InterfacePtr<physical_editors::TPhysicalSchServer> FSch{new physical_editors::TPhysicalSchServer};
    InterfacePtr<physical_editors::TPhysicalPcbServer> FPcb{new physical_editors::TPhysicalPcbServer};
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TPhysicalEditorModule>(AClient, AServerModule);
}
