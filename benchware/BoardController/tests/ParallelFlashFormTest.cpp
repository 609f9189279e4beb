// The TP2 parallel flash dialog over a flash model standing in for the soft processor's
// driver: the windows and sector lists, erasing a range of sectors, programming, verifying
// and blank-checking, and the checks before each.
#include <map>
#include <QDir>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_ParallelFlash.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

using benchware::TTP2_FlashMemoryControllerForm;

namespace {

// 32 MB of flash in the window at Base, kept sparse; erased bytes read 0xFF.
class TFlashModel : public TNonRefCountedObject<IParallelFlashAccess> {
public:
    // Calls are logged in hex without prefix or padding, so base 0x01000000 appears as "signature
    // 1000000". The two IDs are fixed and do not depend on Base.
    void ReadParallelFlashSignature(uint32_t Base, uint16_t& Manufacturer, uint16_t& Device) override {
        Calls << QStringLiteral("signature %1").arg(Base, 0, 16);
        Manufacturer = 0x0001;
        Device = 0x227E;
    }
    // Sector is counted from the window's base. Sector 3 at base 0x01000000 starts at 0x01060000,
    // and all entries from there up to, but not including, 0x01080000 are removed. Removing an
    // entry is what erasing means here, since absent bytes read 0xFF.
    void EraseParallelFlashSector(uint32_t Base, int32_t Sector) override {
        Calls << QStringLiteral("sector %1 %2").arg(Base, 0, 16).arg(Sector);
        const uint32_t start = Base + uint32_t(Sector) * TTP2_FlashMemoryControllerForm::SectorSize;
        Bytes.erase(Bytes.lower_bound(start),
                    Bytes.lower_bound(start + TTP2_FlashMemoryControllerForm::SectorSize));
    }
    // Base is only logged: the model holds a single chip, so everything goes.
    void EraseParallelFlashChip(uint32_t Base) override {
        Calls << QStringLiteral("chip %1").arg(Base, 0, 16);
        Bytes.clear();
    }
    // The call is logged before a failure is thrown, so a failed attempt still appears in Calls.
    // New bytes simply replace old ones; the model does not demand an erase first.
    void ProgramParallelFlashFile(const QString& FileName, uint32_t Address) override {
        Calls << QStringLiteral("program %1").arg(Address, 0, 16);
        if (Failing) throw Exception(QStringLiteral("The flash does not answer."));
        const QByteArray data = testing_support::ReadFile(FileName);
        for (qsizetype i = 0; i < data.size(); ++i)
            Bytes[Address + uint32_t(i)] = uint8_t(data[i]);
    }
    // Starts with Count erased bytes and lays the stored ones over them, visiting only the entries
    // inside the range, so large blank areas cost no lookups.
    QByteArray ReadParallelFlash(uint32_t Address, int32_t Count) override {
        QByteArray data(Count, char(0xFF));
        for (auto it = Bytes.lower_bound(Address); it != Bytes.end() && it->first < Address + uint32_t(Count);
             ++it)
            data[it->first - Address] = char(it->second);
        return data;
    }
    // Keyed by absolute address, not by offset in the window. The map's ordering is what lets
    // erase and read find a range with lower_bound.
    std::map<uint32_t, uint8_t> Bytes;
    QStringList Calls;
    // Makes programming throw; signature reads, erases and reads go on working.
    bool Failing = false;
};

class ParallelFlashDialog : public ::testing::Test {
protected:
    ParallelFlashDialog() {
        // The hook writes into this fixture's lists and answers OK to everything. The destructor
        // has to remove it before the lists are gone.
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Messages << Request.Msg;
            Kinds.push_back(Request.Kind);
            return int32_t(mrOk);
        });
    }
    ~ParallelFlashDialog() override { SetDialogHook(FPrevious); }
    // Expects exactly one message since the last call and forgets it. Kinds is left alone, so a
    // test can still ask Kinds.back() for the type of the message just taken.
    QString Take() {
        EXPECT_EQ(Messages.size(), 1);
        const QString last = Messages.isEmpty() ? QString() : Messages.back();
        Messages.clear();
        return last;
    }

    TFlashModel Flash;
    QStringList Messages;
    std::vector<TMsgDlgType> Kinds;

private:
    TDialogHook FPrevious;
};

TEST_F(ParallelFlashDialog, WindowsAndSectorLists) {
    TTP2_FlashMemoryControllerForm form(Flash, 0x01000000);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("TP2 Flash Memory Controller For AMD S29GL256N"));
    EXPECT_EQ(form.Edit_BaseMemoryAddress->currentIndex(), 1);
    // A window starts every 0x01000000 bytes, so 256 of them cover the 32-bit address space: index
    // 1 is 0x01000000 and index 255 is 0xFF000000.
    EXPECT_EQ(form.Edit_BaseMemoryAddress->count(), 256);
    EXPECT_EQ(form.Edit_BaseMemoryAddress->itemText(255), QStringLiteral("0xFF00_0000"));
    EXPECT_EQ(form.GetBaseAddress(), 0x01000000u);
    EXPECT_EQ(form.Edit_DownloadAddress->text(), QStringLiteral("0x01000000"));
    // 128 sectors of 0x20000 bytes make 0x01000000, exactly the distance to the next window, so
    // the last sector ends at 0x01FFFFFF.
    ASSERT_EQ(form.Edit_FirstSector->count(), 128);
    EXPECT_EQ(form.Edit_FirstSector->itemText(0), QStringLiteral("0. 0x0100_0000 - 0x0101_FFFF"));
    EXPECT_EQ(form.Edit_LastSector->itemText(127), QStringLiteral("127. 0x01FE_0000 - 0x01FF_FFFF"));
    // No sector is chosen at first, so that an erase needs a deliberate choice; the next test
    // relies on this.
    EXPECT_EQ(form.Edit_FirstSector->currentIndex(), -1);
    // With base 0 the addresses are small, which shows that they are padded to eight digits.
    TTP2_FlashMemoryControllerForm zero(Flash, 0);
    EXPECT_EQ(zero.Edit_FirstSector->itemText(1), QStringLiteral("1. 0x0002_0000 - 0x0003_FFFF"));

    form.Button_ReadElectronicSignatureClick();
    EXPECT_EQ(form.Edit_ManufacturerId->text(), QStringLiteral("0x0001"));
    EXPECT_EQ(form.Edit_DeviceId->text(), QStringLiteral("0x227E"));
    // The whole call list is compared, so this also proves that building the two forms did not
    // access the flash.
    EXPECT_EQ(Flash.Calls, QStringList({"signature 1000000"}));

    form.resize(form.sizeHint());
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(form.grab().save(testing_support::ScreenshotsDir() +
                                 QStringLiteral("/TP2_FlashMemoryControllerForm.png")));
}

TEST_F(ParallelFlashDialog, EraseProgramVerifyAndBlankCheck) {
    TTP2_FlashMemoryControllerForm form(Flash, 0x01000000);
    // No sectors chosen: nothing is erased.
    form.Button_SectorEraseClick();
    EXPECT_EQ(Take(), QStringLiteral("Please choose the first and the last sector"));
    // Not even the signature was read: the check for chosen sectors comes before the first access.
    EXPECT_TRUE(Flash.Calls.isEmpty());

    const QString file =
        testing_support::WriteFile(testing_support::MakeTempDir() + "/app.bin", QByteArray(300, 'A'));
    form.Edit_Filename->setText(file);
    // Sector 3 of this window starts at 0x01060000, so the 300 bytes lie 16 bytes into it and end
    // well before sector 4.
    form.Edit_DownloadAddress->setText(QStringLiteral("0x0106_0010"));
    form.Button_SaveFileToFlashClick();
    EXPECT_EQ(Take(), QStringLiteral("Downloaded %1\r\rTo Flash Address 0x0106_0010").arg(file));
    form.Button_VerifyClick();
    EXPECT_EQ(Take(), QStringLiteral("Sucessfully Verified: 300 Bytes at 0x0106_0010"));
    EXPECT_EQ(Kinds.back(), mtInformation);

    form.Edit_FirstSector->setCurrentIndex(3);
    form.Edit_LastSector->setCurrentIndex(5);
    // The range begins at 0x01060000, but the address reported is that of the first byte that is
    // not 0xFF, 0x01060010.
    form.Button_BlankCheckClick();
    EXPECT_EQ(Take(), QStringLiteral("Blank Check failed at Address 0x0106_0010"));
    Flash.Calls.clear();
    form.Button_SectorEraseClick();
    EXPECT_EQ(Take(), QStringLiteral("3 Sectors have been Erased"));
    // The signature is read first, then the sectors go in rising order with both ends included: 5
    // - 3 + 1 = 3.
    EXPECT_EQ(Flash.Calls,
              QStringList({"signature 1000000", "sector 1000000 3", "sector 1000000 4", "sector 1000000 5"}));
    form.Button_VerifyClick();
    // The file is all 'A' and the erased flash reads 0xFF, so each of its 300 bytes differs.
    EXPECT_EQ(Take(), QStringLiteral("Verification Failed: \r\r300 Errors Detected"));
    EXPECT_EQ(Kinds.back(), mtError);
    form.Button_BlankCheckClick();
    EXPECT_EQ(Take(), QStringLiteral("Blank Check passed, 3 Sectors."));

    // "To" before "From" erases nothing.
    Flash.Calls.clear();
    // The first sector is still 3, so the count is 2 - 3 + 1 = 0. The signature is read all the
    // same, but no sector erase follows.
    form.Edit_LastSector->setCurrentIndex(2);
    form.Button_SectorEraseClick();
    EXPECT_EQ(Take(), QStringLiteral("0 Sectors have been Erased"));
    EXPECT_EQ(Flash.Calls, QStringList({"signature 1000000"}));

    form.Button_BulkEraseClick();
    EXPECT_EQ(Take(), QStringLiteral("Flash Memory has been erased"));

    // A failing driver is an error, never a success.
    Flash.Failing = true;
    form.Button_SaveFileToFlashClick();
    // The text of the driver's exception reaches the user unchanged, and as an error message.
    EXPECT_EQ(Take(), QStringLiteral("The flash does not answer."));
    EXPECT_EQ(Kinds.back(), mtError);
}

TEST_F(ParallelFlashDialog, InputChecks) {
    TTP2_FlashMemoryControllerForm form(Flash, 0);
    const QString missing = testing_support::MakeTempDir() + "/none.bin";
    const QString present = testing_support::WriteFile(testing_support::MakeTempDir() + "/a.bin", "x");
    struct Case {
        QString File;
        const char* Address;
        bool Verify;
        QString Expected;
    };
    // The file is checked before the address. 0x1_0000_0000 is a well-formed number but one past
    // the largest 32-bit address, so it is refused like the malformed 12q.
    const Case cases[] = {
        {QString(), "0", false, QStringLiteral("Please specify a download file")},
        {QString(), "0", true, QStringLiteral("Please specify a download file for Verification")},
        {missing, "0", true, QStringLiteral("The specified file cannot be found\r\r") + missing},
        {present, "12q", false, QStringLiteral("Please enter a valid memory address")},
        {present, "0x1_0000_0000", false, QStringLiteral("Please enter a valid memory address")},
    };
    for (const Case& c : cases) {
        form.Edit_Filename->setText(c.File);
        form.Edit_DownloadAddress->setText(QLatin1String(c.Address));
        c.Verify ? form.Button_VerifyClick() : form.Button_SaveFileToFlashClick();
        EXPECT_EQ(Take(), c.Expected);
    }
    // No case may reach the driver, not even to read the signature.
    EXPECT_TRUE(Flash.Calls.isEmpty());
    Messages.clear();
    // Takes the place of the fixture's hook for one file dialog: Msg brings in the filter list and
    // takes back the chosen name. Restoring the earlier hook right after keeps the order that the
    // fixture's destructor relies on.
    auto previous = SetDialogHook([](TDialogRequest& Request) {
        EXPECT_EQ(Request.Msg, QStringLiteral("All files (*.*)|*.*"));
        Request.Msg = QStringLiteral("/images/flash.bin");
        return int32_t(mrOk);
    });
    form.Edit_FilenameButtonClick();
    SetDialogHook(previous);
    EXPECT_EQ(form.Edit_Filename->text(), QStringLiteral("/images/flash.bin"));
}

} // namespace
