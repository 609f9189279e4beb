#include "editors/pcb/PcbFootprintLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/WholeFile.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

// Library table files are small; a larger one is no table.
constexpr qint64 cMaxTableSize = qint64(16) << 20;
constexpr qint64 cMaxFootprintSize = qint64(64) << 20;

QByteArray ReadSmallFile(const QString& APath, qint64 AMaxSize) {
    if (QFileInfo(APath).size() > AMaxSize) return {};
    QByteArray bytes;
    QString error;
    return ReadWholeFile(APath, bytes, error) ? bytes : QByteArray();
}

// "${NAME}" and "$(NAME)" of the uri: the board's folder, the installed libraries' folder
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

// The folder the table gives the library, or empty.
QString LibraryFolder(const QString& ATable, const QString& ALibrary, const QString& AProjectFolder) {
    const QByteArray bytes = ReadSmallFile(ATable, cMaxTableSize);
    if (bytes.isEmpty()) return {};
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "fp_lib_table") return {};
        for (uint32_t lib : d.Children(d.Root()))
            if (d.Head(lib) == "lib" && d.FindText(lib, "name") == ALibrary) {
                const QString type = d.FindText(lib, "type");
                if (!type.isEmpty() && type.compare(QLatin1String("KiCad"), Qt::CaseInsensitive) != 0)
                    return {};
                return ExpandUri(d.FindText(lib, "uri"), AProjectFolder);
            }
    } catch (const ESExprError&) {
        // A table that cannot be read names no library.
    }
    return {};
}

std::optional<TFoundFootprint> FromFolder(const QString& AFolder, const QString& AName) {
    if (AFolder.isEmpty()) return std::nullopt;
    const QString path = QDir(AFolder).filePath(AName + QStringLiteral(".kicad_mod"));
    QByteArray text = ReadSmallFile(path, cMaxFootprintSize);
    if (text.isEmpty()) return std::nullopt;
    return TFoundFootprint{std::move(text), path};
}

} // namespace

QString InstalledFootprintFolder() {
    const QString named = qEnvironmentVariable("KICAD6_FOOTPRINT_DIR");
    return named.isEmpty() ? QStringLiteral("/usr/share/kicad/footprints") : named;
}

std::optional<TFoundFootprint> FindFootprint(const TPcbBoard& Board, const QString& LibraryId) {
    const qsizetype colon = LibraryId.indexOf(u':');
    const QString library = colon < 0 ? QString() : LibraryId.left(colon);
    const QString name = LibraryId.mid(colon + 1);
    // The name is a file of the library's folder and nothing else.
    const bool fileName = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                          !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
    const bool libraryName = !library.isEmpty() && !library.contains(u'/') && !library.contains(u'\\') &&
                             !library.startsWith(u'.');
    if (fileName && libraryName) {
        const QString project = QFileInfo(Board.Path).absolutePath();
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/kicad/6.0");
        for (const QString& table :
             {project + QStringLiteral("/fp-lib-table"), user + QStringLiteral("/fp-lib-table")})
            if (auto found = FromFolder(LibraryFolder(table, library, project), name)) return found;
        if (auto found = FromFolder(
                QDir(InstalledFootprintFolder()).filePath(library + QStringLiteral(".pretty")), name))
            return found;
    }
    // One placed on the board before: its node as the file holds it.
    if (!Board.Tree || name.isEmpty()) return std::nullopt;
    const TSExprDocument& d = *Board.Tree;
    for (const TPcbObject* c : Board.OfKind(eComponentObject)) {
        if (c->Node == cSExprNone) continue;
        const QString id = d.Text(d.Item(c->Node, 1));
        if (id == LibraryId || (library.isEmpty() && c->Pattern == name))
            return TFoundFootprint{QByteArray(d.Raw(c->Node).data(), d.Raw(c->Node).size()), Board.Path};
    }
    return std::nullopt;
}

} // namespace pcb_editor
