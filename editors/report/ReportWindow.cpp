/*
 * Shows a finished report in a window, prints it and writes it to files. The constructor takes
 * over the report, builds the widgets and fills the grid once; after that the code only reads the
 * report, so the grid, preview, printer and exports work from the same rows. Preview and printing
 * each build a fresh TReportPages, while the exports call the ReportTo functions.
 * Button_PrintClick and ExportClick ask the user and then hand over to PrintTo and ExportTo, which
 * do the work without a chooser and can be called directly. Failures that these handle end in a
 * box and a false result.
 */
#include "editors/report/ReportWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "editors/report/ReportPages.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace inkhollow {

namespace {

// What one export kind needs for the save dialog: Name ends the dialog's title, Extension goes on
// the proposed file name, and Filter is a caption and a pattern separated by a bar.
struct TExportKind {
    const char* Name;
    const char* Extension;
    const char* Filter;
};

// Indexed directly by TReportExportKind, so the entries must stay in the order of that enum:
// eReportExport_CSV is 2 and must find the "csv" entry. A new kind needs an entry here and a case
// in ExportTo.
constexpr TExportKind cExportKinds[] = {
    {"PDF", "pdf", "PDF Files (*.pdf)|*.pdf"},
    {"HTML", "html", "HTML Files (*.html)|*.html"},
    {"CSV", "csv", "CSV Files (*.csv)|*.csv"},
    {"Text", "txt", "Text Files (*.txt)|*.txt"},
};

// Owner becomes the Qt parent and deletes the button. The object name lets the button be looked up
// with findChild.
QPushButton* Button(const char* Name, const QString& Caption, QWidget* Owner) {
    auto* button = new QPushButton(Caption, Owner);
    button->setObjectName(QLatin1String(Name));
    return button;
}

} // namespace

TReportPrintForm::TReportPrintForm(const QStringList& Printers, int32_t Chosen, QWidget* Owner)
    : TFormWithHelp(Owner) {
    setObjectName(QStringLiteral("ReportPrintForm"));
    setWindowTitle(QStringLiteral("Print Report"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Printer:"), this));
    ComboBox_Printer = new QComboBox(this);
    ComboBox_Printer->setObjectName(QStringLiteral("ComboBox_Printer"));
    ComboBox_Printer->addItems(Printers);
    // A negative Chosen, such as -1 for no default, selects the first printer instead of leaving
    // the box without a selection.
    ComboBox_Printer->setCurrentIndex(std::max(0, Chosen));
    layout->addWidget(ComboBox_Printer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_OK = Button("Button_OK", QStringLiteral("OK"), this);
    Button_Cancel = Button("Button_Cancel", QStringLiteral("Cancel"), this);
    Button_OK->setDefault(true);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the text of the selected entry, which PrintTo uses to find the printer again, so the
// entries must be the names exactly as the printer set gave them.
QString TReportPrintForm::PrinterName() const {
    return ComboBox_Printer->currentText();
}

// The parameter is moved into FReport and hides the method Report() here, so the body must read
// FReport: Report is already moved from.
TReportWindow::TReportWindow(TReport Report, QWidget* Parent)
    : QWidget(Parent, Qt::Window)
    , FReport(std::move(Report)) {
    setObjectName(QStringLiteral("ReportWindow"));
    // Closing the window deletes it, so a window that is to be closed must be created with new,
    // and pointers to it end with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report - ") + FReport.Title);
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    Button_Preview = Button("Button_Preview", QStringLiteral("Pre&view"), this);
    Button_Print = Button("Button_Print", QStringLiteral("&Print..."), this);
    Button_ExportPDF = Button("Button_ExportPDF", QStringLiteral("Export P&DF..."), this);
    Button_ExportHTML = Button("Button_ExportHTML", QStringLiteral("Export &HTML..."), this);
    Button_ExportCSV = Button("Button_ExportCSV", QStringLiteral("Export &CSV..."), this);
    Button_ExportText = Button("Button_ExportText", QStringLiteral("Export &Text..."), this);
    Button_Close = Button("Button_Close", QStringLiteral("Close"), this);
    for (QPushButton* button : {Button_Preview, Button_Print, Button_ExportPDF, Button_ExportHTML,
                                Button_ExportCSV, Button_ExportText})
        bar->addWidget(button);
    bar->addStretch();
    bar->addWidget(Button_Close);
    layout->addLayout(bar);

    // QLabel detects rich text by itself, so a title holding markup characters is escaped first.
    auto* title = new QLabel(FReport.Title.toHtmlEscaped(), this);
    title->setObjectName(QStringLiteral("Label_Title"));
    QFont font = title->font();
    font.setBold(true);
    // A 10 point font becomes 13 points.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Grid_Report = new QTreeWidget(Tabs);
    Grid_Report->setObjectName(QStringLiteral("Grid_Report"));
    Grid_Report->setAlternatingRowColors(true);
    Grid_Report->setWordWrap(true);
    Grid_Report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tabs->addTab(Grid_Report, QStringLiteral("Rows"));
    FPreviewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The preview draws on a PDF page device: it needs no printer of the print system.
    FPreviewPrinter->setOutputFormat(QPrinter::PdfFormat);
    // Set once, before the preview first asks for pages; the report's orientation does not change
    // afterwards.
    FPreviewPrinter->setPageOrientation(FReport.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    Preview = new QPrintPreviewWidget(FPreviewPrinter.get(), Tabs);
    Preview->setObjectName(QStringLiteral("Preview"));
    // The preview widget holds no pages of its own making: it raises paintRequested when it needs
    // them, and PaintPreview draws them on the printer it passes.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* P) { PaintPreview(P); });
    Tabs->addTab(Preview, QStringLiteral("Pages"));
    layout->addWidget(Tabs, 1);

    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    Label_Status->setWordWrap(true);
    layout->addWidget(Label_Status);
    // The template's problem is appended to the row count, as in "12 rows. " and then the problem,
    // so a report shown with a fallback layout tells the user why.
    QString status = QStringLiteral("%1 rows").arg(FReport.RowCount());
    if (!FReport.TemplateProblem.isEmpty()) status += QStringLiteral(". ") + FReport.TemplateProblem;
    Label_Status->setText(status);

    connect(Button_Preview, &QPushButton::clicked, this, [this] { Button_PreviewClick(); });
    connect(Button_Print, &QPushButton::clicked, this, [this] { Button_PrintClick(); });
    connect(Button_ExportPDF, &QPushButton::clicked, this, [this] { ExportClick(eReportExport_PDF); });
    connect(Button_ExportHTML, &QPushButton::clicked, this, [this] { ExportClick(eReportExport_HTML); });
    connect(Button_ExportCSV, &QPushButton::clicked, this, [this] { ExportClick(eReportExport_CSV); });
    connect(Button_ExportText, &QPushButton::clicked, this, [this] { ExportClick(eReportExport_Text); });
    connect(Button_Close, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it needs Grid_Report and FReport in place.
    FillGrid();
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// to it cannot be destroyed there.
TReportWindow::~TReportWindow() = default;

// Adds one top-level item per captioned group with its rows below it; rows of a group without a
// caption go straight to the top level. It appends without clearing, so it is meant for an empty
// grid.
void TReportWindow::FillGrid() {
    QStringList captions;
    for (const TShownColumn& column : FReport.Columns)
        captions << column.Caption;
    Grid_Report->setColumnCount(int(captions.size()));
    Grid_Report->setHeaderLabels(captions);
    // Expand arrows, and the indent they take, appear only if at least one group has a heading.
    const bool grouped = std::any_of(FReport.Groups.begin(), FReport.Groups.end(),
                                     [](const TReportGroup& Group) { return !Group.Caption.isEmpty(); });
    Grid_Report->setRootIsDecorated(grouped);
    for (const TReportGroup& group : FReport.Groups) {
        QTreeWidgetItem* parent = nullptr;
        if (!group.Caption.isEmpty()) {
            parent = new QTreeWidgetItem(Grid_Report, QStringList{group.Caption});
            // Works only on an item that is already in a tree, which the constructor call above
            // ensures. The heading can then run across all columns instead of being cut at the
            // first.
            parent->setFirstColumnSpanned(true);
            QFont font = parent->font(0);
            font.setBold(true);
            parent->setFont(0, font);
        }
        for (int32_t row : group.Rows) {
            QStringList cells;
            for (const TShownColumn& column : FReport.Columns)
                cells << FReport.Cell(row, column);
            if (parent)
                new QTreeWidgetItem(parent, cells);
            else
                new QTreeWidgetItem(Grid_Report, cells);
        }
    }
    // Must precede the sizing below, because resizeColumnToContents does not measure rows hidden
    // under collapsed headings.
    Grid_Report->expandAll();
    for (int c = 0; c < Grid_Report->columnCount(); ++c) {
        Grid_Report->resizeColumnToContents(c);
        // Caps the width at 320 pixels: a column needing 500 gets 320 and relies on word wrap, one
        // needing 90 keeps 90.
        Grid_Report->setColumnWidth(c, std::min(Grid_Report->columnWidth(c), 320));
    }
}

void TReportWindow::PaintPreview(QPrinter* Printer) {
    TReportPages pages(FReport);
    pages.Render(*Printer);
}

void TReportWindow::Button_PreviewClick() {
    Tabs->setCurrentWidget(Preview);
    // Makes the widget request its pages again, which runs PaintPreview; the zoom is then set so
    // that a whole page is visible.
    Preview->updatePreview();
    Preview->fitInView();
}

bool TReportWindow::Button_PrintClick() {
    atlasdesk::TEnhancedPrinterSet& printers = atlasdesk::GetEnhancedPrinterSet();
    QStringList names;
    const int32_t chosen = printers.FillNames(names);
    if (names.isEmpty()) {
        ShowError(
            QStringLiteral("The report cannot be printed: the print system has no printer. Add a printer "
                           "in the system's print settings (CUPS), or export the report to PDF."),
            QStringLiteral("Print Report"));
        return false;
    }
    // The form lives on the stack until the return below, so its selection can still be read after
    // the dialog has closed.
    TReportPrintForm form(names, chosen, this);
    if (form.ShowModal() != mrOk) return false;
    return PrintTo(form.PrinterName());
}

// Looks the printer up by name, lays the pages out on the job's canvas and sends them. It returns
// false after a box if the printer is unknown, the job does not start or the job does not end
// well; the status line changes only on success.
bool TReportWindow::PrintTo(const QString& PrinterName) {
    atlasdesk::TEnhancedPrinter* printer = atlasdesk::GetEnhancedPrinterSet().FindByName(PrinterName);
    if (!printer) {
        ShowError(QStringLiteral("The report cannot be printed: the print system has no printer ") +
                      PrinterName,
                  QStringLiteral("Print Report"));
        return false;
    }
    printer->Title = FReport.Title;
    // The orientation is set before the document begins, and the page size is read from HorzRes
    // and VertRes after that.
    printer->SetOrientation(FReport.Landscape ? 2 : 1);
    if (printer->BeginDocument() < 1) {
        ShowError(QStringLiteral("Failed to Start Printer Job On ") + printer->Name, QStringLiteral("Error"));
        return false;
    }
    TReportPages pages(FReport);
    QPainter& canvas = printer->Canvas();
    // Heights are measured on the same canvas that DrawPage uses, since the layout is valid only
    // for the device it was made on.
    pages.Paginate(canvas, QRectF(0, 0, printer->HorzRes, printer->VertRes));
    for (int32_t i = 0; i < pages.PageCount(); ++i) {
        // The first page is already open after BeginDocument, so three pages take two NewPage
        // calls; calling it for page 0 too would put a blank sheet in front.
        if (i > 0) printer->NewPage();
        pages.DrawPage(canvas, i);
    }
    if (!printer->EndDocument()) {
        ShowError(QStringLiteral("The pages could not be sent to the printer ") + printer->Name,
                  QStringLiteral("Error"));
        return false;
    }
    Label_Status->setText(
        QStringLiteral("%1 pages sent to the printer %2").arg(pages.PageCount()).arg(printer->Name));
    return true;
}

// With the report file "/x/Board.ECO", the CSV kind gives "/x/Board.csv". A name without a slash
// carries no folder, so the documents folder is used.
QString TReportWindow::ProposedFileName(TReportExportKind Kind) const {
    const QFileInfo report(FReport.ReportFileName);
    const QString folder =
        FReport.ReportFileName.contains(u'/') ? report.absolutePath() : SpecialFolder_MyDocuments();
    QString base = report.completeBaseName();
    // The base name falls back to the title and then to "Report". A title may hold a slash, which
    // would read as a folder: "A/B" becomes "A_B".
    if (base.isEmpty()) base = FReport.Title.isEmpty() ? QStringLiteral("Report") : FReport.Title;
    base.replace(u'/', u'_');
    return QDir(folder).filePath(base + u'.' + QLatin1String(cExportKinds[Kind].Extension));
}

bool TReportWindow::ExportClick(TReportExportKind Kind) {
    const TExportKind& kind = cExportKinds[Kind];
    const QString proposed = ProposedFileName(Kind);
    const QString chosen = RunSaveFileDialog(QStringLiteral("Export Report To ") + QLatin1String(kind.Name),
                                             QLatin1String(kind.Filter), QLatin1String(kind.Extension),
                                             QFileInfo(proposed).fileName(), QFileInfo(proposed).path());
    // An empty name means the dialog was cancelled, so no box is shown.
    if (chosen.isEmpty()) return false;
    return ExportTo(Kind, chosen);
}

// The exporters report failure by throwing. An Exception from any of the four kinds ends in the
// same box, and the status line keeps its former text.
bool TReportWindow::ExportTo(TReportExportKind Kind, const QString& FileName) {
    try {
        switch (Kind) {
        case eReportExport_PDF:
            ReportToPdf(FReport, FileName);
            break;
        case eReportExport_HTML:
            SaveFileAtomically(FileName, ReportToHtml(FReport));
            break;
        case eReportExport_CSV:
            SaveFileAtomically(FileName, ReportToCsv(FReport));
            break;
        case eReportExport_Text:
            SaveFileAtomically(FileName, ReportToText(FReport));
            break;
        }
    } catch (const Exception& error) {
        // Both values go into one arg call, so a "%1" or "%2" inside the file name is not taken
        // for a placeholder.
        ShowError(QStringLiteral("The report could not be exported to %1: %2").arg(FileName, error.Message()),
                  QStringLiteral("Export Report"));
        return false;
    }
    Label_Status->setText(QStringLiteral("Exported to ") + FileName);
    return true;
}

} // namespace inkhollow
