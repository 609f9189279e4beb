/*
 * Keeps an SQLite table of the devices offered by the driver modules (.kvo files) of one folder,
 * so that lookups by device, family, vendor, type or id code load no module. Construction may seed
 * the working database from the shipped one, then opens and refreshes it, falling back to an
 * in-memory database when the file is unusable. A refresh compares file times and checksums with
 * the stored ones, and a rebuild loads the changed modules and rewrites their rows in one
 * transaction. Lookups query the same connection, and refreshes empty the memo of device paths.
 */
#include "chainwarden/KorvoCache.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include "chainwarden/JTagPinferryPorts.h"
#include "chainwarden/Rt_MD5.h"
#include "platform/AtomicFile.h"
#include "platform/Modules.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/util/RT_Dates.h"

namespace chainwarden {

namespace {

// Device is the primary key and ignores case, so a REPLACE for a name that another module already
// holds takes the row over instead of adding a second. Path holds the bare file name of the
// module, which keeps the rows valid when the database is copied to another place.
constexpr char cCreateKorvoCache[] =
    "CREATE TABLE tblKorvoCache ([Path]         VARCHAR (255) COLLATE NOCASE,[Vendor]       VARCHAR (255) "
    "COLLATE NOCASE,[Family]       VARCHAR (255) COLLATE NOCASE,[Device]       VARCHAR (255) PRIMARY KEY "
    "COLLATE NOCASE,[Display]      VARCHAR (255) COLLATE NOCASE,[Type]         VARCHAR (255) COLLATE "
    "NOCASE,[IdCode]       INTEGER NULL,[MaskedIdCode] INTEGER NULL);";
// One row per module that was read, keyed by bare file name. A module without a row here counts as
// changed.
constexpr char cCreateModuleFileTime[] =
    "CREATE TABLE tblModuleFileTime ([Path]       VARCHAR (255) PRIMARY KEY COLLATE NOCASE,[FileTime]   "
    "INTEGER NULL,[Checksum]   VARCHAR (255) NULL COLLATE NOCASE);";
// Only the row with ID 1 is used; its Version decides whether a shipped database replaces the
// working one.
constexpr char cCreateSystemInfo[] =
    "CREATE TABLE tblSystemInfo ([ID]      INTEGER PRIMARY KEY,[Version] VARCHAR (255));";
constexpr char cDatabaseFileName[] = "KorvoCache.db";
// One hour in the packed time word: a time-zone shift of the file system, not a change.
constexpr int64_t cOneHour = 2048;

using TGetKorvoDriverCount = HRESULT (*)(int32_t* Count);
using TGetKorvoDriver = HRESULT (*)(int32_t Index, IKorvoDriver** Driver);

// SQLite leaves the handle null when it cannot even allocate the connection, so a null Db stands
// for lack of memory.
QString ErrorText(sqlite3* Db) {
    return Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : QStringLiteral("out of memory");
}

// One prepared statement with text parameters bound by position; finalised when it goes.
class TStatement {
public:
    // When preparing fails the constructor throws and the destructor does not run; nothing leaks,
    // because SQLite sets the statement to null on an error. FSql is still empty at that point,
    // which is why Fail takes the text as a parameter.
    TStatement(sqlite3* Db, const QString& Sql)
        : FDb(Db) {
        const QByteArray sql = Sql.toUtf8();
        if (sqlite3_prepare_v2(Db, sql.constData(), int(sql.size()), &FStatement, nullptr) != SQLITE_OK)
            Fail(Sql);
        FSql = Sql;
    }
    // Must run before the connection is closed: sqlite3_close refuses while a statement is left.
    // Finalising null does nothing.
    ~TStatement() { sqlite3_finalize(FStatement); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // Index counts from 1. SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed
    // because the UTF-8 buffer dies when this method returns.
    void BindText(int Index, const QString& Value) {
        const QByteArray text = Value.toUtf8();
        if (sqlite3_bind_text(FStatement, Index, text.constData(), int(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(FSql);
    }
    void BindBlob(int Index, const QByteArray& Value) {
        if (sqlite3_bind_blob(FStatement, Index, Value.constData(), int(Value.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(FSql);
    }
    void BindInteger(int Index, int64_t Value) {
        if (sqlite3_bind_int64(FStatement, Index, Value) != SQLITE_OK) Fail(FSql);
    }
    // True while there is a row.
    bool Step() {
        // Statements that return no rows, such as DELETE or REPLACE, also run through here: they
        // end with SQLITE_DONE, and their callers ignore the false.
        const int rc = sqlite3_step(FStatement);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail(FSql);
        return false;
    }
    // Needed before a statement is bound again, since SQLite refuses to bind one that is in the
    // middle of its rows. The reset alone would keep the old parameter values. Its result is
    // ignored because Step has already thrown for the same error.
    void Reset() {
        sqlite3_reset(FStatement);
        sqlite3_clear_bindings(FStatement);
    }
    // The pointer holds only until the next step or reset, so the text is copied here. SQLite
    // turns an integer column into decimal text, which the readers of FileTime and the id codes
    // rely on. NULL gives an empty string.
    QString Text(int Column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, Column));
        return text ? QString::fromUtf8(text) : QString();
    }
    // The column's bytes as stored, whatever they encode.
    QByteArray Blob(int Column) const {
        // The blob is asked for before its length, as the length belongs to the form the column
        // was last converted to. SQLite answers null for a blob of no bytes, which becomes an
        // empty array.
        const void* bytes = sqlite3_column_blob(FStatement, Column);
        return bytes ? QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(FStatement, Column))
                     : QByteArray();
    }

private:
    // The mask cuts an extended result code down to its primary one, which CorruptionError
    // compares: 267, a special case of SQLITE_CORRUPT, becomes 267 & 0xFF = 11, SQLITE_CORRUPT
    // itself.
    [[noreturn]] void Fail(const QString& Sql) const {
        throw EKorvoCacheError(
            QStringLiteral("Device cache database error in \"%1\": %2").arg(Sql, ErrorText(FDb)),
            sqlite3_errcode(FDb) & 0xFF);
    }

    sqlite3* FDb;
    sqlite3_stmt* FStatement = nullptr;
    QString FSql;
};

// For SQL without parameters or wanted rows. SQLite allocates the message, so it is copied into
// the exception text before being freed; freeing null is harmless.
void Execute(sqlite3* Db, const char* Sql) {
    char* message = nullptr;
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : ErrorText(Db);
        sqlite3_free(message);
        throw EKorvoCacheError(
            QStringLiteral("Device cache database error in \"%1\": %2").arg(QLatin1String(Sql), text),
            sqlite3_errcode(Db) & 0xFF);
    }
}

// The comparison with the stored name respects case, so Name must be spelled as in the CREATE
// statement.
bool HasTable(sqlite3* Db, const char* Name) {
    TStatement statement(Db,
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.BindText(1, QLatin1String(Name));
    return statement.Step();
}

// The Version of row 1 of the database's system table; empty when there is none or the
// file is no database.
QString DatabaseVersion(const QString& Path) {
    sqlite3* db = nullptr;
    QString version;
    // Read-only and without the create flag, so asking for the version never leaves a new empty
    // file behind.
    if (sqlite3_open_v2(Path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        try {
            // Lives inside the try block so that it is finalised before the connection is closed
            // below.
            TStatement statement(db, QStringLiteral("SELECT Version FROM tblsystemInfo WHERE ID = 1"));
            if (statement.Step()) version = statement.Text(0);
        } catch (const EKorvoCacheError&) {
            // No such table, or a damaged file: no version.
        }
    }
    // Also needed after a failed open, which usually still hands out a handle.
    sqlite3_close(db);
    return version;
}

// The packed file time of the module as the cache stores it.
int64_t ModuleFileTime(const QString& Path) {
    return GetFileTimeAndConvert(Path, eFTT_Modified, eTZC_UTC);
}

// PROC, SPROC, GPROC first; the maker's own non-processor devices are Other.
QString DeviceKind(IKorvoDriver& Driver) {
    // The first match wins: a driver that supports both PROC and FPGA is a PROC. The maker's own
    // device that supports only FPGA is Other, because the vendor test comes before the second
    // list. The QByteArray gives Supports a writable copy of the literal.
    for (const char* kind : {"PROC", "SPROC", "GPROC"}) {
        QByteArray action(kind);
        if (Driver.Supports(action.data())) return QLatin1String(kind);
    }
    if (Driver.GetVendorName().compare(QLatin1String("Varnox"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Other");
    for (const char* kind : {"FPGA", "CPLD", "PROM"}) {
        QByteArray action(kind);
        if (Driver.Supports(action.data())) return QLatin1String(kind);
    }
    return QStringLiteral("Other");
}

// The module's MD5 text; empty, with a warning, when the file cannot be read, so that an
// unreadable module counts as changed and loses its rows instead of stopping the refresh.
QString ModuleChecksum(const QString& Path) {
    try {
        return MD5FileDigestText(Path);
    } catch (const EFileError& error) {
        qWarning("%s", qPrintable(error.Message()));
        return QString();
    }
}

// Only these two codes let the constructor delete the working file. Other errors, such as a locked
// or unwritable file, say nothing about its content, so the file is kept.
bool CorruptionError(const EKorvoCacheError& Error) {
    return Error.Code() == SQLITE_CORRUPT || Error.Code() == SQLITE_NOTADB;
}

} // namespace

QString ProductVersionFromInstallText(const QString& Text) {
    static const QRegularExpression labelled(
        QStringLiteral(R"((Version).(\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,9}\b))"));
    static const QRegularExpression bare(QStringLiteral(R"((\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,9}\b))"));
    const QRegularExpressionMatch label = labelled.match(Text);
    if (!label.hasMatch()) return QString();
    const QRegularExpressionMatch version = bare.match(Text);
    return version.hasMatch() && version.capturedStart() > label.capturedStart() ? version.captured()
                                                                                 : QString();
}

QString ProductVersion() {
    QString version;
    if (const InterfacePtr<IClient> client = Client()) {
        if (const InterfacePtr<IServerRecord> record =
                client->GetServerRecordByName(QStringLiteral("Client")))
            version = record->GetVersion().remove(QStringLiteral("Version "));
    }
    // Reached without a client, without its record or with an empty version there. If the install
    // text cannot be read either, the result stays empty, which CompareVersions ranks below every
    // real version.
    if (version.isEmpty()) {
        QByteArray install;
        QString error;
        // The file name is appended as it is, so the folder text has to end with a separator.
        if (ReadWholeFile(SpecialFolder_VarnoxDraftmere() + QStringLiteral("jkw.ins"), install, error))
            version = ProductVersionFromInstallText(QString::fromUtf8(install));
    }
    return version;
}

// Answers -1, 0 or 1, comparing part by part as numbers, so "10.2" is older than "10.10". Missing
// parts count as 0, which makes "10.2" equal to "10.2.0". A number sorts before a part that is no
// number, and two such parts compare as text.
int CompareVersions(const QString& A, const QString& B) {
    // No version at all is older than any.
    if (A.trimmed().isEmpty() || B.trimmed().isEmpty())
        return int(!A.trimmed().isEmpty()) - int(!B.trimmed().isEmpty());
    const QStringList a = A.trimmed().split(QLatin1Char('.'));
    const QStringList b = B.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i, QStringLiteral("0")), y = b.value(i, QStringLiteral("0"));
        bool xNumber = false, yNumber = false;
        const qulonglong xv = x.toULongLong(&xNumber), yv = y.toULongLong(&yNumber);
        if (xNumber && yNumber) {
            if (xv != yv) return xv < yv ? -1 : 1;
        } else if (xNumber != yNumber) {
            return xNumber ? -1 : 1;
        } else if (const int c = x.compare(y); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

// The name order matters to Rebuild: when several changed modules offer the same device, the last
// one read keeps it. Subfolders are not searched.
QStringList FindModules(const QString& Folder) {
    QStringList paths;
    // An empty path would make QDir list the current directory.
    if (Folder.isEmpty()) return paths;
    const QDir dir(Folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (entry.suffix().compare(QLatin1String("kvo"), Qt::CaseInsensitive) == 0)
            paths << entry.absoluteFilePath();
    return paths;
}

TKorvoCacheSettings DefaultKorvoCacheSettings() {
    TKorvoCacheSettings settings;
    settings.ModuleFolder = ChainwardenFolder();
    settings.ShippedDatabase = QDir(settings.ModuleFolder).filePath(QLatin1String(cDatabaseFileName));
    settings.WorkingDatabase =
        QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QLatin1String(cDatabaseFileName));
    settings.UseShippedCopy = bool(Client());
    settings.ProductVersion = ProductVersion();
    return settings;
}

// Makes up to three attempts: the working file as it is, the same file created anew if it was
// damaged, and a database in memory. An error in the last attempt reaches the caller.
TModulePathLookupCache::TModulePathLookupCache(TKorvoCacheSettings Settings)
    : FSettings(std::move(Settings)) {
    // Has to come before Open, as it may replace the file that Open then uses.
    if (FSettings.UseShippedCopy) SeedWorkingCopy();
    try {
        Open(FSettings.WorkingDatabase);
        // Belongs in the same try block as Open: SQLite reads the file only when the first
        // statement runs, so a file that is no database is noticed here and not on opening.
        Refresh();
        return;
    } catch (const EKorvoCacheError& error) {
        if (CorruptionError(error)) {
            qWarning("%s; the damaged file %s is rebuilt from the driver modules.",
                     qPrintable(error.Message()), qPrintable(FSettings.WorkingDatabase));
            // The connection must let go of the file before it is removed; otherwise Windows
            // refuses the removal, and elsewhere the handle would go on using the removed file.
            Close();
            try {
                QFile::remove(FSettings.WorkingDatabase);
                Open(FSettings.WorkingDatabase);
                Refresh();
                return;
            } catch (const EKorvoCacheError& again) {
                qWarning("%s", qPrintable(again.Message()));
            }
        } else {
            qWarning("%s", qPrintable(error.Message()));
        }
    }
    qWarning("The device cache database %s cannot be used; the device list is read from the driver modules.",
             qPrintable(FSettings.WorkingDatabase));
    Close();
    // Set before Refresh because Rebuild tests it. The new database has no tables, so every module
    // counts as changed and is read; the names noted by the failed attempts are cleared first so
    // that they are not listed twice.
    FInMemory = true;
    FRebuilt.clear();
    Open(QStringLiteral(":memory:"));
    Refresh();
}

TModulePathLookupCache::~TModulePathLookupCache() {
    Close();
}

// Even a failed open can store a handle in FDatabase, so Close has to be called before the next
// Open or that handle is lost.
void TModulePathLookupCache::Open(const QString& Path) {
    FModulePathOfDevice.clear();
    FDatabasePath = Path;
    if (sqlite3_open_v2(Path.toUtf8().constData(), &FDatabase, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw EKorvoCacheError(QStringLiteral("The device cache database %1 cannot be opened: %2")
                                   .arg(Path, ErrorText(FDatabase)));
}

// Can be called repeatedly, since closing null does nothing. It relies on no TStatement being
// alive, which holds because the methods keep them as locals.
void TModulePathLookupCache::Close() {
    FModulePathOfDevice.clear();
    sqlite3_close(FDatabase);
    FDatabase = nullptr;
}

void TModulePathLookupCache::SeedWorkingCopy() {
    const QString& shipped = FSettings.ShippedDatabase;
    const QString& working = FSettings.WorkingDatabase;
    if (shipped.isEmpty() || !QFileInfo::exists(shipped)) return;
    if (QFileInfo::exists(working) &&
        CompareVersions(DatabaseVersion(shipped), DatabaseVersion(working)) <= 0)
        return;
    // A failed copy leaves the working copy as it is (or lets it be created empty).
    QByteArray source;
    QString error;
    if (!ReadWholeFile(shipped, source, error)) {
        qWarning("The shipped device cache database cannot be read: %s", qPrintable(error));
        return;
    }
    try {
        QDir().mkpath(QFileInfo(working).absolutePath());
        SaveFileAtomically(working, source);
    } catch (const Exception& error) {
        qWarning("The shipped device cache database cannot be copied: %s", qPrintable(error.Message()));
    }
}

// Expects a bare file name. QDir returns an absolute path unchanged, so a name of that kind would
// leave the module folder; FindChangedModules therefore drops rows whose Path contains a slash or
// backslash.
QString TModulePathLookupCache::ModuleFile(const QString& Name) const {
    return QDir(FSettings.ModuleFolder).filePath(Name);
}

void TModulePathLookupCache::Refresh() {
    FModulePathOfDevice.clear();
    if (!HasTable(FDatabase, "tblKorvoCache")) Execute(FDatabase, cCreateKorvoCache);
    if (!HasTable(FDatabase, "tblModuleFileTime")) Execute(FDatabase, cCreateModuleFileTime);
    if (!HasTable(FDatabase, "tblSystemInfo")) Execute(FDatabase, cCreateSystemInfo);
    const QStringList changed = FindChangedModules();
    // Dropped devices alone are reason enough: the module that held them is gone, but an unchanged
    // one may offer the same names. Rebuild then runs with an empty list.
    if (!changed.isEmpty() || !FDroppedDevices.isEmpty()) Rebuild(changed);
}

// Sorts the modules from cheap test to dear. No stored row means changed; the same time, or one
// exactly an hour off, means unchanged without reading the file; otherwise the checksum decides.
// It also deletes rows whose module is gone and collects their device names in FDroppedDevices for
// Rebuild.
QStringList TModulePathLookupCache::FindChangedModules() {
    QStringList names;
    for (const QString& path : FindModules(FSettings.ModuleFolder))
        names << QFileInfo(path).fileName();
    QStringList changed, timeOnly;
    TStatement lookup(FDatabase,
                      QStringLiteral("SELECT FileTime, Checksum FROM tblModuleFileTime WHERE Path = ?"));
    for (const QString& name : names) {
        lookup.Reset();
        lookup.BindText(1, name);
        if (!lookup.Step()) {
            changed << name;
            continue;
        }
        const int64_t stored = lookup.Text(0).toLongLong();
        const int64_t current = ModuleFileTime(ModuleFile(name));
        if (stored == current || std::abs(stored - current) == cOneHour) continue;
        const QString checksum = ModuleChecksum(ModuleFile(name));
        // The test for an empty checksum matters: an unreadable module may have been stored with
        // an empty checksum too, and two empty ones would pass for equal content.
        if (!checksum.isEmpty() && lookup.Text(1).compare(checksum, Qt::CaseInsensitive) == 0)
            timeOnly << name;
        else
            changed << name;
    }
    // Stores the new times so that the next refresh need not compute these checksums again.
    if (!timeOnly.isEmpty()) WriteFileTimes(timeOnly);
    // A row must name a module of the folder: a path that leads elsewhere is dropped like a
    // module that went, so the cache never has a library outside the folder loaded. Paths are
    // judged and dropped by their stored bytes: bytes that are no UTF-8 would read as other
    // text, which names no row to drop and a file the check never saw.
    std::vector<QByteArray> drop;
    {
        // As blobs, DISTINCT compares exact bytes; as text, the column's collation would merge
        // paths that differ only in case.
        TStatement paths(FDatabase, QStringLiteral("SELECT DISTINCT CAST(Path AS BLOB) FROM tblKorvoCache"));
        while (paths.Step()) {
            const QByteArray stored = paths.Blob(0);
            const QString path = QString::fromUtf8(stored);
            // Encoding the text again exposes bytes that are no UTF-8: a stored 0xFF reads as
            // U+FFFD, which encodes as the three bytes EF BF BD and so differs from what was
            // stored.
            const bool fileName = !path.isEmpty() && path.toUtf8() == stored && path != u"." &&
                                  path != u".." && !path.contains(u'/') && !path.contains(u'\\') &&
                                  !path.contains(QChar(0));
            // Only collected here; the deletes wait until this query is finished, so the table
            // does not change while it is being walked.
            if (!(fileName && QFileInfo::exists(ModuleFile(path)))) drop.push_back(stored);
        }
    }
    TStatement devices(FDatabase,
                       QStringLiteral("SELECT Device FROM tblKorvoCache WHERE CAST(Path AS BLOB) = ?"));
    TStatement remove(FDatabase, QStringLiteral("DELETE FROM tblKorvoCache WHERE CAST(Path AS BLOB) = ?"));
    for (const QByteArray& stored : drop) {
        devices.Reset();
        devices.BindBlob(1, stored);
        // The device names must be read before the delete, which takes them away.
        while (devices.Step())
            FDroppedDevices << devices.Text(0);
        remove.Reset();
        remove.BindBlob(1, stored);
        remove.Step();
    }
    return changed;
}

// Calls Row for each driver of the module; the driver is destroyed right after, so Row must not
// keep it. False means only that the library did not load. A module that lacks the two exports, or
// whose count fails, counts as read with no devices and is not tried again until it changes.
bool TModulePathLookupCache::ReadModule(const QString& Name, const std::function<void(IKorvoDriver&)>& Row) {
    const HMODULE module = LoadLibrary(ModuleFile(Name));
    if (!module) {
        qWarning("The driver module %s cannot be loaded: %s", qPrintable(ModuleFile(Name)),
                 qPrintable(LastModuleError()));
        return false;
    }
    FRebuilt << Name;
    // Created with the first module that loads. The total is at least 1 because a rebuild caused
    // by dropped devices alone has no modules to count.
    if (!FProgress && FSettings.Progress) FProgress = FSettings.Progress(std::max(FModulesToRead, 1));
    if (FProgress) FProgress->ModuleStarted(Name);
    const auto count = reinterpret_cast<TGetKorvoDriverCount>(GetProcAddress(module, "GetKorvoDriverCount"));
    const auto make = reinterpret_cast<TGetKorvoDriver>(GetProcAddress(module, "GetKorvoDriver"));
    int32_t n = 0;
    if (count && make && count(&n) != S_OK) n = 0;
    try {
        for (int32_t i = 0; count && make && i < n; ++i) {
            IKorvoDriver* driver = nullptr;
            if (make(i, &driver) != S_OK || !driver) continue;
            // The driver is destroyed on each way out: after success, after a failed identity
            // call, and before any other exception travels on. This must happen before
            // FreeLibrary, since the driver's code lies in the module.
            try {
                if (FProgress) FProgress->DriverRead(Name, driver->GetFamilyName());
                Row(*driver);
            } catch (const ESafecallException&) {
                // A driver that fails to tell its identity is left out.
            } catch (...) {
                DestroyKorvoDriver(driver);
                throw;
            }
            DestroyKorvoDriver(driver);
        }
    } catch (...) {
        FreeLibrary(module);
        throw;
    }
    FreeLibrary(module);
    return true;
}

// Replaces the rows of the modules in Names, then looks for new owners of the device names that
// were lost. The rows change together or not at all; file times, version and compaction follow
// once they are committed.
void TModulePathLookupCache::Rebuild(const QStringList& Names) {
    FModulePathOfDevice.clear();
    // The watcher goes with the rebuild, however it ends.
    FModulesToRead = int32_t(Names.size());
    const auto endProgress = qScopeGuard([&] { FProgress.reset(); });
    QStringList unloadable;
    // Stands outside the try block, as a failed BEGIN leaves nothing to roll back.
    Execute(FDatabase, "BEGIN");
    try {
        // The statements are declared inside the try block so that they are finalised before the
        // ROLLBACK in the handler, and before VACUUM on success.
        TStatement insert(FDatabase,
                          QStringLiteral("REPLACE  INTO tblKorvoCache(Path, Vendor, Family, Device, Display, "
                                         "Type, IdCode, MaskedIdCode) VALUES(?,?,?,?,?,?,?,?); "));
        TStatement remove(FDatabase, QStringLiteral("DELETE FROM tblKorvoCache WHERE Path = ?"));
        TStatement owner(FDatabase, QStringLiteral("SELECT Path FROM tblKorvoCache WHERE Device = ?"));
        const auto ownerOf = [&](const QString& Device) {
            owner.Reset();
            owner.BindText(1, Device);
            const QString path = owner.Step() ? owner.Text(0) : QString();
            // Ends the read after the path has been copied, so the query does not stay open while
            // the table is being written.
            owner.Reset();
            return path;
        };
        const auto write = [&](const QString& Name, IKorvoDriver& Driver) {
            const uint32_t idCode = Driver.GetIdCode();
            const QStringList texts = {Name,
                                       Driver.GetVendorName(),
                                       Driver.GetFamilyName(),
                                       Driver.GetDeviceName(),
                                       Driver.GetDeviceDisplayName(),
                                       DeviceKind(Driver)};
            // One row per device name: the module rebuilt last holds it.
            const QString previous = ownerOf(texts[3]);
            if (!previous.isEmpty() && previous.compare(Name, Qt::CaseInsensitive) != 0)
                qWarning("The device %s is offered by the driver modules %s and %s; %s is used.",
                         qPrintable(texts[3]), qPrintable(previous), qPrintable(Name), qPrintable(Name));
            insert.Reset();
            for (int k = 0; k < texts.size(); ++k)
                insert.BindText(k + 1, texts[k]);
            // Stored as a signed number: 0x80000001 becomes -2147483647. The lookups by masked
            // code cast in the same way, and CachedInfo reads the text with toInt, which would
            // give 0 for the unsigned 2147483649.
            insert.BindInteger(7, int32_t(idCode));
            insert.BindInteger(8, int32_t(GetMaskedIdCode(idCode)));
            insert.Step();
        };
        QStringList dropped = FDroppedDevices;
        for (const QString& name : Names) {
            // Noted before the delete below, because these names may not come back with the new
            // module.
            dropped << Column(QStringLiteral("SELECT Device FROM tblKorvoCache WHERE Path = ?"), {name});
            remove.Reset();
            remove.BindText(1, name);
            remove.Step();
            // The old rows are gone by now, so a module that no longer loads offers no devices
            // until a later refresh can read it.
            if (!ReadModule(name, [&](IKorvoDriver& driver) { write(name, driver); })) unloadable << name;
        }
        // Names that went with a changed or removed module may still be offered by one that
        // did not change: those modules are read for exactly these names.
        QStringList vanished;
        // Runs after all changed modules were read, so a device that moved from one of them to
        // another already has an owner and is left out.
        for (const QString& device : dropped)
            if (ownerOf(device).isEmpty() && !vanished.contains(device, Qt::CaseInsensitive))
                vanished << device;
        for (const QString& path : FindModules(FSettings.ModuleFolder)) {
            const QString name = QFileInfo(path).fileName();
            if (vanished.isEmpty()) break;
            if (Names.contains(name)) continue;
            ReadModule(name, [&](IKorvoDriver& driver) {
                const QString device = driver.GetDeviceName();
                // The owner is checked again so that the first unchanged module, in name order,
                // keeps the device and later ones do not replace it. The write also skips names
                // that were not lost, leaving their present owners alone.
                if (!vanished.contains(device, Qt::CaseInsensitive) || !ownerOf(device).isEmpty()) return;
                write(name, driver);
                vanished.removeAll(device);
            });
        }
        // Cleared only after the search for new owners. If the rebuild throws earlier, the names
        // stay for the next refresh, which could not find them in the table any more.
        FDroppedDevices.clear();
    } catch (...) {
        sqlite3_exec(FDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Must come before WriteFileTimes, which begins its own transaction; SQLite does not nest
    // them. Writing the rows before the times also means that an interruption between the two
    // leads to modules being read again, not skipped.
    Execute(FDatabase, "COMMIT");
    // Clears the times of modules that left the folder too. If such a module came back with its
    // old time, a leftover row would make it look unchanged although its devices are gone.
    Execute(FDatabase, "DELETE FROM tblModuleFileTime;");
    // A module that would not load keeps no time, so the next refresh tries it again.
    QStringList all;
    for (const QString& path : FindModules(FSettings.ModuleFolder))
        if (!unloadable.contains(QFileInfo(path).fileName())) all << QFileInfo(path).fileName();
    WriteFileTimes(all);
    // This is the version that SeedWorkingCopy later compares with the shipped database.
    TStatement version(FDatabase, QStringLiteral("REPLACE INTO tblSystemInfo(ID, Version) VALUES(1, ?)"));
    version.BindText(1, FSettings.ProductVersion);
    // Runs to its end, which leaves no statement active; VACUUM fails while one is, or inside a
    // transaction.
    version.Step();
    // Compacts the whole file; VACUUM takes no table name.
    if (!FInMemory) Execute(FDatabase, "VACUUM");
}

// Reads time and checksum afresh for each name and stores them all or not at all. It must not be
// called inside an open transaction.
void TModulePathLookupCache::WriteFileTimes(const QStringList& Names) {
    TStatement write(
        FDatabase,
        QStringLiteral("REPLACE INTO tblModuleFileTime(Path, FileTime, Checksum) VALUES(?,?,?); "));
    Execute(FDatabase, "BEGIN");
    try {
        for (const QString& name : Names) {
            write.Reset();
            write.BindText(1, name);
            write.BindInteger(2, ModuleFileTime(ModuleFile(name)));
            write.BindText(3, ModuleChecksum(ModuleFile(name)));
            write.Step();
        }
    } catch (...) {
        sqlite3_exec(FDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Execute(FDatabase, "COMMIT");
}

// Runs a query with Parameters bound in order and answers its first column, without repeats and in
// the order the rows arrive.
QStringList TModulePathLookupCache::Column(const QString& Sql, const QStringList& Parameters) {
    TStatement statement(FDatabase, Sql);
    for (int i = 0; i < Parameters.size(); ++i)
        statement.BindText(i + 1, Parameters[i]);
    QStringList values;
    while (statement.Step()) {
        const QString value = statement.Text(0);
        if (!values.contains(value)) values << value;
    }
    return values;
}

// Unknown devices are remembered too, as an empty path, so asking again costs no query. The memo
// is keyed by exact spelling while the table ignores case, so "abc" and "ABC" become two entries
// with the same path.
QString TModulePathLookupCache::ModulePathOfDevice(const QString& DeviceName) {
    if (const auto known = FModulePathOfDevice.constFind(DeviceName); known != FModulePathOfDevice.cend())
        return *known;
    const QStringList paths =
        Column(QStringLiteral("SELECT Path FROM tblKorvoCache WHERE Device = ?"), {DeviceName});
    const QString path = paths.isEmpty() ? QString() : ModuleFile(paths.first());
    FModulePathOfDevice.insert(DeviceName, path);
    return path;
}

// A family may be spread over several modules. The query sets no order, so which of them is
// answered is up to SQLite.
QString TModulePathLookupCache::ModulePathOfFamily(const QString& Family) {
    const QStringList paths =
        Column(QStringLiteral("SELECT Path FROM tblKorvoCache WHERE Family = ?"), {Family});
    return paths.isEmpty() ? QString() : ModuleFile(paths.first());
}

// Expects a code that is already masked. Its result bounds the index K of ModuleForMaskedIdCode,
// which runs the same query.
int32_t TModulePathLookupCache::ModuleCountForMaskedIdCode(uint32_t MaskedIdCode) {
    return int32_t(Column(QStringLiteral("SELECT DISTINCT Path FROM tblKorvoCache WHERE MaskedIdCode = %1")
                              .arg(int32_t(MaskedIdCode)))
                       .size());
}

// K runs from 0 to the count less one; other values give an empty string.
QString TModulePathLookupCache::ModuleForMaskedIdCode(uint32_t MaskedIdCode, int32_t K) {
    const QStringList paths =
        Column(QStringLiteral("SELECT DISTINCT Path FROM tblKorvoCache WHERE MaskedIdCode = %1")
                   .arg(int32_t(MaskedIdCode)));
    return K >= 0 && K < paths.size() ? ModuleFile(paths[K]) : QString();
}

QStringList TModulePathLookupCache::Vendors() {
    return Column(QStringLiteral("SELECT DISTINCT Vendor FROM tblKorvoCache"));
}

QStringList TModulePathLookupCache::FamiliesOfVendor(const QString& Vendor) {
    return Column(QStringLiteral("SELECT DISTINCT Family FROM tblKorvoCache WHERE Vendor = ?"), {Vendor});
}

// DeviceType is one of the words DeviceKind writes: PROC, SPROC, GPROC, FPGA, CPLD, PROM or Other,
// in either case.
QStringList TModulePathLookupCache::FamiliesOfDeviceType(const QString& DeviceType) {
    return Column(QStringLiteral("SELECT DISTINCT Family FROM tblKorvoCache WHERE Type = ?"), {DeviceType});
}

QStringList TModulePathLookupCache::DevicesOfFamily(const QString& Family) {
    return Column(QStringLiteral("SELECT DISTINCT Device FROM tblKorvoCache WHERE Family = ?"), {Family});
}

// Info is emptied first, so an unknown device leaves no values from an earlier call. Path is the
// bare file name as stored, unlike the full path from ModulePathOfDevice.
bool TModulePathLookupCache::CachedInfo(const QString& DeviceName, TCachedDeviceInfo& Info) {
    Info = TCachedDeviceInfo();
    TStatement statement(FDatabase,
                         QStringLiteral("SELECT Path, Vendor, Family, Display, Type, IdCode, MaskedIdCode "
                                        "FROM tblKorvoCache WHERE Device = ?"));
    statement.BindText(1, DeviceName);
    if (!statement.Step()) return false;
    Info.Path = statement.Text(0);
    Info.Vendor = statement.Text(1);
    Info.Family = statement.Text(2);
    Info.Display = statement.Text(3);
    Info.DeviceType = statement.Text(4);
    // Read as text: a value that is no number gives 0.
    Info.IdCode = uint32_t(statement.Text(5).toInt());
    // The cast undoes the signed storage: "-2147483647" becomes 0x80000001 again.
    Info.MaskedIdCode = uint32_t(statement.Text(6).toInt());
    return true;
}

} // namespace chainwarden
