// The user's own exchange rates: the rates file's two forms, what a bad entry says, and the
// bill of materials' conversion when the portal cache has no rates.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cmath>

#include "atlasdesk/bom/BomPricing.h"
#include "atlasdesk/bom/ExchangeRatesFile.h"
#include "testing/TestSupport.h"

namespace {

using atlasdesk::EExchangeRatesError;
using atlasdesk::ParseExchangeRates;
using atlasdesk::TExchangeRateTable;

// Puts the records in one line as code=rate@date, in their own order, so a single comparison
// covers order, codes, rates and dates. QString::number writes six significant digits, enough for
// the rates used here; the time of day is left out.
QString Codes(const std::vector<InterfacePtr<IFIN_ExchangeRate>>& Records) {
    QStringList codes;
    for (const auto& record : Records)
        codes << record->Get_CurrencyCode() + u'=' + QString::number(record->Get_Rate()) + u'@' +
                     record->Get_LastModifiedDate().ToQDateTime().date().toString(Qt::ISODate);
    return codes.join(u' ');
}

// All three texts must give the same line. The first also shows what the CSV form puts up with: a
// header, comment and blank lines, Windows line ends, spaces around a field and a code in lower
// case, which comes out as USD. The second does without a header and a final line end.
TEST(ExchangeRatesFile, BothFormsGiveTheRatesInFileOrder) {
    struct {
        const char* Name;
        const char* Text;
        // The caller says which form the text has; the parser gets it as a flag beside the text.
        bool Xml;
    } const cases[] = {
        {"CSV with header and comments",
         "Currency,Rate,Date\r\n# from the bank\r\nEUR,1,2026-12-01\r\n\r\nusd, 1.08 "
         ",2026-12-01\r\nJPY,161.5,2026-11-30\r\n",
         false},
        {"CSV without header", "EUR,1,2026-12-01\nUSD,1.08,2026-12-01\nJPY,161.5,2026-11-30", false},
        {"XML",
         "<?xml version=\"1.0\"?>\n<ExchangeRates>\n <Rate Currency=\"EUR\" Rate=\"1\" "
         "Date=\"2026-12-01\"/>\n"
         " <Rate Currency=\"USD\" Rate=\"1.08\" Date=\"2026-12-01\"/>\n"
         " <Rate Currency=\"JPY\" Rate=\"161.5\" Date=\"2026-11-30\"/>\n</ExchangeRates>\n",
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(ParseExchangeRates(c.Text, c.Xml, QStringLiteral("rates"))),
                  QStringLiteral("EUR=1@2026-12-01 USD=1.08@2026-12-01 JPY=161.5@2026-11-30"))
            << c.Name;
}

// Line numbers count from 1, and one bad entry fails the whole text, even after a good line. A
// repeated code is found whatever its case: "eur" after "EUR" is reported as EUR.
TEST(ExchangeRatesFile, ABadEntryNamesTheFileTheLineAndTheValue) {
    struct {
        const char* Text;
        bool Xml;
        // Only a part of the message. For the XML that ends too early, just the file and line are
        // checked, not the wording that follows.
        const char* Said;
    } const cases[] = {
        {"EUR,1,2026-12-01\nUSD,zero,2026-12-01\n", false, "rates.csv, line 2: the rate \"zero\" of USD"},
        {"EUR,0,2026-12-01\n", false, "line 1: the rate \"0\" of EUR is not a number above 0"},
        {"EUR,-1,2026-12-01\n", false, "not a number above 0"},
        {"EURO,1,2026-12-01\n", false, "\"EURO\" is no currency code"},
        {"EUR,1,01.12.2026\n", false, "the date \"01.12.2026\" of EUR"},
        {"EUR,1\n", false, "rates.csv, line 1 has 2 fields"},
        {"EUR,1,2026-12-01\neur,2,2026-12-01\n", false, "line 2: EUR is given a second time"},
        {"# nothing\n", false, "rates.csv holds no exchange rates"},
        {"<Rates/>", true, "the root element is not <ExchangeRates>"},
        {"<ExchangeRates><Rate Currency=\"EUR\" Rate=\"1\" Date=\"2026-12-01\">", true, "rates.csv, line 1:"},
    };
    for (const auto& c : cases) {
        try {
            ParseExchangeRates(c.Text, c.Xml, QStringLiteral("rates.csv"));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const EExchangeRatesError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.Said))) << error.Message().toStdString();
        }
    }
    // A file that cannot be read raises the same error type as a bad entry, so a caller needs one
    // handler for both.
    EXPECT_THROW(atlasdesk::ReadExchangeRatesFile(QStringLiteral("/nonexistent/rates.csv")),
                 EExchangeRatesError);
}

TEST(ExchangeRatesFile, WithoutPortalRatesTheBillOfMaterialsUsesTheFileOrSaysPricesStayAsGiven) {
    TExchangeRateTable& table = TExchangeRateTable::Instance();
    table.SetRecordsForTesting({}); // a portal cache without rates
    // The rates file and the table's records are shared by the whole process. Restoring them in a
    // destructor works however the test is left, even by an exception.
    struct TRestore {
        ~TRestore() {
            atlasdesk::SetExchangeRatesFile(QString());
            TExchangeRateTable::Instance().ClearRecordsForTesting();
        }
    } restore;

    atlasdesk::SetExchangeRatesFile(QString());
    atlasdesk::TExchangeRates rates = table.Rates();
    EXPECT_TRUE(rates.Records.empty());
    EXPECT_TRUE(rates.Note.startsWith(QStringLiteral("Prices are in their own currencies")))
        << rates.Note.toStdString();
    // The tests' portal cache is installed: a sign-in would bring the rates (without it the
    // note names the missing module instead).
    EXPECT_TRUE(rates.Note.contains(QStringLiteral("Sign in to get them"))) << rates.Note.toStdString();
    // With no rates at all the conversion gives NaN, not the amount unchanged, so a caller can
    // tell that nothing was converted.
    EXPECT_TRUE(std::isnan(table.ConvertCurrency(QStringLiteral("USD"), QStringLiteral("EUR"), 1)));

    const QString file =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/rates.csv"),
                                   "EUR,1,2026-12-01\nUSD,1.25,2026-12-01\n");
    atlasdesk::SetExchangeRatesFile(file);
    EXPECT_EQ(atlasdesk::GetExchangeRatesFile(), file);
    // The same table now gives the file's rates, because the portal records are still empty.
    rates = table.Rates();
    EXPECT_EQ(rates.Records.size(), 2u);
    EXPECT_EQ(rates.Note, QStringLiteral("Exchange rates from ") + file);
    // 2.5 USD / 1.25 x 1 = 2 EUR.
    EXPECT_DOUBLE_EQ(table.ConvertCurrency(QStringLiteral("USD"), QStringLiteral("EUR"), 2.5), 2);
    QComboBox box;
    box.addItem(QStringLiteral("<none>"));
    atlasdesk::FillCurrencyListFromRates(&box, rates);
    EXPECT_EQ(box.count(), 3);
    EXPECT_TRUE(box.toolTip().contains(file)) << box.toolTip().toStdString();

    // A file that went bad: prices stay as given, and the note says why.
    testing_support::WriteFile(file, "EUR,1,2026-12-01\nUSD,,2026-12-01\n");
    rates = table.Rates();
    EXPECT_TRUE(rates.Records.empty());
    EXPECT_TRUE(rates.Note.contains(QStringLiteral("line 2"))) << rates.Note.toStdString();
}

} // namespace
