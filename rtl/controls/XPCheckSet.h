// A set of themed check boxes laid out in columns, with changes batched between
// BeginUpdate and EndUpdate so that a batch is measured and laid out once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rtl/controls/WinXPButtons.h"
#include "rtl/controls/XPControls.h"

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
    int Columns() const { return FColumns; }
    void SetColumns(int Value);

    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    // False, and no effect, outside the items.
    bool CBEnabled(int Index) const;
    void SetCBEnabled(int Index, bool Value);

    void BeginUpdate() { ++FUpdateCount; }
    // The outermost one runs what the batch asked for: the measuring (with the layout), or
    // the layout alone.
    void EndUpdate();
    void MeasureCheckBoxes();
    void ArrangeCheckBoxes();
    int MeasureCount() const { return FMeasureCount; }
    int ArrangeCount() const { return FArrangeCount; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    std::vector<std::unique_ptr<TXPCheckBoxItem>> FItems;
    int FColumns = 1;
    int FUpdateCount = 0;
    bool FMeasurePending = false;
    bool FArrangePending = false;
    int FMeasureCount = 0;
    int FArrangeCount = 0;
};
