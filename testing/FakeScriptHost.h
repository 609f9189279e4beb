// What the scripting system's tests stand on while the script editor ("EditScript") and the
// host are not part of the process: a client that keeps notification handlers (uncounted,
// as the host does), records broadcasts, starts the fake editor by name and serves open
// documents; and the fake editor, which records the debugger's calls and answers "shown".
// Install the client with SetClient for the test's life (TFakeScriptHost does both).
#pragma once

#include <cstring>
#include <map>
#include <memory>

#include <QRegularExpression>
#include <QStringList>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/RT_Quillrun.h"
#include "rtl/options/OptionsManager.h"

namespace testing_support {

// The editor's debug face; every call is recorded as "<Op> <args>".
class TFakeEditScript : public TInterfacedObject<IServerModuleStub, IScriptEditorDebugImpl> {
public:
    explicit TFakeEditScript(QStringList& ACalls)
        : FCalls(ACalls) {}
    QString GetModuleName() override { return QStringLiteral("EditScript"); }
    LongBool ShowExecutionPoint(const QString& FileName, int32_t Line) override {
        FCalls << QStringLiteral("ShowExecutionPoint %1 %2").arg(FileName).arg(Line);
        return Shown ? -1 : 0;
    }
    void HideExecutionPoint() override { FCalls << QStringLiteral("HideExecutionPoint"); }
    LongBool ShowErrorPosition(const QString& FileName, int32_t Line, int32_t Column) override {
        FCalls << QStringLiteral("ShowErrorPosition %1 %2 %3").arg(FileName).arg(Line).arg(Column);
        return Shown ? -1 : 0;
    }
    void HideErrorPosition() override { FCalls << QStringLiteral("HideErrorPosition"); }
    void UpdateDebugState() override { FCalls << QStringLiteral("UpdateDebugState"); }
    bool Shown = true;

private:
    QStringList& FCalls;
};

// An open editor document: its file name and, as the editor has it, its script text and
// (when given) its form text. Both faces have an operation GetText, so the form face is an
// object of its own that the document hands out.
class TFakeEditorDocument : public TInterfacedObject<IServerDocumentStub, IEditorDocumentTextImpl> {
public:
    TFakeEditorDocument(QString AFileName, QString AText, QString AFormText = {})
        : FFileName(std::move(AFileName))
        , FText(std::move(AText)) {
        if (!AFormText.isEmpty())
            FFormFace = InterfacePtr<IFormDocumentText>(new TFormFace(std::move(AFormText)));
    }
    QString GetFileName() override { return FFileName; }
    QString GetText() override { return FText; }
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid != IFormDocumentText::IID) return TInterfacedObject::QueryInterface(iid, obj);
        if (!obj) return E_POINTER;
        *obj = nullptr;
        // A document without a form text has no form face.
        return FFormFace ? FFormFace->QueryInterface(iid, obj) : E_NOINTERFACE;
    }

private:
    class TFormFace : public TInterfacedObject<IFormDocumentTextImpl> {
    public:
        explicit TFormFace(QString AText)
            : FText(std::move(AText)) {}
        QString GetText() override { return FText; }

    private:
        QString FText;
    };
    QString FFileName, FText;
    InterfacePtr<IFormDocumentText> FFormFace;
};

// Its process launcher records each process sent as "SendMessage <process> <parameters>"
// with its capacity, and writes ProcessAnswer into the caller's buffer when that is set.
class TFakeScriptClient : public TNonRefCountedObject<IClientStub, IProcessLauncherStub> {
public:
    void SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>&) override {
        Calls << QStringLiteral("SendMessage %1 %2")
                     .arg(QString::fromUtf8(AProcess), QString::fromUtf8(AParameters));
        Capacities << MaxParameterSize;
        if (ProcessAnswer.isNull() || MaxParameterSize <= 0) return;
        const qsizetype n = std::min<qsizetype>(ProcessAnswer.size(), MaxParameterSize - 1);
        std::memcpy(AParameters, ProcessAnswer.constData(), size_t(n));
        AParameters[n] = '\0';
    }
    // The processes sent, as recorded in Calls.
    QStringList SentProcesses() const {
        return Calls.filter(QRegularExpression(QStringLiteral("^SendMessage ")));
    }
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        Handlers.push_back(Handler.Get());
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        std::erase(Handlers, Handler.Get());
    }
    // Records the notification, then hands it to every handler registered now.
    void BroadcastNotification(const InterfacePtr<INotification>& Notification) override {
        Broadcasts.push_back(Notification);
        const std::vector<INotificationHandler*> handlers = Handlers;
        for (INotificationHandler* handler : handlers)
            if (std::find(Handlers.begin(), Handlers.end(), handler) != Handlers.end())
                handler->HandleNotification(Notification);
    }
    bool StartServer(const QString& Name) override {
        Calls << QStringLiteral("StartServer ") + Name;
        if (Name != QLatin1String("EditScript") || !EditScriptAvailable) return false;
        if (!EditScript) EditScript = InterfacePtr<IServerModule>(new TFakeEditScript(Calls));
        return true;
    }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& Name) override {
        return Name == QLatin1String("EditScript") ? EditScript : nullptr;
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        const auto found = Documents.find(Path);
        return found == Documents.end() ? nullptr : found->second;
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& Document) override {
        Calls << QStringLiteral("ShowDocument ") + Document->GetFileName();
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    uint32_t GetRealMainWindowHandle() override { return MainWindowHandle; }
    // No panels: a module started on this host makes no panel views.
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    int32_t GetMainWindowHandle() override { return 0; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return Options; }
    // The pages' forms ask for the host's font; the host substitutes none.
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    TFakeEditScript* Editor() const { return static_cast<TFakeEditScript*>(EditScript.Get()); }
    void OpenDocument(const QString& Path, const QString& Text, const QString& FormText = {}) {
        Documents[Path] = InterfacePtr<IServerDocument>(new TFakeEditorDocument(Path, Text, FormText));
    }
    // The broadcasts of interface I, in order.
    template <class I> std::vector<InterfacePtr<I>> BroadcastsOf() const {
        std::vector<InterfacePtr<I>> found;
        for (const auto& notification : Broadcasts) {
            InterfacePtr<I> one;
            if (Supports(notification, one)) found.push_back(one);
        }
        return found;
    }

    std::vector<INotificationHandler*> Handlers;
    std::vector<InterfacePtr<INotification>> Broadcasts;
    QStringList Calls;
    bool EditScriptAvailable = true;
    QList<int32_t> Capacities;
    QByteArray ProcessAnswer;
    uint32_t MainWindowHandle = 0; // the native handle of the test's main window, 0: none
    InterfacePtr<IServerModule> EditScript;
    std::map<QString, InterfacePtr<IServerDocument>> Documents;
    InterfacePtr<IServerDocumentView> CurrentView;
    InterfacePtr<IOptionsManager> Options{new TOptionsManager};
};

// The fake client installed as the process's client while it lives.
class TFakeScriptHost {
public:
    TFakeScriptHost() { SetClient(&Client); }
    ~TFakeScriptHost() { SetClient(nullptr); }
    TFakeScriptHost(const TFakeScriptHost&) = delete;
    TFakeScriptHost& operator=(const TFakeScriptHost&) = delete;
    TFakeScriptClient Client;
};

} // namespace testing_support
