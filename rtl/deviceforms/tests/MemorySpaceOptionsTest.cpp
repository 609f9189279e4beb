// Standard and custom memory views of a fake processor: their files, the dialog, and the
// layout they give a memory data set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/deviceforms/Form_MemorySpaceOptions.h"
#include "rtl/deviceforms/Options_MemorySpace.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "testing/Screenshot.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/TestSupport.h"

using device_testing::TFakeProcessorDevice;

namespace {

// Restores the hooks when the test ends.
struct THooks {
    // Both hooks are global and may hold lambdas that refer to this object or to locals of a test.
    // They have to be cleared before those go away, or a later dialog would call into dead
    // objects.
    ~THooks() {
        SetModalFormHook(nullptr);
        SetDialogHook(nullptr);
    }
    // Messages pile up in the order they were raised; a test that checks case by case has to clear
    // the list itself.
    QStringList Errors;
    // Answers each message dialog with OK, so that no test waits for a user. The hook keeps a
    // pointer to this object, which therefore must stay in place while the hook is set.
    void CollectErrors() {
        SetDialogHook([this](TDialogRequest& Request) {
            Errors << Request.Msg;
            return int32_t(mrOk);
        });
    }
};

// Each test gets a fresh device with two spaces and a standard file. In that file DefaultConf
// applies to both spaces, and MyCore_Data then overrides its values for the Data space alone.
class MemorySpaceOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of the two calls matters: the tests use index 0 for Program and index 1 for
        // Data, in the device, in the list of views and in the dialog's combo box.
        Device.AddSpace(QStringLiteral("Program"), 8, 0x1000);
        Device.AddSpace(QStringLiteral("Data"), 32, 0x100);
        StandardFolder = testing_support::MakeTempDir(QStringLiteral("System"));
        testing_support::WriteFile(StandardFolder + QStringLiteral("/MyCore.ini"),
                                   "[DefaultConf]\nDataLength=0x00000080\nVisualTopAddress=0x00100000\n"
                                   "[MyCore_Data]\nDataLength=0x00000040\nEndian=Big Endian\n");
    }
    // The name is joined to the folder without a separator, so the folder text has to end in one.
    QString CustomFile() const { return CustomMemoryViewSettingsFolder() + QStringLiteral("MyCore.ini"); }
    // The text has to be written before the manager or the options that are to read it are
    // created.
    void WriteCustom(const QByteArray& Text) { testing_support::WriteFile(CustomFile(), Text); }
    // Opens the file anew on each call, so it shows what has really been saved, in the order of
    // the file, and not what a manager holds in memory.
    QStringList CustomSections() const {
        TMemIniFile file(CustomFile());
        TStringList sections;
        file.ReadSections(sections);
        QStringList result;
        for (int i = 0; i < sections.Count(); ++i)
            result << sections[i];
        return result;
    }

    // The options and data sets made in the tests keep using this device by pointer. It is a
    // member of the fixture, so it outlives the locals of the test body.
    TFakeProcessorDevice Device{QStringLiteral("MyCore"), QStringLiteral("MRW3000")};
    QString StandardFolder;
    THooks Hooks;
};

// Standard views follow the order of the device's spaces, one for each, and custom views follow
// the order of the sections in the user's file. Other tests rely on this when they take list[2] as
// the first custom view.
TEST_F(MemorySpaceOptionsTest, StandardViewsComeFirstThenTheCustomOnes) {
    WriteCustom("[Stack]\nRefMemorySpaceName=Data\n[IO]\nRefMemorySpaceName=Nowhere\n");
    TMemorySpaceOptionsManager manager(&Device, StandardFolder);
    TMemorySpaceOptionsList& list = manager.GetOptionsList();
    ASSERT_EQ(list.size(), 4u);
    struct TCase {
        QString Name, Section, Space;
        bool Custom;
    };
    // A standard view is named after its space, but its section has the device name in front, as
    // in MyCore_Data. A custom view uses one text for both.
    const TCase cases[] = {
        {QStringLiteral("Program"), QStringLiteral("MyCore_Program"), QStringLiteral("Program"), false},
        {QStringLiteral("Data"), QStringLiteral("MyCore_Data"), QStringLiteral("Data"), false},
        {QStringLiteral("Stack"), QStringLiteral("Stack"), QStringLiteral("Data"), true},
        {QStringLiteral("IO"), QStringLiteral("IO"), QStringLiteral("Program"),
         true}, // no such space: the first
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]->GetName(), cases[i].Name);
        EXPECT_EQ(list[i]->GetSectionName(), cases[i].Section);
        EXPECT_EQ(list[i]->GetViewName(), cases[i].Section);
        EXPECT_EQ(list[i]->GetMemorySpace()->GetName(), cases[i].Space);
        EXPECT_EQ(list[i]->IsCustom(), cases[i].Custom);
    }
    EXPECT_EQ(&manager.GetOptionsList(), &list); // built once
}

// Settings are laid over each other: DefaultConf first, then the section of the space, then the
// custom view's own section.
TEST_F(MemorySpaceOptionsTest, ViewsLayOutTheDataSet) {
    WriteCustom("[Stack]\nRefMemorySpaceName=Data\nAddressInit=1k\nTopAddress=0x10\nWordBits=16\n"
                "[Odd]\nRefMemorySpaceName=Data\nEndian=big endian\nDataLength=junk\n");
    TMemorySpaceOptionsManager manager(&Device, StandardFolder);
    TMemorySpaceOptionsList& list = manager.GetOptionsList();
    struct TCase {
        size_t View;
        int64_t DataLength, TopAddress, VisualTop, AddressInit;
        uint32_t WordBits;
        THexEndian Endian;
    };
    // View 2 takes its length 0x40 and big-endian order from MyCore_Data, and adds its own top
    // address, start address and word size. View 3 refers to the same space, but its bad entries
    // still replace the inherited ones: junk gives length 0 and not 0x40, and the lower-case order
    // text gives little-endian.
    const TCase cases[] = {
        {0, 0x80, 0, 0x100000, 0, 8, heLittleEndian},     // DefaultConf only
        {1, 0x40, 0, 0x100000, 0, 8, heBigEndian},        // then the space's own section
        {2, 0x40, 0x10, 0x100000, 1024, 16, heBigEndian}, // the standard view's, then its own
        {3, 0, 0, 0x100000, 0, 8, heLittleEndian},        // unreadable length 0; unknown order little
    };
    for (const TCase& c : cases) {
        // Each case starts from a new data set on the Program space, so no setting carries over
        // from the view before.
        TKorvoMemDataSet data(nullptr, Device.GetMemorySpace(0), &Device);
        list[c.View]->ApplyToDataSet(data);
        EXPECT_EQ(data.GetDataLength(), c.DataLength) << c.View;
        EXPECT_EQ(data.GetTopAddress(), c.TopAddress) << c.View;
        EXPECT_EQ(data.VisualTopAddress, c.VisualTop) << c.View;
        EXPECT_EQ(data.AddressInit, c.AddressInit) << c.View;
        EXPECT_EQ(data.GetWordBits(), c.WordBits) << c.View;
        EXPECT_EQ(data.GetEndian(), c.Endian) << c.View;
        // A custom view points the data set at its space; a standard one was made for its own.
        if (list[c.View]->IsCustom()) {
            EXPECT_EQ(data.GetMemorySpace()->GetName(), list[c.View]->GetMemorySpace()->GetName()) << c.View;
        }
    }
}

// The two data sets start on different spaces, so the width of 32 and the space name checked at
// the end can only come from the file.
TEST_F(MemorySpaceOptionsTest, DataSetSettingsRoundTripThroughTheCustomFile) {
    WriteCustom("[Stack]\nRefMemorySpaceName=Data\n");
    TCustomMemorySpaceOptions stack(&Device, QStringLiteral("Stack"));
    TKorvoMemDataSet saved(nullptr, Device.GetMemorySpace(1), &Device);
    // Two cells of 16 bits make up one 32-bit element, which is the cell count expected after
    // loading.
    saved.SetWordBits(16);
    // This length and the visual address below differ from the 0x40 and 0x00100000 of the standard
    // file, so a setting that was not saved would show up as the inherited value.
    saved.SetDataLength(0x30);
    saved.SetTopAddress(0x8);
    saved.VisualTopAddress = 0x20000000;
    saved.AddressInit = 0x18;
    saved.SetEndian(heBigEndian);
    saved.IsRealData = false;
    saved.AbsoluteIndexing = true;
    stack.SaveDataSetSettings(saved);
    // Reading through a separate file object shows that the save has reached the disk, and that
    // addresses are written as 0x with eight digits.
    EXPECT_EQ(TMemIniFile(CustomFile())
                  .ReadString(QStringLiteral("Stack"), QStringLiteral("TopAddress"), QString()),
              QStringLiteral("0x00000008"));

    // A second options object is needed here: the first could return values it still remembers
    // without reading the file.
    TCustomMemorySpaceOptions reread(&Device, QStringLiteral("Stack"));
    TKorvoMemDataSet loaded(nullptr, Device.GetMemorySpace(0), &Device);
    reread.ApplyToDataSet(loaded);
    EXPECT_EQ(loaded.GetDataWidth(), 32u);
    EXPECT_EQ(loaded.GetWordBits(), 16u);
    EXPECT_EQ(loaded.GetCellsPerElement(), 2u);
    EXPECT_EQ(loaded.GetDataLength(), 0x30);
    EXPECT_EQ(loaded.GetTopAddress(), 0x8);
    EXPECT_EQ(loaded.VisualTopAddress, 0x20000000);
    EXPECT_EQ(loaded.AddressInit, 0x18);
    EXPECT_EQ(loaded.GetEndian(), heBigEndian);
    EXPECT_FALSE(loaded.IsRealData);
    EXPECT_TRUE(loaded.AbsoluteIndexing);
    EXPECT_EQ(loaded.GetMemorySpace()->GetName(), QStringLiteral("Data"));
}

// The Visible entry of the custom file is only the starting value; without one a view is visible.
// A choice made through SetVisible is stored apart from it and also works for standard views.
TEST_F(MemorySpaceOptionsTest, VisibilityIsKeptPerUser) {
    WriteCustom("[Stack]\nRefMemorySpaceName=Data\nVisible=0\n[IO]\nRefMemorySpaceName=Program\n");
    {
        // The block ends this manager's life before the next one is created, so the second can
        // know the choices only from what was stored.
        TMemorySpaceOptionsManager manager(&Device, StandardFolder);
        TMemorySpaceOptionsList& list = manager.GetOptionsList();
        EXPECT_TRUE(list[0]->IsVisible());
        EXPECT_FALSE(list[2]->IsVisible()); // from the file
        EXPECT_TRUE(list[3]->IsVisible());
        list[0]->SetVisible(false);
        list[2]->SetVisible(true);
    }
    TMemorySpaceOptionsManager again(&Device, StandardFolder);
    TMemorySpaceOptionsList& list = again.GetOptionsList();
    EXPECT_FALSE(list[0]->IsVisible());
    EXPECT_TRUE(list[2]->IsVisible()); // the user's choice wins over the file
    EXPECT_TRUE(list[3]->IsVisible());
}

// Each case runs the form's close check, which must either let the form close silently or refuse
// with exactly one message.
TEST_F(MemorySpaceOptionsTest, DialogChecksNamesAndAddresses) {
    Hooks.CollectErrors();
    const QString addressError =
        QStringLiteral("Start view with initial Address: is not a valid Hex or decimal integer value");
    const QString duplicate = QStringLiteral("Name field invalid. Another memory view with the same name "
                                             "already exist.\r\rPlease enter another name.");
    struct TCase {
        bool IsNew;
        QString Name, Address, Error;
    };
    // Names are compared without regard to case. An edited view may keep its own name, so stack
    // passes for Stack, but a new view has no such exception, and Stack is then a duplicate.
    const TCase cases[] = {
        {false, QStringLiteral("stack"), QStringLiteral("0x0"), QString()}, // its own name in another case
        {false, QStringLiteral("Heap"), QStringLiteral("1k"), QString()},
        {false, QStringLiteral("io"), QStringLiteral("0"), duplicate},
        {true, QStringLiteral("Stack"), QStringLiteral("0"), duplicate},
        {true, QString(), QStringLiteral("0"), QStringLiteral("The Name field cannot be empty")},
        {false, QStringLiteral("Stack"), QStringLiteral("$10"), QString()},
        {false, QStringLiteral("Stack"), QStringLiteral("1_000"), QString()},
        {false, QStringLiteral("Stack"), QStringLiteral("FF"),
         addressError}, // would read as decimal: refused
        {false, QStringLiteral("Stack"), QStringLiteral("12 34"), addressError},
    };
    for (const TCase& c : cases) {
        Hooks.Errors.clear();
        TMemorySpaceOptionsForm form;
        // The previous name is also among the names in use, as it would be for an existing view.
        // Only this field lets the check leave it out.
        form.PreviousName = QStringLiteral("Stack");
        form.NamesInUse = {QStringLiteral("Stack"), QStringLiteral("IO")};
        form.IsNewView = c.IsNew;
        form.Text_MemorySpaceName->setText(c.Name);
        form.Text_JumpToAddress->setText(c.Address);
        EXPECT_EQ(form.FormCloseQuery(), c.Error.isEmpty())
            << c.Name.toStdString() << " " << c.Address.toStdString();
        EXPECT_EQ(Hooks.Errors, c.Error.isEmpty() ? QStringList() : QStringList{c.Error})
            << c.Name.toStdString();
    }
}

// One hook plays the user for both the rename and the new view, and the file is checked after each
// step.
TEST_F(MemorySpaceOptionsTest, EditingRenamesAndCreatesCustomViews) {
    WriteCustom(
        "[Stack]\nRefMemorySpaceName=Data\nAddressInit=0x10\n[New View]\nRefMemorySpaceName=Program\n");
    TMemorySpaceOptionsManager manager(&Device, StandardFolder);
    TMemorySpaceOptionsList& list = manager.GetOptionsList();
    QStringList seen;
    // The hook stands in for the modal loop. It notes what the dialog was filled with, before
    // overwriting it, and then types its own answers.
    SetModalFormHook([&](TFormWithHelp& Form) {
        auto& dialog = static_cast<TMemorySpaceOptionsForm&>(Form);
        seen << dialog.Text_MemorySpaceName->text() + QLatin1Char('|') +
                    dialog.Combo_MemorySpaces->currentText() + QLatin1Char('|') +
                    dialog.Text_JumpToAddress->text();
        // The new view needs a name of its own: Heap is already taken by the rename when the
        // dialog opens for the second time, and the close check would refuse it.
        dialog.Text_MemorySpaceName->setText(dialog.IsNewView ? QStringLiteral("Fresh")
                                                              : QStringLiteral("Heap"));
        dialog.Combo_MemorySpaces->setCurrentIndex(1);
        dialog.Text_JumpToAddress->setText(QStringLiteral("1k"));
        // The close check is called by hand because no window is really closed here. Without it,
        // names and addresses would be accepted unchecked.
        return dialog.FormCloseQuery() ? int32_t(mrOk) : int32_t(mrCancel);
    });
    TAbstractMemorySpaceOptions* stack = list[2].get();
    ASSERT_TRUE(stack->Edit(nullptr, false));
    // The dialog shows the address as the file has it, 0x10, and not a reformatted number.
    EXPECT_EQ(seen.last(), QStringLiteral("Stack|Data|0x10"));
    EXPECT_EQ(stack->GetName(), QStringLiteral("Heap"));
    // A rename removes the old section and adds the new one at the end, which is why Heap now
    // comes after New View.
    EXPECT_EQ(CustomSections(), (QStringList{QStringLiteral("New View"), QStringLiteral("Heap")}));
    // The address is stored as it was typed. It becomes a number only when it is applied to a data
    // set, where 1k turns into 1024.
    TMemIniFile file(CustomFile());
    EXPECT_EQ(file.ReadString(QStringLiteral("Heap"), QStringLiteral("AddressInit"), QString()),
              QStringLiteral("1k"));
    TKorvoMemDataSet data(nullptr, Device.GetMemorySpace(0), &Device);
    stack->ApplyToDataSet(data);
    EXPECT_EQ(data.AddressInit, 1024);

    // A new view keeps the existing view that has the provisional name.
    TAbstractMemorySpaceOptions* fresh = manager.NewView(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetName(), QStringLiteral("Fresh"));
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(CustomSections(),
              (QStringList{QStringLiteral("New View"), QStringLiteral("Heap"), QStringLiteral("Fresh")}));

    manager.DeleteView(list[0].get()); // standard: ignored
    manager.DeleteView(nullptr);
    // Removes the view from the list and its section from the file; the pointer must not be used
    // after this.
    manager.DeleteView(fresh);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(CustomSections(), (QStringList{QStringLiteral("New View"), QStringLiteral("Heap")}));

    // Cancelled: nothing is added.
    SetModalFormHook([](TFormWithHelp&) { return int32_t(mrCancel); });
    EXPECT_EQ(manager.NewView(nullptr), nullptr);
    EXPECT_EQ(list.size(), 4u);
    TFakeProcessorDevice bare(QStringLiteral("Bare"), QStringLiteral("MRW3000"));
    EXPECT_EQ(TMemorySpaceOptionsManager(&bare).NewView(nullptr), nullptr);
}

// A standard view can be looked at but not changed, so its dialog offers Cancel as the only way
// out. A custom view loaded into the same form keeps OK enabled.
TEST_F(MemorySpaceOptionsTest, StandardViewDialogOnlyShows) {
    TMemorySpaceOptionsManager manager(&Device, StandardFolder);
    // The reference points into the manager's list, so the manager has to live as long as it is
    // used.
    TAbstractMemorySpaceOptions& data = *manager.GetOptionsList()[1];
    TMemorySpaceOptionsForm form;
    data.LoadForm(form);
    EXPECT_EQ(form.Text_MemorySpaceName->text(), QStringLiteral("Data"));
    EXPECT_EQ(form.Combo_MemorySpaces->count(), 2);
    EXPECT_EQ(form.Combo_MemorySpaces->currentText(), QStringLiteral("Data"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.GroupBox_DefineView, form.GroupBox_StartingAddress, form.Text_MemorySpaceName,
             form.Combo_MemorySpaces, form.Text_JumpToAddress, form.Button_OK})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(form.Button_Cancel->isEnabled());
    form.show();
    SaveScreenshot(form, QStringLiteral("MemorySpaceOptions_Standard"));
    // Clicking the real button checks that Cancel sets the form's result, and Edit must then
    // report that nothing was changed.
    SetModalFormHook([](TFormWithHelp& Form) {
        static_cast<TMemorySpaceOptionsForm&>(Form).Button_Cancel->click();
        return int32_t(Form.result());
    });
    EXPECT_FALSE(data.Edit(nullptr, false));

    WriteCustom("[Stack]\nRefMemorySpaceName=Data\nAddressInit=0x2000\n");
    // Custom options can be created without a manager; the device and the section name are enough
    // to find their settings.
    TCustomMemorySpaceOptions stack(&Device, QStringLiteral("Stack"));
    TMemorySpaceOptionsForm custom;
    stack.LoadForm(custom);
    EXPECT_TRUE(custom.Button_OK->isEnabled());
    custom.show();
    SaveScreenshot(custom, QStringLiteral("MemorySpaceOptions_Custom"));
}

// A missing device or an empty section name is refused in the constructor, so no half-made object
// can exist.
TEST_F(MemorySpaceOptionsTest, MissingArgumentsAreRefused) {
    EXPECT_THROW(TMemorySpaceOptionsManager(nullptr), Exception);
    EXPECT_THROW(TStandardMemorySpaceOptions(nullptr), Exception);
    EXPECT_THROW(TCustomMemorySpaceOptions(&Device, QString()), Exception);
    EXPECT_THROW(TCustomMemorySpaceOptions(nullptr, QStringLiteral("Stack")), Exception);
    // EXPECT_THROW cannot look at the message, hence the catch. If nothing were thrown this block
    // would pass silently, but the first check of this test already covers that for the same call.
    try {
        TMemorySpaceOptionsManager manager(nullptr);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot create TMemorySpaceOptionsManager without an IKorvoDevice"));
    }
}

} // namespace
