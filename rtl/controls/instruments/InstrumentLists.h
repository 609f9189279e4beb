// A list box dressed as an instrument display: no border, the face of an instrument panel
// as its background, LED glyphs as check boxes, the plate's button colour as selection
// colour, an instrument scroll bar and smooth text. It follows the style of its plate.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentScrolls.h"

class TCustomInstrumentListBox : public QWidget, public TNonRefCountedObject<IDependsOnPanelStyle> {
public:
    explicit TCustomInstrumentListBox(QWidget* Parent = nullptr);

    int Count() const { return static_cast<int>(FItems.size()); }
    QStringList Items() const;
    void SetItems(const QStringList& Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int Index) const { return FItems.at(static_cast<size_t>(Index)).State; }
    void SetState(int Index, TCheckBoxState Value);
    // With AllowGrayed a click on a check box steps unchecked, checked, grayed.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    // With MultiSelect each row is selected on its own and a click toggles it; without, the
    // row at ItemIndex is the selection. Turning it off drops the rows' own selections.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    bool UseCheckBoxes() const { return FUseCheckBoxes; }
    void SetUseCheckBoxes(bool Value);
    TInstrumentCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TInstrumentCheckStyle Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    QMargins Padding{5, 5, 3, 3};
    TColor FontColor = clBlack;
    TInstrumentPanelStyle PanelStyle() const { return FPanelStyle; }
    TDisplayStyle DisplayStyle() const { return FDisplayStyle; }
    // Row height: ItemHeight, at least the glyph with check boxes.
    int RowHeight() const;
    // Width of the check area at the start of each row.
    int CheckAreaWidth() const;
    QRect ItemsClientRect() const;
    int ItemAt(QPoint P) const;
    TCustomInstrumentScrollBar* ScrollBar() const { return FScrollBar; }

    std::function<void()> OnClick;
    std::function<void(int Index)> OnClickCheck;

    void UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    struct TItem {
        QString Text;
        TCheckBoxState State = cbUnchecked;
        bool Selected = false;
    };
    void StepState(int Index);
    void UpdateScrollBar();
    int VisibleRows() const;

    std::vector<TItem> FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
    bool FUseCheckBoxes = false;
    bool FAllowGrayed = false;
    bool FMultiSelect = false;
    TInstrumentCheckStyle FCheckStyle = icsRed;
    int FItemHeight = 16;
    TInstrumentPanelStyle FPanelStyle = ipsDarkGray;
    TDisplayStyle FDisplayStyle = dsGray;
    TCustomInstrumentScrollBar* FScrollBar = nullptr;
    // The face keeps its grain between repaints.
    QImage FFace;
    QString FFaceKey;
};

class TInstrumentListBox : public TCustomInstrumentListBox {
public:
    using TCustomInstrumentListBox::TCustomInstrumentListBox;
};
