// The flash writer end to end on the default simulated board: the agent program, the
// command blocks and the data go through the JTAG library, the simulated cable and
// TessaplexSim.so to the board's soft core, whose agent programs its flash; driven
// directly and through the flash memory utility that the core's driver opens.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"
#include "benchware/RemoteExecute/tests/RemoteExecuteTestSupport.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

using namespace remote_execute_test;

namespace {

constexpr uint32_t cSoftCoreIdcode = 0x0005A0B1u;

// The core as the devices view names it to the flash memory utility.
class TCoreLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    explicit TCoreLink(QString AName)
        : Name(std::move(AName)) {}
    QString GetDeviceName() override { return Name; }
    QString Name;
};

class RemoteExecuteOnSimBoard : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        instrument_test::SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        ASSERT_TRUE(Dir.isValid());
        Core = Attach<TSimAgentCoreDriver>(cSoftCoreIdcode);
        Core->Driver->UseFlashWriter(
            benchware::FlashWriterClass<TSimAgentFlashWriter>(WriteAgentFile(Dir, sim::SimAgentProgram(0))));
        Writer = GetKorvoDriverFlashWriter(Core->Driver);
        ASSERT_TRUE(Writer);
        static_cast<TSimAgentFlashWriter*>(Writer.Get())->SetAgentWait([this](int32_t Milliseconds) {
            ASSERT_EQ(Advance(int64_t(Milliseconds) * 1'000'000), 0);
        });
    }
    void TearDown() override {
        Writer = nullptr;
        Core.reset();
        instrument_test::SimBoard::TearDown();
    }
    std::vector<uint32_t> ReadBack(uint32_t Address, int32_t Count) {
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Core->Driver->ReadMemory(0, units.data(), Address, Count));
        return units;
    }

    QString WriteHexFile(uint32_t Address, const std::vector<uint32_t>& Data) {
        QFile hex(Dir.filePath(u"app.hex"_qs));
        EXPECT_TRUE(hex.open(QIODevice::WriteOnly));
        hex.write(IntelHex(Address, Data));
        return hex.fileName();
    }

    QTemporaryDir Dir;
    std::unique_ptr<instrument_test::TAttached<TSimAgentCoreDriver>> Core;
    InterfacePtr<IFlashWriter> Writer;
    sim::TSimAgentMemoryMap Map;
};

} // namespace

TEST_F(RemoteExecuteOnSimBoard, ProgramsAHexImageVerifiesErasesAndBlankChecks) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // The user's program in the RAM that the agent borrows.
    const auto user = Pattern(0x200, 0x5A);
    ASSERT_TRUE(Core->Driver->WriteMemory(0, const_cast<uint32_t*>(user.data()), 0, 0x200));

    // An image whose end is not a block's end, read from an Intel HEX file.
    const uint32_t address = Map.FlashBase + 0x420;
    const auto data = Pattern(600, 0x11);
    const TProgramImage image = LoadProgramImageFile(WriteHexFile(address, data));
    ASSERT_EQ(image.LowAddress(), address);
    const QByteArray bytes = image.Read(image.LowAddress(), image.HighAddress() - image.LowAddress());
    std::vector<uint32_t> units(bytes.begin(), bytes.end());
    for (uint32_t& unit : units)
        unit &= 0xFF;

    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(address, units), 0, 0, 0, 1), 0);
    EXPECT_EQ(ReadBack(address, 600), data);
    EXPECT_EQ(ReadBack(address + 600, 0x20), std::vector<uint32_t>(0x20, 0xFF));
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(address, units), address, 600, false), 0);
    EXPECT_EQ(ReadBack(0, 0x200), user) << "the agent's RAM is the user's again";

    EXPECT_EQ(Writer->BlankCheckSectors(0, 1, 1), benchware::cAgentStatus_SectorNotBlank);
    EXPECT_EQ(Writer->EraseSectorRange(0, 1, 1), 0);
    EXPECT_EQ(Writer->BlankCheckSectors(0, 1, 1), benchware::cAgentStatus_Success);
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(address, units), address, 600, false),
              600 - int32_t(std::count(data.begin(), data.end(), 0xFF)));
    // Past the flash, the agent answers with its own status.
    EXPECT_EQ(Writer->BlankCheckSectors(0, 8, 9), 7);
}

TEST_F(RemoteExecuteOnSimBoard, TheCoresDriverOpensTheFlashMemoryUtilityThatDrivesItsAgent) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const auto user = Pattern(0x200, 0x3C);
    ASSERT_TRUE(Core->Driver->WriteMemory(0, const_cast<uint32_t*>(user.data()), 0, 0x200));
    const uint32_t address = Map.FlashBase + 0x420; // inside sector 1
    const auto data = Pattern(600, 0x21);
    const QString hexFile = WriteHexFile(address, data);

    instrument_test::TDialogRecorder dialogs;
    std::vector<int> progress;
    std::vector<std::vector<uint32_t>> flashAfterAbort;
    bool formShown = false;
    instrument_test::TModalAnswer answer([&](TFormWithHelp& Form) {
        auto* form = dynamic_cast<benchware::TFlashMemoryUtilityForm*>(&Form);
        ASSERT_TRUE(form);
        formShown = true;
        form->show();
        QObject::connect(form->progressMainProgressBar, &QProgressBar::valueChanged,
                         [&](int Value) { progress.push_back(Value); });
        // The writer's own flash, as the driver made it.
        EXPECT_EQ(form->EditFlashBaseAddress->text(), "0x00100000");
        EXPECT_EQ(form->EditFlashSize->text(), QString::number(Map.FlashSize));

        form->radioDownloadFile->click();
        form->EditFilename->setText(hexFile);
        form->editTargetAddress->setText("0x0010_0420");
        form->CheckVerifyWrite->setChecked(true);
        form->CheckResetDeviceAfterLoad->setChecked(false);
        form->ButtonDownloadToFlash->click();
        EXPECT_EQ(ReadBack(address, 600), data);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 1000);
        EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int P) { return P > 0 && P < 1000; }));
        EXPECT_EQ(progress.back(), 0) << "the bar is reset when the operation ends";
        EXPECT_FALSE(form->progressMainProgressBar->isVisible());

        form->ButtonVerify->click();
        instrument_test::SaveShot(*form, u"FlashMemoryUtilityOnSimBoard"_qs);

        form->EditBlankCheckStart->setText("1");
        form->EditBlankCheckEnd->setText("1");
        form->ButtonBlankCheck->click();
        form->EditStartSectorNumber->setText("1");
        form->EditEndSectorNumber->setText("1");
        form->ButtonEraseSectorRange->click();
        EXPECT_EQ(ReadBack(address, 600), std::vector<uint32_t>(600, 0xFF));
        form->EditBlankCheckStart->setText("0");
        form->EditBlankCheckEnd->setText("7");
        form->ButtonBlankCheck->click();

        // Erasing the whole device, aborted after its first sector: sector 1, written
        // again, keeps its data.
        form->ButtonDownloadToFlash->click();
        progress.clear();
        QMetaObject::Connection abort =
            QObject::connect(form->progressMainProgressBar, &QProgressBar::valueChanged, [&](int Value) {
                if (Value > 0) form->buttonAbort->click();
            });
        form->ButtonEraseEntireDevice->click();
        QObject::disconnect(abort);
        flashAfterAbort.push_back(ReadBack(address, 600));
        EXPECT_EQ(form->Busy(), 0);
        EXPECT_TRUE(form->ButtonEraseEntireDevice->isEnabled());
    });

    InterfacePtr<IFlashUtilityLauncher> launcher;
    ASSERT_TRUE(Supports(static_cast<IInterface*>(static_cast<IKorvoDriver*>(Core->Driver)), launcher));
    launcher->ShowFlashMemoryUtility(InterfacePtr<IDeviceLink>(new TCoreLink(Core->Driver->GetDeviceName())));
    ASSERT_TRUE(formShown);

    EXPECT_EQ(
        dialogs.Shown,
        QStringList({"Compared Bytes: 600\nFile and Flash are identical",
                     "Sector [1] not blank!\nContinue checking ?", "Confirm erase sectors:  1  ->  1?",
                     "All valid sectors within the selected range are blank.", "Erase entire device ?"}));
    ASSERT_EQ(flashAfterAbort.size(), 1u);
    EXPECT_EQ(flashAfterAbort[0], data);
    EXPECT_EQ(ReadBack(0, 0x200), user) << "the agent's RAM is the user's again";
    EXPECT_EQ(Writer->GetSessionActive(), false);
}
