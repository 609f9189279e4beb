// The integrated-library module's design library over a project's KiCad symbol library: its
// symbols are design items found by nickname, "<nickname>:<name>" and path, each with the
// manufacturer items its fields name, numbered ones too (none without a part number); what is not there is
// nil, and a damaged table finds nothing and says why once.
#include <gtest/gtest.h>

#include "libraries/shelvane/DesignLibrary.h"
#include "testing/TestSupport.h"

namespace shelvane_design_library_test {

// LM7805 names three manufacturers but only two part numbers. The unnumbered field pair makes item
// 1, the pair ending in " 2" makes item 2, and "Manufacturer 3" has no "MPN 3", so it makes none.
// NUMBER_ONLY is the reverse, a number under the longer field name with no manufacturer, and still
// counts as an item. The ids expected in the tests rest on these numbers.
const QByteArray cParts = R"((kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)
  (symbol "LM7805" (in_bom yes) (on_board yes)
    (property "Reference" "U" (id 0) (at 0 0 0))
    (property "Value" "LM7805" (id 1) (at 0 0 0))
    (property "Manufacturer" "Texas Instruments" (id 4) (at 0 0 0))
    (property "MPN" "LM7805CT/NOPB" (id 5) (at 0 0 0))
    (property "Manufacturer 2" "onsemi" (id 6) (at 0 0 0))
    (property "MPN 2" "MC7805CTG" (id 7) (at 0 0 0))
    (property "Manufacturer 3" "No number" (id 8) (at 0 0 0))
  )
  (symbol "NUMBER_ONLY" (property "Reference" "U" (id 0) (at 0 0 0))
    (property "Manufacturer Part Number" "X-1" (id 4) (at 0 0 0)))
  (symbol "BARE" (property "Reference" "U" (id 0) (at 0 0 0)))
)
)";

// Each test gets its own project folder holding one symbol library and a table that gives it the
// nickname "parts". A test that needs another table overwrites the file before its first lookup.
class DesignLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables are set before the manager is made, so symbol tables and libraries of the
        // machine running the test cannot answer a lookup in place of the project's.
        const QString home = testing_support::MakeTempDir();
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
        qputenv("KICAD6_SYMBOL_DIR", (home + QStringLiteral("/symbols")).toLocal8Bit());
        Project = testing_support::MakeTempDir();
        Library = testing_support::WriteFile(Project + QStringLiteral("/libs/parts.kicad_sym"), cParts);
        // KiCad's ${KIPRJMOD} stands for the project folder, so this row is found only if the
        // manager expands it with the folder its callback returns.
        testing_support::WriteFile(
            Project + QStringLiteral("/sym-lib-table"),
            "(sym_lib_table\n  (lib (name \"parts\")(type \"KiCad\")"
            "(uri \"${KIPRJMOD}/libs/parts.kicad_sym\")(options \"\")(descr \"\"))\n)\n");
        // The folder is asked for through a callback that reads the fixture's member, not handed
        // over as text. Both this and the report callback hold the fixture's address.
        Manager = new shelvane::TDesignLibraryManager([this] { return Project; });
        Manager->Report = [this](const QString& AText) { Reported << AText; };
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("KICAD6_SYMBOL_DIR");
    }
    QString Project, Library;
    QStringList Reported;
    // Declared last and so released first: the strings its callbacks use are still alive when the
    // fixture lets go of the manager.
    InterfacePtr<shelvane::TDesignLibraryManager> Manager;
};

TEST_F(DesignLibrary, SymbolsAreDesignItemsWithTheManufacturerItemsTheirFieldsName) {
    // The expected ids follow the form of the question. Asked with library "parts", the item ids
    // start with the bare symbol name; asked as "parts:lm7805" with no library, they keep the
    // nickname and take the file's spelling, "parts:LM7805/1". The last row shows that a relative
    // path is not accepted as a nickname.
    struct TCase {
        TLibIdentifierKind Kind;
        QString Library, Name;
        bool Found;
        QString Items; // "<id>|<manufacturer>|<number>" of each manufacturer item
    } cases[] = {
        {eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("LM7805"), true,
         QStringLiteral("LM7805/1|Texas Instruments|LM7805CT/NOPB LM7805/2|onsemi|MC7805CTG")},
        {eLibIdentifierKind_NameNoType, QString(), QStringLiteral("parts:lm7805"), true,
         QStringLiteral("parts:LM7805/1|Texas Instruments|LM7805CT/NOPB parts:LM7805/2|onsemi|MC7805CTG")},
        {eLibIdentifierKind_FullPath, QString(), QString(), true, QString()}, // the path, set below
        {eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("NUMBER_ONLY"), true,
         QStringLiteral("NUMBER_ONLY/1||X-1")},
        {eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("BARE"), true, QString()},
        {eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("NONE"), false, QString()},
        {eLibIdentifierKind_Any, QStringLiteral("other"), QStringLiteral("LM7805"), false, QString()},
        {eLibIdentifierKind_Any, QStringLiteral("../libs/parts"), QStringLiteral("LM7805"), false, QString()},
    };
    // The row that asks by full path gives the symbol file itself as the library, and its ids
    // carry no nickname, just as in the first row.
    cases[2].Library = Library;
    cases[2].Name = QStringLiteral("LM7805");
    cases[2].Items = QStringLiteral("LM7805/1|Texas Instruments|LM7805CT/NOPB LM7805/2|onsemi|MC7805CTG");
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Library + u'|' + c.Name).toStdString());
        const InterfacePtr<IDesignItem> item = Manager->FindDesignItem(c.Kind, c.Library, c.Name);
        ASSERT_EQ(bool(item), c.Found);
        if (!item) continue;
        QStringList items;
        // Each id goes back to the manager with the same kind and library that found the symbol,
        // which proves that an id can be used in the context it came from.
        for (int32_t i = 0; i < item->GetState_ManufacturerItemIdCount(); ++i) {
            const InterfacePtr<IManufacturerItem> made =
                Manager->FindManufacturerItem(c.Kind, c.Library, item->GetState_ManufacturerItemId(i));
            ASSERT_TRUE(made);
            items << made->GetState_Identifier() + u'|' + made->GetState_Manufacturer() + u'|' +
                         made->GetState_ManufacturerNumber();
        }
        EXPECT_EQ(items.join(u' ').toStdString(), c.Items.toStdString());
    }
    // Ids past the end are nil: BARE has no items at all, and LM7805 stops at 2 because its third
    // manufacturer has no number.
    EXPECT_FALSE(Manager->FindManufacturerItem(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                               QStringLiteral("BARE/1")));
    EXPECT_FALSE(Manager->FindManufacturerItem(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                               QStringLiteral("LM7805/3")));
    // A name that is not there is an ordinary answer, so none of the lookups above may leave a
    // message.
    EXPECT_TRUE(Reported.isEmpty()) << Reported.join(u'\n').toStdString();
}

TEST_F(DesignLibrary, ADamagedTableFindsNothingAndSaysWhyOnce) {
    // The text ends with its brackets still open. It replaces the good table before the manager
    // has looked anything up.
    testing_support::WriteFile(Project + QStringLiteral("/sym-lib-table"),
                               "(sym_lib_table (lib (name \"parts\"");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Manager->FindDesignItem(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                             QStringLiteral("LM7805")));
    // Three failed lookups may give one message only. The assertion stops the test here because
    // front() needs a message to exist.
    ASSERT_EQ(Reported.size(), 1) << Reported.join(u'\n').toStdString();
    EXPECT_TRUE(Reported.front().contains(QLatin1String("sym-lib-table cannot be read")))
        << Reported.front().toStdString();
}

} // namespace shelvane_design_library_test
