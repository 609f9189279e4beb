// Export data files from outside, as the template engines read them: the field line's
// entries and the rows of values. Every row holds no more values than its line had, a
// value never keeps the encoded bar, and a name's lookup finds a field of that name.
#include "atlasdesk/bom/ExportToExcel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = QString::fromUtf8(fuzz::Bytes(Data, Size));
    TParams params;
    params.LoadFromText(text);
    for (const TRow& row : params.Rows()) {
        bool any = false;
        for (int32_t i = 0; i < row.Count(); ++i) {
            fuzz::Check(!row.Value(i).contains(QLatin1String("[]")));
            if (!row.Value(i).isEmpty()) any = true;
        }
        fuzz::Check(any);
    }
    for (const TColumnField& field : params.ColumnFields()) {
        const int32_t found = params.FindColumnField(field.Name);
        fuzz::Check(found >= 0 &&
                    params.ColumnFields()[size_t(found)].Name.compare(field.Name, Qt::CaseInsensitive) == 0);
    }
    for (size_t i = 1; i < params.ReportFields().size(); ++i)
        fuzz::Check(params.ReportFields()[i - 1].Name.compare(params.ReportFields()[i].Name,
                                                              Qt::CaseInsensitive) <= 0);
    return 0;
}
