/*
 * Serves supplier searches, supplier links and import preferences from the local catalogue.
 * TSupplierManager is the one shared object: it loads the preferences on first use, keeps the
 * parsed catalogue and rereads it when the file's stamp changes. GetSupplierByName hands out a
 * TCatalogueSupplier, whose worker goes back to the manager's Catalogue at each search, so a
 * supplier holds no items of its own. FLock guards preferences, catalogue and suppliers, and
 * Catalogue takes it itself, so it must be called before locking. SupplierLinksOfRecord and
 * EditedSupplierLinks work on link texts and touch none of that state.
 */
#include "libraries/shelvane/SupplierManager.h"

#include "libraries/shelvane/Form_SupplierLinks.h"

#include <QDateTime>
#include <QFileInfo>

#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/supplier/Rt_SupplierManager.h"
#include "rtl/util/Rt_Param.h"

namespace shelvane {

namespace {

const QString cServerName = QStringLiteral("Shelvane");
const QString cCatalogueSection = QStringLiteral("Supplier Catalogue");
const QString cImportSection = QStringLiteral("Supplier Import Parameters");

// Null when there is no client, so Load and Save test the result and do without stored options.
InterfacePtr<IOptionsManager> Options() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetOptionsManager() : nullptr;
}

// Holds a copy of one preference, so an object handed out earlier keeps its values after
// SetPreferences replaces the list.
class TPref : public TInterfacedObject<ISupplierImportParameterPrefImpl> {
public:
    explicit TPref(TImportParameterPreference APref)
        : F(std::move(APref)) {}
    QString Get_ParameterName() override { return F.ParameterName; }
    QString Get_ImportName() override { return F.ImportName; }
    bool Get_Visible() override { return F.Visible; }
    bool Get_Exclude() override { return F.Exclude; }
    bool Get_Suffix() override { return F.Suffix; }

private:
    TImportParameterPreference F;
};

// Add takes any interface, and the relationship type is asked for on reading. Access by index goes
// through Checked, which throws instead of reaching outside the vector.
class TRelationshipList : public TInterfacedObject<ISupplierSourceRelationshipListImpl> {
public:
    void Clear() override { FItems.clear(); }
    void Delete(int32_t Index) override { FItems.erase(FItems.begin() + Checked(Index)); }
    // Compares pointers, not contents: another object with the same part data is not found.
    int32_t IndexOf(const InterfacePtr<IInterface>& Item) override {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].Get() == Item.Get()) return int32_t(i);
        return -1;
    }
    int32_t Add(const InterfacePtr<IInterface>& Item) override {
        FItems.push_back(Item);
        return int32_t(FItems.size()) - 1;
    }
    InterfacePtr<IInterface> Get(int32_t Index) override { return FItems[Checked(Index)]; }
    int32_t GetCount() override { return int32_t(FItems.size()); }
    InterfacePtr<ISupplierSourceRelationship> GetSupplierSourceRelationship(int32_t Index) override {
        InterfacePtr<ISupplierSourceRelationship> item;
        Supports(FItems[Checked(Index)], item);
        return item;
    }

private:
    // The sign is tested before the cast, as -1 would otherwise become a huge size_t.
    size_t Checked(int32_t Index) const {
        if (Index < 0 || size_t(Index) >= FItems.size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return size_t(Index);
    }
    std::vector<InterfacePtr<IInterface>> FItems;
};

// Answers a found item to the window that asked, which takes one reference when it answers 1.
void AnswerWindow(const InterfacePtr<TCatalogueItem>& Item, HWND Handle) {
    if (!Item || !Handle) return;
    // Detach gives up the smart pointer's reference without releasing it, so the count travels
    // with the message. With an answer other than 1 nobody has taken it over, and it must be
    // released here or the item would leak.
    ISupplierSourceRelationship* reference = InterfacePtr<ISupplierSourceRelationship>(Item).Detach();
    if (SendSupplierMessage(Handle, CM_SUPPLIER_SEARCHRESULT, reinterpret_cast<uintptr_t>(reference), 0) != 1)
        reference->_Release();
}

// Cuts one page out of the items found. For 25 items, a RecordCount of 10 and a StartRecord of 20,
// start is 20 and end is min(25, 30), so 5 results are added and the statistics get 5 and 25.
InterfacePtr<ISupplierSearchResults> ResultsOf(const std::vector<InterfacePtr<TCatalogueItem>>& Items,
                                               int32_t RecordCount, int32_t StartRecord,
                                               const QString& Supplier) {
    InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
    const size_t start = size_t(std::max(StartRecord, 0));
    // A RecordCount of 0 or less means no limit. A start beyond the items leaves end below start;
    // the loop then adds nothing and the statistics get 0.
    const size_t end = RecordCount > 0 ? std::min(Items.size(), start + size_t(RecordCount)) : Items.size();
    for (size_t i = start; i < end; ++i)
        results->Add(InterfacePtr<IInterface>(InterfacePtr<ISupplierSourceRelationship>(Items[i])));
    results->SetSearchStatistics(InterfacePtr<ISearchStatistics>(
        new TSearchStatistics(int32_t(end > start ? end - start : 0), int32_t(Items.size()), Supplier)));
    return results;
}

// A supplier's searches over the local catalogue, on its worker or on the caller's thread.
class TCatalogueSupplierThread final : public TSupplierThread {
public:
    explicit TCatalogueSupplierThread(const QString& Name)
        : TSupplierThread(false, Name) {}
    // Stop is called here, while the overrides of this class still exist; once the base destructor
    // runs, a virtual call no longer reaches them.
    ~TCatalogueSupplierThread() override { Stop(); }

    InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                         int32_t StartRecord, const QString&, HWND) override {
        // The catalogue is fetched anew for each search, so an edited file shows in the next one.
        // The local pointer keeps it alive if another thread makes the manager replace it.
        const auto catalogue = TSupplierManager::Instance()->Catalogue();
        return ResultsOf(catalogue->Search(Keywords, SupplierName), RecordCount, StartRecord, SupplierName);
    }
    InterfacePtr<ISupplierSourceRelationship>
    SearchBySupplierPartNumber(const QString& PartNumber, TSkipOptionSet, HWND Handle) override {
        const InterfacePtr<TCatalogueItem> item =
            TSupplierManager::Instance()->Catalogue()->Find(SupplierName, PartNumber);
        // The window gets a reference of its own, apart from the one returned to the caller.
        AnswerWindow(item, Handle);
        return item ? InterfacePtr<ISupplierSourceRelationship>(item) : nullptr;
    }
    // Compares the whole number, unlike the keyword search, so a part of it finds nothing. Several
    // items may share a manufacturer part number, hence a list; the two zeros ask ResultsOf for it
    // uncut.
    InterfacePtr<ISupplierSearchResults> SearchByManufacturerPartNumber(const QString& ManufacturerPartNumber,
                                                                        HWND) override {
        std::vector<InterfacePtr<TCatalogueItem>> found;
        for (const auto& item : TSupplierManager::Instance()->Catalogue()->Items)
            if (item->Data().Supplier.compare(SupplierName, Qt::CaseInsensitive) == 0 &&
                item->Data().ManufacturerPartNumber.compare(ManufacturerPartNumber, Qt::CaseInsensitive) == 0)
                found.push_back(item);
        return ResultsOf(found, 0, 0, SupplierName);
    }
};

// The worker is a member and FThread points at it, so that pointer is good only as long as this
// object lives.
class TCatalogueSupplier final : public TAbstractSupplier {
public:
    explicit TCatalogueSupplier(const QString& Name)
        : FWorker(Name) {
        FSupplierName = Name;
        FThread = &FWorker;
    }
    // The catalogue and the import parameters are set on the module's preferences page.
    InterfacePtr<IOptionsPage> GetOptionsPage() override { return nullptr; }

private:
    TCatalogueSupplierThread FWorker;
};

} // namespace

// Compares with the attribute table that Defaults walks, so the names there match this test
// without a second list of texts.
bool IsCompulsoryImportParameter(const QString& ParameterName) {
    return ParameterName.compare(
               QLatin1String(cSourceRelationshipAttributeNames[eSourceRelationship_SupplierName]),
               Qt::CaseInsensitive) == 0 ||
           ParameterName.compare(
               QLatin1String(cSourceRelationshipAttributeNames[eSourceRelationship_SupplierPartNumber]),
               Qt::CaseInsensitive) == 0;
}

QString NoLiveSupplierServiceText() {
    return QStringLiteral("No live supplier service is reached from this installation (no search over the "
                          "web, no live stock or prices): the local supplier catalogue set in Preferences › "
                          "Shelvane › Suppliers serves the supplier searches instead.");
}

TSupplierPreferences TSupplierPreferences::Defaults() {
    TSupplierPreferences defaults;
    for (const char* name : cSourceRelationshipAttributeNames) {
        TImportParameterPreference p;
        p.ParameterName = p.ImportName = QString::fromLatin1(name);
        p.Visible = IsCompulsoryImportParameter(p.ParameterName);
        // The supplier's stock column is the one the bill of materials fills.
        if (p.ParameterName == QLatin1String("Stock")) p.ImportName = QStringLiteral("Supplier Stock");
        defaults.ImportParameters.push_back(p);
    }
    return defaults;
}

// Stored values replace the defaults in steps: without a reader the defaults stay whole, and
// without a stored Count only the catalogue file is taken over.
TSupplierPreferences TSupplierPreferences::Load() {
    TSupplierPreferences prefs = Defaults();
    const InterfacePtr<IOptionsManager> options = Options();
    const InterfacePtr<IOptionsReader> reader =
        options ? options->GetOptionsReader(cServerName, QString()) : nullptr;
    if (!reader) return prefs;
    prefs.CatalogueFile = reader->ReadString(cCatalogueSection, QStringLiteral("File"), QString());
    // Count tells a list stored empty from one never stored. A Count of 0 passes this test and
    // clears the defaults, leaving just the two link parameters added below.
    if (!reader->ValueExists(cImportSection, QStringLiteral("Count"))) return prefs;
    prefs.ImportParameters.clear();
    const int32_t count = reader->ReadInteger(cImportSection, QStringLiteral("Count"), 0);
    for (int32_t i = 0; i < count; ++i) {
        const QStringList f =
            reader->ReadString(cImportSection, QStringLiteral("Item%1").arg(i), QString()).split(u'|');
        // An item reads like Stock|Supplier Stock|1|0|0: parameter, import name, then visible,
        // exclude and suffix. One with fewer than five fields or without a parameter name is
        // skipped.
        if (f.size() < 5 || f[0].trimmed().isEmpty()) continue;
        TImportParameterPreference p{f[0].trimmed(), f[1].trimmed(), f[2] == u"1", f[3] == u"1",
                                     f[4] == u"1"};
        if (p.ImportName.isEmpty()) p.ImportName = p.ParameterName;
        prefs.ImportParameters.push_back(p);
    }
    // A link always has its supplier and part number, numbered.
    for (const char* name : {"Supplier", "Supplier Part Number"}) {
        // An entry that is present keeps its place and its visibility. A missing one goes to the
        // front, so if both are missing the part number ends up before the supplier.
        bool found = false;
        for (TImportParameterPreference& p : prefs.ImportParameters)
            if (p.ParameterName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                p.ImportName = p.ParameterName = QLatin1String(name);
                p.Exclude = false;
                p.Suffix = found = true;
            }
        if (!found)
            prefs.ImportParameters.insert(prefs.ImportParameters.begin(),
                                          {QLatin1String(name), QLatin1String(name), true, false, true});
    }
    return prefs;
}

// Load splits these items by position, so the order of the fields must change in both methods
// together.
void TSupplierPreferences::Save() const {
    const InterfacePtr<IOptionsManager> options = Options();
    const InterfacePtr<IOptionsWriter> writer = options ? options->GetOptionsWriter(cServerName) : nullptr;
    if (!writer) return;
    writer->EraseSection(cCatalogueSection);
    writer->WriteString(cCatalogueSection, QStringLiteral("File"), CatalogueFile);
    // Without the erase, a list cut from 12 items to 8 would leave Item8 to Item11 in the section.
    writer->EraseSection(cImportSection);
    writer->WriteInteger(cImportSection, QStringLiteral("Count"), int32_t(ImportParameters.size()));
    const auto flag = [](bool On) { return On ? QStringLiteral("1") : QStringLiteral("0"); };
    for (size_t i = 0; i < ImportParameters.size(); ++i) {
        const TImportParameterPreference& p = ImportParameters[i];
        writer->WriteString(
            cImportSection, QStringLiteral("Item%1").arg(i),
            QStringList{p.ParameterName, p.ImportName, flag(p.Visible), flag(p.Exclude), flag(p.Suffix)}.join(
                u'|'));
    }
}

// The static is built once, on the first call, even with several threads calling. It holds a
// reference of its own, so the manager outlives callers that add and release theirs.
TSupplierManager* TSupplierManager::Instance() {
    static const InterfacePtr<TSupplierManager> manager(new TSupplierManager);
    return manager.Get();
}

TSupplierManager::TSupplierManager() = default;
TSupplierManager::~TSupplierManager() = default;

// The caller must hold FLock, since FPreferences and FLoaded are written here without taking it.
void TSupplierManager::EnsureLoaded() {
    if (FLoaded) return;
    FPreferences = TSupplierPreferences::Load();
    FLoaded = true;
}

// Returns a copy, which the caller can read without the lock while another thread sets new
// preferences.
TSupplierPreferences TSupplierManager::Preferences() {
    std::lock_guard lock(FLock);
    EnsureLoaded();
    return FPreferences;
}

void TSupplierManager::SetPreferences(const TSupplierPreferences& Value, bool Store) {
    {
        std::lock_guard lock(FLock);
        FPreferences = Value;
        // Without this, a first EnsureLoaded after the call would replace the new value with the
        // stored one.
        FLoaded = true;
        // Makes the next Catalogue call reread the file even if its name and time are unchanged. A
        // missing file has the stamp -2, so -1 does not match that either.
        FCatalogueStamp = -1;
    }
    // Runs after the lock is released, so writing the options does not hold up threads that want
    // the catalogue.
    if (Store) Value.Save();
}

// The file is read under FLock, so threads asking at the same time wait for one read. A reread
// puts a new object into FCatalogue, and callers holding the earlier one keep it unchanged.
std::shared_ptr<const TSupplierCatalogue> TSupplierManager::Catalogue() {
    std::lock_guard lock(FLock);
    EnsureLoaded();
    const QString file = FPreferences.CatalogueFile;
    const QFileInfo info(file);
    // Taken before the read, so that a change made during it can show as a new stamp at the next
    // call. A missing file gets -2: its error is kept until the file appears.
    const int64_t stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -2;
    if (!FCatalogue || FCatalogue->FileName != file || stamp != FCatalogueStamp) {
        if (file.isEmpty()) {
            FCatalogue = std::make_shared<TSupplierCatalogue>();
        } else {
            FCatalogue = ReadSupplierCatalogue(file);
        }
        FCatalogueStamp = stamp;
    }
    return FCatalogue;
}

// Catalogue locks FLock, so it comes before the lock here; the other order would lock it twice on
// one thread. A supplier is made on first request and kept under its lower-case name, so abc and
// ABC give the same object.
InterfacePtr<ISupplier> TSupplierManager::GetSupplierByName(const QString& Name) {
    const auto catalogue = Catalogue();
    if (!catalogue->Suppliers().contains(Name, Qt::CaseInsensitive)) return nullptr;
    std::lock_guard lock(FLock);
    InterfacePtr<ISupplier>& supplier = FSuppliers[Name.toLower()];
    if (!supplier) {
        // The new supplier takes the catalogue's spelling, not the caller's.
        QString name = Name;
        for (const QString& known : catalogue->Suppliers())
            if (known.compare(Name, Qt::CaseInsensitive) == 0) name = known;
        supplier = InterfacePtr<ISupplier>(new TCatalogueSupplier(name));
    }
    return supplier;
}

// The links come in rising number order from the map. One that the catalogue does not hold is
// passed over, so an index in the list is not a link number.
InterfacePtr<ISupplierSourceRelationshipList> TSupplierManager::BrowseSupplierLinks(const QString& Value) {
    InterfacePtr<ISupplierSourceRelationshipList> list(new TRelationshipList);
    const auto catalogue = Catalogue();
    for (const auto& [link, columns] : SupplierLinksOfRecord(Value)) {
        // Fresh for each link. If one stays empty, Find gives null, because the parser keeps no
        // item without a supplier or part number.
        QString supplier, part;
        for (const auto& [name, value] : columns) {
            if (name.compare(EncodeSupplierNameParameterName(link), Qt::CaseInsensitive) == 0)
                supplier = value;
            if (name.compare(EncodeSupplierPartNumberParameterName(link), Qt::CaseInsensitive) == 0)
                part = value;
        }
        if (const InterfacePtr<TCatalogueItem> item = catalogue->Find(supplier, part))
            list->Add(InterfacePtr<IInterface>(InterfacePtr<ISupplierSourceRelationship>(item)));
    }
    return list;
}

bool TSupplierManager::EditSupplierLinks(const InterfacePtr<ISch_Component>&) {
    return false;
}

bool TSupplierManager::EditSupplierLinksDB(const QString& Links, QString& EditedLinks) {
    // Cleared before the dialog runs, so that no text from before the call is left in it.
    EditedLinks.clear();
    return RunSupplierLinksDialog(Links, EditedLinks);
}

// An index out of range gives an empty text here, where GetSupplier and
// GetImportParameterPreferences throw.
QString TSupplierManager::GetSuggestedKeywordParameter(int32_t Index) {
    static const char* const names[cSuggestedKeywordParameters] = {"Comment", "Description", "Value"};
    return Index >= 0 && Index < cSuggestedKeywordParameters ? QString::fromLatin1(names[Index]) : QString();
}

int32_t TSupplierManager::GetSupplierCount() {
    return int32_t(Catalogue()->Suppliers().size());
}

// The index follows the order in which suppliers first appear in the file at this call, so it may
// point at another supplier once the file changes.
InterfacePtr<ISupplier> TSupplierManager::GetSupplier(int32_t Index) {
    const QStringList names = Catalogue()->Suppliers();
    if (Index < 0 || Index >= names.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return GetSupplierByName(names[Index]);
}

int32_t TSupplierManager::GetImportParameterPreferencesCount() {
    std::lock_guard lock(FLock);
    EnsureLoaded();
    return int32_t(FPreferences.ImportParameters.size());
}

InterfacePtr<ISupplierImportParameterPref> TSupplierManager::GetImportParameterPreferences(int32_t Index) {
    std::lock_guard lock(FLock);
    EnsureLoaded();
    if (Index < 0 || size_t(Index) >= FPreferences.ImportParameters.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return InterfacePtr<ISupplierImportParameterPref>(
        new TPref(FPreferences.ImportParameters[size_t(Index)]));
}

// An unknown name gives null, not an exception. The object returned holds a copy, so it can be
// used after the lock is gone.
InterfacePtr<ISupplierImportParameterPref>
TSupplierManager::FindImportParameterPreferences(const QString& ParameterName) {
    std::lock_guard lock(FLock);
    EnsureLoaded();
    for (const TImportParameterPreference& p : FPreferences.ImportParameters)
        if (p.ParameterName.compare(ParameterName, Qt::CaseInsensitive) == 0)
            return InterfacePtr<ISupplierImportParameterPref>(new TPref(p));
    return nullptr;
}

// Groups the parameters of a link text by link number. The names stay encoded, so
// EditedSupplierLinks can renumber them. A parameter that decodes to a negative number belongs to
// no link and is left out.
std::map<int32_t, std::vector<std::pair<QString, QString>>> SupplierLinksOfRecord(const QString& Links) {
    TParameterList parameters;
    parameters.SetState_FromString(Links);
    std::map<int32_t, std::vector<std::pair<QString, QString>>> links;
    for (int i = 0; i < parameters.Count(); ++i) {
        const TParameter& p = parameters.GetState_ParameterByIndex(i);
        if (p.Name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) continue;
        const int32_t link = DecodeParameterForSourceRelationship(p.Name);
        if (link >= 0) links[link].emplace_back(p.Name, p.Value);
    }
    return links;
}

// Builds a new text: the Name entry first, then the choices numbered from 0 in their order. Old
// link 2, a new item and old link 0 become links 0, 1 and 2. An old link without a choice is gone
// from the result.
QString EditedSupplierLinks(const QString& Links, const std::vector<TLinkChoice>& Choices) {
    TParameterList record, edited;
    record.SetState_FromString(Links);
    QString key;
    if (record.GetState_ParameterAsString(QStringLiteral("Name"), key))
        edited.SetState_AddParameter(QStringLiteral("Name"), key);
    // The old links are read from the unedited text, so writing old link 2 as link 0 cannot
    // disturb the old link 0 that is still to come.
    const auto old = SupplierLinksOfRecord(Links);
    int32_t number = 0;
    for (const TLinkChoice& choice : Choices) {
        if (choice.Item) {
            TEncodedParameterList list;
            GetEncodedParametersForSourceRelationship(number, choice.Item.Get(), &list, true);
            for (int32_t i = 0; i < list.Count(); ++i)
                edited.SetState_AddParameter(list.EncodedParameter(i).Name, list.EncodedParameter(i).Value);
        } else {
            const auto found = old.find(choice.OldLink);
            // A choice naming an unknown old link skips the increment below and uses up no number,
            // so the new links have no gap.
            if (found == old.end()) continue;
            for (const auto& [name, value] : found->second)
                edited.SetState_AddParameter(ChangeEncodedParameterIndex(name, choice.OldLink, number),
                                             value);
        }
        ++number;
    }
    return edited.GetState_ToString();
}

} // namespace shelvane
