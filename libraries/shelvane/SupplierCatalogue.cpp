/*
 * Turns the bytes of a supplier CSV file into catalogue items and answers lookups on them.
 * ReadSupplierCatalogue fetches the bytes; ParseSupplierCatalogue cuts them into records with
 * SplitCsv, maps the header to columns, then checks the rows in turn and keeps those that pass. A
 * problem with the whole file ends in FileError and one with a single row in RowErrors, so callers
 * get a catalogue object rather than a null pointer. Row order matters: the parser asks Find about
 * the items kept so far to spot repeats, and Suppliers and Search answer in that same order.
 */
#include "libraries/shelvane/SupplierCatalogue.h"

#include <QRegularExpression>

#include "platform/WholeFile.h"
#include "rtl/supplier/Rt_SupplierManager.h"

namespace shelvane {

namespace {

// Line is stored because a quoted field may span several lines, so a record's index does not give
// its line.
struct TCsvRecord {
    int Line = 0;
    QStringList Fields;
};

// RFC 4180 records with the line each starts on; an unclosed quote is an error naming it.
std::vector<TCsvRecord> SplitCsv(const QString& Text, QStringList& Errors) {
    std::vector<TCsvRecord> records;
    TCsvRecord record;
    QString field;
    // fieldStarted tells a quote that opens a field from one inside it: in 5"x7 the quote is plain
    // text. It stays true after a closing quote, so text behind that quote joins the same field.
    bool quoted = false, fieldStarted = false;
    int line = 1, quoteLine = 0;
    record.Line = 1;
    const auto endField = [&] {
        record.Fields << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A blank line arrives as one field of white space. A line of commas has at least two
        // fields and stays a record.
        const bool blank = record.Fields.size() == 1 && record.Fields[0].trimmed().isEmpty();
        if (!blank) records.push_back(record);
        record = TCsvRecord();
        // The line break is counted before endRecord runs, so line is already that of the next
        // record.
        record.Line = line;
    };
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one, so the second is skipped: "a""b"
                // gives a"b.
                if (i + 1 < Text.size() && Text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Breaks within quotes count too, or the line numbers of later errors would be too
                // low.
                if (c == u'\n') ++line;
                if (c != u'\r') field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = fieldStarted = true;
            quoteLine = line;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRecord();
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    // The unfinished record is dropped and the ones before it are kept. If the quote opened in the
    // header, no record is left and the parser sets FileError as well.
    if (quoted) {
        Errors << QStringLiteral("line %1: a quoted field is not closed; the rows from there on are left out")
                      .arg(quoteLine);
        return records;
    }
    // Ends a last line that has no line break. If it has one, this makes an empty record, which is
    // dropped as blank.
    endRecord();
    return records;
}

// The column names with a meaning, in lower case.
const QString cSupplier = QStringLiteral("supplier"), cPartNumber = QStringLiteral("supplier part number"),
              cManufacturer = QStringLiteral("manufacturer"),
              cManufacturerPartNumber = QStringLiteral("manufacturer part number"),
              cDescription = QStringLiteral("description"), cCategory = QStringLiteral("category"),
              cRoHS = QStringLiteral("rohs"), cStock = QStringLiteral("stock"),
              cPricing = QStringLiteral("pricing"), cCurrency = QStringLiteral("currency"),
              cDatasheet = QStringLiteral("datasheet");

// Takes 12, 0.05 and .05, but not 5., -1 or 1e3. The price stays text afterwards, so its digits
// are passed on as written.
bool IsPrice(const QString& Text) {
    static const QRegularExpression price(QStringLiteral("^\\d+(\\.\\d+)?$|^\\.\\d+$"));
    return price.match(Text).hasMatch();
}

// The breaks of a pricing text; false with the reason for a bad one.
bool ParseBreaks(const QString& Text, std::vector<TCatalogueItem::TBreak>& Breaks, QString& Error) {
    // The comma separates breaks as well, so a decimal comma is refused: 1=0,10 splits into 1=0
    // and 10, and the second has no equals sign.
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (const QString& raw : Text.split(separators, Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        const qsizetype equals = entry.indexOf(u'=');
        bool ok = false;
        const int quantity = equals > 0 ? entry.left(equals).trimmed().toInt(&ok) : 0;
        const QString price = equals > 0 ? entry.mid(equals + 1).trimmed() : QString();
        if (!ok || quantity <= 0 || !IsPrice(price)) {
            Error = QStringLiteral("the price break \"%1\" is not \"quantity=unit price\"").arg(entry);
            return false;
        }
        // Quantities must strictly rise, because GetState_UnitPriceForQuantity lets the last match
        // win. 10=0.05;1=0.10 fails at its second entry.
        if (!Breaks.empty() && quantity <= Breaks.back().Quantity) {
            Error = QStringLiteral("the price break \"%1\" does not follow a smaller quantity").arg(entry);
            return false;
        }
        Breaks.push_back({quantity, price});
    }
    return true;
}

} // namespace

// Relies on the rising order kept by ParseBreaks. With 1=0.10;10=0.05;100=0.02 an order of 50
// passes the breaks 1 and 10 and gets 0.05, while an order of 0 gets an empty text.
QString TCatalogueItem::GetState_UnitPriceForQuantity(int32_t Quantity) {
    QString price;
    for (const TBreak& b : FData.Breaks)
        if (b.Quantity <= Quantity) price = b.UnitPrice;
    return price;
}

// A bad index throws std::out_of_range; a negative one turns into a huge size_t and is caught the
// same way.
InterfacePtr<IItemParameter> TCatalogueItem::GetState_ParameterAt(int32_t Index) {
    const auto& p = FData.Parameters.at(size_t(Index));
    return MakeItemParameter(p.first, p.second);
}

// Two columns may share a name; the first with a value in this row then answers.
InterfacePtr<IItemParameter> TCatalogueItem::GetState_ParameterByName(const QString& Name) {
    for (const auto& p : FData.Parameters)
        if (p.first.compare(Name, Qt::CaseInsensitive) == 0) return MakeItemParameter(p.first, p.second);
    return nullptr;
}

// The spelling of the first kept row wins: rows of abc, ABC and xyz give abc and xyz.
QStringList TSupplierCatalogue::Suppliers() const {
    QStringList names;
    for (const auto& item : Items)
        if (!names.contains(item->Data().Supplier, Qt::CaseInsensitive)) names << item->Data().Supplier;
    return names;
}

// The parser refuses a second row for the same pair, so the first match is the sole one.
InterfacePtr<TCatalogueItem> TSupplierCatalogue::Find(const QString& Supplier,
                                                      const QString& PartNumber) const {
    for (const auto& item : Items)
        if (item->Data().Supplier.compare(Supplier, Qt::CaseInsensitive) == 0 &&
            item->Data().SupplierPartNumber.compare(PartNumber, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

std::vector<InterfacePtr<TCatalogueItem>> TSupplierCatalogue::Search(const QString& Keywords,
                                                                     const QString& Supplier) const {
    const QStringList words = Keywords.split(u' ', Qt::SkipEmptyParts);
    std::vector<InterfacePtr<TCatalogueItem>> found;
    for (const auto& item : Items) {
        const TCatalogueItem::TData& d = item->Data();
        if (!Supplier.isEmpty() && d.Supplier.compare(Supplier, Qt::CaseInsensitive) != 0) continue;
        QStringList texts{d.Supplier,     d.SupplierPartNumber,
                          d.Manufacturer, d.ManufacturerPartNumber,
                          d.Description,  d.Category};
        for (const auto& p : d.Parameters)
            texts << p.second;
        // The line break between the texts keeps a word from matching across two of them: with AB
        // followed by CD, BC is not found.
        const QString all = texts.join(u'\n');
        bool every = true;
        for (const QString& word : words)
            every = every && all.contains(word, Qt::CaseInsensitive);
        if (every) found.push_back(item);
    }
    return found;
}

QString TSupplierCatalogue::Summary() const {
    if (FileName.isEmpty()) return QStringLiteral("No supplier catalogue is set.");
    if (!FileError.isEmpty())
        return QStringLiteral("The supplier catalogue %1 cannot be read: %2").arg(FileName, FileError);
    QString text = QStringLiteral("%1 items of %2 suppliers in %3.")
                       .arg(Items.size())
                       .arg(Suppliers().size())
                       .arg(FileName);
    if (!RowErrors.isEmpty())
        text += (RowErrors.size() == 1 ? QStringLiteral(" 1 row is left out")
                                       : QStringLiteral(" %1 rows are left out").arg(RowErrors.size())) +
                QStringLiteral(" (the file is not changed):\n") + RowErrors.join(u'\n');
    return text;
}

std::shared_ptr<const TSupplierCatalogue> ParseSupplierCatalogue(const QByteArray& Bytes,
                                                                 const QString& FileName) {
    auto catalogue = std::make_shared<TSupplierCatalogue>();
    catalogue->FileName = FileName;
    QString text = QString::fromUtf8(Bytes);
    // A byte order mark left in place would become part of the first column name, which would then
    // match no known column.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<TCsvRecord> records = SplitCsv(text, catalogue->RowErrors);
    if (records.empty()) {
        catalogue->FileError = QStringLiteral("the file has no header line naming its columns");
        return catalogue;
    }
    QStringList header;
    for (const QString& name : records.front().Fields)
        header << name.trimmed();
    // Gives -1 for a column the file lacks. If a name occurs twice, the first column counts.
    const auto column = [&](const QString& Name) {
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header[i].compare(Name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    };
    const int supplierColumn = column(cSupplier), partColumn = column(cPartNumber);
    if (supplierColumn < 0 || partColumn < 0) {
        catalogue->FileError = QStringLiteral(
            "its first line does not name the columns \"Supplier\" and \"Supplier Part Number\"");
        return catalogue;
    }
    const QStringList known{cSupplier,    cPartNumber, cManufacturer, cManufacturerPartNumber,
                            cDescription, cCategory,   cRoHS,         cStock,
                            cPricing,     cCurrency,   cDatasheet};
    // Record 0 is the header. A failing check continues before the item is built, so a bad row
    // leaves nothing in Items.
    for (size_t r = 1; r < records.size(); ++r) {
        const TCsvRecord& record = records[r];
        const auto bad = [&](const QString& Reason) {
            catalogue->RowErrors << QStringLiteral("line %1: %2").arg(record.Line).arg(Reason);
        };
        // A longer row has fields under no column, as an unquoted comma in a description would
        // cause. A shorter row passes, and value gives an empty text for what it lacks.
        if (record.Fields.size() > header.size()) {
            bad(QStringLiteral("%1 fields, the header names %2")
                    .arg(record.Fields.size())
                    .arg(header.size()));
            continue;
        }
        const auto value = [&](const QString& Name) {
            const int i = column(Name);
            return i < 0 ? QString() : record.Fields.value(i).trimmed();
        };
        TCatalogueItem::TData d;
        d.Supplier = value(cSupplier);
        d.SupplierPartNumber = value(cPartNumber);
        if (d.Supplier.isEmpty() || d.SupplierPartNumber.isEmpty()) {
            bad(QStringLiteral("no supplier or no supplier part number"));
            continue;
        }
        if (catalogue->Find(d.Supplier, d.SupplierPartNumber)) {
            bad(QStringLiteral("%1 %2 is already given by an earlier row")
                    .arg(d.Supplier, d.SupplierPartNumber));
            continue;
        }
        d.Manufacturer = value(cManufacturer);
        d.ManufacturerPartNumber = value(cManufacturerPartNumber);
        d.Description = value(cDescription);
        d.Category = value(cCategory);
        d.RoHS = value(cRoHS);
        d.Currency = value(cCurrency).toUpper();
        const QString stock = value(cStock);
        // An empty stock leaves the -1 of TData, meaning not known. A written -1 is refused, so
        // the two cannot be confused.
        if (!stock.isEmpty()) {
            bool ok = false;
            d.Stock = stock.toInt(&ok);
            if (!ok || d.Stock < 0) {
                bad(QStringLiteral("the stock \"%1\" is not a whole number of 0 or more").arg(stock));
                continue;
            }
        }
        QString error;
        if (!ParseBreaks(value(cPricing), d.Breaks, error)) {
            bad(error);
            continue;
        }
        static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
        // The currency is in upper case by now, so usd passes as USD. It is checked only when
        // there are prices.
        if (!d.Breaks.empty() && !code.match(d.Currency).hasMatch()) {
            bad(d.Currency.isEmpty()
                    ? QStringLiteral("prices without a currency")
                    : QStringLiteral("the currency \"%1\" is not a code of three letters").arg(d.Currency));
            continue;
        }
        d.Datasheets = value(cDatasheet).split(u' ', Qt::SkipEmptyParts);
        // The known names are in lower case, hence toLower, while the parameter keeps the header's
        // spelling. Empty cells and unnamed columns add no parameter.
        for (qsizetype i = 0; i < header.size(); ++i)
            if (!header[i].isEmpty() && !known.contains(header[i].toLower()) &&
                !record.Fields.value(i).trimmed().isEmpty())
                d.Parameters.emplace_back(header[i], record.Fields.value(i).trimmed());
        catalogue->Items.emplace_back(new TCatalogueItem(std::move(d)));
    }
    return catalogue;
}

std::shared_ptr<const TSupplierCatalogue> ReadSupplierCatalogue(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error)) {
        // FileName is set on failure too, because Summary takes an empty one to mean that no
        // catalogue is set.
        auto catalogue = std::make_shared<TSupplierCatalogue>();
        catalogue->FileName = FileName;
        catalogue->FileError = error;
        return catalogue;
    }
    return ParseSupplierCatalogue(bytes, FileName);
}

} // namespace shelvane
