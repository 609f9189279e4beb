// Status-bar codes and the module-wide progress display. The plug-in never draws the
// host's status bar: it sends numbered state codes, with a text where one is needed, to
// the host's user-interface manager. One progress run at a time per module.
#pragma once

#include <QString>

// The codes sent to StatusBar_SetState.
enum TStatusBarCode : int32_t {
    cStatusBar_Reset = -1,
    cStatusBar_BeginUpdate = -3,
    cStatusBar_EndUpdate = -4,
    cStatusBar_ProgressStart = -5,
    cStatusBar_ProgressEnd = -6,
    cStatusBar_ProgressStepPercent = -7,
    cStatusBar_Panel1 = 1,
    cStatusBar_Panel2 = 2,
    cStatusBar_Panel3 = 3,
};

// Nothing is sent while there is no client.
void SetStatusBarState(int32_t Code, const QString& Text = QString());
void GetStatusBarState(int32_t Code, QString& Text);
void StatusBarBeginUpdate();
void StatusBarEndUpdate();
void StatusBarReset();

// Starts a run of Total steps with that caption (starting over a running one).
void ProgressInit(const QString& Caption, int Total);
// One step; each percent gained sends one step code, at most 100 in a run.
void ProgressStep();
// N steps at once.
void ProgressUpdate(int N);
void ProgressFinish();
bool ProgressRunning();

void ShowPanelStatusText(const QString& Text);
void EndPanelStatusText();
