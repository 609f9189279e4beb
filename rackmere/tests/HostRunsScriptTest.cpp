// The scripting plug-in as the host runs it: the host's client with System/Quillrun.so loaded
// by its module manager, a workspace served by the stand-in workspace module and the
// script editor ("EditScript") started by name through the client. Scripts are run with the
// plug-in's processes as any module or menu entry sends them; the boxes they show are the
// host's own message boxes, read and answered as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/plugin/RT_ServerImplementation.h"
#include "testing/ChildProcess.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_runs_script {

constexpr int cTimeout = 30000;

QString QuillrunPath() {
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
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Texts << box->text();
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

private:
    QTimer FTimer;
};

class THostWithScripts {
public:
    THostWithScripts() {
        const HMODULE workspaceModule = LoadLibrary(testing_support::FakeModule(QStringLiteral("Atlasdesk")));
        EXPECT_TRUE(workspaceModule) << LastModuleError().toStdString();
        using TSetWorkspace = void (*)(IWorkspace*);
        if (const auto set = reinterpret_cast<TSetWorkspace>(
                GetProcAddress(workspaceModule, "FakeAtlasdesk_SetWorkspace")))
            set(WorkspaceRef.Get());
        else
            ADD_FAILURE() << "the stand-in workspace has no FakeAtlasdesk_SetWorkspace";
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
    std::unique_ptr<TScriptHostClient> FClient;
};

QString Quoted(const QString& S) {
    return u'\'' + S + u'\'';
}

QString Write(const QString& APath, const QString& AText) {
    testing_support::WriteFile(APath, AText.toUtf8());
    return APath;
}

QString Read(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return QString::fromUtf8(file.readAll()).trimmed();
}

QWidget* VisibleWindow(const QString& ATitle) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == ATitle) return window;
    return nullptr;
}

} // namespace host_runs_script

using namespace host_runs_script;

TEST(HostRunsScript, ProcessesRunUnitsShowFormsAndPauseInTheEditor) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit1 =
        Write(dir + QStringLiteral("/Unit1.pas"),
              QStringLiteral("procedure Put(S);\nvar F;\nbegin\n  AssignFile(F, %1);\n"
                             "  Rewrite(F);\n  Writeln(F, S);\n  CloseFile(F);\nend;\n\n"
                             "procedure Main(A, B);\nbegin\n  Put('[' + A + ']|[' + B + ']');\n"
                             "end;\n")
                  .arg(Quoted(out)));
    const QString unitA =
        Write(dir + QStringLiteral("/UnitA.pas"),
              QStringLiteral("procedure ShowB;\nbegin\n  FormA.LabelA.Caption := 'Unit B says ' + "
                             "UnitB.Twice(FormB.EditB.Text);\nend;\n"));
    Write(dir + QStringLiteral("/UnitA.dfm"),
          QStringLiteral(
              "object FormA: TFormA\n  Left = 100\n  Top = 100\n  Width = 320\n  Height = 120\n"
              "  Caption = 'Script form A'\n  FormKind = fkNormal\n"
              "  object LabelA: TLabel\n    Left = 16\n    Top = 16\n    Width = 280\n    Height = 20\n"
              "    Caption = 'not run yet'\n  end\nend\n"));
    const QString unitB = Write(dir + QStringLiteral("/UnitB.pas"),
                                QStringLiteral("function Twice(X);\nbegin\n  Result := X + X;\nend;\n"));
    Write(dir + QStringLiteral("/UnitB.dfm"),
          QStringLiteral("object FormB: TFormB\n  Caption = 'B'\n  object EditB: TEdit\n    Left = 8\n"
                         "    Top = 8\n    Width = 100\n    Height = 21\n    Text = 'hi'\n  end\nend\n"));

    TBoxReader boxes;
    THostWithScripts host;
    const QString project = dir + QStringLiteral("/Scripts.prjscr");
    host.Workspace->AddProject(project, {unit1, unitA, unitB});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";

    // Numbered parameters: the gap before Param2 stays unassigned; an index below one is
    // reported and the run goes on.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param2=x"));
    EXPECT_EQ(Read(out), QStringLiteral("[]|[x]"));
    EXPECT_EQ(boxes.Take(), QStringList());
    host.Send("Quillrun:RunScript",
              QStringLiteral("ProcName=Unit1>Main|Param0=y|Paramx=z|Param1=w|Param2=v"));
    EXPECT_EQ(Read(out), QStringLiteral("[w]|[v]"));
    EXPECT_EQ(boxes.Take(), QStringList(2, QStringLiteral("Parameter index should be greater then zero.")));

    // The text and file processes without their parameter, and a file that cannot be read.
    QFile::remove(out);
    host.Send("Quillrun:RunScriptFile", QStringLiteral("ProcName=Main"));
    host.Send("Quillrun:RunScriptText", QStringLiteral("ProcName=Main"));
    EXPECT_EQ(boxes.Take(), QStringList({QStringLiteral("You have to specify parameter FileName."),
                                         QStringLiteral("You have to specify parameter Text.")}));
    const QString missing = dir + QStringLiteral("/missing.pas");
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + missing);
    const QStringList unreadable = boxes.Take();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].contains(missing) && unreadable[0].contains(QStringLiteral("No such file")))
        << unreadable[0].toStdString();
    EXPECT_EQ(Read(out), QStringLiteral("<none>"));

    // A breakpoint pauses the run in the editor, which the client started by name.
    quillrun->GetBreakPoints()->AddBreakPoint(unit1, 11, QString(), true); // Put('[' + A ...
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    int pauses = 0;
    QTimer resume;
    resume.setInterval(5);
    resume.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Paused) return;
        ++pauses;
        // A second run is refused while this one is paused.
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param1=again"));
        debugger->Run();
    });
    resume.start();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param1=a|Param2=b"));
    resume.stop();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(Read(out), QStringLiteral("[a]|[b]"));
    EXPECT_TRUE(host.EditorCalls.contains(QStringLiteral("ShowExecutionPoint Unit1.pas 11")))
        << host.EditorCalls.join(u'\n').toStdString();
    const QStringList refused = boxes.Take();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Another script executing now.")))
        << refused[0].toStdString();
    quillrun->GetBreakPoints()->RemoveBreakPoint(unit1, 11);

    // A script runs a process of another server, which answers into the parameter buffer.
    const QString asker = Write(dir + QStringLiteral("/Asker.pas"),
                                QStringLiteral("procedure Ask;\nvar S, F;\nbegin\n  ResetParameters;\n"
                                               "  AddStringParameter('Action', 'count');\n"
                                               "  RunProcess('ScriptAnswers:Answer');\n"
                                               "  GetStringParameter('Result', S);\n  AssignFile(F, %1);\n"
                                               "  Rewrite(F);\n  Writeln(F, S);\n  CloseFile(F);\nend;\n")
                                    .arg(Quoted(out)));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Ask").arg(asker));
    EXPECT_EQ(Read(out), QStringLiteral("did count"));
    EXPECT_EQ(boxes.Take(), QStringList());

    // A Tcl file prints into the workspace's output panel.
    const QString tcl =
        Write(dir + QStringLiteral("/Lines.tcl"), QStringLiteral("puts one\nputs two\nputs three\n"));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + tcl);
    EXPECT_EQ(host.Workspace->OutputLines,
              QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_EQ(boxes.Take(), QStringList());

    // A unit with a normal form: the form shows in the host and keeps the run until it
    // closes; its procedure reads a routine and a control of the other unit.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=UnitA>ShowB"));
    QWidget* formA = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (formA = VisibleWindow(QStringLiteral("Script form A"))); }, cTimeout));
    auto* label = formA->findChild<QLabel*>(QStringLiteral("LabelA"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Unit B says hihi"));
    EXPECT_EQ(quillrun->GetRunningProjectFileName(), project);
    SaveScreenshot(*formA, QStringLiteral("quillrun-run-form"));
    formA->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return quillrun->GetRunningProjectFileName().isEmpty(); }, cTimeout));
    EXPECT_EQ(boxes.Take(), QStringList());
}
