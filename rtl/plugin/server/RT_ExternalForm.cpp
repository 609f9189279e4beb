/*
 * Hosts a widget form inside a window supplied by an outside holder, and frees objects once the
 * event being handled is over. SetParentWindow stores the holder, ParentWindowCreated puts the
 * form into its widget, and ParentWindowDestroyed takes it out again, so the form can outlive a
 * parent and be attached to another. When the host goes, its destructor chooses between deleting
 * the form at once and handing it to the event queue.
 */
#include "rtl/plugin/server/RT_ExternalForm.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace {

// Registered once and then reused, so the type posted by the constructor is the one customEvent
// compares with.
QEvent::Type ReleaseEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A missing client counts as quitting, as there may be no event loop left to carry out a delayed
// deletion.
bool ApplicationQuitting() {
    const InterfacePtr<IClient> client = Client();
    return !client || client->IsQuitting();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TDelayedDestroyer

TDelayedDestroyer::TDelayedDestroyer(std::function<void()> FreeObject)
    : FFreeObject(std::move(FreeObject)) {
    // A posted event is delivered when control is back in the event loop, so the object is not
    // freed under the code that asked for it. Qt takes ownership of the event.
    QCoreApplication::postEvent(this, new QEvent(ReleaseEventType()));
}

void TDelayedDestroyer::Release(std::function<void()> FreeObject) {
    new TDelayedDestroyer(std::move(FreeObject)); // frees itself on its event
}

// The guarded pointer turns null if the object is destroyed before the event arrives, and the
// delete then does nothing.
void TDelayedDestroyer::Release(QObject* AObject) {
    QPointer<QObject> object(AObject);
    Release([object] { delete object.data(); });
}

void TDelayedDestroyer::customEvent(QEvent* AEvent) {
    if (AEvent->type() != ReleaseEventType()) return QObject::customEvent(AEvent);
    // The function is moved to a local first because the member dies with this object. Deleting
    // before the call also means that nothing is leaked if the function throws.
    const std::function<void()> freeObject = std::move(FFreeObject);
    delete this;
    freeObject();
}

// ---------------------------------------------------------------------------------------
// TExternalFormHost

TExternalFormHost::TExternalFormHost(QWidget* AForm, bool AOwnsForm)
    : FOwnsForm(AOwnsForm)
    , FForm(AForm) {
    // The parent window frames the form.
    if (AForm) AForm->setWindowFlag(Qt::FramelessWindowHint, true);
}

TExternalFormHost::~TExternalFormHost() {
    // The holder is dropped without a call: it may be going away itself.
    (void)FParentWindow.Detach();
    QWidget* form = FForm.data();
    if (!form) return;
    bool atOnce = FOwnsForm;
    try {
        atOnce = atOnce || ApplicationQuitting();
    } catch (...) {
        atOnce = true; // a host that cannot answer is going away
    }
    if (atOnce)
        delete form;
    else if (form->testAttribute(Qt::WA_WState_Created))
        form->deleteLater(); // after the event being handled now
    else
        TDelayedDestroyer::Release(form);
}

// Used where an answer makes no sense without a form. GetCaption, SetFocus, FocusFirstTabStop and
// ParentWindowDestroyed accept a missing form instead.
QWidget& TExternalFormHost::RequireForm() const {
    if (!FForm) throw Exception(QStringLiteral("The external form has no form"));
    return *FForm;
}

// A null holder takes the form out of its parent at once. A new holder is just stored, and the
// form moves when ParentWindowCreated is called.
void TExternalFormHost::SetParentWindow(const InterfacePtr<IExternalFormHolder>& AParentWindow) {
    FParentWindow = AParentWindow;
    if (FForm && !AParentWindow) ParentWindowDestroyed();
}

void TExternalFormHost::ParentWindowCreated() {
    QWidget& form = RequireForm();
    // Read before the change of parent, which may move the form, and put back at the end.
    const QPoint topLeft = form.pos();
    QWidget* parent = ExternalFormParentWidget(FParentWindow.Get());
    if (parent) {
        // Clearing the window type bits makes the form a plain child instead of a window of its
        // own. setParent hides the widget, hence the setVisible after it.
        form.setParent(parent, form.windowFlags() & ~Qt::WindowType_Mask);
        form.setVisible(true);
    } else {
        form.setVisible(false);
    }
    form.setGeometry(topLeft.x(), topLeft.y(), form.width(), form.height());
}

void TExternalFormHost::ParentWindowDestroyed() {
    QWidget* form = FForm.data();
    if (!form) return;
    // Called while the form is still visible in its parent. The handler must not delete the form,
    // as the pointer is used again below.
    if (OnHide) OnHide(form);
    // Leaving the parent takes the form's window with it; its child widgets stay.
    const QRect bounds = form->geometry();
    form->setVisible(false);
    form->setParent(nullptr);
    form->setGeometry(bounds);
}

void TExternalFormHost::GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) {
    const QRect bounds = RequireForm().geometry();
    ALeft = bounds.left();
    ATop = bounds.top();
    AWidth = bounds.width();
    AHeight = bounds.height();
}

QString TExternalFormHost::GetCaption() const {
    return FForm ? FForm->windowTitle() : QString();
}

HWND TExternalFormHost::GetHandle() {
    // internalWinId does not create a window for the question.
    return static_cast<HWND>(RequireForm().internalWinId());
}

void TExternalFormHost::Hide() {
    RequireForm().hide();
}

void TExternalFormHost::Show() {
    RequireForm().show();
}

void TExternalFormHost::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    RequireForm().setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TExternalFormHost::SetFocus() {
    QWidget* form = FForm.data();
    if (form && form->isVisible() && form->isEnabled() && form->focusPolicy() != Qt::NoFocus)
        form->setFocus();
}

// The chain is a ring through the whole window, so the walk stops on coming back to the form and
// skips widgets outside it. If nothing qualifies, the focus stays where it is.
void TExternalFormHost::FocusFirstTabStop() {
    QWidget* form = FForm.data();
    if (!form) return;
    // Qt's focus chain is the tab order.
    for (QWidget* next = form->nextInFocusChain(); next && next != form; next = next->nextInFocusChain())
        if (form->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}
