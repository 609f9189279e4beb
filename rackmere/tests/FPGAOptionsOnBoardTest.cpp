// The options dialog of a vendor tool stage as a user reaches it in the running host: the
// host live on a simulated board, a script run by the scripting plug-in builds a Xilinx
// PROM stage for the driver of the board's device and opens the stage's properties, as a
// device's build flow is made by script. The dialog shows the stage's option file from the
// installation's System folder; the user looks at it, opens the advanced view and cancels.
//
// The scenario runs in a child process laid out as an installation: the host finds its
// System folder beside its program, so the child is this executable linked into a folder
// beside a System folder that stands for the build's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

constexpr int cStartTimeout = 60000;
constexpr int cStepTimeout = 30000;

// What the user saw in the dialog.
struct TSeenDialog {
    QString Title;
    QStringList BasicRows, AdvancedRows; // "<section>/<option>=<value>"
    bool Cancelled = false;
};

QStringList Rows(QWidget* ADialog) {
    QStringList rows;
    auto* tree = ADialog->findChild<QTreeView*>();
    const auto* model = tree ? qobject_cast<const QStandardItemModel*>(tree->model()) : nullptr;
    if (!model) return {u"<no option list>"_qs};
    for (int s = 0; s < model->rowCount(); ++s) {
        const QStandardItem* section = model->item(s, 0);
        for (int r = 0; r < section->rowCount(); ++r)
            rows << section->text() + u'/' + section->child(r, 0)->text() + u'=' +
                        (section->child(r, 1) ? section->child(r, 1)->text() : QString());
    }
    return rows;
}

// Reads the options dialog once it shows, as the user looks at it: the basic view, then the
// advanced view; saves its picture and cancels it.
class TDialogWatcher {
public:
    explicit TDialogWatcher(TSeenDialog& ASeen)
        : FSeen(ASeen) {
        FTimer.setInterval(50);
        FTimer.callOnTimeout([this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    FSeen.Title = u"message: "_qs + box->text();
                    box->done(QMessageBox::Ok);
                }
                if (window->objectName() != u"FPGAOptionsForm"_qs || !window->isVisible()) continue;
                FTimer.stop();
                FSeen.Title = window->windowTitle();
                FSeen.BasicRows = Rows(window);
                SaveShot(window, u"fpga-options-host"_qs);
                if (auto* advanced = window->findChild<QCheckBox*>(u"Check_AdvancedMode"_qs)) {
                    if (!advanced->isChecked()) QTest::mouseClick(advanced, Qt::LeftButton);
                    FSeen.AdvancedRows = Rows(window);
                }
                if (auto* cancel = window->findChild<QAbstractButton*>(u"Button_Cancel"_qs)) {
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    FSeen.Cancelled = true;
                }
                return;
            }
        });
        FTimer.start();
    }

private:
    TSeenDialog& FSeen;
    QTimer FTimer;
};

QString Quoted(const QString& AText) {
    return u'\'' + QString(AText).replace(u'\'', u"''"_qs) + u'\'';
}

} // namespace

TEST(FPGAOptionsOnBoardChild, DISABLED_ScriptOpensTheStagesOptionsForTheBoardsDevice) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_BOARDS"), QByteArray("1"));
    ASSERT_TRUE(QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                  u"/System/DefaultOptions_Xilinx_PROM.xml"_qs))
        << "the child runs beside the installation's System folder";
    const TTrayScope tray(true);
    for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
        ASSERT_TRUE(LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name))) << name;
    const HMODULE simulator =
        LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
    const auto setCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
        GetProcAddress(simulator, "TessaplexSim_SetCableAttached"));
    ASSERT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);

    auto client = std::make_unique<TCommandLineClient>(testing_support::BinDir());
    SetClient(client->ClientInterface().Get());
    CreateMainForm();
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cStartTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    if (!form->Manager->Live()) {
        ASSERT_TRUE(form->PopupMenuPopup());
        MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(form->Manager->Live());
    // The devices view has scanned the board once its port lists the board's devices.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
            for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p)
                if (workbench->GetKorvoPort(p)->GetHardDeviceCount() > 0) return true;
            return false;
        },
        cStepTimeout));

    // The script: the first device of the board whose Korvo device has a driver, a PROM stage
    // for that driver, and the stage's properties.
    const QString dir = testing_support::MakeTempDir(u"options script"_qs);
    const QString out = dir + u"/seen.txt"_qs;
    const QString script = dir + u"/OpenOptions.pas"_qs;
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(uR"(procedure Main;
var W, P, L, K, D, S, F, I, J, Name, Names;
begin
  AssignFile(F, %1);
  Rewrite(F);
  try
    W := GetKorvoWorkbench;
    D := nil;
    Names := '';
    for J := 0 to W.GetKorvoPortCount - 1 do
    begin
      P := W.GetKorvoPort(J);
      for I := 0 to P.GetHardDeviceCount - 1 do
        if D = nil then
        begin
          L := P.GetHardDevice(I);
          K := L.GetKorvoDevice;
          Names := Names + L.GetDeviceName + ' ';
          if K <> nil then
          begin
            D := K.KorvoDriver;
            Name := L.GetDeviceName;
          end;
        end;
    end;
    if D = nil then Writeln(F, 'no driver among ' + Names);
    Writeln(F, Name);
    // The devices view as the script sees it: each port's soft devices by name.
    Names := '';
    for J := 0 to W.KorvoPortCount - 1 do
    begin
      P := W.KorvoPorts[J];
      for I := 0 to P.SoftDeviceCount - 1 do
        Names := Names + P.SoftDevices[I].GetDeviceName + ' ';
    end;
    Writeln(F, Names);
    S := TFlowStage_Xilinx_GeneratePromFile.Create(D);
    // As a flow does with its stages: the design's file, and the project (none here).
    S.SetBasePath(%2);
    S.ProjectChanged('');
    Writeln(F, S.StageName);
    Writeln(F, 'editable ', S.CanEditProperties);
    S.EditProperties;
    Writeln(F, 'closed');
  except
    Writeln(F, 'error: ' + ExceptionMessage);
  end;
  CloseFile(F);
end;
)"_qs.arg(Quoted(out), Quoted(dir + u"/design/top.edf"_qs))
                   .toUtf8());
    file.close();

    TSeenDialog seen;
    QStringList boxes;
    const TDialogHook previousHook = SetDialogHook([&](TDialogRequest& ARequest) {
        boxes << ARequest.Caption + u": "_qs + ARequest.Msg;
        return int32_t(mrOk);
    });
    {
        TDialogWatcher watcher(seen);
        QByteArray process("Quillrun:RunScriptFile");
        QByteArray buffer(1024, '\0');
        qstrncpy(buffer.data(), (u"FileName="_qs + script + u"|ProcName=Main"_qs).toUtf8().constData(),
                 size_t(buffer.size()));
        client->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                               nullptr);
    }

    SetDialogHook(previousHook);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the script ran";
    const QStringList lines = QString::fromUtf8(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join(u'|').toStdString() << " / " << seen.Title.toStdString();
    EXPECT_FALSE(lines[0].isEmpty()) << "a device of the board";
    // The script walks the same ports and soft devices as the devices view holds.
    QString softDevices;
    {
        // Held only here: the devices view's objects go with its module at the end.
        const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
        for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p)
            for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetSoftDeviceCount(); ++i)
                softDevices += workbench->GetKorvoPort(p)->GetSoftDevice(i)->GetDeviceName() + u' ';
    }
    EXPECT_FALSE(softDevices.isEmpty());
    EXPECT_EQ(lines[1].trimmed(), softDevices.trimmed());
    EXPECT_EQ(lines[2], u"PROM File Generation"_qs);
    EXPECT_EQ(lines[3], u"editable True"_qs);
    EXPECT_EQ(lines[4], u"closed"_qs) << "the script goes on once the dialog is closed";

    EXPECT_EQ(seen.Title, u"Options for PROM File Generation"_qs);
    EXPECT_TRUE(seen.Cancelled);
    // The stage's option file from the installation: one section of three options, none
    // stored; an option that passes its default to the tool shows it, the one that passes
    // nothing unless set is "Unspecified".
    EXPECT_EQ(seen.BasicRows.join(u'\n').toStdString(),
              "PROM/Target PROM=Unspecified\nPROM/Prom Size(s) (K)=512\nPROM/Format=mcs");
    EXPECT_EQ(seen.AdvancedRows, seen.BasicRows) << "the file has no advanced options";

    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    {
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        FreeMainForm();
        client.reset();
    }
    SetClient(nullptr);
}

// This executable linked beside a System folder, as the host is installed, with the build's
// other folders where the test support finds them.
TEST(FPGAOptionsOnBoard, AScriptInTheLiveHostOpensAVendorStagesOptionsDialog) {
    const QString root = testing_support::MakeTempDir(u"installed"_qs);
    ASSERT_TRUE(QDir().mkpath(root + u"/tests"_qs));
    const QString program =
        root + u"/tests/"_qs + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The program's folder is the one its file is found in: a hard link, not a symbolic one.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    }
    const std::pair<QString, QString> links[] = {
        {root + u"/tests/System"_qs, testing_support::SystemDir()},
        {root + u"/tests/fakes"_qs, testing_support::FakesDir()},
        {root + u"/bin"_qs, testing_support::BinDir()},
        {root + u"/screenshots"_qs, testing_support::ScreenshotsDir()},
    };
    QDir().mkpath(testing_support::ScreenshotsDir());
    for (const auto& [link, target] : links)
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"RACKMERE_SIM_BOARDS"_qs, u"1"_qs);
    env.remove(u"RACKMERE_SIM_CABLES"_qs);
    env.remove(u"RACKMERE_SIM_SOFT_DEVICES"_qs);
    env.remove(u"RACKMERE_SIM_HARD_DEVICES"_qs);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        program,
        {u"--gtest_also_run_disabled_tests"_qs,
         u"--gtest_filter=FPGAOptionsOnBoardChild.DISABLED_ScriptOpensTheStagesOptionsForTheBoardsDevice"_qs});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    QFile::remove(program);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}
