// The supplier unit through DelphiScript: a keyword search through a supplier, its results
// read by index, statistics and error, the search arguments' typed fields, and the names.
#include <gtest/gtest.h>

#include "rtl/idl/SupplierInterfacesStubs.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "rtl/supplier/Rt_Supplier.h"
#include "testing/FakeHttpSupplier.h"
#include "testing/LocalHttpServer.h"

using namespace script_bindings;

namespace {

// Publishes two suppliers to scripts as global routines, one answering from memory and one over
// HTTP, then runs short scripts and compares their printed output and error text. The in-memory
// path goes from a keyword string through a supplier to a result list holding parts and
// statistics, which the script reads back by index. The HTTP path takes its rows from a local
// server whose answers are registered before the script runs. The fixture binds both routines
// before its first test, and the tests share no other state, since each script makes its own
// supplier.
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
        // RecordCount caps the parts, not the words counted below. Fewer words than the cap give
        // fewer parts, and a negative cap takes them all, as mid does with a negative length.
        for (const QString& word : words.mid(0, RecordCount))
            results->Add(InterfacePtr<IInterface>(new TScriptFoundPart(word + u" 1%"_qs)));
        // Must follow the loop, because GetCount is read here. Three words with a cap of 2 give
        // the statistics 3 and 2.
        results->SetSearchStatistics(InterfacePtr<ISearchStatistics>(
            new TSearchStatistics(int32_t(words.size()), results->GetCount(), SupplierName())));
        return results;
    }
};

// Each call makes a new supplier, so nothing carries over between scripts.
InterfacePtr<ISupplier> ScriptSupplier() {
    return InterfacePtr<ISupplier>(new TScriptSupplier);
}

// The base URL comes from the script, because the local server's address is known only while a
// test runs.
InterfacePtr<ISupplier> HttpSupplier(const QString& baseUrl) {
    return InterfacePtr<ISupplier>(new testing_support::TFakeHttpSupplier(u"Bench Parts"_qs, baseUrl));
}

class SupplierBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        // A function-local static runs its initializer once per process, so a repeated suite does
        // not bind the names again.
        static bool once = [] {
            BindRoutine("ScriptSupplier", ScriptRoutine(&ScriptSupplier));
            BindRoutine("HttpSupplier", ScriptRoutine(&HttpSupplier));
            return true;
        }();
        (void)once;
    }
    // The body may use only S, R and A as variables, and its last statement needs no semicolon
    // before the closing end.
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
    // Items[1] is the second word, and 3/2 is words found against parts returned. The text after
    // the bar comes from an error object the script itself made and assigned to the results.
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
    // 25 + 5 printing 30 shows that the text '5' assigned to StartRecord was converted to a
    // number.
    EXPECT_EQ(run.Output, u"LM358 30|3 Digi-Key 15000 33179 4"_qs);
    // Text that is no number fails at the assignment instead of being stored.
    EXPECT_FALSE(Run(u"A := TSearchByKeywordArgs.Create; A.RecordCount := 'many';"_qs).Error.isEmpty());
}

// The script's searches go over HTTP to the distributor's catalogue and come back as the
// catalogue answered them; a failing catalogue is the script's error, never an empty list.
TEST_F(SupplierBindings, SearchesReachTheCatalogueOverHttp) {
    testing_support::TLocalHttpServer catalogue;
    // The path must match the request exactly: the space arrives as %20, followed by count and
    // start. Rows are tab-separated, with stock fourth and price fifth.
    catalogue.Answer("/keyword?q=op%20amp&count=2&start=0", 200,
                     "LM358-ND\tLM358 dual op amp\tAmplifiers\t1200\t0.42\n"
                     "TL072-ND\tTL072 JFET op amp\tAmplifiers\t0\t0.65\n");
    catalogue.Answer("/part?number=LM358-ND", 200, "LM358-ND\tLM358 dual op amp\tAmplifiers\t1200\t0.42\n");
    catalogue.Answer("/keyword?q=broken&count=5&start=0", 500, "down");
    // Spaces instead of tabs make the whole line a single field, hence the "1 fields" in the
    // expected message.
    catalogue.Answer("/keyword?q=garbled&count=5&start=0", 200, "LM358-ND only a name\n");
    // Quoted here so that it can be pasted into the script as a string literal.
    const QString url = u"'"_qs + catalogue.Url(QString()) + u"'"_qs;

    const TScriptRun run = Run(u"S := HttpSupplier("_qs + url + uR"();
R := S.SearchByKeyword('op amp', 2, 0, '');
Write(R.GetCount, ' ', R.Items[0].Description, ' ', R.Items[0].QuantityInStock, ' ',
      R.Items[1].GetState_SupplierPartNumber, ' ', R.Items[1].UnitPrice[0], ' ', R.Items[1].Category, ' ',
      R.SearchStatistics.SearchResultCount, ' ', R.SearchStatistics.SupplierName, '|');
A := S.SearchBySupplierPartNumber('LM358-ND', 2);
Write(A.Description, ' ', A.GetState_SupplierName);)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"2 LM358 dual op amp 1200 TL072-ND 0.65 Amplifiers 2 Bench Parts|"
                          u"LM358 dual op amp Bench Parts"_qs);
    // Reading several properties of the results sends no further search.
    EXPECT_EQ(catalogue.RequestCount("/keyword?q=op%20amp&count=2&start=0"), 1);

    const struct {
        const char16_t* Keywords;
        const char16_t* Error;
    } failures[] = {
        {u"broken", u"Bench Parts: the catalogue answered HTTP 500"},
        {u"garbled", u"Bench Parts: line 1 of the answer has 1 fields, not 5 or 6"},
    };
    for (const auto& f : failures) {
        const TScriptRun failed =
            Run(u"S := HttpSupplier("_qs + url + u"); R := S.SearchByKeyword('"_qs +
                QString::fromUtf16(f.Keywords) + u"', 5, 0, ''); Write('got ', R.GetCount);"_qs);
        // Empty output shows that the search itself raised the error, before the Write after it
        // could run.
        EXPECT_EQ(failed.Output, QString());
        EXPECT_TRUE(binding_test_support::ErrorMessage(failed).contains(QString::fromUtf16(f.Error)))
            << failed.Error.toStdString();
    }
    // No catalogue at all: the connection's failure is told, not an empty result.
    const TScriptRun unreachable = Run(
        uR"(S := HttpSupplier('http://127.0.0.1:1'); R := S.SearchByKeyword('x', 1, 0, ''); Write('got');)"_qs);
    EXPECT_EQ(unreachable.Output, QString());
    // Only the supplier's prefix is checked; the connection's own wording after it is left open.
    EXPECT_TRUE(unreachable.Error.contains(u"Bench Parts: "_qs)) << unreachable.Error.toStdString();
}

} // namespace
