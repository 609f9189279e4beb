// The remote-execute flash writer against the simulated agent core on a chain of this
// process: the JTAG library's device record and channel carry every memory and register
// access, and the core's time moves only when the writer waits for the agent.
#include <QStringList>

#include "benchware/RemoteExecute/tests/RemoteExecuteTestSupport.h"
#include "benchware/tests/InstrumentBench.h"

using namespace remote_execute_test;

namespace {

QStringList SafecallMessages;
void RecordSafecallMessage(const QString& Message) {
    SafecallMessages << Message;
}

class RemoteExecute : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Core = &Chain.AddDevice(std::make_unique<sim::TSimRemoteAgentCore>("Soft core", 0x0005A0B1u, Time));
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
        Attached = std::make_unique<instrument_test::TAttached<TSimAgentCoreDriver>>(
            InterfacePtr<IJTagChannel>(&Channel), 0);
        SafecallMessages.clear();
        FPreviousHook = SetSafecallExceptionHook(&RecordSafecallMessage);
    }
    void TearDown() override {
        SetSafecallExceptionHook(FPreviousHook);
        Writer = nullptr;
        Attached.reset();
        Channel.CloseChannel();
    }

    // A writer for the core with the given agent program; its waits move the core's time.
    TSimAgentFlashWriter& MakeWriter(const std::vector<uint8_t>& Agent = sim::SimAgentProgram(0),
                                     bool MostSignificantFirst = false) {
        const QString file = WriteAgentFile(Dir, Agent);
        TSimAgentCoreDriver* driver = Attached->Driver;
        driver->UseFlashWriter(benchware::FlashWriterClass<TSimAgentFlashWriter>(file, MostSignificantFirst));
        Writer = driver->FlashWriter();
        auto& writer = static_cast<TSimAgentFlashWriter&>(*Writer.Get());
        writer.SetAgentWait(
            [this](int32_t Milliseconds) { Time.Advance(int64_t(Milliseconds) * 1'000'000); });
        return writer;
    }

    std::vector<uint32_t> Flash(uint32_t Offset, size_t Count) const {
        std::vector<uint32_t> units(Count);
        for (size_t i = 0; i < Count; ++i)
            units[i] = Core->Peek(Core->Map().FlashBase + Offset + uint32_t(i));
        return units;
    }
    void FillFlash(uint32_t Offset, const std::vector<uint32_t>& Units) {
        for (size_t i = 0; i < Units.size(); ++i)
            Core->Poke(Core->Map().FlashBase + Offset + uint32_t(i), uint8_t(Units[i]));
    }
    std::vector<uint8_t> Ram(uint32_t Address, size_t Count) const {
        std::vector<uint8_t> units(Count);
        for (size_t i = 0; i < Count; ++i)
            units[i] = Core->Peek(Address + uint32_t(i));
        return units;
    }
    // A user program in the RAM that the agent and the data buffer borrow.
    std::vector<uint8_t> FillUserRam() {
        for (uint32_t i = 0; i < 0x1400; ++i)
            Core->Poke(i, uint8_t(i * 13 + 5));
        return Ram(0, 0x1400);
    }
    uint32_t FlashBase() const { return Core->Map().FlashBase; }

    QTemporaryDir Dir;
    sim::TSimTime Time{sim::TSimTimeStart::Stepped};
    sim::TSimChain Chain;
    sim::TSimRemoteAgentCore* Core = nullptr;
    chainwarden_test::TSimChainChannel Channel{Chain};
    std::unique_ptr<instrument_test::TAttached<TSimAgentCoreDriver>> Attached;
    InterfacePtr<IFlashWriter> Writer;

private:
    TSafecallExceptionHook FPreviousHook = nullptr;
};

} // namespace

TEST(RemoteExecuteEncoding, CommandAndResultBlocksAsTheAgentReadsThem) {
    const struct {
        uint32_t Command;
        std::vector<uint32_t> Params;
        bool MostSignificantFirst;
        int32_t BlockUnits;
        std::vector<uint32_t> Expected;
    } cases[] = {
        {53, {2, 5, 0}, true, 20, {0, 0, 0, 53, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {53, {2, 5, 0}, false, 20, {53, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {51, {0x00100200, 0x1000, 512, 12000}, false, 20, {51,   0,    0,    0,    0x00, 0x02, 0x10,
                                                           0x00, 0x00, 0x10, 0,    0,    0x00, 0x02,
                                                           0,    0,    0xE0, 0x2E, 0,    0}},
        {0xEAFFFFFE, {}, true, 8, {0xEA, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0}},
        // Six parameters reach past a 20-unit block: only the first 20 units are written.
        {56, {1, 2, 3, 4, 5, 6}, false, 20, {56, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {56, {1, 2, 3, 4, 5, 6}, true, 28, {0, 0, 0, 56, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0,
                                            0, 3, 0, 0,  0, 4, 0, 0, 0, 5, 0, 0, 0, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(benchware::EncodeCommandBlock(c.Command, c.Params, c.MostSignificantFirst, c.BlockUnits),
                  c.Expected)
            << c.Command << (c.MostSignificantFirst ? " most significant first" : " least significant first");
        // The agent decodes each word back in the same order.
        const auto block = benchware::EncodeCommandBlock(c.Command, c.Params, c.MostSignificantFirst, 28);
        EXPECT_EQ(benchware::DecodeWord(block.data(), c.MostSignificantFirst), c.Command);
    }
    EXPECT_THROW(benchware::EncodeCommandBlock(50, {1, 2, 3, 4, 5, 6, 7}, false, 20),
                 benchware::ERemoteExecuteError);

    // The result block is read least significant unit first, whatever the byte order.
    const uint32_t results[20] = {8, 0, 0, 0, 0x34, 0x12, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto words = benchware::DecodeResultBlock(results);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 0x1234u);
    EXPECT_EQ(words[2], 0xFFFFFFFFu);
    EXPECT_EQ(benchware::AgentStatusText(int32_t(words[0])), u"SECTOR_NOT_BLANK"_qs);
    EXPECT_EQ(benchware::AgentStatusText(9), u"SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION"_qs);
    EXPECT_EQ(benchware::AgentStatusText(12), u"UNKNOWN_STATUS 12"_qs);
}

TEST_F(RemoteExecute, HaltBreakpointGoesOnTheLastHaltLoopWord) {
    const uint8_t halt[] = {0xFE, 0xFF, 0xFF, 0xEA};
    const struct {
        std::vector<size_t> HaltOffsets;
        bool Reversed;
        bool MostSignificantFirst;
        uint32_t Expected;
    } cases[] = {
        {{}, false, false, 0},
        {{8}, false, false, 8},
        {{8, 20}, false, false, 20},
        {{12}, true, false, 12},
        {{12}, false, true, 12},
        // Only whole words count: a halt word off the 4-unit grid is not the loop.
        {{6}, false, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> units(32, 0);
        for (size_t offset : c.HaltOffsets)
            for (size_t k = 0; k < 4; ++k)
                units[offset + k] = halt[c.Reversed ? 3 - k : k];
        auto& writer = MakeWriter(units, c.MostSignificantFirst);
        ASSERT_TRUE(writer.GetProgramLoaded());
        EXPECT_EQ(writer.HaltPoint(), c.Expected);
    }
}

TEST_F(RemoteExecute, ProgramsAndVerifiesInEitherByteOrderAndRestoresRam) {
    for (bool mostSignificantFirst : {false, true}) {
        const auto user = FillUserRam();
        MakeWriter(sim::SimAgentProgram(0, mostSignificantFirst), mostSignificantFirst);
        const auto data = Pattern(300, mostSignificantFirst ? 3 : 1);
        EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase() + 0x400, data), 0, 0, 0, 1), 0);
        EXPECT_EQ(Flash(0x400, data.size()), data);
        EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(FlashBase() + 0x400, data), FlashBase() + 0x400, 300, false),
                  0);
        EXPECT_EQ(Ram(0, 0x1400), user) << "the agent and the data buffer leave the user's RAM as it was";
        EXPECT_FALSE(Writer->GetSessionActive());
        EXPECT_FALSE(Core->AgentRunning());
    }
}

TEST_F(RemoteExecute, AlignsImagesToBlocksOrSectorsAndProgramsTheLastChunkWithItsRealLength) {
    auto& writer = MakeWriter();
    // Sector 0 holds old data; sector 1 holds data no operation may touch.
    FillFlash(0, Pattern(0x400, 0x40));
    FillFlash(0x400, Pattern(0x400, 0x80));
    const auto neighbour = Flash(0x400, 0x400);

    // Without Preserve: 700 units make three blocks of 256, programmed as 512 + 256.
    const auto data = Pattern(700, 9);
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase(), data), 0, 0, 0, 1), 0);
    EXPECT_EQ(writer.ProgrammedCounts, (std::vector<int32_t>{512, 256}));
    EXPECT_EQ(writer.ErasedSectors.back(), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(Flash(0, 700), data);
    EXPECT_EQ(Flash(700, 0x400 - 700), std::vector<uint32_t>(0x400 - 700, 0xFF))
        << "the rest of the block and of the erased sector stays erased, not stale buffer data";
    EXPECT_EQ(Flash(0x400, 0x400), neighbour);

    // 10 units at a block boundary: one whole block, erased past the 10.
    writer.ProgrammedCounts.clear();
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase() + 0x100, Pattern(10, 1)), 0, 0, 0, 0), 0);
    EXPECT_EQ(writer.ProgrammedCounts, (std::vector<int32_t>{256}));
    EXPECT_EQ(Flash(0x100, 10), Pattern(10, 1));
    EXPECT_EQ(Flash(0x10A, 0xF6), std::vector<uint32_t>(0xF6, 0xFF));

    // With Preserve, 3 units into a sector: the sector's other units are written back.
    FillFlash(0, Pattern(0x400, 0x21));
    auto expected = Flash(0, 0x400);
    const auto patch = Pattern(10, 0x99);
    std::copy(patch.begin(), patch.end(), expected.begin() + 3);
    writer.ProgrammedCounts.clear();
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase() + 3, patch), 0, 1, 0, 1), 0);
    EXPECT_EQ(writer.ProgrammedCounts, (std::vector<int32_t>{512, 512}));
    EXPECT_EQ(Flash(0, 0x400), expected);
    EXPECT_EQ(Flash(0x400, 0x400), neighbour);

    // An image whose last unit is the flash's last: no erase unit past the flash.
    const uint32_t size = Core->Map().FlashSize;
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase() + size - 0x400, Pattern(0x400, 5)), 0, 0, 0, 1),
              0);
    EXPECT_EQ(Flash(size - 0x400, 0x400), Pattern(0x400, 5));
}

TEST_F(RemoteExecute, ErasesSectorsAndAddressRangesAndBlankChecks) {
    auto& writer = MakeWriter();
    const auto old = Pattern(0x1000, 0x33);
    FillFlash(0, old);
    EXPECT_EQ(Writer->EraseSectorRange(0, 1, 2), 0);
    EXPECT_EQ(writer.ErasedSectors.back(), (std::pair<uint32_t, uint32_t>{1, 2}));
    EXPECT_EQ(Flash(0x400, 0x800), std::vector<uint32_t>(0x800, 0xFF));
    EXPECT_EQ(Writer->BlankCheckSectors(0, 1, 2), benchware::cAgentStatus_Success);
    EXPECT_EQ(Writer->BlankCheckSectors(0, 0, 1), benchware::cAgentStatus_SectorNotBlank);
    EXPECT_EQ(Flash(0, 0x400), std::vector<uint32_t>(old.begin(), old.begin() + 0x400));
    EXPECT_EQ(Flash(0xC00, 0x400), std::vector<uint32_t>(old.begin() + 0xC00, old.end()));

    // An address range ends with its last unit: the sector holding it goes, the next stays.
    FillFlash(0, old);
    EXPECT_EQ(Writer->EraseAddressRange(0, FlashBase() + 0x10, FlashBase() + 0x7FF, false), 0);
    EXPECT_EQ(writer.ErasedSectors.back(), (std::pair<uint32_t, uint32_t>{0, 1}));
    EXPECT_EQ(Flash(0, 0x800), std::vector<uint32_t>(0x800, 0xFF));
    EXPECT_EQ(Flash(0x800, 0x10), std::vector<uint32_t>(old.begin() + 0x800, old.begin() + 0x810));

    // With Preserve only the range itself is erased.
    FillFlash(0, Pattern(0x400, 0x55));
    auto expected = Pattern(0x400, 0x55);
    std::fill(expected.begin() + 0x10, expected.begin() + 0x20, 0xFF);
    EXPECT_EQ(Writer->EraseAddressRange(0, FlashBase() + 0x10, FlashBase() + 0x1F, true), 0);
    EXPECT_EQ(Flash(0, 0x400), expected);
}

TEST_F(RemoteExecute, VerifyCountsDifferencesAndRefusesWhatItCannotCompare) {
    MakeWriter();
    const auto data = Pattern(2500, 7);
    FillFlash(0, data);
    auto callback = InterfacePtr<TRecordingCallback>(new TRecordingCallback);
    Writer->SetCallback(InterfacePtr<IFlashWriterCallback>(callback.Get()));
    const int readsBefore = Attached->Driver->MemoryReads;
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(FlashBase(), data), FlashBase(), 2500, false), 0);
    // Two chunks of 1024 and the remaining 452, besides the session's own reads.
    EXPECT_EQ(callback->Positions, (std::vector<int32_t>{0, 500, 1000, 1000}));
    EXPECT_GE(Attached->Driver->MemoryReads - readsBefore, 3);

    Core->Poke(FlashBase() + 17, 0);
    Core->Poke(FlashBase() + 2499, 0);
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(FlashBase(), data), FlashBase(), 2500, false), 2);
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(FlashBase(), data), FlashBase(), 0, false), 0);

    EXPECT_THROW(Writer->VerifyFlash(0, ChunkOf(FlashBase(), data), FlashBase(), 2501, false),
                 ESafecallException);
    EXPECT_TRUE(SafecallMessages.last().contains(u"2501 units cannot be compared: the image holds 2500"_qs))
        << SafecallMessages.join(u'\n').toStdString();
}

TEST_F(RemoteExecute, AnAgentProgramThatCannotBeReadStopsWithAClearError) {
    TSimAgentCoreDriver* driver = Attached->Driver;
    driver->UseFlashWriter(
        benchware::FlashWriterClass<TSimAgentFlashWriter>(Dir.filePath(u"missing.hex"_qs)));
    Writer = driver->FlashWriter();
    EXPECT_TRUE(Writer->GetInitialized());
    EXPECT_FALSE(Writer->GetProgramLoaded());
    EXPECT_EQ(Writer->BeginFlashAccess(), 0);
    EXPECT_THROW(Writer->VerifyFlash(0, ChunkOf(FlashBase(), Pattern(4, 0)), FlashBase(), 4, false),
                 ESafecallException);
    EXPECT_TRUE(SafecallMessages.last().contains(u"does not exist"_qs))
        << SafecallMessages.last().toStdString();

    // A file that is there but is not a program image.
    QFile bad(Dir.filePath(u"bad.hex"_qs));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(":10000000ZZ\n");
    bad.close();
    driver->UseFlashWriter(benchware::FlashWriterClass<TSimAgentFlashWriter>(bad.fileName()));
    Writer = driver->FlashWriter();
    EXPECT_FALSE(Writer->GetProgramLoaded());
    EXPECT_THROW(Writer->EraseSectorRange(0, 0, 0), ESafecallException);
    EXPECT_TRUE(SafecallMessages.last().contains(u"cannot be read"_qs))
        << SafecallMessages.last().toStdString();
    EXPECT_EQ(Core->CommandsRun(), 0);
}

TEST_F(RemoteExecute, AnAgentThatNeverHaltsTimesOutAndTheRamComesBack) {
    // An agent without its header runs wild from its entry.
    auto agent = sim::SimAgentProgram(0);
    agent[40] ^= 0xFF;
    auto& writer = MakeWriter(agent);
    writer.SetHaltTimeout(2000);
    const auto user = FillUserRam();
    const int64_t start = Time.Now();
    EXPECT_THROW(Writer->BlankCheckSectors(0, 0, 0), ESafecallException);
    ASSERT_FALSE(SafecallMessages.isEmpty());
    EXPECT_EQ(SafecallMessages.last(),
              u"The flash agent did not finish command 53 within 2000 ms; the processor was reset."_qs);
    EXPECT_EQ(Time.Now() - start, 2000 * 1'000'000LL);
    EXPECT_EQ(Ram(0, 0x1400), user);
    EXPECT_FALSE(Writer->GetSessionActive());
    EXPECT_FALSE(Core->AgentRunning());
}

// An agent built for another command block stops without writing the result block the
// driver reads: its zero bytes are no success, and nothing is programmed.
TEST_F(RemoteExecute, AnAgentThatStopsWithoutAnsweringIsAFailure) {
    MakeWriter(sim::SimAgentProgram(0x800));
    EXPECT_THROW(Writer->BlankCheckSectors(0, 0, 0), ESafecallException);
    ASSERT_FALSE(SafecallMessages.isEmpty());
    EXPECT_TRUE(SafecallMessages.last().startsWith(
        u"The flash agent stopped without answering command 53: nothing was done."_qs))
        << SafecallMessages.last().toStdString();
    {
        // Programming fails too, whichever way the failure reaches its caller.
        instrument_test::TDialogRecorder cancel(mrCancel);
        int32_t result = 0;
        try {
            result = Writer->WriteFlashImage(0, ChunkOf(FlashBase(), Pattern(64, 3)), 0, 0, 0, 0);
        } catch (const ESafecallException&) {
            result = -1;
        }
        EXPECT_NE(result, 0);
    }
    EXPECT_EQ(Flash(0, 64), std::vector<uint32_t>(64, 0xFF));
}

TEST_F(RemoteExecute, AnAgentErrorIsAnsweredWithItsStatusAndTheUserDecides) {
    auto& writer = MakeWriter();
    // Past the flash: the agent refuses the sectors.
    EXPECT_EQ(Writer->EraseSectorRange(0, 8, 8), 7);

    // Sectors not prepared: each chunk's failure is put to the user.
    writer.PrepareBeforeWrite = false;
    {
        instrument_test::TDialogRecorder cancel(mrCancel);
        EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase(), Pattern(700, 1)), 0, 0, 0, 0), 9);
        EXPECT_EQ(cancel.Shown,
                  QStringList{u"Error: SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION\n OK to continue?"_qs});
    }
    {
        instrument_test::TDialogRecorder ok(mrOk);
        EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase(), Pattern(700, 1)), 0, 0, 0, 0), 9);
        EXPECT_EQ(ok.Shown.size(), 2) << "asked again for the second chunk";
    }
    EXPECT_EQ(Flash(0, 16), std::vector<uint32_t>(16, 0xFF));
}

TEST_F(RemoteExecute, AbortWhileTheAgentRunsAnswersOneAndRestoresRam) {
    auto& writer = MakeWriter();
    const auto user = FillUserRam();
    auto callback = InterfacePtr<TRecordingCallback>(new TRecordingCallback);
    Writer->SetCallback(InterfacePtr<IFlashWriterCallback>(callback.Get()));
    // The user presses Abort while the agent programs the first chunk.
    writer.SetAgentWait([&](int32_t Milliseconds) {
        Time.Advance(int64_t(Milliseconds) * 1'000'000);
        if (!writer.ProgrammedCounts.empty()) callback->Abort = true;
    });
    instrument_test::TDialogRecorder dialogs;
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase(), Pattern(1500, 2)), 0, 0, 0, 0),
              benchware::cRemoteExecute_Failed);
    EXPECT_EQ(writer.ProgrammedCounts.size(), 1u);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << "an abort is not an agent error to ask about";
    EXPECT_EQ(callback->Positions.back(), 1000);
    EXPECT_EQ(Ram(0, 0x1400), user);
    EXPECT_FALSE(Writer->GetSessionActive());
    EXPECT_FALSE(Writer->GetAbortRequested());
}

TEST_F(RemoteExecute, ASessionKeepsTheAgentAcrossOperations) {
    MakeWriter();
    const auto user = FillUserRam();
    EXPECT_EQ(Writer->BeginFlashAccess(), 1);
    EXPECT_EQ(Writer->BeginFlashAccess(), 1) << "a second begin keeps the RAM saved by the first";
    EXPECT_TRUE(Writer->GetSessionActive());
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(FlashBase(), Pattern(64, 4)), 0, 0, 0, 0), 0);
    EXPECT_TRUE(Writer->GetSessionActive());
    EXPECT_NE(Ram(0, 0x1400), user);
    EXPECT_EQ(Writer->BlankCheckSectors(0, 1, 7), 0);
    EXPECT_EQ(Writer->EndFlashAccess(), 0);
    EXPECT_FALSE(Writer->GetSessionActive());
    EXPECT_EQ(Ram(0, 0x1400), user);
    // No breakpoint is left behind to write the agent's halt loop into the user's program.
    EXPECT_EQ(Attached->Driver->DebugManager().GetAllocatedSoftBreakPointCount(), 0);
}

TEST_F(RemoteExecute, SectionsAndProperties) {
    MakeWriter();
    EXPECT_EQ(Writer->GetFlashMemoryCount(), 1);
    const auto* section = static_cast<const uint32_t*>(Writer->GetFlashMemory(0));
    ASSERT_TRUE(section);
    EXPECT_EQ(section[1], FlashBase());
    EXPECT_EQ(Writer->GetFlashMemory(1), nullptr);
    const uint32_t end = FlashBase() + Core->Map().FlashSize - 1;
    EXPECT_TRUE(Writer->IsAddressInSection(0, end));
    EXPECT_FALSE(Writer->IsAddressInSection(0, end + 1));
    EXPECT_FALSE(Writer->IsAddressInSection(1, end));
    // A section that ends at 4 GiB.
    EXPECT_EQ(Writer->AddSection(0, 0xFFFF0000u, 0xFFFFFFFFu), 0);
    EXPECT_TRUE(Writer->IsAddressInSection(0, 0xFFFFFFFFu));
    Writer->SetProgramFileName(QString(300, u'x'));
    EXPECT_EQ(Writer->GetProgramFileName().size(), 255);
    EXPECT_TRUE(Writer->GetConstructionFlag());
    EXPECT_EQ(Writer->RequestAbort(), 0);
    EXPECT_TRUE(Writer->GetAbortRequested());
    EXPECT_EQ(GetKorvoDriverFlashWriter(Attached->Driver).Get(), Writer.Get());
    Writer->ClearSections();
    EXPECT_EQ(Writer->GetFlashMemoryCount(), 0);
}
