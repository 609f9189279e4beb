// A digital-I/O application whose file is made from the design, in the running host on the
// simulated board: the FPGA project opened in the workspace links the board's FPGA, its
// structure gives the application core the component whose configuration names the
// script project (SubProjectPath, relative to the component's document), and the
// application's entry runs that project's start procedure in the real scripting plug-in.
// A design whose path leads out of its folder runs nothing and says why.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/dio/Form_SignalLinksEditor.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DesignSignalTexts.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

using namespace rackmere;

namespace {

constexpr int cStepTimeout = 60000;

// The board's six soft devices come first; the application follows them.
constexpr int32_t cApplicationDevice = 6;
constexpr int32_t cBoardBank = 4;
const QString cSoftDevices = u"DIO_APPLICATION"_qs;

// The soft chain as the JTAG library names it, so that the design's cores match it.
const char* const cSoftChain[] = {"GenericDevice", "FRQCNT2",    "CLKGEN",
                                  "TERMINAL",      "DIGITAL_IO", "CROSSPOINT_SWITCH"};
const char* const cApplicationName = "TESSAPLEX_INTERFACE";
// The design's FPGA: the board's own, as its driver names it.
const QString cFpga = u"TESSAPLEX_FPGA"_qs;

// The design: an FPGA project whose configuration targets the board's FPGA, and its sheet,
// whose parts the compile writes into the project's structure (one core a soft device, in
// chain order; the application's part carries the application's configuration, nested as
// the schematic holds it). The script project lies at SubProjectPath; a test that moves it
// out of the design's folder puts it there.
struct TDesign {
    QString Folder;
    QString Project;
    QString Report;
};

using TFields = std::vector<std::pair<QByteArray, QByteArray>>;

// A part on the sheet: a JTAG device of the design at its chain position, with the fields
// given beside those.
QByteArray SheetPart(const QByteArray& ADesignator, const QByteArray& ALibrary, int32_t AOrder,
                     TFields AFields) {
    const QByteArray at = QByteArray::number(30 + 25 * AOrder) + " 60 0";
    AFields.insert(AFields.begin(), {{"KORVO_CORE", "Instrument"},
                                     {"KORVO_JTAG_DEVICE", "True"},
                                     {"KORVO_JTAG_ORDER", QByteArray::number(AOrder)}});
    QByteArray part = "  (symbol (lib_id \"design:" + ALibrary + "\") (at " + at + ") (unit 1)\n" +
                      "    (uuid 5d10a000-0000-4000-8000-0000000000" + QByteArray::number(10 + AOrder) +
                      ")\n    (property \"Reference\" \"" + ADesignator + "\" (id 0) (at " + at +
                      "))\n    (property \"Value\" \"" + ALibrary + "\" (id 1) (at " + at + "))\n";
    int id = 4;
    for (const auto& [name, value] : AFields)
        part += "    (property \"" + name + "\" \"" + value + "\" (id " + QByteArray::number(id++) +
                ") (at " + at + ") (effects (font (size 1.27 1.27)) hide))\n";
    return part + "  )\n";
}

QString ScriptProjectFolder(const QString& AFolder, const QString& ASubProjectPath) {
    return QFileInfo(QDir(AFolder).absoluteFilePath(ASubProjectPath)).absolutePath();
}

void WriteScriptProject(const QString& AFolder, const QString& AReport) {
    QDir().mkpath(AFolder);
    testing_support::WriteFile(AFolder + u"/Blinker.PrjScr"_qs,
                               "[Design]\nVersion=1.0\n\n[Document1]\nDocumentPath=Main.pas\n\n"
                               "[Generic_Quillrun]\nStartProcName=Main.pas>Report\n");
    testing_support::WriteFile(AFolder + u"/Main.pas"_qs, uR"(procedure Report;
var F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'started from the design');
  CloseFile(F);
end;
)"_qs.arg(AReport)
                                                              .toUtf8());
}

// ADigitalIO: the fields of the digital-I/O core's part beside those of its chain position.
TDesign WriteDesign(const QString& ASubProjectPath, const QString& AFpgaName,
                    const TFields& ADigitalIO = {}) {
    TDesign design;
    const QString root = testing_support::MakeTempDir(u"design"_qs);
    design.Folder = root + u"/soc"_qs;
    QDir().mkpath(design.Folder);
    design.Report = root + u"/report.txt"_qs;

    testing_support::WriteFile(design.Folder + u"/Board.Constraint"_qs,
                               "Record=FileHeader|Id=JKW Constraints v1.0\n"
                               "Record=Constraint|TargetKind=Part|TargetId=" +
                                   AFpgaName.toUtf8() + "\n");
    design.Project =
        testing_support::WriteFile(design.Folder + u"/Soc.PrjFpg"_qs,
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.kicad_sch\r\n"
                                   "[Document2]\r\nDocumentPath=Board.Constraint\r\n"
                                   "[Configuration1]\r\nName=Board1\r\nConstraintFileCount=1\r\n"
                                   "ConstraintFilePath1=Board.Constraint\r\n");
    QByteArray symbols, parts;
    const auto add = [&](const QByteArray& ADesignator, const QByteArray& ALibrary, int32_t AOrder,
                         const TFields& AFields) {
        symbols += "    (symbol \"design:" + ALibrary + "\" (symbol \"" + ALibrary +
                   "_0_1\" (rectangle (start -5 5) (end 5 -5))))\n";
        parts += SheetPart(ADesignator, ALibrary, AOrder, AFields);
    };
    for (int32_t index = 0; index < int32_t(std::size(cSoftChain)); ++index)
        add("U" + QByteArray::number(index + 10), cSoftChain[index], index,
            QByteArray(cSoftChain[index]) == "DIGITAL_IO" ? ADigitalIO : TFields{});
    add("U_APP", cApplicationName, cApplicationDevice,
        {{"ConfiguratorName", "Custom_Instrument"},
         {"ConfigurationParameters", "ID[Blinker]{}StorageType[0]{}SubProjectPath[" +
                                         ASubProjectPath.toUtf8() + "]{}Storage[Blinker.DIOApp]"}});
    testing_support::WriteFile(design.Folder + u"/Top.kicad_sch"_qs,
                               "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n"
                               "  (lib_symbols\n" +
                                   symbols + "  )\n" + parts + ")\n");
    WriteScriptProject(ScriptProjectFolder(design.Folder, ASubProjectPath), design.Report);
    return design;
}

QTreeWidget* CoresTree() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* tree = window->findChild<QTreeWidget*>(u"Grid_KorvoCores"_qs)) return tree;
    return nullptr;
}

QString ReadText(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : u"<none>"_qs;
}

// The core of the board's application device (the board's port is the one with a soft chain).
InterfacePtr<IKorvoCore> ApplicationCore() {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (!port || port->GetSoftDeviceCount() <= cApplicationDevice) continue;
        const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(cApplicationDevice);
        return link ? link->GetKorvoCore() : nullptr;
    }
    return nullptr;
}

QString SoftChainText() {
    QStringList texts;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        for (int32_t i = 0; port && i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
            const InterfacePtr<IKorvoCore> core = link ? link->GetKorvoCore() : nullptr;
            texts << QString::number(p) + u'/' + QString::number(i) + u' ' + link->GetDeviceName() +
                         u" core "_qs +
                         (core
                              ? core->GetComponentDesignator() + u" in "_qs + core->GetComponentDocumentPath()
                              : u"none"_qs);
        }
    }
    return texts.join(u'\n');
}

} // namespace

TEST(HostDIOApplicationDesignChild, DISABLED_ApplicationMadeFromTheDesign) {
    const gui_fakes::TTrayScope tray(true);
    host_driver::TShownDialogs dialogs(true);
    const QString subProjectPath = qEnvironmentVariable("DIO_DESIGN_SUBPROJECT");
    const bool refused = qEnvironmentVariableIsSet("DIO_DESIGN_REFUSED");
    const TDesign design = WriteDesign(subProjectPath, cFpga);

    rackmere::FileExtensions_Create(testing_support::BinDir());
    host_driver::TDriverHost host(testing_support::SystemDir());
    host.Client().OpenDocumentsNamed({design.Project});
    ASSERT_TRUE(GetWorkspace() && GetWorkspace()->DM_GetProjectFromPath(design.Project));
    ASSERT_TRUE(GetWorkspace()->DM_GetProjectFromPath(design.Project)->DM_Compile());
    TMainForm* form = MainForm();
    ASSERT_NO_FATAL_FAILURE(host_driver::GoLive(form, dialogs.Shown));

    // The board's FPGA is linked to the design, so the application's core is the design's.
    InterfacePtr<IKorvoCore> core;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            core = ApplicationCore();
            return core && core->GetComponentDesignator() == u"U_APP"_qs;
        },
        cStepTimeout))
        << host_driver::DeviceNames(host_driver::AllHardDeviceLinks()).toStdString() << "\n"
        << SoftChainText().toStdString();
    EXPECT_EQ(core->GetComponentDocumentPath(), design.Folder + u"/Top.kicad_sch"_qs);

    // The devices view's cores tree shows the design with the application's component.
    form->ActionDevices->trigger();
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tree = CoresTree();
            for (int i = 0; tree && !row && i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->text(0) == u"Soc.PrjFpg"_qs) row = tree->topLevelItem(i);
            return row != nullptr;
        },
        cStepTimeout));
    QStringList designators;
    for (int i = 0; i < row->childCount(); ++i)
        designators << row->child(i)->text(0);
    EXPECT_TRUE(designators.contains(u"U_APP"_qs)) << designators.join(u',').toStdString();
    tree->expandAll();
    tree->window()->resize(1500, 800);
    tree->window()->show();
    QTest::qWait(300);
    if (!refused) gui_fakes::SaveShot(tree->window(), u"HostDIOApplicationDesign_DevicesView"_qs);

    // The application's entry runs the design's script project's start procedure.
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cApplicationDevice));
    if (refused) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, cStepTimeout));
        EXPECT_TRUE(dialogs.Shown.join(u'\n').contains(u"outside the design's folder"_qs))
            << dialogs.Shown.join(u'\n').toStdString();
        QTest::qWait(500);
        EXPECT_EQ(ReadText(design.Report), u"<none>"_qs) << "nothing outside the design ran";
        dialogs.Shown.clear();
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadText(design.Report) != u"<none>"_qs; }, cStepTimeout))
            << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_EQ(ReadText(design.Report), u"started from the design"_qs);
        // The application's file was made from the design, in the project's output folder.
        const InterfacePtr<IProject> project = GetWorkspace()->DM_GetProjectFromPath(design.Project);
        ASSERT_TRUE(project);
        const QString made = QDir(project->DM_GetOutputPath()).filePath(u"Blinker.DIOApp"_qs);
        EXPECT_TRUE(QFileInfo(made).isFile()) << made.toStdString();
        // The board's bank, chosen from the tray, goes into the rack as the design's component.
        // Its signals would come from the instruments the design's configurators describe;
        // with no configurator module loaded the file made from the design lists none.
        TInstrumentHolderForm& rack = *form->Manager->Rack();
        const size_t before = rack.Tiles.size();
        ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cBoardBank));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == before + 1; }, cStepTimeout))
            << dialogs.Shown.join(u'\n').toStdString();
        QApplication::processEvents();
        gui_fakes::SaveShot(rack.Tiles.back(), u"HostDIOApplicationDesign_Bank"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(host_driver::GoOffline(form));
    // The design's own project is the user's: going off line leaves it where it is.
    EXPECT_TRUE(
        QFileInfo::exists(ScriptProjectFolder(design.Folder, subProjectPath) + u"/Blinker.PrjScr"_qs));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

// The form designer's links editor takes the design signals of the FPGA project that holds
// the form's script project: the user links the script project to the design's digital-I/O
// core as its sub-project (the structure's "Set Sub Project"), the board's FPGA is linked to
// the design, and a reimport lists the core's signals as its configuration names them.
TEST(HostDIOApplicationDesignChild, DISABLED_TheLinksEditorTakesTheDesignsDigitalIOSignals) {
    const gui_fakes::TTrayScope tray(true);
    host_driver::TShownDialogs dialogs(true);
    const TDesign design =
        WriteDesign(u"app/Blinker.PrjScr"_qs, cFpga,
                    {{"ConfigurationParameters",
                      "ID[3]{}Input0Name[KEYS{1}3..0{2}]{}Input0InitValue[5]{}Input2Name[LOST]{}"
                      "Output0Name[LEDS{1}7..0{2}]"}});
    const QString script = design.Folder + u"/app/Blinker.PrjScr"_qs;
    rackmere::FileExtensions_Create(testing_support::BinDir());
    host_driver::TDriverHost host(testing_support::SystemDir());
    host.Client().OpenDocumentsNamed({design.Project});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(design.Project);
    ASSERT_TRUE(project && project->DM_Compile());
    TMainForm* form = MainForm();
    ASSERT_NO_FATAL_FAILURE(host_driver::GoLive(form, dialogs.Shown));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const InterfacePtr<IKorvoCore> core = ApplicationCore();
            return core && core->GetComponentDesignator() == u"U_APP"_qs;
        },
        cStepTimeout))
        << "the board's FPGA is linked to the design";

    // The script project becomes the digital-I/O core's sub-project, as the structure's pop-up
    // menu sets it.
    workspace->DM_SetRightClickCompStructure(design.Project, u"DIGITAL_IO"_qs,
                                             u"\\5d10a000-0000-4000-8000-000000000014"_qs);
    host.SendCommand("Atlasdesk:SetSubProject", u"ActionParameter="_qs + script);
    ASSERT_EQ(project->DM_OwnedProjectCount(), 1) << dialogs.Shown.join(u'\n').toStdString();
    const InterfacePtr<IProject> owned = project->DM_OwnedProjects(0);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->DM_ProjectFullPath(), script);

    // The links editor of a form of that project imports the design's signals.
    owned->DM_SetAsCurrentProject();
    QObject designed;
    designed.setProperty("DesignMode", true);
    TSignalLinksEditorForm editor(new TSignalLinkManager(&designed));
    editor.ReimportDesign();
    ASSERT_EQ(editor.DesignInstruments().size(), 1u) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::DesignInstrumentText(*editor.DesignInstruments().front()),
              u"U14 (ID = 3): in KEYS[3..0]=5, out LEDS[7..0]=0"_qs);
    EXPECT_EQ(editor.List_DesignSignals->topLevelItemCount(), 1);

    // The user splits the keys into one link a bit, and adds an output link through the link
    // dialog, whose new row offers the design's outputs.
    for (QTreeWidgetItem* item :
         editor.List_DesignSignals->findItems(u"KEYS[3..0]"_qs, Qt::MatchExactly | Qt::MatchRecursive))
        item->setSelected(true);
    ASSERT_TRUE(editor.actSplitSel->isEnabled());
    editor.actSplitSel->trigger();
    QString offered;
    const testing_support::TWhenWindowShows dialog(
        [](QWidget& Window) { return Window.objectName() == u"EditSignalLinkForm"_qs; },
        [&](QWidget& Window) {
            Window.findChild<QLineEdit*>(u"Edit_Name"_qs)->setText(u"Lamps"_qs);
            Window.findChild<QAbstractButton*>(u"Button_AddSignalChunk"_qs)->click();
            if (auto* signal = Window.findChild<QComboBox*>(u"Combo_SignalName"_qs))
                offered = signal->currentText();
            Window.findChild<QAbstractButton*>(u"Button_OK"_qs)->click();
        });
    editor.actAddOutputVirtual->trigger();
    EXPECT_EQ(dialog.Shown, 1);
    EXPECT_EQ(offered, u"U14:LEDS"_qs);
    QStringList links;
    for (TIOSignalLink* link : editor.Links())
        links << (link->IsInput() ? u"in "_qs : u"out "_qs) + link->GetCompoundSignalName();
    EXPECT_EQ(links.join(u", "_qs).toStdString(),
              "in U14:KEYS[3], in U14:KEYS[2], in U14:KEYS[1], in U14:KEYS[0], out U14:LEDS[7..0]");
    // Each row shows its kind's picture: the instrument, an input, an output.
    EXPECT_FALSE(editor.List_DesignSignals->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(editor.List_VirtualSignals->topLevelItem(0)->icon(0).isNull());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    gui_fakes::SaveShot(&editor, u"HostDIOApplicationDesign_SignalLinks"_qs);
    ASSERT_NO_FATAL_FAILURE(host_driver::GoOffline(form));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

namespace {

void RunDesignScenario(const QString& ASubProjectPath, bool ARefused) {
    qputenv("DIO_DESIGN_SUBPROJECT", ASubProjectPath.toUtf8());
    if (ARefused) qputenv("DIO_DESIGN_REFUSED", "1");
    host_driver::RunChildScenario(u"HostDIOApplicationDesignChild.DISABLED_ApplicationMadeFromTheDesign"_qs,
                                  QString(), u"1"_qs, QString(), cSoftDevices);
    qunsetenv("DIO_DESIGN_REFUSED");
    qunsetenv("DIO_DESIGN_SUBPROJECT");
}

} // namespace

TEST(HostDIOApplicationDesign, TheLinksEditorTakesTheDesignsDigitalIOSignals) {
    host_driver::RunChildScenario(
        u"HostDIOApplicationDesignChild.DISABLED_TheLinksEditorTakesTheDesignsDigitalIOSignals"_qs, QString(),
        u"1"_qs, QString(), cSoftDevices);
}

TEST(HostDIOApplicationDesign, TheDesignsScriptProjectRunsFromTheApplicationsEntry) {
    RunDesignScenario(u"app/Blinker.PrjScr"_qs, false);
}

// A path that leads out of the design's folder would run a project the design does not
// hold.
TEST(HostDIOApplicationDesign, AScriptProjectOutsideTheDesignsFolderIsRefusedAndSaysWhy) {
    RunDesignScenario(u"../elsewhere/Blinker.PrjScr"_qs, true);
}
