#include "rtl/controls/edits/XPPopupListBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include "rtl/controls/edits/XPCombo.h"

namespace {
// One list shows at a time in the program.
QPointer<TXPPopupListBox> gOpenList;
} // namespace

TXPPopupListBox::TXPPopupListBox(TXPComboBox* Combo)
    : TXPListBox(Combo)
    , FCombo(Combo) {
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::NoFocus);
    setLineWidth(1);
    SetBorderSingle(true);
    hide();
}

void TXPPopupListBox::Popup(int X, int Y) {
    if (gOpenList && gOpenList != this) gOpenList->Close(false);
    gOpenList = this;
    setFont(FCombo->font());
    FCombo->PreparePopup(*this);
    SetItems(FCombo->Items());
    setCurrentRow(FCombo->ItemIndex());
    const int width = FCombo->PopupWidth();
    int height = 2 * frameWidth() + FCombo->PopupRows() * RowHeight();
    // An item wider than the list shows the horizontal scroll bar under the rows, which keep
    // their number.
    const bool vertical = count() > FCombo->PopupRows();
    const int inner = width - 2 * frameWidth() - (vertical ? verticalScrollBar()->sizeHint().width() : 0);
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && sizeHintForColumn(0) > inner)
        height += horizontalScrollBar()->sizeHint().height();
    QScreen* screen = QGuiApplication::screenAt(QPoint(X, Y));
    if (!screen) screen = FCombo->screen();
    if (screen) {
        // Shifted, not flipped above the combo box.
        const QRect monitor = screen->geometry();
        X -= qMax(0, X + width - 1 - monitor.right());
        Y -= qMax(0, Y + height - 1 - monitor.bottom());
        X = qMax(X, monitor.left());
        Y = qMax(Y, monitor.top());
    }
    setGeometry(X, Y, width, height);
    FOpen = true;
    FCombo->ListOpened();
    show();
    if (ItemIndex() >= 0) SetTopIndex(ItemIndex());
}

void TXPPopupListBox::Close(bool Accept) {
    if (!FOpen) return;
    FOpen = false;
    if (gOpenList == this) gOpenList = nullptr;
    hide();
    FCombo->ListClosed(Accept, ItemIndex());
}

void TXPPopupListBox::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    Event->accept();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (mods & Qt::AltModifier)) return Close(true);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Close(true);
    case Qt::Key_Escape:
        return Close(false);
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return TXPListBox::keyPressEvent(Event);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Focus moves on from the combo box with the list closed.
        Close(false);
        QCoreApplication::sendEvent(FCombo, Event);
        return;
    default:
        // Type-ahead of the combo box goes on while the list shows; the list follows it.
        QCoreApplication::sendEvent(FCombo, Event);
        if (FOpen) setCurrentRow(FCombo->ItemIndex());
        return;
    }
}

void TXPPopupListBox::mousePressEvent(QMouseEvent* Event) {
    TXPListBox::mousePressEvent(Event);
    const int row = indexAt(Event->position().toPoint()).row();
    if (row >= 0) setCurrentRow(row);
}

void TXPPopupListBox::mouseMoveEvent(QMouseEvent* Event) {
    // The row under the mouse is the one a click or Enter takes.
    const QPoint p = Event->position().toPoint();
    const int row = viewport()->rect().contains(p) ? indexAt(p).row() : -1;
    if (row >= 0 && row != currentRow()) setCurrentRow(row);
    TXPListBox::mouseMoveEvent(Event);
}

void TXPPopupListBox::mouseReleaseEvent(QMouseEvent* Event) {
    TXPListBox::mouseReleaseEvent(Event);
    const QPoint p = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && viewport()->rect().contains(p) && indexAt(p).row() >= 0)
        Close(true);
}

bool TXPPopupListBox::event(QEvent* Event) {
    // While the list shows, every press reaches it; one outside it closes it, and one on the
    // combo box does not open the list again.
    const QEvent::Type type = Event->type();
    if (FOpen && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (!rect().contains(mouse->position().toPoint())) {
            const QPoint onCombo = FCombo->mapFromGlobal(mouse->globalPosition().toPoint());
            setAttribute(Qt::WA_NoMouseReplay, FCombo->rect().contains(onCombo));
            Close(false);
            return true;
        }
    }
    return TXPListBox::event(Event);
}

void TXPPopupListBox::hideEvent(QHideEvent* Event) {
    TXPListBox::hideEvent(Event);
    // Hidden by the platform (the application left, the window closed): no choice made.
    Close(false);
}
