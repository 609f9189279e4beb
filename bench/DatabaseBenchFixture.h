// The parts database of the database benchmarks: a table Parts of the given number of
// rows keyed "P000000" on, and a library over it, made once per size in a folder of its own.
#pragma once

#include <map>
#include <memory>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/AtomicFile.h"

namespace database_bench {

inline QString Key(int I) {
    return QStringLiteral("P%1").arg(I, 6, 10, QLatin1Char('0'));
}

// The database of Rows parts and a library over it, made once per size.
struct TFixture {
    QTemporaryDir Folder;
    QString Database, Library;
};

inline const TFixture& Fixture(int Rows) {
    static std::map<int, std::unique_ptr<TFixture>> made;
    auto& fixture = made[Rows];
    if (fixture) return *fixture;
    fixture = std::make_unique<TFixture>();
    fixture->Database = fixture->Folder.filePath(QStringLiteral("Parts.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-make"));
        db.setDatabaseName(fixture->Database);
        db.open();
        QSqlQuery query(db);
        query.exec(
            QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, Footprint TEXT, "
                           "[Library Ref] TEXT)"));
        db.transaction();
        query.prepare(QStringLiteral("INSERT INTO Parts VALUES (?, ?, ?, 'RES')"));
        for (int i = 0; i < Rows; ++i) {
            query.bindValue(0, Key(i));
            query.bindValue(1, QStringLiteral("%1k").arg(i % 1000));
            query.bindValue(2, QStringLiteral("RES0603"));
            query.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-make"));
    fixture->Library = fixture->Folder.filePath(QStringLiteral("Parts.DBLib"));
    SaveFileAtomically(
        fixture->Library,
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=Provider=SQLite;Data "
            "Source=%1\nLeftQuote=[\nRightQuote=]\n[Table1]\nTableName=Parts\nEnabled=True\n"
            "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
            "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|VisibleOnAdd=True|AddMode=2\n"
            "[FieldMap3]\nOptions=FieldName=Parts.Footprint|ParameterName=[Footprint Ref]\n"
            "[FieldMap4]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n")
            .arg(fixture->Database)
            .toUtf8());
    return *fixture;
}

} // namespace database_bench
