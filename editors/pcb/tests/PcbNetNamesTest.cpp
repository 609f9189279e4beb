// Net names with KiCad's escapes: a board whose nets are named with each escape is read by
// this editor as pcbnew shows the names to KiCad's user; the names written back by a change
// order's rename read the same again, by this editor and by pcbnew.
#include <gtest/gtest.h>

#include <map>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbWriteBack.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/KicadNameCases.h"
#include "testing/TestSupport.h"

namespace pcb_net_names_test {

using namespace pcb_editor;

// The nets' names as pcbnew shows them, by net number; empty with Reason when pcbnew is
// not there.
std::map<int, QString> ShownByPcbnew(const QString& Board, QString& Reason) {
    QProcess python;
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral(RACKMERE_PCB_TESTS_DIR "/pcbnew_net_names.py"), Board});
    std::map<int, QString> shown;
    if (!python.waitForFinished(120000)) {
        Reason = QStringLiteral("pcbnew did not answer");
        return shown;
    }
    if (python.exitCode() == 3) {
        Reason = QString::fromUtf8(python.readAllStandardError()).trimmed();
        return shown;
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QJsonArray item = QJsonDocument::fromJson(line).array();
        if (item.size() == 2) shown[item[0].toInt()] = item[1].toString();
    }
    return shown;
}

// A board of one track on each net of the names.
QByteArray BoardOf(const std::vector<QString>& FileNames) {
    QByteArray nets, tracks;
    for (size_t i = 0; i < FileNames.size(); ++i) {
        nets += "  (net " + QByteArray::number(i + 1) + ' ' + TSExprDocument::Quote(FileNames[i]) + ")\n";
        tracks += "  (segment (start 10 " + QByteArray::number(10 + i) + ") (end 20 " +
                  QByteArray::number(10 + i) + ") (width 0.25) (layer \"F.Cu\") (net " +
                  QByteArray::number(i + 1) + ") (tstamp 00000000-0000-0000-0000-0000000000" +
                  QByteArray::number(10 + i) + "))\n";
    }
    return "(kicad_pcb (version 20211014) (generator pcbnew)\n  (general (thickness 1.6))\n"
           "  (paper \"A4\")\n  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (44 \"Edge.Cuts\" user))\n"
           "  (setup (pad_to_mask_clearance 0))\n  (net 0 \"\")\n" +
           nets + tracks + ")\n";
}

TEST(PcbNetNames, EachEscapedNameReadsAsPcbnewShowsItAndReadsSoAgainOnceWrittenBack) {
    // Each name as a global label's net; of names shown alike (A{backslash}B and A\B) the
    // first, as two nets shown alike are no two names.
    std::vector<testing_support::TKicadNameCase> cases;
    std::vector<QString> fileNames;
    QStringList shownNames;
    for (const testing_support::TKicadNameCase& c : testing_support::cKicadNameCases)
        if (!shownNames.contains(QString::fromUtf16(c.Shown))) {
            shownNames << QString::fromUtf16(c.Shown);
            cases.push_back(c);
            fileNames.push_back(QString::fromUtf16(c.File));
        }
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/names.kicad_pcb");
    testing_support::WriteFile(path, BoardOf(fileNames));

    QString reason;
    const std::map<int, QString> shown = ShownByPcbnew(path, reason);
    if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    ASSERT_EQ(shown.size(), fileNames.size());
    std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(path);
    for (size_t i = 0; i < fileNames.size(); ++i) {
        SCOPED_TRACE(fileNames[i].toStdString());
        const TPcbObject* net = board->NetNumbered(int32_t(i + 1));
        ASSERT_NE(net, nullptr);
        // The workspace's name is the one pcbnew shows, and the one the sheets' reader shows
        // of the same label.
        EXPECT_EQ(net->Name.toStdString(), shown.at(int(i + 1)).toStdString());
        EXPECT_EQ(net->Name.toStdString(), shownNames[qsizetype(i)].toStdString());
    }

    // Each net renamed by a change order: the file holds the new names as KiCad writes them.
    std::vector<QString> renamed;
    for (size_t i = 0; i < fileNames.size(); ++i) {
        TPcbObject* net = board->NetNumbered(int32_t(i + 1));
        renamed.push_back(net->Name + QStringLiteral("/2"));
        WriteNetName(*board, *net, renamed.back());
    }
    const QByteArray written = testing_support::ReadFile(path);
    for (const testing_support::TKicadNameCase& c : cases) {
        const QByteArray net = TSExprDocument::Quote(QString::fromUtf16(c.Written) + "{slash}2");
        EXPECT_TRUE(written.contains(" " + net + ")")) << net.toStdString();
    }
    const std::map<int, QString> shownAgain = ShownByPcbnew(path, reason);
    ASSERT_EQ(shownAgain.size(), fileNames.size());
    std::unique_ptr<TPcbBoard> again = ReadKicadBoardFile(path);
    for (size_t i = 0; i < renamed.size(); ++i) {
        SCOPED_TRACE(renamed[i].toStdString());
        EXPECT_EQ(shownAgain.at(int(i + 1)).toStdString(), renamed[i].toStdString());
        ASSERT_NE(again->NetNumbered(int32_t(i + 1)), nullptr);
        EXPECT_EQ(again->NetNumbered(int32_t(i + 1))->Name.toStdString(), renamed[i].toStdString());
        EXPECT_NE(again->NetNamed(renamed[i]), nullptr);
    }
}

} // namespace pcb_net_names_test

namespace pcb_net_names_test {

// A KiCad 6 board holds no differential pairs and its project's Default class is no class of
// the board: the demo whose nets are named U1D+ and U1D- (and whose project lists Default)
// reads with neither, so a compare with its sheets proposes neither.
TEST(PcbNetNames, NoDifferentialPairOrDefaultClassIsMadeUpFromTheBoard) {
    const QString path = QStringLiteral(RACKMERE_KICAD_DEMOS "/stickhub/StickHub.kicad_pcb");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(path);
    ASSERT_NE(board->NetNamed(QStringLiteral("/U1D+")), nullptr);
    ASSERT_NE(board->NetNamed(QStringLiteral("/U1D-")), nullptr);
    EXPECT_TRUE(board->OfKind(eDifferentialPairObject).empty());
    for (const TPcbObject* c : board->OfKind(eClassObject))
        EXPECT_NE(c->Name.toStdString(), "Default");
}

// The workspace's names of a board's nets, as its compile names the design's KiCad sheets:
// KiCad's pin names and a label's with its sheet path as the file writes them (each placement
// of a sheet placed twice apart), a global name with its escapes decoded.
TEST(PcbNetNames, TheBoardsNetsAreNamedAsTheWorkspaceCompilesThem) {
    struct TCase {
        const char* Files;
        const char* Names;
    } cases[] = {
        {"Net-(R1-Pad2)|unconnected-(U1-Pad6)|/CLK|/sub/DATA",
         "Net-(R1-Pad2)|unconnected-(U1-Pad6)|/CLK|/sub/DATA"},
        {"/amp_left/IN|/amp_right/IN|/amp_top/IN|/amp_left/OUT",
         "/amp_left/IN|/amp_right/IN|/amp_top/IN|/amp_left/OUT"},
        {"/CLK|/sub/CLK|/sub/D0{slash}TDI", "/CLK|/sub/CLK|/sub/D0{slash}TDI"},
        {"GND|VPP{slash}MCLR|~{RESET}", "GND|VPP/MCLR|~{RESET}"},
    };
    for (const TCase& c : cases) {
        TPcbBoard board(QStringLiteral("/tmp/names.kicad_pcb"));
        QStringList names;
        int32_t number = 0;
        for (const QString& file : QString::fromLatin1(c.Files).split(u'|'))
            board.AddNet(++number, file);
        for (const TPcbObject* net : board.OfKind(eNetObject))
            names << net->Name;
        EXPECT_EQ(names.join(u'|').toStdString(), c.Names) << c.Files;
        for (const QString& name : names)
            EXPECT_TRUE(board.NetNamed(name)) << name.toStdString();
    }
}

} // namespace pcb_net_names_test
