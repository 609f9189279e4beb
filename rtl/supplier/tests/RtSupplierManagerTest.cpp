/*
 * Drives the supplier link routines against an in-memory component and made-up parts, and checks
 * the parameters left on the component. The fakes at the top stand in for the schematic editor and
 * a supplier item; each test fills them, calls the routines and compares names, texts and states.
 * Links are counted from 0 in code but from 1 in parameter names, so index 1 reads as "Supplier
 * 2". The plain tests expect the naming used with no library module loaded, while the fixture at
 * the end loads a fake module whose import preferences change names, visibility and what is
 * written.
 */
#include <gtest/gtest.h>

#include <map>

#include "rtl/supplier/Rt_SupplierManager.h"
#include "platform/Modules.h"
#include "testing/TestSupport.h"

namespace {

// Enforces the read-only states by throwing, so a routine that updates or renumbers a locked
// parameter must first lift its state and then put it back. A new parameter starts unlocked,
// visible and without a name.
class TFakeParameter : public TSchParameterAccess {
public:
    QString FName, FText;
    TParameter_ReadOnlyState FState = eReadOnly_None;
    bool FHidden = false;
    int Redraws = 0;
    QString Name() override { return FName; }
    void SetName(const QString& V) override {
        if (FState == eReadOnly_Name || FState == eReadOnly_NameAndValue)
            throw Exception("name is read-only");
        FName = V;
    }
    QString Text() override { return FText; }
    void SetText(const QString& V) override {
        if (FState == eReadOnly_Value || FState == eReadOnly_NameAndValue)
            throw Exception("value is read-only");
        FText = V;
    }
    TParameter_ReadOnlyState ReadOnlyState() override { return FState; }
    void SetReadOnlyState(TParameter_ReadOnlyState V) override { FState = V; }
    bool IsHidden() override { return FHidden; }
    void SetIsHidden(bool V) override { FHidden = V; }
    void SetParamType(TParameterType) override {}
    void GraphicallyInvalidate() override { ++Redraws; }
};

// Owns its parameters in the order they were added, which lets tests address them by position.
// Holding them through unique_ptr keeps handed-out pointers valid while the vector grows; removing
// a parameter ends its life.
class TFakeComponent : public TSchComponentAccess {
public:
    std::vector<std::unique_ptr<TFakeParameter>> Parameters;
    TSchParameterAccess* FindParameterByName(const QString& Name) override {
        for (auto& p : Parameters)
            if (p->FName.compare(Name, Qt::CaseInsensitive) == 0) return p.get();
        return nullptr;
    }
    TSchParameterAccess* AddSchParameter() override {
        Parameters.push_back(std::make_unique<TFakeParameter>());
        return Parameters.back().get();
    }
    // The result is a separate vector, so a caller can remove parameters from the component while
    // walking it. Pointers to those removed dangle afterwards.
    std::vector<TSchParameterAccess*> FirstLevelParameters() override {
        std::vector<TSchParameterAccess*> r;
        for (auto& p : Parameters)
            r.push_back(p.get());
        return r;
    }
    void RemoveParameter(TSchParameterAccess* P) override {
        std::erase_if(Parameters, [&](const auto& p) { return p.get() == P; });
    }
    // Writes the fields directly, without the read-only checks, to prepare a component before the
    // routine under test runs.
    void Set(const QString& Name, const QString& Text) {
        AddSchParameter();
        Parameters.back()->FName = Name;
        Parameters.back()->FText = Text;
    }
    // Keys keep their exact case, unlike the lookup by name, and two parameters of the same name
    // collapse into the later one. Tests that care about duplicates compare Parameters.size()
    // instead.
    std::map<QString, QString> Map() const {
        std::map<QString, QString> m;
        for (auto& p : Parameters)
            m[p->FName] = p->FText;
        return m;
    }
};

class TPart : public TInterfacedObject<ISupplierSourceRelationshipImpl> {
public:
    QString Supplier = "Farnell", Number = "123", Manufacturer;
    int32_t Stock = -1;
    // Break quantity first, then the unit price as text: {10, "0.42"} means 0.42 each from 10
    // pieces.
    std::vector<std::pair<int32_t, QString>> Prices;
    QStringList Documents;
    QString GetState_Name() override { return Number; }
    QString GetState_SupplierName() override { return Supplier; }
    QString GetState_SupplierPartNumber() override { return Number; }
    QString GetState_ManufacturerName() override { return Manufacturer; }
    QString GetState_ManufacturerPartNumber() override { return {}; }
    QString GetState_RoHS() override { return {}; }
    int32_t GetState_SupportingDocumentsIdsCount() override { return int32_t(Documents.size()); }
    QString GetState_SupportingDocumentIdAt(int32_t i) override { return Documents.at(i); }
    QString GetState_Description() override { return {}; }
    QString GetState_Category() override { return {}; }
    int32_t GetState_UnitPriceCount() override { return int32_t(Prices.size()); }
    QString GetState_UnitPrice(int32_t i) override { return Prices.at(size_t(i)).second; }
    int32_t GetState_BreakQuantity(int32_t i) override { return Prices.at(size_t(i)).first; }
    QString GetState_UnitPriceForQuantity(int32_t) override { return {}; }
    int32_t GetState_QuantityInStock() override { return Stock; }
    int32_t GetState_ParametersCount() override { return 0; }
    InterfacePtr<IItemParameter> GetState_ParameterAt(int32_t) override { return nullptr; }
    InterfacePtr<IItemParameter> GetState_ParameterByName(const QString&) override { return nullptr; }
    QString GetState_ProductPhotoURL() override { return {}; }
    QString GetState_PreviewHTML() override { return {}; }
    QString GetState_Currency() override { return "USD"; }
};

// The returned pointer keeps the part alive. Used as a temporary, as in Part(...).Get(), it lasts
// until the end of the full expression and so covers the call it is passed to.
InterfacePtr<TPart> Part(const QString& Supplier, const QString& Number) {
    InterfacePtr<TPart> p(new TPart);
    p->Supplier = Supplier;
    p->Number = Number;
    return p;
}

} // namespace

TEST(SupplierLinks, ParameterNameCodec) {
    EXPECT_EQ(EncodeSupplierNameParameterName(0), "Supplier 1");
    EXPECT_EQ(DecodeSupplierNameParameterName("supplier 3"), 2);
    // A right prefix with no number after it decodes to -1, the same result as a foreign prefix.
    EXPECT_EQ(DecodeSupplierNameParameterName("Supplier x"), -1);
    EXPECT_EQ(DecodeSupplierNameParameterName("Vendor 3"), -1);
    EXPECT_EQ(DecodeSupplierPartNumberParameterName("Supplier Part Number 2"), 1);
    EXPECT_EQ(DecodeSupplierCurrencyParameterName("Supplier Currency 3"), 2);
    // Index -1 selects the DigiKey form of the name, which carries no number.
    EXPECT_EQ(EncodeManufacturerNameParameterName(-1), "DigiKey Manufacturer");
    EXPECT_EQ(EncodeSupplierOrderQtyParameterName(1), "Supplier Order Qty 2");
    EXPECT_EQ(EncodeSupplierCurrencyParameterName(-1), "DigiKey Currency");
    EXPECT_EQ(ChangeEncodedParameterIndex("Manufacturer Part Number 3", 2, 1), "Manufacturer Part Number 2");
    // Old index 1 stands for number 2, but the name ends in 3, so it comes back unchanged. In the
    // line before, old index 2 matches the 3 and new index 1 gives 2.
    EXPECT_EQ(ChangeEncodedParameterIndex("Manufacturer Part Number 3", 1, 0), "Manufacturer Part Number 3");
    EXPECT_EQ(ChangeEncodedParameterIndex("", 1, 0), "");
    EXPECT_TRUE(IsCompulsorySourceRelationshipAttribute(eSourceRelationship_SupplierPartNumber));
    EXPECT_FALSE(IsCompulsorySourceRelationshipAttribute(eSourceRelationship_Stock));
    EXPECT_EQ(GetEncodedParameterName("Manufacturer", 1), "Manufacturer 2"); // no manager loaded

    InterfacePtr<TPart> p = Part("Farnell", "1");
    // With no price breaks the value is empty; not even the currency is written.
    EXPECT_EQ(GetPricingParameterValueForSourceRelationship(p.Get()), "");
    p->Prices = {{1, "0.50"}, {10, "0.42"}};
    EXPECT_EQ(GetPricingParameterValueForSourceRelationship(p.Get()), "1=0.50, 10=0.42 (USD)");
}

TEST(SupplierLinks, AddUpdateAndRemoveLinks) {
    TFakeComponent c;
    InterfacePtr<TPart> a = Part("Farnell", "A-1");
    EXPECT_EQ(AddSourceRelationshipToSchComponent(a.Get(), &c, false), 0);
    EXPECT_EQ(c.Map(),
              (std::map<QString, QString>{{"Supplier 1", "Farnell"}, {"Supplier Part Number 1", "A-1"}}));
    EXPECT_EQ(c.Parameters[0]->FState, eReadOnly_NameAndValue); // kept read-only after the update
    EXPECT_TRUE(c.Parameters[0]->FHidden);

    // The same part again updates link 0.
    EXPECT_EQ(AddSourceRelationshipToSchComponent(Part("farnell", "a-1").Get(), &c, false), 0);
    // Supplier and part number match regardless of case, so no second pair is added.
    EXPECT_EQ(c.Parameters.size(), 2u);
    // The text takes the new spelling although the parameter was locked, which works only if the
    // update unlocks it first.
    EXPECT_EQ(c.Parameters[0]->FText, "farnell");

    EXPECT_EQ(AddSourceRelationshipToSchComponent(Part("Newark", "B-2").Get(), &c, false), 1);
    EXPECT_EQ(AddSourceRelationshipToSchComponent(Part("Digi-Key", "C-3").Get(), &c, false), 2);
    // A null relationship gives -1 and adds nothing.
    EXPECT_EQ(AddSourceRelationshipToSchComponent(nullptr, &c, false), -1);

    // Removing a link closes the gap: Newark moves from number 2 to 1 and Digi-Key from 3 to 2.
    RemoveSourceRelationshipFromSchComponent(&c, 0);
    EXPECT_EQ(c.Map(), (std::map<QString, QString>{{"Supplier 1", "Newark"},
                                                   {"Supplier Part Number 1", "B-2"},
                                                   {"Supplier 2", "Digi-Key"},
                                                   {"Supplier Part Number 2", "C-3"}}));
    EXPECT_EQ(c.Parameters[0]->FState, eReadOnly_NameAndValue);
    RemoveSourceRelationshipFromSchComponent(&c, 7); // no such link: nothing happens
    EXPECT_EQ(c.Parameters.size(), 4u);
}

TEST(SupplierLinks, HalfALinkPushesTheNewOneOn) {
    TFakeComponent c;
    c.Set("Supplier 1", "Farnell");
    // The supplier name alone already occupies index 0. The new link goes to index 1 rather than
    // completing the half, even though the supplier is the same.
    EXPECT_EQ(AddSourceRelationshipToSchComponent(Part("Farnell", "X").Get(), &c, false), 1);
    EXPECT_EQ(c.Map()["Supplier Part Number 2"], "X");
}

TEST(SupplierLinks, AllAttributesAndDataSheets) {
    TFakeComponent c;
    c.Set("ComponentLink1URL", "http://a/1.pdf");
    c.Set("ComponentLink2URL", "http://a/2.pdf");
    InterfacePtr<TPart> p = Part("Farnell", "P");
    p->Manufacturer = "Maker";
    // Zero stock is a real value and must still be written, as "0".
    p->Stock = 0;
    p->Prices = {{1, "2.00"}};
    // The first URL differs from ComponentLink2URL only in case and counts as present; the second
    // takes the next free number, 3.
    p->Documents = {"HTTP://A/2.PDF", "http://a/3.pdf"};
    EXPECT_EQ(AddSourceRelationshipToSchComponent(p.Get(), &c, true), 0);
    auto m = c.Map();
    // Without the library module every attribute carries the link number.
    EXPECT_EQ(m["Manufacturer 1"], "Maker");
    EXPECT_EQ(m["Stock 1"], "0");
    EXPECT_EQ(m["Pricing 1"], "1=2.00 (USD)");
    EXPECT_EQ(m["ComponentLink3URL"], "http://a/3.pdf");
    EXPECT_EQ(m["ComponentLink3Description"], "http://a/3.pdf");
    EXPECT_EQ(m.count("ComponentLink4URL"), 0u); // the second document was linked already
    EXPECT_EQ(c.FindParameterByName("Manufacturer 1")->ReadOnlyState(), eReadOnly_NameAndValue);
    // Data sheet links stay editable, whereas the supplier link's own parameters are locked.
    EXPECT_EQ(c.FindParameterByName("ComponentLink3URL")->ReadOnlyState(), eReadOnly_None);
    EXPECT_EQ(DecodeParameterForSourceRelationship("Manufacturer Part Number 4"), 3);
}

TEST(SupplierLinks, EncodedParameterList) {
    TEncodedParameterList list;
    // The spaces around name and value are trimmed, so the lookup below succeeds without them.
    list.SetState_AddEncodedParameter(" Name ", " value ", true);
    QString v;
    EXPECT_TRUE(list.GetState_ParameterAsString("NAME", v));
    EXPECT_EQ(v, "value");
    EXPECT_FALSE(list.GetState_ParameterAsString("other", v));
    // A failed lookup clears the output; v still held "value" from the call before.
    EXPECT_EQ(v, "");
    TParameterList plain;
    list.GetState_AsOrdinaryParameterList(plain);
    EXPECT_EQ(plain.Count(), 1);
}

namespace {

// The integrated-library module loaded with the given import preferences.
class WithLibraryModule : public ::testing::Test {
protected:
    void SetUp() override {
        FModule = LoadLibrary(testing_support::FakeModule(QStringLiteral("Shelvane")));
        ASSERT_NE(FModule, nullptr);
        // The cast is unchecked, so this signature must agree with the function the module
        // exports.
        FSet = reinterpret_cast<void (*)(const char*)>(
            GetProcAddress(FModule, "FakeShelvane_SetImportPreferences"));
        ASSERT_NE(FSet, nullptr);
    }
    // Also runs when an ASSERT in SetUp fails, hence the null checks. The preferences are reset
    // before the module is freed, since FSet points into it.
    void TearDown() override {
        if (FSet) FSet("");
        if (FModule) FreeLibrary(FModule);
    }
    HMODULE FModule = nullptr;
    void (*FSet)(const char*) = nullptr;
};

} // namespace

// Going by the expectations below, a line holds the attribute, the parameter name to use, then
// three flags: visible, excluded, and numbered with the link. "Manufacturer|Maker|1|0|0" thus
// gives one visible, unnumbered "Maker".
TEST_F(WithLibraryModule, ImportPreferencesDecideNamesVisibilityAndExclusion) {
    FSet("Supplier|Supplier|0|0|1\n"
         "Supplier Part Number|Supplier Part Number|0|0|1\n"
         "Manufacturer|Maker|1|0|0\n"
         "Description|Description|0|1|1\n"
         "Stock|Supplier Stock|0|0|1\n");
    ASSERT_TRUE(SupplierManager());
    // The name routine appends the number even though Manufacturer's last flag is 0; that flag
    // shows its effect when a link is added.
    EXPECT_EQ(GetEncodedParameterName("Manufacturer", 2), "Maker 3");
    EXPECT_EQ(DecodeParameterForSourceRelationship("Supplier Stock 2"), 1);

    TFakeComponent c;
    for (const char* number : {"A", "B"}) {
        InterfacePtr<TPart> p = Part("Farnell", number);
        p->Manufacturer = "Maker Inc";
        p->Stock = 5;
        AddSourceRelationshipToSchComponent(p.Get(), &c, true);
    }
    const auto m = c.Map();
    EXPECT_EQ(m.at("Supplier Part Number 2"), "B");
    EXPECT_EQ(m.at("Supplier Stock 2"), "5");
    // Without a suffix both links share one parameter; the first link's stays.
    EXPECT_EQ(m.at("Maker"), "Maker Inc");
    EXPECT_FALSE(c.FindParameterByName("Maker")->IsHidden());
    // Neither the plain nor the numbered name may appear for an excluded attribute.
    EXPECT_EQ(m.count("Description"), 0u);
    EXPECT_EQ(m.count("Description 1"), 0u);

    RemoveSourceRelationshipFromSchComponent(&c, 0);
    EXPECT_EQ(c.Map().at("Supplier Stock 1"), "5");
    // Both parts have stock 5, so it is the part number that shows link B survived and was
    // renumbered from 2 to 1.
    EXPECT_EQ(c.Map().at("Supplier Part Number 1"), "B");
}
