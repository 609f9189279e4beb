// The navigation document ("PICKATASK"): a small browser inside the host. Its one view,
// "Tasks", hosts whatever the last navigation produced (a scene or an HTML view); the
// document remembers the address and caption, takes the caption as its name, so that the
// host's tab shows it, and lets the hosted scene refuse to close.
#pragma once

#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

class TExternalFormComponent;

namespace atlasdesk {

class TMainWizardForm : public TServerEditorForm {
public:
    explicit TMainWizardForm(QWidget* Owner = nullptr);
    ~TMainWizardForm() override;

    // Through the client's navigation system; a new view replaces the hosted one. The
    // result is whether the destination was handled.
    bool Navigate(const QString& Destination);
    // The hosted view's caption, "Tasks" when it has none; the document takes it as name.
    void UpdateCaption();

    InterfacePtr<IExternalForm> HostedView() const { return FHostedView; }
    QString CurrentAddress() const { return FCurrentAddress; }
    void SetCurrentAddress(const QString& Value) { FCurrentAddress = Value; }
    QString CurrentCaption() const { return FCurrentCaption; }
    void SetServerDocument(IServerDocument* Document) { FServerDocument = Document; }

private:
    QWidget* FWholePage;
    QWidget* FFrame;
    TExternalFormComponent* FHost;
    InterfacePtr<IExternalForm> FHostedView;
    QString FCurrentAddress;
    QString FCurrentCaption;
    IServerDocument* FServerDocument = nullptr; // the document owns this form
};

class TWizardDocumentView
    : public TInterfacedExtends<TServerDocumentEditorView, INavigatorViewImpl, IExternalPaintImpl> {
public:
    TWizardDocumentView(IServerDocument* Document, TMainWizardForm* Form);

    // INavigatorView: the hosted view's address when it is a navigator view, else the form's.
    QString GetAddress() override;
    void Refresh() override;
    void Stop() override;
    // IExternalPaint: "favlink" for web and ftp addresses, "pdf", "HtmlHelp" or "html" by the
    // address, else empty.
    QString GetIconName() override;
    bool PaintThumbnail(HDC ADC) override;

    // IExternalForm, reached through either interface.
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        TServerDocumentEditorView::SetParentWindow(ParentWindow);
    }
    void ParentWindowCreated() override { TServerDocumentEditorView::ParentWindowCreated(); }
    void ParentWindowDestroyed() override { TServerDocumentEditorView::ParentWindowDestroyed(); }
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override {
        TServerDocumentEditorView::GetBounds(ALeft, ATop, AWidth, AHeight);
    }
    QString GetCaption() override { return TServerDocumentEditorView::GetCaption(); }
    HWND GetHandle() override { return TServerDocumentEditorView::GetHandle(); }
    void Hide() override { TServerDocumentEditorView::Hide(); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
        TServerDocumentEditorView::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
    void SetFocus() override { TServerDocumentEditorView::SetFocus(); }
    void Show() override { TServerDocumentEditorView::Show(); }
    void FocusFirstTabStop() override { TServerDocumentEditorView::FocusFirstTabStop(); }

private:
    TMainWizardForm* FWizardForm;
};

class TWizardDocument : public TInterfacedExtends<TServerDocument, INavigationDocumentImpl,
                                                  INavigateAttributesImpl, INavigatorImpl> {
public:
    TWizardDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                    const QString& AKind);
    ~TWizardDocument() override;

    InterfacePtr<IExternalForm> GetDocumentScene() override;
    QString GetAddress() override;
    QString GetCaption() override;
    // Both addresses with "%20" as a blank and "/" as a backslash, letter case ignored.
    bool IsSameAddress(const QString& AnAddress) override;
    LongBool NavigateTo(const QString& AnAddress) override;
    // The hosted scene's answer when it is a scene view; else true.
    LongBool GetCanClose() override;
    // Web and ftp addresses stay whole; any other name becomes the last element of its
    // address part.
    QString SetFileName(const QString& AFileName) override;
    // Navigated events of this document's view bring the address and caption up to date.
    void HandleNotification(const InterfacePtr<INotification>& Notification);

    TMainWizardForm* Form() const { return FForm; }

protected:
    void CreateViews() override;

private:
    class THandler;
    TMainWizardForm* FForm = nullptr; // freed with the document
    InterfacePtr<INotificationHandler> FHandler;
};

// The address comparison of IsSameAddress.
bool SameNavigationAddress(const QString& A, const QString& B);
// GetIconName's rule for an address.
QString IconNameForAddress(const QString& Address);
// Splits a destination "protocol://address?parameters" through the client's navigation
// system; without one, by the same rule.
void SplitDestination(const QString& Destination, QString& Protocol, QString& Address, QString& Parameters);

} // namespace atlasdesk
