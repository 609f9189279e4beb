// The report window: the report's rows in a grid (under their group headings), its pages in
// a preview, printing to a printer of the print system, and export to PDF, HTML, CSV and
// text. Every action that cannot be done says why in a box.
#pragma once

#include <QWidget>

#include <memory>

#include "editors/report/ReportData.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace inkhollow {

enum TReportExportKind : int { eReportExport_PDF, eReportExport_HTML, eReportExport_CSV, eReportExport_Text };

// The printer chooser of Print...: the print system's printers, the default one first chosen.
class TReportPrintForm : public TFormWithHelp {
public:
    TReportPrintForm(const QStringList& Printers, int32_t Chosen, QWidget* Owner);
    QString PrinterName() const;

    QComboBox* ComboBox_Printer = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;
};

class TReportWindow : public QWidget {
public:
    explicit TReportWindow(TReport Report, QWidget* Parent = nullptr);
    ~TReportWindow() override;

    const TReport& Report() const { return FReport; }

    // Shows the pages tab.
    void Button_PreviewClick();
    // Asks for a printer, then sends the pages to it; false when nothing was printed.
    bool Button_PrintClick();
    bool PrintTo(const QString& PrinterName);
    // Asks for the file (the report file's folder and name with the kind's extension
    // proposed), then writes it; false when cancelled or not written (after a box).
    bool ExportClick(TReportExportKind Kind);
    // Writes the kind to FileName; false after a box that says why.
    bool ExportTo(TReportExportKind Kind, const QString& FileName);
    QString ProposedFileName(TReportExportKind Kind) const;

    QTabWidget* Tabs = nullptr;
    QTreeWidget* Grid_Report = nullptr;
    QPrintPreviewWidget* Preview = nullptr;
    QPushButton* Button_Preview = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_ExportPDF = nullptr;
    QPushButton* Button_ExportHTML = nullptr;
    QPushButton* Button_ExportCSV = nullptr;
    QPushButton* Button_ExportText = nullptr;
    QPushButton* Button_Close = nullptr;
    QLabel* Label_Status = nullptr;

private:
    void FillGrid();
    void PaintPreview(QPrinter* Printer);

    TReport FReport;
    std::unique_ptr<QPrinter> FPreviewPrinter;
};

} // namespace inkhollow
