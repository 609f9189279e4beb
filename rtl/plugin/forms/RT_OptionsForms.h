// The pages a plug-in adds to the host's preferences dialog, and the document-options
// forms embedded in other dialogs. A page keeps its modified state and asks the themed
// controls on it whether the user changed them (the control-state message: 1025 with
// word parameter 1 asks, 2 clears); filling the controls from the options never counts
// as a change.
#pragma once

#include <memory>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

constexpr uintptr_t cControlState_AskModified = 1;
constexpr uintptr_t cControlState_Clear = 2;

// Sends the control-state message to the direct children of Control in order, then to
// the children of each child in turn; stops at the first non-zero answer, which it
// returns. Every control gets the message at most once.
intptr_t BroadcastToControls(QWidget* Control, uintptr_t WParam);

class TOptionsForm : public TFormWithHelp {
public:
    explicit TOptionsForm(QWidget* Owner = nullptr);

    virtual void ClearControlsModified();
    // Set by SetModified, or a control that the user changed.
    virtual bool GetModified();
    // Copies the controls into the options being edited.
    virtual void GetStateControls() {}
    // Fills the controls (DoSetStateControls) without that counting as a change.
    virtual void SetStateControls();
    virtual void DoSetStateControls() {}
    // The notification the page announces after a change; -1 none.
    virtual int32_t GetNotificationCode() { return -1; }
    virtual void SetDefaultState() {}
    virtual void PostEditControls() {}
    // Ignored while the controls are being filled; false also clears the controls' marks.
    void SetModified(bool Value);
    bool Updating() const { return FUpdating; }

protected:
    bool FModified = false;
    bool FUpdating = false;
};

// The page the host embeds and drives: owns its form and forwards every operation to it.
class TOptionsPage : public TInterfacedExtends<TExternalForm, IOptionsPageImpl> {
public:
    explicit TOptionsPage(QWidget* AForm)
        : TInterfacedExtends(AForm, true) {}
    bool GetModified() override;
    void SetModified(bool Value) override;
    void GetStateControls() override;
    void SetStateControls() override;
    int32_t GetNotificationCode() override;
    void SetDefaultState() override;
    void PostEditControls() override;

private:
    // The form's page operations; an error when the form has none.
    TOptionsForm* PageForm();
};

// Creates the form (no owner) inside a new page; the page factory of a module's
// registered options pages.
template <class TForm> InterfacePtr<IOptionsPage> CreateOptionsPage() {
    return InterfacePtr<IOptionsPage>(new TOptionsPage(new TForm(nullptr)));
}

class TDocumentOptionsView;

class TDocumentOptionsForm : public TFormWithHelp {
public:
    explicit TDocumentOptionsForm(QWidget* Owner = nullptr);
    ~TDocumentOptionsForm() override;

    virtual void Initialize(const QString& DocumentPath) = 0;
    virtual bool CanClose() { return true; }
    virtual void Save() = 0;
    virtual void SetState_Default() {}
    virtual bool SupportsDefaults() { return false; }
    virtual void Unnamed1() {}
    virtual void Unnamed2() {}
    virtual void SetControlState(const QString&, const QString&) {}
    virtual QString GetControlState(const QString&) { return QString(); }

    TDocumentOptionsView* View() const { return FView; }
    void SetView(TDocumentOptionsView* AView) { FView = AView; }

protected:
    // Tab past the last tab stop leaves the form for the dialog it is embedded in.
    bool focusNextPrevChild(bool Next) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TDocumentOptionsView* FView = nullptr;
};

// The document-options form as the host sees it; the form is not owned.
class TDocumentOptionsView : public TExternalFormOf<IDocumentOptionsViewImpl> {
public:
    explicit TDocumentOptionsView(TDocumentOptionsForm* AForm);
    ~TDocumentOptionsView() override;

    void Initialize(const QString& ADocumentPath) override { Form().Initialize(ADocumentPath); }
    bool CanClose() override { return Form().CanClose(); }
    void Save() override { Form().Save(); }
    void SetState_Default() override { Form().SetState_Default(); }
    bool SupportsDefaults() override { return Form().SupportsDefaults(); }
    HRESULT Raw_IDocumentOptionsView_Reserved1() noexcept override;
    HRESULT Raw_IDocumentOptionsView_Reserved2() noexcept override;
    void SetControlState(const QString& AId, const QString& AValue) override {
        Form().SetControlState(AId, AValue);
    }
    QString GetControlState(const QString& AId) override { return Form().GetControlState(AId); }

private:
    TDocumentOptionsForm& Form();
};
