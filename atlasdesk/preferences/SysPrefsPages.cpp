/*
 * Maps the names of the preference pages to factories that build their forms, and hands the whole
 * table to a server module. The table holds only factories, so listing or registering the pages
 * creates no form; a form comes into being when its factory is called. To add a page, include its
 * form's header and add one entry at the position where it should be listed.
 */
#include "atlasdesk/preferences/SysPrefsPages.h"

#include "atlasdesk/preferences/Form_SysPrefsBackup.h"
#include "atlasdesk/preferences/Form_SysPrefsFileLocking.h"
#include "atlasdesk/preferences/Form_SysPrefsFileTemplates.h"
#include "atlasdesk/preferences/Form_SysPrefsFileTypes.h"
#include "atlasdesk/preferences/Form_SysPrefsFilterExpressions.h"
#include "atlasdesk/preferences/Form_SysPrefsGeneral.h"
#include "atlasdesk/preferences/Form_SysPrefsInsight.h"
#include "atlasdesk/preferences/Form_SysPrefsNavigation.h"
#include "atlasdesk/preferences/Form_SysPrefsProjectPanel.h"
#include "atlasdesk/preferences/Form_SysPrefsTransparency.h"
#include "atlasdesk/preferences/Form_SysPrefsView.h"
#include "atlasdesk/preferences/Form_VarnoxPortalPreferences.h"

namespace atlasdesk {

// The table is built on the first call and lives until the program ends, so the reference and the
// records in it stay valid for callers.
const std::vector<TSysPrefsPage>& SysPrefsPages() {
    // A name need not resemble its form's class: FileTemplates opens TSysPrefsForm_DefaultProjects
    // and AccountManagement opens TVarnoxPortalPreferencesForm. The name is the key a page is
    // registered under, so renaming an entry changes what a caller must ask for.
    static const std::vector<TSysPrefsPage> pages{
        {QStringLiteral("General"), CreateOptionsPage<TSysPrefsForm_General>},
        {QStringLiteral("View"), CreateOptionsPage<TSysPrefsForm_View>},
        {QStringLiteral("Transparency"), CreateOptionsPage<TSysPrefsForm_Transparency>},
        {QStringLiteral("Backup"), CreateOptionsPage<TSysPrefsForm_Backup>},
        {QStringLiteral("ProjectPanel"), CreateOptionsPage<TSysPrefsForm_ProjectPanel>},
        {QStringLiteral("Navigation"), CreateOptionsPage<TSysPrefsForm_Navigation>},
        {QStringLiteral("FileTypes"), CreateOptionsPage<TSysPrefsForm_FileTypes>},
        {QStringLiteral("FileTemplates"), CreateOptionsPage<TSysPrefsForm_DefaultProjects>},
        {QStringLiteral("FileLocking"), CreateOptionsPage<TSysPrefsForm_FileLocking>},
        {QStringLiteral("AccountManagement"), CreateOptionsPage<TVarnoxPortalPreferencesForm>},
        {QStringLiteral("VarnoxUpdate"), CreateOptionsPage<TSysPrefsForm_VarnoxUpdate>},
        {QStringLiteral("DesignInsight"), CreateOptionsPage<TSysPrefsForm_DesignInsight>},
        {QStringLiteral("ReleaseManagement"), CreateOptionsPage<TSysPrefsForm_ReleaseManagement>},
        {QStringLiteral("FilterExpressions"), CreateOptionsPage<TSysPrefsForm_FilterExpressions>},
    };
    return pages;
}

// Registers in table order, one call for each entry.
void RegisterSysPrefsPages(TServerModule& Module) {
    for (const TSysPrefsPage& page : SysPrefsPages())
        Module.RegisterOptionsPage(page.Name, page.Create);
}

} // namespace atlasdesk
