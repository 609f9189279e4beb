#include "rtl/controls/hosting/ExternalFormComponent.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

#include "platform/Messages.h"

namespace {

bool IsTabKey(const QKeyEvent* AEvent) {
    return AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab;
}

bool IsBackwards(const QKeyEvent* AEvent) {
    return AEvent->key() == Qt::Key_Backtab || AEvent->modifiers().testFlag(Qt::ShiftModifier);
}

bool IsEnterOrEscape(const QKeyEvent* AEvent) {
    return AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter ||
           AEvent->key() == Qt::Key_Escape;
}

// Moves the focus to the next (or previous) control of AContainer in tab order, going
// round at either end; false when no other control of it takes the focus.
bool MoveFocusWithin(QWidget* AContainer, QWidget* AFrom, bool ABackwards) {
    QWidget* w = AFrom;
    for (;;) {
        w = ABackwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == AFrom) return false;
        if (AContainer->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled()) {
            w->setFocus(ABackwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
}

// The application's current dialog window keeps Tab and Shift+Tab among its own controls.
class TDialogNavigation : public QObject {
public:
    void SetHandle(HWND AHandle) {
        if (AHandle && !FHandle && qApp) qApp->installEventFilter(this);
        if (!AHandle && FHandle && qApp) qApp->removeEventFilter(this);
        FHandle = AHandle;
    }
    HWND Handle() const { return FHandle; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::KeyPress || !FHandle) return false;
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (!IsTabKey(key) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        QWidget* dialog = QWidget::find(static_cast<WId>(FHandle));
        auto* receiver = qobject_cast<QWidget*>(AWatched);
        if (!dialog || !receiver || !dialog->isAncestorOf(receiver)) return false;
        return MoveFocusWithin(dialog, receiver, IsBackwards(key));
    }

private:
    HWND FHandle = 0;
};

TDialogNavigation& DialogNavigation() {
    // Goes with the module that holds it; the application drops a destroyed filter.
    static TDialogNavigation navigation;
    return navigation;
}

// The dialog's enabled, visible default button, if it has one.
QPushButton* DefaultButtonOf(QDialog* ADialog) {
    for (QPushButton* button : ADialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->isEnabled()) return button;
    return nullptr;
}

} // namespace

HWND ApplicationDialogHandle() {
    return DialogNavigation().Handle();
}

void SetApplicationDialogHandle(HWND AHandle) {
    DialogNavigation().SetHandle(AHandle);
}

class TExternalFormComponent::THolder : public TNonRefCountedObject<IExternalFormHolderImpl> {
public:
    explicit THolder(TExternalFormComponent& AOwner)
        : FOwner(AOwner) {}
    // Window ids of the windowing systems in use fit 32 bits; none before the window exists.
    uint32_t GetParentWindow() override { return static_cast<uint32_t>(FOwner.internalWinId()); }
    void SetDialogHandle(uint32_t AHandle) override { SetApplicationDialogHandle(AHandle); }

private:
    TExternalFormComponent& FOwner;
};

TExternalFormComponent::TExternalFormComponent(QWidget* AParent)
    : QWidget(AParent)
    , FHolder(std::make_unique<THolder>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

TExternalFormComponent::~TExternalFormComponent() {
    if (!FForm) return;
    const InterfacePtr<IExternalForm> form = std::move(FForm);
    try {
        form->Hide();
        form->ParentWindowDestroyed();
        form->SetParentWindow(nullptr);
    } catch (...) {
        // A form whose module fails while the window goes has nothing left to tell.
    }
}

IExternalFormHolder* TExternalFormComponent::Holder() {
    return FHolder.get();
}

void TExternalFormComponent::ActivateForm() {
    if (FForm) FForm->SetFocus();
    if (OnActivateForm) OnActivateForm(this);
}

void TExternalFormComponent::AttachForm() {
    winId(); // the hosted form finds this panel by its window handle
    FForm->SetParentWindow(Holder());
    FForm->ParentWindowCreated();
    FForm->SetBounds(0, 0, width(), height());
}

void TExternalFormComponent::SetExternalForm(const InterfacePtr<IExternalForm>& AForm) {
    if (AForm.Get() == FForm.Get()) return;
    if (FForm) FForm->ParentWindowDestroyed();
    FForm = AForm;
    if (!FForm) return;
    setWindowTitle(FForm->GetCaption());
    const bool wasVisible = isVisible();
    hide();
    AttachForm();
    if (wasVisible || parentWidget()) show();
}

void TExternalFormComponent::AttachExternalForm(const InterfacePtr<IExternalForm>& AForm) {
    if (!AForm || AForm.Get() == FForm.Get()) return;
    winId();
    AForm->SetParentWindow(Holder());
    AForm->SetBounds(0, 0, width(), height());
    AForm->ParentWindowCreated();
    AForm->Show();
    FForm = AForm;
    setWindowTitle(FForm->GetCaption());
}

HWND TExternalFormComponent::GetExternalFormHandle() {
    return FForm ? FForm->GetHandle() : 0;
}

void TExternalFormComponent::SetTransparentBackground(bool AValue) {
    // Transparent: the panel paints no background of its own, so its parent's shows through.
    FTransparentBackground = AValue;
    setAutoFillBackground(!AValue);
    update();
}

QWidget* TExternalFormComponent::ExternalFormWidget() {
    if (!FForm) return nullptr;
    // The hosted form's window is the panel's one child widget; a form that keeps its
    // window elsewhere is found by its handle.
    if (auto* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) return child;
    const HWND handle = FForm->GetHandle();
    return handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
}

bool TExternalFormComponent::event(QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        // Tab on the panel moves the focus among the controls of the form the panel sits on.
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (IsTabKey(key) && !FInDialogKey && !key->modifiers().testFlag(Qt::AltModifier) &&
            window() != this) {
            FInDialogKey = true;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(window(), &copy);
            FInDialogKey = false;
            return true;
        }
    }
    if (AEvent->type() == QEvent::ShortcutOverride && !FInDialogKey && QApplication::focusWidget() == this) {
        // Asked of the panel itself: whether a key is wanted is the hosted form's to answer
        // (a control of the form that has the focus answers for itself).
        QWidget* formWidget = ExternalFormWidget();
        if (formWidget && formWidget != this) {
            FInDialogKey = true;
            QCoreApplication::sendEvent(formWidget, AEvent);
            FInDialogKey = false;
            return AEvent->isAccepted();
        }
    }
    if (AEvent->type() == TMessageEvent::EventType()) {
        auto* message = static_cast<TMessageEvent*>(AEvent);
        if (message->Msg == WM_USER + 1) {
            SetTransparentBackground(message->WParam != 0);
            message->Result = 1;
            return true;
        }
    }
    if (AEvent->type() == QEvent::WindowActivate && FForm) ActivateForm();
    return QWidget::event(AEvent);
}

void TExternalFormComponent::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    if (FForm) FForm->SetBounds(0, 0, AEvent->size().width(), AEvent->size().height());
}

void TExternalFormComponent::focusInEvent(QFocusEvent* AEvent) {
    QWidget::focusInEvent(AEvent);
    if (isEnabled()) ActivateForm();
}

QWidget* ExternalFormParentWidget(IExternalFormHolder* AHolder) {
    if (!AHolder) return nullptr;
    const uint32_t handle = AHolder->GetParentWindow();
    return handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
}

// ---------------------------------------------------------------------------------------
// TServerExternalFormComponent

TServerExternalFormComponent::TServerExternalFormComponent(QWidget* AParent)
    : TExternalFormComponent(AParent) {
    // Keys go to the hosted form's controls, which are children of this panel; the
    // application's filter sees them before those controls do.
    if (qApp) qApp->installEventFilter(this);
}

TServerExternalFormComponent::~TServerExternalFormComponent() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TServerExternalFormComponent::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() != QEvent::KeyPress) return false;
    auto* receiver = qobject_cast<QWidget*>(AWatched);
    if (!receiver) return false;
    if (FDeliveringTo) return receiver != FDeliveringTo; // not passed on to the parents
    if (!Form() || receiver == this || !isAncestorOf(receiver)) return false;
    return ForwardKey(receiver, static_cast<QKeyEvent*>(AEvent));
}

bool TServerExternalFormComponent::ForwardKey(QWidget* AReceiver, QKeyEvent* AEvent) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    // A control inside a dialog: the dialog takes its navigation keys first.
    if (auto* dialog = qobject_cast<QDialog*>(focused->parentWidget()); dialog && isAncestorOf(dialog)) {
        if (IsTabKey(AEvent) && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            MoveFocusWithin(dialog, focused, IsBackwards(AEvent)))
            return true;
        if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter))
            if (QPushButton* button = DefaultButtonOf(dialog)) {
                button->click();
                return true;
            }
    }
    if (!IsEnterOrEscape(AEvent) || AReceiver != focused) return false;

    // Enter and Escape: the focused control gets the key alone; unless it claims the key,
    // the host form then gets it as its dialog key.
    QKeyEvent query(QEvent::ShortcutOverride, AEvent->key(), AEvent->modifiers(), AEvent->text());
    query.ignore();
    QCoreApplication::sendEvent(focused, &query);
    const bool claimed = query.isAccepted();
    FDeliveringTo = focused;
    QKeyEvent copy(AEvent->type(), AEvent->key(), AEvent->modifiers(), AEvent->text());
    QCoreApplication::sendEvent(focused, &copy);
    FDeliveringTo = nullptr;
    if (!claimed && window() != this) {
        QKeyEvent dialogKey(QEvent::KeyPress, AEvent->key(), AEvent->modifiers(), AEvent->text());
        QCoreApplication::sendEvent(window(), &dialogKey);
    }
    return true;
}
