// The flash memory utility driven offscreen over a fake flash writer: what it shows at the
// start, its validation messages, the calls it makes, progress, abort and the transaction
// around every operation.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/idl/FlashUtilityInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

// With this size the 64 KiB flash of WithFlash() has sectors 0 to 15, the numbers the erase and
// blank check tests count on.
constexpr uint32_t cSectorSize = 0x1000;

// A writer over sectors of 4 KiB from each section's start. Records every flash call as a
// line; operations ask the callback about progress and abort as a real writer does.
class TFakeFlashWriter : public TInterfacedObject<IFlashWriterStub> {
public:
    std::vector<TFlashSection> Sections;
    QStringList Calls;
    uint32_t RAMBase = 0x20000000;
    // 1 lets a session start. A test sets 0 to refuse it, and then neither an operation nor an
    // "EndSession" may follow.
    int32_t BeginResult = 1;
    // Sector numbers without their section; BlankCheckSectors looks up just the first sector of
    // the range it is given.
    std::set<uint32_t> DirtySectors;
    int32_t Differences = 0;
    // Copied out of the image by Keep(), so a test can read it after the click has returned. Each
    // write or verify replaces it.
    std::vector<uint32_t> LastData;
    InterfacePtr<IFlashWriterCallback> Callback;
    // Runs inside every sector operation, as a user acting while it runs.
    std::function<void()> DuringOperation;
    // Raised by the next flash operation, as a writer whose target fails.
    QString Failure;

    void SetRAMBaseAddress(uint32_t A) override { RAMBase = A; }
    uint32_t GetRAMBaseAddress() override { return RAMBase; }
    int32_t BeginFlashAccess() override {
        Calls << "BeginSession";
        return BeginResult;
    }
    int32_t EndFlashAccess() override {
        Calls << "EndSession";
        return 0;
    }
    // The four flags are printed without separators in the order A, P, R, V, so "0011" means R and
    // V are set. This call does not go through Step(): it asks for no abort and does not raise
    // Failure.
    int32_t WriteFlashImage(int32_t S, const InterfacePtr<IDataChunkImage>& D, int32_t A, int32_t P,
                            int32_t R, int32_t V) override {
        Keep(D);
        Calls << QString("ProgramFlash %1 0x%2 %3 %4%5%6%7")
                     .arg(S)
                     .arg(D->GetStartAddress(), 0, 16)
                     .arg(D->GetWordCount())
                     .arg(int(A))
                     .arg(int(P))
                     .arg(int(R))
                     .arg(int(V));
        return 0;
    }
    int32_t BlankCheckSectors(int32_t S, int32_t A, int32_t B) override {
        Calls << QString("BlankCheckSectors %1 %2 %3").arg(S).arg(A).arg(B);
        // Abort is asked first and wins over a dirty sector: 1 is aborted, 8 is not blank, 0 is
        // blank. With sector 2 dirty, the range 2 to 2 gives 8, but 1 to 3 would give 0, so the
        // tests rely on the form asking sector by sector.
        return Step() ? 1 : DirtySectors.contains(uint32_t(A)) ? 8 : 0;
    }
    // Records the range as passed, with the last flag as 0 or 1. It has no Step(), so for this
    // operation Failure comes up earlier, in IsAddressInSection.
    int32_t EraseAddressRange(int32_t S, uint32_t A, uint32_t B, bool P) override {
        Calls << QString("EraseAddressRange %1 0x%2 0x%3 %4").arg(S).arg(A, 0, 16).arg(B, 0, 16).arg(int(P));
        return 0;
    }
    int32_t EraseSectorRange(int32_t S, int32_t A, int32_t B) override {
        // The line is recorded before Step(), so a sector whose erase is aborted or fails still
        // appears in Calls.
        Calls << QString("EraseSectorRange %1 %2 %3").arg(S).arg(A).arg(B);
        return Step() ? 1 : 0;
    }
    int32_t VerifyFlash(int32_t S, const InterfacePtr<IDataChunkImage>& D, uint32_t A, int32_t C,
                        bool X) override {
        Keep(D);
        Calls << QString("VerifyFlash %1 0x%2 %3 %4").arg(S).arg(A, 0, 16).arg(C).arg(int(X));
        return Differences;
    }
    void ClearSections() override { Sections.clear(); }
    int32_t GetFlashMemoryCount() override { return int32_t(Sections.size()); }
    // E is the last address that belongs to the section, not one past it; IsAddressInSection
    // compares with <= accordingly.
    int32_t AddSection(int32_t M, uint32_t S, uint32_t E) override {
        Sections.push_back({uint32_t(M), S, E});
        return 0;
    }
    uint32_t SectorToAddress(int32_t S, int32_t N) override {
        return Sections.at(size_t(S)).StartAddress + uint32_t(N) * cSectorSize;
    }
    // The pointer leads into the vector and holds only until Sections changes. A negative index
    // becomes a huge size_t and so gives null, like an index past the end.
    void* GetFlashMemory(int32_t I) override {
        return size_t(I) < Sections.size() ? &Sections[size_t(I)] : nullptr;
    }
    int32_t AddressToSector(int32_t S, uint32_t A) override {
        // The division rounds down to the sector that holds the address: 0x1000FFFF - 0x10000000
        // is 0xFFFF, which gives sector 15. The subtraction is unsigned, so the address must not
        // lie below the section's start.
        return int32_t((A - Sections.at(size_t(S)).StartAddress) / cSectorSize);
    }
    // M is compared with the section's MemorySpace, not with its index, and both ends of the range
    // count as inside. Raising Failure here lets a test make the writer fail while the form is
    // still checking its input, before a session begins.
    bool IsAddressInSection(int32_t M, uint32_t A) override {
        FailWhenAsked();
        for (const TFlashSection& s : Sections)
            if (s.MemorySpace == uint32_t(M) && s.StartAddress <= A && A <= s.EndAddress) return true;
        return false;
    }
    void SetCallback(const InterfacePtr<IFlashWriterCallback>& C) override { Callback = C; }

    // Calls of flash operations only.
    QStringList Operations() const {
        QStringList ops;
        for (const QString& c : Calls)
            if (c != "BeginSession" && c != "EndSession") ops << c;
        return ops;
    }

private:
    // True when the operation was aborted.
    bool Step() {
        // The user's action runs before the abort question, so an abort pressed in the hook
        // already ends the sector in progress and not the one after it.
        if (DuringOperation) DuringOperation();
        FailWhenAsked();
        return Callback && Callback->QueryAbort();
    }
    void FailWhenAsked() {
        // The exchange empties Failure before the throw, so it is raised once and the calls that
        // follow, such as those that close the session, work again.
        if (!Failure.isEmpty()) throw Exception(std::exchange(Failure, QString()));
    }
    void Keep(const InterfacePtr<IDataChunkImage>& D) {
        LastData.clear();
        for (uint32_t i = 0; i < D->GetWordCount(); ++i)
            LastData.push_back(D->GetWord(i));
    }
};

class TFakeProject : public TInterfacedObject<IProjectStub> {
public:
    QString OutputPath, FileName;
    // Ignores its argument and gives the folder the test has set.
    QString DM_InitializeOutputPath(const QString&) override { return OutputPath; }
    QString DM_ProjectFileName() override { return FileName; }
};

class TFakeDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    // Null until a test sets it, which stands for a device without a project.
    InterfacePtr<IProject> Project;
    InterfacePtr<IProject> GetProject() override { return Project; }
    QString GetDeviceName() override { return "MRW3000"; }
};

struct TShownDialog {
    TMsgDlgType Kind;
    QString Caption;
    QString Msg;
};

// Every test talks to one fake writer and one fake device link, and the dialog hook stands in for
// the user: it stores what would be shown and returns the answer at once, so no modal dialog waits
// for input.
class FlashMemoryUtility : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds this fixture, so TearDown has to put the former hook back before the
        // fixture is destroyed.
        FPrevious = SetDialogHook([this](TDialogRequest& R) {
            Shown.push_back({R.Kind, R.Caption, R.Msg});
            // Without an Answer every question is confirmed with OK, so tests that set none run
            // their operation through to the end.
            return Answer ? Answer(R) : int32_t(mrOk);
        });
    }
    void TearDown() override { SetDialogHook(FPrevious); }

    // A writer with one 64 KiB flash of 4 KiB sectors at 0x10000000.
    void WithFlash() { Writer.Sections = {{0, 0x10000000, 0x1000FFFF}}; }
    // Sections have to be set before this call, as the form takes its first addresses from the
    // writer when it opens. Dialogs raised by the constructor are dropped, so Shown starts empty
    // for the test's own clicks.
    std::unique_ptr<TFlashMemoryUtilityForm> Open() {
        auto form = std::make_unique<TFlashMemoryUtilityForm>(WriterRef, Link);
        Shown.clear();
        return form;
    }
    QStringList Messages() const {
        QStringList m;
        for (const TShownDialog& d : Shown)
            m << d.Msg;
        return m;
    }
    // Returns the full path inside the temporary folder. The file is closed when the local QFile
    // goes out of scope, so its content is complete on disk before the form reads it.
    QString WriteFile(const QString& Name, const QByteArray& Data) {
        QFile file(Dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Data);
        return file.fileName();
    }

    // Has to stay above Writer: members are initialised in the order of declaration, and Writer
    // refers to the object this one owns.
    InterfacePtr<TFakeFlashWriter> WriterRef{new TFakeFlashWriter};
    TFakeFlashWriter& Writer{*WriterRef};
    InterfacePtr<TFakeDeviceLink> Link{new TFakeDeviceLink};
    std::vector<TShownDialog> Shown;
    std::function<int32_t(TDialogRequest&)> Answer;
    QTemporaryDir Dir;

private:
    TDialogHook FPrevious;
};

} // namespace

TEST_F(FlashMemoryUtility, WithoutSectionsEverythingIsOutsideTheFlash) {
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Flash Memory Controller");
    for (QLineEdit* e : {form->EditEraseStartAddress, form->EditEraseEndAddress, form->editTargetAddress,
                         form->EditFlashBaseAddress})
        EXPECT_EQ(e->text(), "0x00000000") << e->objectName().toStdString();
    EXPECT_EQ(form->EditFlashSize->text(), "0");
    EXPECT_EQ(form->EditRAMBaseAddress->text(), "0x20000000");
    EXPECT_EQ(form->comboFlashSizeUnits->currentText(), "Byte");
    EXPECT_EQ(Writer.Callback.Get(), static_cast<IFlashWriterCallback*>(form.get()));

    // No project is set either, yet the message is about the address: the target is checked before
    // a rom file is looked for.
    form->ButtonDownloadToFlash->click();
    form->ButtonVerify->click();
    form->ButtonEraseAddressRange->click();
    EXPECT_EQ(Messages(), QStringList({"Target address is not within a valid flash memory space!",
                                       "Target address is not within a valid flash memory space!",
                                       "Start address is not within a valid flash memory space!"}));
    EXPECT_EQ(Shown.at(0).Kind, mtError);
    // Not even "BeginSession" is there, so the address checks come before the session.
    EXPECT_TRUE(Writer.Calls.isEmpty());
    // The form must take itself off the writer when it goes, or the writer, which lives on in the
    // fixture, would keep a callback to a destroyed object.
    form.reset();
    EXPECT_EQ(Writer.Callback.Get(), nullptr);
}

TEST_F(FlashMemoryUtility, StartsFromTheWritersFirstSection) {
    WithFlash();
    auto form = Open();
    for (QLineEdit* e : {form->EditEraseStartAddress, form->EditEraseEndAddress, form->editTargetAddress,
                         form->EditFlashBaseAddress})
        EXPECT_EQ(e->text(), "0x10000000");
    // Both ends count: 0x1000FFFF - 0x10000000 + 1 is 65536, shown in bytes.
    EXPECT_EQ(form->EditFlashSize->text(), "65536");
    // Source: the current project; the target address then follows the flash.
    EXPECT_TRUE(form->RadioDownloadCurrentProject->isChecked());
    EXPECT_FALSE(form->editTargetAddress->isEnabled());
    EXPECT_FALSE(form->EditFilename->isEnabled());
    EXPECT_TRUE(form->CheckAutoChecksum->isChecked());
    EXPECT_FALSE(form->CheckVerifyWrite->isChecked());
    EXPECT_TRUE(form->CheckResetDeviceAfterLoad->isChecked());
    // Choosing a file opens the target address to the user and clears the automatic checksum,
    // which was set for the project source.
    form->radioDownloadFile->click();
    EXPECT_EQ(form->Source(), 1);
    EXPECT_TRUE(form->editTargetAddress->isEnabled());
    EXPECT_FALSE(form->CheckAutoChecksum->isChecked());
    // Without the JTAG library no processor driver is known: the flash information shows.
    EXPECT_TRUE(form->AdvancedPanelShown());
    EXPECT_FALSE(form->progressMainProgressBar->isVisible());
    EXPECT_FALSE(form->buttonAbort->isVisible());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(FlashMemoryUtility, FlashInformationDefinesTheSection) {
    auto form = Open();
    // Goes to another unit and back, so the text is checked after real changes of the index.
    form->comboFlashSizeUnits->setCurrentIndex(0);
    form->comboFlashSizeUnits->setCurrentIndex(2);
    form->comboFlashSizeUnits->setCurrentIndex(0);
    EXPECT_EQ(form->comboFlashSizeUnits->currentText(), "KByte");

    // An underscore is accepted between digits, and the text is carried over to the target and
    // erase fields as typed, not reformatted.
    form->EditFlashBaseAddress->setText("0x1000_0000");
    form->EditFlashSize->setText("64");
    // Both edits above describe the same flash, so the section has to be replaced and not added a
    // second time.
    ASSERT_EQ(Writer.Sections.size(), 1u);
    EXPECT_EQ(Writer.Sections[0].StartAddress, 0x10000000u);
    EXPECT_EQ(Writer.Sections[0].EndAddress, 0x1000FFFFu); // the last byte
    EXPECT_EQ(form->editTargetAddress->text(), "0x1000_0000");
    EXPECT_EQ(form->EditEraseEndAddress->text(), "0x1000_0000");
    // The suffix k multiplies by 1024, so "4k" is 4096.
    form->EditRAMBaseAddress->setText("4k");
    EXPECT_EQ(Writer.RAMBase, 4096u);

    // Rows run in order on one form and build on each other. Where a row has an error, End is that
    // of the section defined before, which a refused input must leave alone. In the row with unit
    // 4, a size of 1 stands for 1024 bits or 128 bytes: 0x1000 + 0x80 - 1 is 0x107F. With unit 1
    // it is 1024 bytes, which gives 0x13FF.
    const struct {
        const char* Base;
        const char* Size;
        int Unit;
        bool HasSection;
        uint32_t End;
        const char* Error;
    } cases[] = {
        {"0xFFFF0000", "64", 1, true, 0xFFFFFFFF, nullptr}, // ends at 4 GiB
        {"0xFFFF0000", "65", 1, true, 0xFFFFFFFF, "Please enter a valid Flash size!"},
        {"0x1000", "0", 1, false, 0, nullptr},
        {"0x1000", "3", 3, false, 0, nullptr}, // 3 bits are no byte
        {"0x1000", "1", 4, true, 0x107F, nullptr},
        // Choosing "KByte" took the size "1" as 1 KiB.
        {"0x1000", "4g", 1, true, 0x13FF, "Please enter a valid Flash size!"},
        {"0x1_0000_0000", "1", 1, true, 0x13FF, "Please enter a valid base Flash address!"},
        {"0x1000", "12x", 1, true, 0x13FF, "Please enter a valid Flash size!"},
    };
    for (const auto& c : cases) {
        Shown.clear();
        // Changing the unit applies at once to the size left by the previous row. That is how size
        // "1" at 0x1000 grows from 128 bytes to 1 KiB before "4g" is typed.
        form->comboFlashSizeUnits->setCurrentIndex(c.Unit);
        // Emptying the size first keeps the new base from being combined with the old size, which
        // would define a section the row does not expect.
        form->EditFlashSize->setText("");
        form->EditFlashBaseAddress->setText(c.Base);
        // Drops the messages caused by the empty size and the new base, so only the last edit
        // counts. The row with the base of 4 GiB still gets its message then, because an edit of
        // the size checks the base as well.
        Shown.clear();
        form->EditFlashSize->setText(c.Size);
        EXPECT_EQ(Messages(), c.Error ? QStringList{c.Error} : QStringList()) << c.Base << " " << c.Size;
        ASSERT_EQ(Writer.Sections.size(), c.HasSection ? 1u : 0u) << c.Base << " " << c.Size;
        if (c.HasSection) {
            EXPECT_EQ(Writer.Sections[0].EndAddress, c.End) << c.Base << " " << c.Size;
        }
    }
    Shown.clear();
    // A prefix without digits is no number, not zero.
    form->EditRAMBaseAddress->setText("0x");
    EXPECT_EQ(Messages(), QStringList{"Please enter a valid base RAM address!"});
}

TEST_F(FlashMemoryUtility, ValidationMessagesStopBeforeTheWriter) {
    WithFlash();
    // Each row spoils one input of a newly opened form and names the button to press through a
    // pointer to member. The other fields keep their valid start values, so the message can only
    // come from the spoiled one.
    const struct {
        const char* Name;
        std::function<void(TFlashMemoryUtilityForm&)> Set;
        QPushButton* TFlashMemoryUtilityForm::*Button;
        const char* Message;
    } cases[] = {
        {"target not a number",
         [](auto& f) {
             f.radioDownloadFile->click();
             f.editTargetAddress->setText("0xZZ");
         },
         &TFlashMemoryUtilityForm::ButtonDownloadToFlash, "Please enter a valid memory address!"},
        {"target past the flash",
         [](auto& f) {
             f.radioDownloadFile->click();
             // One past the last byte, 0x1000FFFF, so this is the nearest address that must be
             // refused.
             f.editTargetAddress->setText("0x10010000");
         },
         &TFlashMemoryUtilityForm::ButtonVerify, "Target address is not within a valid flash memory space!"},
        {"target beyond 32 bits",
         [](auto& f) {
             f.radioDownloadFile->click();
             // Cut to 32 bits this would be 0x10000000, a valid flash address. The range has to be
             // checked on the full value, or the wrong place would be accepted.
             f.editTargetAddress->setText("0x1_1000_0000");
         },
         &TFlashMemoryUtilityForm::ButtonVerify, "Target address is not within a valid flash memory space!"},
        {"no file",
         [](auto& f) {
             f.radioDownloadFile->click();
             // The target address keeps its valid start value, so the check of the path is
             // reached.
             f.EditFilename->setText("/no/such/file.hex");
         },
         &TFlashMemoryUtilityForm::ButtonDownloadToFlash, "Please enter a valid file path!"},
        {"no project", [](auto&) {}, &TFlashMemoryUtilityForm::ButtonDownloadToFlash,
         "No valid rom file was found!"},
        {"erase start no number", [](auto& f) { f.EditEraseStartAddress->setText("x"); },
         &TFlashMemoryUtilityForm::ButtonEraseAddressRange, "Please enter a valid memory address!"},
        {"erase end no number", [](auto& f) { f.EditEraseEndAddress->setText(""); },
         &TFlashMemoryUtilityForm::ButtonEraseAddressRange, "Please enter a valid memory address!"},
        {"erase start outside", [](auto& f) { f.EditEraseStartAddress->setText("0x0FFFFFFF"); },
         &TFlashMemoryUtilityForm::ButtonEraseAddressRange,
         "Start address is not within a valid flash memory space!"},
        {"erase end one past", [](auto& f) { f.EditEraseEndAddress->setText("0x10010000"); },
         &TFlashMemoryUtilityForm::ButtonEraseAddressRange,
         "End address is not within a valid flash memory space!"},
        {"erase end below start",
         [](auto& f) {
             // Both addresses lie inside the flash, so only their order is wrong, by one byte.
             f.EditEraseStartAddress->setText("0x10000010");
             f.EditEraseEndAddress->setText("0x1000000F");
         },
         &TFlashMemoryUtilityForm::ButtonEraseAddressRange,
         "Start address must be less then or equal to END address!"},
        {"erase start sector", [](auto& f) { f.EditStartSectorNumber->setText("-1"); },
         &TFlashMemoryUtilityForm::ButtonEraseSectorRange, "Please enter a valid start sector number!"},
        {"erase end sector", [](auto& f) { f.EditEndSectorNumber->setText("two"); },
         &TFlashMemoryUtilityForm::ButtonEraseSectorRange, "Please enter a valid end sector number!"},
        {"blank start sector", [](auto& f) { f.EditBlankCheckStart->setText("1.5"); },
         &TFlashMemoryUtilityForm::ButtonBlankCheck, "Please enter a valid start sector number!"},
        {"blank end sector", [](auto& f) { f.EditBlankCheckEnd->setText("x"); },
         &TFlashMemoryUtilityForm::ButtonBlankCheck, "Please enter a valid END sector number!"},
    };
    for (const auto& c : cases) {
        auto form = Open();
        c.Set(*form);
        // Messages raised while the fields were being filled do not count, only those of the
        // click.
        Shown.clear();
        Writer.Calls.clear();
        (form.get()->*c.Button)->click();
        ASSERT_FALSE(Shown.empty()) << c.Name;
        EXPECT_EQ(Shown.back().Msg, c.Message) << c.Name;
        EXPECT_EQ(Shown.back().Kind, mtError) << c.Name;
        // An empty list means that no session was opened for input that is refused.
        EXPECT_TRUE(Writer.Calls.isEmpty()) << c.Name << ": " << Writer.Calls.join(", ").toStdString();
    }
}

TEST_F(FlashMemoryUtility, WritesAndVerifiesFiles) {
    WithFlash();
    // An Intel HEX file of 5 bytes at 0x100: the units go to the target address whatever
    // the file's own address.
    const QString hex = WriteFile("app.hex", ":050100000102030405EB\n:00000001FF\n");
    auto form = Open();
    form->radioDownloadFile->click();
    form->EditFilename->setText(hex);
    form->editTargetAddress->setText("0x10000100");
    form->CheckVerifyWrite->setChecked(true);
    form->ButtonDownloadToFlash->click();
    // The flags 0011 come from the check boxes: the automatic checksum is off for a file, the
    // reset after loading is on from the start and the verify box was ticked above.
    EXPECT_EQ(Writer.Calls, QStringList({"BeginSession", "ProgramFlash 0 0x10000100 5 0011", "EndSession"}));
    EXPECT_EQ(Writer.LastData, std::vector<uint32_t>({1, 2, 3, 4, 5}));
    // A successful write is silent; only a compare reports its result in a dialog.
    EXPECT_TRUE(Shown.empty());

    const struct {
        int32_t Differences;
        const char* Text;
    } verifies[] = {{0, "Compared Bytes: 5\nFile and Flash are identical"},
                    {3, "Compared Bytes: 5\nThere are (3) differences."}};
    for (const auto& v : verifies) {
        Writer.Calls.clear();
        Shown.clear();
        // The count the writer returns goes into the message as it is, and 0 selects the
        // "identical" text.
        Writer.Differences = v.Differences;
        form->ButtonVerify->click();
        EXPECT_EQ(Writer.Operations(), QStringList{"VerifyFlash 0 0x10000100 5 0"});
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Caption, "Compare File to Flash");
        EXPECT_EQ(Shown[0].Msg, v.Text);
    }

    // A raw binary is taken whole; a broken HEX file says what is wrong.
    Writer.Calls.clear();
    form->EditFilename->setText(WriteFile("image.bin", QByteArray("\x10\x20\x30", 3)));
    form->ButtonDownloadToFlash->click();
    EXPECT_EQ(Writer.LastData, std::vector<uint32_t>({0x10, 0x20, 0x30}));
    Writer.Calls.clear();
    Shown.clear();
    // The record announces 5 data bytes but ends after 4, with no checksum, so reading has to fail
    // before a session begins.
    form->EditFilename->setText(WriteFile("bad.hex", ":0501000001020304\n"));
    form->ButtonDownloadToFlash->click();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Msg.contains("bad.hex")) << Shown[0].Msg.toStdString();
    EXPECT_TRUE(Writer.Calls.isEmpty());
    // Data at 0 and at 4 GiB - 1 is refused with its addresses, never read as one block.
    Shown.clear();
    // The record of type 04 sets the upper address half to 0xFFFF, so the second byte lands at
    // 0xFFFFFFFF. One block over both bytes would take 4 GiB, and its length, 0x100000000, would
    // wrap to 0 in 32 bits.
    form->EditFilename->setText(
        WriteFile("far.hex", ":01000000AA55\n:02000004FFFFFC\n:01FFFF00BB46\n:00000001FF\n"));
    form->ButtonDownloadToFlash->click();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Msg.contains("far.hex")) << Shown[0].Msg.toStdString();
    EXPECT_TRUE(Shown[0].Msg.contains("0x0 to 0xFFFFFFFF")) << Shown[0].Msg.toStdString();
    EXPECT_TRUE(Writer.Calls.isEmpty());
}

TEST_F(FlashMemoryUtility, CurrentProjectWritesItsRomFile) {
    WithFlash();
    // The folder has to exist first, since opening a file for writing does not create it.
    QDir(Dir.path()).mkdir("out");
    // The form must find this file by itself: it lies in the project's output path and its name
    // begins with the base name of the project file.
    WriteFile("out/Blinky_system_irom.hex", ":020000000A0BE9\n:00000001FF\n");
    InterfacePtr<TFakeProject> project(new TFakeProject);
    project->OutputPath = Dir.filePath("out");
    project->FileName = Dir.filePath("Blinky.PrjEmb");
    Link->Project = project;
    auto form = Open();
    form->ButtonDownloadToFlash->click();
    // The rom file's data goes to the start of the flash although the file says address 0. Against
    // the file test, the first flag is now 1, as the automatic checksum is on for a project, and
    // the last is 0, as verify is not ticked.
    EXPECT_EQ(Writer.Operations(), QStringList{"ProgramFlash 0 0x10000000 2 1010"});
    EXPECT_EQ(Writer.LastData, std::vector<uint32_t>({0x0A, 0x0B}));
}

TEST_F(FlashMemoryUtility, EraseSectorRangeRaisesTheEndToTheStart) {
    WithFlash();
    auto form = Open();
    form->EditEndSectorNumber->setText("3");
    form->EditStartSectorNumber->setText("5");
    // Typing the start already raised the end.
    EXPECT_EQ(form->EditEndSectorNumber->text(), "5");
    // An end below the start may stand in the field while the user types; the click raises it
    // again before the question is asked, so the message and the call both show 5.
    form->EditEndSectorNumber->setText("3");
    form->ButtonEraseSectorRange->click();
    EXPECT_EQ(form->EditEndSectorNumber->text(), "5");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Msg, "Confirm erase sectors:  5  ->  5?");
    EXPECT_EQ(Writer.Calls, QStringList({"BeginSession", "EraseSectorRange 0 5 5", "EndSession"}));

    // Cancel erases nothing.
    Writer.Calls.clear();
    // The question comes before the session, so after Cancel not even "BeginSession" is recorded.
    Answer = [](TDialogRequest&) { return int32_t(mrCancel); };
    form->ButtonEraseSectorRange->click();
    EXPECT_TRUE(Writer.Calls.isEmpty());
}

TEST_F(FlashMemoryUtility, EraseAddressRangeAndEntireDevice) {
    WithFlash();
    // A second section of 8 KiB, which makes two sectors, shows that erasing the whole device goes
    // beyond section 0.
    Writer.Sections.push_back({0, 0x20000000, 0x20001FFF});
    auto form = Open();
    // The start is not on a sector boundary, and it must reach the writer unrounded. The final 1
    // of the expected call is the ticked preserve box.
    form->EditEraseStartAddress->setText("0x10000010");
    form->EditEraseEndAddress->setText("0x1000FFFF");
    form->CheckPreserveData->setChecked(true);
    form->ButtonEraseAddressRange->click();
    EXPECT_EQ(Messages(), QStringList{"Confirm erase address range:0x10000010 -> 0x1000FFFF ?"});
    EXPECT_EQ(Writer.Operations(), QStringList{"EraseAddressRange 0 0x10000010 0x1000ffff 1"});

    Writer.Calls.clear();
    Shown.clear();
    std::vector<int> positions;
    // Runs before the sector's work is done, so the recorded position counts the sectors finished
    // before it.
    Writer.DuringOperation = [&] { positions.push_back(form->progressMainProgressBar->value()); };
    form->ButtonEraseEntireDevice->click();
    EXPECT_EQ(Messages(), QStringList{"Erase entire device ?"});
    // Every sector of each section, the one holding its last byte included.
    QStringList expected;
    for (int s = 0; s < 16; ++s)
        expected << QString("EraseSectorRange 0 %1 %1").arg(s);
    expected << "EraseSectorRange 1 0 0"
             << "EraseSectorRange 1 1 1";
    EXPECT_EQ(Writer.Operations(), expected);
    ASSERT_EQ(positions.size(), 18u);
    // The step is a whole number, 1000 / 16 = 62, and is then multiplied: 15 finished sectors give
    // 930, not 937. The second section starts again from 0 with a step of 1000 / 2 = 500.
    EXPECT_EQ(positions[1], 62);
    EXPECT_EQ(positions[15], 930);
    EXPECT_EQ(positions[16], 0);
    EXPECT_EQ(positions[17], 500);
}

TEST_F(FlashMemoryUtility, BlankCheck) {
    WithFlash();
    auto form = Open();
    form->EditBlankCheckStart->setText("1");
    form->EditBlankCheckEnd->setText("3");

    form->ButtonBlankCheck->click();
    EXPECT_EQ(Messages(), QStringList{"All valid sectors within the selected range are blank."});
    // One call for each of the sectors 1, 2 and 3, which lets the form name the dirty sector and
    // stop between two of them.
    EXPECT_EQ(Writer.Operations().size(), 3);

    // Sector 2 not blank, the user cancels: no summary, no further sector.
    Shown.clear();
    Writer.Calls.clear();
    Writer.DirtySectors = {2};
    // Cancels only the question about a dirty sector; any other dialog would get OK and show up in
    // the messages.
    Answer = [](TDialogRequest& R) { return int32_t(R.Msg.startsWith("Sector [") ? mrCancel : mrOk); };
    form->ButtonBlankCheck->click();
    EXPECT_EQ(Messages(), QStringList{"Sector [2] not blank!\nContinue checking ?"});
    EXPECT_EQ(Writer.Operations(), QStringList({"BlankCheckSectors 0 1 1", "BlankCheckSectors 0 2 2"}));

    // Going on after a dirty sector: no summary either.
    Shown.clear();
    Answer = nullptr;
    // The question is now answered with OK. The check goes on to sector 3, but the summary must
    // stay away because sector 2 was not blank.
    form->ButtonBlankCheck->click();
    EXPECT_EQ(Messages(), QStringList{"Sector [2] not blank!\nContinue checking ?"});

    // Sectors beyond the flash are checked only when the user agrees.
    Shown.clear();
    Writer.Calls.clear();
    Writer.DirtySectors.clear();
    // The last sector is 15, so both numbers are outside. Cancel at the question about the start
    // means the one about the end is not asked.
    form->EditBlankCheckStart->setText("16");
    form->EditBlankCheckEnd->setText("17");
    Answer = [](TDialogRequest&) { return int32_t(mrCancel); };
    form->ButtonBlankCheck->click();
    EXPECT_EQ(
        Messages(),
        QStringList{
            "Entered start sector number exceeds total sectors reported for this device!\nContinue anyway?"});
    EXPECT_TRUE(Writer.Calls.isEmpty());
    // Start 15 is now the last valid sector while the end is still 17, so only the question about
    // the end is left.
    form->EditBlankCheckStart->setText("15");
    Shown.clear();
    form->ButtonBlankCheck->click();
    EXPECT_EQ(
        Messages(),
        QStringList{
            "Entered end sector number exceeds total sectors reported for this device!\nContinue anyway?"});
}

TEST_F(FlashMemoryUtility, TransactionLocksTheControlsAndShowsProgress) {
    WithFlash();
    auto form = Open();
    // Child widgets count as visible only while their window is shown, and the checks below ask
    // for isVisible().
    form->show();
    form->EditEndSectorNumber->setText("1");
    bool checked = false;
    Writer.DuringOperation = [&] {
        // The hook runs for every sector; looking at the form once is enough.
        if (checked) return;
        checked = true;
        EXPECT_EQ(form->Busy(), 1);
        EXPECT_FALSE(form->ButtonEraseSectorRange->isEnabled());
        EXPECT_FALSE(form->EditBlankCheckStart->isEnabled());
        EXPECT_FALSE(form->ButtonDownloadToFlash->isEnabled());
        // The flash may not change under a running operation.
        EXPECT_FALSE(form->EditFlashSize->isEnabled());
        // Close stays usable during an operation, as it is one of the ways to abort it.
        EXPECT_TRUE(form->buttonClose->isEnabled());
        EXPECT_TRUE(form->buttonAbort->isVisible());
        EXPECT_TRUE(form->progressMainProgressBar->isVisible());
        QDir().mkpath(testing_support::ScreenshotsDir());
        form->grab().save(testing_support::ScreenshotsDir() + "/FlashMemoryUtilityBusy.png");
    };
    form->ButtonEraseSectorRange->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(form->Busy(), 0);
    EXPECT_TRUE(form->ButtonEraseSectorRange->isEnabled());
    EXPECT_FALSE(form->EditFilename->isEnabled()); // as the source left it
    EXPECT_FALSE(form->buttonAbort->isVisible());
    EXPECT_FALSE(form->progressMainProgressBar->isVisible());
    EXPECT_EQ(form->progressMainProgressBar->value(), 0);
    EXPECT_EQ(Writer.Calls.first(), "BeginSession");
    EXPECT_EQ(Writer.Calls.last(), "EndSession");

    // A writer without its agent program runs nothing and says so.
    Writer.Calls.clear();
    Shown.clear();
    Writer.BeginResult = 0;
    form->ButtonEraseSectorRange->click();
    // A session that was refused must not be ended either.
    EXPECT_EQ(Writer.Calls, QStringList{"BeginSession"});
    // The question before the erase and the error after the refused session.
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_EQ(Shown.back().Kind, mtError);
    EXPECT_EQ(form->Busy(), 0);
    EXPECT_TRUE(form->ButtonEraseSectorRange->isEnabled());

    // A writer that fails inside an operation: the failure is shown, the session still ends
    // and the controls come back; outside an operation the failure is shown too.
    Writer.BeginResult = 1;
    // The two buttons fail at different points. The sector erase fails in Step(), inside a
    // session, which must still end. The address range fails in IsAddressInSection while the input
    // is checked, so there Calls stays empty.
    for (QPushButton* button : {form->ButtonEraseSectorRange, form->ButtonEraseAddressRange}) {
        Writer.Calls.clear();
        Shown.clear();
        // Set again for each button, since the throw uses it up.
        Writer.Failure = "target gone";
        button->click();
        ASSERT_FALSE(Shown.empty()) << button->objectName().toStdString();
        EXPECT_TRUE(Shown.back().Msg.startsWith("The flash writer failed."))
            << Shown.back().Msg.toStdString();
        EXPECT_EQ(Shown.back().Kind, mtError);
        EXPECT_TRUE(Writer.Calls.isEmpty() || Writer.Calls.last() == "EndSession")
            << Writer.Calls.join(", ").toStdString();
        EXPECT_EQ(form->Busy(), 0);
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(FlashMemoryUtility, AbortButtonAndEscapeStopAnOperation) {
    WithFlash();
    // Three ways for the user to stop a running operation, all with the same expected outcome.
    const struct {
        const char* Name;
        std::function<void(TFlashMemoryUtilityForm&)> Act;
    } cases[] = {
        {"Abort button", [](TFlashMemoryUtilityForm& f) { f.buttonAbort->click(); }},
        {"Escape key", [](TFlashMemoryUtilityForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"Close button", [](TFlashMemoryUtilityForm& f) { f.buttonClose->click(); }},
    };
    for (const auto& c : cases) {
        auto form = Open();
        form->show();
        form->EditStartSectorNumber->setText("0");
        form->EditEndSectorNumber->setText("9");
        int steps = 0;
        Writer.Calls.clear();
        Writer.DuringOperation = [&] {
            // Acts during the second sector. Step() asks for the abort right after this, so sector
            // 1 is the last one called and 2 to 9 are left alone.
            if (++steps == 2) c.Act(*form);
        };
        form->ButtonEraseSectorRange->click();
        EXPECT_EQ(Writer.Operations(), QStringList({"EraseSectorRange 0 0 0", "EraseSectorRange 0 1 1"}))
            << c.Name;
        EXPECT_EQ(Writer.Calls.last(), "EndSession") << c.Name;
        // The flag has to be cleared at the end, or the next operation would stop at its first
        // sector.
        EXPECT_FALSE(form->AbortFlag()) << c.Name;
        // The dialog stays open: only the operation ended.
        EXPECT_TRUE(form->isVisible()) << c.Name;
        // The hook refers to this pass's form and counter, which are gone after the pass.
        Writer.DuringOperation = nullptr;
    }
    // Idle, Escape closes the dialog.
    auto form = Open();
    form->show();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Leaving by Escape counts as accepting, unlike the usual QDialog, where Escape rejects.
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(FlashMemoryUtility, Screenshot) {
    WithFlash();
    auto form = Open();
    form->show();
    // Saving an image does not create its folder, so it is made first.
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(form->grab().save(testing_support::ScreenshotsDir() + "/FlashMemoryUtility.png"));
}
