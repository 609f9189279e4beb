// Assembly variants through their interfaces over a real project: the alternate part and
// the effective kind, which changes mark the project modified, the lookups' case rules,
// the list rules, and the records the project file keeps of them.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// Drives a project variant through its interfaces, with each fixture test starting from a project
// that holds one freshly added variant and a cleared modified flag. Changes go in mostly through
// the interface setters and are checked through the same interfaces, through the document's
// Modified flag, or in a second project loaded from the saved file. Interfaces are deliberately
// kept after their object is removed, and calling their Raw_ form must then give the status below.
// The drawing options test stands apart: it needs no project and reads preferences before and
// after values are written to their store.
constexpr uint32_t cCallFailed = 0x8000FFFFu;

// The status of a call with a text result.
template <class F> uint32_t TextCall(F Call) {
    // The text itself is dropped, as callers compare the status alone. A failing HRESULT is
    // negative as a signed number, so the cast gives it the unsigned form in which cCallFailed is
    // written.
    QString out;
    return static_cast<uint32_t>(Call(&out));
}

class VariantAdapters : public ProjectTest {
protected:
    void SetUp() override {
        Project = MakeProject(Folder + "/board.PrjPcb");
        Intf = ModelObjectInterface<IProject>(Project.get());
        ASSERT_TRUE(Intf);
        Variant = Intf->DM_AddProjectVariant();
        ASSERT_TRUE(Variant);
        // Setup has already changed the project by adding a variant, so the flag is cleared last
        // and a test sees only the marks of its own calls.
        ClearModified();
    }
    // The modified state is read from the first entry of Documents, and front() needs that entry
    // to exist, so neither helper may run before SetUp has made the project.
    bool Modified() const { return Documents.front()->Modified; }
    void ClearModified() { Documents.front()->Modified = false; }

    // Members are destroyed in reverse order: the interfaces are released first, then the project
    // goes, and the workspace goes last. Keep this order when adding members that refer to the
    // project.
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
    InterfacePtr<IProject> Intf;
    InterfacePtr<IProjectVariant> Variant;
};

} // namespace

TEST_F(VariantAdapters, ANewVariantHasTheDefaultsAndBelongsToItsProject) {
    EXPECT_EQ(Variant->DM_Name(), "Variant");
    EXPECT_EQ(Variant->DM_Description(), "Variant of board");
    EXPECT_EQ(Intf->DM_ProjectVariantCount(), 1);
    // The owner is compared by path, so the check does not depend on both calls giving the same
    // interface pointer.
    EXPECT_EQ(Variant->DM_Project()->DM_ProjectFullPath(), Intf->DM_ProjectFullPath());
    EXPECT_EQ(Intf->DM_ProjectVariants(0)->DM_Description(), "Variant of board");
}

TEST_F(VariantAdapters, TheAlternatePartIsTheCommentVariationBothWays) {
    const InterfacePtr<IComponentVariation> variation = Variant->DM_AddComponentVariation();
    ASSERT_TRUE(variation);
    EXPECT_EQ(variation->DM_VariationKind(), eVariation_None);
    EXPECT_EQ(variation->DM_ProjectVariant()->DM_Description(), Variant->DM_Description());
    // Adding a component variation marks the project, so the flag is cleared here to leave only
    // the effect of the alternate part setter for the check below.
    ClearModified();

    // This one call adds a parameter variation named "Comment" with the value LM317. The kind then
    // reads as alternate although nobody set it, because a stored kind of none gives way to the
    // alternate part.
    variation->DM_SetAlternatePart("LM317");
    EXPECT_EQ(variation->DM_VariationKind(), eVariation_Alternate);
    EXPECT_EQ(variation->DM_AlternatePart(), "LM317");
    ASSERT_EQ(variation->DM_VariationCount(), 1);
    // Parameter names are looked up without regard to case: "comment" finds the entry named
    // "Comment". Designators and unique ids follow the opposite rule.
    ASSERT_TRUE(variation->DM_FindParameterVariation("comment"));
    EXPECT_EQ(variation->DM_FindParameterVariation("comment")->DM_VariedValue(), "LM317");
    EXPECT_EQ(variation->DM_Variations(0)->DM_ParameterName(), "Comment");
    EXPECT_FALSE(Modified()) << "the alternate part setter does not mark the project";

    // A second Comment in another case: an empty alternate part frees both.
    const InterfacePtr<IParameterVariation> second = variation->DM_AddParameterVariation();
    second->DM_SetParameterName("COMMENT");
    second->DM_SetVariedValue("other");
    // The count falls from 2 to 0 here, so the setter removes every entry whose name matches
    // Comment in any case, not just the first one. With no alternate part left, the kind falls
    // back to none.
    variation->DM_SetAlternatePart("");
    EXPECT_EQ(variation->DM_VariationKind(), eVariation_None);
    EXPECT_EQ(variation->DM_VariationCount(), 0);
    EXPECT_FALSE(variation->DM_FindParameterVariation("Comment"));
    EXPECT_EQ(TextCall([&](QString* o) { return second->Raw_DM_VariedValue(o); }), cCallFailed)
        << "a freed parameter variation's interface fails";

    // A stored kind other than none wins over the alternate part.
    variation->DM_SetAlternatePart("LM317");
    // Storing a kind hides the derived one but leaves the Comment entry alone, so the alternate
    // part can still be read while the kind says not fitted.
    variation->DM_SetVariationKind(eVariation_NotFitted);
    EXPECT_EQ(variation->DM_VariationKind(), eVariation_NotFitted);
    EXPECT_EQ(variation->DM_AlternatePart(), "LM317");
}

TEST_F(VariantAdapters, WhatMarksTheProjectModified) {
    // One row of the table: the label printed on failure, the call to run, and whether that call
    // is expected to set the modified flag.
    struct Case {
        const char* Call;
        std::function<void()> Run;
        bool Marks;
    };
    // Declared before the table because the rows capture it by reference. It is empty while the
    // table is built and filled when the AddComponentVariation row runs, so rows that use it must
    // stay below that one. The removal rows also count on there being exactly one variation, which
    // makes index 1 out of range and index 0 the last to go.
    InterfacePtr<IComponentVariation> variation;
    const Case cases[] = {
        {"SetName", [&] { Variant->DM_SetName("Assembly A"); }, false},
        {"SetDescription", [&] { Variant->DM_SetDescription("Assembly A"); }, false},
        {"AddComponentVariation", [&] { variation = Variant->DM_AddComponentVariation(); }, true},
        {"SetPhysicalDesignator", [&] { variation->DM_SetPhysicalDesignator("R1"); }, false},
        {"SetUniqueId", [&] { variation->DM_SetUniqueId("ABCD"); }, false},
        {"SetVariationKind", [&] { variation->DM_SetVariationKind(eVariation_NotFitted); }, true},
        {"AddParameterVariation", [&] { variation->DM_AddParameterVariation(); }, true},
        {"RemoveParameterVariation(-1)", [&] { variation->DM_RemoveParameterVariation(-1); }, false},
        {"RemoveParameterVariation(0)", [&] { variation->DM_RemoveParameterVariation(0); }, true},
        {"RemoveComponentVariation(-1)", [&] { Variant->DM_RemoveComponentVariation(-1); }, false},
        {"RemoveComponentVariation(1)", [&] { Variant->DM_RemoveComponentVariation(1); }, false},
        {"RemoveComponentVariation(0)", [&] { Variant->DM_RemoveComponentVariation(0); }, true},
    };
    for (const Case& c : cases) {
        // Without clearing the flag for each row, the mark left by AddComponentVariation would
        // carry over and fail the SetPhysicalDesignator row, which expects none.
        ClearModified();
        c.Run();
        EXPECT_EQ(Modified(), c.Marks) << c.Call;
    }
    // The name setter took effect although its row left the project unmarked.
    EXPECT_EQ(Variant->DM_Name(), "Assembly A");
    EXPECT_EQ(Variant->DM_VariationCount(), 0);
    EXPECT_EQ(TextCall([&](QString* o) { return variation->Raw_DM_PhysicalDesignator(o); }), cCallFailed)
        << "the removed variation was freed, its interface fails rather than read it";
}

TEST_F(VariantAdapters, ListRulesAndLookups) {
    // A list that never held a variation answers nil for any index; afterwards outside it fails.
    IComponentVariation* out = reinterpret_cast<IComponentVariation*>(1);
    // The pointer starts as a non-null dummy, so finding nil afterwards proves that the call wrote
    // its result.
    EXPECT_EQ(static_cast<uint32_t>(Variant->Raw_DM_Variations(5, &out)), 0u);
    EXPECT_EQ(out, nullptr);

    const InterfacePtr<IComponentVariation> r1 = Variant->DM_AddComponentVariation();
    r1->DM_SetPhysicalDesignator("R1");
    const InterfacePtr<IComponentVariation> r2 = Variant->DM_AddComponentVariation();
    r2->DM_SetPhysicalDesignator("R2");
    r2->DM_SetUniqueId("XYZ");
    // With two variations the valid indexes are 0 and 1. Index 2 and index -1 now fail, while
    // index 5 succeeded with nil when the list had never been filled.
    EXPECT_EQ(static_cast<uint32_t>(Variant->Raw_DM_Variations(2, &out)), cCallFailed);
    EXPECT_EQ(static_cast<uint32_t>(Variant->Raw_DM_Variations(-1, &out)), cCallFailed);
    EXPECT_EQ(Variant->DM_Variations(1)->DM_PhysicalDesignator(), "R2");

    // The first variation was never given a unique id, and a search for an empty one must not pick
    // it up.
    EXPECT_FALSE(Variant->DM_FindComponentVariationByUniqueId("")) << "an empty unique id never matches";
    EXPECT_FALSE(Variant->DM_FindComponentVariationByUniqueId("xyz"));
    ASSERT_TRUE(Variant->DM_FindComponentVariationByUniqueId("XYZ"));
    EXPECT_EQ(Variant->DM_FindComponentVariationByUniqueId("XYZ")->DM_PhysicalDesignator(), "R2");
    // Designators are matched by exact case, like the unique ids above: "r1" does not find "R1".
    EXPECT_FALSE(Variant->DM_FindComponentVariationByDesignator("r1"));
    ASSERT_TRUE(Variant->DM_FindComponentVariationByDesignator("R1"));

    IParameterVariation* param = reinterpret_cast<IParameterVariation*>(1);
    // The list of parameter variations follows the same rule: r1 never held one, so index 0
    // succeeds with nil.
    EXPECT_EQ(static_cast<uint32_t>(r1->Raw_DM_Variations(0, &param)), 0u);
    EXPECT_EQ(param, nullptr);

    // Removing the project's variant frees it and what it holds.
    Intf->DM_RemoveProjectVariant(0);
    EXPECT_EQ(Intf->DM_ProjectVariantCount(), 0);
    // Both interfaces are still held at this point, so the failure comes from the freed object
    // behind them and not from an empty pointer.
    EXPECT_EQ(TextCall([&](QString* o) { return Variant->Raw_DM_Name(o); }), cCallFailed);
    EXPECT_EQ(TextCall([&](QString* o) { return r2->Raw_DM_UniqueId(o); }), cCallFailed);
}

TEST_F(VariantAdapters, TheProjectFileKeepsTheVariations) {
    const InterfacePtr<IComponentVariation> c1 = Variant->DM_AddComponentVariation();
    c1->DM_SetPhysicalDesignator("C1");
    c1->DM_SetUniqueId("AAAA");
    // This also creates a Comment parameter variation, so together with Tolerance below C1 holds
    // two.
    c1->DM_SetAlternatePart("10uF");
    const InterfacePtr<IParameterVariation> tolerance = c1->DM_AddParameterVariation();
    tolerance->DM_SetParameterName("Tolerance");
    tolerance->DM_SetVariedValue("5%");
    const InterfacePtr<IComponentVariation> r9 = Variant->DM_AddComponentVariation();
    r9->DM_SetPhysicalDesignator("R9");
    r9->DM_SetVariationKind(eVariation_NotFitted);
    const QString path = Folder + "/board.PrjPcb";
    Project->SaveToFile(path);

    // The checks run on a second project built from the file, so they see what was written and not
    // the live objects.
    const auto loaded = Load(path);
    ASSERT_EQ(loaded->GetVariantCount(), 1);
    const TProjectVariant& variant = *loaded->GetVariant(0);
    EXPECT_EQ(variant.Description, "Variant of board");
    ASSERT_EQ(variant.ComponentVariationCount(), 2);
    const TComponentVariation& c = *variant.ComponentVariation(0);
    EXPECT_EQ(c.PhysicalDesignator, "C1");
    EXPECT_EQ(c.UniqueId, "AAAA");
    // No kind was ever set on C1, so its stored kind was none before saving. The file got the
    // derived kind, and after loading that has become the stored one.
    EXPECT_EQ(c.StoredKind(), eVariation_Alternate) << "written with its effective kind";
    EXPECT_EQ(c.GetAlternatePart(), "10uF");
    // The two are Comment and Tolerance. A count of 3 would mean that the alternate part and the
    // Comment record had each added an entry.
    ASSERT_EQ(c.ParameterVariationCount(), 2) << "the Comment record is not read twice";
    EXPECT_EQ(c.FindParameterVariation("tolerance")->VariedValue, "5%");
    EXPECT_EQ(variant.ComponentVariation(1)->GetVariationKind(), eVariation_NotFitted);
    // Both records were turned into component variations, so none is left over among the raw keys.
    EXPECT_EQ(variant.VariationKeys.Count(), 0) << "records are not kept twice";

    // An alternate part is read only with kind 2; unknown keys are written back.
    File("old.PrjPcb", "[Design]\nVersion=1.0\n[ProjectVariant1]\nDescription=Old\nVariationCount=2\n"
                       "Variation1=Designator=U1|UniqueId=|Kind=1|AlternatePart=X\n"
                       "Variation2=Designator=U2|Kind=2|AlternatePart=Y\nCustomKey=kept\n");
    const auto old = Load(Folder + "/old.PrjPcb");
    ASSERT_EQ(old->GetVariantCount(), 1);
    ASSERT_EQ(old->GetVariant(0)->ComponentVariationCount(), 2);
    // Variation1 has AlternatePart=X but Kind=1, so X is dropped on reading. Variation2 has Kind=2
    // and keeps Y.
    EXPECT_EQ(old->GetVariant(0)->ComponentVariation(0)->GetAlternatePart(), "");
    EXPECT_EQ(old->GetVariant(0)->ComponentVariation(1)->GetAlternatePart(), "Y");
    old->SaveToFile(Folder + "/old.PrjPcb");
    // The saved file is opened as plain ini text, because loading it as a project would not show
    // the exact form of a record.
    TMemIniFile saved(Folder + "/old.PrjPcb");
    EXPECT_EQ(saved.ReadString("ProjectVariant1", "CustomKey", ""), "kept");
    // The record is rebuilt from the model, not copied: the source line had no UniqueId field, and
    // the written one has an empty one in its fixed place.
    EXPECT_EQ(saved.ReadString("ProjectVariant1", "Variation2", ""),
              "Designator=U2|UniqueId=|Kind=2|AlternatePart=Y");
}

TEST(VariantOptionAdapter, TheDrawingOptionsAreThePreferencesOnesWithTheirDefaults) {
    TWorkspace workspace{nullptr};
    // The defaults show only for values that are not stored, so this part has to come before the
    // writes further down.
    const InterfacePtr<IVariantOption> defaults =
        workspace.WorkspaceInterface()->DM_Preferences()->GetVariantOption();
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->DM_SCHUseGraphics());
    EXPECT_EQ(defaults->DM_SCHGraphics(), eVariantGraphics_Cross);
    EXPECT_EQ(defaults->DM_SCHTextFontName(), "Times New Roman");
    EXPECT_EQ(defaults->DM_SCHTextSize(), 10);
    EXPECT_FALSE(defaults->DM_SCHTextBold());
    // Colours keep red in the lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(defaults->DM_SCHTextColor(), 0x0000FFu) << "red";
    EXPECT_TRUE(defaults->DM_SCHParamBold());
    EXPECT_TRUE(defaults->DM_SCHParamItalic());
    EXPECT_EQ(defaults->DM_SCHParamColor(), 0x008000u) << "green";
    EXPECT_TRUE(defaults->DM_PCBStrikeThroughDesignator());
    EXPECT_EQ(defaults->DM_PCBGraphicsColor(), 0x00FF00u);
    EXPECT_EQ(defaults->DM_PCBTextHeight(), 600000);
    EXPECT_EQ(defaults->DM_PCBTextStrokeWidth(), 100000);
    EXPECT_EQ(defaults->DM_PCBTextStrokeFontName(), "Default");

    {
        // The inner braces end the batch and close the store before the options are requested
        // again.
        TRegistryBatch batch;
        TRegistryIniFile store(TWorkspacePreferences::StoreKey());
        // The graphics style is stored as text and read back as an enum value, while the text size
        // is stored as a number.
        store.WriteString(TWorkspacePreferences::cSection, "Variant_PCBGraphics", "Mesh Box");
        store.WriteInteger(TWorkspacePreferences::cSection, "Variant_SCHTextSize", 14);
        // The suffix is looked up under exactly this spelling of the key, which differs from the
        // other two. Stored values are lost if the key is changed.
        store.WriteString(TWorkspacePreferences::cSection, "Varient_SCHParamSuffix", "*");
    }
    const InterfacePtr<IVariantOption> stored =
        workspace.WorkspaceInterface()->DM_Preferences()->GetVariantOption();
    EXPECT_EQ(stored->DM_PCBGraphics(), eVariantGraphics_MeshBox);
    EXPECT_EQ(stored->DM_SCHTextSize(), 14);
    EXPECT_EQ(stored->DM_SCHParamSuffix(), "*");
    EXPECT_EQ(stored->DM_SCHTextFontName(), "Times New Roman") << "what is not stored keeps its default";
}

TEST_F(VariantAdapters, TheCurrentVariantIsAnnouncedAndGoesWithItsVariant) {
    EXPECT_FALSE(Intf->DM_CurrentProjectVariant()) << "the base design at first";
    // The current variant is set on the project itself and observed through the interface, which
    // shows that the adapter follows the model.
    Project->SetCurrentVariant(Project->GetVariant(0));
    ASSERT_TRUE(Intf->DM_CurrentProjectVariant());
    EXPECT_EQ(Intf->DM_CurrentProjectVariant()->DM_Description(), "Variant of board");
    const auto& codes = Env.Client->DocumentNotificationCodes;
    // The code only has to be somewhere among the notifications sent, so others before or after it
    // do not matter.
    EXPECT_NE(std::find(codes.begin(), codes.end(), cProjectVariantChanged), codes.end());

    // A variant of another project is refused, the current one kept.
    const auto other = MakeProject(Folder + "/other.PrjPcb");
    // The refusal must come before anything is changed, since the check that follows expects the
    // earlier variant to be still current.
    EXPECT_THROW(Project->SetCurrentVariant(other->AddDefaultVariant()), Exception);
    EXPECT_EQ(Project->CurrentVariant(), Project->GetVariant(0));

    // Index 0 is the current variant, so its removal must also reset the current one to none,
    // which means the base design again.
    Intf->DM_RemoveProjectVariant(0);
    EXPECT_EQ(Project->CurrentVariant(), nullptr) << "nothing names the freed variant";
    EXPECT_FALSE(Intf->DM_CurrentProjectVariant());
}
