// The names the virtual-file-system unit, the notification classes, the Actel stage, the
// component configurator and the controls publish, each once, with the kind and number of
// parameters a script sees: the registry test reads them from the registry, and the
// conformance script must call each where the list says.
#pragma once

#include <cstdint>

#include "rtl/script/DCScriptRegistry.h"

namespace published_unit_names {

// Where a name lives: a global routine, a method of a script class, or a method of an
// interface type (by the type's registered name).
enum TOwnerKind { okRoutine, okClass, okInterface };

// Where the conformance script calls a name: in every runner, only inside the program
// (controls need the program's windows), or nowhere (a stage needs a driver; its own test
// calls it).
enum TCalledIn { ciEveryRunner, ciProgram, ciOwnTest };

struct TPublishedName {
    TOwnerKind OwnerKind;
    const char* Owner; // nullptr for a routine
    const char* Name;
    TMethodKind Kind;
    int32_t Arity; // parameters; for a routine of variable arity, the most it takes
    TCalledIn CalledIn = ciEveryRunner;
};

inline constexpr TPublishedName cPublishedNames[] = {
    // VFSAPI_imp: the 73 routines in their order, then TVFS_Stream.
    {okRoutine, nullptr, "VFS_IOResult", mkRoutine, 0},
    {okRoutine, nullptr, "VFS_GetMappedDriveCount", mkRoutine, 0},
    {okRoutine, nullptr, "VFS_MapVirtualDrive", mkRoutine, 3},
    {okRoutine, nullptr, "VFS_UnMapVirtualDrive", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_RenameVirtualDrive", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_GetMappedDriveName", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetExternalPathForDrive", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetExternalPathForFile", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFileExt", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFileDir", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFilePath", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFileName", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFileDrive", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ExtractFileOffset", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_PreviousFolder", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetFullPathForFile", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetFullPathDisplay", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetFileEditorName", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_CreateFile", mkVariadic, 3},
    {okRoutine, nullptr, "VFS_AssignFile", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_Reset", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_CloseFile", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_Truncate", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_Rewrite", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_BlockRead", mkRoutine, 4},
    {okRoutine, nullptr, "VFS_BlockWrite", mkRoutine, 4},
    {okRoutine, nullptr, "VFS_FilePos", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_FileSize", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_Eof", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_FileSizeByName", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_FindFirst", mkRoutine, 3},
    {okRoutine, nullptr, "VFS_FindNext", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_FindClose", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetFileAttributes", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_GetFileAttributesNew", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_SetFileAttributes", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_AddPathSeparator", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_IsNullAddress", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_FileExists", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_IsVFSFileName", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_CreateStorageDevice", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_ChangeFileExt", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ChangeFileName", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ExtractRelativePath", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ExpandRelativePath", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_MakePath", mkRoutine, 3},
    {okRoutine, nullptr, "VFS_ProcessPath", mkRoutine, 4},
    {okRoutine, nullptr, "CopyVFSFileToFile", mkRoutine, 2},
    {okRoutine, nullptr, "CopyFileToVFSFile", mkVariadic, 3},
    {okRoutine, nullptr, "VFS_DeleteFile", mkVariadic, 2},
    {okRoutine, nullptr, "VFS_DeleteDir", mkVariadic, 2},
    {okRoutine, nullptr, "VFS_DirectoryExists", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_IsValidPath", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_RenameFile", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_CreateDir", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_SetFileEditorName", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_RestoreFromRecycleBin", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_GetShortcutInfo", mkRoutine, 3},
    {okRoutine, nullptr, "VFS_ResolveShortCut", mkRoutine, 1},
    {okRoutine, nullptr, "VFS_MakeShortCut", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_UpdateShortCut", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ExportToFile", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ImportFile", mkRoutine, 5},
    {okRoutine, nullptr, "VFS_CopyFile", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_CopyLink", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_MoveFile", mkRoutine, 2},
    {okRoutine, nullptr, "VFS_ExportToFileEx", mkRoutine, 5},
    {okRoutine, nullptr, "VFS_ImportFileEx", mkRoutine, 7},
    {okRoutine, nullptr, "VFS_CopyFileEx", mkRoutine, 5},
    {okRoutine, nullptr, "VFS_CopyLinkEx", mkRoutine, 5},
    {okRoutine, nullptr, "VFS_MoveFileEx", mkRoutine, 5},
    {okRoutine, nullptr, "VFS_FileAge", mkRoutine, 1},
    {okRoutine, nullptr, "SetAllVfsApiProcedures", mkRoutine, 0},
    {okClass, "TVFS_Stream", "Create", mkConstructor, 2},
    {okClass, "TVFS_Stream", "LoadFromFile", mkMethod, 1},
    {okClass, "TVFS_Stream", "SaveToFile", mkMethod, 1},
    // Rt_ActelFPGA_imp: the Actel vendor stage's steps.
    {okInterface, "TFlowStage_ACTEL_VendorProcess", "PostProcess", mkMethod, 0, ciOwnTest},
    {okInterface, "TFlowStage_ACTEL_VendorProcess", "StagePostProcess", mkMethod, 0, ciOwnTest},
    {okInterface, "TFlowStage_ACTEL_VendorProcess", "ACTELInputFile", mkMethod, 0, ciOwnTest},
    {okInterface, "TFlowStage_ACTEL_VendorProcess", "ACTELOutputFile", mkMethod, 0, ciOwnTest},
    // RT_ClientServerInterface_imp: the notification classes' constructors.
    {okClass, "TDocumentFormNotification", "Create", mkConstructor, 1},
    {okClass, "TDocumentNotification", "Create", mkConstructor, 2},
    {okClass, "TDocumentNotification", "CreateForRename", mkConstructor, 3},
    {okClass, "TDocumentNotification", "CreateForVCSStatusChange", mkConstructor, 3},
    {okClass, "TDocumentRequest", "Create", mkConstructor, 3},
    {okClass, "TDragDropNotification", "Create", mkConstructor, 2},
    {okClass, "TFastCrossSelectNotification", "Create", mkConstructor, 9},
    {okClass, "TFastCrossSelectNotification", "CreateBatch", mkConstructor, 2},
    {okClass, "TMessagesNotification", "Create", mkConstructor, 1},
    {okClass, "TModuleNotification", "Create", mkConstructor, 2},
    {okClass, "TNotificationWithCode", "Create", mkConstructor, 1},
    {okClass, "TSoftDesignNotification", "Create", mkConstructor, 1},
    {okClass, "TSystemNotification", "Create", mkConstructor, 1},
    {okClass, "TVarnoxPortalNotification", "Create", mkConstructor, 2},
    {okClass, "TVCSNotification", "Create", mkConstructor, 2},
    {okClass, "TVCSNotification", "CreateForStatusChanged", mkConstructor, 3},
    {okClass, "TViewNotification", "Create", mkConstructor, 1},
    {okInterface, "ISoftDesignNotification", "GetBoardUniqueIds", mkMethod, 1},
    {okInterface, "ISoftDesignNotification", "GetBoardUniqueIdCount", mkMethod, 0},
    {okInterface, "ISoftDesignNotification", "AddBoardUniqueId", mkMethod, 1},
    {okInterface, "ISoftDesignNotification", "GetFirmwareVersions", mkMethod, 1},
    {okInterface, "ISoftDesignNotification", "AddFirmwareVersion", mkMethod, 1},
    // RT_ComponentConfigurator_imp: the configurator's, the manager's and the device
    // configurator's methods (their own test reaches the configurator module); what a
    // configurator does not offer says so.
    {okInterface, "IComponentConfigurator", "GetState_ConfiguratorName", mkMethod, 0, ciOwnTest},
    {okInterface, "IComponentConfigurator", "IsChildCoreUsed", mkMethod, 2, ciOwnTest},
    {okInterface, "IComponentConfigurator", "GetParameters", mkMethod, 0, ciOwnTest},
    {okInterface, "IComponentConfigurator", "ConfigureComponent", mkMethod, 0, ciOwnTest},
    {okInterface, "IComponentConfigurator", "SetConfigurationParametersToDefault", mkMethod, 1, ciOwnTest},
    {okInterface, "IComponentConfigurator", "GenerateNetlist", mkMethod, 2, ciOwnTest},
    {okInterface, "IComponentConfigurator", "ConfigureComponentParametrically", mkMethod, 2, ciOwnTest},
    {okInterface, "IComponentConfigurator", "GenerateReport", mkMethod, 1, ciOwnTest},
    {okInterface, "IComponentConfigurator", "GetConfigurationValues", mkMethod, 1, ciOwnTest},
    {okInterface, "IComponentConfigurator", "GenerateSoftwareCode", mkMethod, 2, ciOwnTest},
    {okInterface, "IConfiguratorManager", "GetConfigurator", mkMethod, 1, ciOwnTest},
    {okInterface, "IConfiguratorManager", "GetCount", mkMethod, 0, ciOwnTest},
    {okInterface, "IConfiguratorManager", "GetNames", mkMethod, 1, ciOwnTest},
    {okInterface, "IKorvoDeviceConfigurator", "GetDeviceName", mkMethod, 1, ciOwnTest},
    {okInterface, "ICorvaneComponentConfigurator", "AutoUpdateConfiguration", mkMethod, 1, ciOwnTest},
    // The control units' routine and methods.
    {okRoutine, nullptr, "SetFrameButtonColors", mkRoutine, 1, ciProgram},
    {okClass, "TWinXPCustomTabControl", "UpdateActivePage", mkMethod, 0, ciProgram},
    {okClass, "TWinXPCustomTabControl", "ScrollTabs", mkMethod, 1, ciProgram},
    {okClass, "TWinXPPageControl", "FindNextPage", mkMethod, 3, ciProgram},
    {okClass, "TWinXPTabSheet", "DoShow", mkMethod, 0, ciProgram},
    {okClass, "TWinXPTabSheet", "DoHide", mkMethod, 0, ciProgram},
    {okClass, "TXPCustomSpeedButton", "GlyphChanged", mkMethod, 1, ciProgram},
    {okClass, "TXPCustomSpeedButton", "GetEllipsisPosition", mkMethod, 0, ciProgram},
    {okClass, "TXPCustomSpeedButton", "UpdateExclusive", mkMethod, 0, ciProgram},
    {okClass, "TXPCustomSpeedButton", "AppearanceChanged", mkMethod, 1, ciProgram},
    // A form cannot hold a double rectangle yet (the form registry knows it as a component
    // without a window): its own test calls it on a live one.
    {okClass, "TXPDoubleRect", "DoConnectionChange", mkMethod, 0, ciOwnTest},
};

} // namespace published_unit_names
