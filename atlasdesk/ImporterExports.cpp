// The module's importer exports: each hands out another reference to its controller.
#include "atlasdesk/importers/ImporterControllers.h"
#include "platform/Modules.h"

RACKMERE_EXPORT void GetImporterController(IImporterController** Result) noexcept {
    if (!Result) return;
    *Result = nullptr;
    try {
        *Result = atlasdesk::OldbaseImporterController().Detach();
    } catch (...) {}
}

RACKMERE_EXPORT void GetImporterController_OrcadCIS(IImporterController** Result) noexcept {
    if (!Result) return;
    *Result = nullptr;
    try {
        *Result = atlasdesk::OrcadCISImporterController().Detach();
    } catch (...) {}
}
