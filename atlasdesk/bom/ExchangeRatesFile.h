// Exchange rates the user keeps in a file of their own, for a bill of materials whose portal
// cache has none. The file is set in the preferences (Account Management, "Exchange Rates").
//
// Each rate says how many units of its currency one unit of a common base buys; the base is
// any currency the file gives the rate 1 (conversions divide one rate by another, so only the
// ratios matter). Dates are ISO dates (YYYY-MM-DD), the day the rate was taken.
//
// CSV (".csv", or any name that is not ".xml"; UTF-8): one rate a line, "currency,rate,date",
// for instance "EUR,0.92,2026-12-01"; a first line "Currency,Rate,Date" (any case) is a
// header; blank lines and lines starting with "#" are skipped.
// XML (".xml"): <ExchangeRates><Rate Currency="EUR" Rate="0.92" Date="2026-12-01"/>...
// </ExchangeRates>.
// The currency is a code of three letters; the rate a number above 0 with "." as separator.
#pragma once

#include <QString>

#include <vector>

#include "platform/Exception.h"
#include "rtl/idl/PortalObjectsInterfaces.h"

namespace atlasdesk {

class EExchangeRatesError : public Exception {
public:
    using Exception::Exception;
};

// The rates in file order, as the portal cache gives its own (code, rate, and the date as
// the record's last modification). Raises EExchangeRatesError naming the file, and the
// line of a bad entry, when the file cannot be read or holds one; a file without rates is
// an error too.
std::vector<InterfacePtr<IFIN_ExchangeRate>> ReadExchangeRatesFile(const QString& FileName);
std::vector<InterfacePtr<IFIN_ExchangeRate>> ParseExchangeRates(const QByteArray& Bytes, bool Xml,
                                                                const QString& FileName);

// The preference: the file's path, empty when none is set.
QString GetExchangeRatesFile();
void SetExchangeRatesFile(const QString& FileName);

} // namespace atlasdesk
