// An output job in the running program: Rackmere opens a copy of the demo folder's KiCad
// workspace and an empty ".OutJob" beside its board project; the editor shows the job; the
// host's "Add New Documentation Output" menu adds the schematic prints, a space in their
// Enabled cell enables them on "Publish To PDF", the medium's settings dialog turns off the
// viewer, and F9 publishes the PDF into the project's output folder (read with pdfinfo); the
// job is saved and read back. Skips when the demo's sheets are not in the workspace. Run in a
// child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostOutputJobSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/IniReadBack.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace host_output_job;

TEST(HostOutputJobChild, DISABLED_AJobBesideTheBoardProjectPublishesItsSchematicsOnF9) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString job = JobBesideTheBoardProject(copy);
    if (job.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString folder = QFileInfo(job).path();
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});

    const TJobEditor editor = ShowJobEditor();
    ASSERT_TRUE(editor.Found()) << "the job opens in its editor";
    QTreeWidget* outputs = editor.Outputs;
    QPushButton* run = editor.Run;
    EXPECT_FALSE(run->isEnabled()) << "nothing to run yet";
    QTreeWidgetItem* prints = AddSchematicPrints(host, editor);
    ASSERT_TRUE(prints) << "the output's row";

    // Enabled on the PDF medium with a space in its Enabled cell.
    ASSERT_TRUE(EnableOnMedium(editor, *prints, QStringLiteral("Publish To PDF")));
    EXPECT_EQ(prints->text(4), "1");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(run->text(), "Publish To PDF (F9)");

    // The medium's settings: no viewer started by the test.
    QString title;
    QStringList bookmarks;
    host_driver::TModalWindowUser settings("TPublishSettingsForm", [&](QWidget& Form) {
        title = Form.windowTitle();
        if (auto* open = Form.findChild<QCheckBox*>(QStringLiteral("Check_OpenOutput")))
            open->setChecked(false);
        // The net bookmarks follow "Generate nets information": off and on again as a user
        // clicks it, the three boxes disabled and enabled ("x" enabled, "/" disabled).
        if (auto* nets = Form.findChild<QCheckBox*>(QStringLiteral("Check_NetInfo")))
            for (int i = 0; i < 2; ++i) {
                nets->click();
                QString state;
                for (const char* name : {"Check_MarkPort", "Check_MarkPin", "Check_MarkNetLabel"}) {
                    auto* box = Form.findChild<QCheckBox*>(QLatin1String(name));
                    state += box && box->isEnabled() ? u'x' : u'/';
                }
                bookmarks << (nets->isChecked() ? QStringLiteral("on ") : QStringLiteral("off ")) + state;
            }
        return QStringLiteral("Btn_Ok");
    });
    ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("PUJobManagerMenu_OutputMedium"),
                             QStringLiteral("PDF Settings...")));
    EXPECT_EQ(settings.Shown, 1);
    EXPECT_EQ(title, "Publish To PDF Settings");
    EXPECT_EQ(bookmarks.join(u'|').toStdString(), "off ///|on xxx");

    // F9 publishes the medium.
    outputs->setFocus();
    QTest::keyClick(outputs, Qt::Key_F9);
    QApplication::processEvents();
    QString published;
    for (QDirIterator it(folder, {QStringLiteral("Outputs.PDF")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        published = it.next();
    ASSERT_FALSE(published.isEmpty()) << "the PDF in the project's output folder";
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {published});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_GE(text.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt(), 2)
        << text.toStdString();
    outputs->setCurrentItem(prints, 0);
    QApplication::processEvents();
    const QImage shot = SaveScreenshot(*editor.Form, QStringLiteral("output-job-running"));
    EXPECT_FALSE(shot.isNull());

    // Saved and read back.
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(job);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(job));
    EXPECT_TRUE(saved.contains(QLatin1String("OutputName1=Schematic Prints"))) << saved.toStdString();
    // The print server's printer medium comes first, the PDF medium second.
    EXPECT_TRUE(saved.contains(QLatin1String("OutputMedium2=Publish To PDF"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String("OutputEnabled1_OutputMedium2=1"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String("[GlimmerixOutputs]")));
}

TEST(HostOutputJobRun, AnOutputJobPublishesItsMediumInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobChild.DISABLED_AJobBesideTheBoardProjectPublishesItsSchematicsOnF9"),
        QString());
}

// "Output Job Options..." of the job editor's menu: the auto-load choices exclude each other as
// a user clicks them (ODB++ clears and disables the others, Gerber clears ODB++ and enables NC
// drill and IPC again), and OK's choices are saved with the job, which Python's configparser
// reads back.
TEST(HostOutputJobChild, DISABLED_TheJobOptionsAutoLoadChoicesAreSavedWithTheJob) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString job = copy + QStringLiteral("/PicProgrammer/BoardOutputs.OutJob");
    ASSERT_TRUE(QFileInfo::exists(job));
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});
    ASSERT_TRUE(ShowJobEditor().Found());
    QStringList states;
    host_driver::TModalWindowUser options("TJobPreferencesDlg", [&](QWidget& Dialog) {
        const auto box = [&Dialog](const char* Name) {
            return Dialog.findChild<QCheckBox*>(QLatin1String(Name));
        };
        // Each click as the user makes it; then the four boxes: checked (x), clear (-), disabled (/).
        const auto state = [&] {
            QString text;
            for (const char* name :
                 {"OpenODBOutput", "OpenGerberOutput", "OpenNCDrillOutput", "OpenIPCOutput"})
                text += !box(name)->isEnabled() ? u'/' : box(name)->isChecked() ? u'x' : u'-';
            states << text;
        };
        for (const char* name : {"OpenGerberOutput", "OpenNCDrillOutput", "OpenODBOutput", "OpenGerberOutput",
                                 "OpenNCDrillOutput", "EnableReload"}) {
            box(name)->click();
            state();
        }
        QMetaObject::invokeMethod(&Dialog, "accept", Qt::QueuedConnection);
        return QString();
    });
    ASSERT_TRUE(
        RunMenuEntry(host, QStringLiteral("PUJobManagerMenu"), QStringLiteral("Output Job Options...")));
    EXPECT_EQ(options.Shown, 1);
    EXPECT_EQ(states.join(u' ').toStdString(), "-x-- -xx- x-// -x-- -xx- -xx-");
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(job);
    ASSERT_TRUE(document);
    EXPECT_NE(document->GetModified(), 0) << "the job is marked modified";
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    EXPECT_EQ(testing_support::IniValuesByPython(
                  job, {QStringLiteral("OpenODBOutput"), QStringLiteral("OpenGerberOutput"),
                        QStringLiteral("OpenNCDrillOutput"), QStringLiteral("OpenIPCOutput"),
                        QStringLiteral("EnableReload")})
                  .join(u'|')
                  .toStdString(),
              "GlimmerixOutputs.OpenODBOutput=False|GlimmerixOutputs.OpenGerberOutput=True|"
              "GlimmerixOutputs.OpenNCDrillOutput=True|GlimmerixOutputs.OpenIPCOutput=False|"
              "GlimmerixOutputs.EnableReload=True");
}

TEST(HostOutputJobRun, TheJobOptionsAutoLoadChoicesAreSavedWithTheJobInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobChild.DISABLED_TheJobOptionsAutoLoadChoicesAreSavedWithTheJob"),
        QString());
}

// The job menu's Copy and Paste on the job's bill of materials: each paste adds an output of
// the same kind named "Copy of " before the name it would share, and the saved job holds them,
// as Python's configparser reads it.
TEST(HostOutputJobChild, DISABLED_CopyAndPasteAddOutputsNamedAfterTheCopied) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString job = copy + QStringLiteral("/PicProgrammer/BoardOutputs.OutJob");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});
    const TJobEditor editor = ShowJobEditor();
    ASSERT_TRUE(editor.Found());
    QTreeWidgetItem* bom = RowNamed(*editor.Outputs, QStringLiteral("Bill of Materials"));
    ASSERT_TRUE(bom);
    editor.Outputs->setCurrentItem(bom, 0);
    ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("PUJobManagerMenu"), QStringLiteral("Copy")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("PUJobManagerMenu"), QStringLiteral("Paste")));
        // The pasted output's name opens for editing, as a new output's does.
        QApplication::processEvents();
        if (QWidget* open = QApplication::focusWidget();
            open && open->parentWidget() == editor.Outputs->viewport())
            QTest::keyClick(open, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_TRUE(RowNamed(*editor.Outputs, QStringLiteral("Copy of Bill of Materials")));
    EXPECT_TRUE(RowNamed(*editor.Outputs, QStringLiteral("Copy of Copy of Bill of Materials")));
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(job);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    EXPECT_EQ(
        testing_support::IniValuesByPython(job, {QStringLiteral("OutputName3"), QStringLiteral("OutputType3"),
                                                 QStringLiteral("OutputName4")})
            .join(u'|')
            .toStdString(),
        "OutputGroup1.OutputName3=Copy of Bill of Materials|OutputGroup1.OutputType3=Bill of "
        "Materials|OutputGroup1.OutputName4=Copy of Copy of Bill of Materials");
}

TEST(HostOutputJobRun, CopyAndPasteAddOutputsNamedAfterTheCopiedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobChild.DISABLED_CopyAndPasteAddOutputsNamedAfterTheCopied"), QString());
}
