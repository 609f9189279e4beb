// How a placed symbol of a KiCad 6 sheet finds its library copy (lib_name, lib_id and the
// "{slash}" escape), which of its properties are the mandatory fields (by their ids), and
// what the root sheet's symbol_instances give it (reference, unit, value, footprint).
#include <gtest/gtest.h>

#include <tuple>

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchPrintGenerator.h"
#include "editors/sch/SchServer.h"
#include "editors/sch/SchWriteBack.h"
#include "testing/ImagePixels.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace {

// A library copy named Name whose one unit has pins of the numbers given.
QByteArray Copy(const char* Name, const char* Item, std::initializer_list<const char*> Pins) {
    QByteArray pins;
    for (const char* number : Pins)
        pins += QByteArray("        (pin passive line (at 0 0 0) (length 1.27) (name \"~\") (number \"") +
                number + "\"))\n";
    return QByteArray("    (symbol \"") + Name + "\" (in_bom yes) (on_board yes)\n" +
           "      (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n" + "      (symbol \"" + Item +
           "_1_1\"\n" + pins + "      ))\n";
}

QByteArray SheetOf(const QByteArray& Library, const QByteArray& Items) {
    return "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (lib_symbols\n" +
           Library + "  )\n" + Items + ")\n";
}

QByteArray Placed(const QByteArray& Names, const QByteArray& Fields = QByteArray(),
                  const char* Uuid = "00000000-0000-0000-0000-0000000000a1") {
    return "  (symbol " + Names + " (at 50 50 0)\n    (uuid " + Uuid + ")\n" +
           (Fields.isEmpty() ? QByteArray("    (property \"Reference\" \"R1\" (id 0) (at 0 0 0))\n"
                                          "    (property \"Value\" \"10k\" (id 1) (at 0 0 0))\n")
                             : Fields) +
           "  )\n";
}

// A KiCad project "top" in a new folder whose root sheet holds the items given (its sheets and
// records): the root's path and that of the sub-sheet beside it ("sub.kicad_sch", not written).
std::pair<QString, QString> KicadProjectFiles(const QByteArray& RootItems) {
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + QStringLiteral("/top.kicad_pro"), "{}\n");
    testing_support::WriteFile(folder + QStringLiteral("/top.kicad_sch"),
                               "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n" +
                                   RootItems);
    return {folder + QStringLiteral("/top.kicad_sch"), folder + QStringLiteral("/sub.kicad_sch")};
}

// A root's two sheet symbols of "sub.kicad_sch" ("a" and "b").
const QByteArray cTwoPlacements =
    R"(  (sheet (at 10 10) (size 20 10) (uuid 5a000000-0000-0000-0000-000000000001)
    (property "Sheet name" "a" (id 0) (at 10 9 0))
    (property "Sheet file" "sub.kicad_sch" (id 1) (at 10 21 0)))
  (sheet (at 40 10) (size 20 10) (uuid 5a000000-0000-0000-0000-000000000002)
    (property "Sheet name" "b" (id 0) (at 40 9 0))
    (property "Sheet file" "sub.kicad_sch" (id 1) (at 40 21 0)))
)";

// The root's records of the one symbol of "sub.kicad_sch" at its two placements (cTwoPlacements).
QByteArray TwoPlacementRecords(const char* First, int FirstUnit, const char* Second, int SecondUnit,
                               const char* Value) {
    QByteArray records = "  (symbol_instances";
    for (const auto& [placement, reference, unit] :
         {std::tuple{'1', First, FirstUnit}, std::tuple{'2', Second, SecondUnit}})
        records += QByteArray("\n    (path \"/5a000000-0000-0000-0000-00000000000") + placement +
                   "/00000000-0000-0000-0000-0000000000a1\"\n      (reference \"" + reference + "\") (unit " +
                   QByteArray::number(unit) + ") (value \"" + Value + "\") (footprint \"\"))";
    return records + "))\n";
}

TSchComponent* OnlyComponent(TSchSheet& Sheet) {
    TSchComponent* found = nullptr;
    for (const auto& child : Sheet.Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) {
            EXPECT_EQ(found, nullptr) << "one component";
            component->MakePins();
            found = component;
        }
    return found;
}

QStringList PinNumbers(const TSchComponent& Component) {
    QStringList numbers;
    for (const auto& child : Component.Children)
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) numbers << pin->Text;
    return numbers;
}

QString Field(const TSchComponent& Component, const QString& Name) {
    for (const auto& child : Component.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->Name == Name)
            return field->Text;
    return QStringLiteral("<none>");
}

TEST(KicadInstances, APlacedSymbolShowsTheLibraryCopyKicadFindsForIt) {
    // The library's "lib:R" has two pins; every changed copy has three, so the pins tell which
    // copy was read.
    const QByteArray original = Copy("lib:R", "R", {"1", "2"});
    struct TCase {
        const char* What;
        QByteArray Library, Names;
        const char* Pins;
    };
    const TCase cases[] = {
        {"lib_id alone", original, R"((lib_id "lib:R"))", "1 2"},
        {"a copy changed on the sheet, named without the nickname",
         original + Copy("R_1", "R_1", {"1", "2", "3"}), R"((lib_name "R_1") (lib_id "lib:R"))", "1 2 3"},
        {"a copy named with the nickname, as the 20211123 files have it",
         original + Copy("lib:R_1", "R_1", {"1", "2", "3"}), R"((lib_name "lib:R_1") (lib_id "lib:R"))",
         "1 2 3"},
        {"lib_name without the nickname its copy has", original + Copy("lib:R_2", "R_2", {"1", "2", "3"}),
         R"((lib_name "R_2") (lib_id "lib:R"))", "1 2 3"},
        {"lib_name with a nickname its copy lacks", original + Copy("R_3", "R_3", {"1", "2", "3"}),
         R"((lib_name "lib:R_3") (lib_id "lib:R"))", "1 2 3"},
        {"lib_name first, though lib_id names a copy too", original + Copy("R_1", "R_1", {"1", "2", "3"}),
         R"((lib_id "lib:R") (lib_name "R_1"))", "1 2 3"},
        {"a lib_id escaping its slash", Copy("lib:A/B", "A/B", {"1", "2", "3"}),
         R"((lib_id "lib:A{slash}B"))", "1 2 3"},
        {"a copy escaping its slash", Copy("lib:A{slash}B", "A{slash}B", {"1", "2", "3"}),
         R"((lib_id "lib:A/B"))", "1 2 3"},
    };
    for (const TCase& c : cases) {
        try {
            const InterfacePtr<TSchSheet> sheet =
                ReadKicadSheet("t.kicad_sch", SheetOf(c.Library, Placed(c.Names)));
            TSchComponent* component = OnlyComponent(*sheet);
            ASSERT_NE(component, nullptr) << c.What;
            EXPECT_EQ(PinNumbers(*component).join(u' '), QLatin1String(c.Pins)) << c.What;
            EXPECT_EQ(component->Designator->GetState_Text(), "R1") << c.What;
        } catch (const EFileError& e) {
            ADD_FAILURE() << c.What << ": " << e.what();
        }
    }
    // A copy that is nowhere refuses the sheet, naming what it looked for.
    try {
        ReadKicadSheet("t.kicad_sch", SheetOf(original, Placed(R"((lib_name "X_9") (lib_id "lib:R"))")));
        ADD_FAILURE() << "read";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("\"X_9\" is not among the sheet's lib_symbols")))
            << e.what();
    }
}

TEST(KicadInstances, TheMandatoryFieldsAreTheirIdsNotTheirNames) {
    // A second field named "Value" (a supplier's number, id 4) is the user's; the part's value
    // is the field of id 1, and so its comment.
    const QByteArray fields = R"(    (property "Reference" "C4" (id 0) (at 0 0 0))
    (property "Value" "100n" (id 1) (at 0 0 0))
    (property "Footprint" "Capacitor_SMD:C_0603" (id 2) (at 0 0 0))
    (property "Datasheet" "~" (id 3) (at 0 0 0))
    (property "Value" "GRM188R71H104KA93D" (id 4) (at 0 0 0))
)";
    const InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
        "t.kicad_sch", SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R"))", fields)));
    TSchComponent* component = OnlyComponent(*sheet);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->Comment->GetState_Text(), "100n");
    std::vector<std::pair<QString, int32_t>> values;
    for (const auto& child : component->Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
            field && field->Name == QLatin1String("Value"))
            values.emplace_back(field->Text, field->FieldId);
    EXPECT_EQ(values, (std::vector<std::pair<QString, int32_t>>{{"100n", 1}, {"GRM188R71H104KA93D", -1}}));
    EXPECT_EQ(Field(*component, QStringLiteral("Footprint")), "Capacitor_SMD:C_0603");
}

TEST(KicadInstances, TheRootsRecordGivesWhatTheSheetLeavesEmpty) {
    // The root records each placement by its sheet path; a sheet placed once takes its
    // symbols' reference, unit, value and footprint from there where its own are empty, and a
    // sheet placed twice keeps its own reference (the compile names the two placements apart).
    const QByteArray root = R"((kicad_sch (version 20211123) (generator eeschema)
  (symbol_instances
    (path "/5a000000-0000-0000-0000-000000000001/00000000-0000-0000-0000-0000000000a1"
      (reference "U10") (unit 2) (value "PT2043AT6") (footprint "Package_TO_SOT_SMD:SOT-23-6"))
    (path "/5a000000-0000-0000-0000-000000000002/00000000-0000-0000-0000-0000000000b2"
      (reference "FID1") (unit 1) (value "Fiducial") (footprint ""))
    (path "/5a000000-0000-0000-0000-000000000003/00000000-0000-0000-0000-0000000000c3"
      (reference "R101") (unit 1) (value "1k") (footprint ""))
    (path "/5a000000-0000-0000-0000-000000000004/00000000-0000-0000-0000-0000000000c3"
      (reference "R201") (unit 1) (value "2k") (footprint ""))))
)";
    const TSymbolUnits instances = SymbolInstanceUnits(root);
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances.at("00000000-0000-0000-0000-0000000000c3").Placements, 2);
    EXPECT_EQ(instances.at("00000000-0000-0000-0000-0000000000a1").Unit, 2);

    const QByteArray library = Copy("lib:R", "R", {"1", "2"});
    struct TCase {
        const char* What;
        const char* Uuid;
        QByteArray Fields;
        const char *Reference, *Value, *Footprint;
    };
    const TCase cases[] = {
        {"an empty value and footprint, a reference of its own", "00000000-0000-0000-0000-0000000000a1",
         R"(    (property "Reference" "U10" (id 0) (at 0 0 0))
    (property "Value" "" (id 1) (at 0 0 0))
    (property "Footprint" "" (id 2) (at 0 0 0))
)",
         "U10", "PT2043AT6", "Package_TO_SOT_SMD:SOT-23-6"},
        {"a reference left empty", "00000000-0000-0000-0000-0000000000b2",
         R"(    (property "Reference" "" (id 0) (at 0 0 0))
    (property "Value" "" (id 1) (at 0 0 0))
)",
         "FID1", "Fiducial", "<none>"},
        {"a sheet placed twice", "00000000-0000-0000-0000-0000000000c3",
         R"(    (property "Reference" "R1" (id 0) (at 0 0 0))
    (property "Value" "" (id 1) (at 0 0 0))
)",
         "R1", "1k", "<none>"},
        {"no record", "00000000-0000-0000-0000-0000000000ff",
         R"(    (property "Reference" "R7" (id 0) (at 0 0 0))
    (property "Value" "" (id 1) (at 0 0 0))
)",
         "R7", "", "<none>"},
    };
    for (const TCase& c : cases) {
        const InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
            "sub.kicad_sch", SheetOf(library, Placed(R"((lib_id "lib:R"))", c.Fields, c.Uuid)), &instances);
        TSchComponent* component = OnlyComponent(*sheet);
        ASSERT_NE(component, nullptr) << c.What;
        EXPECT_EQ(component->Designator->GetState_Text(), c.Reference) << c.What;
        EXPECT_EQ(Field(*component, QStringLiteral("Value")), c.Value) << c.What;
        EXPECT_EQ(component->Comment->GetState_Text(), c.Value) << c.What;
        EXPECT_EQ(Field(*component, QStringLiteral("Footprint")), c.Footprint) << c.What;
    }
}

// A sub-sheet placed once, its resistor recorded by the root, beside the root or in a folder
// below it: the sheet takes what KiCad reads from the record (the reference, and a value the
// sheet leaves empty); annotation's writes of the reference and value reach the root's record
// (which KiCad reads) as well as the property, through the open root, and a fresh read shows
// them.
TEST(KicadInstances, ChangesOfARecordedFieldAreWrittenIntoTheRootsRecordToo) {
    struct TCase {
        const char *What, *File;
        QByteArray Fields;
    };
    const TCase cases[] = {
        {"a sheet beside the root, its fields as recorded", "sub.kicad_sch",
         R"(    (property "Reference" "R1" (id 0) (at 0 0 0))
    (property "Value" "10k" (id 1) (at 0 0 0))
    (property "Footprint" "R:R_0603" (id 2) (at 0 0 0))
)"},
        {"a sheet in a folder below the root's, its reference another and its value empty",
         "sheets/sub.kicad_sch",
         R"(    (property "Reference" "U1" (id 0) (at 0 0 0))
    (property "Value" "" (id 1) (at 0 0 0))
    (property "Footprint" "R:R_0603" (id 2) (at 0 0 0))
)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto [rootPath, besideRoot] = KicadProjectFiles(
            R"(  (sheet (at 10 10) (size 20 10) (uuid 5a000000-0000-0000-0000-000000000001)
    (property "Sheet name" "sub" (id 0) (at 10 9 0))
    (property "Sheet file" ")" +
            QByteArray(c.File) + R"(" (id 1) (at 10 21 0)))
  (symbol_instances
    (path "/5a000000-0000-0000-0000-000000000001/00000000-0000-0000-0000-0000000000a1"
      (reference "R1") (unit 1) (value "10k") (footprint "R:R_0603"))))
)");
        const QString subPath = QFileInfo(rootPath).path() + u'/' + QLatin1String(c.File);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(subPath).path()));
        testing_support::WriteFile(
            subPath, SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R"))", c.Fields)));
        InterfacePtr<TSchServer> server(new TSchServer);
        auto* root = static_cast<TSchSheet*>(server->GetSchDocumentByPath(rootPath).Get());
        auto* sub = static_cast<TSchSheet*>(server->GetSchDocumentByPath(subPath).Get());
        ASSERT_TRUE(root && sub) << server->Errors.join(u'\n').toStdString();
        TSchComponent* r1 = OnlyComponent(*sub);
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(r1->InstancePath,
                  "/5a000000-0000-0000-0000-000000000001/00000000-0000-0000-0000-0000000000a1");
        EXPECT_EQ(r1->Designator->GetState_Text(), "R1");
        EXPECT_EQ(r1->Comment->GetState_Text(), "10k");
        auto* designator = static_cast<TSchDesignator*>(r1->Designator);
        WriteFieldEdits(*sub,
                        {TFieldEdit{&designator->Token, QStringLiteral("R17"), &designator->Text},
                         TFieldEdit{&r1->ValueField->Token, QStringLiteral("4k7"), &r1->ValueField->Text}});
        const QByteArray written = testing_support::ReadFile(rootPath);
        EXPECT_TRUE(written.contains(R"((reference "R17") (unit 1) (value "4k7") (footprint "R:R_0603"))"))
            << written.toStdString();
        EXPECT_EQ(root->Bytes, written) << "the open root is in step with its file";
        EXPECT_TRUE(testing_support::ReadFile(subPath).contains(R"((property "Reference" "R17")"));
        // The open root takes further writes: its tokens moved with the record's.
        WriteFieldEdits(*sub, {TFieldEdit{&designator->Token, QStringLiteral("R2"), &designator->Text}});
        EXPECT_TRUE(
            testing_support::ReadFile(rootPath).contains(R"((reference "R2") (unit 1) (value "4k7"))"));

        InterfacePtr<TSchServer> fresh(new TSchServer);
        auto* again = static_cast<TSchSheet*>(fresh->GetSchDocumentByPath(subPath).Get());
        ASSERT_TRUE(again) << fresh->Errors.join(u'\n').toStdString();
        TSchComponent* read = OnlyComponent(*again);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Designator->GetState_Text(), "R2");
        EXPECT_EQ(read->Comment->GetState_Text(), "4k7");
    }
}

// Two KiCad projects in one folder whose roots record symbols of the same ids (the demo's second
// version of its design, a copy of the first): each sheet takes its own root's records alone.
TEST(KicadInstances, TwoProjectsOfOneFolderEachKeepTheirOwnRecords) {
    const QString folder = QStringLiteral("/usr/share/kicad/demos/ecc83");
    if (!QFileInfo::exists(folder + QStringLiteral("/ecc83-pp_v2.kicad_sch")))
        GTEST_SKIP() << "the KiCad demo designs are not installed";
    struct TCase {
        const char *Sheet, *Footprint;
    };
    for (const TCase& c : {TCase{"ecc83-pp.kicad_sch", "Capacitor_THT:CP_Radial_D10.0mm_P5.00mm"},
                           TCase{"ecc83-pp_v2.kicad_sch", "Capacitor_THT:CP_Radial_D12.5mm_P7.50mm"}}) {
        InterfacePtr<TSchServer> server(new TSchServer);
        auto* sheet = static_cast<TSchSheet*>(
            server->GetSchDocumentByPath(folder + u'/' + QLatin1String(c.Sheet)).Get());
        ASSERT_NE(sheet, nullptr) << server->Errors.join(u'\n').toStdString();
        QString footprint;
        for (const auto& child : sheet->Children)
            if (auto* component = dynamic_cast<TSchComponent*>(child.Get());
                component && component->UniqueId == QLatin1String("00000000-0000-0000-0000-00004549f4be"))
                footprint = Field(*component, QStringLiteral("Footprint"));
        EXPECT_EQ(footprint, QLatin1String(c.Footprint)) << c.Sheet;
    }
}

// A sub-sheet placed twice: the designator and unit of one placement go into the root's record
// of that placement alone (the other record and the sheet itself stay as they are), through the
// open root; a placement the root holds no record of gets one.
TEST(KicadInstances, APlacementsDesignatorIsWrittenIntoItsOwnRecordAlone) {
    const auto [rootPath, subPath] =
        KicadProjectFiles(cTwoPlacements + TwoPlacementRecords("R1", 1, "R2", 1, "10k"));
    testing_support::WriteFile(subPath,
                               SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R"))")));
    const QByteArray subBefore = testing_support::ReadFile(subPath);
    InterfacePtr<TSchServer> server(new TSchServer);
    auto* root = static_cast<TSchSheet*>(server->GetSchDocumentByPath(rootPath).Get());
    auto* sub = static_cast<TSchSheet*>(server->GetSchDocumentByPath(subPath).Get());
    ASSERT_TRUE(root && sub) << server->Errors.join(u'\n').toStdString();
    EXPECT_TRUE(OnlyComponent(*sub)->InstancePath.isEmpty()) << "no single record stands for it";

    WritePlacementRecord(
        *sub, rootPath,
        {QStringLiteral("/5a000000-0000-0000-0000-000000000002/00000000-0000-0000-0000-0000000000a1"),
         QStringLiteral("R9"), 2, 1, QStringLiteral("10k"), QString()});
    const QByteArray written = testing_support::ReadFile(rootPath);
    EXPECT_TRUE(written.contains(R"((reference "R1") (unit 1) (value "10k"))")) << written.toStdString();
    EXPECT_TRUE(written.contains(R"((reference "R9") (unit 2) (value "10k"))")) << written.toStdString();
    EXPECT_EQ(root->Bytes, written) << "the open root is in step with its file";
    EXPECT_EQ(testing_support::ReadFile(subPath), subBefore);

    // A placement the root holds no record of yet gets one with every item KiCad reads there,
    // after the others; the sheet stays as it was.
    WritePlacementRecord(
        *sub, rootPath,
        {QStringLiteral("/5a000000-0000-0000-0000-000000000003/00000000-0000-0000-0000-0000000000a1"),
         QStringLiteral("R5"), 0, 1, QStringLiteral("10k"), QStringLiteral("R:R_0603")});
    const QByteArray added = testing_support::ReadFile(rootPath);
    EXPECT_TRUE(added.contains(R"((reference "R9") (unit 2) (value "10k") (footprint ""))
    (path "/5a000000-0000-0000-0000-000000000003/00000000-0000-0000-0000-0000000000a1"
      (reference "R5") (unit 1) (value "10k") (footprint "R:R_0603")
    ))))"))
        << added.toStdString();
    EXPECT_EQ(root->Bytes, added);
    EXPECT_EQ(SymbolInstanceUnits(added).at("00000000-0000-0000-0000-0000000000a1").Placements, 3);
    EXPECT_EQ(testing_support::ReadFile(subPath), subBefore);
}

// A symbol of two units on a sheet placed twice: its unit is the sheet's, which both
// placements show, so every placement's record takes a new one with the symbol.
TEST(KicadInstances, AUnitOfASymbolOfASheetPlacedTwiceReachesEveryPlacementsRecord) {
    const auto [rootPath, subPath] =
        KicadProjectFiles(cTwoPlacements + TwoPlacementRecords("U1", 1, "U2", 1, "LM358"));
    const QByteArray twoUnits = R"(    (symbol "lib:U" (in_bom yes) (on_board yes)
      (property "Reference" "U" (id 0) (at 0 0 0))
      (symbol "U_1_1"
        (pin passive line (at 0 0 0) (length 1.27) (name "~") (number "1")))
      (symbol "U_2_1"
        (pin passive line (at 0 0 0) (length 1.27) (name "~") (number "2"))))
)";
    testing_support::WriteFile(subPath, SheetOf(twoUnits, Placed(R"((lib_id "lib:U") (unit 1))")));
    InterfacePtr<TSchServer> server(new TSchServer);
    auto* sub = static_cast<TSchSheet*>(server->GetSchDocumentByPath(subPath).Get());
    ASSERT_NE(sub, nullptr) << server->Errors.join(u'\n').toStdString();
    TSchComponent* u = OnlyComponent(*sub);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(QFileInfo(u->InstanceRoot), QFileInfo(rootPath));
    WriteFieldEdits(*sub, {TFieldEdit{&u->UnitToken, QStringLiteral("2"), &u->UnitText, true}});
    const QByteArray written = testing_support::ReadFile(rootPath);
    EXPECT_TRUE(written.contains(R"((reference "U1") (unit 2) (value "LM358"))")) << written.toStdString();
    EXPECT_TRUE(written.contains(R"((reference "U2") (unit 2) (value "LM358"))")) << written.toStdString();
    EXPECT_TRUE(testing_support::ReadFile(subPath).contains(R"((lib_id "lib:U") (unit 2))"));
}

// A root that records no placement yet: the list of records is made, as KiCad writes it.
TEST(KicadInstances, ARootWithoutRecordsGetsItsList) {
    const auto [rootPath, subPath] =
        KicadProjectFiles(R"(  (sheet (at 10 10) (size 20 10) (uuid 5a000000-0000-0000-0000-000000000001)
    (property "Sheet name" "a" (id 0) (at 10 9 0))
    (property "Sheet file" "sub.kicad_sch" (id 1) (at 10 21 0)))
)
)");
    testing_support::WriteFile(subPath,
                               SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R"))")));
    TSchServer server;
    auto* sub = static_cast<TSchSheet*>(server.GetSchDocumentByPath(subPath).Get());
    ASSERT_NE(sub, nullptr) << server.Errors.join(u'\n').toStdString();
    WritePlacementRecord(
        *sub, rootPath,
        {QStringLiteral("/5a000000-0000-0000-0000-000000000001/00000000-0000-0000-0000-0000000000a1"),
         QStringLiteral("R3"), 0, 1, QStringLiteral("10k"), QString()});
    const QByteArray written = testing_support::ReadFile(rootPath);
    EXPECT_TRUE(written.endsWith(R"((property "Sheet file" "sub.kicad_sch" (id 1) (at 10 21 0)))
  (symbol_instances
    (path "/5a000000-0000-0000-0000-000000000001/00000000-0000-0000-0000-0000000000a1"
      (reference "R3") (unit 1) (value "10k") (footprint "")
    )
  )
)
)")) << written.toStdString();
    EXPECT_EQ(SymbolInstanceUnits(written).at("00000000-0000-0000-0000-0000000000a1").Reference, "R3");
}

// A placement KiCad leaves out of the bill of materials is a part of no BOM; power symbols and
// flags stay graphical, the rest standard.
TEST(KicadInstances, APartOutOfTheBillOfMaterialsIsOfThatKind) {
    struct TCase {
        const char* Flags;
        TComponentKind Kind;
    };
    for (const TCase& c : {TCase{"(in_bom no) (on_board yes)", eComponentKind_Standard_NoBOM},
                           TCase{"(in_bom yes) (on_board yes)", eComponentKind_Standard},
                           TCase{"", eComponentKind_Standard}}) {
        const InterfacePtr<TSchSheet> sheet =
            ReadKicadSheet("t.kicad_sch", SheetOf(Copy("lib:R", "R", {"1", "2"}),
                                                  Placed(QByteArray(R"((lib_id "lib:R") )") + c.Flags)));
        TSchComponent* component = OnlyComponent(*sheet);
        ASSERT_NE(component, nullptr) << c.Flags;
        EXPECT_EQ(component->GetState_ComponentKind(), c.Kind) << c.Flags;
    }
}

// A symbol read from a sheet takes only a unit it has, since the sheet's save writes it.
TEST(KicadInstances, AUnitTheSymbolLacksIsRefused) {
    const InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
        "t.kicad_sch", SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R") (unit 1))")));
    TSchComponent* component = OnlyComponent(*sheet);
    ASSERT_NE(component, nullptr);
    for (const int32_t unit : {0, 2})
        EXPECT_THROW(component->SetState_CurrentPartID(unit), Exception) << unit;
    EXPECT_EQ(component->GetState_CurrentPartID(), 1);
    EXPECT_NO_THROW(component->SetState_CurrentPartID(1));
}

// The comment the workspace compiles is the value field as it is now, however it changed.
TEST(KicadInstances, TheCommentFollowsTheValueField) {
    const InterfacePtr<TSchSheet> sheet =
        ReadKicadSheet("t.kicad_sch", SheetOf(Copy("lib:R", "R", {"1", "2"}), Placed(R"((lib_id "lib:R"))")));
    TSchComponent* component = OnlyComponent(*sheet);
    ASSERT_TRUE(component && component->ValueField);
    EXPECT_EQ(component->GetState_SchComment()->GetState_Text(), "10k");
    component->ValueField->SetState_Text(QStringLiteral("22k"));
    EXPECT_EQ(component->GetState_SchComment()->GetState_Text(), "22k");
}

} // namespace

namespace {

// A sheet placed twice: the server offers both placements by their sheet names with the
// references the root records for each, and the sheet's print is a page per placement, each
// drawn with its own references.
TEST(KicadInstances, EachPlacementOfASheetPlacedTwiceIsOfferedAndPrintedWithItsReferences) {
    const auto [rootPath, subPath] =
        KicadProjectFiles(cTwoPlacements + TwoPlacementRecords("R1", 1, "R2", 1, "10k"));
    // A body and a reference large enough to be drawn on a page.
    testing_support::WriteFile(
        subPath, SheetOf(R"(    (symbol "lib:R" (in_bom yes) (on_board yes)
      (property "Reference" "R" (id 0) (at 0 0 0))
      (symbol "R_1_1" (rectangle (start -10 -10) (end 10 10))
        (pin passive line (at 0 15 270) (length 5) (name "~") (number "1"))))
)",
                         Placed(R"((lib_id "lib:R"))", R"(    (property "Reference" "R1" (id 0) (at 50 30 0)
      (effects (font (size 5 5))))
)")));
    InterfacePtr<TSchServer> server(new TSchServer);
    ASSERT_TRUE(server->GetSchDocumentByPath(subPath)) << server->Errors.join(u'\n').toStdString();
    const std::vector<TSchServer::TPlacement> placements = server->SheetPlacements(subPath);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].Title, "/a/");
    EXPECT_EQ(placements[1].Title, "/b/");
    const QString symbol = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    EXPECT_EQ(server->PlacementReferences(subPath, placements[0].Path).at(symbol), "R1");
    EXPECT_EQ(server->PlacementReferences(subPath, placements[1].Path).at(symbol), "R2");
    EXPECT_TRUE(server->SheetPlacements(rootPath).empty()) << "the root is placed nowhere";

    TSchPrintGenerator generator(server);
    generator.SetDocumentPath(subPath);
    TPageOptionsRecord printer;
    printer.SetInt32(8, 1100);
    printer.SetInt32(12, 780);
    TPrinterSetupRecord setup;
    TDocumentSelectionRecord selection;
    selection.SetInt32(32, 1); // the document alone
    TPageLayoutRecord layout;
    ASSERT_EQ(generator.GeneratePages(printer, setup, selection, layout), 2);
    QStringList texts;
    std::vector<QImage> pages;
    for (int32_t i = 0; i < 2; ++i) {
        QString text;
        generator.GetPageInterface(i)->GetPageText(text);
        texts << text;
        QPicture picture;
        ASSERT_TRUE(generator.GetPageMetafile(i, picture));
        QImage page(1100, 780, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawPicture(0, 0, picture);
        pages.push_back(page);
    }
    EXPECT_EQ(texts, (QStringList{"sub.kicad_sch /a/", "sub.kicad_sch /b/"}));
    EXPECT_NE(pages[0], pages[1]) << "each page with its own reference";
    EXPECT_GT(testing_support::PixelsNear(pages[0], QColor(0, 0, 0)), 50) << "the reference drawn on paper";
}

// A symbol of two units on a sheet placed twice, the root recording unit 1 in one placement and
// unit 2 in the other: each placement shows its unit's letter after the reference, and the
// second, whose unit is not the sheet's, the numbers and names of unit 2's pins at the places
// of unit 1's.
TEST(KicadInstances, EachPlacementShowsTheUnitTheRootRecordsForIt) {
    const auto [rootPath, subPath] =
        KicadProjectFiles(cTwoPlacements + TwoPlacementRecords("U1", 1, "U1", 2, "LM358"));
    testing_support::WriteFile(subPath, SheetOf(R"(    (symbol "lib:U" (in_bom yes) (on_board yes)
      (property "Reference" "U" (id 0) (at 0 0 0))
      (symbol "U_1_1"
        (pin input line (at -5 0 0) (length 1.27) (name "+IN1") (number "3"))
        (pin output line (at 5 0 180) (length 1.27) (name "OUT1") (number "1")))
      (symbol "U_2_1"
        (pin input line (at -5 0 0) (length 1.27) (name "+IN2") (number "5"))
        (pin output line (at 5 0 180) (length 1.27) (name "OUT2") (number "7"))))
)",
                                                Placed(R"((lib_id "lib:U") (unit 1))")));
    InterfacePtr<TSchServer> server(new TSchServer);
    ASSERT_TRUE(server->GetSchDocumentByPath(subPath)) << server->Errors.join(u'\n').toStdString();
    const std::vector<TSchServer::TPlacement> placements = server->SheetPlacements(subPath);
    ASSERT_EQ(placements.size(), 2u);
    const QString symbol = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    struct TCase {
        QString Reference;
        std::map<QString, std::pair<QString, QString>> Pins;
    };
    const TCase cases[] = {{"U1A", {}}, {"U1B", {{"3", {"5", "+IN2"}}, {"1", {"7", "OUT2"}}}}};
    for (size_t i = 0; i < placements.size(); ++i) {
        const TPlacementTexts shown = server->PlacementTexts(subPath, placements[i].Path);
        EXPECT_EQ(shown.References.at(symbol), cases[i].Reference) << placements[i].Title.toStdString();
        using TPins = std::map<QString, std::pair<QString, QString>>;
        const auto pins = shown.Pins.find(symbol);
        const TPins drawn = pins == shown.Pins.end() ? TPins() : pins->second;
        EXPECT_EQ(drawn, cases[i].Pins) << placements[i].Title.toStdString();
    }
}

} // namespace
