// Compound files from outside: opened, every stream listed and read whole.
#include "fuzz/FuzzSupport.h"
#include "rtl/files/Rt_CompoundFile.h"

// Opens the input as a storage file whatever IsStorageFile answers; a refusal with EPTStgException
// is a valid outcome, while any other exception escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("fuzz.stg"), fuzz::Bytes(Data, Size));
    (void)TPTStgStorage::IsStorageFile(path);
    try {
        const TPTStgStorage storage(path, cStgReadDenyWrite);
        const QStringList names = storage.StreamNames();
        for (const QString& name : names) {
            // Caught per stream, so one unreadable stream does not keep the remaining names from
            // being read.
            try {
                std::unique_ptr<TPTStgStream> stream = storage.OpenStream(name);
                QByteArray bytes(stream->Size(), Qt::Uninitialized);
                fuzz::Check(stream->Read(bytes.data(), bytes.size()) == bytes.size());
                // For a stream under four bytes this offset lies past its end.
                stream->Seek(4, soBeginning);
            } catch (const EPTStgException&) {}
        }
    } catch (const EPTStgException&) {}
    return 0;
}
