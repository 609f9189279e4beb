// The design library of this installation: the KiCad symbol libraries of the focused project
// and of its user (their symbol library tables, then the installed libraries), whose symbols
// are its design items. A design item's manufacturer items are what its symbol's fields name
// as the parts it is bought as: "Manufacturer Part Number" (or "MPN", "Mfr Part") made by
// "Manufacturer" (or "Mfr"), then the numbered ones ("MPN 2" made by "Manufacturer 2"); a
// symbol without such a number has none. A library or table that
// cannot be read finds nothing, and the messages panel says why once.
#pragma once

#include <functional>
#include <set>

#include <QString>

#include "rtl/idl/ShelvaneInterfacesDefaults.h"

namespace shelvane {

class TDesignLibraryManager : public TInterfacedObject<IDesignLibraryManagerDefault> {
public:
    // AProjectFolder: where the project's library tables are (empty for none).
    explicit TDesignLibraryManager(std::function<QString()> AProjectFolder);

    // The symbol of the name (or "<nickname>:<name>") in the library of the nickname or
    // path; nil when there is none.
    InterfacePtr<IDesignItem> FindDesignItem(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                             const QString& ADesignItemID) override;
    // A manufacturer item by the identifier its design item gives ("[<nickname>:]<symbol>/<n>"); nil when
    // the symbol names no such part.
    InterfacePtr<IManufacturerItem> FindManufacturerItem(TLibIdentifierKind AKind,
                                                         const QString& ALibraryIdentifier,
                                                         const QString& AManufacturerItemID) override;

    // Where the reasons go (the messages panel; tests take them).
    std::function<void(const QString&)> Report;

private:
    void Said(const QString& AError);
    std::function<QString()> FProjectFolder;
    std::set<QString> FSaid;
};

} // namespace shelvane
