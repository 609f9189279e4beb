// The output job editor's insert menus on the KiCad board project in the running program: the
// Assembly menu adds the board's pick-and-place output, which the Generate Files medium
// writes as a file that Python's csv module reads back with a row per placed part; the
// Fabrication menu offers the board's Gerber and drill files, the Netlist menu the sheets' VHDL
// and Verilog netlists, which the HDL tools read; the outputs the installation cannot generate show greyed
// with what is missing. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>

#include "rackmere/tests/HostOutputJobSupport.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "testing/HdlNetlistChecks.h"
#include "testing/Screenshot.h"

using namespace host_output_job;

namespace host_output_job_assembly_test {

// The entries of a menu file as its menu shows them: "caption" for an entry that runs,
// "caption (greyed: reason)" for one that is off, hidden ones left out.
QStringList ShownEntries(host_driver::TWorkspaceHost& Host, const QString& Menu) {
    std::vector<TNamedMenuEntry> entries;
    QString error;
    if (!ReadNamedMenu(Menu, entries, error, testing_support::SystemDir() + QStringLiteral("/Menus/")))
        return {error};
    QStringList shown;
    for (const TNamedMenuEntry& entry : entries) {
        if (entry.Separator || entry.Process.isEmpty()) continue;
        bool on = false;
        const QString caption = Host.Caption(entry.Process.toUtf8().constData(), entry.Parameters, on);
        QString text, reason;
        SplitCommandStateCaption(caption, text, reason);
        if (on)
            shown << entry.Caption;
        else if (!reason.isEmpty())
            shown << QStringLiteral("%1 (greyed: %2)").arg(entry.Caption, reason);
    }
    return shown;
}

} // namespace host_output_job_assembly_test

using namespace host_output_job_assembly_test;

TEST(HostOutputJobAssemblyChild, DISABLED_TheAssemblyMenuAddsThePickAndPlaceFileWhichGenerateFilesWrites) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString job = JobBesideTheBoardProject(copy);
    if (job.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString folder = QFileInfo(job).path();
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});
    const TJobEditor editor = ShowJobEditor();
    ASSERT_TRUE(editor.Found()) << "the job opens in its editor";

    const QStringList assembly = ShownEntries(host, QStringLiteral("MNJobManager_InsertAssembly"));
    ASSERT_FALSE(assembly.isEmpty());
    EXPECT_EQ(assembly.first().toStdString(), "Generates pick and place files")
        << assembly.join(u'|').toStdString();
    // The board's Gerber and drill files are offered; what no module writes says so.
    const QStringList fabrication = ShownEntries(host, QStringLiteral("MNJobManager_InsertFabrication"));
    ASSERT_GE(fabrication.size(), 3) << fabrication.join(u'|').toStdString();
    EXPECT_EQ(fabrication.mid(0, 2).join(u'|').toStdString(), "Gerber Files|NC Drill Files");
    for (const QString& entry : fabrication.mid(2))
        EXPECT_TRUE(entry.contains(QStringLiteral("(greyed: Not installed: "))) << entry.toStdString();
    EXPECT_EQ(ShownEntries(host, QStringLiteral("MNJobManager_InsertNetlist")).join(u'|').toStdString(),
              "VHDL Netlist|Verilog Netlist");

    ASSERT_TRUE(RunMenuEntry(host, QStringLiteral("MNJobManager_InsertAssembly"),
                             QStringLiteral("Generates pick and place files")));
    QApplication::processEvents();
    QTreeWidgetItem* placement = RowNamed(*editor.Outputs, QStringLiteral("Generates pick and place files"));
    ASSERT_TRUE(placement) << "the output's row";
    if (QWidget* open = QApplication::focusWidget();
        open && open->parentWidget() == editor.Outputs->viewport())
        QTest::keyClick(open, Qt::Key_Escape);
    EXPECT_EQ(placement->text(1).toStdString(), "pic_programmer.kicad_pcb");
    // The job's own Generate Files medium.
    ASSERT_TRUE(EnableOnMedium(editor, *placement, QStringLiteral("Generate Files")));
    EXPECT_EQ(placement->text(4), "1");
    // The sheets' VHDL netlists on the same medium.
    ASSERT_TRUE(
        RunMenuEntry(host, QStringLiteral("MNJobManager_InsertNetlist"), QStringLiteral("VHDL Netlist")));
    QApplication::processEvents();
    if (QWidget* open = QApplication::focusWidget();
        open && open->parentWidget() == editor.Outputs->viewport())
        QTest::keyClick(open, Qt::Key_Escape);
    QTreeWidgetItem* netlist = RowNamed(*editor.Outputs, QStringLiteral("VHDL Netlist"));
    ASSERT_TRUE(netlist) << "the netlist's row";
    ASSERT_TRUE(EnableOnMedium(editor, *netlist, QStringLiteral("Generate Files")));
    // And their Verilog netlists.
    ASSERT_TRUE(
        RunMenuEntry(host, QStringLiteral("MNJobManager_InsertNetlist"), QStringLiteral("Verilog Netlist")));
    QApplication::processEvents();
    if (QWidget* open = QApplication::focusWidget();
        open && open->parentWidget() == editor.Outputs->viewport())
        QTest::keyClick(open, Qt::Key_Escape);
    QTreeWidgetItem* verilog = RowNamed(*editor.Outputs, QStringLiteral("Verilog Netlist"));
    ASSERT_TRUE(verilog) << "the Verilog netlist's row";
    ASSERT_TRUE(EnableOnMedium(editor, *verilog, QStringLiteral("Generate Files")));
    SaveScreenshot(*editor.Form, QStringLiteral("output-job-pick-and-place"));
    editor.Outputs->setFocus();
    QTest::keyClick(editor.Outputs, Qt::Key_F9);
    QApplication::processEvents();

    QString written;
    for (QDirIterator it(folder, {QStringLiteral("Pick Place for *.csv")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        written = it.next();
    ASSERT_FALSE(written.isEmpty()) << "the pick-and-place file in the project's output folder";
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, sys\n"
                        "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                        "print(len(rows))\n"
                        "print(','.join(r['Designator'] for r in rows if r['Designator'] in "
                        "('C1', 'R1', 'U1')))\n"
                        "print(set(r['Layer'] for r in rows) <= {'TopLayer', 'BottomLayer'})\n"),
         written});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    ASSERT_GE(read.size(), 3);
    EXPECT_GT(read[0].toInt(), 50) << "a row per part of the demo board";
    EXPECT_EQ(read[1].toStdString(), "C1,R1,U1");
    EXPECT_EQ(read[2].toStdString(), "True");

    // A netlist per sheet: an entity of the sheet, one instance label per unit of a part (the
    // four gates of a 74LS125 are four instances), and the sheets' "Value" parameters under a
    // name of their own, read back by Python.
    QStringList netlists;
    for (QDirIterator it(folder, {QStringLiteral("*.vhd")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        netlists << it.next();
    netlists.sort();
    ASSERT_EQ(netlists.size(), 2) << netlists.join(u'|').toStdString();
    for (const QString& netlist : netlists) {
        SCOPED_TRACE(netlist.toStdString());
        QProcess read;
        read.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import re, sys\n"
                            "text = open(sys.argv[1], encoding='utf-8').read()\n"
                            "labels = re.findall(r'^\\s+(\\w+) : \\w+\\s+-- ObjectKind=Part', text, re.M)\n"
                            "entity = re.search(r'^entity (\\w+) is', text, re.M | re.I)\n"
                            "print(entity.group(1) if entity else '')\n"
                            "print(len(labels), len({l.lower() for l in labels}))\n"
                            "print(re.search(r'^\\s*attribute value\\s*:', text, re.M | re.I) is None)\n"),
             netlist});
        ASSERT_TRUE(read.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(read.readAllStandardOutput()).split(u'\n');
        ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].toLower().toStdString(),
                  QFileInfo(netlist).completeBaseName().toLower().toStdString());
        const QStringList counts = lines[1].split(u' ');
        ASSERT_EQ(counts.size(), 2);
        EXPECT_GT(counts[0].toInt(), 3);
        EXPECT_EQ(counts[0], counts[1]) << "an instance label names one instance";
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2].toStdString(), "True") << "VHDL's own attribute 'VALUE is not declared again";
    }

    // The board's netlists are read by the HDL tools: ghdl analyses each VHDL netlist (VHDL-2008
    // and VHDL-93), iverilog and yosys read each Verilog one, the sub-sheet's module as a stub.
    QStringList verilogs;
    for (QDirIterator it(folder, {QStringLiteral("*.v")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        verilogs << it.next();
    verilogs.sort();
    ASSERT_EQ(verilogs.size(), 2) << verilogs.join(u'|').toStdString();
    if (!netlist_testing::HaveTool("ghdl") || !netlist_testing::HaveTool("iverilog"))
        GTEST_SKIP() << "ghdl or iverilog is not installed (scripts/setup installs both)";
    for (qsizetype i = 0; i < netlists.size(); ++i) {
        SCOPED_TRACE(netlists[i].toStdString());
        ASSERT_EQ(QFileInfo(verilogs[i]).completeBaseName(), QFileInfo(netlists[i]).completeBaseName());
        const QStringList refusals = netlist_testing::HdlToolRefusals(
            netlists[i], verilogs[i], netlist_testing::SubSheetStubs(verilogs, verilogs[i]));
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();
    }
}

TEST(HostOutputJobAssemblyRun,
     TheAssemblyMenuAddsThePickAndPlaceFileWhichGenerateFilesWritesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostOutputJobAssemblyChild.DISABLED_"
                       "TheAssemblyMenuAddsThePickAndPlaceFileWhichGenerateFilesWrites"),
        QString());
}
