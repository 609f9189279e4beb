// HTML views as navigation destinations: the provider of "http", "https", "file" and "ftp"
// shows the address in the HTML view that is current, or in a new one, and the view's
// external form answers the navigator view's and the HTML view's interfaces.
#pragma once

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

class THTMLViewForm;

class THTMLViewExternalForm : public TInterfacedExtends<TExternalFormOf<INavigatorViewImpl>,
                                                        IHTMLViewExternalFormImpl, IHTMLViewMarkerImpl> {
public:
    // Takes the form.
    explicit THTMLViewExternalForm(THTMLViewForm* AForm);

    // The page's title.
    QString GetCaption() override;
    QString GetAddress() override;
    void Refresh() override;
    void Stop() override;
    LongBool GetCtrlClickInNewWindow() override;
    void SetCtrlClickInNewWindow(LongBool Value) override;
    void NavigateTo(const QString& URL) override;
    // The browser's document is no object other modules can use: always nil.
    InterfacePtr<IInterface> GetHTMLDocument() override { return nullptr; }

    THTMLViewForm& ViewForm() const;
};

class THTMLNavigationProvider : public TInterfacedObject<INavigationProviderImpl> {
public:
    // Always handled: the current HTML view navigates and is the view, or a new one is made.
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString& Parameters,
                        const InterfacePtr<IExternalForm>& CurrentView,
                        InterfacePtr<IExternalForm>& TargetView) override;
};

// Module start and end: the provider for the four protocols joins and leaves the client's
// navigation system.
void RegisterHTMLProvider();
void UnregisterHTMLProvider();

} // namespace atlasdesk
