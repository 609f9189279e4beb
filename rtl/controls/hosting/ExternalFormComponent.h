// The host side of a form that lives in another module: a panel that holds one external
// form, keeps the form's bounds equal to its own and tells it when its parent window
// comes and goes. The hosted form finds its parent widget from the holder's window handle
// (ExternalFormParentWidget), so that modules share nothing but the interfaces.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "rtl/idl/DocumentInterfaces.h"

class QKeyEvent;
class QObject;

class TExternalFormComponent : public QWidget {
public:
    explicit TExternalFormComponent(QWidget* AParent = nullptr);
    ~TExternalFormComponent() override;

    virtual void ActivateForm();
    virtual void SetExternalForm(const InterfacePtr<IExternalForm>& AForm);
    void AttachExternalForm(const InterfacePtr<IExternalForm>& AForm);
    HWND GetExternalFormHandle();

    InterfacePtr<IExternalForm> Form() const { return FForm; }
    // True while a Tab is being passed on to the form the panel sits on.
    bool InDialogKey() const { return FInDialogKey; }
    IExternalFormHolder* Holder();
    bool TransparentBackground() const { return FTransparentBackground; }
    void SetTransparentBackground(bool AValue);

    std::function<void(QObject* Sender)> OnActivateForm;

protected:
    bool event(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    // The hosted form's own widget, found by its window handle; none without a form.
    QWidget* ExternalFormWidget();

private:
    class THolder;
    void AttachForm();

    InterfacePtr<IExternalForm> FForm;
    std::unique_ptr<THolder> FHolder;
    bool FTransparentBackground = false;
    bool FInDialogKey = false;
};

// A holder for forms that contain dialog-style controls: keys typed in the hosted form are
// forwarded as a dialog would take them. Tab and Shift+Tab move the focus within a dialog
// that holds the focused control; Enter and Escape that the focused control does not claim
// (it claims a key by accepting the key's ShortcutOverride) reach the host form as its
// dialog keys, so that the host's default and cancel buttons work, and are kept from the
// hosted form's own dialog handling.
class TServerExternalFormComponent : public TExternalFormComponent {
public:
    explicit TServerExternalFormComponent(QWidget* AParent = nullptr);
    ~TServerExternalFormComponent() override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    bool ForwardKey(QWidget* AReceiver, QKeyEvent* AEvent);

    // The control a key is being delivered to alone, without passing on to its parents.
    QWidget* FDeliveringTo = nullptr;
};

// The application's current dialog window (IExternalFormHolder.SetDialogHandle): while it
// is set, Tab and Shift+Tab typed in it move the focus among its own controls only. 0 when
// none is set.
HWND ApplicationDialogHandle();
void SetApplicationDialogHandle(HWND AHandle);

// The widget that an IExternalFormHolder's GetParentWindow names, or none.
QWidget* ExternalFormParentWidget(IExternalFormHolder* AHolder);
