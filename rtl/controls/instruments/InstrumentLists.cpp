#include "rtl/controls/instruments/InstrumentLists.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"

namespace {
constexpr int cScrollWidth = 14;
}

TCustomInstrumentListBox::TCustomInstrumentListBox(QWidget* Parent)
    : QWidget(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial Black"), 7));
    setFocusPolicy(Qt::StrongFocus);
    FScrollBar = new TCustomInstrumentScrollBar(this);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->Embedded = true;
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->OnChange = [this] {
        if (FScrollBar->Position() != FTopIndex) {
            FTopIndex = FScrollBar->Position();
            update();
        }
    };
    if (auto* plate = GetParentInstrumentBackgroundPanel(this, true)) UpdateFromPanelStyle(plate->Style());
    resize(120, 97);
}

QStringList TCustomInstrumentListBox::Items() const {
    QStringList items;
    for (const TItem& item : FItems)
        items << item.Text;
    return items;
}

void TCustomInstrumentListBox::SetItems(const QStringList& Value) {
    FItems.clear();
    for (const QString& text : Value)
        FItems.push_back({text});
    FItemIndex = std::min(FItemIndex, Count() - 1);
    FTopIndex = 0;
    UpdateScrollBar();
    update();
}

void TCustomInstrumentListBox::SetItemIndex(int Value) {
    Value = std::clamp(Value, -1, Count() - 1);
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    if (Value >= 0) {
        if (Value < FTopIndex)
            SetTopIndex(Value);
        else if (Value >= FTopIndex + VisibleRows())
            SetTopIndex(Value - VisibleRows() + 1);
    }
    update();
}

void TCustomInstrumentListBox::SetTopIndex(int Value) {
    Value = std::clamp(Value, 0, std::max(0, Count() - VisibleRows()));
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    FScrollBar->SetPosition(Value);
    update();
}

void TCustomInstrumentListBox::SetState(int Index, TCheckBoxState Value) {
    FItems.at(static_cast<size_t>(Index)).State = Value;
    update();
}

void TCustomInstrumentListBox::StepState(int Index) {
    const TCheckBoxState state = State(Index);
    if (state == cbUnchecked)
        SetState(Index, cbChecked);
    else if (state == cbChecked && FAllowGrayed)
        SetState(Index, cbGrayed);
    else
        SetState(Index, cbUnchecked);
}

void TCustomInstrumentListBox::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    for (TItem& item : FItems)
        item.Selected = false;
    update();
}

bool TCustomInstrumentListBox::Selected(int Index) const {
    const TItem& item = FItems.at(static_cast<size_t>(Index));
    return FMultiSelect ? item.Selected : Index == FItemIndex;
}

void TCustomInstrumentListBox::SetSelected(int Index, bool Value) {
    TItem& item = FItems.at(static_cast<size_t>(Index));
    if (FMultiSelect) {
        item.Selected = Value;
        update();
    } else if (Value) {
        SetItemIndex(Index);
    } else if (Index == FItemIndex) {
        SetItemIndex(-1);
    }
}

int TCustomInstrumentListBox::SelCount() const {
    if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TItem& i) { return i.Selected; }));
}

void TCustomInstrumentListBox::SetUseCheckBoxes(bool Value) {
    FUseCheckBoxes = Value;
    UpdateScrollBar();
    update();
}

void TCustomInstrumentListBox::SetCheckStyle(TInstrumentCheckStyle Value) {
    if (Value == FCheckStyle) return;
    FCheckStyle = Value;
    UpdateScrollBar();
    update();
}

void TCustomInstrumentListBox::SetItemHeight(int Value) {
    FItemHeight = std::max(1, Value);
    UpdateScrollBar();
    update();
}

int TCustomInstrumentListBox::RowHeight() const {
    if (!FUseCheckBoxes) return FItemHeight;
    return std::max(FItemHeight, InstrumentCheckGlyphSize(FCheckStyle).height());
}

int TCustomInstrumentListBox::CheckAreaWidth() const {
    return FUseCheckBoxes ? InstrumentCheckGlyphSize(FCheckStyle).width() : 0;
}

QRect TCustomInstrumentListBox::ItemsClientRect() const {
    QRect r = rect().marginsRemoved(Padding);
    r.setRight(r.right() - 1);
    r.setBottom(r.bottom() - 1);
    if (FScrollBar->isVisible()) r.setRight(r.right() - cScrollWidth);
    return r;
}

int TCustomInstrumentListBox::VisibleRows() const {
    return std::max(1, ItemsClientRect().height() / RowHeight());
}

void TCustomInstrumentListBox::UpdateScrollBar() {
    FScrollBar->setGeometry(width() - cScrollWidth, 0, cScrollWidth, height());
    const int rows = std::max(1, (rect().marginsRemoved(Padding).height() - 1) / RowHeight());
    FScrollBar->setVisible(Count() > rows);
    FScrollBar->SetParams(FTopIndex, 0, std::max(0, Count() - 1));
    FScrollBar->SetPageSize(VisibleRows());
    FScrollBar->LargeChange = std::max(1, VisibleRows() - 1);
}

int TCustomInstrumentListBox::ItemAt(QPoint P) const {
    const QRect r = ItemsClientRect();
    if (!r.contains(P)) return -1;
    const int index = FTopIndex + (P.y() - r.top()) / RowHeight();
    return index < Count() ? index : -1;
}

void TCustomInstrumentListBox::UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) {
    FPanelStyle = AStyle;
    FDisplayStyle = GetPanelDisplayStyle(AStyle);
    update();
}

bool TCustomInstrumentListBox::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) {
        if (auto* plate = GetParentInstrumentBackgroundPanel(this, true))
            UpdateFromPanelStyle(plate->Style());
    }
    return QWidget::event(Event);
}

void TCustomInstrumentListBox::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    UpdateScrollBar();
}

void TCustomInstrumentListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    {
        auto* plate = GetParentInstrumentBackgroundPanel(this, true);
        const bool bright = plate && plate->Primary();
        const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                                .arg(width())
                                .arg(height())
                                .arg(FDisplayStyle)
                                .arg(bright)
                                .arg(devicePixelRatioF());
        if (key != FFaceKey) {
            FFace = NewInstrumentBitmap(size(), devicePixelRatioF());
            TPixelCanvas canvas(FFace);
            DrawInstrumentPanelFace(canvas, {0, 0, width(), height()}, bright, true, FDisplayStyle);
            FFaceKey = key;
        }
        p.drawImage(QPoint(0, 0), FFace);
    }
    const QRect items = ItemsClientRect();
    p.setClipRect(items);
    const int rowHeight = RowHeight();
    const QSize glyph = InstrumentCheckGlyphSize(FCheckStyle);
    const QImage& glyphs = GetInstrumentCheckBitmap(FCheckStyle, FPanelStyle, devicePixelRatioF());
    const int scale = DeviceScale(glyphs.devicePixelRatio());
    for (int i = FTopIndex; i < Count(); ++i) {
        const int y = items.top() + (i - FTopIndex) * rowHeight;
        if (y > items.bottom()) break;
        const TItem& item = FItems[static_cast<size_t>(i)];
        if (FUseCheckBoxes) {
            // A grayed item shows its checked glyph dimmed.
            p.setOpacity(item.State == cbGrayed ? 0.45 : 1.0);
            p.drawImage(
                QRectF(items.left(), y + (rowHeight - glyph.height()) / 2, glyph.width(), glyph.height()),
                glyphs,
                QRectF((item.State != cbUnchecked ? glyph.width() : 0) * scale, 0, glyph.width() * scale,
                       glyph.height() * scale));
            p.setOpacity(1.0);
        }
        const QRect row(items.left() + CheckAreaWidth(), y, items.width() - CheckAreaWidth(), rowHeight);
        TColor textColor = FontColor;
        if (Selected(i)) {
            p.fillRect(row, ColorToQColor(isEnabled() ? GetButtonBaseColor(FPanelStyle) : 0xC0C0C0));
            if (!isEnabled()) textColor = 0x808080;
        }
        DrawSmoothText(p, {row.left() + 2, row.top(), row.left() + row.width(), row.top() + row.height()},
                       item.Text, font(), textColor, taLeftJustify, tlCenter, stSmooth | stNoPrefix, epNone);
        if (i == FItemIndex && hasFocus() && isEnabled()) {
            QPen pen(QColor(0, 0, 0, 160), 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(row.adjusted(0, 0, -1, -1));
        }
    }
}

void TCustomInstrumentListBox::mousePressEvent(QMouseEvent* Event) {
    QWidget::mousePressEvent(Event);
    const QPoint at = Event->position().toPoint();
    const int index = ItemAt(at);
    if (index < 0 || Event->button() != Qt::LeftButton) return;
    if (FUseCheckBoxes && at.x() < ItemsClientRect().left() + CheckAreaWidth()) {
        StepState(index);
        if (OnClickCheck) OnClickCheck(index);
        return;
    }
    if (FMultiSelect) SetSelected(index, !Selected(index));
    SetItemIndex(index);
    if (OnClick) OnClick();
}

void TCustomInstrumentListBox::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Up:
        SetItemIndex(std::max(0, FItemIndex - 1));
        break;
    case Qt::Key_Down:
        SetItemIndex(FItemIndex + 1);
        break;
    case Qt::Key_Space:
        if (FUseCheckBoxes && FItemIndex >= 0) {
            StepState(FItemIndex);
            if (OnClickCheck) OnClickCheck(FItemIndex);
        }
        break;
    default:
        QWidget::keyPressEvent(Event);
        return;
    }
}

void TCustomInstrumentListBox::wheelEvent(QWheelEvent* Event) {
    SetTopIndex(FTopIndex - Event->angleDelta().y() / 120 * 3);
    Event->accept();
}
