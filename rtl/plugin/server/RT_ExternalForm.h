// A plug-in's windows as the host sees them: each form is handed out as an IExternalForm
// and lives in a parent window the host (or another module) gives it. The views add a
// named IServerView and, for a document, IServerDocumentView. A form that cannot be freed
// at once is freed after the current event by TDelayedDestroyer.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "rtl/idl/DocumentInterfaces.h"

// Frees an object after the event being handled now has returned: it posts itself an
// event and, on receiving it, frees the object and then itself.
class TDelayedDestroyer : public QObject {
public:
    // The destroyer owns itself from here on.
    static void Release(std::function<void()> FreeObject);
    static void Release(QObject* AObject);

protected:
    void customEvent(QEvent* AEvent) override;

private:
    explicit TDelayedDestroyer(std::function<void()> FreeObject);
    std::function<void()> FFreeObject;
};

// The form side shared by all external forms and views. The form is a top-level widget of
// the plug-in's; it belongs to the external form, which disposes of it when it goes.
class TExternalFormHost {
public:
    TExternalFormHost(QWidget* AForm, bool AOwnsForm);
    ~TExternalFormHost();
    TExternalFormHost(const TExternalFormHost&) = delete;
    TExternalFormHost& operator=(const TExternalFormHost&) = delete;

    QWidget* Form() const { return FForm.data(); }
    const InterfacePtr<IExternalFormHolder>& ParentWindow() const { return FParentWindow; }

    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AParentWindow);
    void ParentWindowCreated();
    void ParentWindowDestroyed();
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight);
    QString GetCaption() const;
    HWND GetHandle();
    void Hide();
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    void SetFocus();
    void Show();
    void FocusFirstTabStop();

    // Run with the form as sender when the form leaves its parent window.
    std::function<void(QWidget* Sender)> OnHide;

private:
    QWidget& RequireForm() const;

    bool FOwnsForm;
    QPointer<QWidget> FForm;
    InterfacePtr<IExternalFormHolder> FParentWindow;
};

// IExternalForm over a form; Impl is the implementation base of IExternalForm or of an
// interface derived from it.
template <class Impl> class TExternalFormOf : public TInterfacedObject<Impl> {
public:
    TExternalFormOf(QWidget* AForm, bool AOwnsForm)
        : FHost(AForm, AOwnsForm) {}

    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        FHost.SetParentWindow(ParentWindow);
    }
    void ParentWindowCreated() override { FHost.ParentWindowCreated(); }
    void ParentWindowDestroyed() override { FHost.ParentWindowDestroyed(); }
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override {
        FHost.GetBounds(ALeft, ATop, AWidth, AHeight);
    }
    QString GetCaption() override { return FHost.GetCaption(); }
    HWND GetHandle() override { return FHost.GetHandle(); }
    void Hide() override { FHost.Hide(); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
        FHost.SetBounds(ALeft, ATop, AWidth, AHeight);
    }
    void SetFocus() override { FHost.SetFocus(); }
    void Show() override { FHost.Show(); }
    void FocusFirstTabStop() override { FHost.FocusFirstTabStop(); }

    QWidget* Form() const { return FHost.Form(); }
    TExternalFormHost& Host() { return FHost; }

protected:
    TExternalFormHost FHost;
};

using TExternalForm = TExternalFormOf<IExternalFormImpl>;

// A named view over a form it does not own outright (see TExternalFormHost).
template <class Impl> class TServerViewOf : public TExternalFormOf<Impl> {
public:
    TServerViewOf(const QString& AViewName, QWidget* AForm)
        : TExternalFormOf<Impl>(AForm, false)
        , FViewName(AViewName) {}

    QString GetViewName() override { return FViewName; }
    QString GetViewState() override {
        FViewState = DoGetViewState();
        return FViewState;
    }
    void SetViewState(const QString& Astate) override { DoSetViewState(Astate); }
    void ReceiveNotification(const InterfacePtr<INotification>&) override {}
    QString GetFavoritesViewState(LongBool) override { return GetViewState(); }
    void SetFavoritesViewState(const QString& Astate) override { DoSetViewState(Astate); }

protected:
    virtual QString DoGetViewState() { return QString(); }
    virtual void DoSetViewState(const QString&) {}

    QString FViewName;
    QString FViewState;
};

using TAbstractServerView = TServerViewOf<IServerViewImpl>;

// A panel form that wants to know the host frame it is docked in.
class TPanelHolderTaker {
public:
    virtual void TakeHolder(const InterfacePtr<IExternalFormHolder>& AHolder) = 0;

protected:
    ~TPanelHolderTaker() = default;
};

class TServerPanelView : public TServerViewOf<IServerViewImpl> {
public:
    TServerPanelView(const QString& AViewName, QWidget* APanelForm)
        : TServerViewOf(AViewName, APanelForm) {}
    LongBool GetIsPanel() override { return -1; }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        TServerViewOf::SetParentWindow(ParentWindow);
        if (auto* taker = dynamic_cast<TPanelHolderTaker*>(Form())) taker->TakeHolder(ParentWindow);
    }
};

// A view of a document. It holds the document without a reference: the document holds
// its views, and a view must not keep its document alive.
class TServerDocView : public TServerViewOf<IServerDocumentViewImpl> {
public:
    TServerDocView(const QString& AViewName, IServerDocument* ADocument, QWidget* AForm)
        : TServerViewOf(AViewName, AForm)
        , FDocument(ADocument) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument; }
    void PerformAutoZoom() override {}
    void UpdateStatusBar() override {}

protected:
    IServerDocument* FDocument;
};

// The document view over an editor form: not a panel; the status bar and view state are
// the editor's.
class TServerDocumentEditorView : public TServerDocView {
public:
    TServerDocumentEditorView(const QString& AViewName, IServerDocument* ADocument, QWidget* AEditorForm)
        : TServerDocView(AViewName, ADocument, AEditorForm) {}
    LongBool GetIsPanel() override { return 0; }
    void UpdateStatusBar() override {
        if (OnUpdateStatusBar) OnUpdateStatusBar();
    }

    std::function<void()> OnUpdateStatusBar;
    std::function<QString()> OnGetViewState;
    std::function<void(const QString&)> OnSetViewState;

protected:
    QString DoGetViewState() override { return OnGetViewState ? OnGetViewState() : QString(); }
    void DoSetViewState(const QString& State) override {
        if (OnSetViewState) OnSetViewState(State);
    }
};
