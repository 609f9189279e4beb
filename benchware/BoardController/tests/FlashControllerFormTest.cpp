// The flash memory controller dialog on every simulated flash part and size: write a file,
// verify it, read it back, erase sectors and the whole chip, and the failures a user must
// see. In process on a simulated board, and once end to end through the JTAG library and
// the simulator module.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_FlashController.h"
#include "benchware/BoardController/tests/ControllerTestBoard.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_Numbers.h"
#include "sim/SimSpiFlash.h"
#include "testing/TestSupport.h"

using benchware::TTessacommControllerForm;

namespace {

// Answers every message box, keeping what it said.
class TMessageLog {
public:
    // One dialog request as the hook saw it; for a file dialog, Text holds the filter list instead
    // of a message.
    struct TMessage {
        TMsgDlgType Kind;
        QString Text;
    };
    // The hook captures this object's address, so the log must stay where it was built for as long
    // as the hook is installed.
    TMessageLog() {
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            // The text has to be stored before the next line overwrites it, because Msg carries
            // both the question and the answer.
            Messages.push_back({Request.Kind, Request.Msg});
            // For a file dialog this is the chosen file name. FileAnswer is empty unless a test
            // sets it.
            Request.Msg = FileAnswer;
            return int32_t(mrOk);
        });
    }
    // Puts back whatever hook was active before, so logs that overlap have to end in the reverse
    // order of their creation.
    ~TMessageLog() { SetDialogHook(FPrevious); }
    // The one message since the last call.
    TMessage Take() {
        // Zero messages or two both fail the test, so a button that reports twice is noticed. The
        // check does not end the function, which is why the next line needs a stand-alone answer
        // for the empty case.
        EXPECT_EQ(Messages.size(), 1u);
        TMessage last = Messages.empty() ? TMessage{mtCustom, QString()} : Messages.back();
        // Clearing makes the next call count from zero. Tests also clear the list after opening a
        // dialog, so that anything logged while opening does not count towards the first action.
        Messages.clear();
        return last;
    }
    std::vector<TMessage> Messages;
    QString FileAnswer;

private:
    TDialogHook FPrevious;
};

// Values stay within 0 to 250, so no data byte equals 0xFF, the erased state. The sequence repeats
// only after 251 bytes, which does not line up with 256-byte or 264-byte pages, so a page written
// to the wrong place shows up. With Seed 5 it starts 5, 12, 19; byte 35 is 250 and byte 36 wraps
// to 6.
QByteArray Pattern(int Size, int Seed) {
    QByteArray data(Size, '\0');
    for (int i = 0; i < Size; ++i)
        data[i] = char((i * 7 + Seed) % 251);
    return data;
}

// Checks From up to but not including To. The caller keeps both within the memory, as there is no
// range check; an empty range counts as blank.
bool AllBlank(const std::vector<uint8_t>& Memory, size_t From, size_t To) {
    return std::all_of(Memory.begin() + ptrdiff_t(From), Memory.begin() + ptrdiff_t(To),
                       [](uint8_t b) { return b == 0xFF; });
}

// Makes a copy, so the result stays the same when the chip's memory changes afterwards. The caller
// keeps From + Count within the memory.
QByteArray Bytes(const std::vector<uint8_t>& Memory, size_t From, size_t Count) {
    return QByteArray(reinterpret_cast<const char*>(Memory.data()) + From, qsizetype(Count));
}

class FlashDialogOnBoard : public board_test::TControllerTestBoard {
protected:
    // Address must be the bus address at which the test added its chip. The clock is set only when
    // the form has a flash device, and before FormShow, so that what showing the form does on the
    // chip already runs on the board's clock.
    std::unique_ptr<TTessacommControllerForm> OpenDialog(int32_t Address) {
        auto form = std::make_unique<TTessacommControllerForm>(*Controller, Address);
        if (form->FlashDevice()) form->FlashDevice()->SetClock(BoardClock());
        form->FormShow();
        return form;
    }
    QString File(const QString& Name, const QByteArray& Contents) {
        return testing_support::WriteFile(Folder + u'/' + Name, Contents);
    }
    // Fills both edits before the click, since the button works from their text. The result
    // arrives as a message in Log, and the edits keep their values, so a following
    // Button_VerifyClick checks the same file at the same address.
    void Download(TTessacommControllerForm& Form, const QString& FileName, const QString& Address) {
        Form.Edit_Filename->setText(FileName);
        Form.Edit_DownloadAddress->setText(Address);
        Form.Button_SaveFileToFlashClick();
    }

    QString Folder = testing_support::MakeTempDir();
    // Lives as long as the fixture, so the hook is in place before a test opens its first dialog
    // and is still there when the local form is destroyed.
    TMessageLog Log;
};

TEST_F(FlashDialogOnBoard, EverySerialFlashSize) {
    Bind(eTessaplex2A);
    struct Part {
        uint8_t Signature;
        const char* Type;
    };
    const Part parts[] = {
        {0x10, "M25P10 (1M-Bit Serial Flash RAM)"},  {0x11, "M25P20 (2M-Bit Serial Flash RAM)"},
        {0x12, "M25P40 (4M-Bit Serial Flash RAM)"},  {0x13, "M25P80 (8M-Bit Serial Flash RAM)"},
        {0x14, "M25P16 (16M-Bit Serial Flash RAM)"}, {0x15, "M25P32 (32M-Bit Serial Flash RAM)"}};
    // From 0xFF80 the 3000 bytes run to 0x10B37: 128 bytes lie below the 64 KB boundary and 2872
    // above it, so one download has to handle two sectors.
    const QByteArray data = Pattern(3000, 5);
    const QString file = File(QStringLiteral("boot.bit"), data);
    // Across the 64 KB boundary, starting inside a page.
    constexpr size_t start = 0xFF80;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.Type);
        // Each round puts a new chip at address 1, the address OpenDialog is given below. The bus
        // owns the chip; the reference lets the test look at and change its memory behind the
        // dialog's back.
        auto& chip = Board->SpiBus().AddSlave(1, std::make_unique<sim::TSimSpiFlash>(Time, part.Signature));
        // Programmed bytes where the file goes: only an erase first lets the download land.
        // The bytes just before it share its first sector and must survive the erase.
        std::fill_n(chip.Memory().begin() + start, data.size(), uint8_t(0x00));
        // Fills 0xFC80 to 0xFF7F, directly below the file. Flash can only be erased in whole
        // sectors, so these bytes survive only if the download writes them back.
        std::fill_n(chip.Memory().begin() + start - 0x300, 0x300, uint8_t(0x5A));
        auto form = OpenDialog(1);
        EXPECT_EQ(form->Label_DeviceType->text(), QStringLiteral("Device Found: ") + part.Type);
        EXPECT_EQ(form->Edit_Signature->text(),
                  QStringLiteral("$%1").arg(part.Signature, 2, 16, QLatin1Char('0')));
        Log.Messages.clear();

        Download(*form, file, QStringLiteral("0xFF80"));
        auto message = Log.Take();
        EXPECT_EQ(message.Kind, mtInformation);
        EXPECT_TRUE(message.Text.startsWith(QStringLiteral("Download Completed in ")))
            << message.Text.toStdString();
        EXPECT_TRUE(message.Text.endsWith(QStringLiteral("\r\rFilename: ") + file));
        // Three regions are compared: the file itself, the 768 bytes before it, and the 256 bytes
        // after it, which must be erased and not programmed with leftover data.
        EXPECT_EQ(Bytes(chip.Memory(), start, size_t(data.size())), data);
        EXPECT_EQ(Bytes(chip.Memory(), start - 0x300, 0x300), QByteArray(0x300, 0x5A));
        EXPECT_TRUE(AllBlank(chip.Memory(), start + data.size(), start + data.size() + 0x100));

        form->Button_VerifyClick();
        message = Log.Take();
        EXPECT_EQ(message.Kind, mtInformation);
        // The size in the message runs from address 0 to the end of the file: 65408 + 3000 = 68408
        // bytes.
        EXPECT_EQ(message.Text,
                  QStringLiteral("Sucessfully Verified: ") + ConvertDiskSizeToString(int32_t(start) + 3000));
        // Flipping a bit guarantees a difference whatever the byte was. File offset 200 is address
        // 0x10048, in the sector erased next, so the damage does not reach the later check of the
        // first 128 bytes.
        chip.Memory()[start + 200] ^= 0x10;
        form->Button_VerifyClick();
        message = Log.Take();
        EXPECT_EQ(message.Kind, mtError);
        EXPECT_EQ(message.Text, QStringLiteral("Verification Failed: \r\r1 Errors Detected"));

        // "64k" and "0x10000" name the same sector; the sector below keeps its bytes.
        form->Edit_EraseAddress->setText(QStringLiteral("64k"));
        form->Button_SectorEraseClick();
        EXPECT_EQ(Log.Take().Text, QStringLiteral("Sector: 64k has been erased"));
        EXPECT_TRUE(AllBlank(chip.Memory(), 0x10000, 0x10000 + 3000));
        // Only the file's first 128 bytes lie below 0x10000, so they are all that remains of it
        // after this erase.
        EXPECT_EQ(Bytes(chip.Memory(), start, 0x80), data.left(0x80));

        // Signatures 0x10 and 0x11 are the 128 KB and 256 KB parts; only these two go through the
        // actions that read the whole chip.
        if (part.Signature <= 0x11) {
            // Read back whole, then blank checks on a written and an erased chip.
            form->Edit_Filename->setText(Folder + QStringLiteral("/readback.bin"));
            form->ButtonLoadFromFlashClick();
            EXPECT_EQ(Log.Take().Text, QStringLiteral("Complete"));
            // The comparison covers length as well as content: the file must be exactly as long as
            // the chip, erased areas included.
            EXPECT_EQ(testing_support::ReadFile(Folder + QStringLiteral("/readback.bin")),
                      Bytes(chip.Memory(), 0, chip.Memory().size()));
            form->Button_BlankCheckClick();
            EXPECT_EQ(Log.Take().Text,
                      QStringLiteral("Blank Check failed at Address $00FC7F of $") +
                          QStringLiteral("%1").arg(chip.Size() - 1, 6, 16, QLatin1Char('0')).toUpper());
        }
        form->Button_BulkEraseClick();
        EXPECT_EQ(Log.Take().Text, QStringLiteral("Flash Memory has been erased"));
        EXPECT_TRUE(AllBlank(chip.Memory(), 0, chip.Memory().size()));
        if (part.Signature <= 0x11) {
            // The same check that failed on the written chip must now pass, and its byte count is
            // the full chip size.
            form->Button_BlankCheckClick();
            EXPECT_EQ(Log.Take().Text, QStringLiteral("Blank Check passed, %1 Bytes.").arg(chip.Size()));
        }
    }
    // Selections on the controller are counted, so a depth of 0 after all rounds shows that no
    // action left one open.
    EXPECT_EQ(Controller->SelectDepth(), 0);
}

TEST_F(FlashDialogOnBoard, EveryInSystemFlashSize) {
    Bind(eTessaplex3000XN_Update);
    struct Part {
        uint8_t Device;
        const char* Type;
    };
    const Part parts[] = {{0x22, "XC3S50AN (1M-Bit Serial Flash RAM)"},
                          {0x24, "XC3S400AN (4M-Bit Serial Flash RAM)"},
                          {0x25, "XC3S700AN (8M-Bit Serial Flash RAM)"},
                          {0x26, "XC3S1400AN (16M-Bit Serial Flash RAM)"}};
    const QByteArray data = Pattern(2000, 9);
    const QString file = File(QStringLiteral("app.bin"), data);
    // Pages here are 264 bytes long. Page 1 covers 264 to 527 and page 8 covers 2112 to 2375, so
    // the bytes 300 to 2299 begin and end inside a page.
    constexpr size_t start = 300; // inside page 1; the file ends in page 8
    for (const Part& part : parts) {
        SCOPED_TRACE(part.Type);
        // The in-system flash sits at address 22, and the dialog opened there titles itself for
        // embedded software instead of FPGA boot.
        auto& chip =
            Board->SpiBus().AddSlave(22, std::make_unique<sim::TSimInSystemFlash>(Time, part.Device));
        // The start of the file's first page holds bytes of its own, which stay.
        std::fill_n(chip.Memory().begin() + 264, start - 264, uint8_t(0x3C));
        auto form = OpenDialog(22);
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Embedded Software")));
        EXPECT_EQ(form->Label_DeviceType->text(), QStringLiteral("Device Found: ") + part.Type);
        // The signature has two bytes here, 0x1F followed by the device byte, so device 0x22 shows
        // as $1F22. The serial parts show a single byte.
        EXPECT_EQ(form->Edit_Signature->text(), QStringLiteral("$1F%1").arg(part.Device, 2, 16).toUpper());
        Log.Messages.clear();

        // Without a 0x prefix the address is decimal, so this is the same place as start.
        Download(*form, file, QStringLiteral("300"));
        EXPECT_TRUE(Log.Take().Text.startsWith(QStringLiteral("Download Completed in ")));
        EXPECT_EQ(Bytes(chip.Memory(), start, size_t(data.size())), data);
        // The 36 bytes from 264 to 299 share page 1 with the start of the file, so programming
        // that page must carry them over.
        EXPECT_EQ(Bytes(chip.Memory(), 264, start - 264), QByteArray(int(start - 264), 0x3C));
        form->Button_VerifyClick();
        EXPECT_EQ(Log.Take().Kind, mtInformation);

        // Sector 0 is pages 0 to 7; page 8 keeps the file's end.
        form->Edit_EraseAddress->setText(QStringLiteral("0"));
        form->Button_SectorEraseClick();
        EXPECT_EQ(Log.Take().Text, QStringLiteral("Sector: 0 has been erased"));
        // Sector 0 ends at 8 * 264 = 2112, so the erase also removes the 0x3C bytes and the first
        // 1812 bytes of the file.
        EXPECT_TRUE(AllBlank(chip.Memory(), 0, 8 * 264));
        // What remains is 2300 - 2112 = 188 bytes, which are the file's bytes from offset 1812 on.
        EXPECT_EQ(Bytes(chip.Memory(), 8 * 264, start + 2000 - 8 * 264), data.mid(8 * 264 - int(start)));

        // The chip erase covers the part's whole size, its last page included.
        chip.Memory().back() = 0x12;
        form->Button_BulkEraseClick();
        EXPECT_EQ(Log.Take().Text, QStringLiteral("Flash Memory has been erased"));
        EXPECT_TRUE(AllBlank(chip.Memory(), 0, chip.Memory().size()));
    }
}

TEST_F(FlashDialogOnBoard, HexImageGapsAreProgrammedAsZero) {
    Bind(eTessaplex2A);
    auto& chip = Board->SpiBus().AddSlave(2, std::make_unique<sim::TSimSpiFlash>(Time, 0x12));
    // Two bytes at 0, two at 6: bytes 2 to 5 are not in the file.
    const QString file = File(QStringLiteral("app.hex"), ":020000001122CB\n:02000600334481\n:00000001FF\n");
    // Opens at address 2, where the chip was added; the checks in the other serial flash tests use
    // address 1.
    auto form = OpenDialog(2);
    Log.Messages.clear();
    // The addresses inside the hex file are added to the download address, so its bytes at 6 and 7
    // land at 0x106 and 0x107.
    Download(*form, file, QStringLiteral("0x100"));
    EXPECT_EQ(Log.Take().Kind, mtInformation);
    // The four gap bytes read 00, which they can only do if they were programmed, as erased flash
    // reads FF. The ninth byte is past the end of the image and stays FF.
    EXPECT_EQ(Bytes(chip.Memory(), 0x100, 9), QByteArray::fromHex("1122000000003344FF"));
}

TEST_F(FlashDialogOnBoard, ChecksAndFailuresReachTheUser) {
    Bind(eTessaplex3000LC);
    auto& chip = Board->SpiBus().AddSlave(1, std::make_unique<sim::TSimSpiFlash>(Time, 0x15));
    // The contents are given as a C string, so they must not contain a zero byte, which would cut
    // the file short.
    const QString two = File(QStringLiteral("two.bin"), "\x01\x02");
    auto form = OpenDialog(1);
    Log.Messages.clear();
    // Verify selects the button to press, since both buttons check the same edits but word the
    // missing file name differently.
    struct Case {
        QString FileName;
        const char* Address;
        bool Verify;
        QString Expected;
    };
    const QString missing = Folder + QStringLiteral("/missing.bit");
    // In the last case two bytes from 0x3FFFFF would need 4194305 bytes, one more than the 4 MB
    // part holds. The sizes in the message count from address 0, not just the file's own length.
    const Case cases[] = {
        {QString(), "0", false, QStringLiteral("Please specify a download file")},
        {QString(), "0", true, QStringLiteral("Please specify a download file for Verification")},
        {missing, "0", false, QStringLiteral("The specified file cannot be found\r\r") + missing},
        {two, "64q", false, QStringLiteral("Please enter a valid memory address")},
        {two, "0x3FFFFF", false,
         QStringLiteral("File size too big. 4096.000977 KB (4194305 bytes) required, but only 4096.000000 KB "
                        "(4194304 bytes) available.")},
    };
    for (const Case& c : cases) {
        form->Edit_Filename->setText(c.FileName);
        form->Edit_DownloadAddress->setText(QLatin1String(c.Address));
        c.Verify ? form->Button_VerifyClick() : form->Button_SaveFileToFlashClick();
        const auto message = Log.Take();
        EXPECT_EQ(message.Kind, mtError) << c.Expected.toStdString();
        EXPECT_EQ(message.Text, c.Expected);
    }
    // The rejected inputs must be caught before the chip is touched: neither a program nor an
    // erase may have reached it.
    EXPECT_EQ(chip.ProgramCount(), 0);
    EXPECT_EQ(chip.EraseCount(), 0);

    // A file that ends exactly at the chip's last byte fits.
    Download(*form, two, QStringLiteral("0x3FFFFE"));
    // 0x3FFFFE plus two bytes is exactly 4194304, the chip's size, so this is the largest end
    // address that the size check lets through.
    EXPECT_EQ(Log.Take().Kind, mtInformation);
    EXPECT_EQ(chip.Memory()[0x3FFFFF], 0x02);

    // The q is no known suffix, unlike the k in 64k. The erase button has its own wording, with a
    // sector address in place of a memory address.
    form->Edit_EraseAddress->setText(QStringLiteral("64q"));
    form->Button_SectorEraseClick();
    EXPECT_EQ(Log.Take().Text, QStringLiteral("Please enter a valid sector address"));

    // A chip that never gets ready: each action ends in an error, not in success.
    chip.BusyTime().SetStuck(true);
    form->Edit_EraseAddress->setText(QStringLiteral("0"));
    form->Button_SectorEraseClick();
    auto message = Log.Take();
    EXPECT_EQ(message.Kind, mtError);
    EXPECT_TRUE(message.Text.contains(QStringLiteral("still busy"))) << message.Text.toStdString();
    // The stuck chip stays stuck from here on, so the download and the chip erase run into it as
    // well.
    Download(*form, two, QStringLiteral("0"));
    message = Log.Take();
    EXPECT_EQ(message.Kind, mtError);
    EXPECT_TRUE(message.Text.startsWith(QStringLiteral("Download Failed: "))) << message.Text.toStdString();
    form->Button_BulkEraseClick();
    EXPECT_EQ(Log.Take().Kind, mtError);
    // The failed actions count too: an error halfway through must still release the controller.
    EXPECT_EQ(Controller->SelectDepth(), 0);
}

// Calls the naming function directly, so it can be given pairs of signature and highest address
// that the simulated chips do not produce.
TEST(FlashDialog, DeviceTypeFromSignatureAndSize) {
    struct Case {
        int32_t Signature;
        int32_t Highest;
        const char* Text;
    };
    // For signatures with 0x1F the size decides the name: 0x1F24 with highest address 0xFFFFF is 1
    // MB, or 8M bits, and so the XC3S700AN, although the simulated XC3S400AN reports device 0x24.
    // A size that fits no part gives Unknown. Signatures 0 and 0xFF mean that nothing answered,
    // whatever the size.
    const Case cases[] = {
        {0x1F24, 0xFFFFF, "Device Found: XC3S700AN (8M-Bit Serial Flash RAM)"},
        {0x1F22, 0x12345, "Device Found: Unknown"},
        {0x15, 0x3FFFFF, "Device Found: M25P32 (32M-Bit Serial Flash RAM)"},
        {0x16, -1, "Device Found: Unknown"},
        {0xFF, 0x3FFFFF, "No Device found"},
        {0, 0x1FFFF, "No Device found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(benchware::FlashDeviceTypeText(c.Signature, c.Highest), QLatin1String(c.Text))
            << c.Signature;
}

TEST_F(FlashDialogOnBoard, FileChoiceAndScreenshot) {
    Bind(eTessaplex2A);
    auto form = OpenDialog(1);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Flash RAM Controller For FPGA Boot - Tessaplex JTAG Address 0"));
    Log.Messages.clear();
    // The hook hands this text back as the file picked in the dialog; the file need not exist,
    // because choosing one only fills the edit.
    Log.FileAnswer = QStringLiteral("/boards/top.bit");
    form->Edit_FilenameButton2Click();
    // Stops the test when nothing was logged, since the next check reads the first entry.
    ASSERT_EQ(Log.Messages.size(), 1u);
    EXPECT_EQ(Log.Messages[0].Text,
              QStringLiteral("Altera FPGA files (*.rbf)|*.RBF|Xilinx FPGA files (*.bit)|*.BIT|"
                             "All files (*.*)|*.*"));
    EXPECT_EQ(form->Edit_Filename->text(), QStringLiteral("/boards/top.bit"));
    // Gives the form the size its layout asks for, so that the picture shows all of its controls.
    form->resize(form->sizeHint());
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(form->grab().save(testing_support::ScreenshotsDir() +
                                  QStringLiteral("/TessacommControllerForm.png")));
}

using FlashDialogModule = board_test::TControllerOnModule;

TEST_F(FlashDialogModule, WritesVerifiesAndErasesThroughTheJTagLibrary) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // This fixture has no log of its own. Declared before the form, it is destroyed after it, so
    // no dialog of the form can escape the hook.
    TMessageLog log;
    TTessacommControllerForm form(*Controller, 2);
    // Here a missing flash device has to end the test, because the next line uses it without a
    // check.
    ASSERT_TRUE(form.FlashDevice());
    form.FlashDevice()->SetClock(BoardClock());
    form.FormShow();
    EXPECT_EQ(form.Label_DeviceType->text(),
              QStringLiteral("Device Found: M25P16 (16M-Bit Serial Flash RAM)"));
    const QByteArray data = Pattern(1500, 3);
    form.Edit_Filename->setText(testing_support::WriteFile(testing_support::MakeTempDir() + "/sw.bin", data));
    // Underscores may separate digit groups, so this is 0x20010, 16 bytes into the sector erased
    // below.
    form.Edit_DownloadAddress->setText(QStringLiteral("0x2_0010"));
    log.Messages.clear();
    form.Button_SaveFileToFlashClick();
    EXPECT_TRUE(log.Take().Text.startsWith(QStringLiteral("Download Completed in ")));
    form.Button_VerifyClick();
    EXPECT_EQ(log.Take().Kind, mtInformation);
    // The file covers 0x20010 to 0x205EB and so lies wholly inside the sector that starts at
    // 0x20000.
    form.Edit_EraseAddress->setText(QStringLiteral("0x20000"));
    form.Button_SectorEraseClick();
    EXPECT_EQ(log.Take().Kind, mtInformation);
    form.Button_VerifyClick();
    // Each of the 1500 bytes counts as an error, because Pattern never yields 0xFF and the erased
    // bytes all read 0xFF.
    EXPECT_EQ(log.Take().Text, QStringLiteral("Verification Failed: \r\r1500 Errors Detected"));
    // Writes the file again so that the chip erase has something to remove; the failing
    // verification at the end then proves that the erase took place.
    form.Button_SaveFileToFlashClick();
    EXPECT_EQ(log.Take().Kind, mtInformation);
    form.Button_BulkEraseClick();
    EXPECT_EQ(log.Take().Text, QStringLiteral("Flash Memory has been erased"));
    form.Button_VerifyClick();
    EXPECT_EQ(log.Take().Kind, mtError);
    EXPECT_EQ(Controller->SelectDepth(), 0);
}

} // namespace
