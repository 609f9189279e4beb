// The built-in pages of the project options dialog, registered when the module starts.
#pragma once

namespace atlasdesk {

void RegisterBuiltInProjectOptionsPages();

} // namespace atlasdesk
