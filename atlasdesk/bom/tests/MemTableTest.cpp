// The in-memory table: its field types, the cursor over records in insertion order, nulls,
// string sizes, record numbers and bookmarks, and the texts of its errors.
#include <gtest/gtest.h>

#include "atlasdesk/bom/MemTable.h"

namespace memtable_test {

using namespace atlasdesk;

QString ErrorOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const TMemoryTableError& error) {
        return error.Message();
    } catch (const ::EDatabaseError& error) {
        return QStringLiteral("database error: ") + error.Message();
    }
    return QStringLiteral("<none>");
}

class MemTable : public ::testing::Test {
protected:
    MemTable() {
        Table.FieldDefs = {{QStringLiteral("Designator"), ftString, 10},
                           {QStringLiteral("Quantity"), ftInteger, 0},
                           {QStringLiteral("Price"), ftFloat, 0}};
        Table.Open();
    }
    // The designators from first to last, walked with the cursor.
    QString Walk() {
        QStringList list;
        Table.First();
        // Next throws on an empty table, so the walk must stop here. Otherwise it ends past the
        // last record, and callers have to place the cursor again.
        if (Table.Eof()) return QString();
        Table.Next(); // leaves the mark before the first record, on it
        while (!Table.Eof()) {
            list << Table.FieldValue(1).toString();
            Table.Next();
        }
        return list.join(u' ');
    }
    void Add(const char* Designator, bool Append = true) {
        Append ? Table.Append() : Table.Insert();
        Table.SetFieldValue(1, QString::fromLatin1(Designator));
    }
    TMemoryTable Table;
};

TEST_F(MemTable, ACursorWalksRecordsInInsertionOrder) {
    Table.First();
    EXPECT_TRUE(Table.Bof() && Table.Eof()) << "an empty table";
    EXPECT_EQ(ErrorOf([&] { Table.Next(); }), "Next method failed");
    EXPECT_EQ(Table.RecNo(), 0);

    Add("R1");
    Add("R3");
    // Record 2 is R3 here. Inserting before it gives R2 the number 2 and moves R3 to 3.
    Table.SetRecNo(2);
    Add("R2", false); // before the current record
    EXPECT_EQ(Table.RecNo(), 2);
    Table.First();
    Add("R0", false); // before the first: the new first
    EXPECT_EQ(Walk(), "R0 R1 R2 R3");
    EXPECT_EQ(Table.rowCount(), 4);
    EXPECT_EQ(Table.data(Table.index(2, 0)).toString(), "R2");
    EXPECT_EQ(Table.headerData(1, Qt::Horizontal).toString(), "Quantity");

    // Last goes past the final record, so the first Prior lands on R3 and only the second reaches
    // R2.
    Table.Last();
    EXPECT_TRUE(Table.Eof());
    Table.Prior();
    EXPECT_EQ(Table.FieldValue(1).toString(), "R3") << "prior from past the end stays on the last";
    Table.Prior();
    EXPECT_EQ(Table.FieldValue(1).toString(), "R2");

    // The message gives the number less one: 0 reads -1 and 5 reads 4. The valid 4 stands last
    // because the deletion below needs the cursor on R3.
    struct {
        int32_t RecNo;
        const char* Error;
    } const numbers[] = {{0, "Invalid record number (-1)"}, {5, "Invalid record number (4)"}, {4, "<none>"}};
    for (const auto& n : numbers)
        EXPECT_EQ(ErrorOf([&] { Table.SetRecNo(n.RecNo); }), n.Error) << n.RecNo;

    // Deleting the last record moves to the one before; deleting the only one leaves both marks.
    Table.Delete();
    EXPECT_EQ(Table.FieldValue(1).toString(), "R2");
    EXPECT_EQ(Table.RecNo(), 3);
    while (Table.RecordCount() > 0)
        Table.Delete();
    EXPECT_TRUE(Table.Bof() && Table.Eof());
    EXPECT_EQ(Table.rowCount(), 0);
}

TEST_F(MemTable, ValuesKeepTheirFieldsTypeSizeAndNulls) {
    Table.Append();
    // Fourteen characters go into a field of size 10, so "R123456789" remains.
    Table.SetFieldValue(1, QStringLiteral("R1234567890123"));
    Table.SetFieldValue(2, 7);
    EXPECT_EQ(Table.FieldValue(1).toString(), "R123456789") << "at most 10 characters";
    EXPECT_EQ(Table.FieldValue(2), QVariant(int32_t(7)));
    EXPECT_FALSE(Table.FieldValue(3).isValid()) << "null until set";
    Table.SetFieldValue(3, 0.0123);
    EXPECT_DOUBLE_EQ(Table.FieldValue(3).toDouble(), 0.0123);
    // An invalid QVariant stands for null, both when read and when written.
    Table.SetFieldValue(3, QVariant());
    EXPECT_FALSE(Table.FieldValue(3).isValid());

    // A null Error marks a message with a varying part, of which only the start and end are
    // compared. The read-only action comes last because it leaves ReadOnly set.
    struct {
        std::function<void()> Action;
        const char* Error;
    } const errors[] = {
        {[&] { Table.FieldValue(0); }, "Invalid field index (0)"},
        {[&] { Table.SetFieldValue(4, 1); }, "Invalid field index (4)"},
        {[&] { Table.GotoBookmark(&Table); }, nullptr},
        {[&] {
             Table.ReadOnly = true;
             Table.SetFieldValue(2, 1);
         },
         "Field \"Quantity\" is read-only"},
    };
    for (const auto& e : errors) {
        const QString message = ErrorOf(e.Action);
        if (e.Error)
            EXPECT_EQ(message, e.Error);
        else
            EXPECT_TRUE(message.startsWith(QStringLiteral("Bookmark ")) && message.endsWith(" not found!"))
                << qPrintable(message);
    }
    Table.ReadOnly = false;
    EXPECT_EQ(Table.FieldValue(2), QVariant(int32_t(7))) << "a refused change changes nothing";
}

TEST_F(MemTable, BookmarksFindTheirRecordAgain) {
    Add("C1");
    // Taken while C1 is current; the two later appends must not spoil it.
    const TMemoryTable::TBookmark c1 = Table.Bookmark();
    Add("C2");
    Add("C3");
    Table.GotoBookmark(c1);
    EXPECT_EQ(Table.FieldValue(1).toString(), "C1");
    EXPECT_FALSE(Table.Bof() || Table.Eof());
    Table.Close();
    EXPECT_FALSE(Table.Active());
    Table.Open();
    EXPECT_EQ(Table.RecordCount(), 0) << "records do not survive closing";
}

TEST(MemTableTypes, OpeningRefusesAFieldTypeItCannotKeep) {
    TMemoryTable table;
    table.FieldDefs = {{QStringLiteral("Line"), ftInteger, 0}, {QStringLiteral("Notes"), ftMemo, 0}};
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), "Fieldtype of Field \"Notes\" not supported!");
    EXPECT_FALSE(table.Active());
    // One table serves all rounds, each replacing the definitions and closing again.
    for (TFieldType type : {ftString, ftSmallint, ftWord, ftInteger, ftBoolean, ftFloat, ftCurrency, ftDate,
                            ftTime, ftDateTime}) {
        table.FieldDefs = {{QStringLiteral("F"), type, 4}};
        EXPECT_EQ(ErrorOf([&] { table.Open(); }), "<none>") << type;
        table.Close();
    }
}

} // namespace memtable_test
