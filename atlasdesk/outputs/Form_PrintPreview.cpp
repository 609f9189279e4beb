/*
 * Shows the generated pages of an output configuration in two scrolling views, a large one and a
 * column of thumbnails, and prints, copies or exports them. RebuildPages makes one page object per
 * generated page in both views, SetZoom and LayoutThumbnails give those objects their places in
 * content pixels, and the panels paint whatever the scroll bars bring into sight. CurrentPage, the
 * display toggles and the printer's page measures are shared by both views. A dialog that changes
 * settings has to be followed by BuildPages and then RebuildPages, since the latter just mirrors
 * the pages it finds. Keys and wheel turns from the window's controls pass through eventFilter
 * first.
 */
#include "atlasdesk/outputs/Form_PrintPreview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/Form_PageSetup.h"
#include "atlasdesk/printing/Form_Printer.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

const QColor cWorkspaceColour(128, 128, 128);

// The number at the start of a text ("12/30" is 12); -1 when there is none.
int32_t LeadingNumber(const QString& Text) {
    int32_t end = 0;
    while (end < Text.size() && Text[end].isDigit())
        ++end;
    // With no digits at the start the text handed to toInt is empty and the conversion fails, as
    // it does for a number too large for an int. A minus sign is not a digit, so "-5" gives -1 as
    // well.
    bool ok = false;
    const int32_t value = Text.left(end).trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

// One set of toggles for the whole process: a second preview window sees the same flags, and they
// outlive a closed window. The object is never moved or destroyed while windows are in use, so the
// menu handlers can hold references into it.
TPreviewToggles& PreviewToggles() {
    static TPreviewToggles toggles;
    return toggles;
}

// Screen pixels that stand for one inch at 100% zoom: a page 8.5 inches wide is then 816 pixels
// wide.
int32_t TPrintPreviewForm::ScreenDpi = 96;

// ---- one page

QRect TPagePreview::CellRect() const {
    // The page with its surroundings, in content coordinates, that is before scrolling. A
    // rectangle built from two points includes both corners, so a cell from 0 with Left 15, Width
    // 600 and a right pad of 7 ends at pixel 622 and is 623 wide.
    return QRect(QPoint(CellLeft, CellTop),
                 QPoint(Left + Width + CellPadRight, Top + Height + CellPadBottom));
}

QRect TPagePreview::CellScreenRect() const {
    // Content coordinates become panel coordinates by taking off the scroll position; with the
    // vertical bar at 400, a cell at 620 is painted at 220.
    return CellRect().translated(-Panel->ScrollOffset());
}

bool TPagePreview::IsVisible() const {
    return CellScreenRect().intersects(Panel->VisibleRect());
}

void TPagePreview::EndUpdate() {
    // Calls nest with BeginUpdate, and just the one that brings the count back to zero asks for a
    // repaint. The test for a positive count keeps a surplus call from driving it below zero,
    // which would leave the page unpainted, since PaintPage wants exactly 0.
    if (UpdateCount > 0 && --UpdateCount == 0 && IsVisible()) Panel->update();
}

// Draws into a bitmap first and copies the finished cell to the view in one step, so the
// half-drawn page is not seen. Just the part of the cell inside the visible area is prepared.
void TPagePreview::PaintPage(QPainter& ViewPainter) {
    if (!IsVisible() || PageIndex < 0 || UpdateCount != 0) return;
    const QRect cell = CellScreenRect().intersected(Panel->VisibleRect());
    if (cell.isEmpty()) return;
    // The bitmap grows to the largest cell part needed so far and is not shrunk, which saves
    // reallocating it while scrolling.
    if (Bitmap.width() < cell.width() || Bitmap.height() < cell.height())
        Bitmap = QImage(std::max(Bitmap.width(), cell.width()), std::max(Bitmap.height(), cell.height()),
                        QImage::Format_RGB32);
    Bitmap.fill(cWorkspaceColour);
    {
        QPainter painter(&Bitmap);
        // Page coordinate (0, 0) at the page's place inside the bitmap.
        const QPoint pageOnScreen = QPoint(Left, Top) - Panel->ScrollOffset();
        // The bitmap's corner stands for the visible cell's corner. A page at (15, -100) on
        // screen, with its visible cell starting at (0, 0), is shifted by (15, -100), so its upper
        // 100 pixels fall outside the bitmap.
        painter.translate(pageOnScreen - cell.topLeft());
        DrawPage(painter);
    }
    // The bitmap may be larger than this cell after an earlier, bigger one, hence the source
    // rectangle.
    ViewPainter.drawImage(cell.topLeft(), Bitmap, QRect(QPoint(0, 0), cell.size()));
}

// Paints one page with its own corner as the origin. The order is the layering: sheet, shadow,
// page content, current-page frame, and then the grid, shading and number on top. The main view
// leaves halfway; what follows is for thumbnails.
void TPagePreview::DrawPage(QPainter& Painter) {
    TPrintPreviewForm& form = *Panel->Form;
    const TEnhancedPrinter* printer = form.Printer();
    if (!printer || printer->PhysicalWidth <= 0) return;
    // Pixels per printer device unit. A page 612 pixels wide on a printer 5100 units wide has a
    // scale of 0.12, so a printable area starting at unit 150 starts at pixel 18. The check above
    // keeps a zero width out of this division.
    Scale = float(Width) / printer->PhysicalWidth;
    const auto scaled = [this](int32_t V) { return int32_t(std::lround(V * Scale)); };
    PrintRect = QRect(QPoint(scaled(printer->PhysicalOffsetX), scaled(printer->PhysicalOffsetY)),
                      QSize(scaled(printer->HorzRes), scaled(printer->VertRes)));
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Qt::white);
    // A one-pixel outline adds a pixel to the size given, so the minus one keeps the border within
    // Width by Height.
    Painter.drawRect(0, 0, Width - 1, Height - 1);
    Painter.fillRect(1, 1, Width - 2, Height - 2, Qt::white);
    const bool current = PageIndex == form.CurrentPage;
    if (!current) {
        Painter.setPen(cWorkspaceColour);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(-1, -1, Width + 1, Height + 1);
    }
    // The shadow is two strips four pixels wide, set in by 5 at their far ends. They reach 3
    // pixels past the page, which fits the cell pads of both views; a wider shadow would need
    // wider pads or be cut off.
    Painter.fillRect(QRect(QPoint(Width, 5), QPoint(Width + 3, Height + 3)), Qt::black);
    Painter.fillRect(QRect(QPoint(5, Height), QPoint(Width + 3, Height + 3)), Qt::black);
    // Without a generated page for this index the sheet simply stays white.
    if (const TGeneratedPage* page = form.Configuration.GetPage(PageIndex))
        DrawPageStretched(Painter, page->Metafile, PrintRect);
    // A lone page gets no frame, as there is nothing to tell it apart from. The frame is drawn
    // after the content and shadow so that it stays visible over them.
    if (form.Configuration.PageCount() > 1 && current) {
        Painter.setPen(QPen(Qt::red, 1));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(-1, -1, Width + 1, Height + 1);
    }
    const TPreviewToggles& toggles = PreviewToggles();
    const auto drawNumber = [&](const QString& Text) {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(10);
        font.setItalic(true);
        Painter.setFont(font);
        Painter.setPen(Qt::red);
        // drawText takes the baseline, so the ascent is added to put the top of the letters 2
        // pixels below the printable area's upper edge.
        Painter.drawText(PrintRect.left() + 2, PrintRect.top() + 2 + Painter.fontMetrics().ascent(), Text);
    };
    if (!Panel->IsThumbnailView) {
        if (toggles.ShowGrid) {
            Painter.save();
            Painter.setClipRect(PrintRect);
            Painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashLine));
            // Whole inches only: the division drops the rest, so a page 8500 mils wide gets
            // vertical lines at inches 1 to 8. Clipping to the printable area hides the parts in
            // the margins.
            for (int32_t i = 1; i <= printer->PhysicalWidthMils / 1000; ++i) {
                const int32_t x = scaled(int32_t(std::lround(printer->LogPixelsX * double(i))));
                Painter.drawLine(x, 0, x, int32_t(printer->PhysicalHeight * Scale));
            }
            // Horizontal lines are counted up from the bottom edge. On a page 6600 units high at
            // 600 units to the inch, the first lies at unit 6000 from the top.
            for (int32_t j = 1; j <= printer->PhysicalHeightMils / 1000; ++j) {
                const int32_t y =
                    scaled(printer->PhysicalHeight - int32_t(std::lround(printer->LogPixelsY * double(j))));
                Painter.drawLine(0, y, int32_t(printer->PhysicalWidth * Scale), y);
            }
            Painter.restore();
        }
        if (toggles.ShowPrintRegion) {
            // The page minus its printable area leaves the margin bands. They are filled after the
            // content was drawn, so whatever reaches into the margins is covered while this toggle
            // is on.
            QRegion outside(0, 0, Width, Height);
            outside -= QRegion(PrintRect);
            for (const QRect& part : outside)
                Painter.fillRect(part, QColor(232, 232, 232));
            Painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawRect(PrintRect);
        }
        if (toggles.ShowPageNumbers) drawNumber(QStringLiteral("Page-") + QString::number(PageIndex + 1));
        return;
    }
    if (toggles.ShowPageNumbers) drawNumber(QString::number(PageIndex + 1));
    // The pages the printer options would print carry the printer mark.
    const TPrinterOptions* options =
        form.Configuration.Group ? &form.Configuration.Group->PrinterOptions() : nullptr;
    // Without printer options, or with a print range other than the two tested below, the page
    // counts as printed. Page ranges are 1-based and PageIndex is 0-based, so a range of 2 to 3
    // marks the indexes 1 and 2.
    bool printed = true;
    if (options && options->PrintRange == TPrinterOptions::eCurrentPage)
        printed = PageIndex == form.CurrentPage;
    if (options && options->PrintRange == TPrinterOptions::ePageRange)
        printed = PageIndex >= options->PrintRangeFirst - 1 && PageIndex <= options->PrintRangeLast - 1;
    if (printed) {
        const QRect mark(PrintRect.right() - 12, PrintRect.top() + 2, 12, 10);
        Painter.fillRect(mark, QColor(64, 64, 160));
    }
}

// ---- a view

TPagePreviewPanel::TPagePreviewPanel(TPrintPreviewForm* AForm, bool AIsThumbnailView, QWidget* Parent)
    : QWidget(Parent)
    , Form(AForm)
    , IsThumbnailView(AIsThumbnailView) {
    setAutoFillBackground(false);
    // Tracking delivers mouse moves with no button held, which ViewMouseMove needs to point the
    // wheel at the view under the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    HorzScrollBar = new QScrollBar(Qt::Horizontal, this);
    VertScrollBar = new QScrollBar(Qt::Vertical, this);
    Corner = new QWidget(this);
    Corner->setAutoFillBackground(true);
    for (QScrollBar* bar : {HorzScrollBar, VertScrollBar}) {
        bar->setMinimum(0);
        bar->setSingleStep(20);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Changing a bar's range can clamp its value and land here in the middle of
            // SetScrollRanges. Such changes are passed over; the callers of SetScrollRanges ask
            // for the repaint once the layout is done.
            if (!FChangingRanges) update();
        });
    }
    HorzScrollBar->hide();
    VertScrollBar->hide();
    Corner->hide();
}

TPagePreview* TPagePreviewPanel::AddPage() {
    // The panel owns its pages through unique pointers, so the pointer handed out stays good while
    // further pages are added.
    Pages.push_back(std::make_unique<TPagePreview>(this));
    return Pages.back().get();
}

TPagePreview* TPagePreviewPanel::Page(int32_t Index) const {
    return Index >= 0 && Index < PageCount() ? Pages[size_t(Index)].get() : nullptr;
}

// The position of a visible bar marks the edge of the area, so the bars must have been given their
// geometry before this is asked.
QRect TPagePreviewPanel::VisibleRect() const {
    const int32_t w = VertScrollBar->isVisible() ? VertScrollBar->x() : width();
    const int32_t h = HorzScrollBar->isVisible() ? HorzScrollBar->y() : height();
    return QRect(0, 0, w, h);
}

QPoint TPagePreviewPanel::ScrollOffset() const {
    // A hidden bar counts as 0 whatever value it still holds, so content that fits the view is
    // shown from its edge.
    return QPoint(HorzScrollBar->isVisible() ? HorzScrollBar->value() : 0,
                  VertScrollBar->isVisible() ? VertScrollBar->value() : 0);
}

// Takes the size of the content and decides from it which bars appear. The size is kept so that
// resizeEvent can repeat the decision for a new panel size.
void TPagePreviewPanel::SetScrollRanges(int32_t HorzMax, int32_t VertMax) {
    FChangingRanges = true;
    // Clears the flag however the function is left; a flag stuck at true would stop scrolling from
    // repainting.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FChangingRanges};
    FHorzMax = HorzMax;
    FVertMax = VertMax;
    const int32_t extent = VertScrollBar->sizeHint().width();
    const bool horz = !IsThumbnailView && width() < HorzMax;
    const bool vert = height() < VertMax;
    HorzScrollBar->setVisible(horz);
    VertScrollBar->setVisible(vert);
    Corner->setVisible(horz && vert);
    HorzScrollBar->setGeometry(0, height() - extent, width() - (vert ? extent : 0), extent);
    VertScrollBar->setGeometry(width() - extent, 0, extent, height() - (horz ? extent : 0));
    Corner->setGeometry(width() - extent, height() - extent, extent, extent);
    // Read after the bars are placed, because VisibleRect depends on them. The maximum is the
    // content beyond the visible part: 1000 pixels of content in a visible height of 600 scroll
    // from 0 to 400, and content that fits gives 0.
    const QRect visible = VisibleRect();
    VertScrollBar->setPageStep(visible.height());
    VertScrollBar->setMaximum(std::max(0, VertMax - visible.height()));
    HorzScrollBar->setPageStep(visible.width());
    HorzScrollBar->setMaximum(std::max(0, HorzMax - visible.width()));
}

// Resizing adapts the scroll ranges alone; the pages keep their size until the next zoom or
// rebuild.
void TPagePreviewPanel::resizeEvent(QResizeEvent*) {
    SetScrollRanges(FHorzMax, FVertMax);
    update();
}

void TPagePreviewPanel::PaintAll(QPainter& Painter) {
    // Guards against being entered again while a paint is still running.
    if (FPaintingAll) return;
    FPaintingAll = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FPaintingAll};
    // The background outside the page cells only, so that the pages do not flicker.
    QRegion background(VisibleRect());
    for (const auto& page : Pages)
        if (page->IsVisible()) background -= QRegion(page->CellScreenRect());
    for (const QRect& part : background)
        Painter.fillRect(part, cWorkspaceColour);
    for (const auto& page : Pages)
        page->PaintPage(Painter);
}

void TPagePreviewPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintAll(painter);
}

// A left press selects the page under the cursor. The form is then told of the press whatever the
// button, and it starts a pan or menu gesture for the right one.
void TPagePreviewPanel::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) Form->ViewClick(this, Event->position().toPoint());
    Form->ViewMouseDown(this, Event);
}

void TPagePreviewPanel::mouseReleaseEvent(QMouseEvent* Event) {
    Form->ViewMouseUp(this, Event);
}

void TPagePreviewPanel::mouseMoveEvent(QMouseEvent* Event) {
    Form->ViewMouseMove(this, Event);
}

// ---- the window

TPrintPreviewForm::TPrintPreviewForm(TOutputConfiguration& AConfiguration, QWidget* Owner)
    : TServerDialog(Owner, true)
    , Configuration(AConfiguration) {
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(QStringLiteral("Preview ") + Configuration.Name + QStringLiteral(" [") +
                   QFileInfo(Configuration.DocumentPath).fileName() + u']');
    resize(912, 622);
    setMinimumSize(920, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel_Main = new QWidget(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    auto* mainLayout = new QHBoxLayout(Panel_Main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, Panel_Main);
    Splitter->setHandleWidth(5);
    Splitter->setOpaqueResize(true);
    ThumbnailView = new TPagePreviewPanel(this, true, Splitter);
    ThumbnailView->setObjectName(QStringLiteral("ThumbnailView"));
    MainView = new TPagePreviewPanel(this, false, Splitter);
    MainView->setObjectName(QStringLiteral("MainView"));
    Splitter->addWidget(ThumbnailView);
    Splitter->addWidget(MainView);
    Splitter->setSizes({180, 732});
    Splitter->setStretchFactor(1, 1);
    mainLayout->addWidget(Splitter);
    layout->addWidget(Panel_Main, 1);
    // Gives the wheel a view to act on before the first mouse move sets one, so Wheel can use the
    // pointer without a test.
    WheelTarget = ThumbnailView;

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    const auto button = [&](const char* Name, const QString& Caption, const QString& Hint, auto Slot) {
        auto* b = new QPushButton(Caption, Panel1);
        b->setObjectName(QLatin1String(Name));
        b->setToolTip(Hint);
        // Clicking a button leaves the keyboard focus where it was, for example in the page number
        // box.
        b->setFocusPolicy(Qt::NoFocus);
        // The page arrows are small, so that the status has room.
        if (Caption.size() <= 2) b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, Slot);
        bar->addWidget(b);
        return b;
    };
    button("Button_Thumbnails", QStringLiteral("Thumbnails"), QStringLiteral("Show/Hide Thumbnails"),
           [this] { ThumbnailView->setVisible(!ThumbnailView->isVisible()); });
    button("Button_PreviewFirst", QStringLiteral("|<"), QStringLiteral("First Page"),
           [this] { GoToPage(0); });
    button("Button_PreviewPrior", QStringLiteral("<"), QStringLiteral("Prior Page"),
           [this] { GoToPage(CurrentPage - 1); });
    Edit_PreviewPage = new QLineEdit(Panel1);
    Edit_PreviewPage->setObjectName(QStringLiteral("Edit_PreviewPage"));
    Edit_PreviewPage->setMaxLength(5);
    Edit_PreviewPage->setFixedWidth(60);
    bar->addWidget(Edit_PreviewPage);
    button("Button_PreviewNext", QStringLiteral(">"), QStringLiteral("Next Page"),
           [this] { GoToPage(CurrentPage + 1); });
    button("Button_PreviewLast", QStringLiteral(">|"), QStringLiteral("Last Page"),
           [this] { GoToPage(Configuration.PageCount() - 1); });
    button("Button_PreviewWhole", QStringLiteral("&All"), QString(), [this] { ZoomWholePage(); });
    button("Button_PreviewWidth", QStringLiteral("&Width"), QString(), [this] { ZoomPageWidth(); });
    button("Button_Preview100Percent", QStringLiteral("&100%"), QString(), [this] { SetZoomPercent(100); });
    Edit_PreviewPercentage = new QLineEdit(Panel1);
    Edit_PreviewPercentage->setObjectName(QStringLiteral("Edit_PreviewPercentage"));
    Edit_PreviewPercentage->setMaxLength(5);
    Edit_PreviewPercentage->setFixedWidth(50);
    bar->addWidget(Edit_PreviewPercentage);
    bar->addWidget(new QLabel(QStringLiteral("%"), Panel1));
    Panel_Status = new QLabel(Panel1);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    bar->addWidget(Panel_Status, 1);
    Button_Print = button("Button_Print", QStringLiteral("&Print..."), QString(), [this] { Print(); });
    Button_Close = button("Button_Close", QStringLiteral("Close"), QString(), [this] { reject(); });
    layout->addWidget(Panel1);
    // Creates the menu items, so it has to come before the next line uses one of them.
    BuildMenus();
    if (!Configuration.PredefinedOutput) MenuItem_Properties->setEnabled(false);
    // Every windowed control takes the window's keys.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    // findChildren does not return the window itself, so it gets the filter separately. A control
    // created after this point would miss the filter and with it the window's keys and wheel
    // handling.
    installEventFilter(this);
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::BuildMenus() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenuZoom = new QMenu(this);
    PopupMenuZoom->setObjectName(QStringLiteral("PopupMenuZoom"));
    // Makes one menu item and wires it to its handler. The shortcut has a second use:
    // HandleKeyDown searches the items of PopupMenu for it, so a key given here also works while
    // the menu is closed.
    const auto item = [this](QMenu* Menu, const char* Name, const QString& Caption, const QKeySequence& Key,
                             auto Slot) {
        QAction* action = Menu->addAction(Caption);
        action->setObjectName(QLatin1String(Name));
        action->setShortcut(Key);
        connect(action, &QAction::triggered, this, Slot);
        return action;
    };
    // The toggle handlers below keep this reference beyond the end of the function, which works
    // because it refers to the process-wide object and not to a local one.
    auto& t = PreviewToggles();
    MenuItem_Copy =
        item(PopupMenu, "MenuItem_Copy", QStringLiteral("&Copy"), Qt::CTRL | Qt::Key_C, [this] { Copy(); });
    MenuItem_Export = item(PopupMenu, "MenuItem_Export", QStringLiteral("&Export Metafile..."),
                           Qt::CTRL | Qt::Key_X, [this] { ExportMetafiles(); });
    PopupMenu->addSeparator();
    MenuItem_Properties =
        item(PopupMenu, "MenuItem_Properties", QStringLiteral("Page Set&up..."), {}, [this] { PageSetup(); });
    MenuItem_Print = item(PopupMenu, "MenuItem_Print", QStringLiteral("&Print..."), Qt::CTRL | Qt::Key_P,
                          [this] { Print(); });
    SetupPrinter1 =
        item(PopupMenu, "SetupPrinter1", QStringLiteral("Setup Printer..."), {}, [this] { SetupPrinter(); });
    MenuItem_Configuration = item(PopupMenu, "MenuItem_Configuration", QStringLiteral("Configuration..."), {},
                                  [this] { Configure(); });
    PopupMenu->addSeparator();
    MenuItem_ZoomFitPages = item(PopupMenu, "MenuItem_ZoomFitPages", QStringLiteral("&Fit Pages"),
                                 Qt::Key_Home, [this] { ZoomFitPages(); });
    MenuItem_ZoomPageWidth = item(PopupMenu, "MenuItem_ZoomPageWidth", QStringLiteral("Page Widt&h"),
                                  Qt::CTRL | Qt::Key_W, [this] { ZoomPageWidth(); });
    MenuItem_ZoomWholePage = item(PopupMenu, "MenuItem_ZoomWholePage", QStringLiteral("&Whole Page"),
                                  Qt::CTRL | Qt::Key_A, [this] { ZoomWholePage(); });
    PopupMenu->addSeparator();
    MenuItem_ZoomIn =
        item(PopupMenu, "MenuItem_ZoomIn", QStringLiteral("Zoom &In"), Qt::Key_PageUp, [this] { ZoomIn(); });
    MenuItem_ZoomOut = item(PopupMenu, "MenuItem_ZoomOut", QStringLiteral("Zoom &Out"), Qt::Key_PageDown,
                            [this] { ZoomOut(); });
    MenuItem_ZoomRefresh = item(PopupMenu, "MenuItem_ZoomRefresh", QStringLiteral("&Refresh"), Qt::Key_End,
                                [this] { RepaintViews(); });
    PopupMenu->addSeparator();
    MenuItem_ShowPageNumbers =
        item(PopupMenu, "MenuItem_ShowPageNumbers", QStringLiteral("Show Pa&ge Numbers"),
             Qt::CTRL | Qt::Key_N, [this, &t] { Toggle(t.ShowPageNumbers, MenuItem_ShowPageNumbers); });
    MenuItem_ShowPrintRegion =
        item(PopupMenu, "MenuItem_ShowPrintRegion", QStringLiteral("Show Print &Region"),
             Qt::CTRL | Qt::Key_R, [this, &t] { Toggle(t.ShowPrintRegion, MenuItem_ShowPrintRegion); });
    MenuItem_ShowMargins =
        item(PopupMenu, "MenuItem_ShowMargins", QStringLiteral("Show &Margin"), Qt::CTRL | Qt::Key_M,
             [this, &t] { Toggle(t.ShowMargins, MenuItem_ShowMargins); });
    MenuItem_ShowGrid = item(PopupMenu, "MenuItem_ShowGrid", QStringLiteral("Show &Grid"),
                             Qt::CTRL | Qt::Key_G, [this, &t] { Toggle(t.ShowGrid, MenuItem_ShowGrid); });
    // Checkable items show the marks that FormShow and Toggle set on them.
    for (QAction* toggle :
         {MenuItem_ShowPageNumbers, MenuItem_ShowPrintRegion, MenuItem_ShowMargins, MenuItem_ShowGrid})
        toggle->setCheckable(true);

    item(PopupMenuZoom, "MenuItem_ZoomSubFitPages", QStringLiteral("&Fit Pages"), {},
         [this] { ZoomFitPages(); });
    item(PopupMenuZoom, "MenuItem_ZoomSubPageWidth", QStringLiteral("&Page Width"), {},
         [this] { ZoomPageWidth(); });
    item(PopupMenuZoom, "MenuItem_ZoomSubWholePage", QStringLiteral("&Whole Page"), {},
         [this] { ZoomWholePage(); });
    PopupMenuZoom->addSeparator();
    item(PopupMenuZoom, "MenuItem_ZoomSubIn", QStringLiteral("&In"), {}, [this] { ZoomIn(); });
    item(PopupMenuZoom, "MenuItem_ZoomSubOut", QStringLiteral("&Out"), {}, [this] { ZoomOut(); });
    item(PopupMenuZoom, "MenuItem_ZoomSubRedraw", QStringLiteral("&Redraw"), {}, [this] { RepaintViews(); });
    PopupMenuZoom->addSeparator();
    const struct {
        const char* Name;
        const char* Caption;
        int32_t Percent;
    } fixed[] = {{"MenuItem_ZoomSub500", "&500%", 500}, {"MenuItem_ZoomSub200", "&200%", 200},
                 {"MenuItem_ZoomSub150", "150%", 150},  {"MenuItem_ZoomSub100", "&100%", 100},
                 {"MenuItem_ZoomSub75", "&75%", 75},    {"MenuItem_ZoomSub50", "50%", 50},
                 {"MenuItem_ZoomSub25", "25%", 25},     {"MenuItem_ZoomSub10", "1&0%", 10}};
    // The percentage is copied into the handler; the table is a local of this function and is gone
    // by the time the item is chosen.
    for (const auto& f : fixed)
        item(PopupMenuZoom, f.Name, QLatin1String(f.Caption), {},
             [this, p = f.Percent] { SetZoomPercent(p); });
    PopupMenuZoom->addSeparator();
    item(PopupMenuZoom, "MenuItem_ZoomSubAll", QStringLiteral("&All"), {}, [this] { ZoomFitPages(); });
}

// Null when the configuration has no printer group. Layout, zoom and painting then do nothing, so
// callers have to test the result.
TEnhancedPrinter* TPrintPreviewForm::Printer() const {
    return Configuration.Group ? Configuration.Group->Printer() : nullptr;
}

void TPrintPreviewForm::showEvent(QShowEvent* Event) {
    TServerDialog::showEvent(Event);
    FormShow();
}

// Runs whenever the window is shown. The options go to the printer before the rebuild, because the
// layout reads the printer's page measures. A printer that is not null implies a group, which
// makes the access to its options valid.
void TPrintPreviewForm::FormShow() {
    if (TEnhancedPrinter* printer = Printer())
        printer->ApplyOptions(&Configuration.Group->PrinterOptions(), &Configuration.PageOptions);
    // The flags may have changed in another preview since the menu was built, so the check marks
    // are set afresh.
    const TPreviewToggles& t = PreviewToggles();
    MenuItem_ShowGrid->setChecked(t.ShowGrid);
    MenuItem_ShowMargins->setChecked(t.ShowMargins);
    MenuItem_ShowPrintRegion->setChecked(t.ShowPrintRegion);
    MenuItem_ShowPageNumbers->setChecked(t.ShowPageNumbers);
    setWindowTitle(QStringLiteral("Preview ") + Configuration.Name + QStringLiteral(" of [") +
                   QFileInfo(Configuration.GetDocumentPath()).fileName() + u']');
    RebuildPages();
}

// Without a page layout the four counts are 1. With one, the columns and rows are the largest over
// its documents: tiles of 2 by 1 and 1 by 3 give 2 columns and 3 rows. A layout without documents
// leaves them at 0, which is why callers test for zero before using them.
void TPrintPreviewForm::LayoutCounts(int32_t& MaxColumns, int32_t& MaxRows, int32_t& Repeats,
                                     int32_t& Printouts) const {
    MaxColumns = MaxRows = 0;
    const TPageLayoutRecord* layout = Configuration.PageLayout.get();
    Repeats = layout ? layout->PageSetCount : 1;
    Printouts = layout ? layout->DocumentCount : 1;
    for (int32_t i = 0; layout && i < Printouts && i < cMaxLayoutDocuments; ++i) {
        MaxColumns = std::max(MaxColumns, layout->Entries[i].TilesX());
        MaxRows = std::max(MaxRows, layout->Entries[i].TilesY());
    }
    if (!layout) MaxColumns = MaxRows = 1;
}

void TPrintPreviewForm::RebuildPages() {
    MainView->ClearPages();
    ThumbnailView->ClearPages();
    int32_t columns = 0, rows = 0, repeats = 0, printouts = 0;
    LayoutCounts(columns, rows, repeats, printouts);
    const int32_t count = Configuration.PageCount();
    // Both views get their pages in the same order, so one index names the same page in each.
    for (int32_t k = 0; k < count; ++k) {
        MainView->AddPage()->PageIndex = k;
        ThumbnailView->AddPage()->PageIndex = k;
    }
    // The current page may have vanished with the rebuild: index 4 of what are now 3 pages becomes
    // 2. With no pages the first line gives -1 and the second brings it back to 0, so the order of
    // the two matters.
    if (CurrentPage >= count) CurrentPage = count - 1;
    if (CurrentPage < 0) CurrentPage = 0;
    // Returns the main view to the whole-page zoom, so a zoom chosen earlier does not survive a
    // rebuild.
    ShowCurrentPage();
    UpdateStatus();
    LayoutThumbnails();
}

// SetZoom gives the main view's pages one common width, so the first page speaks for the current
// zoom. The answer is 0 when there are no pages.
int32_t TPrintPreviewForm::PageWidth() const {
    const TPagePreview* first = MainView->Page(0);
    return first ? first->Width : 0;
}

int32_t TPrintPreviewForm::ZoomPercentOf(int32_t W) const {
    const TEnhancedPrinter* printer = Printer();
    if (!printer || printer->LogPixelsX <= 0) return 0;
    // Page width in pixels at 100%. For 5100 units at 600 to the inch and 96 pixels to the inch
    // this is 816, so a width of 408 is reported as 50 percent.
    const int32_t full =
        int32_t(std::lround(double(printer->PhysicalWidth) / printer->LogPixelsX * ScreenDpi));
    return full > 0 ? int32_t(std::lround(W * 100.0 / full)) : 0;
}

void TPrintPreviewForm::SetZoomPercent(int32_t Percent) {
    const TEnhancedPrinter* printer = Printer();
    if (!printer || printer->LogPixelsX <= 0) return;
    const int32_t full =
        int32_t(std::lround(double(printer->PhysicalWidth) / printer->LogPixelsX * ScreenDpi));
    // The reverse of ZoomPercentOf: 150 percent of a full width of 816 asks SetZoom for 1224
    // pixels.
    SetZoom(int32_t(std::lround(Percent / 100.0 * full)));
}

// Lays out the main view for a page width of W pixels; the other zoom commands work out a width
// and end here. Documents follow one another downwards, each repeated by its page set count, and
// within a set the tiles run in rows. The page objects are taken in that same order, so the
// generated pages must be in it too.
void TPrintPreviewForm::SetZoom(int32_t W) {
    const TEnhancedPrinter* printer = Printer();
    if (!printer || printer->PhysicalWidth <= 0) return;
    W = std::min(W, 32767);
    Edit_PreviewPercentage->setText(QString::number(ZoomPercentOf(W)));
    int32_t columns = 0, rows = 0, repeats = 0, printouts = 0;
    LayoutCounts(columns, rows, repeats, printouts);
    if (columns == 0 || rows == 0 || repeats == 0 || printouts == 0) return;
    // The content point under the cursor stays under it.
    double fx = 1.0, fy = 1.0;
    QPoint cursor;
    // The extents are the scroll maxima left by the previous zoom. Before the first layout, or
    // when either bar had nothing to scroll, there is no usable ratio and the view goes to the
    // upper left corner.
    const bool remember = FLastExtentX != 0 && FLastExtentY != 0;
    if (remember) {
        cursor = MainView->mapFromGlobal(QCursor::pos());
        fx = double(cursor.x() + MainView->HorzScrollBar->value()) / FLastExtentX;
        fy = double(cursor.y() + MainView->VertScrollBar->value()) / FLastExtentY;
    }
    for (const auto& page : MainView->Pages)
        page->BeginUpdate();
    // Ends the update on every page and repaints once the function is left. Until then the pages
    // refuse to paint, so a half-finished layout is not shown.
    struct TEnd {
        TPagePreviewPanel* View;
        ~TEnd() {
            for (const auto& page : View->Pages)
                page->EndUpdate();
            View->update();
        }
    } end{MainView};
    // The old positions were used for fx and fy above; resetting the bars any earlier would lose
    // them.
    MainView->HorzScrollBar->setValue(0);
    MainView->VertScrollBar->setValue(0);
    // The height keeps the paper's proportions: 816 pixels wide on 5100 by 6600 units gives 1056.
    // The product is formed in 64 bits because a width of 32767 times 70000 units is already more
    // than 32 bits hold.
    const int32_t h = int32_t(int64_t(W) * printer->PhysicalHeight / printer->PhysicalWidth);
    int32_t x = 15, y = 15, maxRight = 0, maxBottom = 0, k = 0;
    const TPageLayoutRecord* layout = Configuration.PageLayout.get();
    for (int32_t p = 0; p < printouts; ++p) {
        const int32_t cp = layout ? layout->Entries[p].TilesX() : 1;
        const int32_t rp = layout ? layout->Entries[p].TilesY() : 1;
        for (int32_t r = 0; r < repeats; ++r) {
            for (int32_t i = 0; i < rp; ++i) {
                for (int32_t c = 0; c < cp; ++c) {
                    // The counter moves on even where no page exists, and the empty place still
                    // takes up room in the layout.
                    TPagePreview* page = MainView->Page(k++);
                    if (page) {
                        page->Top = y;
                        page->Height = h;
                        page->Left = x;
                        page->Width = W;
                    }
                    x += W + 7;
                    maxRight = std::max(maxRight, x);
                    if (page) {
                        // Cells are cut so that they cover the gaps between pages. Those on the
                        // outer left and top reach to 0; others start 2 pixels before the page,
                        // inside the 7-pixel gap.
                        page->CellLeft = page->Left == 15 ? 0 : page->Left - 2;
                        // A set's first row has 15 pixels above it, 7 from the row before and 8
                        // added after the set. The cell above ends 7 pixels below its page and
                        // this one starts 7 before its own, so the two meet without a strip
                        // between them.
                        page->CellTop = page->Top == 15 ? 0 : (i == 0 ? page->Top - 7 : page->Top - 2);
                        page->CellPadRight = page->CellPadBottom = 7;
                    }
                }
                x = 15;
                y += h + 7;
                maxBottom = std::max(maxBottom, y);
            }
            y += 8;
        }
    }
    // The ranges have to be set before the positions, since a scroll bar cuts a value down to its
    // current maximum.
    MainView->SetScrollRanges(maxRight + 15, maxBottom + 15);
    if (remember) {
        // With the cursor at 300, the bar at 100 and an old maximum of 800, fx is 0.5. If the
        // maximum is now 1600, the bar goes to 800 - 300 = 500.
        MainView->HorzScrollBar->setValue(int32_t(std::lround(MainView->HorzScrollBar->maximum() * fx)) -
                                          cursor.x());
        MainView->VertScrollBar->setValue(int32_t(std::lround(MainView->VertScrollBar->maximum() * fy)) -
                                          cursor.y());
    }
    FLastExtentX = MainView->HorzScrollBar->maximum();
    FLastExtentY = MainView->VertScrollBar->maximum();
    FLastPosX = MainView->HorzScrollBar->value();
    FLastPosY = MainView->VertScrollBar->value();
}

void TPrintPreviewForm::ZoomFitPages() {
    const TEnhancedPrinter* printer = Printer();
    if (!printer || printer->PhysicalWidth <= 0) return;
    int32_t columns = 0, rows = 0, repeats = 0, printouts = 0;
    LayoutCounts(columns, rows, repeats, printouts);
    if (columns == 0) return;
    // Starts with the width at which the columns fill the view: two columns in 1000 pixels give
    // (1000 - 30 - 15) / 2 = 477. The loop then narrows the pages until the height fits too. The
    // zero test above protects this division.
    int32_t w = (MainView->width() - columns * 15 - 15) / columns;
    while (true) {
        const int32_t h = int32_t(std::lround(double(w) * printer->PhysicalHeight / printer->PhysicalWidth));
        const int64_t total = int64_t(rows) * (h + 15) * repeats * printouts + 15;
        // Taken off before the test, so the width finally used is 5 pixels below the one whose
        // height was checked. The lower bound of 20 ends the loop when the view is too low for the
        // pages at any size.
        w -= 5;
        if (MainView->height() > total || w < 20) break;
    }
    SetZoom(w);
}

void TPrintPreviewForm::ZoomWholePage() {
    const TEnhancedPrinter* printer = Printer();
    if (!printer || printer->PhysicalHeight <= 0) return;
    // Orientation 1 is fitted by the view's height, with the width worked out from the paper's
    // proportions; otherwise the view's width decides.
    if (printer->GetOrientation() == 1)
        SetZoom(int32_t(int64_t(MainView->height() - 45) * printer->PhysicalWidth / printer->PhysicalHeight));
    else
        SetZoom(MainView->width() - 45);
}

void TPrintPreviewForm::ZoomPageWidth() {
    // One column takes W + 37 pixels with its margins and gap. Leaving out 45 therefore keeps the
    // content 8 pixels narrower than the view, and no horizontal bar is needed.
    SetZoom(MainView->width() - 45);
}

void TPrintPreviewForm::ZoomIn() {
    // The steps of ZoomIn and ZoomOut undo each other apart from rounding: 800 goes to 1200 and
    // back. With no pages the width is 0 and nothing happens.
    if (PageWidth() > 0) SetZoom(int32_t(std::lround(PageWidth() * 1.5)));
}

void TPrintPreviewForm::ZoomOut() {
    if (PageWidth() > 0) SetZoom(int32_t(std::lround(PageWidth() / 1.5)));
}

// Zooms first, because that is what gives the cell its position, and then scrolls to the cell.
// This replaces the scroll position SetZoom derived from the cursor.
void TPrintPreviewForm::ShowCurrentPage() {
    ZoomWholePage();
    if (const TPagePreview* page = MainView->Page(CurrentPage)) {
        MainView->HorzScrollBar->setValue(page->CellLeft);
        MainView->VertScrollBar->setValue(page->CellTop);
        FLastPosX = MainView->HorzScrollBar->value();
        FLastPosY = MainView->VertScrollBar->value();
    }
}

void TPrintPreviewForm::LayoutThumbnails() {
    const TEnhancedPrinter* printer = Printer();
    ThumbnailView->VertScrollBar->setValue(0);
    if (!printer || printer->PhysicalWidth <= 0) return;
    // Thumbnails take the view's width less 40. A view of 180 gives 140, and for paper of 5100 by
    // 6600 units a height of 181, so the tops are at 10, 201, 392 and so on.
    const int32_t tw = ThumbnailView->width() - 40;
    const int32_t th = int32_t(int64_t(printer->PhysicalHeight) * tw / printer->PhysicalWidth);
    int32_t y = 10;
    for (int32_t i = 0; i < ThumbnailView->PageCount(); ++i) {
        TPagePreview* page = ThumbnailView->Page(i);
        page->Left = 10;
        page->Top = y;
        page->Width = tw;
        page->Height = th;
        page->CellLeft = 0;
        // The 10-pixel gap between two thumbnails is split between their cells, 5 below one and 5
        // above the next; the first cell reaches up to 0.
        page->CellTop = i == 0 ? y - 10 : y - 5;
        page->CellPadRight = 10;
        page->CellPadBottom = 5;
        y += th + 10;
    }
    ThumbnailView->SetScrollRanges(0, ThumbnailView->PageCount() * (th + 10) + 10);
    RepaintViews();
}

void TPrintPreviewForm::UpdateStatus() {
    if (TEnhancedPrinter* printer = Printer())
        Panel_Status->setText(QStringLiteral("Page - ") + printer->PaperNameFromId(printer->GetPaperSize()) +
                              QStringLiteral(" (") + QString::number(printer->PhysicalWidthMils) +
                              QStringLiteral(" x ") + QString::number(printer->PhysicalHeightMils) + u')');
    // Written as "3/12". HandleKeyDown reads just the leading number back, so pressing Enter on
    // the unchanged text stays on the page.
    Edit_PreviewPage->setText(QString::number(CurrentPage + 1) + u'/' +
                              QString::number(Configuration.PageCount()));
}

void TPrintPreviewForm::GoToPage(int32_t N) {
    // Pages are 0-based here. An index outside the range is ignored, so the prior and next buttons
    // have no effect at either end.
    if (N < 0 || N >= Configuration.PageCount()) return;
    const bool changed = N != CurrentPage;
    CurrentPage = N;
    if (!changed) return;
    ThumbnailView->update();
    ShowCurrentPage();
    UpdateStatus();
}

void TPrintPreviewForm::RepaintViews() {
    MainView->update();
    ThumbnailView->update();
}

void TPrintPreviewForm::Toggle(bool& Flag, QAction* Item) {
    Flag = !Flag;
    RepaintViews();
    // Choosing a checkable item flips its mark before the handler runs; setting it from the flag
    // makes the flag the one that counts.
    Item->setChecked(Flag);
}

void TPrintPreviewForm::ViewClick(TPagePreviewPanel* View, const QPoint& Point) {
    for (const auto& page : View->Pages)
        if (page->ContainsPoint(Point)) {
            const int32_t previous = CurrentPage;
            CurrentPage = page->PageIndex;
            // A thumbnail brings its page into the main view at whole-page zoom, even when it was
            // already current. A click in the main view just moves the current-page frame and
            // leaves zoom and scroll position alone.
            if (View == ThumbnailView) {
                ThumbnailView->update();
                ShowCurrentPage();
                UpdateStatus();
            } else if (CurrentPage != previous) {
                RepaintViews();
                UpdateStatus();
            }
            return;
        }
}

void TPrintPreviewForm::ViewMouseDown(TPagePreviewPanel* View, QMouseEvent* Event) {
    (void)View;
    if (Event->button() != Qt::RightButton) return;
    MainView->setCursor(Qt::ClosedHandCursor);
    // The right button's gesture: 0 is idle, 1 is pressed and undecided, 2 is panning.
    // ViewMouseMove takes it from 1 to 2 and ViewMouseUp returns it to 0.
    RightState = 1;
    FPanned = false;
    FPressPosition = Event->globalPosition().toPoint();
    FPressTime.start();
}

void TPrintPreviewForm::ViewMouseMove(TPagePreviewPanel* View, QMouseEvent* Event) {
    // ViewMouseUp processes waiting events while the state is still 1; without this test a move
    // among them could begin a pan during the release.
    if (FReleasing) return;
    WheelTarget = View;
    const QPoint position = Event->globalPosition().toPoint();
    if (RightState == 1) {
        const QPoint moved = position - FPressPosition;
        // A pan begins once the mouse has moved more than 3 pixels in both directions, or at the
        // first move after a quarter of a second. A quick move of (10, 2) stays undecided, one of
        // (4, 4) pans.
        if ((std::abs(moved.x()) > 3 && std::abs(moved.y()) > 3) || FPressTime.elapsed() > 250) {
            RightState = 2;
            // Starting from the press position makes the first step include the distance moved
            // while the gesture was undecided.
            FLastPanPosition = FPressPosition;
            View->grabMouse();
        }
    }
    if (RightState != 2) return;
    FPanned = true;
    // A step that would leave the range is dropped as a whole and not shortened: at 390 of 400, a
    // step of 20 leaves the bar at 390.
    const auto shift = [](QScrollBar* Bar, int32_t Delta) {
        const int32_t value = Bar->value() + Delta;
        if (value >= 0 && value < Bar->maximum() && value != Bar->value()) Bar->setValue(value);
    };
    // Old position minus new, so the content follows the hand: dragging 30 pixels to the left
    // scrolls 30 to the right.
    shift(View->HorzScrollBar, FLastPanPosition.x() - position.x());
    shift(View->VertScrollBar, FLastPanPosition.y() - position.y());
    FLastPanPosition = position;
}

void TPrintPreviewForm::ViewMouseUp(TPagePreviewPanel* View, QMouseEvent* Event) {
    FReleasing = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FReleasing};
    View->releaseMouse();
    if (Event->button() == Qt::RightButton) {
        MainView->setCursor(Qt::OpenHandCursor);
        // The menu belongs to a short right click, that is one released within a quarter of a
        // second that did not turn into a pan. The time limits here and in ViewMouseMove need to
        // stay in step.
        if (!FPanned && RightState != 0 && FPressTime.elapsed() < 250) {
            QApplication::processEvents();
            PopupAt(*PopupMenu);
        }
    }
    RightState = 0;
}

void TPrintPreviewForm::PopupAt(QMenu& Menu) {
    if (&Menu == PopupMenu)
        MenuItem_Configuration->setVisible(Configuration.HasCapability(eOutputCanPropertiesForm));
    // A hook, when set, takes over showing the menu; the visibility of the configuration item has
    // been settled by then.
    if (MenuPopupHook) return MenuPopupHook(Menu);
    Menu.popup(QCursor::pos());
}

void TPrintPreviewForm::Wheel(QWheelEvent* Event) {
    Event->accept();
    // One fixed step of 20 per event, in which only the direction of the turn matters and not its
    // size.
    const int32_t step = Event->angleDelta().y() < 0 ? 20 : -20;
    const Qt::KeyboardModifiers modifiers = Event->modifiers();
    if (modifiers == Qt::NoModifier) {
        WheelTarget->VertScrollBar->setValue(WheelTarget->VertScrollBar->value() + step);
    } else if (modifiers == Qt::ShiftModifier) {
        WheelTarget->HorzScrollBar->setValue(WheelTarget->HorzScrollBar->value() + step);
    } else if (modifiers == Qt::ControlModifier && WheelTarget == MainView && PageWidth() > 0) {
        // Turning the wheel up enlarges and down reduces by a tenth. It works over the main view
        // alone, since the thumbnails have no zoom of their own.
        SetZoom(int32_t(std::lround(step < 0 ? PageWidth() * 1.1 : PageWidth() / 1.1)));
    }
}

bool TPrintPreviewForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Wheel) {
        Wheel(static_cast<QWheelEvent*>(Event));
        // Stops the event here, so a scroll bar or edit box does not react to the same turn a
        // second time.
        return true;
    }
    if (Event->type() == QEvent::KeyPress) {
        HandleKeyDown(qobject_cast<QWidget*>(Watched), static_cast<QKeyEvent*>(Event));
        // A key HandleKeyDown has used goes no further; one it ignored continues to the control,
        // which is how digits reach the edit boxes.
        return Event->isAccepted();
    }
    return TServerDialog::eventFilter(Watched, Event);
}

// The tests run from special to general: Enter in the two boxes, Escape, the menu keys, then the
// shortcuts. Whatever is used must be accepted, because eventFilter decides by that.
void TPrintPreviewForm::HandleKeyDown(QWidget* Control, QKeyEvent* Event) {
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && Control == Edit_PreviewPage) {
        const int32_t v = LeadingNumber(Edit_PreviewPage->text());
        // The box counts from 1. Text without a leading number is left alone, and a 0 becomes page
        // -1, which GoToPage ignores.
        if (v >= 0) GoToPage(v - 1);
        return Event->accept();
    }
    if (enter && Control == Edit_PreviewPercentage) {
        const int32_t v = LeadingNumber(Edit_PreviewPercentage->text());
        if (v >= 0) SetZoomPercent(v);
        return Event->accept();
    }
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return Event->accept();
    }
    if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier) {
        PopupAt(*PopupMenu);
        return Event->accept();
    }
    // A plain Z opens the zoom menu except in an edit box, where it is typing; F11 opens it from
    // there too.
    if ((Event->key() == Qt::Key_Z && Event->modifiers() == Qt::NoModifier &&
         !qobject_cast<QLineEdit*>(Control)) ||
        Event->key() == Qt::Key_F11) {
        PopupAt(*PopupMenuZoom);
        return Event->accept();
    }
    // The key as a shortcut of the context menu.
    const QKeySequence pressed(Event->keyCombination());
    for (QAction* action : PopupMenu->actions())
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed && action->isEnabled()) {
            action->trigger();
            return Event->accept();
        }
    Event->ignore();
}

void TPrintPreviewForm::PageSetup() {
    TPrinterOptions* options = Configuration.Group ? &Configuration.Group->PrinterOptions() : nullptr;
    if (options) {
        // Filled in before the dialog opens, so that it can offer a page range and the current
        // page. Without a group there are no options to fill, and the dialog is shown all the
        // same.
        options->PageCount = Configuration.PageCount();
        options->AllowPageRange = options->AllowCurrentPage = true;
    }
    if (ShowPageSetupDialog(Configuration, 0) != ePageSetupAction_None) {
        Configuration.BuildPages();
        RebuildPages();
    }
}

// Asks for the print settings, brings the preview up to date with them and prints the chosen
// pages. Without a group nothing happens.
void TPrintPreviewForm::Print() {
    if (!Configuration.Group) return;
    TPrinterOptions& options = Configuration.Group->PrinterOptions();
    options.PageCount = Configuration.PageCount();
    options.AllowPageRange = options.AllowCurrentPage = true;
    // Sets the page count back to 0 on every way out, a cancelled dialog included.
    struct TReset {
        TPrinterOptions& O;
        ~TReset() { O.PageCount = 0; }
    } reset{options};
    if (!ShowPrintDialog(*Configuration.Group, ePrintDialog_All, &Configuration.PageOptions)) return;
    // The dialog can change what the pages look like, so they are built again before printing. The
    // rebuild also brings CurrentPage back into range for the case below.
    Configuration.BuildPages();
    RebuildPages();
    TPrinterOptions& chosen = Configuration.Group->PrinterOptions();
    switch (chosen.PrintRange) {
    case TPrinterOptions::eCurrentPage:
        Configuration.PrintPage(CurrentPage);
        break;
    case TPrinterOptions::ePageRange:
        // The dialog's range counts from 1 and the pages from 0: 2 to 4 prints the indexes 1 to 3.
        Configuration.PrintPageRange(chosen.PrintRangeFirst - 1, chosen.PrintRangeLast - 1);
        break;
    default:
        Configuration.PrintPages();
        break;
    }
}

void TPrintPreviewForm::SetupPrinter() {
    if (!Configuration.Group) return;
    if (!ShowPrintDialog(*Configuration.Group, ePrintDialog_All, &Configuration.PageOptions)) return;
    TEnhancedPrinter* printer = Printer();
    // The preview is rebuilt just for a usable printer; otherwise the pages shown so far remain.
    if (printer && printer->IsUsable()) {
        Configuration.BuildPages();
        RebuildPages();
    }
}

void TPrintPreviewForm::Configure() {
    if (!Configuration.HasCapability(eOutputCanPropertiesForm)) return;
    // Kept because the document path is put back once the generation has ended. The guard below
    // does both in that order, also when the user cancels, and after BuildPages has run.
    const QString kept = Configuration.DocumentPath;
    const bool opened = Configuration.BeginGeneration();
    struct TEnd {
        TOutputConfiguration& O;
        bool Opened;
        QString Kept;
        ~TEnd() {
            O.EndGeneration(Opened);
            O.DocumentPath = Kept;
        }
    } end{Configuration, opened, kept};
    if (Configuration.ConfigureGenerator()) {
        Configuration.BuildPages();
        RebuildPages();
    }
}

void TPrintPreviewForm::Copy() {
    Configuration.CopyPageToClipboard(CurrentPage);
}

void TPrintPreviewForm::ExportMetafiles() {
    // The folder dialog starts in the project's output folder. If that is empty or not there, the
    // document's own folder is tried, and after it the user's pictures folder.
    QString start;
    if (TProject* project = Configuration.GetProject()) start = project->GetOutputPath().trimmed();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QFileInfo(Configuration.GetDocumentPath()).absolutePath();
    if (!QFileInfo(start).isDir()) start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QString folder = RunBrowseForFolderDialog(QStringLiteral("Choose folder for metafiles"), start).trimmed();
    // An empty answer means that no folder was chosen, and nothing is written.
    if (folder.isEmpty()) return;
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString document = QFileInfo(Configuration.GetDocumentPath()).fileName();
    const int32_t count = Configuration.PageCount();
    try {
        // The document's name without its last extension goes into the call, so "board.v2.pcb"
        // passes "board.v2". An exception ends the export with a message, and the success text
        // below is skipped.
        Configuration.SavePagesAsPictures(folder, QFileInfo(document).completeBaseName());
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Failed to write Metafiles to :") + folder);
        return;
    }
    const QString saved =
        count == 1 ? QStringLiteral("Saved  Metafile")
                   : QStringLiteral("Saved ") + QString::number(count) + QStringLiteral(" Metafiles");
    ShowInfo(saved + QStringLiteral(" for ") + document + QStringLiteral("\r\rTo : ") + folder);
}

} // namespace atlasdesk
