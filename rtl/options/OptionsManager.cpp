/*
 * Reads and writes option groups, each a registry key under the current user's preferences path,
 * with sections below it. The readers share one set of typed getters over an INI-style store that
 * each constructor supplies, either a file or a registry key; the registry reader replaces the
 * getters whose registry behaviour differs. The manager chooses the reader: settings already in
 * the group's key win, and an older location is consulted only while that key is empty. Writers go
 * to the group's key alone. Booleans cross the interfaces as -1 for true and 0 for false.
 */
#include "rtl/options/OptionsManager.h"

#include <QFileInfo>

#include "rtl/files/Rt_SpecialFolders.h"
#include "platform/Registry.h"
#include "platform/StringList.h"

namespace {

// Registry stores take key paths without the leading backslash.
QString StoreKey(const QString& AKey) {
    // Drops one backslash at most, so "\A\B" and "A\B" both give "A\B". Callers that need an
    // absolute path put it back in front.
    return AKey.startsWith(u'\\') ? AKey.mid(1) : AKey;
}

QString GroupKey(const QString& AGroupName) {
    // The prefix already ends in a backslash, so the group name follows directly.
    return OptionsPreferencesKey() + AGroupName;
}

std::unique_ptr<TCustomIniFile> OpenRegistryStore(const QString& AKey) {
    TRegistry registry(HKEY_CURRENT_USER);
    // The true argument creates a missing key, so even building a reader leaves the key behind.
    // RegistryKeyHasSettings still reports such an empty key as having no settings.
    if (!registry.OpenKey(u'\\' + StoreKey(AKey), true))
        throw ERegistryException(QStringLiteral("Cannot open the registry key \"%1\"").arg(AKey));
    return std::make_unique<TRegistryIniFile>(StoreKey(AKey));
}

} // namespace

QString OptionsPreferencesKey() {
    return u'\\' + SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Preferences\\");
}

bool RegistryKeyHasSettings(const QString& AKey) {
    TRegistry registry(HKEY_CURRENT_USER);
    // Opened read-only so that asking does not create the key.
    if (!registry.OpenKeyReadOnly(u'\\' + StoreKey(AKey))) return false;
    TStringList values;
    registry.GetValueNames(values);
    // Sections are subkeys, so a group may hold settings without having a value of its own.
    return values.Count() > 0 || registry.HasSubKeys();
}

// ---------------------------------------------------------------------------------------

LongBool TCustomIniFileReader::ReadBoolean(const QString& SectionName, const QString& ValueName,
                                           LongBool DefaultValue) {
    // Words are tried first, in any letter case. A missing value reads as an empty string, matches
    // neither word and reaches ReadBool, which applies the default; the "1" and "0" stored by
    // TRegistryWriter go the same way.
    const QString text = FIniFile->ReadString(SectionName, ValueName, QString());
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return -1;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return 0;
    return FIniFile->ReadBool(SectionName, ValueName, DefaultValue != 0) ? -1 : 0;
}

double TCustomIniFileReader::ReadDouble(const QString& SectionName, const QString& ValueName,
                                        double DefaultValue) {
    return FIniFile->ReadFloat(SectionName, ValueName, DefaultValue);
}

int32_t TCustomIniFileReader::ReadInteger(const QString& SectionName, const QString& ValueName,
                                          int32_t DefaultValue) {
    return FIniFile->ReadInteger(SectionName, ValueName, DefaultValue);
}

QString TCustomIniFileReader::ReadString(const QString& SectionName, const QString& ValueName,
                                         const QString& DefaultValue) {
    return FIniFile->ReadString(SectionName, ValueName, DefaultValue);
}

// Returns value names without their data, each followed by CR LF, the last one included: names A
// and B give "A\r\nB\r\n". A section without names gives an empty string.
QString TCustomIniFileReader::ReadSection(const QString& SectionName) {
    TStringList names;
    FIniFile->ReadSection(SectionName, names);
    QString result;
    for (int i = 0; i < names.Count(); ++i)
        result += names[i] + QStringLiteral("\r\n");
    return result;
}

LongBool TCustomIniFileReader::SectionExists(const QString& SectionName) {
    return FIniFile->SectionExists(SectionName) ? -1 : 0;
}

LongBool TCustomIniFileReader::ValueExists(const QString& SectionName, const QString& ValueName) {
    TStringList names;
    // Looks through the names rather than reading the value, so a value holding an empty string
    // still counts as present.
    FIniFile->ReadSection(SectionName, names);
    for (int i = 0; i < names.Count(); ++i)
        if (names[i].compare(ValueName, Qt::CaseInsensitive) == 0) return -1;
    return 0;
}

TIniFileReader::TIniFileReader(const QString& AFileName) {
    FIniFile = std::make_unique<TIniFile>(AFileName);
}

TRegistryReader::TRegistryReader(const QString& AKey)
    : FKey(AKey) {
    FIniFile = OpenRegistryStore(AKey);
}

// Stricter than the base version: a section key with neither values nor subkeys counts as absent.
LongBool TRegistryReader::SectionExists(const QString& SectionName) {
    QString key = FKey;
    if (!key.endsWith(u'\\')) key += u'\\';
    return RegistryKeyHasSettings(key + SectionName) ? -1 : 0;
}

double TRegistryReader::ReadDouble(const QString& SectionName, const QString& ValueName,
                                   double DefaultValue) {
    // A double is kept as 8 bytes of binary data; a value of another form is an error,
    // not a default.
    auto& store = static_cast<TRegistryIniFile&>(*FIniFile);
    QString key = FKey;
    if (!key.endsWith(u'\\')) key += u'\\';
    TRegistry& registry = store.Registry();
    // The order matters: ValueExists looks in the key that OpenKeyReadOnly has just made current.
    // A missing section or value gives the default.
    if (!registry.OpenKeyReadOnly(u'\\' + StoreKey(key + SectionName)) || !registry.ValueExists(ValueName))
        return DefaultValue;
    if (registry.GetDataType(ValueName) != rdBinary || registry.GetDataSize(ValueName) != int(sizeof(double)))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(ValueName));
    return registry.ReadFloat(ValueName);
}

// ---------------------------------------------------------------------------------------

TRegistryWriter::TRegistryWriter(const QString& AKey)
    : FIniFile(OpenRegistryStore(AKey)) {}

TRegistryWriter::~TRegistryWriter() = default;

void TRegistryWriter::EraseSection(const QString& SectionName) {
    FIniFile->EraseSection(SectionName);
}

void TRegistryWriter::WriteBoolean(const QString& SectionName, const QString& ValueName, LongBool Value) {
    // Any nonzero Value is stored as the text "1", which ReadBoolean turns back into -1.
    FIniFile->WriteString(SectionName, ValueName, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegistryWriter::WriteDouble(const QString& SectionName, const QString& ValueName, double Value) {
    // Must keep the 8-byte binary form, since TRegistryReader::ReadDouble throws on anything else.
    FIniFile->WriteFloat(SectionName, ValueName, Value);
}

void TRegistryWriter::WriteInteger(const QString& SectionName, const QString& ValueName, int32_t Value) {
    FIniFile->WriteInteger(SectionName, ValueName, Value);
}

void TRegistryWriter::WriteString(const QString& SectionName, const QString& ValueName,
                                  const QString& Value) {
    FIniFile->WriteString(SectionName, ValueName, Value);
}

// ---------------------------------------------------------------------------------------

InterfacePtr<IOptionsReader> TOptionsManager::GetOptionsReader(const QString& ServerName,
                                                               const QString& OldSettingsPath) {
    const QString key = GroupKey(ServerName);
    // The group's own key comes first, so old settings are never mixed with new ones.
    if (OldSettingsPath.isEmpty() || RegistryKeyHasSettings(key))
        return InterfacePtr<IOptionsReader>(new TRegistryReader(key));
    // A leading # marks the old path as a registry key instead of a file: "#Software\Old" and
    // "#\Software\Old" both open "\Software\Old".
    if (OldSettingsPath.startsWith(u'#'))
        return InterfacePtr<IOptionsReader>(new TRegistryReader(u'\\' + StoreKey(OldSettingsPath.mid(1))));
    return InterfacePtr<IOptionsReader>(new TIniFileReader(OldSettingsPath));
}

InterfacePtr<IOptionsWriter> TOptionsManager::GetOptionsWriter(const QString& ServerName) {
    // Nothing is copied from an old location. Once a value is written here, GetOptionsReader stops
    // using the old path, so values that exist only there fall back to their defaults.
    return InterfacePtr<IOptionsWriter>(new TRegistryWriter(GroupKey(ServerName)));
}

LongBool TOptionsManager::OptionsExist(const QString& ServerName, const QString& OldSettingsPath) {
    if (RegistryKeyHasSettings(GroupKey(ServerName))) return -1;
    // The old path counts when it names an existing file; a directory does not.
    return !OldSettingsPath.isEmpty() && QFileInfo(OldSettingsPath).isFile() ? -1 : 0;
}
