#include "rtl/controls/XPCheckSet.h"

#include <algorithm>

TXPCheckBoxItem::TXPCheckBoxItem(TXPCheckBoxesControl* Owner)
    : FOwner(Owner)
    , FCheckBox(new TXPCheckBox(Owner)) {
    FCheckBox->OnClick = [this] {
        if (OnClick) OnClick();
    };
    FCheckBox->show();
}

QString TXPCheckBoxItem::Caption() const {
    return FCheckBox->text();
}

void TXPCheckBoxItem::SetCaption(const QString& Value) {
    FCheckBox->setText(Value);
    FOwner->MeasureCheckBoxes();
}

bool TXPCheckBoxItem::Checked() const {
    return FCheckBox->Checked();
}

void TXPCheckBoxItem::SetChecked(bool Value) {
    FCheckBox->SetChecked(Value);
}

bool TXPCheckBoxItem::Enabled() const {
    return FCheckBox->isEnabled();
}

void TXPCheckBoxItem::SetEnabled(bool Value) {
    FCheckBox->setEnabled(Value);
}

void TXPCheckBoxItem::SetVisible(bool Value) {
    FVisible = Value;
    FCheckBox->setVisible(Value);
    FOwner->ArrangeCheckBoxes();
}

void TXPCheckBoxItem::Assign(const TXPCheckBoxItem& Source) {
    FCheckBox->setText(Source.Caption());
    SetChecked(Source.Checked());
    SetEnabled(Source.Enabled());
    FVisible = Source.FVisible;
    FCheckBox->setVisible(FVisible);
    OnClick = Source.OnClick;
    FOwner->MeasureCheckBoxes();
}

TXPCheckBoxesControl::TXPCheckBoxesControl(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 41);
}

TXPCheckBoxesControl::~TXPCheckBoxesControl() {
    // The items' boxes are children; the set lays nothing out while it goes.
    FUpdateCount = 1;
    FItems.clear();
}

TXPCheckBoxItem* TXPCheckBoxesControl::Add(const QString& Caption) {
    FItems.push_back(std::unique_ptr<TXPCheckBoxItem>(new TXPCheckBoxItem(this)));
    FItems.back()->SetCaption(Caption);
    return FItems.back().get();
}

void TXPCheckBoxesControl::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    delete FItems[size_t(Index)]->FCheckBox;
    FItems.erase(FItems.begin() + Index);
    ArrangeCheckBoxes();
}

TXPCheckBoxItem* TXPCheckBoxesControl::Items(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TXPCheckBoxesControl::SetItems(int Index, const TXPCheckBoxItem& Item) {
    TXPCheckBoxItem* target = Items(Index);
    if (target && target != &Item) target->Assign(Item);
}

void TXPCheckBoxesControl::SetColumns(int Value) {
    FColumns = std::max(1, Value);
    ArrangeCheckBoxes();
}

bool TXPCheckBoxesControl::Checked(int Index) const {
    return Items(Index) && Items(Index)->Checked();
}

void TXPCheckBoxesControl::SetChecked(int Index, bool Value) {
    if (TXPCheckBoxItem* item = Items(Index)) item->SetChecked(Value);
}

bool TXPCheckBoxesControl::CBEnabled(int Index) const {
    return Items(Index) && Items(Index)->Enabled();
}

void TXPCheckBoxesControl::SetCBEnabled(int Index, bool Value) {
    if (TXPCheckBoxItem* item = Items(Index)) item->SetEnabled(Value);
}

void TXPCheckBoxesControl::EndUpdate() {
    const int was = FUpdateCount--;
    if (was != 1) return;
    if (FMeasurePending)
        MeasureCheckBoxes();
    else if (FArrangePending)
        ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::MeasureCheckBoxes() {
    FMeasurePending = FUpdateCount > 0;
    if (FMeasurePending) return;
    ++FMeasureCount;
    for (const auto& item : FItems) {
        const int textWidth = QFontMetrics(item->FCheckBox->font()).horizontalAdvance(item->Caption());
        item->FCheckBox->resize(13 + 3 + textWidth + 4,
                                std::max(17, QFontMetrics(item->FCheckBox->font()).height() + 2));
    }
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::ArrangeCheckBoxes() {
    FArrangePending = FUpdateCount > 0;
    if (FArrangePending) return;
    ++FArrangeCount;
    std::vector<TXPCheckBox*> boxes;
    for (const auto& item : FItems)
        if (item->FVisible) boxes.push_back(item->FCheckBox);
    if (boxes.empty()) return;
    const int rows = (int(boxes.size()) + FColumns - 1) / FColumns;
    const int columnWidth = width() / FColumns;
    const int rowHeight = boxes.front()->height() + 2;
    QWidget* previous = nullptr;
    for (int i = 0; i < int(boxes.size()); ++i) {
        boxes[size_t(i)]->move((i / rows) * columnWidth, (i % rows) * rowHeight);
        if (previous) QWidget::setTabOrder(previous, boxes[size_t(i)]);
        previous = boxes[size_t(i)];
    }
}

void TXPCheckBoxesControl::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    ArrangeCheckBoxes();
}
