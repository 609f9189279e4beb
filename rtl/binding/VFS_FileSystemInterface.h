// The contract between the host's virtual file system and the provider libraries that
// serve its containers, and the records that cross the VFSAPI_ boundary. Providers are
// separate libraries found by name in System/; the host binds their exports with dlsym.
//
// Texts are zero-terminated UTF-8. A text result goes into the caller's buffer as for the
// host's exports (ApiTextToBuffer): written only when it fits, the length answered.
// Booleans are nonzero for yes.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"
#include "rtl/binding/Rt_ClientAPIProcs.h"
#include "rtl/binding/Rt_VFSAPIProcs.h"

class IStream;

// The real file name of a path that the default file system serves: separators become
// "/"; a path with a one-letter drive names no Linux file and gives an empty name.
inline QString VFS_NativeFileName(const QString& APath) {
    if (APath.size() >= 2 && APath[1] == u':') return QString();
    QString result = APath;
    result.replace(u'\\', u'/');
    return result;
}

// Attribute bits of an entry.
constexpr int32_t cVFS_AttrSystem = 0x04;
constexpr int32_t cVFS_AttrFolder = 0x10;
constexpr int32_t cVFS_AttrShortcut = 0x10000;

// Which fields of a TVFS_FileAttributes an operation reads or writes.
constexpr int64_t cVFS_FieldAttr = 0x8;
constexpr int64_t cVFS_FieldSize = 0x10;
constexpr int64_t cVFS_FieldModified = 0x40;
constexpr int64_t cVFS_FieldEditorName = 0x400;
constexpr int64_t cVFS_FieldAll = 0x7FFFFFFF;

// Longest texts the fields keep; longer ones are cut.
constexpr int cVFS_NameLength = 50;
constexpr int cVFS_DescriptionLength = 255;
constexpr int cVFS_EditorNameLength = 20;

// The attributes of one entry, filled by providers; copied whole.
struct TVFS_FileAttributes {
    int32_t CreateResult = 0;
    QString Name;
    int32_t Attr = 0;
    int64_t Size = 0;
    QString Description;
    QString EditorName;
    TDateTime Modified;
};

// The file system of one container. FindFirst sets the search record's FindHandle to an
// object that answers IVirtualFileSystem with the file system that continues the search
// (FindNext/FindClose); the record keeps it alive until the caller lets the record go.
class IVirtualFileSystem : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{FAAF0A76-9B24-48BF-905D-A50C997D4EF7}");
    using Interface = IVirtualFileSystem;
    using Parent = IInterface;

    virtual int32_t CreateEntry(const char* Path, TVFS_FileAttributes* Attributes) noexcept = 0;
    virtual int32_t RecycleEntry(const char* Path) noexcept = 0;
    virtual int32_t DeleteEntry(const char* Path) noexcept = 0;
    virtual int32_t FindClose(TVFS_SearchRec* SearchRec) noexcept = 0;
    // 0 when an entry was found.
    virtual int32_t FindFirst(const char* Path, int32_t Attr, TVFS_SearchRec* SearchRec) noexcept = 0;
    virtual int32_t FindNext(TVFS_SearchRec* SearchRec) noexcept = 0;
    virtual int32_t GetAttributes(const char* Path, TVFS_FileAttributes* Attributes,
                                  int64_t Fields) noexcept = 0;
    virtual int32_t GetTypeName(char* Buffer, int32_t Capacity) noexcept = 0;
    // Where the container lies in the real file system.
    virtual int32_t GetExternalPath(char* Buffer, int32_t Capacity) noexcept = 0;
    virtual int32_t GetConnectionString(char* Buffer, int32_t Capacity) noexcept = 0;
    // Writes the file's bytes into Stream.
    virtual int32_t LoadContent(const char* Path, IStream* Stream) noexcept = 0;
    // True for files and folders.
    virtual int32_t Exists(const char* Path) noexcept = 0;
    virtual int32_t RenameEntry(const char* OldPath, const char* NewPath) noexcept = 0;
    virtual int32_t GetShortcutInfo(const char* Path, char* TargetPath, int32_t TargetPathCapacity,
                                    char* TargetOffset, int32_t TargetOffsetCapacity) noexcept = 0;
    virtual int32_t RestoreFromRecycleBin(const char* Path, char* Buffer, int32_t Capacity) noexcept = 0;
    // Replaces the file's bytes by the stream's, from its start.
    virtual int32_t SaveContent(const char* Path, IStream* Stream) noexcept = 0;
    virtual int32_t SetAttributes(const char* Path, TVFS_FileAttributes* Attributes,
                                  int64_t Fields) noexcept = 0;

protected:
    ~IVirtualFileSystem() = default;
};

// Base of a provider's search state, which FindFirst puts into the search record: asked
// for IVirtualFileSystem it answers the file system that continues the search.
template <class Intf> class TVFSSearchBase : public TInterfacedObject<Intf> {
public:
    explicit TVFSSearchBase(IVirtualFileSystem* AOwner)
        : FOwner(AOwner) {}

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (obj && iid == IVirtualFileSystem::IID) {
            FOwner->_AddRef();
            *obj = FOwner.Get();
            return S_OK;
        }
        return TInterfacedObject<Intf>::QueryInterface(iid, obj);
    }

private:
    InterfacePtr<IVirtualFileSystem> FOwner;
};

// Offered by some providers of the type "OSFS": attributes read the newer way.
class IVirtualFileSystemAttributesNew : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{9972C42B-62C3-45D9-8140-3BD3A8E8B085}");
    using Interface = IVirtualFileSystemAttributesNew;
    using Parent = IInterface;

    virtual int32_t GetAttributesNew(const char* Path, TVFS_FileAttributes* Attributes,
                                     int64_t Fields) noexcept = 0;

protected:
    ~IVirtualFileSystemAttributesNew() = default;
};

// The provider library's exports, looked up by these names; each may be missing.
// VirtualFileSystemFactory hands out a counted reference (or none) through FileSystem.
using TVFSIsValidConnectionStringFunc = LongBool (*)(const char* ConnectionString);
using TVirtualFileSystemFactory = void (*)(IVirtualFileSystem** FileSystem, const char* ConnectionString);
using TCreateVirtualFileSystemFunc = LongBool (*)(const char* ConnectionString);
using TVirtualFileSystemTypeFunc = void (*)();

// A file record of the host's VFSAPI_ file routines: the caller's memory, opaque to it.
// Content is the host's id of the record's open content (0: none), never an address.
struct TVFS_FileRec {
    int64_t Content = 0;
    int32_t Mode = 0;
    char Name[1024] = {};
};

// A text-file variable equipped by VFSAPI_VFSAssign. Open it by setting Mode to
// cVFS_fmInput, cVFS_fmOutput or cVFS_fmInOut (append) and calling OpenFunc; the
// routines answer an I/O error (0: none). Reading refills Buffer through InOutFunc
// (BufEnd bytes, BufPos the next one); writing fills it and InOutFunc empties it.
constexpr int32_t cVFS_fmClosed = 0xD7B0;
constexpr int32_t cVFS_fmInput = 0xD7B1;
constexpr int32_t cVFS_fmOutput = 0xD7B2;
constexpr int32_t cVFS_fmInOut = 0xD7B3;

struct TVFS_TextFile {
    using TRoutine = int32_t (*)(TVFS_TextFile* F);
    int32_t Mode = cVFS_fmClosed;
    int32_t BufSize = 0;
    int32_t BufPos = 0;
    int32_t BufEnd = 0;
    char* Buffer = nullptr;
    TRoutine OpenFunc = nullptr;
    TRoutine InOutFunc = nullptr;
    TRoutine FlushFunc = nullptr;
    TRoutine CloseFunc = nullptr;
    void* UserData = nullptr; // the routines' own state
    char LineBreak[3] = {};
    char Name[1024] = {};
};
