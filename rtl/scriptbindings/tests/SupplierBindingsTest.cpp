// The supplier unit through DelphiScript: a keyword search through a supplier, its results
// read by index, statistics and error, the search arguments' typed fields, and the names.
#include <gtest/gtest.h>

#include "rtl/idl/SupplierInterfacesStubs.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/supplier/Rt_Supplier.h"

using namespace script_bindings;

namespace {

class TScriptFoundPart final : public TInterfacedObject<ISupplierSourceRelationshipStub> {
public:
    explicit TScriptFoundPart(QString description)
        : FDescription(std::move(description)) {}
    QString GetState_Description() override { return FDescription; }
    int32_t GetState_QuantityInStock() override { return 250; }

private:
    QString FDescription;
};

// Answers a keyword search with one part per word, and its statistics.
class TScriptSupplier final : public TInterfacedObject<ISupplierStub> {
public:
    QString SupplierName() override { return u"Script Parts"_qs; }
    InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                         int32_t, const QString&) override {
        InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
        const QStringList words = Keywords.split(u' ', Qt::SkipEmptyParts);
        for (const QString& word : words.mid(0, RecordCount))
            results->Add(InterfacePtr<IInterface>(new TScriptFoundPart(word + u" 1%"_qs)));
        results->SetSearchStatistics(InterfacePtr<ISearchStatistics>(
            new TSearchStatistics(int32_t(words.size()), results->GetCount(), SupplierName())));
        return results;
    }
};

InterfacePtr<ISupplier> ScriptSupplier() {
    return InterfacePtr<ISupplier>(new TScriptSupplier);
}

class SupplierBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("ScriptSupplier", ScriptRoutine(&ScriptSupplier));
            return true;
        }();
        (void)once;
    }
    static TScriptRun Run(const QString& body) {
        return RunScript(u"var S, R, A;\nbegin "_qs + body + u" end."_qs);
    }
};

TEST_F(SupplierBindings, KeywordSearchThroughASupplier) {
    const TScriptRun run = Run(uR"(
S := ScriptSupplier;
R := S.SearchByKeyword('resistor capacitor diode', 2, 0, '');
Write(R.GetCount, ' ', R.Items[1].Description, ' ', R.Items[0].QuantityInStock, ' ',
      R.SearchStatistics.RecordCount, '/', R.SearchStatistics.SearchResultCount, ' ', R.SearchStatistics.SupplierName, '|');
R.SearchError := TSearchError.Create('timed out', S.SupplierName);
Write(R.SearchError.ErrorMessage, ' ', R.SearchError.SupplierName);)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"2 capacitor 1% 250 3/2 Script Parts|timed out Script Parts"_qs);
}

TEST_F(SupplierBindings, SearchArgumentsKeepTheirTypes) {
    const TScriptRun run = Run(uR"(
A := TSearchByKeywordArgs.Create;
A.Keywords := 'LM358'; A.RecordCount := 25; A.StartRecord := '5';
Write(A.Keywords, ' ', A.RecordCount + A.StartRecord, '|');
A := TSearchBySupplierPartNumberArgs.Create;
A.SkipOptions := 3;
Write(A.SkipOptions, ' ', cSupplierName_DigiKey, ' ', cSupplierTimeoutMS, ' ', CM_SUPPLIER_ENDSEARCHBYKEYWORD, ' ', eSkipAttributes);)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"LM358 30|3 Digi-Key 15000 33179 4"_qs);
    EXPECT_FALSE(Run(u"A := TSearchByKeywordArgs.Create; A.RecordCount := 'many';"_qs).Error.isEmpty());
}

} // namespace
