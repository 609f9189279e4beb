// FPGA and core projects as HDL projects: their kinds, actions, levels and file keys; the
// analysis order from the units each file declares and uses; and whole compiles on the
// real analyser module and sheets of the fake schematic editor: netlists in the output
// folder, leaves analysed first, testbenches first and never read, a failing netlist, the
// framed output lines, and a chain of 500 files analysed at most twice each.
#include <gtest/gtest.h>

#include <QDir>

#include "atlasdesk/model/HDLNetlistWriters.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/CoreProject.h"
#include "atlasdesk/projects/FPGAProject.h"
#include "atlasdesk/projects/tests/HdlProjectTestSupport.h"
#include "platform/IniFiles.h"

using namespace atlasdesk;

namespace {

using project_testing::HdlProjectTest;

// One table drives both project classes through the same checks, so a difference between them
// shows either in the table or in a comparison with c.Kind.
TEST(HdlProjectKinds, KindsActionsLevelsAndOutputFolder) {
    struct TCase {
        int32_t Kind;
        const char* ClassName;
        QStringList Listed;
        QStringList Accepted;
    };
    // Listed is compared exactly, order included. Accepted mixes upper and lower case to show that
    // the kind check ignores case.
    const TCase cases[] = {
        {eIdProjectFPGA,
         "TFPGAProject",
         {"SCH", "VHDL", "VERILOG", "CUPL", "CORVANE", "C"},
         {"SCH", "vhdl", "Verilog", "CORVANE", "c"}},
        {eIdProjectCore, "TCoreProject", {"SCH", "VHDL", "VERILOG", "C"}, {"sch", "VHDL", "VERILOG", "C"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ClassName);
        // The factory returns the base type, so the model class name is what proves that the kind
        // number led to the right class.
        std::unique_ptr<TProject> project = CreateProjectOfKind(c.Kind);
        EXPECT_EQ(project->ModelClass().Name, QLatin1String(c.ClassName));
        const TStringList& kinds = project->GetCompileSourceKinds();
        QStringList listed;
        for (int i = 0; i < kinds.Count(); ++i)
            listed << kinds[i];
        EXPECT_EQ(listed, c.Listed);
        for (const QString& kind : c.Accepted)
            EXPECT_TRUE(project->IsCompileSourceKind(kind)) << kind.toStdString();
        // CUPL is listed by FPGA projects and still refused; Corvane only FPGA projects take.
        EXPECT_FALSE(project->IsCompileSourceKind(QStringLiteral("CUPL")));
        EXPECT_FALSE(project->IsCompileSourceKind(QStringLiteral("PCB")));
        EXPECT_EQ(project->IsCompileSourceKind(QStringLiteral("CORVANE")), c.Kind == eIdProjectFPGA);

        // Probing 0 to 39 and comparing the full list makes an action that is wrongly supported
        // fail the test just as a missing one does.
        QList<int32_t> supported;
        for (int32_t action = 0; action < 40; ++action)
            if (project->SupportsAction(action)) supported << action;
        EXPECT_EQ(supported, (QList<int32_t>{0, 1, 2, 5, 6, 7, 8, 14, 15, 16, 17, 18, 22, 24, 26, 27, 28}));
        // The loop walks the numeric range between the two enumerators, both included, so a kind
        // inserted between them is checked here as well.
        for (int32_t kind = eError_MultipleNamesForNet; kind <= eError_NetParameterInvalidValue; ++kind)
            EXPECT_EQ(project->ErrorLevel(kind), eErrorLevelNoReport) << kind;
        EXPECT_EQ(project->GetHierarchyModeForCompile(), eFlatten_Hierarchical);

        // The default folder has to be read before OutputPath is set. After that the relative
        // "out/hdl" is resolved against the project file's folder, giving "/designs/chip/out/hdl".
        project->FullPath = QStringLiteral("/designs/chip/Chip.PrjFpg");
        EXPECT_EQ(project->GetOutputPath(), u"/designs/chip/ProjectOutputs"_qs);
        project->OutputPath = QStringLiteral("out/hdl");
        EXPECT_EQ(project->GetOutputPath(), u"/designs/chip/out/hdl"_qs);
    }
    TFPGAProject fpga;
    // These two kinds are fatal for a newly made FPGA project, in contrast to the range above,
    // which goes unreported.
    EXPECT_EQ(fpga.ErrorLevel(eError_AutoAssignedPin), eErrorLevelFatal);
    EXPECT_EQ(fpga.ErrorLevel(eError_UnDesignatedPart), eErrorLevelFatal);
    EXPECT_FALSE(fpga.AllowPortNetNames);
    EXPECT_TRUE(fpga.AllowSheetEntryNetNames);
    EXPECT_TRUE(fpga.NameNetsHierarchically);
}

TEST(HdlProjectKinds, OutputNamesThatWouldLeaveTheFolderAreRefused) {
    // An accepted name has to be one plain folder name. Empty and "." would mean the output folder
    // itself, ".." its parent, and separators of either style or a drive would lead elsewhere.
    for (const char* name : {"", ".", "..", "../up", "a/b", "a\\b", "C:", "/abs"})
        EXPECT_FALSE(IsSafeOutputName(QLatin1String(name))) << name;
    // Spaces and a dot inside a name are fine; "v1.2" shows that a dot alone is no ground for
    // refusal.
    for (const char* name : {"Board", "My Config", "v1.2"})
        EXPECT_TRUE(IsSafeOutputName(QLatin1String(name))) << name;
    TFPGAProject project;
    project.FullPath = QStringLiteral("/designs/chip/Chip.PrjFpg");
    QStringList files;
    // A refused name leaves the list empty instead of giving paths outside the output folder, and
    // generation under such a name returns false.
    project.GetGeneratedHDLFilenames(QStringLiteral("../../etc"), &files);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_FALSE(project.GenerateHDL(QStringLiteral("../out")));
}

TEST(HdlUnits, ScanFindsWhatOrdersAnalysis) {
    // The text packs several cases together: a unit named in a comment, a use from a library other
    // than work, one entity used twice in different case and once with an architecture name, a
    // package with its body, and an architecture whose entity is in another file.
    const THdlFileUnits vhdl = ScanVhdlUnits(QStringLiteral(R"(
        library ieee; use ieee.std_logic_1164.all;
        use work.Types.all;  -- entity work.Ignored in a comment
        entity Top is port (a : in bit); end entity Top;
        architecture rtl of Top is begin
          U1 : entity work.Child port map (a);
          U2 : entity work.child(rtl) port map (a);
        end architecture rtl;
        package Helpers is end package;
        package body Helpers is end;
        architecture other of Elsewhere is begin end;
    )"));
    // Names come back in upper case and once each. HELPERS is not repeated for its package body.
    EXPECT_EQ(vhdl.Declared, (QStringList{"TOP", "HELPERS"}));
    // CHILD stands once for its two uses. ELSEWHERE counts as used because an architecture needs
    // its entity analysed first, while TOP is absent since this same file declares it. The ieee
    // package is absent too.
    EXPECT_EQ(vhdl.Used, (QStringList{"TYPES", "CHILD", "ELSEWHERE"}));
    // Modules named in line or block comments are not declared. The instance "sub u(a)" adds no
    // use, so Verilog files put no ordering demands on one another.
    const THdlFileUnits verilog =
        ScanVerilogUnits(QStringLiteral("// module Fake\nmodule counter(input a); sub u(a); endmodule\n"
                                        "/* module Hidden */ module sub(input a); endmodule"));
    EXPECT_EQ(verilog.Declared, (QStringList{"COUNTER", "SUB"}));
    EXPECT_TRUE(verilog.Used.isEmpty());
}

// Repeated passes over the walk, each appending every file whose used units are all
// declared by files appended before: the order that the pass-free ordering must give.
std::vector<int32_t> OrderByPasses(const std::vector<THdlFileUnits>& Units) {
    std::vector<int32_t> order;
    QStringList known;
    std::vector<bool> listed(Units.size());
    // Units that no file declares must not hold a file back, so the declarations are gathered
    // before the first pass.
    QStringList declaredAnywhere;
    for (const THdlFileUnits& u : Units)
        declaredAnywhere << u.Declared;
    // A file can become ready within the pass that listed its unit. In the "mixed" case the first
    // pass takes B and then C, while A and D wait; the second takes A and then D, giving 1, 2, 0,
    // 3. The loop ends with the first pass that adds nothing.
    for (bool added = true; added;) {
        added = false;
        for (size_t i = 0; i < Units.size(); ++i) {
            if (listed[i]) continue;
            // A file with no used units is ready at once, because all_of is true on an empty
            // range.
            const bool ready = std::all_of(Units[i].Used.begin(), Units[i].Used.end(), [&](const QString& U) {
                return known.contains(U) || !declaredAnywhere.contains(U);
            });
            if (!ready) continue;
            listed[i] = true;
            order.push_back(int32_t(i));
            known << Units[i].Declared;
            added = true;
        }
    }
    // What remains is in a cycle or depends on one. It is appended in walk order, so the result
    // still holds each index exactly once: with A and B using each other and C free, the order is
    // 2, 0, 1.
    for (size_t i = 0; i < Units.size(); ++i)
        if (!listed[i]) order.push_back(int32_t(i));
    return order;
}

TEST(HdlUnits, AnalysisOrderEqualsRepeatedPassesWithoutThem) {
    using U = THdlFileUnits;
    struct TCase {
        const char* Name;
        std::vector<U> Units;
        std::vector<int32_t> Expected;
    };
    const TCase cases[] = {
        {"independent files keep the walk", {U{{"A"}, {}}, U{{"B"}, {}}, U{{"C"}, {}}}, {0, 1, 2}},
        {"a leaf walked first", {U{{"LEAF"}, {}}, U{{"MID"}, {"LEAF"}}, U{{"TOP"}, {"MID"}}}, {0, 1, 2}},
        {"a leaf walked last", {U{{"TOP"}, {"MID"}}, U{{"MID"}, {"LEAF"}}, U{{"LEAF"}, {}}}, {2, 1, 0}},
        {"mixed", {U{{"A"}, {"C"}}, U{{"B"}, {}}, U{{"C"}, {"B"}}, U{{"D"}, {"A", "B"}}}, {1, 2, 0, 3}},
        {"a unit nobody declares", {U{{"A"}, {"IEEE_THING"}}, U{{"B"}, {"A"}}}, {0, 1}},
        {"a cycle comes last", {U{{"A"}, {"B"}}, U{{"B"}, {"A"}}, U{{"C"}, {}}}, {2, 0, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The literal order pins the result down, and the comparison after it ties the same result
        // to the slow reference. A change to the ordering has to satisfy both.
        EXPECT_EQ(AnalysisOrder(c.Units), c.Expected);
        EXPECT_EQ(AnalysisOrder(c.Units), OrderByPasses(c.Units));
    }
}

// ---------------------------------------------------------------- whole compiles

constexpr char cAlu[] = "entity alu is port (a : in bit); end;\narchitecture rtl of alu is begin end;\n";

TEST_F(HdlProjectTest, OnlySchematicsAreWrittenAsNetlistsAndElaboratedOnly) {
    // The sheets hold one port each and no symbols, so neither refers to the other.
    File(QStringLiteral("Top.SchDoc"),
         QStringLiteral(R"({"objects": [%1]})").arg(Port(u"CLK"_qs, 0)).toUtf8());
    File(QStringLiteral("Sub.SchDoc"), QStringLiteral(R"({"objects": [%1]})").arg(Port(u"X"_qs, 0)).toUtf8());
    Project = Load(ProjectFile(u"Chip.PrjFpg"_qs, {u"Top.SchDoc"_qs, u"Sub.SchDoc"_qs}), eIdProjectFPGA);
    ASSERT_TRUE(CompileWhole());
    const QString outputs = Folder + u"/ProjectOutputs/"_qs;
    EXPECT_TRUE(QFileInfo::exists(outputs + u"Top.VHD"_qs));
    EXPECT_TRUE(QFileInfo::exists(outputs + u"Sub.VHD"_qs));
    // No HDL document: before reading, "work" is only elaborated; the hierarchy's analysis
    // then reads each netlist once.
    QStringList analysed = Compiler->Analysed;
    // The two netlists do not depend on each other, so the names are sorted and their relative
    // order is left open. A netlist analysed twice would still fail the comparison.
    analysed.sort();
    EXPECT_EQ(analysed, (QStringList{"Sub.VHD", "Top.VHD"}));
    EXPECT_GE(Compiler->Elaborations, 2);
}

TEST_F(HdlProjectTest, TopDownDocumentsAnalyseLeavesFirstAndTestbenchesComeFirstUnread) {
    // The dependencies run from top to cpu to alu, the reverse of the order needed for analysis.
    File(u"alu.vhd"_qs, cAlu);
    File(u"cpu.vhd"_qs, "entity cpu is port (a : in bit); end;\n"
                        "architecture rtl of cpu is begin U : entity work.alu port map (a); end;\n");
    File(u"top.vhd"_qs, "entity top is port (a : in bit); end;\n"
                        "architecture rtl of top is begin U : entity work.cpu port map (a); end;\n");
    File(u"bench.VHDTST"_qs, "entity bench is end;\narchitecture t of bench is begin end;\n");
    // The project lists top before cpu before alu, with the testbench third. Listing order
    // therefore cannot pass for analysis order, and the testbench has to move to reach the front.
    Project = Load(
        ProjectFile(u"Chip.PrjFpg"_qs, {u"top.vhd"_qs, u"cpu.vhd"_qs, u"bench.VHDTST"_qs, u"alu.vhd"_qs}),
        eIdProjectFPGA);
    ASSERT_TRUE(CompileWhole()) << OutputLines().join(u'\n').toStdString();
    // The analysis of the whole design walks leaves first, both times.
    EXPECT_EQ(Compiler->Analysed,
              (QStringList{"alu.vhd", "cpu.vhd", "top.vhd", "alu.vhd", "cpu.vhd", "top.vhd"}));
    const QStringList order = [&] {
        QStringList names;
        for (TSourceDocument* document : Project->LogicalDocuments())
            names << document->FileName();
        return names;
    }();
    // Only the testbench changes place among the logical documents. The others keep the order of
    // the project file, so the leaves-first order belongs to analysis and not to this list.
    EXPECT_EQ(order.value(0), u"bench.VHDTST"_qs);
    EXPECT_EQ(order.mid(1), (QStringList{"top.vhd", "cpu.vhd", "alu.vhd"}));
    for (TSourceDocument* document : Project->CompiledDocuments)
        EXPECT_NE(document->FileName(), u"bench.VHDTST"_qs) << "a testbench is never read";
    EXPECT_EQ(Project->CompiledDocuments.size(), 3u);

    // The output pane: framed, with the project's path.
    const QString frame(78, u'-');
    const QStringList lines = OutputLines();
    // The opening block takes three lines and itself ends in a frame. Requiring a fourth keeps
    // that frame from being mistaken for the closing one.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{frame, u"Compiling Project "_qs + Project->GetFullPath(), frame}));
    EXPECT_EQ(lines.last(), frame);
}

TEST_F(HdlProjectTest, ANetlistThatFailsToAnalyseFailsTheCompileWithItsMessages) {
    // The replacement writer puts a broken port list into whatever netlist it is asked for, so the
    // error comes from the real analyser. The file alu.vhd itself is valid.
    SetVHDLNetlistWriter([](const InterfacePtr<IDocument>&, const QString& FileName) {
        testing_support::WriteFile(FileName, "entity broken is port (; end;\n");
    });
    File(u"alu.vhd"_qs, cAlu);
    File(u"Top.SchDoc"_qs,
         QStringLiteral(R"({"objects": [%1]})").arg(Symbol(u"U_ALU"_qs, u"alu.vhd"_qs, 200)).toUtf8());
    Project = Load(ProjectFile(u"Chip.PrjFpg"_qs, {u"Top.SchDoc"_qs, u"alu.vhd"_qs}), eIdProjectFPGA);
    EXPECT_FALSE(CompileWhole());
    // The writer is set through a free function and would outlast this test. It is taken out
    // straight after the compile, before an ASSERT could leave the test early.
    SetVHDLNetlistWriter(nullptr);
    auto* hdl = dynamic_cast<TAbstractVHDLProject*>(Project.get());
    ASSERT_TRUE(hdl);
    EXPECT_TRUE(hdl->HdlCompileFailed);
    EXPECT_TRUE(Project->CompiledDocuments.empty()) << "nothing is read after a failed analysis";
    const QStringList lines = OutputLines();
    // Only the words "syntax error" are looked for, so the rest of the analyser's message may
    // change without breaking the test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& Line) {
        return Line.contains(QLatin1String("syntax error"));
    })) << lines.join(u'\n').toStdString();
}

// Entity e0 uses e1, e1 uses e2, and so on to e499, which uses nothing. Listed from e0 down, this
// is the worst order for repeated passes: each pass would release a single file.
TEST_F(HdlProjectTest, AChainOf500FilesListedTopDownIsAnalysedAtMostTwicePerFile) {
    constexpr int cFiles = 500;
    QStringList documents;
    for (int i = 0; i < cFiles; ++i) {
        const QString name = QStringLiteral("e%1").arg(i);
        QString text =
            QStringLiteral("entity %1 is port (a : in bit); end;\narchitecture rtl of %1 is begin\n")
                .arg(name);
        // The last file gets no instance, which makes it the leaf; otherwise it would name e500,
        // which is not written.
        if (i + 1 < cFiles) text += QStringLiteral("  U : entity work.e%1 port map (a);\n").arg(i + 1);
        text += QStringLiteral("end;\n");
        // Only the part after the last slash is kept, so the project file lists bare names such as
        // "e0.vhd".
        documents << File(name + u".vhd"_qs, text.toUtf8()).section(u'/', -1);
    }
    Project = Load(ProjectFile(u"Chain.PrjFpg"_qs, documents), eIdProjectFPGA);
    ASSERT_TRUE(CompileWhole()) << OutputLines().mid(0, 20).join(u'\n').toStdString();
    QHash<QString, int> calls;
    for (const QString& file : Compiler->Analysed)
        ++calls[file];
    // 500 distinct names mean that no file was left out. With the limit of two below, the whole
    // compile makes between 500 and 1000 analyses.
    EXPECT_EQ(calls.size(), cFiles);
    for (auto it = calls.begin(); it != calls.end(); ++it)
        EXPECT_LE(it.value(), 2) << it.key().toStdString();
    EXPECT_EQ(Compiler->Analysed.value(0), u"e499.vhd"_qs) << "the leaf first";
}

TEST_F(HdlProjectTest, CodeDocumentsAreGeneratedByTheGeneratorOfTheirKindAndAnalysed) {
    // The fixture does not register the extension C, so it is added here before the project is
    // loaded with filter.c in it.
    Env.Client->DocumentKinds[QStringLiteral("C")] = QStringLiteral("C");
    File(u"alu.vhd"_qs, cAlu);
    File(u"filter.c"_qs, "int filter(int x) { return x; }\n");
    Project = Load(ProjectFile(u"Chip.PrjFpg"_qs, {u"alu.vhd"_qs, u"filter.c"_qs}), eIdProjectFPGA);
    auto* hdl = dynamic_cast<TAbstractVHDLProject*>(Project.get());
    ASSERT_TRUE(hdl);
    // The C file is in the project, but being listed is not enough to require generation.
    EXPECT_FALSE(hdl->RequiresHDLGeneration()) << "no sheet places a code symbol";
    QStringList generatedFor;
    // The generator is registered under "c" although the document's kind is "C", so this also
    // checks that case does not matter. The lambda refers to local variables, so the previous
    // generator must be put back before the test ends.
    const THDLGenerator previous = SetHDLGenerator(
        u"c"_qs, [&](TAbstractVHDLProject& Owner, TSourceDocument& Document, const QString& Name) {
            generatedFor << Document.FileName() + u' ' + Name;
            const QString file = Owner.GetOutputPath() + u'/' + Name + u"/filter_entity.vhd"_qs;
            QDir().mkpath(QFileInfo(file).path());
            testing_support::WriteFile(file, "entity filter_entity is port (x : in bit); end;\n"
                                             "architecture rtl of filter_entity is begin end;\n");
            // Writing the file is not enough: the generator reports it to its project, and the
            // checks below expect the reported file to be analysed.
            Owner.AddGeneratedHdlFile(file);
            return true;
        });
    Env.Client->DocumentKinds[QStringLiteral("VHD")] = QStringLiteral("VHDL");
    // GenerateHDL is called directly and not through CompileWhole, so the list is cleared by hand.
    Compiler->Analysed.clear();
    EXPECT_TRUE(hdl->GenerateHDL(u"Board"_qs));
    EXPECT_EQ(generatedFor, (QStringList{"filter.c Board"}));
    EXPECT_TRUE(Compiler->Analysed.contains(u"filter_entity.vhd"_qs))
        << Compiler->Analysed.join(u' ').toStdString();
    // indexOf finds the first occurrence, so equality with the last index shows that the generated
    // file was analysed once and at the very end.
    EXPECT_EQ(Compiler->Analysed.indexOf(u"filter_entity.vhd"_qs), Compiler->Analysed.size() - 1)
        << "generated files after the design's own";
    // A generator that fails fails the generation, and nothing is analysed for it.
    SetHDLGenerator(u"C"_qs, [](TAbstractVHDLProject&, TSourceDocument&, const QString&) { return false; });
    // The failing generator replaces the one above under "C", and its false result becomes the
    // result of the whole generation.
    EXPECT_FALSE(hdl->GenerateHDL(u"Board"_qs));
    // Held updates refuse a generation.
    Project->BeginUpdate();
    // The failing generator is still in place here, so this call returns false while updates are
    // held. EndUpdate then balances BeginUpdate before the fixture destroys the project.
    EXPECT_FALSE(hdl->GenerateHDL(u"Board"_qs));
    Project->EndUpdate();
    SetHDLGenerator(u"C"_qs, previous);
}

TEST_F(HdlProjectTest, CoreProjectKeepsModelsInArchiveAndMakesItsSymbolGenerator) {
    // The project file has no IncludeModelsInArchive key, so the value seen after loading comes
    // from the project's own default.
    const QString path = ProjectFile(u"Core.PrjCor"_qs, {u"alu.vhd"_qs});
    File(u"alu.vhd"_qs, cAlu);
    Project = Load(path, eIdProjectCore);
    EXPECT_TRUE(Project->IncludeModelsInArchive) << "a file without the key keeps the default";
    auto* core = dynamic_cast<TCoreProject*>(Project.get());
    ASSERT_TRUE(core);
    // The same call is made again after the compile, where it must succeed, so the pair shows that
    // the compile supplies the top-level document.
    EXPECT_FALSE(core->CreateSymbolGenerator()) << "no top-level document before a compile";
    Project->SaveToFile(path);
    TMemIniFile ini(path);
    // The fallback is an empty string, so "1" can only come from the saved file: saving writes the
    // key even when it holds the default. The ini object is created after the save in order to
    // read the new contents.
    EXPECT_EQ(ini.ReadString(u"Design"_qs, u"IncludeModelsInArchive"_qs, QString()), u"1"_qs);
    ASSERT_TRUE(CompileWhole());
    EXPECT_TRUE(core->CreateSymbolGenerator());
}

} // namespace
