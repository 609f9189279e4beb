// "Update From PCB Libraries" on a board the PCB test module holds open: library footprints
// loaded into free components, flipped, turned and moved over the placed ones, compared;
// the options dialog, the window and the report over that comparison.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <cmath>

#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/libupdate/Form_PCBLibraryUpdateOptions.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/pcb/RT_PCB.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeTrackwell.h"
#include "testing/LibraryModules.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace pcb_library_update_board_test {

using namespace atlasdesk;

// Coordinates are whole numbers with 10000 to the mil. A thousandth of a millimetre is 393.7 of
// them, which is where the rounded 394 in the options test comes from.
constexpr int32_t cMil = 10000;

// A footprint's pad or primitive about (0, 0).
struct TShape {
    int Kind; // 2 pad, else a track from (X, Y) to (X2, Y2)
    // X2 and Y2 have two meanings: the far end of a track, but the width and height of a pad. Only
    // the first is a point that may be mirrored, turned and moved.
    int32_t X, Y, X2, Y2;
    int Layer;
    double Rotation;
    QString Attributes;
};

// Two pads 50 mil either side of the origin and one overlay track 30 mil above it. The track makes
// the shape uneven in y, and the pad numbers make it uneven in x, so a wrong flip or turn shows up
// in the comparison.
const std::vector<TShape> cSoic8 = {
    {2, -50 * cMil, 0, 20 * cMil, 40 * cMil, 74, 0, QStringLiteral("cPE=4mil")},
    {2, 50 * cMil, 0, 20 * cMil, 40 * cMil, 74, 0, QStringLiteral("cPE=4mil")},
    {4, -10 * cMil, 30 * cMil, 10 * cMil, 30 * cMil, 33, 0, QStringLiteral("Width=10mil")},
};

// Swaps the top and bottom layers and the two overlays, and returns every other ordinal unchanged.
// Pads on 74, the multi-layer, therefore stay where they are on a flipped footprint.
int OtherSide(int Layer) {
    switch (Layer) {
    case 1:
        return 32;
    case 32:
        return 1;
    case 33:
        return 34;
    case 34:
        return 33;
    default:
        return Layer;
    }
}

// Where the test module puts a footprint placed at (X0, Y0): on the bottom mirrored in x,
// then turned by the rotation, as its flip and rotations make it.
QJsonArray Placed(const std::vector<TShape>& Shapes, int32_t X0, int32_t Y0, int Rotation, bool Bottom,
                  bool Pads) {
    QJsonArray placed;
    const auto turn = [&](int32_t X, int32_t Y) {
        // Mirroring comes before turning, and the move comes last; another order gives other
        // places. For U1's first pad, in mils: (-50, 0) is mirrored to (50, 0), turned a quarter
        // to (0, 50) and moved to (1000, 2050).
        if (Bottom) X = -X;
        int32_t x = X, y = Y;
        // Each pass is an exact quarter turn, (x, y) to (-y, x), in whole numbers, so no rounding
        // can look like a difference. It takes rotations that are multiples of 90 from zero up.
        for (int r = 0; r < Rotation; r += 90)
            std::tie(x, y) = std::make_tuple(-y, x);
        return std::make_pair(x + X0, y + Y0);
    };
    for (const TShape& s : Shapes) {
        // Pads and primitives go into separate arrays of the board data, so the caller runs this
        // once for each kind and the other kind is skipped.
        if ((s.Kind == 2) != Pads) continue;
        // Mirroring reverses the sense of an angle, hence 360 minus the shape's own. The sum is
        // folded back below 360: for U1 it is 360 - 0 + 90 = 450, stored as 90.
        const double rotation = std::fmod((Bottom ? 360 - s.Rotation : s.Rotation) + Rotation, 360);
        const auto [x, y] = turn(s.X, s.Y);
        QJsonObject o{{"x", x}, {"y", y}, {"rotation", rotation}, {"attributes", s.Attributes}};
        if (s.Kind == 2) {
            // The array holds nothing but pads in this branch, so its size gives the next pad
            // number. Footprint numbers its pads the same way, in list order, so that pad 1 on the
            // board and pad 1 in the library are the same pad.
            o["name"] = QString::number(placed.size() + 1);
            // The size stays unturned, because the rotation stored beside it already carries the
            // turn.
            o["size"] = QJsonArray{s.X2, s.Y2};
        } else {
            const auto [x2, y2] = turn(s.X2, s.Y2);
            o["kind"] = s.Kind;
            o["x2"] = x2;
            o["y2"] = y2;
            // A track on a bottom component changes side together with it: the overlay track on 33
            // ends up on 34.
            o["layer"] = Bottom ? OtherSide(s.Layer) : s.Layer;
            o["descriptor"] = QStringLiteral("Track on overlay");
        }
        placed.append(o);
    }
    return placed;
}

// The library side of the comparison: the same shapes about their own origin, neither flipped nor
// moved. Pads and tracks are sorted into the two arrays here, and the shape's Rotation is not
// written; the shapes used in these tests have 0.
QJsonObject Footprint(const QString& Pattern, const std::vector<TShape>& Shapes) {
    QJsonArray pads, primitives;
    for (const TShape& s : Shapes)
        if (s.Kind == 2)
            pads.append(QJsonObject{{"name", QString::number(pads.size() + 1)},
                                    {"x", s.X},
                                    {"y", s.Y},
                                    {"size", QJsonArray{s.X2, s.Y2}},
                                    {"attributes", s.Attributes}});
        else
            primitives.append(QJsonObject{{"kind", s.Kind},
                                          {"x", s.X},
                                          {"y", s.Y},
                                          {"x2", s.X2},
                                          {"y2", s.Y2},
                                          {"layer", s.Layer},
                                          {"descriptor", QStringLiteral("Track on overlay")},
                                          {"attributes", s.Attributes}});
    return QJsonObject{
        {"pattern", Pattern}, {"description", "SO-8"}, {"pads", pads}, {"primitives", primitives}};
}

QJsonObject Component(const QString& Designator, const QString& Pattern, const std::vector<TShape>& Shapes,
                      int32_t X0, int32_t Y0, int Rotation, bool Bottom, bool Selected = false) {
    // The position, rotation and side are stored on the component and are also worked into its
    // pads and primitives through Placed. Both must come from the same arguments, since the
    // library copy is moved by the former and compared with the latter.
    return QJsonObject{{"designator", Designator},
                       {"pattern", Pattern},
                       {"x", X0},
                       {"y", Y0},
                       {"rotation", Rotation},
                       {"layer", Bottom ? 32 : 1},
                       {"footprintLibrary", "Passives.PcbLib"},
                       {"footprintDescription", "SO-8"},
                       {"selected", Selected},
                       {"pads", Placed(Shapes, X0, Y0, Rotation, Bottom, true)},
                       {"primitives", Placed(Shapes, X0, Y0, Rotation, Bottom, false)}};
}

// The ordinals have to match those used in the shapes and in OtherSide. Their order matters as
// well: the options test ticks the second row and expects ordinal 32.
QJsonArray Layers() {
    QJsonArray layers;
    for (const auto& [ordinal, name] :
         std::initializer_list<std::pair<int, const char*>>{{1, "Top Layer"},
                                                            {32, "Bottom Layer"},
                                                            {33, "Top Overlay"},
                                                            {34, "Bottom Overlay"},
                                                            {74, "Multi-Layer"}})
        layers.append(QJsonObject{{"ordinal", ordinal}, {"name", name}});
    return layers;
}

// Open builds a board in the fake PCB module, reads it back as a TDocumentPCB and puts a
// comparison manager over it. The tests then call Run, or let a form do so, and look at the items,
// the change orders or the report that come out. The modules are declared before Board and
// Manager, so they are still there when those two are destroyed.
class PCBLibraryUpdateBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body but still run TearDown,
        // which is why TearDown checks Board before using it.
        ASSERT_TRUE(Fake.Loaded());
        ASSERT_TRUE(Libraries.Loaded());
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        QStringList data;
        // Eight lines: two footprints, two kinds and the library named with and without its
        // extension. CAP0603 and CAP0402 are missing from them, which is what makes C1 and C2
        // count as not found.
        for (const char* pattern : {"SOIC8", "SOIC14"})
            for (const char* kind : {"1", "2"})
                for (const char* name : {"Passives.PcbLib", "Passives"})
                    data << QStringLiteral(
                                "datafile|%1|%2|%3|PCBLIB|/libs/Passives.PcbLib|/libs/Passives.PcbLib")
                                .arg(QLatin1String(kind), QLatin1String(name), QLatin1String(pattern));
        Libraries.SetData(data.join(u'\n'), QString());
        Path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
    }
    void TearDown() override {
        // The manager was built on a bare pointer to the board, so it goes first. The board's
        // model is then cleared while the fake module behind it is still loaded.
        Manager.reset();
        if (Board) Board->ClearModel();
    }
    // The board: U1 placed from the library on the bottom, turned; R1 with its first pad a
    // mil off and a track of its own; C1 and C2 of footprints no library holds.
    void Open(int DisplayUnit = 1) {
        std::vector<TShape> moved = cSoic8;
        // R1's first pad moves from -50 to -49 mil. With R1 at 500 mil the board holds it at 451
        // and the library copy at 450, the one attribute difference the tests expect.
        moved[0].X += cMil;
        // This track has no counterpart in the library footprint, so it ends up in the list of
        // objects found only on the board.
        moved.push_back({4, 0, -30 * cMil, 10 * cMil, -30 * cMil, 33, 0, QStringLiteral("Width=5mil")});
        const QJsonArray components{Component("U1", "SOIC8", cSoic8, 1000 * cMil, 2000 * cMil, 90, true),
                                    Component("R1", "SOIC8", moved, 500 * cMil, 0, 0, false, true),
                                    Component("C1", "CAP0603", {}, 0, 0, 0, false),
                                    Component("C2", "CAP0402", {}, 0, 0, 0, false)};
        const QJsonObject libraries{{"/libs/Passives.PcbLib", QJsonArray{Footprint("SOIC8", cSoic8)}}};
        ASSERT_NE(Fake.OpenBoard(Path, QJsonObject{{"components", components},
                                                   {"layers", Layers()},
                                                   {"displayUnit", DisplayUnit},
                                                   {"footprintLibraries", libraries}}),
                  0u);
        Board = std::make_unique<TDocumentPCB>(nullptr, Path);
        // Must stand before ReadModel, so that a message raised while reading is answered and does
        // not wait for a user.
        testing_support::DialogAnswers answers(mrOk);
        Board->ReadModel();
        Manager = std::make_unique<TFootprintComparisonManager>(nullptr, Board.get());
    }
    // Returns null when no item has the designator, so callers assert before using the result.
    // With several items of one designator the first is returned. The pointer belongs to the
    // manager's items and is of no use after Items is cleared.
    TFootprintComparisonData* ItemOf(const QString& Designator) {
        for (int32_t i = 0; i < Manager->ItemCount(); ++i)
            if (Manager->Item(i)->Designator() == Designator) return Manager->Item(i);
        return nullptr;
    }

    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    testing_support::TLibraryModules Libraries;
    QString Path;
    std::unique_ptr<TDocumentPCB> Board;
    std::unique_ptr<TFootprintComparisonManager> Manager;
};

TEST_F(PCBLibraryUpdateBoard, TheLibraryCopyIsLaidOverThePlacedFootprintAndCompared) {
    Open();
    ASSERT_EQ(Manager->GetOptions().Layers.size(), 5u);
    // Opening the board has written to the journal too; clearing it leaves only what Run does.
    Fake.ClearJournal();
    Manager->Run(false);
    // Every component gets an item, even without a library footprint. The journal has lines for R1
    // and then U1 only, because nothing was loaded for C1 and C2. On the bottom copy the half turn
    // and the quarter back add up to 180 - 90 = 90, the rotation U1 was placed with.
    ASSERT_EQ(Manager->ItemCount(), 4);
    // The bottom copy: flipped, half a turn about the origin, a quarter back, then moved.
    EXPECT_EQ(Fake.Journal()
                  .filter(QRegularExpression(QStringLiteral("^(Flip|Rotate|Move)")))
                  .join(u'\n')
                  .toStdString(),
              "MoveByXY SOIC8 5000000 0\nFlipComponent SOIC8\nRotateAroundXY SOIC8 0 0 180\n"
              "RotateBy SOIC8 -90\nMoveByXY SOIC8 10000000 20000000");
    TFootprintComparisonData* u1 = ItemOf(QStringLiteral("U1"));
    ASSERT_NE(u1, nullptr);
    // Identical here means that the module's flip, turns and move land exactly where Placed
    // calculated the board objects.
    EXPECT_EQ(u1->Result, TFootprintComparisonData::eIdentical);
    // pads, track, component
    EXPECT_EQ(u1->BoardObjects.size(), 4u);
    EXPECT_EQ(u1->LibraryObjects.size(), 4u);

    TFootprintComparisonData* r1 = ItemOf(QStringLiteral("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->Result, TFootprintComparisonData::eDifferent);
    const auto modified = r1->Comparator->ModifiedPairs();
    // The shifted pad still pairs with its library pad and counts as modified, whereas the extra
    // track finds no partner and is counted separately below.
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(r1->Comparator->BoardOnly.size(), 1u);
    EXPECT_TRUE(r1->Comparator->LibraryOnly.empty());
    std::vector<TSplitAttribute> common, board, library;
    r1->Comparator->SplitAttributes(*modified.front(), common, board, library);
    // The two pads agree in all but their place, and equal attributes are not put in common, so X
    // is the only entry. Its values are text with the unit included.
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ((common[0].Name + u'=' + common[0].BoardValue + u'|' + common[0].LibraryValue).toStdString(),
              "X=451mil|450mil");

    TFootprintComparisonData* c1 = ItemOf(QStringLiteral("C1"));
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->Result, TFootprintComparisonData::eNotCompared) << "a footprint not found is not identical";
    EXPECT_TRUE(c1->FoundPath().isEmpty());
    // Without a found path the item can still name a library, the one the board component recorded
    // as its source. The window uses the same name in its "Install" hint.
    EXPECT_EQ(c1->LibraryToInstall(), QStringLiteral("Passives.PcbLib"));

    // Change orders: R1 replaced, C1 and C2 reported, U1 identical.
    TChangeManager changes(nullptr, nullptr);
    // One order for four components: being different leads to a replacement, being identical leads
    // to nothing, and a footprint that was not found leads to a message line in place of an order.
    EXPECT_EQ(Manager->AddModifications(changes), 1);
    ASSERT_EQ(changes.ModificationCount(), 1);
    EXPECT_EQ(changes.Modification(0)->Kind(), eModification_ChangePhysicalFootPrint);
    EXPECT_EQ(
        Env.Lines().join(u'\n').toStdString(),
        "Class=Update From PCB Libraries|Text=Unprocessed component : Footprint CAP0603 not found in C1\n"
        "Class=Update From PCB Libraries|Text=Unprocessed component : Footprint CAP0402 not found in C2");

    // The library copies go with the items.
    Fake.ClearJournal();
    Manager->Items.clear();
    // Two copies were loaded, for U1 and R1, so exactly two are destroyed. A lower number would
    // mean that a copy outlived its item.
    EXPECT_EQ(Fake.Journal(QStringLiteral("DestroyPCBObject")).size(), 2);
    EXPECT_EQ(Fake.OpenIterators(), 0);
}

TEST_F(PCBLibraryUpdateBoard, SelectedComponentsAndTheDesignsFootprints) {
    Open();
    // With the context's selection only the selected R1.
    Manager->Run(true);
    // R1 is the component that Open marks as selected; the other three are left out of the items
    // altogether.
    ASSERT_EQ(Manager->ItemCount(), 1);
    EXPECT_EQ(Manager->Item(0)->Designator(), QStringLiteral("R1"));

    // The design names another footprint for R1: not compared, its footprint changed.
    testing_support::TDesignBuilder design;
    TPart& schematic = design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("R1"));
    // SOIC14 is among the library lines from SetUp, so the footprint can be located, but the board
    // has SOIC8 placed. The names disagree while nothing is missing.
    design.Model(schematic, QStringLiteral("SOIC14:PCBLIB"))
        .DatafileLinks.push_back(
            {QStringLiteral("SOIC14"), QStringLiteral("Passives.PcbLib"), QStringLiteral("PCBLIB")});
    // AddItem only pairs the board part with the schematic part. PrepareItem and CompareItem,
    // which Run otherwise takes care of, follow in that order.
    TFootprintComparisonData* item = Manager->AddItem(Manager->Item(0)->BoardPart, &schematic);
    Manager->PrepareItem(*item);
    Manager->CompareItem(*item);
    EXPECT_FALSE(item->NamesAgree());
    // With different names there is no use in comparing shapes. The item still yields a change
    // order, but one that changes the component's footprint name, not the physical replacement
    // seen for equal names.
    EXPECT_EQ(item->Result, TFootprintComparisonData::eNotCompared);
    // The item from Run covers the same R1, is different too and would add an order of its own.
    // Switching it off leaves the count to the new item.
    Manager->Item(0)->Update = false;
    TChangeManager changes(nullptr, nullptr);
    EXPECT_EQ(Manager->AddModifications(changes), 1);
    ASSERT_EQ(changes.ModificationCount(), 1);
    EXPECT_EQ(changes.Modification(0)->Kind(), eModification_ChangeComponentFootPrint);
}

TEST_F(PCBLibraryUpdateBoard, TheCommandAnswersWhetherItRan) {
    Open();
    int windows = 0;
    // Both runners are shared hooks. They are saved here and restored at the end, so that later
    // tests do not inherit the canned answers.
    const auto previousOptions = PCBLibraryUpdateOptionsRunner;
    const auto previousWindow = PCBLibUpdateFormRunner;
    // The comma expression counts the call first and then returns Rejected, so the window closes
    // without creating change orders.
    PCBLibUpdateFormRunner = [&windows](TPCBLibUpdateForm&) { return ++windows, int(QDialog::Rejected); };
    PCBLibraryUpdateOptionsRunner = [](TPCBLibraryUpdateOptionsForm&) { return int(QDialog::Rejected); };
    // Cancelled by the user: it ran, and shows no window.
    EXPECT_TRUE(RunPCBLibraryUpdate(nullptr, Board.get(), false));
    EXPECT_EQ(windows, 0);
    PCBLibraryUpdateOptionsRunner = [](TPCBLibraryUpdateOptionsForm&) { return int(QDialog::Accepted); };
    // The result says whether the command could run, not what the user chose: it is true here
    // although the window itself was rejected.
    EXPECT_TRUE(RunPCBLibraryUpdate(nullptr, Board.get(), false));
    EXPECT_EQ(windows, 1);
    // Nothing to compare: no board document, or no PCB editor.
    EXPECT_FALSE(RunPCBLibraryUpdate(nullptr, nullptr, false));
    // Serving null takes the PCB editor away again. The board document is still there, so this
    // checks the second condition by itself.
    Env.Client->Serve(QStringLiteral("PCB"), nullptr);
    EXPECT_FALSE(RunPCBLibraryUpdate(nullptr, Board.get(), false));
    PCBLibraryUpdateOptionsRunner = previousOptions;
    PCBLibUpdateFormRunner = previousWindow;
}

TEST_F(PCBLibraryUpdateBoard, OptionsDialog) {
    Open(0);
    // A metric board's stored tolerance, shown in either unit.
    for (const auto& [unit, shown] : {std::pair{0, "0.001"}, std::pair{1, "0.039"}}) {
        // Loading again puts back the board's stored options, since the previous pass changed
        // Unit.
        Manager->GetOptions().Load(Board.get());
        EXPECT_EQ(Manager->GetOptions().CoordTolerance, 394);
        Manager->GetOptions().Unit = uint8_t(unit);
        TPCBLibraryUpdateOptionsForm form(*Manager);
        form.Initialise();
        // The stored number stays the same and only its display changes: 394 is 0.0394 mil, shown
        // as 0.039, and 0.0010 mm, shown as 0.001.
        EXPECT_EQ(form.Edit_Tolerance->text().toStdString(), shown);
        EXPECT_EQ(form.RB_Metric->isChecked(), unit == 0);
        EXPECT_EQ(form.Label_ToleranceUnit->text(), unit == 0 ? QStringLiteral("mm") : QStringLiteral("mil"));
    }
    TPCBLibraryUpdateOptionsForm form(*Manager);
    form.Initialise();
    // The unit changes the texts, not the number.
    form.Edit_Tolerance->setText(QStringLiteral("0.002"));
    // The last pass of the loop left Unit at 1, so this form already starts in mils. The real
    // switch is the click on RB_Metric below, and the typed 0.002 survives that as well.
    form.RB_Imperial->click();
    EXPECT_TRUE(form.Label_UnitExplanation->text().endsWith(QLatin1String("multiple of 0.001 mil.")));
    EXPECT_EQ(form.Edit_Tolerance->text(), QStringLiteral("0.002"));
    form.RB_Metric->click();
    EXPECT_TRUE(form.Label_UnitExplanation->text().endsWith(QLatin1String("multiple of 0.001 mm.")));

    // An empty message marks an accepted value. 0.003 and 0.039 have no exact binary form, so the
    // test for a multiple of 0.001 has to tolerate rounding to let them through.
    const struct {
        const char* Text;
        const char* Message;
    } tolerances[] = {{"0.0015", "Please enter a multiple of 0.001."},
                      {"abc", "Please enter a valid real number in the Tolerance field."},
                      {"0.003", ""},
                      {"0.039", ""}};
    for (const auto& t : tolerances) {
        testing_support::DialogAnswers answers(mrOk);
        form.Edit_Tolerance->setText(QLatin1String(t.Text));
        // The form is reused for each value, so its result is reset; otherwise an earlier
        // acceptance could pass for the current one.
        form.setResult(0);
        form.Btn_OKClick();
        // An accepted value raises no box, so Asked may be empty and front() is read only when it
        // is not.
        EXPECT_EQ(answers.Asked.empty() ? std::string() : answers.Asked.front().Msg.toStdString(), t.Message)
            << t.Text;
        EXPECT_EQ(form.result() == QDialog::Accepted, *t.Message == 0) << t.Text;
    }
    form.Edit_Tolerance->setText(QStringLiteral("0.002"));
    form.StoreOptions();
    EXPECT_EQ(Manager->GetOptions().Unit, 0);
    // 0.002 mm is 787.4 units, stored as 787. It is converted from the typed value, which is why
    // it is not twice 394. UnitTolerance keeps the number as typed, in the chosen unit.
    EXPECT_EQ(Manager->GetOptions().CoordTolerance, 787);
    EXPECT_DOUBLE_EQ(Manager->GetOptions().UnitTolerance, 0.002);

    // Without a layer there is nothing to compare.
    form.SetInclude(false, false);
    EXPECT_FALSE(form.Btn_OK->isEnabled());
    // Row 1 is the Bottom Layer. Ticking it enables OK and reaches the options at once, without
    // another StoreOptions, and the layer set is indexed by ordinal, so bit 32 is tested and not
    // bit 1.
    form.Grid_Layers->topLevelItem(1)->setCheckState(TPCBLibraryUpdateOptionsForm::eColumn_Include,
                                                     Qt::Checked);
    EXPECT_TRUE(form.Btn_OK->isEnabled());
    EXPECT_EQ(Manager->GetOptions().GetIncludedLayers().count(), 1u);
    EXPECT_TRUE(Manager->GetOptions().GetIncludedLayers().test(32));
    form.SetInclude(true, false);
    form.resize(480, 640);
    SaveScreenshot(form, QStringLiteral("pcb-library-update-options"));
}

TEST_F(PCBLibraryUpdateBoard, WindowRowsSummaryAndDetails) {
    Open();
    TPCBLibUpdateForm form(*Manager);
    // Fill runs the comparison itself, which is why no Run comes before it. The false asks for the
    // whole board and not just the selection.
    form.Fill(false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Update From PCB Libraries [Board.PcbDoc]"));
    // One mismatch, two footprints not found.
    EXPECT_EQ(form.Label_Intro->text().toStdString(),
              "1 Component footprint do not match its library footprint. 2 Footprints were not found.");
    QTreeWidget& grid = *form.Grid_UpdateData;
    ASSERT_EQ(grid.topLevelItemCount(), 4);
    QStringList rows;
    for (int i = 0; i < grid.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << (c == TPCBLibUpdateForm::eCol_DataFoundFootprintPath
                          ? grid.topLevelItem(i)->data(c, Qt::UserRole + 2).toString()
                      : c == TPCBLibUpdateForm::eCol_DataMatch
                          ? grid.topLevelItem(i)->data(c, Qt::UserRole).toString()
                          : grid.topLevelItem(i)->text(c));
        rows << cells.join(u',');
    }
    // The rows are sorted by designator, not in the order of the board. The match column has three
    // states: TRUE, FALSE, and empty where nothing was compared. Only R1 is ticked for update.
    EXPECT_EQ(rows.join(u'\n').toStdString(), ",C1,CAP0603,CAP0603,<Footprint not found>,,\n"
                                              ",C2,CAP0402,CAP0402,<Footprint not found>,,\n"
                                              "True,R1,SOIC8,SOIC8,/libs/Passives.PcbLib,FALSE,\n"
                                              ",U1,SOIC8,SOIC8,/libs/Passives.PcbLib,TRUE,");
    // The first row to look at: the first on the board that is not identical.
    EXPECT_EQ(form.CurrentItem->Designator(), QStringLiteral("C1"));
    EXPECT_EQ(form.Label_DifferenceDetails->text().toStdString(),
              "C1 : Footprint CAP0603 not found. Install Passives.PcbLib");
    // The details belong to a single selected row. Clearing the selection first keeps C1 from
    // staying selected beside R1.
    grid.clearSelection();
    grid.setCurrentItem(grid.topLevelItem(2));
    EXPECT_EQ(form.Label_DifferenceDetails->text(), QStringLiteral("Difference Details For R1 (SOIC8)"));
    QTreeWidget& details = *form.Grid_ModifiedObjects;
    ASSERT_EQ(details.topLevelItemCount(), 2);
    EXPECT_EQ(details.topLevelItem(1)->text(0).toStdString(), "Objects found only in R1 and not in SOIC8");
    EXPECT_EQ(details.topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Matched"));
    ASSERT_EQ(details.topLevelItem(0)->childCount(), 1);
    // The tree has three levels: the group, the pair of objects, and the attributes that differ,
    // with name, board value and library value in columns 1 to 3.
    QTreeWidgetItem* attribute = details.topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ((attribute->text(1) + u' ' + attribute->text(2) + u' ' + attribute->text(3)).toStdString(),
              "X 451mil 450mil");
    // Only R1 can become a change order; an identical row takes no choice.
    const int u1 = 3;
    EXPECT_FALSE(grid.topLevelItem(u1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid.topLevelItem(2)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(form.Button_CreateECO->isEnabled());
    // With no row left to update there is no change order to create, so the button goes off, and
    // it returns as soon as R1 is chosen again.
    form.SetUpdate(false, false);
    EXPECT_FALSE(form.Button_CreateECO->isEnabled());
    form.SetUpdate(true, false);
    EXPECT_TRUE(form.RowItem(u1)->Update) << "Update All sets it, never drawn";
    EXPECT_TRUE(form.Button_CreateECO->isEnabled());
    form.resize(900, 640);
    SaveScreenshot(form, QStringLiteral("pcb-library-update"));

    // Two rows chosen: no details.
    grid.topLevelItem(3)->setSelected(true);
    EXPECT_EQ(form.Label_DifferenceDetails->text().toStdString(),
              "2 Components are selected. Can not display difference details");
    EXPECT_FALSE(form.Grid_ModifiedObjects->isEnabled());
    EXPECT_FALSE(form.Label_SkippedObjects->isVisible());
}

TEST_F(PCBLibraryUpdateBoard, TheReport) {
    Open(0);
    TPCBLibUpdateForm form(*Manager);
    form.Fill(false);
    TPCBDesignerReport report(QStringLiteral("Footprint Comparison Report"), Path);
    form.WriteReport(report);
    const QString xml = QString::fromUtf8(report.XmlText());
    // The comparison ran in mils on a metric board: its distances are in mils.
    EXPECT_TRUE(xml.contains(QLatin1String("<units default=\"mil\"/>"))) << xml.toStdString();
    const QString folder = testing_support::MakeTempDir();
    const QString xmlFile = folder + QStringLiteral("/report.xml");
    // The XML is written out separately because the script checks it with xmllint as a file, apart
    // from the HTML made from it.
    testing_support::WriteFile(xmlFile, report.XmlText());
    // Returns the path of the written HTML. An empty result means that the transform failed, and
    // the assertion below stops before the script is given a missing file.
    const QString html = report.TransformToFile(folder + QStringLiteral("/Footprint Comparison"),
                                                testing_support::BinDir() +
                                                    QStringLiteral("/Templates/report_html_default.xsl"));
    ASSERT_FALSE(html.isEmpty());
    // The XML before the transform is well formed, and the HTML holds the Part's order.
    const QString check = testing_support::WriteFile(folder + QStringLiteral("/check.py"), R"py(
import sys, subprocess
from html.parser import HTMLParser
subprocess.run(["xmllint", "--noout", sys.argv[1]], check=True)
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.out = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag in ("td", "th", "h1", "h2", "h3", "caption"): self.cell = ""
        if tag == "tr": self.out.append("row")
    def handle_endtag(self, tag):
        if self.cell is not None and tag in ("td", "th", "h1", "h2", "h3", "caption"):
            self.out.append(tag + ":" + self.cell.strip()); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P(); p.feed(open(sys.argv[2], encoding="utf-8").read())
print("\n".join(p.out))
)py");
    // Needs python3 and xmllint on the search path. The script ends with an error when xmllint
    // rejects the XML; otherwise it prints one line per heading or cell, in document order.
    QProcess python;
    python.start(QStringLiteral("python3"), {check, xmlFile, html});
    ASSERT_TRUE(python.waitForFinished(30000));
    // A nonzero exit code covers both malformed XML and a script error; the error output says
    // which.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QString parsed = QString::fromUtf8(python.readAllStandardOutput());
    // The order of this list is the check: differing components first, then matching ones, then
    // those not found, and R1's details last. Short texts such as "R1" occur several times in the
    // report, so their place in the list decides which one is meant.
    QStringList wanted = {"Unmatched Components List",
                          "R1",
                          "Matched Components List",
                          "U1",
                          "Footprints Not Found",
                          "C1",
                          "Passives.PcbLib",
                          "C2",
                          "R1 (SOIC8)",
                          "Object Attribute",
                          "1-X",
                          "451mil",
                          "450mil",
                          "Track on overlay",
                          "In PCB Only",
                          "Not In Library"};
    // The search position moves past each hit, so every text must come after the one before it. A
    // text that is present but too early fails just like a missing one, and the message gives the
    // position reached.
    qsizetype at = 0;
    for (const QString& text : wanted) {
        const qsizetype found = parsed.indexOf(text, at);
        ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << parsed.toStdString();
        at = found + text.size();
    }
}

} // namespace pcb_library_update_board_test
