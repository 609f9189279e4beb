/*
 * Reads placement records from a KiCad root sheet and turns a KiCad project into a board project
 * file that lists its sheets and board. The document list grows from the root sheet through the
 * files its sheet symbols name, and BoardProjectOfKicadProject writes that list out once; a board
 * project already there is returned as it stands. A sheet that cannot be read gives empty records,
 * while a missing root or a failed write gives an empty path with Error filled.
 */
#include "atlasdesk/projects/KicadProjects.h"

#include <QDir>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/util/Rt_SExpression.h"

namespace atlasdesk {

// Sheet files larger than this are not looked into for their records.
constexpr qint64 cMaxSheetBytes = qint64(512) << 20;

std::map<QString, QString> KicadRecordedDesignators(const QString& RootSheet) {
    std::map<QString, QString> designators;
    // Keys are in the compile's form: "/A1/B2" is stored as "\a1\b2", so look-ups must be lower
    // case too. When a path occurs twice, the later record wins.
    for (const TKicadPlacementRecord& record : KicadPlacementRecords(RootSheet).Records)
        if (!record.Reference.isEmpty())
            designators[QString(record.Path).replace(u'/', u'\\').toLower()] = record.Reference;
    return designators;
}

TKicadPlacements KicadPlacementRecords(const QString& RootSheet) {
    TKicadPlacements placements;
    QByteArray bytes;
    QString error;
    if (!RootSheet.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive) ||
        QFileInfo(RootSheet).size() > cMaxSheetBytes || !ReadWholeFile(RootSheet, bytes, error))
        return placements;
    try {
        const TSExprDocument d(bytes);
        for (uint32_t path : d.Children(d.Find(d.Root(), "symbol_instances"))) {
            if (d.Head(path) != "path") continue;
            TKicadPlacementRecord& record = placements.Records.emplace_back();
            record.Path = d.Text(d.Item(path, 1));
            record.Reference = d.FindText(path, "reference");
            // A unit that is no whole number in range records none.
            if (const uint32_t node = d.Find(path, "unit");
                node != cSExprNone && d.Item(node, 1) != cSExprNone) {
                const int number = QString::fromUtf8(d.Raw(d.Item(node, 1))).toInt();
                record.Unit = number >= 1 && number <= 1000 ? number : 0;
            }
        }
        for (uint32_t path : d.Children(d.Find(d.Root(), "sheet_instances")))
            if (d.Head(path) == "path") {
                bool number = false;
                const int page = d.FindText(path, "page").toInt(&number);
                // A page that is no whole number, such as "iv", gets the number of pages so far
                // plus one: 3 after two others. The right side is evaluated before the map inserts
                // the new path, so that path is not counted yet.
                placements.Pages[d.Text(d.Item(path, 1))] =
                    number ? page : int32_t(placements.Pages.size()) + 1;
            }
    } catch (const ESExprError&) {
        // A sheet that does not scan records nothing here; its compile says what is wrong.
        placements = TKicadPlacements();
    }
    return placements;
}

bool IsKicadProjectFile(const QString& Path) {
    return Path.endsWith(QLatin1String(".kicad_pro"), Qt::CaseInsensitive);
}

QStringList KicadProjectDocuments(const QString& KicadProject) {
    const QFileInfo project(KicadProject);
    const QDir folder = project.absoluteDir();
    QStringList documents;
    const QString root = project.completeBaseName() + QStringLiteral(".kicad_sch");
    if (QFileInfo(folder.filePath(root)).isFile()) documents << root;
    // The list is also the work queue: sheets appended here are visited in turn, so the loop goes
    // by index and reads the size afresh. The contains check below ends it when sheets name each
    // other in a circle.
    for (qsizetype i = 0; i < documents.size(); ++i)
        for (const TKicadSheetSymbol& child : KicadSheetSymbols(folder.filePath(documents[i]))) {
            // A sheet file is named relative to the sheet that places it: "b.kicad_sch" in
            // "sub/a.kicad_sch" becomes "sub/b.kicad_sch". Cleaning also drops the "./" that
            // children of the root would get, so one file has one name.
            const QString name = QDir::cleanPath(QFileInfo(documents[i]).path() + u'/' + child.File);
            if (!documents.contains(name) && QFileInfo(folder.filePath(name)).isFile()) documents << name;
        }
    const QString board = project.completeBaseName() + QStringLiteral(".kicad_pcb");
    if (QFileInfo(folder.filePath(board)).isFile()) documents << board;
    return documents;
}

QString BoardProjectOfKicadProject(const QString& KicadProject, QString& Error) {
    const QFileInfo project(KicadProject);
    const QString path =
        project.absoluteDir().filePath(project.completeBaseName() + QStringLiteral(".PrjPcb"));
    if (QFileInfo(path).isFile()) return path;
    const QStringList documents = KicadProjectDocuments(KicadProject);
    // Without a root sheet the list can still hold the board alone, so the first entry's suffix is
    // tested as well.
    if (documents.isEmpty() || !documents.front().endsWith(QLatin1String(".kicad_sch"))) {
        Error = QStringLiteral("%1 has no root sheet %2 beside it")
                    .arg(project.fileName(), project.completeBaseName() + QStringLiteral(".kicad_sch"));
        return QString();
    }
    QByteArray text = "[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n";
    for (qsizetype i = 0; i < documents.size(); ++i)
        text +=
            QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(documents[i]).toUtf8();
    try {
        SaveFileAtomically(path, text);
    } catch (const std::exception& e) {
        Error = QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromUtf8(e.what()));
        return QString();
    }
    return path;
}

} // namespace atlasdesk
