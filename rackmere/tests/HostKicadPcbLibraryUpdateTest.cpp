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
            // RV1's row chosen, so that its differences are listed.
            for (QAbstractItemView* view : w.findChildren<QAbstractItemView*>()) {
                const QAbstractItemModel* model = view->model();
                for (int r = 0; model && r < model->rowCount(); ++r)
                    if (model->index(r, 1).data().toString() == QLatin1String("RV1"))
                        view->setCurrentIndex(model->index(r, 1));
            }
            QApplication::processEvents();
            if (auto* details = w.findChild<QLabel*>(QStringLiteral("Label_DifferenceDetails")))
                Details = details->text();
            SaveScreenshot(w, QStringLiteral("update-from-pcb-libraries-kicad"));
            Click(w, "Button_CreateECO");
        });
        At("ChangeManagementForm", 0, nullptr, [](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1000, 360);
            QApplication::processEvents();
            SaveScreenshot(w, QStringLiteral("update-from-pcb-libraries-eco-kicad"));
            Click(w, "Button_Close");
        });
    }
};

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
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    host_kicad_pcb_library_update_test::TUser user;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("Shelvane")));
        client.OpenDocumentsNamed({demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet, board});
        client.SetCurrentView(
            InterfacePtr<IServerDocumentView>(new host_driver::TFocusedDocumentView(board)));
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=PCBLibrarySynch");
        rackmere::FreeMainForm();
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
    // The devices view's notice that this program folder has no JTAG library is no part of it.
    user.Boxes.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(user.Boxes.join(u'\n').toStdString(), "");
    EXPECT_EQ(user.Done.join(u'|').toStdString(),
              "PCBLibraryUpdateOptionsForm 0|PCBLibUpdateForm 0|ChangeManagementForm 0");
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
