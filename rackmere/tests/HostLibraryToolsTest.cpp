// The library tools in the running program: Rackmere opens a library package of a schematic
// library, with the library editors' test module as "SCH" and "PCB" and the
// Subversion provider's stand-in in its System folder. "LibraryToSVN" with Context=Project
// takes the package's libraries; the user's steps through the wizard point it at a
// repository that svnadmin made, and `svn ls` then reads the per-component files from the
// repository; the SVN database library is written beside the package.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_library_tools_test {

QString RunProgram(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(60000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// The program folder with the library editors as "SCH" and "PCB"; the modules find the
// provider's stand-in in the tests' System folder.
QString ProgramFolderWithLibraryTools() {
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("PCB")});
    const QString system = program + QStringLiteral("/System/");
    for (const char* name : {"SCH.so", "PCB.so"}) {
        QFile::remove(system + QLatin1String(name));
        QFile::copy(testing_support::FakeModule(QStringLiteral("LibraryEditor")), system + QLatin1String(name));
    }
    return program;
}

// The user in the converter's wizard: the package's libraries are listed, the options point
// at the repository, and Finish closes it.
class TLibToSVNSteps : public host_driver::TModalSteps {
public:
    TLibToSVNSteps(QString ARepository, QString AOutput)
        : FRepository(std::move(ARepository))
        , FOutput(std::move(AOutput)) {}
    QStringList Rows;

private:
    static QWidget* Button(QWidget& Window, const char* Name) {
        auto* wizard = Window.findChild<QWidget*>(QStringLiteral("Wizard_LibToSVN"));
        return wizard ? wizard->findChild<QWidget*>(QLatin1String(Name)) : nullptr;
    }
    static void Press(QWidget& Window, const char* Name) {
        if (auto* button = qobject_cast<QPushButton*>(Button(Window, Name)))
            QTimer::singleShot(0, button, &QPushButton::click);
    }
    static bool Enabled(QWidget& Window, const char* Name) {
        QWidget* button = Button(Window, Name);
        return button && button->isEnabled();
    }
    void Step() override {
        At("LibToSVNForm", 0, [](QWidget& w) { return Enabled(w, "Next"); }, [](QWidget& w) { Press(w, "Next"); });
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
                w.findChild<QComboBox*>(QStringLiteral("Combo_SVNMethod"))->setCurrentText(QStringLiteral("file"));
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

} // namespace host_library_tools_test

using namespace host_library_tools_test;

TEST(HostLibraryToolsChild, DISABLED_LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("libtools"))).absolutePath();
    ASSERT_EQ(RunProgram(QStringLiteral("svnadmin"), {QStringLiteral("create"), folder + QStringLiteral("/repo")}), QString());
    const QString repository = QStringLiteral("file://") + folder + QStringLiteral("/repo");
    for (const char* top : {"SCH", "PCB"})
        RunProgram(QStringLiteral("svn"), {QStringLiteral("mkdir"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                                           QStringLiteral("folders"), repository + u'/' + QLatin1String(top)});
    testing_support::WriteFile(folder + QStringLiteral("/Res.SchLib"),
                               "Name=R1|Model=PCBLIB:0805|Value=1k\nName=R2|Model=PCBLIB:0603|Value=2k\n");
    testing_support::WriteFile(
        folder + QStringLiteral("/Res.LibPkg"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Res.SchLib\r\n");
    // A workspace of the package alone, which is then the focused project.
    const QString workspace = testing_support::WriteFile(
        folder + QStringLiteral("/Lib.DsnWrk"), "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Res.LibPkg\r\n");
    const QString output = folder + QStringLiteral("/Res.SVNDBLib");
    qputenv("RACKMERE_FAKE_LOG", (folder + QStringLiteral("/modules.log")).toUtf8());
    const QString program = ProgramFolderWithLibraryTools();
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        client.OpenDocumentsNamed({workspace});
        host_driver::TShownDialogs notices;
        TLibToSVNSteps user(repository, output);
        host_driver::SendProcess(client, "Atlasdesk:LibraryToSVN", "Context=Project");
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Done.join(u'|').toStdString(), "LibToSVNForm 0|LibToSVNForm 1|LibToSVNForm 2|LibToSVNForm 3");
        EXPECT_EQ(user.Rows.join(u'|').toStdString(), "Schematic Libraries: Res.SchLib");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(RunProgram(QStringLiteral("svn"), {QStringLiteral("ls"), QStringLiteral("-R"), repository}).toStdString(),
              "PCB/\nSCH/\nSCH/R1.SchLib\nSCH/R2.SchLib");
    EXPECT_TRUE(QFileInfo::exists(output));
    const QString log = QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("/modules.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("split ") + folder + QStringLiteral("/Res.SchLib -> "))) << log.toStdString();
}

TEST(HostLibraryToolsRun, LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryToolsChild.DISABLED_LibraryToSVNCommitsTheLibrariesOfTheFocusedPackage"), QString());
}
