// What the project wizards' pages ask of other modules: the processors page names and shows
// processors and peripherals from the library manager's libraries (installed for the
// moment when they are not), drawn by the schematic server's painter; the device page shows
// the picture and text of the device's family and takes the device manager's choice.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTextEdit>

#include "atlasdesk/dialogs/ComponentPreview.h"
#include "atlasdesk/dialogs/FpgaWizard.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// Gives each test a fake library manager with two processors and two peripherals, and a way to see
// what the painter was asked to draw. The expectations lean on the data: MRW165 stands first and
// so is what a plain add takes, and the peripherals' last field is empty, so no symbol library is
// named for them.
class WizardLibraries : public ::testing::Test {
protected:
    WizardLibraries() {
        const QString processors = ProcessorLibraryPath();
        const QString peripherals = PeripheralLibraryPath();
        Data = QStringLiteral("component|%1|MRW165|/lib/Processors.SchLib\n"
                              "component|%1|MRW51|/lib/Processors.SchLib\n"
                              "component|%2|UART|\n"
                              "component|%2|GPIO|\n")
                   .arg(processors, peripherals)
                   .toUtf8();
        // The bytes live in a member, not a temporary, so the pointer passed here stays valid
        // through the test body.
        Shelvane.SetLibraryData(Data.constData());
    }
    // The painter's calls, and the libraries installed and uninstalled, since the last look.
    QStringList Painted() {
        // Reading also empties the painters' lists, so a bare Painted() call serves the tests as a
        // reset before the step they want to watch.
        QStringList calls;
        for (const auto& painter : Env.Sch->Painters)
            calls << painter->Calls;
        for (const auto& painter : Env.Sch->Painters)
            painter->Calls.clear();
        return calls;
    }
    // Built before Shelvane and destroyed after it, so the environment is there for the module's
    // whole life.
    testing_support::TModelTestEnvironment Env;
    testing_support::TLoadedShelvane Shelvane;
    QByteArray Data;
};

} // namespace

TEST_F(WizardLibraries, TheProcessorsPageNamesAndShowsTheLibrariesComponents) {
    ASSERT_TRUE(Shelvane.Loaded());
    TSelectCoresForm cores;
    EXPECT_EQ(cores.ProcessorNames(), (QStringList{"MRW165", "MRW51"}));
    EXPECT_EQ(cores.PeripheralNames(), (QStringList{"UART", "GPIO"}));
    // Drops what reading the names has recorded, so the list fetched below starts with the add.
    Shelvane.InstallCalls();

    cores.AddClick();
    ASSERT_EQ(cores.Cores.ProcessorCount(), 1);
    EXPECT_EQ(cores.Cores.ProcessorName(0), "MRW165");
    // The painter gets the last field of MRW165's data line, /lib/Processors.SchLib, and not the
    // path of the library that holds the component.
    EXPECT_EQ(Painted(), QStringList{"SetComponent MRW165 /lib/Processors.SchLib 0 0"});
    EXPECT_TRUE(cores.Preview->PainterShown());
    // The library was installed for the preview (and for its names) and uninstalled again.
    const QStringList installs = Shelvane.InstallCalls();
    ASSERT_FALSE(installs.isEmpty());
    EXPECT_EQ(installs.first(), "Install " + ProcessorLibraryPath());
    EXPECT_EQ(installs.last(), "Uninstall " + ProcessorLibraryPath());
    // With Install first and Uninstall last, an even count fits closed pairs; one install left
    // open would make it odd.
    EXPECT_EQ(installs.size() % 2, 0);

    cores.AddPeripheralClick();
    ASSERT_EQ(cores.Cores.PeripheralCount(0), 1);
    EXPECT_EQ(cores.Cores.PeripheralName(0, 0), "UART");
    EXPECT_EQ(Painted(), QStringList{"SetComponent UART " + PeripheralLibraryPath() + " 0 0"})
        << "a peripheral without a symbol library of its own is drawn from its library";

    // The name cell picks from the library of its row's level and previews what is typed.
    cores.show();
    QTreeWidgetItem* processor = cores.Tree_Cores->topLevelItem(0);
    cores.Tree_Cores->setCurrentItem(processor);
    // Making the row current may draw it too; that is cleared so that the check after typing sees
    // one call.
    Painted();
    cores.Tree_Cores->editItem(processor, 0);
    // The editor exists only once editItem has opened it, and is found by its object name among
    // the tree's children.
    auto* pick = cores.Tree_Cores->findChild<QComboBox*>(u"PickList_Name"_qs);
    ASSERT_TRUE(pick);
    QStringList offered;
    for (int i = 0; i < pick->count(); ++i)
        offered << pick->itemText(i);
    EXPECT_EQ(offered, (QStringList{"MRW165", "MRW51"}));
    // Typing alone is enough for the preview; the name is checked only after the delegate has
    // written the text back.
    pick->setEditText(u"MRW51"_qs);
    EXPECT_EQ(Painted(), QStringList{"SetComponent MRW51 /lib/Processors.SchLib 0 0"});
    // Commits the editor's text by hand to row 0, column 0, so the test needs no key press or
    // focus change.
    cores.Tree_Cores->itemDelegate()->setModelData(pick, cores.Tree_Cores->model(),
                                                   cores.Tree_Cores->model()->index(0, 0));
    EXPECT_EQ(cores.Cores.ProcessorName(0), "MRW51");
    cores.Tree_Cores->closePersistentEditor(processor, 0);
    Painted();

    // A name the library does not hold hides the painter.
    cores.Tree_Cores->topLevelItem(0)->setText(0, QStringLiteral("NOPE"));
    // The unknown name still goes into the core list; only the preview turns it down.
    EXPECT_EQ(cores.Cores.ProcessorName(0), "NOPE");
    EXPECT_TRUE(Painted().isEmpty());
    EXPECT_FALSE(cores.Preview->PainterShown());
}

TEST_F(WizardLibraries, AnInstalledLibraryStaysAndTheEmbeddedProcessorPageShowsTheFocusedProcessor) {
    TComponentPreview preview;
    Shelvane.InstallCalls();
    // Installed before: neither installed nor uninstalled by the preview.
    {
        const InterfacePtr<IShelvaneManager> manager =
            ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
        ASSERT_TRUE(manager);
        manager->InstallLibrary(ProcessorLibraryPath());
        // Forgets the test's own install, so that an empty list after the preview proves it made
        // no call itself.
        Shelvane.InstallCalls();
        EXPECT_TRUE(preview.Preview(ProcessorLibraryPath(), QStringLiteral("MRW51")));
        EXPECT_TRUE(Shelvane.InstallCalls().isEmpty());
        // Takes the library out again, so the page below starts without it.
        manager->UninstallLibrary(ProcessorLibraryPath());
    }
    // Clears the preview's drawing of MRW51, since the page is expected to draw the same component
    // and the two calls would look alike.
    Painted();

    TSelectProcessorPage page;
    page.Tree_Processors->setCurrentItem(page.Tree_Processors->topLevelItem(0));
    EXPECT_EQ(Painted(), QStringList{"SetComponent MRW51 /lib/Processors.SchLib 0 0"});
    EXPECT_EQ(page.Tree_Processors->topLevelItem(0)->text(0), "MRW51 Microcontroller");
}

TEST(WizardLibrariesAbsent, WithoutTheLibraryManagerNothingIsShownAndTheKnownProcessorsAreOffered) {
    testing_support::TModelTestEnvironment env;
    TSelectCoresForm cores;
    EXPECT_TRUE(cores.PeripheralNames().isEmpty());
    cores.AddClick();
    ASSERT_EQ(cores.Cores.ProcessorCount(), 1);
    // MRW51, where the fixture's libraries would give MRW165, shows that the name does not come
    // from a library here.
    EXPECT_EQ(cores.Cores.ProcessorName(0), "MRW51");
    EXPECT_FALSE(cores.Preview->PainterShown());
    // Must exist before the click: it answers the message box with mrOk and records the text that
    // is checked below.
    testing_support::DialogAnswers answers(mrOk);
    cores.AddPeripheralClick();
    EXPECT_EQ(cores.Cores.PeripheralCount(0), 0) << "no peripheral library: nothing to add";
    // Stops the test when nothing was asked, since Asked[0] is read right after it.
    ASSERT_EQ(answers.Asked.size(), 1u) << "the button says why it adds nothing";
    EXPECT_TRUE(answers.Asked[0].Msg.contains(u"FPGA Peripherals.IntLib"_qs)) << answers.Asked[0].Msg.toStdString();
}

namespace {

// A device family's picture and text in the library's device images, removed again.
class TFamilyFiles {
public:
    // Build this before the page that is to find the files.
    explicit TFamilyFiles(const QString& Family) {
        // The file names are appended without a separator, so they land in the folder only when
        // its path ends in one.
        const QString folder = SpecialFolder_VarnoxDeviceImages();
        QDir().mkpath(folder);
        Picture = folder + Family + u".bmp"_qs;
        About = folder + Family + u"_About.Txt"_qs;
        // The size of 8 by 6 is what the test looks for on the label.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(Picture, "BMP");
        QFile text(About);
        // The text is flushed when the local QFile closes itself at the end of the constructor.
        if (text.open(QIODevice::WriteOnly)) text.write("A family of wizard devices.");
    }
    ~TFamilyFiles() {
        QFile::remove(Picture);
        QFile::remove(About);
    }
    QString Picture, About;
};

} // namespace

TEST(WizardDevicePage, TheFamilysPictureAndTextAndTheDeviceManagersChoice) {
    // Two devices in two families: only WizFamily144 gets files below, so WIZ200-1 covers the
    // family that has none.
    device_testing::SetChainwardenScript("Record=Device|Name=WIZ100-1|Vendor=Xilinx|Family=WizFamily144\n"
                                         "Record=Device|Name=WIZ200-1|Vendor=Xilinx|Family=WizBare144\n");
    const TFamilyFiles files(u"WizFamily144"_qs);
    TSelectDeviceForm page;
    EXPECT_TRUE(page.Image_Device->pixmap().isNull()) << "the default device is not known";
    // The page reacts to the changed row text itself, so no editor has to be opened.
    page.Inspector->Row(u"InspectorRow_SelectDevice"_qs)->setText(1, u"WIZ100-1"_qs);
    EXPECT_EQ(page.Image_Device->pixmap().size(), QSize(8, 6));
    EXPECT_EQ(page.Memo_About->toPlainText(), "A family of wizard devices.");

    // An unknown device changes nothing; the chooser's answer replaces the row.
    page.Inspector->Row(u"InspectorRow_SelectDevice"_qs)->setText(1, u"NO-SUCH"_qs);
    EXPECT_FALSE(page.Image_Device->pixmap().isNull());
    // Looks up the fake's control function by name; it sets what the chooser returns from then on.
    const auto answer = device_testing::FakeControl<void (*)(const char*)>(
        "Chainwarden.so", "FakeChainwarden_SetChooserAnswer");
    ASSERT_TRUE(answer);
    answer("WIZ200-1");
    page.SelectDeviceClick();
    EXPECT_EQ(page.Inspector->Text(u"InspectorRow_SelectDevice"_qs), "WIZ200-1");
    EXPECT_TRUE(page.Image_Device->pixmap().isNull()) << "a family without a picture clears it";
    EXPECT_TRUE(page.Memo_About->toPlainText().isEmpty());
    // A cancelled chooser keeps the row.
    answer("");
    page.SelectDeviceClick();
    EXPECT_EQ(page.Inspector->Text(u"InspectorRow_SelectDevice"_qs), "WIZ200-1");
    // Empties the script so that its two devices do not stay behind for later tests.
    device_testing::SetChainwardenScript("");
}
