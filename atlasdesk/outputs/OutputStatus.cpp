/*
 * Keeps one current status text and writes it to a panel of the status bar; the window and modal
 * calls do nothing, and the cancel calls just report success.
 */
#include "atlasdesk/outputs/OutputStatus.h"

#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace {

QString gText;

} // namespace

void StatusOpen(int32_t, const QString&) {}

void StatusSetText(int32_t, const QString& Text) {
    gText = Text;
    SetStatusBarState(cStatusBar_Panel3, gText);
}

void StatusShowItem(const QString& Name) {
    // The current text is left unchanged, so each name follows the same text: "Printing" and "Top"
    // show "Printing Top...".
    SetStatusBarState(cStatusBar_Panel3, gText + u' ' + Name + QStringLiteral("..."));
}

void StatusClose() {}

void StatusBegin() {
    StatusBarBeginUpdate();
    gText.clear();
}

void StatusEnd() {
    StatusBarEndUpdate();
    gText.clear();
}

void StatusShowModal() {}

void StatusHideModal() {}

QString StatusText() {
    return gText;
}

void StatusClear() {
    gText.clear();
}

HRESULT StatusEnableCancel() {
    return S_OK;
}

HRESULT StatusCancelled(bool* Cancelled) {
    if (Cancelled) *Cancelled = false;
    return S_OK;
}

} // namespace atlasdesk
