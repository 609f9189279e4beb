// The desktop's association files as another program or the user left them: the defaults
// list, our MIME package and our desktop entry, separated in the input by NUL bytes. Reading
// them answers a yes or no; turning a type on and off again keeps every line of the defaults
// that is not about that type, byte for byte, and gives the type back its earlier default.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/DesktopAssociations.h"

namespace {

const TDesktopFileType cType{QStringLiteral("fuzzdoc"), QStringLiteral("application/x-varnox-fuzzdoc"),
                             QStringLiteral("Fuzz document"), QStringLiteral("varnox-fuzzdoc")};

QByteArray ReadFile(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the defaults that say nothing of our type.
QList<QByteArray> OtherLines(const QByteArray& Text) {
    QList<QByteArray> lines;
    for (const QByteArray& line : Text.split('\n')) {
        const QByteArray key = line.left(line.indexOf('=')).trimmed();
        if (!line.trimmed().isEmpty() && key != cType.MimeType.toUtf8()) lines << line;
    }
    return lines;
}

void Apply(const TDesktopAssociations& Associations, bool On) {
    try {
        Associations.Apply({{cType, On}});
    } catch (const EDesktopAssociationsError& e) {
        // The MIME database is never rebuilt here: no updater is on the path.
        fuzz::Check(e.Message().contains(QStringLiteral("update-mime-database")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool environment = [] {
        const QByteArray root = fuzz::ScratchFolder().toUtf8();
        ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        ::setenv("PATH", (root + "/no-programs").constData(), 1);
        return true;
    }();
    fuzz::Check(environment);
    const QList<QByteArray> parts = fuzz::Bytes(Data, Size).split('\0');
    const QByteArray defaults = parts.value(0);
    TDesktopAssociations associations(QStringLiteral("varnox-rackmere.desktop"), QStringLiteral("Rackmere"),
                                      QStringLiteral("/opt/rackmere/Rackmere"));
    for (const QString& path : {associations.MimeAppsPath(), associations.PackagePath(), associations.EntryPath()})
        QFile::remove(path);
    QFile::remove(TDesktopAssociations::ConfigHome() + QStringLiteral("/varnox-rackmere-previous-defaults.list"));
    QDir().mkpath(TDesktopAssociations::ConfigHome());
    QDir().mkpath(QFileInfo(associations.PackagePath()).absolutePath());
    QDir().mkpath(QFileInfo(associations.EntryPath()).absolutePath());
    auto write = [](const QString& Path, const QByteArray& Bytes) {
        QFile file(Path);
        fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size());
    };
    write(associations.MimeAppsPath(), defaults);
    if (parts.size() > 1) write(associations.PackagePath(), parts[1]);
    if (parts.size() > 2) write(associations.EntryPath(), parts[2]);

    (void)associations.IsRegistered(cType);
    Apply(associations, true);
    fuzz::Check(associations.IsRegistered(cType));
    // Ours goes into the defaults' section, or a section of its own at the end.
    fuzz::Check(OtherLines(ReadFile(associations.MimeAppsPath())).mid(0, OtherLines(defaults).size()) ==
                OtherLines(defaults));
    Apply(associations, false);
    fuzz::Check(!associations.IsRegistered(cType));
    QList<QByteArray> kept = OtherLines(ReadFile(associations.MimeAppsPath()));
    if (kept.size() == OtherLines(defaults).size() + 1 && kept.last() == "[Default Applications]") kept.removeLast();
    fuzz::Check(kept == OtherLines(defaults));
    return 0;
}
