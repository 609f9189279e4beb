// Bills of materials from other tools: the first byte picks the format (comma text, tab text,
// XML grid, ".xls" workbook) and the rest is the file. Whatever the bytes, the reader answers
// without a crash, every component has a designator, only spreadsheets give cell places,
// and sorting keeps the components.
#include <QGuiApplication>

#include "atlasdesk/outputs/BomReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // The spreadsheet's picture measures its texts with a font.
    static int argc = 1;
    static char name[] = "fuzz_bomreader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
    if (Size == 0) return 0;
    static const char* const extensions[] = {"csv", "txt", "xml", "xls"};
    const char* extension = extensions[Data[0] % 4];
    const QString path = fuzz::WriteScratchFile(QStringLiteral("bom.") + QLatin1String(extension),
                                                fuzz::Bytes(Data + 1, Size - 1));
    const std::unique_ptr<atlasdesk::TBomReader> reader = atlasdesk::CreateBomReader(path, QString());
    fuzz::Check(reader != nullptr);
    if (!reader->Read()) {
        fuzz::Check(reader->Count() == 0);
        return 0;
    }
    const bool spreadsheet = Data[0] % 4 == 3;
    for (int32_t i = 0; i < reader->Count(); ++i) {
        fuzz::Check(!reader->Designator(i).isEmpty());
        if (!spreadsheet) fuzz::Check(reader->CellRect(i) == TRect{});
    }
    const int32_t count = reader->Count();
    reader->Sort();
    fuzz::Check(reader->Count() == count);
    for (int32_t i = 1; i < reader->Count(); ++i)
        fuzz::Check(atlasdesk::NaturalCompareStrings(reader->Designator(i - 1), reader->Designator(i)) <= 0);
    return 0;
}
