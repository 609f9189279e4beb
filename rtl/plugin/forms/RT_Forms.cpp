/*
 * Turns a count of finished steps into percent codes for the host's status bar. Each code goes
 * through SetStatusBarState, which asks the client for its manager anew on each call. A run lives
 * in one shared state: ProgressInit opens an update bracket and zeroes the counts, the step
 * functions advance them, and ProgressFinish closes the bracket. Steps and finishes outside a run
 * are ignored.
 */
#include "rtl/plugin/forms/RT_Forms.h"

#include <cmath>

#include "rtl/binding/Rt_ClientAPI.h"

namespace {

struct TProgressState {
    bool Running = false;
    int Total = 0;
    int Done = 0;
    int LastPercent = 0;
};

TProgressState gProgress;

InterfacePtr<IGUIManager> GUIManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetGUIManager() : InterfacePtr<IGUIManager>();
}

} // namespace

void SetStatusBarState(int32_t Code, const QString& Text) {
    if (const InterfacePtr<IGUIManager> manager = GUIManager()) manager->StatusBar_SetState(Code, Text);
}

void GetStatusBarState(int32_t Code, QString& Text) {
    Text.clear();
    if (const InterfacePtr<IGUIManager> manager = GUIManager()) Text = manager->StatusBar_GetState(Code);
}

void StatusBarBeginUpdate() {
    SetStatusBarState(cStatusBar_BeginUpdate);
}
void StatusBarEndUpdate() {
    SetStatusBarState(cStatusBar_EndUpdate);
}
void StatusBarReset() {
    SetStatusBarState(cStatusBar_Reset);
}

void ProgressInit(const QString& Caption, int Total) {
    StatusBarBeginUpdate();
    SetStatusBarState(cStatusBar_ProgressStart, Caption);
    gProgress = TProgressState{true, Total, 0, 0};
}

void ProgressStep() {
    if (!gProgress.Running) return;
    ++gProgress.Done;
    int percent = 100;
    // A run of zero steps counts as complete at its first step, which also avoids dividing by
    // zero.
    if (gProgress.Total != 0)
        percent =
            static_cast<int>(std::nearbyint(static_cast<double>(gProgress.Done) * 100.0 / gProgress.Total));
    percent = std::min(percent, 100);
    // Only the gain since the last step is sent: with Total 3 the percents are 33, 67 and 100, so
    // the steps send 33, 34 and 33 codes.
    for (int i = gProgress.LastPercent; i < percent; ++i)
        SetStatusBarState(cStatusBar_ProgressStepPercent);
    gProgress.LastPercent = percent;
}

void ProgressUpdate(int N) {
    if (!gProgress.Running) return;
    // ProgressStep adds the last of the N steps itself.
    gProgress.Done += N - 1;
    ProgressStep();
}

void ProgressFinish() {
    if (!gProgress.Running) return;
    SetStatusBarState(cStatusBar_ProgressEnd);
    StatusBarEndUpdate();
    gProgress.Running = false;
}

bool ProgressRunning() {
    return gProgress.Running;
}

void ShowPanelStatusText(const QString& Text) {
    SetStatusBarState(cStatusBar_BeginUpdate);
    SetStatusBarState(cStatusBar_Panel1, Text);
}

void EndPanelStatusText() {
    SetStatusBarState(cStatusBar_EndUpdate);
}
