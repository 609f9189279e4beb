/*
 * Answers what parts a KiCad symbol is bought as. FindDesignItem finds the symbol and gives one
 * identifier for each part, ending in the part's position; FindManufacturerItem splits such an
 * identifier, finds the symbol afresh and takes the part at that position. Both get their list
 * from PartsOf, so its order is what ties the two calls together, and nothing found is kept
 * between them. Lookup errors go through Said, which passes each text to Report once.
 */
#include "libraries/shelvane/DesignLibrary.h"

#include <map>

#include <QFileInfo>

#include "libraries/ledgerkeep/KicadItems.h"
#include "platform/WholeFile.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_SExpression.h"
#include "rtl/workspace/RT_Workspace.h"

namespace shelvane {

namespace {

// A part a symbol's fields name as the one it is bought as.
struct TPart {
    QString Number, Maker;
};

// Libraries larger than this are no KiCad symbol libraries a user keeps.
constexpr qint64 cMaxLibrarySize = qint64(256) << 20;

const char* const cNumberFields[] = {"Manufacturer Part Number", "MPN", "Mfr Part"};
const char* const cMakerFields[] = {"Manufacturer", "Mfr"};

// The number N of a field "<base> N", "<base>_N" or "<base>N" (N of 2 or more), else 0.
int32_t FieldIndex(const QString& AField, const char* const* ABases, size_t ACount) {
    // "MPN_2" leaves "2" after the base and the separator, giving 2. Plain "MPN" leaves nothing to
    // convert and "MPN 1" is below the range, so both give 0: the first part comes from the
    // symbol's parameters instead. A base that matches without a usable number doesn't end the
    // search, because a later base may still fit.
    for (size_t b = 0; b < ACount; ++b) {
        const QString base = QLatin1String(ABases[b]);
        if (!AField.startsWith(base, Qt::CaseInsensitive)) continue;
        QString rest = AField.mid(base.size());
        if (rest.startsWith(u' ') || rest.startsWith(u'_')) rest = rest.mid(1);
        bool ok = false;
        const int32_t n = rest.toInt(&ok);
        if (ok && n >= 2 && n <= 99) return n;
    }
    return 0;
}

// The parts the symbol's fields name: the first as the design-item module finds it, then
// those of numbered fields ("MPN 2" made by "Manufacturer 2", ...), in their numbers' order.
std::vector<TPart> PartsOf(const ledgerkeep::TFoundSymbol& ASymbol) {
    std::vector<TPart> parts(1);
    for (const QString& p : ASymbol.Parameters) {
        if (p.startsWith(QLatin1String("MItem0="))) parts[0].Number = p.mid(7);
        if (p.startsWith(QLatin1String("Mfr0="))) parts[0].Maker = p.mid(5);
    }
    // A maker without a number is no part. The empty slot has to go before the early return below,
    // which hands back the list as it stands.
    if (parts[0].Number.isEmpty()) parts.clear();
    QByteArray bytes;
    QString error;
    if (QFileInfo(ASymbol.LibraryPath).size() > cMaxLibrarySize ||
        !ReadWholeFile(ASymbol.LibraryPath, bytes, error))
        return parts;
    // Number and maker fields may come in any order in the file; the map joins them by their
    // number and sorts them.
    std::map<int32_t, TPart> numbered;
    try {
        const TSExprDocument d(bytes);
        for (uint32_t symbol : d.Children(d.Root())) {
            if (d.Head(symbol) != "symbol" || d.Text(d.Item(symbol, 1)) != ASymbol.Name) continue;
            for (uint32_t property : d.Children(symbol)) {
                if (d.Head(property) != "property") continue;
                const QString field = d.Text(d.Item(property, 1)), value = d.Text(d.Item(property, 2));
                if (const int32_t n = FieldIndex(field, cNumberFields, std::size(cNumberFields)))
                    numbered[n].Number = value;
                else if (const int32_t m = FieldIndex(field, cMakerFields, std::size(cMakerFields)))
                    numbered[m].Maker = value;
            }
            break;
        }
    } catch (const ESExprError&) {
        // The first part was read from the same file; a damaged file names no more.
    }
    // Positions close up over gaps: with "MPN", "MPN 3" and a lone "Manufacturer 2", the list is
    // the first part and then number 3, which gets position 2.
    for (const auto& [n, part] : numbered)
        if (!part.Number.isEmpty()) parts.push_back(part);
    return parts;
}

class TDesignItem : public TInterfacedObject<IDesignItemDefault> {
public:
    explicit TDesignItem(QStringList AIds)
        : FIds(std::move(AIds)) {}
    int32_t GetState_ManufacturerItemIdCount() override { return int32_t(FIds.size()); }
    QString GetState_ManufacturerItemId(int32_t AIndex) override {
        // The index counts from 0, while the identifiers it returns end in positions counted from
        // 1.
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
    // Without a workspace or a messages manager the pointer is null, and the text goes to the Qt
    // log instead.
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
    // The text itself is the key, so the same failure met by a later lookup stays quiet. An empty
    // text means there is no error to tell.
    if (!AError.isEmpty() && FSaid.insert(AError).second && Report) Report(AError);
}

InterfacePtr<IDesignItem> TDesignLibraryManager::FindDesignItem(TLibIdentifierKind AKind,
                                                                const QString& ALibraryIdentifier,
                                                                const QString& ADesignItemID) {
    // The folder is asked for at each call, so a change of project counts from the next lookup.
    ledgerkeep::TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    ledgerkeep::TFoundSymbol symbol;
    if (!items.FindSymbol(AKind, ALibraryIdentifier, ADesignItemID, symbol)) {
        Said(items.Error());
        return nullptr;
    }
    // The items' identifiers find their symbol again, with the library its name carried.
    const qsizetype colon = ADesignItemID.indexOf(u':');
    QStringList ids;
    const std::vector<TPart> parts = PartsOf(symbol);
    for (size_t i = 0; i < parts.size(); ++i)
        ids << ADesignItemID.left(colon + 1) + symbol.Name + u'/' + QString::number(i + 1);
    // A symbol that names no part still gives a design item, with a count of 0; null means the
    // symbol was not found.
    return InterfacePtr<IDesignItem>(new TDesignItem(ids));
}

InterfacePtr<IManufacturerItem>
TDesignLibraryManager::FindManufacturerItem(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                            const QString& AManufacturerItemID) {
    // The last slash is taken because a symbol's name may hold slashes itself. "Device:R/2" splits
    // at 8 into "Device:R" and 2.
    const qsizetype slash = AManufacturerItemID.lastIndexOf(u'/');
    bool ok = false;
    const int32_t index = AManufacturerItemID.mid(slash + 1).toInt(&ok);
    // Without a slash, mid(0) would read a bare "2" as a position, so -1 is refused here along
    // with 0, which leaves no symbol name.
    if (slash <= 0 || !ok || index < 1) return nullptr;
    ledgerkeep::TKicadItems items(FProjectFolder ? FProjectFolder() : QString());
    ledgerkeep::TFoundSymbol symbol;
    if (!items.FindSymbol(AKind, ALibraryIdentifier, AManufacturerItemID.left(slash), symbol)) {
        Said(items.Error());
        return nullptr;
    }
    const std::vector<TPart> parts = PartsOf(symbol);
    if (size_t(index) > parts.size()) return nullptr;
    const TPart& part = parts[size_t(index - 1)];
    return InterfacePtr<IManufacturerItem>(new TManufacturerItem(AManufacturerItemID, part));
}

} // namespace shelvane
