// Printing in the running program: Rackmere opens a copy of the demo workspace with the
// recording output generator as a schematic print module in its System folder, and
// "Atlasdesk:DocumentOptions" with "Action=OutputJobManagement" opens "Project Outputs" on
// the board project. "Print Preview" on its schematic print shows the generated pages,
// whose "Print..." sends them to the test's own print server: the job's PDF holds the
// pages the generator drew (read back with pdfinfo and pdftotext). Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// The program folder of the run with the recording generator also as a print module.
QString ProgramFolderWithPrintingGenerator() {
    const QString program = host_driver::ProgramFolderWithRecordingGenerator();
    const QString system = program + QStringLiteral("/System");
    testing_support::WriteFile(
        system + QStringLiteral("/Prints.OUT"),
        "[OutputGenerator]\nName=Schematic Prints\nModule=OutputGen.so\nDocumentKind=SCH\n"
        "CanGenerateMetaPages=True\n[Output1]\nName=Schematic Print\n"
        "Description=Schematic Prints\nCategory=Documentation\n");
    return program;
}

// The button's command, as its click runs it. The module's windows report themselves
// disabled under this client's busy state, which would swallow a click.
QString Press(QWidget& Window, const char* Button) {
    if (auto* button = Window.findChild<QPushButton*>(QLatin1String(Button)))
        QTimer::singleShot(0, button, [button] { emit button->clicked(); });
    return QString();
}

QString Tool(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished(60000);
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

} // namespace

TEST(HostPrintChild, DISABLED_ThePreviewOfProjectOutputsPrintsToThePrintServer) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), R"j({"objects": []})j");
    const QString program = ProgramFolderWithPrintingGenerator();
    rackmere::FileExtensions_Create(program);
    // The JTAG libraries loaded first, as the host finds them beside itself.
    for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
        ASSERT_TRUE(LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name))) << name;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        const InterfacePtr<IServerDocument> sheet =
            client.GetDocumentByPath(copy + QStringLiteral("/Board/Board.SchDoc"));
        ASSERT_TRUE(sheet);
        client.SetCurrentView(InterfacePtr<IServerDocumentView>(new host_driver::TDocumentView(sheet)));

        QWidget* outputs = nullptr;
        QStringList rows;
        host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
            outputs = &Form;
            auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
            for (QTreeWidgetItem* row :
                 grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
                rows << row->text(0);
            const QList<QTreeWidgetItem*> print =
                grid->findItems(QStringLiteral("Schematic Prints"), Qt::MatchExactly | Qt::MatchRecursive);
            if (!print.isEmpty()) grid->setCurrentItem(print.first());
            Form.resize(640, 360);
            SaveScreenshot(Form, QStringLiteral("project-outputs-running"));
            return Press(Form, "Button_Preview");
        });
        QString caption;
        QImage shot;
        host_driver::TModalWindowUser previewUser("PrintPreviewForm", [&](QWidget& Preview) {
            caption = Preview.windowTitle();
            Preview.resize(912, 622);
            QApplication::processEvents();
            shot = SaveScreenshot(Preview, QStringLiteral("print-preview-running"));
            return Press(Preview, "Button_Print");
        });
        host_driver::TModalWindowUser printUser("PrinterPropertiesForm", [&](QWidget& Dialog) {
            // Once the pages are printed, the preview and the form are closed.
            QTimer::singleShot(500, [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->objectName() == QLatin1String("PrintPreviewForm") && window->isVisible())
                        Press(*window, "Button_Close");
                QTimer::singleShot(300, [&] {
                    if (outputs) Press(*outputs, "Button_Close");
                });
            });
            return Press(Dialog, "Button_OK");
        });
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=OutputJobManagement");
        EXPECT_EQ(outputsUser.Shown, 1);
        EXPECT_EQ(previewUser.Shown, 1) << rows.join(u',').toStdString();
        EXPECT_EQ(printUser.Shown, 1);
        EXPECT_TRUE(rows.contains(QStringLiteral("Documentation Outputs"))) << rows.join(u',').toStdString();
        EXPECT_TRUE(caption.startsWith(QLatin1String("Preview "))) << caption.toStdString();
        ASSERT_FALSE(shot.isNull());
        rackmere::FreeMainForm();
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    // The job as the queue wrote it.
    const QString job = server.Folder + QStringLiteral("/out/print.out");
    QString info;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && (info = Tool(QStringLiteral("pdfinfo"), {job})).isEmpty())
        QThread::msleep(200);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QString text = Tool(QStringLiteral("pdftotext"), {job, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Page 1 of 2")) && text.contains(QLatin1String("Page 2 of 2")))
        << text.toStdString();
}

TEST(HostPrintRun, ThePreviewOfProjectOutputsPrintsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPrintChild.DISABLED_ThePreviewOfProjectOutputsPrintsToThePrintServer"),
        QString());
}
