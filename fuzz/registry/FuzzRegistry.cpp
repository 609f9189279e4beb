// The settings store from outside: the input is the store file of HKEY_CURRENT_USER. Every
// key and value is read; then one value is written, and the store read afresh from its
// file must hold what it held before and the new value.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"
#include "platform/StringList.h"

namespace {

// The key the target writes; left out of the comparison.
const QString cWritten = QStringLiteral("FuzzWritten");
const QString cText = QStringLiteral("a|b=c\\d\nnext [x]");

// Keys (as paths) and values, one line each, in the order the store lists them.
void Dump(TRegistry& reg, const QString& path, int depth, QStringList& out) {
    if (out.size() > 400 || depth > 8) return;
    if (!path.isEmpty() && !reg.OpenKeyReadOnly(u'\\' + path)) {
        out << QStringLiteral("unopenable ") + path;
        return;
    }
    out << QStringLiteral("key ") + path.toLower(); // case of key names is not compared here
    TStringList values;
    reg.GetValueNames(values);
    for (int i = 0; i < values.Count(); ++i) {
        const QString& name = values[i];
        QString line = QStringLiteral("value ") + name + QStringLiteral(" size ") +
                       QString::number(reg.GetDataSize(name)) + QStringLiteral(" = ");
        try {
            switch (reg.GetDataType(name)) {
            case rdString:
            case rdExpandString:
                line += reg.ReadString(name);
                break;
            case rdInteger:
                line += QString::number(reg.ReadInteger(name));
                break;
            default:
                line += QString::fromLatin1(reg.ReadBinaryData(name).toHex());
                break;
            }
        } catch (const ERegistryException& e) {
            line += QStringLiteral("error ") + e.Message();
        }
        out << line;
    }
    TStringList keys;
    reg.GetKeyNames(keys);
    for (int i = 0; i < keys.Count(); ++i) {
        if (path.isEmpty() && keys[i].compare(cWritten, Qt::CaseInsensitive) == 0) continue;
        Dump(reg, path.isEmpty() ? keys[i] : path + u'\\' + keys[i], depth + 1, out);
    }
    reg.CloseKey();
}

QStringList DumpStore() {
    TRegistry reg(HKEY_CURRENT_USER);
    QStringList out;
    Dump(reg, QString(), 0, out);
    return out;
}

// Each input gets a modification time of its own, so the store never takes it for the last.
void Stamp(const QString& path) {
    static int64_t tick = 0;
    ++tick;
    const timespec times[2] = {{tick / 1000000000, tick % 1000000000},
                               {tick / 1000000000, tick % 1000000000}};
    fuzz::Check(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool rooted = [] {
        qputenv("RACKMERE_SETTINGS_ROOT", fuzz::ScratchFolder().toLocal8Bit());
        return true;
    }();
    (void)rooted;
    const QString store = RegistryStoreFileName(HKEY_CURRENT_USER);
    QDir().mkpath(QFileInfo(store).absolutePath());
    QFile::remove(store + QStringLiteral(".bak"));
    fuzz::WriteScratchFile(QFileInfo(store).absoluteFilePath().mid(fuzz::ScratchFolder().size() + 1),
                           fuzz::Bytes(Data, Size));
    Stamp(store);
    const QStringList before = DumpStore();

    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(u'\\' + cWritten, true)) return 0;
    try {
        reg.WriteString(QStringLiteral("Value"), cText);
    } catch (const ERegistryException&) {
        return 0; // a store that cannot be read is never overwritten
    }
    Stamp(store);
    TRegistry again(HKEY_CURRENT_USER);
    fuzz::Check(again.OpenKeyReadOnly(u'\\' + cWritten));
    fuzz::Check(again.ReadString(QStringLiteral("Value")) == cText);
    again.CloseKey();
    // Everything else reads as it did, when the input had no key of that name already.
    if (before.size() < 300 && !fuzz::Text(Data, Size).contains(cWritten, Qt::CaseInsensitive))
        fuzz::Check(DumpStore() == before);
    return 0;
}
