// VFSAPI_imp: the host's virtual file system for scripts: mapped drives, searching, path
// arithmetic and file operations. File variables and stream handles, which would hand
// scripts raw addresses, are not published.
#include <utility>

#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TVFS_SearchRec_Class("__TVFS_SearchRec__Wrapper", nullptr);

// A nil search record calls nothing and fails as the runtime routines fail: -1.
int32_t FindFirst_W(const QString& path, int32_t attr, const TScriptValue& f) {
    TVFS_SearchRec* search = VariantToRecord<TVFS_SearchRec>(f);
    return search ? ::VFS_FindFirst(path, attr, *search) : -1;
}

int32_t FindNext_W(const TScriptValue& f) {
    TVFS_SearchRec* search = VariantToRecord<TVFS_SearchRec>(f);
    return search ? ::VFS_FindNext(*search) : -1;
}

void FindClose_W(const TScriptValue& f) {
    if (TVFS_SearchRec* search = VariantToRecord<TVFS_SearchRec>(f)) ::VFS_FindClose(*search);
}

// The search record's fields read only: the search itself owns them.
template <class T> void BindSearchField(const char* name, T TVFS_SearchRec::*field) {
    RegisterProperty(
        &TVFS_SearchRec_Class, QString::fromLatin1(name),
        [field](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<T>::ToValue(static_cast<TRecordObject<TVFS_SearchRec>*>(self)->Value.*field);
        },
        {}, QString::fromLatin1(TScriptType<T>::Name_));
}

} // namespace

void Register_VFSAPI_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    TBindingList& records = lists.Add(QStringLiteral("VFSAPI_imp.Records"));
    records.push_back(BindRecordType<TVFS_SearchRec>(&TVFS_SearchRec_Class, "TVFS_SearchRec"));
    BindSearchField("Name", &TVFS_SearchRec::Name);
    BindSearchField("Attr", &TVFS_SearchRec::Attr);
    BindSearchField("Size", &TVFS_SearchRec::Size);

#define VFSAPI_BIND(Name) BindRoutine(#Name, ScriptRoutine(&::Name))
    VFSAPI_BIND(VFS_IOResult);
    VFSAPI_BIND(VFS_GetMappedDriveCount);
    VFSAPI_BIND(VFS_MapVirtualDrive);
    VFSAPI_BIND(VFS_UnMapVirtualDrive);
    VFSAPI_BIND(VFS_RenameVirtualDrive);
    VFSAPI_BIND(VFS_GetMappedDriveName);
    VFSAPI_BIND(VFS_GetExternalPathForDrive);
    VFSAPI_BIND(VFS_CreateStorageDevice);
    BindRoutine("VFS_FindFirst", ScriptRoutine(&FindFirst_W));
    BindRoutine("VFS_FindNext", ScriptRoutine(&FindNext_W));
    BindRoutine("VFS_FindClose", ScriptRoutine(&FindClose_W));
    VFSAPI_BIND(VFS_ExtractFileDir);
    VFSAPI_BIND(VFS_ExtractFilePath);
    VFSAPI_BIND(VFS_ExtractFileDrive);
    VFSAPI_BIND(VFS_ExtractFileOffset);
    VFSAPI_BIND(VFS_ExtractFileExt);
    VFSAPI_BIND(VFS_ExtractFileName);
    VFSAPI_BIND(VFS_GetExternalPathForFile);
    VFSAPI_BIND(VFS_GetFullPathForFile);
    VFSAPI_BIND(VFS_GetFullPathDisplay);
    VFSAPI_BIND(VFS_PreviousFolder);
    VFSAPI_BIND(VFS_ResolveShortCut);
    VFSAPI_BIND(VFS_GetFileEditorName);
    VFSAPI_BIND(VFS_ExtractRelativePath);
    VFSAPI_BIND(VFS_ExpandRelativePath);
    VFSAPI_BIND(VFS_MakePath);
    VFSAPI_BIND(VFS_ChangeFileName);
    VFSAPI_BIND(VFS_ProcessPath);
    VFSAPI_BIND(VFS_AddPathSeparator);
    VFSAPI_BIND(VFS_ChangeFileExt);
    VFSAPI_BIND(VFS_FileExists);
    VFSAPI_BIND(VFS_DirectoryExists);
    VFSAPI_BIND(VFS_IsValidPath);
    VFSAPI_BIND(VFS_IsVFSFileName);
    VFSAPI_BIND(VFS_IsNullAddress);
    VFSAPI_BIND(VFS_CreateDir);
    VFSAPI_BIND(VFS_DeleteFile);
    VFSAPI_BIND(VFS_DeleteDir);
    VFSAPI_BIND(VFS_RenameFile);
    VFSAPI_BIND(VFS_FileSizeByName);
    VFSAPI_BIND(VFS_CreateFile);
    VFSAPI_BIND(CopyFileToVFSFile);
    VFSAPI_BIND(CopyVFSFileToFile);
    VFSAPI_BIND(VFS_CopyFile);
    VFSAPI_BIND(VFS_CopyLink);
    VFSAPI_BIND(VFS_MoveFile);
    VFSAPI_BIND(VFS_ExportToFile);
#undef VFSAPI_BIND
}

} // namespace script_bindings
