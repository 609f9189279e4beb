// The processor memory editor and the embedded project's memory, sections and locate
// pages on a project of the default tool chain, whose default memory configuration comes
// from the program's library ("Library/Embedded/Borvale 3000.Constraint").
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/dialogs/tests/ProjectOptionsTestSupport.h"
#include "atlasdesk/embedded/EmbeddedOptionPages.h"
#include "atlasdesk/embedded/EmbeddedOptionsForm.h"
#include "atlasdesk/embedded/EmbeddedSectionPages.h"
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"
#include "atlasdesk/embedded/ProcessorAutoImport.h"
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "rtl/controls/containers/XPTabs2.h"
#include "rtl/idl/ToolchainInterfacesStubs.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

namespace atlasdesk {
namespace {

// The escaped form in which a project or parameter stores its memories: Name[value] pairs
// separated by {}, with {n} closing each record. RAM1 comes before ROM1 although its address is
// higher; the locate tests depend on this record order for their column numbers.
const char cTwoMemories[] =
    "Record[KORVO_CORE]{}ComponentDesignator[RAM1]{}Memory_UsageType[ram]{}ProgramDownloadAddress[0x1000_"
    "0000]{}"
    "Memory_Depth[64k]{}Memory_BusType[mrw3000:addr_bus]{n}"
    "Record[KORVO_CORE]{}ComponentDesignator[ROM1]{}Memory_UsageType[rom]{}ProgramDownloadAddress[0x0]{}"
    "Memory_Depth[32k]{}Memory_BusType[mrw3000:addr_bus]{n}";

// Registers the option pages before any test asks a project for its tabs or opens a page. The
// fixture owns the loaded project, so it outlives the pages that a test creates as locals.
class EmbeddedMemoryPages : public project_options_testing::ProjectOptionsTest {
protected:
    EmbeddedMemoryPages() { RegisterEmbeddedOptionPages(); }
    // Writes a small project file, loads it and keeps it in Held. A second call in one test
    // replaces Held and so destroys the former project; everything that still refers to that one
    // must be gone by then. The reference cast throws if the load yields another project class.
    TEmbeddedProject& Project(const QString& Toolchain = QStringLiteral("Borvale 3000"),
                              const QString& Configuration = QLatin1String(cTwoMemories)) {
        const QString path = File(QStringLiteral("Soft/Soft.PrjEmb"),
                                  ("[Design]\r\nVersion=1.0\r\n[Generic_EDE]\r\nToolchainName=" + Toolchain +
                                   "\r\nMemory_Configuration=" + Configuration + "\r\n")
                                      .toUtf8());
        Held = Load(path, eIdProjectEmbedded);
        return dynamic_cast<TEmbeddedProject&>(*Held);
    }
    InterfacePtr<IProject> Intf() { return ModelObjectInterface<IProject>(Held.get()); }
    std::unique_ptr<TProject> Held;
};

TEST_F(EmbeddedMemoryPages, TheEmbeddedProjectsTabsInKeyOrder) {
    TEmbeddedProject& project = Project();
    EXPECT_EQ(TabsOf(project).toStdString(),
              "Files With Options|Compiler Options|Parameters|Device Sheets|Configure "
              "Memory|Locate Options|Sections/Reserved Areas");
    // The counterpart to the embedded project: the same registered pages are filtered by the kind
    // of project.
    const std::unique_ptr<TProject> board = MakeProject(Folder + u"/B.PrjPcb"_qs, eIdProjectBoardLevel);
    EXPECT_FALSE(TabsOf(*board).contains(u"Configure Memory"_qs)) << "only embedded projects";
}

TEST_F(EmbeddedMemoryPages, TheMemoryMapOfTheProjectAndItsScreenshot) {
    // The project file holds application memories alone and no device memory records, so what the
    // device layer shows further down has to be derived while the page loads.
    TEmbeddedProject& project = Project();
    TProcessorMemoryOptionsFrame page(nullptr, project, eRecordKind_KorvoCore);
    page.resize(760, 620);
    page.LoadOptions();
    TProcessorMemoryForm& form = page.Form();
    EXPECT_FALSE(form.TabSet_Buses->isVisible()) << "one bus: no tabs";
    EXPECT_EQ(form.List(mlArchitectural).GetBusTypeCount(), 1);
    EXPECT_EQ(form.List(mlLogical).GetCount(), 2);
    EXPECT_EQ(form.List(mlPhysical).GetCount(), 2) << "the device layer from the application memories";
    page.show();
    // Lets the pending layout and paint events run before the map's tree and the screenshot are
    // examined.
    QApplication::processEvents();
    ASSERT_TRUE(form.Painter() && form.Painter()->Tree());
    EXPECT_EQ(form.Painter()->Tree()->AddressDigits, 8);
    EXPECT_EQ(form.ListView_Memories->topLevelItemCount(), 2);
    EXPECT_EQ(form.ListView_Memories->headerItem()->text(3), "Locate Type");
    const QImage shot = ::SaveScreenshot(page, QStringLiteral("memory-map-editor"));
    EXPECT_FALSE(shot.isNull());
    // The auto-import box locks the device layer and the import.
    EXPECT_TRUE(page.CheckBox_AutoImport->isChecked()) << "default true";
    // With the box ticked the device layer is filled by the import, so only the application layer
    // may be edited by hand. Import and defaults are refused for the same state, and one click on
    // the box reverses all three.
    EXPECT_EQ(form.EditableLayers(), TMemoryLayers{mlLogical});
    EXPECT_FALSE(page.Button_Import->isEnabled());
    EXPECT_FALSE(page.CanSetToDefaults());
    page.CheckBox_AutoImport->click();
    EXPECT_EQ(form.EditableLayers(), (TMemoryLayers{mlPhysical, mlLogical}));
    EXPECT_TRUE(page.Button_Import->isEnabled());
    EXPECT_TRUE(page.CanSetToDefaults());
    {
        // Answers message boxes with mrOk while it is in scope and records them in Asked, so the
        // warning can be read back. The block ends its effect before the options are saved.
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_FALSE(form.ImportWithMessage()) << "no FPGA project handed memories";
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(
            answers.Asked[0].Msg.startsWith("Import failed: no open FPGA project has a processor core"))
            << answers.Asked[0].Msg.toStdString();
    }
    page.SaveOptions();
    // The box was unticked by the click above, so this shows that SaveOptions wrote the choice to
    // the project and not just to the page.
    EXPECT_FALSE(GetAutoImportFromFPGA(Intf(), eRecordKind_KorvoCore));
}

// An architecture of two buses shows their names on the themed tab strip above the map; a
// click on a tab selects that bus for the map and the list.
TEST_F(EmbeddedMemoryPages, TwoBusesAreChosenOnTheTabStripAboveTheMap) {
    TEmbeddedProject& project = Project();
    TProcessorMemoryOptionsFrame page(nullptr, project, eRecordKind_KorvoCore);
    page.resize(760, 620);
    page.LoadOptions();
    TProcessorMemoryForm& form = page.Form();
    // GetBusTypes hands out the list's own strings, so appending here changes the architecture
    // itself. It has to happen before FillTabs, which makes the tabs from these bus types.
    form.List(mlArchitectural).GetBusTypes() << QStringLiteral("mrw3000:io_bus");
    form.FillTabs();
    page.show();
    QApplication::processEvents();
    TXPTabSet* tabs = form.findChild<TXPTabSet*>(QStringLiteral("TabSet_Buses"));
    // The lookup by object name also proves that the strip carries the name "TabSet_Buses" and
    // that the form has not got a second strip of that name found first.
    ASSERT_EQ(tabs, form.TabSet_Buses);
    ASSERT_TRUE(tabs->isVisible()) << "two buses: the strip shows";
    EXPECT_EQ(tabs->Tabs().Texts().join(u'|').toStdString(), "mrw3000:addr_bus|mrw3000:io_bus");
    EXPECT_EQ(tabs->TabPosition(), tpTabTop);
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_EQ(form.GetSelectedBus().toStdString(), "mrw3000:addr_bus");
    EXPECT_EQ(form.ListView_Memories->topLevelItemCount(), 2) << "the first bus's memories";
    // The tab's rectangle is asked for after the page is shown and the events have run, since a
    // strip that has not been laid out may have no usable rectangle. It is in the strip's own
    // coordinates, which is what mouseClick expects.
    const QRect second = tabs->TabRect(1);
    ASSERT_FALSE(second.isEmpty());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(form.GetSelectedBus().toStdString(), "mrw3000:io_bus");
    // Both memories of the project lie on mrw3000:addr_bus, so an empty list proves that the click
    // also refilled the list for the new bus.
    EXPECT_EQ(form.ListView_Memories->topLevelItemCount(), 0) << "nothing lies on the second bus";
    const QImage shot = ::SaveScreenshot(page, QStringLiteral("memory-map-two-buses"));
    ASSERT_FALSE(shot.isNull());
    // The strip is drawn: the selected tab's bold text and outline leave dark pixels in it.
    const QPoint at = tabs->mapTo(&page, QPoint(0, 0));
    // Counts the pixels below lightness 80 (of 255) inside the strip's rectangle, mapped to the
    // page because the screenshot is of the whole page. The positions agree as long as the image
    // has one pixel per widget unit.
    int dark = 0;
    for (int y = at.y(); y < at.y() + tabs->height(); ++y)
        for (int x = at.x(); x < at.x() + tabs->width(); ++x)
            if (shot.pixelColor(x, y).lightness() < 80) ++dark;
    EXPECT_GT(dark, 50);
}

TEST_F(EmbeddedMemoryPages, DeletingTheLastDeviceMemoryGivesTheDefaultsBack) {
    TEmbeddedProject& project = Project();
    {
        // The block destroys this form before the next one is made, so the second form can know
        // only what SaveConfiguration left in the project.
        TProcessorMemoryForm_EmbeddedProject form(project, eRecordKind_KorvoCore);
        form.LoadConfiguration();
        // DeleteAllOnLayer takes its layer from the painter, so the device layer must be made
        // current first; otherwise another layer's memories could be deleted.
        form.Painter()->CurrentLayer = mlPhysical;
        form.DeleteAllOnLayer();
        EXPECT_EQ(form.List(mlPhysical).GetCount(), 0);
        EXPECT_TRUE(form.Modified());
        form.SaveConfiguration();
    }
    TProcessorMemoryForm_EmbeddedProject again(project, eRecordKind_KorvoCore);
    again.LoadConfiguration();
    ASSERT_EQ(again.List(mlPhysical).GetCount(), 2) << "copied again from the application layer";
    // Filling an empty device layer while loading is not an edit: if it set the flag, merely
    // opening the editor would look like a change to save.
    EXPECT_FALSE(again.Modified());
}

TEST_F(EmbeddedMemoryPages, AdjacentBlocksOfOneTypeMergeWhenCopiedIntoTheDeviceLayer) {
    // Each bus is paired with the merged size as text. Two blocks of 0x4000 give 0x8000 in both
    // cases, written with eight digits for the first bus and four for the second.
    for (const auto& [bus, size] :
         {std::pair{"mrw3000:addr_bus", "0x00008000"}, std::pair{"c51:code_bus", "0x8000"}}) {
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_PhysicalMemory);
        // B at 0x4000 is listed before A at 0x0, yet the merged block must be called A, so merging
        // follows the addresses and not the record order. A and B end at 0x8000, exactly where C
        // begins; C stays separate because it is rom, not because of a gap.
        list->LoadFromLines(
            {QStringLiteral("Record=PHYSICAL_MEMORY | ComponentDesignator=B | Memory_Depth=0x4000 | "
                            "ProgramDownloadAddress=0x4000 | Memory_UsageType=ram | Memory_BusType=") +
                 QLatin1String(bus),
             QStringLiteral("Record=PHYSICAL_MEMORY | ComponentDesignator=A | Memory_Depth=0x4000 | "
                            "ProgramDownloadAddress=0x0 | Memory_UsageType=ram | Memory_BusType=") +
                 QLatin1String(bus),
             QStringLiteral("Record=PHYSICAL_MEMORY | ComponentDesignator=C | Memory_Depth=0x4000 | "
                            "ProgramDownloadAddress=0x8000 | Memory_UsageType=rom | Memory_BusType=") +
                 QLatin1String(bus)});
        // The last argument is the number of hex digits for the merged size. It is chosen by the
        // kind of bus, as the expected texts above require.
        TProcessorMemoryForm_EmbeddedProject::MergeAdjacentMemories(
            *list, IsAutoConfigurableBus(QLatin1String(bus)) ? 8 : 4);
        ASSERT_EQ(list->GetCount(), 2) << bus;
        EXPECT_EQ(list->Record(0)->Name(), "A");
        EXPECT_EQ(list->Record(0)->GetSizeText(), QLatin1String(size)) << bus;
        EXPECT_EQ(list->Record(1)->Name(), "C") << "another type stays apart";
    }
}

TEST_F(EmbeddedMemoryPages, TheMemoryEntryChecksItsAddressAndSize) {
    TEmbeddedProject& project = Project();
    TProcessorMemoryForm_EmbeddedProject form(project, eRecordKind_KorvoCore);
    form.LoadConfiguration();
    // Each row has at most one bad field, so the message is certain to come from that field. An
    // empty Error means the values are accepted: a k suffix and an underscore between hex digits
    // are both valid, while a size that parses to 0 gets a different message from one that does
    // not parse.
    const struct {
        const char* Address;
        const char* Size;
        const char* Error;
    } cases[] = {{"64k", "1k", ""},
                 {"0x1000_0000", "0x10", ""},
                 {"0xZZ", "1k", "Address format invalid"},
                 {"12q", "1k", "Address format invalid"},
                 {"0x0", "0", "Size should be greater than 0"},
                 {"0x0", "big", "Size format invalid"}};
    for (const auto& c : cases) {
        // A null memory makes this a dialog for a new entry. LoadFromMemory fills in the starting
        // values first, and the two texts under test then replace them; in the other order they
        // would be overwritten.
        TProcessorMemoryEntryForm entry(&form, form.List(mlLogical), nullptr, mlLogical);
        entry.LoadFromMemory();
        entry.Edit_Address->setText(QLatin1String(c.Address));
        entry.Edit_Size->setText(QLatin1String(c.Size));
        testing_support::DialogAnswers answers(mrOk);
        // The comparison with 0 tests for an empty C string, so it is true exactly for the rows
        // that expect no error. The next check covers those rows as well, since an empty Asked is
        // compared with the empty text.
        EXPECT_EQ(entry.CheckValues(), *c.Error == 0) << c.Address << " " << c.Size;
        EXPECT_EQ(answers.Asked.empty() ? QString() : answers.Asked[0].Msg, QLatin1String(c.Error));
    }
    // "64k" is stored as typed and read as 0x10000.
    int32_t added = 0;
    // Runs in place of the modal dialog that AddMemory opens, and its return value becomes the
    // dialog's result. With mrOk the form goes on as if the user had confirmed the edited fields.
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& entry = dynamic_cast<TProcessorMemoryEntryForm&>(Form);
        EXPECT_EQ(entry.Label_Header->text(), "Logical Memory Block");
        EXPECT_EQ(entry.Edit_Name->text(), "NewMemory");
        entry.Edit_Address->setText(QStringLiteral("64k"));
        ++added;
        return int32_t(mrOk);
    });
    // AddMemory works on the painter's current layer. This choice is also what gives the dialog
    // its "Logical Memory Block" heading.
    form.Painter()->CurrentLayer = mlLogical;
    form.AddMemory();
    // Proves that the hook ran, and ran once: the expectations inside it would otherwise be passed
    // over without a failure.
    EXPECT_EQ(added, 1);
    const TEmbeddedMemoryPtr memory = form.List(mlLogical).FindByName(QStringLiteral("NewMemory"));
    ASSERT_TRUE(memory);
    // 64k is 64 * 1024 = 65536, or 0x10000.
    EXPECT_EQ(memory->GetAddress(), 0x10000);
    // The entry dialog has no field for the bus, so the new memory must take it from the bus
    // selected on the form.
    EXPECT_EQ(memory->GetBusType(), "mrw3000:addr_bus");
}

// A toolchain page that takes listeners.
class TListeningPage : public TInterfacedObject<IKitwardenOptionDlgStub> {
public:
    void AddOptionListener(const InterfacePtr<IKitwardenOptionListener>& Listener) override {
        Listeners.push_back(Listener);
    }
    std::vector<InterfacePtr<IKitwardenOptionListener>> Listeners;
};

TEST_F(EmbeddedMemoryPages, ListenersWaitForTheCompilerOptionsPage) {
    TEmbeddedProject& project = Project();
    TProcessorMemoryOptionsFrame page(nullptr, project, eRecordKind_KorvoCore);
    page.LoadOptions();
    const InterfacePtr<TListeningPage> toolchainPage(new TListeningPage);
    // The page's listener was registered with the project before any tool chain page existed.
    // Setting one hands over what was waiting. The local pointer keeps the fake alive and gives
    // access to its Listeners.
    project.SetOptionsPage(InterfacePtr<IKitwardenOptionDlg>(toolchainPage.Get()));
    ASSERT_EQ(toolchainPage->Listeners.size(), 1u) << "the waiting listener is handed over";
    // Clears the flag, so that finding it set afterwards can be due to nothing but the device name
    // notification.
    page.Form().SetModified(false);
    toolchainPage->Listeners[0]->DeviceNameChanged(QStringLiteral("MRW3000A"));
    EXPECT_TRUE(page.Form().Modified()) << "the memory form took the new processor";
    EXPECT_EQ(page.Form().List(mlArchitectural).GetBusTypeCount(), 1);
    EXPECT_EQ(page.Form().List(mlLogical).Record(0)->GetBusType(), "mrw3000:addr_bus")
        << "one bus before and after: only the bus is renamed";
    // Detaches the fake page while it and the memory page still exist. The project belongs to the
    // fixture and outlives both locals.
    project.SetOptionsPage(nullptr);
}

// ---- sections and locate pages

struct TPages {
    // Builds the three pages of one project under a common parent and loads them. PageShown and
    // PageHidden are left to the tests, because showing the locate page reads the sections into
    // its tree and hiding it writes them back.
    explicit TPages(TEmbeddedProject& Project)
        : Memory(new TProcessorMemoryOptionsFrame(&Holder, Project, eRecordKind_KorvoCore))
        , Sections(new TProcessorSectionOptionsFrame(&Holder, Project))
        , Locate(new TProcessorLocateOptionsFrame(&Holder, Project)) {
        Memory->LoadOptions();
        Sections->LoadOptions();
        Locate->LoadOptions();
    }
    // Declared before the page pointers so that it is constructed first: the initialisers pass it
    // as the parent. Being the Qt parent, it also deletes the pages, which is why the pointers are
    // plain.
    QWidget Holder;
    TProcessorMemoryOptionsFrame* Memory;
    TProcessorSectionOptionsFrame* Sections;
    TProcessorLocateOptionsFrame* Locate;
};

TEST_F(EmbeddedMemoryPages, LocateTicksBecomeGeneratedSections) {
    // A second ROM is added to the two standard memories. In this test the cells 0, 1 and 2 of a
    // node therefore stand for RAM1, ROM1 and ROM2, cell 3 for Copy and cell 4 for No Copy.
    TEmbeddedProject& project =
        Project(QStringLiteral("Borvale ARM"),
                QLatin1String(cTwoMemories) +
                    QStringLiteral("Record[KORVO_CORE]{}ComponentDesignator[ROM2]{}Memory_UsageType[rom]{}"
                                   "ProgramDownloadAddress[0x8000]{}Memory_Depth[32k]{}"
                                   "Memory_BusType[mrw3000:addr_bus]{n}"));
    TPages pages(project);
    pages.Locate->PageShown();
    ASSERT_EQ(pages.Locate->MemoryCount(), 3);
    EXPECT_TRUE(pages.Locate->CheckBox_ForceRam->isEnabled()) << "ram and rom memories";
    EXPECT_FALSE(pages.Locate->CheckBox_ForceRam->isChecked());
    TLocateNode* code = pages.Locate->NodeOf(QStringLiteral("Code"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->Cells,
              (std::vector<TLocateCell>{TLocateCell::Invalid, TLocateCell::True, TLocateCell::True,
                                        TLocateCell::False, TLocateCell::Invalid}))
        << "code lies in ROM, may be copied, and has no No Copy choice";
    TLocateNode* data = pages.Locate->NodeOf(QStringLiteral("Initialized global variables"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Cells[0], TLocateCell::True);
    EXPECT_EQ(data->Cells[1], TLocateCell::Invalid);
    // RAM1 is the only memory ticked for this node, so the toggle is refused and the cell stays as
    // it was. A node must keep at least one memory to be placed in.
    pages.Locate->ToggleCell(*data, 0);
    EXPECT_EQ(data->Cells[0], TLocateCell::True) << "the last ticked memory cannot be unticked";
    // Unlike the data node, code still has ROM1 after this, so the toggle is accepted.
    pages.Locate->ToggleCell(*code, 2);
    EXPECT_EQ(code->Cells[2], TLocateCell::False) << "ROM2 unticked";
    // The parent node sums up its children. For ROM2, Code is now unticked while Constants is
    // still ticked, and a mixed state shows as gray.
    EXPECT_EQ(pages.Locate->NodeOf(QStringLiteral("Code and Constants"))->Cells[2], TLocateCell::Gray);
    TLocateNode* constants = pages.Locate->NodeOf(QStringLiteral("Constants"));
    // Ticking Copy changes which memories are allowed and not just the one cell: RAM1 becomes
    // available and ticked, and both ROM cells turn invalid.
    pages.Locate->ToggleCell(*constants, 3);
    EXPECT_EQ(constants->Cells,
              (std::vector<TLocateCell>{TLocateCell::True, TLocateCell::Invalid, TLocateCell::Invalid,
                                        TLocateCell::True, TLocateCell::Invalid}))
        << "copied constants lie in RAM";
    // Leaving the page is what turns the ticks into section records; before this call the section
    // page has none of them.
    pages.Locate->PageHidden();
    const TEmbeddedMemoryPtr text = pages.Sections->Sections().FindByName(QStringLiteral(".text*"));
    ASSERT_TRUE(text);
    // ROM2 was unticked, which leaves a single memory in the location. The Copy column was not
    // ticked for code, so the copy flag stays off, in contrast to .rodata* below.
    EXPECT_EQ(text->GetAddressText(), "mem:ROM1");
    EXPECT_FALSE(text->GetCopyDuringInit());
    EXPECT_EQ(text->GetDescription(), "(Automatically generated)");
    EXPECT_EQ(text->GetBusType(), "linear");
    EXPECT_TRUE(pages.Sections->Sections().FindByName(QStringLiteral("bounds")));
    EXPECT_TRUE(pages.Sections->Sections().FindByName(QStringLiteral("_lc__ctors")));
    const TEmbeddedMemoryPtr rodata = pages.Sections->Sections().FindByName(QStringLiteral(".rodata*"));
    ASSERT_TRUE(rodata);
    EXPECT_TRUE(rodata->GetCopyDuringInit());
    // The refused toggle left the data node with its initial placement, which needs no section to
    // express it.
    EXPECT_FALSE(pages.Sections->Sections().FindByName(QStringLiteral(".data*")))
        << "anywhere: nothing written";
    // Shown again, the tree reads the generated sections back.
    pages.Locate->PageShown();
    // The node is looked up again instead of using the earlier pointer, because PageShown has read
    // the tree anew. These cells now come from the generated sections, so the check covers the way
    // there and back.
    code = pages.Locate->NodeOf(QStringLiteral("Code"));
    EXPECT_EQ(code->Cells[1], TLocateCell::True);
    EXPECT_EQ(code->Cells[2], TLocateCell::False);
    EXPECT_EQ(pages.Locate->NodeOf(QStringLiteral("Constants"))->Cells[3], TLocateCell::True);
    // Making the node current fills the description box, which explains the choices for the
    // selected node.
    pages.Locate->Tree_Locate->setCurrentItem(constants = pages.Locate->NodeOf(QStringLiteral("Constants")));
    EXPECT_TRUE(pages.Locate->Memo_Description->toPlainText().contains(u"Copy:"_qs));
    pages.Locate->resize(760, 460);
    pages.Locate->show();
    QApplication::processEvents();
    ::SaveScreenshot(*pages.Locate, QStringLiteral("embedded-locate-options"));
}

TEST_F(EmbeddedMemoryPages, LocateTreesOfOtherToolchainsAndMemories) {
    {
        // Outside the toolchains with standard sections the tree is empty, and leaving
        // deletes the generated sections without writing new ones.
        TEmbeddedProject& project = Project(QStringLiteral("Borvale 8051"));
        // The pages are confined to the block because the next Project call destroys the project
        // they refer to.
        TPages pages(project);
        // This description is the mark by which the locate page recognises its own sections. The
        // record is made by hand here, so it must be removed on the strength of the mark alone.
        pages.Sections->Sections().AddNew()->SetDescription(QStringLiteral("(Automatically generated)"));
        pages.Locate->PageShown();
        EXPECT_EQ(pages.Locate->Tree_Locate->topLevelItemCount(), 0);
        pages.Locate->PageHidden();
        EXPECT_EQ(pages.Sections->Sections().GetCount(), 0);
    }
    {
        // Only RAM: the box is disabled and checked, so code may lie in RAM.
        TEmbeddedProject& project =
            Project(QStringLiteral("Borvale ARM"),
                    QStringLiteral(
                        "Record[KORVO_CORE]{}ComponentDesignator[RAM1]{}Memory_UsageType[ram]{}"
                        "ProgramDownloadAddress[0x0]{}Memory_Depth[64k]{}Memory_BusType[arm:local_bus]{n}"));
        TPages pages(project);
        pages.Locate->PageShown();
        EXPECT_FALSE(pages.Locate->CheckBox_ForceRam->isEnabled());
        EXPECT_TRUE(pages.Locate->CheckBox_ForceRam->isChecked());
        // With ROM present the same cell is invalid, as the test above shows for RAM1. Here the
        // checked box lifts that restriction, since code would otherwise have no memory at all.
        EXPECT_EQ(pages.Locate->NodeOf(QStringLiteral("Code"))->Cells[0], TLocateCell::True);
    }
    {
        // An nvram memory among ram memories: ticking all keeps the list, ending in "|".
        TEmbeddedProject& project = Project(
            QStringLiteral("Borvale ARM"),
            QStringLiteral(
                "Record[KORVO_CORE]{}ComponentDesignator[RAM1]{}Memory_UsageType[ram]{}"
                "ProgramDownloadAddress[0x0]{}Memory_Depth[64k]{}Memory_BusType[arm:local_bus]{n}"
                "Record[KORVO_CORE]{}ComponentDesignator[NV1]{}Memory_UsageType[nvram]{}"
                "ProgramDownloadAddress[0x100000]{}Memory_Depth[64k]{}Memory_BusType[arm:local_bus]{n}"));
        TPages pages(project);
        pages.Locate->PageShown();
        TLocateNode* bss = pages.Locate->NodeOf(QStringLiteral("Cleared (zero) global variables"));
        // The flags start as true, so a false in copy proves that ReadNode wrote it.
        QString placement;
        bool copy = true, noCopy = true;
        pages.Locate->ReadNode(*bss, true, placement, copy, noCopy);
        // Each ticked memory contributes "mem:", its name and a closing bar, in column order. The
        // nvram memory counts as a valid place for cleared variables beside the ram one.
        EXPECT_EQ(placement, "mem:RAM1|mem:NV1|");
        EXPECT_FALSE(copy);
    }
}

TEST_F(EmbeddedMemoryPages, SectionDialogChecksAndBracketedNames) {
    TEmbeddedProject& project = Project(QStringLiteral("Borvale ARM"));
    TPages pages(project);
    const TEmbeddedMemoryPtr existing = pages.Sections->Sections().AddNew();
    existing->SetName(QStringLiteral("keep"));
    // The flag and the location are set so that the edit dialog further down has something to
    // convert: the flag turns into brackets around the name.
    existing->SetByLoadAddress(true);
    existing->SetAddressText(QStringLiteral("mem:RAM1"));
    // An empty Error means the entry is accepted. Both a memory reference and a plain address are
    // valid locations, a bracket without its partner is refused on either side, and "KEEP"
    // collides with the existing "keep", so names are compared without regard to case.
    const struct {
        const char* Name;
        const char* Location;
        const char* Error;
    } cases[] = {{"fast", "mem:RAM1", ""},
                 {"fast", "0x100", ""},
                 {"fast", "here", "Address format invalid"},
                 {"two words", "0x0", "Name cannot contain spaces"},
                 {"[a", "0x0", "Name contains unbalanced square brackets"},
                 {"a]", "0x0", "Name contains unbalanced square brackets"},
                 {"KEEP", "0x0", "Section name must be unique to the processor"}};
    for (const auto& c : cases) {
        // The null record makes this a new entry. For a new one any section of that name counts as
        // a duplicate, whereas the edit dialog below passes the existing record.
        TEmbeddedSectionEntryForm form(pages.Sections, pages.Sections->ToolchainName(), nullptr,
                                       pages.Sections->Sections(), &pages.Sections->ApplicationMemories());
        form.LoadFromRecord();
        EXPECT_FALSE(form.Group_Space->isVisibleTo(&form)) << "one address space: no Space selector";
        form.Edit_Name->setText(QLatin1String(c.Name));
        form.ComboBox_Location->setEditText(QLatin1String(c.Location));
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_EQ(form.CheckValues(), *c.Error == 0) << c.Name;
        EXPECT_EQ(answers.Asked.empty() ? QString() : answers.Asked[0].Msg, QLatin1String(c.Error)) << c.Name;
    }
    TEmbeddedSectionEntryForm edit(pages.Sections, pages.Sections->ToolchainName(), existing.Get(),
                                   pages.Sections->Sections(), &pages.Sections->ApplicationMemories());
    edit.LoadFromRecord();
    // The record is called "keep" and has the load address flag set; the dialog shows the two
    // together as "[keep]". Storing keeps the brackets in the name and clears the flag, so the
    // information is held in one place afterwards.
    EXPECT_EQ(edit.Edit_Name->text(), "[keep]");
    EXPECT_TRUE(edit.CheckValues());
    edit.StoreToRecord(*existing);
    EXPECT_EQ(existing->Name(), "[keep]");
    EXPECT_FALSE(existing->GetByLoadAddress());
    EXPECT_EQ(existing->GetSizeText(), "-");
    // A reference to a memory that is not there keeps the page.
    existing->SetAddressText(QStringLiteral("mem:Gone"));
    // RAM1, the earlier location, is one of the project's memories, but "Gone" is not. CanClose
    // resolves each reference against the application memories and refuses, naming the section and
    // the location in its message.
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(pages.Sections->CanClose());
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "Section \"[keep]\" contains unknown memory location \"mem:Gone\"");
}

} // namespace
} // namespace atlasdesk

namespace atlasdesk {
namespace {

// A processor on a sheet whose configuration holds one device memory.
struct TProcessorComponent {
    // Component is already constructed when this body runs, through its member initialiser.
    // Parameter is a plain pointer to the object added to it and is usable only as long as the
    // component exists.
    TProcessorComponent() {
        Component->DesignItemId = QStringLiteral("MRW3000A");
        Parameter = Component->Add(new fake_editors::TFakeSchParameter(
            QStringLiteral("Memory_Configuration"),
            QStringLiteral(
                "Record[PHYSICAL_MEMORY]{}ComponentDesignator[SRAM]{}Memory_UsageType[ram]{}"
                "ProgramDownloadAddress[0x0]{}Memory_Depth[0x10000]{}Memory_BusType[mrw3000:addr_bus]{n}")));
    }
    InterfacePtr<fake_editors::TFakeSchComponent> Component{
        new fake_editors::TFakeSchComponent(QStringLiteral("MRW3000A"), 1)};
    fake_editors::TFakeSchParameter* Parameter;
};

TEST(ProcessorMemoryEditor, TheComponentsDialogsAndTheirConfiguration) {
    TProcessorComponent processor;
    QStringList captions;
    int32_t shown = 0;
    // Called for each dialog the editor opens. The counter tells them apart: the first is the
    // memory dialog, which is left with the switch button, and the second is the peripherals
    // dialog, which is confirmed.
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& wrapper = dynamic_cast<TProcessorMemoryEditorWrapperForm&>(Form);
        captions << wrapper.windowTitle();
        if (shown++ == 0) {
            // The memory dialog: a schematic component, no embedded project named.
            EXPECT_EQ(wrapper.Button_Import->text(), "&Import From Schematic");
            EXPECT_TRUE(wrapper.Button_ApplicationMemory->isVisibleTo(&wrapper));
            EXPECT_FALSE(wrapper.Button_ApplicationMemory->isEnabled());
            EXPECT_EQ(wrapper.Button_Switch->text(), "&Configure Peripherals");
            TProcessorMemoryForm_Component* form = &wrapper.Form();
            EXPECT_TRUE(form->List(mlPhysical).FindByName(QStringLiteral("SRAM")));
            EXPECT_FALSE(form->TabSet_Buses->isVisibleTo(form)) << "one bus";
            wrapper.resize(787, 697);
            ::SaveScreenshot(wrapper, QStringLiteral("processor-memory-editor"));
            // Unchanged: switching asks nothing and saves nothing.
            testing_support::DialogAnswers none(mrYes);
            // mrYes is prepared in case a question comes, and the empty Asked then proves that
            // none did. The click sets the wrapper's result, which the hook returns so that the
            // editor goes on to open the other dialog.
            wrapper.Button_Switch->click();
            EXPECT_TRUE(none.Asked.empty());
            return int32_t(wrapper.result());
        }
        EXPECT_EQ(wrapper.Button_Switch->text(), "&Configure Memory");
        EXPECT_FALSE(wrapper.Button_ApplicationMemory->isVisibleTo(&wrapper));
        return int32_t(mrOk);
    });
    const QString before = processor.Parameter->GetState_Text();
    EXPECT_TRUE(RunProcessorMemoryEditor(processor.Component.Get(), eRecordKind_KorvoCore));
    EXPECT_EQ(captions, (QStringList{"Configure Processor Memory", "Configure Peripherals"}));
    const QString saved = UnescapeParameterText(processor.Parameter->GetState_Text());
    // The text changes although no memory was edited: confirming writes an AUTOIMPORT record,
    // which the starting text did not have. The peripheral flag in it is off, and SRAM is carried
    // over.
    EXPECT_NE(processor.Parameter->GetState_Text(), before);
    EXPECT_TRUE(saved.contains(u"Record=AUTOIMPORT"_qs)) << saved.toStdString();
    EXPECT_FALSE(GetAutoImportRecordFlag(saved, eRecordKind_Peripheral));
    EXPECT_TRUE(saved.contains(u"ComponentDesignator=SRAM"_qs)) << "the memories are kept";
}

TEST(ProcessorMemoryEditor, AnEmbeddedProjectIsNamedByTheSheetPartFileName) {
    TProcessorComponent processor;
    testing_support::DialogAnswers answers(mrOk);
    // Both an empty name and "*" count as naming no project, so neither may be returned as a path.
    for (const char* name : {"", "*"}) {
        processor.Component->SheetPartFileName = QLatin1String(name);
        EXPECT_TRUE(GetComponentEmbeddedProjectPath(processor.Component.Get()).isEmpty()) << name;
    }
    processor.Component->SheetPartFileName = QStringLiteral("/sw/Soft.PrjEmb");
    EXPECT_EQ(GetComponentEmbeddedProjectPath(processor.Component.Get()), "/sw/Soft.PrjEmb");
    // The last argument is the option's caption and goes into the message as it stands. With
    // "Configure Memory" this gives the doubled "configure Configure Memory" expected below.
    ConfigureEmbeddedProjectOption(processor.Component.Get(), QStringLiteral("ApplicationMemory"),
                                   QStringLiteral("Configure Memory"));
    ASSERT_EQ(answers.Asked.size(), 1u) << "the project is not open";
    EXPECT_EQ(answers.Asked[0].Msg,
              "Unable to configure Configure Memory here. Configure this option in the Embedded Project");
}

TEST(AutoImportSettings, RecordFlagsProjectOptionsAndBusMemorySizes) {
    // The flags count only in an AUTOIMPORT record, whose name is matched without regard to case.
    // A flag that is absent reads as false, and the last row shows that the same key in a memory
    // record has no effect.
    const struct {
        const char* Text;
        bool Memory, Peripherals;
    } texts[] = {{"", false, false},
                 {"Record=AUTOIMPORT|AutoImport_Memory=False|AutoImport_Peripherals=True", false, true},
                 {"Record=autoimport|AutoImport_Memory=True", true, false},
                 {"Record=KORVO_CORE|AutoImport_Memory=True", false, false}};
    for (const auto& t : texts) {
        EXPECT_EQ(GetAutoImportRecordFlag(QLatin1String(t.Text), eRecordKind_KorvoCore), t.Memory) << t.Text;
        EXPECT_EQ(GetAutoImportRecordFlag(QLatin1String(t.Text), eRecordKind_Peripheral), t.Peripherals)
            << t.Text;
        EXPECT_FALSE(GetAutoImportRecordFlag(QLatin1String(t.Text), eRecordKind_Section));
    }
    // The starting text has no AUTOIMPORT record, so the first call has to add one. The second
    // call must find that record and change it; a second one would leave two flags that contradict
    // each other.
    QString text = SetAutoImportRecordFlag(QStringLiteral("Record=KORVO_CORE|ComponentDesignator=A"),
                                           eRecordKind_Peripheral, true);
    EXPECT_TRUE(GetAutoImportRecordFlag(text, eRecordKind_Peripheral));
    text = SetAutoImportRecordFlag(text, eRecordKind_Peripheral, false);
    EXPECT_FALSE(GetAutoImportRecordFlag(text, eRecordKind_Peripheral));
    EXPECT_EQ(text.count(u"AUTOIMPORT"_qs), 1) << "the first line is changed, none added";

    // The option key must belong to the caption: "SD" with an SRAM option gives no size. Numbered
    // options stand for fixed sizes, such as SD option 2 for 0x02000000 (32 MB) and F option 0 for
    // 32 MB. "MEM" reads a text instead, where 64 kb gives 0x10000 and 3 KB is not accepted. An
    // SRAM option that is no number falls back to 1024.
    const struct {
        const char* Caption;
        const char* Options;
        int64_t Size; // -1: no size
    } sizes[] = {{"SD", "SDRAMOption_MemorySize=2", 0x02000000},
                 {"sd", "SDRAMOption_MemorySize=5", -1},
                 {"S", "SRAMOption_MemorySize=14", int64_t(16) << 20},
                 {"S", "SRAMOption_MemorySize=x", 1024},
                 {"F", "FLASHOption_MemorySize=0", int64_t(32) << 20},
                 {"U", "USBOption_MemorySize=1", -1},
                 {"MEM", "Option_MemorySize=64 kb (16k x 32-bit)", 0x10000},
                 {"MEM", "Option_MemorySize=3 KB", -1},
                 {"SD", "SRAMOption_MemorySize=2", -1}};
    // -1 replaces a missing value, so one integer comparison covers both outcomes.
    for (const auto& s : sizes)
        EXPECT_EQ(BusMemorySize(QLatin1String(s.Caption), QLatin1String(s.Options)).value_or(-1), s.Size)
            << s.Caption << " " << s.Options;
}

TEST(AutoImportSettings, InterruptsFromThePeripheralsPins) {
    InterfacePtr<fake_editors::TFakeSchComponent> peripheral(
        new fake_editors::TFakeSchComponent(QStringLiteral("WB_UART"), 1));
    const auto pin = [&](const char* Name,
                         std::initializer_list<std::pair<const char*, const char*>> Parameters) {
        // Adds a pin to the component and then the given parameters to the pin. They are the input
        // of the function under test, which finds the interrupt in a parameter named after the
        // processor.
        auto* made = peripheral->Add(new fake_editors::TFakeSchPin(QLatin1String(Name)));
        made->PinName = QLatin1String(Name);
        for (const auto& [name, value] : Parameters)
            made->Add(new fake_editors::TFakeSchParameter(QLatin1String(name), QLatin1String(value)));
    };
    // A pin of two lines: "~0" and "~1" after the processor's designator give the interrupt of
    // each. INT_I7 with negative polarity becomes "-E7", the minus for the polarity and E because
    // no IntKind makes it a level interrupt.
    pin("INT[0..1]", {{"IntPolarity", "Negative"}, {"Proc::U1~0", "INT_I7"}, {"Proc::U1~1", "INT_I8"}});
    // A level interrupt is written as the bare number, so INT_I3 gives "3".
    pin("IRQ", {{"IntKind", "level"}, {"Proc::U1", "INT_I3"}});
    // A pin that is present but not connected adds nothing, not even an empty entry between
    // commas.
    pin("SPARE", {{"Proc::U1", "Not connected"}});
    pin("OTHER", {{"Proc::U2", "INT_I9"}});
    EXPECT_EQ(InterruptsFromPeripheralPins(peripheral.Get(), QStringLiteral("U1")), "-E7,-E8,3");
    // The same pins read for the other processor yield only the one assigned to U2, so the
    // designator in the parameter name is the filter.
    EXPECT_EQ(InterruptsFromPeripheralPins(peripheral.Get(), QStringLiteral("U2")), "E9");
}

} // namespace
} // namespace atlasdesk

namespace atlasdesk {
namespace {

// A processor whose "ME_" port is linked to the "SD" port of an SDRAM memory on one sheet.
struct TBusDesign {
    // Builds the smallest design in which a memory can be found from the processor: two components
    // on a sheet, one port on each and a link between them. The argument is the processor's memory
    // configuration in plain text; it is escaped before being stored.
    explicit TBusDesign(const QString& AutoImport) {
        Processor = Sheet->Add(new fake_editors::TFakeSchBusComponent(QStringLiteral("MRW3000A"), 1));
        Processor->DesignItemId = QStringLiteral("MRW3000A");
        Processor->Designator = Processor->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("U1")));
        Parameter = Processor->Add(new fake_editors::TFakeSchParameter(QStringLiteral("Memory_Configuration"),
                                                                       EscapeParameterText(AutoImport)));
        fake_editors::TFakeCorvanePort* me = Processor->AddPort(1);
        me->Prefix = QStringLiteral("ME_");
        Memory = Sheet->Add(new fake_editors::TFakeSchBusComponent(QStringLiteral("WB_MEM"), 1));
        Memory->BusKind = sch::cvckMemory;
        Memory->Designator = Memory->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("SDRAM1")));
        // Added after the designator, which makes it the child at index 1. A test removes it by
        // that index, so a child added ahead of it would break that test.
        Memory->Add(new fake_editors::TFakeSchParameter(QStringLiteral("ConfigurationParameters"),
                                                        QStringLiteral("SDRAMOption_MemorySize[2]")));
        fake_editors::TFakeCorvanePort* sd = Memory->AddPort(2);
        sd->Name = QStringLiteral("SD");
        Link = InterfacePtr<fake_editors::TFakeCorvaneLink>(new fake_editors::TFakeCorvaneLink(me, sd));
        // Both ports hold a plain pointer to the same link, and the Link member keeps it alive for
        // as long as the design exists.
        me->Link = sd->Link = Link.Get();
    }
    QString Text() const { return UnescapeParameterText(Parameter->GetState_Text()); }
    InterfacePtr<fake_editors::TFakeSchDocument> Sheet{
        new fake_editors::TFakeSchDocument(QStringLiteral("/hw/Top.SchDoc"))};
    fake_editors::TFakeSchBusComponent* Processor;
    fake_editors::TFakeSchBusComponent* Memory;
    fake_editors::TFakeSchParameter* Parameter;
    InterfacePtr<fake_editors::TFakeCorvaneLink> Link;
};

TEST(ProcessorAutoConfigurator, TheBusMemoryIsImportedOnceAndASecondRunChangesNothing) {
    TBusDesign design(
        QStringLiteral("Record=AUTOIMPORT|AutoImport_Memory=True|AutoImport_Peripherals=False\n"));
    EXPECT_TRUE(AutoConfigureProcessor(design.Processor));
    const QString text = design.Text();
    // The import writes the memory twice, as an application record and as a device record. Each
    // list picks the records of its own kind out of the same lines, so both layers are checked
    // from one text.
    for (const char* kind : {"KORVO_CORE", "PHYSICAL_MEMORY"}) {
        const InterfacePtr<TEmbeddedMemories> list =
            NewEmbeddedMemories(GetRecordKindFromName(QLatin1String(kind)));
        list->LoadFromLines(text.split(u'\n'));
        const TEmbeddedMemoryPtr sdram = list->FindByName(QStringLiteral("SDRAM1"));
        ASSERT_TRUE(sdram) << kind << ": " << text.toStdString();
        EXPECT_EQ(sdram->GetSizeText(), "0x02000000") << "the SD port's SDRAM option 2: 32 MB";
        EXPECT_EQ(sdram->GetAddressText(), "0x00000000") << "the external memory's address";
        EXPECT_EQ(sdram->GetBusType(), "mrw3000:addr_bus");
        // The processor itself is recorded too, under its designator U1, beside the memory on its
        // bus.
        const TEmbeddedMemoryPtr processor = list->FindByName(QStringLiteral("U1"));
        ASSERT_TRUE(processor) << kind;
        EXPECT_EQ(processor->GetUsageType(), "nvram");
    }
    // The return value reports a change, and the text is compared as well. A run that rewrote
    // equal content in another order or form would mark the sheet as changed each time.
    const QString first = design.Parameter->GetState_Text();
    EXPECT_FALSE(AutoConfigureProcessor(design.Processor)) << "nothing changed in the design";
    EXPECT_EQ(design.Parameter->GetState_Text(), first);

    // Without the key the memory keeps the template's size.
    design.Memory->Children.erase(design.Memory->Children.begin() + 1);
    // The child just erased is the memory's ConfigurationParameters, so the option that gave 32 MB
    // is gone. The run must notice this, report a change and replace the size it imported before.
    EXPECT_TRUE(AutoConfigureProcessor(design.Processor));
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    list->LoadFromLines(design.Text().split(u'\n'));
    ASSERT_TRUE(list->FindByName(QStringLiteral("SDRAM1")));
    // The size is the text "8k" as the template has it, not converted to the hex form used for a
    // size taken from the options.
    EXPECT_EQ(list->FindByName(QStringLiteral("SDRAM1"))->GetSizeText(), "8k");
}

TEST(ProcessorAutoConfigurator, APeripheralBehindTheIOPortBringsItsInterrupts) {
    // The memory stays linked to the processor but its flag is off, so this one design tests both
    // the peripheral that is wanted and the memory that is not.
    TBusDesign design(
        QStringLiteral("Record=AUTOIMPORT|AutoImport_Memory=False|AutoImport_Peripherals=True\n"));
    fake_editors::TFakeCorvanePort* io = design.Processor->AddPort(1);
    io->Prefix = QStringLiteral("IO_");
    auto* uart = design.Sheet->Add(new fake_editors::TFakeSchBusComponent(QStringLiteral("WB_UART"), 1));
    uart->BusKind = sch::cvckPeripheral;
    uart->Designator = uart->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("UART1")));
    auto* pin = uart->Add(new fake_editors::TFakeSchPin(QStringLiteral("INT")));
    // Replaces the plain name given to the constructor: the range makes the pin two lines, which
    // the "~0" and "~1" parameters below refer to.
    pin->PinName = QStringLiteral("INT[0..1]");
    for (const auto& [name, value] : {std::pair{"IntPolarity", "Negative"}, std::pair{"Proc::U1~0", "INT_I7"},
                                      std::pair{"Proc::U1~1", "INT_I8"}})
        pin->Add(new fake_editors::TFakeSchParameter(QLatin1String(name), QLatin1String(value)));
    fake_editors::TFakeCorvanePort* slave = uart->AddPort(2);
    // The ports store only a plain pointer, so this local must stay in scope until the processor
    // has been configured.
    const InterfacePtr<fake_editors::TFakeCorvaneLink> link(new fake_editors::TFakeCorvaneLink(io, slave));
    io->Link = slave->Link = link.Get();
    EXPECT_TRUE(AutoConfigureProcessor(design.Processor));
    const InterfacePtr<TEmbeddedMemories> peripherals = NewEmbeddedMemories(eRecordKind_Peripheral);
    peripherals->LoadFromLines(design.Text().split(u'\n'));
    const TEmbeddedMemoryPtr record = peripherals->FindByName(QStringLiteral("UART1"));
    ASSERT_TRUE(record) << design.Text().toStdString();
    EXPECT_EQ(record->Interrupts().GetInterruptsText(), "-E7,-E8") << "two negative edges, in bit order";
    // The peripheral has no address of its own in this design; it is placed at the start of the
    // I/O space.
    EXPECT_EQ(record->GetAddressText(), "0xFF000000") << "the architecture's I/O space";
    EXPECT_FALSE(design.Text().contains(u"SDRAM1"_qs)) << "memories are not imported";
}

TEST(ProcessorAutoConfigurator, OnlyTheFlaggedKindsAreImported) {
    TBusDesign design(
        QStringLiteral("Record=AUTOIMPORT|AutoImport_Memory=False|AutoImport_Peripherals=True\n"));
    // The result is not checked here. No peripheral is linked in this design and the memory flag
    // is off, so what matters is that the linked memory does not appear.
    AutoConfigureProcessor(design.Processor);
    EXPECT_FALSE(design.Text().contains(u"SDRAM1"_qs)) << design.Text().toStdString();
    // There is a memory record but no AUTOIMPORT record, so neither kind is flagged. The run must
    // then report no change and leave the stored text exactly as it was.
    TBusDesign none(
        QStringLiteral("Record=KORVO_CORE|ComponentDesignator=ROM|Memory_BusType=mrw3000:addr_bus\n"));
    const QString before = none.Parameter->GetState_Text();
    EXPECT_FALSE(AutoConfigureProcessor(none.Processor));
    EXPECT_EQ(none.Parameter->GetState_Text(), before);
}

} // namespace
} // namespace atlasdesk

namespace atlasdesk {
namespace {

TEST_F(EmbeddedMemoryPages, TheCompilerOptionsPageTakesTheWaitingListenersAndClearsThem) {
    TEmbeddedProject& project = Project();
    auto frame = std::make_unique<TProcessorMemoryOptionsFrame>(nullptr, project, eRecordKind_KorvoCore);
    // The frame registers its listener in its constructor: LoadOptions has not been called, and
    // one is already waiting.
    EXPECT_EQ(project.PendingOptionListenerCount(), 1) << "no toolchain page yet: the listener waits";
    {
        // The block destroys the form, and the two checks after it concern what its closing leaves
        // behind in the project.
        TEmbeddedOptionsForm form(&project, QStringLiteral("EmbeddedOptions"));
        form.Initialize(QStringLiteral("EmbeddedOptions"));
        EXPECT_EQ(form.windowTitle(), "Compiler Options");
        EXPECT_TRUE(form.SupportsDefaults());
        EXPECT_EQ(form.GetControlState(QStringLiteral("LkNonRomable")), QString()) << "no page: no state";
    }
    // The frame still exists at this point, so the count did not drop because the listener went
    // away. The project let go of it, and of the page pointer too, which would otherwise refer to
    // a destroyed page.
    EXPECT_EQ(project.PendingOptionListenerCount(), 0) << "cleared when the page closed";
    EXPECT_EQ(project.OptionsPage(), nullptr);
}

} // namespace
} // namespace atlasdesk
