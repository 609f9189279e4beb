// The workspace's preference pages by the names the preferences dialog asks for.
#pragma once

#include <vector>

#include <QString>

#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace atlasdesk {

struct TSysPrefsPage {
    QString Name;
    TOptionsPageFactory Create;
};
// In the order the preferences dialog lists them.
const std::vector<TSysPrefsPage>& SysPrefsPages();
void RegisterSysPrefsPages(TServerModule& Module);

} // namespace atlasdesk
