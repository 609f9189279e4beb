// The themed combo box with an image beside each item, in the list and in the edit part.
#pragma once

#include <functional>

#include <QPointer>

#include "platform/Set.h"
#include "rtl/controls/edits/XPCombo.h"

class TImageList;

enum TXPImageComboBoxOption : int {
    icbDrawImageOnly,
    icbDrawImageInEditor,
    icbDrawImageFirst,
    icbUseDefaultIndexes,
    icbNoGapForMissingImage
};
using TXPImageComboBoxOptions = TSet<TXPImageComboBoxOption>;

class TXPCustomImageComboBox : public TXPComboBox {
public:
    explicit TXPCustomImageComboBox(QWidget* Parent = nullptr);

    // Not owned; a list that is destroyed leaves the combo box without images.
    TImageList* Images() const { return FImages.data(); }
    void SetImages(TImageList* Value);
    // Line i holds the image index of item i; a line that is no number counts as missing.
    QStringList ImageIndexes;
    int GapInside() const { return FGapInside; }
    void SetGapInside(int Value);
    int GapOutside() const { return FGapOutside; }
    void SetGapOutside(int Value);
    TXPImageComboBoxOptions Options() const { return FOptions; }
    void SetOptions(TXPImageComboBoxOptions Value);
    std::function<void(TXPCustomImageComboBox* Sender, int AnIndex, int& ImageIndex)> OnGetImageIndex;

    int GetImageIndex(int ItemIndex) const;
    // Draws one item for the list (EditMode false) or the edit part; the text rectangle the
    // item's text went into is answered (empty when no text is drawn).
    QRect DrawImageItem(QPainter& Canvas, int ItemIndex, int State, const QRect& Rect, bool EditMode) const;
    int PopupWidth() const override;
    int ItemHeight() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void PreparePopup(TXPPopupListBox& List) override;

private:
    QPointer<TImageList> FImages;
    int FGapInside = 8;
    int FGapOutside = 2;
    TXPImageComboBoxOptions FOptions{icbDrawImageFirst, icbUseDefaultIndexes};
};

class TXPImageComboBox : public TXPCustomImageComboBox {
public:
    using TXPCustomImageComboBox::TXPCustomImageComboBox;
};
