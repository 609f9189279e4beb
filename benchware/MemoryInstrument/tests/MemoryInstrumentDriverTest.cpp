// The memory instrument and bus probe driver against the simulated instruments on a chain
// of this process: identity, geometry, registers, the byte-lane and word sequences of both
// transfers, the range checks, the probe's timeout and the application link.
#include <cstring>

#include <QFile>

#include <gtest/gtest.h>

#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MemoryInstrument/tests/MemoryTestSupport.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimMemoryInstrument.h"

using namespace benchware;
using namespace instrument_test;
using memory_test::TProbeDriver;

namespace {

using TMemoryBench = TSimBench<sim::TSimMemoryInstrument, TKorvo_MemoryInstrument>;
using TProbeBench = TSimBench<sim::TSimBusProbe, TProbeDriver>;

// Wraps a braced list so it can stand inside an EXPECT macro: the parentheses of the call keep the
// commas from splitting the macro's arguments, and the result has a type that compares with what
// ReadBytes returns.
std::vector<uint32_t> Elements(std::initializer_list<uint32_t> Values) {
    return std::vector<uint32_t>(Values);
}

// Each element carries one byte. The buffer starts as 0xDEAD, which no byte value can equal, so an
// element the driver leaves untouched fails the comparison at the caller. A failed read is
// recorded without stopping, and the buffer is still returned. Count must not be negative, as it
// becomes a size_t.
std::vector<uint32_t> ReadBytes(TKorvo_MemoryInstrument& Driver, int64_t Address, int32_t Count) {
    std::vector<uint32_t> buffer(size_t(Count), 0xDEAD);
    EXPECT_TRUE(Driver.ReadMemory(0, buffer.data(), Address, Count));
    return buffer;
}

// Answers as a digital-I/O application with one viewer style for every instrument.
class TFakeApplication : public TMemoryInstrumentApplication {
public:
    QString GetInstrumentDesignator(uint8_t Number) override { return QStringLiteral("U_MEM%1").arg(Number); }
    int32_t GetInstrumentViewerStyle(uint8_t) override { return Style; }
    // Keeps the numbers in call order, so a test sees both which instrument was started and how
    // often.
    void RunInstrumentStartUp(uint8_t Number) override { StartedNumbers.push_back(Number); }
    // Returned for whatever number is asked; a test changes it between queries to act as a
    // differently configured application.
    int32_t Style = 0;
    std::vector<uint8_t> StartedNumbers;
};

} // namespace

TEST(MemoryInstrumentDriver, IdentityOfBothFlavours) {
    struct TCase {
        TMemoryInstrumentKind Kind;
        uint32_t Idcode;
        const char* Name;
        const char* Description;
        int32_t Registers;
    };
    const TCase cases[] = {
        {eMemoryInstrumentKind_RAM, 0x100B0473, "MEMORY_INSTRUMENT", "Memory Instrument Modules", 8},
        {eMemoryInstrumentKind_Probe, 0x100C0473, "WB_PROBE", "Wishbone Probe Instrument Modules", 8},
    };
    for (const TCase& c : cases) {
        // Built without a bench, so there is no chain behind it and the answers below come from
        // the kind alone. The 8 registers match a four-lane word: three leading registers, four
        // byte lanes and one trailing register.
        TKorvo_MemoryInstrument driver(c.Kind);
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(driver.GetIdCode(), c.Idcode);
        EXPECT_EQ(driver.GetDeviceName(), QLatin1String(c.Name));
        EXPECT_EQ(driver.GetFamilyName(), QLatin1String(c.Name));
        EXPECT_EQ(driver.GetFamilyDescription(), QLatin1String(c.Description));
        EXPECT_EQ(driver.GetProcessorRegisterCount(), c.Registers);
        EXPECT_EQ(driver.GetMemorySpaceCount(), 1);
        EXPECT_EQ(driver.GetMemorySpaceKind(0), eMemoryKind_Data);
        EXPECT_EQ(driver.LittleEndian(), 0);
        void* intf = nullptr;
        EXPECT_EQ(driver.QueryInterface(IMemoryInstrument::IID, &intf), S_OK);
        EXPECT_EQ(driver.QueryInterface(IMemoryInstrument_Internal::IID, &intf), S_OK);
        // The cast from void* fits only because the query just above stored the
        // IMemoryInstrument_Internal pointer last. Another query put between them would leave a
        // pointer of a different type in intf.
        EXPECT_EQ(static_cast<IMemoryInstrument_Internal*>(intf)->GetKind(), c.Kind);
    }
    // Without a chain the memory instrument knows no size yet; the probe's bus is fixed.
    EXPECT_EQ(TKorvo_MemoryInstrument().GetMemorySpaceSize(0), 0);
    // The size is one less than 4 GiB, which makes 0xFFFFFFFE the highest address in the space.
    EXPECT_EQ(TKorvo_MemoryInstrument(eMemoryInstrumentKind_Probe).GetMemorySpaceSize(0), 0xFFFFFFFFll);
    EXPECT_EQ(MemoryInstrumentKindName(eMemoryInstrumentKind_ROM), QStringLiteral("ROM"));
    EXPECT_EQ(MemoryInstrumentKindName(eMemoryInstrumentKind_Probe), QStringLiteral("PROBE"));
    // Lane registers follow Info, AddressWidth and DataWidth, so lane 2 is register 2 + 3 = 5.
    EXPECT_EQ(MemoryInstrumentLaneRegister(2), 5);
    // A negative lane gives -1. Plain addition would give 2, which is the DataWidth register.
    EXPECT_EQ(MemoryInstrumentLaneRegister(-1), -1);
    // This function takes a register index, not a lane: register 3 is lane 0, and register 2 lies
    // before the lanes and so has no lane name.
    EXPECT_EQ(MemoryInstrumentLaneRegisterName(3), QStringLiteral("ByteAccess0"));
    EXPECT_EQ(MemoryInstrumentLaneRegisterName(2), QString());
}

TEST(MemoryInstrumentDriver, GeometryDecidesRegistersAndSpace) {
    // The first three fields configure the simulated memory, the other three are what the driver
    // must derive from them.
    struct TCase {
        int AddressBits;
        int DataBits;
        bool Rom;
        int32_t BytesPerWord;
        uint32_t SpaceWidth;
        int64_t SpaceSize;
    };
    const TCase cases[] = {
        {12, 32, false, 4, 32, 16384}, // geometry word 0x0000200C
        {10, 12, false, 2, 16, 2048},
        {8, 8, true, 1, 8, 256},
        {4, 40, false, 5, 40, 80},
    };
    // A word takes whole bytes, rounded up. With 10 address and 12 data bits that is 2 bytes a
    // word, a space 16 bits wide and 1024 * 2 = 2048 bytes; with 4 and 40 it is 16 * 5 = 80 bytes.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.AddressBits << "x" << c.DataBits);
        TMemoryBench bench(c.AddressBits, c.DataBits, c.Rom);
        TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
        EXPECT_EQ(driver.GetMemorySpaceSize(0), c.SpaceSize);
        EXPECT_EQ(driver.GetAddressWidth(), c.AddressBits);
        EXPECT_EQ(driver.GetDataWidth(), c.DataBits);
        EXPECT_EQ(driver.BytesPerWord(), c.BytesPerWord);
        EXPECT_EQ(driver.GetMemorySpaceWidth(0), c.SpaceWidth);
        EXPECT_EQ(driver.GetKind(), c.Rom ? eMemoryInstrumentKind_ROM : eMemoryInstrumentKind_RAM);
        // Three registers before the lanes and ExtConfiguration after them, so a 5-byte word has 9
        // registers.
        const int32_t count = c.BytesPerWord + 4;
        // Fatal, because the checks below use count as an index and would only repeat the same
        // mismatch.
        ASSERT_EQ(driver.GetProcessorRegisterCount(), count);
        EXPECT_EQ(driver.GetProcessorRegisterName(0), QStringLiteral("Info"));
        EXPECT_EQ(driver.GetProcessorRegisterName(1), QStringLiteral("AddressWidth"));
        EXPECT_EQ(driver.GetProcessorRegisterName(2), QStringLiteral("DataWidth"));
        EXPECT_EQ(driver.GetProcessorRegisterWidth(1), uint32_t(c.AddressBits));
        EXPECT_EQ(driver.GetProcessorRegisterWidth(2), uint32_t(c.DataBits));
        for (int32_t lane = 0; lane < c.BytesPerWord; ++lane) {
            EXPECT_EQ(driver.GetProcessorRegisterName(lane + 3), QStringLiteral("ByteAccess%1").arg(lane));
            // A lane stays 8 bits wide even where the word fills it partly, as the top lane of the
            // 12-bit word does with 4 bits.
            EXPECT_EQ(driver.GetProcessorRegisterWidth(lane + 3), 8u);
        }
        EXPECT_EQ(driver.GetProcessorRegisterName(count - 1), QStringLiteral("ExtConfiguration"));
        // The index just past the last register is answered with an empty name, width 0 and value
        // 0, not with an error.
        EXPECT_EQ(driver.GetProcessorRegisterName(count), QString());
        EXPECT_EQ(driver.GetProcessorRegisterWidth(count), 0u);
        EXPECT_EQ(driver.GetProcessorRegisterValue(count), 0u);
        // Address bits lie in the low byte, data bits from bit 8 and the ROM mark in bit 31: the
        // 8x8 ROM reads 0x80000808.
        EXPECT_EQ(driver.GetProcessorRegisterValue(0),
                  uint32_t(c.AddressBits) | uint32_t(c.DataBits) << 8 | (c.Rom ? 0x80000000u : 0));
    }
}

TEST(MemoryInstrumentDriver, WideRegisterTextIsPaddedToTheRegister) {
    TMemoryBench bench(12, 32, false);
    TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
    driver.ReadGeometry();
    // Register 2 is as wide as the data word, here 32 bits, so three digits must go out behind 29
    // zeros. The last digit is bit 0, which makes the stored word 5. LastDrScan has to be looked
    // at before the driver makes another access.
    EXPECT_TRUE(driver.SetProcessorRegisterWideValue(2, QStringLiteral("101")));
    EXPECT_EQ(QString::fromStdString(sim::BitsToText(bench.Sim->LastDrScan().Received)),
              QString(29, u'0') + QStringLiteral("101"));
    EXPECT_EQ(bench.Sim->Word(0), 5u);
    EXPECT_EQ(bench.Sim->Address(), 1u); // a word access steps the address
    // With four lanes the registers run from 0 to 7, so 8 is the first index that is refused on
    // writing and reads as "0".
    EXPECT_FALSE(driver.SetProcessorRegisterWideValue(8, QStringLiteral("1")));
    EXPECT_EQ(driver.GetProcessorRegisterWideValue(8), QStringLiteral("0"));
    // The select byte is the register index itself, with 0x80 for a write.
    driver.SetProcessorRegisterValue(6, 0x12);
    // Register 6 is lane 3, the last of the 32-bit word; 6 | 0x80 is 0x86.
    EXPECT_EQ(bench.Sim->Select(), 0x86);
}

TEST(MemoryInstrumentDriver, TransfersUseByteLanesAtTheEdgesAndWordsBetween) {
    struct TCase {
        int DataBits;
        int64_t Address;
        int32_t Count;
    };
    // 10 bytes at 6: lanes 2 and 3 of word 1, then words 2 and 3; and runs with a tail.
    const TCase cases[] = {{32, 6, 10}, {32, 0, 16}, {32, 1, 2}, {32, 3, 7},
                           {16, 5, 6},  {8, 3, 4},   {24, 2, 11}};
    // In the row of 7 bytes at 3, byte 3 ends word 0, bytes 4 to 7 fill word 1, and bytes 8 and 9
    // begin word 2. Two bytes at 1 fill no word at all, and with 8 data bits each byte is a word
    // by itself.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DataBits << " bits, " << c.Count << " at " << c.Address);
        // A fresh memory for each row: the neighbour check below expects zeros, which an earlier
        // row's data would spoil. 256 words hold the longest run at each width.
        TMemoryBench bench(8, c.DataBits, false);
        TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
        const int bytes = (c.DataBits + 7) / 8;
        std::vector<uint32_t> data;
        for (int32_t i = 0; i < c.Count; ++i)
            data.push_back(uint32_t(0xA0 + i));
        // The values rise by one from 0xA0, so swapped lanes or a shifted start show up, and none
        // equals the zero of untouched memory.
        ASSERT_TRUE(driver.WriteMemory(0, data.data(), c.Address, c.Count));
        // Big-endian words: the byte at the lowest address is the most significant.
        for (int32_t i = 0; i < c.Count; ++i) {
            const int64_t at = c.Address + i;
            const uint64_t word = bench.Sim->Word(uint64_t(at / bytes));
            // At address 6 with 4 bytes a word, at / bytes is word 1 and at % bytes is lane 2, so
            // the shift is 8 * (4 - 1 - 2) = 8 and the byte sits in bits 15 to 8.
            EXPECT_EQ((word >> (8 * (bytes - 1 - at % bytes))) & 0xFF, data[size_t(i)]) << at;
        }
        // Neighbours keep what they held.
        if (c.Address > 0) {
            EXPECT_EQ(ReadBytes(driver, c.Address - 1, 1)[0], 0u);
        }
        // Reading back comes after the look into the simulated words, because a lane order wrong
        // in the same way for writing and reading would cancel out here.
        EXPECT_EQ(ReadBytes(driver, c.Address, c.Count), data);
    }
}

TEST(MemoryInstrumentDriver, WordWriteOfANarrowWordSendsItsLowBits) {
    TMemoryBench bench(4, 12, false);
    TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
    std::vector<uint32_t> data = Elements({0xAB, 0xCD});
    ASSERT_TRUE(driver.WriteMemory(0, data.data(), 0, 2));
    // The two bytes form 0xABCD, of which a 12-bit word keeps 0xBCD. The lost top digit is why the
    // first byte reads back as 0x0B.
    EXPECT_EQ(bench.Sim->Word(0), 0xBCDu);
    EXPECT_EQ(ReadBytes(driver, 0, 2), Elements({0x0B, 0xCD}));
}

TEST(MemoryInstrumentDriver, TransfersOutsideTheMemoryAreErrors) {
    TMemoryBench bench(4, 32, false); // 64 bytes
    TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
    std::vector<uint32_t> buffer(8, 0x55);
    // Running past the end, or starting at it: an error naming the memory's range, and
    // nothing read is shown as data.
    for (int64_t address : {60, 64, 1000}) {
        SCOPED_TRACE(address);
        // Refilled on each pass, since a failed read clears the buffer and the zeros expected
        // below would otherwise be left from the pass before.
        std::fill(buffer.begin(), buffer.end(), 0x55);
        try {
            driver.ReadMemory(0, buffer.data(), address, 8);
            ADD_FAILURE() << "no error";
        } catch (const EMemoryRangeError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("0x0 - 0x3F"))) << e.Message().toStdString();
        }
        // All eight elements are zero, even at address 60, where the first four bytes do exist.
        EXPECT_EQ(buffer, std::vector<uint32_t>(8, 0));
        EXPECT_THROW(driver.WriteMemory(0, buffer.data(), address, 8), EMemoryRangeError);
    }
    // A write at 60 could have stored one whole word before reaching the end at 64. A count of
    // zero shows that the range is checked before the first word goes out.
    EXPECT_EQ(bench.Sim->WordWrites(), 0);
    // Nothing to move is no error, and no success either.
    EXPECT_EQ(driver.ReadMemory(0, buffer.data(), -1, 4), 0);
    EXPECT_EQ(driver.ReadMemory(0, buffer.data(), 0, 0), 0);
    // Through the interface the error is the operation's failure status.
    IKorvoDriver& intf = driver;
    // Starts as -1 so that the 0 expected below must have been stored by the call.
    LongBool result = -1;
    EXPECT_NE(intf.Raw_ReadMemory(0, buffer.data(), 60, 8, &result), S_OK);
    EXPECT_EQ(result, 0);
}

TEST(MemoryInstrumentDriver, ScriptInterfaceMovesBytesAndFiles) {
    TMemoryBench bench(6, 32, false); // 256 bytes
    TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
    IMemoryInstrument* memory = nullptr;
    ASSERT_EQ(driver.QueryInterface(IMemoryInstrument::IID, reinterpret_cast<void**>(&memory)), S_OK);
    uint8_t out[5] = {1, 2, 3, 4, 5};
    // Bytes 7 to 11 cover the last lane of word 1 and the whole of word 2, so the script interface
    // is tried with both kinds of access. Unlike ReadMemory, it moves real bytes, not one per
    // uint32_t.
    memory->Write(out, 7, 5);
    uint8_t in[5] = {};
    memory->Read(in, 7, 5);
    EXPECT_EQ(std::memcmp(in, out, 5), 0);
    // 254 + 5 passes the 256 bytes. Called through this interface, the range error arrives as
    // ESafecallException and not as EMemoryRangeError.
    EXPECT_THROW(memory->Read(in, 254, 5), ESafecallException);

    const QString folder = testing_support::MakeTempDir();
    const QString file = folder + QStringLiteral("/image.bin");
    {
        // The inner block ends before the load, so the file is closed and its bytes are on disk
        // when LoadFromFile opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x10\x20\x30\x40\x50\x60", 6));
    }
    memory->LoadFromFile(file, 100, 4); // at most 4 bytes
    // The file holds six bytes; the last two, 0x50 and 0x60, lie beyond the limit and leave
    // addresses 104 and 105 at zero.
    EXPECT_EQ(ReadBytes(driver, 100, 6), Elements({0x10, 0x20, 0x30, 0x40, 0, 0}));
    const QString saved = folder + QStringLiteral("/saved.bin");
    memory->SaveToFile(saved, 250, 0); // to the end of the memory
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // From 250 to the last address, 255, are six bytes.
    EXPECT_EQ(f.readAll().size(), 6);
    // A missing file is an error, not a load that did nothing.
    EXPECT_THROW(memory->LoadFromFile(folder + QStringLiteral("/missing.bin"), 0, 0), ESafecallException);
    // What is no regular file (an endless device, a folder) is refused before anything is
    // read, and the memory keeps what it held.
    for (const QString& notAFile : {QStringLiteral("/dev/zero"), folder}) {
        EXPECT_THROW(memory->LoadFromFile(notAFile, 100, 0), ESafecallException) << notAFile.toStdString();
        EXPECT_EQ(ReadBytes(driver, 100, 6), Elements({0x10, 0x20, 0x30, 0x40, 0, 0}));
    }
}

TEST(MemoryInstrumentDriver, ProbeRunsByteAndWordCycles) {
    TProbeBench bench;
    TProbeDriver& driver = *bench.Instrument->Driver;
    // 10 bytes at 6: byte cycles at 6 and 7, word cycles at 8 and 12.
    std::vector<uint32_t> data;
    for (uint32_t i = 0; i < 10; ++i)
        data.push_back(0x31 + i);
    ASSERT_TRUE(driver.WriteMemory(0, data.data(), 6, 10));
    // Moving the bytes one at a time would take ten cycles, so the count shows that the aligned
    // middle went as words.
    EXPECT_EQ(bench.Sim->Cycles(), 4);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(bench.Sim->BusByte(6 + i), data[i]) << i;
    EXPECT_EQ(ReadBytes(driver, 6, 10), data);
    // Three bytes at 0x1000 are three byte cycles taking lanes 0, 1 and 2; byte and word
    // reads of the same bus agree.
    const int before = bench.Sim->Cycles();
    for (uint32_t i = 0; i < 4; ++i)
        bench.Sim->SetBusByte(0x1000 + i, uint8_t(0xC0 + i));
    EXPECT_EQ(ReadBytes(driver, 0x1000, 3), Elements({0xC0, 0xC1, 0xC2}));
    EXPECT_EQ(bench.Sim->Cycles() - before, 3);
    EXPECT_EQ(ReadBytes(driver, 0x1000, 4), Elements({0xC0, 0xC1, 0xC2, 0xC3}));
    // The byte at the lowest address is the most significant, as in the memory instrument's words;
    // the write below must follow the same order.
    EXPECT_EQ(driver.SingleRead(0x1000), 0xC0C1C2C3u);
    driver.SingleWrite(0x2000, 0x11223344);
    EXPECT_EQ(bench.Sim->BusByte(0x2000), 0x11);
    EXPECT_EQ(bench.Sim->BusByte(0x2003), 0x44);
    // The bus ends below 4 GiB: its last byte is outside the space.
    std::vector<uint32_t> one(1);
    EXPECT_THROW(driver.ReadMemory(0, one.data(), 0xFFFFFFFFll, 1), EMemoryRangeError);
}

TEST(MemoryInstrumentDriver, ProbeTimeoutSaysWhatHung) {
    TProbeBench bench;
    TProbeDriver& driver = *bench.Instrument->Driver;
    try {
        driver.SingleRead(sim::TSimBusProbe::NoSlaveBase + 0x10);
        ADD_FAILURE() << "no timeout";
    } catch (const ETimeoutError& e) {
        // The whole text is compared: the kind of cycle, the address and the time limit. A change
        // of the driver's wording or limit has to be made here too.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("The Wishbone probe's word read cycle at bus address 0xFFFF0010 did "
                                 "not finish within 1000 ms: no slave answered."));
    }
    // The channel was closed on the way out: the next access works.
    driver.SingleWrite(0x10, 0xCAFEF00D);
    EXPECT_EQ(driver.SingleRead(0x10), 0xCAFEF00Du);
    // Through the memory space the timeout is the operation's failure.
    std::vector<uint32_t> buffer(4);
    IKorvoDriver& intf = driver;
    LongBool result = -1;
    // These four addresses lie inside the probe's space, so the range check lets them pass and the
    // failure comes from the bus.
    EXPECT_NE(intf.Raw_ReadMemory(0, buffer.data(), sim::TSimBusProbe::NoSlaveBase, 4, &result), S_OK);
}

TEST(MemoryInstrumentDriver, ApplicationDecidesViewerAndCustomAction) {
    TMemoryBench bench(4, 32, false);
    // This number must come back in the designator and in the start-up call at the end of the
    // test.
    bench.Sim->SetApplicationNumber(5);
    TKorvo_MemoryInstrument& driver = *bench.Instrument->Driver;
    char showViewer[] = "ShowViewer";
    char customAction[] = "CustomAction";
    // No application on the port: both, and the inherited state of the custom action.
    EXPECT_TRUE(driver.Supports(showViewer));
    EXPECT_TRUE(driver.Supports(customAction));
    // enabled and visible begin as true, so reading false afterwards proves that the call cleared
    // them.
    LongBool enabled = -1, checked = 0, visible = -1;
    char caption[64] = "";
    driver.CustomAction_GetState(0, enabled, checked, visible, caption, nullptr);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(visible);
    EXPECT_EQ(driver.GetDesignator(), QString());

    // The lookup below captures this object by reference, so it must live until the previous
    // lookup is put back.
    TFakeApplication application;
    // The lookup is shared beyond this driver, hence the restore on the last line. Checks in
    // between stay EXPECT, as a failing ASSERT would return before it.
    const auto previous = SetMemoryInstrumentApplicationLookup(
        [&](const InterfacePtr<IJTagChannel>& Channel) { return Channel ? &application : nullptr; });
    struct TCase {
        int32_t Style;
        bool ShowViewer;
        bool CustomAction;
    };
    // Style 0 offers the viewer, 1 offers neither, and 2 and 3 both offer the custom action.
    for (const TCase c :
         {TCase{0, true, false}, TCase{1, false, false}, TCase{2, false, true}, TCase{3, false, true}}) {
        SCOPED_TRACE(c.Style);
        application.Style = c.Style;
        // The style changes without the driver being told, so this call stands between the change
        // and the questions that depend on it.
        driver.InvalidateResources();
        EXPECT_EQ(bool(driver.Supports(showViewer)), c.ShowViewer);
        EXPECT_EQ(bool(driver.Supports(customAction)), c.CustomAction);
        // visible and caption are cleared on each pass, so a value left by the previous style
        // cannot pass for an answer to this one.
        visible = 0;
        std::strcpy(caption, "");
        driver.CustomAction_GetState(0, enabled, checked, visible, caption, nullptr);
        EXPECT_EQ(bool(visible), c.CustomAction);
        EXPECT_EQ(QString::fromLatin1(caption), c.CustomAction ? QStringLiteral("Instrument...") : QString());
    }
    EXPECT_EQ(driver.GetDesignator(), QStringLiteral("U_MEM5"));
    driver.CustomAction_Execute(0);
    // One entry means the action started the instrument once, with the number set in the simulated
    // instrument.
    EXPECT_EQ(application.StartedNumbers, std::vector<uint8_t>{5});
    SetMemoryInstrumentApplicationLookup(previous);
}
