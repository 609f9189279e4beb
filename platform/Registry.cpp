#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUtf8StringView>

#include "platform/AtomicFile.h"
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
    QString Path;                  // as first created
    std::vector<TRegValue> Values; // in the order written
    QHash<QString, size_t> Index;  // case-folded name to position in Values
};

// Keyed by the lower-cased path; the root key is "" and always exists.
using TKeyMap = std::map<QString, TRegKey>;

// One write to a hive, kept until the store holds it so that it can be applied again on
// top of what another process saved in the meantime.
struct TChange {
    enum TKind { ckCreateKey, ckDeleteKey, ckSetValue, ckDeleteValue };
    TKind Kind = ckCreateKey;
    QString Path;
    QString Name;
    TValueData Data;
};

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
    TKeyMap Keys; // the store as last read, with the pending changes applied
    std::vector<TChange> Pending;
    int BatchDepth = 0;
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

// The character written after "\" for text[i], or 0 when text[i] is written as it is.
char16_t EscapeOf(const QString& text, qsizetype i, bool isName) {
    const char16_t c = text[i].unicode();
    if (c == u'\\') return u'\\';
    if (c == u'\n') return u'n';
    if (c == u'\r') return u'r';
    if (isName && (c == u'=' || (i == 0 && (c == u'[' || c == u';' || c == u' ' || c == u'\t')))) return c;
    return 0;
}

QString EscapeText(const QString& text, bool isName) {
    qsizetype i = 0;
    while (i < text.size() && !EscapeOf(text, i, isName))
        ++i;
    // Most names and texts have nothing to escape: they are written as they are.
    if (i == text.size()) return text;
    QString out = text.left(i);
    out.reserve(text.size() + 4);
    for (; i < text.size(); ++i) {
        if (const char16_t escape = EscapeOf(text, i, isName)) {
            out += u'\\';
            out += QChar(escape);
        } else
            out += text[i];
    }
    return out;
}

QString UnescapeText(QStringView text) {
    if (!text.contains(u'\\')) return text.toString();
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

// Adds the key and every missing ancestor. A new key takes its parent's spelling, so a
// path written in another case does not respell the parent in the store.
TRegKey& EnsureKey(TKeyMap& keys, const QString& path) {
    QStringList parts;
    SplitPath(path, parts);
    QString lower;
    TRegKey* key = &keys[QString()];
    for (const QString& part : parts) {
        const QString parentPath = key->Path;
        lower = lower.isEmpty() ? part.toLower() : lower + u'\\' + part.toLower();
        TRegKey& k = keys[lower];
        if (k.Path.isEmpty()) k.Path = parentPath.isEmpty() ? part : parentPath + u'\\' + part;
        key = &k;
    }
    return *key;
}

const TRegValue* FindValue(const TRegKey* key, const QString& name) {
    if (!key) return nullptr;
    const auto it = key->Index.constFind(name.toCaseFolded());
    return it == key->Index.cend() ? nullptr : &key->Values[*it];
}

void SetValue(TRegKey& key, const QString& name, const TValueData& data) {
    const QString folded = name.toCaseFolded();
    const auto it = key.Index.constFind(folded);
    if (it != key.Index.cend()) {
        key.Values[*it].Data = data;
        return;
    }
    key.Index.insert(folded, key.Values.size());
    key.Values.push_back({name, data});
}

bool DeleteValueOf(TRegKey& key, const QString& name) {
    const auto it = key.Index.constFind(name.toCaseFolded());
    if (it == key.Index.cend()) return false;
    key.Values.erase(key.Values.begin() + qsizetype(*it));
    key.Index.clear();
    for (size_t i = 0; i < key.Values.size(); ++i)
        key.Index.insert(key.Values[i].Name.toCaseFolded(), i);
    return true;
}

// Applies a change whatever the hive holds (a value whose key another process deleted
// brings the key back); answers whether something was there to change or delete.
bool ApplyChange(TKeyMap& keys, const TChange& change) {
    const QString lower = LowerPath(change.Path);
    switch (change.Kind) {
    case TChange::ckCreateKey:
        EnsureKey(keys, change.Path);
        return true;
    case TChange::ckSetValue: {
        auto it = keys.find(lower);
        SetValue(it != keys.end() ? it->second : EnsureKey(keys, change.Path), change.Name, change.Data);
        return true;
    }
    case TChange::ckDeleteValue: {
        auto it = keys.find(lower);
        return it != keys.end() && DeleteValueOf(it->second, change.Name);
    }
    case TChange::ckDeleteKey: {
        const QString prefix = lower + u'\\';
        bool found = false;
        for (auto it = keys.lower_bound(lower); it != keys.end();) {
            if (it->first == lower || it->first.startsWith(prefix)) {
                it = keys.erase(it);
                found = true;
            } else if (it->first.startsWith(lower))
                ++it; // a sibling such as "key2" sorts between "key" and "key\sub"
            else
                break;
        }
        return found;
    }
    }
    return false;
}

// Parses the store's lines. A line that is not valid UTF-8 (a store cut inside a character,
// a stray byte) or not a value marks the hive damaged and is left out; a section header
// that cannot be read drops the values under it, which belong to an unknown key.
void ParseStore(const QByteArray& bytes, THive& hive) {
    TRegKey* current = nullptr;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        QByteArrayView raw(bytes.constData() + start, end - start);
        start = end + 1;
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty()) continue;
        if (!QUtf8StringView(raw).isValidUtf8()) {
            hive.Damaged = true;
            if (raw.startsWith('[')) current = nullptr;
            continue;
        }
        const QString text = QString::fromUtf8(raw);
        const QStringView line = text;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &EnsureKey(hive.Keys, line.mid(1, line.size() - 2).toString());
            continue;
        }
        TRegValue value;
        if (!current || !ParseValue(line, value)) {
            hive.Damaged = true;
            continue;
        }
        SetValue(*current, value.Name, value.Data);
    }
}

QByteArray StoreText(const TKeyMap& keys) {
    QString text;
    size_t values = 0;
    for (const auto& entry : keys)
        values += entry.second.Values.size();
    text.reserve(qsizetype(values * 64 + keys.size() * 32));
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

// Brings the hive in line with its file, the pending changes applied on top; the caller
// holds hivesMutex. While a batch is open the hive is left as it is: its save rereads the
// store anyway, and a batch of many writes would otherwise look at the file for each.
void Refresh(THive& hive, bool evenInBatch = false) {
    if (hive.Loaded && hive.BatchDepth > 0 && !evenInBatch) return;
    const TFileStamp stamp = StampOf(hive.FileName);
    if (hive.Loaded && stamp == hive.Stamp) return;
    hive.Keys.clear();
    hive.Keys[QString()];
    hive.Unreadable = false;
    hive.Damaged = false;
    hive.Stamp = stamp;
    hive.Loaded = true;
    if (stamp.Exists) {
        QFile file(hive.FileName);
        if (file.open(QIODevice::ReadOnly))
            ParseStore(file.readAll(), hive);
        else
            hive.Unreadable = true;
    }
    for (const TChange& change : hive.Pending)
        ApplyChange(hive.Keys, change);
}

THive& LoadedHive(const QString& fileName) {
    THive& hive = hives[fileName];
    hive.FileName = fileName;
    Refresh(hive);
    return hive;
}

THive* HiveFor(HKEY rootKey) {
    const QString fileName = RegistryStoreFileName(rootKey);
    return fileName.isEmpty() ? nullptr : &LoadedHive(fileName);
}

const TRegKey* FindKey(const THive* hive, const QString& path) {
    if (!hive) return nullptr;
    auto it = hive->Keys.find(LowerPath(path));
    return it == hive->Keys.end() ? nullptr : &it->second;
}

// The lock that writers of a store take while they read it and replace it. A blocking
// lock: waiting writers are woken as soon as it is free, and the system drops the lock of
// a writer that dies.
class TStoreLock {
public:
    explicit TStoreLock(const QString& fileName) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        const QString lockName = fileName + QStringLiteral(".lock");
        FHandle = ::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (FHandle < 0) Fail(lockName);
        while (::flock(FHandle, LOCK_EX) != 0)
            if (errno != EINTR) Fail(lockName);
    }
    ~TStoreLock() { ::close(FHandle); }
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

private:
    [[noreturn]] void Fail(const QString& lockName) {
        const int error = errno;
        if (FHandle >= 0) ::close(FHandle);
        throw ERegistryException(QStringLiteral("Registry store lock %1 cannot be taken: %2")
                                     .arg(lockName, QString::fromLocal8Bit(strerror(error))));
    }
    int FHandle = -1;
};

void CheckWritable(const THive& hive) {
    if (hive.Unreadable)
        throw ERegistryException(
            QStringLiteral("Registry store %1 cannot be read, so it is not written").arg(hive.FileName));
}

// Writes the hive with its pending changes; the caller holds hivesMutex and the store's
// lock and has refreshed the hive.
void SaveHive(THive& hive) {
    CheckWritable(hive);
    try {
        if (hive.Damaged && hive.Stamp.Exists) {
            QFile damaged(hive.FileName);
            if (!damaged.open(QIODevice::ReadOnly))
                throw ERegistryException(QStringLiteral("Damaged registry store %1 cannot be kept aside: %2")
                                             .arg(hive.FileName, damaged.errorString()));
            SaveFileAtomically(hive.FileName + QStringLiteral(".bak"), damaged.readAll());
        }
        SaveFileAtomically(hive.FileName, StoreText(hive.Keys));
    } catch (const EAtomicSaveError& e) {
        throw ERegistryException(QStringLiteral("Registry store cannot be written: %1").arg(e.Message()));
    }
    hive.Pending.clear();
    hive.Damaged = false;
    hive.Stamp = StampOf(hive.FileName);
}

// Saves what is pending; the caller holds hivesMutex.
void SavePending(THive& hive) {
    if (hive.Pending.empty()) return;
    TStoreLock lock(hive.FileName);
    Refresh(hive, true);
    SaveHive(hive);
}

QString HiveFileOrRaise(HKEY rootKey) {
    const QString fileName = RegistryStoreFileName(rootKey);
    if (fileName.isEmpty())
        throw ERegistryException(QStringLiteral("Registry root key %1 is not a hive").arg(rootKey, 0, 16));
    return fileName;
}

// Applies change to the hive: saved at once, or kept with the open batch. Raises
// ERegistryException when the store cannot be written or the value's key has gone.
bool ChangeHive(HKEY rootKey, TChange change) {
    // The hive outlives the caller's text, which may be a literal of a module that is
    // unloaded before the batch is saved: keep copies of our own.
    change.Path = QString(change.Path.constData(), change.Path.size());
    change.Name = QString(change.Name.constData(), change.Name.size());
    change.Data.Text = QString(change.Data.Text.constData(), change.Data.Text.size());
    change.Data.Bytes = QByteArray(change.Data.Bytes.constData(), change.Data.Bytes.size());
    const QString fileName = HiveFileOrRaise(rootKey);
    std::lock_guard guard(hivesMutex);
    THive& hive = hives[fileName];
    hive.FileName = fileName;
    std::optional<TStoreLock> lock;
    if (hive.BatchDepth == 0) lock.emplace(fileName);
    Refresh(hive);
    CheckWritable(hive);
    if (change.Kind == TChange::ckSetValue && !hive.Keys.contains(LowerPath(change.Path)))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1': key '%2' has been deleted")
                                     .arg(change.Name, change.Path));
    const bool changed = ApplyChange(hive.Keys, change);
    hive.Pending.push_back(std::move(change));
    if (lock) {
        try {
            SaveHive(hive);
        } catch (...) {
            // The write did not happen: rebuild the hive from the store and what else is pending.
            hive.Pending.pop_back();
            hive.Loaded = false;
            throw;
        }
    }
    return changed;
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
        return ChangeHive(FRootKey, {TChange::ckCreateKey, path, {}, {}});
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
    return ChangeHive(FRootKey, {TChange::ckDeleteKey, lower, {}, {}});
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
    ChangeHive(FRootKey, {TChange::ckSetValue, FCurrentPath, name, value});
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
    return ChangeHive(FRootKey, {TChange::ckDeleteValue, FCurrentPath, name, {}});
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
// TRegistryBatch

TRegistryBatch::TRegistryBatch(HKEY rootKey)
    : FFileName(RegistryStoreFileName(rootKey)) {
    if (FFileName.isEmpty()) return;
    std::lock_guard guard(hivesMutex);
    THive& hive = hives[FFileName];
    hive.FileName = FFileName;
    ++hive.BatchDepth;
    FOpen = true;
}

TRegistryBatch::~TRegistryBatch() {
    try {
        Close();
    } catch (const ERegistryException& e) {
        // Nobody is left to tell but the log; the writes stay pending and go with the next
        // save of the store.
        qWarning("%s", qPrintable(e.Message()));
    }
}

void TRegistryBatch::Flush() {
    if (FFileName.isEmpty()) return;
    std::lock_guard guard(hivesMutex);
    SavePending(hives[FFileName]);
}

void TRegistryBatch::Close() {
    if (!FOpen) return;
    FOpen = false;
    std::lock_guard guard(hivesMutex);
    THive& hive = hives[FFileName];
    if (--hive.BatchDepth == 0) SavePending(hive);
}

// ---------------------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const QString& fileName)
    : TCustomIniFile(fileName)
    , FRegistry(std::make_unique<TRegistry>(HKEY_CURRENT_USER)) {}

TRegistryIniFile::~TRegistryIniFile() = default;

void TRegistryIniFile::UpdateFile() {
    if (FBatch) FBatch->Flush();
}

void TRegistryIniFile::BeginWrites() {
    // Opened with the first write, so that an ini file only read does not hold back the
    // writes of the rest of the process.
    if (!FBatch) FBatch = std::make_unique<TRegistryBatch>(HKEY_CURRENT_USER);
}

bool TRegistryIniFile::OpenSection(const QString& section, bool canCreate) const {
    // Sections are always taken below the file's key, whatever their spelling.
    QString path = FileName();
    if (!section.isEmpty()) path += u'\\' + section;
    return FRegistry->OpenKey(QChar(u'\\') + path, canCreate);
}

TRegistry& TRegistryIniFile::WritableSection(const QString& section) {
    BeginWrites();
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
    BeginWrites();
    FRegistry->CloseKey();
    FRegistry->DeleteKey(QChar(u'\\') + FileName() + u'\\' + section);
}

void TRegistryIniFile::DeleteKey(const QString& section, const QString& ident) {
    BeginWrites();
    if (OpenSection(section, false)) FRegistry->DeleteValue(ident);
}

bool TRegistryIniFile::SectionExists(const QString& section) const {
    return FRegistry->KeyExists(QChar(u'\\') + FileName() + u'\\' + section);
}

bool TRegistryIniFile::ValueExists(const QString& section, const QString& ident) const {
    return OpenSection(section, false) && FRegistry->ValueExists(ident);
}
