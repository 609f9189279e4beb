// The host side of a form that lives in another module: a panel that holds one external
// form, keeps the form's bounds equal to its own and tells it when its parent window
// comes and goes. The hosted form finds its parent widget from the holder's window handle
// (ExternalFormParentWidget), so that modules share nothing but the interfaces.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "rtl/idl/DocumentInterfaces.h"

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
    IExternalFormHolder* Holder();
    bool TransparentBackground() const { return FTransparentBackground; }
    void SetTransparentBackground(bool AValue);

    std::function<void(QObject* Sender)> OnActivateForm;

protected:
    bool event(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;

private:
    class THolder;
    void AttachForm();

    InterfacePtr<IExternalForm> FForm;
    std::unique_ptr<THolder> FHolder;
    bool FTransparentBackground = false;
};

// The widget that an IExternalFormHolder's GetParentWindow names, or none.
QWidget* ExternalFormParentWidget(IExternalFormHolder* AHolder);
