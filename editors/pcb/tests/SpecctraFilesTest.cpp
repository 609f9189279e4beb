// Specctra files through the installed script: a KiCad demo board's design file, written by
// KiCad's own exporter, is made into a board that KiCad reads back with the same components,
// pads where the demo has them on the same nets, and the same wires and vias (a board with
// parts on its back side among them); a router's session of the demo's routes puts them back
// on the demo board stripped of its tracks; what is no design or session file, or a session
// that does not fit the board, is refused with its reason, and no board or other program's
// file is ever written over.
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

TEST(SpecctraFiles, ASessionPutsItsRoutesOnTheBoardItWasRoutedFor) {
    if (!HavePcbnew() || !QFileInfo::exists(PicProgrammer()))
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("session"));
    const QString session = folder + QStringLiteral("/pic_programmer.ses");
    const QString bare = folder + QStringLiteral("/pic_programmer.kicad_pcb");
    ASSERT_EQ(RunSessionScript({QStringLiteral("make"), PicProgrammer(), session, bare}), QString());
    EXPECT_TRUE(IsSpecctraSessionFile(session));
    EXPECT_FALSE(IsSpecctraDesignFile(session));
    EXPECT_EQ(SessionDesignName(session), QStringLiteral("pic_programmer"));
    const QByteArray before = testing_support::ReadFile(bare);
    TRoutedBoard routed;
    try {
        routed = RouteBoardBySession(Script(), session, bare);
    } catch (const Exception& e) {
        FAIL() << e.Message().toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(bare), before) << "the board's file is the caller's to replace";
    EXPECT_EQ(routed.Tracks, 370);
    EXPECT_EQ(routed.Vias, 6);
    EXPECT_EQ(routed.RemovedTracks + routed.RemovedVias + routed.OtherWires, 0);
    const QString made =
        testing_support::WriteFile(folder + QStringLiteral("/routed.kicad_pcb"), routed.Bytes);
    // KiCad reads every track and via of the demo back, at its place and on its net.
    EXPECT_EQ(RunSessionScript({QStringLiteral("compare"), PicProgrammer(), made}).toStdString(),
              "True 370 6 33");

    // Routed again, the board's own routes are replaced, not doubled.
    const TRoutedBoard again = RouteBoardBySession(Script(), session, made);
    EXPECT_EQ(again.RemovedTracks, 370);
    EXPECT_EQ(again.RemovedVias, 6);
    EXPECT_EQ(again.Tracks, 370);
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
