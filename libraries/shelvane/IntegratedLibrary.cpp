/*
 * Packs KiCad symbol and footprint files into one zip archive held in memory, and reads such an
 * archive back. Build gathers the sources under their entry names, parses each as a check and
 * returns the archive's bytes. Read applies the same name rule and the same parsers, then keeps
 * the entries' bytes and the symbols for lookup and for Extract. Both fail by throwing
 * EIntLibError, so a caller gets a complete library or none. Most of the care goes into who owns
 * the libzip objects on each way out.
 */
#include "libraries/shelvane/IntegratedLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/util/Rt_SExpression.h"

namespace shelvane {

namespace {

// A library holds at most this many entries, and an entry at most this many bytes: more is
// no library of ours, and reading it would only take the memory away.
constexpr zip_int64_t cMaxEntries = 100000;
// Converted to libzip's unsigned type so that it compares directly with the size an entry states.
constexpr zip_uint64_t cMaxEntryBytes = zip_uint64_t(cMaxWholeFileBytes);

// Turns the reader's false result into an exception that names the path, so callers need not check
// anything.
QByteArray ReadFile(const QString& APath) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(APath, bytes, error)) throw EIntLibError(QStringLiteral("%1: %2").arg(APath, error));
    return bytes;
}

// Runs a parse and rethrows its syntax errors with the file and the place in front, as in
// "R.kicad_sym:12:5: ...". Exceptions of other types pass through unchanged.
template <class F> auto Parsed(const QString& AFile, F&& ARead) {
    try {
        return ARead();
    } catch (const ESExprError& e) {
        throw EIntLibError(
            QStringLiteral("%1:%2:%3: %4").arg(AFile).arg(e.Line()).arg(e.Column()).arg(e.What()));
    }
}

// Closes the archive without writing when Read returns or throws, whichever way it is left.
struct TZip {
    zip_t* Archive = nullptr;
    ~TZip() {
        if (Archive) zip_discard(Archive);
    }
};

} // namespace

// The comparison is case-sensitive and the first match wins. A null string means that there is no
// such property, which the inheritance step in ReadSymbolLibrary relies on.
QString TLibrarySymbol::Property(const QString& AName) const {
    for (const auto& [name, value] : Properties)
        if (name == AName) return value;
    return QString();
}

// Works in two passes: all symbols are read first, then the derived ones are completed, so a base
// may stand later in the file than the symbol that extends it.
std::vector<TLibrarySymbol> ReadSymbolLibrary(const QByteArray& ABytes, const QString& AFile) {
    return Parsed(AFile, [&] {
        const TSExprDocument document(ABytes);
        const uint32_t root = document.Root();
        if (document.Head(root) != "kicad_symbol_lib")
            document.Fail(root, QStringLiteral("a KiCad symbol library"));
        std::vector<TLibrarySymbol> symbols;
        std::map<QString, size_t> byName;
        // Holds indexes instead of pointers, because the vector of symbols may move its contents
        // as it grows.
        std::vector<std::pair<size_t, QString>> extending;
        for (const uint32_t child : document.Children(root)) {
            if (document.Head(child) != "symbol") continue;
            TLibrarySymbol symbol;
            symbol.Name = document.Text(document.Item(child, 1));
            if (symbol.Name.isEmpty()) document.Fail(child, QStringLiteral("a symbol's name"));
            for (const uint32_t item : document.Children(child))
                if (document.Head(item) == "property")
                    symbol.Properties.emplace_back(document.Text(document.Item(item, 1)),
                                                   document.Text(document.Item(item, 2)));
            if (const QString base = document.FindText(child, "extends"); !base.isEmpty())
                extending.emplace_back(symbols.size(), base);
            // The size before the push is the index the symbol is about to get, and its name must
            // be read before the move. If a name occurs twice, the first symbol keeps it.
            byName.emplace(symbol.Name, symbols.size());
            symbols.push_back(std::move(symbol));
        }
        // A derived symbol takes the properties it does not set from the one it extends.
        for (const auto& [index, base] : extending) {
            const auto found = byName.find(base);
            // A base that is not in this file is no error; the symbol keeps just its own
            // properties.
            if (found == byName.end()) continue;
            // Taken as a copy because a symbol that names itself as its base would otherwise add
            // to the list being walked.
            const std::vector<std::pair<QString, QString>> inherited = symbols[found->second].Properties;
            // If the base has Value "R" and Footprint "X" and the derived symbol sets Value "10k",
            // only Footprint is added. The test is for null and not for empty, so a property set
            // to an empty, non-null text is not replaced.
            for (const auto& [name, value] : inherited)
                if (symbols[index].Property(name).isNull())
                    symbols[index].Properties.emplace_back(name, value);
        }
        return symbols;
    });
}

// Accepts "module" as well, the word older KiCad footprint files begin with. Read and Build call
// this for its errors and ignore the name.
QString ReadFootprintName(const QByteArray& ABytes, const QString& AFile) {
    return Parsed(AFile, [&] {
        const TSExprDocument document(ABytes);
        const uint32_t root = document.Root();
        if (document.Head(root) != "footprint" && document.Head(root) != "module")
            document.Fail(root, QStringLiteral("a KiCad footprint"));
        const QString name = document.Text(document.Item(root, 1));
        if (name.isEmpty()) document.Fail(root, QStringLiteral("a footprint's name"));
        return name;
    });
}

// Accepts two shapes: "R.kicad_sym" at the top, or "Res.pretty/R0603.kicad_mod" one folder down.
// Anything deeper, or with other endings, is refused. Extract joins these names to a folder path,
// so this rule is what keeps its files below that folder.
bool IsLibraryEntryName(const QString& AName) {
    const QStringList parts = AName.split(u'/');
    // Refuses parts that would change the path's meaning: empty ones, as from a leading slash, the
    // dot folders, and those with a backslash or colon, which Windows reads as a separator or a
    // drive. "../R.kicad_sym" fails here because of its first part.
    const auto plain = [](const QString& APart) {
        return !APart.isEmpty() && APart != QLatin1String(".") && APart != QLatin1String("..") &&
               !APart.contains(u'\\') && !APart.contains(u':');
    };
    if (parts.size() == 1) return plain(parts[0]) && parts[0].endsWith(QLatin1String(".kicad_sym"));
    return parts.size() == 2 && plain(parts[0]) && plain(parts[1]) &&
           parts[0].endsWith(QLatin1String(".pretty")) && parts[1].endsWith(QLatin1String(".kicad_mod"));
}

// Reads the whole archive into memory and checks every file entry; a single bad one makes the
// whole read fail.
TIntegratedLibrary TIntegratedLibrary::Read(const QString& APath) {
    const QByteArray bytes = ReadFile(APath);
    TIntegratedLibrary library;
    zip_error_t error;
    zip_error_init(&error);
    // The source only points into bytes and does not own them. They are declared before the
    // archive, so they are destroyed after it.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    TZip zip;
    // Once opened, the archive owns the source; if opening fails, the source is still ours and is
    // freed below. The consistency flag makes libzip apply stricter checks while opening.
    zip.Archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    // The message is copied before the error object is cleaned up, as its text may belong to that
    // object.
    const QString why = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (!zip.Archive) {
        if (source) zip_source_free(source);
        throw EIntLibError(QStringLiteral("%1 is no integrated library (%2).").arg(APath, why));
    }
    const zip_int64_t count = zip_get_num_entries(zip.Archive, 0);
    if (count > cMaxEntries)
        throw EIntLibError(QStringLiteral("%1 holds too many entries (%2).").arg(APath).arg(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.Archive, zip_uint64_t(i), 0, &stat) != 0)
            throw EIntLibError(QStringLiteral("%1: entry %2 cannot be read.").arg(APath).arg(i));
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(u'/')) continue; // a folder's own entry
        if (!IsLibraryEntryName(name))
            throw EIntLibError(
                QStringLiteral("%1: the entry \"%2\" is no library file of it.").arg(APath, name));
        // Checked before the buffer is allocated, since the size comes from the archive itself.
        if (stat.size > cMaxEntryBytes)
            throw EIntLibError(QStringLiteral("%1: the entry \"%2\" is too large.").arg(APath, name));
        QByteArray entry(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(zip.Archive, zip_uint64_t(i), 0);
        // Anything but the full stated size counts as a failure. The file is closed before the
        // result is looked at, so the throw leaves nothing open.
        const bool read = file && zip_fread(file, entry.data(), stat.size) == zip_int64_t(stat.size);
        if (file) zip_fclose(file);
        if (!read)
            throw EIntLibError(QStringLiteral("%1: the entry \"%2\" cannot be read.").arg(APath, name));
        if (name.endsWith(QLatin1String(".kicad_sym"))) {
            // The two lists grow together: the source at an index names the entry that the symbol
            // at that index came from.
            for (TLibrarySymbol& symbol : ReadSymbolLibrary(entry, APath + u'/' + name)) {
                library.FSymbols.push_back(std::move(symbol));
                library.FSymbolSources << name;
            }
        } else {
            ReadFootprintName(entry, APath + u'/' + name);
        }
        library.FEntries << name;
        // The bytes are moved only now because the parsers above still needed them. FEntries keeps
        // the archive's order, while FBytes finds an entry by its name.
        library.FBytes.emplace(name, std::move(entry));
    }
    return library;
}

// Collects and checks all the sources before any libzip object is made, so the throws in that part
// have nothing to release.
QByteArray TIntegratedLibrary::Build(const QStringList& ASources) {
    // Entry name and bytes of each source file, in order, each once.
    std::vector<std::pair<QString, QByteArray>> entries;
    QStringList names;
    const auto add = [&](const QString& AName, const QString& APath) {
        // The first file to claim an entry name keeps it. With a/R.kicad_sym and b/R.kicad_sym the
        // second is skipped without being read.
        if (names.contains(AName)) return;
        const QByteArray bytes = ReadFile(APath);
        // Parsed for the errors alone, so that a broken source stops the build and is reported
        // with its own path.
        if (AName.endsWith(QLatin1String(".kicad_sym")))
            ReadSymbolLibrary(bytes, APath);
        else
            ReadFootprintName(bytes, APath);
        names << AName;
        entries.emplace_back(AName, bytes);
    };
    for (const QString& source : ASources) {
        const QFileInfo info(source);
        if (info.isDir() && info.fileName().endsWith(QLatin1String(".pretty"))) {
            // Sorted by name, so the same folder gives its entries in the same order each time.
            // Files with other endings are passed over.
            for (const QFileInfo& footprint :
                 QDir(source).entryInfoList({QStringLiteral("*.kicad_mod")}, QDir::Files, QDir::Name))
                add(info.fileName() + u'/' + footprint.fileName(), footprint.absoluteFilePath());
        } else if (info.fileName().endsWith(QLatin1String(".kicad_sym"))) {
            add(info.fileName(), info.absoluteFilePath());
        } else if (info.fileName().endsWith(QLatin1String(".kicad_mod"))) {
            // A single footprint is filed under the folder it lies in: "parts/R.kicad_mod" becomes
            // "parts.pretty/R.kicad_mod", while a folder already ending in ".pretty" keeps its
            // name.
            const QString folder = info.absoluteDir().dirName();
            add((folder.endsWith(QLatin1String(".pretty")) ? folder : folder + QStringLiteral(".pretty")) +
                    u'/' + info.fileName(),
                info.absoluteFilePath());
        } else {
            throw EIntLibError(QStringLiteral("%1 is no KiCad symbol or footprint library.").arg(source));
        }
    }
    // Also reached when the sources were only footprint folders with no footprints in them.
    if (entries.empty()) throw EIntLibError(QStringLiteral("There are no source libraries to compile."));
    // The same rule Read applies, so a name it would refuse is never packed. A file called
    // "a:b.kicad_sym", possible on some systems, stops here.
    for (const QString& name : names)
        if (!IsLibraryEntryName(name))
            throw EIntLibError(
                QStringLiteral("The library file name \"%1\" cannot be kept in a library.").arg(name));

    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that libzip writes the finished archive into, so no temporary file is
    // needed.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (target) zip_source_free(target);
        throw EIntLibError(QStringLiteral("An integrated library cannot be made."));
    }
    // The target outlives the archive's close, when its bytes are taken.
    zip_source_keep(target);
    bool added = true;
    for (const auto& [name, bytes] : entries) {
        // The bytes are not copied; libzip reads them during zip_close, so entries has to stay
        // alive and unchanged until then. Once added, the data source belongs to the archive, and
        // only after a failure is it freed here.
        zip_source_t* data = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data || zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            if (data) zip_source_free(data);
            added = false;
            break;
        }
    }
    // The archive is actually written by zip_close. If that fails the archive is still open, so
    // discarding it is right both here and when an entry could not be added.
    if (!added || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        throw EIntLibError(QStringLiteral("An integrated library cannot be made."));
    }
    QByteArray data;
    zip_stat_t stat;
    // The size is known only after the close, and the source must be opened before it can be read.
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        data.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(target, data.data(), stat.size);
        zip_source_close(target);
        // Clearing brings a read error to the same test as a failed stat or open: empty data means
        // failure.
        if (got < 0) data.clear();
    }
    zip_source_free(target);
    if (data.isEmpty()) throw EIntLibError(QStringLiteral("An integrated library cannot be made."));
    return data;
}

// The reference points into the library and is valid only while the library lives. Unlike
// FootprintEntry, an unknown name throws.
const QByteArray& TIntegratedLibrary::Bytes(const QString& AEntry) const {
    const auto found = FBytes.find(AEntry);
    if (found == FBytes.end()) throw EIntLibError(QStringLiteral("The library holds no \"%1\".").arg(AEntry));
    return found->second;
}

// "Res" and "R0603" look for "Res.pretty/R0603.kicad_mod". Returns a null string when nothing
// fits, so the caller has to check before passing the result to Bytes.
QString TIntegratedLibrary::FootprintEntry(const QString& ALibrary, const QString& AName) const {
    const QString entry = ALibrary + QStringLiteral(".pretty/") + AName + QStringLiteral(".kicad_mod");
    if (FBytes.count(entry)) return entry;
    // Without a library's name any footprint library of the package may hold it.
    if (ALibrary.isEmpty())
        for (const QString& name : FEntries)
            if (name.endsWith(u'/' + AName + QStringLiteral(".kicad_mod"))) return name;
    return QString();
}

// Writes each entry below the folder, which is created if needed. If it throws partway, the files
// written before that remain.
void TIntegratedLibrary::Extract(const QString& AFolder) const {
    if (!QDir().mkpath(AFolder))
        throw EIntLibError(QStringLiteral("The folder %1 cannot be made.").arg(AFolder));
    for (const QString& name : FEntries) {
        const QString path = AFolder + u'/' + name;
        // Only footprints have a slash in their entry name and need a subfolder; symbol libraries
        // go straight into the folder.
        if (name.contains(u'/') && !QDir().mkpath(QFileInfo(path).absolutePath()))
            throw EIntLibError(
                QStringLiteral("The folder %1 cannot be made.").arg(QFileInfo(path).absolutePath()));
        SaveFileAtomically(path, FBytes.at(name));
    }
}

} // namespace shelvane
