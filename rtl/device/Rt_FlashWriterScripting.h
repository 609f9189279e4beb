// Writing the embedded program of the project linked to a device into the device's first
// flash memory.
#pragma once

#include <QString>

#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

// The image file of a project: "<output folder>/<project name>_system_irom.hex".
QString GetProjectFlashImageFileName(const QString& AOutputFolder, const QString& AProjectFileName);

// Writes the image file (a program file as LoadProgramFileUnits reads it) into the writer's
// flash memory 0 (at its start address), between BeginFlashAccess and EndFlashAccess. False
// when the writer has no flash memory, the file cannot be loaded or the write reports a
// failure; a failure the writer raises reaches the
// caller after the flash access has been ended.
bool WriteImageFileToFlash(IFlashWriter* AWriter, const QString& AImageFile);

// Writes the project's image into flash memory 0 of the link's device through its driver's
// flash writer. False, without a message, when the link, device, driver, writer, flash
// memory, project or image is missing, or when the write reports a failure. A failure the
// writer raises reaches the caller, after the flash access has been ended.
LongBool DownloadProjectToFlash(IDeviceLink* ADeviceLink);
