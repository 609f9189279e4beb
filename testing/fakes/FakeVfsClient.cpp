// A module that uses the host's virtual file system only through the runtime's VFS_
// wrappers and TVFS_Stream, as every module does; tests drive it through these exports.
#include <QStringList>

#include <cstring>

#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/binding/VFS_FileSystemInterface.h"
#include "platform/Modules.h"

namespace {
QString Text(const char* S) {
    return QString::fromUtf8(S ? S : "");
}
} // namespace

RACKMERE_EXPORT int32_t VfsClient_BoundCount() {
    int32_t count = 0;
    for (const QString& name : VfsApiProcedureNames())
        if (VfsApiProcedureBound(name.toLatin1().constData())) ++count;
    return count;
}

// Writes the bytes as the whole file through a stream; answers the I/O result.
RACKMERE_EXPORT int32_t VfsClient_WriteStream(const char* Name, const void* Data, int32_t Size) {
    {
        TVFS_Stream stream(Text(Name), 0xFFFF);
        if (stream.Write(Data, Size) != Size) return -1;
    }
    return VFS_IOResult();
}

// Reads the whole file through a stream; answers its size, -1 when it cannot be read.
RACKMERE_EXPORT int32_t VfsClient_ReadStream(const char* Name, char* Buffer, int32_t Capacity) {
    TVFS_Stream stream(Text(Name), 0);
    if (VFS_IOResult() != 0) return -1;
    const int64_t size = stream.Seek(0, soEnd);
    stream.Seek(0, soBeginning);
    if (size > Capacity) return -1;
    return static_cast<int32_t>(stream.Read(Buffer, size));
}

// Reads the whole file through a file record in blocks of 4096 bytes.
RACKMERE_EXPORT int32_t VfsClient_ReadRecord(const char* Name, char* Buffer, int32_t Capacity) {
    TVFS_FileRec rec;
    VFS_AssignFile(&rec, Text(Name));
    VFS_Reset(&rec);
    if (VFS_IOResult() != 0) {
        VFS_CloseFile(&rec);
        return -1;
    }
    int32_t total = 0, read = 0;
    do {
        VFS_BlockRead(&rec, Buffer + total, std::min(4096, Capacity - total), read);
        total += read;
    } while (read > 0 && total < Capacity);
    const bool whole = VFS_Eof(&rec) && VFS_FileSize(&rec) == total;
    VFS_CloseFile(&rec);
    return whole ? total : -1;
}

// Operations with text results: "copy" and "move" (source, target folder) answer the
// new path; "list" (pattern) the names found, one a line; "exists" (name) "yes" or "no";
// "delete" (name) likewise.
RACKMERE_EXPORT int32_t VfsClient_Text(const char* Operation, const char* A, const char* B, char* Buffer,
                                       int32_t Capacity) {
    const QString op = Text(Operation);
    QString result;
    if (op == "copy") {
        result = VFS_CopyFile(Text(A), Text(B));
    } else if (op == "move") {
        bool cancelled = true, confirm = false;
        result = VFS_MoveFileEx(Text(A), Text(B), cancelled, confirm, false);
        if (cancelled) result = "cancelled";
    } else if (op == "list") {
        TVFS_SearchRec rec;
        QStringList names;
        for (int32_t found = VFS_FindFirst(Text(A), 63, rec); found == 0; found = VFS_FindNext(rec))
            names << QStringLiteral("%1 %2").arg(rec.Name).arg(rec.Size);
        VFS_FindClose(rec);
        result = names.join(u'\n');
    } else if (op == "exists") {
        result = VFS_FileExists(Text(A)) ? "yes" : "no";
    } else if (op == "delete") {
        result = VFS_DeleteFile(Text(A), false) ? "yes" : "no";
    } else if (op == "kind") {
        result = VFS_GetFileEditorName(Text(A));
    } else if (op == "map") {
        QString drive = Text(B);
        result = VFS_MapVirtualDrive(Text(A), Text(B), drive) ? drive : "unmapped";
    } else if (op == "age") {
        result = QString::number(VFS_FileAge(Text(A)).Value, 'f', 6);
    }
    return ApiTextToBuffer(result, Buffer, Capacity);
}
