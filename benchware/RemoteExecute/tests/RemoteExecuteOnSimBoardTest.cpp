// The flash writer end to end on the default simulated board: the agent program, the
// command blocks and the data go through the JTAG library, the simulated cable and
// TessaplexSim.so to the board's soft core, whose agent programs its flash.
#include "benchware/framework/Rt_ProgramImage.h"
#include "benchware/RemoteExecute/tests/RemoteExecuteTestSupport.h"
#include "benchware/tests/InstrumentBench.h"

using namespace remote_execute_test;

namespace {

constexpr uint32_t cSoftCoreIdcode = 0x0005A0B1u;

// Intel HEX text of Data at Address: an extended linear address record, then 16-byte
// data records.
QByteArray IntelHex(uint32_t Address, const std::vector<uint32_t>& Data) {
    auto record = [](uint8_t Type, uint16_t Offset, const std::vector<uint8_t>& Bytes) {
        std::vector<uint8_t> all{uint8_t(Bytes.size()), uint8_t(Offset >> 8), uint8_t(Offset), Type};
        all.insert(all.end(), Bytes.begin(), Bytes.end());
        uint8_t sum = 0;
        QByteArray line(":");
        for (uint8_t b : all) {
            sum = uint8_t(sum + b);
            line += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        }
        return line + QByteArray::number(uint8_t(-sum), 16).rightJustified(2, '0').toUpper() + "\n";
    };
    QByteArray text = record(4, 0, {uint8_t(Address >> 24), uint8_t(Address >> 16)});
    for (size_t at = 0; at < Data.size(); at += 16) {
        std::vector<uint8_t> bytes;
        for (size_t i = at; i < std::min(Data.size(), at + 16); ++i)
            bytes.push_back(uint8_t(Data[i]));
        text += record(0, uint16_t(Address + at), bytes);
    }
    return text + record(1, 0, {});
}

class RemoteExecuteOnSimBoard : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        instrument_test::SimBoard::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(Dir.isValid());
        Core = Attach<TSimAgentCoreDriver>(cSoftCoreIdcode);
        Core->Driver->FlashWriter = benchware::CreateFlashWriter<TSimAgentFlashWriter>(
            static_cast<IKorvoDriver*>(Core->Driver), WriteAgentFile(Dir, sim::SimAgentProgram(0)));
        Writer = GetKorvoDriverFlashWriter(Core->Driver);
        ASSERT_TRUE(Writer);
        static_cast<TSimAgentFlashWriter*>(Writer.Get())->SetAgentWait([this](int32_t Milliseconds) {
            ASSERT_EQ(Advance(int64_t(Milliseconds) * 1'000'000), 0);
        });
    }
    void TearDown() override {
        Writer = nullptr;
        if (Core) Core->Driver->FlashWriter = nullptr;
        Core.reset();
        instrument_test::SimBoard::TearDown();
    }
    std::vector<uint32_t> ReadBack(uint32_t Address, int32_t Count) {
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Core->Driver->ReadMemory(0, units.data(), Address, Count));
        return units;
    }

    QTemporaryDir Dir;
    std::unique_ptr<instrument_test::TAttached<TSimAgentCoreDriver>> Core;
    InterfacePtr<IFlashWriter> Writer;
    sim::TSimAgentMemoryMap Map;
};

} // namespace

TEST_F(RemoteExecuteOnSimBoard, ProgramsAHexImageVerifiesErasesAndBlankChecks) {
    // The user's program in the RAM that the agent borrows.
    const auto user = Pattern(0x200, 0x5A);
    ASSERT_TRUE(Core->Driver->WriteMemory(0, const_cast<uint32_t*>(user.data()), 0, 0x200));

    // An image whose end is not a block's end, read from an Intel HEX file.
    const uint32_t address = Map.FlashBase + 0x420;
    const auto data = Pattern(600, 0x11);
    QFile hex(Dir.filePath(u"app.hex"_qs));
    ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
    hex.write(IntelHex(address, data));
    hex.close();
    const benchware::TProgramImage image = benchware::LoadProgramImageFile(hex.fileName());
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
