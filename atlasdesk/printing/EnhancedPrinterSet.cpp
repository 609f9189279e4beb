#include "atlasdesk/printing/EnhancedPrinterSet.h"

#include <cups/cups.h>

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace atlasdesk {

namespace {

QString StatusText(QPrinter::PrinterState State) {
    switch (State) {
    case QPrinter::Idle:
        return QStringLiteral("Ready");
    case QPrinter::Active:
        return QStringLiteral("Printing");
    case QPrinter::Aborted:
        return QStringLiteral("Aborted");
    case QPrinter::Error:
        return QStringLiteral("Error");
    }
    return QString();
}

// The user's destinations, freed with the holder.
struct TDests {
    TDests() { Count = cupsGetDests2(CUPS_HTTP_DEFAULT, &Dests); }
    ~TDests() { cupsFreeDests(Count, Dests); }
    TDests(const TDests&) = delete;
    TDests& operator=(const TDests&) = delete;
    cups_dest_t* Find(const QString& Name) const {
        return cupsGetDest(Name.toUtf8().constData(), nullptr, Count, Dests);
    }
    int Count = 0;
    cups_dest_t* Dests = nullptr;
};

} // namespace

void TEnhancedPrinterSet::Refresh() {
    FPrinters.clear();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        TEnhancedPrinter printer;
        printer.Name = info.printerName();
        printer.Status = StatusText(info.state());
        printer.Location = info.location();
        printer.Comment = info.description();
        for (const QPageSize& size : info.supportedPageSizes())
            printer.PaperNames << size.name();
        FPrinters.push_back(printer);
    }
    FDefault = QPrinterInfo::defaultPrinterName();
    if (FDefault.isEmpty() && !FPrinters.empty()) FDefault = FPrinters.front().Name;
}

const TEnhancedPrinter* TEnhancedPrinterSet::Find(const QString& Name) const {
    for (const TEnhancedPrinter& printer : FPrinters)
        if (printer.Name == Name) return &printer;
    return nullptr;
}

QString TEnhancedPrinterSet::DefaultsUnavailableReason(const QString& Printer) {
    if (Printer.isEmpty()) return QStringLiteral("No printer is selected.");
    TDests dests;
    if (!dests.Find(Printer))
        return QStringLiteral("The print system has no destination \"%1\".").arg(Printer);
    return QString();
}

std::map<QString, QString> TEnhancedPrinterSet::UserDefaults(const QString& Printer) {
    std::map<QString, QString> options;
    TDests dests;
    if (const cups_dest_t* dest = dests.Find(Printer))
        for (int i = 0; i < dest->num_options; ++i)
            options[QString::fromUtf8(dest->options[i].name)] = QString::fromUtf8(dest->options[i].value);
    return options;
}

bool TEnhancedPrinterSet::SetUserDefaults(const QString& Printer, const std::map<QString, QString>& Options) {
    TDests dests;
    cups_dest_t* dest = dests.Find(Printer);
    if (!dest) return false;
    for (const auto& [name, value] : Options)
        dest->num_options = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(),
                                          dest->num_options, &dest->options);
    return cupsSetDests2(CUPS_HTTP_DEFAULT, dests.Count, dests.Dests) == 0;
}

TEnhancedPrinterSet& EnhancedPrinterSet() {
    static TEnhancedPrinterSet set;
    return set;
}

} // namespace atlasdesk
