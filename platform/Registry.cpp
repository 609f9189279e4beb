#include "platform/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/SettingsRoot.h"
#include "platform/StringList.h"

struct TRegistry::TValueData {
    TRegDataType Type = rdUnknown;
    QString Text;     // rdString, rdExpandString
    int32_t Int = 0;  // rdInteger
    QByteArray Bytes; // rdBinary
};

namespace {

using TValueData = TRegistry::TValueData;

struct TRegValue {
    QString Name;
    TValueData Data;
};

struct TRegKey {
    QString Path; // as first created
    std::vector<TRegValue> Values;
};

// Keyed by the lower-cased path; the root key is "" and always exists.
using TKeyMap = std::map<QString, TRegKey>;

struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t MTimeNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

struct THive {
    QString FileName;
    TKeyMap Keys;
    TFileStamp Stamp;
    bool Loaded = false;
    bool Unreadable = false; // exists but cannot be read: never overwritten
    bool Damaged = false;    // had lines we could not read: kept as .bak before a rewrite
};

std::mutex hivesMutex;
std::map<QString, THive> hives; // by store file name

TFileStamp StampOf(const QString& fileName) {
    TFileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

QString LowerPath(const QString& path) {
    return path.toLower();
}

// ---------------------------------------------------------------------------------------
// Store file format: "[Key\Path]" sections ("[]" for the root key), then one line per value
// "name=type:data" with type sz, expand, dword or hex. Names and texts escape "\", line
// breaks, and (names only) "=" and a leading "[", ";" or blank with "\".

QString EscapeText(const QString& text, bool isName) {
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (isName && (c == u'=' || (i == 0 && (c == u'[' || c == u';' || c == u' ' || c == u'\t')))) {
            out += u'\\';
            out += c;
        } else
            out += c;
    }
    return out;
}

QString UnescapeText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
        }
        out += c;
    }
    return out;
}

// The position of the first "=" that is not escaped, or -1.
qsizetype NameEnd(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

bool ParseValue(QStringView line, TRegValue& value) {
    const qsizetype eq = NameEnd(line);
    if (eq < 0) return false;
    value.Name = UnescapeText(line.left(eq));
    const QStringView rest = line.mid(eq + 1);
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0) return false;
    const QStringView type = rest.left(colon);
    const QStringView data = rest.mid(colon + 1);
    TValueData& d = value.Data;
    if (type == u"sz" || type == u"expand") {
        d.Type = type == u"sz" ? rdString : rdExpandString;
        d.Text = UnescapeText(data);
        return true;
    }
    if (type == u"dword") {
        bool ok = false;
        const qlonglong v = data.toLongLong(&ok);
        if (!ok || v < INT32_MIN || v > UINT32_MAX) return false;
        d.Type = rdInteger;
        d.Int = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    if (type == u"hex") {
        const QByteArray hex = data.toLatin1();
        if (hex.size() % 2 != 0) return false;
        for (const char ch : hex)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        d.Type = rdBinary;
        d.Bytes = QByteArray::fromHex(hex);
        return true;
    }
    return false;
}

QString ValueLine(const TRegValue& value) {
    QString line = EscapeText(value.Name, true) + u'=';
    const TValueData& d = value.Data;
    switch (d.Type) {
    case rdString:
        return line + QStringLiteral("sz:") + EscapeText(d.Text, false);
    case rdExpandString:
        return line + QStringLiteral("expand:") + EscapeText(d.Text, false);
    case rdInteger:
        return line + QStringLiteral("dword:") + QString::number(d.Int);
    case rdBinary:
    case rdUnknown:
        break;
    }
    return line + QStringLiteral("hex:") + QString::fromLatin1(d.Bytes.toHex());
}

void SplitPath(const QString& path, QStringList& parts) {
    parts = path.split(u'\\', Qt::SkipEmptyParts);
}

// Adds the key and every missing ancestor.
TRegKey& EnsureKey(TKeyMap& keys, const QString& path) {
    QStringList parts;
    SplitPath(path, parts);
    QString sofar;
    TRegKey* key = &keys[QString()];
    for (const QString& part : parts) {
        sofar = sofar.isEmpty() ? part : sofar + u'\\' + part;
        TRegKey& k = keys[LowerPath(sofar)];
        if (k.Path.isEmpty()) k.Path = sofar;
        key = &k;
    }
    return *key;
}

void ParseStore(const QString& text, THive& hive) {
    TRegKey* current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &EnsureKey(hive.Keys, line.mid(1, line.size() - 2).toString());
            continue;
        }
        TRegValue value;
        if (!current || !ParseValue(line, value)) {
            hive.Damaged = true;
            continue;
        }
        auto existing = std::find_if(current->Values.begin(), current->Values.end(), [&](const TRegValue& v) {
            return v.Name.compare(value.Name, Qt::CaseInsensitive) == 0;
        });
        if (existing != current->Values.end())
            *existing = std::move(value);
        else
            current->Values.push_back(std::move(value));
    }
}

QByteArray StoreText(const TKeyMap& keys) {
    QString text;
    for (const auto& [lower, key] : keys) {
        if (!lower.isEmpty() && key.Values.empty()) {
            // A key with subkeys is implied by them.
            auto next = keys.upper_bound(lower);
            if (next != keys.end() && next->first.startsWith(lower + u'\\')) continue;
        }
        if (lower.isEmpty() && key.Values.empty()) continue;
        text += u'[' + key.Path + QStringLiteral("]\n");
        for (const TRegValue& v : key.Values)
            text += ValueLine(v) + u'\n';
        text += u'\n';
    }
    return text.toUtf8();
}

// Brings the hive in line with its file; the caller holds hivesMutex.
void Refresh(THive& hive) {
    const TFileStamp stamp = StampOf(hive.FileName);
    if (hive.Loaded && stamp == hive.Stamp) return;
    hive.Keys.clear();
    hive.Keys[QString()];
    hive.Unreadable = false;
    hive.Damaged = false;
    hive.Stamp = stamp;
    hive.Loaded = true;
    if (!stamp.Exists) return;
    QFile file(hive.FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        hive.Unreadable = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) hive.Damaged = true;
    ParseStore(text, hive);
}

THive* HiveFor(HKEY rootKey) {
    const QString fileName = RegistryStoreFileName(rootKey);
    if (fileName.isEmpty()) return nullptr;
    THive& hive = hives[fileName];
    hive.FileName = fileName;
    Refresh(hive);
    return &hive;
}

const TRegKey* FindKey(const THive* hive, const QString& path) {
    if (!hive) return nullptr;
    auto it = hive->Keys.find(LowerPath(path));
    return it == hive->Keys.end() ? nullptr : &it->second;
}

const TRegValue* FindValue(const TRegKey* key, const QString& name) {
    if (!key) return nullptr;
    for (const TRegValue& v : key->Values)
        if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

// Applies change to a copy of the hive, writes the copy and keeps it when written.
// Raises ERegistryException when the store cannot be written.
template <typename Change> auto ChangeHive(HKEY rootKey, Change change) {
    const QString fileName = RegistryStoreFileName(rootKey);
    if (fileName.isEmpty())
        throw ERegistryException(QStringLiteral("Registry root key %1 is not a hive").arg(rootKey, 0, 16));
    std::lock_guard guard(hivesMutex);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        throw ERegistryException(
            QStringLiteral("Registry store %1 is locked by another process").arg(fileName));
    THive& hive = *HiveFor(rootKey);
    if (hive.Unreadable)
        throw ERegistryException(
            QStringLiteral("Registry store %1 cannot be read, so it is not written").arg(fileName));
    TKeyMap keys = hive.Keys;
    auto result = change(keys);
    if (hive.Damaged && hive.Stamp.Exists) {
        const QString backup = fileName + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::copy(fileName, backup);
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(StoreText(keys)) < 0 || !file.commit())
        throw ERegistryException(
            QStringLiteral("Registry store %1 cannot be written: %2").arg(fileName, file.errorString()));
    hive.Keys = std::move(keys);
    hive.Damaged = false;
    hive.Stamp = StampOf(fileName);
    return result;
}

} // namespace

QString RegistryStoreFileName(HKEY rootKey) {
    const char* name = nullptr;
    switch (rootKey) {
    case HKEY_CLASSES_ROOT:
        name = "HKEY_CLASSES_ROOT";
        break;
    case HKEY_CURRENT_USER:
        name = "HKEY_CURRENT_USER";
        break;
    case HKEY_LOCAL_MACHINE:
        name = "HKEY_LOCAL_MACHINE";
        break;
    case HKEY_USERS:
        name = "HKEY_USERS";
        break;
    default:
        return QString();
    }
    return SettingsRoot() + QStringLiteral("/Registry/") + QLatin1String(name) + QStringLiteral(".ini");
}

// ---------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry() = default;

TRegistry::TRegistry(HKEY rootKey)
    : FRootKey(rootKey) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY value) {
    CloseKey();
    FRootKey = value;
}

QString TRegistry::ResolvePath(const QString& key) const {
    QStringList parts;
    SplitPath(key, parts);
    if (!key.startsWith(u'\\') && FOpen && !FCurrentPath.isEmpty()) parts.prepend(FCurrentPath);
    return parts.join(u'\\');
}

bool TRegistry::Open(const QString& key, bool canCreate, bool readOnly) {
    const QString path = ResolvePath(key);
    bool exists;
    {
        std::lock_guard guard(hivesMutex);
        exists = FindKey(HiveFor(FRootKey), path) != nullptr;
    }
    if (!exists && !(canCreate && CreateKey(QChar(u'\\') + path))) return false;
    FOpen = true;
    FReadOnly = readOnly;
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    return Open(key, canCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    return Open(key, false, true);
}

void TRegistry::CloseKey() {
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::CreateKey(const QString& key) {
    const QString path = ResolvePath(key);
    // A line break or other control character would break the store's section lines.
    if (std::any_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20; })) return false;
    if (KeyExists(QChar(u'\\') + path)) return true;
    try {
        return ChangeHive(FRootKey, [&](TKeyMap& keys) {
            EnsureKey(keys, path);
            return true;
        });
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistry::KeyExists(const QString& key) const {
    std::lock_guard guard(hivesMutex);
    return FindKey(HiveFor(FRootKey), ResolvePath(key)) != nullptr;
}

bool TRegistry::DeleteKey(const QString& key) {
    const QString lower = LowerPath(ResolvePath(key));
    if (lower.isEmpty()) return false; // the hive itself stays
    {
        std::lock_guard guard(hivesMutex);
        if (!FindKey(HiveFor(FRootKey), lower)) return false;
    }
    return ChangeHive(FRootKey, [&](TKeyMap& keys) {
        const QString prefix = lower + u'\\';
        bool found = false;
        for (auto it = keys.begin(); it != keys.end();) {
            if (it->first == lower || it->first.startsWith(prefix)) {
                it = keys.erase(it);
                found = true;
            } else
                ++it;
        }
        return found;
    });
}

bool TRegistry::ReadValue(const QString& name, TValueData& value) const {
    std::lock_guard guard(hivesMutex);
    const TRegValue* v = FindValue(FindKey(HiveFor(FRootKey), FCurrentPath), name);
    if (!v) return false;
    value = v->Data;
    return true;
}

void TRegistry::WriteValue(const QString& name, const TValueData& value) {
    if (!FOpen)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1': no key is open").arg(name));
    if (FReadOnly)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1': key '%2' is open read-only")
                                     .arg(name, FCurrentPath));
    const QString lower = LowerPath(FCurrentPath);
    ChangeHive(FRootKey, [&](TKeyMap& keys) {
        auto it = keys.find(lower);
        if (it == keys.end())
            throw ERegistryException(QStringLiteral("Failed to set data for '%1': key '%2' has been deleted")
                                         .arg(name, FCurrentPath));
        for (TRegValue& v : it->second.Values)
            if (v.Name.compare(name, Qt::CaseInsensitive) == 0) {
                v.Data = value;
                return true;
            }
        it->second.Values.push_back({name, value});
        return true;
    });
}

bool TRegistry::ValueExists(const QString& name) const {
    TValueData value;
    return ReadValue(name, value);
}

bool TRegistry::DeleteValue(const QString& name) {
    if (FReadOnly)
        throw ERegistryException(
            QStringLiteral("Failed to delete '%1': key '%2' is open read-only").arg(name, FCurrentPath));
    if (!ValueExists(name)) return false;
    const QString lower = LowerPath(FCurrentPath);
    return ChangeHive(FRootKey, [&](TKeyMap& keys) {
        auto it = keys.find(lower);
        if (it == keys.end()) return false;
        auto& values = it->second.Values;
        const auto before = values.size();
        std::erase_if(values,
                      [&](const TRegValue& v) { return v.Name.compare(name, Qt::CaseInsensitive) == 0; });
        return values.size() != before;
    });
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    TValueData value;
    return ReadValue(name, value) ? value.Type : rdUnknown;
}

int TRegistry::GetDataSize(const QString& name) const {
    TValueData value;
    if (!ReadValue(name, value)) return -1;
    switch (value.Type) {
    case rdString:
    case rdExpandString:
        return int((value.Text.size() + 1) * sizeof(char16_t));
    case rdInteger:
        return int(sizeof(int32_t));
    case rdBinary:
    case rdUnknown:
        break;
    }
    return int(value.Bytes.size());
}

void TRegistry::GetValueNames(TStringList& strings) const {
    strings.Clear();
    std::lock_guard guard(hivesMutex);
    if (const TRegKey* key = FindKey(HiveFor(FRootKey), FCurrentPath))
        for (const TRegValue& v : key->Values)
            strings.Add(v.Name);
}

void TRegistry::GetKeyNames(TStringList& strings) const {
    strings.Clear();
    QStringList names;
    {
        std::lock_guard guard(hivesMutex);
        const THive* hive = HiveFor(FRootKey);
        const QString lower = LowerPath(FCurrentPath);
        if (!FindKey(hive, lower)) return;
        const QString prefix = lower.isEmpty() ? QString() : lower + u'\\';
        for (auto it = hive->Keys.lower_bound(prefix); it != hive->Keys.end(); ++it) {
            if (!it->first.startsWith(prefix)) break;
            if (it->first.size() == prefix.size() || it->first.indexOf(u'\\', prefix.size()) >= 0) continue;
            names.append(it->second.Path.section(u'\\', -1));
        }
    }
    names.sort(Qt::CaseInsensitive);
    strings.AddStrings(names);
}

bool TRegistry::HasSubKeys() const {
    TStringList names;
    GetKeyNames(names);
    return names.Count() > 0;
}

namespace {

[[noreturn]] void ReadError(const QString& name, const QString& path, const char* what) {
    throw ERegistryException(
        QStringLiteral("Failed to get data for '%1' of key '%2': %3").arg(name, path, QLatin1String(what)));
}

} // namespace

QString TRegistry::ReadString(const QString& name) const {
    TValueData value;
    if (!ReadValue(name, value)) return QString();
    if (value.Type != rdString && value.Type != rdExpandString)
        ReadError(name, FCurrentPath, "the value is not a string");
    return value.Text;
}

int32_t TRegistry::ReadInteger(const QString& name) const {
    TValueData value;
    if (!ReadValue(name, value)) ReadError(name, FCurrentPath, "no such value");
    if (value.Type != rdInteger) ReadError(name, FCurrentPath, "the value is not an integer");
    return value.Int;
}

bool TRegistry::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(const QString& name) const {
    TValueData value;
    if (!ReadValue(name, value)) ReadError(name, FCurrentPath, "no such value");
    if (value.Type != rdBinary || value.Bytes.size() != sizeof(double))
        ReadError(name, FCurrentPath, "the value is not a floating-point number");
    double result;
    std::memcpy(&result, value.Bytes.constData(), sizeof(double));
    return result;
}

TDateTime TRegistry::ReadDateTime(const QString& name) const {
    return TDateTime(ReadFloat(name));
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
    TValueData value;
    if (!ReadValue(name, value)) return QByteArray();
    if (value.Type != rdBinary) ReadError(name, FCurrentPath, "the value is not binary data");
    return value.Bytes;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    WriteValue(name, {rdString, value, 0, {}});
}

void TRegistry::WriteExpandString(const QString& name, const QString& value) {
    WriteValue(name, {rdExpandString, value, 0, {}});
}

void TRegistry::WriteInteger(const QString& name, int32_t value) {
    WriteValue(name, {rdInteger, {}, value, {}});
}

void TRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(const QString& name, double value) {
    WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(&value), sizeof(double)));
}

void TRegistry::WriteDateTime(const QString& name, TDateTime value) {
    WriteFloat(name, value.Value);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    WriteValue(name, {rdBinary, {}, 0, value});
}

// ---------------------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const QString& fileName)
    : TCustomIniFile(fileName)
    , FRegistry(std::make_unique<TRegistry>(HKEY_CURRENT_USER)) {}

TRegistryIniFile::~TRegistryIniFile() = default;

bool TRegistryIniFile::OpenSection(const QString& section, bool canCreate) const {
    // Sections are always taken below the file's key, whatever their spelling.
    QString path = FileName();
    if (!section.isEmpty()) path += u'\\' + section;
    return FRegistry->OpenKey(QChar(u'\\') + path, canCreate);
}

TRegistry& TRegistryIniFile::WritableSection(const QString& section) {
    if (!OpenSection(section, true))
        throw ERegistryException(
            QStringLiteral("Failed to create section '%1' of '%2'").arg(section, FileName()));
    return *FRegistry;
}

QString TRegistryIniFile::ReadString(const QString& section, const QString& ident,
                                     const QString& defaultValue) const {
    if (!OpenSection(section, false)) return defaultValue;
    switch (FRegistry->GetDataType(ident)) {
    case rdString:
    case rdExpandString:
        return FRegistry->ReadString(ident);
    case rdInteger:
        return QString::number(FRegistry->ReadInteger(ident));
    case rdBinary:
    case rdUnknown:
        break;
    }
    return defaultValue;
}

void TRegistryIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    WritableSection(section).WriteString(ident, value);
}

int32_t TRegistryIniFile::ReadInteger(const QString& section, const QString& ident,
                                      int32_t defaultValue) const {
    if (!OpenSection(section, false)) return defaultValue;
    switch (FRegistry->GetDataType(ident)) {
    case rdInteger:
        return FRegistry->ReadInteger(ident);
    case rdString:
    case rdExpandString: {
        int32_t value = defaultValue;
        return TryTextToInteger(FRegistry->ReadString(ident), value) ? value : defaultValue;
    }
    case rdBinary:
    case rdUnknown:
        break;
    }
    return defaultValue;
}

void TRegistryIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value) {
    WritableSection(section).WriteInteger(ident, value);
}

double TRegistryIniFile::ReadBinaryDouble(const QString& section, const QString& ident,
                                          double defaultValue) const {
    if (!OpenSection(section, false)) return defaultValue;
    const TRegDataType type = FRegistry->GetDataType(ident);
    if (type == rdBinary && FRegistry->GetDataSize(ident) == int(sizeof(double)))
        return FRegistry->ReadFloat(ident);
    return defaultValue;
}

double TRegistryIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
    if (OpenSection(section, false) && FRegistry->GetDataType(ident) == rdString) {
        double value = defaultValue;
        return TryTextToFloat(FRegistry->ReadString(ident), value) ? value : defaultValue;
    }
    return ReadBinaryDouble(section, ident, defaultValue);
}

void TRegistryIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
    WritableSection(section).WriteFloat(ident, value);
}

TDateTime TRegistryIniFile::ReadDateTime(const QString& section, const QString& ident,
                                         TDateTime defaultValue) const {
    if (OpenSection(section, false) && FRegistry->GetDataType(ident) == rdString) {
        TDateTime value = defaultValue;
        return TryTextToDateTime(FRegistry->ReadString(ident), value) ? value : defaultValue;
    }
    return TDateTime(ReadBinaryDouble(section, ident, defaultValue.Value));
}

void TRegistryIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value) {
    WriteFloat(section, ident, value.Value);
}

void TRegistryIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
    WriteFloat(section, ident, value.Value);
}

void TRegistryIniFile::WriteTime(const QString& section, const QString& ident, TDateTime value) {
    WriteFloat(section, ident, value.Value);
}

void TRegistryIniFile::ReadSection(const QString& section, TStringList& strings) const {
    if (OpenSection(section, false))
        FRegistry->GetValueNames(strings);
    else
        strings.Clear();
}

void TRegistryIniFile::ReadSections(TStringList& strings) const {
    if (OpenSection(QString(), false))
        FRegistry->GetKeyNames(strings);
    else
        strings.Clear();
}

void TRegistryIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    TStringList names;
    ReadSection(section, names);
    strings.Clear();
    for (int i = 0; i < names.Count(); ++i)
        strings.Add(names[i] + u'=' + ReadString(section, names[i], QString()));
}

void TRegistryIniFile::EraseSection(const QString& section) {
    FRegistry->CloseKey();
    FRegistry->DeleteKey(QChar(u'\\') + FileName() + u'\\' + section);
}

void TRegistryIniFile::DeleteKey(const QString& section, const QString& ident) {
    if (OpenSection(section, false)) FRegistry->DeleteValue(ident);
}

bool TRegistryIniFile::SectionExists(const QString& section) const {
    return FRegistry->KeyExists(QChar(u'\\') + FileName() + u'\\' + section);
}

bool TRegistryIniFile::ValueExists(const QString& section, const QString& ident) const {
    return OpenSection(section, false) && FRegistry->ValueExists(ident);
}
