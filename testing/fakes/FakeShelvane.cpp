// Stands in for the integrated-library module: its supplier manager with import
// preferences that a test sets, one per line "ParameterName|ImportName|Visible|Exclude|
// Suffix" (the flags as 0 or 1), through FakeShelvane_SetImportPreferences.
#include <vector>

#include <QStringList>

#include "rtl/idl/SupplierInterfaces.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"

namespace {

class TPref : public TInterfacedObject<ISupplierImportParameterPrefImpl> {
public:
    explicit TPref(const QStringList& f)
        : FFields(f) {}
    QString Get_ParameterName() override { return FFields.value(0); }
    QString Get_ImportName() override { return FFields.value(1); }
    bool Get_Visible() override { return FFields.value(2) == "1"; }
    bool Get_Exclude() override { return FFields.value(3) == "1"; }
    bool Get_Suffix() override { return FFields.value(4) == "1"; }

private:
    QStringList FFields;
};

std::vector<InterfacePtr<ISupplierImportParameterPref>> gPrefs;

class TManager : public TInterfacedObject<ISupplierManagerImpl> {
public:
    InterfacePtr<ISupplier> GetSupplierByName(const QString&) override { return nullptr; }
    InterfacePtr<ISupplierSourceRelationshipList> BrowseSupplierLinks(const QString&) override {
        return nullptr;
    }
    bool EditSupplierLinks(const InterfacePtr<ISch_Component>&) override { return false; }
    bool EditSupplierLinksDB(const QString&, const QString&) override { return false; }
    QString GetSuggestedKeywordParameter(int32_t) override { return {}; }
    int32_t GetSupplierCount() override { return 0; }
    InterfacePtr<ISupplier> GetSupplier(int32_t) override { return nullptr; }
    InterfacePtr<ISupplierItemPainter> CreateSupplierItemPainter() override { return nullptr; }
    int32_t GetImportParameterPreferencesCount() override { return int32_t(gPrefs.size()); }
    InterfacePtr<ISupplierImportParameterPref> GetImportParameterPreferences(int32_t Index) override {
        return gPrefs.at(size_t(Index));
    }
    InterfacePtr<ISupplierImportParameterPref> FindImportParameterPreferences(const QString& Name) override {
        for (const auto& p : gPrefs)
            if (p->Get_ParameterName().compare(Name, Qt::CaseInsensitive) == 0) return p;
        return nullptr;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT LibApi_GetSupplierManager(ISupplierManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = InterfacePtr<ISupplierManager>(new TManager).Detach(); }, Result);
}

RACKMERE_EXPORT void FakeShelvane_SetImportPreferences(const char* Text) {
    gPrefs.clear();
    for (const QString& line : QString::fromUtf8(Text).split('\n', Qt::SkipEmptyParts))
        gPrefs.emplace_back(new TPref(line.split('|')));
}
