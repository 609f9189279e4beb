// The process's printers as the print dialogs see them: each printer's name, status,
// location, comment and paper forms from the print system, the default printer, and the
// user's default options of a printer in CUPS ("Set Defaults", "Retrieve Defaults"). The
// output subsystem takes it over with its printing.
#pragma once

#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

struct TEnhancedPrinter {
    QString Name;
    // "Ready", "Printing", "Aborted" or "Error".
    QString Status;
    QString Location;
    QString Comment;
    // The paper forms' names ("A4", "Letter", ...).
    QStringList PaperNames;
};

class TEnhancedPrinterSet {
public:
    // Reads the printers afresh from the print system.
    void Refresh();
    const std::vector<TEnhancedPrinter>& Printers() const { return FPrinters; }
    const TEnhancedPrinter* Find(const QString& Name) const;
    QString DefaultPrinterName() const { return FDefault; }

    // Why "Set Defaults" and "Retrieve Defaults" cannot work for the printer (no CUPS
    // destination of that name); empty when they can.
    static QString DefaultsUnavailableReason(const QString& Printer);
    // The user's options of the printer in CUPS ("copies", "collate", "media", ...).
    static std::map<QString, QString> UserDefaults(const QString& Printer);
    // Makes the options the printer's defaults; false when CUPS refused.
    static bool SetUserDefaults(const QString& Printer, const std::map<QString, QString>& Options);

private:
    std::vector<TEnhancedPrinter> FPrinters;
    QString FDefault;
};

// The process-wide set; the dialogs refresh it before they show it.
TEnhancedPrinterSet& EnhancedPrinterSet();

} // namespace atlasdesk
