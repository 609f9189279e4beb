// The updater moving a processor's configuration onto the architecture of the processor it
// now is: the device memories of the old "External Memory" block keep their offsets in the
// new one, what no longer fits is reported, and anything but one auto-configurable bus on
// both sides leaves the parameter alone. Then the imports from the design: the core's own
// memory and the interconnects' entries, the user's choice of what to import, and the
// component form's import.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "atlasdesk/embedded/MemoryArchitectureUpdater.h"
#include "atlasdesk/dialogs/ChooseWBMemoryForm.h"
#include "atlasdesk/embedded/ProcessorDesignImport.h"
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"
#include "testing/FakeSchEditor.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/adapters/BaseAdapter.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "testing/DialogAnswers.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace atlasdesk {
namespace {

// A device memory and the application memory the editor keeps beside it.
QString DeviceMemory(const char* Name, const char* Address, const char* Size, const char* Bus) {
    // Writes the same fields twice, as a PHYSICAL_MEMORY and as a KORVO_CORE record, each on its
    // own line. The tests can then expect both layers to move together. The arguments go in
    // through one arg() call, so a percent sign in a value would not be taken for a further
    // placeholder.
    QString text;
    for (const char* kind : {"PHYSICAL_MEMORY", "KORVO_CORE"})
        text += QStringLiteral("Record=%1|ComponentDesignator=%2|Memory_UsageType=ram|"
                               "ProgramDownloadAddress=%3|Memory_Depth=%4|Memory_BusType=%5\n")
                    .arg(QLatin1String(kind), QLatin1String(Name), QLatin1String(Address), QLatin1String(Size),
                         QLatin1String(Bus));
    return text;
}

// A component whose Memory_Configuration parameter holds the given records. The text is escaped on
// the way in and unescaped in Text(), as the updater works on the escaped form. Record() parses
// the current text anew at each call, so it shows the state after an update, and its result can be
// null when no record of that kind has the name.
struct TProcessor {
    TProcessor(const char* LibReference, const QString& Text) {
        Component->DesignItemId = QLatin1String(LibReference);
        Parameter = Component->Add(new fake_editors::TFakeSchParameter(QStringLiteral("Memory_Configuration"),
                                                                       EscapeParameterText(Text)));
    }
    QString Text() const { return UnescapeParameterText(Parameter->GetState_Text()); }
    TEmbeddedMemoryPtr Record(uint8_t Kind, const char* Name) const {
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(Kind);
        list->LoadFromLines(Text().split(u'\n'));
        return list->FindByName(QLatin1String(Name));
    }
    // The initializer runs before the constructor body, which already adds the parameter to the
    // component. The component starts as COREMP7, so a test for another processor has to change
    // Text as well as the library reference.
    InterfacePtr<fake_editors::TFakeSchComponent> Component{
        new fake_editors::TFakeSchComponent(QStringLiteral("COREMP7"), 1)};
    fake_editors::TFakeSchParameter* Parameter;
};

// Three ways to be left alone and one that runs. The refusals cover each side: two different buses
// among the old records, one old bus that does not belong to this design, and a processor without
// an auto-configurable layout.
TEST(MemoryArchitectureUpdater, WhatChangesAndWhatIsLeft) {
    const struct {
        const char* Case;
        const char* LibReference;
        QString Text;
        bool Runs;
    } cases[] = {
        {"two buses in the old configuration", "COREMP7",
         DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus") + DeviceMemory("B", "0x0", "0x1000", "c51:code_bus"),
         false},
        {"an old bus the design does not lay out", "COREMP7", DeviceMemory("A", "0x0", "0x1000", "c51:code_bus"),
         false},
        {"a processor that is not configured from the design", "MRW51A",
         DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus"), false},
        {"one bus on each side", "COREMP7", DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus"), true},
    };
    for (const auto& c : cases) {
        TProcessor processor(c.LibReference, c.Text);
        // The constructor sets just DesignItemId; without this line the MRW51A case would still
        // carry the text COREMP7 and name two processors at once.
        processor.Component->Text = QLatin1String(c.LibReference);
        const QString before = processor.Parameter->GetState_Text();
        EXPECT_EQ(UpdateMemoryArchitecture(processor.Component.Get()), c.Runs) << c.Case;
        // Comparing the raw escaped text means that even a rewrite with equal content but another
        // spelling would be noticed.
        if (!c.Runs) EXPECT_EQ(processor.Parameter->GetState_Text(), before) << c.Case;
    }
}

TEST(MemoryArchitectureUpdater, DeviceMemoriesKeepTheirOffsetInTheNewBlockAndTheMisfitsAreReported) {
    // SRAM lies at 0x2000 and fits after the move. BIG covers 0xFE800000 up to 0xFEC00000; the
    // shift of 0x01000000 that SRAM gets would put it at 0xFF800000, so it serves as the misfit.
    // The CODE_EXPORT record is of a kind the updater has no reason to move and must survive the
    // rewrite.
    TProcessor processor("COREMP7", DeviceMemory("SRAM", "0x00002000", "0x1000", "mrw3000:addr_bus") +
                                        DeviceMemory("BIG", "0xFE800000", "0x00400000", "mrw3000:addr_bus") +
                                        QStringLiteral("Record=CODE_EXPORT|ExportType=0,1\n"));
    TMemoryArchitectureUpdater updater(processor.Component.Get());
    ASSERT_TRUE(updater.Run());
    // The device record and the application record must agree after the update, so both kinds go
    // through the same checks.
    for (uint8_t kind : {eRecordKind_PhysicalMemory, eRecordKind_KorvoCore}) {
        const TEmbeddedMemoryPtr sram = processor.Record(kind, "SRAM");
        ASSERT_TRUE(sram) << processor.Text().toStdString();
        EXPECT_EQ(sram->GetBusType(), "arm:local_bus");
        // The new external block begins at 0x01000000, and 0x01000000 + 0x2000 = 0x01002000.
        EXPECT_EQ(AddressTextValue(sram->GetAddressText()), 0x01002000) << "the new external block's offset";
        const TEmbeddedMemoryPtr big = processor.Record(kind, "BIG");
        ASSERT_TRUE(big);
        // The cast makes the expected value 64 bits wide, as addresses above 0x7FFFFFFF would not
        // fit a signed 32-bit number.
        EXPECT_EQ(AddressTextValue(big->GetAddressText()), int64_t(0xFE800000)) << "left where it was";
    }
    // The application memory inside it stays with it and is not reported again.
    EXPECT_EQ(updater.Warnings().join(u'\n').toStdString(),
              "Physical Memory BIG at address 0xFE800000 was not remapped.");
    EXPECT_TRUE(processor.Text().contains(u"ExportType=0,1"_qs)) << "the code-export flags stay";
    EXPECT_EQ(processor.Text().count(u"BUS_LAYOUT_INFO"_qs), 0) << "the architecture is not stored";
}

// An ARM core "U1" beside an interconnect whose entries are two memories and a UART.
struct TCoreDesign {
    // Sheet and Architecture are set by their initializers before this body uses them. The
    // parameter Memory_Depth is the core's own memory, which the imports later show under the
    // designator U1 with size 0x4000. The architecture is loaded for COREMP7 and stays so, even if
    // a test then changes the processor.
    TCoreDesign() {
        Processor = Sheet->Add(new fake_editors::TFakeSchComponent(QStringLiteral("COREMP7"), 1));
        Processor->DesignItemId = QStringLiteral("COREMP7");
        Processor->Designator = Processor->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("U1")));
        Processor->Add(new fake_editors::TFakeSchParameter(QStringLiteral("Memory_Depth"), QStringLiteral("0x4000")));
        Intercon = AddInterconnect("WB1", false);
        Architecture->LoadDefaultsForDevice(QStringLiteral("COREMP7"));
    }
    // Each call adds an interconnect with the same three entries under its own designator. The
    // entries are numbered fields: Kind 2 is the RAM, 1 the flash memory and 0 the peripheral.
    // Base addresses are decimal, so 16777216 is 0x01000000, 33554432 is 0x02000000 and 4096 is
    // 0x1000.
    fake_editors::TFakeSchBusComponent* AddInterconnect(const char* Designator, bool Masked) {
        auto* intercon = Sheet->Add(new fake_editors::TFakeSchBusComponent(QStringLiteral("WB_INTERCON"), 1));
        intercon->Masked = Masked;
        intercon->Designator = intercon->Add(new fake_editors::TFakeSchDesignator(QLatin1String(Designator)));
        intercon->Add(new fake_editors::TFakeSchParameter(
            QStringLiteral("ConfigurationParameters"),
            EscapeParameterText(QStringLiteral(
                "Name0=SRAM1|Kind0=2|Address_Base0=16777216|Address_Bits0=16|"
                "Name1=FLASH1|Kind1=1|Address_Base1=33554432|Address_Bits1=20|"
                "Name2=UART1|Kind2=0|Address_Base2=4096|Address_Bits2=8|UsedInterrupts2=E3"))));
        return intercon;
    }
    // Keeps the order of the list, so a comparison with the joined names also checks the order of
    // import and reveals duplicates.
    QStringList Names(const TEmbeddedMemories& List) const {
        QStringList names;
        for (const TEmbeddedMemoryPtr& record : List.Records())
            names << record->Name();
        return names;
    }
    InterfacePtr<fake_editors::TFakeSchDocument> Sheet{
        new fake_editors::TFakeSchDocument(QStringLiteral("/hw/Top.SchDoc"))};
    fake_editors::TFakeSchComponent* Processor;
    fake_editors::TFakeSchBusComponent* Intercon;
    InterfacePtr<TEmbeddedMemories> Architecture = NewEmbeddedMemories(eRecordKind_BusLayoutInfo);
};

TEST(ProcessorDesignImport, TheCoresMemoriesComeFromItsOwnParametersAndTheInterconnects) {
    TCoreDesign design;
    design.AddInterconnect("WB2", true); // masked: not compiled, not imported
    const InterfacePtr<TEmbeddedMemories> memories = NewEmbeddedMemories(eRecordKind_KorvoCore);
    // The last argument is false, so no dialog opens and the memories of the design are taken
    // without a question. The peripheral entry UART1 is left out of this list.
    ImportFromCore(*memories, design.Processor, *design.Architecture, false);
    EXPECT_EQ(design.Names(*memories).join(u','), "U1,SRAM1,FLASH1")
        << "the core's own memory in place of the nvram default, the RAM default by the design's";
    const TEmbeddedMemoryPtr sram = memories->FindByName(QStringLiteral("SRAM1"));
    ASSERT_TRUE(sram);
    EXPECT_EQ(sram->GetBusType(), "arm:local_bus") << "not asked: the architecture's bus";
    EXPECT_FALSE(sram->GetAutoImported());
    EXPECT_EQ(AddressTextValue(sram->GetAddressText()), 0x01000000);
    // The description records which interconnect an entry came from, by its designator.
    EXPECT_EQ(sram->GetDescription(), "WB1");
    EXPECT_EQ(memories->FindByName(QStringLiteral("U1"))->GetSizeText(), "0x4000");

    const InterfacePtr<TEmbeddedMemories> device = NewEmbeddedMemories(eRecordKind_PhysicalMemory);
    // A blank record is put in first to show that the import clears the list; if it were kept, the
    // names would begin with an empty one.
    device->Add(NewEmbeddedMemory());
    ImportDeviceMemories(*device, design.Processor, *design.Architecture);
    EXPECT_EQ(design.Names(*device).join(u','), "U1,SRAM1,FLASH1") << "emptied first";
    // The same entries were imported as application memories above; here each must carry the kind
    // of the device list, or it would be stored in the wrong layer.
    for (const TEmbeddedMemoryPtr& record : device->Records())
        EXPECT_EQ(record->GetKind(), eRecordKind_PhysicalMemory);

    // From the same interconnect now just the Kind 0 entry is taken. Its base of 0x1000 is an
    // offset in the I/O space at 0xFF000000, which gives 0xFF001000, whereas the memory entries
    // kept their addresses unchanged. The interrupt text is carried over as it stands.
    const InterfacePtr<TEmbeddedMemories> peripherals = NewEmbeddedMemories(eRecordKind_Peripheral);
    ImportPeripherals(*peripherals, design.Processor, *design.Architecture, false);
    ASSERT_EQ(design.Names(*peripherals).join(u','), "UART1");
    EXPECT_EQ(AddressTextValue(peripherals->Record(0)->GetAddressText()), 0xFF001000) << "in the I/O space";
    EXPECT_EQ(peripherals->Record(0)->Interrupts().GetInterruptsText(), "E3");
}

TEST(ProcessorDesignImport, WithoutAnNvramDefaultTheCoreKeepsItsDefaultsAndTheDeviceLayerStaysEmpty) {
    TCoreDesign design;
    // Both names of the processor must change together. The interconnect WB1 still offers SRAM1
    // and FLASH1, yet the result stays at the defaults ROM and RAM, so this processor does not
    // take memories from the design here.
    design.Processor->DesignItemId = QStringLiteral("MRW3000A");
    design.Processor->Text = QStringLiteral("MRW3000A");
    const InterfacePtr<TEmbeddedMemories> memories = NewEmbeddedMemories(eRecordKind_KorvoCore);
    ImportFromCore(*memories, design.Processor, *design.Architecture, false);
    EXPECT_EQ(design.Names(*memories).join(u','), "ROM,RAM");
    const InterfacePtr<TEmbeddedMemories> device = NewEmbeddedMemories(eRecordKind_PhysicalMemory);
    ImportDeviceMemories(*device, design.Processor, *design.Architecture);
    EXPECT_EQ(device->GetCount(), 0);
}

TEST(ProcessorDesignImport, AskedTheUserChoosesWhatIsImported) {
    TCoreDesign design;
    int shown = 0;
    // The hook answers the modal dialog in place of a user. The cast is to a reference, so a
    // different dialog would throw instead of passing unnoticed. The counter proves that the
    // question was put exactly once.
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& choose = dynamic_cast<TChooseWBMemoryForm&>(Form);
        ++shown;
        const QList<QTreeWidgetItem*> rows =
            choose.Tree_Selection->findItems(QStringLiteral("SRAM1"), Qt::MatchRecursive | Qt::MatchExactly);
        // A fatal assertion cannot be used in a lambda that returns a value, so the check goes on
        // after a failure and the next statement must guard front() against an empty list.
        EXPECT_EQ(rows.size(), 1);
        // Every row starts at "Do not import"; only SRAM1 is taken.
        if (!rows.isEmpty()) choose.SetChoice(rows.front(), cImport);
        return int32_t(mrOk);
    });
    const TEmbeddedMemoryPtr templ = NewEmbeddedMemory();
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    // The result is the number of records added. One row is chosen out of the offered ones, so the
    // other entries must not slip in.
    EXPECT_EQ(ImportFromDesign(*list, design.Processor, *templ, *design.Architecture, true, eRecordKind_KorvoCore), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(design.Names(*list).join(u','), "SRAM1");
    EXPECT_EQ(list->Record(0)->GetBusType(), "arm:local_bus");

    // Skip imports nothing.
    testing_support::TModalHook skip([](TFormWithHelp&) { return int32_t(mrCancel); });
    // The new hook was set while the first one still exists and has to be the one that answers;
    // with the first, SRAM1 would be imported again and the count would be 1. The list is emptied
    // so that nothing from the first import remains.
    list->Clear();
    EXPECT_EQ(ImportFromDesign(*list, design.Processor, *templ, *design.Architecture, true, eRecordKind_KorvoCore), 0);
}

TEST(ProcessorDesignImport, TheComponentFormImportsTheDesignOrSaysImportFailed) {
    TCoreDesign design;
    // The stored text has a device record alone, with no matching application record. OLD lies at
    // 0x01100000, between SRAM1 at 0x01000000 and FLASH1 at 0x02000000.
    design.Processor->Add(new fake_editors::TFakeSchParameter(
        QStringLiteral("Memory_Configuration"),
        EscapeParameterText(QStringLiteral("Record=PHYSICAL_MEMORY|ComponentDesignator=OLD|Memory_UsageType=ram|"
                                           "ProgramDownloadAddress=0x01100000|Memory_Depth=0x1000|"
                                           "Memory_BusType=arm:local_bus\n"))));
    {
        // LoadConfiguration has to come before the import, since the question about existing
        // memories and the kept entry OLD both rest on what was loaded. The block ends the form
        // and its prepared answers before the second case begins.
        TProcessorMemoryForm_Component form(design.Processor, eRecordKind_KorvoCore);
        form.LoadConfiguration();
        testing_support::DialogAnswers answers(mrNo); // keep the existing memories
        // Setting the choice on the first top-level row takes its entries along: SRAM1 and FLASH1
        // both arrive although neither is chosen by itself.
        testing_support::TModalHook choose([](TFormWithHelp& Form) {
            auto& dialog = dynamic_cast<TChooseWBMemoryForm&>(Form);
            dialog.SetChoice(dialog.Tree_Selection->topLevelItem(0), cImport);
            return int32_t(mrOk);
        });
        EXPECT_TRUE(form.ImportWithMessage());
        // Fatal, because the next line reads element 0. Exactly one question also means that no
        // failure message followed.
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "Delete existing memories before importing?");
        // The kept entry comes first, then the core's own memory U1, then the entries of the
        // interconnect. The logical list shows OLD as well, though the stored text held it only as
        // a physical memory.
        EXPECT_EQ(design.Names(form.List(mlPhysical)).join(u','), "OLD,U1,SRAM1,FLASH1");
        EXPECT_EQ(design.Names(form.List(mlLogical)).join(u','), "OLD,U1,SRAM1,FLASH1");
        EXPECT_TRUE(form.Modified());
        QString problems;
        // The mixture of kept and imported memories must also pass the form's own check; its text
        // is printed if it does not.
        EXPECT_TRUE(form.Validate(problems)) << problems.toStdString();
        form.resize(787, 620);
        EXPECT_FALSE(::SaveScreenshot(form, QStringLiteral("processor-memory-imported")).isNull());
    }
    {
        // A processor with neither defaults nor memories in the design: a real failure.
        auto* plain = design.Sheet->Add(new fake_editors::TFakeSchComponent(QStringLiteral("MRW51A"), 1));
        // Same sheet as before, but a processor with no Memory_Depth parameter of its own.
        plain->DesignItemId = QStringLiteral("MRW51A");
        TProcessorMemoryForm_Component form(plain, eRecordKind_KorvoCore);
        form.LoadConfiguration();
        // The one answer serves both dialogs, the question about deleting and then the failure
        // message, which is why two entries are expected and the second one is examined.
        testing_support::DialogAnswers answers(mrYes);
        EXPECT_FALSE(form.ImportWithMessage());
        ASSERT_EQ(answers.Asked.size(), 2u);
        EXPECT_TRUE(answers.Asked[1].Msg.startsWith("Import failed: the processor ") &&
                    answers.Asked[1].Msg.contains("(MRW51A)") &&
                    answers.Asked[1].Msg.contains("has no known memories"))
            << answers.Asked[1].Msg.toStdString();
    }
}

// A workspace that is current, with the projects the test opens in it, for the test's
// length only (a failed assertion must not leave them behind).
class ProcessorDesignImportInProject : public project_testing::ProjectTest {
protected:
    // Members are complete before this body runs, so the address of Workspace can be handed out
    // here.
    ProcessorDesignImportInProject() { SetCurrentWorkspace(&Workspace); }
    ~ProcessorDesignImportInProject() override {
        // The order matters: each project is closed and taken out of the workspace before clear()
        // destroys it, so the workspace keeps no pointer to a dead project. The workspace stops
        // being the current one last, after the projects are gone.
        for (const std::unique_ptr<TProject>& project : Opened) {
            CloseProjectInWorkspace(project.get());
            Workspace.RemoveProject(project.get());
        }
        Opened.clear();
        SetCurrentWorkspace(nullptr);
    }
    // Kept open until the test ends.
    TProject* Open(std::unique_ptr<TProject> Project, bool AsEmbedded) {
        // Opened owns the project. The plain pointer stays valid when the vector grows, since only
        // the unique_ptr is moved and not the project itself.
        TProject* project = Opened.emplace_back(std::move(Project)).get();
        // An embedded project goes through the full opening, while the other kind is just added to
        // the workspace. The destructor treats both alike.
        if (AsEmbedded)
            OpenProjectInWorkspace(project);
        else
            Workspace.AddProject(project);
        return project;
    }
    TWorkspace Workspace{nullptr};
    std::vector<std::unique_ptr<TProject>> Opened;
};

TEST_F(ProcessorDesignImportInProject, TheInterconnectsOfTheProjectsOtherOpenSheetsCountToo) {
    // The project has to be in the workspace for the import to find the sheets that belong with
    // the processor's own. The sheet's path ties it to the project, which is why Text is set to
    // the same path that is added as a source document.
    TProject* fpga = Open(MakeProject(Folder + u"/hw/Top.PrjFpg"_qs, eIdProjectFPGA), false);
    TCoreDesign design;
    design.Intercon->Masked = true; // only the other sheet's interconnect counts
    const QString top = Folder + u"/hw/Top.SchDoc"_qs, bus = Folder + u"/hw/Bus.SchDoc"_qs;
    design.Sheet->Text = top;
    InterfacePtr<fake_editors::TFakeSchDocument> other{new fake_editors::TFakeSchDocument(bus)};
    auto* intercon = other->Add(new fake_editors::TFakeSchBusComponent(QStringLiteral("WB_INTERCON"), 1));
    intercon->Designator = intercon->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("WB9")));
    intercon->Add(new fake_editors::TFakeSchParameter(
        QStringLiteral("ConfigurationParameters"),
        EscapeParameterText(QStringLiteral("Name0=SRAM9|Kind0=2|Address_Base0=16777216|Address_Bits0=16"))));
    // Both paths exist as files, are source documents of the project and are open in the schematic
    // server. The test needs the open sheets, because the fake interconnect lives only in the
    // sheet object and not in the file.
    File(u"hw/Top.SchDoc"_qs);
    File(u"hw/Bus.SchDoc"_qs);
    fpga->AddSourceDocument(top);
    fpga->AddSourceDocument(bus);
    Env.Sch->Sheets.emplace_back(top, InterfacePtr<ISch_Document>(design.Sheet.Get()));
    Env.Sch->Sheets.emplace_back(bus, InterfacePtr<ISch_Document>(other.Get()));

    const TEmbeddedMemoryPtr templ = NewEmbeddedMemory();
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    // The count of 1 covers both halves: the masked WB1 on the processor's sheet adds nothing, and
    // WB9 is found on the other sheet. The description confirms the source.
    EXPECT_EQ(ImportBusEntries(*list, design.Processor, *templ, *design.Architecture, eRecordKind_KorvoCore), 1);
    ASSERT_EQ(design.Names(*list).join(u','), "SRAM9");
    EXPECT_EQ(list->Record(0)->GetDescription(), "WB9");
}

// Through the workspace's embedded tools, as other modules ask for it: the embedded project
// the component names has its memory option moved as well.
TEST_F(ProcessorDesignImportInProject, TheWorkspaceUpdatesTheComponentAndItsEmbeddedProject) {
    // The project file stores the same kind of record in another spelling than the component:
    // values in square brackets, {} between fields and {n} at the end of the record.
    const QString path = File(u"sw/Soft.PrjEmb"_qs,
                              "[Design]\r\nVersion=1.0\r\n[Generic_EDE]\r\nToolchainName=Borvale 3000\r\n"
                              "Memory_Configuration=Record[KORVO_CORE]{}ComponentDesignator[RAM1]{}"
                              "Memory_UsageType[ram]{}ProgramDownloadAddress[0x1000_0000]{}Memory_Depth[64k]{}"
                              "Memory_BusType[mrw3000:addr_bus]{n}\r\n");
    TProject* soft = Open(Load(path, eIdProjectEmbedded), true);
    TProcessor processor("COREMP7", DeviceMemory("SRAM", "0x00002000", "0x1000", "mrw3000:addr_bus"));
    // This path is the link from the component to its embedded project. It must equal the path of
    // the project opened above, or the update would reach the component alone.
    processor.Component->SheetPartFileName = path;

    InterfacePtr<IWorkspaceEmbeddedTools> tools;
    ASSERT_TRUE(Supports(Workspace.WorkspaceInterface(), tools));
    // The cast first picks the component's ISch_Component interface, and from that the plain
    // interface which the tools accept is made.
    tools->UpdateMemoryArchitecture(InterfacePtr<IInterface>(static_cast<ISch_Component*>(processor.Component.Get())));
    EXPECT_EQ(AddressTextValue(processor.Record(eRecordKind_PhysicalMemory, "SRAM")->GetAddressText()), 0x01002000);
    const InterfacePtr<TEmbeddedMemories> application = NewEmbeddedMemories(eRecordKind_KorvoCore);
    // Read back from the open project object, so the check sees the option as the update left it
    // in memory.
    application->LoadFromProject(ModelObjectInterface<IProject>(soft), false);
    const TEmbeddedMemoryPtr ram = application->FindByName(QStringLiteral("RAM1"));
    ASSERT_TRUE(ram);
    // The same rule as for the component, with a larger offset: 0x01000000 + 0x10000000 =
    // 0x11000000.
    EXPECT_EQ(AddressTextValue(ram->GetAddressText()), 0x11000000) << "its offset in the new external block";
    EXPECT_EQ(ram->GetBusType(), "arm:local_bus");
}

} // namespace
} // namespace atlasdesk
