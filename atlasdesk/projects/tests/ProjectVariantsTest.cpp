// Project variants as the project file holds them and as the variant operations change
// them: a table of hand-written files, each read, checked, saved and read again.
#include <functional>

#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

struct TVariantCase {
    const char* Name;
    QString Sections;
    std::function<void(TProject&)> Check;
};

QString Descriptions(const TProject& Project) {
    QStringList list;
    for (int32_t i = 0; i < Project.GetVariantCount(); ++i)
        list << Project.GetVariant(i)->Description;
    return list.join(u',');
}

} // namespace

class ProjectVariants : public ProjectTest {};

TEST_F(ProjectVariants, VariantRecordsReadAsTheySayAndRoundTrip) {
    const QString longValue(300, u'x');
    const std::vector<TVariantCase> cases = {
        {"a file with only DocumentVariant sections",
         "[DocumentVariant1]\nDescription=Old\nVariationCount=1\nVariation1=Designator=R1|Kind=1\n"
         "[DocumentVariant2]\nDescription=Older\n",
         [](TProject& p) {
             EXPECT_EQ(Descriptions(p), "Old,Older");
             ASSERT_EQ(p.GetVariant(0)->ComponentVariationCount(), 1);
             EXPECT_EQ(p.GetVariant(0)->ComponentVariation(0)->GetVariationKind(), cVariation_NotFitted);
         }},
        {"kind 1 with an alternate part leaves it unset; kind 2 makes the comment variation",
         "[ProjectVariant1]\nDescription=V\nVariationCount=2\n"
         "Variation1=Designator=R1|UniqueId=U1|Kind=1|AlternatePart=10k\n"
         "Variation2=Designator=R2|UniqueId=U2|Kind=2|AlternatePart=22k\n",
         [](TProject& p) {
             const TProjectVariant& v = *p.GetVariant(0);
             EXPECT_EQ(v.ComponentVariation(0)->GetAlternatePart(), "");
             EXPECT_EQ(v.ComponentVariation(0)->ParameterVariationCount(), 0);
             EXPECT_EQ(v.ComponentVariation(1)->GetAlternatePart(), "22k");
             EXPECT_EQ(v.ComponentVariation(1)->ParameterVariation(0)->ParameterName, "Comment");
             EXPECT_EQ(v.FindComponentVariationByDesignator("r1"), nullptr) << "designators keep their case";
             EXPECT_EQ(v.FindComponentVariationByDesignator("R1"), v.ComponentVariation(0));
             EXPECT_EQ(v.FindComponentVariationByUniqueId("U2"), v.ComponentVariation(1));
             EXPECT_EQ(v.FindComponentVariationByUniqueId("u2"), nullptr);
         }},
        {"kind 0 with a comment variation is an alternate and is written as kind 2",
         "[ProjectVariant1]\nDescription=V\nVariationCount=1\nVariation1=Designator=C1|Kind=0\n"
         "ParamVariationCount=1\nParamDesignator1=C1\nParamVariation1=ParameterName=comment|VariantValue="
         "1uF\n",
         [](TProject& p) {
             const TComponentVariation& c = *p.GetVariant(0)->ComponentVariation(0);
             EXPECT_EQ(c.GetVariationKind(), cVariation_Alternate);
             EXPECT_EQ(c.GetAlternatePart(), "1uF");
             EXPECT_EQ(c.ToText(), "Designator=C1|UniqueId=|Kind=2|AlternatePart=1uF");
         }},
        {"repeated descriptions are made unique in order",
         "[ProjectVariant1]\nDescription=Assembly A\n[ProjectVariant2]\nDescription=assembly a\n"
         "[ProjectVariant3]\nDescription=Assembly A\n[ProjectVariant4]\nDescription=Assembly A_1\n",
         [](TProject& p) {
             EXPECT_EQ(Descriptions(p), "Assembly A,assembly a_1,Assembly A_2,Assembly A_1_1");
             EXPECT_EQ(p.FindVariantByDescription("ASSEMBLY A_2"), p.GetVariant(2));
             EXPECT_EQ(p.FindVariantByDescription("Assembly B"), nullptr);
         }},
        {"values longer than 255 characters are kept whole",
         "[ProjectVariant1]\nDescription=V\nVariationCount=1\nVariation1=Designator=" + longValue +
             "|Kind=2|AlternatePart=" + longValue + "\nParamVariationCount=1\nParamDesignator1=" + longValue +
             "\nParamVariation1=ParameterName=Value|VariantValue=" + longValue + "\n",
         [&](TProject& p) {
             const TComponentVariation& c = *p.GetVariant(0)->ComponentVariation(0);
             EXPECT_EQ(c.PhysicalDesignator, longValue);
             EXPECT_EQ(c.GetAlternatePart(), longValue);
             ASSERT_NE(c.FindParameterVariation("VALUE"), nullptr);
             EXPECT_EQ(c.FindParameterVariation("VALUE")->VariedValue, longValue);
         }},
    };
    for (const TVariantCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = File("V.PrjPcb", ("[Design]\nVersion=1.0\n" + c.Sections).toUtf8());
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "read" : "saved and read again");
            const auto project = Load(path);
            c.Check(*project);
            project->SaveToFile(path);
        }
    }
}

TEST_F(ProjectVariants, VariationOperationsAndTheVariantsDocument) {
    const auto project = MakeProject(Folder + "/Board.PrjPcb");
    TProjectVariant* variant = project->AddVariant("First");
    EXPECT_EQ(variant->GetDisplayName(), "Variant Board()") << "no PCB and no implementation document";
    EXPECT_EQ(variant->GetVariantDocument(), nullptr);
    variant->Open();
    EXPECT_EQ(Boxes(), QStringList{"Error:Failed to open Project Variant document : Board"});
    EXPECT_EQ(variant->GetImageIndex(), 53);

    project->AddSourceDocument(File("top.SchDoc"));
    project->AddSourceDocument(File("board.PcbDoc"));
    EXPECT_EQ(variant->GetDisplayName(), "Variant Board(PCB)");
    EXPECT_EQ(variant->GetDocumentPath(), Folder + "/board.PcbDoc");
    EXPECT_EQ(variant->GetDocumentObjectKind(), eIdDocumentPCB);

    TComponentVariation* c = variant->AddComponentVariation();
    c->AddEmptyParameterVariation()->ParameterName = "comment";
    c->AddParameterVariation("COMMENT", "x"); // refused: one of that name is there
    EXPECT_EQ(c->ParameterVariationCount(), 1);
    c->AddEmptyParameterVariation()->ParameterName = "COMMENT";
    c->AddParameterVariation("VALUE", "1k");
    EXPECT_EQ(c->AddParameterVariation("Value", "2k"), nullptr);
    EXPECT_EQ(c->FindParameterVariation("value")->VariedValue, "1k");
    c->SetAlternatePart("");
    EXPECT_EQ(c->ParameterVariationCount(), 1) << "both comment entries go";
    EXPECT_EQ(c->ParameterVariation(0)->ParameterName, "VALUE");
    c->SetAlternatePart("");
    EXPECT_EQ(c->ParameterVariationCount(), 1);
    c->SetAlternatePart("Alt");
    EXPECT_EQ(c->GetVariationKind(), cVariation_Alternate);
    c->RemoveParameterVariations("comment");
    EXPECT_TRUE(c->GetVariationKind() == cVariation_None && !c->IsEmpty());

    TPart part(nullptr, QStringLiteral("U7"));
    TComponentVariation* forPart = variant->AddComponentVariationFor(part);
    EXPECT_EQ(forPart->PhysicalDesignator, "U7");
    EXPECT_EQ(forPart->UniqueId, part.GetUniqueId());
    EXPECT_EQ(forPart->StoredKind(), cVariation_None);

    // A clone is a deep copy: changing it leaves the original.
    variant->Parameters.push_back({"Assembler", "Ann"});
    const auto copy = variant->Clone();
    EXPECT_EQ(copy->Description, "First");
    EXPECT_EQ(copy->Project, project.get());
    ASSERT_EQ(copy->ComponentVariationCount(), 2);
    EXPECT_EQ(copy->ComponentVariation(0)->ProjectVariant, copy.get());
    copy->ComponentVariation(0)->ParameterVariation(0)->VariedValue = "changed";
    EXPECT_EQ(c->ParameterVariation(0)->VariedValue, "1k");
    EXPECT_EQ(copy->Parameters.size(), 1u);
}
