// The files that sheet symbols name: older file names in the current naming, a sheet file
// name resolved against a project's documents, and the paths of device sheets, which the
// integrated-library module knows (without it the name or an empty text is the answer).
// A name holding ";" is a list or a special form and is never converted or resolved.
#pragma once

#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace sch {

QString ConvertFileName_OldbaseToJKW2004(const QString& AOriginalName, const QString& ADocKind);
// The name as the project's logical documents know it: itself, its converted form, or
// (when neither is known, or without a project) the name unchanged.
QString GetResolvedSheetFileName(const QString& AOriginalSFN, IProject* AProject);
QString ConvertSheetFileNameToFullPath_DeviceSheet(const QString& ASheetFileName);
QString GetDeviceSheetFullPath_DesignItem(const QString& ADesignItemID, const QString& ALibraryIdentifier,
                                          TLibIdentifierKind ALibIdentifierKind);

} // namespace sch
