// Parallel-port board files ("*.JTGBRD") from outside, read one by one and as a folder of
// board types: any bytes give a board type, nothing (another version text), or an
// EJTagError naming the file; the folder reader lists the error instead.
#include "chainwarden/JTagObjects.h"
#include "chainwarden/JTagParallelPortMap.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace chainwarden;
    const QString file = fuzz::WriteScratchFile(QStringLiteral("Fuzz.JTGBRD"), fuzz::Bytes(Data, Size));
    bool read = false, failed = false;
    try {
        read = ReadBoardFile(file).has_value();
    } catch (const EJTagError& e) {
        fuzz::Check(e.Message().contains(file));
        failed = true;
    }
    QStringList errors;
    const std::vector<TJTagParallelPort_BoardType> types = LoadBoardTypes(fuzz::ScratchFolder(), &errors);
    fuzz::Check(types.size() == (read ? 1u : 0u));
    fuzz::Check(errors.size() == (failed ? 1 : 0));
    return 0;
}
