// The vendor tools' text reports read into design summaries: any text gives summary lines
// with the reader's section and never fails.
#include "fuzz/FuzzSupport.h"
#include "rtl/korvo/Rt_VendorReports.h"

// Each reader gets the same lines, whichever tool they resemble, so it must also cope with reports
// that are not its own. Nothing is caught here: an exception from a reader ends the run as a
// failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Empty pieces are kept, so "a\n\nb" gives three lines.
    const QStringList lines = fuzz::Text(Data, Size).split(u'\n');
    // A summary with no lines passes, as the check runs per line returned.
    for (const TSummaryLine& line : XilinxMapSummary(lines))
        fuzz::Check(line.Section == cSummarySection_Resources);
    for (const TSummaryLine& line : QuartusFitSummary(lines))
        fuzz::Check(line.Section == cSummarySection_Resources);
    // The braced list needs readers of one signature.
    for (const auto reader : {ActelImporterSummary, ActelCompileSummary})
        for (const TSummaryLine& line : reader(lines))
            fuzz::Check(line.Section == cSummarySection_Resources);
    for (const auto reader : {ActelClockSummary, ActelTimingBlockSummary})
        for (const TSummaryLine& line : reader(lines))
            fuzz::Check(line.Section == cSummarySection_Timing);
    for (const TSummaryLine& line : XilinxTimingSummary(lines))
        fuzz::Check(line.Section == cSummarySection_Timing);
    // Both settings of the flag read every input.
    for (const bool timeQuest : {false, true})
        for (const TSummaryLine& line : QuartusTimingSummary(lines, timeQuest))
            fuzz::Check(line.Section == cSummarySection_Timing);
    (void)PeriodToFrequency(lines.value(0));
    return 0;
}
