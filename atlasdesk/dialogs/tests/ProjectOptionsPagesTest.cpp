// The pages of the project options dialog offscreen: each page of a PCB project shown and
// pictured, each applied with one edit and the project file read back by python3's
// configparser (only the keys edited change), and the pages' own behaviour as tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Frame_ClassGeneration.h"
#include "atlasdesk/dialogs/Frame_ConnectionMatrix.h"
#include "atlasdesk/dialogs/Frame_DeviceFolder.h"
#include "atlasdesk/dialogs/Frame_DeviceSheets.h"
#include "atlasdesk/dialogs/Frame_DifferenceLevels.h"
#include "atlasdesk/dialogs/Frame_ErrorLevels.h"
#include "atlasdesk/dialogs/Frame_ModificationLevels.h"
#include "atlasdesk/dialogs/Frame_MultiChannel.h"
#include "atlasdesk/dialogs/Frame_Parameters.h"
#include "atlasdesk/dialogs/Frame_ProjectOptions.h"
#include "atlasdesk/dialogs/Frame_SearchPaths.h"
#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/dialogs/tests/ProjectOptionsTestSupport.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace project_options_testing;

namespace {

// The keys whose values differ between two ini files, as "section|key", read by python3's
// configparser (keys keep their case).
QStringList ChangedKeys(const QString& Before, const QString& After) {
    // Reads each file into a map from section and key to value, then walks the union of both maps,
    // so a key that was added or removed counts as changed too. Interpolation is off because a "%"
    // in a value is plain text here, and utf-8-sig drops a byte order mark that would otherwise
    // stick to the first section header. A missing file reads as empty, which would list the other
    // file's keys as changed.
    static const char* const script = R"py(
import configparser, sys
def read(path):
    parser = configparser.ConfigParser(strict=False, interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8-sig")
    return {(s, k): v for s in parser.sections() for k, v in parser.items(s)}
a, b = read(sys.argv[1]), read(sys.argv[2])
for key in sorted(set(a) | set(b)):
    if a.get(key) != b.get(key):
        print(key[0] + "|" + key[1])
)py";
    QProcess python;
    // With -c the script sees "-c" as argv[0], so the two paths arrive as argv[1] and argv[2].
    // They are passed as separate arguments and need no quoting.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script), Before, After});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Each printed line ends in a newline; skipping empty parts drops the piece after the last
    // one, so two equal files give an empty list and not a list with one empty string.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Finds a page by name and casts it to its class. The cast gives null both for an unknown name and
// for a page of another class. EXPECT is used because ASSERT cannot return from a function that
// has a result; the callers use the pointer straight away, so name and class must belong together.
template <class T> T* PageOf(TProjectPropertiesDialog& Dialog, const char* Name) {
    auto* page = dynamic_cast<T*>(Dialog.FindPage(QLatin1String(Name)));
    EXPECT_TRUE(page) << Name;
    return page;
}

} // namespace

class ProjectOptionsPages : public ProjectOptionsTest {
public:
    // Builds the project file in three steps: a small hand-written file with two sheets, the same
    // file filled through the model and saved, and a fresh load of the result. The tests thus
    // start from a file the project has written itself, and a later save differs only by what a
    // test changed.
    ProjectOptionsPages() {
        File(u"Sheet1.SchDoc"_qs);
        File(u"Sheet2.SchDoc"_qs);
        Path = File(u"Board.PrjPcb"_qs,
                    "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Sheet1.SchDoc\r\n"
                    "[Document2]\r\nDocumentPath=Sheet2.SchDoc\r\n");
        {
            const std::unique_ptr<TProject> made = Load(Path);
            // The order of these calls gives the numbers in the file that the tests name: this
            // path is SearchPath1 and the next SearchPath2, Author is Parameter1 and Revision
            // Parameter2. Adding an entry in front would shift the expected keys.
            made->AddSearchPath(u"Lib\\*.SchLib"_qs, true);
            made->AddSearchPath(u"Other\\*.*"_qs, true);
            made->AddDeviceSheetFolder(u"Devices\\"_qs, true, true);
            made->AddParameter(u"Author"_qs, u"Me"_qs);
            made->AddParameter(u"Revision"_qs, u"1"_qs);
            made->SaveToFile(Path);
        }
        // Loaded after the block has destroyed the project that wrote the file, so the tests see
        // what was read back and not what was set in memory.
        Project = Load(Path);
    }
    // The project saved after the dialog, against the file as it was.
    QStringList SaveAndCompare() {
        const QString before = Folder + u"/before.ini"_qs;
        // QFile::copy does not overwrite. Without the removal the second call in a test would
        // compare against the copy made by the first.
        QFile::remove(before);
        QFile::copy(Path, before);
        // Overwrites the project file, so each call compares with the state left by the call
        // before. Tests call this once and ignore the result to write their own preparations out,
        // which then do not show up as changes.
        Project->SaveToFile(Path);
        return ChangedKeys(before, Path);
    }
    QString Path;
    std::unique_ptr<TProject> Project;
};

TEST_F(ProjectOptionsPages, EveryPageOfAPcbProjectIsShownAndPictured) {
    QStringList pictured;
    // RunOnPage opens the dialog, hands it to the function and closes it, with OK unless another
    // answer is given. An empty page name asks for no particular page.
    ASSERT_TRUE(RunOnPage(*Project, QString(), [&](TProjectPropertiesDialog& Dialog) {
        // Shown, so that every page is laid out at the dialog's size before it is pictured.
        Dialog.resize(900, 640);
        Dialog.show();
        for (int i = 0; i < Dialog.PageControl_Main->count(); ++i) {
            // A failure here leaves the lambda and not the test. The list of names would then be
            // too short and the comparison at the end would fail as well.
            ASSERT_TRUE(Dialog.SelectPage(i));
            // Lets the pending layout and paint events of the newly shown page run before the
            // picture is taken.
            QCoreApplication::processEvents();
            // The name becomes part of a file name, where a slash would be read as a folder.
            // "Multi-Channel" turns into "multi-channel".
            const QString name = Dialog.Pages()[size_t(i)].Name.toLower().replace(u'/', u'-');
            const QImage image = SaveScreenshot(Dialog, u"project-options-"_qs + name);
            EXPECT_EQ(image.width(), Dialog.width());
            pictured << name;
        }
        Dialog.hide();
    }));
    // These are page names and not captions: "differences" is the page whose tab reads Comparator,
    // and "modifications" the one that reads ECO Generation. The eleven names follow the tab order
    // of a board-level project.
    EXPECT_EQ(pictured.join(u'|').toStdString(),
              "violations|connections|classgeneration|differences|modifications|"
              "options|multi-channel|defaultprints|searchpaths|parameters|devicesheets");
}

TEST_F(ProjectOptionsPages, OkWithoutEditsChangesNoKeyOfTheProjectFile) {
    // A stored matrix that is not symmetric, and a parameter with attributes of its own.
    Project->ConnectionMatrix[eCC_PinOutput][eCC_PinInput] = eErrorLevelError;
    Project->ConnectionMatrix[eCC_PinInput][eCC_PinOutput] = eErrorLevelWarning;
    TParameter* author = Project->FindParameter(u"Author"_qs);
    ASSERT_TRUE(author);
    author->Description = u"kept"_qs;
    // Writes the matrix and the description out first; otherwise they would count as changes made
    // by the dialog.
    SaveAndCompare();
    // Makes every page current once before OK, so a page that altered its data merely by being
    // shown would be caught too.
    ASSERT_TRUE(RunOnPage(*Project, QString(), [](TProjectPropertiesDialog& Dialog) {
        for (int i = 0; i < Dialog.PageControl_Main->count(); ++i)
            Dialog.SelectPage(i);
    }));
    EXPECT_EQ(SaveAndCompare().join(u'\n').toStdString(), "");
    // Compares pointers: saving the parameters page must update the existing object. A rebuilt
    // list could hold the same name and value and still lose the description.
    EXPECT_EQ(Project->FindParameter(u"Author"_qs), author) << "the parameter itself stays";
    EXPECT_EQ(author->Description, u"kept"_qs);
    EXPECT_EQ(Project->ConnectionMatrix[eCC_PinInput][eCC_PinOutput], eErrorLevelWarning);
}

TEST_F(ProjectOptionsPages, EachPageAppliedChangesOnlyTheKeysEdited) {
    // Brings the file up to date with the loaded project, so that the first case reports its own
    // edit alone.
    SaveAndCompare();
    // The cases share one project and run in order, each starting from what the previous one
    // saved. "%1" and "%2" in the keys stand for numbers worked out from the enums further down.
    const struct {
        const char* Page;
        std::function<void(TProjectPropertiesDialog&)> Edit;
        const char* Keys;
    } cases[] = {
        {"Violations",
         [](TProjectPropertiesDialog& D) {
             auto* page = PageOf<TProjectPropertiesPage_ErrorLevels>(D, "Violations");
             page->Grid_ErrorLevels->SetValue(*page->LevelRows[eError_DuplicatePinsInComponent], 0);
         },
         "Electrical Rules Check|Type%1"},
        {"Connections",
         [](TProjectPropertiesDialog& D) {
             // One click changes the cell and its mirror, and these lie in two different rows of
             // the stored matrix, so two keys change, L1 and L3.
             PageOf<TProjectPropertiesPage_Matrix>(D, "Connections")
                 ->Button(eCC_PinOutput, eCC_PinInput)
                 ->click();
         },
         "ERC Connection Matrix|L1\nERC Connection Matrix|L3"},
        {"ClassGeneration",
         [](TProjectPropertiesDialog& D) {
             PageOf<TProjectPropertiesPage_ClassGeneration>(D, "ClassGeneration")
                 ->CheckBox_NetClassAutoCompEnabled->click();
         },
         "PrjClassGen|NetClassAutoCompEnabled"},
        {"Differences",
         [](TProjectPropertiesDialog& D) {
             auto* page = PageOf<TProjectPropertiesPage_DifferenceLevels>(D, "Differences");
             // Indexes start at 0 and the file's numbers at 1, so row 13 is stored as Type14.
             page->Grid_DifferenceLevels->SetValue(*page->DifferenceRows[13], 2);
         },
         "Difference Levels|Type14"},
        {"Modifications",
         [](TProjectPropertiesDialog& D) {
             auto* page = PageOf<TProjectPropertiesPage_ModificationLevels>(D, "Modifications");
             page->Grid_ModificationLevels->SetValue(*page->ModificationRows[eModification_AddNet], 0);
         },
         "Modification Levels|Type%2"},
        {"Options",
         [](TProjectPropertiesDialog& D) {
             PageOf<TOutputPathForm>(D, "Options")->CheckBox_NetlistSinglePinNets->click();
         },
         "Design|NetlistSinglePinNets"},
        {"Multi-Channel",
         [](TProjectPropertiesDialog& D) {
             PageOf<TMultiChannelForm>(D, "Multi-Channel")->ChannelRoomLevelSeperator->setText(u"-"_qs);
         },
         "Design|ChannelRoomLevelSeperator"},
        {"SearchPaths",
         [](TProjectPropertiesDialog& D) {
             auto* page = PageOf<TLibrarySearchPathForm>(D, "SearchPaths");
             // The move works on the current row, so one has to be set first. Swapping the two
             // entries exchanges their paths; whatever else is stored for them is equal in both,
             // so no other key changes.
             page->GridPaths->setCurrentItem(page->GridPaths->topLevelItem(0));
             page->Button_MoveDown->click();
         },
         "SearchPath1|Path\nSearchPath2|Path"},
        {"Parameters",
         [](TProjectPropertiesDialog& D) {
             auto* page = PageOf<TParameterListFrame>(D, "Parameters");
             // Row 1 is Revision, the second parameter, and column 1 its value. It goes from "1"
             // to "2", while the name and the entry for Author stay untouched.
             page->Grid_Parameters->topLevelItem(1)->setText(1, u"2"_qs);
         },
         "Parameter2|Value"},
        {"DeviceSheets",
         [](TProjectPropertiesDialog& D) {
             // Column 1 is the box for subfolders. It is on in the fixture's folder, so clearing
             // it is a real change.
             PageOf<TDeviceSheetsFrame>(D, "DeviceSheets")
                 ->DeviceFolderFrame->Grid_DeviceFolder->topLevelItem(0)
                 ->setCheckState(1, Qt::Unchecked);
         },
         "DeviceSheetFolder1|IncludeSubFolders"},
    };
    for (const auto& c : cases) {
        // Stops at the first dialog that does not end as expected, because the later cases build
        // on the saved result of this one.
        ASSERT_TRUE(RunOnPage(*Project, QLatin1String(c.Page), c.Edit)) << c.Page;
        // Puts the one-based numbers of the file in place of the markers, as index 13 gives
        // Type14. Taking them from the enums keeps the table right if a kind is inserted before
        // them.
        const QString expected = QLatin1String(c.Keys)
                                     .toString()
                                     .replace(u"%1"_qs, QString::number(eError_DuplicatePinsInComponent + 1))
                                     .replace(u"%2"_qs, QString::number(eModification_AddNet + 1));
        EXPECT_EQ(SaveAndCompare().join(u'\n').toStdString(), expected.toStdString()) << c.Page;
    }
}

TEST_F(ProjectOptionsPages, DefaultsThenCancelLeaveTheProjectAsItWas) {
    // Sets values by hand before the baseline is saved. For entry 13 the default is 1, as the end
    // of the test shows, so a default that slipped through Cancel would appear as a changed key.
    Project->DifferenceLevels[13] = 0;
    Project->ModificationLevels[eModification_AddNet] = 0;
    Project->ClassGenerationOptions.NetClassAutoCompEnabled = true;
    SaveAndCompare();
    testing_support::DialogAnswers yes(mrYes);
    // Opens a new dialog for each of the five pages, presses the defaults button and cancels. The
    // single Yes object serves all five confirmations.
    for (const char* page : {"Violations", "Connections", "ClassGeneration", "Differences", "Modifications"})
        RunOnPage(
            *Project, QLatin1String(page),
            [](TProjectPropertiesDialog& Dialog) {
                EXPECT_TRUE(Dialog.Button_SetDefaults->isEnabled());
                Dialog.Button_SetDefaults->click();
            },
            mrCancel);
    // One question per page. It also shows that the defaults really were confirmed each time,
    // without which the unchanged file would prove little.
    EXPECT_EQ(yes.Asked.size(), 5u);
    EXPECT_EQ(SaveAndCompare().join(u'\n').toStdString(), "");
    // Confirmed, the defaults are taken.
    RunOnPage(*Project, u"Differences"_qs,
              [](TProjectPropertiesDialog& Dialog) { Dialog.Button_SetDefaults->click(); });
    // The same steps closed with OK: the 0 set at the start becomes the default, 1.
    EXPECT_EQ(Project->DifferenceLevels[13], 1);
}

TEST_F(ProjectOptionsPages, TheComparatorOffersThreeModesWhereTextIsComparedAndKeepsTheRuleOption) {
    // Replaces the loaded sets by two known ones. The rule set is added last, so back() on the
    // line below is that set.
    Project->ComparisonOptionSets.clear();
    Project->ComparisonOptionSets.emplace_back(eIdNet);
    Project->ComparisonOptionSets.emplace_back(eIdRule);
    Project->ComparisonOptionSets.back().InclAllRules = false;
    TProjectPropertiesPage_DifferenceLevels page(nullptr, *Project);
    page.LoadOptions();
    // Kind: its group row and the number of modes.
    const struct {
        int32_t Kind;
        const char* Group;
        int Modes;
    } cases[] = {{5, "Nets", 2},        {19, "Components", 2}, {24, "Components", 2}, {10, "Nets", 2},
                 {13, "Components", 3}, {14, "Components", 3}, {15, "Components", 3}, {34, "Components", 3},
                 {35, "Components", 3}, {26, "Physical", 2},   {22, "Parameters", 2}};
    // The table mixes kinds of one group with different counts: 19 and 24 lie under Components
    // with two modes, while 13 to 15, 34 and 35 lie there with three. The count thus depends on
    // the kind and not on its group.
    for (const auto& c : cases) {
        const QTreeWidgetItem* row = page.DifferenceRows[size_t(c.Kind)];
        ASSERT_TRUE(row) << c.Kind;
        EXPECT_EQ(row->parent()->text(0), u"Differences Associated with "_qs + QLatin1String(c.Group))
            << c.Kind;
        EXPECT_EQ(page.Grid_DifferenceLevels->ModeTexts(*row).size(), c.Modes) << c.Kind;
    }
    // Value 2 is the third mode, counted from 0, so it exists just for the kinds that offer three.
    page.Grid_DifferenceLevels->SetValue(*page.DifferenceRows[13], 2);
    EXPECT_EQ(page.DifferenceRows[13]->text(1), u"Find Differences (Case Sensitive)"_qs);
    ASSERT_EQ(page.Grid_MatchingCriteria->topLevelItemCount(), 1) << "the rule option has no row";
    EXPECT_EQ(page.Grid_MatchingCriteria->topLevelItem(0)->text(4), u"For unmatched objects"_qs);
    // The box is the opposite of InclAllRules: false shows as checked. The click clears it, and
    // saving turns the option to true.
    EXPECT_TRUE(page.CB_IgnorePCBOnlyRules->isChecked());
    page.CB_IgnorePCBOnlyRules->click();
    // Column 1 is the minimum percentage. "abc" does not convert to a number, so saving skips the
    // cell and MinPercent stays at 75 instead of dropping to 0.
    page.Grid_MatchingCriteria->topLevelItem(0)->setText(1, u"abc"_qs);
    page.SaveOptions();
    EXPECT_TRUE(Project->FindComparisonOption(eIdRule)->InclAllRules);
    EXPECT_EQ(Project->FindComparisonOption(eIdNet)->MinPercent, 75)
        << "a cell that is no number keeps the value";
}

TEST_F(ProjectOptionsPages, TheFullDeviceSheetUpdateRowNeedsFeaturesInDevelopment) {
    Project->ModificationLevels[eModification_FullDeviceSheetUpdate] = 0;
    // The order matters. Without the feature the row is missing and the stored 0 survives; with it
    // the row exists and becomes 1. The other way round, the 1 would still be there in the round
    // that expects 0.
    for (const bool inDevelopment : {false, true}) {
        Env.Client->FeaturesInDevelopment = inDevelopment;
        // Constructed anew in each round, after the flag is set, so that its rows are built for
        // that setting.
        TProjectPropertiesPage_ModificationLevels page(nullptr, *Project);
        page.LoadOptions();
        EXPECT_EQ(page.ModificationRows[eModification_FullDeviceSheetUpdate] != nullptr, inDevelopment);
        // Gives the value 1 to the rows that exist. A kind without a row is out of its reach, and
        // saving then leaves the stored level alone.
        page.Grid_ModificationLevels->SetAll(1, false);
        page.SaveOptions();
        EXPECT_EQ(Project->ModificationLevels[eModification_FullDeviceSheetUpdate], inDevelopment ? 1 : 0);
        EXPECT_EQ(page.ModificationRows[eModification_AddNet]->parent()->text(0),
                  u"Modifications Associated with Nets"_qs);
    }
}

TEST(MultiChannelExamples, SamplesFollowTheFormatTheStyleAndTheSeparator) {
    // The separator goes inside the room name and not between the parts of the format: style 3
    // with "-" makes the room "BankA-ChB", and "$RoomName_$Component" then gives "BankA-ChB_U2".
    // "$ComponentPrefix" and "$ComponentIndex" split "U2" into "U" and "2", and "$ChannelAlpha"
    // turns channel 3 into "C". A style outside the known range, 7 here, gives an empty room name,
    // so "U1_" is left.
    const struct {
        const char* Format;
        int Style;
        const char* Separator;
        const char* Designator;
        int Channel;
        const char* Sample;
    } cases[] = {
        {"$Component_$RoomName", 0, "_", "U1", 1, "U1_Ch1"},
        {"$Component_$RoomName", 2, "_", "U1", 1, "U1_Bank1_Ch1"},
        {"$ComponentPrefix_$ChannelIndex_$ComponentIndex", 0, "_", "U2", 4, "U_4_2"},
        {"$Component$ChannelAlpha", 0, "_", "U1", 3, "U1C"},
        {"$RoomName_$Component", 3, "-", "U2", 2, "BankA-ChB_U2"},
        {"$Component_$ChannelPrefix$ChannelIndex", 4, "_", "U1", 3, "U1_Ch3"},
        {"$Component_$RoomName", 7, "_", "U1", 1, "U1_"},
    };
    for (const auto& c : cases) {
        // Channels count from 1 and the array from 0, hence the minus one below. The array has six
        // names while the cases use channels up to 4.
        const std::array<QString, 6> rooms = MultiChannelExampleRooms(c.Style, QLatin1String(c.Separator));
        EXPECT_EQ(MultiChannelExampleDesignator(QLatin1String(c.Format), QLatin1String(c.Designator),
                                                rooms[size_t(c.Channel - 1)], c.Channel)
                      .toStdString(),
                  c.Sample)
            << c.Format << " style " << c.Style;
    }
    // The last entry is the name of a bank. It has a single part, so the "/" does not appear in
    // it.
    EXPECT_EQ(MultiChannelExampleRooms(4, u"/"_qs)[5], u"BankB"_qs);
}

TEST_F(ProjectOptionsPages, TheMultiChannelPageDrawsItsExampleLive) {
    TMultiChannelForm page(nullptr, *Project);
    page.LoadOptions();
    // The labels come two to a channel, U1 before U2, so label 0 is U1 in the first channel.
    EXPECT_EQ(page.DesignatorLabels[0]->text(), u"U1_Ch1"_qs);
    page.ChannelRoomNamingStyle->setCurrentIndex(2);
    // Label 4 is U1 in the third channel, since 4 / 2 = 2 counted from 0. With two channels to a
    // bank, that is the first channel of the second bank.
    EXPECT_EQ(page.DesignatorLabels[4]->text(), u"U1_Bank2_Ch1"_qs);
    page.ChannelDesignatorFormat->setCurrentText(u"$Component$ChannelAlpha"_qs);
    // Label 7 is U2 in the fourth channel, whose letter is D. The new format takes effect at once,
    // without a save.
    EXPECT_EQ(page.DesignatorLabels[7]->text(), u"U2D"_qs);
    // The change of format leaves the room names alone; the last one still follows style 2, which
    // numbers its banks.
    EXPECT_EQ(page.RoomLabels[5]->text(), u"Bank2"_qs);
}

TEST_F(ProjectOptionsPages, TheGlobalScopeTakesAwayAppendSheetNumbers) {
    Project->AppendSheetNumberToLocalNets = true;
    TOutputPathForm page(nullptr, *Project);
    page.LoadOptions();
    EXPECT_TRUE(page.CheckBox_AppendSheetNumbers->isChecked());
    // Entry 3 is the global scope. Choosing it has to clear the box as well as disable it, or
    // saving would store a setting the user can no longer change.
    page.Combo_HierarchyMode->setCurrentIndex(3);
    EXPECT_FALSE(page.CheckBox_AppendSheetNumbers->isChecked());
    EXPECT_FALSE(page.CheckBox_AppendSheetNumbers->isEnabled());
    // Another scope makes the box usable again but does not bring back the earlier tick; the user
    // has to set it anew.
    page.Combo_HierarchyMode->setCurrentIndex(1);
    EXPECT_TRUE(page.CheckBox_AppendSheetNumbers->isEnabled());
    EXPECT_FALSE(page.CheckBox_AppendSheetNumbers->isChecked());
    // The page is not shown in this test, so isVisible() would be false for every group.
    // isVisibleTo tells whether the group would appear if the page did.
    EXPECT_TRUE(page.GroupBox_NetlistOptions->isVisibleTo(&page));
    EXPECT_FALSE(page.GroupBox_FPGAOptions->isVisibleTo(&page));
    page.Edit_UserID->setCurrentText(u"0x1234"_qs);
    page.SaveOptions();
    EXPECT_EQ(Project->UserID, u"0x1234"_qs) << "saved though its group is hidden";
    EXPECT_EQ(Project->OutputPath, QString()) << "an untouched default folder stays unstored";
}

TEST(ClassGenerationNotes, TheNotesSayWhatWillBeGenerated) {
    // Follows the notes that announce at least one class on the sheet level and is absent from
    // those that announce none.
    const QString explanation =
        u" (Each sheet-level component class consists of all the components that are on the sheet. The same "
        "applies to sheet-level net classes, except for the case where the scope is set to 'Local Nets "
        "Only'. "
        "In this case, the net class will only contain nets that are on the specified sheet and nowhere else.)"_qs;
    const struct {
        bool Bus, Component, Harness;
        // The counts are component classes, those of them with rooms, net classes for local nets
        // only and net classes for all nets. R equal to C reads "all", 0 reads "none", and
        // anything between gives the number. With 1, 0, 2 and 1 the note says one component class
        // without rooms and 2 + 1 = 3 net classes, split by scope. If just one scope occurs, it
        // says "all with scope" instead of the split.
        int C, R, L, A;
        QString Note;
    } cases[] = {
        {true, false, false, 3, 3, 0, 0,
         u"Net classes will be automatically generated for each bus. On the sheet level, 3 component classes "
         u"(all "
         "of which will have rooms) and no net classes will be automatically generated."_qs +
             explanation},
        {true, false, true, 0, 0, 0, 0,
         u"Net classes will be automatically generated for each bus and named signal harness. However, no "
         u"class "
         "will be automatically generated on the sheet level."_qs},
        {true, true, true, 0, 0, 0, 0,
         u"Net classes will be automatically generated for each bus, component and named signal harness. "
         u"However, "
         "no class will be automatically generated on the sheet level."_qs},
        {false, false, false, 0, 0, 0, 0, u"No classes will be automatically generated."_qs},
        {false, false, false, 1, 0, 2, 1,
         u"Net classes will not be automatically generated for each bus, component and named signal harness. "
         u"On "
         "the sheet level, 1 component class (none of which will have rooms) and 3 net classes (2 with scope "
         "set "
         "to 'Local Nets Only' and 1 with scope set to 'All Nets') will be automatically generated."_qs +
             explanation},
        {false, true, false, 2, 1, 0, 1,
         u"Net classes will be automatically generated for each component. On the sheet level, 2 component "
         u"classes "
         "(1 of which will have rooms) and 1 net class (all with scope set to 'All Nets') will be "
         "automatically "
         "generated."_qs +
             explanation},
    };
    // With all three flags off, the result depends on the counts: all zero gives the short
    // sentence that nothing is generated, while any sheet-level class brings the long form with
    // "will not be".
    for (const auto& c : cases)
        EXPECT_EQ(ClassGenerationAutoNote(c.Bus, c.Component, c.Harness, c.C, c.R, c.L, c.A).toStdString(),
                  c.Note.toStdString());
    // The arguments are component classes, their rooms and net classes. The two halves of the note
    // are joined by a single carriage return, which the comparison includes.
    EXPECT_EQ(
        ClassGenerationManualNote(true, false, true),
        u"User-defined component classes (without rooms) will be generated. (These are defined by the "
        "component parameter with the parameter name 'ClassName'.)\rUser-defined net classes will be "
        "generated as well. (These are defined by the parameter in parameter sets that are attached to the "
        "nets, such as buses and wires, with the parameter name 'ClassName'.)"_qs);
    EXPECT_EQ(
        ClassGenerationManualNote(true, true, false),
        u"User-defined component classes (with rooms) will be generated. (These are defined by the component "
        "parameter with the parameter name 'ClassName'.)\rUser-Defined net classes will not be generated."_qs);
    // Rooms without component classes mean nothing, so the second argument is ignored here and the
    // short sentence is used.
    EXPECT_EQ(ClassGenerationManualNote(false, true, false),
              u"No user-defined classes will be generated."_qs);
}

TEST_F(ProjectOptionsPages, ClassGenerationListsTheSheetsAndGuardsTheirRoomChecks) {
    TProjectPropertiesPage_ClassGeneration page(nullptr, *Project);
    page.LoadOptions();
    // One row for each of the two sheets in the fixture's project. Both start with a component
    // class and rooms, so the note counts 2 of 2 as "all".
    ASSERT_EQ(page.TreeList_AutoClasses->topLevelItemCount(), 2);
    EXPECT_TRUE(
        page.Label_AutoNote->text().contains(u" 2 component classes (all of which will have rooms)"_qs));
    QTreeWidgetItem* row = page.TreeList_AutoClasses->topLevelItem(0);
    // Changing the item triggers the page's handler just as a click in the cell would, so the note
    // is up to date on the next line. One class with rooms remains, which again reads as "all",
    // now in the singular.
    row->setCheckState(TProjectPropertiesPage_ClassGeneration::cColClass, Qt::Unchecked);
    EXPECT_TRUE(
        page.Label_AutoNote->text().contains(u" 1 component class (all of which will have rooms)"_qs));
    // The row lost its component class above, so the page puts this cell back to checked. The
    // handler therefore changes an item itself, and that must not set off an endless round of
    // changes.
    row->setCheckState(TProjectPropertiesPage_ClassGeneration::cColRooms, Qt::Unchecked);
    EXPECT_EQ(row->checkState(TProjectPropertiesPage_ClassGeneration::cColRooms), Qt::Checked)
        << "no rooms cell without a component class";
    page.resize(860, 560);
    page.TreeList_AutoClasses->setColumnWidth(TProjectPropertiesPage_ClassGeneration::cColFullPath, 200);
    page.show();
    QCoreApplication::processEvents();
    SaveScreenshot(page, u"project-options-classgeneration-disabled-rooms"_qs);
}

TEST_F(ProjectOptionsPages, SearchPathsFindDocumentsOnlyOnRefreshAndMoveWithinTheirEnds) {
    // Creates a file that matches the first search path, Lib\*.SchLib. No file is made for the
    // second, so a refresh finds exactly one document.
    File(u"Lib/a.SchLib"_qs);
    TLibrarySearchPathForm page(nullptr, *Project);
    page.LoadOptions();
    EXPECT_EQ(page.GridResults->topLevelItemCount(), 0) << "nothing before a refresh";
    page.Button_RefreshList->click();
    EXPECT_EQ(page.GridResults->topLevelItemCount(), 1);
    // The last path does not move down, nor the first up.
    page.GridPaths->setCurrentItem(page.GridPaths->topLevelItem(1));
    // Row 1 is the last of the two. If the move wrapped round or ran past the end, the checks
    // below on row 0 would show it.
    page.Button_MoveDown->click();
    page.GridPaths->setCurrentItem(page.GridPaths->topLevelItem(0));
    page.Button_MoveUp->click();
    // A path is shown in three columns: the folder with its backslash, the filter and the flag for
    // subfolders.
    EXPECT_EQ(page.GridPaths->topLevelItem(0)->text(0), u"Lib\\"_qs);
    EXPECT_EQ(page.GridPaths->topLevelItem(0)->text(1), u"*.SchLib"_qs);
    EXPECT_EQ(page.GridPaths->topLevelItem(0)->text(2), u"True"_qs);
    // Added through the editor, cancelled: nothing; the new path starts with "*.*".
    QString started;
    // Stands in for the editor, which would otherwise wait for a user. It reads the filter the
    // form opens with and then cancels.
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
        if (auto* filter = Form.findChild<QLineEdit*>(u"Edit_InternalFilter"_qs)) started = filter->text();
        return int32_t(mrCancel);
    });
    page.Button_AddClick();
    // The hook holds a reference to a local variable, so it has to be taken out again before the
    // test ends.
    SetModalFormHook(previous);
    EXPECT_EQ(started, u"*.*"_qs);
    EXPECT_EQ(page.WorkingPaths.size(), 2u);
    // Removed after the confirmation.
    testing_support::DialogAnswers yes(mrYes);
    // Row 0 is still the current one, so the question is about Lib\*.SchLib, with folder and
    // filter joined again.
    page.Button_DeleteClick();
    ASSERT_EQ(yes.Asked.size(), 1u);
    EXPECT_EQ(yes.Asked[0].Caption, u"Confirm Remove Search Path"_qs);
    EXPECT_EQ(yes.Asked[0].Msg, u"Remove [Lib\\*.SchLib]"_qs);
    EXPECT_EQ(page.WorkingPaths.size(), 1u);
    EXPECT_EQ(Project->GetSearchPathCount(), 2) << "the project waits for OK";
}

TEST_F(ProjectOptionsPages, DeviceSheetFoldersRefuseDuplicatesAndMoveAsBlocks) {
    TDeviceFolderFrame frame(nullptr);
    for (const char* folder : {"/a\\", "/b\\", "/c\\", "/d\\", "/e\\"})
        frame.AddRow(QLatin1String(folder), false);
    // Selects /b and /c, two neighbours. Moving them up carries /a past both, so a b c d e becomes
    // b c a d e and the two keep their order.
    frame.Grid_DeviceFolder->topLevelItem(1)->setSelected(true);
    frame.Grid_DeviceFolder->topLevelItem(2)->setSelected(true);
    frame.Button_MoveUpClick();
    QStringList order;
    for (int i = 0; i < frame.RowCount(); ++i)
        order << frame.RowPath(i);
    EXPECT_EQ(order.join(u' ').toStdString(), "/b\\ /c\\ /a\\ /d\\ /e\\");
    // The selection travels with the rows. The block now starts at row 0, which rules out another
    // move up, while two rows below it still allow a move down.
    EXPECT_FALSE(frame.Button_MoveUp->isEnabled()) << "the first row is selected";
    EXPECT_TRUE(frame.Button_MoveDown->isEnabled());
    // The same folder in other letter case or without its backslash is refused.
    for (const char* chosen : {"/B", "/c\\", "/E/"}) {
        testing_support::DialogAnswers info(mrOk);
        // Answers two requests in a row. The folder picker returns its choice in Msg, so the path
        // is written there; the request is stored before that and keeps its original text. The
        // message that follows needs nothing but OK.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            info.Asked.push_back(Request);
            if (Request.Caption == u"Select Device Sheet Folder"_qs) Request.Msg = QLatin1String(chosen);
            return int32_t(mrOk);
        });
        frame.Button_AddClick();
        // Put back before the ASSERT, which may leave the test: the hook refers to info and
        // chosen, which end with this round of the loop.
        SetDialogHook(previous);
        ASSERT_EQ(info.Asked.size(), 2u) << chosen;
        EXPECT_EQ(info.Asked[1].Msg, u"Folder Path Already Exists"_qs);
        EXPECT_EQ(info.Asked[1].Caption, u"Device Sheet Folders"_qs);
    }
    // None of the three attempts added a row to the five.
    EXPECT_EQ(frame.RowCount(), 5);
}

TEST_F(ProjectOptionsPages, TheParametersPageKeepsWhatWasNotRemoved) {
    TParameter* author = Project->FindParameter(u"Author"_qs);
    TParameter* revision = Project->FindParameter(u"Revision"_qs);
    // The page edits the value in its grid; the descriptions are set here to see whether saving
    // leaves alone what was not edited.
    author->Description = u"who"_qs;
    revision->Description = u"which"_qs;
    TParameterListFrame page(nullptr, *Project);
    page.LoadOptions();
    ASSERT_EQ(page.Grid_Parameters->topLevelItemCount(), 2);
    page.Grid_Parameters->topLevelItem(0)->setText(1, u"You"_qs);
    // The remove button acts on the current row, here Revision. Author keeps its edited value and
    // must not be named in the question.
    page.Grid_Parameters->setCurrentItem(page.Grid_Parameters->topLevelItem(1));
    {
        testing_support::DialogAnswers yes(mrYes);
        page.Button_RemoveClick();
        ASSERT_EQ(yes.Asked.size(), 1u);
        EXPECT_EQ(yes.Asked[0].Caption, u"Confirm Delete Revision Parameter"_qs);
        EXPECT_EQ(yes.Asked[0].Msg, u"Do you wish to delete the Parameter Revision"_qs);
    }
    EXPECT_EQ(Project->FindParameter(u"Revision"_qs), revision) << "removed only on save";
    // Carries out both pending changes: Author gets its new value in place and Revision is
    // removed. The pointer to Revision may be invalid from here on, so just the one to Author is
    // read below.
    page.SaveOptions();
    EXPECT_EQ(Project->ParameterCount(), 1);
    EXPECT_EQ(Project->FindParameter(u"Author"_qs), author);
    EXPECT_EQ(author->Value, u"You"_qs);
    EXPECT_EQ(author->Description, u"who"_qs) << "an edited parameter keeps its other attributes";
}

TEST_F(ProjectOptionsPages, TheEcoReportListsTheRowsAsShown) {
    // Level 0 shows as "Ignore Differences", which gives the report one line whose text is known.
    Project->ModificationLevels[eModification_AddNet] = 0;
    TProjectPropertiesPage_ModificationLevels page(nullptr, *Project);
    page.LoadOptions();
    TXPTreeList grid;
    page.FillReportGrid(grid);
    const QStringList lines = TreeListReportText(grid).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    // Stops the test if the report is nearly empty, because the next lines read lines[0] without a
    // check.
    ASSERT_GT(lines.size(), 3);
    // The first line describes the columns, one field each for the description and the mode, with
    // "|" between them as in the rows that follow.
    EXPECT_TRUE(lines[0].startsWith(u"Field=Description~String~Description~"_qs)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"|Field=Mode~String~Mode~"_qs));
    EXPECT_TRUE(lines.contains(u"Add Nets|Ignore Differences"_qs)) << lines.join(u'\n').toStdString();
    // A group line has no mode, so it ends right after the separator. Counting one makes sure that
    // the group is listed once and not repeated for each of its rows.
    EXPECT_EQ(lines.count(u"Modifications Associated with Nets|"_qs), 1);
}

TEST_F(ProjectOptionsPages, AnFpgaProjectsOptionsShowAndSaveItsOwnGroups) {
    const std::unique_ptr<TProject> fpga = MakeProject(Folder + u"/Chip.PrjFpg"_qs, eIdProjectFPGA);
    // Both flags are set to the opposite of what the test expects at the end, so the two clicks
    // have to load, flip and store them.
    fpga->VHDL87 = false;
    fpga->ReorderDocumentsOnCompile = true;
    TOutputPathForm page(nullptr, *fpga);
    page.LoadOptions();
    EXPECT_TRUE(page.GroupBox_FPGAOptions->isVisibleTo(&page));
    EXPECT_TRUE(page.GroupBox_HDLOptions->isVisibleTo(&page));
    // The groups meant for other project kinds. The loop names the offending one by its object
    // name if it would appear.
    for (const QGroupBox* hidden : {page.GroupBox_OutputOptions, page.GroupBox_NetlistOptions,
                                    page.GroupBox_CoreOptions, page.GroupBox_DefaultPcb})
        EXPECT_FALSE(hidden->isVisibleTo(&page)) << hidden->objectName().toStdString();
    page.CheckBox_VHDL87->click();
    page.CheckBox_FPGAReorderDocuments->click();
    // The same field that a PCB project saves from a hidden group; here it is stored for the FPGA
    // project, again as the text typed, with its leading zero and capitals.
    page.Edit_UserID->setCurrentText(u"0x0BADF00D"_qs);
    page.SaveOptions();
    EXPECT_TRUE(fpga->VHDL87);
    EXPECT_FALSE(fpga->ReorderDocumentsOnCompile);
    EXPECT_EQ(fpga->UserID, u"0x0BADF00D"_qs);
}
