/*
 * Turns supplier links into numbered component parameters and back, and wraps links, parameters
 * and data sheets for dragging. A link is the set of parameters whose names carry the same number:
 * index 0 is written as 1. To add a link, its attributes pass through the import preferences into
 * a TEncodedParameterList, which is then matched by name against the component; removal decodes
 * the names again and renumbers later links. The preferences come from the supplier manager, which
 * is asked for anew on each call and may be null, so encoder and decoder share a fallback naming
 * without it.
 */
#include "rtl/supplier/Rt_SupplierManager.h"

#include <QRegularExpression>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/supplier/RT_ShelvaneModule.h"
#include "rtl/util/RT_Strings.h"

// Indexed by the TSourceRelationshipAttribute value, so the order has to follow that enum. The
// names are also the keys of the import preferences and, without a manager, the prefixes by which
// DecodeParameterForSourceRelationship knows a link's parameters; changing one makes parameters
// already written under it unrecognised.
const char* const cSourceRelationshipAttributeNames[9] = {
    "Supplier", "Supplier Part Number", "Manufacturer", "Manufacturer Part Number",
    "RoHS",     "Description",          "Category",     "Pricing",
    "Stock"};

namespace {

QString Attribute(TSourceRelationshipAttribute A) {
    return QString::fromLatin1(cSourceRelationshipAttributeNames[A]);
}

// The integer at the start of Text (leading blanks allowed), or 0 when there is none.
int32_t LeadingInteger(const QString& Text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(Text);
    // toInt answers 0 for digits that do not fit an int, so an oversized number counts as none.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Turns the number after the prefix into an index counted from 0: "Supplier 3" gives 2. "Supplier
// Part Number 1" also begins with "Supplier " but has no digit next, so it gives 0 - 1 = -1, which
// is how the two kinds of name are told apart.
int32_t DecodeIndexAfter(const QString& Name, const QString& Prefix) {
    if (!Name.startsWith(Prefix, Qt::CaseInsensitive)) return -1;
    return LeadingInteger(Name.mid(Prefix.size())) - 1;
}

// Index -1 selects the fixed name without a number; 0 gives, for example, "Supplier Stock 1".
QString NumberedOrDigiKey(int32_t Index, const char* DigiKey, const char* Numbered) {
    if (Index == -1) return QString::fromLatin1(DigiKey);
    return QString::fromLatin1(Numbered) + QString::number(Index + 1);
}

// The attribute-to-parameter rule: the import preference decides name, visibility and
// whether the attribute is imported at all. Without the integrated-library module there
// are no preferences; every attribute is then imported hidden under its own name with the
// link number, so that links still get their numbered names.
void AddAttribute(TEncodedParameterList& List, ISupplierManager* Manager, const QString& A, const QString& V,
                  int32_t I) {
    if (V.isEmpty()) return;
    if (!Manager) {
        List.SetState_AddEncodedParameter(A + u' ' + QString::number(I + 1), V, false);
        return;
    }
    InterfacePtr<ISupplierImportParameterPref> pref = Manager->FindImportParameterPreferences(A);
    // An attribute without a preference gets its bare name, with no link number, so the name alone
    // does not tell which link it came from.
    if (!pref) {
        List.SetState_AddEncodedParameter(A, V, false);
        return;
    }
    if (pref->Get_Exclude()) return;
    QString name = pref->Get_ImportName();
    // With import name "Stock", the suffix wanted and I = 1, the result is "Stock 2".
    if (pref->Get_Suffix()) name += u' ' + QString::number(I + 1);
    List.SetState_AddEncodedParameter(name, V, pref->Get_Visible());
}

// Sets name, type and text of a parameter even when it is read-only, then puts its
// read-only state back and redraws it when it shows.
void UpdateParameter(TSchParameterAccess& P, const TEncodedParameter& E) {
    const TParameter_ReadOnlyState state = P.ReadOnlyState();
    P.SetReadOnlyState(eReadOnly_None);
    P.SetParamType(eParameterType_String);
    P.SetName(E.Name);
    P.SetText(E.Value);
    P.SetReadOnlyState(state);
    if (!P.IsHidden()) P.GraphicallyInvalidate();
}

void WriteListToComponent(const TEncodedParameterList& List, TSchComponentAccess& Component) {
    for (int32_t i = 0; i < List.Count(); ++i) {
        const TEncodedParameter& e = List.EncodedParameter(i);
        TSchParameterAccess* p = Component.FindParameterByName(e.Name);
        // Visibility is set just for a parameter created here; an existing one keeps the
        // visibility it has and gets the new text.
        if (!p) {
            p = Component.AddSchParameter();
            p->SetReadOnlyState(eReadOnly_None);
            p->SetIsHidden(!e.Visible);
        }
        UpdateParameter(*p, e);
    }
}

} // namespace

void TEncodedParameterList::SetState_AddEncodedParameter(const QString& Name, const QString& Value,
                                                         bool Visible) {
    // Duplicates are not checked, so a name can occur more than once. Each entry is allocated on
    // its own, which keeps pointers to entries valid while the list grows.
    FItems.push_back(std::make_unique<TEncodedParameter>(Name, Value, Visible));
}

TEncodedParameter* TEncodedParameterList::GetState_ParameterByName(const QString& Name) const {
    for (const auto& p : FItems)
        if (StringsEqual(p->Name, Name)) return p.get();
    return nullptr;
}

bool TEncodedParameterList::GetState_ParameterAsString(const QString& Name, QString& Value) const {
    const TEncodedParameter* p = GetState_ParameterByName(Name);
    // Value is overwritten in both cases; the return value tells a missing parameter from an empty
    // one.
    Value = p ? p->Value.trimmed() : QString();
    return p != nullptr;
}

void TEncodedParameterList::GetState_AsOrdinaryParameterList(TParameterList& List) const {
    for (const auto& p : FItems)
        List.SetState_AddParameter(p->Name, p->Value);
}

// Asked for anew on each call, so a module that is loaded later is found then. Null is an ordinary
// answer that callers have to handle.
InterfacePtr<ISupplierManager> SupplierManager() {
    return ShelvaneInterface<ISupplierManager>("LibApi_GetSupplierManager");
}

// Meant for use after SupplierManager has answered null: it tells a module that is not loaded from
// one without the service, and does not check the manager itself.
QString SupplierManagerMissingText() {
    if (!GetModuleHandle(cShelvaneModuleName))
        return QStringLiteral("Supplier links need the integrated library module (System/Shelvane.so), which "
                              "is not loaded.");
    return QStringLiteral("No supplier catalogue is installed: the integrated library module of this "
                          "installation has no supplier service, so supplier links are kept as the "
                          "components' \"Supplier n\" and \"Supplier Part Number n\" parameters, typed in, "
                          "and no prices or stock are looked up.");
}

namespace {

// Holds the relationships already looked up by DecodeDraggedSupplierItems, so reading an item
// starts no search.
class TDraggedSupplierItems final : public TInterfacedObject<IDragDropSupplierSourceRelationshipsImpl> {
public:
    explicit TDraggedSupplierItems(std::vector<InterfacePtr<ISupplierSourceRelationship>> AItems)
        : FItems(std::move(AItems)) {}
    InterfacePtr<ISupplierSourceRelationship> GetSupplierSourceRelationship(int32_t Index) override {
        // Negative values are refused before the cast, which would turn them into huge positive
        // ones.
        if (Index < 0 || size_t(Index) >= FItems.size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return FItems[size_t(Index)];
    }
    int32_t SupplierSourceRelationshipCount() override { return int32_t(FItems.size()); }

private:
    std::vector<InterfacePtr<ISupplierSourceRelationship>> FItems;
};

class TItemParameter final : public TInterfacedObject<IItemParameterImpl> {
public:
    TItemParameter(QString AName, QString AValue)
        : FName(std::move(AName))
        , FValue(std::move(AValue)) {}
    QString GetState_Name() override { return FName; }
    QString GetState_Value() override { return FValue; }
    QString GetState_Unit() override { return QString(); }

private:
    QString FName, FValue;
};

class TDraggedParameters final : public TInterfacedObject<IDragDropParametersImpl> {
public:
    explicit TDraggedParameters(std::vector<std::pair<QString, QString>> AParameters)
        : FParameters(std::move(AParameters)) {}
    InterfacePtr<IItemParameter> GetParameter(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FParameters.size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
        const auto& [name, value] = FParameters[size_t(Index)];
        // A new object is made on each call, so two calls for one index give different pointers
        // with equal content.
        return MakeItemParameter(name, value);
    }
    int32_t ParameterCount() override { return int32_t(FParameters.size()); }

private:
    std::vector<std::pair<QString, QString>> FParameters;
};

class TDraggedDataSheets final : public TInterfacedObject<IDragDropDataSheetsImpl> {
public:
    explicit TDraggedDataSheets(QStringList AURLs)
        : FURLs(std::move(AURLs)) {}
    QString GetDataSheetURL(int32_t Index) override {
        if (Index < 0 || Index >= FURLs.size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return FURLs[Index];
    }
    int32_t DataSheetCount() override { return int32_t(FURLs.size()); }

private:
    QStringList FURLs;
};

// Name-value lines; a tab or line break inside a field would split it, so they go.
QByteArray EncodePairs(const std::vector<std::pair<QString, QString>>& Pairs) {
    QStringList lines;
    // Removed characters are not restored on decoding: a value of two lines comes back as one
    // joined line.
    for (const auto& [first, second] : Pairs)
        lines << QString(first).remove(u'\t').remove(u'\n') + u'\t' +
                     QString(second).remove(u'\t').remove(u'\n');
    return lines.join(u'\n').toUtf8();
}

std::vector<std::pair<QString, QString>> DecodePairs(const QByteArray& Data) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& line : QString::fromUtf8(Data).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // A line needs exactly one tab and a name that is not blank; others are skipped without an
        // error. An empty value is allowed, and the name is kept untrimmed.
        if (fields.size() == 2 && !fields[0].trimmed().isEmpty()) pairs.emplace_back(fields[0], fields[1]);
    }
    return pairs;
}

} // namespace

QByteArray EncodeDraggedParameters(const std::vector<std::pair<QString, QString>>& Parameters) {
    return EncodePairs(Parameters);
}

InterfacePtr<IDragDropParameters> DecodeDraggedParameters(const QByteArray& Data) {
    std::vector<std::pair<QString, QString>> pairs = DecodePairs(Data);
    if (pairs.empty()) return nullptr;
    return InterfacePtr<IDragDropParameters>(new TDraggedParameters(std::move(pairs)));
}

InterfacePtr<IItemParameter> MakeItemParameter(const QString& Name, const QString& Value) {
    return InterfacePtr<IItemParameter>(new TItemParameter(Name, Value));
}

InterfacePtr<IDragDropDataSheets> DraggedDataSheets(const QStringList& URLs) {
    if (URLs.isEmpty()) return nullptr;
    return InterfacePtr<IDragDropDataSheets>(new TDraggedDataSheets(URLs));
}

QByteArray EncodeDraggedSupplierItems(const std::vector<std::pair<QString, QString>>& Items) {
    return EncodePairs(Items);
}

InterfacePtr<IDragDropSupplierSourceRelationships> DecodeDraggedSupplierItems(const QByteArray& Data) {
    const InterfacePtr<ISupplierManager> manager = SupplierManager();
    if (!manager) return nullptr;
    // The skip options of a part lookup (bits 3 and 4), as the bill of materials asks.
    constexpr uint8_t cSearchOptions = 24;
    std::vector<InterfacePtr<ISupplierSourceRelationship>> items;
    // Each line is looked up by a direct search that the caller waits for. Unknown suppliers and
    // parts not found are left out, so the result can be shorter than the data, but it keeps the
    // order.
    for (const auto& [name, part] : DecodePairs(Data)) {
        const InterfacePtr<ISupplier> supplier = manager->GetSupplierByName(name);
        if (!supplier) continue;
        if (InterfacePtr<ISupplierSourceRelationship> item =
                supplier->SearchBySupplierPartNumber(part, cSearchOptions))
            items.push_back(item);
    }
    if (items.empty()) return nullptr;
    return InterfacePtr<IDragDropSupplierSourceRelationships>(new TDraggedSupplierItems(std::move(items)));
}

QString SupplierPricingNote() {
    const InterfacePtr<ISupplierManager> manager = SupplierManager();
    if (!manager) return SupplierManagerMissingText();
    const QString noLive = QStringLiteral("no live supplier service is reached from this installation");
    if (manager->GetSupplierCount() == 0)
        return QStringLiteral(
                   "No supplier catalogue is set, so supplier links are not priced: the local supplier "
                   "catalogue is set in Preferences \u203a Shelvane \u203a Suppliers (") +
               noLive + QStringLiteral(").");
    return QStringLiteral(
               "Prices and stock come from the local supplier catalogue (Preferences \u203a Shelvane "
               "\u203a Suppliers); ") +
           noLive + u'.';
}

bool IsCompulsorySourceRelationshipAttribute(TSourceRelationshipAttribute Attribute) {
    return Attribute == eSourceRelationship_SupplierName ||
           Attribute == eSourceRelationship_SupplierPartNumber;
}

QString EncodeSupplierNameParameterName(int32_t Index) {
    return QStringLiteral("Supplier ") + QString::number(Index + 1);
}
int32_t DecodeSupplierNameParameterName(const QString& Name) {
    return DecodeIndexAfter(Name, QStringLiteral("Supplier "));
}
QString EncodeSupplierPartNumberParameterName(int32_t Index) {
    return QStringLiteral("Supplier Part Number ") + QString::number(Index + 1);
}
int32_t DecodeSupplierPartNumberParameterName(const QString& Name) {
    return DecodeIndexAfter(Name, QStringLiteral("Supplier Part Number "));
}
int32_t DecodeSupplierCurrencyParameterName(const QString& Name) {
    if (!Name.startsWith(QStringLiteral("Supplier Currency"), Qt::CaseInsensitive)) return -1;
    // "Supplier Currency 2" gives 1; the bare "Supplier Currency" leaves nothing after the cut and
    // gives -1.
    return LeadingInteger(Name.mid(QStringLiteral("Supplier Currency ").size())) - 1;
}
QString EncodeManufacturerNameParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Manufacturer", "Manufacturer ");
}
QString EncodeManufacturerPartNumberParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Manufacturer Part Number", "Manufacturer Part Number ");
}
QString EncodeSupplierStockParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Stock", "Supplier Stock ");
}
QString EncodeSupplierUnitPriceParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Unit Price", "Supplier Unit Price ");
}
QString EncodeSupplierSubtotalParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Subtotal", "Supplier Subtotal ");
}
QString EncodeSupplierOrderQtyParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Order Qty", "Supplier Order Qty ");
}
QString EncodeSupplierCurrencyParameterName(int32_t Index) {
    return NumberedOrDigiKey(Index, "DigiKey Currency", "Supplier Currency ");
}

QString GetEncodedParameterName(const QString& ParameterName, int32_t Index) {
    // The name stays as given when there is no manager or no preference for it. The number is
    // appended in both cases, so index 0 gives a name ending in " 1".
    QString name = ParameterName;
    if (InterfacePtr<ISupplierManager> manager = SupplierManager())
        if (InterfacePtr<ISupplierImportParameterPref> pref =
                manager->FindImportParameterPreferences(ParameterName))
            name = pref->Get_ImportName();
    return name + u' ' + QString::number(Index + 1);
}

int32_t DecodeParameterForSourceRelationship(const QString& Name) {
    int32_t index = DecodeSupplierNameParameterName(Name);
    if (index >= 0) return index;
    index = DecodeSupplierPartNumberParameterName(Name);
    if (index >= 0) return index;
    // The import names: the manager's preferences, or without it the attribute names
    // themselves (as AddAttribute writes them then).
    QStringList prefixes;
    if (InterfacePtr<ISupplierManager> manager = SupplierManager()) {
        const int32_t count = manager->GetImportParameterPreferencesCount();
        for (int32_t i = 0; i < count; ++i)
            if (InterfacePtr<ISupplierImportParameterPref> pref = manager->GetImportParameterPreferences(i))
                prefixes << pref->Get_ImportName();
    } else {
        for (const char* name : cSourceRelationshipAttributeNames)
            prefixes << QString::fromLatin1(name);
    }
    for (const QString& prefix : prefixes) {
        // An empty import name would match the start of each name, so it is skipped.
        if (prefix.isEmpty() || !Name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        // A shorter prefix may match without a number: "Manufacturer" fits "Manufacturer Part
        // Number 2", but the rest starts with a word and gives -1, so the loop goes on to the
        // longer prefix, which gives 1.
        index = LeadingInteger(Name.mid(prefix.size())) - 1;
        if (index >= 0) return index;
    }
    return -1;
}

// Index has to be 0 or more: a name that belongs to no link decodes to -1 and would compare equal
// to an Index of -1.
bool IsEncodedParameterForSourceRelationship(int32_t Index, const QString& Name) {
    return !Name.isEmpty() && DecodeParameterForSourceRelationship(Name) == Index;
}

// Replaces the last word just when it is the old number: "Supplier Part Number 3" with 2 and 1
// becomes "Supplier Part Number 2". Other names come back as they were; in a changed name, runs of
// blanks shrink to one.
QString ChangeEncodedParameterIndex(const QString& Name, int32_t OldIndex, int32_t NewIndex) {
    if (Name.isEmpty()) return Name;
    QStringList words = Name.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.last() != QString::number(OldIndex + 1)) return Name;
    words.last() = QString::number(NewIndex + 1);
    return words.join(u' ');
}

// Each price break becomes quantity, separator and unit price; breaks at 1 and 10 give two such
// pairs joined by ", " and followed by the currency in parentheses. Without breaks the text is
// empty, no currency is added, and AddAttribute then leaves the attribute out.
QString GetPricingParameterValueForSourceRelationship(ISupplierSourceRelationship* SourceRelationship) {
    if (!SourceRelationship) return QString();
    QStringList prices;
    const int32_t count = SourceRelationship->GetState_UnitPriceCount();
    for (int32_t i = 0; i < count; ++i)
        prices << QString::number(SourceRelationship->GetState_BreakQuantity(i)) +
                      cPricingNameValueSeparator + SourceRelationship->GetState_UnitPrice(i);
    QString text = prices.join(QStringLiteral(", "));
    if (!text.isEmpty()) text += QStringLiteral(" (") + SourceRelationship->GetState_Currency() + u')';
    return text;
}

void GetEncodedParametersForSourceRelationship(int32_t Index, ISupplierSourceRelationship* R,
                                               TEncodedParameterList* List, bool All) {
    if (!R || !List) return;
    InterfacePtr<ISupplierManager> manager = SupplierManager();
    const auto add = [&](TSourceRelationshipAttribute a, const QString& v) {
        AddAttribute(*List, manager.Get(), Attribute(a), v, Index);
    };
    add(eSourceRelationship_SupplierName, R->GetState_SupplierName());
    add(eSourceRelationship_SupplierPartNumber, R->GetState_SupplierPartNumber());
    // With All false the link is reduced to the two attributes that identify it.
    if (!All) return;
    add(eSourceRelationship_ManufacturerName, R->GetState_ManufacturerName());
    add(eSourceRelationship_ManufacturerPartNumber, R->GetState_ManufacturerPartNumber());
    add(eSourceRelationship_RoHS, R->GetState_RoHS());
    add(eSourceRelationship_Description, R->GetState_Description());
    add(eSourceRelationship_Category, R->GetState_Category());
    const int32_t stock = R->GetState_QuantityInStock();
    // A negative stock is left out, while 0 is written as "0".
    if (stock >= 0) add(eSourceRelationship_Stock, QString::number(stock));
    add(eSourceRelationship_Pricing, GetPricingParameterValueForSourceRelationship(R));
    const int32_t count = R->GetState_ParametersCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IItemParameter> p = R->GetState_ParameterAt(i))
            AddAttribute(*List, manager.Get(), p->GetState_Name(), p->GetState_Value(), Index);
}

void GetEncodedParametersForSupplierParameters(IDragDropParameters* Parameters, TEncodedParameterList* List) {
    if (!Parameters || !List) return;
    InterfacePtr<ISupplierManager> manager = SupplierManager();
    const int32_t count = Parameters->ParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IItemParameter> p = Parameters->GetParameter(i);
        if (!p) continue;
        // Just the name and visibility of the preference are used here, and no number is added,
        // since there is no link index.
        InterfacePtr<ISupplierImportParameterPref> pref =
            manager ? manager->FindImportParameterPreferences(p->GetState_Name()) : nullptr;
        if (pref)
            List->SetState_AddEncodedParameter(pref->Get_ImportName(), p->GetState_Value(),
                                               pref->Get_Visible());
        else
            List->SetState_AddEncodedParameter(p->GetState_Name(), p->GetState_Value(), false);
    }
}

void GetEncodedParametersForDataSheet(const QString& URL, TEncodedParameterList* List,
                                      TSchComponentAccess* Component) {
    if (!List || !Component) return;
    // Looks for the first number without a link parameter: with 1 and 2 taken by other addresses,
    // n ends at 3. If the address turns up on the way, the list stays empty and
    // AddDataSheetToSchComponent writes nothing.
    int32_t n = 1;
    for (;; ++n) {
        TSchParameterAccess* p = Component->FindParameterByName(
            QString(cComponentLinkURLParameterName).replace(QStringLiteral("%d"), QString::number(n)));
        if (!p) break;
        if (p->Text().compare(URL, Qt::CaseInsensitive) == 0) return; // already linked
    }
    const QString number = QString::number(n);
    List->SetState_AddEncodedParameter(
        QString(cComponentLinkURLParameterName).replace(QStringLiteral("%d"), number), URL, false);
    List->SetState_AddEncodedParameter(
        QString(cComponentLinkDescriptionParameterName).replace(QStringLiteral("%d"), number), URL, false);
}

// Answers the index the link was stored under, or -1 without a relationship or component. Adding a
// link that is already there refreshes it in place instead of making a second one.
int32_t AddSourceRelationshipToSchComponent(ISupplierSourceRelationship* R, TSchComponentAccess* Component,
                                            bool All) {
    if (!R || !Component) return -1;
    for (int32_t i = 0;; ++i) {
        TSchParameterAccess* s = Component->FindParameterByName(EncodeSupplierNameParameterName(i));
        TSchParameterAccess* n = Component->FindParameterByName(EncodeSupplierPartNumberParameterName(i));
        const bool free = !s && !n;
        const bool same = s && n && s->Text().compare(R->GetState_SupplierName(), Qt::CaseInsensitive) == 0 &&
                          n->Text().compare(R->GetState_SupplierPartNumber(), Qt::CaseInsensitive) == 0;
        // A slot holding just one of the two names is neither free nor the same link and is passed
        // over. With another part stored as link 1, a new one lands at i = 1 and is written with
        // the number 2.
        if (!free && !same) continue;

        TEncodedParameterList list;
        GetEncodedParametersForSourceRelationship(i, R, &list, All);
        for (int32_t k = 0; k < list.Count(); ++k) {
            const TEncodedParameter& e = list.EncodedParameter(k);
            const bool ours = IsEncodedParameterForSourceRelationship(i, e.Name);
            TSchParameterAccess* p = Component->FindParameterByName(e.Name);
            // This also covers a bare name such as "Category": it decodes to no link, so an
            // existing parameter of that name keeps its text.
            if (p && !ours) continue; // the name belongs to something else
            if (!p) {
                p = Component->AddSchParameter();
                p->SetIsHidden(!e.Visible);
                // A link's numbered parameters are locked in name and value, because the name is
                // what ties them to the link; the rest stay editable. UpdateParameter still gets
                // through by lifting the state.
                p->SetReadOnlyState(ours ? eReadOnly_NameAndValue : eReadOnly_None);
            }
            UpdateParameter(*p, e);
        }
        if (All) {
            // Each document id is taken as a data sheet address; one already linked adds nothing.
            const int32_t documents = R->GetState_SupportingDocumentsIdsCount();
            for (int32_t d = 0; d < documents; ++d)
                AddDataSheetToSchComponent(R->GetState_SupportingDocumentIdAt(d), Component);
        }
        return i;
    }
}

void AddSourceRelationshipsToSchComponent(IDragDropSupplierSourceRelationships* SourceRelationships,
                                          TSchComponentAccess* Component, bool All) {
    if (!SourceRelationships || !Component) return;
    const int32_t count = SourceRelationships->SupplierSourceRelationshipCount();
    // The relationships are added in turn, so each one sees the slots taken by those before it;
    // two equal ones share a slot.
    for (int32_t i = 0; i < count; ++i)
        AddSourceRelationshipToSchComponent(SourceRelationships->GetSupplierSourceRelationship(i).Get(),
                                            Component, All);
}

void AddSupplierParametersToSchComponent(IDragDropParameters* Parameters, TSchComponentAccess* Component) {
    if (!Parameters || !Component) return;
    TEncodedParameterList list;
    GetEncodedParametersForSupplierParameters(Parameters, &list);
    WriteListToComponent(list, *Component);
}

void AddDataSheetToSchComponent(const QString& URL, TSchComponentAccess* Component) {
    if (!Component) return;
    TEncodedParameterList list;
    GetEncodedParametersForDataSheet(URL, &list, Component);
    WriteListToComponent(list, *Component);
}

void AddDataSheetsToSchComponent(IDragDropDataSheets* DataSheets, TSchComponentAccess* Component) {
    if (!DataSheets || !Component) return;
    const int32_t count = DataSheets->DataSheetCount();
    // The list is made and written per address, so that the next one finds the number just used.
    for (int32_t i = 0; i < count; ++i)
        AddDataSheetToSchComponent(DataSheets->GetDataSheetURL(i), Component);
}

void RemoveSourceRelationshipFromSchComponent(TSchComponentAccess* Component, int32_t Index) {
    if (!Component) return;
    // Matches are gathered first, so the component's list is not changed while it is being walked.
    std::vector<TSchParameterAccess*> doomed;
    for (TSchParameterAccess* p : Component->FirstLevelParameters())
        if (IsEncodedParameterForSourceRelationship(Index, p->Name())) doomed.push_back(p);
    if (doomed.empty()) return;
    for (TSchParameterAccess* p : doomed)
        Component->RemoveParameter(p);
    // Later links move down by one, so the numbering stays without gaps.
    for (int32_t k = Index + 1;; ++k) {
        std::vector<TSchParameterAccess*> link;
        for (TSchParameterAccess* p : Component->FirstLevelParameters())
            if (IsEncodedParameterForSourceRelationship(k, p->Name())) link.push_back(p);
        if (link.empty()) break;
        for (TSchParameterAccess* p : link) {
            const TParameter_ReadOnlyState state = p->ReadOnlyState();
            // The name of a link parameter can be read-only, so the state is lifted for the
            // renaming and put back.
            p->SetReadOnlyState(eReadOnly_None);
            p->SetName(ChangeEncodedParameterIndex(p->Name(), k, k - 1));
            p->SetReadOnlyState(state);
        }
    }
}
