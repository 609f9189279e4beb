/*
 * Checks the device search form against the driver catalogue supplied by the fixture. Some tests
 * own a form, set its controls and call its click handlers directly; another lets
 * FindPhysicalDevice open the form and drives it from a TModalAnswer callback. Expected works out
 * the right answer from the drivers themselves and Found reads the rows the form lists, so a
 * search is judged by comparing the two. Confirmed searches are stored in the registry, and a form
 * built later in the same test shows what was kept.
 */
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTreeView>

#include "chainwarden/forms/Form_FindDevice.h"
#include "chainwarden/forms/NMColumnVisibilityEditor.h"
#include "chainwarden/forms/tests/DeviceFormsFixture.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

using namespace chainwarden;
using namespace devforms_test;

namespace {

class FindDeviceTest : public DeviceFormsTest {
protected:
    // Every device of the catalogue that is of the kind and passes the test.
    QStringList Expected(const char* Kind, const std::function<bool(IKorvoDriver&)>& Passes) {
        // The kind is tested before Passes, so a predicate sees drivers of its own kind alone and
        // need not check for it.
        QStringList names;
        for (IKorvoDriver* driver : Drivers->GetAllDrivers())
            if (DriverSupports(*driver, Kind) && Passes(*driver)) names << driver->GetDeviceName();
        // Found sorts in the same way, which makes the comparison independent of the order of the
        // grid rows. Duplicates stay in both lists, so a device listed twice by the form would
        // show up as a difference.
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    static QStringList Found(TFindDeviceForm& Form) {
        QStringList names;
        for (int row = 0; row < Form.RowCount(); ++row)
            names << Form.RowName(row);
        names.sort(Qt::CaseInsensitive);
        return names;
    }
};

TEST_F(FindDeviceTest, FindsDevicesByMinimumResources) {
    // One search, stated twice: Type and Set operate the form, while Kind and Passes give the same
    // condition in terms of the driver. Type is the index in comboDeviceType and must name the
    // same kind as Kind.
    struct TCase {
        const char* Name;
        int Type;
        std::function<void(TFindDeviceForm&)> Set;
        const char* Kind;
        std::function<bool(IKorvoDriver&)> Passes;
    };
    const TCase cases[] = {
        {"all FPGAs", 0, [](TFindDeviceForm&) {}, "FPGA", [](IKorvoDriver&) { return true; }},
        {"I/O and RAM", 0,
         [](TFindDeviceForm& F) {
             // Both minimums are inclusive: a device with exactly 300 I/Os and a memory size of
             // 600 belongs to the result.
             F.spinIOCount->SetValue(300);
             F.spinEmbeddedRAM->SetValue(600);
         },
         "FPGA", [](IKorvoDriver& D) { return D.GetDeviceIOCount() >= 300 && D.GetMemorySize() >= 600; }},
        {"vendor, standard and termination", 0,
         [](TFindDeviceForm& F) {
             // The predicate below tests vendor and pair count but not the standard or the
             // termination. The case therefore holds as long as those two filters remove no device
             // of this vendor that has 80 or more pairs.
             F.comboVendor->SetText(QStringLiteral("Altera"));
             F.comboIOStandard->SetText(QStringLiteral("HSTL Class I"));
             F.comboTermination->SetText(QStringLiteral("Yes"));
             F.spinDiffIOCount->SetValue(80);
         },
         "FPGA",
         [](IKorvoDriver& D) {
             return D.GetVendorName() == QLatin1String("Altera") && D.GetDiffPairCount() >= 80;
         }},
        {"macrocells", 1, [](TFindDeviceForm& F) { F.spinLogicElements->SetValue(128); }, "CPLD",
         [](IKorvoDriver& D) { return D.GetEquivalentGatesForBase() >= 128; }},
        // The I/O count left from an FPGA search still applies, although its control is off.
        {"PROM with a left-over I/O count", 2, [](TFindDeviceForm& F) { F.spinIOCount->SetValue(1); }, "PROM",
         [](IKorvoDriver&) { return false; }},
        {"processors by memory", 3, [](TFindDeviceForm& F) { F.spinLogicElements->SetValue(200000); }, "PROC",
         [](IKorvoDriver& D) { return D.GetEquivalentGatesForBase() >= 200000; }},
        {"negative counts read as zero", 0,
         [](TFindDeviceForm& F) { F.spinMultipliers->setText(QStringLiteral("-7")); }, "FPGA",
         [](IKorvoDriver&) { return true; }},
    };
    for (const TCase& c : cases) {
        // A new form for each case keeps the filters of one search out of the next.
        TFindDeviceForm form(*Drivers);
        form.LoadSearchChoices();
        form.comboDeviceType->SetItemIndex(c.Type);
        c.Set(form);
        form.btnSearchClick();
        const QStringList expected = Expected(c.Kind, c.Passes);
        EXPECT_EQ(Found(form), expected) << c.Name;
        // OK depends on there being a result. The PROM case covers the empty side, since nothing
        // is expected there.
        EXPECT_EQ(form.btnOK->isEnabled(), !expected.isEmpty()) << c.Name;
        EXPECT_GE(form.spinMultipliers->Value(), 0) << c.Name;
        // Types 2 and 3 are the PROM and processor searches, for which the I/O count cannot be
        // edited.
        if (c.Type >= 2) {
            EXPECT_FALSE(form.spinIOCount->isEnabled()) << c.Name;
        }
    }
    TFindDeviceForm form(*Drivers);
    form.LoadSearchChoices();
    // The comma expression runs the search first and then hands the form to Found, so the rows are
    // read after the click.
    EXPECT_GT(Found((form.btnSearchClick(), form)).size(), 100) << "a realistic number of FPGAs";
    EXPECT_EQ(form.comboIOStandard->count(), 162);
    TStringList vendors;
    vendors.SetCommaText(Drivers->GetAllVendors());
    // The list starts with an item of one blank, ahead of the vendors in catalogue order.
    EXPECT_EQ(form.comboVendor->Items(), QStringList{" "} + vendors.ToStringList());
    EXPECT_EQ(vendors.Count(), 5);
    form.show();
    form.resize(870, 721);
    SaveScreenshot(form, QStringLiteral("FindDeviceForm"));
}

TEST_F(FindDeviceTest, LoadsTheDriversOfAKindOnce) {
    TFindDeviceForm form(*Drivers);
    form.LoadSearchChoices();
    // Each kind is searched twice, in alternation, so a form that dropped one kind on switching to
    // the other would load four times instead of two.
    for (int type : {0, 1, 0, 1}) {
        form.comboDeviceType->SetItemIndex(type);
        form.btnSearchClick();
    }
    EXPECT_EQ(form.LoadCount(), 2);
    // Candidates of both kinds are held side by side, which makes the count the sum of the two and
    // not that of the kind searched last.
    EXPECT_EQ(form.CandidateCount(), int32_t(Expected("FPGA", [](IKorvoDriver&) { return true; }).size() +
                                             Expected("CPLD", [](IKorvoDriver&) { return true; }).size()));
    // Size label and column follow the kind.
    const std::pair<int, const char*> captions[] = {
        {0, "Logic Elements/Cells"}, {1, "Macrocells"}, {2, "Memory Size"}, {3, "Memory Size"}};
    // No search is run here: choosing the kind is enough to change the column heading.
    for (const auto& [type, caption] : captions) {
        form.comboDeviceType->SetItemIndex(type);
        EXPECT_EQ(form.dataDevices->headerData(eFindField_LogicCount, Qt::Horizontal).toString(),
                  QLatin1String(caption));
    }
}

TEST_F(FindDeviceTest, ConfirmedSearchesKeepFiltersAndColumns) {
    QString found;
    {
        // The callback receives the form that FindPhysicalDevice opens, which is what makes the
        // static_cast valid. The answer has to stay in scope until that call returns.
        const TModalAnswer answer([](TFormWithHelp& Modal) {
            auto& form = static_cast<TFindDeviceForm&>(Modal);
            form.comboDeviceType->SetText(QStringLiteral("CPLD"));
            form.comboVendor->SetText(QStringLiteral("Lattice"));
            form.spinIOCount->SetValue(60);
            form.btnSearchClick();
            // Hide "Vendor", show "Package", move "Family" to the front.
            QHeaderView* header = form.gridDevices->header();
            header->setSectionHidden(eFindField_Vendor, true);
            header->setSectionHidden(eFindField_Package, false);
            // moveSection takes visual positions, while the field constants are logical ones, so
            // the current place of the column is looked up first.
            header->moveSection(header->visualIndex(eFindField_Family), 0);
            form.btnOK->click();
            return form.result();
        });
        found = FindPhysicalDevice(*Drivers);
    }
    EXPECT_TRUE(found.startsWith(QStringLiteral("LM4-"))) << qPrintable(found);
    // A cancelled run changes nothing it stores.
    {
        const TModalAnswer answer([](TFormWithHelp& Modal) {
            auto& form = static_cast<TFindDeviceForm&>(Modal);
            form.spinIOCount->SetValue(5);
            form.comboVendor->SetText(QStringLiteral(" "));
            form.btnCancel->click();
            return form.result();
        });
        EXPECT_EQ(FindPhysicalDevice(*Drivers), "");
    }
    // A vendor that is no longer an item is ignored.
    {
        TRegistryIniFile ini(FindDeviceSettingsKey());
        // The default given is 0, so a missing entry would fail this check as well.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("FindKorvoDeviceForm"), QStringLiteral("Vendor"), 0), -1);
        ini.WriteString(QStringLiteral("FindKorvoDeviceForm"), QStringLiteral("StandardSearch"),
                        QStringLiteral("NOPE"));
    }
    // The form has to come up with the values of the confirmed run: 60 I/Os and not the 5 typed
    // before cancelling. The unknown StandardSearch text leaves the I/O standard blank.
    TFindDeviceForm form(*Drivers);
    form.LoadSearchChoices();
    EXPECT_EQ(form.comboDeviceType->Text(), "CPLD");
    EXPECT_EQ(form.comboVendor->Text(), "Lattice");
    EXPECT_EQ(form.comboIOStandard->Text(), " ");
    EXPECT_EQ(form.spinIOCount->Value(), 60);
    EXPECT_EQ(form.labelLogic->text(), "Min. Macrocells");
    QHeaderView* header = form.gridDevices->header();
    EXPECT_TRUE(header->isSectionHidden(eFindField_Vendor));
    EXPECT_FALSE(header->isSectionHidden(eFindField_Package));
    // logicalIndex(0) asks which field stands in the first visual place.
    EXPECT_EQ(header->logicalIndex(0), int(eFindField_Family));
}

TEST_F(FindDeviceTest, GridMenuAndColumnEditor) {
    TFindDeviceForm form(*Drivers);
    form.LoadSearchChoices();
    form.gridDevicesMouseDown(false);
    EXPECT_FALSE(form.menuFullDevice->isVisible()) << "no row, no device information";
    form.btnSearchClick();
    // The remaining steps need a focused row, so the test stops here without one.
    ASSERT_NE(form.FocusedDriver(), nullptr);
    form.gridDevicesMouseDown(false);
    EXPECT_TRUE(form.menuFullDevice->isVisible());
    QString shown;
    {
        const TModalAnswer answer([&](TFormWithHelp& Modal) {
            shown = Modal.windowTitle();
            // The same callback answers both dialogs opened below. The cast succeeds for the
            // column editor alone, where it ticks the first two rows and clears the rest.
            if (auto* editor = dynamic_cast<TNMColumnVisibilityEditor*>(&Modal)) {
                for (int row = 0; row < editor->listColumns->count(); ++row)
                    editor->listColumns->item(row)->setCheckState(row < 2 ? Qt::Checked : Qt::Unchecked);
            }
            return int32_t(mrOk);
        });
        form.menuFullDeviceClick();
        EXPECT_EQ(shown, "Device Information");
        form.menuColumnsClick();
        EXPECT_EQ(shown, "Hide / Show Columns");
    }
    int visible = 0;
    for (int field = 0; field < eFindField_Count; ++field)
        visible += !form.gridDevices->isColumnHidden(field);
    EXPECT_EQ(visible, 2);
    // A double click on a found device accepts the form just as OK does.
    form.gridDevicesDblClick();
    EXPECT_EQ(form.result(), mrOk);
}

} // namespace
