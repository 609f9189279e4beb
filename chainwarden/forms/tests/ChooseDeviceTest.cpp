/*
 * Drives the physical device chooser through its controls and checks what it shows, returns,
 * stores and installs. Two scoped doubles take over global hooks: one answers and records message
 * boxes, the other acts as library manager and logs requests. Both restore the former hook when
 * they go, so they are created before the form and outlive it. Choices are made by setting a
 * list's current item, which lets the form's own handlers carry them on to the results grid.
 * Settings travel from one form to the next through the registry, which the tests also read and
 * write directly.
 */
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

#include "chainwarden/forms/Form_KorvoDevices.h"
#include "chainwarden/forms/tests/DeviceFormsFixture.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

using namespace chainwarden;
using namespace devforms_test;

namespace {

// Serves as the usual starting device and as the fallback for names the catalogue does not know.
const QString cDefault = QStringLiteral("XC9K72-10TQ100C");

// Answers every message box with Answer and counts them.
class TDialogAnswer {
public:
    // The hook keeps this object's address, so the object must stay where it is while the hook is
    // set. Requests is declared before FPrevious and is therefore built before the hook can be
    // called.
    explicit TDialogAnswer(int32_t Answer)
        : FPrevious(SetDialogHook([this, Answer](TDialogRequest& Request) {
            Requests.push_back(Request);
            return Answer;
        })) {}
    ~TDialogAnswer() { SetDialogHook(FPrevious); }
    std::vector<TDialogRequest> Requests;

private:
    TDialogHook FPrevious;
};

// The library manager of the integrated-library module: records what the chooser asks;
// every library of vendor "Xilinx" holds components and models.
class TFakeLibraries : public TDeviceLibraryManager {
public:
    // The source hands out this very object, so a form that may still uninstall libraries has to
    // be gone before it. In the tests below the form is declared after it or in an inner block.
    TFakeLibraries() {
        FPrevious = SetDeviceLibraryManagerSource([this] { return this; });
    }
    ~TFakeLibraries() override { SetDeviceLibraryManagerSource(FPrevious); }

    // A refusal throws before anything is recorded, so both Log and Installed stay as they were.
    // Otherwise the path is appended without a check for duplicates, and installing twice would
    // show up as two entries.
    void InstallLibrary(const QString& Path) override {
        // As the real manager refuses a library file the installation does not hold.
        if (Refuse) throw Exception(QStringLiteral("There is no library %1 to install.").arg(Path));
        Log << QStringLiteral("install ") + Name(Path);
        Installed << Path;
    }
    // Logged even when the path is not installed, so a needless request can be seen in Log. Log
    // holds bare file names while Installed holds full paths.
    void UninstallLibrary(const QString& Path) override {
        Log << QStringLiteral("uninstall ") + Name(Path);
        Installed.removeAll(Path);
    }
    int32_t InstalledLibraryCount() override { return int32_t(Installed.size()); }
    // An index out of range gives an empty string, as QStringList::value does.
    QString InstalledLibraryPath(int32_t Index) override { return Installed.value(Index); }
    // Decides by the first letter of the library string as passed: "XF2 Integrated.IntLib" gives a
    // location, "AC2 Integrated.IntLib" gives an empty string, meaning that the component is not
    // there.
    QString GetComponentLocation(const QString& Component, const QString& Library) override {
        return Library.startsWith(u'X') ? Library + u'/' + Component : QString();
    }
    // No editor for any model type, so these tests cover installing and messages, not drawing.
    InterfacePtr<IModelEditor> ModelEditor(const QString&) override { return nullptr; }
    QString ModelName(const QString& Component, const QString& Library, const QString& ModelType,
                      int32_t) override {
        return Library.startsWith(u'X') ? Component + u'_' + ModelType : QString();
    }
    QString GetComponentDatafileLocation(int32_t, const QString& ModelName, const QString&, const QString&,
                                         const QString& Library) override {
        return Library + u'/' + ModelName;
    }
    static QString Name(const QString& Path) { return QFileInfo(Path).fileName(); }

    QStringList Installed;
    QStringList Log;
    bool Refuse = false;

private:
    TDeviceLibraryManagerSource FPrevious;
};

class ChooseDeviceTest : public DeviceFormsTest {
protected:
    std::unique_ptr<TChooseDeviceForm> Open(TChooseDeviceMode Mode, const QString& Device) {
        auto form = std::make_unique<TChooseDeviceForm>(Mode, Device, *Drivers, cDefault);
        form->show();
        return form;
    }
    // Picks a cell of the matrix as a user would.
    static void ClickCell(TChooseDeviceForm& Form, const QString& Package, const QString& Base) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the former selection.
        QTreeWidgetItem* row = FindItem(Form.Grid_Devices, Package);
        ASSERT_NE(row, nullptr) << qPrintable(Package);
        int column = -1;
        for (int c = 0; c < Form.Grid_Devices->columnCount(); ++c)
            if (Form.Grid_Devices->headerItem()->text(c) == Base) column = c;
        // Base devices start at column 2. The bound catches a base without a column (-1) as well
        // as a match in the two leading caption columns.
        ASSERT_GE(column, 2) << qPrintable(Base);
        // Setting the column along with the row matters: the row gives the package and the column
        // the base, and together they name the cell.
        Form.Grid_Devices->setCurrentItem(row, column);
    }
    // A missing row or column gives "?", which cannot be mistaken for a figure or for the matrix's
    // own marks "X" and "-".
    static QString Cell(TChooseDeviceForm& Form, const QString& Package, const QString& Base) {
        QTreeWidgetItem* row = FindItem(Form.Grid_Devices, Package);
        for (int c = 0; row && c < Form.Grid_Devices->columnCount(); ++c)
            if (Form.Grid_Devices->headerItem()->text(c) == Base) return row->text(c);
        return QStringLiteral("?");
    }
    // Column 1 holds the value beside its caption. Row must exist, as topLevelItem returns null
    // past the end.
    static QString Result(TChooseDeviceForm& Form, int Row) {
        return Form.Grid_Results->topLevelItem(Row)->text(1);
    }
};

TEST(ChooseDeviceUnits, SizesModesAndUniqueStrings) {
    // Values below 10000 are written in full; above that the unit is decimal and the rest is cut
    // off, not rounded. 999999 gives 999K rather than 1M, and 1000000 already gives 1M, which a
    // unit of 1024 x 1024 would not.
    const std::pair<int32_t, const char*> sizes[] = {{9999, "9999"},  {10000, "10K"}, {999999, "999K"},
                                                     {1000000, "1M"}, {0, "0"},       {16777216, "16M"}};
    for (const auto& [gates, text] : sizes)
        EXPECT_EQ(FormatBaseSize(gates), QLatin1String(text)) << gates;

    // The value is matched without regard to case, further parameters after "|" are ignored, and
    // both a missing and an unknown mode mean Choose.
    const std::pair<const char*, TChooseDeviceMode> modes[] = {
        {"", eChooseDeviceMode_Choose},
        {"Mode=add", eChooseDeviceMode_Add},
        {"Mode=Change", eChooseDeviceMode_Change},
        {"Mode=BROWSE", eChooseDeviceMode_Browse},
        {"Mode=BrowseAdd|Other=1", eChooseDeviceMode_BrowseAdd},
        {"Mode=ChooseCompatible", eChooseDeviceMode_ChooseCompatible},
        {"Mode=Nonsense", eChooseDeviceMode_Choose},
    };
    for (const auto& [parameters, mode] : modes)
        EXPECT_EQ(ChooseDeviceModeFromParameters(QLatin1String(parameters)), mode) << parameters;

    TUniqueStringList list;
    EXPECT_TRUE(list.Add(QStringLiteral("FG256")));
    // Strings differing only in case count as duplicates. The first spelling is kept, and Clear
    // also forgets what was seen, so the lower-case form is accepted afterwards.
    EXPECT_FALSE(list.Add(QStringLiteral("fg256")));
    EXPECT_TRUE(list.Add(QStringLiteral("PQ208")));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), "FG256");
    list.Clear();
    EXPECT_TRUE(list.Add(QStringLiteral("fg256")));

    // Darkening: x 0.9, ties to even (0x05 x 0.9 = 4.5 -> 4; 0x0F x 0.9 = 13.5 -> 14).
    EXPECT_EQ(DarkenColour(0xFFFFFF), 0xE6E6E6u);
    // Each colour channel is scaled alone: 0x0F becomes 0x0E, 0x00 stays and 0x05 becomes 0x04.
    // White shows the tie as well: 255 x 0.9 = 229.5 goes to the even 230, which is 0xE6.
    EXPECT_EQ(DarkenColour(0x0F0005), 0x0E0004u);
    EXPECT_EQ(DarkenColour(0), 0u);
}

TEST_F(ChooseDeviceTest, ChoosesByVendorFamilyPackageAndSpeed) {
    // Written before the form opens, under the family's name, since that is how the family picture
    // is found.
    WritePicture(QStringLiteral("XF2.bmp"), QColor(0x30, 0x80, 0xC0));
    QString chosen;
    // This body does not run here but inside ChoosePhysicalDeviceDialog below, in place of the
    // modal loop. It therefore shows the form itself and returns the modal result. The cast holds
    // because the chooser is the only form run modally in this test.
    const TModalAnswer answer([&](TFormWithHelp& Modal) {
        auto& form = static_cast<TChooseDeviceForm&>(Modal);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Choose Physical Device");
        // Starts on the given device.
        EXPECT_EQ(form.SelectedDriver()->GetDeviceName(), cDefault);
        Click(form.Grid_Vendors, QStringLiteral("Xilinx"));
        Click(form.Grid_Families, QStringLiteral("XF2"));
        EXPECT_EQ(Texts(form.Grid_SpeedGrades), QStringList({"-4", "-5", "-6"}));
        EXPECT_EQ(Texts(form.Grid_TemperatureGrades), QStringList({"Commercial", "Industrial"}));
        EXPECT_FALSE(form.Image_Family->pixmap().isNull()) << "the family picture";
        Click(form.Grid_SpeedGrades, QStringLiteral("-5"));
        Click(form.Grid_TemperatureGrades, QStringLiteral("Industrial"));
        // The matrix: head rows, package groups, I/O counts, "X" for no I/O, "-" for no device.
        EXPECT_EQ(FindItem(form.Grid_Devices, QStringLiteral("Xilinx Logic Cells"), 1)->text(5), "1M");
        EXPECT_EQ(Cell(form, QStringLiteral("PQ208"), QStringLiteral("XF2-50")), "145");
        EXPECT_EQ(Cell(form, QStringLiteral("PQ208"), QStringLiteral("XF2-600")), "-");
        EXPECT_EQ(Cell(form, QStringLiteral("FG456"), QStringLiteral("XF2-50")), "X");
        EXPECT_EQ(Cell(form, QStringLiteral("FG676"), QStringLiteral("XF2-600")), "473");
        EXPECT_NE(FindItem(form.Grid_Devices, QStringLiteral("Fine Pitch Ball Grid Array")), nullptr);
        ClickCell(form, QStringLiteral("FG676"), QStringLiteral("XF2-600"));
        // One device: no available-devices list, yet it is the selection.
        EXPECT_EQ(form.Grid_AvailableDevices->topLevelItemCount(), 0);
        EXPECT_EQ(form.Grid_AvailableDevices->headerItem()->text(0), "");
        EXPECT_EQ(Result(form, 0), "XF2-600-5FG676I");
        EXPECT_EQ(Result(form, 2), "676");
        EXPECT_EQ(Result(form, 3), "-5");
        EXPECT_EQ(Result(form, 4), "Industrial");
        EXPECT_EQ(Result(form, 5), "473");
        EXPECT_TRUE(
            form.Memo_IOStandards->toPlainText().startsWith("Supported I/O Standards: \nGTL, LVCMOS 1.8V"));
        EXPECT_TRUE(form.Button_OK->isEnabled());
        EXPECT_TRUE(form.Button_DeviceInfo->isEnabled());
        EXPECT_EQ(form.HeaderColour(), 0x0EC2FFu) << "the Xilinx scheme";
        // The line colour is derived from the cell colour: 0xD6FCFF darkened by channel gives
        // 0xC1E3E6.
        EXPECT_EQ(form.GridLineColour(), DarkenColour(0xD6FCFF));
        SaveScreenshot(form, QStringLiteral("ChooseDeviceForm"));
        // The click sets the form's result, which the hook then returns to the dialog function as
        // the modal answer.
        form.Button_OK->click();
        return form.result();
    });
    // The name goes in as the starting device and comes back as the chosen one, so it must be set
    // before the call. A value different from the expected result proves that it was replaced.
    chosen = cDefault;
    EXPECT_TRUE(ChoosePhysicalDeviceDialog(chosen, QString(), *Drivers, cDefault));
    EXPECT_EQ(chosen, "XF2-600-5FG676I");
}

TEST_F(ChooseDeviceTest, CancelLeavesTheNameAndUnknownNamesFallBackOnce) {
    {
        const TModalAnswer answer([](TFormWithHelp& Form) {
            Form.show();
            static_cast<TChooseDeviceForm&>(Form).Button_Cancel->click();
            return Form.result();
        });
        // Differs from cDefault, so a cancelled dialog that wrote back the fallback would be
        // noticed.
        QString name = QStringLiteral("AC2-20-7F484C");
        EXPECT_FALSE(ChoosePhysicalDeviceDialog(name, QString(), *Drivers, cDefault));
        EXPECT_EQ(name, "AC2-20-7F484C");
    }
    struct TCase {
        const char* Name;
        QString Default;
        const char* Selected; // "" when nothing is selected
    };
    // In the first case the fallback exists and becomes the selection. In the second it is unknown
    // too, so nothing is selected, and the failed fallback must not raise a second box.
    const TCase cases[] = {{"NOPE-1", cDefault, "XC9K72-10TQ100C"}, {"NOPE-1", QStringLiteral("NOPE-2"), ""}};
    for (const TCase& c : cases) {
        // Set before the form is built, so that a box raised in the constructor is answered as
        // well.
        TDialogAnswer boxes(mrOk);
        TChooseDeviceForm form(eChooseDeviceMode_Choose, QLatin1String(c.Name), *Drivers, c.Default);
        form.show();
        ASSERT_EQ(boxes.Requests.size(), 1u) << "the Not Found box appears once";
        EXPECT_EQ(boxes.Requests[0].Caption, "Error");
        EXPECT_TRUE(boxes.Requests[0].Msg.startsWith(QStringLiteral("Device:NOPE-1 Not Found")));
        EXPECT_TRUE(boxes.Requests[0].Msg.endsWith(QStringLiteral("Device:") + c.Default));
        IKorvoDriver* selected = form.SelectedDriver();
        EXPECT_EQ(selected ? selected->GetDeviceName() : QString(), QLatin1String(c.Selected));
        EXPECT_EQ(form.Button_OK->isEnabled(), selected != nullptr);
        EXPECT_EQ(form.Grid_Vendors->topLevelItemCount(), 5) << "the vendors are listed";
    }
}

TEST_F(ChooseDeviceTest, CompatibleModeOffersOnlyDevicesOfTheSameIdCode) {
    struct TCase {
        const char* Device;
        QStringList Vendors, Families, Speeds;
        int Available; // devices of the focused cell
    };
    // The expected lists are sorted as text, not by number, which is why "-10" stands before "-5"
    // for LM4.
    const TCase cases[] = {
        // One base: every package and grade of it, nothing of other bases.
        {"AC2-35-6F672C", {"Altera"}, {"AC2"}, {"-6", "-7", "-8"}, 1},
        {"LM4-64-7TQ48C", {"Lattice"}, {"LM4"}, {"-10", "-5", "-7"}, 1},
        // Unknown: the sets stay empty, so every list does.
        {"NOPE", {}, {}, {}, 0},
    };
    for (const TCase& c : cases) {
        // Only "NOPE" needs this: its Not Found box would otherwise wait for a person.
        TDialogAnswer boxes(mrOk);
        auto form = Open(eChooseDeviceMode_ChooseCompatible, QLatin1String(c.Device));
        EXPECT_EQ(form->windowTitle(), "Choose Compatible Physical Device");
        EXPECT_EQ(Texts(form->Grid_Vendors), c.Vendors) << c.Device;
        EXPECT_EQ(Texts(form->Grid_Families), c.Families) << c.Device;
        EXPECT_EQ(Texts(form->Grid_SpeedGrades), c.Speeds) << c.Device;
        // The generic device is allowed along with the compatible ones. For the unknown device the
        // second operand is true, so nothing is claimed about it there.
        EXPECT_TRUE(form->DeviceAllowed(QStringLiteral("GenericDevice")) || c.Vendors.isEmpty());
        // Available counts only as zero or not zero. For "NOPE" nothing is selected although
        // cDefault exists, because the empty compatible sets exclude the fallback as well.
        EXPECT_EQ(form->SelectedDriver() != nullptr, c.Available > 0) << c.Device;
        // Must come before the lookup below, whose result is dereferenced: an unknown name has no
        // driver.
        if (c.Vendors.isEmpty()) {
            continue;
        }
        // Cells of other bases are empty: only the device's own base column has figures.
        IKorvoDriver* device = Drivers->GetDeviceInformation(QLatin1String(c.Device));
        for (QTreeWidgetItemIterator it(form->Grid_Devices); *it; ++it) {
            // Top-level rows are captions or head rows; only their children carry a figure for
            // each base.
            if (!(*it)->parent()) continue;
            for (int column = 2; column < form->Grid_Devices->columnCount(); ++column) {
                // For AC2-35-6F672C the AC2-35 column is skipped and every other base column must
                // read "-", which is the matrix's mark for no device.
                if (form->Grid_Devices->headerItem()->text(column) != device->GetBaseName()) {
                    EXPECT_EQ((*it)->text(column), "-") << c.Device;
                }
            }
        }
    }
}

// Hiding and disabling OK must not block the other way to choose. The double-click handler is
// called directly, so no mouse event or cell position is involved.
TEST_F(ChooseDeviceTest, BrowseModesHideOkYetDoubleClickChooses) {
    for (const TChooseDeviceMode mode : {eChooseDeviceMode_Browse, eChooseDeviceMode_BrowseAdd}) {
        auto form = Open(mode, QStringLiteral("XC9K144-7TQ144I"));
        EXPECT_EQ(form->windowTitle(), "Browse Physical Devices");
        EXPECT_TRUE(form->Button_OK->isHidden());
        EXPECT_FALSE(form->Button_OK->isEnabled());
        EXPECT_EQ(form->Button_OK->text(), "Add");
        EXPECT_EQ(form->Button_Cancel->text(), "Close");
        ASSERT_NE(form->SelectedDriver(), nullptr);
        form->Grid_DevicesDblClick();
        EXPECT_EQ(form->result(), mrOk);
    }
}

TEST_F(ChooseDeviceTest, SettingsAreKeptAndAZeroWidthReadsAsTen) {
    {
        auto form = Open(eChooseDeviceMode_Choose, cDefault);
        // Shows that the symbol pane is off at first, so the true read back later can only come
        // from the click that follows.
        EXPECT_FALSE(form->EnableComponentCheckBox->Checked());
        form->EnableComponentCheckBox->SetChecked(true);
        form->EnablePCB3DCheckBox->SetChecked(false);
        form->Button_Cancel->click();
    }
    const TRegistryIniFile stored(GetFormsRegistryKey());
    // Each default is the opposite of the expected value, so a setting that was never written
    // fails the check.
    EXPECT_TRUE(stored.ReadBool(QStringLiteral("TChooseDeviceForm"), QStringLiteral("SymbolVisible"), false));
    EXPECT_FALSE(stored.ReadBool(QStringLiteral("TChooseDeviceForm"), QStringLiteral("PCB3DVisible"), true));
    {
        // The zero is written only after the first form has closed, since closing stores that
        // form's own settings. The block ends the writer's life before the next form reads them.
        TRegistryIniFile ini(GetFormsRegistryKey());
        ini.WriteInteger(QStringLiteral("TChooseDeviceForm"), QStringLiteral("MainGridWidth"), 0);
    }
    auto form = Open(eChooseDeviceMode_Choose, cDefault);
    EXPECT_TRUE(form->EnableComponentCheckBox->Checked());
    EXPECT_FALSE(form->EnablePCB3DCheckBox->Checked());
    EXPECT_TRUE(form->Panel_PCB3D->isHidden());
    // A splitter is needed only between two visible panes. Symbol and footprint are both shown, so
    // theirs stays; with the 3D pane off, the one between footprint and 3D goes.
    EXPECT_FALSE(form->ComponentFootprintSplitter->isHidden());
    EXPECT_TRUE(form->Footprint3DModelSplitter->isHidden());
    EXPECT_EQ(form->ExtraInfoSplitter->sizes().value(0), 10);
}

TEST_F(ChooseDeviceTest, InstallsLibrariesForPreviewsAndRemovesTheTemporaryOnes) {
    // The vendor is part of the path, so the expected paths are built by the form's own function
    // instead of being spelled out.
    const QString xf2 =
        TChooseDeviceForm::DeviceLibraryPath(QStringLiteral("XF2 Integrated.IntLib"), "Xilinx");
    const QString xc9k =
        TChooseDeviceForm::DeviceLibraryPath(QStringLiteral("XC9K Integrated.IntLib"), "Xilinx");
    const QString ac2 =
        TChooseDeviceForm::DeviceLibraryPath(QStringLiteral("AC2 Integrated.IntLib"), "Altera");
    struct TCase {
        const char* Name;
        int32_t Result;
        bool AutoInstall;
        QStringList Left; // installed when the form has gone
    };
    // Three devices are visited: XC9K, AC2 and last XF2. Cancel removes both libraries the chooser
    // added. OK with auto-install keeps XF2, the library of the final choice, and still drops
    // XC9K, which was only looked at. Without auto-install OK leaves no more than cancel does. AC2
    // was there before and stays in all three cases.
    const TCase cases[] = {
        {"cancel", mrCancel, true, {ac2}},
        {"ok keeps the chosen", mrOk, true, {ac2, xf2}},
        {"ok without auto-install", mrOk, false, {ac2}},
    };
    for (const TCase& c : cases) {
        TFakeLibraries libraries;
        // Put straight into the list, without InstallLibrary, so Log holds nothing but the
        // chooser's own requests.
        libraries.Installed << ac2; // there before the chooser opened
        {
            // The inner block destroys the form before the list is checked, so it does not matter
            // whether libraries are removed in done or in the destructor.
            auto form = Open(eChooseDeviceMode_Choose, cDefault);
            form->SelectDevice(QStringLiteral("AC2-20-7F484C"));
            form->SelectDevice(QStringLiteral("XF2-100-4FG256C"));
            // AC2 is missing although it was visited: the form keeps account only of libraries it
            // installed itself, and that account decides what may be removed later.
            EXPECT_EQ(form->InstalledLibraries(), QStringList({xc9k, xf2})) << c.Name;
            form->AutoInstallCheckBox->SetChecked(c.AutoInstall);
            form->done(c.Result);
        }
        EXPECT_EQ(libraries.Installed, c.Left) << c.Name;
        EXPECT_FALSE(libraries.Log.contains(QStringLiteral("uninstall AC2 Integrated.IntLib"))) << c.Name;
    }
    // Nothing to preview: no library is installed while browsing.
    TFakeLibraries libraries;
    {
        TRegistryIniFile ini(GetFormsRegistryKey());
        // All three must be off, because one visible pane is enough to need a library. The cases
        // above install with the symbol pane still off.
        for (const char* key : {"SymbolVisible", "FootprintVisible", "PCB3DVisible"})
            ini.WriteBool(QStringLiteral("TChooseDeviceForm"), QLatin1String(key), false);
    }
    auto form = Open(eChooseDeviceMode_Choose, cDefault);
    form->SelectDevice(QStringLiteral("XF2-100-4FG256C"));
    EXPECT_TRUE(libraries.Log.isEmpty());
    for (QWidget* hidden :
         {static_cast<QWidget*>(form->Panel_Symbol), static_cast<QWidget*>(form->Panel_Footprint),
          static_cast<QWidget*>(form->Panel_PCB3D), form->ComponentFootprintSplitter,
          form->Footprint3DModelSplitter})
        EXPECT_TRUE(hidden->isHidden()) << qPrintable(hidden->objectName());
}

TEST_F(ChooseDeviceTest, SupportReportListsEveryDevice) {
    // Opened in compatible mode on purpose: the form lists few devices, yet the report has to hold
    // the whole catalogue.
    auto form = Open(eChooseDeviceMode_ChooseCompatible, QStringLiteral("LM4-32-5TQ48C"));
    const QString file = QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath("DeviceSupport.Txt");
    const auto report = [&](int32_t Answer) {
        // Removing the former report first ensures that what is read afterwards was written by
        // this click.
        QFile::remove(file);
        TDialogAnswer boxes(Answer);
        form->Button_DeviceSupportReport->click();
        EXPECT_EQ(boxes.Requests.at(0).Caption, "Device Support Report");
        EXPECT_EQ(boxes.Requests.at(0).Msg, "Include Device Details ?");
        return QString::fromUtf8(testing_support::ReadFile(file)).split(u'\n', Qt::SkipEmptyParts);
    };
    // Yes writes a line for each device, No stops at the base names, and Cancel writes no file.
    const QStringList detailed = report(mrYes);
    const int devices = int(Drivers->GetAllDrivers().size());
    EXPECT_GT(devices, 300) << "a realistic catalogue";
    // Every device, also those the compatible filter hides, under vendor and family lines.
    EXPECT_EQ(detailed.size(), devices + 5 + 9);
    // Depth shows as indentation: vendors have none, families two spaces and devices four. The
    // columns are padded with spaces, including the last, so trailing spaces are part of the
    // match.
    EXPECT_TRUE(detailed.contains(QStringLiteral("    XF2-600-5FG676I        676-Pins   473-I/O FG676 (676 "
                                                 "pins)     Industrial           -5                   ")));
    EXPECT_EQ(detailed.first(), "Acme");
    const QStringList bases = report(mrNo);
    EXPECT_TRUE(bases.contains("  XF2"));
    // Bases are sorted as text, so XF2-50 follows XF2-200.
    EXPECT_EQ(bases.mid(bases.indexOf("  XF2") + 1, 4),
              QStringList({"    XF2-100", "    XF2-200", "    XF2-50", "    XF2-600"}));
    QFile::remove(file);
    report(mrCancel);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

// A vendor's library this installation does not hold: the preview panes say which one and
// where it goes, the chooser goes on, and nothing is installed.
TEST_F(ChooseDeviceTest, APreviewWithoutItsLibrarySaysWhatIsMissing) {
    TFakeLibraries libraries;
    // Set before the form opens, since the starting device may already ask for its library.
    libraries.Refuse = true;
    auto form = Open(eChooseDeviceMode_Choose, cDefault);
    // The message is read from the symbol pane, which is off by default and must be switched on
    // first.
    form->EnableComponentCheckBox->SetChecked(true);
    form->SelectDevice(QStringLiteral("XF2-100-4FG256C"));
    const QString text = form->ViewPanel_Symbol->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The Xilinx library XF2 Integrated.IntLib is not installed")))
        << text.toStdString();
    // Only the folder is looked for, as the user needs to know where to put the file.
    EXPECT_TRUE(
        text.contains(QFileInfo(TChooseDeviceForm::DeviceLibraryPath(QStringLiteral("XF2 Integrated.IntLib"),
                                                                     QStringLiteral("Xilinx")))
                          .path()))
        << text.toStdString();
    EXPECT_TRUE(libraries.Installed.isEmpty());
    // With nothing installed there is nothing to remove; closing must cope with that too.
    form->done(mrCancel);
}
