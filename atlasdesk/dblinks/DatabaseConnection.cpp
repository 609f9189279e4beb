/*
 * Turns a stored connection string into an open Qt Sql connection and runs statements on it.
 * Opening splits the string into pairs, follows data link files, and settles the driver, database
 * name, options and dialect together before Qt sees them. Selects are checked to be one SELECT,
 * prepared once per text and kept in a cache; changing statements go round that cache and empty it
 * afterwards. The cached queries belong to the open connection, so closing first tells outside
 * holders, then drops the queries, and last removes the connection from Qt's registry. Methods
 * that need the database open it on first use and raise EDatabaseError when that fails.
 */
#include "atlasdesk/dblinks/DatabaseConnection.h"

#include <atomic>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include "platform/WholeFile.h"

namespace atlasdesk {

namespace {

// The pairs of a connection string, split at ";" outside quotes and braces.
struct TPair {
    QString Key, Value, Text;
};

// Reads the string one character at a time and ends a pair at a ";" that stands outside quotes and
// braces. For example, A="x;y";B={p;q} gives two pairs: A with the value x;y and B with the value
// {p;q}. Pairs that are blank, as between two semicolons, are dropped.
std::vector<TPair> SplitPairs(const QString& Text) {
    std::vector<TPair> pairs;
    QString current;
    QChar quote;
    int braces = 0;
    auto flush = [&] {
        // The first "=" divides key from value, so later ones stay in the value: P=a=b has the key
        // P and the value a=b. A piece without "=" becomes a key with an empty value.
        const int eq = current.indexOf(QLatin1Char('='));
        if (!current.trimmed().isEmpty()) {
            TPair pair;
            // Text keeps the pair untrimmed and with its quotes, so that the string can be put
            // together again as it was written.
            pair.Text = current;
            pair.Key = eq < 0 ? current.trimmed() : current.left(eq).trimmed();
            QString value = eq < 0 ? QString() : current.mid(eq + 1).trimmed();
            // One matching outer pair of quotes is taken off. Braces stay in the value, so a
            // driver name still carries them when it is compared later.
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            pair.Value = value;
            pairs.push_back(pair);
        }
        current.clear();
    };
    for (const QChar c : Text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'{') {
            ++braces;
        } else if (c == u'}') {
            if (braces > 0) --braces;
        } else if (braces == 0 && (c == u'"' || c == u'\'') && current.contains(QLatin1Char('=')) &&
                   current.mid(current.indexOf(QLatin1Char('=')) + 1).trimmed().isEmpty()) {
            // A quote opens a quoted value only as the first non-blank character after the "=". In
            // Name=O'Brien;X=1 the apostrophe is therefore plain text and the ";" still ends the
            // pair.
            quote = c;
        } else if (braces == 0 && c == u';') {
            flush();
            continue;
        }
        current += c;
    }
    // The last pair needs no ";" after it, so it is taken here.
    flush();
    return pairs;
}

// These keys decide what SplitConnectionPassword takes out, and so also what Resolve leaves out of
// its error message. A further password key has to be added here to be kept out of both.
bool IsPasswordKey(const QString& Key) {
    for (const char* name : {"Password", "PWD", "Jet OLEDB:Database Password"})
        if (Key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Shared by the whole process: Qt finds connections by name, so two objects with the same name
// would replace each other's connection. Being atomic, it gives distinct numbers to objects made
// in different threads too.
std::atomic<int> NextConnection{0};

// Maps Qt's value types to the stored field-type numbers. A type without a case, such as a
// Boolean, gives 0 for unknown.
uint8_t FieldTypeOf(QMetaType::Type Type) {
    switch (Type) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return 1;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return 3;
    case QMetaType::Double:
    case QMetaType::Float:
        return 6;
    case QMetaType::QDate:
        return 9;
    case QMetaType::QTime:
        return 10;
    case QMetaType::QDateTime:
        return 11;
    default:
        return 0;
    }
}

// SQLite keeps dates as text; the declared type says what the column holds.
uint8_t FieldTypeOfDeclared(const QString& Declared, uint8_t Reported) {
    // The order of the tests matters because the match is by part of the name. DATETIME also
    // contains DATE and TIME, and TIMESTAMP contains TIME, so both must be caught first.
    // VARCHAR(50) passes the earlier tests and gives 1 through CHAR; a type that matches nothing
    // keeps the number the driver reported.
    const QString type = Declared.toUpper();
    if (type.contains(QLatin1String("DATETIME")) || type.contains(QLatin1String("TIMESTAMP"))) return 11;
    if (type.contains(QLatin1String("DATE"))) return 9;
    if (type.contains(QLatin1String("TIME"))) return 10;
    if (type.contains(QLatin1String("INT"))) return 3;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("NUMERIC")) ||
        type.contains(QLatin1String("DECIMAL")))
        return 6;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
        type.contains(QLatin1String("CLOB")))
        return 1;
    return Reported;
}

} // namespace

QString TSqlDialect::SelectOneRow(const QString& QuotedTable) const {
    switch (FKind) {
    case eSqlDialect_SQLite:
        return QStringLiteral("SELECT * FROM ") + QuotedTable + QStringLiteral(" LIMIT 1");
    case eSqlDialect_Jet:
        return QStringLiteral("SELECT TOP 1 * FROM ") + QuotedTable;
    case eSqlDialect_ODBC:
        break;
    }
    // No one-row clause is common to every ODBC database: the reader stops after one row.
    return QStringLiteral("SELECT * FROM ") + QuotedTable;
}

QString TSqlDialect::DateLiteral(const QDate& Date) const {
    const QString text = Date.toString(Qt::ISODate);
    switch (FKind) {
    case eSqlDialect_SQLite:
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    case eSqlDialect_Jet:
        return QLatin1Char('#') + text + QLatin1Char('#');
    case eSqlDialect_ODBC:
        break;
    }
    return QStringLiteral("{d '") + text + QStringLiteral("'}");
}

QString TSqlDialect::LeftQuote() const {
    return FKind == eSqlDialect_Jet ? QStringLiteral("[") : QStringLiteral("\"");
}

QString TSqlDialect::RightQuote() const {
    return FKind == eSqlDialect_Jet ? QStringLiteral("]") : QStringLiteral("\"");
}

// With SQLite's quotes a"b becomes "a""b"; with Jet's a]b becomes [a]]b].
QString TSqlDialect::QuoteIdentifier(const QString& Name) const {
    return QuoteWith(Name, LeftQuote(), RightQuote());
}

QString QuoteWith(const QString& Name, const QString& LeftQuote, const QString& RightQuote) {
    if (LeftQuote.isEmpty() && RightQuote.isEmpty()) return Name;
    QString inner = Name;
    if (!RightQuote.isEmpty()) inner.replace(RightQuote, RightQuote + RightQuote);
    return LeftQuote + inner + RightQuote;
}

QString SqlStringLiteral(const QString& Value) {
    QString inner = Value;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

int TSqlRows::ColumnIndex(const QString& Name) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].compare(Name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// When a key appears twice the first pair wins, and an existing pair with an empty value looks the
// same as a missing one.
QString ConnectionStringValue(const QString& ConnectionString, const QString& Key) {
    for (const TPair& pair : SplitPairs(ConnectionString))
        if (pair.Key.compare(Key, Qt::CaseInsensitive) == 0) return pair.Value;
    return QString();
}

// "DSN=a;PWD=b;" gives the rest "DSN=a" and the password pairs "PWD=b". The pieces are joined
// again by ";", so the closing one is lost.
void SplitConnectionPassword(const QString& ConnectionString, QString& Rest, QString& PasswordPairs) {
    QStringList rest, removed;
    for (const TPair& pair : SplitPairs(ConnectionString))
        (IsPasswordKey(pair.Key) ? removed : rest) << pair.Text;
    // Without a password pair the string is handed back untouched, including empty pairs and a
    // closing ";" that splitting and joining would drop.
    if (removed.isEmpty()) {
        Rest = ConnectionString;
        PasswordPairs.clear();
        return;
    }
    Rest = rest.join(QLatin1Char(';'));
    PasswordPairs = removed.join(QLatin1Char(';'));
}

QString ReadDataLinkFile(const QString& Path) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error))
        throw EDatabaseError(QStringLiteral("The data link file \"%1\" cannot be read: %2").arg(Path, error));
    QString text;
    // The text counts as UTF-16 when it has the byte order mark or when its second byte is zero,
    // as in a file that begins with "[" stored as 5B 00. The mark is cut off so that it does not
    // end up in the first line.
    if (bytes.startsWith("\xFF\xFE") || (bytes.size() > 1 && bytes[1] == '\0'))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
    else
        text = QString::fromUtf8(bytes);
    // Split by hand: a pattern finds nothing in text that is not well-formed UTF-16 (a lone
    // surrogate in a file without its byte order mark), and the whole file became one line.
    QStringList lines;
    // The loop runs one step past the last character, so a last line without a line break is
    // collected as well. A carriage return followed by a line feed counts as one break.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Before a ";" comment a line is taken only if it contains "="; after one, the first line that
    // is neither blank nor a "[" heading is taken whatever it holds.
    bool afterComment = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char(';'))) {
            afterComment = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('['))) continue;
        if (afterComment || trimmed.contains(QLatin1Char('='))) return trimmed;
    }
    throw EDatabaseError(QStringLiteral("The data link file \"%1\" holds no connection string.").arg(Path));
}

bool IsSingleSelect(const QString& Text, QString* Reason) {
    auto fail = [&](const char* why) {
        if (Reason) *Reason = QString::fromLatin1(why);
        return false;
    };
    const QString trimmed = Text.trimmed();
    // The character after the keyword is checked too, so "SELECTED x" is refused while "SELECT*"
    // and "SELECT(1)" pass.
    if (!trimmed.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
        (trimmed.size() > 6 && !trimmed[6].isSpace() && trimmed[6] != u'*' && trimmed[6] != u'('))
        return fail("Only a SELECT statement may be run.");
    // Holds the character that ends the quoted text or line comment being read, and is null
    // outside of one. While it is set, other characters are skipped, so the ";" in 'a;b' does not
    // count. A doubled quote closes the text and opens it again at once, which comes to the same
    // result.
    QChar close;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (!close.isNull()) {
            if (c == close) close = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            close = c;
        else if (c == u'[')
            close = u']';
        else if (c == u'-' && i + 1 < trimmed.size() && trimmed[i + 1] == u'-')
            close = u'\n';
        else if (c == u'/' && i + 1 < trimmed.size() && trimmed[i + 1] == u'*') {
            const int end = trimmed.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) return fail("A comment is not closed.");
            i = end + 1;
        } else if (c == u';') {
            // A single trailing ";" ends the one statement.
            if (trimmed.mid(i + 1).trimmed().isEmpty()) return true;
            // Even a comment behind the ";" ends up here: "SELECT 1; -- x" is refused because the
            // rest is not blank.
            return fail("Only one statement may be run.");
        }
    }
    // A "--" comment waits for a line feed and may run to the end of the text, so that state is no
    // error.
    if (!close.isNull() && close != u'\n') return fail("A quoted text is not closed.");
    return true;
}

// The name is fixed for the object's life, so closing and opening again uses the same entry in
// Qt's registry.
TDatabaseConnection::TDatabaseConnection()
    : FConnectionName(QStringLiteral("dblink-%1").arg(NextConnection.fetch_add(1))) {}

// Closing here means that OnClosing also runs on destruction if the connection is still open; what
// it refers to must live at least that long.
TDatabaseConnection::~TDatabaseConnection() {
    Close();
}

// The new string is not looked at here: a wrong one shows up at the next Open. Setting the same
// string again keeps the connection and its prepared statements.
void TDatabaseConnection::SetConnectionString(const QString& Value) {
    if (Value == FConnectionString) return;
    Close();
    FConnectionString = Value;
}

// Sets FDriver, FDatabaseName, FDialect and FConnectOptions together, or throws. A data link file
// name comes first, then a driver or data source name, and last a database file, which is judged
// by its first bytes.
void TDatabaseConnection::Resolve(const QString& ConnectionString, int Depth) {
    // Open starts at depth 0 and each data link file adds one, so a chain of four files is
    // followed and a fifth raises this error.
    if (Depth > 4) throw EDatabaseError(QStringLiteral("The data link files name each other in a circle."));
    const std::vector<TPair> pairs = SplitPairs(ConnectionString);
    auto value = [&](const char* key) {
        for (const TPair& pair : pairs)
            if (pair.Key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return pair.Value;
        return QString();
    };
    const QString dataLink = value("File Name");
    if (!dataLink.isEmpty()) {
        Resolve(ReadDataLinkFile(QString(dataLink).replace(QLatin1Char('\\'), QLatin1Char('/'))), Depth + 1);
        return;
    }
    const QString driver = value("Driver");
    if (!driver.isEmpty() || !value("DSN").isEmpty()) {
        FDriver = QStringLiteral("QODBC");
        FDatabaseName = ConnectionString;
        // Qt's ODBC driver puts "DSN=" before a string without a driver or server: such a
        // string goes with its data source name first and without the key.
        if (driver.isEmpty() && value("Server").isEmpty()) {
            QStringList rest;
            QString dsn;
            for (const TPair& pair : pairs)
                if (pair.Key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
                    dsn = pair.Value;
                else
                    rest << pair.Text;
            // "DSN=Parts;UID=u" becomes "Parts;UID=u", and Qt puts the key in front again.
            FDatabaseName = (QStringList{dsn} + rest).join(QLatin1Char(';'));
        }
        // The name alone decides the dialect, as nothing is asked of the database at this point.
        // "{SQLite3 ODBC Driver}" gives SQLite, a name with "mdb" or "access" gives Jet, and other
        // names give the general ODBC dialect.
        const QString name = driver.isEmpty() ? value("DSN") : driver;
        FDialect = TSqlDialect(name.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)
                                   ? TSqlDialect::eSqlDialect_SQLite
                               : name.contains(QLatin1String("mdb"), Qt::CaseInsensitive) ||
                                       name.contains(QLatin1String("access"), Qt::CaseInsensitive)
                                   ? TSqlDialect::eSqlDialect_Jet
                                   : TSqlDialect::eSqlDialect_ODBC);
        // The read-only wish is turned into connect options here, so SetReadOnly takes effect at
        // the next Open and not on a connection that is already open.
        FConnectOptions = FReadOnly ? QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY") : QString();
        return;
    }
    QString path = value("Data Source");
    if (path.isEmpty()) path = value("DBQ");
    if (path.isEmpty()) path = value("Database");
    if (path.isEmpty()) {
        // The message shows the string without its password pairs, since it may reach the screen.
        QString rest, password;
        SplitConnectionPassword(ConnectionString, rest, password);
        throw EDatabaseError(QStringLiteral("The connection string names no database: \"%1\"").arg(rest));
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw EDatabaseError(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            QStringLiteral("The database file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // Both signatures lie within the first 32 bytes. An empty file counts as SQLite, which lets a
    // new database start from a file of no length. The length 16 is given so that the zero byte
    // ending the SQLite signature is compared too.
    const QByteArray header = file.read(32);
    if (header.isEmpty() || header.startsWith(QByteArray("SQLite format 3\0", 16))) {
        FDriver = QStringLiteral("QSQLITE");
        FDatabaseName = path;
        FDialect = TSqlDialect(TSqlDialect::eSqlDialect_SQLite);
        FConnectOptions = FReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString();
        return;
    }
    // The Access signature follows four other bytes and is 15 characters long.
    if (header.mid(4, 15) == "Standard Jet DB" || header.mid(4, 15) == "Standard ACE DB") {
        // The MDBTools driver only reads.
        FDriver = QStringLiteral("QODBC");
        FDatabaseName = QStringLiteral("Driver={MDBTools};DBQ=") + path + QLatin1Char(';');
        FDialect = TSqlDialect(TSqlDialect::eSqlDialect_Jet);
        FConnectOptions = QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
        return;
    }
    throw EDatabaseError(
        QStringLiteral("The database file \"%1\" is neither an SQLite nor an Access database.").arg(path));
}

// Failures are reported by the return value and FLastError instead of an exception: a string that
// cannot be resolved, a missing driver, or a database that refuses to open. Opening an open
// connection does nothing.
bool TDatabaseConnection::Open() {
    if (FOpen) return true;
    FLastError.clear();
    try {
        Resolve(FConnectionString, 0);
    } catch (const Exception& e) {
        FLastError = e.Message();
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(FDriver)) {
        FLastError = QStringLiteral("The database driver %1 is not installed.").arg(FDriver);
        return false;
    }
    {
        // The handle lives in its own block because Qt wants no QSqlDatabase copy left when
        // removeDatabase is called for that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(FDriver, FConnectionName);
        db.setDatabaseName(FDatabaseName);
        db.setConnectOptions(FConnectOptions);
        if (!db.open()) {
            FLastError = db.lastError().text().trimmed();
            if (FLastError.isEmpty()) FLastError = QStringLiteral("The database could not be opened.");
        } else {
            FOpen = true;
        }
    }
    // A failed attempt takes its name out of the registry, so the next Open can add it afresh.
    if (!FOpen) QSqlDatabase::removeDatabase(FConnectionName);
    return FOpen;
}

void TDatabaseConnection::ReleaseQueries() {
    FQueries.clear();
}

// The order matters. OnClosing runs while the database is still open, so that models can let go of
// it; then the cached queries go, since they refer to the connection; only then is it closed and
// removed.
void TDatabaseConnection::Close() {
    if (FOpen && OnClosing) OnClosing();
    ReleaseQueries();
    if (!FOpen) return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FOpen = false;
}

// The second argument keeps Qt from opening the connection by itself, so a closed one gives an
// invalid handle.
QSqlDatabase TDatabaseConnection::Database() const {
    return QSqlDatabase::database(FConnectionName, false);
}

bool TDatabaseConnection::Connected() const {
    return FOpen;
}

// Only the SQLite driver counts as writable, whatever an ODBC source may allow. The file's
// permissions are asked anew on each call.
bool TDatabaseConnection::Writable() const {
    if (!FOpen || FReadOnly || FDriver != QLatin1String("QSQLITE")) return false;
    return QFileInfo(FDatabaseName).isWritable();
}

// The returned reference belongs to the cache and lasts until ReleaseQueries, which a later call
// of this method may run. Use it at once and do not keep it.
QSqlQuery& TDatabaseConnection::Prepared(const QString& Text) {
    auto found = FQueries.find(Text);
    if (found != FQueries.end()) return *found->second;
    // A handful of statements repeat (one per table and kind of lookup); an editor that
    // builds new texts all the time does not grow the cache without end.
    if (FQueries.size() > 64) ReleaseQueries();
    // Forward-only spares Qt from storing rows already passed. A text that fails to prepare is
    // neither cached nor counted, so it is tried again next time.
    auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(FConnectionName, false));
    query->setForwardOnly(true);
    if (!query->prepare(Text)) {
        const QString error = query->lastError().text().trimmed();
        throw EDatabaseError(error.isEmpty() ? QStringLiteral("The statement could not be prepared.")
                                             : error);
    }
    ++FPreparedCount;
    return *FQueries.emplace(Text, std::move(query)).first->second;
}

// Checks the text before the database is touched, opens the connection if needed, and binds the
// values to the "?" marks by position.
TSqlRows TDatabaseConnection::Select(const TSqlStatement& Statement, int MaxRows) {
    QString reason;
    if (!IsSingleSelect(Statement.Text, &reason)) throw EDatabaseError(reason);
    if (!FOpen && !Open()) throw EDatabaseError(FLastError);
    QSqlQuery& query = Prepared(Statement.Text);
    for (int i = 0; i < Statement.Values.size(); ++i)
        query.bindValue(i, Statement.Values[i]);
    if (!query.exec()) {
        const QString error = query.lastError().text().trimmed();
        // Finishing frees the result while keeping the prepared statement for its next run. An
        // unfinished select on SQLite could hold a read lock and block writers.
        query.finish();
        throw EDatabaseError(error.isEmpty() ? QStringLiteral("The statement failed.") : error);
    }
    TSqlRows rows;
    // The column names are read before the first row, so a result without rows still carries them.
    const QSqlRecord record = query.record();
    const int count = record.count();
    rows.Columns.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.Columns << record.fieldName(i);
    // The limit is tested before the next row is fetched: with MaxRows 1 a second row is not read,
    // and with 0 none is.
    while ((MaxRows < 0 || static_cast<int>(rows.Rows.size()) < MaxRows) && query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << query.value(i);
        rows.Rows.push_back(std::move(row));
    }
    query.finish();
    return rows;
}

// Unlike Select it neither checks the kind of statement nor caches it, so the caller answers for
// the text.
void TDatabaseConnection::Execute(const TSqlStatement& Statement) {
    if (!FOpen && !Open()) throw EDatabaseError(FLastError);
    QSqlQuery query(QSqlDatabase::database(FConnectionName, false));
    if (!query.prepare(Statement.Text)) throw EDatabaseError(query.lastError().text().trimmed());
    for (int i = 0; i < Statement.Values.size(); ++i)
        query.bindValue(i, Statement.Values[i]);
    if (!query.exec()) throw EDatabaseError(query.lastError().text().trimmed());
    // Cached selects may hold the table's old shape.
    ReleaseQueries();
}

QStringList TDatabaseConnection::Tables() {
    if (!FOpen && !Open()) throw EDatabaseError(FLastError);
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    QStringList tables = db.tables(QSql::Tables) + db.tables(QSql::Views);
    // SQLite's own tables, such as sqlite_sequence, are left out.
    tables.removeIf([](const QString& name) { return name.startsWith(QLatin1String("sqlite_")); });
    return tables;
}

// An ODBC name "dbo.Parts" becomes the schema "dbo" and the name "Parts", while DatabaseName keeps
// "dbo.Parts". A name that begins with a dot is not split, and neither is an SQLite name, as a dot
// there belongs to the name.
std::vector<TSqlTableEntry> TDatabaseConnection::TableEntries() {
    if (!FOpen && !Open()) throw EDatabaseError(FLastError);
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    std::vector<TSqlTableEntry> entries;
    for (const bool view : {false, true})
        for (const QString& name : db.tables(view ? QSql::Views : QSql::Tables)) {
            if (name.startsWith(QLatin1String("sqlite_"))) continue;
            TSqlTableEntry entry{QString(), name, name, view};
            if (FDriver == QLatin1String("QSQLITE")) {
                entry.Schema = QStringLiteral("main");
            } else if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0) {
                entry.Schema = name.left(dot);
                entry.Name = name.mid(dot + 1);
            }
            entries.push_back(entry);
        }
    return entries;
}

// Qt's record gives the names and first types. For SQLite they are then refined by the declared
// types, in which field 1 of each result row is the column name and field 2 its type. If that
// query fails, Qt's types stand.
std::vector<TSqlColumn> TDatabaseConnection::Columns(const QString& Table) {
    if (!FOpen && !Open()) throw EDatabaseError(FLastError);
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    const QSqlRecord record = db.record(Table);
    std::vector<TSqlColumn> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.push_back({record.fieldName(i),
                           FieldTypeOf(static_cast<QMetaType::Type>(record.field(i).metaType().id()))});
    if (FDriver == QLatin1String("QSQLITE")) {
        QSqlQuery info(db);
        if (info.exec(QStringLiteral("PRAGMA table_info(") + FDialect.QuoteIdentifier(Table) +
                      QLatin1Char(')')))
            while (info.next())
                for (TSqlColumn& column : columns)
                    if (column.Name == info.value(1).toString())
                        column.DataType = FieldTypeOfDeclared(info.value(2).toString(), column.DataType);
    }
    return columns;
}

} // namespace atlasdesk
