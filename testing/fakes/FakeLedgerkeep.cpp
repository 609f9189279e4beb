// Stands in for the design-item module: its life-cycle manager over design items set
// through FakeLedgerkeep_SetItems, one record a line:
//   component|LibIdentifierKind|LibraryIdentifier|DesignItemID|LibraryPath
//   model|LibIdentifierKind|LibraryIdentifier|DesignItemID|ModelName|ModelType|DatafilePath
//   parameters|DesignItemID|ItemParameters (the rest of the line, "|" included)
// The caller finds the manager only while the module is loaded from the system folder
// under the name the runtime looks for.
#include <vector>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/LifeCycleInterfaces.h"

namespace {

std::vector<QStringList> gItems;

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
};

} // namespace

RACKMERE_EXPORT void GetLifeCycleManager(IInterface** Result) {
    if (Result) *Result = InterfacePtr<IInterface>(new TLifeCycleManager).Detach();
}

RACKMERE_EXPORT void FakeLedgerkeep_SetItems(const char* Text) {
    gItems.clear();
    for (const QString& line : QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts))
        gItems.push_back(line.split(u'|'));
}
