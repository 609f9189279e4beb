/*
 * Checks the two forms that describe a single device: the full information list and the about box.
 * Both get their driver from the fixture's catalogue, and pictures and texts come from its
 * temporary images folder, so files must be written there before a form is filled. The information
 * form is filled by an explicit call and can be read without being shown; the about form is ready
 * once constructed. The last check goes through the modal entry point and is answered by a hook.
 */
#include <QLabel>
#include <QPlainTextEdit>

#include "chainwarden/forms/Form_AboutDevice.h"
#include "chainwarden/forms/Form_FullDeviceInfo.h"
#include "chainwarden/forms/tests/DeviceFormsFixture.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

using namespace chainwarden;
using namespace devforms_test;

namespace {

using DeviceInfoTest = DeviceFormsTest;

// Reads top-level rows only, which suffices because the information list is flat. Column 0 holds
// the captions and column 1 the values, with matching indexes.
QStringList Column(QTreeWidget* List, int Column) {
    return Texts(List, Column);
}

TEST_F(DeviceInfoTest, RowsFollowTheKindOfDevice) {
    struct TCase {
        const char* Device;
        int Rows;
        const char* SizeCaption; // the ninth row's first column
        // Null means that the text is not checked, while "" demands an empty memo, as for the
        // memory device.
        const char* Standards;
        TColor Header;
    };
    // The ninth caption depends on the device: logic cells, logic elements, macrocells, memory
    // size or nothing at all. An empty caption still takes up its row, so AX1 keeps 17 rows; the
    // memory device ends after its size.
    const TCase cases[] = {
        {"XF2-200-4FG456C", 17, "Xilinx Logic Cells",
         "GTL, LVCMOS 1.8V, LVCMOS 2.5V, LVCMOS 3.3V, LVDS, LVTTL 3.3V, SSTL2 Class I, SSTL2 Class II",
         0x0EC2FF},
        {"AC2-5-6TQ144C", 17, "Altera Logic Elements", nullptr, 0xE66D00},
        {"AM3-64-5TQ100I", 17, "Macrocells", "LVCMOS 2.5V, LVCMOS 3.3V, LVTTL 3.3V", 0x62E6BB},
        {"XPR4M-SO20C", 9, "Memory Size", "", 0x0EC2FF},
        {"AX1-10-1TQ144C", 17, "", "LVCMOS 3.3V", 0x0EC2FF},
    };
    for (const TCase& c : cases) {
        IKorvoDriver* driver = Drivers->GetDeviceInformation(QLatin1String(c.Device));
        ASSERT_NE(driver, nullptr) << c.Device;
        TFullDeviceInfoForm form(nullptr, driver);
        form.FillDeviceInformation();
        QTreeWidget* list = form.findChild<QTreeWidget*>(QStringLiteral("listInfo"));
        const QStringList properties = Column(list, 0);
        // Has to stop the test on a mismatch, because index 8 below needs at least nine rows.
        ASSERT_EQ(properties.size(), c.Rows) << c.Device;
        EXPECT_EQ(properties.mid(0, 8),
                  QStringList({"Device Name", "Vendor", "Family", "Package", "Speed Grade",
                               "Temperature Grade", "Pin Count", "I/O Pin Count"}));
        EXPECT_EQ(properties[8], QLatin1String(c.SizeCaption)) << c.Device;
        EXPECT_EQ(Column(list, 1)[0], QLatin1String(c.Device));
        if (c.Rows == 17) {
            EXPECT_EQ(properties.last(), "On Chip Termination Support");
        }
        const QString memo =
            form.findChild<QPlainTextEdit*>(QStringLiteral("Memo_IOStandards"))->toPlainText();
        if (c.Standards) {
            EXPECT_EQ(memo, QLatin1String(c.Standards)) << c.Device;
        }
        EXPECT_EQ(form.HeaderColour(), c.Header) << c.Device;
        // Ties the line colour to the cell colour instead of a fixed number, so the rule holds for
        // every scheme in the table.
        EXPECT_EQ(form.GridLineColour(), DarkenColour(form.CellColour()));
    }
}

TEST_F(DeviceInfoTest, FullInformationShowsEveryFigure) {
    WritePicture(QStringLiteral("AC2.bmp"), QColor(0xE0, 0x70, 0x30), QSize(200, 60));
    IKorvoDriver* driver = Drivers->GetDeviceInformation(QStringLiteral("AC2-35-7F672I"));
    ASSERT_NE(driver, nullptr);
    TFullDeviceInfoForm form(nullptr, driver);
    form.FillDeviceInformation();
    QTreeWidget* list = form.findChild<QTreeWidget*>(QStringLiteral("listInfo"));
    const QStringList values = Column(list, 1);
    // Grades appear here as the driver's short codes, "7" and "I", whereas the chooser's results
    // show "-5" and "Industrial". The ninth value, 33216, stands beside the caption "Altera Logic
    // Elements".
    EXPECT_EQ(values.mid(0, 10), QStringList({"AC2-35-7F672I", "Altera", "AC2", "F672 (672 pins)", "7", "I",
                                              "672", "470", "33216", "117"}));
    EXPECT_EQ(values.last(), "Yes");
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("Image_Family"))->pixmap().isNull());
    form.show();
    SaveScreenshot(form, QStringLiteral("FullDeviceInfoForm"));
}

TEST_F(DeviceInfoTest, AboutFormPrefersTheDevicesOwnTextAndPicture) {
    // Only the family has a picture. The device with its own text therefore shows that text with
    // the family's picture: the two are looked up separately.
    WritePicture(QStringLiteral("XF2_About.bmp"), QColor(0x20, 0x60, 0xA0), QSize(280, 90));
    testing_support::WriteFile(QDir(Images).filePath("XF2_About.txt"), "The XF2 family.");
    testing_support::WriteFile(QDir(Images).filePath("XF2-50-4PQ208C_About.txt"), "The smallest XF2 part.");
    struct TCase {
        const char* Device;
        const char* Description;
        bool Picture;
    };
    // The cases go down the order of lookup: the device's own text, then the family's, then the
    // fixed sentence without a picture.
    const TCase cases[] = {{"XF2-50-4PQ208C", "The smallest XF2 part.", true},
                           {"XF2-100-5FG256I", "The XF2 family.", true},
                           {"AC2-5-6TQ144C", "No Description Avaliable", false}};
    for (const TCase& c : cases) {
        IKorvoDriver* driver = Drivers->GetDeviceInformation(QLatin1String(c.Device));
        ASSERT_NE(driver, nullptr);
        TAboutForm form(nullptr, *driver);
        EXPECT_EQ(form.Label_Description->text(), QLatin1String(c.Description)) << c.Device;
        EXPECT_EQ(!form.Image_Main->pixmap().isNull(), c.Picture) << c.Device;
        // QLatin1String compares the characters; comparing the bare pointers would not.
        if (QLatin1String(c.Device) == QLatin1String("XF2-50-4PQ208C")) {
            EXPECT_EQ(form.windowTitle(), "About Xilinx XF2");
            EXPECT_EQ(form.Label_FamilyDescription->text(), "Driver for Xilinx XF2 FPGA");
            form.show();
            SaveScreenshot(form, QStringLiteral("AboutForm"));
        }
    }
    // Shown modally from a driver; the test answers it.
    bool shown = false;
    // The title is noted inside the hook, while the form exists. If no modal form were run, shown
    // would stay false and the test would fail.
    const TModalAnswer answer([&](TFormWithHelp& Form) {
        shown = Form.windowTitle() == QStringLiteral("About Altera AC2");
        return 1;
    });
    ShowAboutDevice(Drivers->GetDeviceInformation(QStringLiteral("AC2-5-6TQ144C")));
    EXPECT_TRUE(shown);
}

} // namespace
