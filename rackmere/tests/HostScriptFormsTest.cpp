// Script forms and instrument scripts in the host on the live simulated board: the
// scripting plug-in runs a unit whose form holds every themed and instrument control, its
// events run their procedures while the board is live, and scripts reach a digital I/O
// bank and a memory instrument of the board through the devices view, the JTAG library,
// the cable layer and TessaplexSim.so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "sim/TessaplexSimExports.h"
#include "testing/FakeAtlasdeskModule.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/ScriptFormAllControls.h"
#include "testing/TestSupport.h"

namespace {

using namespace rackmere;
using namespace script_form_all_controls;

constexpr int cTimeout = 60000;

// The host as its program body starts it, on the board, with the stand-in workspace module
// serving the script project: the devices view, the scripting plug-in and the main form.
class TLiveScriptHost {
public:
    TLiveScriptHost() {
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
            EXPECT_TRUE(LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name))) << name;
        Simulator =
            LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        const auto attach = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(Simulator, "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(attach && attach(0, 0) == 0);
        FClient = std::make_unique<TCommandLineClient>(testing_support::BinDir(),
                                                       QStringList{u"Gatecraft"_qs, u"Quillrun"_qs});
        SetClient(FClient->ClientInterface().Get());
        CreateMainForm();
    }
    ~TLiveScriptHost() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
    }
    void Send(const char* AProcess, const QString& AParameters) {
        QByteArray process(AProcess);
        QByteArray buffer = AParameters.toUtf8();
        buffer.resize(std::max<qsizetype>(buffer.size() + 1, 1024), '\0');
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
    }
    template <class F> F Export(const char* AName) const {
        return reinterpret_cast<F>(GetProcAddress(Simulator, AName));
    }

    testing_support::TFakeWorkspace* Workspace = new testing_support::TFakeWorkspace;
    InterfacePtr<IWorkspace> WorkspaceRef{Workspace};
    HMODULE Simulator = nullptr;

private:
    testing_support::TLoadedFakeAtlasdesk FWorkspaceModule{WorkspaceRef.Get()};
    std::unique_ptr<TCommandLineClient> FClient;
};

void GoLive(const host_driver::TUserAnswers& ADialogs) {
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    if (!form->Manager->Live()) {
        ASSERT_TRUE(form->PopupMenuPopup());
        gui_fakes::MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(form->Manager->Live()) << ADialogs.Shown.join(u'\n').toStdString();
}

QString ReadText(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) return u"<none>"_qs;
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Runs the script file's Main in the host; answers what it wrote, its lines.
QStringList RunInHost(TLiveScriptHost& AHost, const QString& ADir, const QString& AName, const QString& AVars,
                      const QString& ABody) {
    const QString out = ADir + u'/' + AName + u".txt"_qs;
    QFile::remove(out);
    const QString script = testing_support::WriteFile(
        ADir + u'/' + AName + u".pas"_qs,
        (u"procedure Main;\nvar F, "_qs + AVars + u";\nbegin\n  AssignFile(F, '"_qs + out +
         u"');\n  Rewrite(F);\n  try\n"_qs + ABody +
         u"\n  except\n    Writeln(F, 'error: ' + ExceptionMessage);\n  end;\n  CloseFile(F);\nend;\n"_qs)
            .toUtf8());
    AHost.Send("Quillrun:RunScriptFile", u"FileName="_qs + script + u"|ProcName=Main"_qs);
    return ReadText(out).split(u'\n');
}

// The soft devices of the board as the devices view lists them: "name@jtag index" each, in
// the chain's order (the simulator's device numbers).
QStringList SoftDevices() {
    QStringList devices;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    const InterfacePtr<IKorvoPort> port =
        workbench && workbench->GetKorvoPortCount() > 0 ? workbench->GetKorvoPort(0) : nullptr;
    for (int32_t i = 0; port && i < port->GetSoftDeviceCount(); ++i) {
        const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
        const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
        devices << link->GetDeviceName() + u'@' + (device ? QString::number(device->JTagIndex()) : u"-"_qs);
    }
    return devices;
}

} // namespace

TEST(HostScriptFormsChild, DISABLED_FormsAndInstrumentsOnTheLiveBoard) {
    const gui_fakes::TTrayScope tray{true};
    host_driver::TUserAnswers dialogs{QString()};
    TLiveScriptHost host;
    ASSERT_NO_FATAL_FAILURE(GoLive(dialogs));
    const QString dir = testing_support::MakeTempDir(u"script forms"_qs);

    // The digital I/O bank: found by designator and by JTAG index, the same instrument.
    QStringList lines;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            lines = RunInHost(host, dir, u"Find"_qs, u"M, I, D, J, K, V"_qs, uR"(
    CreateSignalInstrumentManager;
    M := SignalInstrumentManager;
    J := -1;
    for K := 0 to 255 do
    begin
      V := M.GetSignalInstrumentByJtagIndex(K);
      if Assigned(V) then
        if V.GetOutputSignalCount = 1 then J := K;
    end;
    Writeln(F, M.GetSignalInstrumentCount);
    Writeln(F, J);
    I := M.GetSignalInstrumentByJtagIndex(J);
    D := I.GetDesignator;
    Writeln(F, M.GetSignalInstrumentByDesignator(D).GetDesignator = D, ' ', I.GetInputSignalCount, ' ',
            I.GetInputSignal(0).Width);)"_qs);
            return lines.size() >= 3 && !lines[1].startsWith(u"error"_qs) && lines[1] != u"-1"_qs;
        },
        cTimeout))
        << lines.join(u'\n').toStdString() << "\n"
        << SoftDevices().join(u' ').toStdString();
    const int32_t bank = lines[1].toInt();
    EXPECT_EQ(lines[2], u"True 1 8"_qs) << lines.join(u'\n').toStdString();

    // Inputs the simulated bank holds are what the script reads; what it writes the bank drives.
    const auto setInputs = host.Export<TTessaplexSim_SetInputPins>("TessaplexSim_SetInputPins");
    const auto getOutputs = host.Export<TTessaplexSim_GetOutputPins>("TessaplexSim_GetOutputPins");
    ASSERT_TRUE(setInputs && getOutputs);
    ASSERT_EQ(setInputs(0, bank, 0, 0x3C), 0);
    lines = RunInHost(host, dir, u"Pins"_qs, u"M, I"_qs,
                      QStringLiteral(R"(
    M := SignalInstrumentManager;
    I := M.GetSignalInstrumentByJtagIndex(%1);
    M.UpdateSignals(True, False);
    Writeln(F, I.GetInputSignal(0).Value);
    I.GetOutputSignal(0).Value := $A5;
    I.UpdateSignals(False, True);
    M.PollingInterval := 100;
    Writeln(F, M.PollingInterval, ' ', M.AutoPolling);)")
                          .arg(bank));
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], u"60"_qs);
    EXPECT_EQ(lines[1], u"100 True"_qs);
    uint32_t outputs = 0;
    ASSERT_EQ(getOutputs(0, bank, 0, &outputs), 0);
    EXPECT_EQ(outputs & 0xFF, 0xA5u);
    // A poll of the manager's own timer reads the new inputs.
    ASSERT_EQ(setInputs(0, bank, 0, 0x81), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            lines =
                RunInHost(host, dir, u"Poll"_qs, u"I"_qs,
                          QStringLiteral("I := SignalInstrumentManager.GetSignalInstrumentByJtagIndex(%1);\n"
                                         "Writeln(F, I.GetInputSignal(0).Value);")
                              .arg(bank));
            return lines.value(0) == u"129"_qs;
        },
        cTimeout))
        << lines.join(u'\n').toStdString();

    // The memory instrument: a block read into a byte buffer is what the simulator holds; a
    // changed block written back reads back changed.
    lines = RunInHost(host, dir, u"MemoryRead"_qs, u"M, I, B, K"_qs, uR"(
    M := MemoryInstrumentManager;
    I := M.GetMemoryInstrument(0);
    K := 0;
    while M.GetMemoryInstrumentByJtagIndex(K) = nil do K := K + 1;
    Writeln(F, K, ' ', M.GetMemoryInstrumentCount, ' ', M.GetMemoryInstrumentByDesignator(I.GetDesignator) <> nil);
    B := AllocateByteArray(16);
    I.Read(B, 64, 16);
    for K := 0 to 15 do Write(F, GetByteArrayElement(B, K), ' ');
    Writeln(F);
    FreeByteArray(B);)"_qs);
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    const QStringList found = lines[0].split(u' ');
    ASSERT_EQ(found.size(), 3) << lines[0].toStdString();
    EXPECT_EQ(found[2], u"True"_qs);
    const int32_t memory = found[0].toInt();
    const auto readMemory = host.Export<TTessaplexSim_ReadCoreMemory>("TessaplexSim_ReadCoreMemory");
    ASSERT_TRUE(readMemory);
    // The simulator answers each 32-bit word lane 0 first; the instrument's buffers hold a
    // word's most significant byte first.
    const auto held = [&] {
        uint8_t bytes[16] = {};
        QStringList text;
        if (readMemory(0, memory, 64, bytes, 16) != 0) return u"<unreadable>"_qs;
        for (int word = 0; word < 4; ++word)
            for (int lane = 3; lane >= 0; --lane)
                text << QString::number(bytes[word * 4 + lane]);
        return text.join(u' ');
    };
    EXPECT_EQ(lines[1].trimmed(), held());

    lines = RunInHost(host, dir, u"MemoryWrite"_qs, u"I, B, C, K"_qs,
                      QStringLiteral(R"(
    I := MemoryInstrumentManager.GetMemoryInstrumentByJtagIndex(%1);
    B := AllocateByteArray(16);
    for K := 0 to 15 do SetByteArrayElement(B, K, K * 7 + 3);
    I.Write(B, 64, 16);
    C := AllocateByteArray(16);
    I.Read(C, 64, 16);
    for K := 0 to 15 do Write(F, GetByteArrayElement(C, K), ' ');
    Writeln(F);
    FreeByteArray(B);
    FreeByteArray(C);
    I.Read(C, 64, 16);)")
                          .arg(memory));
    ASSERT_GE(lines.size(), 2) << lines.join(u'\n').toStdString();
    QStringList expected;
    for (int k = 0; k < 16; ++k)
        expected << QString::number(k * 7 + 3);
    EXPECT_EQ(lines[0].trimmed(), expected.join(u' '));
    EXPECT_EQ(held(), expected.join(u' '));
    // A freed buffer is refused, never read through.
    const QString refusal = lines.mid(1).join(u' ');
    EXPECT_TRUE(refusal.startsWith(u"error: "_qs) && refusal.contains(u"is not a byte array"_qs))
        << refusal.toStdString();

    // The form with every control, in the host while the board is live: its unit runs with
    // the form shown.
    const QString unit =
        testing_support::WriteFile(dir + u"/AllControlsUnit.pas"_qs, UnitText(u"AllControls"_qs).toUtf8());
    testing_support::WriteFile(
        dir + u"/AllControlsUnit.dfm"_qs,
        FormText(u"AllControls"_qs, u"TAllControls"_qs, u"All controls"_qs, u"  FormKind = fkNormal\n"_qs)
            .toUtf8());
    const QString report = dir + u"/report.txt"_qs;
    host.Workspace->AddProject(dir + u"/Forms.prjscr"_qs, {unit});
    host.Send("Quillrun:RunScript", u"ProcName=AllControlsUnit>Exercise|Param1="_qs + report);
    QWidget* form = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == u"All controls"_qs) form = window;
            return form != nullptr;
        },
        cTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadText(report) == ExpectedExercise(); }, cTimeout))
        << ReadText(report).toStdString();
    // A click of the themed button and a change of the track bar run their procedures.
    auto* button = form->findChild<TXPButton*>(u"XPButton1"_qs);
    auto* track = form->findChild<TXPTrackBar*>(u"TrackBar1"_qs);
    auto* label = form->findChild<TXPLabel*>(u"XPLabel1"_qs);
    ASSERT_TRUE(button && track && label);
    QTest::mouseClick(button, Qt::LeftButton);
    track->SetPosition(4);
    EXPECT_EQ(label->Caption(), u"change;click;change;"_qs);
    QApplication::processEvents();
    SaveScreenshot(*form, u"script-form-all-controls-live"_qs);
    form->close();
    EXPECT_TRUE(MainForm()->Manager->Live());
}

TEST(HostScriptForms, FormsAndInstrumentsRunOnTheLiveBoard) {
    // A fixed 8-bit bank and 1 KiB of RAM beside the board's own soft devices.
    host_driver::RunChildScenario(u"HostScriptFormsChild.DISABLED_FormsAndInstrumentsOnTheLiveBoard"_qs,
                                  QString(), u"1"_qs, QString(), u"IOB_1x8,RAM_8x32"_qs);
}
