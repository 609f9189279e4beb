// Port cross references: a child sheet's ports name the entries of the sheet symbols that
// place it (sheet and zone, or number and point as the preferences ask); a flat project's
// ports name the ports of the same name on the other sheets; a port that continues nowhere
// gets none, and removing clears them all. The editor's process does the same for the sheet
// of its context, and tells the user what it cannot do.
#include <gtest/gtest.h>

#include <QDir>

#include "editors/sch/SchCrossReferences.h"
#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace {

QByteArray Sheet(const QByteArray& Items) {
    return "(kicad_sch (version 20211123) (paper \"A4\")\n" + Items + ")\n";
}

// A4 is 297 x 210 mm: six columns of 49.5 mm, four rows of 52.5 mm.
const QByteArray cTop = Sheet("(sheet (at 100 60) (size 40 30)\n"
                              "  (property \"Sheet name\" \"io\" (id 0) (at 100 59 0))\n"
                              "  (property \"Sheet file\" \"child.kicad_sch\" (id 1) (at 100 91 0))\n"
                              "  (pin \"CLK\" input (at 100 70 180))\n"
                              "  (pin \"DATA\" output (at 140 180 0)))\n");
const QByteArray cChild = Sheet("(hierarchical_label \"CLK\" (shape input) (at 20 20 0))\n"
                                "(hierarchical_label \"DATA\" (shape output) (at 280 200 180))\n"
                                "(hierarchical_label \"SPARE\" (shape input) (at 20 40 0))\n");

class SchCrossReferences : public ::testing::Test {
protected:
    SchCrossReferences() { QDir().mkpath(Folder); }
    TSchSheet* Read(const QString& Name, const QByteArray& Text) {
        const QString path = testing_support::WriteFile(Folder + u'/' + Name, Text);
        return static_cast<TSchSheet*>(Server->GetSchDocumentByPath(path).Get());
    }
    static std::map<QString, QString> References(TSchSheet& Sheet) {
        std::map<QString, QString> references;
        for (const auto& child : Sheet.Children)
            if (auto* port = dynamic_cast<TSchPort*>(child.Get())) references[port->Text] = port->CrossRef;
        return references;
    }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/xref");
    InterfacePtr<TSchServer> Server{new TSchServer};
};

using TReferences = std::map<QString, QString>;

TEST_F(SchCrossReferences, AChildSheetsPortsNameTheEntriesThatPlaceItInTheStyleAsked) {
    TSchSheet* top = Read(QStringLiteral("top.kicad_sch"), cTop);
    TSchSheet* child = Read(QStringLiteral("child.kicad_sch"), cChild);
    ASSERT_TRUE(top && child) << Server->Errors.join(u'\n').toStdString();
    const struct {
        sch::TCrossRefSheetStyle Sheet;
        sch::TCrossRefLocationStyle Location;
        TReferences Expected;
    } cases[] = {
        {sch::eCrossRefSheetName,
         sch::eCrossRefLocationZone,
         {{"CLK", "top 3B"}, {"DATA", "top 3D"}, {"SPARE", ""}}},
        {sch::eCrossRefSheetNumber,
         sch::eCrossRefLocationXY,
         {{"CLK", "1 (3937,5512)"}, {"DATA", "1 (5512,1181)"}, {"SPARE", ""}}},
        {sch::eCrossRefSheetNone, sch::eCrossRefLocationZone, {{"CLK", "3B"}, {"DATA", "3D"}, {"SPARE", ""}}},
        {sch::eCrossRefSheetNone, sch::eCrossRefLocationNone, {{"CLK", ""}, {"DATA", ""}, {"SPARE", ""}}},
    };
    for (const auto& c : cases) {
        const int expected = int(std::count_if(c.Expected.begin(), c.Expected.end(),
                                               [](const auto& e) { return !e.second.isEmpty(); }));
        EXPECT_EQ(AddCrossReferences(*child, {top, child}, {c.Sheet, c.Location}), expected);
        EXPECT_EQ(References(*child), c.Expected) << int(c.Sheet) << ' ' << int(c.Location);
    }
    // The parent's own sheet has no ports; removing clears the child's.
    EXPECT_EQ(AddCrossReferences(*top, {top, child}, {}), 0);
    AddCrossReferences(*child, {top, child}, {});
    EXPECT_EQ(RemoveCrossReferences(*child), 2);
    EXPECT_EQ(References(*child), (TReferences{{"CLK", ""}, {"DATA", ""}, {"SPARE", ""}}));
    EXPECT_EQ(RemoveCrossReferences(*child), 0);
}

TEST_F(SchCrossReferences, AFlatProjectsPortsNameTheSameNamedPortsOfTheOtherSheets) {
    TSchSheet* a = Read(QStringLiteral("a.kicad_sch"),
                        Sheet("(hierarchical_label \"CLK\" (shape input) (at 20 20 0))\n"
                              "(hierarchical_label \"ONLY_A\" (shape input) (at 20 30 0))\n"));
    TSchSheet* b = Read(QStringLiteral("b.kicad_sch"),
                        Sheet("(hierarchical_label \"clk\" (shape output) (at 200 150 0))\n"));
    TSchSheet* c = Read(QStringLiteral("c.kicad_sch"),
                        Sheet("(hierarchical_label \"CLK\" (shape input) (at 280 20 0))\n"
                              "(hierarchical_label \"CLK\" (shape input) (at 281 21 0))\n"));
    ASSERT_TRUE(a && b && c) << Server->Errors.join(u'\n').toStdString();
    EXPECT_EQ(AddCrossReferences(*a, {a, b, c}, {}), 1);
    // Names match without regard to case; one place per zone.
    EXPECT_EQ(References(*a), (TReferences{{"CLK", "b 5C, c 6A"}, {"ONLY_A", ""}}));
    EXPECT_EQ(AddCrossReferences(*b, {a, b, c}, {sch::eCrossRefSheetNumber, sch::eCrossRefLocationZone}), 1);
    EXPECT_EQ(References(*b), (TReferences{{"clk", "1 1A, 3 6A"}}));
    // A sheet standing alone has nowhere to continue.
    EXPECT_EQ(AddCrossReferences(*a, {a}, {}), 0);
}

TEST_F(SchCrossReferences, TheEditorsProcessActsOnTheCurrentSheetAndTellsWhatItCannotDo) {
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    const auto run = [&](const QString& Action) {
        TProcessCall call(QStringLiteral("CrossReference"), QStringLiteral("Action=") + Action, 256);
        RunCrossReferenceProcess(*Server, nullptr, call);
    };
    run(QStringLiteral("AddToDocument"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cross references: no schematic sheet is open")});
    shown.clear();

    // The current sheet, with no project: its ports continue nowhere; the sheet is drawn again.
    TSchSheet* child = Read(QStringLiteral("child.kicad_sch"), cChild);
    ASSERT_TRUE(child);
    Server->Current = InterfacePtr<ISch_Document>(child);
    int redrawn = 0;
    child->Changed = [&] { ++redrawn; };
    for (const auto& object : child->Children)
        if (auto* port = dynamic_cast<TSchPort*>(object.Get())) port->CrossRef = QStringLiteral("stale");
    run(QStringLiteral("AddToDocument"));
    EXPECT_EQ(References(*child), (TReferences{{"CLK", ""}, {"DATA", ""}, {"SPARE", ""}}));
    EXPECT_EQ(redrawn, 1);
    run(QStringLiteral("RemoveFromProject"));
    EXPECT_EQ(redrawn, 2);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();

    run(QStringLiteral("Shuffle"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cross references: unknown action \"Shuffle\"")});
    EXPECT_EQ(redrawn, 2);
    SetDialogHook(previous);
}

} // namespace
