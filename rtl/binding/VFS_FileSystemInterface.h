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
#include "rtl/idl/VirtualFileSystemInterfaces.h"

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
