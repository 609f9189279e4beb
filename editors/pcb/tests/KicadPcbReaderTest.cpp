// The KiCad board reader and write-back: every board of the KiCad demos (Debian's
// kicad-demos) read and checked against a small reader of its own (pcb_counts.py: counts of
// footprints, pads, nets, tracks, arcs and vias, and each pad's net); bad files refused
// with one located error; change orders' edits written into a copy of a demo board with
// every other byte kept, and a failed write leaving the file as it was.
#include <gtest/gtest.h>

#include <set>

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QProcess>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbView.h"
#include "editors/pcb/PcbWriteBack.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace kicad_pcb_reader_test {

using namespace pcb_editor;

QString DemosFolder() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS);
}

QStringList DemoBoards() {
    QStringList boards;
    // Subfolders are searched too, since each demo project has a folder of its own. The iterator
    // promises no order, so the list is sorted to keep runs comparable.
    QDirIterator it(DemosFolder(), {QStringLiteral("*.kicad_pcb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        boards << it.next();
    boards.sort();
    return boards;
}

// What the independent reader prints for the file.
QStringList PythonReading(const QString& Board) {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(RACKMERE_PCB_TESTS_DIR "/pcb_counts.py"), Board});
    // Neither the wait nor the exit status is checked here: a reader that fails or runs past two
    // minutes yields too few lines, and the caller's check on the number of lines catches that.
    python.waitForFinished(120000);
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The same lines from the editor's model.
QStringList ModelReading(const TPcbBoard& Board) {
    // The wording and order of these lines must match what pcb_counts.py prints, because the two
    // lists are compared element by element. Tracks and arcs that are graphics are not counted, so
    // only the copper ones appear in the totals.
    int tracks = 0, arcs = 0;
    for (const TPcbObject* t : Board.OfKind(eTrackObject))
        tracks += t->Graphic ? 0 : 1;
    for (const TPcbObject* a : Board.OfKind(eArcObject))
        arcs += a->Graphic ? 0 : 1;
    // The six counts come first and the pads after them. The demo test relies on that when it
    // compares the first six lines on their own.
    QStringList lines{QStringLiteral("count footprints %1").arg(Board.OfKind(eComponentObject).size()),
                      QStringLiteral("count pads %1").arg(Board.OfKind(ePadObject).size()),
                      QStringLiteral("count nets %1").arg(Board.OfKind(eNetObject).size()),
                      QStringLiteral("count tracks %1").arg(tracks),
                      QStringLiteral("count arcs %1").arg(arcs),
                      QStringLiteral("count vias %1").arg(Board.OfKind(eViaObject).size())};
    // Pads are listed under their footprint, in the model's order. A pad without a net still gets
    // its line, with nothing after the tab, so a net that one reader misses shows up as a
    // difference.
    for (const TPcbObject* c : Board.OfKind(eComponentObject))
        for (const TPcbObject* p : c->Pads)
            lines << QStringLiteral("pad %1-%2\t%3")
                         .arg(c->Name, p->Name, p->Net ? p->Net->FileName : QString());
    return lines;
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in:
// inside a helper it would leave only the helper, and the test would run on.
#define SKIP_WITHOUT_DEMOS()                                                                                 \
    if (!QFileInfo::exists(DemosFolder())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed"

TEST(KicadPcbReader, EveryDemoBoardReadsAsAnIndependentReaderReadsIt) {
    SKIP_WITHOUT_DEMOS();
    const QStringList boards = DemoBoards();
    // Guards against a folder that exists but holds few boards or none, where the loop below would
    // pass without having checked much.
    ASSERT_GE(boards.size(), 10);
    for (const QString& path : boards) {
        SCOPED_TRACE(path.toStdString());
        std::unique_ptr<TPcbBoard> board;
        try {
            board = ReadKicadBoardFile(path);
        } catch (const Exception& e) {
            FAIL() << e.Message().toStdString();
        }
        const QStringList model = ModelReading(*board), python = PythonReading(path);
        // Six count lines and at least one pad are needed. This also catches a Python run that
        // printed nothing, before its lines are compared.
        ASSERT_GT(python.size(), 6);
        // The counts are compared first and as one text, so a wrong total is shown in full next to
        // the right one.
        EXPECT_EQ(model.mid(0, 6).join(u'\n').toStdString(), python.mid(0, 6).join(u'\n').toStdString());
        // Comparing the lists to a bool keeps gtest from printing thousands of pads. The lambda
        // runs only on failure and returns the first pair that differs. If one list is merely the
        // beginning of the other, no pair differs and it answers "(lengths)".
        EXPECT_EQ(model == python, true) << "first pads differing: " << [&] {
            for (qsizetype i = 0; i < std::min(model.size(), python.size()); ++i)
                if (model[i] != python[i])
                    return (model[i] + QStringLiteral(" | ") + python[i]).toStdString();
            return std::string("(lengths)");
        }();
        // The layers map onto the layer model, copper in stack order.
        for (const TPcbLayerInfo& layer : board->LayerInfos)
            EXPECT_NE(layer.LayerId, 0u) << layer.Name.toStdString();
    }
}

TEST(KicadPcbReader, BadFilesGiveOneLocatedError) {
    struct TCase {
        const char* What;
        QByteArray Text;
        const char* Expected;
    };
    const QByteArray head =
        "(kicad_pcb (version 20211014)\n (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal))\n";
    const std::vector<TCase> cases = {
        {"empty", "", "line 1"},
        {"no board", "(kicad_sch (version 1))", "no KiCad board"},
        {"unclosed", head + "(net 1 \"A\"", "line 3"},
        {"binary", head + QByteArray("\x01\x02", 2) + ")", "line 3"},
        {"a net declared twice", head + "(net 1 \"A\")\n(net 1 \"B\"))", "declared twice"},
        {"a pad of an undeclared net",
         head + "(footprint \"x\" (layer \"F.Cu\") (at 1 1) (pad \"1\" smd rect (at 0 0) (size 1 1) "
                "(layers \"F.Cu\") (net 7 \"Q\"))))",
         "net 7 is not declared"},
        {"a coordinate out of range", head + "(segment (start 1e9 0) (end 0 0) (width 1) (layer \"F.Cu\")))",
         "out of the board's range"},
        {"a number that is none", head + "(via (at x 0) (size 1) (drill 1) (layers \"F.Cu\" \"B.Cu\")))",
         "is no number"},
        {"an unknown layer", head + "(segment (start 0 0) (end 1 0) (width 1) (layer \"Q.Cu\")))",
         "no layer"},
        {"a footprint without a place", head + "(footprint \"x\" (layer \"F.Cu\")))", "no place"},
        {"a dimension without points", head + "(dimension (type aligned) (layer \"F.Cu\")))", "no points"},
        {"a layer number out of range",
         "(kicad_pcb (version 20211014)\n (layers (0 \"F.Cu\" signal) (1e100 \"B.Cu\" signal)))",
         "out of range"},
        {"a designator that is a list",
         head + "(footprint \"x\" (layer \"F.Cu\") (at 1 1) (fp_text reference (R 1) (at 0 0) "
                "(layer \"F.SilkS\"))))",
         "line 3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            // The path only names the board in messages; the text is passed in and no such file
            // exists. The error is expected to carry the file name without its folder, hence the
            // check for "bad.kicad_pcb: " at the start.
            ReadKicadBoard(QStringLiteral("/x/bad.kicad_pcb"), c.Text);
            // Reached only when the reader accepts the bad text. ADD_FAILURE lets the remaining
            // cases run, where FAIL would end the test at the first.
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("bad.kicad_pcb: ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Expected))) << e.Message().toStdString();
        }
    }
}

// A custom rules file: each constraint of each rule with its values in millimetres (a count
// for via_count), whatever unit the file writes; a broken file is one located error.
TEST(KicadPcbReader, CustomRulesGiveTheirConstraintsAndBadOnesOneLocatedError) {
    TPcbBoard board(QStringLiteral("/x/r.kicad_pcb"));
    // The text mixes units on purpose: 10mil is 0.254 mm, 300um is 0.3 mm, 0.05in is 1.27 mm, and
    // the bare 0.4 is taken as millimetres. The count of 3 for via_count has to come through
    // unconverted.
    ReadKicadCustomRules(
        QStringLiteral("/x/r.kicad_dru"),
        "(version 1)\n"
        "(rule \"HV\" (condition \"A.NetClass == 'HV'\")\n"
        "  (constraint clearance (min 0.5mm)) (constraint track_width (min 10mil) (opt 0.4)))\n"
        "(rule vias (layer inner) (constraint via_count (max 3)) (constraint hole_size (min 300um) (max "
        "0.05in)))\n",
        board);
    struct TExpected {
        const char* Name;
        const char* Constraint;
        double Min, Opt, Max;
    };
    // Two rules with two constraints each give four entries in the order of the file, each entry
    // carrying its rule's name. A value the rule does not state is expected as -1.
    const TExpected expected[] = {{"HV", "clearance", 0.5, -1, -1},
                                  {"HV", "track_width", 0.254, 0.4, -1},
                                  {"vias", "via_count", -1, -1, 3},
                                  {"vias", "hole_size", 0.3, -1, 1.27}};
    // An ASSERT, since the loop and the checks after it index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(board.CustomRules.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TPcbCustomRule& r = board.CustomRules[i];
        SCOPED_TRACE(r.Constraint.toStdString());
        EXPECT_EQ(r.Name, QLatin1String(expected[i].Name));
        EXPECT_EQ(r.Constraint, QLatin1String(expected[i].Constraint));
        EXPECT_NEAR(r.MinMm, expected[i].Min, 1e-9);
        EXPECT_NEAR(r.OptMm, expected[i].Opt, 1e-9);
        EXPECT_NEAR(r.MaxMm, expected[i].Max, 1e-9);
    }
    // Condition and layer belong to the rule but are kept with each constraint. Entry 0 is the
    // first constraint of "HV", and entry 2 the first of "vias".
    EXPECT_EQ(board.CustomRules[0].Condition, u"A.NetClass == 'HV'"_qs);
    EXPECT_EQ(board.CustomRules[2].Layer, u"inner"_qs);

    const struct {
        const char* Text;
        const char* Expected;
    } bad[] = {
        {"(version 1)\n(rule \"a\" (constraint clearance (min 0.2mm))", "r.kicad_dru: line 2"},
        {"(rule \"a\" (constraint clearance (min wide)))", "wide is no rule value"},
        {"(rule \"a\" (constraint clearance (min 1e9mm)))", "is no rule value in the board's range"},
        {"(rule (constraint clearance (min 1mm)))", "the rule has no name"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Text);
        // A fresh board for each case, so that the check for no rules at the end speaks of this
        // text alone: a file that is refused must leave nothing behind on the board.
        TPcbBoard kept(QStringLiteral("/x/r.kicad_pcb"));
        try {
            ReadKicadCustomRules(QStringLiteral("/x/r.kicad_dru"), c.Text, kept);
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Expected))) << e.Message().toStdString();
        }
        EXPECT_TRUE(kept.CustomRules.empty());
    }
}

TEST(KicadPcbReader, ADamagedBoardIsReportedOnceUntilItsFileChanges) {
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/damaged.kicad_pcb");
    const QByteArray good =
        "(kicad_pcb (version 20211014)\n (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal))\n"
        " (net 0 \"\")\n (net 1 \"A\")\n)\n";
    // Cutting the last three bytes, a line break, the closing parenthesis and a line break, leaves
    // the kicad_pcb list unclosed while everything in it stays well formed.
    testing_support::WriteFile(path, good.left(good.size() - 3));
    InterfacePtr<TPcbServer> server(new TPcbServer);
    // A compile asks for the board again and again: one error, located.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(server->Board(path)) << i;
    // Five failed requests and one message: the server has to remember that this state of the file
    // was already reported. ASSERT, because the next line reads the first entry.
    ASSERT_EQ(server->Errors.size(), 1) << server->Errors.join(u'\n').toStdString();
    EXPECT_TRUE(server->Errors[0].startsWith(QLatin1String("damaged.kicad_pcb: line ")))
        << server->Errors[0].toStdString();
    // Mended, it reads; damaged again, it is reported again, once.
    testing_support::WriteFile(path, good);
    // The mended file is read without a Close in between, so the earlier failure must not stick
    // once the file has changed. The error list is a running log, and its size stays at 1.
    ASSERT_TRUE(server->Board(path));
    EXPECT_EQ(server->Errors.size(), 1);
    server->Close(path);
    // This time the damage is an extra opening parenthesis after a complete board, so text behind
    // the end of the outer list has to be noticed as well.
    testing_support::WriteFile(path, good + "(");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(server->Board(path)) << i;
    // The total is one message for each damaged state: the first from the five requests, the
    // second from these three.
    EXPECT_EQ(server->Errors.size(), 2);
    server->Close(path);
}

TEST(KicadPcbReader, EachFootprintsDesignatorAndValueAnswerAsItsTexts) {
    const QString demo = DemosFolder() + QStringLiteral("/pic_programmer/pic_programmer.kicad_pcb");
    if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/board.kicad_pcb");
    // The server works on a copy in a temporary folder, which leaves the installed demo alone.
    ASSERT_TRUE(QFile::copy(demo, path));
    InterfacePtr<TPcbServer> server(new TPcbServer);
    TPcbBoard* board = server->Board(path);
    ASSERT_TRUE(board);
    int checked = 0;
    for (TPcbObject* c : board->OfKind(eComponentObject)) {
        InterfacePtr<IPCB_Component> component;
        // The model's object is reached as a client would reach it: PrimitiveOf gives its
        // interface and Supports asks that for IPCB_Component. ASSERT stops the test if it is not
        // supported, since component is used straight away.
        ASSERT_TRUE(Supports(PrimitiveOf(c), component));
        SCOPED_TRACE(c->Name.toStdString());
        const InterfacePtr<IPCB_Text> name = component->GetState_Name();
        const InterfacePtr<IPCB_Text> comment = component->GetState_Comment();
        ASSERT_TRUE(name && comment);
        // The plain and the converted string must agree here, because a designator read from the
        // board holds the final text.
        EXPECT_EQ(name->GetState_Text().toStdString(), c->Name.toStdString());
        EXPECT_EQ(name->GetState_ConvertedString().toStdString(), c->Name.toStdString());
        EXPECT_EQ(comment->GetState_Text().toStdString(), c->Comment.toStdString());
        EXPECT_TRUE(name->IsDesignator() && !name->IsComment());
        EXPECT_TRUE(comment->IsComment() && !comment->IsDesignator());
        // Goes the other way as well: the text has to lead back to the component it belongs to,
        // not just carry the right words.
        EXPECT_EQ(name->GetState_Component()->GetState_SourceDesignator().toStdString(),
                  c->Name.toStdString());
        ++checked;
    }
    // The checks above sit in a loop, so a board that gave no components would pass them all. The
    // count makes sure that the loop did its work.
    EXPECT_GT(checked, 50);
    InterfacePtr<IPCB_Component> r1;
    ASSERT_TRUE(Supports(PrimitiveOf(board->ComponentNamed(QStringLiteral("R1"))), r1));
    EXPECT_FALSE(r1->GetState_SourceFootprintLibrary().isEmpty());
    server->Close(path);
}

// A dimension answers its points, height, text and format as the file keeps them, in its
// text's units; what KiCad keeps of it is changed in KiCad, and says so.
TEST(KicadPcbReader, ADimensionAnswersWhatTheFileKeepsOfIt) {
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/dimension.kicad_pcb");
    testing_support::WriteFile(
        path, "(kicad_pcb (version 20211014)\n (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) "
              "(46 \"Cmts.User\" user \"User.Comments\"))\n"
              " (dimension (type aligned) (layer \"Cmts.User\")\n"
              "  (pts (xy 88.138 46.99) (xy 88.138 69.85)) (height 11.938)\n"
              "  (gr_text \"22.8600 mm\" (at 75.05 58.42 90) (layer \"Cmts.User\") "
              "(effects (font (size 1 1) (thickness 0.15))))\n"
              "  (format (units 3) (units_format 1) (precision 4))\n"
              "  (style (thickness 0.15) (arrow_length 1.27) (text_position_mode 0) (extension_height 0.58642) "
              "(extension_offset 0.5) keep_text_aligned)))\n");
    InterfacePtr<TPcbServer> server(new TPcbServer);
    TPcbBoard* board = server->Board(path);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->OfKind(eDimensionObject).size(), 1u);
    InterfacePtr<IPCB_LinearDimension> d;
    ASSERT_TRUE(Supports(PrimitiveOf(board->OfKind(eDimensionObject).front()), d));
    // Converts to millimetres and rounds to three decimals. The coordinates are whole units, so a
    // value such as 88.138 is not hit exactly; after rounding it can be compared with EXPECT_EQ.
    const auto mm = [](int32_t Units) { return std::round(Units / cUnitsPerMm * 1000) / 1000; };
    EXPECT_EQ(d->GetState_DimensionKind(), eLinearDimension);
    EXPECT_EQ(mm(d->GetState_X1Location()), 88.138);
    EXPECT_EQ(mm(d->GetState_Y1Location()), -46.99);
    // The length is not in the file as a number of its own but follows from the two points: 69.85
    // - 46.99 = 22.86 mm, measured straight along Y.
    EXPECT_EQ(mm(d->GetState_Size()), 22.86);
    EXPECT_NEAR(d->GetState_TextValue(), 22.86, 1e-6);
    // Both points have the same X, and the second lies further down in the file, whose Y grows
    // downwards. With Y turned up, the direction from first to second is -90 degrees.
    EXPECT_NEAR(d->GetState_Angle(), -90, 1e-9) << "the board's Y grows upwards";
    EXPECT_EQ(d->GetState_TextFormat().toStdString(), "22.8600 mm");
    EXPECT_EQ(mm(d->GetState_TextX()), 75.05);
    EXPECT_EQ(mm(d->GetState_TextHeight()), 1.0);
    EXPECT_EQ(mm(d->GetState_LineWidth()), 0.15);
    EXPECT_EQ(mm(d->GetState_ArrowLength()), 1.27);
    EXPECT_EQ(mm(d->GetState_ExtensionOffset()), 0.5);
    EXPECT_EQ(d->GetState_TextDimensionUnit(), eAutomaticUnit);
    EXPECT_EQ(d->GetState_TextPrecision(), 4);
    EXPECT_EQ(d->GetState_Style(), eYesUnits);
    EXPECT_EQ(d->GetState_References_Count(), 0);
    // Setting a property has to raise an Exception rather than be ignored, and the message must
    // tell the user where the change can be made.
    try {
        d->SetState_TextX(0);
        ADD_FAILURE() << "set";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("change it in KiCad's PCB editor"))) << e.Message().toStdString();
    }
    server->Close(path);
}

TEST(KicadPcbReader, TheFormatsObjectsReachTheModel) {
    const QByteArray small =
        testing_support::ReadFile(QStringLiteral(RACKMERE_PCB_FUZZ_CORPUS "/small.kicad_pcb"));
    const std::unique_ptr<TPcbBoard> b = ReadKicadBoard(QStringLiteral("/x/small.kicad_pcb"), small);
    ASSERT_EQ(b->OfKind(eComponentObject).size(), 1u);
    const TPcbObject& r1 = *b->OfKind(eComponentObject).front();
    EXPECT_EQ(r1.Name.toStdString(), "R1");
    EXPECT_EQ(r1.Comment.toStdString(), "10k");
    EXPECT_EQ(r1.Pattern.toStdString(), "R_0603");
    EXPECT_TRUE(r1.Locked);
    EXPECT_FALSE(r1.Bottom);
    EXPECT_EQ(r1.Rotation, 90);
    EXPECT_EQ(r1.UniqueId.toStdString(), "\\00000000-0000-0000-0000-000000000001");
    // The file's millimetres become whole units by rounding, and the expected value is built the
    // same way so that the comparison can be exact. Pad positions below pass through a rotation
    // and get a tolerance of two units instead.
    EXPECT_EQ(r1.X, int32_t(std::lround(10 * cUnitsPerMm)));
    EXPECT_EQ(r1.Y, int32_t(std::lround(-10 * cUnitsPerMm))) << "Y up";
    ASSERT_EQ(r1.Pads.size(), 2u);
    const TPcbObject &pad1 = *r1.Pads[0], &pad2 = *r1.Pads[1];
    // Turned by the footprint: (-0.8, 0) a quarter turn counter-clockwise is (0, 0.8) with Y
    // down, so 0.8 mm below the footprint's place with Y up.
    EXPECT_NEAR(pad1.X, r1.X, 2);
    EXPECT_NEAR(pad1.Y, r1.Y - 0.8 * cUnitsPerMm, 2);
    EXPECT_EQ(pad1.Layer, uint32_t(eV6_TopLayer));
    EXPECT_EQ(pad1.Shape, uint8_t(eRoundedRectangular));
    EXPECT_EQ(pad1.Net->Name.toStdString(), "GND");
    // The second pad is the drilled one: it is expected on the multi-layer rather than on one
    // copper side, and with its hole of 0.8 mm.
    EXPECT_EQ(pad2.Layer, uint32_t(eV6_MultiLayer));
    EXPECT_EQ(pad2.Drill, int32_t(std::lround(0.8 * cUnitsPerMm)));
    EXPECT_EQ(pad2.Net->Name.toStdString(), "Net-(R1-Pad2)") << "KiCad's name, as the compile makes it";
    EXPECT_EQ(pad2.Net->FileName.toStdString(), "Net-(R1-Pad2)");
    EXPECT_EQ(b->OfKind(eViaObject).size(), 1u);
    EXPECT_EQ(b->OfKind(ePolyObject).front()->Net->Name.toStdString(), "GND");
    EXPECT_EQ(b->OfKind(ePolyObject).front()->Layer, uint32_t(eV6_BottomLayer));
    // Graphic arcs are passed over to reach the copper one, which is the kind that carries a net.
    const TPcbObject& arc = *std::find_if(b->OfKind(eArcObject).begin(), b->OfKind(eArcObject).end(),
                                          [](const TPcbObject* A) { return !A->Graphic; })[0];
    EXPECT_NEAR(arc.Radius, 2 * cUnitsPerMm, 2);
    EXPECT_EQ(arc.Net->Name.toStdString(), "GND");
    EXPECT_TRUE(b->HasOutline);
    EXPECT_EQ(b->Outline[2], int32_t(std::lround(50 * cUnitsPerMm)));
    EXPECT_EQ(b->XOrigin, int32_t(std::lround(10 * cUnitsPerMm)));
    // Older files: footprints as modules, unquoted names, a label's net with its path.
    const std::unique_ptr<TPcbBoard> old = ReadKicadBoard(
        QStringLiteral("/x/older.kicad_pcb"),
        testing_support::ReadFile(QStringLiteral(RACKMERE_PCB_FUZZ_CORPUS "/older.kicad_pcb")));
    ASSERT_TRUE(old->ComponentNamed(QStringLiteral("R9")));
    EXPECT_EQ(old->ComponentNamed(QStringLiteral("R9"))->Pads.front()->Net->Name.toStdString(), "/CLK");
    EXPECT_EQ(old->ComponentNamed(QStringLiteral("R9"))->Pads.front()->Drill,
              int32_t(std::lround(0.5 * cUnitsPerMm)));
    // Names the workspace gives the file's nets.
    for (const auto& [file, workspace] : {std::pair{"unconnected-(P3-Pad25)", "unconnected-(P3-Pad25)"},
                                          {"/pic_sockets/VCC_PIC", "/pic_sockets/VCC_PIC"},
                                          {"/VPP{slash}MCLR", "/VPP{slash}MCLR"},
                                          {"VPP{slash}MCLR", "VPP/MCLR"},
                                          {"/", "/"},
                                          {"GND", "GND"}})
        EXPECT_EQ(WorkspaceNetName(QLatin1String(file)).toStdString(), workspace);
}

// Outline arcs of a radius near the board's range: the box they widen stays in range, and
// points nearly on a line give a straight arc rather than a centre no coordinate can hold.
TEST(KicadPcbReader, ArcsOfGreatRadiusStayInRange) {
    // Wraps one outline arc in the smallest board the reader takes. The caller gives only start,
    // mid and end, in millimetres.
    const auto board = [](const char* Arc) {
        return ReadKicadBoard(QStringLiteral("/x/arcs.kicad_pcb"),
                              QByteArray("(kicad_pcb (version 20211014) (generator pcbnew)\n  (gr_arc ") +
                                  Arc + " (layer \"Edge.Cuts\") (width 0.1)))\n");
    };
    // The centre lies halfway along the chord at x = 500. Equal distance to (0, 0) and (50, 5)
    // puts it at y = -4747.5, so the radius is the root of 500² + 4747.5², about 4773.76 mm.
    const std::unique_ptr<TPcbBoard> wide = board("(start 0 0) (mid 50 5) (end 1000 0)");
    ASSERT_EQ(wide->OfKind(eArcObject).size(), 1u);
    const TPcbObject& curved = *wide->OfKind(eArcObject).front();
    EXPECT_NEAR(curved.Radius / cUnitsPerMm, 4773.76, 0.01) << "the circle through the three points";
    EXPECT_TRUE(wide->HasOutline);
    // The mid point is a millionth of a millimetre off the chord, so the true circle would have a
    // radius of some 3e12 mm. The expected values are those of the chord instead: its middle, 4999
    // / 2 = 2499.5, as the centre and half its length as the radius.
    const std::unique_ptr<TPcbBoard> flat = board("(start 0 0) (mid 2500 0.000001) (end 4999 0)");
    const TPcbObject& straight = *flat->OfKind(eArcObject).front();
    EXPECT_NEAR(straight.CenterX / cUnitsPerMm, 2499.5, 0.01);
    EXPECT_NEAR(straight.Radius / cUnitsPerMm, 2499.5, 0.01);
}

// A copy of the demo board the change orders write into.
class KicadPcbWriteBack : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running, so the tests can use Board without
    // a check of their own.
    void SetUp() override {
        const QString demo = DemosFolder() + QStringLiteral("/pic_programmer/pic_programmer.kicad_pcb");
        if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
        Path = testing_support::MakeTempDir() + QStringLiteral("/board.kicad_pcb");
        ASSERT_TRUE(QFile::copy(demo, Path));
        // The bytes are taken before any edit, as the measure for what a write changed or, after a
        // failed one, left alone.
        Original = testing_support::ReadFile(Path);
        Board = ReadKicadBoardFile(Path);
    }
    QString Path;
    QByteArray Original;
    std::unique_ptr<TPcbBoard> Board;
};

TEST_F(KicadPcbWriteBack, OnlyTheChangedItemsChange) {
    TPcbObject* r1 = Board->ComponentNamed(QStringLiteral("R1"));
    TPcbObject* c1 = Board->ComponentNamed(QStringLiteral("C1"));
    TPcbObject* vpp = Board->NetNamed(QStringLiteral("VPP"));
    ASSERT_TRUE(r1 && c1 && vpp);
    // The flag chooses the text: true writes the designator, false the comment. Each call writes
    // the file at once, so every later edit has to fit onto a file that the earlier ones have
    // already changed.
    WriteComponentText(*Board, *r1, true, QStringLiteral("R101"));
    WriteComponentText(*Board, *r1, false, QStringLiteral("4k7"));
    WriteNetName(*Board, *vpp, QStringLiteral("VPP_SUPPLY"));
    // c1 is used again further down to find its footprint's text, so removing the component must
    // not destroy the object.
    WriteComponentRemoved(*Board, *c1);
    // The quotes inside the name test the escaping: the file has to hold them with backslashes,
    // and reading it back has to give the plain name.
    TPcbObject& fresh = WriteNewNet(*Board, QStringLiteral("NEW \"NET\""));
    ASSERT_TRUE(r1->Pads.front()->Net);
    // Taken before the pad is given its new net, because afterwards the old name could no longer
    // be read from the pad. It is needed below to recognise the line that went.
    const QByteArray padNet = TSExprDocument::Quote(r1->Pads.front()->Net->FileName);
    WritePadNet(*Board, *r1->Pads.front(), &fresh);

    const QByteArray written = testing_support::ReadFile(Path);
    // The bytes on disk must be what the board works out from its edits, so that model and file
    // have not drifted apart over the six writes.
    EXPECT_EQ(written, EditedBytes(*Board));
    // Read again: the changes, and nothing else.
    const std::unique_ptr<TPcbBoard> again = ReadKicadBoard(Path, written);
    ASSERT_TRUE(again->ComponentNamed(QStringLiteral("R101")));
    EXPECT_EQ(again->ComponentNamed(QStringLiteral("R101"))->Comment.toStdString(), "4k7");
    EXPECT_FALSE(again->ComponentNamed(QStringLiteral("R1")));
    EXPECT_FALSE(again->ComponentNamed(QStringLiteral("C1")));
    EXPECT_FALSE(again->NetNamed(QStringLiteral("VPP")));
    ASSERT_TRUE(again->NetNamed(QStringLiteral("VPP_SUPPLY")));
    EXPECT_EQ(again->ComponentNamed(QStringLiteral("R101"))->Pads.front()->Net->Name.toStdString(),
              "NEW \"NET\"");
    // Both sides are counted after the edits, so the model in memory must have dropped C1 just as
    // the file did.
    EXPECT_EQ(again->OfKind(eComponentObject).size(), Board->OfKind(eComponentObject).size());
    EXPECT_EQ(again->OfKind(eTrackObject).size(), Board->OfKind(eTrackObject).size());
    // Every line outside the edits as it was: the lines only the new file has name the new
    // values; those only the old one had are the changed items' or C1's footprint's.
    const QByteArray c1Text =
        QByteArray(Board->Tree->Raw(c1->Node).data(), Board->Tree->Raw(c1->Node).size());
    // Multisets, because many lines of a board file are equal, a lone closing parenthesis for one,
    // and how often each occurs matters.
    std::multiset<QByteArray> added, removed;
    for (const QByteArray& line : written.split('\n'))
        added.insert(line);
    // Each old line cancels one equal new line. What stays in added is only in the new file, and
    // what goes to removed only in the old. If a line stood there five times before and three
    // times now, two copies end up in removed. Order is not compared.
    for (const QByteArray& line : Original.split('\n')) {
        const auto same = added.find(line);
        if (same != added.end())
            added.erase(same);
        else
            removed.insert(line);
    }
    // A new line is accepted only if it carries one of the new values, so a line that was merely
    // laid out afresh by the writer would fail here.
    for (const QByteArray& line : added)
        EXPECT_TRUE(line.contains("R101") || line.contains("4k7") || line.contains("VPP_SUPPLY") ||
                    line.contains("NEW \\\"NET\\\""))
            << line.toStdString();
    // A line that went must have held an old value or belong to C1's footprint. It is trimmed
    // before the search because the footprint's raw text may begin in the middle of an indented
    // line.
    for (const QByteArray& line : removed)
        EXPECT_TRUE(line.contains("\"R1\"") || line.contains("\"VPP\"") || c1Text.contains(line.trimmed()) ||
                    line.contains(Board->Tree->Utf8(r1->CommentToken)) || line.contains(padNet))
            << line.toStdString();
    EXPECT_GT(removed.size(), 10u) << "C1's footprint went";
}

TEST_F(KicadPcbWriteBack, AFailedWriteLeavesTheFileAsItWas) {
    TPcbObject* r1 = Board->ComponentNamed(QStringLiteral("R1"));
    ASSERT_TRUE(r1);
    // The file changed on disk since it was read: nothing is written.
    testing_support::WriteFile(Path, Original + "\n");
    EXPECT_THROW(WriteComponentText(*Board, *r1, true, QStringLiteral("R9")), EFileError);
    EXPECT_EQ(testing_support::ReadFile(Path), Original + "\n");
    // The model must not run ahead of the file: after the refused write the component still has
    // its old name, and no edit is left waiting to be written by a later call.
    EXPECT_EQ(r1->Name.toStdString(), "R1");
    EXPECT_TRUE(Board->Edits.empty());
    // A name that is taken is refused before anything is written.
    testing_support::WriteFile(Path, Original);
    // The file is back to the bytes that were read, so the refusal can only come from the name:
    // the board already has a net GND.
    EXPECT_THROW(WriteNetName(*Board, *Board->NetNamed(QStringLiteral("VPP")), QStringLiteral("GND")),
                 EFileError);
    EXPECT_EQ(testing_support::ReadFile(Path), Original);
}

TEST_F(KicadPcbWriteBack, ThePainterDrawsTheBoardsLayers) {
    QImage image(900, 640, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the pixels are read.
        QPainter painter(&image);
        TPcbPaintState state;
        TPcbPainter::Paint(painter, *Board, TPcbPainter::FitBoard(*Board, QRectF(image.rect())), state);
    }
    // Despite its name, the variable holds the colour of the bottom layer, which is what the loop
    // counts.
    const QColor top = TPcbPainter::LayerColor(eV6_BottomLayer);
    int bottom = 0;
    // Every second pixel in both directions is enough: 450 by 320 samples. Only exact matches
    // count, so edges blended with the background are left out, and the bar of 200 stays far below
    // the number of samples.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            bottom += image.pixelColor(x, y) == top ? 1 : 0;
    EXPECT_GT(bottom, 200) << "the bottom layer's tracks are drawn";
}

TEST_F(KicadPcbWriteBack, ALayerHiddenFromTheViewsMenuIsNotDrawn) {
    // The view is given a function that returns the board rather than the board itself. The
    // fixture keeps ownership and has to outlive the view.
    TPcbBoardView view([this] { return Board.get(); });
    view.resize(900, 640);
    const QColor bottom = TPcbPainter::LayerColor(eV6_BottomLayer);
    // Grabs the view anew on each call, so the same count can be taken before and after the layer
    // is switched off.
    const auto count = [&] {
        const QImage image = view.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += image.pixelColor(x, y) == bottom ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(), 200);
    // The menu comes to the caller to own, and the action found in it lives only as long as the
    // menu does.
    std::unique_ptr<QMenu> menu(view.LayersMenu());
    // The action is found by its object name, which is built from KiCad's name of the layer. The
    // text shown to the user is a different one, as the last check of this test says.
    QAction* layer = menu->findChild<QAction*>(QStringLiteral("Layer_B.Cu"));
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isChecked());
    // Triggering the checked action unchecks it, which is the same path a click in the menu takes.
    layer->trigger();
    EXPECT_FALSE(view.LayerShown(eV6_BottomLayer));
    EXPECT_EQ(count(), 0) << "the bottom layer's tracks are hidden";
    EXPECT_EQ(layer->text().toStdString(), "bottom_layer") << "the layer's name as the user gave it";
}

// A part of a board drawn again (an expose, a scroll) shows there what the whole drawn at
// once shows: what lies outside the part is left out, nothing inside it. Every demo board,
// whole and zoomed in, with parts across its middle and its corners.
TEST(KicadPcbPainter, APartRepaintedShowsWhatTheWholeShowsThere) {
    const QStringList boards = DemoBoards();
    if (boards.isEmpty()) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QSize size(800, 560);
    for (const QString& path : boards) {
        SCOPED_TRACE(path.toStdString());
        const std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(path);
        for (const double zoom : {1.0, 4.0}) {
            QTransform transform = TPcbPainter::FitBoard(*board, QRectF(QPoint(0, 0), size));
            QTransform around;
            // Scales around the middle of the image. Qt applies the last call first: a point is
            // moved so that the middle is the origin, scaled, and moved back. At zoom 4 the middle
            // (400, 280) stays put, and (500, 280) goes to 400 + 100 * 4 = 800.
            around.translate(size.width() / 2.0, size.height() / 2.0);
            around.scale(zoom, zoom);
            around.translate(-size.width() / 2.0, -size.height() / 2.0);
            // The order matters: the board is first fitted to the image and the result is then
            // zoomed. The other way round, the zoom would act on board coordinates.
            transform = transform * around;
            // Draws the board afresh on black. An empty Part stands for the whole: no clip is set,
            // and the painter is handed an empty rectangle. Otherwise the same rectangle is both
            // the clip and the part the painter may limit itself to.
            const auto draw = [&](const QRect& Part) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                if (!Part.isEmpty()) painter.setClipRect(Part);
                TPcbPainter::Paint(painter, *board, transform, TPcbPaintState(), QRectF(Part));
                return image;
            };
            const QImage whole = draw(QRect());
            // The parts are the middle, the top left corner, the bottom right corner, which ends
            // exactly at 800 by 560, and a narrow strip over the full height, which long items
            // cross without having an end in it.
            for (const QRect& part : {QRect(350, 230, 100, 100), QRect(0, 0, 160, 120),
                                      QRect(700, 480, 100, 80), QRect(200, 0, 37, 560)}) {
                const QImage shown = draw(part);
                int differing = 0, drawn = 0;
                // QRect::bottom() and right() name the last pixel inside the rectangle, so the
                // loops include them. For the first part y runs from 230 to 329.
                for (int y = part.top(); y <= part.bottom(); ++y)
                    for (int x = part.left(); x <= part.right(); ++x) {
                        // The rasteriser blends edges a shade apart with a clip set: only what
                        // is drawn otherwise counts.
                        const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                        // One colour channel more than 16 apart is enough to count the pixel: 200
                        // against 216 still passes, 200 against 217 does not.
                        differing += std::abs(qRed(a) - qRed(b)) > 16 ||
                                             std::abs(qGreen(a) - qGreen(b)) > 16 ||
                                             std::abs(qBlue(a) - qBlue(b)) > 16
                                         ? 1
                                         : 0;
                        // Counted only for the failure message, where it shows how much of the
                        // part was drawn at all and so how much the number of differing pixels
                        // means.
                        drawn += whole.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
                    }
                EXPECT_EQ(differing, 0) << "zoom " << zoom << ", part at " << part.x() << "," << part.y()
                                        << " of " << drawn << " drawn pixels";
            }
            // One board at the higher zoom also leaves two pictures to look at. They play no part
            // in the checks, and their part is a rectangle of its own, not one of those compared
            // above.
            if (zoom == 4.0 && path.endsWith(QLatin1String("pic_programmer.kicad_pcb"))) {
                QDir().mkpath(testing_support::ScreenshotsDir());
                QImage part = draw(QRect(300, 200, 200, 160));
                part.save(testing_support::ScreenshotsDir() + QStringLiteral("/PcbPartRepainted.png"));
                whole.save(testing_support::ScreenshotsDir() + QStringLiteral("/PcbWholeZoomed.png"));
            }
        }
    }
}

} // namespace kicad_pcb_reader_test
