#include "rtl/controls/ExternalFormComponent.h"

#include <QResizeEvent>

#include "platform/Messages.h"

class TExternalFormComponent::THolder : public TNonRefCountedObject<IExternalFormHolderImpl> {
public:
    explicit THolder(TExternalFormComponent& AOwner)
        : FOwner(AOwner) {}
    // Window ids of the windowing systems in use fit 32 bits; none before the window exists.
    uint32_t GetParentWindow() override { return static_cast<uint32_t>(FOwner.internalWinId()); }
    // Dialog navigation keys reach the hosted widgets through Qt's own focus chain.
    void SetDialogHandle(uint32_t AHandle) override { FDialogHandle = AHandle; }

private:
    TExternalFormComponent& FOwner;
    uint32_t FDialogHandle = 0;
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

bool TExternalFormComponent::event(QEvent* AEvent) {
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
