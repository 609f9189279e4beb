// A set of themed check boxes laid out in as many columns as fit the control's width, each
// box sized to its caption; changes batched between BeginUpdate and EndUpdate are measured
// and laid out once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPControls.h"

class TXPCheckBoxesControl;

// One check box of the set and the values an assignment copies.
class TXPCheckBoxItem {
public:
    QString Caption() const;
    void SetCaption(const QString& Value);
    bool Checked() const;
    void SetChecked(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    std::function<void()> OnClick;
    TXPCheckBox* CheckBox() const { return FCheckBox; }
    // Caption, checked, enabled, visible and click handler.
    void Assign(const TXPCheckBoxItem& Source);

private:
    friend class TXPCheckBoxesControl;
    explicit TXPCheckBoxItem(TXPCheckBoxesControl* Owner);
    TXPCheckBoxesControl* FOwner;
    TXPCheckBox* FCheckBox; // a child of the set
    bool FVisible = true;
};

// Where the columns of a set go: Columns columns of the given widths, item i in column
// i mod Columns and row i div Columns.
struct TCheckBoxColumns {
    int Columns = 0;
    std::vector<int> Widths;
};
// The most columns (at most one per box) whose rows all fit in Width; one column always
// does. With EqualColumns every column is as wide as the widest box, else as its widest.
TCheckBoxColumns FitCheckBoxColumns(const std::vector<int>& BoxWidths, int Width, bool EqualColumns);
// The size of a check box whose caption measures TextWidth x TextHeight.
QSize CheckBoxSizeFor(int TextWidth, int TextHeight, int HorizontalGap);

class TXPCheckBoxesControl : public TXPCustomControl {
public:
    explicit TXPCheckBoxesControl(QWidget* Parent = nullptr);
    ~TXPCheckBoxesControl() override;

    TXPCheckBoxItem* Add(const QString& Caption);
    void Delete(int Index);
    int Count() const { return int(FItems.size()); }
    TXPCheckBoxItem* Items(int Index) const;
    // Item Index takes over Item's values unless it is that item.
    void SetItems(int Index, const TXPCheckBoxItem& Item);
    // Moves an item to another place in the order (and the layout).
    void SetIndex(int Index, int NewIndex);
    // The number of columns of the last layout.
    int Columns() const { return FColumns; }

    // taRightJustify: the box at the left of its caption, boxes left-aligned in their
    // column; taLeftJustify: the box at the right, boxes right-aligned.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // How AutoSize follows the side the set is docked to.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value) { FAlign = Value; }
    bool EqualColumns() const { return FEqualColumns; }
    void SetEqualColumns(bool Value);
    int HorizontalGap() const { return FHorizontalGap; }
    void SetHorizontalGap(int Value);
    int VerticalGap() const { return FVerticalGap; }
    void SetVerticalGap(int Value);
    int RowHeight() const { return FRowHeight; }

    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    // False, and no effect, outside the items.
    bool CBEnabled(int Index) const;
    void SetCBEnabled(int Index, bool Value);

    void BeginUpdate() { ++FUpdateCount; }
    // The outermost one runs what the batch asked for: the measuring (with the layout), or
    // the layout alone.
    void EndUpdate();
    // Sizes every box to its caption, then lays them out.
    void MeasureCheckBoxes();
    // Places the visible boxes in columns, sets the tab order and, with AutoSize, the size.
    void ArrangeCheckBoxes();
    int MeasureCount() const { return FMeasureCount; }
    int ArrangeCount() const { return FArrangeCount; }
    void AppearanceChanged() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    QSize MeasureCaption(const TXPCheckBoxItem& Item) const;

    std::vector<std::unique_ptr<TXPCheckBoxItem>> FItems;
    TAlignment FAlignment = taRightJustify;
    bool FAutoSize = false;
    TAlign FAlign = alNone;
    bool FEqualColumns = true;
    int FHorizontalGap = 8;
    int FVerticalGap = 0;
    int FRowHeight = 17;
    int FColumns = 0;
    int FUpdateCount = 0;
    bool FDestroying = false;
    bool FMeasurePending = false;
    bool FArrangePending = false;
    int FMeasureCount = 0;
    int FArrangeCount = 0;
};
