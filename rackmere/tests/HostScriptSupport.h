// The scripting plug-in as the host runs it: the host's client with System/Quillrun.so loaded
// by its module manager, a workspace served by the stand-in workspace module and the
// script editor ("EditScript") as a module the client starts by name. The editor records
// what the plug-in shows in it and the breakpoint and watch changes it hears of.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/FakeAtlasdeskModule.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace script_host {

inline constexpr int cTimeout = 30000;

inline QString QuillrunPath() {
    return testing_support::SystemDir() + QStringLiteral("/Quillrun.so");
}

// The script editor's debug face, as a module the client starts by name; records its calls.
class TEditScriptModule : public TInterfacedExtends<TServerModule, IScriptEditorDebugImpl> {
public:
    TEditScriptModule(const InterfacePtr<IClient>& AClient, QStringList& ACalls)
        : TInterfacedExtends(AClient, QStringLiteral("EditScript"))
        , FCalls(ACalls) {}
    LongBool ShowExecutionPoint(const QString& FileName, int32_t Line) override {
        FCalls << QStringLiteral("ShowExecutionPoint %1 %2").arg(QFileInfo(FileName).fileName()).arg(Line);
        return -1;
    }
    void HideExecutionPoint() override { FCalls << QStringLiteral("HideExecutionPoint"); }
    LongBool ShowErrorPosition(const QString& FileName, int32_t Line, int32_t Column) override {
        FCalls << QStringLiteral("ShowErrorPosition %1 %2 %3")
                      .arg(QFileInfo(FileName).fileName())
                      .arg(Line)
                      .arg(Column);
        return -1;
    }
    void HideErrorPosition() override {}
    void UpdateDebugState() override {}
    // "breakpoint <code> <file name>:<line>" and "watch <code> <number> <expression>", as
    // the plug-in announces its changes to every module.
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IBreakpointNotification> breakpoint;
        InterfacePtr<IWatchNotification> watch;
        if (Supports(ANotification, breakpoint)) {
            const InterfacePtr<IBreakPoint> point = breakpoint->GetBreakPoint();
            FCalls << QStringLiteral("breakpoint %1 %2:%3")
                          .arg(breakpoint->GetCode())
                          .arg(QFileInfo(point->GetFileName()).fileName())
                          .arg(point->GetLine());
        } else if (Supports(ANotification, watch)) {
            FCalls << QStringLiteral("watch %1 %2 %3")
                          .arg(watch->GetCode())
                          .arg(watch->GetNumber())
                          .arg(watch->GetExpression());
        }
    }

private:
    QStringList& FCalls;
};

// A server whose process "Answer" answers into the caller's parameters.
class TAnsweringModule : public TServerModule {
public:
    explicit TAnsweringModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("ScriptAnswers")) {}

protected:
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("Answer"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString action;
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Action"), action);
                Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("did ") + action);
            });
    }
};

// The host's client; the editor and the answering server are modules of the test, every
// other server its library.
class TScriptHostClient : public rackmere::TCommandLineClient {
public:
    TScriptHostClient(QStringList& ACalls)
        : TCommandLineClient(testing_support::BinDir(), {QStringLiteral("Quillrun")})
        , FCalls(ACalls) {}

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override {
        if (AName == QLatin1String("EditScript"))
            return TServerModule::Make<TEditScriptModule>(ClientInterface(), FCalls);
        if (AName == QLatin1String("ScriptAnswers"))
            return TServerModule::Make<TAnsweringModule>(ClientInterface());
        return TCommandLineClient::CreateServerModule(AName);
    }

private:
    QStringList& FCalls;
};

// Answers each message box the host shows with its default button, keeping its text.
class TBoxReader {
public:
    TBoxReader() {
        FTimer.setInterval(10);
        FTimer.callOnTimeout([this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window.data()); box && box->isVisible()) {
                    Texts << box->text();
                    if (OnBox) OnBox(*box);
                    if (QAbstractButton* button =
                            box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
                        button->click();
                    else
                        box->reject();
                }
        });
        FTimer.start();
    }
    QStringList Take() { return std::exchange(Texts, {}); }
    QStringList Texts;
    // Called with each box before it is answered.
    std::function<void(QMessageBox&)> OnBox;

private:
    QTimer FTimer;
};

class THostWithScripts {
public:
    THostWithScripts() {
        FClient = std::make_unique<TScriptHostClient>(EditorCalls);
        SetClient(FClient->ClientInterface().Get());
    }
    ~THostWithScripts() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FClient.reset();
        }
        SetClient(nullptr);
    }
    InterfacePtr<IClient> ClientInterface() const { return FClient->ClientInterface(); }
    // A process of the plug-in, as a menu item sends it.
    void Send(const char* AProcess, const QString& AParameters) {
        QByteArray process(AProcess);
        QByteArray buffer = AParameters.toUtf8();
        buffer.resize(std::max<qsizetype>(buffer.size() + 1, 1024), '\0');
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
    }

    QStringList EditorCalls;
    testing_support::TFakeWorkspace* Workspace = new testing_support::TFakeWorkspace;
    InterfacePtr<IWorkspace> WorkspaceRef{Workspace};

private:
    testing_support::TLoadedFakeAtlasdesk FWorkspaceModule{WorkspaceRef.Get()};
    std::unique_ptr<TScriptHostClient> FClient;
};

// The user stopping each run the debugger holds (at an error's line) while the object
// lives; Pauses counts the runs held.
class TStopWhenPaused {
public:
    explicit TStopWhenPaused(InterfacePtr<IQuillrunDebugger> ADebugger)
        : FDebugger(std::move(ADebugger)) {
        FTimer.setInterval(5);
        FTimer.callOnTimeout([this] {
            if (!FDebugger || FDebugger->GetState() != cDebuggerState_Paused) return;
            ++Pauses;
            FDebugger->Stop();
        });
        FTimer.start();
    }
    int Pauses = 0;

private:
    InterfacePtr<IQuillrunDebugger> FDebugger;
    QTimer FTimer;
};

inline QString Quoted(const QString& S) {
    return u'\'' + S + u'\'';
}

inline QString Write(const QString& APath, const QString& AText) {
    testing_support::WriteFile(APath, AText.toUtf8());
    return APath;
}

inline QString Read(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The one top-level window of that title, shown or not: several (a form of the unit left by an earlier
// run beside this run's own) fail the case.
inline QWidget* WindowTitled(const QString& ATitle) {
    QWidget* found = nullptr;
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle() == ATitle) {
            found = window;
            ++count;
        }
    if (count <= 1) return found;
    ADD_FAILURE() << count << " windows are titled " << ATitle.toStdString();
    return nullptr;
}

inline QWidget* VisibleWindow(const QString& ATitle) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == ATitle) return window;
    return nullptr;
}

// A script form and its unit, written as Name.dfm and Name.pas in a folder of their own and
// run as the project Name's Main in a host with the script engine; the boxes it shows are
// read into Boxes.
struct TFormScriptRun {
    TFormScriptRun(const QString& AFolder, const QString& AName, const QString& AForm, const QString& AUnit) {
        const QString dir = testing_support::MakeTempDir(AFolder) + u'/' + AName;
        Write(dir + QStringLiteral(".dfm"), AForm);
        Host.Workspace->AddProject(dir + QStringLiteral(".prjscr"),
                                   {Write(dir + QStringLiteral(".pas"), AUnit)});
        Host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(AName));
    }
    // The form titled Title, shown, once Main has shown the one box Expected; nil otherwise.
    QWidget* ShownForm(const QString& ATitle, const std::string& AExpected) {
        const QStringList shown = Boxes.Take();
        EXPECT_EQ(shown.join(u'\n').toStdString(), AExpected);
        QWidget* form = shown.size() == 1 ? WindowTitled(ATitle) : nullptr;
        if (form) form->show();
        return form;
    }
    TBoxReader Boxes;
    THostWithScripts Host;
};

// One form in each of DelphiScript, VBScript and JScript: the units <Name>Pas.pas,
// <Name>Vbs.vbs and <Name>Js.js, each beside its form file (AForm of the unit's name), in a
// folder of their own and added to a host with the script engine as one project.
struct TThreeLanguageRun {
    TThreeLanguageRun(const QString& AFolder, const QString& AName, const char* APas, const char* AVbs,
                      const char* AJs, const std::function<QString(const QString&)>& AForm) {
        const QString dir = testing_support::MakeTempDir(AFolder) + u'/';
        QStringList units;
        for (const auto& [language, extension, text] : {std::tuple{"Pas", ".pas", APas}, std::tuple{"Vbs", ".vbs", AVbs},
                                                         std::tuple{"Js", ".js", AJs}}) {
            const QString module = AName + QLatin1String(language);
            Write(dir + module + QStringLiteral(".dfm"), AForm(module));
            units << Write(dir + module + QLatin1String(extension), QString::fromUtf8(text));
            Modules << module;
        }
        Host.Workspace->AddProject(dir + AName + QStringLiteral(".prjscr"), units);
    }
    // Runs the unit's Main and takes the boxes it showed.
    QStringList RunMain(const QString& AModule) {
        Host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(AModule));
        return Boxes.Take();
    }
    // Runs the unit's Main, expects the one box Expected, and gives the unit's form shown
    // when Show (nil when the box differs or no form is titled by the unit).
    QWidget* RunMainForForm(const QString& AModule, const std::string& AExpected, bool AShow = true) {
        const QStringList shown = RunMain(AModule);
        EXPECT_EQ(shown.join(u'\n').toStdString(), AExpected);
        QWidget* form = shown.size() == 1 ? WindowTitled(AModule) : nullptr;
        if (form && AShow) form->show();
        return form;
    }
    QStringList Modules;
    TBoxReader Boxes;
    THostWithScripts Host;
};

} // namespace script_host
