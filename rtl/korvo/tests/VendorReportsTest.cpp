/*
 * Feeds short report texts, in the layouts of several FPGA vendors' tools, to the summary readers
 * and compares what comes out. A report is split into lines, a reader turns them into TSummaryLine
 * entries, and these are flattened into one text, so names, values, padding and order are all
 * checked in a single comparison. The samples mix wanted rows with repeated, unlisted and
 * misplaced ones, which pins down where a section starts and ends and what is left out. Damaged,
 * oversized and missing files are tried as well; they have to give fewer lines and no exception.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "rtl/korvo/Rt_VendorReports.h"
#include "testing/TestSupport.h"

namespace {

// One line per summary line, so that a failure shows them readably.
std::string SummaryTexts(const std::vector<TSummaryLine>& Lines) {
    QStringList texts;
    // A timing entry starts with "T|" and all others with "R|": clk with the value 40 MHz is
    // written as "T|clk|40 MHz". An empty value leaves the last bar at the end.
    for (const TSummaryLine& line : Lines)
        texts << (line.Section == cSummarySection_Timing ? QStringLiteral("T|") : QStringLiteral("R|")) +
                     line.Name + u'|' + line.Value;
    return texts.join(u'\n').toStdString();
}

// Joins the expected lines in the same way as SummaryTexts, so the two texts can be compared
// directly.
std::string JoinedSummary(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

// Empty parts are kept: "a\n" gives "a" and an empty line, and an empty text gives one empty line,
// not an empty list.
QStringList ReportLines(const char* Text) {
    return QString::fromUtf8(Text).split(u'\n');
}

TEST(VendorReports, FrequencyAndPadding) {
    // The frequency is rounded to one decimal and then shown with three: 1000 / 5.123 = 195.198
    // becomes 195.200. The unit follows the period's, so us gives kHz and ms gives Hz. A zero
    // period, a missing unit or a text that is no number comes back unchanged, which also avoids a
    // division by zero.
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
    // Blanks are put in front until the marker stands in the given column, counted from 1. In "97
    // /333" the slash is fourth, so three blanks move it to column 7. A marker already at or past
    // the column, or not found at all, leaves the text alone; the marker's case does not matter.
    EXPECT_EQ(PadToColumn("97 /333", "/", 7).toStdString(), "   97 /333");
    EXPECT_EQ(PadToColumn("1,234 /5,120 24%", "/", 7).toStdString(), "1,234 /5,120 24%");
    EXPECT_EQ(PadToColumn("12,345,678 /1", "/", 7).toStdString(), "12,345,678 /1");
    EXPECT_EQ(PadToColumn("4.5 ns", "NS", 8).toStdString(), "   4.5 ns");
    EXPECT_EQ(PadToColumn("no marker", "/", 7).toStdString(), "no marker");
}

TEST(VendorReports, XilinxMapReport) {
    // A row counts only after the "Design Summary" heading, even if it is well formed.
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
    // The result is sorted by name, not in report order. Some names are replaced, so bonded IOBs
    // become I/O Pins and GCLKs become Global Clocks, and "out of" shrinks to a slash. The second
    // slices row differs only in case and is dropped, and the RAMB16s row has no number, so its
    // value is empty. Rows such as "IOB Flip Flops" are left out.
    EXPECT_EQ(SummaryTexts(XilinxMapSummary(ReportLines(report))),
              JoinedSummary({"R|Global Clocks|    2 /8 25%", "R|I/O Pins|   97 /333 29%",
                             "R|RAMB16s with data|", "R|Slices|1,234 /5,120 24%"}));
}

TEST(VendorReports, XilinxTimingReport) {
    // A period of 0 has no frequency, so the line keeps the name "Minimum period" and its time. A
    // report without constraints says so in a line of its own.
    EXPECT_EQ(SummaryTexts(XilinxTimingSummary(ReportLines("Design statistics:\n   Minimum period: 0ns\n"))),
              JoinedSummary({"T|Minimum period|     0 ns", "T|No timing constraints.|"}));
    // TS_clk stands here twice and must be listed once. Its 20 ns become the constraint of 50 MHz
    // and the reached 25 ns become 40 MHz. TS_noerr has no line with timing errors and is left
    // out.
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
    // The maximum frequency is worked out from the period of 5.123 ns, which gives 195.200, and is
    // not copied from the 195.198 in the report.
    EXPECT_EQ(SummaryTexts(XilinxTimingSummary(ReportLines(report))),
              JoinedSummary({"T|clk (Constraint = 50.000 MHz)|40.000 MHz  [3 Timing Errors Detected]",
                             "T|Maximum Frequency|195.200 MHz",
                             "T|Minimum input required time before clock|   1.5 ns",
                             "T|Maximum output required time after clock|12.250 ns"}));
}

TEST(VendorReports, QuartusFitterReport) {
    // Only some rows are taken: "I/O pins" is, while "Total pins" with the same numbers is not,
    // and neither is the global clocks row after the empty line.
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
    // Both numbers around the slash are padded to seven characters and "( 27 % )" is tightened to
    // "(27%)"; a value without a slash stays as it is. Unlike in the Xilinx summaries, a repeated
    // row is kept twice.
    EXPECT_EQ(SummaryTexts(QuartusFitSummary(ReportLines(report))),
              JoinedSummary({"R|Total logic elements|  1,234 /   4,608 (27%)", "R|Total registers|512",
                             "R|Total registers|512", "R|I/O pins|     97 /     333 (29%)"}));
}

TEST(VendorReports, QuartusTimingReports) {
    // The value is taken from the fourth column, and the repeated tco row counts once. For the
    // clock, the name is the text between the apostrophes, and both the constraint and the
    // frequency are cut before their brackets. The th row comes after the next heading and is no
    // longer read.
    const char* classic =
        "; Timing Analyzer Summary ;\n"
        "; Worst-case tsu ; N/A ; None ; 4.567 ns ; in ; reg ;\n"
        "; Worst-case tco ; N/A ; None ; 12.5 ns ; reg ; out ;\n"
        "; Worst-case tco ; N/A ; None ; 12.5 ns ; reg ; out ;\n"
        "; Clock Setup: 'clk' ; N/A ; 20.000 ns ( 50.00 MHz ) ; 123.45 MHz ( period = 8.1 ns ) ;\n"
        "; Timing Analyzer Settings ;\n"
        "; Worst-case th ; N/A ; None ; 1 ns ;\n";
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines(classic), false)),
              JoinedSummary({"T|Minimum input required time before clock| 4.567 ns",
                             "T|Maximum output delay after clock|  12.5 ns",
                             "T|clk (Constraint = 20.000 ns)|123.45 MHz"}));
    // Without a Clock Setup row the remark on missing constraints comes first, and the delays that
    // were found still follow it.
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n"
                                                            "; Worst-case tpd ; N/A ; None ; 9 ns ;\n"),
                                                false)),
              JoinedSummary({"T|No timing constraints.|", "T|Maximum point to point delay|     9 ns"}));
    // The flag true selects this layout, where the frequency comes before the clock name. The row
    // of column titles must not be taken for a clock, and the repeated row counts once.
    const char* timeQuest = "; Fmax Summary ;\n"
                            "; Fmax ; Clock Name ;\n"
                            "; 212.5 ; clk ;\n"
                            "; 212.5 ; clk ;\n"
                            "; Setup Summary ;\n";
    EXPECT_EQ(SummaryTexts(QuartusTimingSummary(ReportLines(timeQuest), true)),
              JoinedSummary({"T|clk|212.5 MHz"}));
}

TEST(VendorReports, DamagedReportsGiveFewerLinesNeverACrash) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("reports"));
    QByteArray binary;
    // 131 is odd, so the low byte runs through all 256 values before it repeats. The file thus
    // holds zero bytes, line breaks and sequences that are not valid UTF-8.
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 131) & 0xFF));
    const QString binaryPath = testing_support::WriteFile(folder + "/binary.mrp", binary);
    // What the readers find in such data does not matter, so the results are dropped and only the
    // absence of an exception is checked.
    EXPECT_NO_THROW(XilinxMapSummary(LoadReportLines(binaryPath)));
    EXPECT_NO_THROW(QuartusFitSummary(LoadReportLines(binaryPath)));
    for (const auto reader :
         {ActelImporterSummary, ActelCompileSummary, ActelClockSummary, ActelTimingBlockSummary})
        EXPECT_NO_THROW(reader(LoadReportLines(binaryPath)));
    // Sections that never end, and rows cut short.
    EXPECT_EQ(SummaryTexts(ActelCompileSummary(ReportLines("Compile report:\nCORE Used: 12"))), "R|CORE|12");
    EXPECT_EQ(SummaryTexts(ActelClockSummary(ReportLines("Section Clock Frequency\n  94.3MHz ("))),
              "T|94.3MHz|");
    // Parts that were not found stay empty texts, which leaves the blanks around them in the name
    // and in the value.
    EXPECT_EQ(SummaryTexts(ActelTimingBlockSummary(ReportLines("SUMMARY\nRequired Frequency (MHz):"))),
              "T| (Constraint =  MHz)| MHz");
    // Truncated in the middle of a constraint and of a row.
    EXPECT_TRUE(XilinxTimingSummary(ReportLines("Timing constraint: TS_a = PERIOD TIMEGRP \"a")).size() == 1);
    // The opening apostrophe has no partner here, so a search for the closing one finds nothing.
    EXPECT_NO_THROW(
        QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n; Clock Setup: '"), false));
    EXPECT_NO_THROW(
        QuartusTimingSummary(ReportLines("; Timing Analyzer Summary ;\n; Clock Setup: ' ;"), false));
    // A huge report is read only up to the limit.
    QFile huge(folder + "/huge.twr");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray("   Minimum period: ") + QByteArray(100, '7') + "ns\n";
    huge.write("Design statistics:\n");
    // Writes at least 1 MiB more than the limit, so the reader surely has to stop before the end
    // of the file, and may do so in the middle of a line.
    for (int64_t written = 0; written < cReportMaxBytes + 1024 * 1024; written += line.size())
        huge.write(line);
    // Closing writes out what is still buffered; before that the reader could see a shorter file.
    huge.close();
    // The text is plain ASCII, so its number of characters can be compared with a limit in bytes.
    EXPECT_LE(LoadReportLines(huge.fileName()).join(u'\n').size(), cReportMaxBytes);
    // The period line is repeated over and over but must not pile up in the summary.
    EXPECT_EQ(XilinxTimingSummary(LoadReportLines(huge.fileName())).size(), 2u);
    // A file that can't be opened gives an empty list and no exception.
    EXPECT_TRUE(LoadReportLines(folder + "/missing.twr").isEmpty());
}

// In the importer summary "Usage: 40 percent" becomes "(40 %)", while "Nets" has no percentage and
// keeps its text; "Constraints processed" ends the section, so IO is not listed. In the compile
// report, rows count only after the heading, and the resource name must match exactly: "core" and
// "RAM/FIFOs" are refused, but "used" and "TOTAL" pass in any case. The used number is padded to
// six characters, so 4 of 20 gives five blanks before the 4.
TEST(VendorReports, ActelMapReports) {
    // The ProASICPlus importer summary: usage texts shortened, entries once each (case ignored).
    EXPECT_EQ(SummaryTexts(ActelImporterSummary(ReportLines("Importer Summary\n"
                                                            "================\n"
                                                            "PART-PACKAGE: APA075-PQ208\n"
                                                            "  CORE:  1234/3072  -->  Usage: 40 percent\n"
                                                            "  Core:  1234/3072  -->  usage: 40 PERCENT\n"
                                                            "  Clocks:  2/4    (50 percent\n"
                                                            "  Nets:  7   (Usage: none\n"
                                                            "  Plain line\n"
                                                            "Constraints processed: 3\n"
                                                            "  IO:  1/2  -->  Usage: 50 percent\n"))),
              "R|CORE|  1234/3072 (40 %)\n"
              "R|Clocks|     2/4 (50 %)\n"
              "R|Nets|7 (Usage: none\n"
              "R|Plain line|");
    // The compile report of the other families: only the listed resources, in their case.
    EXPECT_EQ(SummaryTexts(ActelCompileSummary(ReportLines("CORE Used: 1 Total: 2 (50%)\n"
                                                           "Compile report:\n"
                                                           "CORE Used: 1234 Total: 4608 (26.78%)\n"
                                                           "core Used: 1 Total: 2\n"
                                                           "RAM/FIFO Used: 4 Total: 20\n"
                                                           "RAM/FIFOs Used: 4 Total: 20\n"
                                                           "PLL used: 1 TOTAL: 2\n"
                                                           "CORE Used: 1234 Total: 4608 (26.78%)\n"
                                                           "IO (W/ clocks) Used: 123456 Total: 9\n"
                                                           "Global Information:\n"
                                                           "FlashROM Used: 1 Total: 1\n"))),
              "R|CORE|  1234/ 4608 (26.78%)\n"
              "R|RAM/FIFO|     4/ 20\n"
              "R|PLL|     1/ 2\n"
              "R|IO (W/ clocks)|123456/ 9");
}

TEST(VendorReports, ActelTimingReports) {
    // In the clock section the rise and fall rows of clk merge into one, "Mhz" is written as
    // "MHz", and a row without frequencies becomes a bare name. In the timing block a line is made
    // at "Required Frequency", from the clock domain and frequency read last; clk2 brings no
    // frequency of its own and so shows 123.457. An indented "Clock Domain" is not read, nor is
    // anything after the end of a section.
    const struct {
        const char* Report;
        bool ClockSection;
        const char* Summary;
    } cases[] = {
        {"Section Clock Frequency\n"
         "  Actual   Required   Clock\n"
         "  94.340MHz   100.000MHz   clk (rise)\n"
         "  94.340MHz   100.000MHz   clk (fall)\n"
         "  48.000Mhz   50.000Mhz   clk2\n"
         "  N/A   clk3\n"
         "End Section\n"
         "  1MHz 1MHz late\n",
         true,
         "T|clk (Constraint = 100.000 MHz)|94.340 MHz\n"
         "T|clk2 (Constraint = 50.000 MHz)|48.000 MHz\n"
         "T|N/A   clk3|"},
        {"", true, "T|No timing constraints.|"},
        {"A report without its section\n", true, ""},
        {"SUMMARY\n"
         "Clock Domain:   clk\n"
         "Frequency (MHz):   123.457\n"
         "Required Frequency (MHz):   100.000\n"
         "  Clock Domain: indented, not read\n"
         "Clock Domain:   clk\n"
         "Frequency (MHz):   123.457\n"
         "Required Frequency (MHz):   100.000\n"
         "Clock Domain:   clk2\n"
         "Required Frequency (MHz):   50.000\n"
         "END SUMMARY\n"
         "Required Frequency (MHz):   1\n",
         false,
         "T|clk (Constraint = 100.000 MHz)|123.457 MHz\n"
         "T|clk2 (Constraint = 50.000 MHz)|123.457 MHz"},
        {"", false, ""},
    };
    // ClockSection picks the reader. The two differ for an empty report: the clock reader notes
    // that there are no constraints, and the block reader returns nothing.
    for (const auto& c : cases) {
        const QStringList lines = ReportLines(c.Report);
        EXPECT_EQ(SummaryTexts(c.ClockSection ? ActelClockSummary(lines) : ActelTimingBlockSummary(lines)),
                  c.Summary)
            << c.Report;
    }
}

} // namespace
