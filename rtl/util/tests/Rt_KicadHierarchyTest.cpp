// Where a KiCad sheet stands in its hierarchy, found from the sheets' own sheet symbols: the
// root above it with or without a project file, and the sheet path of each placement in the
// order of the root's pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "rtl/util/Rt_KicadHierarchy.h"
#include "testing/TestSupport.h"

namespace {

// A sheet holding sheet symbols of the (uuid, file) pairs given, and the pages given
// (sheet_instances, "path page" pairs) where there are any.
QByteArray SheetPlacing(std::initializer_list<std::pair<const char*, const char*>> Sheets,
                        std::initializer_list<std::pair<const char*, const char*>> Pages = {}) {
    QByteArray text = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n";
    for (const auto& [uuid, file] : Sheets)
        text += QByteArray("  (sheet (at 10 10) (size 20 10) (uuid ") + uuid +
                ")\n    (property \"Sheet name\" \"s\" (id 0) (at 10 9 0))\n    (property \"Sheet file\" \"" +
                file + "\" (id 1) (at 10 21 0)))\n";
    if (Pages.size() > 0) {
        text += "  (sheet_instances\n";
        for (const auto& [path, page] : Pages)
            text += QByteArray("    (path \"") + path + "\" (page \"" + page + "\"))\n";
        text += "  )\n";
    }
    return text + ")\n";
}

// A root "top" placing "amp" twice, which places "stage" in a folder of its own; the pages
// number the second placement of amp first; "wrap" places itself and amp; "alone" stands
// alone.
QString Design() {
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + QStringLiteral("/top.kicad_sch"),
                               SheetPlacing({{"aaaa", "amp.kicad_sch"}, {"bbbb", "amp.kicad_sch"}},
                                            {{"/", "1"}, {"/bbbb", "2"}, {"/aaaa", "3"}}));
    testing_support::WriteFile(folder + QStringLiteral("/amp.kicad_sch"),
                               SheetPlacing({{"cccc", "stages/stage.kicad_sch"}}));
    QDir(folder).mkdir(QStringLiteral("stages"));
    testing_support::WriteFile(folder + QStringLiteral("/stages/stage.kicad_sch"), SheetPlacing({}));
    testing_support::WriteFile(folder + QStringLiteral("/wrap.kicad_sch"),
                               SheetPlacing({{"dddd", "wrap.kicad_sch"}, {"eeee", "amp.kicad_sch"}}));
    testing_support::WriteFile(folder + QStringLiteral("/alone.kicad_sch"), SheetPlacing({}));
    return folder;
}

TEST(KicadHierarchy, TheRootAboveASheetAndItsPlacementsInTheOrderOfThePages) {
    const QString folder = Design();
    const QString top = folder + QStringLiteral("/top.kicad_sch"),
                  amp = folder + QStringLiteral("/amp.kicad_sch"),
                  wrap = folder + QStringLiteral("/wrap.kicad_sch");
    // Without a project file: the sheet of the folder that places it and that no other places,
    // the first by name of the two (wrap places itself, which does not make it placed).
    EXPECT_EQ(KicadRootSheetAbove(amp), top);
    EXPECT_EQ(KicadRootSheetAbove(folder + QStringLiteral("/stages/stage.kicad_sch")), top)
        << "found in the folder above its own";
    EXPECT_EQ(KicadRootSheetAbove(folder + QStringLiteral("/alone.kicad_sch")), QString());
    EXPECT_EQ(KicadRootSheetAbove(top), QString()) << "no sheet places the root";
    // The project's root wins where it places the sheet, and is passed over where it does not.
    testing_support::WriteFile(folder + QStringLiteral("/wrap.kicad_pro"), "{}\n");
    EXPECT_EQ(KicadRootSheetAbove(amp), wrap);
    QFile::remove(folder + QStringLiteral("/wrap.kicad_pro"));
    testing_support::WriteFile(folder + QStringLiteral("/alone.kicad_pro"), "{}\n");
    EXPECT_EQ(KicadRootSheetAbove(amp), top);
    // A folder of a project of its own is the top of its sheets' folders.
    testing_support::WriteFile(folder + QStringLiteral("/stages/stage.kicad_pro"), "{}\n");
    EXPECT_EQ(KicadRootSheetAbove(folder + QStringLiteral("/stages/stage.kicad_sch")), QString());

    EXPECT_EQ(KicadSheetPlacements(top, amp), (QStringList{"/bbbb", "/aaaa"})) << "by the pages";
    EXPECT_EQ(KicadSheetPlacements(top, folder + QStringLiteral("/stages/stage.kicad_sch")),
              (QStringList{"/bbbb/cccc", "/aaaa/cccc"}))
        << "a sheet below, named from its own sheet's folder";
    EXPECT_EQ(KicadSheetPlacements(wrap, amp), QStringList{"/eeee"}) << "the loop followed once";
    EXPECT_EQ(KicadSheetPlacements(top, top), QStringList());
    EXPECT_EQ(KicadSheetPlacements(top, wrap), QStringList());
    EXPECT_EQ(KicadSheetPlacements(QString(), amp), QStringList());
}

} // namespace

// A chain of sheets each placing the next twice: the last is placed 2^(K-1) times, each file
// read and counted once; past the most a design may hold the placements are refused with the
// reason, and the root above is still found.
TEST(KicadHierarchy, AChainPlacingEachSheetTwiceIsCountedAndRefusedPastTheBound) {
    const QString folder = testing_support::MakeTempDir();
    const int chain = 32;
    const auto sheet = [&](int I) { return folder + QStringLiteral("/chain%1.kicad_sch").arg(I); };
    for (int i = 0; i < chain; ++i) {
        const QByteArray next = QStringLiteral("chain%1.kicad_sch").arg(i + 1).toUtf8();
        const QByteArray a = QByteArray::number(i) + "a", b = QByteArray::number(i) + "b";
        testing_support::WriteFile(sheet(i), i + 1 < chain ? SheetPlacing({{a.constData(), next.constData()},
                                                                           {b.constData(), next.constData()}})
                                                           : SheetPlacing({}));
    }
    QString refusal;
    EXPECT_EQ(KicadSheetPlacements(sheet(0), sheet(4), &refusal).size(), 16);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(KicadSheetPlacements(sheet(0), sheet(4)).front(), "/0a/1a/2a/3a");
    // 2^13 placements are within the bound, 2^14 past it.
    EXPECT_EQ(KicadSheetPlacements(sheet(0), sheet(13), &refusal).size(), 8192);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_TRUE(KicadSheetPlacements(sheet(0), sheet(chain - 1), &refusal).isEmpty());
    EXPECT_EQ(refusal.toStdString(), "chain0.kicad_sch: its sheets place chain31.kicad_sch more than 10000 "
                                     "times, more than a design may hold; it is not read");
    EXPECT_EQ(KicadRootSheetAbove(sheet(chain - 1)), sheet(0));
}

namespace {

// A sheet's bus aliases as its file holds them; the first of two of one name holds, and a
// file that does not scan has none.
TEST(KicadHierarchy, ASheetsBusAliasesAreReadFromItsFile) {
    const QString folder = testing_support::MakeTempDir();
    const QString sheet = testing_support::WriteFile(
        folder + QStringLiteral("/a.kicad_sch"),
        "(kicad_sch (version 20211123)\n  (bus_alias \"TYPE_C\" (members \"SDA\" \"SCL\" \"~{INT}\"))\n"
        "  (bus_alias \"RAM\" (members \"DQ[0..7]\"))\n  (bus_alias \"RAM\" (members \"X\"))\n"
        "  (bus_alias \"EMPTY\" (members))\n)\n");
    EXPECT_EQ(KicadBusAliases(sheet),
              (TKicadBusAliases{{"TYPE_C", {"SDA", "SCL", "~{INT}"}}, {"RAM", {"DQ[0..7]"}}, {"EMPTY", {}}}));
    const QString broken =
        testing_support::WriteFile(folder + QStringLiteral("/b.kicad_sch"), "(kicad_sch (bus_alias \"A\"");
    EXPECT_TRUE(KicadBusAliases(broken).empty());
    EXPECT_TRUE(KicadBusAliases(folder + QStringLiteral("/missing.kicad_sch")).empty());
}

} // namespace
