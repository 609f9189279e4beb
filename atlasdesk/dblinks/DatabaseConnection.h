// The connection of a database link and the statements run on it, over Qt Sql.
//
// A stored connection string stays as the user wrote it; what it names decides the driver:
// - "FILE NAME=<path>" reads the data link file's init string (the line after the
//   "; Everything after this line is an OLE DB initstring" comment) and goes on with it;
// - "Driver={...}" and "DSN=..." strings go to the ODBC driver manager unchanged;
// - a "Data Source" (or "DBQ", "Database") that names a file is opened by what the file is:
//   an SQLite file (its header) through the SQLite driver whatever provider the string
//   names, a Jet file through the MDBTools ODBC driver (read-only) when that is installed.
//
// Statements carry their values apart from their text ("?" marks), so that no value from a
// design or a caller becomes SQL.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/Exception.h"

class QSqlDatabase;
class QSqlQuery;

namespace atlasdesk {

// A connection that cannot be opened, or a statement that failed; the message says which
// and why.
RACKMERE_DECLARE_EXCEPTION(EDatabaseError, Exception)

// What differs between the databases the links reach.
class TSqlDialect {
public:
    enum TKind : int { eSqlDialect_SQLite, eSqlDialect_Jet, eSqlDialect_ODBC };

    explicit TSqlDialect(TKind AKind)
        : FKind(AKind) {}
    TKind Kind() const { return FKind; }
    // A select of at most one row of the table (the table name already quoted).
    QString SelectOneRow(const QString& QuotedTable) const;
    // A date literal of the dialect: 'yyyy-mm-dd', #yyyy-mm-dd# or {d 'yyyy-mm-dd'}.
    QString DateLiteral(const QDate& Date) const;
    // The name quoted in the dialect's own identifier quotes, its closing quote doubled.
    QString QuoteIdentifier(const QString& Name) const;
    // The quotes the dialect's identifiers take.
    QString LeftQuote() const;
    QString RightQuote() const;
    // Whether a text in double quotes is a string literal (Jet) rather than a name.
    bool DoubleQuotedIsLiteral() const { return FKind == eSqlDialect_Jet; }

private:
    TKind FKind;
};

// Name wrapped in the quotes, each closing quote inside it doubled so that the name cannot
// end the quoting early; a bare name when both quotes are empty.
QString QuoteWith(const QString& Name, const QString& LeftQuote, const QString& RightQuote);
// Value as an SQL string literal: in single quotes, each single quote inside doubled.
QString SqlStringLiteral(const QString& Value);

// One statement: its text with "?" for each value, and the values in order.
struct TSqlStatement {
    QString Text;
    QVariantList Values;
};

// Rows a select returned.
struct TSqlRows {
    QStringList Columns;
    std::vector<QVariantList> Rows;
    // The column's index, ignoring case; -1 when the result has no such column.
    int ColumnIndex(const QString& Name) const;
};

// A column of a table as the database reports it, with its type in the field-type numbers
// the links store (0 unknown, 1 string, 3 integer, 6 floating point, 9 date, 10 time,
// 11 date and time, ...).
struct TSqlColumn {
    QString Name;
    uint8_t DataType = 0;
};

// A table or view as the database lists it: its schema (empty when the database names
// none), its name, and the name the database's own calls take.
struct TSqlTableEntry {
    QString Schema;
    QString Name;
    QString DatabaseName;
    bool View = false;
};

// The text of a connection string's pair (key ignoring case); empty when it has none.
// Values may be quoted with double or single quotes.
QString ConnectionStringValue(const QString& ConnectionString, const QString& Key);
// The connection string split at its password pairs ("Password", "PWD" and the Jet
// database password): the rest, and the removed pairs as they were written.
void SplitConnectionPassword(const QString& ConnectionString, QString& Rest, QString& PasswordPairs);
// The init string of a data link file; raises EDatabaseError when it cannot be read.
QString ReadDataLinkFile(const QString& Path);

// True when a statement's text is a single SELECT: it begins with SELECT and has no ";"
// outside quotes, comments or brackets. Why not, in Reason.
bool IsSingleSelect(const QString& Text, QString* Reason = nullptr);

class TDatabaseConnection {
public:
    TDatabaseConnection();
    ~TDatabaseConnection();
    TDatabaseConnection(const TDatabaseConnection&) = delete;
    TDatabaseConnection& operator=(const TDatabaseConnection&) = delete;

    // Closes an open connection when the string changes.
    void SetConnectionString(const QString& Value);
    const QString& ConnectionString() const { return FConnectionString; }
    // Only reading is asked of the database (the connection refuses writes where the
    // driver can).
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    // Opens the connection; false with the reason in LastError.
    bool Open();
    void Close();
    bool Connected() const;
    const QString& LastError() const { return FLastError; }
    // The dialect of the open connection (SQLite before one is open).
    const TSqlDialect& Dialect() const { return FDialect; }
    // Whether the database accepts changes (an SQLite file that can be written).
    bool Writable() const;
    // The open connection, for models that show a table's rows; whoever holds one lets go
    // of it when OnClosing runs.
    QSqlDatabase Database() const;
    std::function<void()> OnClosing;

    // Tables and views, by name.
    QStringList Tables();
    // Tables and views with their schemas: SQLite's are in "main", an ODBC source's
    // qualified names are split at their first dot.
    std::vector<TSqlTableEntry> TableEntries();
    std::vector<TSqlColumn> Columns(const QString& Table);

    // Runs one select; raises EDatabaseError with the database's message when it fails or
    // when the text is not a single select. MaxRows < 0 reads every row.
    TSqlRows Select(const TSqlStatement& Statement, int MaxRows = -1);
    // Runs a statement that changes the database; raises EDatabaseError.
    void Execute(const TSqlStatement& Statement);

    // Statements prepared before a change of the database's tables are prepared anew (a
    // prepared "SELECT *" would still read the old columns).
    void SchemaChanged() { ReleaseQueries(); }

    // For the tests: how many statements were prepared (statements are prepared once per
    // text and run again with new values).
    int PreparedCount() const { return FPreparedCount; }

private:
    QSqlQuery& Prepared(const QString& Text);
    void ReleaseQueries();
    // The driver and database name a connection string opens with.
    void Resolve(const QString& ConnectionString, int Depth);

    QString FConnectionString;
    QString FConnectionName;
    QString FDriver, FDatabaseName, FConnectOptions;
    TSqlDialect FDialect{TSqlDialect::eSqlDialect_SQLite};
    bool FReadOnly = false;
    bool FOpen = false;
    QString FLastError;
    std::map<QString, std::unique_ptr<QSqlQuery>> FQueries;
    int FPreparedCount = 0;
};

} // namespace atlasdesk
