/*
 * Turns a rates file into portal exchange rate records and keeps the path of that file in the
 * options. The file is read whole, its extension picks the CSV or the XML parser, and both parsers
 * hand each entry to one collector, which checks it and builds the record. The first bad entry
 * raises, so a caller gets the complete list or nothing. The two path functions stand apart and do
 * not open the file.
 */
#include "atlasdesk/bom/ExchangeRatesFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

#include "platform/DateTime.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/portal/PortalClasses.h"

namespace atlasdesk {

namespace {

// Reader and writer of the preference share these three names; changing one loses sight of paths
// already stored under it.
const QString cOptions = QStringLiteral("VarnoxPortal");
const QString cSection = QStringLiteral("ExchangeRates");
const QString cKey = QStringLiteral("RatesFile");

// Prefers the client's options manager. Without a client, or when it gives no manager, a single
// one made on first need is kept for the rest of the run.
InterfacePtr<IOptionsManager> Manager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    static const InterfacePtr<IOptionsManager> own(new TOptionsManager());
    return own;
}

class TRates {
public:
    explicit TRates(QString AFileName)
        : FFileName(std::move(AFileName)) {}

    // The entry's checks come before its record is made, so a refused entry leaves the list as it
    // was. The code is trimmed and put in capitals first: " eur " is kept as "EUR".
    void Add(const QString& Currency, const QString& Rate, const QString& Date, qint64 Line) {
        const QString where = QStringLiteral("%1, line %2: ").arg(FFileName).arg(Line);
        const QString code = Currency.trimmed().toUpper();
        static const QRegularExpression letters(QStringLiteral("^[A-Z]{3}$"));
        if (!letters.match(code).hasMatch())
            throw EExchangeRatesError(
                where + QStringLiteral("\"%1\" is no currency code of three letters").arg(Currency));
        bool ok = false;
        const double rate = Rate.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(rate) || rate <= 0)
            throw EExchangeRatesError(
                where + QStringLiteral("the rate \"%1\" of %2 is not a number above 0").arg(Rate, code));
        const QDate date = QDate::fromString(Date.trimmed(), Qt::ISODate);
        if (!date.isValid())
            throw EExchangeRatesError(
                where + QStringLiteral("the date \"%1\" of %2 is not a date YYYY-MM-DD").arg(Date, code));
        // Compares the capitalised code, so "eur" after "EUR" counts as a repeat.
        for (const auto& record : FRecords)
            if (record->Get_CurrencyCode() == code)
                throw EExchangeRatesError(where + QStringLiteral("%1 is given a second time").arg(code));
        InterfacePtr<IFIN_ExchangeRate> record = QueryInterfacePtr<IFIN_ExchangeRate>(
            CreatePortalObject(QStringLiteral("TFIN_ExchangeRate")).Get());
        if (!record) throw EExchangeRatesError(QStringLiteral("No exchange rate record can be made"));
        record->Set_CurrencyCode(code);
        record->Set_AutoName(code);
        record->Set_Rate(rate);
        record->Set_LastModifiedDate(TDateTime::FromDate(date));
        FRecords.push_back(record);
    }

    // Moves the list out, so it is called once, after parsing.
    std::vector<InterfacePtr<IFIN_ExchangeRate>> Take() {
        if (FRecords.empty())
            throw EExchangeRatesError(FFileName + QStringLiteral(" holds no exchange rates"));
        return std::move(FRecords);
    }

private:
    QString FFileName;
    std::vector<InterfacePtr<IFIN_ExchangeRate>> FRecords;
};

void ParseCsv(const QString& Text, TRates& Rates) {
    const QStringList lines = Text.split(u'\n');
    // i counts skipped lines too, which keeps i + 1 equal to the line number in the file.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u',');
        // Only the very first line can be a header; after a leading "#" line, "Currency" would be
        // refused as a code.
        if (i == 0 && fields.value(0).trimmed().compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0)
            continue;
        // Quotes have no meaning here: "EUR,0,92,2026-12-01" splits into four fields and raises.
        if (fields.size() != 3)
            throw EExchangeRatesError(
                QStringLiteral("line %1 has %2 fields where currency, rate and date are expected")
                    .arg(i + 1)
                    .arg(fields.size()));
        Rates.Add(fields[0], fields[1], fields[2], i + 1);
    }
}

void ParseXml(const QByteArray& Bytes, TRates& Rates, const QString& FileName) {
    QXmlStreamReader xml(Bytes);
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (!root) {
            if (xml.name() != QLatin1String("ExchangeRates"))
                throw EExchangeRatesError(FileName +
                                          QStringLiteral(": the root element is not <ExchangeRates>"));
            root = true;
            continue;
        }
        if (xml.name() != QLatin1String("Rate")) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // A missing attribute arrives as an empty text, which Add refuses with the line number.
        Rates.Add(attributes.value(QLatin1String("Currency")).toString(),
                  attributes.value(QLatin1String("Rate")).toString(),
                  attributes.value(QLatin1String("Date")).toString(), xml.lineNumber());
    }
    // Malformed XML also ends the loop above, so the error has to be asked for here; otherwise the
    // rates read up to that point would pass as the whole file.
    if (xml.hasError())
        throw EExchangeRatesError(
            QStringLiteral("%1, line %2: %3").arg(FileName).arg(xml.lineNumber()).arg(xml.errorString()));
}

} // namespace

std::vector<InterfacePtr<IFIN_ExchangeRate>> ParseExchangeRates(const QByteArray& Bytes, bool Xml,
                                                                const QString& FileName) {
    TRates rates(FileName);
    if (Xml) {
        ParseXml(Bytes, rates, FileName);
    } else {
        try {
            ParseCsv(DecodeTextFileBytes(Bytes), rates);
        } catch (const EExchangeRatesError& error) {
            // Messages from Add already begin with the file name; the field count message does not
            // and gets it here.
            if (error.Message().startsWith(FileName)) throw;
            throw EExchangeRatesError(FileName + QStringLiteral(", ") + error.Message());
        }
    }
    return rates.Take();
}

std::vector<InterfacePtr<IFIN_ExchangeRate>> ReadExchangeRatesFile(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error))
        throw EExchangeRatesError(
            QStringLiteral("The exchange rates file %1 cannot be read: %2").arg(FileName, error));
    return ParseExchangeRates(
        bytes, QFileInfo(FileName).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0,
        FileName);
}

QString GetExchangeRatesFile() {
    return Manager()->GetOptionsReader(cOptions, QString())->ReadString(cSection, cKey, QString()).trimmed();
}

void SetExchangeRatesFile(const QString& FileName) {
    Manager()->GetOptionsWriter(cOptions)->WriteString(cSection, cKey, FileName.trimmed());
}

} // namespace atlasdesk
