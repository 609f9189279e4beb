// The local supplier catalogue: a CSV file of supplier items whose bad rows are left out and
// named by line while the good ones are kept; its suppliers answer part-number searches at
// once and in the background; and the edited supplier links of a database record keep,
// renumber, drop and add links.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "libraries/shelvane/SupplierCatalogue.h"
#include "libraries/shelvane/SupplierManager.h"
#include "platform/Messages.h"
#include "rtl/util/Rt_Param.h"
#include "testing/TestSupport.h"

namespace shelvane_supplier_catalogue_test {

using shelvane::ParseSupplierCatalogue;

// One sample for the awkward parts of CSV: both kinds of line ending, a blank line, a comma,
// doubled quotes and a line break inside quotes, and empty fields. Each row has all ten fields of
// the header, since a row with more than the header names is an error.
const QByteArray cCatalogue =
    "Supplier,Supplier Part Number,Manufacturer,Manufacturer Part Number,Description,Stock,Pricing,Currency,"
    "Datasheet,Capacitance\r\n"
    "Acme,AC-100,Murata,GRM188,\"Cap, ceramic \"\"X7R\"\"\",1200,\"1=0.10;10=0.05;100=0.02\",eur,"
    "http://x/a.pdf,100n\r\n"
    "\r\n"
    "Acme,AC-200,TI,LM7805,\"Regulator\nTO-220\",0,,,,\n"
    "Bolt,B-1,,,,,5=1.5,USD,,\n";

TEST(SupplierCatalogue, QuotedFieldsAndColumnsInAnyCaseMakeItems) {
    const auto catalogue = ParseSupplierCatalogue(cCatalogue, QStringLiteral("c.csv"));
    // FileError concerns the file as a whole and RowErrors single rows; both must be empty, so the
    // blank line does not count as a bad row.
    ASSERT_TRUE(catalogue->FileError.isEmpty()) << catalogue->FileError.toStdString();
    EXPECT_TRUE(catalogue->RowErrors.isEmpty()) << catalogue->RowErrors.join(u'\n').toStdString();
    ASSERT_EQ(catalogue->Items.size(), 3u);
    EXPECT_EQ(catalogue->Suppliers(), QStringList({QStringLiteral("Acme"), QStringLiteral("Bolt")}));
    // Supplier and part number are both matched without regard to case, while the item keeps the
    // spelling of the file.
    const InterfacePtr<shelvane::TCatalogueItem> cap =
        catalogue->Find(QStringLiteral("acme"), QStringLiteral("ac-100"));
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->GetState_Description(), QStringLiteral("Cap, ceramic \"X7R\""));
    // Written as "eur" in the file: the code is turned to upper case on reading.
    EXPECT_EQ(cap->GetState_Currency(), QStringLiteral("EUR"));
    EXPECT_EQ(cap->GetState_QuantityInStock(), 1200);
    ASSERT_EQ(cap->GetState_UnitPriceCount(), 3);
    // Breaks are indexed from 0, so index 2 is the third one, "100=0.02".
    EXPECT_EQ(cap->GetState_BreakQuantity(2), 100);
    EXPECT_EQ(cap->GetState_UnitPrice(1), QStringLiteral("0.05"));
    // A quantity takes the price of the largest break it reaches: 60 is past 10 but short of 100,
    // which gives 0.05.
    EXPECT_EQ(cap->GetState_UnitPriceForQuantity(60), QStringLiteral("0.05"));
    EXPECT_EQ(cap->GetState_SupportingDocumentIdAt(0), QStringLiteral("http://x/a.pdf"));
    ASSERT_EQ(cap->GetState_ParametersCount(), 1) << "the unnamed column is the item's parameter";
    EXPECT_EQ(cap->GetState_ParameterByName(QStringLiteral("capacitance"))->GetState_Value(),
              QStringLiteral("100n"));
    const auto regulator = catalogue->Find(QStringLiteral("Acme"), QStringLiteral("AC-200"));
    ASSERT_TRUE(regulator);
    EXPECT_EQ(regulator->GetState_Description(), QStringLiteral("Regulator\nTO-220"));
    EXPECT_EQ(regulator->GetState_QuantityInStock(), 0);
    EXPECT_EQ(catalogue->Find(QStringLiteral("Bolt"), QStringLiteral("B-1"))->GetState_QuantityInStock(), -1)
        << "no stock given is not known, not 0";
    // The two words stand in different fields of the item, the manufacturer and the description,
    // and in another case; the search still finds it.
    EXPECT_EQ(catalogue->Search(QStringLiteral("murata x7r")).size(), 1u);
    // With empty text the supplier alone decides, so both of its items are returned.
    EXPECT_EQ(catalogue->Search(QString(), QStringLiteral("Acme")).size(), 2u);
}

TEST(SupplierCatalogue, BadRowsAreNamedByTheirLineAndTheOthersKept) {
    struct TCase {
        const char* Row;
        const char* Error;
    };
    // Each row breaks one rule against a header of five columns. The order matters: the duplicate
    // of GOOD is an error only because a good row with that number comes before it, and the line
    // numbers are worked out from the index.
    const TCase cases[] = {
        {",P1,,,", "no supplier or no supplier part number"},
        {"Acme,P2,-3,,", "the stock \"-3\" is not a whole number of 0 or more"},
        {"Acme,P3,,1=0.1;x,USD", "the price break \"x\" is not \"quantity=unit price\""},
        {"Acme,P4,,10=0.1;5=0.2,USD", "the price break \"5=0.2\" does not follow a smaller quantity"},
        {"Acme,P5,,1=0.1,", "prices without a currency"},
        {"Acme,P6,,1=0.1,DOLLARS", "the currency \"DOLLARS\" is not a code of three letters"},
        {"Acme,GOOD,,,", "the earlier row's part again"},
        {"Acme,P7,,,,extra", "6 fields, the header names 5"},
    };
    QByteArray file = "Supplier,Supplier Part Number,Stock,Pricing,Currency\nAcme,GOOD,1,,\n";
    for (const TCase& c : cases)
        file += QByteArray(c.Row) + '\n';
    // A good row after all the bad ones shows that reading goes on past an error.
    file += "Acme,LAST,2,,\n";
    const auto catalogue = ParseSupplierCatalogue(file, QStringLiteral("c.csv"));
    ASSERT_EQ(catalogue->RowErrors.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString expected = QStringLiteral("line %1: ").arg(i + 3);
        EXPECT_TRUE(catalogue->RowErrors[qsizetype(i)].startsWith(expected))
            << catalogue->RowErrors[qsizetype(i)].toStdString();
        // Row 6 is the repeated part; its message is checked only for the line number, and its
        // text in the table is a description.
        if (i != 6)
            EXPECT_EQ(catalogue->RowErrors[qsizetype(i)].mid(expected.size()).toStdString(), cases[i].Error);
    }
    ASSERT_EQ(catalogue->Items.size(), 2u) << "the good rows are kept";
    EXPECT_EQ(catalogue->Items[1]->GetState_SupplierPartNumber(), QStringLiteral("LAST"));
    EXPECT_TRUE(catalogue->Summary().contains(QStringLiteral("8 rows are left out")));

    // A file that is no catalogue says why and gives nothing.
    EXPECT_FALSE(ParseSupplierCatalogue("Part,Price\nP,1\n", QStringLiteral("x.csv"))->FileError.isEmpty());
    const auto unclosed =
        ParseSupplierCatalogue("Supplier,Supplier Part Number\nA,1\nA,\"2\nA,3\n", QStringLiteral("x.csv"));
    EXPECT_EQ(unclosed->Items.size(), 1u);
    EXPECT_EQ(unclosed->RowErrors.join(u'\n').toStdString(),
              "line 3: a quoted field is not closed; the rows from there on are left out");
    // A file that cannot be read still gives a catalogue object, empty and with its FileError set,
    // so callers need no null check.
    const auto missing =
        shelvane::ReadSupplierCatalogue(testing_support::MakeTempDir() + QStringLiteral("/none.csv"));
    EXPECT_FALSE(missing->FileError.isEmpty());
    EXPECT_TRUE(missing->Items.empty());
}

// A window of this test that takes the suppliers' answers.
class TAnswers : public QObject {
public:
    QStringList Parts;

protected:
    // Turns each search answer into "part number/stock" text. Both checks must come before the
    // cast, because WParam is read as an interface pointer and holds one only in this message.
    void customEvent(QEvent* Event) override {
        if (Event->type() != TMessageEvent::EventType()) return;
        auto* message = static_cast<TMessageEvent*>(Event);
        if (message->Msg != CM_SUPPLIER_SEARCHRESULT) return;
        const auto item = InterfacePtr<ISupplierSourceRelationship>::Adopt(
            reinterpret_cast<ISupplierSourceRelationship*>(message->WParam));
        // Set only once the item has been taken out; messages passed over above keep the result
        // they came with.
        message->Result = 1;
        Parts << item->GetState_SupplierPartNumber() + u'/' +
                     QString::number(item->GetState_QuantityInStock());
    }
};

TEST(SupplierCatalogue, ItsSuppliersAnswerPartNumbersAtOnceAndInTheBackground) {
    const QString file =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/c.csv"), cCatalogue);
    // The one manager of the process, shared with other tests, which is why the default
    // preferences are put back at the end.
    shelvane::TSupplierManager* manager = shelvane::TSupplierManager::Instance();
    shelvane::TSupplierPreferences prefs = shelvane::TSupplierPreferences::Defaults();
    prefs.CatalogueFile = file;
    // The false keeps the temporary file's path out of the user's stored settings.
    manager->SetPreferences(prefs, false);
    EXPECT_EQ(manager->GetSupplierCount(), 2);
    EXPECT_FALSE(manager->GetSupplierByName(QStringLiteral("Nobody")));
    // Suppliers are looked up in any case, but the name reported is the catalogue's own spelling.
    const InterfacePtr<ISupplier> acme = manager->GetSupplierByName(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->SupplierName(), QStringLiteral("Acme"));
    const InterfacePtr<ISupplierSourceRelationship> found =
        acme->SearchBySupplierPartNumber(QStringLiteral("AC-100"), 24);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetState_ManufacturerName(), QStringLiteral("Murata"));
    EXPECT_FALSE(acme->SearchBySupplierPartNumber(QStringLiteral("B-1"), 24)) << "another supplier's part";

    TAnswers answers;
    // Nothing is returned here: the answer arrives later as an event sent to this object, which
    // therefore has to stay alive until then.
    acme->BackgroundSearchBySupplierPartNumber(QStringLiteral("AC-200"), 24, SupplierWindowHandle(&answers));
    QElapsedTimer timer;
    timer.start();
    // The event is delivered only while this thread runs its event loop, so the loop processes
    // events in slices of up to 20 ms. It ends at the first answer or after ten seconds, and a
    // lost answer then shows as a failed comparison instead of a hang.
    while (answers.Parts.isEmpty() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answers.Parts, QStringList{QStringLiteral("AC-200/0")});

    // The catalogue changed on disk is read anew.
    testing_support::WriteFile(file, "Supplier,Supplier Part Number\nZeta,Z1\nZeta,Z2\n");
    // No preference was set again: asking for the count is enough to notice the changed file. Two
    // items of one supplier count as one.
    EXPECT_EQ(manager->GetSupplierCount(), 1);
    manager->SetPreferences(shelvane::TSupplierPreferences::Defaults(), false);
    EXPECT_EQ(manager->GetSupplierCount(), 0);
}

TEST(SupplierCatalogue, EditedLinksAreRenumberedDroppedAndAdded) {
    const auto catalogue = ParseSupplierCatalogue(cCatalogue, QStringLiteral("c.csv"));
    // The record mixes two links with columns of its own. "Name" and "Value" end in no link
    // number, and "RoHS 2" shows that the number alone ties a column to its link.
    const QString record = QStringLiteral(
        "Name=R1|Supplier 1=Old|Supplier Part Number 1=O-1|Supplier 2=Kept|Supplier Part Number 2=K-9|"
        "Manufacturer 2=Maker|RoHS 2=Yes|Value=10k");
    // The map's keys start at 0 while the names start at 1: "Supplier 2" is under key 1. A
    // choice's OldLink uses the same key, so {1, nullptr} below keeps the second link, and -1 with
    // an item adds a new one.
    const auto links = shelvane::SupplierLinksOfRecord(record);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links.at(1).size(), 4u) << "the second link's columns, not the row's own Value";
    // The first link removed, the second kept (now the first), an item of the catalogue added.
    const QString edited = shelvane::EditedSupplierLinks(
        record, {{1, nullptr}, {-1, catalogue->Find(QStringLiteral("Acme"), QStringLiteral("AC-100"))}});
    // Parsed back into names and values so that the checks do not depend on how the string is
    // escaped or joined.
    TParameterList result;
    result.SetState_FromString(edited);
    QStringList names;
    for (int i = 0; i < result.Count(); ++i)
        names << result.GetState_ParameterByIndex(i).Name + u'=' + result.GetState_ParameterByIndex(i).Value;
    // The kept link is now the first, so each of its columns changes from 2 to 1, in the old order
    // and directly after "Name".
    EXPECT_EQ(names.mid(0, 5).join(u'|').toStdString(),
              "Name=R1|Supplier 1=Kept|Supplier Part Number 1=K-9|Manufacturer 1=Maker|RoHS 1=Yes");
    EXPECT_TRUE(names.contains(QStringLiteral("Supplier 2=Acme"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Supplier Part Number 2=AC-100")));
    // The breaks are joined into one value with the currency at the end. The value itself contains
    // "=", so only the first one separates it from the name "Pricing 2".
    EXPECT_TRUE(names.contains(QStringLiteral("Pricing 2=1=0.10, 10=0.05, 100=0.02 (EUR)")))
        << names.join(u'|').toStdString();
    EXPECT_FALSE(names.join(u'|').contains(QStringLiteral("O-1")));
}

} // namespace shelvane_supplier_catalogue_test
