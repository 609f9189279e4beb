// EnableLibrary: the routines of the EnableBasic dialect that the VBScript library does not
// have ("enb_Print", "enb_MsgBox", "enb_Str", "enb_Val"), the records of its types
// ("enb_Record", "enb_Value", "enb_RecordArray"), the call of the application's functions
// ("enb_App") and of shared libraries' routines ("enb_Lib"), registered with the VBScript runner's routines,
// and the script bindings of the runtime; once per process.
#pragma once

#include <cstdint>

namespace enable32 {

void RegisterEnableLibrary();

// MsgBox's answer for the dialog's result (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No); a box closed without a button answers as its Cancel (or its only button).
int32_t MsgBoxAnswer(int32_t ModalResult, int32_t Buttons);

} // namespace enable32
