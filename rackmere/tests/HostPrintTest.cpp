// Printing in the running program: Rackmere opens a copy of the demo workspace with the
// recording output generator as a schematic print module in its System folder, and
// "Atlasdesk:DocumentOptions" with "Action=OutputJobManagement" opens "Project Outputs" on
// the board project. "Print Preview" on its schematic print shows the generated pages,
// whose "Print..." sends them to the test's own print server: the job's PDF holds the
// pages the generator drew (read back with pdfinfo and pdftotext). Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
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

// Clicks the button of the shown, enabled window of that name once Ready says so; true once
// it was clicked.
class TCloseWhenReady {
public:
    TCloseWhenReady(const char* Window, std::function<bool()> Ready)
        : FWindow(Window)
        , FReady(std::move(Ready)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    bool Clicked = false;

private:
    void Step() {
        QWidget* window = host_driver::VisibleWindow(FWindow);
        if (Clicked || !window || !window->isEnabled() || !FReady()) return;
        if (auto* button = window->findChild<QPushButton*>(QStringLiteral("Button_Close"))) {
            Clicked = true;
            button->click();
        }
    }
    const char* FWindow;
    std::function<bool()> FReady;
    QTimer FTimer;
};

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

        QStringList rows;
        host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
            auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
            for (QTreeWidgetItem* row :
                 grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
                rows << row->text(0);
            const QList<QTreeWidgetItem*> print =
                grid->findItems(QStringLiteral("Schematic Prints"), Qt::MatchExactly | Qt::MatchRecursive);
            if (!print.isEmpty()) grid->setCurrentItem(print.first());
            Form.resize(640, 360);
            SaveScreenshot(Form, QStringLiteral("project-outputs-running"));
            return QStringLiteral("Button_Preview");
        });
        QString caption, pageEdit;
        QImage shot;
        host_driver::TModalWindowUser previewUser("PrintPreviewForm", [&](QWidget& Preview) {
            caption = Preview.windowTitle();
            if (auto* edit = Preview.findChild<QLineEdit*>(QStringLiteral("Edit_PreviewPage")))
                pageEdit = edit->text();
            Preview.resize(912, 622);
            QApplication::processEvents();
            shot = SaveScreenshot(Preview, QStringLiteral("print-preview-running"));
            return QStringLiteral("Button_Print");
        });
        host_driver::TModalWindowUser printUser("PrinterPropertiesForm",
                                                [&](QWidget&) { return QStringLiteral("Button_OK"); });
        // Once the pages went to the printer, the preview is closed, and then the form.
        const TCloseWhenReady closePreview("PrintPreviewForm", [&] {
            return printUser.Shown == 1 && !host_driver::VisibleWindow("PrinterPropertiesForm");
        });
        const TCloseWhenReady closeOutputs("ProjectOutputForm", [&] {
            return closePreview.Clicked && !host_driver::VisibleWindow("PrintPreviewForm");
        });
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=OutputJobManagement");
        EXPECT_EQ(outputsUser.Shown, 1);
        EXPECT_EQ(previewUser.Shown, 1) << rows.join(u',').toStdString();
        EXPECT_EQ(printUser.Shown, 1);
        EXPECT_TRUE(rows.contains(QStringLiteral("Documentation Outputs"))) << rows.join(u',').toStdString();
        EXPECT_TRUE(caption.startsWith(QLatin1String("Preview "))) << caption.toStdString();
        EXPECT_EQ(pageEdit, "1/2") << "the generator's two pages";
        EXPECT_TRUE(closeOutputs.Clicked);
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
