// The SVF files of the fake vendor tools played on simulated in-system-configurable devices
// through the JTAG library's channel: the devices end up holding what the files program.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeVendorTools.h"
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
    QByteArray jedec = "\x02JEDEC file*\nQF256*\nF0*\n";
    for (int i = 0; i < 6; ++i)
        jedec += "L" + QByteArray::number(i * 64).rightJustified(6, '0') + " 0110100111010010*\n";
    jedec += "\x03\n";
    WriteFile(File("top.jed"), jedec);
    const InterfacePtr<IProcessFlow> stage =
        CreateVendorStage(QStringLiteral("TFlowStage_Xilinx_GenerateSerialVectorFile"), {}, &Driver);
    stage->SetBasePath(File("top.edf"));
    stage->ProjectChanged(QString()); // the stage's default options, as a flow's project gives them
    ASSERT_EQ(stage->Run(nullptr), eFlowRun_Success);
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
    QByteArray data;
    for (int i = 0; i < 70; ++i)
        data += char((i * 29 + 7) & 0xFF);
    QString mcs;
    for (int offset = 0; offset < data.size(); offset += 16) {
        const QByteArray chunk = data.mid(offset, 16);
        QByteArray record =
            QByteArray(1, char(chunk.size())) + char(offset >> 8) + char(offset & 0xFF) + '\0' + chunk;
        int sum = 0;
        for (const char c : record)
            sum += uint8_t(c);
        mcs += ':' + QString::fromLatin1(record.toHex().toUpper()) +
               QStringLiteral("%1").arg((-sum) & 0xFF, 2, 16, QLatin1Char('0')).toUpper() + '\n';
    }
    mcs += ":00000001FF\n";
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

} // namespace
