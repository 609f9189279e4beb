/*
 * Shows web, file and ftp addresses in an HTML view. RegisterHTMLProvider enters one provider for
 * the listed protocols; its NavigateTo loads the address into the current HTML view or makes a new
 * form and view. THTMLViewExternalForm passes its calls on to the form's browser frame.
 * Registering and unregistering are meant to alternate, because cookies and protocols are paired
 * by position.
 */
#include "atlasdesk/scenes/HTMLProvider.h"

#include <vector>

#include "atlasdesk/scenes/Form_HTMLView.h"
#include "atlasdesk/scenes/NavigationDecision.h"
#include "atlasdesk/scenes/WebBrowserFrame.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/widgets/XPExtCtrls.h"

namespace atlasdesk {

namespace {

// Cookie number i belongs to protocol number i, so the order must not change between registering
// and unregistering.
const char* const cHTMLProtocols[] = {"http", "https", "file", "ftp"};

struct THTMLRegistration {
    InterfacePtr<INavigationProvider> Provider;
    std::vector<uint32_t> Cookies;
};
THTMLRegistration& ModuleHTMLRegistration() {
    static THTMLRegistration registration;
    return registration;
}

} // namespace

THTMLViewExternalForm::THTMLViewExternalForm(THTMLViewForm* AForm)
    : TInterfacedExtends(AForm, true) {}

// The single way to the form: the methods below throw through it once the form is gone. The cast
// holds because the constructor takes a THTMLViewForm.
THTMLViewForm& THTMLViewExternalForm::ViewForm() const {
    auto* form = static_cast<THTMLViewForm*>(Form());
    if (!form) throw Exception(QStringLiteral("The HTML view's form is gone"));
    return *form;
}

QString THTMLViewExternalForm::GetCaption() {
    return ViewForm().WebBrowserFrame()->LocationName();
}

QString THTMLViewExternalForm::GetAddress() {
    return ViewForm().WebBrowserFrame()->LocationURL();
}

void THTMLViewExternalForm::Refresh() {
    ViewForm().WebBrowserFrame()->WebBrowser()->Refresh();
}

void THTMLViewExternalForm::Stop() {
    ViewForm().WebBrowserFrame()->WebBrowser()->Stop();
}

LongBool THTMLViewExternalForm::GetCtrlClickInNewWindow() {
    return ViewForm().WebBrowserFrame()->CtrlClickInNewWindow() ? -1 : 0;
}

// Any non-zero value counts as true; the getter reports true as -1.
void THTMLViewExternalForm::SetCtrlClickInNewWindow(LongBool Value) {
    ViewForm().WebBrowserFrame()->SetCtrlClickInNewWindow(Value != 0);
}

void THTMLViewExternalForm::NavigateTo(const QString& URL) {
    ViewForm().WebBrowserFrame()->Navigate(URL);
}

// TargetView is reset before CurrentView is read, so the caller must pass two different variables,
// as TMainWizardForm::Navigate does.
LongBool THTMLNavigationProvider::NavigateTo(const QString& Protocol, const QString& Target,
                                             const QString& Parameters,
                                             const InterfacePtr<IExternalForm>& CurrentView,
                                             InterfacePtr<IExternalForm>& TargetView) {
    TargetView.Reset();
    const QString address = BuildURL(Protocol, Target, Parameters);
    InterfacePtr<IHTMLViewExternalForm> current;
    if (CurrentView && Supports(CurrentView, current)) {
        current->NavigateTo(address);
        // Returning the same view tells the caller that there is nothing new to attach.
        TargetView = CurrentView;
        return -1;
    }
    auto* form = new THTMLViewForm;
    InterfacePtr<IExternalForm> view(static_cast<INavigatorViewImpl*>(new THTMLViewExternalForm(form)));
    form->WebBrowserFrame()->Navigate(address);
    TargetView = view;
    return -1;
}

void RegisterHTMLProvider() {
    InterfacePtr<INavigationSystem> navigation = NavigationSystemOfClient();
    if (!navigation) return;
    THTMLRegistration& registration = ModuleHTMLRegistration();
    registration.Provider = InterfacePtr<INavigationProvider>(new THTMLNavigationProvider);
    for (const char* protocol : cHTMLProtocols)
        registration.Cookies.push_back(
            navigation->RegisterNavigationProvider(QLatin1String(protocol), registration.Provider));
}

void UnregisterHTMLProvider() {
    // The provider's code goes with the module: the navigation system must not keep it.
    THTMLRegistration& registration = ModuleHTMLRegistration();
    // Without a provider nothing was registered, and the client is not asked for its navigation
    // system.
    if (InterfacePtr<INavigationSystem> navigation =
            registration.Provider ? NavigationSystemOfClient() : nullptr)
        for (size_t i = 0; i < registration.Cookies.size(); ++i)
            navigation->UnregisterNavigationProtocol(QLatin1String(cHTMLProtocols[i]),
                                                     registration.Cookies[i]);
    // Drops the module's own reference to the provider and empties the cookies, so a later
    // registration starts from position 0.
    registration = THTMLRegistration();
}

} // namespace atlasdesk
