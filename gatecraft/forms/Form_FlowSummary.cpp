/*
 * Shows the results of a flow run in a modal dialog and lets the user copy, print or open them.
 * ShowResultsSummaryDialog creates the form, calls Fill and stores the check box afterwards. Fill
 * turns each summary into a section node with key/value children and keeps a pointer to the list,
 * from which printing and the report menu later work; copying reads the grid's selection instead.
 * Painting goes from the grid's delegate back to the form, which draws every cell itself. Printing
 * writes a temporary data file, passes it with a layout to the report generator and then deletes
 * it.
 */
#include "gatecraft/forms/Form_FlowSummary.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItem>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Report.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

namespace {

// Both row shades are derived from the button face colour, so they follow it instead of being
// fixed.
QColor ScaledFace(double AFactor) {
    return ColorToQColor(ScaleColor(ColorToRGB(clBtnFace), AFactor));
}

// Hands every cell of the grid to the form's drawing handler.
class TSummaryCellDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the parent and so the owner; setItemDelegate alone would not take
    // ownership.
    TSummaryCellDelegate(TFlowSummaryForm& AForm)
        : QStyledItemDelegate(AForm.Grid_Summary)
        , FForm(AForm) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        // Counts the ancestors of the cell: 0 for a section row, 1 for a key/value line. The row
        // number passed on counts within the parent, not over the whole grid.
        int level = 0;
        for (QModelIndex parent = AIndex.parent(); parent.isValid(); parent = parent.parent())
            ++level;
        bool done = false;
        // The handler changes pen and font, so the painter is restored before any default painting
        // and before the next cell.
        APainter->save();
        FForm.Grid_SummaryCustomDrawCell(*APainter, AOption.rect, level, AIndex.row(), AIndex.column(),
                                         AIndex.data().toString(), AOption.state & QStyle::State_Selected,
                                         done);
        APainter->restore();
        if (!done) QStyledItemDelegate::paint(APainter, AOption, AIndex);
    }

private:
    TFlowSummaryForm& FForm;
};

} // namespace

// The first line declares the fields and the title, and the lines after it must keep that field
// order. Section "Timing" with key "Slack" and value "1.2" adds "Timing|Slack|1.2". A section
// without lines adds nothing, and its title is written untrimmed, unlike in the grid.
QString FlowSummaryReportData(const TFlowSummaryList& ASummaries) {
    QString data = QStringLiteral("Field=Section~String~Section~419|Field=Key~String~Key~419|"
                                  "Field=Value~String~Value~168|Title=Results Summary\n");
    for (const auto& summary : ASummaries)
        for (int32_t i = 0; i < summary->Count(); ++i)
            data += summary->Title() + u'|' + summary->Key(i) + u'|' + summary->Value(i) + u'\n';
    return data;
}

QString FlowSummaryReportCaption(const QString& ATitle) {
    // Trimmed as the grid shows the title.
    const QString title = ATitle.trimmed();
    // For "Timing summary" the word is found at 7, so "Timing " with its space is kept and the
    // caption is "Timing Report". A title that is just "Summary" gives "Report".
    const qsizetype at = title.indexOf(QLatin1String("Summary"), 0, Qt::CaseInsensitive);
    return (at < 0 ? title : title.left(at)) + QStringLiteral("Report");
}

TFlowSummaryForm::TFlowSummaryForm(QWidget* AOwner)
    : TServerDialog(AOwner) {
    setObjectName(QStringLiteral("FlowSummaryForm"));
    setWindowTitle(QStringLiteral("Results Summary"));
    resize(512, 393);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    FEvenRowColor = ScaledFace(1.11);
    FOddRowColor = ScaledFace(1.07);

    Panel_Bottom = new TXPExtPanel(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->SetKind(epkGradient);

    Grid_Summary = new TXPTreeList(this);
    Grid_Summary->setObjectName(QStringLiteral("Grid_Summary"));
    Grid_Summary->setFrameShape(QFrame::NoFrame);
    Grid_Summary->setFont(QFont(QStringLiteral("Arial")));
    Grid_Summary->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect, aoAutoWidth, aoAutoSort});
    Grid_Summary->setRootIsDecorated(false);
    // Together with the missing root decoration this starts section and line rows at the same left
    // edge; they are told apart by colour only.
    Grid_Summary->setIndentation(0);
    Grid_Summary->SelectionDrawStyle = sdsRowColumn;
    Grid_Summary->header()->hide();
    Grid_Summary->header()->setStretchLastSection(true);
    Grid_Summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Column_Key = Grid_Summary->CreateColumn(QStringLiteral("Column_Key"), QString());
    Column_Key->SetWidth(287);
    Column_Value = Grid_Summary->CreateColumn(QStringLiteral("Column_Value"), QString());
    Column_Value->SetWidth(251);
    Column_Value->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    QPalette gridPalette = Grid_Summary->palette();
    gridPalette.setColor(QPalette::Base, ColorToQColor(ColorToRGB(0xFF000005)));
    Grid_Summary->setPalette(gridPalette);
    // The drawing handler uses Column_Value, so the columns have to exist before the grid is first
    // painted.
    Grid_Summary->setItemDelegate(new TSummaryCellDelegate(*this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Grid_Summary, 1);
    // The panel has no layout: its children sit at fixed coordinates, and the height has to hold
    // them. The buttons end at 30 + 23 = 53.
    Panel_Bottom->setFixedHeight(60);
    layout->addWidget(Panel_Bottom);

    Label1 = new QLabel(QStringLiteral("Note: The Results Summary also appears in the Output panel"),
                        Panel_Bottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setWordWrap(true);
    // The right edge, 250 + 254 = 504, is also that of Button_Close, 429 + 75, and leaves 8 pixels
    // at the initial form width of 512.
    Label1->setGeometry(250, 1, 254, 30);
    Check_Show = new TXPCheckBox(Panel_Bottom);
    Check_Show->setObjectName(QStringLiteral("Check_Show"));
    Check_Show->setText(QStringLiteral("Show Results Summary dialog"));
    Check_Show->setGeometry(8, 6, 230, 17);
    const auto button = [this](const char* AName, const char* ACaption, int ALeft) {
        auto* result = new QPushButton(QString::fromLatin1(ACaption), Panel_Bottom);
        result->setObjectName(QString::fromLatin1(AName));
        result->setGeometry(ALeft, 30, 75, 23);
        // Qt makes push buttons in a dialog auto-default, so Enter could trigger one of them, such
        // as Print, without a click.
        result->setAutoDefault(false);
        return result;
    };
    Button_Print = button("Button_Print", "&Print...", 8);
    Button_Copy = button("Button_Copy", "C&opy", 88);
    Button_Report = button("Button_Report", "&Report", 168);
    Button_Close = button("Button_Close", "&Close", 429);
    Popup_Report = new QMenu(this);
    Popup_Report->setObjectName(QStringLiteral("Popup_Report"));
    QObject::connect(Button_Print, &QPushButton::clicked, this, [this] { Button_PrintClick(); });
    QObject::connect(Button_Copy, &QPushButton::clicked, this, [this] { Button_CopyClick(); });
    QObject::connect(Button_Report, &QPushButton::clicked, this, [this] { Button_ReportClick(); });
    QObject::connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

// Adds to the grid without clearing it, so it is meant to run once per form, before the form is
// shown.
void TFlowSummaryForm::Fill(const TFlowSummaryList& ASummaries) {
    Button_Report->setEnabled(false);
    Grid_Summary->SetShowGrid(false);
    Grid_Summary->BeginUpdate();
    for (const auto& summary : ASummaries) {
        // One section with an existing report file is enough to enable the button; the menu sorts
        // out the sections again when it opens.
        if (!summary->ReportFile().isEmpty() && QFileInfo::exists(summary->ReportFile()))
            Button_Report->setEnabled(true);
        TdxTreeListNode* section = Grid_Summary->AddNode(nullptr, {summary->Title().trimmed(), QString()});
        for (int32_t i = 0; i < summary->Count(); ++i)
            Grid_Summary->AddNode(section, {summary->Key(i), summary->Value(i)});
        Grid_Summary->SetExpanded(section, true);
    }
    Grid_Summary->EndUpdate();
    for (int i = 0; i < Grid_Summary->TopCount(); ++i)
        Grid_Summary->SetExpanded(Grid_Summary->TopNodes(i), true);
    // Only the address is kept. Until this is set, Print does nothing and the report menu stays
    // empty.
    FSummaries = &ASummaries;
    // The dialog appears only while the preference is on, or when there is none, so the box starts
    // checked.
    Check_Show->setChecked(true);
}

QColor TFlowSummaryForm::RowColor(int ALevel, int ARowIndex) const {
    if (ALevel == 0) return QColor(Qt::gray);
    // As the row index restarts in each section, its first line has the even colour whatever the
    // length of the section before.
    return ARowIndex % 2 == 0 ? FEvenRowColor : FOddRowColor;
}

// Works in layers: background, text, then the separator, which the fill would cover if it were
// drawn earlier. ADone is set in every case, so the delegate's default painting never follows.
void TFlowSummaryForm::Grid_SummaryCustomDrawCell(QPainter& ACanvas, const QRect& ARect, int ALevel,
                                                  int ARowIndex, int AColumnIndex, const QString& AText,
                                                  bool ASelected, bool& ADone) {
    // Selected rows keep the selection colours, so the user sees what Copy takes.
    const QPalette& palette = Grid_Summary->palette();
    ACanvas.fillRect(ARect, ASelected ? palette.color(QPalette::Highlight) : RowColor(ALevel, ARowIndex));
    ACanvas.setPen(ASelected     ? palette.color(QPalette::HighlightedText)
                   : ALevel == 0 ? QColor(Qt::white)
                                 : QColor(Qt::black));
    const bool value = AColumnIndex == Column_Value->Index();
    // Only the family is replaced, so the size already set on the canvas is kept. Values get a
    // fixed-pitch face, which lines up their digits.
    QFont font = ACanvas.font();
    font.setFamily(value ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
    ACanvas.setFont(font);
    const QRect textRect = ARect.adjusted(3, 2, 0, 0);
    ACanvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, AText);
    // Draws the line between key and value at the left edge of the value cell, on section rows
    // too.
    if (value) {
        ACanvas.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
        ACanvas.drawLine(ARect.topLeft(), ARect.bottomLeft());
    }
    ADone = true;
}

void TFlowSummaryForm::Button_CloseClick() {
    close();
}

// Copies the selected rows in grid order, cells separated by tabs and each row ended by a newline,
// which spreadsheets paste as cells. A section row gives its title, a tab and an empty value. With
// nothing selected the clipboard keeps its content.
void TFlowSummaryForm::Button_CopyClick() {
    QStringList lines;
    for (TdxTreeListNode* node : Grid_Summary->GetSortedSelection()) {
        QStringList cells;
        for (int c = 0; c < Grid_Summary->ColumnCount(); ++c)
            cells << Grid_Summary->Values(node, c);
        lines << cells.join(u'\t');
    }
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TFlowSummaryForm::Button_PrintClick() {
    // Null until Fill has run; PrintSummaries dereferences the pointer without a test of its own.
    if (!FSummaries) return;
    // A button's handler: nothing may be raised into the event loop.
    try {
        PrintSummaries();
    } catch (const Exception& error) {
        ShowError(QStringLiteral("The results summary cannot be printed: ") + error.Message());
    }
}

void TFlowSummaryForm::PrintSummaries() {
    const QString dataFile = GetTemporaryFileName();
    if (dataFile.isEmpty()) throw Exception(QStringLiteral("Cannot create a temporary file for the report"));
    // The data file goes whether or not the generator succeeded.
    struct TRemove {
        QString Path;
        ~TRemove() { QFile::remove(Path); }
    } remove{dataFile};
    // Declared after the remover and therefore destroyed before it: when a throw leaves this
    // function, the file is closed first and then deleted. Windows would refuse to delete it while
    // open.
    QFile file(dataFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(FlowSummaryReportData(*FSummaries).toUtf8()) < 0)
        throw Exception(QStringLiteral("Cannot write the report data file %1").arg(dataFile));
    // QFile buffers its writes, so the data must be flushed by closing before another process
    // reads the file.
    file.close();
    // The generator reads the data file while the process runs; it tells the user itself when
    // the report cannot be shown.
    RunInkhollow(QString(), FlowSummaryTemplatePath(), dataFile);
}

// A layout of the user's own in the templates folder shared by all users comes first; else the
// one the installation ships beside the program.
QString FlowSummaryTemplatePath() {
    // Looked up on each print, so a layout added to the shared folder is used by the next print
    // without a restart.
    const QString shared = SpecialFolder_TemplatesForAllUsers() + QStringLiteral("/FlowSummary.rtm");
    if (QFileInfo::exists(shared)) return shared;
    return ReportTemplatesFolder() + QStringLiteral("/FlowSummary.rtm");
}

void TFlowSummaryForm::Button_ReportClick() {
    // The menu is rebuilt on every click, so report files created or deleted since Fill are taken
    // into account. Clearing also deletes the old actions and their connections.
    Popup_Report->clear();
    if (FSummaries)
        for (const auto& summary : *FSummaries) {
            const QString path = summary->ReportFile();
            if (path.isEmpty() || !QFileInfo::exists(path)) continue;
            QAction* item = Popup_Report->addAction(FlowSummaryReportCaption(summary->Title()));
            item->setToolTip(path);
            // The path is captured by value, because the action fires after this loop and its
            // variables are gone.
            QObject::connect(item, &QAction::triggered, this, [this, path] { ShowReport(path); });
        }
    Popup_Report->popup(Button_Report->mapToGlobal(Button_Report->rect().bottomLeft()));
}

void TFlowSummaryForm::ShowReport(const QString& APath) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    // A report that is already open is brought up again; it is opened as a text document only if
    // the client has none for this path. Without a client, or if opening yields nothing, the call
    // ends quietly.
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(APath);
    if (!document) document = client->OpenDocument(QStringLiteral("TEXT"), APath);
    if (document) client->ShowDocument(document);
}

// APreferences may be null: the dialog is then shown for any non-empty list and the check box is
// not stored.
void ShowResultsSummaryDialog(const TFlowSummaryList& ASummaries,
                              IKorvoWorkbenchPreferences_Internal* APreferences) {
    if (ASummaries.empty() || (APreferences && !APreferences->GetShowResultsSummary())) return;
    TFlowSummaryForm form;
    form.Fill(ASummaries);
    // Blocks until the dialog closes, so ASummaries, which the form only borrows, outlives its
    // use.
    form.ShowModal();
    // Stored however the dialog was closed. Once the box is unchecked and the preference is off,
    // the test at the top returns before a form is created.
    if (APreferences) APreferences->SetShowResultsSummary(form.Check_Show->isChecked());
}

} // namespace gatecraft
