// CIS configuration bytes: the reader gives a configuration whose tables and fields are in
// name order, or one ECISException naming a position inside the file.
#include "atlasdesk/importers/OrcadCisDBC.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    TOCIS_DBConfig config;
    try {
        config.ReadFromBytes(bytes);
    } catch (const ECISException& e) {
        fuzz::Check(e.Message() == QStringLiteral("Error reading file at position: %1").arg(bytes.size()));
        return 0;
    }
    const TOCIS_TableList& tables = config.TableList();
    fuzz::Check(tables.TableDefCount() == tables.TableCount);
    for (int t = 0; t < tables.TableDefCount(); ++t) {
        const TOCIS_TableDef& table = tables.GetTableDef(t);
        fuzz::Check(table.Layout == TOCIS_TableDef::cNewLayout && table.FieldDefCount() == table.FieldCount);
        if (t > 0)
            fuzz::Check(tables.GetTableDef(t - 1).TableName.compare(table.TableName, Qt::CaseInsensitive) <=
                        0);
        for (int f = 1; f < table.FieldDefCount(); ++f)
            fuzz::Check(table.GetFieldDef(f - 1).ColumnName.compare(table.GetFieldDef(f).ColumnName,
                                                                    Qt::CaseInsensitive) <= 0);
    }
    return 0;
}
