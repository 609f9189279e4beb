// A digital-I/O application in the running host on the simulated board: its file comes
// from the application core's memory through the devices view, the JTAG library, the
// cable layer and TessaplexSim.so, with its script project inside or fetched from cloud
// storage (a local server that checks each request's signature). The configurable bank it
// names shows in the rack with the application's signals, and the instruments whose viewer
// style is a script run their start-up procedures in the real scripting plug-in on the real
// workspace: a procedure that fills the memory instrument the application names, and a
// script form for one bank; the application's own entry runs the procedure the user picks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <typeinfo>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "sim/TessaplexSimExports.h"
#include "testing/LocalHttpServer.h"
#include "testing/StorageSignature.h"
#include "testing/TessapackFixture.h"
#include "testing/TestSupport.h"

using namespace rackmere;

namespace {

constexpr int cStepTimeout = 60000;

// The board's six soft devices come first (its configurable bank at 4); the test's follow
// in the order it names them.
constexpr int32_t cApplicationBank = 4;
constexpr int32_t cApplicationDevice = 6;
constexpr int32_t cScriptFormBank = 7;
constexpr int32_t cScratchMemory = 8;
const QString cSoftDevices = u"DIO_APPLICATION:%1,DIGITAL_IO@1,RAM_10x32@2"_qs;

// The application's instruments: the board's own bank (number 0) with the application's
// signals, a bank that is a script form, and the memory instrument a procedure fills.
const QByteArray cInstruments =
    "[0]\nDesignator=U_APP_IO\n"
    "Configuration=Input0Name=Keys|Input0Width=4|Output0Name=Lamps|Output0Width=4\n"
    "ViewerStyle=Default\n"
    "[1]\nDesignator=U_APP_PANEL\nViewerStyle=Script Form\nStartUpProc=Panel>ShowPanel\n"
    "[2]\nDesignator=U_APP_SCRATCH\nViewerStyle=script procedure\nStartUpProc=Main>FillScratch\n";

const char* const cPanelForm = R"(object FormPanel: TFormPanel
  Left = 100
  Top = 100
  Width = 360
  Height = 120
  Caption = 'Blinker panel'
  FormKind = fkNormal
  object LabelState: TLabel
    Left = 16
    Top = 16
    Width = 320
    Height = 20
    Caption = 'not run yet'
  end
end
)";

// The application's script project: a unit whose procedure fills the memory instrument the
// application names and reports to AReport, and a form unit.
testing_support::TTessapackEntries ProjectEntries(const QString& AReport) {
    const QString main = uR"(procedure FillScratch;
var I, B, K, F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  I := MemoryInstrumentManager.GetMemoryInstrumentByDesignator('U_APP_SCRATCH');
  if I = nil then
    Writeln(F, 'no instrument')
  else
  begin
    B := AllocateByteArray(4);
    for K := 0 to 3 do SetByteArrayElement(B, K, K + 160);
    I.Write(B, 16, 4);
    FreeByteArray(B);
    Writeln(F, 'filled ' + I.GetDesignator);
  end;
  CloseFile(F);
end;
)"_qs.arg(AReport);
    const QByteArray panel = "procedure ShowPanel;\nbegin\n  FormPanel.LabelState.Caption := "
                             "'Started by the application';\nend;\n";
    const QByteArray project = "[Design]\nVersion=1.0\n\n[Document1]\nDocumentPath=Main.pas\n\n"
                               "[Document2]\nDocumentPath=Panel.pas\n";
    return {{u"app/Blinker.PrjScr"_qs, project},
            {u"app/Main.pas"_qs, main.toUtf8()},
            {u"app/Panel.pas"_qs, panel},
            {u"app/Panel.dfm"_qs, cPanelForm}};
}

// The application file as the core's memory holds it, with its project inside (storage
// type 1) or with the project in cloud storage (2).
QByteArray ApplicationFile(const QString& AReport, int AStorageType) {
    testing_support::TTessapackEntries entries{
        {u"config"_qs, "ID=Blinker|StorageType=" + QByteArray::number(AStorageType)},
        {u"instruments"_qs, cInstruments}};
    if (AStorageType == 1)
        for (const auto& entry : ProjectEntries(AReport))
            entries.push_back(entry);
    return testing_support::MakeTessapack(entries);
}

QString WriteApplicationFile(const QString& AFolder, const QByteArray& AData) {
    const QString file = AFolder + u"/Blinker.DIOApp"_qs;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(AData);
    return file;
}

const QString cKeyId = u"AKIAHOSTTESTEXAMPLE"_qs;
const QString cSecret = u"host/Test+Secret/Key/ForTheLocalServer"_qs;

// The instrument widgets are the driver module's: the same class here reads them once the
// type's name says it is one.
QStringList SignalLabels(QWidget* ATile) {
    QStringList texts;
    for (QWidget* widget : ATile->findChildren<QWidget*>(u"Label_Signal"_qs))
        if (std::strcmp(typeid(*widget).name(), typeid(TInstrumentLabel).name()) == 0)
            texts << static_cast<TInstrumentLabel*>(widget)->text().trimmed();
    return texts;
}

QWidget* TileWithSignal(TInstrumentHolderForm& ARack, const QString& ASignal) {
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles)
        if (SignalLabels(tile).contains(ASignal)) return tile;
    return nullptr;
}

QWidget* VisibleWindow(const QString& ATitle) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == ATitle) return window;
    return nullptr;
}

QString ReadText(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : u"<none>"_qs;
}

} // namespace

TEST(HostDIOApplicationChild, DISABLED_ApplicationFromTheCoresMemory) {
    const gui_fakes::TTrayScope tray(true);
    host_driver::TShownDialogs dialogs(true);
    // Cloud storage as the user sets it, when the application's project is kept there.
    const QString endpoint = qEnvironmentVariable("DIO_APPLICATION_ENDPOINT");
    if (!endpoint.isEmpty()) {
        TRegistryBatch writes(HKEY_CURRENT_USER);
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(u"\\Software\\Varnox2004\\DIOApplication\\AmazonS3"_qs, true));
        for (const auto& [name, value] :
             {std::pair{u"Endpoint"_qs, endpoint}, std::pair{u"Bucket"_qs, u"dioapps"_qs},
              std::pair{u"AccountLabel"_qs, u"Bench"_qs}, std::pair{u"AccessKeyId"_qs, cKeyId},
              std::pair{u"SecretAccessKey"_qs, cSecret}})
            registry.WriteString(name, value);
    }
    // The document kinds of file names, as the program body reads them before its client.
    rackmere::FileExtensions_Create(testing_support::BinDir());
    host_driver::TDriverHost host(testing_support::SystemDir());
    TMainForm* form = MainForm();
    ASSERT_NO_FATAL_FAILURE(host_driver::GoLive(form, dialogs.Shown));
    TInstrumentHolderForm& rack = *form->Manager->Rack();

    // The board's bank is the application's instrument 0: its rows are the application's
    // signals. The script-form bank and the scripted memory instrument have no panel.
    // With an application on the board, its banks and memory instruments wait for the user:
    // the rack has the board's other instruments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 3; }, cStepTimeout)) << rack.Tiles.size();
    QTest::qWait(500);
    EXPECT_EQ(rack.Tiles.size(), 3u) << "counter, generator and terminal";
    QWidget* tile = nullptr;
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cApplicationBank));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (tile = TileWithSignal(rack, u"Keys"_qs)) != nullptr; }, cStepTimeout))
        << rack.Tiles.size() << " tiles; " << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(SignalLabels(tile), (QStringList{u"Keys"_qs, u"Lamps"_qs}));
    EXPECT_EQ(rack.Tiles.size(), 4u);
    gui_fakes::SaveShot(tile, u"HostRack_DIOApplicationBank"_qs);

    const QString report = qEnvironmentVariable("DIO_APPLICATION_REPORT");
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the scripting plug-in";

    // The memory instrument's custom action runs its start-up procedure, which finds the
    // instrument by the designator the application gives it and fills four bytes.
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cScratchMemory));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadText(report) != u"<none>"_qs; }, cStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(ReadText(report), u"filled U_APP_SCRATCH"_qs) << dialogs.Shown.join(u'\n').toStdString();
    const HMODULE simulator =
        LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
    const auto readMemory = reinterpret_cast<TTessaplexSim_ReadCoreMemory>(
        GetProcAddress(simulator, "TessaplexSim_ReadCoreMemory"));
    ASSERT_TRUE(readMemory);
    uint8_t bytes[4] = {};
    ASSERT_EQ(readMemory(0, cScratchMemory, 16, bytes, 4), 0);
    // The simulator answers a word lane 0 first; the instrument's buffers hold the most
    // significant byte first.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 4).toHex(), QByteArray("a3a2a1a0"));

    // The application's own entry runs its start procedure; its project stores none, so the
    // user picks one in "Select Item To Run".
    QFile::remove(report);
    bool picked = false;
    QTimer pick;
    pick.setInterval(50);
    pick.callOnTimeout([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->objectName() != u"Form_RunScriptParameters"_qs) continue;
            auto* tree = window->findChild<QTreeWidget*>(u"tvProcedures"_qs);
            auto* ok = window->findChild<QAbstractButton*>(u"btnOk"_qs);
            const QList<QTreeWidgetItem*> found =
                tree ? tree->findItems(u"FillScratch"_qs, Qt::MatchExactly | Qt::MatchRecursive)
                     : QList<QTreeWidgetItem*>();
            if (found.isEmpty() || !ok) continue;
            tree->setCurrentItem(found.first());
            gui_fakes::SaveShot(window, u"HostDIOApplication_SelectItemToRun"_qs);
            picked = true;
            ok->click();
        }
    });
    pick.start();
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cApplicationDevice));
    pick.stop();
    EXPECT_TRUE(picked) << "Select Item To Run offered the application's procedures";
    EXPECT_EQ(ReadText(report), u"filled U_APP_SCRATCH"_qs) << dialogs.Shown.join(u'\n').toStdString();

    // The script-form bank's custom action opens the application's form in the host.
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cScriptFormBank));
    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = VisibleWindow(u"Blinker panel"_qs)) != nullptr; },
                                cStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    auto* label = panel->findChild<QLabel*>(u"LabelState"_qs);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), u"Started by the application"_qs);
    const QString project = quillrun->GetRunningProjectFileName();
    EXPECT_TRUE(project.endsWith(
        (endpoint.isEmpty() ? u"/app/Blinker.PrjScr"_qs : u"/external-storage/app/Blinker.PrjScr"_qs)))
        << project.toStdString();
    QApplication::processEvents();
    gui_fakes::SaveShot(panel, u"HostDIOApplication_ScriptForm"_qs);
    panel->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return quillrun->GetRunningProjectFileName().isEmpty(); }, cStepTimeout));

    // Off line, the application lets go of its working folder and its project.
    ASSERT_NO_FATAL_FAILURE(host_driver::GoOffline(form));
    EXPECT_FALSE(QFileInfo::exists(project)) << project.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostDIOApplication, AnApplicationFromTheCoresMemoryShowsItsBankAndRunsItsProceduresInTheHost) {
    const QString folder = testing_support::MakeTempDir(u"application"_qs);
    const QString report = folder + u"/report.txt"_qs;
    const QString file = WriteApplicationFile(folder, ApplicationFile(report, 1));
    qputenv("DIO_APPLICATION_REPORT", report.toUtf8());
    host_driver::RunChildScenario(u"HostDIOApplicationChild.DISABLED_ApplicationFromTheCoresMemory"_qs,
                                  QString(), u"1"_qs, QString(), cSoftDevices.arg(file));
    qunsetenv("DIO_APPLICATION_REPORT");
}

// The same application with its project in cloud storage: the running host fetches it with
// a signed request, which the local server checks with its own digest of the request.
TEST(HostDIOApplication, AnApplicationWhoseProjectIsInCloudStorageFetchesItSignedAndRunsIt) {
    const QString folder = testing_support::MakeTempDir(u"application"_qs);
    const QString report = folder + u"/report.txt"_qs;
    const QString file = WriteApplicationFile(folder, ApplicationFile(report, 2));
    const QByteArray stored = testing_support::MakeTessapack(ProjectEntries(report));
    std::atomic<int> fetched{0}, refused{0};
    testing_support::TLocalHttpServer server;
    server.Handle([&](const std::string& AHead) {
        using TAnswer = testing_support::TLocalHttpServer::TAnswer;
        if (!testing_support::SignatureMatches(AHead, cKeyId.toStdString(), cSecret.toStdString())) {
            ++refused;
            return TAnswer::Of(403, "<Error><Code>SignatureDoesNotMatch</Code></Error>");
        }
        if (testing_support::RequestPath(AHead) != "/dioapps/Blinker%2FBlinker%2EDIOApp")
            return TAnswer::Of(404, "<Error><Code>NoSuchKey</Code></Error>");
        ++fetched;
        return TAnswer::Of(200, stored);
    });
    qputenv("DIO_APPLICATION_REPORT", report.toUtf8());
    qputenv("DIO_APPLICATION_ENDPOINT", server.Url(QString()).toUtf8());
    host_driver::RunChildScenario(u"HostDIOApplicationChild.DISABLED_ApplicationFromTheCoresMemory"_qs,
                                  QString(), u"1"_qs, QString(), cSoftDevices.arg(file));
    qunsetenv("DIO_APPLICATION_ENDPOINT");
    qunsetenv("DIO_APPLICATION_REPORT");
    EXPECT_GE(fetched.load(), 1);
    EXPECT_EQ(refused.load(), 0);
}

// An application whose file holds no script project: its "Run Application..." in the
// running host says so in a box instead of doing nothing.
TEST(HostDIOApplicationChild, DISABLED_ApplicationWithoutItsProject) {
    const gui_fakes::TTrayScope tray(true);
    host_driver::TShownDialogs dialogs;
    rackmere::FileExtensions_Create(testing_support::BinDir());
    host_driver::TDriverHost host(testing_support::SystemDir());
    TMainForm* form = MainForm();
    ASSERT_NO_FATAL_FAILURE(host_driver::GoLive(form, dialogs.Shown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Manager->Rack()->Tiles.size() == 3; }, cStepTimeout));
    ASSERT_NO_FATAL_FAILURE(host_driver::ChooseFromTray(form, cApplicationDevice));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dialogs.Shown.join(u'\n').contains(u"has no script project"_qs); }, cStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(host_driver::GoOffline(form));
}

TEST(HostDIOApplication, AnApplicationWithoutItsScriptProjectSaysSoWhenRun) {
    const QString folder = testing_support::MakeTempDir(u"application"_qs);
    const QString file = WriteApplicationFile(
        folder, testing_support::MakeTessapack(
                    {{u"config"_qs, "ID=Blinker|StorageType=1"}, {u"instruments"_qs, cInstruments}}));
    host_driver::RunChildScenario(u"HostDIOApplicationChild.DISABLED_ApplicationWithoutItsProject"_qs,
                                  QString(), u"1"_qs, QString(), cSoftDevices.arg(file));
}
