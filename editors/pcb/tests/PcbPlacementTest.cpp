// The board's pick-and-place file: made by the installed generator library from the demo board
// and checked row by row against KiCad's own reading of the board; the file's text for boards
// built here (quoting, sides, rotations, origin, order, footprints left out of placement files);
// and a project without a board.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "atlasdesk/outputs/OutputManager.h"
#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbPlacementGenerator.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

namespace {

using namespace pcb_editor;

// The path is put together at compile time from a folder macro, and nothing here checks that the
// file exists, so a test asks that first.
QString DemoBoard() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_pcb");
}

// Global because the generator takes a plain function pointer, which cannot carry a list of its
// own. It outlives a test, so whoever reads it clears it before the run.
QStringList Notified;

// Records the kind as its number and the file without its folder, since the temporary folder's
// path is not part of the expected text.
HRESULT RecordNotification(int32_t, TOutputNotificationKind Kind, const char* Data) {
    Notified << QStringLiteral("%1 %2").arg(int(Kind)).arg(QFileInfo(QString::fromUtf8(Data)).fileName());
    return S_OK;
}

TEST(PcbPlacement, TheInstalledGeneratorWritesTheDemoBoardsPlacementAsPcbnewReadsTheBoard) {
    // Missing demos skip the test, while a missing definition or generator further down fails it.
    if (!QFileInfo::exists(DemoBoard())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    atlasdesk::TOutputManager manager;
    manager.LoadDefinitionFile(testing_support::SystemDir() + QStringLiteral("/PcbPlacement.OUT"));
    const atlasdesk::TPredefinedOutput* output = manager.FindPredefinedOutput(QStringLiteral("Pick Place"));
    ASSERT_TRUE(output) << "PcbPlacement.OUT defines the output";
    EXPECT_EQ(output->Category, atlasdesk::eOutputCategory_Assembly);
    const InterfacePtr<IOutputGenerator> generator =
        manager.GetOutputGenerator(QStringLiteral("Pick and Place"), nullptr);
    ASSERT_TRUE(generator);
    const QString folder = testing_support::MakeTempDir(QStringLiteral("placement"));
    Notified.clear();
    generator->Initialize(&RecordNotification, 7, nullptr, QStringLiteral("Pick Place"), DemoBoard());
    // The Assembly folder is not made here. The file is looked for inside it, so the generator has
    // to create it.
    generator->SetOutputPath(folder + QStringLiteral("/Assembly"));
    ASSERT_TRUE(generator->RunGenerator());
    // The name joins the output's name with the board file's base name.
    const QString file = folder + QStringLiteral("/Assembly/Pick Place for pic_programmer.csv");
    EXPECT_EQ(Notified.join(u'|').toStdString(),
              "2 Pick Place for pic_programmer.csv|3 Pick Place for pic_programmer.csv");
    ASSERT_TRUE(QFileInfo::exists(file));

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(RACKMERE_PCB_TESTS_DIR "/pcbnew_placement.py"), DemoBoard(), file});
    // False after two minutes or when Python did not start. The exit code below means nothing
    // until the process has ended, hence the assertion.
    ASSERT_TRUE(python.waitForFinished(120000));
    const QString output2 = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // The script's status 3 has to be looked at before the comparison with 0, or a machine without
    // the module would fail instead of skip.
    if (python.exitCode() == 3) GTEST_SKIP() << "KiCad's pcbnew module is not installed";
    EXPECT_EQ(python.exitCode(), 0) << output2.toStdString() << python.readAllStandardError().toStdString();
    // The six mounting holes and the jumper are marked to be left out of placement files.
    EXPECT_EQ(output2.toStdString(), "56 rows, 7 left out");
}

// A footprint KiCad keeps out of position files (a mounting hole) has no line.
TEST(PcbPlacement, TheFilesLinesQuoteSortAndPlaceEachComponentFromTheOrigin) {
    TPcbBoard board(QStringLiteral("/tmp/made.kicad_pcb"));
    // An origin off zero, with a negative Y, shows that it is subtracted: R10 at 15, -25 comes out
    // at 15 - 10 = 5 and -25 + 20 = -5.
    board.XOrigin = int32_t(10 * cUnitsPerMm);
    board.YOrigin = int32_t(-20 * cUnitsPerMm);
    // R10 stands before R2 so that the order must come from sorting by number, as plain text order
    // would also put R10 first. Rotations of -90 and 450 have to come out as 270 and 90, within
    // one turn.
    struct TMade {
        const char* Name;
        const char* Comment;
        double X, Y, Rotation;
        bool Bottom, Excluded;
    } made[] = {
        {"R10", "10k", 15, -25, -90, false, false},
        {"R2", "4\"7, 1%", 10, -20, 0, true, false},
        {"U1", "", 12.5, -21.25, 450, false, false},
        {"H1", "MountingHole", 0, 0, 0, false, true},
    };
    for (const TMade& m : made) {
        TPcbObject& c = board.Add(eComponentObject);
        c.Name = QString::fromUtf8(m.Name);
        c.Comment = QString::fromUtf8(m.Comment);
        c.Pattern = QStringLiteral("R_0805");
        c.X = int32_t(m.X * cUnitsPerMm);
        c.Y = int32_t(m.Y * cUnitsPerMm);
        c.Rotation = m.Rotation;
        c.Bottom = m.Bottom;
        c.ExcludeFromPosFiles = m.Excluded;
    }
    // Texts are quoted and numbers are not. The quote inside 4"7 is doubled, its comma stays
    // within the quotes, and each line, the last included, ends in CR LF.
    EXPECT_EQ(PlacementFileText(board).toStdString(),
              "\"Designator\",\"Comment\",\"Footprint\",\"Center-X(mm)\",\"Center-Y(mm)\",\"Rotation\","
              "\"Layer\"\r\n"
              "\"R2\",\"4\"\"7, 1%\",\"R_0805\",0.0000,0.0000,0.00,\"BottomLayer\"\r\n"
              "\"R10\",\"10k\",\"R_0805\",5.0000,-5.0000,270.00,\"TopLayer\"\r\n"
              "\"U1\",\"\",\"R_0805\",2.5000,-1.2500,90.00,\"TopLayer\"\r\n");
}

TEST(PcbPlacement, AProjectWithoutABoardWritesNothingAndSaysWhy) {
    // Set up before the generator runs, so that its message is answered and kept in Asked instead
    // of waiting for a user.
    testing_support::DialogAnswers answers(mrOk);
    TPcbPlacementGenerator generator;
    // The generator is a local variable. This reference is held to the end, so one taken and
    // released during the run does not bring the count back to zero.
    generator._AddRef();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("placement"));
    // The empty last argument stands for the project without a board, and the null callback means
    // that no notification is expected.
    generator.Initialize(nullptr, 0, nullptr, QStringLiteral("Pick Place"), QString());
    generator.SetOutputPath(folder);
    EXPECT_FALSE(generator.RunGenerator());
    EXPECT_TRUE(QDir(folder).isEmpty());
    // Asserted, since the next line reads the first entry.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains(QStringLiteral("no KiCad board")))
        << answers.Asked[0].Msg.toStdString();
}

} // namespace
