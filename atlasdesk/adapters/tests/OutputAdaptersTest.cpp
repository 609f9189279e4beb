// A project's outputs through their interfaces: page options and parameters, the print
// kinds, the PCB print's forwarding to its generator, media type texts, and generation that
// claims nothing it did not do.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/adapters/OutputAdapters.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/idl/PcbPrintInterfacesStubs.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// The code expected when an index is refused or a generator's exception reaches the caller.
// Results are cast to unsigned before they are compared with it.
constexpr uint32_t cCallFailed = 0x8000FFFFu;

// A PCB editor's print generator: answers the print area operations and records the rest.
class TPcbPrintGenerator : public TInterfacedObject<IPcbPrint_OutputGeneratorStub, IOutputGeneratorStub> {
public:
    // A fixed 3 cannot be confused with the -1 that the adapter answers without a suitable
    // generator.
    int32_t GetState_PrintoutCount() override { return 3; }
    // No printout at that index: the generator's failure.
    InterfacePtr<IInterface> GetState_Printout(int32_t) override { throw Exception("no printout"); }
    uint8_t GetState_PrintAreaMode() override { return Mode; }
    TPoint GetState_PrintAreaLowerLeft() override {
        // The failure is switched on by a flag, so one generator can show the forwarded value
        // first and the error later in the same test.
        if (FailArea) throw Exception("no board");
        return LowerLeft;
    }
    void SetState_PrintAreaMode(uint8_t AMode) override { Mode = AMode; }
    void SetState_PrintAreaLowerLeft(const TPoint& Point) override { LowerLeft = Point; }
    // Values are appended instead of overwritten, so the test sees how many calls arrived as well
    // as what they carried.
    void SetState_PrintValue(int32_t Value) override { Values.push_back(Value); }
    uint8_t Mode = 0;
    TPoint LowerLeft{0, 0};
    bool FailArea = false;
    std::vector<int32_t> Values;
};

// The group gets three outputs in a fixed order, which the tests rely on by index: 0 is the
// schematic print, 1 the PCB print and 2 the report.
class OutputAdapters : public ProjectTest {
protected:
    void SetUp() override {
        Project = MakeProject(Folder + "/board.PrjPcb");
        Group = std::make_unique<TOutputGroup>(Project.get());
        Group->Name = "Documentation Outputs";
        // The group hands back a plain pointer to the configuration it took in. The fixture keeps
        // these to compare the model with what the interfaces say.
        Schematic = Group->AddOutputConfiguration(CreateOutputConfiguration(
            Group.get(), "Schematic Prints", &Output("Schematic Print Module", "Schematic Print")));
        // The output is called "Anything", yet the tests expect a PCB print, so its kind does not
        // hang on the output's name. The module name is what carries it here.
        Pcb = Group->AddOutputConfiguration(
            CreateOutputConfiguration(Group.get(), "PCB Prints", &Output("PCB Print", "Anything")));
        Report = Group->AddOutputConfiguration(
            CreateOutputConfiguration(Group.get(), "Bill of Materials", &Output("BOM", "Bill of Materials")));
        // The job interface is a view of the group, so it is requested after the outputs are added
        // and is checked once for all tests.
        Job = ModelObjectInterface<IOutputJob>(Group.get());
        ASSERT_TRUE(Job);
    }

    // A predefined output of its own module.
    TPredefinedOutput& Output(const QString& ModuleName, const QString& Name) {
        auto& module = *Modules.emplace_back(std::make_unique<TOutputModule>());
        module.Name = ModuleName;
        TPredefinedOutput& output = module.AddOutput();
        output.Name = Name;
        return output;
    }

    // Members are destroyed in reverse order. Being declared first, the modules outlive the group
    // whose configurations were made from their outputs.
    std::vector<std::unique_ptr<TOutputModule>> Modules;
    testing_support::TFakeProjectWorkspace Workspace;
    // The group is built on the project's pointer, so the project is declared before it and
    // destroyed after it.
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TOutputGroup> Group;
    TOutputConfiguration* Schematic = nullptr;
    TOutputConfiguration* Pcb = nullptr;
    TOutputConfiguration* Report = nullptr;
    InterfacePtr<IOutputJob> Job;
};

} // namespace

TEST_F(OutputAdapters, AJobListsItsOutputsAndEachKindAnswersItsInterface) {
    EXPECT_EQ(Job->DM_JobName(), "Documentation Outputs");
    ASSERT_EQ(Job->DM_OutputerCount(), 3);
    EXPECT_FALSE(Job->DM_Outputer(3)) << "outside the group: nil with success";
    EXPECT_FALSE(Job->DM_Outputer(-1));
    EXPECT_EQ(Job->DM_Outputer(2)->DM_ViewName(), "Bill of Materials");
    EXPECT_EQ(Job->DM_Outputer(2)->DM_GeneratorName(), "BOM");

    const InterfacePtr<IOutputer> schematic = Job->DM_Outputer(0);
    InterfacePtr<IOutputer_SCHPrint> schPrint;
    // The narrower print interface is obtained from an interface already in hand. Both stand for
    // the same output, so they give the same view name.
    ASSERT_TRUE(Supports<IOutputer_SCHPrint>(schematic.Get(), schPrint));
    EXPECT_EQ(schPrint->DM_ViewName(), schematic->DM_ViewName());
    // A write through the narrowed interface lands in the configuration object itself, which is
    // read directly on the next line.
    schPrint->DM_SetDocumentPath("[Project Physical Documents]");
    EXPECT_EQ(Schematic->DocumentPath, "[Project Physical Documents]");

    struct Case {
        TOutputConfiguration* Output;
        bool SCH, PCB;
    };
    // Both interfaces are tried on each of the three outputs. This catches a kind that wrongly
    // answers the other's interface as well as one that misses its own, and the report must answer
    // neither.
    for (const Case& c : {Case{Schematic, true, false}, Case{Pcb, false, true}, Case{Report, false, false}}) {
        InterfacePtr<IOutputer_SCHPrint> sch;
        InterfacePtr<IOutputer_PCBPrint> pcb;
        const InterfacePtr<IOutputer> outputer = ModelObjectInterface<IOutputer>(c.Output);
        ASSERT_TRUE(outputer);
        EXPECT_EQ(Supports<IOutputer_SCHPrint>(outputer.Get(), sch), c.SCH) << c.Output->Name.toStdString();
        EXPECT_EQ(Supports<IOutputer_PCBPrint>(outputer.Get(), pcb), c.PCB) << c.Output->Name.toStdString();
    }
}

TEST_F(OutputAdapters, PrintModeScaleAndParameters) {
    const InterfacePtr<IOutputer> report = ModelObjectInterface<IOutputer>(Report);
    // The yes/no print mode is stored as a number: true becomes 1 and false becomes 0.
    report->DM_SetPrintMode(true);
    EXPECT_EQ(Report->PageOptions.PrintScaleMode, 1);
    report->DM_SetPrintMode(false);
    EXPECT_EQ(Report->PageOptions.PrintScaleMode, 0);
    report->DM_SetPrintScale(2.5);
    EXPECT_DOUBLE_EQ(Report->PageOptions.PrintScale, 2.5);

    EXPECT_EQ(static_cast<uint32_t>(report->Raw_DM_DeleteParameter(4)), 0u) << "a list never filled: nothing";
    report->DM_AddParameter("Template", "bom.xlt");
    report->DM_AddParameter("Columns", "Designator,Comment");
    ASSERT_EQ(Report->ParameterCount(), 2);
    const InterfacePtr<IParameter> first = report->DM_Parameters(0);
    // The test does not fix which parameter comes first, so it asks just for a name here and sorts
    // the texts before comparing them below.
    EXPECT_FALSE(first->DM_Name().isEmpty());
    QStringList names;
    for (int32_t i = 0; i < Report->ParameterCount(); ++i)
        names << Report->Parameter(i)->Name + '=' + Report->Parameter(i)->Value;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Columns=Designator,Comment", "Template=bom.xlt"}));

    // With two parameters index 2 is one past the end and fails, whereas index 4 succeeded above
    // while the list had never been filled.
    EXPECT_EQ(static_cast<uint32_t>(report->Raw_DM_DeleteParameter(2)), cCallFailed);
    EXPECT_EQ(Report->ParameterCount(), 2) << "a failed delete destroys nothing";
    report->DM_DeleteParameter(0);
    EXPECT_EQ(Report->ParameterCount(), 1);
    report->DM_ClearParameters();
    EXPECT_EQ(Report->ParameterCount(), 0);
}

TEST_F(OutputAdapters, GenerationWithoutAGeneratorClaimsNothing) {
    const InterfacePtr<IOutputer> report = ModelObjectInterface<IOutputer>(Report);
    const QString folder = Folder + "/out";
    EXPECT_FALSE(report->DM_Generate_OutputFilesTo(folder, nullptr));
    // The call passes no length, so the buffer is declared with the capacity constant that goes
    // with the method. Its old content must be gone afterwards even though nothing is generated.
    char buffer[cGeneratedFileNameCapacity] = "stale";
    EXPECT_FALSE(report->DM_Generate_OutputFiles(buffer));
    EXPECT_STREQ(buffer, "");
    // The outputs start with leftover text, so finding them empty shows that the methods clear
    // them when they answer false.
    QString files = "stale";
    EXPECT_FALSE(report->DM_Generate_OutputFileList(files));
    EXPECT_TRUE(files.isEmpty());
    QString reportFile = "x", templateFile = "y";
    EXPECT_FALSE(report->DM_Generate_Report(reportFile, templateFile));
    EXPECT_TRUE(reportFile.isEmpty());
    EXPECT_TRUE(templateFile.isEmpty());
    EXPECT_TRUE(report->DM_EditProperties()) << "an output of no capability needs no configuration";
}

// The print passes through three states: no generator, a generator without the PCB print
// interface, and one that has it. The first two give the same default count.
TEST_F(OutputAdapters, APcbPrintForwardsToItsGeneratorAndAnswersDefaultsWithoutOne) {
    InterfacePtr<IOutputer_PCBPrint> print;
    ASSERT_TRUE(Supports<IOutputer_PCBPrint>(ModelObjectInterface<IOutputer>(Pcb).Get(), print));

    // Not connected: every operation answers its empty value and succeeds.
    EXPECT_EQ(print->DM_PrintoutCount(), -1);
    EXPECT_EQ(print->DM_PrintAreaMode(), 0);
    EXPECT_EQ(print->DM_PrintAreaLowerLeft().X, 0);
    EXPECT_FALSE(print->DM_Printout(0));
    EXPECT_FALSE(print->DM_GetPrintItem(0));
    // A setter without a generator drops the value and still reports success, so the result does
    // not prove that the mode was stored.
    EXPECT_EQ(static_cast<uint32_t>(print->Raw_DM_SetPrintAreaMode(1)), 0u);
    Pcb->Generator = InterfacePtr<IOutputGenerator>(new TInterfacedObject<IOutputGeneratorStub>);
    EXPECT_EQ(print->DM_PrintoutCount(), -1) << "a generator that is no PCB print generator";

    // The test keeps its own typed reference, because it later reads the recorded values and sets
    // the failure flag, which the stored interface does not offer.
    const InterfacePtr<TPcbPrintGenerator> generator(new TPcbPrintGenerator);
    // The cast picks the general generator interface out of the two the class implements, as that
    // is the type the configuration holds.
    Pcb->Generator = InterfacePtr<IOutputGenerator>(static_cast<IOutputGenerator*>(generator.Get()));
    EXPECT_EQ(print->DM_PrintoutCount(), 3);
    print->DM_SetPrintAreaMode(1);
    EXPECT_EQ(print->DM_PrintAreaMode(), 1);
    // The two numbers arrive at the generator as one point. The negative Y shows that the sign
    // survives the trip.
    print->DM_SetPrintAreaLowerLeft(100, -200);
    EXPECT_EQ(print->DM_PrintAreaLowerLeft().X, 100);
    EXPECT_EQ(print->DM_PrintAreaLowerLeft().Y, -200);
    print->DM_SetPrintValue(7);
    EXPECT_EQ(generator->Values, std::vector<int32_t>{7});
    // A failure of the generator becomes the caller's error where it is raised, and is
    // passed over where the generator's answer is used as it is.
    generator->FailArea = true;
    TPoint point{5, 5};
    EXPECT_EQ(static_cast<uint32_t>(print->Raw_DM_PrintAreaLowerLeft(&point)), cCallFailed);
    // The address 1 is a marker that is neither null nor usable. The call has to replace it with
    // null, so it is never followed.
    IInterface* printout = reinterpret_cast<IInterface*>(1);
    // The generator throws here too, but the adapter swallows it and gives a null printout with
    // success. The lower-left call above turns the same kind of exception into an error code.
    EXPECT_EQ(static_cast<uint32_t>(print->Raw_DM_Printout(0, &printout)), 0u);
    EXPECT_EQ(printout, nullptr);
    // This drops the configuration's reference, leaving the test's own pointer as the holder until
    // the end of the test.
    Pcb->Generator = nullptr;
}

// The output path has a different source in each kind: the printer's name, the PDF file path, the
// web directory or the relative folder.
TEST(OutputMediumAdapters, EachKindHasItsTypeTextAndOutputPath) {
    TOutputMedium_Printer printer("Printer 1");
    printer.PrinterName = "Office Laser";
    TOutputMedium_PublishToPDF pdf("PDF 1");
    pdf.Settings.OutputFilePath = "/out/board.pdf";
    TOutputMedium_PublishToWeb web("Web 1");
    // The settings are filled before they are moved into the medium, because the local pointer is
    // empty after the move.
    auto folder = std::make_unique<TPublishWebSettingsForFileSystem>();
    folder->OutputDirectory = "/out/web";
    web.SetSettings(std::move(folder));
    TOutputMedium_GeneratedFiles files("Folder 1", nullptr);
    files.Settings.RelativeOutputPath = "/out/files";
    TOutputMedium plain("Base");
    struct Case {
        // The pointer has the base type, so the adapter has to find the kind from the object
        // itself. The plain base medium has neither a type text nor a path.
        TOutputMedium* Medium;
        const char* Type;
        const char* Path;
    };
    // The web path is derived: the directory "/out/web" gets the start page added and becomes
    // "/out/web/index.html". The other kinds hand back their stored text as it is.
    for (const Case& c : {Case{&printer, "Print", "Office Laser"}, Case{&pdf, "PDF", "/out/board.pdf"},
                          Case{&web, "Web", "/out/web/index.html"},
                          Case{&files, "Generate Files", "/out/files"}, Case{&plain, "", ""}}) {
        const InterfacePtr<IOutputMedium> medium = ModelObjectInterface<IOutputMedium>(c.Medium);
        ASSERT_TRUE(medium) << c.Type;
        EXPECT_EQ(medium->GetState_Name(), c.Medium->Name);
        EXPECT_EQ(medium->GetState_TypeString(), c.Type);
        EXPECT_EQ(medium->GetState_OutputPath(), c.Path);
    }
}
