// Rt_FlashWriterScripting_imp: writing a project's embedded program into the flash memory
// of its device for scripts: the flash writer interfaces, the image file name of a
// project, and the writes through a writer or through a device link's driver.
#include <utility>

#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/device/Rt_FlashWriterScripting.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(FlashUtilityInterfaces)

namespace script_bindings {

namespace {

// Nil for a driver that cannot write flash, and for no driver.
InterfacePtr<IFlashWriter> GetKorvoDriverFlashWriter_W(InterfacePtr<IKorvoDriver> Driver) {
    return GetKorvoDriverFlashWriter(Driver.Get());
}

bool WriteImageFileToFlash_W(InterfacePtr<IFlashWriter> Writer, QString ImageFile) {
    if (!Writer) throw EScriptError(QStringLiteral("WriteImageFileToFlash needs a flash writer"));
    return WriteImageFileToFlash(Writer.Get(), ImageFile);
}

bool DownloadProjectToFlash_W(InterfacePtr<IDeviceLink> DeviceLink) {
    // Nil is a missing link, which the routine answers with false.
    return bool(DownloadProjectToFlash(DeviceLink.Get()));
}

} // namespace

void Register_Rt_FlashWriterScripting_imp() {
    const TBindingUnitStart unit("Rt_FlashWriterScripting_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_FlashUtilityInterfaces();
    ScriptMethods_FlashUtilityInterfaces();
    ScriptProperties_FlashUtilityInterfaces();
    TBindingList& routines = lists.Add(QStringLiteral("Rt_FlashWriterScripting_imp.Routines"));
    routines.push_back(BindRoutine("GetKorvoDriverFlashWriter", ScriptRoutine(&GetKorvoDriverFlashWriter_W)));
    routines.push_back(
        BindRoutine("GetProjectFlashImageFileName", ScriptRoutine(&GetProjectFlashImageFileName)));
    routines.push_back(BindRoutine("WriteImageFileToFlash", ScriptRoutine(&WriteImageFileToFlash_W)));
    routines.push_back(BindRoutine("DownloadProjectToFlash", ScriptRoutine(&DownloadProjectToFlash_W)));
}

} // namespace script_bindings
