// How any module reaches the scripting system: the export "GetQuillrun" of the plug-in
// file Quillrun.so in an installation's "System" folder, while that file is loaded. The
// binder never loads it, so a module that runs without the scripting plug-in gets nil, and
// so does one that finds the plug-in loaded under another file name.
#pragma once

#include "rtl/idl/RT_Quillrun.h"

// The scripting-system object; nil while System/Quillrun.so is not loaded in the process
// or lacks the export. A failure status of the export is raised.
InterfacePtr<IQuillrun> GetQuillrunInterface();
