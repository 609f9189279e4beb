#include "libraries/shelvane/DesignLibrary.h"

#include "libraries/ledgerkeep/KicadItems.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace shelvane {

namespace {

// The part a symbol's fields name ("MItem0", "Mfr0" of the library's finding).
struct TPart {
    QString Number, Maker;
};

TPart PartOf(const ledgerkeep::TFoundSymbol& ASymbol) {
    TPart part;
    for (const QString& p : ASymbol.Parameters) {
        if (p.startsWith(QLatin1String("MItem0="))) part.Number = p.mid(7);
        if (p.startsWith(QLatin1String("Mfr0="))) part.Maker = p.mid(5);
    }
    return part;
}

class TDesignItem : public TInterfacedObject<IDesignItemDefault> {
public:
    explicit TDesignItem(QStringList AIds)
        : FIds(std::move(AIds)) {}
    int32_t GetState_ManufacturerItemIdCount() override { return int32_t(FIds.size()); }
    QString GetState_ManufacturerItemId(int32_t AIndex) override {
        if (AIndex < 0 || AIndex >= FIds.size())
            throw Exception(QStringLiteral("the design item has no manufacturer item %1").arg(AIndex));
        return FIds[AIndex];
    }

private:
    QStringList FIds;
};

class TManufacturerItem : public TInterfacedObject<IManufacturerItemDefault> {
public:
    TManufacturerItem(QString AId, TPart APart)
        : FId(std::move(AId))
        , FPart(std::move(APart)) {}
    QString GetState_Identifier() override { return FId; }
    QString GetState_Manufacturer() override { return FPart.Maker; }
    QString GetState_ManufacturerNumber() override { return FPart.Number; }

private:
    QString FId;
    TPart FPart;
};

void ToMessages(const QString& AText) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr)
        messages->AddMessage(QStringLiteral("[Warning]"), AText, QStringLiteral("Shelvane"), QString(),
                             QString(), QString(), 0, false);
    else
        qWarning("%s", qPrintable(AText));
}

} // namespace

TDesignLibraryManager::TDesignLibraryManager(std::function<QString()> AProjectFolder)
    : Report(&ToMessages)
    , FProjectFolder(std::move(AProjectFolder)) {}

void TDesignLibraryManager::Said(const QString& AError) {
    if (!AError.isEmpty() && FSaid.insert(AError).second && Report) Report(AError);
}

InterfacePtr<IDesignItem> TDesignLibraryManager::FindDesignItem(TLibIdentifierKind AKind,
                                                                const QString& ALibraryIdentifier,
                                                                const QString& ADesignItemID) {
    ledgerkeep::TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    ledgerkeep::TFoundSymbol symbol;
    if (!items.FindSymbol(AKind, ALibraryIdentifier, ADesignItemID, symbol)) {
        Said(items.Error());
        return nullptr;
    }
    // The item's identifier finds its symbol again, with the library its name carried.
    const qsizetype colon = ADesignItemID.indexOf(u':');
    QStringList ids;
    if (!PartOf(symbol).Number.isEmpty())
        ids << ADesignItemID.left(colon + 1) + symbol.Name + QStringLiteral("/1");
    return InterfacePtr<IDesignItem>(new TDesignItem(ids));
}

InterfacePtr<IManufacturerItem>
TDesignLibraryManager::FindManufacturerItem(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                            const QString& AManufacturerItemID) {
    const qsizetype slash = AManufacturerItemID.lastIndexOf(u'/');
    if (slash <= 0 || AManufacturerItemID.mid(slash + 1) != QLatin1String("1")) return nullptr;
    ledgerkeep::TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    ledgerkeep::TFoundSymbol symbol;
    if (!items.FindSymbol(AKind, ALibraryIdentifier, AManufacturerItemID.left(slash), symbol)) {
        Said(items.Error());
        return nullptr;
    }
    const TPart part = PartOf(symbol);
    if (part.Number.isEmpty()) return nullptr;
    return InterfacePtr<IManufacturerItem>(new TManufacturerItem(AManufacturerItemID, part));
}

} // namespace shelvane
