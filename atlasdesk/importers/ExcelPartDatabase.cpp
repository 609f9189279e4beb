/*
 * Copies the sheets of an Excel workbook into tables of an SQLite file. CopyExcelPartDatabase
 * leads the work: ReadSheets loads all rows into memory as texts, sheets without rows are dropped,
 * ColumnNames turns each first row into usable column names, and a TCopyDatabase connection fills
 * a file beside the target. That connection has to be closed before the file is renamed to the
 * target. Failures leave as an Exception that names the workbook while reading and the target
 * while writing.
 */
#include "atlasdesk/importers/ExcelPartDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "atlasdesk/bom/Workbook.h"
#include "atlasdesk/outputs/BomSheet.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

// Name already ends in the dollar sign. Within one table all rows have the same number of cells,
// because ReadSheets runs each row to the sheet's last column.
struct TSheetTable {
    QString Name;
    std::vector<QStringList> Rows; // the header first
};

std::vector<TSheetTable> ReadSheets(const QString& Workbook) {
    std::vector<TSheetTable> tables;
    const QString suffix = QFileInfo(Workbook).suffix();
    // Case does not matter, so PARTS.XLS takes this way too; any other suffix goes to TWorkbook.
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        TBomSheet sheet;
        if (!sheet.Load(Workbook)) throw Exception(sheet.Problem());
        TSheetTable table{QStringLiteral("Sheet1$"), {}};
        // Rows and columns count from 1. A sheet whose last row is 0 yields a table without rows,
        // which the caller drops.
        for (int32_t r = 1; r <= sheet.LastRow(); ++r) {
            QStringList cells;
            for (int32_t c = 1; c <= sheet.LastColumn(); ++c)
                cells << sheet.Cell(r, c);
            table.Rows.push_back(cells);
        }
        tables.push_back(std::move(table));
        return tables;
    }
    const std::unique_ptr<TWorkbook> book = TWorkbook::Load(Workbook);
    for (const auto& sheet : book->Sheets) {
        TSheetTable table{sheet->Name + u'$', {}};
        for (int32_t r = 1; r <= sheet->LastRow(); ++r) {
            QStringList cells;
            for (int32_t c = 1; c <= sheet->LastColumn(); ++c)
                cells << sheet->Text(r, c);
            table.Rows.push_back(cells);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Makes any text usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
// Sheet and column names come from the workbook and cannot be bound as parameters.
QString Quoted(const QString& Name) {
    return u'"' + QString(Name).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

// Names are compared without case because SQLite does so for columns and refuses a table with two
// alike. The headers Part, an empty cell and part become Part, F2 and part_2.
QStringList ColumnNames(const QStringList& Header) {
    QStringList names;
    for (int i = 0; i < Header.size(); ++i) {
        QString name = Header[i].trimmed();
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(i + 1);
        // The number is always added to the base, so a third Part becomes Part_3 and not Part_2_3.
        const QString base = name;
        for (int n = 2; names.contains(name, Qt::CaseInsensitive); ++n)
            name = base + QStringLiteral("_%1").arg(n);
        names << name;
    }
    return names;
}

// One connection of Qt Sql for the copy, gone with it.
class TCopyDatabase {
public:
    // Qt keeps connections in one registry by name, and adding a name again replaces the earlier
    // connection; the UUID keeps copies apart.
    explicit TCopyDatabase(const QString& File)
        : FName(QStringLiteral("ExcelPartDatabase-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setDatabaseName(File);
        if (!db.open())
            throw Exception(QStringLiteral("The part database %1 cannot be written: %2")
                                .arg(File, db.lastError().text()));
    }
    ~TCopyDatabase() {
        {
            // The handle must be gone before removeDatabase, which otherwise warns that the
            // connection is still in use; hence the inner block. The false argument keeps the
            // lookup from opening the database.
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
    // A second object with the same FName would remove the connection under the first.
    TCopyDatabase(const TCopyDatabase&) = delete;
    TCopyDatabase& operator=(const TCopyDatabase&) = delete;

    // File serves only the message; the caller passes the final target, not the temporary name.
    void Run(QSqlQuery& Query, const QString& File) const {
        if (!Query.exec())
            throw Exception(QStringLiteral("The part database %1 cannot be written: %2")
                                .arg(File, Query.lastError().text()));
    }
    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }

private:
    QString FName;
};

} // namespace

QStringList CopyExcelPartDatabase(const QString& Workbook, const QString& Target) {
    if (!QFileInfo(Workbook).isFile())
        throw Exception(QStringLiteral("The Excel part database %1 does not exist").arg(Workbook));
    std::vector<TSheetTable> sheets;
    try {
        sheets = ReadSheets(Workbook);
    } catch (const Exception& error) {
        throw Exception(
            QStringLiteral("The Excel part database %1 cannot be read: %2").arg(Workbook, error.Message()));
    }
    // Must come before the loop below, which takes Rows.front() as the header.
    std::erase_if(sheets, [](const TSheetTable& Sheet) { return Sheet.Rows.empty(); });
    if (sheets.empty())
        throw Exception(QStringLiteral("The Excel part database %1 has no sheet with a row of column names")
                            .arg(Workbook));

    // Written beside the target first, so that a failed copy leaves the last one whole.
    const QString part = Target + QStringLiteral(".part");
    // A copy that threw midway leaves its file behind, and CREATE TABLE would fail on the tables
    // already in it.
    QFile::remove(part);
    QStringList made;
    {
        // Declared before the handle and the queries, so it is destroyed after them and closes the
        // connection once nothing uses it.
        TCopyDatabase copy(part);
        QSqlDatabase db = copy.Database();
        // Outside a transaction SQLite would commit each INSERT separately, which is slow for
        // large sheets.
        db.transaction();
        for (const TSheetTable& sheet : sheets) {
            const QStringList columns = ColumnNames(sheet.Rows.front());
            QStringList declared, marks;
            for (const QString& column : columns) {
                declared << Quoted(column) + QStringLiteral(" TEXT");
                marks << QStringLiteral("?");
            }
            QSqlQuery create(db);
            create.prepare(
                QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(sheet.Name), declared.join(u',')));
            copy.Run(create, Target);
            QSqlQuery insert(db);
            insert.prepare(
                QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(sheet.Name), marks.join(u',')));
            // Row 0 gave the column names, so records start at 1. The prepared INSERT is reused,
            // with its values bound anew for each row.
            for (size_t r = 1; r < sheet.Rows.size(); ++r) {
                const QStringList& row = sheet.Rows[r];
                // A row is left out only when all its cells are empty; one filled cell keeps it.
                if (std::all_of(row.begin(), row.end(), [](const QString& Cell) { return Cell.isEmpty(); }))
                    continue;
                for (int c = 0; c < columns.size(); ++c)
                    insert.bindValue(c, row.value(c));
                copy.Run(insert, Target);
            }
            made << sheet.Name;
        }
        db.commit();
    }
    // rename() puts the copy in place of an earlier one in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(Target).constData()) != 0) {
        QFile::remove(part);
        throw Exception(QStringLiteral("The part database %1 cannot be written").arg(Target));
    }
    return made;
}

} // namespace atlasdesk
