// The print preview: the generated pages of one output, small in a thumbnail column and
// zoomed in the main view as the printer tiles them, with zoom steps, panning, overlays
// (inch grid, print region, page numbers), page setup, printing, copying and the export of
// the pages as pictures. Every page paints through an off-screen bitmap of its own.
#pragma once

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QScrollBar;
class QSplitter;

namespace atlasdesk {

class TOutputConfiguration;
class TEnhancedPrinter;
class TPagePreviewPanel;
class TPrintPreviewForm;

class TPagePreview {
public:
    explicit TPagePreview(TPagePreviewPanel* APanel)
        : Panel(APanel) {}
    TPagePreviewPanel* Panel;
    QImage Bitmap; // only grows
    int32_t Top = 0, Height = 0, Left = 0, Width = 0;
    int32_t CellLeft = 0, CellTop = 0, CellPadRight = 0, CellPadBottom = 0;
    int32_t PageIndex = -1;
    int32_t UpdateCount = 0;
    float Scale = 1.0f;
    QRect PrintRect;

    QRect CellRect() const;
    QRect CellScreenRect() const;
    bool IsVisible() const;
    bool ContainsPoint(const QPoint& Point) const { return CellScreenRect().contains(Point); }
    void PaintPage(QPainter& ViewPainter);
    void BeginUpdate() { ++UpdateCount; }
    void EndUpdate();

private:
    void DrawPage(QPainter& Painter);
};

class TPagePreviewPanel : public QWidget {
public:
    TPagePreviewPanel(TPrintPreviewForm* AForm, bool AIsThumbnailView, QWidget* Parent);
    TPrintPreviewForm* Form;
    const bool IsThumbnailView;
    std::vector<std::unique_ptr<TPagePreview>> Pages;
    QScrollBar* HorzScrollBar = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    QWidget* BottomContainer = nullptr;
    QWidget* RightContainer = nullptr;
    QWidget* Corner = nullptr;

    TPagePreview* AddPage();
    void ClearPages() { Pages.clear(); }
    int32_t PageCount() const { return int32_t(Pages.size()); }
    TPagePreview* Page(int32_t Index) const;
    void SetScrollRanges(int32_t HorzMax, int32_t VertMax);
    void PaintAll(QPainter& Painter);
    QRect VisibleRect() const;
    // The scroll position of each bar while it is shown, else 0.
    QPoint ScrollOffset() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    bool FChangingRanges = false;
    bool FPaintingAll = false;
    int32_t FHorzMax = 0, FVertMax = 0;
};

class TPrintPreviewForm : public TServerDialog {
public:
    explicit TPrintPreviewForm(TOutputConfiguration& AConfiguration, QWidget* Owner = nullptr);
    ~TPrintPreviewForm() override;

    TOutputConfiguration& Configuration;
    int32_t CurrentPage = 0;
    TPagePreviewPanel* ThumbnailView = nullptr;
    TPagePreviewPanel* MainView = nullptr;
    TPagePreviewPanel* WheelTarget = nullptr;
    QSplitter* Splitter = nullptr;

    void FormShow();
    void RebuildPages();
    void SetZoom(int32_t W);
    void SetZoomPercent(int32_t Percent);
    int32_t ZoomPercentOf(int32_t W) const;
    void ZoomFitPages();
    void ZoomWholePage();
    void ZoomPageWidth();
    void ZoomIn();
    void ZoomOut();
    void ShowCurrentPage();
    void LayoutThumbnails();
    void UpdateStatus();
    void GoToPage(int32_t N);
    void RepaintViews();
    void HandleKeyDown(QWidget* Control, QKeyEvent* Event);
    void ViewClick(TPagePreviewPanel* View, const QPoint& Point);
    void ViewMouseDown(TPagePreviewPanel* View, QMouseEvent* Event);
    void ViewMouseMove(TPagePreviewPanel* View, QMouseEvent* Event);
    void ViewMouseUp(TPagePreviewPanel* View, QMouseEvent* Event);
    void Wheel(QWheelEvent* Event);
    void Toggle(bool& Flag, QAction* Item);
    void PageSetup();
    void Print();
    void SetupPrinter();
    void Configure();
    void ExportMetafiles();
    void Copy();
    // The printer the pages are laid out for; nil without one.
    TEnhancedPrinter* Printer() const;
    // Main-view page width; 0 without pages.
    int32_t PageWidth() const;
    // The largest column and row counts of the printouts, the repeat count and the
    // printout count.
    void LayoutCounts(int32_t& MaxColumns, int32_t& MaxRows, int32_t& Repeats, int32_t& Printouts) const;
    // The screen's horizontal pixels per inch; replaceable for tests.
    static int32_t ScreenDpi;
    // The right-button panning state: 0 idle, 1 pressed, 2 panning.
    int32_t RightState = 0;
    // True when the context menu was asked for (tests see it instead of a menu).
    std::function<void(QMenu&)> MenuPopupHook;

    QWidget* Panel_Main = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Edit_PreviewPercentage = nullptr;
    QLineEdit* Edit_PreviewPage = nullptr;
    QLabel* Panel_Status = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* PopupMenuZoom = nullptr;
    QAction* MenuItem_Copy = nullptr;
    QAction* MenuItem_Export = nullptr;
    QAction* MenuItem_Properties = nullptr;
    QAction* MenuItem_Print = nullptr;
    QAction* SetupPrinter1 = nullptr;
    QAction* MenuItem_Configuration = nullptr;
    QAction* MenuItem_ZoomFitPages = nullptr;
    QAction* MenuItem_ZoomPageWidth = nullptr;
    QAction* MenuItem_ZoomWholePage = nullptr;
    QAction* MenuItem_ZoomIn = nullptr;
    QAction* MenuItem_ZoomOut = nullptr;
    QAction* MenuItem_ZoomRefresh = nullptr;
    QAction* MenuItem_ShowPageNumbers = nullptr;
    QAction* MenuItem_ShowPrintRegion = nullptr;
    QAction* MenuItem_ShowMargins = nullptr;
    QAction* MenuItem_ShowGrid = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Close = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildMenus();
    void PopupAt(QMenu& Menu);
    int32_t FLastExtentX = 0, FLastExtentY = 0, FLastPosX = 0, FLastPosY = 0;
    QPoint FPressPosition;
    QPoint FLastPanPosition;
    QElapsedTimer FPressTime;
    bool FReleasing = false;
    bool FPanned = false;
};

// The four overlays, shared by every preview window while the process runs.
struct TPreviewToggles {
    bool ShowGrid = false;
    bool ShowMargins = false;
    bool ShowPrintRegion = false;
    bool ShowPageNumbers = false;
};
TPreviewToggles& PreviewToggles();

} // namespace atlasdesk
