#include "rtl/files/Rt_KicadLibraryTables.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/WholeFile.h"
#include "rtl/util/Rt_SExpression.h"

namespace {

// Library table files are small; a larger one is no table.
constexpr qint64 cMaxTableSize = qint64(16) << 20;

// "${NAME}" and "$(NAME)" of the uri: the project's folder, the installed libraries' folder
// or the environment's value (empty when it has none).
QString ExpandUri(const QString& AUri, const QString& AProjectFolder) {
    static const QRegularExpression variable(
        QStringLiteral(R"(\$\{([A-Za-z0-9_]+)\}|\$\(([A-Za-z0-9_]+)\))"));
    QString expanded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = variable.globalMatch(AUri); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        expanded += AUri.mid(from, m.capturedStart() - from);
        if (name == QLatin1String("KIPRJMOD"))
            expanded += AProjectFolder;
        else if (name == QLatin1String("KICAD6_FOOTPRINT_DIR"))
            expanded += InstalledFootprintFolder();
        else
            expanded += qEnvironmentVariable(name.toLatin1().constData());
        from = m.capturedEnd();
    }
    return expanded + AUri.mid(from);
}

// Each KiCad library of the table with the folder its uri names, until Visit answers true; a
// table that cannot be read has none.
template <class TVisit>
void ForEachTableLibrary(const QString& ATable, const QString& AProjectFolder, TVisit Visit) {
    if (QFileInfo(ATable).size() > cMaxTableSize) return;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(ATable, bytes, error) || bytes.isEmpty()) return;
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "fp_lib_table") return;
        for (uint32_t lib : d.Children(d.Root())) {
            if (d.Head(lib) != "lib") continue;
            const QString type = d.FindText(lib, "type");
            const bool kicad =
                type.isEmpty() || type.compare(QLatin1String("KiCad"), Qt::CaseInsensitive) == 0;
            if (Visit(d.FindText(lib, "name"),
                      kicad ? ExpandUri(d.FindText(lib, "uri"), AProjectFolder) : QString()))
                return;
        }
    } catch (const ESExprError&) {
        // A table that cannot be read names no library.
    }
}

// The folder the table gives the library, or empty.
QString TableFolder(const QString& ATable, const QString& ALibrary, const QString& AProjectFolder) {
    QString folder;
    ForEachTableLibrary(ATable, AProjectFolder, [&](const QString& AName, const QString& AFolder) {
        if (AName != ALibrary) return false;
        folder = AFolder;
        return true;
    });
    return folder;
}

// The project's table, then the user's.
QStringList FootprintTables(const QString& AProjectFolder) {
    QStringList tables;
    if (!AProjectFolder.isEmpty()) tables << AProjectFolder + QStringLiteral("/fp-lib-table");
    tables << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/kicad/6.0/fp-lib-table");
    return tables;
}

bool PlainName(const QString& AName) {
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") &&
           !AName.contains(u'/') && !AName.contains(u'\\') && !AName.contains(QChar(0));
}

} // namespace

QString InstalledFootprintFolder() {
    const QString named = qEnvironmentVariable("KICAD6_FOOTPRINT_DIR");
    return named.isEmpty() ? QStringLiteral("/usr/share/kicad/footprints") : named;
}

QString KicadFootprintLibraryFolder(const QString& ANickname, const QString& AProjectFolder) {
    if (!PlainName(ANickname) || ANickname.startsWith(u'.')) return {};
    for (const QString& table : FootprintTables(AProjectFolder))
        if (const QString folder = TableFolder(table, ANickname, AProjectFolder);
            !folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString installed =
        QDir(InstalledFootprintFolder()).filePath(ANickname + QStringLiteral(".pretty"));
    return QFileInfo(installed).isDir() ? QDir::cleanPath(installed) : QString();
}

QString KicadFootprintFile(const QString& ANickname, const QString& AName, const QString& AProjectFolder) {
    QString nickname = ANickname, name = AName;
    if (const qsizetype colon = AName.indexOf(u':'); colon >= 0 && ANickname.isEmpty()) {
        nickname = AName.left(colon);
        name = AName.mid(colon + 1);
    }
    if (!PlainName(name)) return {};
    const QString folder = KicadFootprintLibraryFolder(nickname, AProjectFolder);
    if (folder.isEmpty()) return {};
    const QString file = QDir(folder).filePath(name + QStringLiteral(".kicad_mod"));
    return QFileInfo(file).isFile() ? file : QString();
}

QString KicadFootprintLibraryNickname(const QString& AFolder, const QString& AProjectFolder) {
    const QString wanted = QFileInfo(AFolder).canonicalFilePath();
    if (wanted.isEmpty() || !QFileInfo(wanted).isDir()) return {};
    QString nickname;
    for (const QString& table : FootprintTables(AProjectFolder)) {
        ForEachTableLibrary(table, AProjectFolder, [&](const QString& AName, const QString& AUriFolder) {
            // The nickname must lead back to this folder: a name the project's table shadows
            // in the user's table is the project's library.
            if (AUriFolder.isEmpty() || QFileInfo(AUriFolder).canonicalFilePath() != wanted ||
                QFileInfo(KicadFootprintLibraryFolder(AName, AProjectFolder)).canonicalFilePath() != wanted)
                return false;
            nickname = AName;
            return true;
        });
        if (!nickname.isEmpty()) return nickname;
    }
    const QFileInfo installed(wanted);
    if (installed.suffix() == QLatin1String("pretty") &&
        QFileInfo(installed.absolutePath()).canonicalFilePath() ==
            QFileInfo(InstalledFootprintFolder()).canonicalFilePath() &&
        QFileInfo(KicadFootprintLibraryFolder(installed.completeBaseName(), AProjectFolder))
                .canonicalFilePath() == wanted)
        return installed.completeBaseName();
    return {};
}

QString KicadFootprintLibraryFolderNamed(const QString& AFolderName, const QString& AProjectFolder) {
    if (!PlainName(AFolderName)) return {};
    QString found;
    for (const QString& table : FootprintTables(AProjectFolder)) {
        ForEachTableLibrary(table, AProjectFolder, [&](const QString& AName, const QString& AUriFolder) {
            if (AUriFolder.isEmpty() || QFileInfo(AUriFolder).fileName() != AFolderName) return false;
            found = KicadFootprintLibraryFolder(AName, AProjectFolder);
            return !found.isEmpty();
        });
        if (!found.isEmpty()) return found;
    }
    return KicadFootprintLibraryFolder(QFileInfo(AFolderName).completeBaseName(), AProjectFolder);
}
