// An editor module that takes change orders, for the host's tests: every document it opens
// offers IECO and records each call (testing/EcoEditors.h) as "<module>: <line>" in the
// file named by $RACKMERE_FAKE_LOG, besides "<module>: open <file>" when it opens one.
// Copied under another file name it becomes that module (SCH.so serves "SCH"); copied as
// TEXTEDIT.so it is the text editor, whose documents are texts held in memory. Its answers
// and the messages it adds to the workspace's message list come from
// $RACKMERE_FAKE_ECO_ANSWERS and $RACKMERE_FAKE_ECO_MESSAGES, each
// "<key>=<value>;..." with the keys of TEcoEditor::Answers ("DM_AddObject Validate=false").
// With $RACKMERE_FAKE_ECO_SHEETS set it is also the schematic server that reads sheets
// described in JSON (testing/FakeSchEditor.h), so a compile finds their parts; with
// $RACKMERE_FAKE_ECO_LIBRARY naming a library description it loads that library's
// components by design item (library reference) and the device sheet symbols of a sheet
// description of the same file by design item id, whatever library is asked for. With
// $RACKMERE_FAKE_ECO_BOARDS set the "PCB" copy is also the PCB editor's board server: the
// fake Trackwell.so beside it, loaded from this module's folder (where the workspace looks
// for the editor's flat functions), answers the objects of the boards it holds open.
#include <QFileInfo>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/TextDocumentInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/EcoEditors.h"
#include "testing/fakes/ModuleLog.h"
#include "testing/fakes/PlainDocument.h"
#include "testing/FakeSchEditor.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;
using fake_module::TPlainDocument;

using TEcoServerDocument = ecotest::TEcoDocumentT<TPlainDocument>;

// As "TEXTEDIT": a text document that holds its file's lines (read when first asked for)
// and takes edits in memory; a text replaced in one update is logged as "update <file>"
// followed by "line <text>" for each line, and the document is modified, never saved.
class TTextServerDocument
    : public TInterfacedExtends<TPlainDocument, ITextDocumentImpl, ITextDocumentEditingImpl> {
public:
    using TInterfacedExtends::TInterfacedExtends;
    void Refresh() override {}
    void SetCaret(int32_t, int32_t, int32_t) override {}
    void SelectRange(int32_t, int32_t, int32_t, int32_t) override {}
    void SetLineStyle(int32_t, const QString&) override {}
    QString GetText() override { return Lines().join(u'\n'); }
    int32_t GetLineCount() override { return int32_t(Lines().size()); }
    QString GetLine(int32_t Index) override { return Lines().value(Index); }
    bool GetReadOnly() override { return false; }
    void ReplaceRange(int32_t Column, int32_t Line, const QString& Text, int32_t Length) override {
        if (Line >= 0 && Line < Lines().size()) FLines[Line].replace(Column, Length, Text);
    }
    bool GetLineVisible(int32_t) override { return true; }
    void BeginUpdate() override { ++FUpdates; }
    void EndUpdate() override {
        if (--FUpdates > 0) return;
        Record(QStringLiteral("update ") + GetFileName().section(u'/', -1));
        for (const QString& line : Lines())
            Record(QStringLiteral("line ") + line);
        SetModified(-1);
    }
    void ClearLines() override {
        FLoaded = true;
        FLines.clear();
    }
    void AddLine(const QString& Text) override { Lines() << Text; }

private:
    QStringList& Lines() {
        if (!FLoaded) {
            FLoaded = true;
            QFile file(GetFileName());
            if (file.open(QIODevice::ReadOnly)) FLines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (QString& line : FLines)
                if (line.endsWith(u'\r')) line.chop(1);
            if (!FLines.isEmpty() && FLines.last().isEmpty()) FLines.removeLast();
        }
        return FLines;
    }
    QStringList FLines;
    bool FLoaded = false;
    int32_t FUpdates = 0;
};

// The components and device sheet symbols an update loads from its libraries. What was
// read is kept for the module's life, as the objects handed out point at their owners.
void InstallLibraryComponents(fake_editors::TFakeSchServer& Server, const QString& Path) {
    if (Path.isEmpty()) return;
    static std::vector<InterfacePtr<fake_editors::TFakeSchLibraryDocument>> libraries;
    static std::vector<InterfacePtr<fake_editors::TFakeSchSheet>> sheets;
    const auto read = [Path] {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Server.MakeComponent = [Path, read](TLibIdentifierKind, const QString&, const QString& Item) {
        InterfacePtr<fake_editors::TFakeSchLibraryDocument> library = fake_editors::LibraryFromJson(Path, read());
        libraries.push_back(library);
        for (const InterfacePtr<ISch_BasicContainer>& child : library->Children) {
            InterfacePtr<ISch_Component> component;
            if (Supports(child, component) && component->GetState_LibReference() == Item) return component;
        }
        return InterfacePtr<ISch_Component>();
    };
    Server.MakeDeviceSheet = [Path, read](TLibIdentifierKind, const QString&, const QString& Item) {
        InterfacePtr<fake_editors::TFakeSchSheet> sheet = fake_editors::SheetFromJson(Path, read());
        sheets.push_back(sheet);
        for (const InterfacePtr<ISch_BasicContainer>& child : sheet->Children) {
            InterfacePtr<ISch_SheetSymbol> symbol;
            if (Supports(child, symbol) && symbol->GetState_DesignItemId() == Item) return symbol;
        }
        return InterfacePtr<ISch_SheetSymbol>();
    };
}

class TEcoEditorModule : public TServerModule {
public:
    explicit TEcoEditorModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName())
        , FEditor(OwnName()) {
        FEditor.Record = [](const QString& Line) { Record(Line.section(u' ', 1)); };
        ecotest::ReadEcoRules(qEnvironmentVariable("RACKMERE_FAKE_ECO_ANSWERS"), FEditor.Answers);
        ecotest::ReadEcoRules(qEnvironmentVariable("RACKMERE_FAKE_ECO_MESSAGES"), FEditor.Messages);
        FEditor.AddMessage = [this](const QString& Text) {
            InterfacePtr<IWorkspace> workspace = GetWorkspace();
            InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
            if (messages)
                messages->AddMessage(QStringLiteral("[Info]"), Text, FEditor.ModuleName, QString(), QString(),
                                     QString(), 0, false);
        };
    }

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID && FSheets) return FSheets->QueryInterface(iid, obj);
        if (iid == IPCB_ServerInterface::IID && FBoards.Server)
            return FBoards.Server->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        Record(QStringLiteral("open ") + FileName.section(u'/', -1));
        if (OwnName() == QLatin1String("TEXTEDIT"))
            return TServerDocument::Make<TTextServerDocument>(InterfacePtr<IServerModule>(this), Kind,
                                                              FileName);
        return TServerDocument::Make<TEcoServerDocument>(FEditor, InterfacePtr<IServerModule>(this), Kind,
                                                         FileName);
    }

private:
    ecotest::TEcoEditor FEditor;
    InterfacePtr<fake_editors::TFakeSchServer> FSheets = [] {
        InterfacePtr<fake_editors::TFakeSchServer> sheets;
        if (qEnvironmentVariableIsSet("RACKMERE_FAKE_ECO_SHEETS")) {
            sheets = InterfacePtr<fake_editors::TFakeSchServer>(new fake_editors::TFakeSchServer);
            fake_editors::InstallSheetFiles(*sheets);
            InstallLibraryComponents(*sheets, qEnvironmentVariable("RACKMERE_FAKE_ECO_LIBRARY"));
        }
        return sheets;
    }();
    struct TBoards {
        IServerModule* Server = nullptr;
    };
    TBoards FBoards = [] {
        TBoards boards;
        if (!qEnvironmentVariableIsSet("RACKMERE_FAKE_ECO_BOARDS") || OwnName() != QLatin1String("PCB"))
            return boards;
        const QString folder =
            QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&fake_module::ModuleAnchor)))
                .absolutePath();
        // Kept for the process, as the editor's module is.
        if (HMODULE trackwell = LoadLibrary(folder + QStringLiteral("/Trackwell.so")))
            if (auto* server =
                    reinterpret_cast<IServerModule* (*)()>(GetProcAddress(trackwell, "FakeTrackwell_Server")))
                boards.Server = server();
        return boards;
    }();
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TEcoEditorModule>(AClient, AServerModule);
}
