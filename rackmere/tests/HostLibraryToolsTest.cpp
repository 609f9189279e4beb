// The library tools in the running program: Rackmere opens a library package of a schematic
// library, with the library editors' test module as "SCH" and "PCB" and the installed
// version-control server (the Subversion provider's module) running. "LibraryToSVN" with
// Context=Project takes the package's libraries; the user's steps through the wizard point
// it at a repository that svnadmin made, and `svn ls` then reads the per-component files
// from the repository; the SVN database library is written beside the package. Another
// user's commit then reaches the library's working copies through "VersionControl:Update",
// and "VersionControl:ShowLog" lists the repository's revisions.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <optional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/NamedMenus.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_library_tools_test {

QString RunProgram(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(60000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// A repository made by svnadmin in the folder, with its two top folders "SCH" and "PCB"; its
// URL, empty when svnadmin fails.
QString MakeRepository(const QString& Folder) {
    const QString made =
        RunProgram(QStringLiteral("svnadmin"), {QStringLiteral("create"), Folder + QStringLiteral("/repo")});
    EXPECT_EQ(made.toStdString(), "");
    if (!made.isEmpty()) return QString();
    const QString repository = QStringLiteral("file://") + Folder + QStringLiteral("/repo");
    for (const char* top : {"SCH", "PCB"})
        RunProgram(QStringLiteral("svn"),
                   {QStringLiteral("mkdir"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                    QStringLiteral("folders"), repository + u'/' + QLatin1String(top)});
    return repository;
}

// The program folder with the library editors as "SCH" and "PCB"; the modules find the
// provider's stand-in in the tests' System folder.
QString ProgramFolderWithLibraryTools() {
    const QString program =
        host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("PCB")});
    const QString system = program + QStringLiteral("/System/");
    for (const char* name : {"SCH.so", "PCB.so"}) {
        QFile::remove(system + QLatin1String(name));
        QFile::copy(testing_support::FakeModule(QStringLiteral("LibraryEditor")),
                    system + QLatin1String(name));
    }
    return program;
}

// The user in the converter's wizard: the package's libraries are listed, the options point
// at the repository, and Finish closes it.
// The user's steps in a library tool's wizard (the form's one "Wizard_..."): its buttons by
// name.
class TWizardSteps : public host_driver::TModalSteps {
protected:
    static QWidget* Button(QWidget& Window, const char* Name) {
        const QList<QWidget*> wizards =
            Window.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^Wizard_")));
        return wizards.isEmpty() ? nullptr : wizards.first()->findChild<QWidget*>(QLatin1String(Name));
    }
    static void Press(QWidget& Window, const char* Name) {
        if (auto* button = qobject_cast<QPushButton*>(Button(Window, Name)))
            QTimer::singleShot(0, button, &QPushButton::click);
    }
    static bool Enabled(QWidget& Window, const char* Name) {
        QWidget* button = Button(Window, Name);
        return button && button->isEnabled();
    }
};

class TLibToSVNSteps : public TWizardSteps {
public:
    TLibToSVNSteps(QString ARepository, QString AOutput)
        : FRepository(std::move(ARepository))
        , FOutput(std::move(AOutput)) {}
    QStringList Rows;

private:
    void Step() override {
        At(
            "LibToSVNForm", 0, [](QWidget& w) { return Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "LibToSVNForm", 1,
            [](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Library"));
                return grid && grid->isVisible() && Enabled(w, "Next");
            },
            [this](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Library"));
                for (int i = 0; i < grid->topLevelItemCount(); ++i)
                    for (int j = 0; j < grid->topLevelItem(i)->childCount(); ++j)
                        Rows << grid->topLevelItem(i)->text(0) + QStringLiteral(": ") +
                                    QFileInfo(grid->topLevelItem(i)->child(j)->text(0)).fileName();
                Press(w, "Next");
            });
        At(
            "LibToSVNForm", 2,
            [](QWidget& w) {
                auto* output = w.findChild<QLineEdit*>(QStringLiteral("Edit_OutputFilePath"));
                return output && output->isVisible();
            },
            [this](QWidget& w) {
                w.findChild<QComboBox*>(QStringLiteral("Combo_SVNMethod"))
                    ->setCurrentText(QStringLiteral("file"));
                w.findChild<QLineEdit*>(QStringLiteral("Edit_SVNLocation"))->setText(FRepository.mid(7));
                w.findChild<QLineEdit*>(QStringLiteral("Edit_SVNSCHFolder"))->setText(QStringLiteral("/SCH"));
                w.findChild<QLineEdit*>(QStringLiteral("Edit_SVNPCBFolder"))->setText(QStringLiteral("/PCB"));
                w.findChild<QLineEdit*>(QStringLiteral("Edit_OutputFilePath"))->setText(FOutput);
                SaveScreenshot(w, QStringLiteral("library-to-svn-options-host"));
                Press(w, "Next");
            });
        At(
            "LibToSVNForm", 3, [](QWidget& w) { return Enabled(w, "Finish"); },
            [](QWidget& w) {
                SaveScreenshot(w, QStringLiteral("library-to-svn-finished"));
                Press(w, "Finish");
            });
        // A failure stays on the output page: the test reads it and cancels.
        At(
            "LibToSVNForm", 3,
            [](QWidget& w) {
                auto* error = w.findChild<QLabel*>(QStringLiteral("Label_OutputError"));
                return error && !error->text().isEmpty() && Enabled(w, "Cancel");
            },
            [this](QWidget& w) {
                Problems << w.findChild<QLabel*>(QStringLiteral("Label_OutputError"))->text();
                Press(w, "Cancel");
            });
    }
    QString FRepository, FOutput;
};

// The repository's log window: its rows ("<revision>|<message>") are read, the window is
// photographed and closed.
class TLogSteps : public host_driver::TModalSteps {
public:
    QStringList Rows;

private:
    void Step() override {
        At(
            "SvnLogForm", 0,
            [](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Log"));
                return grid && grid->isVisible();
            },
            [this](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Log"));
                for (int i = 0; i < grid->topLevelItemCount(); ++i)
                    Rows << grid->topLevelItem(i)->text(0) + u'|' + grid->topLevelItem(i)->text(3);
                if (auto* error = w.findChild<QLabel*>(QStringLiteral("Label_Error"));
                    error && !error->text().isEmpty())
                    Problems << error->text();
                SaveScreenshot(w, QStringLiteral("svn-database-library-log"));
                Click(w, "Button_Close");
            });
    }
};

// The user in the maker's wizard: the database library is chosen, its tables listed, the
// output folder given, and Finish closes it; a failure on the output page is read and the
// wizard cancelled.
class TIntLibMakerSteps : public TWizardSteps {
public:
    TIntLibMakerSteps(QString ALibrary, QString AOutput)
        : FLibrary(std::move(ALibrary))
        , FOutput(std::move(AOutput)) {}
    QStringList Tables;

private:
    void Step() override {
        At(
            "IntLibMakerForm", 0, [](QWidget& w) { return Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "IntLibMakerForm", 1,
            [](QWidget& w) {
                auto* edit = w.findChild<QLineEdit*>(QStringLiteral("Edit_Library"));
                return edit && edit->isVisible();
            },
            [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("Edit_Library"))->setText(FLibrary);
                Press(w, "Next");
            });
        At(
            "IntLibMakerForm", 2,
            [](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Table"));
                return grid && grid->isVisible() && grid->topLevelItemCount() > 0;
            },
            [this](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Table"));
                for (int i = 0; i < grid->topLevelItemCount(); ++i)
                    Tables << grid->topLevelItem(i)->text(0) + u' ' + grid->topLevelItem(i)->text(1);
                w.findChild<QLineEdit*>(QStringLiteral("Edit_OutputDirPath"))->setText(FOutput);
                SaveScreenshot(w, QStringLiteral("intlib-maker"));
                Press(w, "Next");
            });
        At(
            "IntLibMakerForm", 3, [](QWidget& w) { return Enabled(w, "Finish"); },
            [](QWidget& w) {
                SaveScreenshot(w, QStringLiteral("intlib-maker-host-finished"));
                Press(w, "Finish");
            });
        At(
            "IntLibMakerForm", 3,
            [](QWidget& w) {
                auto* error = w.findChild<QLabel*>(QStringLiteral("Label_OutputError"));
                return error && !error->text().isEmpty() && Enabled(w, "Cancel");
            },
            [this](QWidget& w) {
                Problems << w.findChild<QLabel*>(QStringLiteral("Label_OutputError"))->text();
                SaveScreenshot(w, QStringLiteral("intlib-maker-host-failed"));
                Press(w, "Cancel");
            });
    }
    QString FLibrary, FOutput;
};

// The output folder the maker's wizard starts with; the wizard is then cancelled.
class TOutputFolderSeen : public host_driver::TModalSteps {
public:
    QString Seen;

private:
    void Step() override {
        At("IntLibMakerForm", 0, nullptr, [this](QWidget& w) {
            Seen = w.findChild<QLineEdit*>(QStringLiteral("Edit_OutputDirPath"))->text();
            if (auto* dialog = qobject_cast<QDialog*>(&w)) dialog->reject();
        });
    }
};

// Entry names of a zip archive as python's zipfile reads them, one a line.
QString ZipNames(const QString& Archive) {
    return RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                        "print('\\n'.join(sorted(z.namelist())))"),
         Archive});
}

// The user in the splitter's wizard: the libraries (of one folder) are added through the open dialog, the
// output folder and options are left as they are, the review's rows are read ("component:
// file") and Finish closes it.
class TLibrarySplitSteps : public TWizardSteps {
public:
    explicit TLibrarySplitSteps(QStringList ALibraries)
        : FLibraries(std::move(ALibraries)) {}
    QStringList Review;

private:
    static bool On(QWidget& W, const char* Page) {
        auto* page = W.findChild<QWidget*>(QLatin1String(Page));
        return page && page->isVisible();
    }
    void Step() override {
        At(
            "LibrarySplitForm", 0, [](QWidget& w) { return On(w, "Sheet_Start") && Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "LibrarySplitForm", 1, [](QWidget& w) { return On(w, "Sheet_Library"); },
            [](QWidget& w) {
                if (auto* add = w.findChild<QPushButton*>(QStringLiteral("Button_LibraryAdd")))
                    QTimer::singleShot(0, add, &QPushButton::click);
            });
        At("QFileDialog", 0, nullptr, [this](QWidget& w) {
            auto& dialog = static_cast<QFileDialog&>(w);
            dialog.setDirectory(QFileInfo(FLibraries.first()).path());
            QStringList names;
            // The others by their place from the first one's folder.
            for (const QString& library : FLibraries)
                names << u'"' + QDir(QFileInfo(FLibraries.first()).path()).relativeFilePath(library) + u'"';
            w.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(names.join(u' '));
            QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        });
        At(
            "LibrarySplitForm", 2, [](QWidget& w) { return On(w, "Sheet_Library") && Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "LibrarySplitForm", 3, [](QWidget& w) { return On(w, "Sheet_OutputDir") && Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "LibrarySplitForm", 4, [](QWidget& w) { return On(w, "Sheet_Option") && Enabled(w, "Next"); },
            [](QWidget& w) { Press(w, "Next"); });
        At(
            "LibrarySplitForm", 5, [](QWidget& w) { return On(w, "Sheet_Review") && Enabled(w, "Next"); },
            [this](QWidget& w) {
                auto* grid = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Review"));
                for (int i = 0; grid && i < grid->topLevelItemCount(); ++i)
                    Review << grid->topLevelItem(i)->text(1) + u':' + grid->topLevelItem(i)->text(2);
                SaveScreenshot(w, QStringLiteral("library-splitter-review"));
                Press(w, "Next");
            });
        At(
            "LibrarySplitForm", 6, [](QWidget& w) { return On(w, "Sheet_Finish") && Enabled(w, "Finish"); },
            [](QWidget& w) { Press(w, "Finish"); });
    }
    QStringList FLibraries;
};

// A KiCad symbol library of a resistor with a manufacturer's part number and a footprint, a
// symbol derived from it, and a symbol whose name no file name can hold.
QString WriteKicadParts(const QString& Folder) {
    return testing_support::WriteFile(
        Folder + QStringLiteral("/Parts.kicad_sym"),
        "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
        "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
        "    (property \"Footprint\" \"Resistor_SMD:R_0603\" (id 2) (at 0 0 0))\n"
        "    (property \"Datasheet\" \"\" (id 3) (at 0 0 0))\n"
        "    (property \"MPN\" \"RC0603\" (id 4) (at 0 0 0))\n"
        "    (symbol \"R_1_1\" (pin passive line (at 0 3.81 270) (length 1.27)\n"
        "      (name \"~\" (effects (font (size 1.27 1.27)))) (number \"1\" "
        "(effects (font (size 1.27 1.27))))))\n"
        "  )\n"
        "  (symbol \"R_Small\" (extends \"R\")\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"R_Small\" (id 1) (at 0 0 0))\n"
        "  )\n"
        "  (symbol \"A/B\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"A/B\" (id 1) (at 0 0 0))\n"
        "  )\n"
        ")\n");
}

// The entry of the project menu's "Library Tools" that runs the process, as the program's
// menu file has it.
std::optional<TNamedMenuEntry> LibraryToolsEntry(const QString& Program, const char* Process) {
    std::vector<TNamedMenuEntry> entries;
    QString error;
    EXPECT_TRUE(ReadNamedMenu(QStringLiteral("MNAtlasdeskMenu_PopupProject"), entries, error,
                              Program + QStringLiteral("/System/Menus/")))
        << error.toStdString();
    for (const TNamedMenuEntry& top : entries)
        for (const TNamedMenuEntry& child : top.Children)
            if (top.Caption == QLatin1String("Library Tools") && child.Process == QLatin1String(Process))
                return child;
    return std::nullopt;
}

} // namespace host_library_tools_test

using namespace host_library_tools_test;

TEST(HostLibraryToolsChild, DISABLED_LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("libtools"))).absolutePath();
    const QString repository = MakeRepository(folder);
    ASSERT_FALSE(repository.isEmpty());
    testing_support::WriteFile(folder + QStringLiteral("/Res.SchLib"),
                               "Name=R1|Model=PCBLIB:0805|Value=1k\nName=R2|Model=PCBLIB:0603|Value=2k\n");
    testing_support::WriteFile(folder + QStringLiteral("/Res.PcbLib"), "Name=0805\nName=0603\n");
    testing_support::WriteFile(folder + QStringLiteral("/Res.LibPkg"),
                               "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Res.SchLib\r\n"
                               "[Document2]\r\nDocumentPath=Res.PcbLib\r\n");
    // A workspace of the package alone, which is then the focused project.
    const QString workspace = testing_support::WriteFile(
        folder + QStringLiteral("/Lib.DsnWrk"),
        "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Res.LibPkg\r\n");
    const QString output = folder + QStringLiteral("/Res.SVNDBLib");
    qputenv("RACKMERE_FAKE_LOG", (folder + QStringLiteral("/modules.log")).toUtf8());
    const QString program = ProgramFolderWithLibraryTools();
    rackmere::FileExtensions_Create(program);
    QStringList logRows;
    QString updated;
    {
        rackmere::TCommandLineClient client(program,
                                            {QStringLiteral("Atlasdesk"), QStringLiteral("VersionControl")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        client.OpenDocumentsNamed({workspace});
        host_driver::TShownDialogs notices;
        TLibToSVNSteps user(repository, output);
        host_driver::SendProcess(client, "Atlasdesk:LibraryToSVN", "Context=Project");
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Done.join(u'|').toStdString(),
                  "LibToSVNForm 0|LibToSVNForm 1|LibToSVNForm 2|LibToSVNForm 3");
        // The package's footprint library is a library of its kind too.
        EXPECT_EQ(user.Rows.join(u'|').toStdString(),
                  "Schematic Libraries: Res.SchLib|PCB Libraries: Res.PcbLib");
        // Another user changes a symbol library in the repository; the update brings it into
        // the database library's working copy.
        const QString other = folder + QStringLiteral("/other");
        RunProgram(QStringLiteral("svn"),
                   {QStringLiteral("checkout"), repository + QStringLiteral("/SCH"), other});
        testing_support::WriteFile(other + QStringLiteral("/R1.SchLib"), "Name=R1|Value=1k5\n");
        RunProgram(QStringLiteral("svn"),
                   {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("R1 is 1k5 now"), other});
        // The provider the library tools bind is the running server's, over the client library.
        HMODULE providerModule = nullptr;
        InterfacePtr<ISVNVcsProvider> provider;
        ASSERT_TRUE(LoadSvnProvider(providerModule, provider));
        const InterfacePtr<ISVNWorkingCopy> copy = provider->CreateWorkingCopy();
        copy->SetLocalFolder(other);
        EXPECT_EQ(copy->GetStatus(QStringLiteral("R1.SchLib")).toStdString(), "Normal");
        host_driver::SendProcess(client, "VersionControl:Update",
                                 ("FileName=" + output.toUtf8()).constData());
        updated = QString::fromUtf8(
            testing_support::ReadFile(SettingsRoot() + QStringLiteral("/VersionControl/repo/SCH/R1.SchLib")));
        // The library's editor shows it; its pop-up menu's entry lists the repository's log.
        client.OpenDocumentsNamed({output});
        std::vector<TNamedMenuEntry> menu;
        QString menuError;
        ASSERT_TRUE(ReadNamedMenu(QStringLiteral("PUSVNDatabaseLinkMenu"), menu, menuError,
                                  program + QStringLiteral("/System/Menus/")))
            << menuError.toStdString();
        const auto logEntry = std::find_if(menu.begin(), menu.end(), [](const TNamedMenuEntry& Entry) {
            return Entry.Caption == QLatin1String("Show Repository Log...");
        });
        ASSERT_NE(logEntry, menu.end());
        TLogSteps log;
        host_driver::SendProcess(client, logEntry->Process.toUtf8().constData(),
                                 logEntry->Parameters.toUtf8().constData());
        logRows = log.Rows;
        EXPECT_EQ(log.Done.join(u'|').toStdString(), "SvnLogForm 0");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(RunProgram(QStringLiteral("svn"), {QStringLiteral("ls"), QStringLiteral("-R"), repository})
                  .toStdString(),
              "PCB/\nPCB/0603.PcbLib\nPCB/0805.PcbLib\nSCH/\nSCH/R1.SchLib\nSCH/R2.SchLib");
    EXPECT_EQ(updated.toStdString(), "Name=R1|Value=1k5\n");
    // Newest first: the other user's change, the converter's commit of the libraries (it adds
    // both folders' files in one), and the two folders made first.
    ASSERT_GE(logRows.size(), 3) << logRows.join(u'\n').toStdString();
    EXPECT_TRUE(logRows.first().endsWith(QStringLiteral("|R1 is 1k5 now")))
        << logRows.join(u'\n').toStdString();
    EXPECT_TRUE(logRows.last().startsWith(QStringLiteral("1|"))) << logRows.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(output));
    const QString log = QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("/modules.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("split ") + folder + QStringLiteral("/Res.SchLib -> ")))
        << log.toStdString();
}

TEST(HostLibraryToolsRun, LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryToolsChild.DISABLED_LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage"),
        QString());
}

// The maker in the running program: "IntLibMaker" from the project menu's "Library Tools"
// opens the wizard; a database library over an SQLite table (made by sqlite3) converts into a
// package beside its schematic and PCB libraries, made in the library editors' test module,
// opened in the workspace and compiled by the library module's stand-in into an integrated
// library that python's zipfile reads.
TEST(HostLibraryToolsChild, DISABLED_IntLibMakerConvertsATableIntoACompiledPackage) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("intlib"))).absolutePath();
    testing_support::WriteFile(folder + QStringLiteral("/Parts.SchLib"), "Name=RES|Value=?\n");
    testing_support::WriteFile(folder + QStringLiteral("/Parts.PcbLib"), "Name=0805\nName=0603\n");
    const QString database = folder + QStringLiteral("/parts.db");
    ASSERT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database,
                          QStringLiteral("CREATE TABLE Resistors ([Part Number] TEXT, [Library Ref] TEXT, "
                                         "[Library Path] TEXT, [Footprint Ref] TEXT, [Footprint Path] TEXT);"
                                         "INSERT INTO Resistors VALUES ('R1', 'RES', 'Parts.SchLib', '0805', "
                                         "'Parts.PcbLib');"
                                         "INSERT INTO Resistors VALUES ('R2', 'RES', 'Parts.SchLib', '0603', "
                                         "'Parts.PcbLib');")}),
              QString());
    QString maps;
    int n = 0;
    for (const char* field :
         {"Part Number", "[Library Ref]", "[Library Path]", "[Footprint Ref]", "[Footprint Path]"}) {
        const QString parameter = QLatin1String(field);
        const QString column = QString(parameter).remove(u'[').remove(u']');
        ++n;
        maps +=
            QStringLiteral("[FieldMap%1]\r\nOptions=FieldName=Resistors.%2|FieldType=%3|ParameterName=%4\r\n")
                .arg(n)
                .arg(column)
                .arg(n == 1 ? 0 : 1)
                .arg(parameter);
    }
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLib"),
        (QStringLiteral("[OutputDatabaseLinkFile]\r\nVersion=1.1\r\n[DatabaseLinks]\r\n"
                        "ConnectionString=Provider=SQLite;Data Source=%1\r\nLeftQuote=[\r\nRightQuote=]\r\n"
                        "[Table1]\r\nSchemaName=\r\nTableName=Resistors\r\nEnabled=True\r\nUserWhere=0\r\n"
                        "UserWhereText=\r\n")
             .arg(database) +
         maps)
            .toUtf8());
    const QString output = folder + QStringLiteral("/out");
    QDir().mkpath(output);
    qputenv("RACKMERE_FAKE_LOG", (folder + QStringLiteral("/modules.log")).toUtf8());
    // The library module, as the design environment has it loaded.
    const HMODULE shelvane = LoadLibrary(testing_support::FakeModule(QStringLiteral("Shelvane")));
    ASSERT_TRUE(shelvane);
    const QString program = ProgramFolderWithLibraryTools();
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        host_driver::TShownDialogs notices;
        // The project menu's entry runs the process.
        const std::optional<TNamedMenuEntry> entry = LibraryToolsEntry(program, "Atlasdesk:IntLibMaker");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Caption.toStdString(), "Make Offline Integrated Libraries...");
        {
            TIntLibMakerSteps user(library, output);
            host_driver::SendProcess(client, "Atlasdesk:IntLibMaker", entry->Parameters.toUtf8().constData());
            EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
            EXPECT_EQ(user.Done.join(u'|').toStdString(),
                      "IntLibMakerForm 0|IntLibMakerForm 1|IntLibMakerForm 2|IntLibMakerForm 3");
            EXPECT_EQ(user.Tables.join(u'|').toStdString(), "Resistors True");
        }
        // Finish stored the output folder: the next run starts with it.
        TOutputFolderSeen next;
        host_driver::SendProcess(client, "Atlasdesk:IntLibMaker", "");
        EXPECT_EQ(next.Seen.toStdString(), output.toStdString());
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    FreeLibrary(shelvane);
    const QString made = output + QStringLiteral("/Resistors/Resistors.");
    const QString log = QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("/modules.log")));
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(made + QStringLiteral("SchLib"))).toStdString(),
              "Name=R1|Model=PCBLIB:0805|Value=?|Part Number=R1\nName=R2|Model=PCBLIB:0603|Value=?|Part "
              "Number=R2\n")
        << log.toStdString();
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(made + QStringLiteral("PcbLib"))).toStdString(),
              "Name=0805\nName=0603\n");
    EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("LibPkg")));
    EXPECT_EQ(ZipNames(made + QStringLiteral("IntLib")).toStdString(), "Resistors.PcbLib\nResistors.SchLib");
    EXPECT_TRUE(log.contains(QStringLiteral("SCH: delete Component_1 from Resistors.SchLib")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PCB: delete PCBComponent_1 from Resistors.PcbLib")))
        << log.toStdString();
}

TEST(HostLibraryToolsRun, IntLibMakerConvertsATableIntoACompiledPackage) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryToolsChild.DISABLED_IntLibMakerConvertsATableIntoACompiledPackage"),
        QString());
}

// "Split Libraries..." of the project menu's library tools on a KiCad symbol library, with the
// installed schematic editor: one library per symbol it lists beside it (a derived symbol is
// not listed), parameters and the footprint taken out as the options say; Python reads each
// file back as an S-expression. A footprint file chosen with it is named as not split.
// A footprint of a KiCad footprint library, as KiCad 6 writes it.
QByteArray KicadFootprint(const char* Name, const char* Pad) {
    return QByteArray("(footprint \"") + Name +
           "\" (version 20211014) (generator pcbnew) (layer \"F.Cu\")\n"
           "  (pad \"" +
           Pad + "\" smd rect (at -0.8 0) (size 0.8 0.9) (layers \"F.Cu\"))\n)\n";
}

// The splitter on a KiCad symbol library (with a symbol derived from another), a footprint
// library (chosen by one of its footprints) and a footprint file outside any footprint
// library: a library per symbol and per footprint, each of which KiCad reads alone.
TEST(HostLibraryToolsChild, DISABLED_TheSplitterWritesALibraryPerSymbol) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("split"));
    const QString library = WriteKicadParts(folder);
    const QString footprint = testing_support::WriteFile(folder + QStringLiteral("/R_0603.kicad_mod"),
                                                         KicadFootprint("R_0603", "1"));
    const QString footprints = testing_support::WriteFile(
        folder + QStringLiteral("/Passives.pretty/C_0402.kicad_mod"), KicadFootprint("C_0402", "1"));
    testing_support::WriteFile(folder + QStringLiteral("/Passives.pretty/L_0805.kicad_mod"),
                               KicadFootprint("L_0805", "2"));
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        host_driver::TShownDialogs notices;
        const std::optional<TNamedMenuEntry> entry = LibraryToolsEntry(program, "Atlasdesk:SplitLibrary");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Caption.toStdString(), "Split Libraries...");
        TLibrarySplitSteps user({library, footprint, footprints});
        host_driver::SendProcess(client, "Atlasdesk:SplitLibrary", entry->Parameters.toUtf8().constData());
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        // The footprint library's footprints go beside its folder.
        EXPECT_EQ(user.Review.join(u'|').toStdString(),
                  "C_0402:C_0402.pretty|L_0805:L_0805.pretty|R:R.kicad_sym|A/B:A_B.kicad_sym|"
                  "R_Small:R_Small.kicad_sym");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        // A footprint file outside a footprint library's folder is no library the PCB editor opens:
        // named in the box, the others split meanwhile.
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(),
                  ("Error: These libraries were not split:\r\n\r\n" + QDir::toNativeSeparators(footprint) +
                   QStringLiteral(": it cannot be opened"))
                      .toStdString());
        client.SetCurrentView(nullptr);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    // Each file's symbols, their fields ("name=value") after a colon, and their units.
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import re, sys\n"
                        "def parse(t):\n"
                        "    toks = re.findall(r'\\(|\\)|\"(?:[^\"\\\\]|\\\\.)*\"|[^\\s()\"]+', t)\n"
                        "    stack = [[]]\n"
                        "    for k in toks:\n"
                        "        if k == '(': stack.append([])\n"
                        "        elif k == ')': e = stack.pop(); stack[-1].append(e)\n"
                        "        else: stack[-1].append(k.strip('\"'))\n"
                        "    assert len(stack) == 1 and len(stack[0]) == 1\n"
                        "    return stack[0][0]\n"
                        "for f in sys.argv[1:]:\n"
                        "    lib = parse(open(f, encoding='utf-8').read())\n"
                        "    assert lib[0] == 'kicad_symbol_lib' and ['version', '20211014'] in lib\n"
                        "    assert all(isinstance(e, list) for e in lib[1:]), lib[:3]\n"
                        "    syms = [e for e in lib if isinstance(e, list) and e[0] == 'symbol']\n"
                        "    print(' '.join(s[1] + ':' + ','.join(p[1] + '=' + p[2] for p in s if "
                        "isinstance(p, list) and p[0] == 'property') + ':' + ','.join(u[1] for u in s if "
                        "isinstance(u, list) and u[0] == 'symbol') + (' extends' if any(isinstance(e, list) "
                        "and e[0] == 'extends' for e in s) else '') for s in syms))\n"),
         folder + QStringLiteral("/R.kicad_sym"), folder + QStringLiteral("/A_B.kicad_sym"),
         folder + QStringLiteral("/R_Small.kicad_sym")});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The derived symbol stands whole: the base's body under its own name, with its own value;
    // parameters and models taken out as the stored options ask, as of the others.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).toStdString(),
              "R:Reference=R,Value=R,Footprint=,Datasheet=:R_1_1\n"
              "A/B:Reference=U,Value=A/B:\n"
              "R_Small:Reference=R,Value=R_Small,Footprint=,Datasheet=:R_Small_1_1\n");

    // KiCad's own reader lists each footprint library's footprint and its pads.
    const QString listed = RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, pcbnew\n"
             "for lib in sys.argv[1:]:\n"
             "    for name in pcbnew.FootprintEnumerate(lib):\n"
             "        fp = pcbnew.FootprintLoad(lib, name)\n"
             "        print(lib.split('/')[-1], name, ','.join(p.GetNumber() for p in fp.Pads()))\n"),
         folder + QStringLiteral("/C_0402.pretty"), folder + QStringLiteral("/L_0805.pretty")});
    EXPECT_EQ(listed.toStdString(), "C_0402.pretty C_0402 1\nL_0805.pretty L_0805 2");
}

TEST(HostLibraryToolsRun, TheSplitterWritesALibraryPerSymbolInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryToolsChild.DISABLED_TheSplitterWritesALibraryPerSymbol"), QString());
}

// "Move Libraries To SVN..." on a package of a KiCad symbol library, with the installed
// schematic editor: the library's symbols reach the repository one file each, which svn lists.
// A KiCad footprint library beside it reaches it as a footprint library per footprint.
TEST(HostLibraryToolsChild, DISABLED_LibraryToSVNCommitsAKicadSymbolLibrary) {
    struct TCase {
        bool Footprints;
        const char* Rows;
        const char* Problem;
        const char* Listed;
    };
    const TCase cases[] = {
        {false, "Schematic Libraries: Parts.kicad_sym", "",
         "PCB/\nSCH/\nSCH/A_B.kicad_sym\nSCH/R.kicad_sym\nSCH/R_Small.kicad_sym"},
        {true, "Schematic Libraries: Parts.kicad_sym|PCB Libraries: R_0603.kicad_mod", "",
         "PCB/\nPCB/R_0603.pretty/\nPCB/R_0603.pretty/R_0603.kicad_mod\nSCH/\nSCH/A_B.kicad_sym\n"
         "SCH/R.kicad_sym\nSCH/R_Small.kicad_sym"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Footprints ? "with a footprint library" : "symbols alone");
        const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("kicadsvn"))).absolutePath();
        const QString repository = MakeRepository(folder);
        ASSERT_FALSE(repository.isEmpty());
        WriteKicadParts(folder);
        QByteArray package = "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Parts.kicad_sym\r\n";
        if (c.Footprints) {
            testing_support::WriteFile(
                folder + QStringLiteral("/Parts.pretty/R_0603.kicad_mod"),
                "(footprint \"R_0603\" (version 20211014) (generator pcbnew) (layer \"F.Cu\")\n"
                "  (pad \"1\" smd rect (at -0.8 0) (size 0.8 0.9) (layers \"F.Cu\"))\n)\n");
            package += "[Document2]\r\nDocumentPath=Parts.pretty/R_0603.kicad_mod\r\n";
        }
        testing_support::WriteFile(folder + QStringLiteral("/Parts.LibPkg"), package);
        const QString workspace = testing_support::WriteFile(
            folder + QStringLiteral("/Lib.DsnWrk"),
            "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Parts.LibPkg\r\n");
        const QString output = folder + QStringLiteral("/Parts.SVNDBLib");
        const QString program = host_driver::ProgramFolderWithEcoEditors({});
        rackmere::FileExtensions_Create(program);
        {
            rackmere::TCommandLineClient client(
                program, {QStringLiteral("Atlasdesk"), QStringLiteral("VersionControl")});
            SetClient(client.ClientInterface().Get());
            rackmere::CreateMainForm();
            client.OpenDocumentsNamed({workspace});
            host_driver::TShownDialogs notices;
            TLibToSVNSteps user(repository, output);
            host_driver::SendProcess(client, "Atlasdesk:LibraryToSVN", "Context=Project");
            EXPECT_EQ(user.Rows.join(u'|').toStdString(), c.Rows);
            if (*c.Problem)
                EXPECT_TRUE(user.Problems.join(u'|').contains(QLatin1String(c.Problem)))
                    << user.Problems.join(u'|').toStdString();
            else
                EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
            notices.Shown.removeIf(
                [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
            EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
            EXPECT_EQ(QFileInfo::exists(output), !*c.Problem);
            // The library opens in its editor, its options naming the repository it was put into.
            if (!*c.Problem) {
                client.OpenDocumentsNamed({output});
                QString method, location;
                host_driver::TModalWindowUser options("DatabaseLinksOptionsForm", [&](QWidget& Form) {
                    if (auto* combo = Form.findChild<QComboBox*>(QStringLiteral("Combo_Method")))
                        method = combo->currentText();
                    if (auto* edit = Form.findChild<QLineEdit*>(QStringLiteral("Edit_Location")))
                        location = edit->text();
                    if (auto* tabs = Form.findChild<TXPPageControl*>(QStringLiteral("PageControl")))
                        tabs->SetTabIndex(tabs->TabCount() - 1);
                    SaveScreenshot(Form, QStringLiteral("svn-database-library-options"));
                    return QStringLiteral("Button_Cancel");
                });
                QPushButton* button = nullptr;
                for (QWidget* widget : QApplication::allWidgets())
                    if (widget->objectName() == QLatin1String("Button_Options") &&
                        widget->window()->objectName() != QLatin1String("MainForm"))
                        button = qobject_cast<QPushButton*>(widget);
                ASSERT_TRUE(button) << "the SVN library's editor";
                button->click();
                EXPECT_EQ(options.Shown, 1);
                EXPECT_FALSE(method.isEmpty());
                ASSERT_FALSE(location.isEmpty()) << "the repository's location";
                EXPECT_TRUE(repository.endsWith(location) || location.endsWith(QStringLiteral("/repo")))
                    << location.toStdString() << " for " << repository.toStdString();
            }
            rackmere::FreeMainForm();
        }
        SetClient(nullptr);
        rackmere::FileExtensions_Free();
        EXPECT_EQ(RunProgram(QStringLiteral("svn"), {QStringLiteral("ls"), QStringLiteral("-R"), repository})
                      .toStdString(),
                  c.Listed);
    }
}

TEST(HostLibraryToolsRun, LibraryToSVNCommitsAKicadSymbolLibraryInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryToolsChild.DISABLED_LibraryToSVNCommitsAKicadSymbolLibrary"), QString());
}
