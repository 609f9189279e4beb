// VFSAPI_imp: the host's virtual file system for scripts: mapped drives, file variables and
// block transfers, searching, attributes, path arithmetic, copying, moving, importing and
// exporting, shortcuts, the recycle bin and the stream class TVFS_Stream.
//
// A file variable reaches a script only as a handle of the module's table (ScriptHandles.h)
// that stands for a file record kept here; a number that is not such a handle is refused
// before the host sees anything. Buffers are the script's own values: a string of bytes or
// an array of byte values.
#include <algorithm>
#include <deque>
#include <utility>

#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/binding/VFS_FileSystemInterface.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TVFS_SearchRec_Class("__TVFS_SearchRec__Wrapper", nullptr);
const TMetaClass TVFS_FileAttributes_Class("__TVFS_FileAttributes__Wrapper", nullptr);
const TMetaClass TVFS_Stream_Class("TVFS_Stream", nullptr);

// ---- file variables

// The records file variables stand for. A record lives as long as the module, so a handle
// never outlives its record; a variable assigned again keeps the record it has.
std::deque<TVFS_FileRec>& FileRecords() {
    static std::deque<TVFS_FileRec> records;
    return records;
}

TVFS_FileRec* FileOf(const TScriptValue& F) {
    const uintptr_t address = HandleArgument(F, hkFile);
    if (!address)
        throw EScriptError(QStringLiteral("The file variable is not assigned: call VFS_AssignFile first"));
    return reinterpret_cast<TVFS_FileRec*>(
        address); // an address the table was given, never a script's number
}

bool AssignFile_W(TScriptValue& F, const QString& AFileName) {
    const TScriptValue& held = F.Deref();
    TVFS_FileRec* record = nullptr;
    if (held.Kind() == TScriptValue::vkInteger && held.AsInteger() != 0) {
        record = FileOf(held);
    } else {
        record = &FileRecords().emplace_back();
    }
    const bool assigned = ::VFS_AssignFile(record, AFileName);
    F = HandleResult(reinterpret_cast<uintptr_t>(record), hkFile);
    return assigned;
}

void Reset_W(TScriptValue& F) {
    ::VFS_Reset(FileOf(F));
}
void Rewrite_W(TScriptValue& F, const QString& AEditorName) {
    ::VFS_Rewrite(FileOf(F), AEditorName);
}
void CloseFile_W(TScriptValue& F) {
    ::VFS_CloseFile(FileOf(F));
}
void Truncate_W(TScriptValue& F) {
    ::VFS_Truncate(FileOf(F));
}
int32_t FilePos_W(TScriptValue& F) {
    return ::VFS_FilePos(FileOf(F));
}
int32_t FileSize_W(TScriptValue& F) {
    return ::VFS_FileSize(FileOf(F));
}
bool Eof_W(TScriptValue& F) {
    return ::VFS_Eof(FileOf(F));
}

// The bytes of a buffer a script passes: a string's characters (each a byte) or an array's
// byte values.
QByteArray BufferBytes(const TScriptValue& Buf) {
    const TScriptValue& v = Buf.Deref();
    QByteArray bytes;
    if (v.Kind() == TScriptValue::vkArray) {
        for (const TScriptValue& e : v.AsArray())
            bytes.append(static_cast<char>(TScriptType<uint8_t>::FromValue(e)));
        return bytes;
    }
    const QString text = v.AsText();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() > 0xFF)
            throw EScriptError(QStringLiteral("Character %1 of the buffer is not a byte (code %2)")
                                   .arg(i + 1)
                                   .arg(text.at(i).unicode()));
        bytes.append(static_cast<char>(text.at(i).unicode()));
    }
    return bytes;
}

// Bytes read into a script's buffer: an array keeps its length (growing to hold them) and
// gets them from its first element on; anything else becomes a string of them.
void StoreBytes(TScriptValue& Buf, const QByteArray& bytes) {
    TScriptValue& v = Buf.Deref();
    if (v.Kind() == TScriptValue::vkArray) {
        TScriptArray array = v.AsArray();
        if (array.size() < static_cast<size_t>(bytes.size())) array.resize(static_cast<size_t>(bytes.size()));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            array[static_cast<size_t>(i)] = TScriptValue(int64_t{static_cast<uint8_t>(bytes[i])});
        Buf = TScriptValue(std::move(array));
        return;
    }
    Buf = TScriptValue(QString::fromLatin1(bytes));
}

void BlockRead_W(TScriptValue& F, TScriptValue& Buf, int32_t Count, int32_t& AmtTransferred) {
    TVFS_FileRec* file = FileOf(F);
    AmtTransferred = 0;
    // Never more room than the file has left to give.
    const int32_t left = std::max(0, ::VFS_FileSize(file) - ::VFS_FilePos(file));
    QByteArray bytes(std::clamp(Count, 0, left), '\0');
    ::VFS_BlockRead(file, bytes.data(), static_cast<int32_t>(bytes.size()), AmtTransferred);
    bytes.truncate(std::clamp<qsizetype>(AmtTransferred, 0, bytes.size()));
    StoreBytes(Buf, bytes);
}

void BlockWrite_W(TScriptValue& F, TScriptValue& Buf, int32_t Count, int32_t& AmtTransferred) {
    TVFS_FileRec* file = FileOf(F);
    AmtTransferred = 0;
    const QByteArray bytes = BufferBytes(Buf);
    if (Count > bytes.size())
        throw EScriptError(QStringLiteral("VFS_BlockWrite: Count %1 is more than the %2 bytes of the buffer")
                               .arg(Count)
                               .arg(bytes.size()));
    ::VFS_BlockWrite(file, bytes.constData(), Count, AmtTransferred);
}

// ---- searches and attributes: a nil record calls nothing

// A nil search record fails as the runtime routines fail: -1.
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

template <void (*Routine)(const QString&, TVFS_FileAttributes*)>
void Attributes_W(const QString& AFileName, const TScriptValue& AAttributes) {
    if (TVFS_FileAttributes* attributes = VariantToRecord<TVFS_FileAttributes>(AAttributes))
        Routine(AFileName, attributes);
}

double FileAge_W(const QString& AFileName) {
    return ::VFS_FileAge(AFileName).Value;
}

// ---- routines of variable arity: the arguments arrive last first; with a count the
// routine does not take, nothing is done and the result stays empty.

QString TextArg(TScriptArgs args, size_t index) {
    return args[args.size() - 1 - index].AsText();
}

TScriptValue CreateFile_V(TScriptable*, TClass, TScriptArgs args) {
    if (args.size() == 2 || args.size() == 3)
        ::VFS_CreateFile(TextArg(args, 0), TextArg(args, 1), args.size() == 3 ? TextArg(args, 2) : QString());
    return TScriptValue();
}

TScriptValue CopyFileToVFSFile_V(TScriptable*, TClass, TScriptArgs args) {
    if (args.size() == 2 || args.size() == 3)
        ::CopyFileToVFSFile(TextArg(args, 0), TextArg(args, 1),
                            args.size() == 3 ? TextArg(args, 2) : QString());
    return TScriptValue();
}

template <bool (*Routine)(const QString&, bool)>
TScriptValue Delete_V(TScriptable*, TClass, TScriptArgs args) {
    if (args.size() != 1 && args.size() != 2) return TScriptValue();
    const bool recycle = args.size() == 2 && args[0].AsBoolean();
    return TScriptValue(Routine(TextArg(args, 0), recycle));
}

// ---- the stream class

class TScriptVFSStream final : public TScriptable {
public:
    TScriptVFSStream(const QString& AVFSFileName, int32_t AMode)
        : FStream(AVFSFileName,
                  ScriptMarshalDetail::CheckedInteger<uint16_t>(TScriptValue(int64_t{AMode}), "Word")) {
        if (!FStream.Handle())
            throw EScriptError(
                QStringLiteral("TVFS_Stream.Create: the virtual file %1 cannot be opened").arg(AVFSFileName));
    }
    TClass ScriptClass() const override { return &TVFS_Stream_Class; }
    void LoadFromFile(const QString& FileName) { FStream.LoadFromFile(FileName); }
    void SaveToFile(const QString& FileName) { FStream.SaveToFile(FileName); }

private:
    TVFS_Stream FStream;
};

// The search record's fields read only: the search itself owns them.
template <class T> void BindSearchField(const char* name, T TVFS_SearchRec::*field) {
    RegisterProperty(
        &TVFS_SearchRec_Class, QString::fromLatin1(name),
        [field](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<T>::ToValue(static_cast<TRecordObject<TVFS_SearchRec>*>(self)->Value.*field);
        },
        {}, QString::fromLatin1(TScriptType<T>::Name_));
}

void BindAttributeRecord(TBindingList& records) {
    records.push_back(BindRecordType<TVFS_FileAttributes>(&TVFS_FileAttributes_Class, "TVFS_FileAttributes"));
    using A = TVFS_FileAttributes;
    BindRecordField(&TVFS_FileAttributes_Class, "CreateResult", &A::CreateResult);
    BindRecordField(&TVFS_FileAttributes_Class, "Name", &A::Name);
    BindRecordField(&TVFS_FileAttributes_Class, "Attr", &A::Attr);
    BindRecordField(&TVFS_FileAttributes_Class, "Size", &A::Size);
    BindRecordField(&TVFS_FileAttributes_Class, "Description", &A::Description);
    BindRecordField(&TVFS_FileAttributes_Class, "EditorName", &A::EditorName);
    // The time of last change as the days since 1899-12-30 a TDateTime holds.
    BindRecordAccessors(
        &TVFS_FileAttributes_Class, QStringLiteral("Modified"), QStringLiteral("TDateTime"), 8,
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(static_cast<TRecordObject<A>*>(self)->Value.Modified.Value);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            static_cast<TRecordObject<A>*>(self)->Value.Modified = TDateTime(args[0].AsReal());
            return TScriptValue();
        });
}

} // namespace

void Register_VFSAPI_imp() {
    const TBindingUnitStart unit("VFSAPI_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    TBindingList& records = lists.Add(QStringLiteral("VFSAPI_imp.Records"));
    records.push_back(BindRecordType<TVFS_SearchRec>(&TVFS_SearchRec_Class, "TVFS_SearchRec"));
    BindSearchField("Name", &TVFS_SearchRec::Name);
    BindSearchField("Attr", &TVFS_SearchRec::Attr);
    BindSearchField("Size", &TVFS_SearchRec::Size);
    BindAttributeRecord(records);

#define VFSAPI_BIND(Name) BindRoutine(#Name, ScriptRoutine(&::Name))
    VFSAPI_BIND(VFS_IOResult);
    VFSAPI_BIND(VFS_GetMappedDriveCount);
    VFSAPI_BIND(VFS_MapVirtualDrive);
    VFSAPI_BIND(VFS_UnMapVirtualDrive);
    VFSAPI_BIND(VFS_RenameVirtualDrive);
    VFSAPI_BIND(VFS_GetMappedDriveName);
    VFSAPI_BIND(VFS_GetExternalPathForDrive);
    VFSAPI_BIND(VFS_GetExternalPathForFile);
    VFSAPI_BIND(VFS_ExtractFileExt);
    VFSAPI_BIND(VFS_ExtractFileDir);
    VFSAPI_BIND(VFS_ExtractFilePath);
    VFSAPI_BIND(VFS_ExtractFileName);
    VFSAPI_BIND(VFS_ExtractFileDrive);
    VFSAPI_BIND(VFS_ExtractFileOffset);
    VFSAPI_BIND(VFS_PreviousFolder);
    VFSAPI_BIND(VFS_GetFullPathForFile);
    VFSAPI_BIND(VFS_GetFullPathDisplay);
    VFSAPI_BIND(VFS_GetFileEditorName);
    RegisterMethodAs(nullptr, QStringLiteral("VFS_CreateFile"), ScriptVariadic(&CreateFile_V));
    BindRoutine("VFS_AssignFile", ScriptRoutine(&AssignFile_W));
    BindRoutine("VFS_Reset", ScriptRoutine(&Reset_W));
    BindRoutine("VFS_CloseFile", ScriptRoutine(&CloseFile_W));
    BindRoutine("VFS_Truncate", ScriptRoutine(&Truncate_W));
    BindRoutine("VFS_Rewrite", ScriptRoutine(&Rewrite_W));
    BindRoutine("VFS_BlockRead", ScriptRoutine(&BlockRead_W));
    BindRoutine("VFS_BlockWrite", ScriptRoutine(&BlockWrite_W));
    BindRoutine("VFS_FilePos", ScriptRoutine(&FilePos_W));
    BindRoutine("VFS_FileSize", ScriptRoutine(&FileSize_W));
    BindRoutine("VFS_Eof", ScriptRoutine(&Eof_W));
    VFSAPI_BIND(VFS_FileSizeByName);
    BindRoutine("VFS_FindFirst", ScriptRoutine(&FindFirst_W));
    BindRoutine("VFS_FindNext", ScriptRoutine(&FindNext_W));
    BindRoutine("VFS_FindClose", ScriptRoutine(&FindClose_W));
    BindRoutine("VFS_GetFileAttributes", ScriptRoutine(&Attributes_W<&::VFS_GetFileAttributes>));
    BindRoutine("VFS_GetFileAttributesNew", ScriptRoutine(&Attributes_W<&::VFS_GetFileAttributesNew>));
    BindRoutine("VFS_SetFileAttributes", ScriptRoutine(&Attributes_W<&::VFS_SetFileAttributes>));
    VFSAPI_BIND(VFS_AddPathSeparator);
    VFSAPI_BIND(VFS_IsNullAddress);
    VFSAPI_BIND(VFS_FileExists);
    VFSAPI_BIND(VFS_IsVFSFileName);
    VFSAPI_BIND(VFS_CreateStorageDevice);
    VFSAPI_BIND(VFS_ChangeFileExt);
    VFSAPI_BIND(VFS_ChangeFileName);
    VFSAPI_BIND(VFS_ExtractRelativePath);
    VFSAPI_BIND(VFS_ExpandRelativePath);
    VFSAPI_BIND(VFS_MakePath);
    VFSAPI_BIND(VFS_ProcessPath);
    VFSAPI_BIND(CopyVFSFileToFile);
    RegisterMethodAs(nullptr, QStringLiteral("CopyFileToVFSFile"), ScriptVariadic(&CopyFileToVFSFile_V));
    RegisterMethodAs(nullptr, QStringLiteral("VFS_DeleteFile"), ScriptVariadic(&Delete_V<&::VFS_DeleteFile>));
    RegisterMethodAs(nullptr, QStringLiteral("VFS_DeleteDir"), ScriptVariadic(&Delete_V<&::VFS_DeleteDir>));
    VFSAPI_BIND(VFS_DirectoryExists);
    VFSAPI_BIND(VFS_IsValidPath);
    VFSAPI_BIND(VFS_RenameFile);
    VFSAPI_BIND(VFS_CreateDir);
    VFSAPI_BIND(VFS_SetFileEditorName);
    VFSAPI_BIND(VFS_RestoreFromRecycleBin);
    VFSAPI_BIND(VFS_GetShortcutInfo);
    VFSAPI_BIND(VFS_ResolveShortCut);
    VFSAPI_BIND(VFS_MakeShortCut);
    VFSAPI_BIND(VFS_UpdateShortCut);
    VFSAPI_BIND(VFS_ExportToFile);
    VFSAPI_BIND(VFS_ImportFile);
    VFSAPI_BIND(VFS_CopyFile);
    VFSAPI_BIND(VFS_CopyLink);
    VFSAPI_BIND(VFS_MoveFile);
    VFSAPI_BIND(VFS_ExportToFileEx);
    VFSAPI_BIND(VFS_ImportFileEx);
    VFSAPI_BIND(VFS_CopyFileEx);
    VFSAPI_BIND(VFS_CopyLinkEx);
    VFSAPI_BIND(VFS_MoveFileEx);
    BindRoutine("VFS_FileAge", ScriptRoutine(&FileAge_W));
    VFSAPI_BIND(SetAllVfsApiProcedures);
#undef VFSAPI_BIND

    RegisterMethodEx(&TVFS_Stream_Class, QStringLiteral("Create"), mkConstructor,
                     ScriptConstructor<TScriptVFSStream, const QString&, int32_t>());
    RegisterMethodEx(&TVFS_Stream_Class, QStringLiteral("LoadFromFile"), mkMethod,
                     ScriptMethod(&TScriptVFSStream::LoadFromFile));
    RegisterMethodEx(&TVFS_Stream_Class, QStringLiteral("SaveToFile"), mkMethod,
                     ScriptMethod(&TScriptVFSStream::SaveToFile));
    RegisterScriptClasses({&TVFS_Stream_Class});
}

} // namespace script_bindings
