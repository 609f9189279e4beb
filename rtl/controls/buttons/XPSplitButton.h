// A themed bitmap button whose right-hand 16 pixels are a separate drop-down part: a click
// on the main part is an ordinary click; a press on the drop-down part opens a menu or any
// control of the form in a borderless pop-up window under the button, optionally with a
// "&Close" button, until the pop-up loses activation. Showing and hiding are posted, so
// they run after the mouse or menu handling that asked for them.
#pragma once

#include <functional>

#include <QMenu>
#include <QPointer>

#include "rtl/controls/buttons/WinXPButtons.h"

class TXPSplitButton;

// The pop-up window that holds the split button's control while it is open.
class TPopupContainer : public QWidget {
public:
    explicit TPopupContainer(TXPSplitButton* Owner);

protected:
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TXPSplitButton* FOwner;
};

class TXPSplitButton : public TXPBitBtn {
public:
    // Posted to the button: show the pop-up, hide it.
    static constexpr uint32_t CM_SHOWPOPUP = 0x400 + 7;
    static constexpr uint32_t CM_HIDEPOPUP = 0x400 + 8;

    explicit TXPSplitButton(QWidget* Parent = nullptr);
    // An open pop-up is closed without its events: the control goes back, hidden.
    ~TXPSplitButton() override;

    QMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(QMenu* Value) { FDropDownMenu = Value; }
    QWidget* PopupControl() const { return FPopupControl; }
    // The control waits hidden until the pop-up shows it.
    void SetPopupControl(QWidget* Value);
    bool AutoAddCloseButton = true;
    std::function<void()> OnAfterHidePopup;
    std::function<void()> OnBeforeShowPopup;
    // Whether the open pop-up gives its control the focus, whose own events then tell the
    // control's enter and exit.
    bool PopupControlTakesFocus() const {
        return FPopupControl && FPopupControl->focusPolicy() != Qt::NoFocus && FPopupControl->isEnabled();
    }
    // The control's enter and exit handlers, run as the pop-up opens and closes.
    std::function<void()> PopupControlEnter;
    std::function<void()> PopupControlExit;

    // Public adapters of protected steps that scripts may call; each runs the class's own.
    void CallAfterHidePopup() { AfterHidePopup(); }
    void CallBeforeShowPopup() { BeforeShowPopup(); }
    bool Dropped() const { return FDropped; }
    bool ArrowPressed() const { return FArrowPressed; }
    QRect ArrowRect() const;
    TPopupContainer* Container() const { return FContainer; }
    bool Designing = false;

protected:
    virtual void AfterHidePopup();
    virtual void BeforeShowPopup();
    void ShowPopup();
    void HidePopup();

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    void ReDrawInside(QPainter& Canvas, const QRect& Rect, TColor TextColor) override;

private:
    void SetDropped(bool Value);
    // Takes the control out of the pop-up and frees the pop-up.
    void ReleaseContainer();

    bool FDropped = false;
    bool FArrowPressed = false;
    QPointer<QMenu> FDropDownMenu;
    QPointer<QWidget> FPopupControl;
    // Where the control lives while the pop-up is closed.
    QPointer<QWidget> FPopupHome;
    QPointer<TPopupContainer> FContainer;
};
