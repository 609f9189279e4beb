// The library and database update options: their sections with the older keys, the
// components a rebuild gathers by library component, and what is selected for an update.
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"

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
