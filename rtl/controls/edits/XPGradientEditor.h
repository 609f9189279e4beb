// The gradient editor: colour stops (a position 0..100 and a colour each) shown as handles
// under a preview strip; a click on the strip below adds a stop, a handle drags along it
// and, dragged away, deletes its stop; the selected stop takes a colour or a position typed
// in. The dialog works on a copy and writes it back only on OK.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "platform/Color.h"

class QLineEdit;
class QPushButton;
class TXPGroupBox;
class TXPLabel;

struct TGradientColorStop {
    int Position = 0;
    TColor Color = 0;
    bool operator==(const TGradientColorStop&) const = default;
};

// Stops kept in position order; a stop inserted where one is recolours that one.
class TGradientStops {
public:
    const std::vector<TGradientColorStop>& Stops() const { return FStops; }
    int Count() const { return int(FStops.size()); }
    TGradientColorStop& operator[](int Index) { return FStops[size_t(Index)]; }
    int InsertColorStop(int Position, TColor Color);
    int FindColorStopIndex(int Position) const;
    void RemoveColorStop(int Position);
    void SortColorStops();
    // The colour at a position, stops blended linearly; black without stops.
    TColor ColorAt(double Position) const;
    bool operator==(const TGradientStops&) const = default;

private:
    std::vector<TGradientColorStop> FStops;
};

// Sample geometry: the handle's left edge for a position, and the position under an x.
int GradientPositionToX(int Position, int SampleLeft, int SampleWidth);
int GradientXToPosition(int X, int SampleLeft, int SampleWidth);

class TGradientEditorForm;

class TColorStopHandle : public QWidget {
public:
    TColorStopHandle(TGradientEditorForm* Form, QWidget* Parent);
    int StopPosition = 0;
    TColor StopColor = 0;
    bool Selected = false;
    bool Dragging() const { return FDragging; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TGradientEditorForm* FForm;
    bool FDragging = false;
    int FStartLeft = 0;
    int FStartX = 0;
};

class TGradientEditorForm : public QDialog {
public:
    explicit TGradientEditorForm(QWidget* Parent = nullptr);

    void LoadGradient(const TGradientStops& Gradient);
    const TGradientStops& Working() const { return FWorking; }

    QWidget* Panel_Main;
    QWidget* Gradient_Sample;
    QWidget* Area_Hint;
    TXPGroupBox* Group_Stops;
    QWidget* Area_Color;
    QPushButton* Button_Color;
    QLineEdit* Edit_Location;
    QPushButton* Button_Delete;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    // The standard colours by name; Button_Color opens it for the selected stop.
    class QMenu* Popup_Colors;

    // The handles, one per stop in stop order after each rebuild.
    const std::vector<TColorStopHandle*>& Handles() const { return FHandles; }
    TColorStopHandle* SelectedHandle() const { return FSelected; }
    // A click on the hint strip at x (Panel_Main's coordinates).
    void AddStopAt(int X);
    void MoveStop(TColorStopHandle* Handle, int Value);
    void DeleteSelected();
    void SetSelectedColor(TColor Color);
    // Dragging a handle: its new left edge and whether it is still over the drop zone.
    void DragHandle(TColorStopHandle* Handle, int Left, bool InZone);
    void DropHandle(TColorStopHandle* Handle);
    void BeginDrag(TColorStopHandle* Handle);
    void SelectHandle(TColorStopHandle* Handle);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TColorStopHandle;
    void RebuildHandles(int SelectedPosition);
    void ShowSelection(TColorStopHandle* Handle);
    void PaintSample(class QPainter& Canvas);
    // The working stops with a dragged stop that is over the strip.
    TGradientStops Shown() const;

    TGradientStops FWorking;
    std::vector<TColorStopHandle*> FHandles; // children of Panel_Main
    TColorStopHandle* FSelected = nullptr;
    bool FSettingLocation = false;
    TGradientColorStop FDragStop;
    bool FDragInZone = false;
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TGradientEditorForm& Form)> GradientEditorRunner;
// Picks a colour for the selected stop (a click on its colour): the host's colour dialog
// through "Client:RunCommonDialog", or the runtime's without a host; false when cancelled.
extern std::function<bool(TColor& Color)> GradientColorPicker;

// Edits Gradient in the dialog; true, and Gradient changed, only when OK closes it.
bool EditGradient(TGradientStops& Gradient, QWidget* Parent = nullptr);
