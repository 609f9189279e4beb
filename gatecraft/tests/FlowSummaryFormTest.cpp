// The results summary dialog: its grid of sections, row colours, the report menu and the
// printed data file, and the preference that switches the dialog off.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include "gatecraft/forms/Form_FlowSummary.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/LiveLock.h"
#include "gatecraft/tests/FlowTestSupport.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_Colors.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// Keeps its sections in a list of unique_ptr, so a reference returned by Add stays good when a
// later Add makes the list grow.
class FlowSummaryForm : public FlowsTest {
protected:
    TFlowSummary& Add(const QString& ATitle, const QString& AReport,
                      const std::vector<std::pair<QString, QString>>& ALines) {
        Summaries.push_back(std::make_unique<TFlowSummary>(ATitle, AReport));
        for (const auto& [key, value] : ALines)
            Summaries.back()->AddLine(key, value);
        return *Summaries.back();
    }
    TFlowSummaryList Summaries;
};

} // namespace

TEST(FlowSummaryReport, DataFileAndMenuCaptions) {
    TFlowSummaryList summaries;
    summaries.push_back(std::make_unique<TFlowSummary>(QStringLiteral("Build"), QString()));
    summaries.back()->AddLine(QStringLiteral("Time"), QStringLiteral("12 s"));
    // The three field descriptions and the title share the first line of the data. Each summary
    // line then becomes one row of section, key and value joined with "|".
    EXPECT_EQ(FlowSummaryReportData(summaries),
              "Field=Section~String~Section~419|Field=Key~String~Key~419|Field=Value~String~Value~168|"
              "Title=Results Summary\n"
              "Build|Time|12 s\n");
    // The count stays at 2: one newline ends the header line and one ends the "Build|Time|12 s"
    // row.
    summaries.push_back(std::make_unique<TFlowSummary>(QStringLiteral("Empty"), QString()));
    EXPECT_EQ(FlowSummaryReportData(summaries).count(u'\n'), 2) << "a section without lines adds none";

    // "Summary" is found in any letter case and cut together with all that follows it, so "Place
    // SUMMARY of Route" gives "Place Report". A title without the word gets "Report" appended
    // directly, with no space between, as in "TimingReport".
    const std::pair<const char*, const char*> captions[] = {
        {"Synthesis Summary", "Synthesis Report"},
        {"Timing", "TimingReport"},
        {"Place SUMMARY of Route", "Place Report"},
        {"Summary", "Report"},
        {" Map Summary ", "Map Report"},
    };
    for (const auto& [title, caption] : captions)
        EXPECT_EQ(FlowSummaryReportCaption(QString::fromLatin1(title)), QString::fromLatin1(caption))
            << title;
}

TEST_F(FlowSummaryForm, GridRowsColoursAndReportMenu) {
    const QString report = FileAt("Top.syr", 0);
    Add("  Synthesis Summary ", report, {{"Slices", "311"}, {"Flip Flops", "72"}, {"Clock", "50 MHz"}});
    Add("Timing", Path("gone.twr"), {{"Delay", "9.5 ns"}});
    TFlowSummaryForm form;
    EXPECT_EQ(form.windowTitle(), "Results Summary");
    // Both row colours scale one base colour, by 1.11 and by 1.07. They are close but must differ,
    // or the alternation checks below would prove nothing.
    EXPECT_EQ(form.EvenRowColor(), ColorToQColor(ScaleColor(ColorToRGB(0xFF00000F), 1.11)));
    EXPECT_EQ(form.OddRowColor(), ColorToQColor(ScaleColor(ColorToRGB(0xFF00000F), 1.07)));
    form.Fill(Summaries);
    EXPECT_TRUE(form.Check_Show->isChecked());
    EXPECT_TRUE(form.Button_Report->isEnabled());
    ASSERT_EQ(form.Grid_Summary->TopCount(), 2);
    TdxTreeListNode* section = form.Grid_Summary->TopNodes(0);
    EXPECT_EQ(form.Grid_Summary->Values(section, 0), "Synthesis Summary") << "trimmed";
    EXPECT_TRUE(form.Grid_Summary->Expanded(section));
    ASSERT_EQ(form.Grid_Summary->ChildCount(section), 3);
    // Column 0 holds the key and column 1 the value, so child 1 is the "Flip Flops" line.
    EXPECT_EQ(form.Grid_Summary->Values(form.Grid_Summary->Child(section, 1), 1), "72");

    // Sections gray with white text; lines alternate from the even colour in every section.
    EXPECT_EQ(form.RowColor(0, 1), QColor(Qt::gray));
    EXPECT_EQ(form.RowColor(1, 0), form.EvenRowColor());
    EXPECT_EQ(form.RowColor(1, 1), form.OddRowColor());
    EXPECT_EQ(form.RowColor(1, 2), form.EvenRowColor());
    QImage cell(60, 20, QImage::Format_RGB32);
    {
        // The block destroys the painter, which ends painting on the image before its pixels are
        // read.
        QPainter painter(&cell);
        // Starts as false, so a true afterwards can only come from the handler, which reports that
        // it drew the cell itself.
        bool done = false;
        form.Grid_SummaryCustomDrawCell(painter, cell.rect(), 1, 1, 1, QString(), false, done);
        EXPECT_TRUE(done);
    }
    // The point (30, 10) is the middle of the 60 by 20 cell, well away from the line drawn at x =
    // 0.
    EXPECT_EQ(cell.pixelColor(30, 10), form.OddRowColor());
    EXPECT_EQ(cell.pixelColor(0, 10), QColor(Qt::gray)) << "the value column's left line";

    // Only sections whose report exists get a menu item.
    form.Button_ReportClick();
    const QList<QAction*> items = form.Popup_Report->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "Synthesis Report");
    EXPECT_EQ(items[0]->toolTip(), report);
    // The click returns with the menu still open, so it is hidden before its item is triggered
    // directly.
    form.Popup_Report->hide();
    items[0]->trigger();
    // Comparing the whole list also proves that nothing else was opened.
    EXPECT_EQ(FlowsClient->Opened, QStringList{"TEXT:" + report}) << "not open yet: opened as text";

    form.show();
    form.Grid_Summary->SetSelected(form.Grid_Summary->Child(section, 0), true);
    SaveScreenshot(form, QStringLiteral("FlowSummaryForm_Grid"));
}

TEST_F(FlowSummaryForm, NoReportButtonWithoutReportFiles) {
    // Covers both ways to lack a report: a path with no file behind it, and an empty path.
    Add("Build", Path("missing.rpt"), {{"Time", "12 s"}});
    Add("Errors", QString(), {{"Build", "1 Error(s)"}});
    TFlowSummaryForm form;
    form.Fill(Summaries);
    EXPECT_FALSE(form.Button_Report->isEnabled());
}

TEST_F(FlowSummaryForm, UntickingTheCheckBoxSwitchesTheDialogOff) {
    Add("Build", QString(), {{"Time", "12 s"}});
    const InterfacePtr<TKorvoWorkspacePreferences> preferences(new TKorvoWorkspacePreferences(nullptr));
    // The preference has to start switched on, or the first count of 0 would hold for the wrong
    // reason.
    ASSERT_TRUE(preferences->GetShowResultsSummary());
    int shown = 0;
    // The hook plays the user: it gets the filled form in place of a modal run, unticks the box
    // and returns a result. The cast to a reference throws if any other form arrives.
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& AForm) {
        ++shown;
        auto& form = dynamic_cast<TFlowSummaryForm&>(AForm);
        EXPECT_EQ(form.Grid_Summary->TopCount(), 1);
        form.Check_Show->setChecked(false);
        return 2;
    });
    ShowResultsSummaryDialog(TFlowSummaryList(), preferences.Get());
    EXPECT_EQ(shown, 0) << "nothing to show";
    ShowResultsSummaryDialog(Summaries, preferences.Get());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(preferences->GetShowResultsSummary());
    ShowResultsSummaryDialog(Summaries, preferences.Get());
    EXPECT_EQ(shown, 1) << "switched off";
    // The hook captures the local counter by reference, so it must not outlive this test.
    SetModalFormHook(previous);
}
