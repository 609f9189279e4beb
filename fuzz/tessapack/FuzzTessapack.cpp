// Archives from outside: read (the directory, then every entry), appended to (the result
// must read back with the new entry) and unpacked into a folder of their own.
#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "rtl/tessapack/TessapackUnzip.h"
#include "rtl/tessapack/TessapackWrapper.h"

namespace {

// The entries' names and bytes, or false when the archive cannot be read.
bool ReadArchive(const QByteArray& Bytes, std::vector<std::pair<QString, QByteArray>>* Entries) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    TTessapackUnZip reader;
    try {
        reader.SetContainer(&stream);
    } catch (const Exception&) {
        return false;
    }
    (void)reader.Comment();
    for (int32_t i = 0; i < reader.Count(); ++i) {
        (void)reader.Entry(i);
        TTessapackContent content;
        try {
            reader.Extract(i, &content);
            if (Entries) Entries->emplace_back(content.Name(), content.Data().Bytes());
        } catch (const Exception&) {}
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray input = fuzz::Bytes(Data, Size);
    ReadArchive(input, nullptr);

    // Appending either fails with an error or gives an archive that has the new entry.
    TMemoryStream stream;
    stream.WriteBuffer(input.constData(), input.size());
    bool appended = false;
    {
        TTessapack writer;
        writer.CompressionMethod = cmDeflated;
        try {
            writer.SetContainer(&stream);
            TTessapackContent content;
            content.SetName(QStringLiteral("fuzz\\added.txt"));
            content.Data().WriteBuffer("added by the fuzzer", 19);
            writer.Add(&content);
            writer.SetContainer(nullptr);
            appended = true;
        } catch (const Exception&) {}
    }
    if (appended) {
        std::vector<std::pair<QString, QByteArray>> entries;
        fuzz::Check(ReadArchive(stream.Bytes(), &entries));
        fuzz::Check(!entries.empty() && entries.back().first == QStringLiteral("fuzz\\added.txt") &&
                    entries.back().second == "added by the fuzzer");
    }

    // Unpacking writes below the folder or raises; the folder goes afterwards.
    const QString archive = fuzz::WriteScratchFile(QStringLiteral("fuzz.zip"), input);
    const QString folder = fuzz::ScratchFolder() + QStringLiteral("/unpacked");
    try {
        UnpackTessapackToFolder(archive, folder);
    } catch (const Exception&) {}
    QDir(folder).removeRecursively();
    return 0;
}
