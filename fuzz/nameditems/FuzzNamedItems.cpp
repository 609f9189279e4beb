// The text form of named items from outside: any bytes load or are refused whole with
// EDCNamedItemsError (the items stay as they were); what loads has non-empty names, no two
// alike in letter case, and saves to a text that loads back to the same items.
#include "fuzz/FuzzSupport.h"
#include "rtl/script/DCNamedItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TDCNamedItems items;
    items.Add(QStringLiteral("Before"), QStringLiteral("kept"));
    try {
        items.LoadFromText(fuzz::Bytes(Data, Size));
    } catch (const EDCNamedItemsError&) {
        fuzz::Check(items.Count() == 1 && items[0].Value == QStringLiteral("kept"));
        return 0;
    }
    for (int32_t i = 0; i < items.Count(); ++i) {
        fuzz::Check(!items[i].Name.isEmpty());
        fuzz::Check(items.IndexOf(items[i].Name) == i);
    }
    TDCNamedItems again;
    again.LoadFromText(items.SaveToText());
    fuzz::Check(again.Count() == items.Count());
    for (int32_t i = 0; i < items.Count(); ++i)
        fuzz::Check(again[i].Name == items[i].Name && again[i].Value == items[i].Value);
    return 0;
}
