// HDL documents in the hierarchy of a compiled schematic project, on the real analyser
// module and sheets of the fake schematic editor: sheet symbols whose child is a VHDL or
// Verilog file get the physical document of the unit elaborated for their placement
// (numbered 1 and 2), the instances inside it their own, a primitive instance none, and a
// placement without a unit none.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/tests/HdlPlacements.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeSchEditor.h"

using namespace atlasdesk;

namespace {

// The fixture sets the scene in its constructor: the analyser module, sheet files served by the
// fake schematic editor, and document kinds that let the project take VHDL and Verilog sources.
// The destructor undoes it in turn, releasing the project before the analyser binding is switched
// back.
class HdlHierarchy : public project_testing::ProjectTest {
protected:
    HdlHierarchy() {
        hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->DocumentKinds[QStringLiteral("VHD")] = QStringLiteral("VHDL");
        // HDL files are sources a schematic places, as the editor's kinds say.
        Env.Client->DocumentKinds[QStringLiteral("V")] = QStringLiteral("VERILOG");
        for (const char* kind : {"VHDL", "VERILOG"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {"PCBSource"}));
    }
    ~HdlHierarchy() override {
        // The violation manager is reached through the project, so the violations have to be
        // cleared before the reset. Project is null when a test stops before its first load.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        hdl_binding_testing::UseInstalledAnalyserModule();
    }
    // X is the symbol's right edge: 200 gives bounds from 100 to 200, so symbols at 200, 500 and
    // 800 stay apart. The name goes in twice, as the designator text and behind ID_ in the unique
    // id, which the test later expects on the physical document.
    static QString Symbol(const QString& Name, const QString& File, int X) {
        return QStringLiteral(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "ID_%1",
            "at": [%3, 100], "bounds": [%4, 0, %3, 200], "entries": []})")
            .arg(Name, File)
            .arg(X)
            .arg(X - 100);
    }
    // Held by the fixture rather than the test body, so that the destructor still cleans up when a
    // failed ASSERT leaves the test early.
    std::unique_ptr<TProject> Project;
};

// The same placements in Verilog.
constexpr char cVerilogCpuPlacements[] = R"(
module alu(input a); endmodule
module cpu(input a); alu U_ALU(a); prim U_PRIM(a); endmodule
module X_3V3_Top(input a); cpu U_CPU(a); cpu U_CPU2(a); endmodule
)";

// One schematic is compiled twice over, first on the VHDL source and then on the Verilog one, with
// the same expectations for both. Both sources place U_CPU and U_CPU2 but not U_GPU, which gives
// the sheet one symbol without a unit.
TEST_F(HdlHierarchy, SheetSymbolsOnAnHdlFileGetTheirUnitsAndTheInstancesBelow) {
    struct TLanguage {
        const char* File;
        const char* Source;
        // The object kind the logical document must have, which tells the two languages apart
        // after the load.
        int32_t Kind;
    };
    for (const TLanguage& language : {TLanguage{"cpu.vhd", cCpuPlacements, eIdDocumentVHDL},
                                      TLanguage{"cpu.v", cVerilogCpuPlacements, eIdDocumentVERILOG}}) {
        SCOPED_TRACE(language.File);
        const QString file = QLatin1String(language.File);
        File(file, language.Source);
        // The sheet's name ties the schematic to the source: "3V3 Top" as an HDL identifier is
        // X_3V3_Top, the unit that places the two cpus. Renaming either side alone would break the
        // match.
        File(QStringLiteral("3V3 Top.SchDoc"),
             QStringLiteral(R"({"objects": [%1, %2, %3]})")
                 .arg(Symbol(u"U_CPU"_qs, file, 200), Symbol(u"U_CPU2"_qs, file, 500),
                      Symbol(u"U_GPU"_qs, file, 800))
                 .toUtf8());
        // The second round reuses the sheet's name with symbols that point at cpu.v, so the first
        // project and the sheets held by the fake editor go before the new load. In the first
        // round there is no project yet.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Sch->Sheets.clear();
        Project = Load(File(QStringLiteral("P.PrjPcb"), (u"[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n"
                                                         "[Document1]\r\nDocumentPath=3V3 Top.SchDoc\r\n"
                                                         "[Document2]\r\nDocumentPath="_qs +
                                                         file + u"\r\n"_qs)
                                                            .toUtf8()));
        bool cancelled = false;
        ASSERT_TRUE(Project->Compile(2, nullptr, cancelled));
        TSourceDocument* top = Project->TopLevelPhysicalDocument;
        ASSERT_TRUE(top);
        EXPECT_EQ(top->FileName(), u"3V3 Top.SchDoc"_qs);
        // Stays null when the project holds no logical document of the HDL file, which the ASSERT
        // below turns into a failure before the pointer is used.
        TSourceDocument* cpuLogical = nullptr;
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (document->FileName() == file) cpuLogical = document;
        ASSERT_TRUE(cpuLogical);
        EXPECT_EQ(cpuLogical->ObjectId, language.Kind);
        EXPECT_TRUE(dynamic_cast<TDocumentAbstractHDL*>(cpuLogical));

        // The top's symbols: U_CPU and U_CPU2 each get the unit placed under that name.
        QStringList placed;
        // Gathers the children of all symbols, so that the insides of each cpu can be checked
        // after the walk over the top sheet.
        std::vector<TSourceDocument*> cpus;
        for (int32_t s = 0; s < top->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(top->SheetSymbols.GetItem(s));
            // Each symbol becomes one text row, such as "U_CPU: U_CPU#1". A symbol without
            // children leaves just its name and colon, so a missing child and an unwanted one both
            // show in a single comparison.
            QString row = symbol->LogicalDesignator + u':';
            for (int32_t c = 0; c < symbol->ChildSheets.GetCount(); ++c) {
                auto* child = static_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(c));
                row += QStringLiteral(" %1#%2").arg(child->PhysicalInstanceName).arg(child->InstanceNumber);
                EXPECT_TRUE(child->IsPhysical);
                // Both placements share the one logical document of the source file; what sets
                // them apart is the instance name, the number and the unique id taken from their
                // symbol.
                EXPECT_EQ(child->LogicalDocument, cpuLogical);
                EXPECT_EQ(child->PhysicalDocumentParent, top);
                EXPECT_EQ(child->PhysicalInstanceUniqueId, u"ID_"_qs + symbol->LogicalDesignator);
                // The source declares three units, yet the child must hold the placed one alone. A
                // Verilog module is listed under VHDLEntities as well, so the check serves both
                // languages.
                ASSERT_EQ(child->VHDLEntities.GetCount(), 1) << "only the placed unit is read";
                EXPECT_EQ(static_cast<TVHDLEntity*>(child->VHDLEntities.GetItem(0))->Name, u"cpu"_qs);
                cpus.push_back(child);
            }
            placed << row;
        }
        // Sorting frees the comparison from the order of the symbols. U_CPU2 comes ahead of U_CPU
        // because the character 2 sorts before the colon.
        placed.sort();
        EXPECT_EQ(placed, (QStringList{u"U_CPU2: U_CPU2#2"_qs, u"U_CPU: U_CPU#1"_qs, u"U_GPU:"_qs}))
            << "no unit is elaborated for U_GPU: no child";
        // The two alus are physical documents as well, but they do not raise this count: it stays
        // at one for each placed cpu.
        EXPECT_EQ(cpuLogical->PhysicalDocumentCount, 2);

        // Inside each cpu: U_ALU gets its unit, the primitive U_PRIM none.
        ASSERT_EQ(cpus.size(), 2u);
        for (TSourceDocument* cpu : cpus) {
            SCOPED_TRACE(cpu->PhysicalInstanceName.toStdString());
            ASSERT_EQ(cpu->ChildDocuments.GetCount(), 1);
            auto* alu = static_cast<TSourceDocument*>(cpu->ChildDocuments.GetItem(0));
            EXPECT_EQ(alu->PhysicalInstanceName, u"U_ALU"_qs);
            EXPECT_EQ(alu->PhysicalDocumentParent, cpu);
            // A part leads to a child sheet when a unit was elaborated for it: U_ALU must point at
            // the very document found among the children, U_PRIM at null.
            for (int32_t p = 0; p < cpu->Parts.GetCount(); ++p) {
                auto* part = static_cast<TPart*>(cpu->Parts.GetItem(p));
                EXPECT_EQ(part->ChildProjectSheet,
                          part->LogicalDesignator == QLatin1String("U_ALU") ? alu : nullptr)
                    << part->LogicalDesignator.toStdString();
            }
        }
        // Every physical document is one of the compiled project's, each once.
        std::set<TSourceDocument*> physical(Project->PhysicalDocuments.begin(),
                                            Project->PhysicalDocuments.end());
        // The set drops repeats, so equal sizes prove that no document is listed twice. The total
        // is 1 top + 2 cpus + 2 alus = 5.
        EXPECT_EQ(physical.size(), Project->PhysicalDocuments.size());
        EXPECT_EQ(physical.size(), 5u) << "the top, two cpus and their alus";
        for (TSourceDocument* cpu : cpus)
            EXPECT_TRUE(physical.count(cpu));

        // A second compile builds the same hierarchy again.
        ASSERT_TRUE(Project->Compile(2, nullptr, cancelled));
        // Documents left over from the first compile would push these numbers above 5 and 2. The
        // logical document is still read here, while the physical pointers collected in cpus
        // belong to the first compile and are not touched again.
        EXPECT_EQ(Project->PhysicalDocuments.size(), 5u);
        EXPECT_EQ(cpuLogical->PhysicalDocumentCount, 2);
    }
}

} // namespace
