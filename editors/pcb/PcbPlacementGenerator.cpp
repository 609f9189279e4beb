#include "editors/pcb/PcbPlacementGenerator.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbServer.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

// A field as comma-separated values quote it: in quotes, quotes doubled.
QByteArray Field(const QString& Text) {
    QString quoted = Text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

QByteArray Millimetres(double Value) {
    // No "-0.0000" for a part on the origin.
    if (std::abs(Value) < 0.00005) Value = 0;
    return QByteArray::number(Value, 'f', 4);
}

// A designator's sort key: case folded, its runs of digits padded to one width, so that
// numbers compare by value.
QString DesignatorKey(const QString& Designator) {
    QString key;
    for (qsizetype i = 0; i < Designator.size();) {
        if (!Designator[i].isDigit()) {
            key += Designator[i++].toCaseFolded();
            continue;
        }
        qsizetype end = i;
        while (end < Designator.size() && Designator[end].isDigit())
            ++end;
        key += Designator.mid(i, end - i).rightJustified(12, u'0');
        i = end;
    }
    return key;
}

} // namespace

QByteArray PlacementFileText(const TPcbBoard& ABoard) {
    std::vector<const TPcbObject*> components;
    for (const TPcbObject* c : ABoard.OfKind(eComponentObject))
        if (!c->ExcludeFromPosFiles) components.push_back(c);
    // R2 before R10, as a designator list reads.
    std::stable_sort(components.begin(), components.end(), [](const TPcbObject* A, const TPcbObject* B) {
        return DesignatorKey(A->Name) < DesignatorKey(B->Name);
    });
    QByteArray text = "\"Designator\",\"Comment\",\"Footprint\",\"Center-X(mm)\",\"Center-Y(mm)\","
                      "\"Rotation\",\"Layer\"\r\n";
    for (const TPcbObject* c : components) {
        // Board units have Y up already; the origin is the file's placement origin.
        const double x = (c->X - ABoard.XOrigin) / cUnitsPerMm;
        const double y = (c->Y - ABoard.YOrigin) / cUnitsPerMm;
        double rotation = std::fmod(c->Rotation, 360.0);
        if (rotation < 0) rotation += 360.0;
        text += Field(c->Name) + ',' + Field(c->Comment) + ',' + Field(c->Pattern) + ',' + Millimetres(x) +
                ',' + Millimetres(y) + ',' + QByteArray::number(rotation, 'f', 2) + ',' +
                Field(c->Bottom ? QStringLiteral("BottomLayer") : QStringLiteral("TopLayer")) + "\r\n";
    }
    return text;
}

WordBool TPcbPlacementGenerator::RunGenerator() {
    LastError.clear();
    const QString path = BoardPath();
    // A server of its own: the file is made of the board as saved.
    const InterfacePtr<TPcbServer> server(new TPcbServer);
    const TPcbBoard* board = path.isEmpty() ? nullptr : server->Board(path);
    if (!board)
        return Fail(path.isEmpty()
                        ? QStringLiteral("the project has no KiCad board to place from (a .kicad_pcb "
                                         "document).")
                        : QStringLiteral("the board %1 could not be read: %2")
                              .arg(QDir::toNativeSeparators(path), server->Errors.join(u' ')));
    const QString name = FFileName.isEmpty()
                             ? QStringLiteral("Pick Place for %1.csv").arg(QFileInfo(path).completeBaseName())
                             : FFileName;
    const QString target = QDir(FFolder.isEmpty() ? QFileInfo(path).absolutePath() : FFolder).filePath(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    try {
        SaveFileAtomically(target, PlacementFileText(*board));
    } catch (const Exception& e) {
        return Fail(
            QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(target), e.Message()));
    }
    NotifyWritten(target);
    return -1;
}

} // namespace pcb_editor
