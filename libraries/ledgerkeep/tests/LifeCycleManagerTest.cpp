// The design-item module's life-cycle manager over a copy of a KiCad demo project: its
// components found through the project's library tables (paths under ${KIPRJMOD}), by nickname,
// by "<nickname>:<name>" and by the library's path; their footprints and the numbers they are
// bought under; a damaged table finds nothing and says why; the store's calls fail, saying no
// store is installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "libraries/ledgerkeep/LifeCycleManager.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"

namespace ledgerkeep_test {

using ledgerkeep::TLifeCycleManager;

// The fixture reads the demo from here and changes only a copy; without a symbol library table in
// this folder the tests are skipped.
const QString cDemo = QStringLiteral("/usr/share/kicad/demos/pic_programmer");

// A library of the project's own whose symbols carry the fields of bought items.
const QByteArray cPartsLibrary = R"((kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)
  (symbol "POT_10K" (in_bom yes) (on_board yes)
    (property "Reference" "RV" (id 0) (at 0 0 0))
    (property "Value" "POT_10K" (id 1) (at 0 0 0))
    (property "Footprint" "footprints:RV2X4" (id 2) (at 0 0 0))
    (property "Manufacturer" "Bourns" (id 4) (at 0 0 0))
    (property "MPN" "3386P-1-103" (id 5) (at 0 0 0))
    (property "Supplier" "Farnell" (id 6) (at 0 0 0))
    (property "Supplier Part Number" "9353933" (id 7) (at 0 0 0))
  )
  (symbol "BARE" (property "Reference" "U" (id 0) (at 0 0 0)))
)
)";

// Copies the files below From to the same relative places below To. The iterator's paths begin
// with From as it was given, so cutting off its length leaves the rest:
// "/d/libs/x.pretty/y.kicad_mod" from "/d/libs" leaves "/x.pretty/y.kicad_mod". From must
// therefore carry no trailing slash that To lacks.
void CopyTree(const QString& From, const QString& To) {
    QDirIterator it(From, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = To + file.mid(From.size());
        // Only files are listed, so a target's folder has to be made before the copy; folders
        // without files are not carried over.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// Gives each test its own project folder with a symbol table, a footprint table and the libraries,
// and a manager that looks there. Tests may damage the files freely, since these are copies.
class LifeCycleManager : public ::testing::Test {
protected:
    // Also called again by the test of damaged files to get an undamaged project for each case, so
    // it must set up everything it needs by itself. A skip here keeps the test's body from
    // running, while TearDown still runs.
    void SetUp() override {
        if (!QFileInfo(cDemo + QStringLiteral("/sym-lib-table")).isFile())
            GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
        // The user's tables and the installed libraries are kept out of the way.
        const QString home = testing_support::MakeTempDir();
        // None of these three folders is made, so what a test finds can come only from the
        // project's own tables. The variables have to be set before the first lookup.
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
        qputenv("KICAD6_SYMBOL_DIR", (home + QStringLiteral("/symbols")).toLocal8Bit());
        qputenv("KICAD6_FOOTPRINT_DIR", (home + QStringLiteral("/footprints")).toLocal8Bit());
        Project = testing_support::MakeTempDir();
        CopyTree(cDemo + QStringLiteral("/libs"), Project + QStringLiteral("/libs"));
        QFile::copy(cDemo + QStringLiteral("/fp-lib-table"), Project + QStringLiteral("/fp-lib-table"));
        testing_support::WriteFile(Project + QStringLiteral("/libs/parts.kicad_sym"), cPartsLibrary);
        QByteArray table;
        QFile demoTable(cDemo + QStringLiteral("/sym-lib-table"));
        ASSERT_TRUE(demoTable.open(QIODevice::ReadOnly));
        table = demoTable.readAll();
        // Adds a row for the "parts" library in front of the table's closing parenthesis. The
        // pattern is the end of the last row followed by the end of the table on a line of its
        // own; if the demo's table were laid out otherwise, nothing would be replaced and the
        // cases using "parts" would fail. The ${KIPRJMOD} in the new row is left for the code
        // under test to expand.
        table.replace(")\n)",
                      ")\n  (lib (name \"parts\")(type \"KiCad\")(uri \"${KIPRJMOD}/libs/parts.kicad_sym\")"
                      "(options \"\")(descr \"\"))\n)");
        testing_support::WriteFile(Project + QStringLiteral("/sym-lib-table"), table);
        // The lambda reads Project when a lookup asks for the folder, not now. It holds the
        // fixture by pointer, so the manager must not be used after the fixture is gone.
        Manager = new TLifeCycleManager([this] { return Project; });
    }
    // The environment belongs to the whole process, so the variables are removed to keep later
    // tests from looking into these folders.
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("KICAD6_SYMBOL_DIR");
        qunsetenv("KICAD6_FOOTPRINT_DIR");
    }
    // The path expected from the manager once ${KIPRJMOD} is expanded; the tests compare it as
    // text, so both must be spelled alike.
    QString Library(const QString& Name) const { return Project + QStringLiteral("/libs/") + Name; }

    QString Project;
    InterfacePtr<TLifeCycleManager> Manager;
};

// Puts each case through the four lookups that share one search, so they must agree on whether the
// component exists and in which file. A nickname that looks like a relative path, "../libs/parts",
// must find nothing.
TEST_F(LifeCycleManager, ComponentsAreFoundThroughTheProjectsTablesOrNotAtAll) {
    const QString schlib = Library(QStringLiteral("pic_programmer_schlib.kicad_sym"));
    struct TCase {
        TLibIdentifierKind Kind;
        QString Library, Name;
        QString Path, Symbol; // empty: not found
    } cases[] = {
        {eLibIdentifierKind_Any, QStringLiteral("pic_programmer_schlib"), QStringLiteral("74LS125"), schlib,
         QStringLiteral("74LS125")},
        {eLibIdentifierKind_NameNoType, QString(), QStringLiteral("pic_programmer_schlib:24C16"), schlib,
         QStringLiteral("24C16")},
        {eLibIdentifierKind_Any, QStringLiteral("pic_programmer_schlib"), QStringLiteral("74ls125"), schlib,
         QStringLiteral("74LS125")}, // names ignore case, the library's spelling comes back
        {eLibIdentifierKind_FullPath, schlib, QStringLiteral("24C512"), schlib, QStringLiteral("24C512")},
        {eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("POT_10K"),
         Library("parts.kicad_sym"), QStringLiteral("POT_10K")},
        // A unit of a symbol is no component of the library.
        {eLibIdentifierKind_Any,
         QStringLiteral("pic_programmer_schlib"),
         QStringLiteral("24C16_1_1"),
         {},
         {}},
        {eLibIdentifierKind_Any,
         QStringLiteral("pic_programmer_schlib"),
         QStringLiteral("NoSuchPart"),
         {},
         {}},
        {eLibIdentifierKind_Any, QStringLiteral("NoSuchLibrary"), QStringLiteral("R"), {}, {}},
        {eLibIdentifierKind_Any, QStringLiteral("../libs/parts"), QStringLiteral("POT_10K"), {}, {}},
        {eLibIdentifierKind_FullPath, Library("missing.kicad_sym"), QStringLiteral("R"), {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Library + u'|' + c.Name).toStdString());
        // The out parameters start with a value no lookup gives, which shows that a failed search
        // clears them and does not just leave them alone.
        QString path = QStringLiteral("stale"), item = QStringLiteral("stale");
        EXPECT_EQ(Manager->FindComponent(c.Kind, c.Library, c.Name, path, item), !c.Path.isEmpty());
        EXPECT_EQ(path, c.Path);
        // Empty even for a component that is found, because the item name is not used for symbol
        // libraries.
        EXPECT_EQ(item, QString());
        QString symbolLibrary, symbol;
        EXPECT_EQ(Manager->FindSymbol(c.Kind, c.Library, c.Name, symbolLibrary, symbol), !c.Path.isEmpty());
        EXPECT_EQ(symbolLibrary, c.Path);
        EXPECT_EQ(symbol, c.Symbol);
        QString revisions;
        EXPECT_EQ(Manager->ListRevisions(c.Kind, c.Library, c.Name, revisions), !c.Path.isEmpty());
        EXPECT_EQ(revisions, c.Symbol) << "the one working revision";
        QString libraryPath = QStringLiteral("stale");
        Manager->GetComponentLibraryPath(c.Kind, c.Library, c.Name, libraryPath);
        EXPECT_EQ(libraryPath, c.Path);
        // Holds for the cases not found too: an unknown nickname, an absent part or a missing file
        // is a plain "not found", and a reason is kept for damage only.
        EXPECT_EQ(Manager->LastError(), QString());
    }
}

// The nickname "footprints" leads to the folder pic_programmer_fp.pretty, so the file must come
// from the table's row and not from a folder named after the nickname. BARE has no "Footprint"
// field and NoSuchPart no symbol at all, yet both reach RV2X4 through the tables. Names with "../"
// must not lead out of a library's folder.
TEST_F(LifeCycleManager, FootprintsAreTheTablesFilesOfTheModelOrOfTheComponentsOwnFootprint) {
    const QString rv = Library(QStringLiteral("pic_programmer_fp.pretty/RV2X4.kicad_mod"));
    struct TCase {
        QString Component, Model, Type, Path;
    } cases[] = {
        {QStringLiteral("POT_10K"), QStringLiteral("RV2X4"), QStringLiteral("PCBLIB"), rv},
        {QStringLiteral("POT_10K"), QStringLiteral("footprints:RV2X4"), QStringLiteral("PCBLIB"), rv},
        {QStringLiteral("BARE"), QStringLiteral("footprints:RV2X4"), QString(), rv},
        // Not the component's own footprint: the first library of the tables that has it.
        {QStringLiteral("POT_10K"), QStringLiteral("40tex-Ell600"), QStringLiteral("PCBLIB"),
         Library(QStringLiteral("pic_programmer_fp.pretty/40tex-Ell600.kicad_mod"))},
        {QStringLiteral("BARE"), QStringLiteral("RV2X4"), QStringLiteral("PCBLIB"), rv},
        {QStringLiteral("NoSuchPart"), QStringLiteral("RV2X4"), QStringLiteral("PCBLIB"), rv},
        // A footprint the libraries do not have.
        {QStringLiteral("POT_10K"), QStringLiteral("Missing"), QStringLiteral("PCBLIB"), {}},
        {QStringLiteral("POT_10K"), QStringLiteral("../RV2X4"), QStringLiteral("PCBLIB"), {}},
        {QStringLiteral("POT_10K"), QStringLiteral("footprints:Missing"), QStringLiteral("PCBLIB"), {}},
        {QStringLiteral("POT_10K"),
         QStringLiteral("footprints:../../sym-lib-table"),
         QStringLiteral("PCBLIB"),
         {}},
        // A library the table lists in the installed libraries, which are not here.
        {QStringLiteral("POT_10K"),
         QStringLiteral("Package_DIP:DIP-8_W7.62mm"),
         QStringLiteral("PCBLIB"),
         {}},
        {QStringLiteral("POT_10K"), QStringLiteral("RV2X4"), QStringLiteral("SIM"), {}},
    };
    // An empty type counts as a footprint, as the BARE case without one shows, while "SIM" is
    // turned away although the same component and model are found as "PCBLIB".
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Component + u'|' + c.Model + u'|' + c.Type).toStdString());
        QString path = QStringLiteral("stale");
        Manager->GetModelDatafilePath(eLibIdentifierKind_Any, QStringLiteral("parts"), c.Component, c.Model,
                                      c.Type, path);
        EXPECT_EQ(path, c.Path);
    }
}

// The order of the calls matters here, because a manager remembers where it found a component and
// answers plain names from that.
TEST_F(LifeCycleManager, ItemParametersAreTheLibrarysFieldsOfBoughtItems) {
    EXPECT_EQ(Manager->GetItemParameters(QStringLiteral("POT_10K")), QString()) << "no library known yet";
    // The fields map as MPN to MItem0, Manufacturer to Mfr0, Supplier Part Number to VItem0 and
    // Supplier to Vdr0. The parts come in this fixed order, not in the library's, where
    // Manufacturer stands before MPN.
    EXPECT_EQ(Manager->GetItemParameters(QStringLiteral("parts:POT_10K")),
              QStringLiteral("MItem0=3386P-1-103|Mfr0=Bourns|VItem0=9353933|Vdr0=Farnell"));
    EXPECT_EQ(Manager->GetItemParameters(QStringLiteral("parts:BARE")), QString()) << "no such fields";
    // The qualified lookup above has already taught the old manager where POT_10K is. A new one
    // starts with no memory, so the plain name below can be answered only because FindComponent
    // found it.
    Manager = new TLifeCycleManager([this] { return Project; });
    QString path, item;
    ASSERT_TRUE(Manager->FindComponent(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                       QStringLiteral("POT_10K"), path, item));
    EXPECT_EQ(Manager->GetItemParameters(QStringLiteral("POT_10K")),
              QStringLiteral("MItem0=3386P-1-103|Mfr0=Bourns|VItem0=9353933|Vdr0=Farnell"))
        << "the library it was found in";
    // The plain name is known by now, but a name with a nickname must not fall back on the
    // remembered library.
    EXPECT_EQ(Manager->GetItemParameters(QStringLiteral("nowhere:POT_10K")), QString());
}

// Two kinds of damage, each for the table and for the library: text that ends before its
// parentheses close, and well-formed text whose first word belongs to another kind of file.
TEST_F(LifeCycleManager, DamagedTablesAndLibrariesFindNothingAndSayWhy) {
    struct TCase {
        QString File;
        QByteArray Contents;
        QString Error; // a part of the reason
    } cases[] = {
        {QStringLiteral("sym-lib-table"), "(sym_lib_table (lib (name \"parts\")",
         QStringLiteral("sym-lib-table")},
        {QStringLiteral("sym-lib-table"), "(fp_lib_table)", QStringLiteral("not a symbol library table")},
        {QStringLiteral("libs/parts.kicad_sym"), "(kicad_symbol_lib (symbol \"POT_10K\"",
         QStringLiteral("parts.kicad_sym")},
        {QStringLiteral("libs/parts.kicad_sym"), "(kicad_pcb)", QStringLiteral("not a KiCad symbol library")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString() + ": " + c.Contents.toStdString());
        // Starts each case from an undamaged project, so the damage of the case before does not
        // add to this one. It must come before the write below, since it writes both files itself.
        SetUp();
        testing_support::WriteFile(Project + u'/' + c.File, c.Contents);
        QString path = QStringLiteral("stale"), item;
        EXPECT_FALSE(Manager->FindComponent(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                            QStringLiteral("POT_10K"), path, item));
        EXPECT_EQ(path, QString());
        EXPECT_TRUE(Manager->LastError().contains(c.Error)) << Manager->LastError().toStdString();
        QString footprint = QStringLiteral("stale");
        // A plain model name is first compared with the component's own footprint, which needs the
        // symbol. The footprint table is intact and has RV2X4, but damage on the way to the symbol
        // ends the search, unlike a component that is merely absent.
        Manager->GetModelDatafilePath(eLibIdentifierKind_Any, QStringLiteral("parts"),
                                      QStringLiteral("POT_10K"), QStringLiteral("RV2X4"),
                                      QStringLiteral("PCBLIB"), footprint);
        EXPECT_EQ(footprint, QString());
    }
}

// Uses BARE because it has no footprint of its own: its symbol is read without trouble, and the
// search then has to go on to the footprint table, whose text breaks off before the parentheses
// close.
TEST_F(LifeCycleManager, ADamagedFootprintTableFindsNoFootprintByItsPlainNameAndSaysWhy) {
    testing_support::WriteFile(Project + QStringLiteral("/fp-lib-table"),
                               "(fp_lib_table (lib (name footprints)");
    QString path = QStringLiteral("stale");
    Manager->GetModelDatafilePath(eLibIdentifierKind_Any, QStringLiteral("parts"), QStringLiteral("BARE"),
                                  QStringLiteral("RV2X4"), QStringLiteral("PCBLIB"), path);
    EXPECT_EQ(path, QString());
    EXPECT_TRUE(Manager->LastError().contains(QStringLiteral("fp-lib-table")))
        << Manager->LastError().toStdString();
}

TEST_F(LifeCycleManager, TheStoresCallsFailSayingNoStoreIsInstalled) {
    // The calls are made through the interface, as clients make them, and not on the class.
    ILifeCycleManager& manager = *Manager;
    // Gives the message a call throws. A call that returns normally gives "(answered)", which is
    // not equal to cNoStore, so the comparison below fails for it.
    const auto fails = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(answered)");
    };
    const QString guid = QStringLiteral("{00000000-0000-4000-8000-000000000001}");
    // A sample of the calls that make, write or list records. NewGUID is among them: it fails like
    // the others, though it takes no record as input.
    const std::function<void()> calls[] = {
        [&] { manager.NewGUID(); },
        [&] { manager.NewDItem(); },
        [&] { manager.NewDocumentRevision(); },
        [&] { manager.SaveChanges(QStringLiteral("Release"), nullptr, nullptr, 0); },
        [&] { manager.GetBomItemsOfRevision(guid); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(fails(call), ledgerkeep::cNoStore);
    // Lookups find nothing, quietly: no store holds records.
    EXPECT_FALSE(manager.FindCategoryByName(QStringLiteral("Boards"), QString()));
    // The same GUID that makes GetBomItemsOfRevision throw above gives a null result here, since a
    // lookup reports absence and not failure.
    EXPECT_FALSE(manager.FindDItemRevisionByGUID(guid));
    EXPECT_FALSE(manager.FindCategoryByGUID(guid));
    EXPECT_EQ(manager.GetWorkspaceNames(), QString());
    // The message must keep the word "vault" when its text is changed.
    EXPECT_TRUE(ledgerkeep::cNoStore.contains(QStringLiteral("vault")));
}

} // namespace ledgerkeep_test
