// The drop-down list of the themed combo box: a list box of the library in a window of its
// own, shown under its combo box. It owns the keyboard while it shows: Enter, Alt+Up or
// Alt+Down and a click on an item put the item into the combo box, Escape and a click
// anywhere else close it with the combo box unchanged, and the keys of type-ahead still reach
// the combo box.
#pragma once

#include "rtl/controls/widgets/XPLists.h"

class TXPComboBox;

class TXPPopupListBox : public TXPListBox {
public:
    // The list belongs to its combo box, which frees it.
    explicit TXPPopupListBox(TXPComboBox* Combo);

    TXPComboBox* Combo() const { return FCombo; }
    bool IsOpen() const { return FOpen; }

    // Shows the combo box's items at the screen point (X, Y), its current item at the top,
    // in the width and rows the combo box asks for; moved back onto the screen where it
    // would pass its right or bottom edge.
    void Popup(int X, int Y);
    // Hides the list; with Accept its current item becomes the combo box's.
    void Close(bool Accept);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool event(QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    TXPComboBox* FCombo;
    bool FOpen = false;
};
