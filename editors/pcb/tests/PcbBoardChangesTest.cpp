// Boards compared as drawn, over copies of the demo board read by this editor: the physical
// comparison (the workspace's comparator over this editor's server) of the board with a copy
// whose tracks were moved reports those tracks and nothing else.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbServer.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

namespace pcb_board_changes_test {

using namespace pcb_editor;

QString DemoFolder() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer");
}

#define SKIP_WITHOUT_DEMO()                                                                                  \
    if (!QFileInfo::exists(DemoFolder() + QStringLiteral("/pic_programmer.kicad_pcb")))                     \
    GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed"

// The demo folder's board, library table and project library, copied.
QString CopyOfDemo() {
    const QString folder = testing_support::MakeTempDir();
    for (const char* file : {"pic_programmer.kicad_pcb", "fp-lib-table"})
        QFile::copy(DemoFolder() + u'/' + QLatin1String(file), folder + u'/' + QLatin1String(file));
    QDir(folder).mkpath(QStringLiteral("libs/pic_programmer_fp.pretty"));
    const QDir library(DemoFolder() + QStringLiteral("/libs/pic_programmer_fp.pretty"));
    for (const QString& file : library.entryList(QDir::Files))
        QFile::copy(library.filePath(file), folder + QStringLiteral("/libs/pic_programmer_fp.pretty/") + file);
    return folder;
}

// ---------------------------------------------------------------- physical comparison

// The module "PCB" as the client serves it: this editor's server behind the module's face.
class TPcbModuleServed : public fake_editors::TFakeModuleT<> {
public:
    TPcbModuleServed()
        : TFakeModuleT(QStringLiteral("PCB")) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IPCB_ServerInterface::IID) return Server->QueryInterface(iid, obj);
        return TFakeModuleT::QueryInterface(iid, obj);
    }
    InterfacePtr<TPcbServer> Server{new TPcbServer};
};

// The workspace's comparator reads both boards through this editor's server.
class PcbPhysicalComparison : public ::testing::Test {
protected:
    PcbPhysicalComparison() {
        Env.Client->Serve(QStringLiteral("PCB"), Module.Get());
        Project.DifferenceLevels.fill(2);
        Manager.SetProject1(&Project);
        Manager.SetProject2(&Project);
    }
    ~PcbPhysicalComparison() override { Manager.Clear(); }
    // Each difference: its kind's title and its object (side 1's, else side 2's).
    QStringList Compare(const QString& Reference, const QString& Target) {
        Manager.Clear();
        Documents.push_back(std::make_unique<atlasdesk::TSourceDocument>(&Project, Reference));
        Documents.push_back(std::make_unique<atlasdesk::TSourceDocument>(&Project, Target));
        Manager.SetDocument1(Documents[Documents.size() - 2].get());
        Manager.SetDocument2(Documents.back().get());
        testing_support::DialogAnswers answers(mrYes);
        EXPECT_TRUE(atlasdesk::RunDocumentComparator(Manager, atlasdesk::eComparator_PhysicalPcb, false));
        for (const TDialogRequest& asked : answers.Asked)
            ADD_FAILURE() << "asked: " << asked.Msg.toStdString();
        QStringList lines;
        for (int32_t i = 0; i < Manager.Count(); ++i) {
            atlasdesk::TDifference& d = *Manager.Difference(i);
            lines << d.KindTitle() + u':' + (d.Object1 ? d.Object1Text() : d.Object2Text());
        }
        lines.sort();
        return lines;
    }

    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPcbModuleServed> Module{new TPcbModuleServed};
    atlasdesk::TProject Project{eIdProjectBoardLevel};
    std::vector<std::unique_ptr<atlasdesk::TSourceDocument>> Documents;
    atlasdesk::TDifferenceManager Manager;
};

TEST_F(PcbPhysicalComparison, ACopyWithTracksMovedDiffersInThoseTracksAlone) {
    SKIP_WITHOUT_DEMO();
    const QString folder = testing_support::MakeTempDir();
    const QByteArray original = testing_support::ReadFile(DemoFolder() + QStringLiteral("/pic_programmer.kicad_pcb"));
    const QString a = testing_support::WriteFile(folder + QStringLiteral("/a.kicad_pcb"), original);
    EXPECT_TRUE(Compare(a, a).isEmpty()) << Compare(a, a).join(u'\n').toStdString();

    // In the copy: the first track of two nets moved by 1 mm, and one line of the board's
    // outline (a track of no net) moved too.
    QByteArray moved = original;
    QStringList movedNets;
    const std::unique_ptr<TPcbBoard> board = ReadKicadBoard(a, original);
    static const QRegularExpression segment(
        QStringLiteral(R"(\(segment \(start ([-0-9.]+) ([-0-9.]+)\) \(end ([-0-9.]+) ([-0-9.]+)\)(.*\(net (\d+)\)))"));
    std::set<QString> nets;
    qsizetype from = 0;
    for (int n = 0; n < 2;) {
        const QRegularExpressionMatch m = segment.match(QString::fromUtf8(moved), from);
        ASSERT_TRUE(m.hasMatch());
        from = m.capturedEnd();
        const QString net = m.captured(6);
        if (!nets.insert(net).second) continue;
        const QString shifted = QStringLiteral("(segment (start %1 %2) (end %3 %4)%5")
                                    .arg(m.captured(1).toDouble() + 1)
                                    .arg(m.captured(2))
                                    .arg(m.captured(3).toDouble() + 1)
                                    .arg(m.captured(4), m.captured(5));
        moved.replace(m.captured(0).toUtf8(), shifted.toUtf8());
        movedNets << board->NetNumbered(net.toInt())->Name;
        ++n;
    }
    const QByteArray edge = "(gr_line (start 73.66 139.7) (end 73.66 40.64) (layer \"Edge.Cuts\")";
    ASSERT_EQ(moved.count(edge), 1);
    moved.replace(edge, "(gr_line (start 72.66 139.7) (end 72.66 40.64) (layer \"Edge.Cuts\")");
    const QString b = testing_support::WriteFile(folder + QStringLiteral("/b.kicad_pcb"), moved);

    // The copper of the moved tracks is their nets' (a net's tracks are read with it); the
    // outline's line is a track of its own, changed.
    QStringList expected{QStringLiteral("Changed PCB Objects:Track Track (No Net) on Edge.Cuts")};
    for (const QString& net : movedNets)
        expected << QStringLiteral("Changed PCB Objects:Net ") + net;
    expected.sort();
    EXPECT_EQ(Compare(a, b).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // Both ways alike.
    EXPECT_EQ(Compare(b, a).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

} // namespace pcb_board_changes_test
