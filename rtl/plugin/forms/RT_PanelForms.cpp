/*
 * Provides the shared behaviour of docked panels and editor windows, mainly how each finds its
 * help. In a panel, gaining the focus or a mouse activation enables a timer, and its event
 * disables it again and shows help if the focus is still related to the panel. The timer manager
 * talks to a small separate handler object, which the destructor cuts off from the panel. An
 * editor instead resolves F1 at once from its document's topic and falls back to the host.
 */
#include "rtl/plugin/forms/RT_PanelForms.h"

#include <QApplication>
#include <QPainter>

#include "platform/Messages.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

// The timer manager holds the handler by reference; the panel detaches it when it goes.
class TServerPanelForm::TTimerHandler : public TInterfacedObject<ITimerHandlerImpl> {
public:
    explicit TTimerHandler(TServerPanelForm* APanel)
        : FPanel(APanel) {}
    void HandleTimerEvent(uint32_t ID) override {
        // After Detach a late timer event finds no panel and does nothing, even if the manager
        // still keeps this object alive.
        if (FPanel) FPanel->HandleTimerEvent(ID);
    }
    void Detach() { FPanel = nullptr; }

private:
    TServerPanelForm* FPanel;
};

TServerPanelForm::TServerPanelForm(QWidget* Owner)
    : TServerViewForm(Owner)
    , FTimerHandler(new TTimerHandler(this)) {
    // Without a client or timer manager the handle stays 0, and enabling and removing the timer
    // then do nothing.
    if (InterfacePtr<IClient> client = Client()) FTimerManager = client->GetTimerManager();
    if (FTimerManager) FTimerHandle = FTimerManager->AddHandler(FTimerHandler.Get(), cPanelHelpDelay, false);
    connect(qApp, &QApplication::focusChanged, this, &TServerPanelForm::FocusChanged);
}

TServerPanelForm::~TServerPanelForm() {
    // The base widgets' destruction moves the focus; this form must no longer hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, &TServerPanelForm::FocusChanged);
    // Detaching comes before removal, so an event that arrives in between cannot reach a
    // half-destroyed panel.
    FTimerHandler->Detach();
    if (FTimerManager && FTimerHandle != 0) FTimerManager->RemoveHandler(FTimerHandle);
}

void TServerPanelForm::TakeHolder(const InterfacePtr<IExternalFormHolder>& AHolder) {
    FHolder = AHolder;
}

void TServerPanelForm::EnableHelpTimer(bool Enabled) {
    if (FTimerManager && FTimerHandle != 0) FTimerManager->SetHandlerEnabled(FTimerHandle, Enabled);
}

void TServerPanelForm::SetFocus() {
    setFocus();
    EnableHelpTimer(true);
}

void TServerPanelForm::FocusChanged(QWidget*, QWidget* Now) {
    // Hears every focus change in the application. Losing the focus does not stop the timer;
    // HandleTimerEvent checks where the focus is by then.
    if (Now && (Now == this || isAncestorOf(Now))) EnableHelpTimer(true);
}

void TServerPanelForm::HandleTimerEvent(uint32_t Handle) {
    if (Handle != FTimerHandle) return;
    // Switching the timer off first gives one help lookup per activation, until something enables
    // it again.
    EnableHelpTimer(false);
    QWidget* focus = QApplication::focusWidget();
    // The last test also accepts a focus widget that contains the panel, such as a surrounding
    // frame.
    if (focus && (focus == this || isAncestorOf(focus) || focus->isAncestorOf(this)))
        ShowFormHelp(this, this);
}

int32_t TServerPanelForm::GetHelpContext(QWidget* Control, QString& Topic, QString& HelpFile) {
    if (Control == this) {
        // Locals keep the caller's Topic and HelpFile unchanged when the table has no entry and
        // the inherited lookup takes over.
        QString file, topic;
        if (ClientAPI_GetHelpFileAndTopic(QStringLiteral("Panel.") + FPanelName, file, topic)) {
            Topic = topic;
            HelpFile = file;
            return 1;
        }
    }
    return TServerViewForm::GetHelpContext(Control, Topic, HelpFile);
}

bool TServerPanelForm::event(QEvent* Event) {
    // The type must be compared before the cast, since only events of this type are TMessageEvent
    // objects.
    if (Event->type() == TMessageEvent::EventType() &&
        static_cast<TMessageEvent*>(Event)->Msg == WM_ActivatedByMouse) {
        EnableHelpTimer(true);
        return true;
    }
    return TServerViewForm::event(Event);
}

void TServerPanelForm::changeEvent(QEvent* Event) {
    TServerViewForm::changeEvent(Event);
    if (Event->type() != QEvent::WindowTitleChange || !FHolder) return;
    if (QWidget* frame = ExternalFormParentWidget(FHolder.Get())) frame->setWindowTitle(windowTitle());
}

void TServerPanelForm::paintEvent(QPaintEvent*) {
    // Undocked the panel paints no background at all; docked the host frame's shows.
    if (!FHolder) return;
    QPainter painter(this);
    DrawParentBackground(*this, painter);
}

// TServerEditorForm

TServerEditorForm::TServerEditorForm(QWidget* Owner)
    : TServerViewForm(Owner) {
    SetHelpEnabled(true);
}

void TServerEditorForm::ShowHelpForControl(QWidget*) {
    // Set before the lookup so that it holds on each way out, including the early returns.
    SetF1Handled(true);
    QString topic;
    if (FView)
        if (InterfacePtr<IServerDocument> document = FView->GetOwnerDocument())
            topic = document->GetContextHelpTopicName();
    if (!topic.isEmpty()) {
        // The marker is the control character with code 1, not the digit "1"; it is cut off before
        // navigating.
        if (topic.at(0) == QChar(1)) {
            NavigateToDestination(topic.mid(1));
            return;
        }
        QString file, name;
        if (ClientAPI_GetHelpFileAndTopic(topic, file, name)) {
            ShowHelpTopic(file, name, false);
            return;
        }
    }
    // Reached when there is no view, document or topic, or when the help table does not know the
    // topic.
    ForwardKeyToHost(cVirtualKey_F1);
}

void TServerEditorForm::UpdateStatusBar() {
    for (int32_t pane : {cStatusBar_Panel1, cStatusBar_Panel2, cStatusBar_Panel3})
        SetStatusBarState(pane, QString());
}
