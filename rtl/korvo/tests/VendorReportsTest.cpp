#include <gtest/gtest.h>

#include <QFile>

#include "rtl/korvo/Rt_VendorReports.h"
#include "testing/TestSupport.h"

namespace {

// One line per summary line, so that a failure shows them readably.
std::string SummaryTexts(const std::vector<TSummaryLine>& Lines) {
    QStringList texts;
    for (const TSummaryLine& line : Lines)
        texts << (line.Section == cSummarySection_Timing ? QStringLiteral("T|") : QStringLiteral("R|")) +
                     line.Name + u'|' + line.Value;
    return texts.join(u'\n').toStdString();
}

std::string Joined(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

QStringList ReportLines(const char* Text) {
    return QString::fromUtf8(Text).split(u'\n');
}

TEST(VendorReports, FrequencyAndPadding) {
    const struct {
        const char* Period;
        const char* Frequency;
    } periods[] = {{"5.000ns", "200.000 MHz"},
                   {"5.123ns", "195.200 MHz"},
                   {"20ns", "50.000 MHz"},
                   {"0.3ns", "3333.300 MHz"},
                   {"2 us", "500.000 kHz"},
                   {"4ms", "250.000  Hz"},
                   {"0ns", "0ns"},
                   {"5.000", "5.000"},
                   {"abcns", "abcns"},
                   {"", ""}};
    for (const auto& p : periods)
        EXPECT_EQ(PeriodToFrequency(p.Period).toStdString(), p.Frequency) << p.Period;
    EXPECT_EQ(PadToColumn("97 /333", "/", 7).toStdString(), "   97 /333");
    EXPECT_EQ(PadToColumn("1,234 /5,120 24%", "/", 7).toStdString(), "1,234 /5,120 24%");
    EXPECT_EQ(PadToColumn("12,345,678 /1", "/", 7).toStdString(), "12,345,678 /1");
    EXPECT_EQ(PadToColumn("4.5 ns", "NS", 8).toStdString(), "   4.5 ns");
    EXPECT_EQ(PadToColumn("no marker", "/", 7).toStdString(), "no marker");
}

TEST(VendorReports, XilinxMapReport) {
    EXPECT_TRUE(XilinxMapSummary(ReportLines("Number of Slices: 1 out of 2 50%\n")).empty());
    const char* report = "Design Summary\n"
                         "Logic Utilization:\n"
                         "  Number of Slices: 1,234 out of 5,120 24%\n"
                         "  Number of bonded IOBs:  97 out of 333 29%\n"
                         "    IOB Flip Flops:  12\n"
                         "  Number of GCLKs:  2 out of 8 25%\n"
                         "  number of slices: 1,234 out of 5,120 24%\n"
                         "  Number used as logic: 7\n"
                         "  Number of RAMB16s containing data\n"
                         "\n"
                         "Total equivalent gate count for design: 23,456\n"
                         "  Number of MULT18X18s: 4 out of 24 16%\n";
    EXPECT_EQ(SummaryTexts(XilinxMapSummary(ReportLines(report))),
              Joined({"R|Global Clocks|    2 /8 25%", "R|I/O Pins|   97 /333 29%", "R|RAMB16s with data|",
                      "R|Slices|1,234 /5,120 24%"}));
}

TEST(VendorReports, XilinxTimingReport) {
    EXPECT_EQ(SummaryTexts(XilinxTimingSummary(ReportLines("Design statistics:\n   Minimum period: 0ns\n"))),
              Joined({"T|Minimum period|     0 ns", "T|No timing constraints.|"}));
    const char* report = "Timing constraint: TS_clk = PERIOD TIMEGRP \"clk\" 20 ns HIGH 50%;\n"
                         " 1234 paths analyzed, 3 timing errors detected. (3 setup errors)\n"
                         " Minimum period is  25.000ns.\n"
                         "Timing constraint: TS_clk = PERIOD TIMEGRP \"clk\" 20 ns HIGH 50%;\n"
                         " 1234 paths analyzed, 3 timing errors detected. (3 setup errors)\n"
                         " Minimum period is  25.000ns.\n"
                         "Timing constraint: TS_noerr = PERIOD TIMEGRP \"n\" 10 ns HIGH 50%;\n"
                         " Minimum period is   5.000ns.\n"
                         "Timing constraint: Unconstrained path analysis\n"
                         "Design statistics:\n"
                         "   Minimum period:   5.123ns   (Maximum frequency: 195.198MHz)\n"
                         "   Minimum input required time before clock:   1.5ns\n"
                         "   Maximum output required time after clock:  12.250ns\n"
                         "   Later line: ignored\n";
    EXPECT_EQ(
        SummaryTexts(XilinxTimingSummary(ReportLines(report))),
        Joined({"T|clk (Constraint = 50.000 MHz)|40.000 MHz  [3 Timing Errors Detected]",
                "T|Maximum Frequency|195.200 MHz", "T|Minimum input required time before clock|   1.5 ns",
                "T|Maximum output required time after clock|12.250 ns"}));
}

TEST(VendorReports, QuartusFitterReport) {
    const char* report = "+--------------------------------+\n"
                         "; Fitter Resource Usage Summary ;\n"
                         "+--------------------------------+\n"
                         "; Total logic elements ; 1,234 / 4,608 ( 27 % ) ;\n"
                         "; Total registers      ; 512                     ;\n"
                         "; Total registers      ; 512                     ;\n"
                         "; User inserted logic elements ; 0 ;\n"
                         "; Total pins           ; 97 / 333 ( 29 % )       ;\n"
                         "; I/O pins ; 97 / 333 ( 29 % ) ;\n"
                         "\n"
                         "; Global clocks ; 2 / 8 ( 25 % ) ;\n";
    EXPECT_EQ(SummaryTexts(QuartusFitSummary(ReportLines(report))),
              Joined({"R|Total logic elements|  1,234 /   4,608 (27%)", "R|Total registers|512",
                      "R|Total registers|512", "R|I/O pins|     97 /     333 (29%)"}));
}

TEST(VendorReports, QuartusTimingReports) {
    const char* classic =
        "; Timing Analyzer Summary ;\n"
        "; Worst-case tsu ; N/A ; None ; 4.567 ns ; in ; reg ;\n"
        "; Worst-case tco ; N/A ; None ; 12.5 ns ; reg ; out ;\n"
        "; Worst-case tco ; N/A ; None ; 12.5 ns ; reg ; out ;\n"
        "; Clock Setup: 'clk' ; N/A ; 20.000 ns ( 50.00 MHz ) ; 123.45 MHz ( period = 8.1 ns ) ;\n"
        "; Timing Analyzer Settings ;\n"
        "; Worst-case th ; N/A ; None ; 1 ns ;\n";
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines(classic), false)),
              Joined({"T|Minimum input required time before clock| 4.567 ns",
                      "T|Maximum output delay after clock|  12.5 ns",
                      "T|clk (Constraint = 20.000 ns)|123.45 MHz"}));
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n"
                                                            "; Worst-case tpd ; N/A ; None ; 9 ns ;\n"),
                                                false)),
              Joined({"T|No timing constraints.|", "T|Maximum point to point delay|     9 ns"}));
    const char* timeQuest = "; Fmax Summary ;\n"
                            "; Fmax ; Clock Name ;\n"
                            "; 212.5 ; clk ;\n"
                            "; 212.5 ; clk ;\n"
                            "; Setup Summary ;\n";
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines(timeQuest), true)), Joined({"T|clk|212.5 MHz"}));
}

TEST(VendorReports, DamagedReportsGiveFewerLinesNeverACrash) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("reports"));
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 131) & 0xFF));
    const QString binaryPath = testing_support::WriteFile(folder + "/binary.mrp", binary);
    EXPECT_NO_THROW(XilinxMapSummary(LoadReportLines(binaryPath)));
    EXPECT_NO_THROW(QuartusFitSummary(LoadReportLines(binaryPath)));
    // Truncated in the middle of a constraint and of a row.
    EXPECT_TRUE(XilinxTimingSummary(ReportLines("Timing constraint: TS_a = PERIOD TIMEGRP \"a")).size() == 1);
    EXPECT_NO_THROW(
        QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n; Clock Setup: '"), false));
    EXPECT_NO_THROW(
        QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n; Clock Setup: ' ;"), false));
    // A huge report is read only up to the limit.
    QFile huge(folder + "/huge.twr");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray("   Minimum period: ") + QByteArray(100, '7') + "ns\n";
    huge.write("Design statistics:\n");
    for (int64_t written = 0; written < cReportMaxBytes + 1024 * 1024; written += line.size())
        huge.write(line);
    huge.close();
    EXPECT_LE(LoadReportLines(huge.fileName()).join(u'\n').size(), cReportMaxBytes);
    EXPECT_EQ(XilinxTimingSummary(LoadReportLines(huge.fileName())).size(), 2u);
    EXPECT_TRUE(LoadReportLines(folder + "/missing.twr").isEmpty());
}

} // namespace
