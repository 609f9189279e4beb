// The bill of materials of a compiled test project: which components are listed, in what
// order, with which values, and how grouping folds them into lines.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/deviceforms/BaseDataset.h"
#include "testing/DesignBuilder.h"
#include "testing/FakeHttpSupplier.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/LocalHttpServer.h"
#include "testing/ProjectCompileDesign.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "atlasdesk/bom/BomSupplierAnswers.h"

namespace bom_model_test {

using namespace atlasdesk;

// A component of the sheet; Extra adds fields to its description.
QString Part(const char* Designator, const char* UniqueId, int X, const char* Extra) {
    // The two-string arg() fills %1 and %2 in one pass, then X replaces both %3 markers and Extra
    // goes in last, so a percent sign inside Extra is not taken for a place marker. Extra is
    // pasted just before the closing brace, so it has to be empty or begin with a comma.
    return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%2",
        "at": [%3, 0], "bounds": [%3, 0, %3, 0] %4})j")
        .arg(QLatin1String(Designator), QLatin1String(UniqueId))
        .arg(X)
        .arg(QLatin1String(Extra));
}

// Fixture that compiles a one-sheet project for each test and gives the test a new, empty model.
// Variations and options that decide which components are listed must be in place before
// Collect(); the other helpers turn the collected model into texts that a test can compare.
class BomModel : public project_testing::ProjectTest {
protected:
    BomModel() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        const QString folder = Folder + QStringLiteral("/bom");
        QDir().mkpath(folder);
        // The designators are out of order and in mixed letter case on purpose. Of the ten parts,
        // G1, NT1 and X1 (kinds 2, 4 and 5) are expected to be left out, which leaves seven. C1
        // and C2 name one supplier part in different letter case, and C1 also has a parameter
        // called "Designator" that collides with the built-in value.
        compile_design::WriteText(
            folder + QStringLiteral("/Top.SchDoc"),
            compile_design::Sheet({
                Part("R10", "ID10", 0,
                     R"j(, "comment": "10K", "libraryIdentifier": "Lib.SchLib", "designItemId": "RES-10K",
                        "models": [{"name": "0603", "type": "PCBLIB", "current": true}])j"),
                Part(
                    "R2", "ID2", 100,
                    R"j(, "comment": "10k", "models": [{"name": "0603", "type": "PCBLIB", "current": true}])j"),
                Part(
                    "r1", "ID1", 200,
                    R"j(, "comment": "10K", "models": [{"name": "0805", "type": "PCBLIB", "current": true}])j"),
                Part("G1", "IDG", 400, R"j(, "componentKind": 2)j"),
                Part("NT1", "IDNT1", 500, R"j(, "componentKind": 4)j"),
                Part("X1", "IDX1", 600, R"j(, "componentKind": 5)j"),
                Part("M1", "IDM1", 700, R"j(, "componentKind": 1)j"),
                Part("NT2", "IDNT2", 800, R"j(, "componentKind": 3)j"),
                Part("C1", "IDC1", 900,
                     R"j(, "description": "Cap", "parameters": {"Value": "1u", "Designator": "Z9",
                        "Supplier 1": "Acme", "Supplier Part Number 1": "P1",
                        "Pricing 1": "1=0.10,10=0.05,100=0.0123(EUR)"})j"),
                Part("C2", "IDC2", 1000, R"j(, "description": "Cap", "parameters": {"Value": "1u",
                        "Supplier 1": "acme", "Supplier Part Number 1": "p1", "Pricing 1": "1=0.10(EUR)"})j"),
            }));
        const QString project = folder + QStringLiteral("/Bom.PrjPcb");
        // The sheet path is relative to the project file, so both files have to lie in the same
        // folder, and both must be written before Load().
        compile_design::WriteText(
            project, QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n"));
        Project = Load(project);
        // ASSERT_TRUE returns from the function and cannot be used in a constructor, so a failed
        // compile is recorded here and the test body still runs.
        EXPECT_TRUE(Project->CompileAndReport());
    }
    // Members are destroyed only after this body has run, so the model is released explicitly: its
    // components refer to the project's documents, and it has to go before the violations are
    // cleared and the project is destroyed.
    ~BomModel() override {
        Model.reset();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    InterfacePtr<IDocument> Flattened() {
        return ModelObjectInterface<IDocument>(Project->FlattenedDocument());
    }
    InterfacePtr<IProject> ProjectInterface() { return ModelObjectInterface<IProject>(Project.get()); }

    // The current variant with one varied component.
    // The flattened component's unique id ("\\" and the sheet's id).
    QString UniqueIdOf(const QString& SheetId) {
        // A linear search through the flattened document. The backslash is part of the compared
        // ending, so a sheet id that is merely the tail of a longer one does not match. An id that
        // is not found comes back unchanged, which lets a test make a variation that matches no
        // component.
        InterfacePtr<IDocument> flattened = Flattened();
        for (int32_t i = 0; flattened && i < flattened->DM_ComponentCount(); ++i)
            if (const QString id = flattened->DM_Components(i)->DM_UniqueId(); id.endsWith(u'\\' + SheetId))
                return id;
        return SheetId;
    }
    // Adds one variation to the current variant and returns it, so that the test can go on to set
    // an alternate part, parameters or a designator. It has an effect on the model only with the
    // next Collect().
    InterfacePtr<IComponentVariation> Vary(const QString& SheetId, TVariationKind Kind) {
        const QString UniqueId = SheetId == QLatin1String("$$$") ? SheetId : UniqueIdOf(SheetId);
        // The variant is created on the first call and reused afterwards, so several calls in one
        // test put their variations into the same variant.
        if (!Project->CurrentVariant())
            Project->SetCurrentVariant(Project->AddVariant(QStringLiteral("Assembly")));
        InterfacePtr<IProjectVariant> variant =
            ModelObjectInterface<IProjectVariant>(Project->CurrentVariant());
        InterfacePtr<IComponentVariation> variation = variant->DM_AddComponentVariation();
        variation->DM_SetUniqueId(UniqueId);
        variation->DM_SetVariationKind(Kind);
        return variation;
    }
    // Adds a new entry on every call without looking for an existing one, so a test can give the
    // same parameter name twice.
    static void VaryParameter(const InterfacePtr<IComponentVariation>& Variation, const QString& Name,
                              const QString& Value) {
        InterfacePtr<IParameterVariation> parameter = Variation->DM_AddParameterVariation();
        parameter->DM_SetParameterName(Name);
        parameter->DM_SetVariedValue(Value);
    }
    // The order matters: the variations have to be known before the components are collected,
    // because a not-fitted component may be left out at that point, and columns and lines are
    // built from the collected components. Clearing the variations first keeps a second call in
    // the same test from adding them twice.
    void Collect() {
        Model->Variations.clear();
        CollectFlattenedComponentVariations(ProjectInterface().Get(), Model->Variations);
        Model->CollectBomComponents(Flattened().Get());
        Model->BuildBomColumns();
        Model->GroupBomComponents();
    }
    // Keeps the order of the model without sorting, so that tests can check that order.
    QStringList Designators() {
        QStringList list;
        for (const auto& component : Model->Components())
            list << component->Designator();
        return list;
    }
    // One text per line, in line order. Lists taken for two columns without regrouping in between
    // therefore match index by index.
    QStringList LineTexts(const QString& Column) {
        QStringList list;
        for (const auto& line : Model->Lines())
            list << Model->GetBomLineValue(line.get(), Column, Model->UseDatabase());
        return list;
    }
    // Finds a component by the same backslash ending as UniqueIdOf(), and gives null when it is
    // not listed. The model owns the component, so the pointer must not be kept across another
    // Collect().
    TBomComponent* Component(const QString& UniqueId) {
        for (const auto& component : Model->Components())
            if (component->SourceComponent->DM_UniqueId().endsWith(u'\\' + UniqueId)) return component.get();
        return nullptr;
    }
    QString Value(const QString& UniqueId, const QString& Name) {
        TBomComponent* component = Component(UniqueId);
        TParameter* value =
            component ? Model->GetBomComponentValue(component, Name, Model->UseDatabase()) : nullptr;
        return value ? value->Value : QStringLiteral("<none>");
    }

    // Declared before Model, since members are destroyed in reverse order and the model must not
    // outlive the project it reads.
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TBomModel> Model = std::make_unique<TBomModel>();
};

TEST_F(BomModel, KindsAreKeptOrSkippedAndDesignatorsOrderNaturally) {
    // Stops the test here if the compile in the constructor left no flattened document.
    ASSERT_TRUE(Flattened());
    Collect();
    // Graphical, net tie out of the BOM and standard out of the BOM never show.
    EXPECT_EQ(Designators().join(u' '), "C1 C2 M1 NT2 r1 R2 R10");
    // Running numbers from 1, and what is left out takes none.
    QStringList numbers;
    // The index is checked as a set of numbers, not against the designator order. The sort
    // compares texts, which works for one-digit numbers; with ten components "10" would come
    // before "2".
    for (const auto& component : Model->Components())
        numbers << component->FindValue(QStringLiteral("Index"))->Value;
    numbers.sort();
    EXPECT_EQ(numbers.join(u' '), "1 2 3 4 5 6 7");
    EXPECT_EQ(Value(QStringLiteral("IDNT2"), QStringLiteral("ComponentKind")), "3");
    // Without grouping columns every component is a line, however alike.
    EXPECT_EQ(Model->Lines().size(), 7u);
    // Each of the seven listed components counts as one, including M1 and NT2, whose kinds differ
    // from that of the ordinary parts.
    EXPECT_EQ(Model->GetBomTotalQuantity(), 7);
    // The built-in designator is met first, so a design parameter of that name does not replace it.
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Designator")), "C1");
    // "Value" is not a built-in name here, so the design parameter supplies it, unlike
    // "Designator" above.
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Value")), "1u");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Footprint")), "0603");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Model:PCBLIB")), "");
}

TEST_F(BomModel, GroupingByCommentAndFootprintFoldsLetterCase) {
    // Set before Collect(), because its last step groups the components by these columns.
    Model->GroupedColumns = {QStringLiteral("Comment"), QStringLiteral("Footprint")};
    Collect();
    // 10K and 10k on 0603 are one line, r1 has another footprint; the rest have neither value.
    EXPECT_EQ(LineTexts(QStringLiteral("Designator")).join(u'|'), "C1, C2, M1, NT2|r1|R2, R10");
    EXPECT_EQ(LineTexts(QStringLiteral("Quantity")).join(u'|'), "4|1|2");
    EXPECT_EQ(LineTexts(QStringLiteral("Footprint")).join(u'|'), "|0805|0603");
    EXPECT_EQ(LineTexts(QStringLiteral("Comment")).join(u'|'), "|10K|10k")
        << "R2's text, R10's equal one dropped";
    // Columns come in name order without letter case.
    QStringList names;
    for (const auto& column : Model->Columns())
        names << column->Name;
    QStringList sorted = names;
    // The comparison ignores letter case just as the column order does; a plain sort would put all
    // capitals before small letters and fail on mixed names.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Value")));
    EXPECT_FALSE(names.contains(QStringLiteral("Fitted"))) << "only while not-fitted components are included";

    // By "Comment" alone the three resistors are one line, their designators in natural order.
    Model->GroupedColumns = {QStringLiteral("Comment")};
    // Grouping can be repeated with other columns on the components already collected, so there is
    // no second Collect().
    Model->GroupBomComponents();
    EXPECT_EQ(LineTexts(QStringLiteral("Designator")).join(u'|'), "C1, C2, M1, NT2|r1, R2, R10");
    // r1 with 0805 is the first member, yet 0603 is listed first: differing texts of a line are
    // put in order rather than taken in member order.
    EXPECT_EQ(LineTexts(QStringLiteral("Footprint")).join(u'|'), "|0603, 0805");
}

TEST_F(BomModel, TheVariantLeavesOutOrChangesComponents) {
    Vary(QStringLiteral("IDM1"), eVariation_NotFitted);
    // An alternate part stays in the list, with its own part name and varied parameters in place
    // of those from the design.
    auto c1 = Vary(QStringLiteral("IDC1"), eVariation_Alternate);
    c1->DM_SetAlternatePart(QStringLiteral("CAP-ALT"));
    VaryParameter(c1, QStringLiteral("Description"), QStringLiteral("Alt cap"));
    // The name is in small letters while the design says "Value", so the match has to ignore
    // letter case.
    VaryParameter(c1, QStringLiteral("value"), QStringLiteral("2u2"));
    VaryParameter(c1, QStringLiteral("VALUE"), QStringLiteral("ignored: the first of a name wins"));
    // No component of the sheet has this id, so the variation must not take any part out; the
    // total of 6 further down would show it.
    Vary(QStringLiteral("$$$"), eVariation_NotFitted);

    Collect();
    EXPECT_FALSE(Designators().contains(QStringLiteral("M1"))) << "not fitted and not included";
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Description")), "Alt cap");
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Value")), "2u2");
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("PartType")), "CAP-ALT");
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Value")), "1u");

    // A database value does not override what the variant varies, but fills what it does not.
    Model->IncludeParametersFromDatabase = true;
    // The values are put on the components directly, without a table lookup, to test only which
    // source wins. The option may be switched on after Collect() because Value() asks the model
    // for it at each call.
    for (const char* id : {"IDC1", "IDC2"}) {
        Component(QString::fromLatin1(id))
            ->AddDatabaseValue(QStringLiteral("Value"), QStringLiteral("db"), 0);
        Component(QString::fromLatin1(id))
            ->AddDatabaseValue(QStringLiteral("Supplier"), QStringLiteral("S"), 0);
    }
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Value")), "2u2");
    // C2 has the design value "1u" and no variation, so the database value replaces it; for C1 the
    // varied "2u2" stays.
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Value")), "db");
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Supplier")), "S");
    // Collect() built the columns before "Supplier" was added, so they have to be built again for
    // it to appear.
    Model->BuildBomColumns();
    // 255 is a marker for "no such column", so a missing column is not mistaken for source 0.
    uint8_t source = 255;
    for (const auto& column : Model->Columns())
        if (column->Name == QLatin1String("Supplier")) source = column->Source;
    EXPECT_EQ(source, TBomParameter::eSourceDatabase);

    Model->IncludeNotFittedComponents = true;
    Model->IncludeParametersFromDatabase = false;
    Model->GroupedColumns = {QStringLiteral("Fitted")};
    // Whether M1 is listed is decided while collecting, so the changed option needs a full
    // Collect() and not just a regrouping.
    Collect();
    ASSERT_TRUE(Component(QStringLiteral("IDM1")));
    EXPECT_EQ(Value(QStringLiteral("IDM1"), QStringLiteral("Fitted")), "Not Fitted");
    // All seven components are listed again, but M1 is not fitted and counts as 0, which leaves 6.
    EXPECT_EQ(Model->GetBomTotalQuantity(), 6);
    const QStringList fitted = LineTexts(QStringLiteral("Fitted"));
    const QStringList quantity = LineTexts(QStringLiteral("Quantity"));
    ASSERT_EQ(fitted.size(), 2);
    // The "Not Fitted" line is looked up by its text and its index used in the quantity list, so
    // the test does not depend on which of the two lines comes first.
    EXPECT_EQ(quantity.at(fitted.indexOf(QStringLiteral("Not Fitted"))), "0");
}

// A variation written without the component's unique id (a project file edited by hand) finds
// its component by the physical designator; one with an id never falls back on its designator.
TEST_F(BomModel, AVariationWithoutAUniqueIdFindsItsComponentByDesignator) {
    auto byDesignator = Vary(QStringLiteral("IDM1"), eVariation_NotFitted);
    // Vary() has already written the id of M1; clearing it leaves the designator as the only link
    // to the component.
    byDesignator->DM_SetUniqueId(QString());
    byDesignator->DM_SetPhysicalDesignator(QStringLiteral("M1"));
    // UniqueIdOf() finds nothing and returns this text as it is, so the variation has an id that
    // matches no component. C2 must stay listed although the variation names its designator.
    auto elsewhere = Vary(QStringLiteral("no such id"), eVariation_NotFitted);
    elsewhere->DM_SetPhysicalDesignator(QStringLiteral("C2"));
    Collect();
    EXPECT_FALSE(Designators().contains(QStringLiteral("M1"))) << Designators().join(u' ').toStdString();
    EXPECT_TRUE(Designators().contains(QStringLiteral("C2"))) << Designators().join(u' ').toStdString();
}

TEST(BomCollection, TwoComponentsOfOneDesignatorAreBothListed) {
    // Works on a bare sheet, with no compiled project and no variations. The design is declared
    // before the model and so outlives it.
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // Same designator and footprint, but different unique ids: the designator must not serve as
    // the key of a component.
    for (const char* id : {"A", "B"})
        design.FullComponent(sheet, QStringLiteral("R1"), QString::fromLatin1(id), QStringLiteral("0603"));
    TBomModel model;
    model.GroupedColumns = {QStringLiteral("Footprint")};
    model.CollectBomComponents(ModelObjectInterface<IDocument>(&sheet).Get());
    model.GroupBomComponents();
    ASSERT_EQ(model.Components().size(), 2u);
    ASSERT_EQ(model.Lines().size(), 1u);
    // The quantity counts members and not the texts shown, so it is 2 although "R1" is written
    // once.
    EXPECT_EQ(model.GetBomLineQuantity(model.Lines().front().get()), 2);
    EXPECT_EQ(model.GetBomLineValue(model.Lines().front().get(), QStringLiteral("Designator"), false), "R1")
        << "a text shared by the members is listed once";
}

TEST(BomTexts, CoordinatesAndAnglesAreWrittenWithTheirDecimals) {
    // 10000 units make one mil, so 123456789 is 12345.6789 mil, written with three decimals as
    // 12345.679, and 313.58024 mm, written with four as 313.5802. Trailing zeros are dropped. 5
    // and 15 units are 0.0005 and 0.0015 mil, exactly halfway between two texts, and both go to
    // the even digit: 0 and 0.002.
    struct {
        int64_t Units;
        const char* Mil;
        const char* Mm;
    } const coordinates[] = {
        {123456789, "12345.679", "313.5802"},
        {125000, "12.5", "0.3175"},
        {1000000, "100", "2.54"},
        {0, "0", "0"},
        {5, "0", "0"},
        {15, "0.002", "0"},
        {-123456789, "-12345.679", "-313.5802"},
    };
    for (const auto& c : coordinates) {
        EXPECT_EQ(BomMilText(c.Units), c.Mil) << c.Units;
        EXPECT_EQ(BomMmText(c.Units), c.Mm) << c.Units;
    }
    // Angles are brought into the range from 0 up to but not including 360: -720.25 plus three
    // turns is 359.75. 359.9999 rounds up to 360 and still has to read "0", so the wrap must hold
    // after rounding too.
    struct {
        double Angle;
        const char* Text;
    } const angles[] = {{-90, "270"}, {720, "0"}, {45.5, "45.5"}, {359.9999, "0"}, {-720.25, "359.75"}};
    for (const auto& a : angles)
        EXPECT_EQ(BomAngleText(a.Angle), a.Text) << a.Angle;
}

TEST_F(BomModel, LinesArePricedFromTheSupplierBreaksInThePreferredCurrency) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    // The rate table is one instance shared by the whole process. Emptying it makes sure that no
    // rate for GBP is left over from elsewhere.
    TExchangeRateTable::Instance().ClearRecordsForTesting();
    // The supplier part both capacitors link to (names in any letter case).
    TBomSupplierInfo* info = Model->AddSupplierInfo(
        std::make_unique<TBomSupplierInfo>(QStringLiteral("Acme"), nullptr, QStringLiteral("P1")));
    Model->GroupedColumns = {QStringLiteral("Description")};
    Collect();
    ASSERT_EQ(Model->SupplierInfos().size(), 1u) << "one supplier part, one request";
    // With the library module loaded, a model value takes the type's display name.
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Model:Footprint")), "");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Model:PCBLIB")), "<none>");
    ASSERT_EQ(Component(QStringLiteral("IDC1"))->SupplierInfos.size(), 1u);
    EXPECT_EQ(Component(QStringLiteral("IDC2"))->SupplierInfos.at(0).Info, info);
    // Shown as long as no answer has come and the line has not been priced.
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Unit Price 1")), "Loading...");
    // C1 and C2 share the description "Cap" and come first in the order, so they form the front
    // line. The model owns the line; nothing may regroup while this pointer is in use.
    TBomComponentGroup* caps = Model->Lines().front().get();
    ASSERT_EQ(Model->GetBomLineValue(caps, QStringLiteral("Designator"), false), "C1, C2");

    // A production quantity of 30 needs 2 x 30 = 60 pieces. At the break of 10 they cost 60 x 0.05
    // = 3.00, while 100 pieces at 0.0123 cost 1.23, so rounding up orders 100. A quantity of 0
    // reaches no break and gives "NAN" for price and subtotal.
    struct {
        bool RoundUp;
        const char* Preferred;
        int32_t Production;
        const char* Unit;
        const char* Subtotal;
        const char* Order;
        const char* Currency;
    } const cases[] = {
        // N = 2 x 30: rounded up to the cheaper break of 100 at 0.0123, kept to the digit.
        {true, "", 30, "0.0123", "1.23", "100", "EUR"},
        {false, "", 30, "0.05", "3.00", "60", "EUR"},
        {false, "EUR", 30, "0.05", "3.00", "60", "EUR"},
        {false, "eur", 30, "0.05", "3.00", "60", "eur"}, // converted with equal rates
        {false, "", 0, "NAN", "NAN", "0", "EUR"},        // production quantity 0
        {false, "GBP", 30, "0.05", "3.00", "60", "EUR"}, // no rate: the supplier's currency
    };
    for (const auto& c : cases) {
        TBomPricingOptions options;
        options.RoundUp = c.RoundUp;
        options.PreferredCurrency = QString::fromLatin1(c.Preferred);
        options.ProductionQuantity = c.Production;
        // No supplier has answered in this test, so the breaks come from the "Pricing 1" text
        // stored in the design.
        options.UseCachedPricing = true;
        // Pricing the same line again replaces the texts of the previous case, so all cases can
        // run on one collected model.
        Model->PriceBomLine(caps, options);
        const QString label = QStringLiteral("%1 %2 %3").arg(c.RoundUp).arg(c.Preferred).arg(c.Production);
        EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Unit Price 1")), c.Unit)
            << qPrintable(label);
        EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Subtotal 1")), c.Subtotal)
            << qPrintable(label);
        EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Order Qty 1")), c.Order)
            << qPrintable(label);
        EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Currency 1")), c.Currency)
            << qPrintable(label);
        // The second member shares the supplier part and the working currency of the line.
        EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Supplier Currency 1")), c.Currency)
            << qPrintable(label);
    }
}

TEST_F(BomModel, PcbValuesComeFromTheLinkedPcbComponent) {
    // The board joins the project after the compile and is handed to the collection separately, so
    // the flattened document does not contain it.
    TSourceDocument* board = Project->AddSourceDocument(Folder + QStringLiteral("/bom/Board.PcbDoc"));
    ASSERT_TRUE(board);
    auto* placed = new TFullComponent(board);
    board->Components.Add(placed);
    placed->LogicalDesignator = QStringLiteral("R10");
    // The board's component carries the compiled component's unique id.
    const QString id = UniqueIdOf(QStringLiteral("ID10"));
    // Splits the id at its last backslash: a top-level id such as "\ID10" gives an empty path and
    // the name "ID10". Both halves have to fit for the board component to be matched to R10.
    placed->UniqueIdPath = id.section(u'\\', 0, -2);
    placed->UniqueIdName = id.section(u'\\', -1);
    // The same figures as in the text test above, so the expected values follow from there:
    // 12345.679 mil, -12.5 mil and 270 degrees.
    placed->ReferenceLocationX = 123456789;
    placed->ReferenceLocationY = -125000;
    placed->Rotation = -90;
    placed->Layer = QStringLiteral("TopLayer");

    Model->IncludeParametersFromPcb = true;
    // This overload takes the board as a third argument. The option for PCB values is set
    // beforehand, because they are read while collecting.
    Model->CollectBomComponents(Project.get(), Project->FlattenedDocument(), board);
    Model->BuildBomColumns();
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Ref-X(Mil)")), "12345.679");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Ref-X(mm)")), "313.5802");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Ref-Y(Mil)")), "-12.5");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Rotation")), "270");
    EXPECT_EQ(Value(QStringLiteral("ID10"), QStringLiteral("Layer")), "TopLayer");
    // The component keeps the names of the values it took from the board; the columns built above
    // report the PCB as the source of "Rotation".
    EXPECT_EQ(Component(QStringLiteral("ID10"))->PcbValueNames.size(), 14);
    // An unmatched component is its own PCB component.
    EXPECT_EQ(Value(QStringLiteral("ID2"), QStringLiteral("Rotation")), "0");
    uint8_t source = 255;
    for (const auto& column : Model->Columns())
        if (column->Name == QLatin1String("Rotation")) source = column->Source;
    EXPECT_EQ(source, TBomParameter::eSourcePcb);
}

TEST_F(BomModel, DatabaseValuesAreReadOnceAndStopAtALookupError) {
    Collect();
    // The matched row of each component as field links; the fourth lookup fails.
    TTableLink table(QString(), nullptr, QStringLiteral("Parts"));
    // Each row tries one naming rule: "Stock" has no parameter name and falls back on its field
    // name, "Precise" appears under the parameter name "Tolerance", and "Designator" collides with
    // a built-in value.
    struct {
        const char* Field;
        const char* Parameter;
        uint8_t DataType;
    } const fields[] = {
        {"Value", "Value", ftString},       {"Stock", "", ftInteger},
        {"Lib", "[Library Ref]", ftString}, {"Designator", "Designator", ftString},
        {"Precise", "Tolerance", ftFloat},
    };
    for (const auto& f : fields) {
        TFieldLink* link = table.AddFieldLink(QString::fromLatin1(f.Field));
        link->ParameterName = QString::fromLatin1(f.Parameter);
        link->DataType = f.DataType;
    }
    QStringList asked;
    const TBomTableLinkFinder finder = [&](TBomComponent& Component, bool& Error) -> TTableLink* {
        asked << Component.Designator();
        // The fourth lookup reports an error but still returns the table with values filled in, so
        // the error flag has to win over a result that looks usable.
        Error = asked.size() == 4;
        // The values carry the designator, as in "C2-Value", so a value that ends up on the wrong
        // component would show.
        for (const auto& link : table.FieldLinks)
            link->CurrentValue = Component.Designator() + u'-' + link->FieldName;
        return &table;
    };
    Model->ReadBomDatabaseParameters(finder);
    // A call with the option off must not count as the one reading either, because the next call
    // still has to ask.
    EXPECT_TRUE(asked.isEmpty()) << "the option is off";
    Model->IncludeParametersFromDatabase = true;
    Model->ReadBomDatabaseParameters(finder);
    EXPECT_EQ(asked.join(u' '), "C1 C2 M1 NT2") << "in designator order, up to the failing lookup";
    // Not even the pass that ended in an error is repeated; reading again takes a new collection.
    Model->ReadBomDatabaseParameters(finder);
    EXPECT_EQ(asked.size(), 4) << "read once per collection";

    TBomComponent* c2 = Component(QStringLiteral("IDC2"));
    QStringList names;
    for (int32_t i = 0; i < c2->DatabaseValues->ParameterCount(); ++i)
        names << c2->DatabaseValues->Parameter(i)->Name + u'=' +
                     QString::number(c2->DatabaseValues->Parameter(i)->Kind);
    // Sorted because the order of the values is not under test. The number after each name is its
    // kind, here 2 for the integer field, 3 for the float and 0 for the text.
    names.sort();
    // "[Library Ref]" is a link, not a value; the built-in designator is not replaced; a
    // design parameter ("Value") may be.
    EXPECT_EQ(names.join(u' '), "Stock=2 Tolerance=3 Value=0");
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Value")), "C2-Value");
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Designator")), "C2");
    EXPECT_EQ(Component(QStringLiteral("IDNT2"))->DatabaseValues->ParameterCount(), 0) << "its lookup failed";
    // r1 follows NT2 in the order and was never asked for; its list of database values exists but
    // is empty.
    EXPECT_EQ(Component(QStringLiteral("ID1"))->DatabaseValues->ParameterCount(), 0)
        << "not read after the error";
}

// The design library's manufacturer items (while features in development are open) come
// before the life-cycle manager's numbers, and a name given once is not given again; the
// life-cycle numbers end at the first index with neither a manufacturer nor a vendor item.
TEST_F(BomModel, TheDesignLibraryAndTheLifeCycleManagerAddTheirNumbers) {
    testing_support::TLoadedShelvane shelvane;
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(shelvane.Loaded() && ledgerkeep.Loaded());
    // The design item lists M1, M2 and M3, but M2 has no record of its own. Its number 2 stays
    // unused and M3 keeps number 3, so the numbers are not closed up.
    shelvane.SetLibraryData("designitem|0|Lib.SchLib|RES-10K|M1;M2;M3\n"
                            "manufactureritem|0|Lib.SchLib|M1|Acme|A-10K\n"
                            "manufactureritem|0|Lib.SchLib|M3|Beta|B-10K\n");
    // These indexes start at 0 and the value names at 1, so MItem0 becomes "Manufacturer PN 1".
    // Index 1 has an item without a maker and index 2 has nothing; neither "Manufacturer PN 2" nor
    // "Vendor PN 4" is expected.
    ledgerkeep.SetItems(QStringLiteral("parameters|RES-10K|MItem0=PN0|Mfr0=Maker0|VItem0=V0|Vdr0=Vendor0|"
                                       "MItem1=PN1|VItem3=V3|Vdr3=Vendor3\n"));
    const char* names[] = {"Manufactured Item Id 1",
                           "Manufacturer 1",
                           "Manufacturer Number 1",
                           "Manufactured Item Id 2",
                           "Manufactured Item Id 3",
                           "Manufacturer 3",
                           "Manufacturer Number 3",
                           "Manufacturer PN 1",
                           "Vendor PN 1",
                           "Vendor 1",
                           "Manufacturer PN 2",
                           "Vendor PN 4"};
    // "Manufacturer 1" is the name both sources offer: Acme from the library wins when the library
    // is read, and Maker0 takes the place when it is not.
    struct {
        bool InDevelopment;
        const char* Values;
    } const cases[] = {
        {true, "M1|Acme|A-10K|<none>|M3|Beta|B-10K|PN0|V0|Vendor0|<none>|<none>"},
        {false, "<none>|Maker0|<none>|<none>|<none>|<none>|<none>|PN0|V0|Vendor0|<none>|<none>"},
    };
    for (const auto& c : cases) {
        // Set before Collect(), since the numbers are added while the components are collected.
        Env.Client->FeaturesInDevelopment = c.InDevelopment;
        Collect();
        QStringList values;
        for (const char* name : names)
            values << Value(QStringLiteral("ID10"), QString::fromLatin1(name));
        EXPECT_EQ(values.join(u'|'), c.Values) << c.InDevelopment;
        EXPECT_EQ(Value(QStringLiteral("ID2"), QStringLiteral("Manufacturer PN 1")), "<none>")
            << "R2 has no design item";
    }
    Env.Client->FeaturesInDevelopment = false;
}

// The supplier's catalogue answers over HTTP on its worker; the answer reaches the model
// while the event loop runs, and the line is priced from the breaks it carries.
TEST_F(BomModel, SupplierAnswersArriveFromTheCatalogueWhileTheLoopRuns) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    TExchangeRateTable::Instance().ClearRecordsForTesting();
    testing_support::TLocalHttpServer catalogue;
    // One record with the stock of 500, the price breaks and the currency, all of which are
    // checked below.
    catalogue.Answer("/part?number=P1", 200, "P1\tCap\tCapacitors\t500\t1=0.10;10=0.05;100=0.0123\tEUR\n");
    InterfacePtr<ISupplier> supplier(
        new testing_support::TFakeHttpSupplier(QStringLiteral("Acme"), catalogue.Url(QString())));
    shelvane.AddSupplier(supplier);

    int changed = 0;
    TBomSupplierAnswers answers(*Model, [&] { ++changed; });
    // Has to be set before Collect(), which sends the requests; the handle tells the model where
    // background answers go.
    Model->AnswerWindow = answers.Handle();
    Model->GroupedColumns = {QStringLiteral("Description")};
    Collect();
    ASSERT_EQ(Model->SupplierInfos().size(), 1u) << "C1 and C2 name one supplier part";
    // Nothing has run the event loop yet, so the answer cannot have been delivered, however fast
    // the server is.
    EXPECT_FALSE(Model->SupplierInfos().front()->SourceRelationship) << "answered in the background";
    QElapsedTimer timer;
    timer.start();
    // Runs the event loop in slices of at most 20 ms and gives up after 10 s, so a lost answer
    // fails the next check instead of hanging the test.
    while (changed == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(changed, 1);
    // Two capacitors with the same part number cost a single request.
    EXPECT_EQ(catalogue.RequestCount("/part?number=P1"), 1);

    TBomComponentGroup* caps = Model->Lines().front().get();
    ASSERT_EQ(Model->GetBomLineValue(caps, QStringLiteral("Designator"), false), "C1, C2");
    TBomPricingOptions options;
    // 2 x 5 = 10 pieces reach the break of 10 exactly: 10 x 0.05 = 0.50. Rounding up to 100 would
    // cost 1.23, so the result does not depend on that option.
    options.ProductionQuantity = 5;
    Model->PriceBomLine(caps, options);
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Unit Price 1")), "0.05");
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Subtotal 1")), "0.50");
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Order Qty 1")), "10");
    EXPECT_EQ(Value(QStringLiteral("IDC1"), QStringLiteral("Supplier Currency 1")), "EUR");
    EXPECT_EQ(Value(QStringLiteral("IDC2"), QStringLiteral("Supplier Stock 1")), "500");
    // The receiver is a local object and is destroyed at the end of this test, before the
    // fixture's model; the model must not keep its handle.
    Model->AnswerWindow = 0;

    // The silent path asks on the caller's thread and has the answer at once.
    TBomModel silent;
    silent.Silent = true;
    silent.CollectBomComponents(Flattened().Get());
    ASSERT_EQ(silent.SupplierInfos().size(), 1u);
    ASSERT_TRUE(silent.SupplierInfos().front()->SourceRelationship);
    EXPECT_EQ(silent.SupplierInfos().front()->SourceRelationship->GetState_QuantityInStock(), 500);
    // The second model does not share the first one's answers, so it asks the catalogue once more.
    EXPECT_EQ(catalogue.RequestCount("/part?number=P1"), 2);
}

} // namespace bom_model_test
