/*
 * Checks in a fixed order, name, then file, then address, and stops at the first failure, so
 * Address counts only on true.
 */
#include "benchware/BoardController/Form_FlashActions.h"

#include <QFileInfo>

#include "rtl/plugin/processor/RT_AddressText.h"

namespace benchware {

bool CheckDownloadInput(const QString& FileName, const QString& AddressText,
                        const QString& MissingFileMessage, int64_t Highest, int64_t& Address) {
    if (FileName.isEmpty()) {
        ShowError(MissingFileMessage);
        return false;
    }
    // isFile() is also false for a directory, so a folder name is refused here too.
    if (!QFileInfo(FileName).isFile()) {
        ShowError(QStringLiteral("The specified file cannot be found\r\r") + FileName);
        return false;
    }
    if (!ParseAddressText(AddressText, Address) || Address > Highest) {
        ShowError(QStringLiteral("Please enter a valid memory address"));
        return false;
    }
    return true;
}

} // namespace benchware
