/*
 * Draws each item of the combo box as an image beside its text, in the drop-down list and in the
 * closed box. Both ways end in DrawImageItem: the popup list calls it through the handler that
 * PreparePopup installs, and paintEvent calls it over the field the base class has painted.
 * GetImageIndex picks the image for either. The image list is not owned and can become null, so
 * FImages is tested before each use.
 */
#include "rtl/controls/edits/XPExtCombo.h"

#include <QPainter>
#include <QStyleOptionComboBox>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/util/RT_ImageList.h"

TXPCustomImageComboBox::TXPCustomImageComboBox(QWidget* Parent)
    : TXPComboBox(Parent) {}

void TXPCustomImageComboBox::PreparePopup(TXPPopupListBox& List) {
    // The list's rows show the images too, each as tall as the combo box's items.
    List.SetStyle(lbOwnerDrawFixed);
    List.SetItemHeight(ItemHeight());
    // Only the selected bit of the list's state is passed on, because DrawImageItem knows no
    // other.
    List.OnDrawItem = [this](QPainter& Canvas, int Index, const QRect& Rect, int State) {
        DrawImageItem(Canvas, Index, State & odSelected, Rect, false);
    };
}

void TXPCustomImageComboBox::SetImages(TImageList* Value) {
    FImages = Value;
    updateGeometry();
    update();
}

void TXPCustomImageComboBox::SetGapInside(int Value) {
    if (Value == FGapInside) return;
    FGapInside = Value;
    update();
}

void TXPCustomImageComboBox::SetGapOutside(int Value) {
    if (Value == FGapOutside) return;
    FGapOutside = Value;
    update();
}

void TXPCustomImageComboBox::SetOptions(TXPImageComboBoxOptions Value) {
    FOptions = Value;
    update();
}

// Three sources in rising priority: the item's own index (or -1), its line in ImageIndexes, then
// the handler. With icbUseDefaultIndexes, item 2 gives 5 for the line "5" and 2 for a blank one.
int TXPCustomImageComboBox::GetImageIndex(int ItemIndex) const {
    int index = FOptions.Contains(icbUseDefaultIndexes) ? ItemIndex : -1;
    if (ItemIndex >= 0 && ItemIndex < ImageIndexes.size()) {
        bool ok = false;
        const int stored = ImageIndexes[ItemIndex].trimmed().toInt(&ok);
        if (ok) index = stored;
    }
    if (OnGetImageIndex) OnGetImageIndex(const_cast<TXPCustomImageComboBox*>(this), ItemIndex, index);
    return index;
}

int TXPCustomImageComboBox::ItemHeight() const {
    const int text = fontMetrics().height();
    // The 2 leaves a pixel above and below the image: a 16-pixel image needs a row of 18.
    return FImages ? std::max(text, FImages->Height() + 2) : text;
}

QRect TXPCustomImageComboBox::DrawImageItem(QPainter& Canvas, int ItemIndex, int State, const QRect& Rect,
                                            bool EditMode) const {
    // List rows show the image whenever there is a list; the edit part needs one of the two
    // options.
    const bool withImage = FImages && (FOptions.Contains(icbDrawImageOnly) ||
                                       FOptions.Contains(icbDrawImageInEditor) || !EditMode);
    const bool withText = !FOptions.Contains(icbDrawImageOnly);
    QColor background = palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::Text);
    if (State & odSelected) {
        background = XPQColor(XPColors.HighlightColor);
        text = XPQColor(XPColors.HighlightTextColor);
    }
    // Filled before the index check, so a text that matches no item still gets a clean background.
    Canvas.fillRect(Rect, background);
    if (ItemIndex < 0 || ItemIndex >= count()) return QRect();
    const bool first = FOptions.Contains(icbDrawImageFirst);
    const int imageIndex = GetImageIndex(ItemIndex);
    // Under icbNoGapForMissingImage an item without an image starts its text at the edge.
    const bool gapOnImageSide = !FOptions.Contains(icbNoGapForMissingImage) || imageIndex >= 0 || !first;
    QRect textRect = Rect;
    if (withImage) {
        // With a Rect from 0 to 99, a 16-pixel image and gaps of 2 and 8, an image drawn first
        // stands at 2 and the text runs from 26 to 97; drawn last, the image stands at 82 and the
        // text runs from 2 to 73.
        const int w = FImages->Width();
        const int x = first ? Rect.left() + FGapOutside : Rect.right() + 1 - FGapOutside - w;
        FImages->Draw(Canvas, x, (Rect.top() + Rect.bottom() + 1 - FImages->Height() + 1) / 2, imageIndex,
                      isEnabled());
        const int cut = FGapOutside + w + FGapInside;
        if (!first)
            textRect.setRight(textRect.right() - cut);
        else
            textRect.setLeft(textRect.left() + (gapOnImageSide ? cut : FGapOutside));
    } else if (!first) {
        textRect.setRight(textRect.right() - FGapOutside);
    } else {
        textRect.setLeft(textRect.left() + FGapOutside);
    }
    if (!withText) return QRect();
    if (first) {
        if (gapOnImageSide) textRect.setRight(textRect.right() - FGapOutside);
    } else {
        textRect.setLeft(textRect.left() + FGapOutside);
    }
    DrawSmoothText(Canvas, XPTRect(textRect), itemText(ItemIndex), font(), QColorToColor(text), taLeftJustify,
                   tlCenter, stNoPrefix | (SmoothDraw() ? stSmooth : 0), epNone);
    return textRect;
}

int TXPCustomImageComboBox::PopupWidth() const {
    std::vector<int> widths;
    const QFontMetrics metrics(font());
    // A text of 60 pixels with a 16-pixel image and the default gaps counts as 60 + 4 + 16 + 8 =
    // 88.
    for (int i = 0; i < count(); ++i)
        widths.push_back(metrics.horizontalAdvance(itemText(i)) + 2 * FGapOutside +
                         (FImages ? FImages->Width() + FGapInside : 0));
    return ComboPopupWidth(widths, width(), AutoDropWidth, DropDownCount(), XPColors.ScrollBarSize,
                           GetCurrentVisualStyle() != vsClassic);
}

void TXPCustomImageComboBox::paintEvent(QPaintEvent* Event) {
    TXPComboBox::paintEvent(Event);
    if (isEditable()) return; // the line edit shows the text
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter canvas(this);
    // While the list is down it shows the selection itself, so the field is drawn plain.
    const bool selected = hasFocus() && !DroppedDown();
    DrawImageItem(canvas, IndexOf(currentText()), selected ? odSelected : 0, field, true);
    if (selected) {
        canvas.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges just past the rectangle's size, hence
        // the -1.
        canvas.drawRect(field.adjusted(0, 0, -1, -1));
    }
}
