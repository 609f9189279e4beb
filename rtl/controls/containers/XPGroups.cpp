/*
 * Paints a captioned frame in one of three looks and, for the radio group, keeps one button per
 * item in step with the item list. The frame's text height sets the contents margins, so caption
 * and font changes pass through UpdateMargins. In the radio group, item changes reach ItemsChange,
 * which corrects FItemIndex before UpdateButtons matches the number of buttons, their texts and
 * the check mark, and ArrangeButtons places them. Clicks come back through ButtonClick, which
 * derives the index from the button's position in FButtons. FReading holds this work back while
 * stored state is read, and FUpdating keeps the group's own checking from counting as a click.
 */
#include "rtl/controls/containers/XPGroups.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStyleOptionGroupBox>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

int ZeroHeight(const QFont& Font) {
    return QFontMetrics(Font).height();
}

} // namespace

TXPCustomGroupBox::TXPCustomGroupBox(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 105);
    UpdateMargins();
}

void TXPCustomGroupBox::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // The shortcut is tied to the letter in the old caption, so it is replaced as a whole; a
    // caption without a mnemonic leaves FMnemonic null.
    delete FMnemonic;
    FMnemonic = nullptr;
    const QKeySequence key = QKeySequence::mnemonic(Value);
    if (!key.isEmpty()) {
        FMnemonic = new QShortcut(key, this); // owned by the group box
        FMnemonic->setContext(Qt::WindowShortcut);
        QObject::connect(FMnemonic, &QShortcut::activated, this, [this] { FocusFirstChild(); });
    }
    UpdateMargins();
    update();
}

void TXPCustomGroupBox::FocusFirstChild() {
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // group, and widgets outside the group are passed over.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

QRect TXPCustomGroupBox::ClientRect() const {
    const int edge = Ctl3D ? 2 : 1;
    // With a font 16 high and Ctl3D set, a group of 185 x 105 gives left 2, top 18, right 182,
    // bottom 102.
    return rect().adjusted(edge, ZeroHeight(font()) + edge, -edge, -edge);
}

void TXPCustomGroupBox::UpdateMargins() {
    const QRect client = ClientRect();
    // right() and bottom() name the last pixel inside, so one more is taken off: 185 - 182 - 1
    // leaves a margin of 2.
    setContentsMargins(client.left(), client.top(), width() - client.right() - 1,
                       height() - client.bottom() - 1);
}

void TXPCustomGroupBox::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) UpdateMargins();
    if (Event->type() == QEvent::EnabledChange) update();
}

QRect TXPCustomGroupBox::CaptionRect() const {
    if (FCaption.isEmpty()) return {};
    // Measured without the mnemonic's ampersand, which would otherwise widen the gap in the frame.
    const QSize extent = QFontMetrics(font()).size(Qt::TextSingleLine, StripHotkeyAmpersands(FCaption));
    return {8, 0, extent.width(), extent.height()};
}

void TXPCustomGroupBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    switch (GetCurrentVisualStyle()) {
    case vsClassic:
        PaintClassic(canvas);
        break;
    case vsXP:
        PaintXP(canvas);
        break;
    case vsThemed:
        PaintThemed(canvas);
        break;
    }
}

void TXPCustomGroupBox::PaintClassic(QPainter& Canvas) {
    const QRect caption = CaptionRect();
    const QRect client = rect().adjusted(0, 0, -1, -1);
    const int h = QFontMetrics(font()).height() / 2;
    Canvas.save();
    if (!caption.isEmpty()) {
        QRegion clip(rect());
        // The frame is left open for the caption and 4 pixels on either side of it. The clip must
        // be gone before the text is drawn, since it shuts out just that area; restore() sees to
        // it.
        Canvas.setClipRegion(clip.subtracted(caption.adjusted(-4, 0, 4, 0)));
    }
    Canvas.setPen(XPQColor(clBtnHighlight));
    // The light rectangle goes first and the dark one over it, one pixel up and to the left, which
    // makes the line look engraved. drawRect covers one pixel more than the rectangle's size,
    // hence the adjusted(0, 0, -1, -1).
    Canvas.drawRect(
        QRect(QPoint(client.left() + 1, client.top() + h + 1), client.bottomRight()).adjusted(0, 0, -1, -1));
    Canvas.setPen(XPQColor(clBtnShadow));
    Canvas.drawRect(QRect(QPoint(client.left(), client.top() + h), client.bottomRight() - QPoint(1, 1))
                        .adjusted(0, 0, -1, -1));
    Canvas.restore();
    const TColor color = isEnabled() ? QColorToColor(palette().color(QPalette::WindowText)) : clGrayText;
    DrawSmoothText(Canvas, XPTRect(caption), FCaption, font(), color, taLeftJustify, tlCenter,
                   SmoothDraw() ? stSmooth : 0, epNone);
}

void TXPCustomGroupBox::PaintXP(QPainter& Canvas) {
    const QRect caption = CaptionRect();
    Canvas.save();
    if (!caption.isEmpty()) Canvas.setClipRegion(QRegion(rect()).subtracted(caption.adjusted(-4, 0, 4, 0)));
    // R and B lie one past the last pixel, while L and T are on it. With a font 16 high the top
    // line runs at T = 7, through the middle of the caption.
    const int L = 0, T = QFontMetrics(font()).height() / 2 - 1, R = width(), B = height();
    // A rectangle with stepped corners, as one line.
    const QPoint points[] = {{L + 2, T},     {R - 3, T},     {R - 3, T + 1}, {R - 2, T + 1}, {R - 2, T + 2},
                             {R - 1, T + 2}, {R - 1, B - 3}, {R - 2, B - 3}, {R - 2, B - 2}, {R - 3, B - 2},
                             {R - 3, B - 1}, {L + 2, B - 1}, {L + 2, B - 2}, {L + 1, B - 2}, {L + 1, B - 3},
                             {L, B - 3},     {L, T + 2},     {L + 1, T + 2}, {L + 1, T + 1}, {L + 2, T + 1},
                             {L + 2, T}};
    Canvas.setPen(XPQColor(XPColors.BtnShadowColor));
    Canvas.drawPolyline(points, int(std::size(points)));
    Canvas.restore();
    DrawSmoothText(Canvas, XPTRect(caption), FCaption, font(),
                   isEnabled() ? CXPGroupCaptionColor : XPColors.BtnShadowColor, taLeftJustify, tlCenter,
                   SmoothDraw() ? stSmooth : 0, epNone);
}

void TXPCustomGroupBox::PaintThemed(QPainter& Canvas) {
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.text = FCaption;
    option.subControls =
        QStyle::SC_GroupBoxFrame | (FCaption.isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
    option.lineWidth = 1;
    option.textAlignment = Qt::AlignLeft;
    option.textColor =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &Canvas, this);
}

// --- radio group ---------------------------------------------------------------------------

TXPGroupButton::TXPGroupButton(TXPCustomRadioGroup* Group)
    : TXPRadioButton(Group) {
    // Stays hidden until ArrangeButtons has given it its place.
    hide();
    setEnabled(Group->isEnabled());
    SetSmoothDraw(Group->SmoothDraw());
    move(8, y());
    resize(Group->width() - 16, height());
    // This handler is the group's only word of a click; replacing OnClick on a button would cut
    // the group off from it.
    OnClick = [this, Group] { Group->ButtonClick(this); };
}

void TXPGroupButton::keyPressEvent(QKeyEvent* Event) {
    TXPRadioButton::keyPressEvent(Event);
    if (auto* group = static_cast<TXPCustomRadioGroup*>(parentWidget()); group && group->OnKeyPress)
        group->OnKeyPress(Event);
}

QRect RadioButtonBounds(int Index, int Count, int Columns, int Width, int Height, int TextHeight) {
    const int columns = qBound(1, Columns, 16);
    // Rounded up, so the last column may be short. Five buttons in two columns make 3 rows; in a
    // group of 185 x 105 with text 16 high, columns are 87 wide and rows 84 / 3 = 28 high, and
    // button 4 lands at column 1, row 1: x = 95, y = 45.
    const int rows = (Count + columns - 1) / columns;
    // No buttons means no rows, and the divisions below need at least one.
    if (rows <= 0) return {};
    const int columnWidth = (Width - 10) / columns;
    const int space = Height - TextHeight - 5;
    const int rowHeight = space / rows;
    const int topMargin = (space % rows) / 2 + TextHeight + 1;
    return {(Index / rows) * columnWidth + 8, (Index % rows) * rowHeight + topMargin, columnWidth, rowHeight};
}

TXPCustomRadioGroup::TXPCustomRadioGroup(QWidget* Parent)
    : TXPCustomGroupBox(Parent) {
    FItems.OnChange = [this] { ItemsChange(); };
}

TXPCustomRadioGroup::~TXPCustomRadioGroup() {
    // Detached first, so that nothing done to the list from here on can build buttons again. The
    // buttons then go while the group they call back is still whole.
    FItems.OnChange = nullptr;
    SetButtonCount(0);
}

TXPGroupButton* TXPCustomRadioGroup::Buttons(int Index) const {
    return Index >= 0 && Index < ButtonCount() ? FButtons[size_t(Index)] : nullptr;
}

void TXPCustomRadioGroup::SetItems(const QStringList& Value) {
    FItems.Assign(Value);
}

void TXPCustomRadioGroup::SetButtonCount(int Count) {
    while (ButtonCount() < Count)
        FButtons.push_back(new TXPGroupButton(this)); // children of the group
    while (ButtonCount() > Count) {
        delete FButtons.back();
        FButtons.pop_back();
    }
}

void TXPCustomRadioGroup::ArrangeButtons() {
    if (FReading || FButtons.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    for (int i = 0; i < ButtonCount(); ++i) {
        QRect r = RadioButtonBounds(i, ButtonCount(), FColumns, width(), height(), textHeight);
        // Mirrors the place for right-to-left layouts: in a width of 185, a button 87 wide at x =
        // 8 moves to 185 - 8 - 87 = 90.
        if (layoutDirection() == Qt::RightToLeft) r.moveLeft(width() - r.left() - r.width());
        FButtons[size_t(i)]->setGeometry(r);
        FButtons[size_t(i)]->show();
    }
}

void TXPCustomRadioGroup::UpdateButtons() {
    SetButtonCount(FItems.Count());
    for (int i = 0; i < ButtonCount(); ++i)
        FButtons[size_t(i)]->setText(FItems[i]);
    if (FItemIndex >= 0 && FItemIndex < ButtonCount()) {
        // Checking a button can raise its click; without the flag a mere change of texts would
        // fire OnChange and OnClick.
        FUpdating = true;
        FButtons[size_t(FItemIndex)]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
    update();
}

void TXPCustomRadioGroup::ItemsChange() {
    if (FReading) return;
    // With five items cut to three, index 4 becomes 2; an emptied list gives -1.
    if (FItemIndex >= FItems.Count()) FItemIndex = FItems.Count() - 1;
    UpdateButtons();
}

void TXPCustomRadioGroup::EndRead() {
    // Cleared first, because ArrangeButtons does nothing while it is set.
    FReading = false;
    // A stored index must name one of the stored items.
    FItemIndex = qBound(-1, FItemIndex, FItems.Count() - 1);
    UpdateButtons();
}

void TXPCustomRadioGroup::SetItemIndex(int Value) {
    if (FReading) {
        // Taken unchecked, as the items it refers to may not have been read yet; EndRead brings it
        // into range.
        FItemIndex = Value;
        return;
    }
    Value = qBound(-1, Value, ButtonCount() - 1);
    if (Value == FItemIndex) return;
    if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TXPCustomRadioGroup::ButtonClick(TXPGroupButton* Sender) {
    if (FUpdating) return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
    // Set before the events, so both handlers see the new ItemIndex; OnChange runs ahead of
    // OnClick.
    FItemIndex = it == FButtons.end() ? -1 : int(it - FButtons.begin());
    if (OnChange) OnChange();
    if (OnClick) OnClick();
}

void TXPCustomRadioGroup::SetColumns(int Value) {
    Value = qBound(1, Value, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
    update();
}

void TXPCustomRadioGroup::resizeEvent(QResizeEvent* Event) {
    TXPCustomGroupBox::resizeEvent(Event);
    UpdateMargins();
    ArrangeButtons();
}

void TXPCustomRadioGroup::changeEvent(QEvent* Event) {
    TXPCustomGroupBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) ArrangeButtons();
    // The buttons are enabled and disabled explicitly: a child that was itself disabled, as the
    // constructor does in a disabled group, does not come back with its parent.
    if (Event->type() == QEvent::EnabledChange)
        for (auto* button : FButtons)
            button->setEnabled(isEnabled());
}

void TXPCustomRadioGroup::AppearanceChanged() {
    for (auto* button : FButtons)
        button->SetSmoothDraw(SmoothDraw());
    update();
}
