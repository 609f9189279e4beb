/*
 * Drives the plug-in's helper units through their public calls and checks the exact text and masks
 * they produce. The expression tests install a client whose options live in a temporary ini file,
 * let a list write to it, then read the raw keys or build a second list from the same keys. The
 * client is a process-wide setting, so code that installs one has to clear it again before the
 * client object goes away. Interrupt, memory-size and to-do text tests need no client and work on
 * plain values, mostly as round trips or tables of cases. The last test records the calls made on
 * a client to show which ones are skipped.
 */
#include <gtest/gtest.h>

#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"
#include "rtl/plugin/processor/RT_ProcessorInterrupts.h"
#include "rtl/plugin/expressions/Rt_RecentExpressions.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"
#include "testing/TestSupport.h"

namespace {

// The host's options store over one ini file: reader and writer of every module.
class TIniOptions : public TInterfacedObject<IOptionsManagerImpl, IOptionsReaderImpl, IOptionsWriterImpl> {
public:
    // Each instance gets its own temporary directory, so what one test stores cannot show up in
    // another.
    TMemIniFile Ini{testing_support::MakeTempDir() + u"/options.ini"_qs};
    bool Exist = true;

    // Reader and writer are this same object and the module name is ignored, so a value written
    // through one is at once visible through the other. Modules stay apart only by the section
    // names they use.
    InterfacePtr<IOptionsReader> GetOptionsReader(const QString&, const QString&) override { return this; }
    InterfacePtr<IOptionsWriter> GetOptionsWriter(const QString&) override { return this; }
    LongBool OptionsExist(const QString&, const QString&) override { return Exist ? -1 : 0; }

    // LongBool follows the convention of -1 for true and 0 for false; the default D is returned
    // when the key is absent.
    LongBool ReadBoolean(const QString& S, const QString& V, LongBool D) override {
        return Ini.ReadBool(S, V, D) ? -1 : 0;
    }
    double ReadDouble(const QString& S, const QString& V, double D) override {
        return Ini.ReadFloat(S, V, D);
    }
    int32_t ReadInteger(const QString& S, const QString& V, int32_t D) override {
        return Ini.ReadInteger(S, V, D);
    }
    QString ReadString(const QString& S, const QString& V, const QString& D) override {
        return Ini.ReadString(S, V, D);
    }
    QString ReadSection(const QString&) override { return {}; }
    LongBool SectionExists(const QString& S) override { return Ini.SectionExists(S) ? -1 : 0; }
    LongBool ValueExists(const QString& S, const QString& V) override {
        return Ini.ValueExists(S, V) ? -1 : 0;
    }

    void EraseSection(const QString& S) override { Ini.EraseSection(S); }
    void WriteBoolean(const QString& S, const QString& V, LongBool Value) override {
        Ini.WriteBool(S, V, Value != 0);
    }
    void WriteDouble(const QString& S, const QString& V, double Value) override {
        Ini.WriteFloat(S, V, Value);
    }
    void WriteInteger(const QString& S, const QString& V, int32_t Value) override {
        Ini.WriteInteger(S, V, Value);
    }
    void WriteString(const QString& S, const QString& V, const QString& Value) override {
        Ini.WriteString(S, V, Value);
    }
};

class TOptionsClient : public TInterfacedObject<IClientStub> {
public:
    // Typed as the concrete class so that the fixture can reach Ini directly, while
    // GetOptionsManager hands out the interface.
    InterfacePtr<TIniOptions> Options{new TIniOptions};
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return Options.Get(); }
};

// GoogleTest builds a new fixture for each test, so every test starts with a fresh client and an
// empty ini file.
class Expressions : public ::testing::Test {
protected:
    void SetUp() override { SetClient(FClient.Get()); }
    // Runs before the fixture's members are destroyed, so the global client is cleared while
    // FClient still keeps the object alive.
    void TearDown() override { SetClient(nullptr); }
    TMemIniFile& Ini() { return FClient->Options->Ini; }
    QString Value(const QString& Section, const QString& Key) {
        return Ini().ReadString(Section, Key, u"<none>"_qs);
    }

    InterfacePtr<TOptionsClient> FClient{new TOptionsClient};
};

THighlightMethodSet Highlights(std::initializer_list<THighlightMethod> methods) {
    THighlightMethodSet set;
    for (THighlightMethod m : methods)
        set.Include(m);
    return set;
}

} // namespace

TEST_F(Expressions, StoredEscapedAndReadBackUnchanged) {
    const QString section = u"Recent Gatecraft Filter Expressions"_qs;
    {
        // The inner scope ends this list before the ini is inspected and before a second list is
        // built from it.
        TRecentExpressionList recent(u"Gatecraft"_qs);
        // A new recent list is not empty: it begins with one fixed entry, which takes index 0 and
        // pushes added expressions to index 1 and up.
        ASSERT_EQ(recent.Count(), 1);
        EXPECT_EQ(recent.Items(0)->Description, u"(All)"_qs);
        recent.Add(u"a|b"_qs, u"bars"_qs, Highlights({eHighlight_Zoom}), false);
        recent.Add(u"a\r\nb"_qs, QString(), Highlights({eHighlight_Filter, eHighlight_Select}), true);
    }
    EXPECT_EQ(Value(section, u"NewFileFormat"_qs), u"True"_qs);
    // The count includes the fixed entry: one fixed plus two added gives 3, although only two
    // expressions are written.
    EXPECT_EQ(Value(section, u"RecentExpressionCount"_qs), u"3"_qs);
    EXPECT_EQ(Value(section, u"RecentExpression1"_qs), u"<none>"_qs) << "the fixed entry is not stored";
    // Key numbers start at 1 while list indexes start at 0, so Items(1) is stored under number 2.
    // A bar inside an expression is doubled, which turns "a|b" into "a||b".
    EXPECT_EQ(Value(section, u"RecentExpression2"_qs), u"a||b"_qs);
    // A line break is stored as a single bar. That is why real bars have to be doubled: otherwise
    // this entry and the previous one would read back alike.
    EXPECT_EQ(Value(section, u"RecentExpression3"_qs), u"a|b"_qs);
    EXPECT_EQ(Value(section, u"RecentHighlightParams2"_qs),
              u"Select=False|Zoom=True|ClearExisting=False|Mask=False"_qs);

    TRecentExpressionList again(u"Gatecraft"_qs);
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Strings(1), u"a|b"_qs);
    EXPECT_EQ(again.Items(1)->Description, u"bars"_qs);
    EXPECT_EQ(again.Items(1)->Highlight, Highlights({eHighlight_Zoom}));
    EXPECT_FALSE(again.Items(1)->ClearExisting);
    EXPECT_EQ(again.Strings(2), u"a\r\nb"_qs);
    EXPECT_EQ(again.Items(2)->Highlight, Highlights({eHighlight_Filter, eHighlight_Select}));
    EXPECT_TRUE(again.Items(2)->ClearExisting);
    // An index just below or just past the list gives null instead of raising an error.
    EXPECT_EQ(again.Items(-1), nullptr);
    EXPECT_EQ(again.Items(3), nullptr);
}

TEST_F(Expressions, FixedEntriesCountsAndHighlightDefaults) {
    { TRecentExpressionList recent(u"M"_qs); }
    EXPECT_EQ(Value(u"Recent M Filter Expressions"_qs, u"RecentExpressionCount"_qs), u"1"_qs);
    // Reading back a stored count of 1 must not add the fixed entry a second time.
    EXPECT_EQ(TRecentExpressionList(u"M"_qs).Count(), 1);

    {
        TFavoriteExpressionList favorites(u"M"_qs);
        // Unlike the recent list, favorites have no fixed entry, so the first one added is stored
        // under number 1.
        EXPECT_EQ(favorites.Count(), 0);
        for (const char* e : {"x", "y", "z"})
            favorites.Add(QString::fromLatin1(e), QString(), {}, false);
    }
    const QString section = u"Favorite M Filter Expressions"_qs;
    EXPECT_EQ(Value(section, u"FavoriteExpression1"_qs), u"x"_qs);
    EXPECT_EQ(Value(section, u"FavoriteExpression3"_qs), u"z"_qs);

    // Highlight texts as another version wrote them.
    Ini().EraseSection(section);
    Ini().WriteString(section, u"NewFileFormat"_qs, u"true"_qs);
    // The count covers three numbered entries, the last with empty text; the list that reads them
    // ends up with two.
    Ini().WriteInteger(section, u"FavoriteExpressionCount"_qs, 3);
    Ini().WriteString(section, u"FavoriteExpression1"_qs, u"p"_qs);
    Ini().WriteString(section, u"FavoriteHighlightParams1"_qs, u"Zoom=true"_qs);
    Ini().WriteString(section, u"FavoriteExpression2"_qs, u"q"_qs);
    Ini().WriteString(section, u"FavoriteExpression3"_qs, QString());
    TFavoriteExpressionList read(u"M"_qs);
    ASSERT_EQ(read.Count(), 2) << "an empty expression is skipped";
    // When a highlight text is present, the flags it leaves out count as off, so "Zoom=true" gives
    // zoom alone and ClearExisting false.
    EXPECT_EQ(read.Items(0)->Highlight, Highlights({eHighlight_Zoom}));
    EXPECT_FALSE(read.Items(0)->ClearExisting);
    // Entry 2 has no highlight text at all, and then the defaults apply: filter, zoom, select and
    // ClearExisting all on.
    EXPECT_EQ(read.Items(1)->Highlight, Highlights({eHighlight_Filter, eHighlight_Zoom, eHighlight_Select}));
    EXPECT_TRUE(read.Items(1)->ClearExisting);
}

TEST_F(Expressions, LegacyTextFile) {
    struct TCase {
        const char* Text;
        QStringList Expected;
    };
    // In the old format a blank line closes an expression. The first text ends straight after "z",
    // so its second expression is not closed and is dropped; the second text closes it and yields
    // both, with inner lines joined by CR LF.
    const TCase cases[] = {
        {"x > 1\n\ny\nz", {u"x > 1"_qs}},
        {"x > 1\n\ny\nz\n\n", {u"x > 1"_qs, u"y\r\nz"_qs}},
    };
    for (const TCase& c : cases) {
        // Built only to learn where the legacy file for this name is expected.
        TFavoriteExpressionList probe(u"Legacy"_qs);
        testing_support::WriteFile(probe.LegacyFilePath(), c.Text);
        // Emptying the ini leaves the text file as the source for the list built next.
        Ini().Clear();
        TFavoriteExpressionList list(u"Legacy"_qs);
        QStringList got;
        for (int i = 0; i < list.Count(); ++i)
            got << list.Strings(i);
        EXPECT_EQ(got, c.Expected) << c.Text;
        list.Clear();
        probe.Clear();
    }
}

TEST_F(Expressions, ListIsLimitedAndMoveTellsHandlers) {
    TFavoriteExpressionList list(u"Cap"_qs);
    // Adds "0" to "98", which leaves room for exactly one more below the limit of 100.
    for (int i = 0; i < 99; ++i)
        list.Add(QString::number(i), QString(), {}, false);
    list.Add(u"last"_qs, QString(), {}, false);
    EXPECT_EQ(list.Count(), 100);
    // Adding to a full list is ignored without an error, and the existing last entry stays.
    list.Add(u"over"_qs, QString(), {}, false);
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(list.Strings(99), u"last"_qs);

    int calls = 0;
    list.ChangeHandlers.push_back([&](TRecentExpressionList& l) {
        ++calls;
        EXPECT_EQ(&l, &list);
    });
    // A move onto the same position changes nothing and so must not notify.
    list.Move(3, 3);
    EXPECT_EQ(calls, 0);
    // The last entry goes to the front and the others shift down by one, so "0" is now at index 1;
    // the handler runs once for the whole move.
    list.Move(99, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Strings(0), u"last"_qs);
    EXPECT_EQ(list.Strings(1), u"0"_qs);
    list.Clear();
}

TEST(Interrupts, TextRoundTripAndMasks) {
    TInterruptManager manager;
    IInterruptManager& intf = manager;
    intf.SetInterruptsText(u"E0,-E3,5,-7"_qs);
    EXPECT_EQ(intf.GetInterruptsText(), u"E0,-E3,5,-7"_qs);
    EXPECT_EQ(intf.GetUsedMask(), 0xA9u);
    EXPECT_EQ(intf.GetEdgeMask(), 0x09u);
    EXPECT_EQ(intf.GetPositiveEdgeMask(), 0x01u);
    EXPECT_EQ(intf.GetActiveHighMask(), 0x20u);

    // Items that are no valid line are skipped: 32 is past the last line, 31, and "x" and "-" hold
    // no number. The optional "+" and "L" are accepted but not written back.
    intf.SetInterruptsText(u"+L4, 32, x, -"_qs);
    EXPECT_EQ(intf.GetUsedMask(), 0x10u);
    EXPECT_EQ(intf.GetInterruptsText(), u"4"_qs);
    EXPECT_TRUE(manager.Interrupt(4).ActiveHigh);
    EXPECT_FALSE(manager.Interrupt(4).EdgeTriggered);

    // Blanks separate items as commas do and the letter may be lower case. The output is sorted by
    // line, so 2 comes before E31.
    intf.SetInterruptsText(u"e31 -2 2"_qs);
    EXPECT_EQ(intf.GetInterruptsText(), u"2,E31"_qs) << "a later item for a line wins";

    intf.SetInterruptsText(QString());
    EXPECT_EQ(intf.GetUsedMask(), 0u);
    EXPECT_EQ(intf.GetInterruptsText(), QString());
    EXPECT_THROW(manager.Interrupt(32), EListError);
}

TEST(EmbeddedMemory, SizesHexAndKindNames) {
    struct TCase {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    // Suffixes multiply by 1024 or 1048576, also after hex digits: "0x10k" is 16 * 1024 = 16384.
    // Two suffixes, an upper-case "0X" prefix or a bare "0x" fail. Hex digits may not exceed 32
    // bits, while "4096m" shows that a decimal result may. Empty text counts as a valid zero.
    const TCase cases[] = {
        {"64k", true, 65536},
        {"1M", true, 1048576},
        {"0x1_0000", true, 65536},
        {"0x10k", true, 16384},
        {"1km", false, 0},
        {"0X10", false, 0},
        {"", true, 0},
        {"-2", true, -2},
        {"0xFFFFFFFF", true, 0xFFFFFFFFll},
        {"0x1FFFFFFFF", false, 0},
        {"0x", false, 0},
        {"12q", false, 0},
        {"4096m", true, 4096ll * 1048576},
    };
    for (const TCase& c : cases) {
        // Starting from -99 shows that a failed parse also writes the result, setting it to 0.
        int64_t value = -99;
        EXPECT_EQ(ParseMemorySize(QString::fromLatin1(c.Text), value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(HexStrToInt64(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    }
    EXPECT_EQ(IntToHexWith0x(8, 0xABC), u"0x00000ABC"_qs);
    // The digit count is a minimum: a longer value is not cut off.
    EXPECT_EQ(IntToHexWith0x(2, 0x12345), u"0x12345"_qs);
    EXPECT_EQ(MemoryKindKeyToName(mlPhysical, u"PFLASH"_qs), u"Parallel Flash"_qs);
    // A key unknown to the given memory level falls back to ROM, and the same key can be known at
    // one level and not at another. Lookups ignore case.
    EXPECT_EQ(MemoryKindKeyToName(mlLogical, u"cache"_qs), u"ROM"_qs);
    EXPECT_EQ(MemoryKindKeyToName(mlArchitectural, u"ram"_qs), u"ROM"_qs);
    EXPECT_EQ(MemoryKindNameToKey(mlLogical, u"volatile ram"_qs), u"ram"_qs);
    EXPECT_EQ(MemoryKindNameToKey(mlPhysical, u"Nothing"_qs), u"rom"_qs);
}

TEST(ToDoItems, TextFormRoundTrip) {
    TToDoItem item;
    ASSERT_FALSE(item.GetUID().isEmpty());
    // A fixed identifier replaces the generated one so that the text can be compared exactly.
    item.SetUID(u"U1"_qs);
    EXPECT_EQ(item.ToText(), u"Name=|UID=U1"_qs);

    item.SetName(u"a|b~\r\nc"_qs);
    // In the name a bar becomes "~2", a tilde "~~" and a line break "~1", so no raw bar is left to
    // be taken for a field separator.
    EXPECT_EQ(item.ToText(), u"Name=a~2b~~~1c|UID=U1"_qs);
    item.SetDocument(u"/p/top.vhd"_qs);
    item.SetPriority(4);
    item.SetState(1);
    item.SetOwner(u"kim"_qs);
    item.SetCategory(u"pins"_qs);
    const std::unique_ptr<TToDoItem> copy = CreateToDoItemFromText(item.ToText());
    EXPECT_EQ(copy->GetName(), item.GetName());
    EXPECT_EQ(copy->ToText(), item.ToText());

    struct TCase {
        const char* Text;
        int Priority;
        int State;
        const char* Name;
    };
    // A priority beyond the dialog's five choices is kept, unreadable numbers give the defaults 2
    // and 0, and in a name an unknown escape such as "~3" is dropped while a lone tilde at the end
    // stays.
    const TCase cases[] = {
        {"Name=x|Priority=9|UID=u", 9, 0, "x"},
        {"Name=x|Priority=x|State=y|UID=u", 2, 0, "x"},
        {"Name=~3a~|UID=u", 2, 0, "a~"},
    };
    for (const TCase& c : cases) {
        TToDoItem t;
        t.LoadFromText(QString::fromLatin1(c.Text));
        EXPECT_EQ(t.GetPriority(), c.Priority) << c.Text;
        EXPECT_EQ(t.GetState(), c.State) << c.Text;
        EXPECT_EQ(t.GetName(), QString::fromLatin1(c.Name)) << c.Text;
    }
    TToDoItem fresh;
    const QString before = fresh.GetUID();
    fresh.LoadFromText(u"Name=n"_qs);
    EXPECT_FALSE(fresh.GetUID().isEmpty());
    EXPECT_NE(fresh.GetUID(), before) << "a text without UID gives a new identifier";
}

namespace {
class TDocumentsClient : public TInterfacedObject<IClientStub> {
public:
    QStringList Calls;
    // Reports each document as closed and notes the question, so the test can tell how far the
    // lookup went.
    LongBool IsDocumentOpen(const QString& Path) override {
        Calls << u"open? "_qs + Path;
        return 0;
    }
};
} // namespace

TEST(ToDoItems, DocumentNotOpenedUnlessAsked) {
    InterfacePtr<TDocumentsClient> client(new TDocumentsClient);
    SetClient(client.Get());
    EXPECT_FALSE(GetOrOpenServerDocument(u"/p/a.vhd"_qs, false));
    // An empty path returns before the client is asked, which is why Calls holds only the first
    // path.
    EXPECT_FALSE(GetOrOpenServerDocument(QString(), true));
    SetClient(nullptr);
    EXPECT_EQ(client->Calls, QStringList({u"open? /p/a.vhd"_qs}));
}
