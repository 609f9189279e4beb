// The output job's editor: the job's outputs by category in the left grid, its media in the
// right one, and between them the splitter that draws a wire from every output enabled on the
// selected medium to that medium. Names, data sources, variants and the outputs' numbers on
// the medium are edited in place; keys, clicks and drags become the job's commands and runs;
// the menus are the host's, asked for by name. The job is the only source of truth: every
// change goes to it, and the rows are renewed from it.
#pragma once

#include <vector>

#include <QString>

#include "rtl/plugin/forms/RT_PanelForms.h"

class QKeyEvent;
class QPainter;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TJobManagerDocument;
class TOutputConfiguration;
class TOutputMedium;

// Kinds of the grids' rows (the item's role Qt::UserRole).
enum TJobRowKind : int {
    eJobRow_Category,
    eJobRow_AddOutput,
    eJobRow_Output,
    eJobRow_Medium,
    eJobRow_AddMedium,
};

// The wire colour (red 112, green 176, blue 112).
inline constexpr unsigned cJobWireColor = 0x70B070;

class TJobManagerForm : public TServerEditorForm {
public:
    explicit TJobManagerForm(TJobManagerDocument& ADocument);
    ~TJobManagerForm() override;

    // Both grids from the job.
    void RebuildContent();
    QTreeWidgetItem* AddOutputRow(TOutputConfiguration* Output);
    // Before Before's row; before the add row for none.
    QTreeWidgetItem* AddMediumRow(TOutputMedium* Medium, TOutputMedium* Before = nullptr);
    // Every output row's Enabled cell for the selected medium, the run button, the grids and the wires.
    void RefreshEnabledNumbers();
    void ToggleEnabled(TOutputConfiguration* Output);

    // ---- rows
    static TJobRowKind RowKind(const QTreeWidgetItem* Row);
    static TOutputConfiguration* OutputOf(const QTreeWidgetItem* Row);
    static TOutputMedium* MediumOf(const QTreeWidgetItem* Row);
    QTreeWidgetItem* RowOf(const TOutputConfiguration* Output) const;
    QTreeWidgetItem* RowOf(const TOutputMedium* Medium) const;
    QTreeWidgetItem* CategoryRow(int32_t Category) const;
    TOutputMedium* SelectedMedium() const;
    TOutputConfiguration* FocusedOutput() const;
    std::vector<TOutputConfiguration*> SelectedOutputs() const;
    void SelectMedium(TOutputMedium* Medium);

    // ---- what the painting shows
    // The cell's text, and whether it has the disabled look (greyed).
    bool CellDisabled(const QTreeWidgetItem* Row, int Column) const;
    // The rows a wire starts at: a collapsed category holding an enabled output, else each
    // enabled output with its data source.
    std::vector<QTreeWidgetItem*> WireSources() const;
    void PaintWires(QPainter& Painter, QWidget& Splitter) const;

    // ---- drags
    // A medium dragged onto Row (its upper half or lower half): the pair of rows around the
    // insertion point, none when there is no insertion point.
    bool MediumDropAllowed(const TOutputMedium* Dragged, QTreeWidgetItem* Row, bool UpperHalf) const;
    void DropMedium(TOutputMedium* Dragged, QTreeWidgetItem* Row, bool UpperHalf);
    bool OutputsDropAllowed(QTreeWidgetItem* Row) const;
    // The selected outputs dropped on a media row (enabled there) or elsewhere (a new medium
    // of the one kind that fits, or the drag-drop menu when several do).
    void DropOutputs(QTreeWidgetItem* Row);

    // ---- keys and the run button
    // Answers whether the key was the editor's; the others go to the host.
    bool MainGridKey(QKeyEvent& Key);
    bool MediaGridKey(QKeyEvent& Key);
    void RunButtonClick();
    void RunSelectedMedium();
    // The host menu asked for last (also without a host to show it).
    QString LastHostMenu;
    void ShowHostMenu(const QString& Name);
    void ShowInsertOutputMenu();
    // Opens the in-place editor of a cell of the main grid (Enabled: the number).
    void EditCell(QTreeWidgetItem* Row, int Column);
    bool EnabledEditAllowed = false;
    // The media grid's last medium row before the add row took the focus.
    TOutputMedium* LastMedium = nullptr;
    int32_t StoredMediaWidth = 200;

    TJobManagerDocument& Document;
    QWidget* MainPanel = nullptr;
    QWidget* Frame_MainGrid = nullptr;
    QWidget* Frame_OutputMedia = nullptr;
    QTreeWidget* MainGrid = nullptr;
    QTreeWidget* OutputMediaGrid = nullptr;
    QSplitter* Splitter = nullptr;
    QPushButton* RunButton = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MediumFocusChanged(QTreeWidgetItem* Now, QTreeWidgetItem* Previous);
    void OutputFocusChanged();
    void UpdateRunButton();
    void FillOutputRow(QTreeWidgetItem* Row, TOutputConfiguration* Output);
    // The main grid's text columns widened to what their rows hold.
    void FitMainGridColumns();
    bool FRebuilding = false;
};

} // namespace atlasdesk
