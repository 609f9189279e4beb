// The library editors of testing/fakes/editors/FakeLibraryEditors.h as a module of the
// host's tests: copied as SCH.so, PCB.so or PCB3D.so it serves that name, opens every
// document it is given (without views) and answers the editor's server interface over the
// text libraries. Each split is logged as "<module>: split <library> -> <file>" in the file
// named by $RACKMERE_FAKE_LOG.
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/fakes/ModuleLog.h"
#include "testing/fakes/PlainDocument.h"
#include "testing/fakes/editors/FakeLibraryEditors.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;

class TLibraryEditorModule : public TServerModule {
public:
    explicit TLibraryEditorModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName()) {}
    ~TLibraryEditorModule() override { LogSplits(); }

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        LogSplits();
        if (iid == ISch_ServerInterface::IID && OwnName() == QLatin1String("SCH"))
            return FSch->QueryInterface(iid, obj);
        if (iid == IPCB_ServerInterface::IID && OwnName() == QLatin1String("PCB"))
            return FPcb->QueryInterface(iid, obj);
        if (iid == IPCB3DServerInterface::IID && OwnName() == QLatin1String("PCB3D"))
            return F3D->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        LogSplits();
        Record(QStringLiteral("open ") + FileName.section(u'/', -1));
        return TServerDocument::Make<fake_module::TPlainDocument>(InterfacePtr<IServerModule>(this), Kind,
                                                                  FileName);
    }

private:
    // The splits since the last look, written to the log.
    static void LogSplits() {
        for (const QString& split : fake_editors::TakeTextLibrarySplits())
            Record(QStringLiteral("split ") + split);
    }

    InterfacePtr<fake_editors::TTextSchServer> FSch{new fake_editors::TTextSchServer};
    InterfacePtr<fake_editors::TTextPCBServer> FPcb{new fake_editors::TTextPCBServer};
    InterfacePtr<fake_editors::TText3DServer> F3D{new fake_editors::TText3DServer};
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TLibraryEditorModule>(AClient, AServerModule);
}
