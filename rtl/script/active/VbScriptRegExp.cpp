#include "rtl/script/active/VbScriptLibrary.h"

namespace vbs_lib {

void RegisterRegExp() {}

} // namespace vbs_lib
