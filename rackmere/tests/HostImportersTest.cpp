// The importers in the running program: Rackmere runs "Import_OrcadCIS" and the user goes
// through the wizard's pages with a CIS configuration and an SQLite part database; the
// database library it makes is open in the program afterwards. "Import_Oldbase_DDB" takes a
// design database of the folder kind through the analysis, the mapping and the import, and
// the Messages panel lists what the import said; the projects it makes are saved.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/DbcWriter.h"
#include "testing/IniReadBack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_importers_test {

// The user in the OrCAD CIS wizard: past the start page, the database, the configuration
// and the library, no libraries to convert, and Finish.
class TOrcadSteps : public host_driver::TModalSteps {
public:
    QString Database, Config, Library;
    QStringList Pages;

private:
    static int Page(QWidget& W) {
        return W.findChild<QStackedWidget*>(QStringLiteral("Wizard_Importer"))->currentIndex();
    }
    void Next(QWidget& W) {
        Pages << QString::number(Page(W));
        Click(W, "Button_Next");
    }
    void Step() override {
        At(
            "OrcadCISImporterForm", 0, [](QWidget& w) { return Page(w) == 0; },
            [this](QWidget& w) { Next(w); });
        At(
            "OrcadCISImporterForm", 1, [](QWidget& w) { return Page(w) == 1; },
            [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("Edit_Database"))->setText(Database);
                Next(w);
            });
        At(
            "OrcadCISImporterForm", 2, [](QWidget& w) { return Page(w) == 2; },
            [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("Edit_ConfigFile"))->setText(Config);
                w.findChild<QLineEdit*>(QStringLiteral("Edit_DatabaseLibrary"))->setText(Library);
                SaveScreenshot(w, QStringLiteral("orcad-cis-import"));
                Next(w);
            });
        At(
            "OrcadCISImporterForm", 3, [](QWidget& w) { return Page(w) == 3; },
            [this](QWidget& w) { Next(w); });
        At(
            "OrcadCISImporterForm", 4, [](QWidget& w) { return Page(w) == 5; },
            [this](QWidget& w) {
                Pages << QString::number(Page(w));
                SaveScreenshot(w, QStringLiteral("orcad-cis-import-done"));
                Click(w, "Button_Finish");
            });
    }
};

// The user in the design database wizard: the file listed, the output folder, the defaults
// of the other pages, and the workspace page left as it is.
class TDDBSteps : public host_driver::TModalSteps {
public:
    QString File, Output;
    // The mapping page's screenshot, when named.
    QString MappingShot;
    // What the workspace page offered to open.
    int Workspaces = -1;
    bool OpenOffered = false;
    QStringList Pages;

private:
    static int Page(QWidget& W) {
        return W.findChild<QStackedWidget*>(QStringLiteral("Wizard_Pages"))->currentIndex();
    }
    void Next(QWidget& W) {
        Pages << QString::number(Page(W));
        Click(W, "Button_Next");
    }
    void Step() override {
        const auto on = [](int Wanted) { return [Wanted](QWidget& w) { return Page(w) == Wanted; }; };
        At("ImportDDBForm", 0, on(0), [this](QWidget& w) { Next(w); });
        At("ImportDDBForm", 1, on(1), [this](QWidget& w) {
            auto* files = w.findChild<QListWidget*>(QStringLiteral("List_Files"));
            files->addItem(File);
            files->item(0)->setSelected(true);
            Next(w);
        });
        At("ImportDDBForm", 2, on(2), [this](QWidget& w) {
            w.findChild<QLineEdit*>(QStringLiteral("Edit_OutputFolder"))->setText(Output);
            Next(w);
        });
        At("ImportDDBForm", 3, on(3), [this](QWidget& w) { Next(w); });
        At("ImportDDBForm", 4, on(4), [this](QWidget& w) { Next(w); });
        At("ImportDDBForm", 5, on(6), [this](QWidget& w) { Next(w); });
        At("ImportDDBForm", 6, on(7), [this](QWidget& w) {
            if (!MappingShot.isEmpty()) SaveScreenshot(w, MappingShot);
            Next(w);
        });
        At("ImportDDBForm", 7, on(8), [this](QWidget& w) {
            SaveScreenshot(w, QStringLiteral("ddb-import-summary"));
            Next(w);
        });
        At("ImportDDBForm", 8, on(10), [this](QWidget& w) {
            Workspaces = w.findChild<QListWidget*>(QStringLiteral("List_Workspaces"))->count();
            OpenOffered = w.findChild<QWidget*>(QStringLiteral("Radio_OpenSelected"))->isEnabled();
            Next(w);
        });
        At("ImportDDBForm", 9, on(11), [this](QWidget& w) {
            Pages << QString::number(Page(w));
            Click(w, "Button_Finish");
        });
    }
};

// The user in the third-party core wizard: past the start page, the core's files chosen in
// the file dialog that "Add" opens, the wrappers' removal as suggested, and Finish.
class TCoreSteps : public host_driver::TModalSteps {
public:
    QString Folder;
    QStringList Files;
    // Whether the files mix a netlist with HDL files, so that the wizard asks which to keep.
    bool Mixture = true;
    // Where the symbol library made of a netlist core is saved, when the program asks.
    QString LibraryFile;
    QStringList Pages, Suggested;
    QString FinishText;

private:
    static int Page(QWidget& W) {
        return W.findChild<QStackedWidget*>(QStringLiteral("Pages"))->currentIndex();
    }
    void Next(QWidget& W) {
        Pages << QString::number(Page(W));
        Click(W, "Button_Next");
    }
    static int Rows(QWidget& W, const char* Grid) {
        return W.findChild<QTreeWidget*>(QLatin1String(Grid))->topLevelItemCount();
    }
    void Step() override {
        const auto on = [](int Wanted) { return [Wanted](QWidget& w) { return Page(w) == Wanted; }; };
        // Before the open dialog's step, which would take any file dialog.
        if (!LibraryFile.isEmpty())
            At("SaveAsDialog", 0, nullptr, [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(LibraryFile);
                QMetaObject::invokeMethod(&w, "accept", Qt::QueuedConnection);
            });
        At("CoreImporterForm", 0, on(0), [this](QWidget& w) { Next(w); });
        At("CoreImporterForm", 1, on(1), [](QWidget& w) { Click(w, "Button_Add"); });
        At("QFileDialog", 0, nullptr, [this](QWidget& w) {
            auto& dialog = static_cast<QFileDialog&>(w);
            dialog.setDirectory(Folder);
            QStringList quoted;
            for (const QString& file : Files)
                quoted << u'"' + file + u'"';
            w.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(u' '));
            QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        });
        At(
            "CoreImporterForm", 2,
            [this](QWidget& w) { return Page(w) == 1 && Rows(w, "Grid_Files") == Files.size(); },
            [this](QWidget& w) { Next(w); });
        const auto finish = [this](QWidget& w) {
            Pages << QString::number(Page(w));
            FinishText = w.findChild<QLabel*>(QStringLiteral("Label_FinishFiles"))->text();
            SaveScreenshot(w, QStringLiteral("ip-import-wizard-finish"));
            Click(w, "Button_Finish");
        };
        if (!Mixture) {
            At("CoreImporterForm", 3, on(5), finish);
            return;
        }
        At("CoreImporterForm", 3, on(2), [this](QWidget& w) {
            auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Confirm"));
            for (int r = 0; r < grid->topLevelItemCount(); ++r)
                Suggested << grid->topLevelItem(r)->text(0) + u'=' + grid->topLevelItem(r)->text(1);
            SaveScreenshot(w, QStringLiteral("ip-import-wizard"));
            Next(w);
        });
        At("CoreImporterForm", 4, on(5), finish);
    }
};

// The names of a zip archive's entries as unzip -l lists them (between its two rules).
QStringList UnzipList(const QString& Archive) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), Archive});
    EXPECT_TRUE(unzip.waitForFinished(20000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    QStringList names;
    int rules = 0;
    for (const QString& line : QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("---------"))) {
            ++rules;
            continue;
        }
        if (rules == 1) names << line.section(u' ', -1, -1, QString::SectionSkipEmpty);
    }
    return names;
}

// The rows of the Messages panel: class and text.
QStringList MessageRows() {
    QStringList rows;
    rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
    auto* tree = messages ? messages->findChild<QTreeView*>(QStringLiteral("MainTree")) : nullptr;
    if (!tree) return rows;
    QElapsedTimer waited;
    waited.start();
    while (tree->model()->rowCount() < 1 && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        rows << tree->model()->index(r, 0).data().toString() + u' ' +
                    tree->model()->index(r, 3).data().toString();
    return rows;
}

// Runs the process in a program with the workspace module, the user's steps answering its
// windows; no box may show but the devices view's notice of a missing JTAG library and the
// boxes Expected names (their texts, in order). Prepare readies the program folder, Open the
// program (what the user opened) before the process runs, and Check looks at the program
// before it closes.
void RunImportProcess(const char* Process, const host_driver::TModalSteps& User,
                      const std::function<void(rackmere::TCommandLineClient&)>& Check,
                      const std::function<void(const QString& Program)>& Prepare = nullptr,
                      const std::function<void(rackmere::TCommandLineClient&)>& Open = nullptr,
                      const QStringList& Expected = {}) {
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    if (Prepare) Prepare(program);
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        if (Open) Open(client);
        host_driver::TShownDialogs notices;
        host_driver::SendProcess(client, Process, "");
        EXPECT_EQ(User.Problems.join(u'|').toStdString(), "");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), Expected.join(u'\n').toStdString());
        Check(client);
        client.SetCurrentView(nullptr);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

} // namespace host_importers_test

using namespace host_importers_test;

TEST(HostImportersChild, DISABLED_TheOrcadCISWizardMakesADatabaseLibrary) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("cis"));
    const QString database = folder + QStringLiteral("/Parts.mdb");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                {database, QStringLiteral("CREATE TABLE Resistors (PartNo TEXT, Value TEXT);"
                                                          "INSERT INTO Resistors VALUES ('R1K', '1k');")}),
              0);
    dbc_testing::TConfig config;
    config.Tables = {{QStringLiteral("Resistors"),
                      {{QStringLiteral("Part Number"), QStringLiteral("PartNo"), QString(), true, 0},
                       {QStringLiteral("Value"), QStringLiteral("Value"), QString(), false, 0}},
                      false,
                      QString(),
                      QString()}};
    TOrcadSteps user;
    user.Database = database;
    user.Config =
        testing_support::WriteFile(folder + QStringLiteral("/Setup.DBC"), dbc_testing::WriteDbc(config));
    user.Library = folder + QStringLiteral("/Parts.DBLib");
    RunImportProcess("Atlasdesk:Import_OrcadCIS", user, [&](rackmere::TCommandLineClient& Client) {
        EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 3 5");
        const InterfacePtr<IServerDocument> library =
            Client.ClientInterface()->GetDocumentByPath(user.Library);
        ASSERT_TRUE(library) << "the new library is open in the program";
        EXPECT_EQ(library->GetKind().toUpper(), "DATABASELIB");
        EXPECT_NE(library->GetModified(), 0) << "and not saved";
    });
}

TEST(HostImportersChild, DISABLED_TheDesignDatabaseWizardExtractsAndReports) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("ddb"));
    TDDBSteps user;
    user.File = testing_support::WriteFile(folder + QStringLiteral("/src/Notes.DDB"),
                                           "[Directory]\r\nReadme.txt=Document\r\nDocs=Folder\r\n"
                                           "[Readme.txt]\r\nEditor Kind=TEXT\r\n");
    testing_support::WriteFile(folder + QStringLiteral("/src/Readme.txt"), "BDOC12345678read me");
    testing_support::WriteFile(folder + QStringLiteral("/src/Docs/Notes.DDB"),
                               "[Directory]\r\nPlan.txt=Document\r\n[Plan.txt]\r\nEditor Kind=TEXT\r\n");
    testing_support::WriteFile(folder + QStringLiteral("/src/Docs/Plan.txt"), "plan");
    user.Output = folder + QStringLiteral("/out");
    RunImportProcess("Atlasdesk:Import_Oldbase_DDB", user, [&](rackmere::TCommandLineClient&) {
        EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 3 4 6 7 8 10 11");
        EXPECT_EQ(testing_support::ReadFile(user.Output + "/Notes/Readme.txt"), "read me");
        EXPECT_EQ(testing_support::ReadFile(user.Output + "/Notes/Docs/Plan.txt"), "plan");
        EXPECT_EQ(user.Workspaces, 0) << "no workspace is made, none offered";
        EXPECT_FALSE(user.OpenOffered);
        rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages) << "the import shows the Messages panel";
        const QStringList rows = MessageRows();
        EXPECT_TRUE(rows.contains("[Information] Contents of Design Database " + user.File +
                                  " was extracted into " + user.Output + "/Notes folder"))
            << rows.join(u'\n').toStdString();
        messages->resize(820, 200);
        SaveScreenshot(*messages, QStringLiteral("ddb-import-messages"));
    });
}

// The database kind, read through the file-system provider for "DDBFS>" (the test provider
// stands in for it): its folders' files are extracted below the output folder, the storage
// header cut, and the Messages panel says so.
TEST(HostImportersChild, DISABLED_ADesignDatabaseOfTheDatabaseKindIsReadThroughItsProvider) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("ddbfs"));
    TDDBSteps user;
    user.File = testing_support::WriteFile(folder + QStringLiteral("/src/Old.DDB"),
                                           QByteArray("\x00\x01\x02 database", 12));
    testing_support::WriteFile(folder + QStringLiteral("/src/Old.DDB.files/Docs/Plan.txt"),
                               "BDOC12345678plan");
    testing_support::WriteFile(folder + QStringLiteral("/src/Old.DDB.files/Notes.txt"), "notes");
    user.Output = folder + QStringLiteral("/out");
    RunImportProcess(
        "Atlasdesk:Import_Oldbase_DDB", user,
        [&](rackmere::TCommandLineClient&) {
            EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 3 4 6 7 8 10 11");
            EXPECT_EQ(testing_support::ReadFile(user.Output + "/Old/Notes.txt"), "notes");
            EXPECT_EQ(testing_support::ReadFile(user.Output + "/Old/Docs/Plan.txt"), "plan");
            const QStringList rows = MessageRows();
            EXPECT_TRUE(rows.contains("[Information] Contents of Design Database " + user.File +
                                      " was extracted into " + user.Output + "/Old folder"))
                << rows.join(u'\n').toStdString();
        },
        [](const QString& Program) {
            QFile::copy(testing_support::FakeModule(QStringLiteral("VfsProvider")),
                        Program + QStringLiteral("/System/FileSystem_Fake.so"));
        });
}

// A design database whose folder holds a board becomes a PCB project: the project file saved
// below the output folder names its documents and the workspace its project, as python3's
// configparser reads them; nothing is left to save when the program closes.
TEST(HostImportersChild, DISABLED_TheDesignDatabaseWizardSavesTheProjectsItMakes) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("ddbproject"));
    TDDBSteps user;
    user.MappingShot = QStringLiteral("ddb-import-mapping-program");
    user.File = testing_support::WriteFile(folder + QStringLiteral("/src/Design.DDB"),
                                           "[Directory]\r\nBoard=Folder\r\n");
    testing_support::WriteFile(folder + QStringLiteral("/src/Board/Design.DDB"),
                               "[Directory]\r\nMain.pcb=Document\r\nReadme.txt=Document\r\n"
                               "[Main.pcb]\r\nEditor Kind=PCB\r\n[Readme.txt]\r\nEditor Kind=TEXT\r\n");
    testing_support::WriteFile(folder + QStringLiteral("/src/Board/Main.pcb"), "BDOC12345678board");
    testing_support::WriteFile(folder + QStringLiteral("/src/Board/Readme.txt"), "read me");
    user.Output = folder + QStringLiteral("/out");
    const QString out = user.Output + QStringLiteral("/Design");
    RunImportProcess("Atlasdesk:Import_Oldbase_DDB", user, [&](rackmere::TCommandLineClient& Client) {
        EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 3 4 6 7 8 10 11");
        const QStringList rows = MessageRows();
        EXPECT_TRUE(rows.contains("[Information] Design Database " + user.File + " was imported into " + out +
                                  " folder"))
            << rows.join(u'\n').toStdString();
        EXPECT_TRUE(rows.filter(QStringLiteral("[Error]")).isEmpty()) << rows.join(u'\n').toStdString();
        EXPECT_EQ(testing_support::ReadFile(out + "/Board/Main.PcbDoc"), "board");
        EXPECT_EQ(testing_support::ReadFile(out + "/Board/Readme.txt"), "read me");
        EXPECT_EQ(
            testing_support::IniValuesByPython(out + "/Board/Board.PrjPcb", {QStringLiteral("DocumentPath")}),
            QStringList({"Document1.DocumentPath=Main.PcbDoc"}))
            << "the board is the project's document, the text file only extracted";
        EXPECT_EQ(testing_support::IniValuesByPython(out + "/Design.DsnWrk", {QStringLiteral("ProjectPath")}),
                  QStringList({"Project1.ProjectPath=Board/Board.PrjPcb"}));
        // Finish opens the workspace offered, and with it the project.
        EXPECT_EQ(user.Workspaces, 1);
        EXPECT_TRUE(Client.ClientInterface()->GetDocumentByPath(out + "/Design.DsnWrk"));
        EXPECT_TRUE(Client.ClientInterface()->GetDocumentByPath(out + "/Board/Board.PrjPcb"));
    });
}

TEST(HostImportersRun, TheDesignDatabaseWizardSavesItsProjectsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheDesignDatabaseWizardSavesTheProjectsItMakes"),
        QString());
}

// In the demo workspace's FPGA project, with its VHDL document the one the user works in:
// "ImportThirdPartyIP" is offered there, and its wizard takes an EDIF netlist with a VHDL
// wrapper, suggests the wrapper's removal, and zips the netlist into the project folder; the
// core's document is opened in the program.
TEST(HostImportersChild, DISABLED_TheThirdPartyCoreWizardZipsACoreIntoTheFpgaProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    TCoreSteps user;
    user.Folder = testing_support::MakeTempDir(QStringLiteral("core"));
    testing_support::WriteFile(user.Folder + QStringLiteral("/fifo.edf"), "(edif fifo)");
    testing_support::WriteFile(user.Folder + QStringLiteral("/fifo_wrap.vhd"), "library altera;\n");
    user.Files = {QStringLiteral("fifo.edf"), QStringLiteral("fifo_wrap.vhd")};
    const QString vhdl = copy + QStringLiteral("/Blinky/Blinky.vhd");
    RunImportProcess(
        "Atlasdesk:ImportThirdPartyIP", user,
        [&](rackmere::TCommandLineClient& Client) {
            EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 5");
            EXPECT_EQ(user.Suggested.join(u' ').toStdString(), "fifo.edf=False fifo_wrap.vhd=True");
            EXPECT_TRUE(user.FinishText.contains(QLatin1String("fifo.edf")));
            EXPECT_FALSE(user.FinishText.contains(QLatin1String("fifo_wrap.vhd")));
            EXPECT_EQ(UnzipList(copy + QStringLiteral("/Blinky/fifo.zip")), QStringList({"fifo.edf"}))
                << "the netlist alone, stored without its folder";
            EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/Blinky/fifo.edf")))
                << "zipped, not copied";
            EXPECT_TRUE(
                Client.ClientInterface()->GetDocumentByPath(user.Folder + QStringLiteral("/fifo.edf")))
                << "the core's document is opened";
            EXPECT_EQ(testing_support::ReadFile(user.Folder + QStringLiteral("/fifo_wrap.vhd")),
                      "library altera;\n")
                << "a removed wrapper is left as it was";
        },
        nullptr,
        [&](rackmere::TCommandLineClient& Client) {
            Client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), vhdl});
            const InterfacePtr<IServerDocument> document = Client.GetDocumentByPath(vhdl);
            ASSERT_TRUE(document);
            const InterfacePtr<IServerDocumentView> view(new host_driver::TDocumentView(document));
            Client.SetCurrentView(view);
            QByteArray process("Atlasdesk:ImportThirdPartyIP"), parameters(1024, '\0'), caption(256, '\0'),
                image(256, '\0');
            LongBool enabled = 0, checked = 0, visible = 0;
            Client.GetCommandState(process.data(), parameters.data(), view, enabled, checked, visible,
                                   caption.data(), image.data());
            EXPECT_TRUE(enabled && visible) << "offered in an FPGA project's HDL document";
        },
        // The last step, for the VHDL document: the core's declaration, which a netlist without
        // ports cannot give; the user is told why.
        {QStringLiteral(
             "Error: No declaration of the core fifo could be made: the workspace finds no port of ") +
         QDir::toNativeSeparators(user.Folder + QStringLiteral("/fifo.edf")) + u'.'});
}

// A netlist core with ports, zipped into the FPGA project from the VHDL document: the netlist
// itself lies outside the projects, open on its own, and its ports still make the declaration,
// also of a real netlist that its writer left on one line, whose bus is declared as a vector.
TEST(HostImportersChild, DISABLED_TheThirdPartyCoreWizardDeclaresANetlistCoresPorts) {
    const QByteArray netlist = "(edif fifo\n"
                               "  (edifVersion 2 0 0)\n"
                               "  (edifLevel 0)\n"
                               "  (keywordMap (keywordLevel 0))\n"
                               "  (library work\n"
                               "    (edifLevel 0)\n"
                               "    (technology (numberDefinition))\n"
                               "    (cell fifo (cellType GENERIC)\n"
                               "      (view netlist (viewType NETLIST)\n"
                               "        (interface\n"
                               "          (port CLK (direction INPUT))\n"
                               "          (port Q (direction OUTPUT)))\n"
                               "        (contents\n"
                               "          (net CLK (joined (portRef CLK)))\n"
                               "          (net Q (joined (portRef Q)))))))\n"
                               "  (design fifo (cellRef fifo (libraryRef work))))\n";
    const QByteArray yosys = testing_support::ReadFile(
        QStringLiteral(RACKMERE_SOURCE_DIR "/atlasdesk/edif/tests/fixtures/yosys/counter_par.edf"));
    const std::pair<QByteArray, QString> cases[] = {
        {netlist,
         QStringLiteral("component fifo\n  port (\n    CLK : in std_logic;\n    Q : out std_logic\n  "
                        ");\nend component;\n")},
        // The counter's netlist as the core fifo, on one line without a line end.
        {yosys.simplified().replace("counter", "fifo"),
         QStringLiteral(
             "component fifo\n  port (\n    clk : in std_logic;\n    en : in std_logic;\n    q : out "
             "std_logic_vector(3 downto 0);\n    rst : in std_logic\n  );\nend component;\n")},
    };
    for (const auto& [text, expected] : cases) {
        const QString declaration = expected;
        SCOPED_TRACE(declaration.toStdString());
        const QString copy = host_driver::CopyOfDemoWorkspace();
        ASSERT_FALSE(copy.isEmpty());
        TCoreSteps user;
        user.Folder = testing_support::MakeTempDir(QStringLiteral("edifcore"));
        testing_support::WriteFile(user.Folder + QStringLiteral("/fifo.edf"), text);
        user.Files = {QStringLiteral("fifo.edf")};
        const QString vhdl = copy + QStringLiteral("/Blinky/Blinky.vhd");
        RunImportProcess(
            "Atlasdesk:ImportThirdPartyIP", user,
            [&](rackmere::TCommandLineClient&) {
                EXPECT_EQ(UnzipList(copy + QStringLiteral("/Blinky/fifo.zip")), QStringList({"fifo.edf"}));
                EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), declaration.toStdString());
            },
            nullptr,
            [&](rackmere::TCommandLineClient& Client) {
                Client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), vhdl});
                const InterfacePtr<IServerDocument> document = Client.GetDocumentByPath(vhdl);
                ASSERT_TRUE(document);
                Client.SetCurrentView(
                    InterfacePtr<IServerDocumentView>(new host_driver::TDocumentView(document)));
            },
            {QStringLiteral(
                 "Core Declaration: The declaration of the core fifo is on the clipboard: paste it "
                 "into the declarative part of the architecture in Blinky.vhd.\n\n") +
             declaration});
    }
}

TEST(HostImportersRun, TheThirdPartyCoreWizardDeclaresANetlistCoresPortsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheThirdPartyCoreWizardDeclaresANetlistCoresPorts"),
        QString());
}

TEST(HostImportersRun, TheThirdPartyCoreWizardRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheThirdPartyCoreWizardZipsACoreIntoTheFpgaProject"),
        QString());
}

// On a KiCad sheet of the FPGA project, a VHDL core: the wizard's last step makes a sheet
// symbol of the core's file on the sheet, which the sheet's save writes. The core's file lies
// outside the projects, open on its own, and still gives the symbol an entry per port.
// A core imported from a KiCad sheet of the FPGA project: an HDL core becomes a sheet symbol of
// its file with its ports as the entries; a netlist core a symbol with a pin per port, saved
// into the library the user names and placed from it (a real netlist that its writer left on
// one line too). A netlist that declares no port gives a symbol without pins, and the user is
// told.
TEST(HostImportersChild, DISABLED_TheThirdPartyCoreWizardMakesASheetSymbolOnTheSheet) {
    struct TCase {
        const char* File;
        QByteArray Text;
        bool Mixture;
        // What the saved sheet holds; nothing of a pin when empty.
        QStringList Holds;
        QStringList Notices;
    };
    const QByteArray yosys = testing_support::ReadFile(
        QStringLiteral(RACKMERE_SOURCE_DIR "/atlasdesk/edif/tests/fixtures/yosys/counter_par.edf"));
    const TCase cases[] = {
        {"fifo_core.vhd",
         "library ieee;\nuse ieee.std_logic_1164.all;\n"
         "entity fifo_core is\n  port (clk : in std_logic; q : out std_logic);\n"
         "end fifo_core;\narchitecture rtl of fifo_core is\nbegin\n  q <= clk;\nend rtl;\n",
         false,
         {"(property \"Sheet name\" \"fifo_core\"", "sheetcore/fifo_core.vhd\"", "(pin \"clk\" input",
          "(pin \"q\" output"},
         {}},
        {"counter.edf",
         yosys.simplified(),
         true,
         {"(lib_id \"cores:counter\")", "(name \"clk\"", "(name \"en\"", "(name \"rst\"", "(pin output line"},
         {}},
        {"empty_core.edf",
         "(edif empty_core)",
         true,
         {"(lib_id \"cores:empty_core\")"},
         {"Warning: The symbol of the core empty_core has no pins: the workspace finds no port of %1. Add "
          "its "
          "pins by hand."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const QString copy = host_driver::CopyOfDemoWorkspace();
        ASSERT_FALSE(copy.isEmpty());
        const QString top = testing_support::WriteFile(copy + QStringLiteral("/Blinky/Top.kicad_sch"),
                                                       "(kicad_sch (version 20211123) (generator eeschema)\n"
                                                       "  (paper \"A4\")\n)\n");
        const QString project = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
        testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                                "\r\n[Document4]\r\nDocumentPath=Top.kicad_sch\r\n");
        TCoreSteps user;
        user.Mixture = c.Mixture;
        user.Folder = testing_support::MakeTempDir(QStringLiteral("sheetcore"));
        user.LibraryFile = user.Folder + QStringLiteral("/cores.kicad_sym");
        testing_support::WriteFile(user.Folder + u'/' + QLatin1String(c.File), c.Text);
        user.Files = {QLatin1String(c.File)};
        QStringList notices;
        for (const QString& notice : c.Notices)
            notices << notice.arg(QDir::toNativeSeparators(user.Folder + u'/' + QLatin1String(c.File)));
        RunImportProcess(
            "Atlasdesk:ImportThirdPartyIP", user,
            [&](rackmere::TCommandLineClient& Client) {
                const InterfacePtr<IServerDocument> sheet = Client.GetDocumentByPath(top);
                ASSERT_TRUE(sheet);
                EXPECT_NE(sheet->GetModified(), 0) << "the symbol waits for the sheet's save";
                ASSERT_TRUE(sheet->DoFileSave(QString()));
                const QString written = QString::fromUtf8(testing_support::ReadFile(top));
                // The HDL core's own file, as the wizard opened it.
                for (const QString& held : c.Holds)
                    EXPECT_TRUE(written.contains(held)) << held.toStdString() << '\n'
                                                        << written.toStdString();
                if (c.Holds.filter(QStringLiteral("(pin ")).isEmpty() &&
                    c.Holds.filter(QStringLiteral("(name ")).isEmpty())
                    EXPECT_FALSE(written.contains(QLatin1String("(pin "))) << written.toStdString();
                // The copy goes to the folder of the sheet's project, never to the working folder.
                if (!c.Mixture) {
                    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral("/Blinky/") + QLatin1String(c.File)));
                    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QLatin1String(c.File))));
                }
            },
            nullptr,
            [&](rackmere::TCommandLineClient& Client) {
                ASSERT_TRUE(Client.StartServer(QStringLiteral("SCH")));
                Client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), top});
                const InterfacePtr<IServerDocument> document = Client.GetDocumentByPath(top);
                ASSERT_TRUE(document);
                Client.SetCurrentView(
                    document->GetCount() > 0
                        ? document->GetView(0)
                        : InterfacePtr<IServerDocumentView>(new host_driver::TDocumentView(document)));
            },
            notices);
    }
}

TEST(HostImportersRun, TheThirdPartyCoreWizardMakesASheetSymbolOnTheSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheThirdPartyCoreWizardMakesASheetSymbolOnTheSheet"),
        QString());
}

// "Export To Simulator..." of the project menu, without the outside simulator installed: the
// box says there is nothing to export to, and nothing else is asked.
TEST(HostImportersChild, DISABLED_TheSimulatorExportSaysTheSimulatorIsMissing) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // No window of the export's own is to be answered.
    class TNoSteps : public host_driver::TModalSteps {
        void Step() override {}
    } user;
    RunImportProcess(
        "Atlasdesk:ExportProjectToSimetrix", user, [](rackmere::TCommandLineClient&) {}, nullptr,
        [&](rackmere::TCommandLineClient& Client) {
            Client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk")});
        },
        {QStringLiteral("Export To Simulator: No circuit simulator is installed, so there is nothing to "
                        "export to: the export hands the design to the simulator's own exporter. Install the "
                        "simulator and export again.")});
}

TEST(HostImportersRun, TheSimulatorExportSaysTheSimulatorIsMissingInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheSimulatorExportSaysTheSimulatorIsMissing"), QString());
}

TEST(HostImportersRun, ADesignDatabaseOfTheDatabaseKindIsImportedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostImportersChild.DISABLED_ADesignDatabaseOfTheDatabaseKindIsReadThroughItsProvider"),
        QString());
}

TEST(HostImportersRun, TheDesignDatabaseWizardRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheDesignDatabaseWizardExtractsAndReports"), QString());
}

TEST(HostImportersRun, TheOrcadCISWizardRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheOrcadCISWizardMakesADatabaseLibrary"), QString());
}
