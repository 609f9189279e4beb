// The whole-file helpers every reader of a document starts with: any bytes of a regular file
// read back as written, decode to a text (UTF-8, else the code page) the same way through
// each helper, and a string list of the file holds its lines.
#include "fuzz/FuzzSupport.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("whole.txt"), bytes);
    QByteArray read;
    QString error;
    int64_t modified = 0;
    fuzz::Check(ReadWholeFile(path, read, error, modified) && read == bytes && modified > 0);
    const QString text = DecodeTextFileBytes(bytes);
    fuzz::Check(ReadTextFile(path) == text);
    TStringList lines;
    lines.LoadFromFile(path);
    TStringList same;
    same.SetText(text);
    fuzz::Check(lines.Count() == same.Count() && lines.Text() == same.Text());
    // The folder is refused, with a reason, and nothing read.
    fuzz::Check(!ReadWholeFile(fuzz::ScratchFolder(), read, error) && read.isEmpty() && !error.isEmpty());
    return 0;
}
