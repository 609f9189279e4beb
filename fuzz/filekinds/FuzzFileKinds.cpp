// File kinds from outside: the input up to its first zero byte is the table
// System/FileExtensions.Txt, the rest a file whose kind is told by name and by its bytes.
#include <QDir>
#include <QFile>

#include "fuzz/FuzzSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/vfs/VFSDriveMgr.h"

namespace {

// A program folder whose System/ holds the native provider, so that names reach files.
QString ProgramFolder() {
    static const QString folder = [] {
        const QString program = fuzz::ScratchFolder() + QStringLiteral("/program");
        QDir().mkpath(program + QStringLiteral("/System"));
        fuzz::Check(QFile::link(QStringLiteral(RACKMERE_FUZZ_NATIVE_PROVIDER),
                                program + QStringLiteral("/System/FileSystem_Native.so")));
        rackmere::VFS_CreateManagers(program);
        return program;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray input = fuzz::Bytes(Data, Size);
    const qsizetype zero = input.indexOf('\0');
    const QByteArray table = zero < 0 ? input : input.left(zero);
    const QByteArray file = zero < 0 ? QByteArray() : input.mid(zero + 1);
    const QString program = ProgramFolder();
    fuzz::WriteScratchFile(QStringLiteral("program/System/FileExtensions.Txt"), table);

    const rackmere::TFileExtensionManager kinds(program);
    (void)kinds.DefaultEditorName();
    for (const char* extension : {"Lib", "PDF", "txt", "SchDoc", "PcbDoc", "rtf", "xyz", ""}) {
        const QString name = fuzz::ScratchFolder() + QStringLiteral("/file.") + QLatin1String(extension);
        fuzz::WriteScratchFile(QStringLiteral("file.") + QLatin1String(extension), file);
        const QString kind = kinds.GetFileEditorName(name, true);
        (void)kinds.GetFileEditorName(name, false);
        (void)kinds.ExtensionOfEditorName(kind);
        (void)kinds.EditorNameOfExtension(QLatin1String(extension));
        fuzz::Check(rackmere::GetFileHeader(name).size() == 256);
    }
    // Every window kind read is found again by its name and names its server.
    for (const rackmere::TWindowKindRecord& windowKind : kinds.WindowKinds()) {
        const rackmere::TWindowKindRecord* found = kinds.WindowKindByName(windowKind.Name.toLower());
        fuzz::Check(found && !found->ServerName.isEmpty());
    }
    return 0;
}
