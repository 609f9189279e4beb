// The library editors of testing/fakes/editors/FakeLibraryEditors.h as a module of the
// host's tests: copied as SCH.so, PCB.so or PCB3D.so it serves that name, opens every
// document it is given (without views) and answers the editor's server interface over the
// text libraries. A library document of a file not there yet is a new library; saving a
// library document writes its text. The process "DeleteComponentFromLibrary" ("Name=" for
// the schematic editor, "Footprint=" for the PCB editor) removes that item from the library
// of its view's document, or without a view from the library the module opened last.
// Database components load from the client's open database library documents. Each split
// is logged as "<module>: split <library> -> <file>" in the file named by $RACKMERE_FAKE_LOG,
// each removal as "<module>: delete <item> from <library file name>", each component load as
// "<module>: load <item> from <identifier>: found" (or "none").
#include <QFileInfo>

#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "testing/fakes/ModuleLog.h"
#include "testing/fakes/PlainDocument.h"
#include "testing/fakes/editors/FakeLibraryEditors.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;

// A library document whose save writes the library's text.
class TLibraryDocument : public fake_module::TPlainDocument {
public:
    TLibraryDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                     std::function<QString()> AText)
        : TPlainDocument(AModule, AKind, AFileName)
        , FText(std::move(AText)) {}

protected:
    LongBool SaveToFile(const QString&) override {
        WriteDocumentFile(FText().toUtf8());
        return -1;
    }

private:
    std::function<QString()> FText;
};

class TLibraryEditorModule : public TServerModule {
public:
    explicit TLibraryEditorModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName()) {
        FSch->DatabaseLibrary = [this](const QString& Path) {
            InterfacePtr<IDatabaseLibDocument> library;
            if (const InterfacePtr<IClient> client = GetClient()) Supports(client->GetDocumentByPath(Path), library);
            return library;
        };
        FSch->MakeComponent = [Make = FSch->MakeComponent](TLibIdentifierKind Kind, const QString& Identifier,
                                                           const QString& Item) {
            InterfacePtr<ISch_Component> component = Make(Kind, Identifier, Item);
            Record(QStringLiteral("load %1 from %2: %3")
                       .arg(Item, Identifier, component ? QStringLiteral("found") : QStringLiteral("none")));
            return component;
        };
    }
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
        const InterfacePtr<IServerModule> self(this);
        const bool made = !QFileInfo(FileName).isFile();
        if (Kind.compare(QLatin1String("SCHLIB"), Qt::CaseInsensitive) == 0) {
            if (made) FSch->NewLibrary(FileName);
            FLastLibrary = FileName;
            return TServerDocument::Make<TLibraryDocument>(self, Kind, FileName, [this, FileName] {
                auto* library = dynamic_cast<fake_editors::TTextSchLib*>(FSch->GetSchDocumentByPath(FileName).Get());
                return library ? library->FileText() : QString();
            });
        }
        if (Kind.compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) == 0) {
            if (made) FPcb->NewLibrary(FileName);
            FLastLibrary = FileName;
            return TServerDocument::Make<TLibraryDocument>(self, Kind, FileName, [this, FileName] {
                auto* library = dynamic_cast<fake_editors::TTextPCBLibrary*>(FPcb->GetPCBLibraryByPath(FileName).Get());
                return library ? library->FileText() : QString();
            });
        }
        return TServerDocument::Make<fake_module::TPlainDocument>(self, Kind, FileName);
    }
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("DeleteComponentFromLibrary"),
            [this](const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
                const QString parameters = Call.Parameters().GetState_ToString();
                const InterfacePtr<IServerDocument> document = Context ? Context->GetOwnerDocument() : nullptr;
                const QString path = document ? document->GetFileName() : FLastLibrary;
                QString name;
                bool removed = false;
                if (GetState_ParameterFromString(parameters, QStringLiteral("Name"), name)) {
                    if (auto* library = dynamic_cast<fake_editors::TTextSchLib*>(FSch->GetSchDocumentByPath(path).Get()))
                        removed = library->RemoveComponent(name);
                } else if (GetState_ParameterFromString(parameters, QStringLiteral("Footprint"), name)) {
                    if (auto* library = dynamic_cast<fake_editors::TTextPCBLibrary*>(FPcb->GetPCBLibraryByPath(path).Get()))
                        removed = library->RemoveFootprint(name);
                }
                if (removed) Record(QStringLiteral("delete ") + name + QStringLiteral(" from ") + path.section(u'/', -1));
            });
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
    QString FLastLibrary;
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TLibraryEditorModule>(AClient, AServerModule);
}
