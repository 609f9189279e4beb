/*
 * Runs the drop-down part of the button and the pop-up it opens. A left press inside ArrowRect
 * flips FDropped and posts CM_SHOWPOPUP or CM_HIDEPOPUP; event() receives the message later and
 * calls ShowPopup or HidePopup. ShowPopup pops up the menu or moves the control out of its home
 * into a TPopupContainer, and ReleaseContainer moves it back before the container is deleted. A
 * second press, the Close button, the menu's end and the loss of activation all post CM_HIDEPOPUP,
 * so the container is not deleted inside its own handlers.
 */
#include "rtl/controls/buttons/XPSplitButton.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/Messages.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/base/XPStyleHelpers.h"

namespace {

constexpr int ArrowWidth = 16;
// The close button's room below the control.
constexpr int CloseBandHeight = 33;
// The close button starts 83 pixels left of the client's right edge, so a client 91 wide leaves 8
// pixels free before it.
constexpr int MinCloseWidth = 91;

} // namespace

TPopupContainer::TPopupContainer(TXPSplitButton* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FOwner(Owner) {
    // The pop-up has to become active when shown, because losing the activation is what closes it.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setAutoFillBackground(true);
    setContentsMargins(1, 1, 1, 1);
}

void TPopupContainer::changeEvent(QEvent* Event) {
    // HidePopup deletes this container, so it is posted here and not called while the handler
    // still runs.
    QWidget::changeEvent(Event);
    // A click elsewhere takes the activation away, which closes the pop-up.
    if (Event->type() == QEvent::ActivationChange && !isActiveWindow())
        PostMessage(FOwner, TXPSplitButton::CM_HIDEPOPUP, 0, 0);
}

void TPopupContainer::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setPen(XPQColor(clWindowFrame));
    // A one-pixel pen draws one column and row beyond the rectangle's size, hence the shrinking by
    // one to keep the right and bottom edges visible.
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

TXPSplitButton::TXPSplitButton(QWidget* Parent)
    : TXPBitBtn(Parent) {}

TXPSplitButton::~TXPSplitButton() {
    if (!FContainer) return;
    // The button may be going because its form is: the control cannot join a form that is
    // tearing down its children, so it waits parentless for the next turn of the loop, and
    // goes with its home when that ends first.
    QPointer<QWidget> control = FPopupControl;
    if (control && control->parentWidget() == FContainer) {
        control->hide();
        // Deleting the container deletes its children, so the control has to leave it first.
        control->setParent(nullptr);
        if (QWidget* home = FPopupHome) {
            connect(home, &QObject::destroyed, control, [control] { delete control.data(); });
            QMetaObject::invokeMethod(
                home,
                [control, home] {
                    if (control) control->setParent(home);
                },
                Qt::QueuedConnection);
        }
    }
    delete FContainer.data();
}

// QRect::right() is the last column inside, so a button 100 wide has right() 99 and an arrow part
// from 84 to 99, 16 columns.
QRect TXPSplitButton::ArrowRect() const {
    QRect r = rect();
    r.setLeft(r.right() + 1 - ArrowWidth);
    return r;
}

// Call it while the pop-up is closed: the home is read from the control's parent at this moment,
// and during showing that parent is the container.
void TXPSplitButton::SetPopupControl(QWidget* Value) {
    FPopupControl = Value;
    FPopupHome = Value ? Value->parentWidget() : nullptr;
    if (!Designing && Value) Value->hide();
}

void TXPSplitButton::SetDropped(bool Value) {
    if (Value == FDropped) return;
    FDropped = Value;
    update();
}

void TXPSplitButton::BeforeShowPopup() {
    if (OnBeforeShowPopup) OnBeforeShowPopup();
    if (FPopupControl && PopupControlEnter) PopupControlEnter();
}

void TXPSplitButton::AfterHidePopup() {
    if (FPopupControl && PopupControlExit) PopupControlExit();
    if (OnAfterHidePopup) OnAfterHidePopup();
}

void TXPSplitButton::ShowPopup() {
    const QPoint at = mapToGlobal(QPoint(1, height() - 1));
    if (!FPopupControl && !FDropDownMenu) return;
    // The control already sits in an open container, so a second show message changes nothing.
    if (FContainer) return;
    // Runs before the control is measured, so a handler may still resize it.
    BeforeShowPopup();
    // A control takes precedence over a menu. The connection below is made anew at each opening;
    // as a single shot it cannot pile up and post several hide messages for one closing.
    if (!FPopupControl) {
        // The menu's end closes the dropped state.
        connect(
            FDropDownMenu, &QMenu::aboutToHide, this, [this] { PostMessage(this, CM_HIDEPOPUP, 0, 0); },
            Qt::SingleShotConnection);
        FDropDownMenu->popup(QPoint(at.x() - 1, at.y()));
        return;
    }
    FContainer = new TPopupContainer(this);
    QWidget* control = FPopupControl;
    int clientWidth = control->width();
    int clientHeight = control->height();
    // A control of 60 by 40 gives a client of 91 by 73 and a window of 93 by 75. The control fills
    // rows 1 to 40 and the close band starts at row 41.
    if (AutoAddCloseButton) {
        clientWidth = std::max(clientWidth, MinCloseWidth);
        clientHeight = control->height() + CloseBandHeight;
    }
    // The border lies outside the client area.
    FContainer->resize(clientWidth + 2, clientHeight + 2);
    // setParent hides a widget and positions count from the new parent, so move and show have to
    // follow it.
    control->setParent(FContainer);
    control->move(1, 1);
    control->show();
    auto* close = new TXPBitBtn(FContainer);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->SetDefault(true);
    close->SetCancel(true);
    close->setText(QStringLiteral("&Close"));
    // Posted because hiding deletes the container and with it this button, whose click is still
    // running.
    close->OnClick = [this] { PostMessage(this, CM_HIDEPOPUP, 0, 0); };
    if (AutoAddCloseButton) {
        close->move(1 + clientWidth - 83, 1 + clientHeight - CloseBandHeight);
    } else {
        // Out of sight, it still answers Enter and Escape.
        close->move(1 + clientWidth + 10, 1 + clientHeight - CloseBandHeight);
        // Keeps Tab from landing on a button nobody can see.
        close->setFocusPolicy(Qt::NoFocus);
    }
    QPoint topLeft = at;
    if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                        : QGuiApplication::primaryScreen()) {
        // On a screen 1920 wide, a pop-up 93 wide at 1900 overflows by 73 and moves left to 1827.
        const int overflow = topLeft.x() + FContainer->width() - (screen->geometry().right() + 1);
        if (overflow > 0) topLeft.rx() -= overflow;
    }
    FContainer->move(topLeft);
    FContainer->show();
    FContainer->activateWindow();
    // A control that takes the focus gets it; the pop-up holds it for the others.
    if (PopupControlTakesFocus())
        control->setFocus();
    else
        FContainer->setFocus();
}

void TXPSplitButton::ReleaseContainer() {
    if (!FContainer) return;
    // A control that has since been given another parent is left where it is.
    if (FPopupControl && FPopupControl->parentWidget() == FContainer) {
        FPopupControl->hide();
        FPopupControl->setParent(FPopupHome);
    }
    // The QPointer becomes null with the deletion, which lets the next ShowPopup build a new
    // container.
    delete FContainer.data();
}

// For a menu there is no container to release, but the dropped state is still cleared and the
// closing events run.
void TXPSplitButton::HidePopup() {
    ReleaseContainer();
    SetDropped(false);
    AfterHidePopup();
}

void TXPSplitButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !ArrowRect().contains(Event->position().toPoint())) {
        TXPBitBtn::mousePressEvent(Event);
        return;
    }
    SetDropped(!FDropped);
    if (FDropped) {
        FArrowPressed = true;
        PostMessage(this, CM_SHOWPOPUP, 0, 0);
    } else {
        PostMessage(this, CM_HIDEPOPUP, 0, 0);
    }
    Event->accept();
}

void TXPSplitButton::mouseReleaseEvent(QMouseEvent* Event) {
    FArrowPressed = false;
    // A release over the arrow part clicks nothing.
    if (Event->button() == Qt::LeftButton && ArrowRect().contains(Event->position().toPoint())) {
        // Undoes the look of a press that began on the main part and ended over the arrow; the
        // base handler is skipped.
        setDown(false);
        Event->accept();
        update();
        return;
    }
    TXPBitBtn::mouseReleaseEvent(Event);
}

bool TXPSplitButton::event(QEvent* Event) {
    if (Event->type() == TMessageEvent::EventType()) {
        const uint32_t msg = static_cast<TMessageEvent*>(Event)->Msg;
        if (msg == CM_SHOWPOPUP) {
            ShowPopup();
            return true;
        }
        if (msg == CM_HIDEPOPUP) {
            HidePopup();
            return true;
        }
    }
    return TXPBitBtn::event(Event);
}

void TXPSplitButton::ReDrawInside(QPainter& Canvas, const QRect& Rect, TColor TextColor) {
    // Glyph and caption are laid out without the arrow's 16 pixels, so they never run under it.
    TXPBitBtn::ReDrawInside(Canvas, Rect.adjusted(0, 0, -ArrowWidth, 0), TextColor);
}

void TXPSplitButton::paintEvent(QPaintEvent* Event) {
    TXPBitBtn::paintEvent(Event);
    QPainter canvas(this);
    const QRect arrow = ArrowRect();
    if (FDropped || FArrowPressed) {
        // The drop-down part looks pressed while the pop-up is open.
        const QRect face = arrow.adjusted(1, 3, -3, -3);
        canvas.fillRect(face, XPQColor(PressedColor));
        canvas.setPen(XPQColor(clBtnShadow));
        canvas.drawLine(face.topLeft(), face.topRight());
    }
    canvas.setPen(XPQColor(clBtnShadow));
    // A dark and a light line side by side form a groove, 4 pixels short at both ends: rows 4 to
    // 20 in a button 25 high.
    canvas.drawLine(arrow.left(), arrow.top() + 4, arrow.left(), arrow.bottom() + 1 - 4 - 1);
    canvas.setPen(XPQColor(clBtnHighlight));
    canvas.drawLine(arrow.left() + 1, arrow.top() + 4, arrow.left() + 1, arrow.bottom() + 1 - 4 - 1);
    // A down-pointing triangle of 5, 3 and 1 pixels.
    const int y = arrow.height() / 2;
    // The rows cover left + 3 to left + 7, then left + 4 to left + 6, then the tip at left + 5.
    const int x = arrow.left() + 7;
    canvas.setPen(Qt::black);
    canvas.drawLine(x - 4, y - 2, x, y - 2);
    canvas.drawLine(x - 3, y - 1, x - 1, y - 1);
    canvas.drawLine(x - 2, y, x - 2, y);
}
