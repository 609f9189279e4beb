// The library and database update options: their sections with the older keys, the
// components a rebuild gathers by library component, and what is selected for an update.
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

// The library manager as the tests set it: database components by design item id.
struct TUpdateLookupScope {
    QStringList DatabaseItems;
    TLibraryLookupFunction Previous;
    TUpdateLookupScope() {
        Previous = SetLibraryLookup([this](int32_t, const QString& Identifier, const QString& DesignItemId) {
            TLibraryLookup found;
            found.Found = !Identifier.isEmpty() || DatabaseItems.contains(DesignItemId);
            found.Library = Identifier;
            if (DatabaseItems.contains(DesignItemId)) found.TableName = QStringLiteral("Resistors");
            return found;
        });
    }
    ~TUpdateLookupScope() { SetLibraryLookup(Previous); }
};

namespace {

QStringList Keys(const TUpdateProjectOptions& Options) {
    QStringList keys;
    for (int32_t i = 0; i < Options.ComponentOptionsCount(); ++i)
        keys << Options.ComponentOptions(i)->Key() + (Options.ComponentOptions(i)->Update ? "" : " (off)");
    return keys;
}

} // namespace

class ProjectUpdateOptions : public ProjectTest {
public:
    TUpdateLookupScope Lookup;
};

TEST_F(ProjectUpdateOptions, SectionsReadWithTheirOlderKeysAndRoundTrip) {
    struct TCase {
        const char* Name;
        QString Section;
        QStringList Keys;
    };
    const std::vector<TCase> cases = {
        {"older keys: kind 2 from the library's file name, a table after it",
         "ComponentLibRef0=RES\nComponentLib0=C:\\Libs\\Misc.SchLib\nComponentDatabaseKeys0=R-10k\n"
         "ComponentLibRef1=CAP\nComponentLib1=C:\\Libs\\Parts.DbLib\nComponentTableName1="
         "Caps\nComponentUpdate1=0\n",
         {"Library Name And Type:Misc.SchLib:R-10k:RES",
          "Library Name And Type:Parts.DbLib/Caps:CAP:CAP (off)"}},
        {"kind Any with no identifier is taken; a full path without one stops the list",
         "ComponentLibIdentifierKind0=any\nComponentDesignItemID0=U1\nComponentSymbolReference0=MCU\n"
         "ComponentLibIdentifierKind1=Library Full Path\nComponentDesignItemID1=U2\n"
         "ComponentLibIdentifierKind2=Any\nComponentDesignItemID2=U3\n",
         {"Any::U1:MCU"}},
        {"a missing design item id stops the list",
         "ComponentLibIdentifierKind0=Any\nComponentSymbolReference0=X\n",
         {"Any::X:X"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path =
            File("U.PrjPcb", ("[Design]\nVersion=1.0\n[DatabaseUpdateOptions]\nSelectedOnly=1\n" + c.Section +
                              "[LibraryUpdateOptions]\n" + c.Section)
                                 .toUtf8());
        for (int round = 0; round < 2; ++round) {
            const auto project = Load(path);
            EXPECT_EQ(Keys(project->LibraryUpdateOptions()), c.Keys);
            EXPECT_EQ(Keys(project->DatabaseUpdateOptions()), c.Keys);
            EXPECT_TRUE(project->DatabaseUpdateOptions().SelectedOnly);
            EXPECT_FALSE(project->LibraryUpdateOptions().SelectedOnly);
            project->SaveToFile(path);
        }
    }

    // The library options' own values, parameters and models.
    auto project = MakeProject(Folder + "/L.PrjPcb");
    TLibraryUpdateProjectOptions& library = project->LibraryUpdateOptions();
    library.FullReplace = false;
    library.AddParameters = 2;
    library.GetOrAddParameterOptions("Value").Update = false;
    library.GetOrAddParameterOptions("VALUE");
    EXPECT_EQ(library.ParameterOptions.size(), 1u) << "one entry a name, any case";
    EXPECT_EQ(library.GetOrAddModelOptions("SCH", "Symbol"), nullptr);
    library.GetOrAddModelOptions("PCBLIB", "0805")->Update = false;
    library.GetOrAddModelOptions("SIM", "RES");
    library.GetOrAddModelTypeOptions("SIM").Update = false;
    project->SaveToFile(project->GetFullPath());
    {
        TMemIniFile file(project->GetFullPath());
        ASSERT_EQ(file.ReadString("LibraryUpdateOptions", "ModelType1", ""), "SIM");
        file.WriteString("LibraryUpdateOptions", "ModelType2", "SCH");
        file.WriteString("LibraryUpdateOptions", "ModelName2", "Symbol");
        file.WriteString("LibraryUpdateOptions", "ModelType3", "PCBLIB");
        file.WriteString("LibraryUpdateOptions", "ModelName3", "After");
        file.WriteBool("LibraryUpdateOptions", "ModelUpdate3", false);
        file.UpdateFile();
    }
    const auto loaded = Load(project->GetFullPath());
    const TLibraryUpdateProjectOptions& read = loaded->LibraryUpdateOptions();
    EXPECT_FALSE(read.FullReplace);
    EXPECT_EQ(read.AddParameters, 2);
    EXPECT_FALSE(read.IsParameterSelected("value"));
    EXPECT_TRUE(read.IsParameterSelected("Tolerance")) << "no entry: selected";
    EXPECT_FALSE(read.IsModelSelected("PCBLIB", "0805"));
    EXPECT_TRUE(read.IsModelSelected("PCBLIB", "0603"));
    EXPECT_FALSE(read.IsModelSelected("SIM", "RES")) << "its type is off";
    EXPECT_TRUE(read.IsModelSelected("SCH", "Symbol"));
    EXPECT_EQ(read.ModelTypeOptions.count("sch"), 0u) << "an SCH model is never read";
    EXPECT_FALSE(read.IsModelSelected("PCBLIB", "After")) << "the entries after it still are";
}

TEST_F(ProjectUpdateOptions, ARebuildCountsPlacementsAndSelectsByTheProjectsChoices) {
    auto project = MakeProject(Folder + "/R.PrjPcb");
    TSourceDocument* sheet = project->AddSourceDocument(File("a.SchDoc"));
    TSourceDocument* other = project->AddSourceDocument(File("b.SchDoc"));
    ASSERT_TRUE(sheet && other);
    auto part = [](TSourceDocument* Owner, const char* Designator, const char* Item, bool Selected) {
        auto p = std::make_unique<TPart>(Owner, QString::fromLatin1(Designator));
        p->LibIdentifierKind = eLibIdentifierKind_NameWithType;
        p->LibraryIdentifier = QStringLiteral("Misc.SchLib");
        p->DesignItemID = QString::fromLatin1(Item);
        p->SymbolReference = QStringLiteral("RES");
        p->Selected = Selected;
        return p;
    };
    const auto r1 = part(sheet, "R1", "R-10k", true), r2 = part(sheet, "R2", "R-10k", false),
               r3 = part(other, "R3", "R-10k", false), c1 = part(sheet, "C1", "C-1u", false);
    for (TPart* p : {r1.get(), r2.get(), c1.get()})
        sheet->Components.Add(p);
    other->Components.Add(r3.get());
    Lookup.DatabaseItems = {"C-1u"};

    TLibraryUpdateProjectOptions& options = project->LibraryUpdateOptions();
    options.GetOrAddComponentOptions(0, "", false, false, "OLD", "Gone");
    options.Rebuild(nullptr);
    ASSERT_EQ(options.ComponentOptionsCount(), 2) << "an entry no component references goes";
    TUpdateComponentOptions* resistor =
        options.FindComponentOptions(eLibIdentifierKind_NameWithType, "misc.schlib", "r-10k", "res");
    ASSERT_TRUE(resistor);
    ASSERT_EQ(resistor->References.size(), 2u);
    EXPECT_EQ(resistor->References[0].Count, 2);
    EXPECT_EQ(resistor->References[0].SelectedCount, 1);
    EXPECT_EQ(resistor->CountReferences(), 3);
    EXPECT_EQ(options.Components.size(), 4u);

    struct TCase {
        const char* Name;
        bool SelectedOnly;
        int32_t PartTypes;
        bool OtherSheetTakesPart;
        int32_t Count;
        bool R1, R3, C1;
    };
    const std::vector<TCase> cases = {
        {"every component", false, 0, true, 3, true, true, true},
        {"only the selected placement counts", true, 0, true, 1, true, false, false},
        {"database components only", false, 1, true, 3, false, false, true},
        {"standard components only", false, 2, true, 3, true, true, false},
        {"a sheet left out of the update", false, 0, false, 2, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        options.SelectedOnly = c.SelectedOnly;
        options.PartTypes = c.PartTypes;
        options.SetObjectFlag(*other, c.OtherSheetTakesPart);
        EXPECT_EQ(resistor->CountReferences(), c.Count);
        EXPECT_EQ(options.IsComponentSelected(*r1), c.R1);
        EXPECT_EQ(options.IsComponentSelected(*r3), c.R3);
        EXPECT_EQ(options.IsComponentSelected(*c1), c.C1);
    }
    options.SetObjectFlag(*other, true);
    resistor->Update = false;
    options.SelectedOnly = false;
    options.PartTypes = 0;
    EXPECT_FALSE(options.IsComponentSelected(*r1)) << "the user turned it off";
    EXPECT_TRUE(project->DatabaseUpdateOptions().GetObjectFlag(*other));

    options.Reset();
    EXPECT_TRUE(options.Components.empty());
    EXPECT_EQ(options.ComponentOptionsCount(), 2) << "kept, their references cleared";
    EXPECT_TRUE(resistor->References.empty());
    sheet->Components.Clear();
    other->Components.Clear();
}

// The rebuild over a compiled project: what the schematic reader took from the editor's
// sheet is what the options collect.
class ProjectUpdateOptionsOnCompiledSheets : public ProjectUpdateOptions {
public:
    ProjectUpdateOptionsOnCompiledSheets() { fake_editors::InstallSheetFiles(*Env.Sch); }
    ~ProjectUpdateOptionsOnCompiledSheets() override {
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    static QString Resistor(const char* Designator, int X, bool Selected) {
        return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "library": "RES", "designItemId": "R-10k", "at": [%2, 0], "bounds": [%3, -5, %4, 5],
            "selected": %5, "parameters": {"Value": "10k", "Tolerance": "1%"},
            "models": [{"name": "0805", "type": "PCBLIB"}, {"name": "RSIM", "type": "SIM"}],
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2}]})j")
            .arg(QLatin1String(Designator))
            .arg(X)
            .arg(X - 10)
            .arg(X + 10)
            .arg(Selected ? "true" : "false");
    }
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
};

TEST_F(ProjectUpdateOptionsOnCompiledSheets, TwoPlacementsOneSelectedAndADeviceSheet) {
    File("Top.SchDoc",
         compile_design::Sheet(
             {Resistor("R1", 0, false), Resistor("R2", 200, true),
              R"j({"kind": "sheetsymbol", "text": "PWR", "file": "Regulator.SchDoc", "symbolType": 1,
                  "uniqueId": "PWR", "at": [400, 100], "bounds": [300, 0, 400, 200], "selected": true})j"})
             .toUtf8());
    Project = Load(File("D.PrjPcb", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n"));
    bool cancelled = false;
    Project->Compile(0, nullptr, cancelled);
    ASSERT_FALSE(cancelled);

    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    options.Rebuild(nullptr);
    ASSERT_EQ(options.Components.size(), 2u);
    ASSERT_EQ(options.DeviceSheetSymbols.size(), 1u);
    TUpdateComponentOptions* resistor = options.FindComponentOptions(0, "", "R-10k", "RES");
    ASSERT_TRUE(resistor) << Keys(options).join(", ").toStdString();
    ASSERT_EQ(resistor->References.size(), 1u);
    EXPECT_EQ(resistor->References[0].Count, 2);
    EXPECT_EQ(resistor->References[0].SelectedCount, 0) << "the first placement seen was not selected";
    const TDeviceSheetKey key = DeviceSheetKey(*options.DeviceSheetSymbols[0]);
    TUpdateComponentOptions* sheet =
        options.FindComponentOptions(key.Kind, key.Identifier, key.DesignItemId, key.SymbolReference);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->IsDeviceSheet);
    EXPECT_EQ(key.SymbolReference, "Regulator");

    // Only the selected placement counts; the device sheet is selected on its sheet.
    TPart* r1 =
        options.Components[0]->LogicalDesignator == "R1" ? options.Components[0] : options.Components[1];
    TPart* r2 = r1 == options.Components[0] ? options.Components[1] : options.Components[0];
    options.SelectedOnly = true;
    EXPECT_EQ(resistor->CountReferences(), 0);
    EXPECT_FALSE(options.IsComponentSelected(*r1));
    EXPECT_FALSE(options.IsComponentSelected(*r2)) << "its entry has no selected reference";
    EXPECT_TRUE(options.IsSheetSymbolSelected(*options.DeviceSheetSymbols[0]));
    options.SelectedOnly = false;
    EXPECT_TRUE(options.IsComponentSelected(*r1));
    r1->LibraryUpdateOptions.Update = false;
    EXPECT_FALSE(options.IsComponentSelected(*r1)) << "the component's own choice";

    // The models and the parameters that take part in library updates are collected.
    EXPECT_TRUE(options.ParameterOptions.count("value"));
    EXPECT_TRUE(options.ParameterOptions.count("tolerance"));
    ASSERT_TRUE(options.ModelTypeOptions.count("pcblib"));
    EXPECT_TRUE(options.ModelTypeOptions.at("pcblib").Models.count("0805"));
    EXPECT_TRUE(options.ModelTypeOptions.count("sim"));
    options.GetOrAddParameterOptions("Stale");
    options.GetOrAddModelOptions("IBIS", "Old");
    r2->GetParameters();
    r2->Parameter(0)->AllowLibrarySynchronize = false;
    const QString leftOut = r2->Parameter(0)->Name;
    for (int32_t i = 0; i < r1->ParameterCount(); ++i)
        if (r1->Parameter(i)->Name == leftOut) r1->Parameter(i)->AllowLibrarySynchronize = false;
    options.Reset();
    EXPECT_TRUE(options.Components.empty() && options.DeviceSheetSymbols.empty() &&
                options.Documents.empty());
    EXPECT_FALSE(options.ParameterOptions.at("stale").InUse);
    options.Rebuild(nullptr);
    EXPECT_FALSE(options.ParameterOptions.count("stale")) << "no component has it any more";
    EXPECT_FALSE(options.ParameterOptions.count(leftOut.toLower())) << "takes no part in library updates";
    EXPECT_FALSE(options.ModelTypeOptions.count("ibis")) << "a type left without models goes";

    // The project's choices go onto every collected object, with its update flag set.
    options.FullReplace = false;
    options.DoModels = false;
    r1->ModelChanges.AddCurrentModelChange("a", "b", "PCBLIB", nullptr, true);
    r1->GetParameterChanges()->AddChange("Value", "Value", "22k", true, true, true);
    options.ApplyToComponents();
    EXPECT_TRUE(r1->LibraryUpdateOptions.Update);
    EXPECT_FALSE(r1->LibraryUpdateOptions.ReplaceComponent);
    EXPECT_FALSE(r2->LibraryUpdateOptions.UpdateModels);
    EXPECT_TRUE(r2->LibraryUpdateOptions.UpdateSymbol);
    EXPECT_EQ(r1->ModelChanges.GetCurrentModelChangeCount(), 0);
    EXPECT_EQ(r1->GetParameterChanges()->GetCount(), 0);
    EXPECT_FALSE(options.DeviceSheetSymbols[0]->LibraryUpdateOptions.ReplaceComponent);

    // A compile frees what the last rebuild collected: a reset or an apply touches none of it.
    Project->Compile(0, nullptr, cancelled);
    EXPECT_TRUE(options.LiveComponents().empty());
    EXPECT_TRUE(options.LiveDeviceSheetSymbols().empty());
    options.ApplyToComponents();
    options.Reset();
    options.Rebuild(nullptr);
    EXPECT_EQ(options.LiveComponents().size(), 2u);
}
