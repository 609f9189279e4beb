// The SVF files of the fake vendor tools played on simulated in-system-configurable devices
// through the JTAG library's channel: the devices end up holding what the files program.
#include <gtest/gtest.h>

#include <map>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeVendorTools.h"
#include "testing/RemoteBitbangBridge.h"
#include "testing/SimBoardModule.h"
#include "testing/SimProgrammingChain.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

class TIscTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetDeviceName() override { return QStringLiteral("XC2C256"); }
    QString GetBaseName() override { return QStringLiteral("xc2c256"); }
    QString GetPackageId() override { return QStringLiteral("tq144"); }
    QString GetSpeedGradeId() override { return QStringLiteral("7"); }
    QString GetFamilyName() override { return QStringLiteral("CoolRunner2"); }
};

std::vector<uint8_t> Padded(const QByteArray& Data) {
    std::vector<uint8_t> bytes(Data.begin(), Data.end());
    bytes.resize((bytes.size() + sim::TSimIscDevice::RowBytes - 1) / sim::TSimIscDevice::RowBytes *
                     sim::TSimIscDevice::RowBytes,
                 0xFF);
    return bytes;
}

// Bytes for a PROM, and the MCS (Intel HEX) file of them.
QByteArray PromData(int Size) {
    QByteArray data;
    for (int i = 0; i < Size; ++i)
        data += char((i * 29 + 7) & 0xFF);
    return data;
}

QString IntelHexOf(const QByteArray& Data) {
    QString mcs;
    for (int offset = 0; offset < Data.size(); offset += 16) {
        const QByteArray chunk = Data.mid(offset, 16);
        QByteArray record =
            QByteArray(1, char(chunk.size())) + char(offset >> 8) + char(offset & 0xFF) + '\0' + chunk;
        int sum = 0;
        for (const char c : record)
            sum += uint8_t(c);
        mcs += ':' + QString::fromLatin1(record.toHex().toUpper()) +
               QStringLiteral("%1").arg((-sum) & 0xFF, 2, 16, QLatin1Char('0')).toUpper() + '\n';
    }
    return mcs + QStringLiteral(":00000001FF\n");
}

// A device ahead of the target on the chain, and the target: a CPLD or a PROM.
class SvfProgramming : public ::testing::Test {
protected:
    SvfProgramming() {
        FPreviousSystem = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
        Install.AddXilinx({"Impact"}, "ISE version=10.1i\n");
    }
    ~SvfProgramming() override { vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem); }

    sim::TSimIscDevice& Chain(uint32_t Idcode) {
        chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
        auto& device = chain.AddDevice(std::make_unique<sim::TSimIscDevice>("isc", Idcode, time));
        testing_support::ScanChainWithTargetLength(channel, 1, 8);
        return device;
    }
    int32_t Play(const QString& Svf, uint8_t RunTestMode, bool SkipSiliconId = false) {
        TStringList statements;
        const bool loaded = SkipSiliconId ? LoadSerialVectorFileSkipSiliconId(Svf, statements, true)
                                          : LoadSerialVectorFile(Svf, statements, true);
        EXPECT_TRUE(loaded) << Svf.toStdString();
        return PlaySerialVectorFile(statements, &channel, 1, RunTestMode, true);
    }
    // A JEDEC file and the SVF file the fake Impact makes of it, "top.SVF".
    QByteArray MakeCpldSvf() {
        QByteArray jedec = "\x02JEDEC file*\nQF256*\nF0*\n";
        for (int i = 0; i < 6; ++i)
            jedec += "L" + QByteArray::number(i * 64).rightJustified(6, '0') + " 0110100111010010*\n";
        jedec += "\x03\n";
        WriteFile(File("top.jed"), jedec);
        const InterfacePtr<IProcessFlow> stage =
            CreateVendorStage(QStringLiteral("TFlowStage_Xilinx_GenerateSerialVectorFile"), {}, &Driver);
        stage->SetBasePath(File("top.edf"));
        stage->ProjectChanged(QString()); // the stage's default options, as a flow's project gives them
        EXPECT_EQ(stage->Run(nullptr), eFlowRun_Success);
        return jedec;
    }
    QString File(const QString& Name) const { return Design + u'/' + Name; }

    QString FPreviousSystem;
    QString Design = testing_support::MakeTempDir(QStringLiteral("isc"));
    testing_support::TFakeVendorInstall Install;
    TIscTestDriver Driver;
    sim::TSimTime time;
    sim::TSimChain chain;
    chainwarden_test::TSimChainChannel channel{chain};
    testing_support::DialogAnswers answers{mrOk};
};

TEST_F(SvfProgramming, ImpactFileProgramsTheCpldWithTheJedecFile) {
    sim::TSimIscDevice& cpld = Chain(sim::TSimIscDevice::CpldIdcode);
    const QByteArray jedec = MakeCpldSvf();
    const int32_t bits = Play(File("top.SVF"), 2);
    EXPECT_GT(bits, 0);
    EXPECT_EQ(cpld.ProgrammedImage(), Padded(jedec));
    EXPECT_EQ(cpld.LostOperations(), 0);
    EXPECT_EQ(cpld.Erases(), 1);
    EXPECT_FALSE(cpld.InConfigurationMode());
    EXPECT_TRUE(answers.Asked.empty());

    // A part whose silicon id the file does not expect is refused, unless the check is
    // dropped while loading.
    sim::TSimChain otherChain;
    otherChain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
    auto& prom = otherChain.AddDevice(
        std::make_unique<sim::TSimIscDevice>("prom", sim::TSimIscDevice::PromIdcode, time));
    chainwarden_test::TSimChainChannel otherChannel(otherChain);
    testing_support::ScanChainWithTargetLength(otherChannel, 1, 8);
    TStringList statements;
    ASSERT_TRUE(LoadSerialVectorFile(File("top.SVF"), statements, true));
    EXPECT_EQ(PlaySerialVectorFile(statements, &otherChannel, 1, 2, true), 0);
    EXPECT_EQ(prom.ProgrammedImage().size(), 0u);
    ASSERT_TRUE(LoadSerialVectorFileSkipSiliconId(File("top.SVF"), statements, true));
    EXPECT_EQ(PlaySerialVectorFile(statements, &otherChannel, 1, 2, true), bits - 8 - 32);
    EXPECT_EQ(prom.ProgrammedImage(), Padded(jedec));
}

TEST_F(SvfProgramming, PromProgrammedFromMcsAndErased) {
    sim::TSimIscDevice& prom = Chain(sim::TSimIscDevice::PromIdcode);
    const QByteArray data = PromData(70);
    const QString mcs = IntelHexOf(data);
    const QString svf = ConvertMcsToSVF(&Driver, WriteFile(File("prom.mcs"), mcs.toLatin1()));
    ASSERT_FALSE(svf.isEmpty());
    EXPECT_GT(Play(svf, 2), 0);
    EXPECT_EQ(prom.ProgrammedImage(), Padded(data));

    const QString erase = GenerateXilinxPromEraseSVF(&Driver);
    ASSERT_FALSE(erase.isEmpty());
    EXPECT_GT(Play(erase, 2), 0);
    QFile::remove(erase);
    EXPECT_TRUE(prom.ProgrammedImage().empty());
    EXPECT_EQ(prom.Erases(), 2);
}

TEST_F(SvfProgramming, QuartusFilePlayedWithTheAlteraTimingAndOperationsNeedTheirTime) {
    sim::TSimIscDevice& cpld = Chain(sim::TSimIscDevice::CpldIdcode);
    const QString root = Install.AddAltera({"Quartus_Cpf"}, "Quartus II Version 6.0 Build 1\n");
    QByteArray pof = "POF";
    pof += '\0';
    for (int i = 0; i < 40; ++i)
        pof += char((i * 13 + 5) & 0xFF);
    WriteFile(File("top.pof"), pof);
    ASSERT_EQ(testing_support::RunFakeProgram(root + QStringLiteral("/linux64/Quartus_Cpf"),
                                              {"-c", "-n", "p", "-q10MHz", "-g3.3", "top.pof", "top.svf"},
                                              Design),
              0);
    // Counts are a tenth of a microsecond each in the Altera timing.
    EXPECT_GT(Play(File("top.svf"), 1), 0);
    EXPECT_EQ(cpld.ProgrammedImage(), Padded(pof));
    EXPECT_EQ(cpld.LostOperations(), 0);

    // Without its run tests the erase and the programming never complete, and the verify
    // fails.
    QString text = QString::fromUtf8(ReadFile(File("top.svf")));
    text.remove(QRegularExpression(QStringLiteral("RUNTEST[^;]*;")));
    WriteFile(File("hurried.svf"), text.toUtf8());
    EXPECT_EQ(Play(File("hurried.svf"), 1), 0);
    EXPECT_GT(cpld.LostOperations(), 0);
}

TEST_F(SvfProgramming, OpenocdPlayingTheSameFilesLeavesTheSameArray) {
    const QString openocd = QStandardPaths::findExecutable(QStringLiteral("openocd"));
    if (openocd.isEmpty()) GTEST_SKIP() << "openocd is not installed (apt-get install openocd)";
    const QByteArray jedec = MakeCpldSvf();
    QString failing = QString::fromUtf8(testing_support::ReadFile(File("top.SVF")));
    // The first verified row expected other data.
    const qsizetype verify = failing.indexOf(QStringLiteral("// Verify"));
    const qsizetype tdo =
        failing.indexOf(QStringLiteral("TDO ("), failing.indexOf(QStringLiteral("SDR 128"), verify));
    ASSERT_GT(tdo, 0);
    failing[tdo + 5] = failing[tdo + 5] == u'0' ? u'1' : u'0';
    WriteFile(File("failing.svf"), failing.toUtf8());

    QByteArray log;
    // openocd's player over the remote bit-bang bridge, and ours through the channel and the
    // cable layer, each on a chain of one fresh CPLD.
    auto openocdPlays = [&](const QString& Svf, sim::TSimIscDevice*& Device,
                            std::unique_ptr<sim::TSimChain>& Chain) {
        Chain = std::make_unique<sim::TSimChain>();
        Device = &Chain->AddDevice(
            std::make_unique<sim::TSimIscDevice>("cpld", sim::TSimIscDevice::CpldIdcode, time));
        Chain->StartRecording();
        testing_support::TRemoteBitbangBridge bridge(*Chain);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(openocd, {"-c", "adapter driver remote_bitbang", "-c", "remote_bitbang host 127.0.0.1",
                                "-c", QStringLiteral("remote_bitbang port %1").arg(bridge.Port()), "-c",
                                "transport select jtag", "-c", "jtag newtap cpld tap -irlen 8", "-c", "init",
                                "-c", "svf -tap cpld.tap -quiet " + Svf, "-c", "shutdown"});
        EXPECT_TRUE(process.waitForFinished(120000));
        log = process.readAll();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    auto oursPlays = [&](const QString& Svf, sim::TSimIscDevice*& Device,
                         std::unique_ptr<sim::TSimChain>& Chain) {
        Chain = std::make_unique<sim::TSimChain>();
        Device = &Chain->AddDevice(
            std::make_unique<sim::TSimIscDevice>("cpld", sim::TSimIscDevice::CpldIdcode, time));
        chainwarden_test::TSimChainChannel own(*Chain);
        own.ScanChain();
        Chain->StartRecording();
        TStringList statements;
        EXPECT_TRUE(LoadSerialVectorFile(Svf, statements, true));
        return PlaySerialVectorFile(statements, &own, 0, 2, true) > 0;
    };
    std::unique_ptr<sim::TSimChain> theirChain, ourChain;
    sim::TSimIscDevice *theirs = nullptr, *ours = nullptr;
    EXPECT_TRUE(openocdPlays(File("top.SVF"), theirs, theirChain)) << log.toStdString();
    EXPECT_TRUE(oursPlays(File("top.SVF"), ours, ourChain));
    EXPECT_EQ(theirs->ProgrammedImage(), Padded(jedec));
    EXPECT_EQ(ours->ProgrammedImage(), theirs->ProgrammedImage());
    EXPECT_EQ(ours->ProgrammedRows(), theirs->ProgrammedRows());
    EXPECT_EQ(ours->Erases(), theirs->Erases());
    EXPECT_EQ(theirs->LostOperations(), 0);
    EXPECT_EQ(ours->LostOperations(), 0);
    EXPECT_FALSE(theirs->InConfigurationMode());
    EXPECT_FALSE(ours->InConfigurationMode());

    EXPECT_FALSE(openocdPlays(File("failing.svf"), theirs, theirChain));
    EXPECT_FALSE(oursPlays(File("failing.svf"), ours, ourChain));
    EXPECT_EQ(ours->ProgrammedImage(), theirs->ProgrammedImage());

    // Run tests in each form clock their counts in their run states as openocd's player
    // does: measured against a file that only walks to Run-Test/Idle, so that what each
    // player does before the file (openocd's own scan) cancels out. Ours clocks one more for
    // each move between stable states, which begins with a clock in the state it leaves.
    WriteFile(File("walk.svf"), "STATE RESET;\nSTATE IDLE;\n");
    WriteFile(File("runtests.svf"), "STATE RESET;\nSTATE IDLE;\n"
                                    "RUNTEST IDLE 1000 TCK;\n"
                                    "RUNTEST DRPAUSE 500 TCK ENDSTATE IDLE;\n"
                                    "FREQUENCY 1.00E+06 HZ;\n"
                                    "RUNTEST 300 TCK 1.00E-03 SEC;\n"
                                    "RUNTEST IRPAUSE 64 TCK ENDSTATE IRPAUSE;\n"
                                    "STATE IDLE;\n");
    std::map<sim::TapState, int> held[2][2]; // [ours][walk or run tests]
    for (int file = 0; file < 2; ++file) {
        const QString svf = File(file == 0 ? "walk.svf" : "runtests.svf");
        EXPECT_TRUE(openocdPlays(svf, theirs, theirChain)) << log.toStdString();
        held[0][file] = testing_support::ClocksHeld(theirChain->StopRecording());
        oursPlays(svf, ours, ourChain);
        held[1][file] = testing_support::ClocksHeld(ourChain->StopRecording());
    }
    // The run state named stays the run state: the count of 300 runs in Pause-DR.
    for (const auto& [state, count] :
         {std::pair{sim::TapState::RunTestIdle, 1000}, std::pair{sim::TapState::PauseDR, 500 + 300},
          std::pair{sim::TapState::PauseIR, 64}}) {
        SCOPED_TRACE(sim::TapStateName(state));
        const int theirCount = held[0][1][state] - held[0][0][state];
        const int ourCount = held[1][1][state] - held[1][0][state];
        EXPECT_GE(theirCount, count);
        EXPECT_GE(ourCount, theirCount);
        EXPECT_LE(ourCount, theirCount + 4);
    }
}

// The same files on the simulated board: the CPLD on the hard-device chain of
// TessaplexSim.so, reached through Chainwarden.so and the simulated cable, with the board's
// clock running so that erase and programming end after their run tests. A played file
// ends with its verify vectors, so a good play means the array holds what the file
// programmed; a file whose verify expects other data fails.
class SvfProgrammingOnBoard : public testing_support::TSimBoardModule {
protected:
    void SetUp() override {
        qputenv(sim::SimHardDevicesVariable, Device());
        TSimBoardModule::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Hard = SwitchToHardChannel();
        ASSERT_TRUE(Hard);
        for (int32_t i = 0; i < Hard->GetDeviceCount(); ++i)
            if (Hard->GetDevice(i)->GetIdCodeFromDevice() == (Idcode() & 0x0FFFFFFF)) Index = i;
        ASSERT_GE(Index, 0);
    }
    void TearDown() override {
        Hard = nullptr;
        TSimBoardModule::TearDown();
    }
    bool TimeStandsStill() const override { return false; }
    virtual const char* Device() const { return "ISCCPLD"; }
    virtual uint32_t Idcode() const { return sim::TSimIscDevice::CpldIdcode; }

    InterfacePtr<IJTagChannel> Hard;
    int32_t Index = -1;
};

class PromProgrammingOnBoard : public SvfProgrammingOnBoard {
protected:
    const char* Device() const override { return "ISCPROM"; }
    uint32_t Idcode() const override { return sim::TSimIscDevice::PromIdcode; }
};

// A driver of the board's PROM, reached as the PROM routines reach it.
class TPromDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    int32_t JTagIndex() override { return Index; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return Channel; }
    int32_t Index = 0;
    InterfacePtr<IJTagChannel> Channel;
};

class TPromDriver : public TIscTestDriver {
public:
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return InterfacePtr<IKorvoDevice>(&Device); }
    TPromDevice Device;
};

TEST_F(SvfProgrammingOnBoard, ImpactAndQuartusFilesProgramTheBoardsCpld) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const QString previous = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"Impact"}, "ISE version=10.1i\n");
    const QString root = install.AddAltera({"Quartus_Cpf"}, "Quartus II Version 6.0 Build 1\n");
    testing_support::DialogAnswers answers(mrOk);
    const QString design = testing_support::MakeTempDir(QStringLiteral("isc_board"));
    TIscTestDriver driver;
    QByteArray jedec = "\x02JEDEC file*\nQF128*\nF0*\n";
    for (int i = 0; i < 4; ++i)
        jedec +=
            "L" + QByteArray::number(i * 32).rightJustified(6, '0') + " 01101001110100101100101011110000*\n";
    jedec += "\x03\n";
    WriteFile(design + QStringLiteral("/top.jed"), jedec);
    const InterfacePtr<IProcessFlow> stage =
        CreateVendorStage(QStringLiteral("TFlowStage_Xilinx_GenerateSerialVectorFile"), {}, &driver);
    stage->SetBasePath(design + QStringLiteral("/top.edf"));
    stage->ProjectChanged(QString());
    ASSERT_EQ(stage->Run(nullptr), eFlowRun_Success);
    const QString svf = design + QStringLiteral("/top.SVF");
    TStringList statements;
    ASSERT_TRUE(LoadSerialVectorFile(svf, statements, true));
    EXPECT_GT(PlaySerialVectorFile(statements, Hard.Get(), Index, 2, true), 0);

    // The Quartus file of a POF, through the MAX routine (Altera timing).
    QByteArray pof = "POF";
    pof += '\0';
    for (int i = 0; i < 24; ++i)
        pof += char((i * 29 + 3) & 0xFF);
    WriteFile(design + QStringLiteral("/top.pof"), pof);
    ASSERT_EQ(testing_support::RunFakeProgram(root + QStringLiteral("/linux64/Quartus_Cpf"),
                                              {"-c", "-n", "p", "-q10MHz", "-g3.3", "top.pof", "top.svf"},
                                              design),
              0);
    EXPECT_GT(MAX_Program(&driver, design + QStringLiteral("/top.svf"), Hard.Get(), Index), 0);
    EXPECT_TRUE(answers.Asked.empty());

    // The Impact file with one verify row expecting other data: the play fails there.
    QString text = QString::fromUtf8(testing_support::ReadFile(svf));
    const qsizetype verify = text.indexOf(QStringLiteral("TDO ("), text.indexOf(QStringLiteral("// Verify")));
    ASSERT_GT(verify, 0);
    const qsizetype digit = verify + 5;
    text[digit] = text[digit] == u'0' ? u'1' : u'0';
    WriteFile(design + QStringLiteral("/wrong.SVF"), text.toUtf8());
    ASSERT_TRUE(LoadSerialVectorFile(design + QStringLiteral("/wrong.SVF"), statements, true));
    EXPECT_EQ(PlaySerialVectorFile(statements, Hard.Get(), Index, 2, true), 0);
    vendor_tools_testing::SetKorvoSystemFolder(previous);
}

// The PROM routines on the board: the MCS file converted and played (its verify rows
// checking the array), the erase file played, and a verify that expects other data fails.
TEST_F(PromProgrammingOnBoard, McsProgramsAndEraseClearsTheBoardsProm) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const QString previous = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"Impact"}, "ISE version=10.1i\n");
    testing_support::DialogAnswers answers(mrOk);
    const QString design = testing_support::MakeTempDir(QStringLiteral("prom_board"));
    TPromDriver driver;
    driver.Device.Channel = Hard;
    driver.Device.Index = Index;
    const QString mcs = WriteFile(design + QStringLiteral("/prom.mcs"), IntelHexOf(PromData(90)).toLatin1());
    const int32_t size = XilinxSerialPROM_ProgramDevice(&driver, mcs);
    EXPECT_EQ(size, QFileInfo(design + QStringLiteral("/prom.SVF")).size());
    EXPECT_GT(XilinxSerialPROM_EraseDevice(&driver), 0);
    EXPECT_TRUE(answers.Asked.empty());

    QString text = QString::fromUtf8(testing_support::ReadFile(design + QStringLiteral("/prom.SVF")));
    const qsizetype verify = text.indexOf(QStringLiteral("TDO ("), text.indexOf(QStringLiteral("// Verify")));
    ASSERT_GT(verify, 0);
    text[verify + 5] = text[verify + 5] == u'0' ? u'1' : u'0';
    EXPECT_EQ(XilinxSerialPROM_ProgramDevice(&driver,
                                             WriteFile(design + QStringLiteral("/wrong.svf"), text.toUtf8())),
              0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Device Programming Error")));
    vendor_tools_testing::SetKorvoSystemFolder(previous);
}

} // namespace
