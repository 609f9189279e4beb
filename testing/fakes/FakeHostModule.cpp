// A server module for the host's tests. Copied under another file name it becomes a
// module of that name (Alpha.so serves "Alpha"); words in the name choose a misbehaviour:
// "FailFactory" (the factory fails), "NilFactory" (the factory answers no module),
// "Sticky" (the module holds a reference to itself and cannot be stopped), "Throwing"
// (it fails every notification), "Leaky" (it registers a notification handler and never
// unregisters it), "Watch" (once start-up is complete it shows a panel view, opens a
// document and starts a global script run, and records when the panel's window gives the
// view back and when the scripting system lets go of the run), "ScriptLoop" (once start-up is
// complete it runs what $RACKMERE_FAKE_SCRIPT names, as "<project>|<module>><procedure>",
// through the scripting system's run process, twice, one run after the other, and records
// where the running script's Stop button shows on the screen; before the second run the
// script's project is marked modified, as an edit would leave it, so that the session's end
// has a recovery copy of it to keep). Every module appends what it
// receives to the file named by $RACKMERE_FAKE_LOG, one "<module>: <event>" line each.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "testing/fakes/ModuleLog.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;

class TLeakyHandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    void HandleNotification(const InterfacePtr<INotification>&) override {}
};

// A panel view over a window of its own.
class TWatchedPanelView : public TServerPanelView {
public:
    TWatchedPanelView()
        : TServerPanelView(QStringLiteral("WatchedPanel"), new QWidget) {}
    ~TWatchedPanelView() override { delete Form(); }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        if (!ParentWindow) Record(QStringLiteral("panel window gone"));
        TServerPanelView::SetParentWindow(ParentWindow);
    }
};

class TWatchedDocument : public TServerDocument {
public:
    TWatchedDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                     const QString& AFileName)
        : TServerDocument(AModule, AKind, AFileName) {}

protected:
    void CreateViews() override {}
};

// Handed to the scripting system with the global run; it goes when the run's project does.
class TScriptLink : public TInterfacedObject<INotificationHandlerImpl> {
public:
    ~TScriptLink() override { Record(QStringLiteral("script run released")); }
    void HandleNotification(const InterfacePtr<INotification>&) override {}
};

class THostTestModule : public TServerModule {
public:
    explicit THostTestModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName()) {
        Record(QStringLiteral("created"));
        if (OwnName().contains(QStringLiteral("Sticky"))) FSelf = InterfacePtr<IServerModule>(this);
        if (OwnName().contains(QStringLiteral("Leaky"))) {
            static InterfacePtr<INotificationHandler> handler(new TLeakyHandler);
            AClient->RegisterNotificationHandler(handler);
        }
    }
    ~THostTestModule() override { Record(QStringLiteral("destroyed")); }

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IModuleNotification> module;
        InterfacePtr<IViewNotification> view;
        if (Supports(ANotification, module))
            Record(QStringLiteral("module %1 %2").arg(module->GetCode()).arg(module->GetModuleName()));
        else if (Supports(ANotification, view))
            Record(QStringLiteral("view %1").arg(view->GetCode()));
        InterfacePtr<IDocumentNotification> document;
        if (Supports(ANotification, document) && FWatched && document->GetServerDocument().Get() == FWatched)
            Record(QStringLiteral("document %1").arg(document->GetCode()));
        if (view && view->GetCode() == cApplicationStartupComplete &&
            OwnName().contains(QStringLiteral("Watch")))
            Watch();
        if (view && view->GetCode() == cApplicationStartupComplete &&
            OwnName().contains(QStringLiteral("ScriptLoop")))
            QTimer::singleShot(0, [] { RunScriptsInTurn(); });
        if (OwnName().contains(QStringLiteral("Throwing")))
            throw Exception(QStringLiteral("refusing notifications"));
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        return TServerDocument::Make<TWatchedDocument>(InterfacePtr<IServerModule>(this), Kind, FileName);
    }

    void Watch() {
        const InterfacePtr<IServerView> panel(new TWatchedPanelView);
        AddServerView(panel);
        FClient->AddServerView(panel);
        FWatched =
            CreateDocumentShowOrHide(QStringLiteral("WATCHED"), QStringLiteral("Watched.txt"), false).Get();
        const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
        const bool started =
            quillrun && quillrun->GetGlobalScriptHost()->StartGlobalRun(InterfacePtr<IInterface>(
                            static_cast<INotificationHandlerImpl*>(new TScriptLink))) != 0;
        Record(started ? QStringLiteral("script run started") : QStringLiteral("no script run"));
    }

    // Where the running script's Stop shows, in screen coordinates, once per run.
    static void RecordStopButton(int ARun) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("ScriptRunningBar") || !window->isVisible()) continue;
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->text().remove(u'&') == QLatin1String("Stop")) {
                    const QPoint at = button->mapToGlobal(button->rect().center());
                    Record(QStringLiteral("run %1 stop button at %2 %3").arg(ARun).arg(at.x()).arg(at.y()));
                    return;
                }
        }
    }

    static void MarkModified(const QString& APath) {
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(APath) : nullptr;
        if (!document) {
            Record(QStringLiteral("no document ") + APath);
            return;
        }
        document->SetModified(true);
        Record(QStringLiteral("marked modified ") + APath);
    }

    static void RunScriptsInTurn() {
        const QStringList named = qEnvironmentVariable("RACKMERE_FAKE_SCRIPT").split(u'|');
        if (named.size() != 2) {
            Record(QStringLiteral("no script named"));
            return;
        }
        for (int run = 1; run <= 2; ++run) {
            QTimer seen;
            seen.setInterval(20);
            QObject::connect(&seen, &QTimer::timeout, [&seen, run] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->objectName() == QLatin1String("ScriptRunningBar") && window->isVisible()) {
                        seen.stop();
                        RecordStopButton(run);
                    }
            });
            seen.start();
            if (run == 2) MarkModified(named[0]);
            Record(QStringLiteral("run %1 started").arg(run));
            TParameterList parameters;
            parameters.SetState_AddParameter(QStringLiteral("ProjectName"), named[0]);
            parameters.SetState_AddParameter(QStringLiteral("ProcName"), named[1]);
            SendProcessMessage(QStringLiteral("Quillrun:RunScript"), parameters, 1024, nullptr);
            Record(QStringLiteral("run %1 ended").arg(run));
        }
    }

    void RegisterCommands() override {
        // Echo answers "Reply=<module>:<Value>" in the caller's buffer.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("Echo"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString value;
                Call.Parameters().GetState_ParameterAsShortString(QStringLiteral("Value"), value);
                Call.SetState_Parameter(QStringLiteral("Reply"), OwnName() + u':' + value);
            });
        // Forward sends Process with Value to another module and passes its Reply back.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("Forward"),
            [](const InterfacePtr<IServerDocumentView>& context, TProcessCall& Call) {
                QString process, value, reply;
                Call.Parameters().GetState_ParameterAsShortString(QStringLiteral("Process"), process);
                Call.Parameters().GetState_ParameterAsShortString(QStringLiteral("Value"), value);
                TParameterList forwarded;
                forwarded.SetState_AddParameter(QStringLiteral("Value"), value);
                SendProcessMessage(process, forwarded, 1024, context);
                forwarded.GetState_ParameterAsShortString(QStringLiteral("Reply"), reply);
                Call.SetState_Parameter(QStringLiteral("Reply"), reply);
            });
        CommandLauncher()->RegisterCommand(QStringLiteral("Fail"),
                                           [](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                                               throw Exception(QStringLiteral("failed"));
                                           });
        CommandLauncher()->RegisterCommand(QStringLiteral("Greyed"), nullptr,
                                           [](const InterfacePtr<IServerDocumentView>&, const TParameterList&,
                                              LongBool& Enabled, LongBool&, LongBool&, char* Caption, char*) {
                                               Enabled = 0;
                                               if (Caption) qstrcpy(Caption, "Greyed out");
                                           });
    }

private:
    InterfacePtr<IServerModule> FSelf;
    // Only compared: the document's notifications name it up to its last one.
    const IServerDocument* FWatched = nullptr;
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    Record(QStringLiteral("factory"));
    if (OwnName().contains(QStringLiteral("FailFactory"))) return E_FAIL;
    if (OwnName().contains(QStringLiteral("NilFactory"))) return S_OK;
    return ServerFactoryInvoke<THostTestModule>(AClient, AServerModule);
}
