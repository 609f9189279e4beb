// KiCad's design rule check report read back: each violation with its check, text, severity,
// rule and the objects it names; a report that does not read as KiCad writes one is refused
// with the line that is wrong, and the report is never put over the board's own files.
#include <gtest/gtest.h>

#include <QDir>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbRuleCheck.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"

using namespace pcb_editor;

namespace {

// The line numbers in the expected errors count from the first line of this text, so adding or
// removing a line here shifts them. It has two violations in the first section, one in the second
// and an empty third, and the second violation names two objects.
const char* const cReport = R"(** Drc report for t.kicad_pcb **
** Created on 2027-01-01 22:23:42 **

** Found 2 DRC violations **
[track_dangling]: Track has unconnected end
    Local override; Severity: warning
    @(10.0000 mm, 10.0000 mm): Track [VCC] on F.Cu, length 10.0000 mm
[clearance]: Clearance violation (netclass 'Default' clearance 0.2000 mm; actual 0.0000 mm)
    Rule: netclass 'Default'; Severity: error
    @(10.0000 mm, 10.0000 mm): Track [VCC] on F.Cu, length 10.0000 mm
    @(15.0000 mm, -5.5000 mm): Track [SIG] on F.Cu, length 10.0000 mm

** Found 1 unconnected pads **
[unconnected_items]: Missing connection between items
    Local override; Severity: error
    @(10.0000 mm, 10.0000 mm): Track [VCC] on F.Cu, length 10.0000 mm
    @(30.0000 mm, 10.0000 mm): Via [VCC] on F.Cu - B.Cu

** Found 0 Footprint errors **

** End of Report **
)";

} // namespace

TEST(PcbRuleCheck, KiCadsReportReadsAsItsViolations) {
    // CR LF line ends are read here and plain LF in the refusals below, so the reader has to take
    // both. A CR left on a line would spoil the exact text comparisons.
    const TPcbRuleCheck check = ReadRuleCheckReport(QByteArray(cReport).replace("\n", "\r\n"), u"t.rpt"_qs);
    EXPECT_EQ(check.Counts[0], 2);
    EXPECT_EQ(check.Counts[1], 1);
    EXPECT_EQ(check.Counts[2], 0);
    ASSERT_EQ(check.Violations.size(), 3u);
    // All sections go into one list in the report's order: entries 0 and 1 are from the first
    // section and entry 2 from the second.
    const TPcbViolation& clearance = check.Violations[1];
    EXPECT_EQ(clearance.Section, 0);
    EXPECT_EQ(clearance.Code.toStdString(), "clearance");
    EXPECT_EQ(clearance.Text.toStdString(),
              "Clearance violation (netclass 'Default' clearance 0.2000 mm; actual 0.0000 mm)");
    EXPECT_EQ(clearance.Severity.toStdString(), "error");
    // Only the part between the Rule: label and the semicolon is kept, with the quotes around the
    // class name.
    EXPECT_EQ(clearance.Rule.toStdString(), "netclass 'Default'");
    ASSERT_EQ(clearance.Items.size(), 2u);
    // The position stays in millimetres with the sign the file gives.
    EXPECT_EQ(clearance.Items[1].At, QPointF(15, -5.5));
    EXPECT_EQ(clearance.Items[1].Description.toStdString(), "Track [SIG] on F.Cu, length 10.0000 mm");
    // A severity the project sets names no rule.
    EXPECT_TRUE(check.Violations[0].Rule.isEmpty());
    EXPECT_EQ(check.Violations[0].Severity.toStdString(), "warning");
    EXPECT_EQ(check.Violations[2].Section, 1);
}

TEST(PcbRuleCheck, AReportThatDoesNotReadAsKiCadsIsRefusedWithItsLine) {
    const struct {
        const char* From;
        const char* To;
        const char* Error;
    } cases[] = {
        {"** Found 2 DRC violations **", "** Found 3 DRC violations **",
         "t.rpt line 4: it counts 3 violations but lists 2"},
        {"** Found 0 Footprint errors **\n", "",
         "t.rpt line 20: its section of 2 footprint errors is missing"},
        {"    Local override; Severity: warning\n", "    something else\n",
         "t.rpt line 6: \"something else\" is none of a violation's lines"},
        {"** Found 2 DRC violations **\n[track", "** Found 2 DRC violations **\n    @(1 mm, 2 mm): x\n[track",
         "t.rpt line 5: \"    @(1 mm, 2 mm): x\" belongs to no violation"},
        {"** Found 1 unconnected pads **", "** Found 2 DRC violations **",
         "t.rpt line 13: its section \"DRC violations\" comes twice"},
        {"** Found 0 Footprint errors **", "** Found 99999999999 Footprint errors **",
         "t.rpt line 19: the count 99999999999 is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        QByteArray report(cReport);
        // A text that is not found would leave the report intact, and the case would then fail for
        // a misleading reason.
        ASSERT_TRUE(report.contains(c.From));
        report.replace(c.From, c.To);
        try {
            // The path has a folder, yet the expected messages begin with the bare file name.
            ReadRuleCheckReport(report, u"/x/t.rpt"_qs);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message().toStdString(),
                      std::string(c.Error) + ": it is no report of KiCad's design rule check");
        }
    }
}

TEST(PcbRuleCheck, TheReportGoesBesideTheBoardAndNeverOverItsFiles) {
    const QString dir = testing_support::MakeTempDir(u"rule check paths"_qs);
    const QString board = dir + u"/b.kicad_pcb"_qs;
    // Without a name the report takes the board's base name with -drc.rpt added.
    EXPECT_EQ(CheckedReportPath(board, QString()).toStdString(), (dir + u"/b-drc.rpt"_qs).toStdString());
    // A relative name is resolved against the board's folder, not the current one.
    EXPECT_EQ(CheckedReportPath(board, u"r.rpt"_qs).toStdString(), (dir + u"/r.rpt"_qs).toStdString());
    // Has to exist before the next check, as a report in a missing folder is refused. It also
    // serves below as a name that is a folder.
    QDir(dir).mkdir(u"sub"_qs);
    EXPECT_EQ(CheckedReportPath(board, dir + u"/sub/../sub/r.txt"_qs).toStdString(),
              (dir + u"/sub/r.txt"_qs).toStdString());
    // Refused are the board itself, KiCad's project and rules files whatever the case of their
    // ending and even under another board's name, an existing folder, and a file in a folder that
    // does not exist.
    for (const QString& bad : {board, u"b.kicad_pro"_qs, u"other.KICAD_DRU"_qs, u"sub"_qs, u"none/r.rpt"_qs})
        EXPECT_THROW(CheckedReportPath(board, bad), EFileError) << bad.toStdString();
}

// Without KiCad's module (the script's status 3) or without the script, the check is not made
// and says why, in the error it raises.
TEST(PcbRuleCheck, ACheckThatCannotRunSaysWhy) {
    const QString dir = testing_support::MakeTempDir(u"rule check missing"_qs);
    TPcbBoard board(dir + u"/b.kicad_pcb"_qs);
    // Stands in for the real script on a machine without the module: it ends with status 3, and
    // what it writes to the error stream has to appear at the end of the message.
    const QString noModule = testing_support::WriteFile(
        dir + u"/no_pcbnew.py"_qs,
        "import sys\nprint(\"No module named 'pcbnew'\", file=sys.stderr)\nsys.exit(3)\n");
    // The second script does not exist. Its expected text stops after "and" because only the
    // beginning of a message is compared.
    const struct {
        QString Script;
        const char* Said;
    } cases[] = {
        {noModule,
         "The design rule check of b.kicad_pcb was not made: KiCad's pcbnew Python module cannot be "
         "used (install the Debian package kicad): No module named 'pcbnew'"},
        {dir + u"/none.py"_qs, "The design rule check of b.kicad_pcb was not made: The check is done by "
                               "KiCad's pcbnew Python module, and "},
    };
    for (const auto& c : cases) {
        try {
            // The report path is a valid one, so the script is the only thing that can stop the
            // check.
            RunRuleCheck(board, c.Script, dir + u"/b-drc.rpt"_qs);
            ADD_FAILURE() << "checked";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(c.Said))) << e.Message().toStdString();
        }
    }
}
