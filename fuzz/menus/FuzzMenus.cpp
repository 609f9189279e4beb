// Named menu files (System/Menus/<name>.txt): any text is read into entries, each line that
// breaks the grammar left out with an error naming its line, and no entry without a caption.
#include "fuzz/FuzzSupport.h"
#include "rackmere/client/NamedMenus.h"

namespace {

void CheckEntries(const std::vector<TNamedMenuEntry>& Entries, int Depth) {
    fuzz::Check(Depth < 10000);
    for (const TNamedMenuEntry& entry : Entries) {
        fuzz::Check(entry.Separator || !entry.Caption.isEmpty());
        CheckEntries(entry.Children, Depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = fuzz::Text(Data, Size);
    QStringList errors;
    const std::vector<TNamedMenuEntry> entries = ParseNamedMenu(text, errors);
    const qsizetype lines = text.count(u'\n') + text.count(u'\r') + 1;
    for (const QString& error : errors) {
        fuzz::Check(error.startsWith(QLatin1String("line ")));
        const int line = error.mid(5).section(u':', 0, 0).toInt();
        fuzz::Check(line >= 1 && line <= lines);
    }
    CheckEntries(entries, 0);
    return 0;
}
