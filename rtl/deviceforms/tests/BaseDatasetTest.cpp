// The record machinery of the data set base, on a descendant over a list of rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QSignalSpy>

#include "rtl/deviceforms/BaseDataset.h"

namespace {

// One record of the source. It has no member for the standard field "Raw", so a read of that field
// can only end in the logging branch of GetFieldValue.
struct TRow {
    QString Name;
    int32_t Count;
    bool Flag;
    double Ratio;
    QByteArray Notes;
};

// An in-memory source for the base class. Current indexes Rows directly, with -1 standing before
// the first row and Rows.size() after the last. The source has only this one cursor: model reads,
// filters, edits and bookmarks all move it, so the base has to bring it to the right row before it
// reads or writes fields.
class TListDataset : public TGXBaseDataset {
public:
    std::vector<TFieldDef> Defs;
    std::vector<TRow> Rows;
    bool OpenAnswer = true;
    bool Editable = true;
    int32_t Current = -1;
    // Takes closes, deletions and reads of field names without a member, in call order, so a test
    // can also prove that a call did not happen.
    QStringList Log;

protected:
    bool DoOpen() override { return OpenAnswer; }
    void DoClose() override { Log << QStringLiteral("close"); }
    void DoCreateFieldDefs() override {
        for (const TFieldDef& def : Defs)
            AddFieldDef(def);
    }
    bool GetCanModify() override { return Editable; }
    // Finds the member by field name, not index, so a test may declare its own fields in its own
    // order. Current must be on a row: at -1 the cast to size_t would index far outside Rows.
    QVariant GetFieldValue(int32_t Field) override {
        const TRow& row = Rows[size_t(Current)];
        const QString name = Fields()[size_t(Field)].Name;
        if (name == QLatin1String("Name")) return row.Name;
        if (name == QLatin1String("Count")) return row.Count;
        if (name == QLatin1String("Flag")) return row.Flag;
        if (name == QLatin1String("Ratio")) return row.Ratio;
        Log << QStringLiteral("get %1").arg(name); // fields that store nothing are never asked
        return QVariant();
    }
    // A name that matches nothing is ignored. "Notes" does not pass through here; its bytes arrive
    // by SetBlobField.
    void SetFieldValue(int32_t Field, const QVariant& Value) override {
        TRow& row = Rows[size_t(Current)];
        const QString name = Fields()[size_t(Field)].Name;
        if (name == QLatin1String("Name")) row.Name = Value.toString();
        if (name == QLatin1String("Count")) row.Count = Value.toInt();
        if (name == QLatin1String("Flag")) row.Flag = Value.toBool();
        if (name == QLatin1String("Ratio")) row.Ratio = Value.toDouble();
    }
    // A new row goes in at the cursor: before the record it is on, or after the last.
    void DoBeforeSetFieldValue(bool Inserting) override {
        if (!Inserting) return;
        // Lifts -1 to 0, because an iterator before begin() is invalid. Rows.size() passes through
        // unchanged, and inserting there appends: with three rows, position 3 lands after the
        // third.
        Current = std::clamp(Current, 0, int32_t(Rows.size()));
        // Current keeps its value and so indexes the blank row now, which is where the
        // SetFieldValue and SetBlobField calls for the new record must write. TRow{} zeroes the
        // members, so a field that gets no value reads as 0 or false.
        Rows.insert(Rows.begin() + Current, TRow{});
    }
    // The name is logged before the erase, while the row still exists. Current stays put and
    // thereby indexes the following row, or equals Rows.size() when the last row went.
    void DoDeleteRecord() override {
        Log << QStringLiteral("delete %1").arg(Rows[size_t(Current)].Name);
        Rows.erase(Rows.begin() + Current);
    }
    void GetBlobField(int32_t, QByteArray& Stream) override { Stream = Rows[size_t(Current)].Notes; }
    void SetBlobField(int32_t, const QByteArray& Stream) override { Rows[size_t(Current)].Notes = Stream; }
    int32_t GetRecordIndex() override { return Current; }
    void DoFreeRecord(int32_t) override {}
    void GotoRecordIndex(int32_t Index) override { Current = Index; }
    int32_t GetBookmarkSize() override { return 4; }
    void DoGotoBookmark(const QByteArray& Bookmark) override {
        // A bookmark is the four raw bytes of a row index, so it names a position rather than a
        // row: after an insertion or deletion above it, it leads to a different record.
        std::memcpy(&Current, Bookmark.constData(), 4);
    }
    void GetBookmarkForRecord(int32_t Index, QByteArray& Bookmark) override {
        Bookmark = QByteArray(reinterpret_cast<const char*>(&Index), 4);
    }
    // Stops before row 0, not on it, so that the next gmNext delivers the first row; DoLast
    // mirrors this for a step backwards.
    void DoFirst() override { Current = -1; }
    void DoLast() override { Current = int32_t(Rows.size()); }
    // Moves the cursor only when it answers grOK; at either end Current keeps its value. Modes
    // other than gmCurrent and gmNext step backwards, and an empty list answers grEOF whatever the
    // mode.
    TGetResult Navigate(TGetMode Mode) override {
        if (Rows.empty()) return grEOF;
        if (Mode == gmCurrent) return Current >= 0 && size_t(Current) < Rows.size() ? grOK : grError;
        if (Mode == gmNext) {
            // The cast keeps the comparison signed. Against a size_t, Current at -1 would turn
            // into a huge number and the first step after DoFirst would report the end.
            if (Current >= int32_t(Rows.size()) - 1) return grEOF;
            ++Current;
            return grOK;
        }
        if (Current <= 0) return grBOF;
        --Current;
        return grOK;
    }
};

// The tests address columns by these positions, 0 "Name" to 5 "Raw", so a new field belongs at the
// end. "Raw" has a type the record gives no slot, and the 10 is the length limit of "Name".
std::vector<TFieldDef> StandardFields() {
    return {{QStringLiteral("Name"), ftString, 10}, {QStringLiteral("Count"), ftInteger},
            {QStringLiteral("Flag"), ftBoolean},    {QStringLiteral("Ratio"), ftFloat},
            {QStringLiteral("Notes"), ftMemo},      {QStringLiteral("Raw"), ftWord}};
}

// The flags run true, false, true, so a filter on "Flag" has to skip a row in the middle, not just
// at an end.
std::vector<TRow> StandardRows() {
    return {{QStringLiteral("alpha"), 1, true, 0.5, "first"},
            {QStringLiteral("beta"), 2, false, 1.5, "second"},
            {QStringLiteral("gamma"), 3, true, 2.5, "third"}};
}

void Fill(TListDataset& Data) {
    Data.Defs = StandardFields();
    Data.Rows = StandardRows();
}

// Reads the source's rows directly, whereas ModelNames goes through the model; comparing both
// shows whether a change was stored, displayed or still pending.
QStringList Names(const TListDataset& Data) {
    QStringList names;
    for (const TRow& row : Data.Rows)
        names << row.Name;
    return names;
}

QStringList ModelNames(TListDataset& Data) {
    QStringList names;
    for (int r = 0; r < Data.rowCount(); ++r)
        names << Data.data(Data.index(r, 0)).toString();
    return names;
}

TEST(BaseDatasetTest, RecordSizesFollowTheSlotsOfTheFieldTypes) {
    struct TCase {
        std::vector<TFieldDef> Fields;
        int32_t RecordSize;
    };
    // The second case is 4 bytes for the integer plus the 12-byte block, so the word and the blob
    // add nothing. The last is 4 + 12 + 5 = 21.
    const TCase cases[] = {
        // 11 + 3 + 34 bytes of text, then the 12-byte information block.
        {{{QStringLiteral("A"), ftString, 10},
          {QStringLiteral("B"), ftString, 2},
          {QStringLiteral("C"), ftString, 33}},
         60},
        {{{QStringLiteral("W"), ftWord}, {QStringLiteral("B"), ftBlob}, {QStringLiteral("I"), ftInteger}},
         16},
        {{{QStringLiteral("F"), ftBoolean}, {QStringLiteral("D"), ftDateTime}, {QStringLiteral("M"), ftMemo}},
         26},
        // A calculated integer adds its null flag and 4 bytes after the information block.
        {{{QStringLiteral("I"), ftInteger}, {QStringLiteral("K"), ftInteger, 0, true, true}}, 21},
    };
    for (const TCase& c : cases) {
        TListDataset data;
        data.Defs = c.Fields;
        data.Rows = {{}};
        data.Open();
        ASSERT_TRUE(data.Active());
        EXPECT_EQ(data.GetRecordSize(), c.RecordSize) << c.Fields.front().Name.toStdString();
    }
}

TEST(BaseDatasetTest, OpensOnlyWhenTheDescendantAgrees) {
    TListDataset data;
    Fill(data);
    data.OpenAnswer = false;
    data.Open();
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_TRUE(data.Log.isEmpty()); // a refused open is not closed again
    // The same object is opened again, so a refusal must leave it in a state that can still open.
    data.OpenAnswer = true;
    data.Open();
    EXPECT_TRUE(data.Active());
    data.Close();
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.Log, QStringList{QStringLiteral("close")});
}

TEST(BaseDatasetTest, ModelShowsEveryStoredFieldAndNothingForTypesWithoutASlot) {
    TListDataset data;
    Fill(data);
    data.Rows[1].Name = QStringLiteral("twelve chars");
    data.Open();
    ASSERT_EQ(data.rowCount(), 3);
    ASSERT_EQ(data.columnCount(), 6);
    EXPECT_EQ(data.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    struct TCase {
        int Row, Column;
        QVariant Expected;
    };
    const TCase cases[] = {
        {0, 0, QStringLiteral("alpha")},
        {1, 0, QStringLiteral("twelve cha")}, // cut to the field size
        {2, 1, 3},
        {1, 2, false},
        {0, 3, 0.5},
        {1, 4, QStringLiteral("second")},
        {0, 5, QVariant()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(data.data(data.index(c.Row, c.Column)), c.Expected) << c.Row << "," << c.Column;
    // The empty QVariant expected above is not proof enough, since GetFieldValue returns one for
    // "Raw" too; only the log tells whether the source was asked.
    EXPECT_FALSE(data.Log.join(',').contains(QLatin1String("get Raw")));
}

TEST(BaseDatasetTest, EditsReachTheSourceOnlyThroughEditableFields) {
    TListDataset data;
    Fill(data);
    data.Defs[2].ReadOnly = true;
    data.Open();
    struct TCase {
        int Row, Column;
        QVariant Value;
        bool Accepted;
        QVariant Shown;
    };
    const TCase cases[] = {
        {0, 0, QStringLiteral("delta"), true, QStringLiteral("delta")},
        {1, 0, QStringLiteral("much too long a name"), false, QStringLiteral("beta")}, // never cut short
        {2, 1, 42, true, 42},
        {1, 2, true, false, false}, // read-only
        {0, 3, 9.25, true, 9.25},
    };
    // Each cell is read back after the attempt, so a refused write must also leave the old value
    // on display. 9.25 has an exact binary form, which lets the doubles be compared for equality.
    for (const TCase& c : cases) {
        EXPECT_EQ(data.setData(data.index(c.Row, c.Column), c.Value), c.Accepted) << c.Row << "," << c.Column;
        EXPECT_EQ(data.data(data.index(c.Row, c.Column)), c.Shown) << c.Row << "," << c.Column;
    }
    EXPECT_EQ(data.Rows[2].Count, 42);
    EXPECT_EQ(data.Rows[0].Name, QStringLiteral("delta"));

    // Above, one field was locked by its definition; here the source refuses all changes through
    // GetCanModify, and even a field not marked read-only must lose its editable flag.
    TListDataset readOnly;
    Fill(readOnly);
    readOnly.Editable = false;
    readOnly.Open();
    EXPECT_FALSE(readOnly.flags(readOnly.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(readOnly.setData(readOnly.index(0, 0), QStringLiteral("x")));
    EXPECT_EQ(readOnly.Rows[0].Name, QStringLiteral("alpha"));
}

TEST(BaseDatasetTest, FieldDataWithNilPointers) {
    TListDataset data;
    Fill(data);
    data.Open();
    QSignalSpy changes(&data, &TGXBaseDataset::FieldChanged);
    EXPECT_TRUE(data.GetFieldData(1, nullptr)); // a record is active
    data.SetFieldData(1, nullptr);
    EXPECT_EQ(changes.count(), 0);
    // The field's slot is copied through an untyped pointer, so the variable must have the slot's
    // size, 4 bytes for an integer. Reading 1 shows that the nil write left the value alone.
    int32_t value = 0;
    ASSERT_TRUE(data.GetFieldData(1, &value));
    EXPECT_EQ(value, 1);
    data.Close();
    EXPECT_FALSE(data.GetFieldData(1, &value));
}

TEST(BaseDatasetTest, CursorBookmarksAndFilters) {
    TListDataset data;
    Fill(data);
    data.Open();
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("alpha"));
    ASSERT_TRUE(data.Next());
    const QByteArray beta = data.GetBookmark();
    ASSERT_TRUE(data.Next());
    EXPECT_FALSE(data.Next());
    EXPECT_TRUE(data.Eof());
    data.GotoBookmark(beta);
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("beta"));

    // FieldValue must answer here for the record under test, not the active one. Were alpha's true
    // flag read for each row, beta would pass as well and the row count would be 3.
    data.SetOnFilterRecord([](TGXBaseDataset& DataSet, bool& Accept) {
        Accept = DataSet.FieldValue(QStringLiteral("Flag")).toBool();
    });
    data.SetFiltered(true); // moves to the first accepted record
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("alpha"));
    ASSERT_EQ(data.rowCount(), 2);
    EXPECT_EQ(data.data(data.index(1, 0)).toString(), QStringLiteral("gamma"));
    // Steps from source row 0 to row 2 over the rejected beta; in the filtered model gamma is row
    // 1.
    ASSERT_TRUE(data.Next());
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("gamma"));
    EXPECT_FALSE(data.Next());
    // Switching the filter off also moves to the first record: the cursor was on gamma and alpha
    // is expected next.
    data.SetFiltered(false);
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(data.rowCount(), 3);

    // A filter that rejects everything leaves no record, without looping.
    data.SetOnFilterRecord([](TGXBaseDataset&, bool& Accept) { Accept = false; });
    data.SetFiltered(true);
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_TRUE(data.Eof());
}

TEST(BaseDatasetTest, BlobStreamsReadAndReplaceTheStoredContent) {
    TListDataset data;
    Fill(data);
    data.Open();
    const int32_t notes = data.FieldIndex(QStringLiteral("Notes"));
    {
        auto stream = data.CreateBlobStream(notes, bmRead);
        EXPECT_EQ(stream->readAll(), QByteArray("first"));
        EXPECT_FALSE(stream->Modified());
    }
    {
        // Nothing but the end of this block hands the written bytes over, so the stream has to
        // store them when it is destroyed. Checking the field inside the block would be too early.
        auto stream = data.CreateBlobStream(notes, bmWrite); // starts empty
        EXPECT_EQ(stream->size(), 0);
        stream->write("replaced");
    }
    EXPECT_EQ(data.FieldValue(QStringLiteral("Notes")).toString(), QStringLiteral("replaced"));
    EXPECT_THROW(data.CreateBlobStream(0, bmRead), EDatabaseError);
}

TEST(BaseDatasetTest, CalculatedFieldsAreFilledForEveryRecordRead) {
    TListDataset data;
    Fill(data);
    data.Defs.push_back({QStringLiteral("Double"), ftInteger, 0, true, true});
    // Set before Open, because opening already reads a record. The handler must see the record
    // being read: row 2 gives 3 * 2 = 6 while alpha, with 1 * 2 = 2, stays active.
    data.SetOnCalcFields([](TGXBaseDataset& DataSet) {
        const int32_t value = DataSet.FieldValue(QStringLiteral("Count")).toInt() * 2;
        DataSet.SetFieldData(DataSet.FieldIndex(QStringLiteral("Double")), &value);
    });
    data.Open();
    const int column = data.FieldIndex(QStringLiteral("Double"));
    EXPECT_EQ(data.data(data.index(2, column)).toInt(), 6);
    EXPECT_FALSE(data.flags(data.index(2, column)) & Qt::ItemIsEditable);
    EXPECT_EQ(data.FieldValue(QStringLiteral("Double")).toInt(), 2);
}

} // namespace

TEST(BaseDatasetTest, InsertAndAppendPostANewRecordWhereItBelongsAndMakeItActive) {
    TListDataset data;
    Fill(data);
    data.Open();
    data.Next(); // beta
    data.Insert();
    EXPECT_EQ(data.State(), dsInsert);
    EXPECT_TRUE(data.FieldValue(QStringLiteral("Name")).toString().isEmpty()) << "a new record starts empty";
    data.SetFieldValueByName(QStringLiteral("Name"), QStringLiteral("between"));
    data.SetFieldValueByName(QStringLiteral("Count"), 7);
    // A grid repaints meanwhile: its reads move the source's cursor.
    EXPECT_EQ(ModelNames(data), (QStringList{"alpha", "beta", "gamma"}));
    // The post must return to beta's position before the row goes in. If it used a cursor left at
    // 2 by the reads above, "between" would land before gamma.
    data.Post();
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(Names(data), (QStringList{"alpha", "between", "beta", "gamma"}));
    EXPECT_EQ(data.Rows[1].Count, 7);
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("between"));
    EXPECT_EQ(ModelNames(data), (QStringList{"alpha", "between", "beta", "gamma"}));

    data.First();
    data.Append();
    data.SetFieldValueByName(QStringLiteral("Name"), QStringLiteral("omega"));
    // The four are the stored rows; the pending record is not counted until it is posted.
    EXPECT_EQ(ModelNames(data).size(), 4);
    data.Post();
    EXPECT_EQ(Names(data).last(), QStringLiteral("omega"));
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("omega"));
    EXPECT_FALSE(data.Next()) << "the appended record is the last";

    // Into an empty source, and the one-call forms; a null value leaves its field empty.
    TListDataset empty;
    empty.Defs = StandardFields();
    empty.Open();
    // Values match fields by position. InsertRecord below passes only three, which leaves "Ratio"
    // and "Notes" empty, and it places "zero" before "one" because the appended record is active.
    empty.AppendRecord({QStringLiteral("one"), 1, QVariant(), 0.25, QByteArray("memo")});
    empty.InsertRecord({QStringLiteral("zero"), QVariant(), true});
    ASSERT_EQ(Names(empty), (QStringList{"zero", "one"}));
    EXPECT_EQ(empty.Rows[0].Count, 0);
    EXPECT_TRUE(empty.Rows[0].Flag);
    EXPECT_FALSE(empty.Rows[1].Flag);
    EXPECT_EQ(empty.Rows[1].Notes, QByteArray("memo"));
    EXPECT_EQ(empty.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("zero"));
    EXPECT_EQ(empty.rowCount(), 2);
}

TEST(BaseDatasetTest, CancelDropsTheNewRecordOrTheEditsAndTheSourceKeepsItsRows) {
    TListDataset data;
    Fill(data);
    data.Open();
    data.Last();
    data.Insert();
    data.SetFieldValueByName(QStringLiteral("Name"), QStringLiteral("dropped"));
    data.Cancel();
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(Names(data), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("gamma"));

    data.Edit();
    data.SetFieldValueByName(QStringLiteral("Count"), 99);
    EXPECT_EQ(data.FieldValue(QStringLiteral("Count")).toInt(), 99);
    // Until here 99 lived only in the edited record; cancelling shows the stored 3 again.
    data.Cancel();
    EXPECT_EQ(data.FieldValue(QStringLiteral("Count")).toInt(), 3);
    EXPECT_EQ(data.Rows[2].Count, 3);

    data.Edit();
    data.SetFieldValueByName(QStringLiteral("Count"), 30);
    EXPECT_EQ(data.Rows[2].Count, 3) << "nothing reaches the source before the post";
    data.Post();
    EXPECT_EQ(data.Rows[2].Count, 30);
}

TEST(BaseDatasetTest, DeleteTakesTheActiveRecordAndTheNextOneOrTheLastBecomesActive) {
    TListDataset data;
    Fill(data);
    data.Open();
    data.Next();
    data.Delete();
    EXPECT_EQ(Names(data), (QStringList{"alpha", "gamma"}));
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("gamma"));
    // Gamma was at index 1, so Current equals the new row count afterwards and no row follows; the
    // base has to step back to alpha.
    data.Delete();
    EXPECT_EQ(data.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("alpha"))
        << "after the last the one before it";
    EXPECT_EQ(data.rowCount(), 1);
    data.Delete();
    EXPECT_TRUE(data.Rows.empty());
    EXPECT_TRUE(data.Eof() && data.Bof());
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_THROW(data.Delete(), EDatabaseError);
    // The Delete that threw left no entry, so it never reached DoDeleteRecord.
    EXPECT_EQ(data.Log.filter(QStringLiteral("delete")),
              (QStringList{"delete beta", "delete gamma", "delete alpha"}));
}

TEST(BaseDatasetTest, ChangesThatCannotBeMadeAreRefusedAndChangeNothing) {
    TListDataset data;
    Fill(data);
    data.Editable = false;
    data.Open();
    // The changes run in turn on one data set, so each refusal must leave the browse state: had
    // Insert gone through, the later Post would have a record to store.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { data.Insert(); }, [&] { data.Append(); }, [&] { data.Edit(); }, [&] { data.Delete(); },
             [&] { data.AppendRecord({QStringLiteral("x")}); }, [&] { data.Post(); },
             [&] { data.SetFieldValueByName(QStringLiteral("Name"), QStringLiteral("x")); }})
        EXPECT_THROW(change(), EDatabaseError);
    EXPECT_EQ(Names(data), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(data.State(), dsBrowse);

    // Changed while the data set is open, and Insert must then succeed, so the answer of
    // GetCanModify cannot be kept from the time of opening.
    data.Editable = true;
    data.Insert();
    EXPECT_THROW(data.Delete(), EDatabaseError) << "not while a record is being inserted";
    // An unknown field name must not end the pending insert either; Cancel still has to drop it.
    EXPECT_THROW(data.SetFieldValueByName(QStringLiteral("Nope"), 1), EDatabaseError);
    data.Cancel();
    data.Close();
    EXPECT_THROW(data.Append(), EDatabaseError);
}
