// Memory files and dialogs: Intel HEX written from a simulated memory and checked by a
// reader apart from ours, raw binary both ways, program files loaded into memory, the
// address text of the dialogs, and the load, area and options dialogs.
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "benchware/MemoryInstrument/Form_AddressRange.h"
#include "benchware/MemoryInstrument/Form_ChooseMemoryArea.h"
#include "benchware/MemoryInstrument/Form_MemoryInstrumentOptions.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "benchware/MemoryInstrument/tests/MemoryTestSupport.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "sim/SimMemoryInstrument.h"

using namespace benchware;
using namespace instrument_test;

namespace {

// A RAM of 256 KiB on a chain of this process, reached through its memory space.
class MemoryFiles : public ::testing::Test {
protected:
    // A 16-bit address bus of 32-bit words gives 0x10000 words of 4 bytes, so the byte space ends
    // at 0x3FFFF. The tests pick their edge addresses from that end.
    MemoryFiles()
        : Bench(16, 32, false)
        , Space(Bench.Instrument->Device->GetMemorySpace(0))
        , Folder(testing_support::MakeTempDir()) {}

    // WriteMemory takes one uint32_t for each byte address, so the values are masked to 8 bits.
    // Seed 3 gives 3, 40, 77 and so on. Because 37 is odd, 256 neighbouring cells all differ, and
    // a block that lands a few bytes off, or swapped bytes, cannot compare equal.
    void Fill(int64_t Address, int32_t Count, uint32_t Seed) {
        std::vector<uint32_t> data;
        for (int32_t i = 0; i < Count; ++i)
            data.push_back((uint32_t(i) * 37 + Seed) & 0xFF);
        Space->WriteMemory(data.data(), Address, Count);
    }
    std::vector<uint32_t> Read(int64_t Address, int32_t Count) {
        // No byte can equal 0xDEAD, so an element that ReadMemory leaves unfilled shows up in the
        // comparison.
        std::vector<uint32_t> data(size_t(Count), 0xDEAD);
        Space->ReadMemory(data.data(), Address, Count);
        return data;
    }
    // Accepts both line endings and drops empty pieces, so the line end after the last record does
    // not count as a line.
    QStringList Lines(const QString& File) {
        QFile f(File);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll())
            .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    }
    // The QFile is closed, and so flushed, when it goes out of scope here. The returned path can
    // therefore be opened at once by the code under test.
    QString WriteFile(const QString& Name, const QByteArray& Data) {
        const QString path = Folder + u'/' + Name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return path;
    }

    // Must stay declared before Space: members are constructed in declaration order, and Space is
    // fetched from this bench's device. Destruction runs in reverse, so the interface is released
    // while the device still exists.
    TSimBench<sim::TSimMemoryInstrument, TKorvo_MemoryInstrument> Bench;
    InterfacePtr<IMemorySpace> Space;
    QString Folder;
};

} // namespace

TEST(MemoryAddressText, Table) {
    struct TCase {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    // A k or m suffix multiplies by 1024 or 1048576, after hex digits too: 0x10K is 16 * 1024 =
    // 0x4000. Underscores and outer spaces are ignored. A suffix or prefix without digits is
    // refused, and so is 2^64, which does not fit the result.
    const TCase cases[] = {
        {"0x1000", true, 0x1000}, {"4096", true, 4096},
        {"64k", true, 65536},     {"0x10K", true, 0x4000},
        {"1m", true, 1048576},    {"0x0100_0000", true, 0x1000000},
        {" 0x20 ", true, 0x20},   {"$FF", true, 255},
        {"0", true, 0},           {"", false, 0},
        {"-1", false, 0},         {"0xG1", false, 0},
        {"12q", false, 0},        {"k", false, 0},
        {"0x", false, 0},         {"0x1_0000_0000_0000_0000", false, 0},
    };
    for (const TCase& c : cases) {
        // The -7 is a marker no case expects: refused text must leave the caller's variable as it
        // was.
        int64_t value = -7;
        EXPECT_EQ(MemoryAddressFromText(QString::fromLatin1(c.Text), value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -7) << c.Text;
    }
}

TEST(MemoryArea, CountAndEnd) {
    // The end comes first and is inclusive: 0x1F - 0x10 + 1 = 0x10, so a one-byte area has equal
    // ends. An end below the start, or a negative start, gives -1.
    EXPECT_EQ(CountFromRange(0x1F, 0x10), 0x10);
    EXPECT_EQ(CountFromRange(5, 5), 1);
    EXPECT_EQ(CountFromRange(4, 5), -1);
    EXPECT_EQ(CountFromRange(5, -1), -1);
    // The inverse, with the count first: 0x10 + 0x10 - 1 = 0x1F. A count of 0 has no last byte and
    // gives -1.
    EXPECT_EQ(EndFromCount(0x10, 0x10), 0x1F);
    EXPECT_EQ(EndFromCount(0, 5), -1);
    EXPECT_EQ(EndFromCount(1, -1), -1);
}

TEST_F(MemoryFiles, IntelHexRecordsOfTheEdgeCases) {
    Fill(0x1000, 40, 3);
    const QString file = Folder + QStringLiteral("/area.hex");
    // The arguments after the file are bytes per record, address written in the file, byte count,
    // and address in memory. File and memory addresses differ here on purpose, so mixing them up
    // would show.
    ASSERT_TRUE(WriteIntelHexFile(Space.Get(), file, 32, 0x20000, 40, 0x1000));
    const QStringList lines = Lines(file);
    // Forty bytes in records of 32 make one extended address record, data records of 32 and 8
    // bytes, and the end record.
    ASSERT_EQ(lines.size(), 4);
    // The extended address record carries the upper 16 bits of 0x20000, which are 0x0002. Its
    // bytes sum to 02 + 04 + 02 = 0x08, and the checksum is the two's complement, 0xF8.
    EXPECT_EQ(lines[0], QStringLiteral(":020000040002F8"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(":20000000"))) << lines[1].toStdString();
    // The second data record holds the remaining 8 bytes at offset 0x0020, relative to the
    // extended address.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(":08002000"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral(":00000001FF"));
    const memory_test::THexReference reference = memory_test::ReadWithReference(file, Folder);
    if (!reference.Ran) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(reference.Errors, QString());
    const std::vector<uint32_t> memory = Read(0x1000, 40);
    // The exact size together with at(), which throws for a missing key, proves that the file
    // holds these 40 addresses and no others.
    ASSERT_EQ(reference.Bytes.size(), 40u);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(reference.Bytes.at(0x20000 + i), memory[i]) << i;

    // Below 64 KiB no extended address record at all.
    ASSERT_TRUE(WriteIntelHexFile(Space.Get(), file, 32, 0, 16, 0x1000));
    EXPECT_EQ(Lines(file).size(), 2);
    EXPECT_TRUE(Lines(file)[0].startsWith(QStringLiteral(":10000000")));
}

TEST_F(MemoryFiles, IntelHexRecordsNeverCrossA64KiBBoundaryAndLoadBack) {
    Fill(0xFFE0, 0x60, 11);
    const QString file = Folder + QStringLiteral("/cross.hex");
    // Records of 32 from 0xFFF8 would cross at 0x10000: the first is cut there.
    ASSERT_TRUE(WriteIntelHexFile(Space.Get(), file, 32, 0xFFF8, 0x50, 0xFFE0));
    const QStringList lines = Lines(file);
    // 0x10000 - 0xFFF8 leaves room for 8 bytes, hence length 08 at offset FFF8. The next data
    // needs upper address 0x0001, announced by the record that follows.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(":08FFF800"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral(":020000040001F9"));
    const memory_test::THexReference reference = memory_test::ReadWithReference(file, Folder);
    if (reference.Ran) {
        EXPECT_EQ(reference.Errors, QString());
        // The area ends at 0xFFF8 + 0x50 - 1 = 0x10047, so it enters one further 64 KiB page. The
        // first page needs no extended record.
        EXPECT_EQ(reference.ExtendedAddressRecords, 1);
        const std::vector<uint32_t> memory = Read(0xFFE0, 0x50);
        ASSERT_EQ(reference.Bytes.size(), 0x50u);
        for (uint32_t i = 0; i < 0x50; ++i)
            EXPECT_EQ(reference.Bytes.at(0xFFF8 + i), memory[i]) << i;
    }
    // Our loader puts every block at its address plus the load offset.
    TDialogRecorder dialogs;
    ASSERT_TRUE(LoadFileToMemory(Space.Get(), file, 0x20000));
    EXPECT_TRUE(dialogs.Shown.isEmpty());
    // 0xFFF8 + 0x20000 = 0x2FFF8. The source bytes at 0xFFE0 lie outside the loaded range, so they
    // still serve as the expected values.
    EXPECT_EQ(Read(0x2FFF8, 0x50), Read(0xFFE0, 0x50));
    // The byte just below the block must keep its initial zero, which catches a load that starts
    // too early or writes whole words.
    EXPECT_EQ(Read(0x2FFF7, 1), std::vector<uint32_t>{0});
}

TEST_F(MemoryFiles, IntelHexRefusesWhatItCannotExpress) {
    const QString file = Folder + QStringLiteral("/bad.hex");
    // A missing memory space is answered with false, while the impossible arguments below raise an
    // exception.
    EXPECT_FALSE(WriteIntelHexFile(nullptr, file, 32, 0, 16, 0));
    // A record's length field is one byte, so 255 is the largest length it can state.
    EXPECT_THROW(WriteIntelHexFile(Space.Get(), file, 256, 0, 16, 0), Exception);
    // 0xFFFFFFF8 + 16 runs past the 32-bit addresses that Intel HEX can express.
    EXPECT_THROW(WriteIntelHexFile(Space.Get(), file, 32, 0xFFFFFFF8ll, 16, 0), Exception);
    EXPECT_THROW(WriteIntelHexFile(Space.Get(), file, 32, 0, 16, 0x3FFF8), Exception); // past the memory
    // A refusal must not leave an empty or partial file that could later be taken for a good one.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(MemoryFiles, BinaryFilesBothWays) {
    // Longer than one read of the transfer buffer.
    const int32_t count = 66000;
    Fill(0x100, count, 5);
    const QString file = Folder + QStringLiteral("/dump.bin");
    // Raw binary stores no addresses, so the file must be exactly count bytes long, whatever
    // address is passed for it.
    ASSERT_TRUE(SaveMemoryToFile(Space.Get(), file, 0, count, 0x100));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), count);
    const std::vector<uint32_t> memory = Read(0x100, count);
    // The step of 997 is odd, so the samples fall on changing positions of the 256-byte pattern.
    // The last sample is index 65802, which is why the final byte is checked separately below.
    for (int32_t i = 0; i < count; i += 997)
        EXPECT_EQ(uint8_t(bytes[i]), memory[size_t(i)]) << i;
    EXPECT_EQ(uint8_t(bytes[count - 1]), memory[size_t(count - 1)]);

    std::vector<uint32_t> buffer;
    // Starting both at -1 shows that the loader sets them, even when the answer is 0.
    int32_t errors = -1, elements = -1;
    TDialogRecorder dialogs;
    EXPECT_TRUE(LoadBinaryToElements(WriteFile(QStringLiteral("four.bin"), QByteArray("\x01\x02\x03\x04", 4)),
                                     buffer, 2, errors, elements));
    EXPECT_EQ(elements, 2);
    EXPECT_EQ(errors, 0);
    // The first byte of a unit is its low byte: 01 02 becomes 0x0201.
    EXPECT_EQ(buffer[0], 0x0201u);
    EXPECT_EQ(buffer[1], 0x0403u);
    EXPECT_TRUE(dialogs.Shown.isEmpty());
    // A length that is not a whole number of units is refused, loading nothing.
    EXPECT_TRUE(LoadBinaryToElements(WriteFile(QStringLiteral("three.bin"), QByteArray("\x01\x02\x03", 3)),
                                     buffer, 2, errors, elements));
    // The call still returns true for this file, so a caller has to look at the element count to
    // learn that nothing was loaded. A file that cannot be opened returns false, as below.
    EXPECT_EQ(elements, 0);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0], QStringLiteral("Errors Found When Loading Bin File: three.bin\r\r"
                                               "    Filelength : 3 not a divisor of 2"));
    EXPECT_FALSE(LoadBinaryToElements(Folder + QStringLiteral("/none.bin"), buffer, 2, errors, elements));
    // A device as the file (its size reads 0, its bytes never end) fails with its reason,
    // never a load of nothing that reads as success.
    dialogs.Shown.clear();
    EXPECT_FALSE(LoadFileToElements(QStringLiteral("/dev/zero"), buffer, 2, errors, elements));
    EXPECT_EQ(elements, 0);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].contains(QStringLiteral("Not a regular file"))) << dialogs.Shown[0].toStdString();
    // A binary loaded into memory lands at the target address.
    ASSERT_TRUE(
        LoadFileToMemory(Space.Get(), WriteFile(QStringLiteral("five.bin"), QByteArray("ABCDE")), 0x20001));
    // The read starts one byte early and ends one byte late, so the zeros at both ends prove that
    // the unaligned load touched no neighbours.
    EXPECT_EQ(Read(0x20000, 7), (std::vector<uint32_t>{0, 'A', 'B', 'C', 'D', 'E', 0}));
}

TEST_F(MemoryFiles, AFileThatDoesNotFitWritesNothing) {
    TDialogRecorder dialogs;
    const QString file = WriteFile(QStringLiteral("big.bin"), QByteArray(64, '\x77'));
    EXPECT_FALSE(LoadFileToMemory(Space.Get(), file, 0x40000 - 32));
    ASSERT_EQ(dialogs.Shown.size(), 1);
    // 64 bytes from 0x3FFE0 would end at 0x3FFE0 + 64 - 1 = 0x4001F, beyond the last address
    // 0x3FFFF.
    EXPECT_TRUE(dialogs.Shown[0].contains(QStringLiteral("0x3FFE0 - 0x4001F")))
        << dialogs.Shown[0].toStdString();
    // The first 32 bytes would have fitted. They stay zero because the range is checked before
    // anything is written.
    EXPECT_EQ(Read(0x40000 - 32, 32), std::vector<uint32_t>(32, 0));
    // A broken HEX file names its fault and writes nothing either.
    const QString broken = WriteFile(QStringLiteral("broken.hex"), ":0400000001020304F1\r\n:0400");
    // The first record's bytes sum to 0x0E, so its checksum would have to be F2, not F1, and the
    // second record is cut short.
    EXPECT_FALSE(LoadFileToMemory(Space.Get(), broken, 0));
    EXPECT_EQ(dialogs.Shown.size(), 2);
    EXPECT_EQ(Read(0, 4), std::vector<uint32_t>(4, 0));
    // Four records with data at 0 and at 4 GiB - 1 are never read as one 4 GiB block.
    const QString far =
        WriteFile(QStringLiteral("far.hex"), ":01000000AA55\n:02000004FFFFFC\n:01FFFF00BB46\n:00000001FF\n");
    std::vector<uint32_t> buffer;
    int32_t errors = 0, count = 0;
    // The extended address FFFF and offset FFFF join to 0xFFFFFFFF. The span from 0 is then 2^32
    // elements, more than the int32_t count can hold.
    EXPECT_FALSE(LoadFileToElements(far, buffer, 1, errors, count));
    EXPECT_EQ(count, 0);
    ASSERT_EQ(dialogs.Shown.size(), 3);
    EXPECT_TRUE(dialogs.Shown[2].contains(QStringLiteral("0x0 to 0xFFFFFFFF")))
        << dialogs.Shown[2].toStdString();
}

// ---------------------------------------------------------------------------------------
// Dialogs

namespace {

// Runs the modal dialogs while it lives: Fill types, then OK is pressed as a user would.
template <class TForm> class TDialogRun {
public:
    explicit TDialogRun(std::function<void(TForm&)> Fill) {
        // The hook is global, so the previous one is kept and put back by the destructor. Runs
        // must therefore end in the reverse order of their creation.
        FPrevious = SetModalFormHook([Fill = std::move(Fill)](TFormWithHelp& Form) {
            // The cast is unchecked: while this object lives, the code under test may open no
            // modal form other than TForm.
            auto& form = static_cast<TForm&>(Form);
            Fill(form);
            // Goes through the form's own checks. If they refuse the input, the result stays unset
            // and the caller sees a dialog that was not accepted.
            form.Button_OKClick();
            return int32_t(form.result());
        });
    }
    ~TDialogRun() { SetModalFormHook(FPrevious); }

private:
    TModalFormHook FPrevious;
};

} // namespace

TEST(MemoryDialogs, AreaBoxesFollowEachOtherAndOKChecksTheArea) {
    TChooseMemoryAreaForm form;
    form.MaxAddress = 0xFFFF;
    form.Prepare(0x1000, 0x40);
    // The end shown is inclusive: 0x1000 + 0x40 - 1.
    EXPECT_EQ(form.Edit_EndAddress->text(), QStringLiteral("0x103F"));
    EXPECT_FALSE(form.Edit_CustomAddress->isEnabled());
    form.Edit_StartAddress->setText(QStringLiteral("0x10"));
    form.Edit_EndAddress->setText(QStringLiteral("0x1F")); // the start box is worked out first
    EXPECT_TRUE(form.Timer_Editing->isActive());
    // Calling the handler directly spares the test from waiting for the timer in an event loop.
    form.Timer_EditingTimer(); // the pause after typing
    EXPECT_EQ(form.Edit_Count->text(), QStringLiteral("0x10"));
    // The box edited last decides which one follows: a new count moves the end to 0x10 + 0x20 - 1
    // = 0x2F, while the edited end before it changed the count.
    form.Edit_Count->setText(QStringLiteral("0x20"));
    form.Timer_EditingTimer();
    EXPECT_EQ(form.Edit_EndAddress->text(), QStringLiteral("0x2F"));
    form.show();
    SaveShot(form, QStringLiteral("MemoryInstrument_ChooseMemoryArea"));

    struct TCase {
        const char* Start;
        const char* End;
        const char* Count;
        bool Custom;
        const char* CustomAddress;
        const char* Message;
    };
    const TCase cases[] = {
        {"0x10", "0x1F", "0", false, "", "The byte count must be a positive number."},
        {"zz", "0x1F", "0x10", false, "", "Please enter a valid start address."},
        {"0x10", "zz", "zz", false, "", "Please enter a valid byte count or end address."},
        {"0x10", "0x1F", "0x10", true, "q", "Please enter a valid hex file custom start address."},
        {"0xFFF0", "0x1000F", "0x20", false, "",
         "The selected memory area is outside the address range of the memory (0x0 - 0xFFFF)."},
        {"0x10000", "0x10000", "1", false, "",
         "The selected memory area is outside the address range of the memory (0x0 - 0xFFFF)."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TDialogRecorder dialogs;
        // Clears the result of the case before, so the 0 expected below means that this OK was
        // refused.
        form.setResult(0);
        form.Edit_StartAddress->setText(QString::fromLatin1(c.Start));
        form.Edit_EndAddress->setText(QString::fromLatin1(c.End));
        form.Edit_Count->setText(QString::fromLatin1(c.Count));
        // Setting the texts starts the timer. Stopping it keeps the contradictory boxes as typed,
        // for instance count 0 beside end 0x1F, instead of letting one be recalculated from
        // another.
        form.Timer_Editing->stop();
        (c.Custom ? form.RadioButton_CustomAddress : form.RadioButton_Zero)->setChecked(true);
        form.Edit_CustomAddress->setText(QString::fromLatin1(c.CustomAddress));
        form.Button_OKClick();
        // Comparing the whole list demands exactly one message: checking stops at the first fault,
        // even when two boxes are unreadable.
        EXPECT_EQ(dialogs.Shown, QStringList{QString::fromLatin1(c.Message)});
        EXPECT_EQ(form.result(), 0);
    }
}

TEST(MemoryDialogs, ChooseMemoryAreaAnswersTheAreaAndTheHexStart) {
    struct TCase {
        const char* Radio;
        int64_t HexStart;
    };
    for (const TCase c : {TCase{"RadioButton_Zero", 0}, TCase{"RadioButton_MemoryAddress", 0x200},
                          TCase{"RadioButton_CustomAddress", 0x8000}}) {
        TDialogRun<TChooseMemoryAreaForm> run([&](TChooseMemoryAreaForm& Form) {
            Form.Edit_StartAddress->setText(QStringLiteral("0x200"));
            Form.Edit_Count->setText(QStringLiteral("64")); // still pending when OK is pressed
            Form.findChild<QRadioButton*>(QLatin1String(c.Radio))->setChecked(true);
            // Filled in for all three choices, to show that 32k = 0x8000 counts only when the
            // custom button is checked.
            Form.Edit_CustomAddress->setText(QStringLiteral("32k"));
        });
        // The starting values differ from the expected answers, and -1 is none of the three hex
        // starts, so an output left unwritten fails.
        int64_t start = 0x10, count = 1, hexStart = -1;
        ASSERT_TRUE(ChooseMemoryArea(start, count, hexStart, 0xFFFF)) << c.Radio;
        EXPECT_EQ(start, 0x200);
        EXPECT_EQ(count, 64);
        EXPECT_EQ(hexStart, c.HexStart) << c.Radio;
    }
}

TEST(MemoryDialogs, LoadDialogChecksTheTargetAddress) {
    TFilenameAndAddressForm form;
    form.MaxAddress = 0xFFFF;
    EXPECT_EQ(form.Edit_Address->currentText(), QStringLiteral("0x00000000"));
    EXPECT_EQ(form.Edit_FileName->RegKey, QStringLiteral("TFilenameAndAddressForm\\Edit_FileName"));
    struct TCase {
        const char* Address;
        const char* Message;
    };
    // The maximum address itself is accepted. 0x1_0000_0000 is 2^32 and is reported as invalid
    // text rather than as out of range. A null message marks the accepted case.
    const TCase cases[] = {
        {"zz", "Please enter a valid target address."},
        {"0x10000", "The target address is outside the address range of the memory (0x0 - 0xFFFF)."},
        {"0x1_0000_0000", "Please enter a valid target address."},
        {"0xFFFF", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Address);
        TDialogRecorder dialogs;
        form.setResult(0);
        form.Edit_Address->setEditText(QString::fromLatin1(c.Address));
        form.Button_OKClick();
        EXPECT_EQ(dialogs.Shown, c.Message ? QStringList{QString::fromLatin1(c.Message)} : QStringList());
        EXPECT_EQ(form.result(), c.Message ? 0 : int(mrOk));
    }
    form.Edit_FileName->setEditText(QStringLiteral("/projects/demo/out/program.hex"));
    form.show();
    SaveShot(form, QStringLiteral("MemoryInstrument_FilenameAndAddress"));

    TDialogRun<TFilenameAndAddressForm> run([](TFilenameAndAddressForm& Form) {
        // The caller's address is offered first, padded to eight hex digits.
        EXPECT_EQ(Form.Edit_Address->currentText(), QStringLiteral("0x00001234"));
        Form.Edit_FileName->setEditText(QStringLiteral("/tmp/other.hex"));
        Form.Edit_Address->setEditText(QStringLiteral("4k"));
    });
    QString file = QStringLiteral("program.hex");
    int64_t address = 0x1234;
    // File and address go both ways: they fill the boxes and then receive what was typed, 4k as
    // 4096.
    ASSERT_TRUE(ChooseFileAndAddress(file, address, 0xFFFF));
    EXPECT_EQ(file, QStringLiteral("/tmp/other.hex"));
    EXPECT_EQ(address, 4096);
}

TEST(MemoryDialogs, OptionsNameTheInstrumentAndClampTheInterval) {
    TMemoryInstrumentOptionsForm form;
    EXPECT_EQ(form.Edit_UpdateInterval->value(), 500);
    // The flag selects the title: false names the bus probe, true the memory instrument.
    form.SetOptions(250, false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Wishbone Probe Options"));
    form.SetOptions(20, true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Memory Instrument Options"));
    // The interval is held within 100 to 100000, whether it comes from SetOptions, as the 20 here,
    // or from the box, as the million below.
    EXPECT_EQ(form.GetInterval(), 100);
    form.Edit_UpdateInterval->setValue(1'000'000);
    EXPECT_EQ(form.GetInterval(), 100000);
    form.show();
    SaveShot(form, QStringLiteral("MemoryInstrument_Options"));
}
