// Rackmere's start with its command line inside a child test process, as the workspace's
// host cases run it: the host's modules, the simulated board's cable, the file kinds, then
// the documents named on the command line.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_driver {

// A copy of the demo workspace, which a case may change and save, in the folder given or a
// new one of its own; the copy's folder, empty when it could not be made.
// A script project file at Path listing the documents (paths relative to it) in order;
// answers Path.
inline QString WriteScriptProject(const QString& Path, const QStringList& Documents) {
    QByteArray text = "[Design]\r\nVersion=1.0\r\n";
    for (qsizetype i = 0; i < Documents.size(); ++i)
        text +=
            QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Documents[i]).toUtf8();
    return testing_support::WriteFile(Path, text);
}

inline QString CopyOfDemoWorkspace(const QString& Folder = QString()) {
    const QString copy = Folder.isEmpty() ? testing_support::MakeTempDir(QStringLiteral("demo")) : Folder;
    if (!QDir().mkpath(copy)) return QString();
    return QProcess::execute(
               QStringLiteral("cp"),
               {QStringLiteral("-r"), QStringLiteral(RACKMERE_EXAMPLES_DIR "/Workspace/."), copy}) == 0
               ? copy
               : QString();
}

// A program folder whose System folder is the build's, plus the recording change-order
// editor (the fake module "EcoEditor") copied under each module name given ("SCH", "PCB")
// and mapped in ModuleMappings.Ini; the folder's path.
inline QString ProgramFolderWithEcoEditors(const QStringList& ModuleNames) {
    const QString program = testing_support::MakeTempDir(QStringLiteral("program"));
    const QString system = program + QStringLiteral("/System");
    QDir().mkpath(system);
    // The outputs an installed module generates go with it: the fake generates none.
    const auto generatedByReplaced = [&](const QFileInfo& Entry) {
        if (Entry.suffix() != QLatin1String("OUT")) return false;
        const QString text = QString::fromUtf8(testing_support::ReadFile(Entry.absoluteFilePath()));
        return std::any_of(ModuleNames.begin(), ModuleNames.end(), [&](const QString& name) {
            return text.contains(QStringLiteral("Module=") + name + QStringLiteral(".so"),
                                 Qt::CaseInsensitive);
        });
    };
    for (const QFileInfo& entry :
         QDir(testing_support::SystemDir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.fileName() != QLatin1String("ModuleMappings.Ini") && !generatedByReplaced(entry))
            QFile::link(entry.absoluteFilePath(), system + u'/' + entry.fileName());
    QByteArray mappings;
    // The fake takes the place of an installed module of the same name: its own mapping goes,
    // since the first mapping of a name is the one the client loads.
    for (const QByteArray& line :
         testing_support::ReadFile(testing_support::SystemDir() + QStringLiteral("/ModuleMappings.Ini"))
             .split('\n')) {
        const QByteArray key = line.left(line.indexOf('=')).trimmed();
        const bool replaced = std::any_of(ModuleNames.begin(), ModuleNames.end(), [&](const QString& name) {
            return line.contains('=') && QString::fromUtf8(key).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!replaced && !line.trimmed().isEmpty()) mappings += line.trimmed() + "\r\n";
    }
    for (const QString& name : ModuleNames) {
        // A copy, not a link: the module takes its name from its own file.
        QFile::remove(system + u'/' + name + QStringLiteral(".so")); // the installed editor's link
        QFile::copy(testing_support::FakeModule(QStringLiteral("EcoEditor")),
                    system + u'/' + name + QStringLiteral(".so"));
        mappings += (name + u'=' + name + QStringLiteral(".so\r\n")).toUtf8();
    }
    testing_support::WriteFile(system + QStringLiteral("/ModuleMappings.Ini"), mappings);
    for (const QFileInfo& entry : QDir(testing_support::BinDir()).entryInfoList(QDir::Files))
        QFile::link(entry.absoluteFilePath(), program + u'/' + entry.fileName());
    return program;
}

// Runs the process through the client's launcher as a menu would, with the parameters in a
// buffer of 1024 characters that the process may write into.
inline void SendProcess(rackmere::TCommandLineClient& Client, const char* Process, const char* Parameters) {
    QByteArray process(Process);
    QByteArray parameters(1024, '\0');
    qstrncpy(parameters.data(), Parameters, size_t(parameters.size()));
    Client.ProcessLauncher()->SendMessage(process.data(), parameters.data(), int32_t(parameters.size()),
                                          nullptr);
}

// A program folder as ProgramFolderWithEcoEditors makes it, with the fake device manager
// (reading the devices described in DevicesJson) in place of the JTAG library, loaded first
// so that the workspace's binder takes it by its name. Empty when it could not be made.
inline QString ProgramFolderWithFakeDevices(const QStringList& FakeEditors, const QByteArray& DevicesJson) {
    const QString devices = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/devices.json"), DevicesJson);
    qputenv("RACKMERE_FAKE_DEVICES", devices.toUtf8());
    const QString program = ProgramFolderWithEcoEditors(FakeEditors);
    const QString library = program + QStringLiteral("/System/Chainwarden.so");
    QFile::remove(library);
    if (!QFile::copy(testing_support::FakeModule(QStringLiteral("Chainwarden")), library) ||
        !LoadLibrary(library))
        return QString();
    return program;
}

// A document's view as the host's current view, so that the workspace takes the document
// as the focused one (the recording editor makes no views of its own).
class TFocusedDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TFocusedDocument(const QString& APath)
        : FPath(APath) {}
    QString GetFileName() override { return FPath; }
    QString GetKind() override {
        return FPath.endsWith(QLatin1String(".PcbDoc")) ? QStringLiteral("PCB") : QStringLiteral("SCH");
    }

private:
    QString FPath;
};
class TFocusedDocumentView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TFocusedDocumentView(const QString& Path)
        : FDocument(new TFocusedDocument(Path)) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument; }
    void UpdateStatusBar() override {}

private:
    InterfacePtr<IServerDocument> FDocument;
};

// The shown top-level window of that object name; nil when none.
inline QWidget* VisibleWindow(const char* Name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(Name) && window->isVisible()) return window;
    return nullptr;
}

// Plays the user's part in a modal window of a module when it shows (the module runs its own
// modal loop, which a hook of this executable does not reach): Act works the window and
// names the button to click, which is clicked from the loop. A window is served once it is
// enabled, as a user waits: while the device library builds its driver cache (the devices
// view starting in the background), its progress dialog holds every other window disabled
// and lets timers run.
class TModalWindowUser {
public:
    TModalWindowUser(const char* Name, std::function<QString(QWidget&)> Act)
        : FName(QLatin1String(Name))
        , FAct(std::move(Act)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    // Once for each time the window showed.
    int Shown = 0;

private:
    void Step() {
        for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets()) {
            if (!window || window->objectName() != FName || !window->isVisible() || !window->isEnabled() ||
                window->property("userServed").toBool())
                continue;
            window->setProperty("userServed", true);
            ++Shown;
            // No name is no button: an empty name would find the window's first one.
            const QString name = FAct(*window);
            if (auto* button = name.isEmpty() ? nullptr : window->findChild<QPushButton*>(name))
                QTimer::singleShot(0, button, &QPushButton::click);
        }
    }
    QString FName;
    std::function<QString(QWidget&)> FAct;
    QTimer FTimer;
};

// The button's command, as its click runs it, once the caller has returned. The module's
// windows report themselves disabled under the client's busy state, which would swallow a
// click. Answers no button for a modal window user to click.
inline QString PressLater(QWidget& Window, const char* Button) {
    if (auto* button = Window.findChild<QPushButton*>(QLatin1String(Button)))
        QTimer::singleShot(0, button, [button] { emit button->clicked(); });
    return QString();
}

// The pixels of a picture that are plainly green: a sheet's wires, drawn small on a page.
inline int PlainlyGreenPixels(const QImage& Picture) {
    int green = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const QColor c = Picture.pixelColor(x, y);
            green += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
        }
    return green;
}

// In "Project Outputs": the captions of all rows of its grid in Rows, and the row of the
// caption made current; false when there is none.
inline bool ChooseProjectOutput(QWidget& Form, const QString& Caption, QStringList& Rows) {
    auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
    if (!grid) return false;
    for (QTreeWidgetItem* row : grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        Rows << row->text(0);
    const QList<QTreeWidgetItem*> found = grid->findItems(Caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    grid->setCurrentItem(found.first());
    return true;
}

class TWorkspaceHost {
public:
    explicit TWorkspaceHost(const QStringList& Arguments) {
        rackmere::FileExtensions_Create(testing_support::BinDir());
        FHost = std::make_unique<TDriverHost>(testing_support::SystemDir());
        FHost->Client().OpenDocumentsNamed(Arguments);
    }
    ~TWorkspaceHost() {
        FHost.reset();
        rackmere::FileExtensions_Free();
    }
    TWorkspaceHost(const TWorkspaceHost&) = delete;
    TWorkspaceHost& operator=(const TWorkspaceHost&) = delete;

    QByteArray Send(const char* Process, const QString& Parameters) {
        return FHost->SendCommand(Process, Parameters);
    }
    // The caption a menu entry of the process shows; Shown tells whether it is enabled and
    // visible.
    QString Caption(const char* Process, const QString& Parameters, bool& Shown) {
        QByteArray process(Process), parameters = Parameters.toUtf8(), caption(256, '\0'), image(256, '\0');
        LongBool enabled = 0, checked = 0, visible = 0;
        FHost->Client().GetCommandState(process.data(), parameters.data(), nullptr, enabled, checked, visible,
                                        caption.data(), image.data());
        Shown = enabled != 0 && visible != 0;
        return QString::fromUtf8(caption.constData());
    }
    rackmere::TCommandLineClient& Client() { return FHost->Client(); }

private:
    std::unique_ptr<TDriverHost> FHost;
};

// The DelphiScript text with a routine put in before its Main: Attempt(F, Board, O, What)
// runs the text's own Act(Board, O, What) and writes "<What> taken" to F, or
// "<What> refused: " and the error's class and message.
inline QByteArray WithAttempt(const char* Script) {
    QByteArray text(Script);
    const qsizetype main = text.indexOf("procedure Main;");
    return text.insert(main < 0 ? text.size() : main, R"(procedure Attempt(F, Board, O, What);
begin
  try
    Act(Board, O, What);
    Writeln(F, What, ' taken');
  except
    Writeln(F, What, ' refused: ', ExceptionMessage);
  end;
end;

)");
}

// The DelphiScript text after two walks of a board's objects of a kind: Nth(Board, Kind, N)
// gives the Nth (nil past the last), Count(Board, Kind) how many there are.
inline QByteArray WithBoardWalks(const char* Script) {
    return QByteArray(R"(function Nth(Board, Kind, N);
var It, I;
begin
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(Kind));
  Result := It.FirstPCBObject;
  for I := 2 to N do Result := It.NextPCBObject;
  Board.BoardIterator_Destroy(It);
end;

function Count(Board, Kind);
var It, O;
begin
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(Kind));
  Result := 0;
  O := It.FirstPCBObject;
  while O <> nil do
  begin
    Result := Result + 1;
    O := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
end;

)") + Script;
}

// Runs the DelphiScript text's Main in the program with the documents open: the text's %1
// is the file its lines go to, %2 the first document. Gives the lines, trimmed, and in
// Shown the boxes the run showed.
inline QStringList RunScriptOnDocuments(const QString& Folder, const QStringList& Documents,
                                        const char* Script, QStringList& Shown) {
    const QString out = Folder + QStringLiteral("/out.txt");
    const QString script =
        testing_support::WriteFile(Folder + QStringLiteral("/Main.pas"),
                                   QString::fromLatin1(Script).arg(out, Documents.value(0)).toUtf8());
    TWorkspaceHost host(Documents);
    TShownDialogs dialogs;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    Shown = dialogs.Shown;
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// The open workspace's project of that path once the host runs; none when the workspace or
// the project is not there.
inline InterfacePtr<IProject> WorkspaceProject(const QString& Path) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_GetProjectFromPath(Path) : InterfacePtr<IProject>();
}

// The real workspace module started in this child process over a client of the runtime
// (the real one, or one whose "SCH" is the fake schematic editor), with the file kinds of
// the program folder, until it goes.
template <class TClient> class TWorkspaceModuleOver {
public:
    explicit TWorkspaceModuleOver(const QString& ProgramFolder) {
        rackmere::FileExtensions_Create(ProgramFolder);
        FClient = std::make_unique<TClient>(FEvents, ProgramFolder);
        FClient->KnownModules = {QStringLiteral("Atlasdesk")};
        Started = FClient->StartServer(QStringLiteral("Atlasdesk"));
    }
    ~TWorkspaceModuleOver() {
        FClient.reset();
        rackmere::FileExtensions_Free();
    }
    TWorkspaceModuleOver(const TWorkspaceModuleOver&) = delete;
    TWorkspaceModuleOver& operator=(const TWorkspaceModuleOver&) = delete;
    bool Started = false;

private:
    hosttest::TEvents FEvents;
    std::unique_ptr<TClient> FClient;
};
using TWorkspaceModule = TWorkspaceModuleOver<hosttest::TRealWorkspaceClient>;

// The change-order test's program folder (the build's System folder, with a recording
// schematic editor that opens the sheet), the workspace's library linked hard (so that it
// finds its definitions here, not in the build's System folder) and the recording
// generator with its definition beside it.
inline QString ProgramFolderWithRecordingGenerator() {
    const QString program = ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    const QString system = program + QStringLiteral("/System");
    const QString library = system + QStringLiteral("/Atlasdesk.so");
    QFile::remove(library);
    const QString built = testing_support::SystemDir() + QStringLiteral("/Atlasdesk.so");
    testing_support::LinkOrCopyFile(built, library);
    QFile::copy(testing_support::FakeModule(QStringLiteral("OutputGen")),
                system + QStringLiteral("/OutputGen.so"));
    QFile::copy(testing_support::FakesDir() + QStringLiteral("/OutputGen.OUT"),
                system + QStringLiteral("/OutputGen.OUT"));
    return program;
}

// A wizard's button by its name, when it is there and enabled.
inline void ClickWizardButton(QWidget& Wizard, const char* Button) {
    if (auto* button = Wizard.findChild<QPushButton*>(QLatin1String(Button)); button && button->isEnabled())
        button->click();
}

// The caption the wizard's band shows now.
inline QString WizardPageCaption(QWidget& Wizard) {
    auto* label = Wizard.findChild<QWidget*>(QStringLiteral("CaptionLabel"));
    return label ? label->property("text").toString() : QString();
}

// Plays the user's part in each modal window as it comes up, by stages: At runs a step once
// the window of that object name shows, its stage has come and it is ready. A click that
// opens another modal window is queued (Click), so that the timer goes on serving the
// windows it opens.
class TModalSteps {
public:
    TModalSteps() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    virtual ~TModalSteps() = default;
    TModalSteps(const TModalSteps&) = delete;
    TModalSteps& operator=(const TModalSteps&) = delete;
    // "<window> <stage>" of every step run, in order.
    QStringList Done;
    QStringList Problems;

protected:
    virtual void Step() = 0;
    void At(const char* Name, int Stage, const std::function<bool(QWidget&)>& Ready,
            const std::function<void(QWidget&)>& Act) {
        QWidget* window = VisibleWindow(Name);
        if (!window || window->property("hostModalStage").toInt() != Stage || (Ready && !Ready(*window)))
            return;
        window->setProperty("hostModalStage", Stage + 1);
        Done << QStringLiteral("%1 %2").arg(QLatin1String(Name)).arg(Stage);
        Act(*window);
    }
    static void Click(QWidget& Window, const char* Button) {
        if (auto* button = Window.findChild<QPushButton*>(QLatin1String(Button)))
            QTimer::singleShot(0, button, &QPushButton::click);
    }
    // Records the problem and closes a dialog window, so that the run goes on.
    void Fail(QWidget& Window, const QString& Problem) {
        Problems << Problem;
        if (auto* dialog = qobject_cast<QDialog*>(&Window)) dialog->done(0);
    }

private:
    QTimer FTimer;
};

// "Select Item To Run" answered as a user would: Offered takes every node the list shows,
// the routine Routine under the module Module (any module when empty) is picked and OK
// pressed; a dialog without it is closed and the problem noted.
class TSelectItemToRun : public TModalSteps {
public:
    explicit TSelectItemToRun(QString ARoutine, QString AModule = QString())
        : FRoutine(std::move(ARoutine))
        , FModule(std::move(AModule)) {}
    QStringList Offered;
    QStringList Picked;

protected:
    void Step() override {
        const auto ready = [](QWidget& Dialog) {
            return Dialog.isEnabled() && Dialog.findChild<QTreeWidget*>("tvProcedures");
        };
        At("Form_RunScriptParameters", 0, ready, [this](QWidget& Dialog) {
            auto* tree = Dialog.findChild<QTreeWidget*>("tvProcedures");
            QTreeWidgetItem* routine = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                Offered << (*it)->text(0);
                const bool inModule =
                    FModule.isEmpty() || ((*it)->parent() && (*it)->parent()->text(0) == FModule);
                if (!routine && (*it)->childCount() == 0 && (*it)->text(0) == FRoutine && inModule)
                    routine = *it;
            }
            if (!routine)
                return Fail(Dialog, QStringLiteral("no %1 offered under %2").arg(FRoutine, FModule));
            tree->setCurrentItem(routine);
            auto* ok = Dialog.findChild<QPushButton*>("btnOk");
            if (!ok || !ok->isEnabled()) return Fail(Dialog, QStringLiteral("OK is not ready"));
            Picked << routine->text(0);
            ok->click();
        });
    }

private:
    QString FRoutine, FModule;
};

// The Projects panel's project menu (or its workspace menu, "MNAtlasdeskMenu_Workspace") as
// the host builds it from System/Menus, its entries running their processes through the host;
// Answer takes each process's answer. Nil (Error says why) when the menu cannot be read.
inline std::unique_ptr<QMenu> ProjectNodeMenu(TWorkspaceHost& Host, QByteArray& Answer, QString& Error,
                                              const char* Menu = "MNAtlasdeskMenu_PopupProject") {
    std::vector<TNamedMenuEntry> entries;
    if (!ReadNamedMenu(QLatin1String(Menu), entries, Error,
                       testing_support::SystemDir() + QStringLiteral("/Menus/")))
        return nullptr;
    TNamedMenuHost menuHost;
    menuHost.IsRegistered = [](const QString& Server) {
        return Server.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) == 0;
    };
    menuHost.Run = [&Host, &Answer](const QString& Process, const QString& Parameters) {
        Answer = Host.Send(Process.toUtf8().constData(), Parameters);
    };
    return BuildNamedMenu(entries, menuHost);
}

// Triggers the menu's entry of that caption; false when there is none.
inline bool TriggerEntry(QMenu& Menu, const QString& Caption) {
    for (QAction* action : Menu.actions())
        if (action->text() == Caption) {
            action->trigger();
            return true;
        }
    return false;
}

} // namespace host_driver
