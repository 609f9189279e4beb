// The demo's own output job in the running program: the Report menu of its editor adds a bill
// of materials beside the one the job's file holds; the new row reads "[Project]" as the loaded
// one does, and F9 on Generate Files writes a workbook for each that openpyxl reads back with
// the same lines: every part of the sheets once, each line's quantity its designators. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>

#include "rackmere/tests/HostOutputJobSupport.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"

using namespace host_output_job;

namespace host_output_job_bom_test {

// The data rows of a bill of materials workbook, from openpyxl: the header row is the one
// with a "Designator" cell; each row after it that names a designator is one group, printed
// as "designators|quantity".
QStringList WorkbookGroups(const QString& Workbook, QString& Problem) {
    QProcess python;
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "rows = [[c.value for c in r] for r in ws.iter_rows()]\n"
                                 "head = next(i for i, r in enumerate(rows) if 'Designator' in r)\n"
                                 "d, q = rows[head].index('Designator'), rows[head].index('Quantity')\n"
                                 "for r in rows[head + 1:]:\n"
                                 "    if r[d]: print('%s|%s' % (r[d], r[q]))\n"),
                  Workbook});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        Problem = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The parts placed on the project's sheets, read from the KiCad files themselves: the root
// sheet's instance list names every placement of the hierarchy by its reference; a part of
// several units is placed once per unit, and power symbols are left out.
QStringList PlacedParts(const QString& RootSheet) {
    QProcess python;
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import re, sys\n"
                                 "text = open(sys.argv[1], encoding='utf-8').read()\n"
                                 "text = text[text.index('(symbol_instances'):]\n"
                                 "refs = {r for r in re.findall(r'\\(reference \"([^\"]+)\"', text)\n"
                                 "        if not r.startswith('#')}\n"
                                 "print('\\n'.join(sorted(refs)))\n"),
                  RootSheet});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString WrittenWorkbook(const QString& Folder, const QString& Output) {
    for (QDirIterator it(Folder, {Output + QStringLiteral("-*.xlsx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        return it.next();
    return QString();
}

// The demo's own output job open in its editor, in a copy of the demo workspace.
class HostOutputJobBomChild : public ::testing::Test {
protected:
    // False when the test cannot go on (skipped or failed).
    bool Open() {
        Copy = host_driver::CopyOfDemoWorkspace();
        EXPECT_FALSE(Copy.isEmpty());
        Folder = Copy + QStringLiteral("/PicProgrammer");
        Job = Folder + QStringLiteral("/BoardOutputs.OutJob");
        if (Copy.isEmpty()) return false;
        if (!QFileInfo::exists(Folder + QStringLiteral("/pic_programmer.kicad_sch"))) {
            [] { GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace"; }();
            return false;
        }
        Host = std::make_unique<host_driver::TWorkspaceHost>(
            QStringList{Copy + QStringLiteral("/KicadDemo.DsnWrk"), Job});
        Editor = ShowJobEditor();
        return true;
    }
    QString Copy, Folder, Job;
    std::unique_ptr<host_driver::TWorkspaceHost> Host;
    TJobEditor Editor;
};

} // namespace host_output_job_bom_test

using namespace host_output_job_bom_test;

TEST_F(HostOutputJobBomChild, DISABLED_TheReportMenuAddsTheProjectsBillOfMaterialsWhichGenerateFilesWrites) {
    if (!Open()) return;
    host_driver::TWorkspaceHost& host = *Host;
    ASSERT_TRUE(Editor.Found()) << "the job opens in its editor";
    QTreeWidgetItem* loaded = RowNamed(*Editor.Outputs, QStringLiteral("Bill of Materials"));
    ASSERT_TRUE(loaded) << "the job's own bill of materials";
    EXPECT_EQ(loaded->text(1).toStdString(), "[Project]");

    ASSERT_TRUE(
        RunMenuEntry(host, QStringLiteral("MNJobManager_InsertReport"), QStringLiteral("Bill of Materials")));
    QApplication::processEvents();
    if (QWidget* open = QApplication::focusWidget();
        open && open->parentWidget() == Editor.Outputs->viewport())
        QTest::keyClick(open, Qt::Key_Escape);
    QApplication::processEvents();
    QTreeWidgetItem* added = RowNamed(*Editor.Outputs, QStringLiteral("Copy of Bill of Materials"));
    ASSERT_TRUE(added) << "the new output's row";
    EXPECT_EQ(added->text(1).toStdString(), loaded->text(1).toStdString()) << "its Data Source";
    ASSERT_TRUE(EnableOnMedium(Editor, *added, QStringLiteral("Generate Files")));
    EXPECT_EQ(added->text(4), "2") << "after the job's own";
    Editor.Outputs->setCurrentItem(added, 0);
    QApplication::processEvents();
    SaveScreenshot(*Editor.Form, QStringLiteral("output-job-added-bom"));
    Editor.Outputs->setFocus();
    QTest::keyClick(Editor.Outputs, Qt::Key_F9);
    QApplication::processEvents();

    const QString fromFile = WrittenWorkbook(Folder, QStringLiteral("Bill of Materials"));
    const QString fromMenu = WrittenWorkbook(Folder, QStringLiteral("Copy of Bill of Materials"));
    ASSERT_FALSE(fromMenu.isEmpty()) << "the added output's workbook in the project's output folder";
    ASSERT_FALSE(fromFile.isEmpty()) << "the job's own workbook";
    // The run's status report beside them: each output's entry, an empty line ending it.
    const QString report = QFileInfo(fromMenu).path() + QStringLiteral("/Status Report.Txt");
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(report)).split(u'\n');
    ASSERT_GE(lines.size(), 16) << report.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("Start Output Generation At ")));
    EXPECT_TRUE(lines.last().isEmpty() &&
                lines[lines.size() - 2].startsWith(QLatin1String("Finished Output")));
    lines[2].clear();
    lines[lines.size() - 2].clear();
    EXPECT_EQ(lines.join(u'|').toStdString(),
              "Project Outputs Generation Report|---------------------------------||"
              "|Output: Bill of Materials|Type  : BOM|From  : Project [PicProgrammer.PrjPcb]"
              "|   Generated File[Bill of Materials-PicProgrammer.xlsx]|"
              "|Output: Copy of Bill of Materials|Type  : BOM|From  : Project [PicProgrammer.PrjPcb]"
              "|   Generated File[Copy of Bill of Materials-PicProgrammer.xlsx]|"
              "||Files Generated   : 2|Documents Printed : 0|||");
    QString problem;
    const QStringList groups = WorkbookGroups(fromMenu, problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(groups, WorkbookGroups(fromFile, problem)) << "the same rows as the job's own";

    // Every part of the sheets in exactly one group, and each group's quantity its count.
    const QStringList parts = PlacedParts(Folder + QStringLiteral("/pic_programmer.kicad_sch"));
    ASSERT_GT(parts.size(), 40) << "the demo's parts";
    QStringList designators;
    for (const QString& group : groups) {
        const QStringList names = group.section(u'|', 0, 0).split(u',', Qt::SkipEmptyParts);
        for (const QString& name : names)
            designators << name.trimmed();
        EXPECT_EQ(group.section(u'|', 1).toInt(), names.size()) << group.toStdString();
    }
    designators.sort();
    EXPECT_EQ(designators.join(u' ').toStdString(), parts.join(u' ').toStdString())
        << "each part once, the units of one part on its line";
}

TEST(HostOutputJobBomRun, TheReportMenuAddsTheProjectsBillOfMaterialsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobBomChild.DISABLED_"
                       "TheReportMenuAddsTheProjectsBillOfMaterialsWhichGenerateFilesWrites"),
        QString());
}

// "Generated Files Settings..." of the job's medium: an output folder of the user's, a separate
// folder per output type and the output's name as the file name; F9 then writes the job's bill
// of materials as "Reports/Bill of Materials.xlsx" there, beside the run's status report, and
// openpyxl reads the same lines as the workbook of the default settings.
TEST_F(HostOutputJobBomChild, DISABLED_TheGeneratedFilesSettingsNameTheWorkbookAndItsFolder) {
    if (!Open()) return;
    host_driver::TWorkspaceHost& host = *Host;
    ASSERT_TRUE(Editor.Found());
    QTreeWidgetItem* files = RowNamed(*Editor.Media, QStringLiteral("Generate Files"));
    ASSERT_TRUE(files);
    Editor.Media->setCurrentItem(files);
    // The default settings' workbook first.
    Editor.Outputs->setFocus();
    QTest::keyClick(Editor.Outputs, Qt::Key_F9);
    QApplication::processEvents();
    const QString byDefault = WrittenWorkbook(Folder, QStringLiteral("Bill of Materials"));
    ASSERT_FALSE(byDefault.isEmpty());

    const QString chosen = testing_support::MakeTempDir(QStringLiteral("generated"));
    host_driver::TModalWindowUser settings("TGeneratedFilesSettingsForm", [&](QWidget& Form) {
        Form.findChild<QLineEdit*>(QStringLiteral("Edit_OutputPath"))->setText(chosen);
        Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_UseOutputName"))->setChecked(true);
        Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_SeparateFolderForEachOutput"))->setChecked(true);
        Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_OpenOutputs"))->setChecked(false);
        return QStringLiteral("Btn_Ok");
    });
    ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("PUJobManagerMenu_OutputMedium"),
                             QStringLiteral("Generated Files Settings...")));
    EXPECT_EQ(settings.Shown, 1);
    Editor.Outputs->setFocus();
    QTest::keyClick(Editor.Outputs, Qt::Key_F9);
    QApplication::processEvents();
    const QString named = chosen + QStringLiteral("/Reports/Bill of Materials.xlsx");
    ASSERT_TRUE(QFileInfo::exists(named)) << "the output's name in the output type's folder";
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral("/Status Report.Txt")));
    QString problem;
    const QStringList groups = WorkbookGroups(named, problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_GT(groups.size(), 5);
    EXPECT_EQ(groups, WorkbookGroups(byDefault, problem));
}

TEST(HostOutputJobBomRun, TheGeneratedFilesSettingsNameTheWorkbookAndItsFolderInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobBomChild.DISABLED_TheGeneratedFilesSettingsNameTheWorkbookAndItsFolder"),
        QString());
}

namespace host_output_job_bom_test {

// The outline's titles of a PDF, read by qpdf, depth first, each indented two blanks a level.
QStringList OutlineTitles(const QString& Pdf) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), Pdf});
    if (!qpdf.waitForFinished(60000)) return {};
    QStringList titles;
    const std::function<void(const QJsonArray&, int)> walk = [&](const QJsonArray& Items, int Depth) {
        for (const QJsonValue& item : Items) {
            titles << QString(Depth * 2, u' ') + item.toObject().value(QStringLiteral("title")).toString();
            walk(item.toObject().value(QStringLiteral("kids")).toArray(), Depth + 1);
        }
    };
    walk(QJsonDocument::fromJson(qpdf.readAllStandardOutput())
             .object()
             .value(QStringLiteral("outlines"))
             .toArray(),
         0);
    return titles;
}

} // namespace host_output_job_bom_test

// The board project's job, its bills of materials naming the files another tool wrote: a
// workbook (written by openpyxl) and a comma-separated text. Published to PDF, each output's bookmarks hold the
// components of its file's rows, one per designator, where a cell names several.
TEST(HostOutputJobBomFilesChild, DISABLED_ThePublishedBillsOfMaterialsBookmarkTheRowsOfTheFilesTheyName) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    if (!QFileInfo::exists(folder + QStringLiteral("/pic_programmer.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    QProcess python;
    python.start(
        SystemPython(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, openpyxl\n"
                        "wb = openpyxl.Workbook()\n"
                        "ws = wb.active\n"
                        "ws.title = 'Parts'\n"
                        "for row in [('Designator', 'LibRef', 'Description'), ('X1, X2', 'CAP', "
                        "'Decoupling'), ('X10', 'RES', 'Pull-up'), (None, None, None), ('X99', 'NC', "
                        "'after the empty row')]:\n"
                        "    ws.append(row)\n"
                        "wb.save(sys.argv[1])\n"),
         folder + QStringLiteral("/Parts.xlsx")});
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    testing_support::WriteFile(
        folder + QStringLiteral("/Parts.csv"),
        "Designator,LibRef,Description\n\"Y1,Y2\",LED,\"Indicator, red\"\nY3,PIC,Socket\n");
    const QString pdf = folder + QStringLiteral("/BomFiles.pdf");
    const QString job = testing_support::WriteFile(
        folder + QStringLiteral("/BoardOutputs.OutJob"),
        "[OutputJobFile]\nVersion=1.0\n\n[OutputGroup1]\nName=BoardOutputs.OutJob\nDescription=\n"
        "TargetOutputMedium=Publish To PDF\nOutputMedium1=Publish To PDF\nOutputMedium1_Type=Publish\n"
        "OutputType1=BOM_PartType\nOutputName1=Spreadsheet Parts\nOutputDocumentPath1=Parts.xlsx|Parts\n"
        "OutputVariantName1=[No Variations]\nOutputEnabled1=1\nOutputEnabled1_OutputMedium1=1\n"
        "OutputType2=BOM_PartType\nOutputName2=Text Parts\nOutputDocumentPath2=Parts.csv\n"
        "OutputVariantName2=[No Variations]\nOutputEnabled2=1\nOutputEnabled2_OutputMedium1=2\n\n"
        "[PublishSettings]\nPublishMethod1=0\nOpenOutput1=0\nPromptOverwrite1=0\nZoomLevel1=50\n"
        "OutputFilePath1=" +
            pdf.toUtf8() + "\n");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});
    host_driver::TShownDialogs dialogs;
    const TJobEditor editor = ShowJobEditor();
    ASSERT_TRUE(editor.Found()) << "the job opens in its editor";
    QTreeWidgetItem* medium = RowNamed(*editor.Media, QStringLiteral("Publish To PDF"));
    ASSERT_TRUE(medium);
    editor.Media->setCurrentItem(medium);
    // The medium's menu publishes it as the job's settings say.
    ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("PUJobManagerMenu_OutputMedium"),
                             QStringLiteral("Publish To PDF")));
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << dialogs.Shown.join(u'\n').toStdString();
    const QStringList titles = OutlineTitles(pdf);
    const QString outline = titles.join(u'\n');
    // Each output's node, its components below it: the workbook's rows up to its first empty
    // designator cell, the text's every row.
    const auto below = [&](const QString& Output) {
        QStringList components;
        const qsizetype at = titles.indexOf(Output);
        for (qsizetype i = at + 1; at >= 0 && i < titles.size() && titles[i].startsWith(u' '); ++i)
            components << titles[i].trimmed();
        return components.join(u',');
    };
    EXPECT_EQ(below(QStringLiteral("Spreadsheet Parts")).toStdString(), "Components,X1,X2,X10")
        << outline.toStdString();
    EXPECT_EQ(below(QStringLiteral("Text Parts")).toStdString(), "Components,Y1,Y2,Y3")
        << outline.toStdString();
    EXPECT_EQ(dialogs.Shown.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");
}

TEST(HostOutputJobBomFilesRun,
     ThePublishedBillsOfMaterialsBookmarkTheRowsOfTheFilesTheyNameInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobBomFilesChild.DISABLED_"
                       "ThePublishedBillsOfMaterialsBookmarkTheRowsOfTheFilesTheyName"),
        QString());
}
