// Configured outputs: their positions in the media of their group, the kinds they suit,
// the document kinds they match, and the generation scope that reaches the generator once
// however deeply it nests.
#include <gtest/gtest.h>

#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"

using namespace atlasdesk;
using outputs_testing::TGeneratorLog;
using outputs_testing::TOutputManagerScope;

namespace {

// "A1 B2" for the outputs enabled in the medium, in position order.
QString Positions(const TOutputGroup& Group, const QString& Medium) {
    // The position comes first in the pair, so the plain sort orders by position and falls back on
    // the name for equal ones.
    std::vector<std::pair<int32_t, QString>> held;
    // Position 0 means not enabled in the medium, and the condition drops it. With C at 1, A at 2
    // and B at 0 the text is "C1 A2".
    for (int32_t i = 0; i < Group.OutputerCount(); ++i)
        if (const int32_t p = Group.Outputer(i)->GetMediumPosition(Medium))
            held.emplace_back(p, Group.Outputer(i)->Name);
    std::sort(held.begin(), held.end());
    QStringList text;
    for (const auto& [position, name] : held)
        text << name + QString::number(position);
    return text.join(u' ');
}

} // namespace

TEST(OutputConfigurations, PositionsInAMediumStayUniqueAndRenumber) {
    // Declared before the groups and so destroyed after them; their configurations are built from
    // the predefined outputs it hands out.
    TOutputManagerScope scope;
    const TPredefinedOutput& print =
        scope.Add("Prints", "Print", eOutputCategory_Documentation, {eOutputCanGenerateMetaPages});
    // The steps run in order on one group, so After is the result of the steps so far, not of its
    // own step alone. Inserting or moving a step changes what the later ones must expect.
    struct TStep {
        const char* What;
        std::function<void(TOutputGroup&)> Do;
        const char* After;
    };
    const QString m = QStringLiteral("Publish To PDF");
    // Looks an output up by its index in the group, which follows the order of adding and does not
    // change with the position in a medium. Removing an output shifts the indices, so that step
    // comes last.
    const auto out = [](TOutputGroup& G, int i) { return G.Outputer(i); };
    const TStep steps[] = {
        {"enabled in order",
         [&](TOutputGroup& G) {
             for (int i = 0; i < 3; ++i)
                 out(G, i)->EnableIn(m);
         },
         "A1 B2 C3"},
        {"C moved to 1", [&](TOutputGroup& G) { out(G, 2)->SetMediumPosition(m, 1); }, "C1 A2 B3"},
        {"A disabled", [&](TOutputGroup& G) { out(G, 0)->DisableIn(m); }, "C1 B2"},
        {"C moved down to 2", [&](TOutputGroup& G) { out(G, 2)->SetMediumPosition(m, 2); }, "B1 C2"},
        {"A at 3, B out: the gap closes",
         [&](TOutputGroup& G) {
             // From "B1 C2", A goes in at 3 and gives "B1 C2 A3". Taking B out with position 0
             // then moves the others down to "C1 A2".
             out(G, 0)->SetMediumPosition(m, 3);
             out(G, 1)->SetMediumPosition(m, 0);
         },
         "C1 A2"},
        {"B enabled takes the first free", [&](TOutputGroup& G) { out(G, 1)->EnableIn(m); }, "C1 A2 B3"},
        {"removed from the group", [&](TOutputGroup& G) { G.RemoveOutputer(out(G, 0)); }, "C1 B2"},
    };
    TOutputGroup group(nullptr);
    for (const char* name : {"A", "B", "C"})
        group.AddOutputConfiguration(name, print);
    for (const TStep& step : steps) {
        step.Do(group);
        EXPECT_EQ(Positions(group, m).toStdString(), step.After) << step.What;
    }

    // Positions 1 and 3 held: a new output gets 2.
    TOutputGroup holes(nullptr);
    for (const char* name : {"A", "B", "C"})
        holes.AddOutputConfiguration(name, print);
    // Setting a position does not pull it down to the next free one: B stays at 3 with nothing at
    // 2. That leaves the hole EnableIn has to fill.
    holes.Outputer(0)->SetMediumPosition("PDF", 1);
    holes.Outputer(1)->SetMediumPosition("PDF", 3);
    holes.Outputer(2)->EnableIn("PDF");
    EXPECT_EQ(Positions(holes, "PDF"), "A1 C2 B3");
    // A medium renamed keeps who is enabled.
    holes.Outputer(0)->EnableIn("Publish To PDF");
    // Outputs are asked about a medium by its name, so a rename has to carry their entries over to
    // the new name. A was enabled under the old name and stays so under the new one, while B was
    // not and gains nothing.
    holes.RenameMedium(holes.FindMedium("Publish To PDF"), "Booklet");
    EXPECT_TRUE(holes.Outputer(0)->IsEnabledIn("Booklet"));
    EXPECT_FALSE(holes.Outputer(0)->IsEnabledIn("Publish To PDF"));
    EXPECT_FALSE(holes.Outputer(1)->IsEnabledIn("Booklet"));
    EXPECT_EQ(holes.FindMedium("Booklet")->Name, "Booklet");
}

TEST(OutputConfigurations, KindsMediaAndScopeTexts) {
    TOutputManagerScope scope;
    // The three kinds differ in what they can generate and in their module. The first and third
    // share the name "Schematic Print", so the class made for the third shows that "PCB" outweighs
    // the name.
    const TPredefinedOutput& print =
        scope.Add("Prints", "Schematic Print", eOutputCategory_Documentation, {eOutputCanGenerateMetaPages});
    const TPredefinedOutput& netlist =
        scope.Add("Files", "Netlist", eOutputCategory_Netlist, {eOutputCanGenerateOutputFiles});
    const TPredefinedOutput& pcbPrint = scope.Add(
        "PCB Print", "Schematic Print", eOutputCategory_Documentation, {eOutputCanGenerateMetaPages}, "PCB");
    TOutputGroup group(nullptr);
    EXPECT_TRUE(dynamic_cast<TOutputConfig_SCHPrint*>(group.AddOutputConfiguration("S", print)));
    EXPECT_TRUE(dynamic_cast<TOutputConfig_PCBPrint*>(group.AddOutputConfiguration("P", pcbPrint)))
        << "the module decides first";
    TOutputConfiguration* files = group.AddOutputConfiguration("N", netlist);
    EXPECT_FALSE(dynamic_cast<TOutputConfig_SCHPrint*>(files));

    // Suitability follows what the predefined output can generate: meta pages for the web, output
    // files for "Generate Files". The print and the netlist are each other's counterexample.
    EXPECT_FALSE(files->SuitsMedium(group.FindMedium("Publish To Web"))) << "no pages, no web";
    EXPECT_TRUE(files->SuitsMedium(group.FindMedium("Generate Files")));
    EXPECT_FALSE(group.Outputer(0)->SuitsMedium(group.FindMedium("Generate Files")));
    // A type text that is not known rules nothing out, whereas a null medium suits no output.
    EXPECT_TRUE(files->SuitsMediumType("Anything"));
    EXPECT_FALSE(files->SuitsMedium(nullptr));

    const struct {
        const char *A, *B;
        // Case does not matter, and EDITSCRIPT pairs with editscriptvbs in both directions. A
        // shared beginning is not enough in general: SCHLIB does not match SCH, nor EDITSCRIPTForm
        // EDITSCRIPT.
        bool Match;
    } kinds[] = {{"EDITSCRIPT", "EDITSCRIPTForm", false},
                 {"EDITSCRIPT", "editscriptvbs", true},
                 {"editscriptvbs", "EDITSCRIPT", true},
                 {"PCB", "pcb", true},
                 {"SCH", "SCHLIB", false}};
    for (const auto& k : kinds)
        EXPECT_EQ(DocumentKindMatches(k.A, k.B), k.Match) << k.A << " " << k.B;

    EXPECT_EQ(files->GetScopeText(), "[Project]") << "a netlist of the project";
    EXPECT_EQ(group.Outputer(0)->GetScopeText(), "All SCH Documents");
    EXPECT_EQ(group.Outputer(1)->GetScopeText(), "No PCB Documents");
    files->VariantName = "V1";
    EXPECT_EQ(files->GetFromText(), "") << "no project: the document path";
    // The group has no project, so the brackets for its name stay empty while the variant is still
    // named.
    EXPECT_EQ(files->GetSourceText(0), "Variant [V1] of Project []");
}

TEST(OutputConfigurations, NestedScopesReachTheGeneratorOnce) {
    TOutputManagerScope scope;
    // Done before "Report" is looked up: no Add call in this test supplies that output, and the
    // result of the lookup is dereferenced at once.
    scope.LoadRecordingGenerator();
    TGeneratorLog log;
    TOutputGroup group(nullptr);
    TOutputConfiguration* report =
        group.AddOutputConfiguration("Report One", *scope.Manager.FindPredefinedOutput("Report"));
    report->DocumentPath = "/designs/board.SchDoc";
    // Two begins take the depth to 2. The first end leaves 1, with the generator and the path
    // still in place; the second reaches 0, which releases the generator and clears the path. A
    // third end must leave 0 and not go to -1.
    report->BeginGeneration();
    report->BeginGeneration();
    EXPECT_TRUE(report->Generator);
    report->EndGeneration();
    EXPECT_EQ(report->DocumentPath, "/designs/board.SchDoc") << "cleared only at the outermost end";
    EXPECT_TRUE(report->Generator);
    report->EndGeneration();
    EXPECT_FALSE(report->Generator);
    EXPECT_EQ(report->DocumentPath, "");
    report->EndGeneration();
    EXPECT_EQ(report->GenerationDepth, 0) << "an end without a begin does nothing";
    // One Initialize call for two begins. It is given the bare file name, although DocumentPath
    // held the full path.
    EXPECT_EQ(log.Calls().filter("Initialize").join(u'|').toStdString(),
              "Initialize Report project=False document=board.SchDoc");
    // The configuration had no parameters: the generator's are read back, blank ones
    // skipped, their numbers kept.
    EXPECT_EQ(log.Calls().filter("Parameters").join(u'|').toStdString(), "BeginParameters|EndParameters");

    // The list keeps its parameters in name order.
    report->AddParameter("A", "Fail=False");
    report->AddParameter("B", "   ");
    report->AddParameter("C", "Pages=3");
    // Empties the log so that the index used below counts from this generation.
    log.Clear();
    report->BeginGeneration();
    // Has to come between begin and end, since the outermost end releases the generator whose
    // parameters are read.
    report->ReadGeneratorParameters();
    report->EndGeneration();
    // Skips the first three calls of the generation and takes the six of the parameter exchange.
    // The blank value is still handed to the generator; it is dropped on the way back.
    EXPECT_EQ(log.Calls().mid(3, 6).join(u'|').toStdString(),
              "BeginParameters|ClearParameters|AddParameter Fail=False|AddParameter    |AddParameter Pages=3|"
              "EndParameters");
    // Three values went out and two came back. The names A and C are replaced by numbered ones,
    // and the skipped blank keeps its number 2, so the second parameter is number 3.
    ASSERT_EQ(report->ParameterCount(), 2);
    EXPECT_EQ(report->Parameter(0)->Name.toStdString(), "OutputConfigurationParameter1");
    EXPECT_EQ(report->Parameter(1)->Name.toStdString(), "OutputConfigurationParameter3");
    EXPECT_EQ(report->Parameter(1)->Value.toStdString(), "Pages=3");
}

TEST(OutputConfigurations, AssignCopiesAtTheFirstFreePositionsAndSameSettingsCompares) {
    TOutputManagerScope scope;
    const TPredefinedOutput& print =
        scope.Add("Prints", "Print", eOutputCategory_Documentation, {eOutputCanGenerateMetaPages});
    TOutputGroup source(nullptr);
    TOutputConfiguration* a = source.AddOutputConfiguration("A", print);
    a->EnableIn("Publish To PDF");
    a->DocumentPath = "Board.SchDoc";
    a->VariantName = "Lite";
    a->IsDefault = true;
    a->PageOptions.PaperKind = "A3";
    a->AddParameter("Layers", "Top");
    TOutputGroup target(nullptr);
    // Takes position 1 of the PDF medium in the target group, so the copy cannot keep the position
    // it had in the source.
    target.AddOutputConfiguration("Held", print)->EnableIn("Publish To PDF");
    TOutputConfiguration* copy = target.AddOutputConfiguration("Old", print);
    // A parameter and a medium that the source lacks. Assign must replace both lists, not add to
    // them.
    copy->AddParameter("Stale", "x");
    copy->EnableIn("Publish To Web");
    copy->Assign(*a);
    // Holds although the PDF position is 1 in the source and 2 here, so positions are no part of
    // this comparison.
    EXPECT_TRUE(copy->SameSettings(*a));
    EXPECT_EQ(copy->GetMediumPosition("Publish To PDF"), 2) << "position 1 is held in this group";
    EXPECT_EQ(copy->GetMediumPosition("Publish To Web"), 0) << "the previous media are dropped";
    ASSERT_EQ(copy->ParameterCount(), 1);
    EXPECT_EQ(copy->Parameter(0)->Name.toStdString(), "Layers");
    copy->PageOptions.PaperKind = "a3";
    EXPECT_TRUE(copy->SameSettings(*a)) << "page options compare without case";
    copy->Name = "a";
    EXPECT_FALSE(copy->SameSettings(*a)) << "names compare exactly";
}

TEST(OutputConfigurations, TheCamKindsOfOutputs) {
    TOutputManagerScope scope;
    const struct {
        const char* Name;
        TOutputCategory Category;
        // The kind depends on the name, in any case, together with the category. "Test Points"
        // gives 4 in fabrication but 0 in assembly, where the longer name is needed, and a Gerber
        // in the report category gives 0 as well.
        int32_t Kind;
    } cases[] = {{"ODB", eOutputCategory_Fabrication, 1},
                 {"gerber", eOutputCategory_Fabrication, 2},
                 {"NC Drill", eOutputCategory_Fabrication, 3},
                 {"Test Points", eOutputCategory_Fabrication, 4},
                 {"Test Points For Assembly", eOutputCategory_Assembly, 4},
                 {"Test Points", eOutputCategory_Assembly, 0},
                 {"Gerber", eOutputCategory_Report, 0}};
    TOutputGroup group(nullptr);
    for (const auto& c : cases) {
        TOutputConfiguration* output =
            group.AddOutputConfiguration(c.Name, scope.Add("CAM", c.Name, c.Category, {}, "PCB"));
        // The message carries the category too, because "Test Points" stands in the table twice.
        EXPECT_EQ(GetCamOutputKind(*output), c.Kind) << c.Name << " " << int(c.Category);
    }
}
