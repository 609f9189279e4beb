// What output generation, printing and publishing say while they work: one current status
// text shown in the host's status bar, and the two progress call-backs handed to the
// output generators. The workspace opens no status window of its own, so the routines that
// would address one find none: nothing is disabled or shown, and no run is ever cancelled.
#pragma once

#include <QString>

#include "platform/Interfaces.h"

namespace atlasdesk {

// The animation shown beside the status text; kept for the callers that name one.
enum TStatusAnimation : int32_t {
    eStatusAnimation_None = 0,
    eStatusAnimation_Generating = 4,
};

void StatusOpen(int32_t Animation, const QString& Caption);
// The text becomes the current one and goes to the status bar.
void StatusSetText(int32_t Animation, const QString& Text);
// The current text, a blank, the name and "..." in the status bar.
void StatusShowItem(const QString& Name);
void StatusClose();
void StatusBegin();
void StatusEnd();
void StatusShowModal();
void StatusHideModal();
QString StatusText();
// The plug-in's unloading.
void StatusClear();

// The call-backs a generator gets (TAllowCancelProc, TCheckCancelledProc): success, and
// never cancelled; neither lets an exception escape.
HRESULT StatusEnableCancel();
HRESULT StatusCancelled(bool* Cancelled);

} // namespace atlasdesk
