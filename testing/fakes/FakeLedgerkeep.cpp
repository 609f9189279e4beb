// Stands in for the design-item module: its life-cycle manager over design items set
// through FakeLedgerkeep_SetItems, one record a line:
//   component|LibIdentifierKind|LibraryIdentifier|DesignItemID|LibraryPath
//   model|LibIdentifierKind|LibraryIdentifier|DesignItemID|ModelName|ModelType|DatafilePath
//   parameters|DesignItemID|ItemParameters (the rest of the line, "|" included)
//   found|LibraryIdentifier|Component|LibraryPath|ItemName|SymbolLibrary|LogicalSymbol
//   devicesheet|LibraryIdentifier|Component|DeviceSheetPath
//   revisions|LibraryIdentifier|Component|Name,Name,...
//   choose|LibraryIdentifier|PhysicalComponent|LogicalSymbol|SymbolLibrary
//   chooserevision|LibraryIdentifier|PhysicalComponent|Revision|LogicalSymbol|SymbolLibrary
// The finding records answer whatever identifier kind is asked (library and component
// names ignore case); the two choosing records are what the user picks (none: cancelled).
// Every finding and choosing call is counted in FakeLedgerkeep_Calls.
// The caller finds the manager only while the module is loaded from the system folder
// under the name the runtime looks for.
#include <vector>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/LifeCycleInterfaces.h"

namespace {

std::vector<QStringList> gItems;
int gCalls = 0;

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool SameItem(const QStringList& Item, const char* Kind, TLibIdentifierKind AKind, const QString& ALibrary,
              const QString& AItem) {
    return Item.value(0) == QLatin1String(Kind) && Item.value(1).toInt() == int(AKind) &&
           Same(Item.value(2), ALibrary) && Same(Item.value(3), AItem);
}

class TLifeCycleManager : public TInterfacedObject<ILifeCycleManagerImpl> {
public:
    void GetComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                 const QString& ADesignItemID, QString& APath) override {
        APath.clear();
        for (const QStringList& item : gItems)
            if (SameItem(item, "component", AKind, ALibraryIdentifier, ADesignItemID)) APath = item.value(4);
    }
    void GetModelDatafilePath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                              const QString& ADesignItemID, const QString& AModelName,
                              const QString& AModelType, QString& APath) override {
        APath.clear();
        for (const QStringList& item : gItems)
            if (SameItem(item, "model", AKind, ALibraryIdentifier, ADesignItemID) &&
                Same(item.value(4), AModelName) && Same(item.value(5), AModelType))
                APath = item.value(6);
    }
    QString GetItemParameters(const QString& ADesignItemID) override {
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("parameters") && Same(item.value(1), ADesignItemID))
                return item.mid(2).join(u'|');
        return QString();
    }
    bool FindComponent(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                       QString& ALibraryPath, QString& AItemName) override {
        const QStringList* item = Find("found", ALibraryIdentifier, AComponentName);
        ALibraryPath = item ? item->value(3) : QString();
        AItemName = item ? item->value(4) : QString();
        return item;
    }
    bool FindSymbol(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                    QString& ASymbolLibrary, QString& ALogicalSymbol) override {
        const QStringList* item = Find("found", ALibraryIdentifier, AComponentName);
        ASymbolLibrary = item ? item->value(5) : QString();
        ALogicalSymbol = item ? item->value(6) : QString();
        return item && !ASymbolLibrary.isEmpty();
    }
    bool FindDeviceSheet(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                         QString& ADeviceSheetPath) override {
        const QStringList* item = Find("devicesheet", ALibraryIdentifier, AComponentName);
        ADeviceSheetPath = item ? item->value(3) : QString();
        return item;
    }
    bool ListRevisions(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                       QString& ARevisions) override {
        const QStringList* item = Find("revisions", ALibraryIdentifier, AComponentName);
        ARevisions = item ? item->value(3) : QString();
        return item;
    }
    bool ChooseComponent(TLibIdentifierKind, QString& ALibraryIdentifier, QString& APhysicalComponent,
                         QString& ALogicalSymbol, QString& ASymbolLibrary) override {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("choose")) {
                ALibraryIdentifier = item.value(1);
                APhysicalComponent = item.value(2);
                ALogicalSymbol = item.value(3);
                ASymbolLibrary = item.value(4);
                return true;
            }
        return false;
    }
    bool ChooseRevision(TLibIdentifierKind, QString& ALibraryIdentifier, QString& APhysicalComponent,
                        QString& ARevision, QString& ALogicalSymbol, QString& ASymbolLibrary) override {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("chooserevision")) {
                ALibraryIdentifier = item.value(1);
                APhysicalComponent = item.value(2);
                ARevision = item.value(3);
                ALogicalSymbol = item.value(4);
                ASymbolLibrary = item.value(5);
                return true;
            }
        return false;
    }

private:
    static const QStringList* Find(const char* Kind, const QString& ALibrary, const QString& AComponent) {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String(Kind) && Same(item.value(1), ALibrary) &&
                Same(item.value(2), AComponent))
                return &item;
        return nullptr;
    }
};

} // namespace

RACKMERE_EXPORT void GetLifeCycleManager(IInterface** Result) {
    if (Result) *Result = InterfacePtr<IInterface>(new TLifeCycleManager).Detach();
}

RACKMERE_EXPORT void FakeLedgerkeep_SetItems(const char* Text) {
    gItems.clear();
    gCalls = 0;
    for (const QString& line : QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts))
        gItems.push_back(line.split(u'|'));
}

RACKMERE_EXPORT int FakeLedgerkeep_Calls() {
    return gCalls;
}
