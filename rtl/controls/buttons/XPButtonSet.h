// A row of push buttons of equal width, one per caption, drawn as one long button divided
// by separators; a click reports the button's index.
#pragma once

#include <functional>

#include "platform/StringList.h"
#include "rtl/controls/base/XPControls.h"

class TXPMultiButton : public TXPCustomControl {
public:
    explicit TXPMultiButton(QWidget* Parent = nullptr);

    // Changes recompute the widths and repaint.
    TStringList& Captions() { return FCaptions; }
    void SetCaptions(const QStringList& Value) { FCaptions.Assign(Value); }
    bool MultilineCaption() const { return FMultilineCaption; }
    void SetMultilineCaption(bool Value);

    // The first Width mod Count buttons are one pixel wider.
    QRect GetButtonRect(int Index) const;
    int ButtonAt(const QPoint& Point) const;
    // 5 disabled, 4 pressed, 3 hot, 2 normal.
    int GetButtonState(int Index) const;
    int PressedIndex() const { return FPressedIndex; }
    int HotIndex() const { return FHotIndex; }

    std::function<void(int Index)> OnButtonClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void UpdateButtonWidths();
    void SetPressedIndex(int Value);
    void SetHotIndex(int Value);

    TStringList FCaptions;
    bool FMultilineCaption = false;
    int FPressedIndex = -1;
    int FHotIndex = -1;
    bool FTracking = false;
    int FButtonWidth = 0;
    int FRemainder = 0;
};
