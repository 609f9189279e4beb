// Specctra files through the installed script: a KiCad demo board's design file, written by
// KiCad's own exporter, is made into a board that KiCad reads back with the same components,
// pads where the demo has them on the same nets, and the same wires and vias (a board with
// parts on its back side among them), a design file's arcs the board's arcs; a router's session
// of the demo's routes (arcs among them) and placement puts them back on the demo board
// stripped of its tracks with footprints out of place, counting its pin swaps without making
// them; a session of placement alone keeps the routing; what is no design or session file, or
// a session that does not fit the board, is refused with its reason, and no board or other
// program's file is ever written over.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include "editors/pcb/SpecctraFiles.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace specctra_files_test {

using namespace pcb_editor;

QString Script() {
    return testing_support::SystemDir() + QStringLiteral("/pcbnew_specctra.py");
}

bool HavePcbnew() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import pcbnew")}) == 0;
}

// Runs the Python code with pcbnew over the arguments; its last line of output.
QString RunPcbnewCode(const char* Code, const QStringList& Arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(Code)} + Arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().section(u'\n', -1);
}

// pcbnew over both boards: footprints, tracks (a design file's wires are straight, so an arc
// comes back as one), vias, and the share of the demo's numbered
// pads found at their place (to 0.01 mm) on their net.
const char* const cCompare = R"(import sys
import pcbnew
a, b = pcbnew.LoadBoard(sys.argv[1]), pcbnew.LoadBoard(sys.argv[2])
def refs(x): return sorted(f.GetReference() for f in x.GetFootprints())
def count(x, kind): return sum(1 for t in x.GetTracks() if t.GetClass() == kind)
def pads(x): return set((f.GetReference(), p.GetNumber(), round(p.GetPosition().x / 10000),
                         round(p.GetPosition().y / 10000), p.GetNetname())
                        for f in x.GetFootprints() for p in f.Pads() if p.GetNumber())
print(refs(a) == refs(b), len(refs(b)))
print(count(a, 'PCB_TRACK') + count(a, 'PCB_ARC') == count(b, 'PCB_TRACK'), count(b, 'PCB_TRACK'))
print(count(a, 'PCB_VIA') == count(b, 'PCB_VIA'), count(b, 'PCB_VIA'))
print(round(100 * len(pads(a) & pads(b)) / len(pads(a))))
print(sum(1 for f in b.GetFootprints() if f.IsFlipped()) == sum(1 for f in a.GetFootprints() if f.IsFlipped()))
)";

TEST(SpecctraFiles, ADemoBoardsDesignFileIsMadeIntoTheSameBoard) {
    if (!HavePcbnew()) GTEST_SKIP() << "KiCad's pcbnew Python module is not installed (Debian's kicad)";
    for (const char* demo : {"pic_programmer/pic_programmer", "stickhub/StickHub"}) {
        SCOPED_TRACE(demo);
        const QString board = QStringLiteral(RACKMERE_KICAD_DEMOS "/%1.kicad_pcb").arg(QLatin1String(demo));
        if (!QFileInfo::exists(board)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
        const QString folder = testing_support::MakeTempDir(QStringLiteral("specctra"));
        const QString design = folder + QStringLiteral("/routed.dsn");
        ASSERT_NO_THROW(ExportSpecctraDesign(Script(), board, design));
        ASSERT_TRUE(IsSpecctraDesignFile(design));
        QString made;
        try {
            made = ImportSpecctraDesign(Script(), design);
        } catch (const Exception& e) {
            FAIL() << e.Message().toStdString();
        }
        EXPECT_EQ(made, folder + QStringLiteral("/routed.kicad_pcb"));
        QProcess compare;
        compare.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"), QLatin1String(cCompare), board, made});
        ASSERT_TRUE(compare.waitForFinished(120000));
        ASSERT_EQ(compare.exitCode(), 0) << compare.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(compare.readAllStandardOutput()).split(u'\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("True")))
            << "the components: " << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QLatin1String("True"))) << "the tracks: " << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(QLatin1String("True"))) << "the vias: " << lines[2].toStdString();
        // Pads of one number twice in a footprint (mounting pads) are one pin of the file.
        EXPECT_GE(lines[3].toInt(), 95) << "per cent of the pads in place on their nets";
        EXPECT_EQ(lines[4].toStdString(), "True") << "the back side's parts";

        // The board it came from is never written over: a second import goes beside it.
        EXPECT_EQ(ImportedBoardPath(design), folder + QStringLiteral("/routed (Specctra).kicad_pcb"));
    }
}

// KiCad's exporter writes an arc as a straight wire; another router's design file may hold
// quarter arcs, which become the board's arcs on their layer, width and net.
TEST(SpecctraFiles, ADesignFilesArcsAreTheBoardsArcs) {
    if (!HavePcbnew()) GTEST_SKIP() << "KiCad's pcbnew Python module is not installed (Debian's kicad)";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("design arcs"));
    const QString design = testing_support::WriteFile(
        folder + QStringLiteral("/arcs.dsn"),
        "(pcb arcs (resolution um 10) (unit um)\n"
        "  (structure (layer F.Cu (type signal)) (layer B.Cu (type signal))\n"
        "    (boundary (rect pcb 0 0 10000 -10000)))\n"
        "  (network (net N1))\n"
        "  (wiring (wire (qarc B.Cu 250 1000 -2000 2000 -1000 1000 -1000) (net N1) (type route))))\n");
    QString made;
    try {
        made = ImportSpecctraDesign(Script(), design);
    } catch (const Exception& e) {
        FAIL() << e.Message().toStdString();
    }
    // From below its centre to its right, the short way round: its middle at 45 degrees.
    EXPECT_EQ(RunPcbnewCode("import sys, pcbnew\n"
                            "b = pcbnew.LoadBoard(sys.argv[1])\n"
                            "a = b.GetTracks()[0]\n"
                            "print(len(b.GetTracks()), a.GetClass(), a.GetStart(), a.GetMid(), a.GetEnd(), "
                            "a.GetWidth(), a.GetNetname(), b.GetLayerName(a.GetLayer()))\n",
                            {made})
                  .toStdString(),
              "1 PCB_ARC (1000000, 2000000) (1707107, 1707107) (2000000, 1000000) 250000 N1 B.Cu");
}

TEST(SpecctraFiles, WhatIsNoDesignFileIsRefusedWithItsReason) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("specctra bad"));
    struct TCase {
        const char* Name;
        const char* Text;  // none: no file
        bool ReadByPcbnew; // refused by the script, not before it
        const char* Said;
    };
    const TCase cases[] = {
        {"gone.dsn", nullptr, false, "is not there"},
        {"notes.dsn", "(session routed\n", false, "is no Specctra design file"},
        {"board.kicad_pcb", "(pcb x)\n", false, "is no Specctra design file"},
        {"cut.dsn", "(pcb cut (structure (layer top", true, "the file ends inside a list"},
        {"units.dsn", "(pcb u (unit furlong) (structure (layer top)))", true,
         "the unit \"furlong\" is not known"},
    };
    const bool pcbnew = HavePcbnew();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.ReadByPcbnew && !pcbnew) continue;
        const QString path = folder + u'/' + QLatin1String(c.Name);
        if (c.Text) testing_support::WriteFile(path, c.Text);
        try {
            ImportSpecctraDesign(Script(), path);
            ADD_FAILURE() << "a board was made";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Said))) << e.Message().toStdString();
        }
        if (path.endsWith(QLatin1String(".dsn"))) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path() + u'/' +
                                           QFileInfo(path).completeBaseName() + QStringLiteral(".kicad_pcb")))
                << "no board is left of it";
        }
    }
    // A board that is no saved KiCad file has no design file written.
    try {
        ExportSpecctraDesign(Script(), folder + QStringLiteral("/Board.PcbDoc"),
                             folder + QStringLiteral("/x.dsn"));
        ADD_FAILURE() << "a design file was written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("no saved KiCad board"))) << e.Message().toStdString();
    }
}

// Runs the tests' session script (pcbnew_session.py); its last line of output.
QString RunSessionScript(const QStringList& Arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(RACKMERE_PCB_TESTS_DIR "/pcbnew_session.py")} + Arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().section(u'\n', -1);
}

QString PicProgrammer() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_pcb");
}

TEST(SpecctraFiles, ASessionPutsItsRoutesAndPlacementOnTheBoardItWasRoutedFor) {
    if (!HavePcbnew() || !QFileInfo::exists(PicProgrammer()))
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    // The session holds the demo's tracks, arcs and vias and its placement as pcbnew's own
    // exporter writes it; the board it routes has none of them and some footprints moved,
    // turned and on the other side (one in five, seven and eleven).
    struct TCase {
        const char* Demo;
        int Tracks, Arcs, Vias, Moved, Turned, Flipped;
        const char* ReadBack; // same, tracks, arcs, vias, nets, footprints and pads in place
    };
    const TCase cases[] = {
        {"pic_programmer/pic_programmer", 370, 0, 6, 13, 8, 6, "True 370 0 6 33 True"},
        {"stickhub/StickHub", 1105, 180, 87, 19, 12, 9, "True 1105 180 87 45 True"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Demo);
        const QString demo = QStringLiteral(RACKMERE_KICAD_DEMOS "/%1.kicad_pcb").arg(QLatin1String(c.Demo));
        const QString name = QFileInfo(demo).completeBaseName();
        const QString folder = testing_support::MakeTempDir(QStringLiteral("session"));
        const QString session = folder + u'/' + name + QStringLiteral(".ses");
        const QString bare = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        ASSERT_EQ(RunSessionScript({QStringLiteral("make"), demo, session, bare}), QString());
        EXPECT_TRUE(IsSpecctraSessionFile(session));
        EXPECT_FALSE(IsSpecctraDesignFile(session));
        EXPECT_EQ(SessionDesignName(session), name);
        const QByteArray before = testing_support::ReadFile(bare);
        TRoutedBoard routed;
        try {
            routed = RouteBoardBySession(Script(), session, bare);
        } catch (const Exception& e) {
            FAIL() << e.Message().toStdString();
        }
        EXPECT_EQ(testing_support::ReadFile(bare), before) << "the board's file is the caller's to replace";
        EXPECT_TRUE(routed.Routes);
        EXPECT_EQ(routed.Tracks, c.Tracks);
        EXPECT_EQ(routed.Arcs, c.Arcs);
        EXPECT_EQ(routed.Vias, c.Vias);
        EXPECT_EQ(routed.RemovedTracks + routed.RemovedVias + routed.OtherWires, 0);
        EXPECT_EQ(routed.MovedFootprints, c.Moved);
        EXPECT_EQ(routed.TurnedFootprints, c.Turned);
        EXPECT_EQ(routed.FlippedFootprints, c.Flipped);
        EXPECT_EQ(routed.PinSwaps, 2) << "counted, not made: the pads keep their nets";
        const QString made = testing_support::WriteFile(folder + QStringLiteral("/routed.kicad_pcb"), routed.Bytes);
        // KiCad reads every track, arc and via of the demo back, at its place and on its net,
        // and every footprint and pad where the demo has it.
        EXPECT_EQ(RunSessionScript({QStringLiteral("compare"), demo, made}).toStdString(), c.ReadBack);

        // Routed again, the board's own routes are replaced, not doubled, and nothing moves.
        const TRoutedBoard again = RouteBoardBySession(Script(), session, made);
        EXPECT_EQ(again.RemovedTracks, c.Tracks + c.Arcs);
        EXPECT_EQ(again.RemovedVias, c.Vias);
        EXPECT_EQ(again.Tracks, c.Tracks);
        EXPECT_EQ(again.MovedFootprints + again.TurnedFootprints + again.FlippedFootprints, 0);
    }
}

TEST(SpecctraFiles, ASessionOfPlacementAloneMovesFootprintsAndKeepsTheRouting) {
    if (!HavePcbnew() || !QFileInfo::exists(PicProgrammer()))
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("placement"));
    const QString session = testing_support::WriteFile(
        folder + QStringLiteral("/placed.ses"),
        "(session placed (placement (resolution mil 1)\n"
        "  (component \"Capacitors_ThroughHole:C_Disc_D3_P2.5\" (place C1 1000 -2000 back 90))\n"
        "  (component unplaced (place R1))))\n");
    TRoutedBoard placed;
    try {
        placed = RouteBoardBySession(Script(), session, PicProgrammer());
    } catch (const Exception& e) {
        FAIL() << e.Message().toStdString();
    }
    EXPECT_FALSE(placed.Routes);
    EXPECT_EQ(placed.RemovedTracks + placed.RemovedVias + placed.Tracks, 0);
    EXPECT_EQ(placed.MovedFootprints, 1);
    EXPECT_EQ(placed.FlippedFootprints, 1);
    const QString made = testing_support::WriteFile(folder + QStringLiteral("/placed.kicad_pcb"), placed.Bytes);
    // KiCad reads C1 at 1 in, 2 in on the back, its back side's 90 degrees the board's -90,
    // R1 where it was, and the demo's routing whole.
    EXPECT_EQ(RunPcbnewCode("import sys, pcbnew\n"
                            "a, b = pcbnew.LoadBoard(sys.argv[1]), pcbnew.LoadBoard(sys.argv[2])\n"
                            "c = b.FindFootprintByReference('C1')\n"
                            "r = lambda x: x.FindFootprintByReference('R1').GetPosition()\n"
                            "print(c.GetPosition().x, c.GetPosition().y, c.IsFlipped(), "
                            "c.GetOrientationDegrees(), r(a) == r(b), len(b.GetTracks()))\n",
                            {PicProgrammer(), made})
                  .toStdString(),
              "25400000 50800000 True -90.0 True 376");
}

TEST(SpecctraFiles, ASessionThatIsNoneOrDoesNotFitTheBoardIsRefusedWithItsReason) {
    const bool pcbnew = HavePcbnew() && QFileInfo::exists(PicProgrammer());
    const QString folder = testing_support::MakeTempDir(QStringLiteral("bad sessions"));
    const QString board = folder + QStringLiteral("/pic_programmer.kicad_pcb");
    QFile::copy(PicProgrammer(), board);
    const QByteArray before = testing_support::ReadFile(board);
    struct TCase {
        const char* Name;
        const char* Text;  // none: no file
        bool ReadByPcbnew; // refused by the script, not before it
        const char* Said;
    };
    const TCase cases[] = {
        {"gone.ses", nullptr, false, "is not there"},
        {"design.ses", "(pcb x (structure))\n", false, "is no Specctra session file"},
        {"routes.txt", "(session x)\n", false, "is no Specctra session file"},
        {"cut.ses", "(session s (routes (resolution um 10) (network_out (net GND (wire (path B.Cu", true,
         "the file ends inside a list"},
        {"routeless.ses", "(session s (base_design s.dsn))", true, "it holds no routes"},
        {"unresolved.ses", "(session s (routes (network_out)))", true, "its routes give no resolution"},
        {"furlong.ses", "(session s (routes (resolution furlong 1)))", true,
         "the unit \"furlong\" is not known"},
        {"zero.ses", "(session s (routes (resolution um 0)))", true, "is no positive number"},
        {"net.ses",
         "(session s (routes (resolution um 10) (network_out (net Elsewhere (wire (path B.Cu 100 0 0 "
         "10 10))))))",
         true, "the net \"Elsewhere\" is not on the board"},
        {"layer.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (path "
         "In7.Cu 100 0 0 10 10))))))",
         true, "which the board has no copper of"},
        {"half.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (path "
         "B.Cu 100 0 0 10))))))",
         true, "has no whole path"},
        {"via.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (via Mystery 0 "
         "0)))))",
         true, "the via padstack \"Mystery\" is described nowhere"},
        {"arc.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (qarc "
         "B.Cu 100 0 0 10 10))))))",
         true, "has no start, end and centre"},
        {"offcentre.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (qarc "
         "B.Cu 100 0 100 100 0 0 30))))))",
         true, "is no arc about its centre"},
        {"circle.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (qarc "
         "B.Cu 100 0 100 0 100 0 0))))))",
         true, "ends where it starts"},
        {"arclayer.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (qarc "
         "In7.Cu 100 0 100 100 0 0 0))))))",
         true, "which the board has no copper of"},
        {"stranger.ses", "(session s (placement (resolution mil 1) (component X (place Q99 0 0 front 0))))", true,
         "the component \"Q99\" is not on the board"},
        {"side.ses", "(session s (placement (resolution mil 1) (component X (place C1 0 0 top 0))))", true,
         "is placed on the side \"top\", which is neither front nor back"},
        {"pointless.ses", "(session s (placement (resolution mil 1) (component X (place C1 0 0))))", true,
         "gives no point, side and rotation"},
        {"turn.ses", "(session s (placement (resolution mil 1) (component X (place C1 0 0 front quarter))))",
         true, "\"quarter\" is no number"},
        {"unplaced.ses", "(session s (placement (component X (place C1 0 0 front 0))))", true,
         "its placement gives no resolution"},
        // Checked with the rest before anything changes, though it is not made.
        {"swap.ses", "(session s (placement (resolution mil 1)) (was_is (pins C1-1)))", true,
         "a pin swap of its was_is names fewer than two pins"},
        {"number.ses",
         "(session s (routes (resolution um 10) (network_out (net \"/PC-CLOCK-OUT\" (wire (path "
         "B.Cu wide 0 0 10 10))))))",
         true, "\"wide\" is no number"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.ReadByPcbnew && !pcbnew) continue;
        const QString path = folder + u'/' + QLatin1String(c.Name);
        if (c.Text) testing_support::WriteFile(path, c.Text);
        try {
            RouteBoardBySession(Script(), path, board);
            ADD_FAILURE() << "the session was taken";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Said))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(testing_support::ReadFile(board), before) << "the board is as it was";
}

TEST(SpecctraFiles, ADesignFileIsNotWrittenWhereItCannotBeKept) {
    if (!QFileInfo::exists(PicProgrammer()))
        GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("export refused"));
    const QString board = folder + QStringLiteral("/pic_programmer.kicad_pcb");
    QFile::copy(PicProgrammer(), board);
    EXPECT_EQ(DesignFileBeside(board), folder + QStringLiteral("/pic_programmer.dsn"));
    // Another program's design file of the name stays as it is.
    const QString schematic = testing_support::WriteFile(folder + QStringLiteral("/pic_programmer.dsn"),
                                                         QByteArray("\xd0\xcf\x11\xe0 OLE"));
    try {
        ExportSpecctraDesign(Script(), board, schematic);
        ADD_FAILURE() << "the file was written over";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("is no Specctra design file, so it is left as it is")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(schematic), QByteArray("\xd0\xcf\x11\xe0 OLE"));
    // A folder the user may not write: refused before KiCad runs, with the folder named.
    const QString locked = folder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    const int refused = testing_support::RunWithoutRoot(locked, [&] {
        try {
            ExportSpecctraDesign(Script(), board, locked + QStringLiteral("/board.dsn"));
            return 1;
        } catch (const Exception& e) {
            return e.Message().contains(QLatin1String("the folder")) &&
                           e.Message().contains(QLatin1String("cannot be written"))
                       ? 0
                       : 2;
        }
    });
    EXPECT_EQ(refused, 0) << "1: written, 2: another reason";
    EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/board.dsn")));
}

} // namespace specctra_files_test
