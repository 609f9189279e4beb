#include "rtl/files/Rt_KicadLibraryTables.h"

#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QHash>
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

// One table's KiCad libraries, in its order, with the folder each uri names (empty for a
// library of another kind), and the first of each name: a lookup reads each table once,
// however many libraries it walks.
struct TTableLibraries {
    std::vector<std::pair<QString, QString>> Libraries;
    QHash<QString, QString> FirstFolder;
};

TTableLibraries ReadTable(const QString& ATable, const QString& AProjectFolder) {
    TTableLibraries table;
    if (QFileInfo(ATable).size() > cMaxTableSize) return table;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(ATable, bytes, error) || bytes.isEmpty()) return table;
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "fp_lib_table") return table;
        for (uint32_t lib : d.Children(d.Root())) {
            if (d.Head(lib) != "lib") continue;
            const QString type = d.FindText(lib, "type");
            const bool kicad =
                type.isEmpty() || type.compare(QLatin1String("KiCad"), Qt::CaseInsensitive) == 0;
            QString name = d.FindText(lib, "name");
            QString folder = kicad ? ExpandUri(d.FindText(lib, "uri"), AProjectFolder) : QString();
            table.Libraries.emplace_back(std::move(name), std::move(folder));
        }
        for (const auto& [name, folder] : table.Libraries)
            if (!table.FirstFolder.contains(name)) table.FirstFolder.insert(name, folder);
    } catch (const ESExprError&) {
        // A table that cannot be read names no library.
        return {};
    }
    return table;
}

// The project's table, then the user's.
QStringList FootprintTables(const QString& AProjectFolder) {
    QStringList tables;
    if (!AProjectFolder.isEmpty()) tables << AProjectFolder + QStringLiteral("/fp-lib-table");
    tables << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/kicad/6.0/fp-lib-table");
    return tables;
}

std::vector<TTableLibraries> ReadFootprintTables(const QString& AProjectFolder) {
    std::vector<TTableLibraries> tables;
    for (const QString& table : FootprintTables(AProjectFolder))
        tables.push_back(ReadTable(table, AProjectFolder));
    return tables;
}

bool PlainName(const QString& AName) {
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") &&
           !AName.contains(u'/') && !AName.contains(u'\\') && !AName.contains(QChar(0));
}

// The folder of the nickname: the first table naming it with a folder that is there, else
// the installed library of that name.
QString LibraryFolder(const std::vector<TTableLibraries>& ATables, const QString& ANickname) {
    if (!PlainName(ANickname) || ANickname.startsWith(u'.')) return {};
    for (const TTableLibraries& table : ATables)
        if (const QString folder = table.FirstFolder.value(ANickname);
            !folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString installed =
        QDir(InstalledFootprintFolder()).filePath(ANickname + QStringLiteral(".pretty"));
    return QFileInfo(installed).isDir() ? QDir::cleanPath(installed) : QString();
}

} // namespace

QString InstalledFootprintFolder() {
    const QString named = qEnvironmentVariable("KICAD6_FOOTPRINT_DIR");
    return named.isEmpty() ? QStringLiteral("/usr/share/kicad/footprints") : named;
}

QString KicadFootprintLibraryFolder(const QString& ANickname, const QString& AProjectFolder) {
    if (!PlainName(ANickname) || ANickname.startsWith(u'.')) return {};
    return LibraryFolder(ReadFootprintTables(AProjectFolder), ANickname);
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
    const std::vector<TTableLibraries> tables = ReadFootprintTables(AProjectFolder);
    for (const TTableLibraries& table : tables)
        for (const auto& [name, folder] : table.Libraries)
            // The nickname must lead back to this folder: a name the project's table shadows
            // in the user's table is the project's library.
            if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == wanted &&
                QFileInfo(LibraryFolder(tables, name)).canonicalFilePath() == wanted)
                return name;
    const QFileInfo installed(wanted);
    if (installed.suffix() == QLatin1String("pretty") &&
        QFileInfo(installed.absolutePath()).canonicalFilePath() ==
            QFileInfo(InstalledFootprintFolder()).canonicalFilePath() &&
        QFileInfo(LibraryFolder(tables, installed.completeBaseName())).canonicalFilePath() == wanted)
        return installed.completeBaseName();
    return {};
}

QString KicadFootprintLibraryFolderNamed(const QString& AFolderName, const QString& AProjectFolder) {
    if (!PlainName(AFolderName)) return {};
    const std::vector<TTableLibraries> tables = ReadFootprintTables(AProjectFolder);
    for (const TTableLibraries& table : tables)
        for (const auto& [name, folder] : table.Libraries)
            if (!folder.isEmpty() && QFileInfo(folder).fileName() == AFolderName)
                if (QString found = LibraryFolder(tables, name); !found.isEmpty()) return found;
    return LibraryFolder(tables, QFileInfo(AFolderName).completeBaseName());
}
