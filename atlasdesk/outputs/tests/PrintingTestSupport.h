// What the printing tests share: the test's own print server with the recording generator
// as a schematic and a PCB print module, a project with a group printing on that server,
// and the jobs read back as PDF.
#pragma once

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/PrivateCupsServer.h"

namespace printing_testing {

using namespace atlasdesk;

// Before any print-system call of the process: its settings stay in a folder of its own.
inline const bool gCupsClientRoot = (testing_support::SetUpCupsClientRoot(), true);

// The output of a program, which must succeed.
inline QString RunTool(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << Program.toStdString() << ' '
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintedPages : public project_testing::ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gCupsClientRoot);
        if (!Server.Problem.isEmpty()) GTEST_SKIP() << Server.Problem.toStdString();
        FreeEnhancedPrinterSet();
        // The recording generator as a schematic and a PCB print module.
        const QString generators = testing_support::MakeTempDir(QStringLiteral("prints"));
        QFile::copy(testing_support::FakeModule(QStringLiteral("OutputGen")), generators + "/OutputGen.so");
        testing_support::WriteFile(
            generators + QStringLiteral("/Prints.OUT"),
            "[OutputGenerator]\nName=Schematic Prints\nModule=OutputGen.so\nDocumentKind=SCH\n"
            "CanGenerateMetaPages=True\n[Output1]\nName=Schematic Print\nCategory=Documentation\n");
        testing_support::WriteFile(
            generators + QStringLiteral("/PcbPrints.OUT"),
            "[OutputGenerator]\nName=PCB Print\nModule=OutputGen.so\nDocumentKind=PCB\n"
            "CanGenerateMetaPages=True\n[Output1]\nName=PCB Prints\nCategory=Assembly\n");
        Scope.Manager.LoadOutputDefinitions(generators);
        Project = MakeProject(Folder + "/board.PrjPcb");
        Group = std::make_unique<TOutputGroup>(Project.get());
        Group->TargetPrinter = Server.Printer;
        Sheets = Add("Sheets", "Schematic Print", 3);
    }
    void TearDown() override { FreeEnhancedPrinterSet(); }
    TOutputConfiguration* Add(const char* Name, const char* Output, int32_t Pages,
                              const char* Label = "Page") {
        const TPredefinedOutput* output = Scope.Manager.FindPredefinedOutput(QString::fromLatin1(Output));
        EXPECT_TRUE(output) << Output;
        TOutputConfiguration* added = Group->AddOutputConfiguration(QString::fromLatin1(Name), *output);
        added->AddParameter("Pages", QStringLiteral("Pages=%1").arg(Pages));
        added->AddParameter("Label", QStringLiteral("PageLabel=") + QLatin1String(Label));
        return added;
    }
    // Waits until the queue has finished one more job than before, and answers its file.
    QString WaitForJob() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            cups_job_t* jobs = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Server.Printer.toUtf8().constData(), 0,
                                           CUPS_WHICHJOBS_COMPLETED);
            cupsFreeJobs(count, jobs);
            if (count > FCompleted) {
                FCompleted = count;
                return Server.Folder + QStringLiteral("/out/print.out");
            }
            QThread::msleep(100);
        }
        ADD_FAILURE() << "the job did not complete";
        return QString();
    }
    // The page count and the text of the job's PDF.
    std::pair<int, QString> ReadJob() {
        const QString file = WaitForJob();
        const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
        const int pages = info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
        EXPECT_TRUE(info.contains(QLatin1String("(A4)"))) << info.toStdString();
        return {pages, RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})};
    }

    testing_support::TPrivateCupsServer Server;
    outputs_testing::TOutputManagerScope Scope;
    outputs_testing::TGeneratorLog Log;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TOutputGroup> Group;
    TOutputConfiguration* Sheets = nullptr;

private:
    int FCompleted = 0;
};

} // namespace printing_testing
