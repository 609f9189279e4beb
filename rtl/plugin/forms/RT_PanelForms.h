// The bases of a plug-in's docked windows. A panel mirrors its caption onto the host
// frame it sits in, lets that frame paint its background, and half a second after it
// got the focus (and only when the focus is still inside it then) shows its help in the
// dynamic help view. An editor answers F1 with its document's help topic and clears the
// status bar when asked to update it.
#pragma once

#include <QPointer>

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

// Sent by host windows to a panel that the mouse activated.
constexpr uint32_t WM_ActivatedByMouse = 3031;
constexpr int32_t cPanelHelpDelay = 500;

class TServerPanelForm : public TServerViewForm, public TPanelHolderTaker {
public:
    // Registers the focus-help timer with the client's timer manager (disabled).
    explicit TServerPanelForm(QWidget* Owner = nullptr);
    ~TServerPanelForm() override;

    QString PanelName() const { return FPanelName; }
    void SetPanelName(const QString& Value) { FPanelName = Value; }
    uint32_t TimerHandle() const { return FTimerHandle; }
    const InterfacePtr<IExternalFormHolder>& Holder() const { return FHolder; }
    // The host frame the panel is docked in; nil detaches.
    void TakeHolder(const InterfacePtr<IExternalFormHolder>& AHolder) override;

    // Gives the panel the focus and starts the help delay.
    void SetFocus();
    // "Panel." + the panel's name through the client's help table; else the inherited
    // lookup.
    int32_t GetHelpContext(QWidget* Control, QString& Topic, QString& HelpFile) override;
    void HandleTimerEvent(uint32_t Handle);

protected:
    bool event(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    class TTimerHandler;
    void EnableHelpTimer(bool Enabled);
    void FocusChanged(QWidget* Old, QWidget* Now);

    InterfacePtr<IExternalFormHolder> FHolder;
    QString FPanelName;
    uint32_t FTimerHandle = 0;
    InterfacePtr<TTimerHandler> FTimerHandler;
    InterfacePtr<ITimerManager> FTimerManager;
};

class TServerEditorForm : public TServerViewForm {
public:
    explicit TServerEditorForm(QWidget* Owner = nullptr);

    // The view that shows the form; not owned.
    void SetView(TServerDocumentEditorView* AView) { FView = AView; }
    TServerDocumentEditorView* View() const { return FView; }
    // F1: the document's help topic (a topic beginning with the character 1 is a
    // destination to navigate to), else the host's own F1.
    void ShowHelpForControl(QWidget* Control) override;
    // Clears the status-bar panes 1 to 3; editors show their own status.
    virtual void UpdateStatusBar();

private:
    TServerDocumentEditorView* FView = nullptr;
};
