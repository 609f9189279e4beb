// A local-history version archive of any bytes (damaged, of another program, or made to
// expand without end) restored as the history restores one: its entries are listed and the
// first written out, or refused with a reason. What is written is whole and no larger than
// any document, and a refusal leaves nothing behind in the folder it would have written to.
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/history/ZipArchive.h"
#include "fuzz/FuzzSupport.h"
#include "platform/WholeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString archive =
        fuzz::WriteScratchFile(QStringLiteral("Sheet1.~(1).SchDoc.Zip"), fuzz::Bytes(Data, Size));
    const QString out = fuzz::ScratchFolder() + QStringLiteral("/out");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QStringList names;
    QString error;
    if (!ZipEntryNames(archive, names, &error)) {
        fuzz::Check(!error.isEmpty());
        return 0;
    }
    if (names.isEmpty()) return 0;
    const QString target = out + QStringLiteral("/Restored.SchDoc");
    error.clear();
    if (ZipExtractEntry(archive, names.first(), target, &error)) {
        const QFileInfo written(target);
        fuzz::Check(written.isFile() && written.size() <= cMaxWholeFileBytes);
    } else {
        fuzz::Check(!error.isEmpty());
        fuzz::Check(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
    return 0;
}
