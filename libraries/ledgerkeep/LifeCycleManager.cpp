/*
 * Answers component lookups by running each through a fresh TKicadItems over the folder
 * FProjectFolder gives at that moment, and turns the result into the out parameters the interface
 * wants. Symbol lookups meet in Find, which also sets FLastError and remembers in FLibraryOfItem
 * where a component was found. GetItemParameters needs that memory for a plain name, so a
 * successful lookup has to come before it. Footprint lookups go to TKicadItems directly and leave
 * the memory alone. Calls that need stored records throw cNoStore, except that ChooseDItemRevision
 * shows it and the lookups by GUID return null.
 */
#include "libraries/ledgerkeep/LifeCycleManager.h"

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace ledgerkeep {

const QString cNoStore = QStringLiteral(
    "No design-item store (vault) is installed, so releases to it are not available: its design items, "
    "revisions and documents cannot be found or written.");

namespace {

// Being noreturn lets the functions below that have a result consist of this call alone, with no
// return statement after it.
[[noreturn]] void NoStore() {
    throw Exception(cNoStore);
}

} // namespace

TLifeCycleManager::TLifeCycleManager(std::function<QString()> AProjectFolder)
    : FProjectFolder(std::move(AProjectFolder)) {}

// The one way to a symbol for the methods here: it overwrites FLastError on success and failure
// alike, so the reason kept is that of the latest search. AFound is used by the callers only when
// this returns true.
bool TLifeCycleManager::Find(TLibIdentifierKind AKind, const QString& ALibrary, const QString& AName,
                             TFoundSymbol& AFound) {
    // The folder is asked for at each search, so a change of the focused project takes effect with
    // the next call. An empty std::function would throw when called, hence the test.
    TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    const bool found = items.FindSymbol(AKind, ALibrary, AName, AFound);
    FLastError = items.Error();
    // The key is the name without its library, in lower case: "parts:POT_10K" and "POT_10K" both
    // give "pot_10k", since indexOf returns -1 without a colon and mid(0) keeps the whole name.
    // When two libraries have the name, the one found last replaces the other.
    if (found) FLibraryOfItem.insert(AName.mid(AName.indexOf(u':') + 1).toLower(), AFound.LibraryPath);
    return found;
}

void TLifeCycleManager::GetComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                                const QString& ADesignItemID, QString& APath) {
    TFoundSymbol found;
    APath = Find(AKind, ALibraryIdentifier, ADesignItemID, found) ? found.LibraryPath : QString();
}

void TLifeCycleManager::GetModelDatafilePath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                             const QString& ADesignItemID, const QString& AModelName,
                                             const QString& AModelType, QString& APath) {
    // Cleared before the type is tested, so that the early return for other model types does not
    // leave the caller's old path in place.
    APath.clear();
    // Footprints are the only models KiCad libraries keep apart from the symbol.
    if (!AModelType.isEmpty() && AModelType.compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) != 0 &&
        AModelType.compare(QLatin1String("Footprint"), Qt::CaseInsensitive) != 0)
        return;
    TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    APath = items.FootprintFile(AKind, ALibraryIdentifier, ADesignItemID, AModelName);
    FLastError = items.Error();
}

QString TLifeCycleManager::GetItemParameters(const QString& ADesignItemID) {
    TFoundSymbol found;
    const QString known = FLibraryOfItem.value(ADesignItemID.mid(ADesignItemID.indexOf(u':') + 1).toLower());
    // A name with a colon is searched by its own nickname and the remembered library is ignored. A
    // plain name is searched only in the file it was last found in; with none remembered the
    // result is empty and no table is read.
    if (ADesignItemID.contains(u':')
            ? !Find(eLibIdentifierKind_Any, QString(), ADesignItemID, found)
            : known.isEmpty() || !Find(eLibIdentifierKind_FullPath, known, ADesignItemID, found))
        return QString();
    return found.Parameters.join(u'|');
}

bool TLifeCycleManager::FindComponent(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                      const QString& AComponentName, QString& ALibraryPath,
                                      QString& AItemName) {
    TFoundSymbol found;
    const bool ok = Find(AKind, ALibraryIdentifier, AComponentName, found);
    ALibraryPath = ok ? found.LibraryPath : QString();
    // A symbol library is a file of components, not a library of items.
    AItemName.clear();
    return ok;
}

bool TLifeCycleManager::FindSymbol(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                   const QString& AComponentName, QString& ASymbolLibrary,
                                   QString& ALogicalSymbol) {
    TFoundSymbol found;
    const bool ok = Find(AKind, ALibraryIdentifier, AComponentName, found);
    ASymbolLibrary = ok ? found.LibraryPath : QString();
    ALogicalSymbol = ok ? found.Name : QString();
    return ok;
}

bool TLifeCycleManager::FindDeviceSheet(TLibIdentifierKind, const QString&, const QString&,
                                        QString& ADeviceSheetPath) {
    // KiCad libraries hold no device sheets.
    ADeviceSheetPath.clear();
    return false;
}

bool TLifeCycleManager::ListRevisions(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                      const QString& AComponentName, QString& ARevisions) {
    TFoundSymbol found;
    const bool ok = Find(AKind, ALibraryIdentifier, AComponentName, found);
    // The single revision goes by the symbol's name as the library spells it, which may differ in
    // case from AComponentName.
    ARevisions = ok ? found.Name : QString();
    return ok;
}

bool TLifeCycleManager::ChooseDItemRevision(const QString&, QString&, const QString&, int32_t) {
    // The user is asked to choose here, so the reason is shown and the call answers false, as a
    // cancelled choice would, instead of throwing.
    ShowError(cNoStore);
    return false;
}

InterfacePtr<ILifeCycleRecordList> TLifeCycleManager::GetBomItemsOfRevision(const QString&) {
    NoStore();
}
InterfacePtr<ILifeCycleRecordList> TLifeCycleManager::GetDItemDocumentsOfRevision(const QString&) {
    NoStore();
}
InterfacePtr<ILifeCycleRecordList> TLifeCycleManager::GetDItemRevisionsOfCategory(const QString&) {
    NoStore();
}
bool TLifeCycleManager::AddRevisionDependents(const InterfacePtr<IInterface>&,
                                              const InterfacePtr<ILifeCycleRecordList>&) {
    NoStore();
}
QString TLifeCycleManager::GetNextItemId(const InterfacePtr<IInterface>&) {
    NoStore();
}
QString TLifeCycleManager::NewGUID() {
    NoStore();
}
bool TLifeCycleManager::SaveChanges(const QString&, const InterfacePtr<ILifeCycleRecordList>&,
                                    const InterfacePtr<ILifeCycleRecordList>&, int32_t) {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewCategory() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDItem() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDItemRevision() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDocument() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDocumentFolder() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDocumentRevision() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewDItemDocument() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewBomItem() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::NewSourceItem() {
    NoStore();
}
InterfacePtr<IInterface> TLifeCycleManager::FindCategoryByGUID(const QString&) {
    return nullptr;
}
InterfacePtr<IInterface> TLifeCycleManager::FindDItemByGUID(const QString&) {
    return nullptr;
}
InterfacePtr<IInterface> TLifeCycleManager::FindDItemRevisionByGUID(const QString&) {
    return nullptr;
}
InterfacePtr<IInterface> TLifeCycleManager::FindDocumentByGUID(const QString&) {
    return nullptr;
}
InterfacePtr<IInterface> TLifeCycleManager::FindDocumentRevisionByGUID(const QString&) {
    return nullptr;
}
InterfacePtr<IInterface> TLifeCycleManager::FindWorkspaceByGUID(const QString&) {
    return nullptr;
}

} // namespace ledgerkeep
