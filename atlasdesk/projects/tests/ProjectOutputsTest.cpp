// A project's outputs: where a run writes, which configurations its groups hold, which print
// a document uses and what each print action does, and the run of one predefined output,
// over the output jobs' recording fake.
#include <QDir>
#include <QFile>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Exception.h"
#include "testing/FakeOutputServices.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/NetListText.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// A board project whose compile is recorded rather than run, for a compile the user cancels.
class TRecordingProject : public TBoardProject {
public:
    bool Compile(int32_t Mode, TSourceDocument* Document, bool& Cancelled) override {
        Compiles << QStringLiteral("%1:%2").arg(Mode).arg(Document ? Document->FileName()
                                                                   : QStringLiteral("-"));
        Cancelled = CancelCompile;
        return !CancelCompile;
    }
    QStringList Compiles;
    bool CancelCompile = false;
};

} // namespace

class ProjectOutputs : public ProjectTest {
public:
    ProjectOutputs() {
        Project = MakeProject(Folder + "/Board.PrjPcb");
        Sch = Project->AddSourceDocument(File("top.SchDoc"));
    }
    TProjectOutputs& O() { return Project->Outputs(); }
    testing_support::TFakeOutputServices Services;
    std::unique_ptr<TProject> Project;
    TSourceDocument* Sch = nullptr;
};

TEST_F(ProjectOutputs, TheOutputFolderAndWhatARunPreparesInIt) {
    const QString plain = Folder + "/Project Outputs for Board";
    EXPECT_EQ(Project->GetOutputPath(), plain);
    EXPECT_EQ(Project->GetLogFolderPath(), Folder + "/Project Logs for Board");
    EXPECT_EQ(O().InitializeLogFolder(), Folder + "/Project Logs for Board/");
    EXPECT_TRUE(QDir(Folder + "/Project Logs for Board").exists());

    const QString longName(300, u'L');
    struct TCase {
        const char* Name;
        QString OutputPath;
        bool Timestamp, Archive, Separate;
        QString Expected; // a stamp stands where "<stamp>" is
    };
    const std::vector<TCase> cases = {
        {"the default folder", "", false, false, false, plain + "/"},
        {"a folder of the user's, relative", "Out", false, false, false, Folder + "/Out/"},
        {"a stamped sibling", "", true, false, false, plain + " <stamp>/"},
        {"the output's sub-folder inside the stamp", "", true, false, true, plain + " <stamp>/Gerber/"},
        {"the documents copied in", "Archive", false, true, false, Folder + "/Archive/"},
        {"a long output path stays whole", Folder + "/" + longName.left(200) + "/" + longName.left(150),
         false, false, true, Folder + "/" + longName.left(200) + "/" + longName.left(150) + "/Gerber/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Project->SetOutputPath(c.OutputPath.isEmpty() ? QString() : Folder + "/" + c.OutputPath);
        if (QDir::isAbsolutePath(c.OutputPath)) Project->SetOutputPath(c.OutputPath);
        Project->TimestampOutput = c.Timestamp;
        Project->ArchiveProject = c.Archive;
        Project->SeparateFolders = c.Separate;
        const QString folder = O().PrepareOutputFolder("Gerber");
        if (c.Timestamp) {
            const QString stamp = TProjectOutputs::TimeStamp();
            EXPECT_FALSE(stamp.contains(u':') || stamp.contains(u'/')) << stamp.toStdString();
            // The minute may turn between the run and this check.
            EXPECT_EQ(folder.left(plain.size() + 1), plain + " ");
            EXPECT_EQ(folder.size(), QString(c.Expected).replace("<stamp>", stamp).size());
        } else {
            EXPECT_EQ(folder, c.Expected);
        }
        EXPECT_TRUE(folder.endsWith(u'/'));
        EXPECT_TRUE(QDir(folder).exists());
        if (c.Archive) {
            EXPECT_TRUE(QFile::exists(folder + "top.SchDoc"));
        }
    }

    // A folder that cannot be made is reported, and nothing is generated into nowhere.
    File("Blocked", "a file where the folder should be");
    Project->SetOutputPath(Folder + "/Blocked/Out");
    Project->TimestampOutput = Project->SeparateFolders = Project->ArchiveProject = false;
    EXPECT_THROW(O().PrepareOutputFolder("Gerber"), EFileError);
    // A document that cannot be copied into the archive is reported too.
    Project->SetOutputPath(Folder + "/Archived");
    Project->ArchiveProject = true;
    Project->AddSourceDocument(Folder + "/never-written.SchDoc");
    EXPECT_THROW(O().PrepareOutputFolder("Gerber"), EFileError);
    Project->ArchiveProject = false;
    Project->SetOutputPath(Folder + "/Blocked/Out");
    const InterfacePtr<IProject> intf = ModelObjectInterface<IProject>(Project.get());
    QString result = "x";
    EXPECT_NE(intf->Raw_DM_InitializeOutputPath("Gerber", &result), S_OK);
    EXPECT_EQ(result, "");
}

TEST_F(ProjectOutputs, GroupsAreFilledOnceAndPrintsChosenByKind) {
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    TPredefinedOutput& defaultPrint = Services.Add("Wiring Print", "sch", 2, {eOutputCanGenerateMetaPages});
    Services.Add("Bill of Materials", "SCH", 5, {eOutputCanGenerateReport});
    Services.ListedTwice = {"Schematic Print"};

    TOutputGroup* documentation = O().GetOutputGroup(2);
    ASSERT_TRUE(documentation);
    EXPECT_EQ(documentation->Name, "Documentation Outputs");
    EXPECT_EQ(documentation->OutputerCount(), 2) << "an output listed twice is configured once";
    EXPECT_EQ(O().GetOutputGroup(2), documentation);
    EXPECT_EQ(O().GetOutputGroup(7), nullptr);
    EXPECT_TRUE(dynamic_cast<TOutputConfig_SCHPrint*>(documentation->Outputer(0)));
    // Found before its group was asked for.
    TOutputConfiguration* bom = O().FindOutputer("bill of materials");
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->Group, O().GetOutputGroup(5));
    EXPECT_EQ(O().FindOutputer("Nothing"), nullptr);
    const InterfacePtr<IProject> intf = ModelObjectInterface<IProject>(Project.get());
    EXPECT_TRUE(intf->DM_Outputers("WIRING PRINT"));

    EXPECT_EQ(O().FindPrintConfiguration(Sch), documentation->Outputer(0)) << "no default: the first";
    documentation->Outputer(1)->IsDefault = true;
    EXPECT_EQ(O().FindPrintConfiguration(Sch), documentation->Outputer(1));
    EXPECT_EQ(documentation->Outputer(1)->PredefinedOutput, &defaultPrint);

    TSourceDocument* pcb = Project->AddSourceDocument(File("board.PcbDoc"));
    EXPECT_EQ(O().FindPrintConfiguration(pcb), nullptr);
    EXPECT_EQ(Boxes(), QStringList{"Error:No Print Output Generators Installed For [PCB]"});
    O().PrintDocument(pcb, ePrint_PrintDocument);
    EXPECT_TRUE(Services.Calls.isEmpty());
}

TEST_F(ProjectOutputs, EachPrintActionDoesWhatItSays) {
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    struct TCase {
        QString Action;
        int32_t PageSetupAnswer;
        bool PrintDialogAnswer;
        QStringList Calls; // between Single and End
    };
    const std::vector<TCase> cases = {
        {"PageSetup", TOutputServices::ePageSetupPrint, true, {"PageSetup", "PrintDialog", "Print"}},
        {"pagesetup", TOutputServices::ePageSetupPreview, true, {"PageSetup", "Preview"}},
        {"Bogus", TOutputServices::ePageSetupPrint, false, {"PageSetup", "PrintDialog"}},
        {"", TOutputServices::ePageSetupProperties, true, {"PageSetup"}},
        {"PrintDocument", 0, true, {"Print"}},
        {"PrintVariant", 0, true, {"Print"}},
        {"PrintWithDialog", 0, false, {"PrintDialog"}},
        {"PrinterSetup", 0, true, {"PrintDialog"}},
        {"PrintSelection", 0, true, {"Rebuild", "Print"}},
        {"Preview", 0, true, {"Preview"}},
        {"ToFile", 0, true, {"ToFiles"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action.toStdString());
        Services.Calls.clear();
        Services.PageSetupAnswer = c.PageSetupAnswer;
        Services.PrintDialogAnswer = c.PrintDialogAnswer;
        O().PrintDocument(Sch, PrintActionOfName(c.Action));
        QStringList expected = {"Begin", "Single"};
        expected << c.Calls << "End";
        for (QString& call : expected)
            call += ":Schematic Print";
        EXPECT_EQ(Services.Calls, expected);
    }
    EXPECT_EQ(Services.PageSetupOptions & cPrintOptionProperties, 0u) << "no properties form to offer";
    EXPECT_EQ(O().FindOutputer("Schematic Print")->DocumentPath, Sch->FullPath());
}

TEST_F(ProjectOutputs, RunningAnOutputCompilesTheWholeProjectFirstWhenItNeedsTo) {
    fake_editors::InstallSheetFiles(*Env.Sch);
    testing_support::TFakeProjectWorkspace workspace;
    const QString path = compile_design::WriteDesign(Folder + "/Design", eFlatten_Hierarchical);
    auto design = Load(path);
    TSourceDocument* top = design->FindDocumentByPath(Folder + "/Design/Top.SchDoc");
    ASSERT_TRUE(top);
    const TPredefinedOutput& netlist =
        Services.Add("Netlist", "SCH", 0, {eOutputCanGenerateOutputFiles}, true);
    const TPredefinedOutput& report = Services.Add("Report", "SCH", 5, {eOutputCanGenerateReport});
    Services.FilesMade = {"a.net", "b.net"};
    // What generation finds: the compiled documents and the design's nets at that moment.
    QString netsWhenGenerated;
    QStringList compiledWhenGenerated;
    Services.OnGenerate = [&] {
        netsWhenGenerated =
            design->FlattenedDocument() ? testing_support::NetListText(*design->FlattenedDocument()) : "none";
        compiledWhenGenerated.clear();
        for (const TSourceDocument* document : design->CompiledDocuments)
            compiledWhenGenerated << document->FileName();
    };

    QStringList files;
    EXPECT_TRUE(design->Outputs().RunPredefinedOutput(top, &report, 0, true, false, files));
    EXPECT_EQ(netsWhenGenerated, "none") << "a report that needs no compile is made without one";

    EXPECT_TRUE(design->Outputs().RunPredefinedOutput(top, &netlist, 0, true, true, files));
    EXPECT_EQ(netsWhenGenerated, QLatin1String(compile_design::cHierarchicalNets));
    EXPECT_EQ(compiledWhenGenerated.size(), 3) << compiledWhenGenerated.join(' ').toStdString();
    EXPECT_EQ(Env.Workspace->Messages().Clears, 1) << "the messages of the last compile go first";
    EXPECT_EQ(files, Services.FilesMade);
    EXPECT_EQ(design->PhysicalDocuments.size(), 5u) << "the whole hierarchy, the channels expanded";
    EXPECT_EQ(Services.Calls.mid(Services.Calls.size() - 4),
              (QStringList{"Begin:Netlist", "Configure:Netlist", "Generate:Netlist", "End:Netlist"}));

    // Compile mode 1 compiles the document alone.
    TSourceDocument* sub = design->FindDocumentByPath(Folder + "/Design/Sub.SchDoc");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(design->Outputs().RunPredefinedOutput(sub, &netlist, 1, true, false, files));
    EXPECT_EQ(compiledWhenGenerated, QStringList{"Sub.SchDoc"});
    EXPECT_GT(sub->Nets.GetCount(), 0) << "the document was read";
    design->ViolationManager()->ClearViolations();
}

TEST_F(ProjectOutputs, RunningAnOutputThatWasCancelledOrOnlyPrints) {
    auto recording = std::make_unique<TRecordingProject>();
    recording->ServerDocument =
        Documents.emplace_back(new project_testing::TProjectFileDocument(Folder + "/Rec.PrjPcb")).Get();
    TSourceDocument* sheet = recording->AddSourceDocument(Sch->FullPath());
    const TPredefinedOutput& netlist =
        Services.Add("Netlist", "SCH", 0, {eOutputCanGenerateOutputFiles}, true);
    const TPredefinedOutput& print = Services.Add("Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    TPredefinedOutput& shared = Services.Add("Shared", "SCH", 0, {eOutputCanGenerateOutputFiles});
    shared.SharedConfiguration = "Netlist";
    TProjectOutputs& outputs = recording->Outputs();
    QStringList files;

    // Cancelled in the configure step: nothing generated, the generation still ended.
    Services.ConfigureAnswer = false;
    EXPECT_FALSE(outputs.RunPredefinedOutput(sheet, &netlist, 0, true, true, files));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(Services.Calls, (QStringList{"Begin:Netlist", "Configure:Netlist", "End:Netlist"}));

    // A cancelled compile generates nothing.
    recording->CancelCompile = true;
    Services.Calls.clear();
    EXPECT_FALSE(outputs.RunPredefinedOutput(sheet, &netlist, 0, true, false, files));
    EXPECT_TRUE(Services.Calls.isEmpty());
    EXPECT_EQ(recording->Compiles, (QStringList{"0:-", "0:-"}));

    // A pure print is previewed; a shared configuration is linked to the other's.
    Services.Calls.clear();
    EXPECT_FALSE(outputs.RunPredefinedOutput(sheet, &print, 0, true, false, files));
    EXPECT_EQ(Services.Calls, (QStringList{"Begin:Print", "Preview:Print", "End:Print"}));
    Services.ConfigureAnswer = true;
    EXPECT_TRUE(outputs.RunPredefinedOutput(sheet, &shared, 0, true, false, files));
    EXPECT_EQ(outputs.FindOutputer("Shared")->ParameterSource, outputs.FindOutputer("Netlist"));
}

TEST_F(ProjectOutputs, AGroupMadeForThePdfPrintConfigurationHoldsTheKindsOtherOutputs) {
    Services.Add("Composite", "PCB", 2, {eOutputCanGenerateMetaPages});
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    TOutputConfiguration* pdf = O().GetSmartPdfPrints();
    ASSERT_TRUE(pdf);
    TOutputGroup* group = O().GetOutputGroup(2);
    ASSERT_EQ(group->OutputerCount(), 2);
    EXPECT_EQ(group->Outputer(0), pdf);
    EXPECT_EQ(group->Outputer(1)->PredefinedOutput->Name, "Schematic Print");
}

TEST_F(ProjectOutputs, ThePdfPrintConfigurationRoundTripsItsSection) {
    EXPECT_EQ(O().GetSmartPdfPrints(), nullptr) << "no \"Composite\" output";
    Project->SaveToFile(Project->GetFullPath());
    EXPECT_FALSE(TMemIniFile(Project->GetFullPath()).SectionExists("SmartPDF"));

    Services.Add("Composite", "PCB", 2, {eOutputCanGenerateMetaPages});
    const QString path =
        File("Pdf.PrjPcb", "[Design]\nVersion=1.0\n[SmartPDF]\nPageOptions=PrintScale=2.5|PrintScaleMode=1\n"
                           "Configuration_Name1=Layers\nConfiguration_Item1=Top\n"
                           "Configuration_Name2=\nConfiguration_Item2=orphan\n"
                           "Configuration_Name3=\nConfiguration_Item3=\nConfiguration_Name4=Lost\n");
    const auto project = Load(path);
    TOutputConfiguration* pdf = project->Outputs().GetSmartPdfPrints();
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->Name, "PCB Prints");
    EXPECT_FALSE(pdf->IsDefault);
    EXPECT_TRUE(pdf->PageOptionsSet);
    EXPECT_EQ(pdf->PageOptions.PrintScale, 2.5);
    EXPECT_EQ(pdf->PageOptions.PrintScaleMode, 1);
    ASSERT_EQ(pdf->ParameterCount(), 2);
    EXPECT_EQ(pdf->Parameter(1)->Name, "OutputConfigurationParameter2");
    EXPECT_EQ(project->Outputs().GetOutputGroup(2)->OutputerCount(), 1)
        << "its group gets no second configuration of \"Composite\"";

    {
        TParameter* first = pdf->Parameter(0);
        pdf->GetParameters()->Delete(0);
        delete first;
    }
    project->SaveToFile(path);
    const auto again = Load(path);
    TOutputConfiguration* read = again->Outputs().GetSmartPdfPrints();
    ASSERT_EQ(read->ParameterCount(), 1) << "the section is written whole";
    EXPECT_EQ(read->Parameter(0)->Value, "orphan");
    EXPECT_TRUE(read->PageOptions == pdf->PageOptions);
}

// Saved and loaded again, the group of the PDF prints lists "Composite" once: the PDF prints'
// configuration, which its own section stores, is not joined by a default one.
TEST_F(ProjectOutputs, ThePdfPrintConfigurationIsTheGroupsOnlyCompositeAfterALoad) {
    Services.Add("Composite", "PCB", 2, {eOutputCanGenerateMetaPages});
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    ASSERT_TRUE(O().GetSmartPdfPrints());
    Project->SaveToFile(Project->GetFullPath());
    const auto loaded = Load(Project->GetFullPath());
    TOutputGroup* group = loaded->Outputs().GetOutputGroup(2);
    QStringList names;
    for (int32_t i = 0; i < group->OutputerCount(); ++i)
        names << group->Outputer(i)->PredefinedOutput->Name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Composite", "Schematic Print"}));
    EXPECT_EQ(loaded->Outputs().FindConfigurationOfOutput(Services.FindPredefinedOutput("Composite")),
              loaded->Outputs().GetSmartPdfPrints());
}

TEST_F(ProjectOutputs, GeneratedDocumentsInADirectSubFolderOfTheOutputs) {
    Project->SetOutputPath(Folder + "/Out");
    const TSourceDocument* inSub = Project->AddSourceDocument(File("Out/Gerber/top.gbr"));
    const TSourceDocument* deeper = Project->AddSourceDocument(File("Out/Gerber/Deep/a.txt"));
    const TSourceDocument* inOutput = Project->AddSourceDocument(File("Out/b.txt"));
    EXPECT_EQ(O().GetOutputSubFolder(*inSub), "Gerber/");
    EXPECT_EQ(O().GetOutputSubFolder(*deeper), "");
    EXPECT_EQ(O().GetOutputSubFolder(*inOutput), "");
    EXPECT_EQ(O().GetOutputSubFolder(*Sch), "");
}

TEST_F(ProjectOutputs, OutputGroupsRoundTripThroughTheProjectFile) {
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    Services.Add("Netlist", "SCH", 0, {eOutputCanGenerateOutputFiles});
    Services.Add("Bill of Materials", "SCH", 5, {eOutputCanGenerateReport});
    TOutputGroup* documentation = O().GetOutputGroup(2);
    documentation->Description = "Prints of the sheets";
    documentation->TargetPrinter = "Office Printer";
    documentation->PrinterOptions().Copies = 3;
    documentation->PrinterOptions().Collate = 1;
    TOutputConfiguration* print = documentation->Outputer(0);
    print->IsDefault = true;
    print->VariantName = "Assembly A";
    print->DocumentPath = Sch->FullPath();
    print->PageOptions.PrintScale = 1.25;
    print->PageOptions.Orientation = 1;
    print->PageOptions.PaperKind = "A4";
    print->PageOptions.CenterVertical = false;
    print->AddParameter("Layers", "Top");
    print->AddParameter("", "unnamed");
    print->AddParameter("Long", QString(300, u'x'));
    O().GetOutputGroup(0)->Outputer(0)->Name = "My Netlist";
    Project->SaveToFile(Project->GetFullPath());

    const auto loaded = Load(Project->GetFullPath());
    TOutputGroup* read = loaded->Outputs().GetOutputGroup(2);
    ASSERT_EQ(read->OutputerCount(), 1);
    EXPECT_EQ(read->Name, "Documentation Outputs");
    EXPECT_EQ(read->Description, documentation->Description);
    EXPECT_EQ(read->TargetPrinter, "Office Printer");
    EXPECT_TRUE(read->PrinterOptions() == documentation->PrinterOptions());
    TOutputConfiguration* readPrint = read->Outputer(0);
    EXPECT_TRUE(readPrint->IsDefault);
    EXPECT_EQ(readPrint->VariantName, "Assembly A");
    EXPECT_EQ(readPrint->DocumentPath, Sch->FullPath());
    EXPECT_TRUE(readPrint->PageOptionsSet);
    EXPECT_TRUE(readPrint->PageOptions == print->PageOptions);
    ASSERT_EQ(readPrint->ParameterCount(), 3);
    ASSERT_TRUE(readPrint->FindParameter("OutputConfigurationParameter1")) << "a name stored empty";
    EXPECT_EQ(readPrint->FindParameter("OutputConfigurationParameter1")->Value, "unnamed");
    ASSERT_TRUE(readPrint->FindParameter("Long"));
    EXPECT_EQ(readPrint->FindParameter("Long")->Value.size(), 300) << "kept whole";
    EXPECT_EQ(loaded->Outputs().GetOutputGroup(0)->Outputer(0)->Name, "My Netlist");
    EXPECT_EQ(loaded->Outputs().GetOutputGroup(5)->OutputerCount(), 1);
    const TMemIniFile written(Project->GetFullPath());
    EXPECT_TRUE(written.ReadString("OutputGroup3", "PageOptions1", "")
                    .startsWith("Record=PageOptions|CenterHorizontal=True|CenterVertical=False|"));
    EXPECT_TRUE(written.ReadString("OutputGroup3", "PageOptions1", "").contains("|PrintScale=1.25|"));
    EXPECT_EQ(written.ReadString("OutputGroup3", "PrinterOptions", ""),
              "Record=PrinterOptions|Copies=3|Duplex=1|TrueTypeOptions=3|Collate=1|PrintWhat=1");
}

TEST_F(ProjectOutputs, OutputGroupSectionsAsOtherFilesHoldThem) {
    Services.Add("Netlist", "SCH", 0, {eOutputCanGenerateOutputFiles});
    Services.Add("Spice", "SCH", 1, {eOutputCanGenerateOutputFiles});
    Services.Add("Schematic Print", "SCH", 2, {eOutputCanGenerateMetaPages});
    const QString path =
        File("Other.PrjPcb",
             "[Design]\nVersion=1.0\n"
             // An unknown output is skipped; an output of another kind goes to its own group; a
             // second configuration of one output ends the section.
             "[OutputGroup1]\nName=Mine\nPrinterOptions=Copies=2\nOutputType1=Gone\nOutputName1=Old\n"
             "OutputType2=Spice\nOutputName2=Sim\nConfiguration2_Name1=\nConfiguration2_Item1=deck\n"
             "OutputType3=Spice\nOutputName3=Again\nOutputType4=Netlist\nOutputName4=Never\n"
             "[OutputGroup2]\nOutputType1=Netlist\nOutputName1=Net\nPageOptions1=PrintScale=3\n"
             "Configuration1_Name2=Skipped\n");
    const auto project = Load(path);
    TOutputGroup* simulator = project->Outputs().GetOutputGroup(1);
    ASSERT_EQ(simulator->OutputerCount(), 1);
    EXPECT_EQ(simulator->Outputer(0)->Name, "Sim");
    EXPECT_EQ(simulator->Name, "Simulator Outputs") << "completed after the sections";
    EXPECT_EQ(simulator->PrinterOptions().Copies, 2);
    ASSERT_EQ(simulator->Outputer(0)->ParameterCount(), 1);
    EXPECT_EQ(simulator->Outputer(0)->Parameter(0)->Name, "OutputConfigurationParameter1");
    TOutputGroup* netlist = project->Outputs().GetOutputGroup(0);
    ASSERT_EQ(netlist->OutputerCount(), 1);
    EXPECT_EQ(netlist->Outputer(0)->Name, "Net");
    EXPECT_FALSE(netlist->Outputer(0)->PageOptionsSet) << "a netlist has no pages";
    EXPECT_EQ(netlist->Outputer(0)->ParameterCount(), 0) << "the parameters start at 1";
    EXPECT_EQ(project->Outputs().GetOutputGroup(2)->OutputerCount(), 1) << "made and filled on first use";
}

// A project file whose group holds its "Composite" (as saved with the outputs' own names) lists
// it once after a load: the PDF prints' configuration is that one, not a second beside it.
TEST_F(ProjectOutputs, AStoredCompositeIsThePdfPrintConfigurationAndListedOnce) {
    Services.Add("Composite", "PCB", 2, {eOutputCanGenerateMetaPages});
    const QString path =
        File("Stored.PrjPcb", "[Design]\nVersion=1.0\n"
                              "[OutputGroup1]\nOutputType1=Composite\nOutputName1=Composite Drawing\n");
    const auto project = Load(path);
    TOutputGroup* group = project->Outputs().GetOutputGroup(2);
    ASSERT_EQ(group->OutputerCount(), 1);
    EXPECT_EQ(group->Outputer(0)->Name, "Composite Drawing");
    EXPECT_EQ(project->Outputs().GetSmartPdfPrints(), group->Outputer(0));
    project->SaveToFile(path);
    EXPECT_EQ(Load(path)->Outputs().GetOutputGroup(2)->OutputerCount(), 1) << "and once after a save";
}

class ProjectOutputsWithoutOutputJobs : public ProjectTest {};

TEST_F(ProjectOutputsWithoutOutputJobs, KeepTheStoredGroupsAsTheyAre) {
    const QString path =
        File("Kept.PrjPcb", "[Design]\nVersion=1.0\n[OutputGroup1]\nOutputType1=Netlist\nOutputName1=N\n");
    const auto project = Load(path);
    project->SaveToFile(path);
    EXPECT_EQ(TMemIniFile(path).ReadString("OutputGroup1", "OutputName1", ""), "N");
}
