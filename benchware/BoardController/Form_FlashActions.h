// What the flash dialogs share: the checks before a download or verify, and running a
// chip action under the busy cursor with its failure shown to the user.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"

namespace benchware {

// Runs a chip action under the busy cursor; a failure is shown and answers false, so it is
// never taken for success.
template <class F> bool RunFlashAction(F&& Action) {
    try {
        THourGlass busy;
        Action();
        return true;
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
}

// The file must be named and exist, and AddressText must be an address up to Highest;
// each failure is shown to the user and answers false.
bool CheckDownloadInput(const QString& FileName, const QString& AddressText,
                        const QString& MissingFileMessage, int64_t Highest, int64_t& Address);

} // namespace benchware
