// The CIS configuration reader on files the tests write: both table layouts, empty and
// non-empty descriptors, zero counts, names sorted without regard to case, long texts kept
// whole, and a file cut at every offset refused with the offset where it ended.
#include <gtest/gtest.h>

#include "atlasdesk/importers/OrcadCisDBC.h"
#include "testing/DbcWriter.h"

using namespace atlasdesk;
using namespace dbc_testing;

namespace {

TConfig TwoTables() {
    TConfig c;
    c.DataSource = QStringLiteral("PartsDB");
    c.AllowDuplicates = 1;
    c.Delimiter = '|';
    c.TransferBlank = 1;
    c.FirstAsocs = {QStringLiteral("R?"), QStringLiteral("C?")};
    c.IcaFields = {QStringLiteral("Manufacturer")};
    TTable resistors{QStringLiteral("resistors"),
                     {{QStringLiteral("Part Number"), QStringLiteral("PartNo"), QString(), true, 0},
                      {QString(), QStringLiteral("value"), QStringLiteral("Value"), false, 0},
                      {QString(), QStringLiteral("Value"), QString(), false, 0},
                      {QString(), QStringLiteral("Symbol"), QString(), false, 3}},
                     true,
                     QStringLiteral("Old caption"),
                     QString()};
    TTable capacitors{QStringLiteral("Capacitors"),
                      {{QStringLiteral("Footprint"), QStringLiteral("PCB"), QString(), false, 4}},
                      false,
                      QString(),
                      QStringLiteral("described")};
    c.Tables = {resistors, capacitors};
    return c;
}

} // namespace

TEST(OrcadDbc, BothLayoutsReadIntoTablesAndFieldsInNameOrder) {
    TOCIS_DBConfig config;
    config.ReadFromBytes(WriteDbc(TwoTables()));
    EXPECT_EQ(config.DataSourceName, "PartsDB");
    EXPECT_EQ(config.AllowDuplicatePartNumbers, 1);
    EXPECT_EQ(config.MultiValueDelimiter, '|');
    EXPECT_EQ(config.TransferBlankProperties, 1);
    EXPECT_EQ(config.PartReferenceAsocs().First().Strings(), QStringList({"R?", "C?"}));
    EXPECT_TRUE(config.PartReferenceAsocs().Second().Strings().isEmpty());
    EXPECT_EQ(config.ICAFields().Strings(), QStringList({"Manufacturer"}));

    const TOCIS_TableList& tables = config.TableList();
    EXPECT_EQ(tables.Caption, "Tables");
    ASSERT_EQ(tables.TableDefCount(), 2);
    // Sorted by name without regard to case: "Capacitors" before "resistors".
    const TOCIS_TableDef& caps = tables.GetTableDef(0);
    const TOCIS_TableDef& res = tables.GetTableDef(1);
    EXPECT_EQ(caps.TableName, "Capacitors");
    EXPECT_EQ(caps.Descriptor, "described");
    EXPECT_EQ(caps.Trailer, 0x6666);
    EXPECT_EQ(caps.Layout, 0x8001);
    EXPECT_EQ(caps.Caption, "");
    ASSERT_EQ(caps.FieldDefCount(), 1);
    EXPECT_EQ(caps.GetFieldDef(0).Attributes[cCISAttribute_Kind], cCISKind_FootprintRef);

    EXPECT_EQ(res.TableName, "resistors");
    EXPECT_EQ(res.Layout, 0x8001) << "the old layout reads as the new one";
    EXPECT_EQ(res.Caption, "Old caption");
    EXPECT_EQ(res.Descriptor, "");
    EXPECT_EQ(res.FieldCount, 4);
    QStringList columns;
    for (int i = 0; i < res.FieldDefCount(); ++i)
        columns << res.GetFieldDef(i).ColumnName;
    EXPECT_EQ(columns, QStringList({"PartNo", "Symbol", "value", "Value"}))
        << "names differing in case both kept, side by side";
    EXPECT_TRUE(res.GetFieldDef(0).IsKey());
    EXPECT_EQ(res.GetFieldDef(0).PropertyName, "Part Number");
    EXPECT_FALSE(res.GetFieldDef(2).IsKey());
    EXPECT_EQ(res.GetFieldDef(2).FallbackPropertyName, "Value");
    EXPECT_EQ(res.GetFieldDef(1).Attributes[cCISAttribute_Kind], cCISKind_LibraryRef);
    EXPECT_EQ(res.GetFieldDef(1).Attributes[0], 0x0100) << "words not interpreted are kept";
}

// Zero counts consume only their count words; a second read describes the second file.
TEST(OrcadDbc, ZeroCountsAndASecondReadIntoTheSameObjects) {
    TOCIS_DBConfig config;
    config.ReadFromBytes(WriteDbc(TwoTables()));
    TConfig empty;
    empty.Tables = {{QStringLiteral("NoFields"), {}, false, QString(), QString()}};
    QByteArray bytes = WriteDbc(empty);
    config.ReadFromBytes(bytes);
    EXPECT_TRUE(config.PartReferenceAsocs().First().Strings().isEmpty());
    EXPECT_TRUE(config.ICAFields().Strings().isEmpty());
    ASSERT_EQ(config.TableList().TableDefCount(), 1);
    EXPECT_EQ(config.TableList().GetTableDef(0).FieldDefCount(), 0);

    empty.Tables.clear();
    bytes = WriteDbc(empty);
    config.ReadFromBytes(bytes + QByteArray("trailing bytes are not read"));
    EXPECT_EQ(config.TableList().TableDefCount(), 0);
    EXPECT_EQ(config.TableList().TableCount, 0);
}

// Every prefix of a file is refused with the position where it ended, never read past.
TEST(OrcadDbc, AFileCutAtEveryOffsetNamesWhereItEnded) {
    const QByteArray whole = WriteDbc(TwoTables());
    for (qsizetype length = 0; length < whole.size(); ++length) {
        TOCIS_DBConfig config;
        try {
            config.ReadFromBytes(whole.left(length));
            ADD_FAILURE() << "a file cut at " << length << " was read";
        } catch (const ECISException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Error reading file at position: %1").arg(length));
        }
    }
}

// A text longer than 255 characters is kept whole; a count running past the file's end
// is refused at the end, whatever it claims.
TEST(OrcadDbc, LongTextsWholeAndCountsBoundedByTheFile) {
    TConfig c = TwoTables();
    const QString caption(300, QLatin1Char('x'));
    c.TableListCaption = caption;
    c.Tables[0].Caption = QString(1000, QLatin1Char('y'));
    TOCIS_DBConfig config;
    config.ReadFromBytes(WriteDbc(c));
    EXPECT_EQ(config.TableList().Caption, caption);
    EXPECT_EQ(config.TableList().GetTableDef(1).Caption.size(), 1000);

    TConfig none;
    QByteArray bytes = WriteDbc(none);
    // The table count word comes two words before the caption's length word.
    const qsizetype countAt = bytes.size() - 2 - none.TableListCaption.size() - 6;
    bytes[countAt] = char(0xFF);
    bytes[countAt + 1] = char(0xFF);
    try {
        config.ReadFromBytes(bytes);
        ADD_FAILURE() << "65535 tables read from nothing";
    } catch (const ECISException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error reading file at position: %1").arg(bytes.size()));
    }
}
