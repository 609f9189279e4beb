// The "Results Summary" dialog shown after a flow run: the run's summary sections as a
// grid of key/value rows, with copying, printing through the report generator, opening a
// section's report file, and a switch to stop showing the dialog.
#pragma once

#include <QColor>
#include <QString>

#include "gatecraft/flows/ProcessFlowRunner.h"
#include "platform/Color.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class TXPExtPanel;
class TXPTreeList;
class TXPTreeListColumn;
class IKorvoWorkbenchPreferences_Internal;

namespace gatecraft {

// The report generator's data file of the sections: the field list, then one line per
// summary line (section, key and value joined by "|").
QString FlowSummaryReportData(const TFlowSummaryList& ASummaries);
// The menu caption of a section's report: the title up to "Summary" (any case), then "Report".
QString FlowSummaryReportCaption(const QString& ATitle);
// The report layout the printed summary takes.
QString FlowSummaryTemplatePath();

class TFlowSummaryForm : public TServerDialog {
public:
    explicit TFlowSummaryForm(QWidget* AOwner = nullptr);

    // Shows the sections (borrowed: they must outlive the form).
    void Fill(const TFlowSummaryList& ASummaries);

    void Button_CloseClick();
    void Button_PrintClick();
    void Button_CopyClick();
    void Button_ReportClick();
    void FormShow() {}
    // Draws the whole cell; Done tells the grid not to draw it again.
    void Grid_SummaryCustomDrawCell(QPainter& ACanvas, const QRect& ARect, int ALevel, int ARowIndex,
                                    int AColumnIndex, const QString& AText, bool ASelected, bool& ADone);
    // The background of a row: gray for sections, the two row colours alternating for lines.
    QColor RowColor(int ALevel, int ARowIndex) const;
    // Runs a report menu item's action for that path.
    void ShowReport(const QString& APath);

    TXPTreeList* Grid_Summary;
    TXPTreeListColumn* Column_Key;
    TXPTreeListColumn* Column_Value;
    TXPExtPanel* Panel_Bottom;
    QLabel* Label1;
    QCheckBox* Check_Show;
    QPushButton* Button_Print;
    QPushButton* Button_Copy;
    QPushButton* Button_Report;
    QPushButton* Button_Close;
    QMenu* Popup_Report;

    QColor EvenRowColor() const { return FEvenRowColor; }
    QColor OddRowColor() const { return FOddRowColor; }

private:
    // Writes the data file and hands it to the report generator; raises what went wrong.
    void PrintSummaries();
    QColor FEvenRowColor;
    QColor FOddRowColor;
    const TFlowSummaryList* FSummaries = nullptr;
};

// The runner's dialog: nothing for no sections or with the preference off; otherwise the
// form, shown modally, and the check box's state stored back into the preference.
void ShowResultsSummaryDialog(const TFlowSummaryList& ASummaries,
                              IKorvoWorkbenchPreferences_Internal* APreferences);

} // namespace gatecraft
