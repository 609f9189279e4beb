// "Update From PCB Libraries" on a copy of the KiCad demo project in the running program: the
// project library's copy of RV2X4 has larger pads than the board's RV1, which was placed from
// it. With the board current, "DocumentOptions" Action=PCBLibrarySynch compares the board's
// footprints with their library copies (which the PCB editor reads), lists RV1 as differing,
// and its change order replaces RV1 with the library's footprint; KiCad's own pcbnew module
// reads the saved board and finds RV1 with its pads on the nets they were on. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_kicad_pcb_library_update_test {

class TUser : public host_driver::TModalSteps {
public:
    // The part whose row is chosen, and the name the screenshots take.
    explicit TUser(QString ADesignator = QStringLiteral("RV1"),
                   QString AShot = QStringLiteral("update-from-pcb-libraries-kicad"))
        : FDesignator(std::move(ADesignator))
        , FShot(std::move(AShot)) {}
    QString Summary, Details;
    QStringList Boxes;

private:
    void Step() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                Boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
        At("PCBLibraryUpdateOptionsForm", 0, nullptr, [](QWidget& w) { Click(w, "Btn_OK"); });
        At("PCBLibUpdateForm", 0, nullptr, [this](QWidget& w) {
            if (auto* intro = w.findChild<QLabel*>(QStringLiteral("Label_Intro"))) Summary = intro->text();
            w.resize(1000, 600);
            // The part's row chosen, so that its differences are listed.
            for (QAbstractItemView* view : w.findChildren<QAbstractItemView*>()) {
                const QAbstractItemModel* model = view->model();
                for (int r = 0; model && r < model->rowCount(); ++r)
                    if (model->index(r, 1).data().toString() == FDesignator)
                        view->setCurrentIndex(model->index(r, 1));
            }
            QApplication::processEvents();
            if (auto* details = w.findChild<QLabel*>(QStringLiteral("Label_DifferenceDetails")))
                Details = details->text();
            SaveScreenshot(w, FShot);
            Click(w, "Button_CreateECO");
        });
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1000, 360);
            QApplication::processEvents();
            SaveScreenshot(w, QString(FShot).replace(QLatin1String("-kicad"), QLatin1String("-eco-kicad")));
            Click(w, "Button_Close");
        });
    }
    QString FDesignator, FShot;
};

// The board/library comparison and its update run on the demo's board in the running program,
// with the board current; the user's part played by User.
void RunPcbLibrarySynch(const host_driver::TKicadDemoCopy& Demo, const QString& Board) {
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("Shelvane")));
        client.OpenDocumentsNamed({Demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk"), Demo.Sheet, Board});
        client.SetCurrentView(
            InterfacePtr<IServerDocumentView>(new host_driver::TFocusedDocumentView(Board)));
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=PCBLibrarySynch");
        rackmere::FreeMainForm();
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

// What the user met: no problem, no message box, the three windows in their order.
void ExpectTheThreeWindows(TUser& User) {
    EXPECT_EQ(User.Problems.join(u'|').toStdString(), "");
    // The devices view's notice that this program folder has no JTAG library is no part of it.
    User.Boxes.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(User.Boxes.join(u'\n').toStdString(), "");
    EXPECT_EQ(User.Done.join(u'|').toStdString(),
              "PCBLibraryUpdateOptionsForm 0|PCBLibUpdateForm 0|ChangeManagementForm 0");
}

} // namespace host_kicad_pcb_library_update_test

TEST(HostKicadPcbLibraryUpdateChild, DISABLED_AFootprintWhoseLibraryCopyChangedIsReplaced) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString board = demo.Folder + QStringLiteral("/pic_programmer.kicad_pcb");
    const QString library = demo.Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/RV2X4.kicad_mod");
    // The library's RV2X4 gets larger pads since the board placed it.
    static const QRegularExpression padSize(
        QStringLiteral(R"(\(pad ("?\d+"?) (thru_hole|smd) (\w+) (\(at [^)]*\)) \(size [^)]*\))"));
    const QString larger = QString::fromUtf8(testing_support::ReadFile(library))
                               .replace(padSize, QStringLiteral("(pad \\1 \\2 \\3 \\4 (size 3.3 3.3)"));
    ASSERT_NE(larger.toUtf8(), testing_support::ReadFile(library));
    testing_support::WriteFile(library, larger.toUtf8());
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    host_kicad_pcb_library_update_test::TUser user;
    host_kicad_pcb_library_update_test::RunPcbLibrarySynch(demo, board);
    host_kicad_pcb_library_update_test::ExpectTheThreeWindows(user);
    // RV1 alone differs; the footprints of libraries that are not installed here are not found.
    EXPECT_TRUE(user.Summary.startsWith(QLatin1String("1 Component footprint do not match")))
        << user.Summary.toStdString();
    EXPECT_EQ(user.Details.toStdString(), "Difference Details For RV1 (RV2X4)");

    // KiCad's own reader: RV1 is the library's RV2X4 with its larger pads, on RV1's nets.
    QString read, errors;
    const int status =
        host_driver::RunPcbnewScript("pcbnew_footprint.py", {board, QStringLiteral("RV1")}, read, errors);
    if (status == 3) {
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << errors.toStdString()
                  << "): install Debian's kicad package to check the saved board with it\n";
        return;
    }
    ASSERT_EQ(status, 0) << errors.toStdString();
    EXPECT_EQ(read.toStdString(),
              "footprints:RV2X4\n1\tNet-(R15-Pad1)\n2\tNet-(RV1-Pad2)\n3\tNet-(R16-Pad1)");
    EXPECT_EQ(testing_support::ReadFile(board).count("(size 3.3 3.3)"), 3) << "RV1's pads are the library's";
}

TEST(HostKicadPcbLibraryUpdateRun, AFootprintWhoseLibraryCopyChangedIsReplacedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadPcbLibraryUpdateChild.DISABLED_AFootprintWhoseLibraryCopyChangedIsReplaced"),
        QString());
}

// JP1, the demo board's solder jumper, lies on the bottom side. Its library copy (the project's
// library table points its library at one of the test's, drawn for the top with pads and
// drawings off the centre, so that a wrong flip shows) differs from it; the update replaces it,
// and KiCad's pcbnew reads the saved JP1 on the bottom layers, with its pads on the nets they
// were on, just where pcbnew itself puts the library's footprint when it flips it into JP1's
// place on the board as it was.
TEST(HostKicadPcbLibraryUpdateChild, DISABLED_ABottomSideFootprintIsReplacedFlippedOver) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString board = demo.Folder + QStringLiteral("/pic_programmer.kicad_pcb");
    const QString name = QStringLiteral("SolderJumper-2_P1.3mm_Open_TrianglePad1.0x1.5mm");
    const QString library = demo.Folder + QStringLiteral("/libs/jumpers.pretty");
    testing_support::WriteFile(
        library + u'/' + name + QStringLiteral(".kicad_mod"),
        "(footprint \"SolderJumper-2_P1.3mm_Open_TrianglePad1.0x1.5mm\" (layer \"F.Cu\")\n"
        "  (attr smd)\n"
        "  (fp_text reference \"REF**\" (at 0.4 -1.8 10) (layer \"F.SilkS\")\n"
        "    (effects (font (size 1 1) (thickness 0.15))))\n"
        "  (fp_text value \"SolderJumper\" (at 0 1.9) (layer \"F.Fab\") (effects (font (size 1 1))))\n"
        "  (fp_line (start -1.4 -1) (end 1.9 -1.3) (layer \"F.SilkS\") (width 0.12))\n"
        "  (fp_line (start -1.65 1.25) (end 1.65 1.25) (layer \"F.CrtYd\") (width 0.05))\n"
        "  (pad \"1\" smd rect (at -0.75 0.3) (size 0.9 1.4) (layers \"F.Cu\" \"F.Mask\"))\n"
        "  (pad \"2\" smd roundrect (at 0.8 -0.25 20) (size 0.9 1.4) (layers \"F.Cu\" \"F.Mask\")\n"
        "    (roundrect_rratio 0.25))\n"
        ")\n");
    // The project's table names the jumpers' library the test's.
    const QString table = demo.Folder + QStringLiteral("/fp-lib-table");
    QByteArray tableText = testing_support::ReadFile(table);
    const QByteArray jumper = "(uri ${KICAD6_FOOTPRINT_DIR}/Jumper.pretty)";
    ASSERT_TRUE(tableText.contains(jumper));
    testing_support::WriteFile(table, tableText.replace(jumper, "(uri ${KIPRJMOD}/libs/jumpers.pretty)"));
    ASSERT_TRUE(testing_support::ReadFile(board).contains(
        "(footprint \"Jumper:SolderJumper-2_P1.3mm_Open_TrianglePad1.0x1.5mm\" (layer \"B.Cu\")"));
    const QString before =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/before.kicad_pcb"),
                                   testing_support::ReadFile(board));
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    host_kicad_pcb_library_update_test::TUser user(QStringLiteral("JP1"),
                                                   QStringLiteral("update-from-pcb-libraries-bottom-kicad"));
    host_kicad_pcb_library_update_test::RunPcbLibrarySynch(demo, board);
    host_kicad_pcb_library_update_test::ExpectTheThreeWindows(user);
    EXPECT_TRUE(user.Summary.startsWith(QLatin1String("1 Component footprint do not match")))
        << user.Summary.toStdString();
    EXPECT_EQ(user.Details.toStdString(), ("Difference Details For JP1 (" + name + ")").toStdString());
    EXPECT_TRUE(testing_support::ReadFile(board).contains("(at -0.75 -0.3")) << "JP1's first pad, flipped";

    QString read, errors;
    const int status =
        host_driver::RunPcbnewScript("pcbnew_footprint.py", {board, QStringLiteral("JP1")}, read, errors);
    if (status == 3) {
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << errors.toStdString()
                  << "): install Debian's kicad package to check the saved board with it\n";
        return;
    }
    ASSERT_EQ(status, 0) << errors.toStdString();
    EXPECT_EQ(read.toStdString(), ("Jumper:" + name + "\n1\tVCC\n2\t/pic_sockets/VCC_PIC").toStdString());
    QString saved, flipped;
    ASSERT_EQ(
        host_driver::RunPcbnewScript("pcbnew_flipped.py", {board, QStringLiteral("JP1")}, saved, errors), 0)
        << errors.toStdString();
    ASSERT_EQ(host_driver::RunPcbnewScript("pcbnew_flipped.py",
                                           {before, QStringLiteral("JP1"), library, name}, flipped, errors),
              0)
        << errors.toStdString();
    // On the bottom layers: the board calls its B.Cu "bottom_layer".
    EXPECT_TRUE(saved.startsWith(QLatin1String("bottom_layer\n"))) << saved.toStdString();
    EXPECT_EQ(saved.count(QLatin1String(" B.Mask,bottom_layer")), 2) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String("\nB.Silkscreen "))) << saved.toStdString();
    EXPECT_EQ(saved.toStdString(), flipped.toStdString());
}

TEST(HostKicadPcbLibraryUpdateRun, ABottomSideFootprintIsReplacedFlippedOverInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadPcbLibraryUpdateChild.DISABLED_ABottomSideFootprintIsReplacedFlippedOver"),
        QString());
}
