/*
 * Finds a footprint's text by its library id, first in the library tables and then among the
 * components already on the board. The result carries the path it came from.
 */
#include "editors/pcb/PcbFootprintLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/WholeFile.h"
#include "rtl/files/Rt_KicadLibraryTables.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

// 64 MiB, or 67108864 bytes.
constexpr qint64 cMaxFootprintSize = qint64(64) << 20;

// The size is checked before reading; a file too large or unreadable comes back empty, which
// FromFile takes as not found.
QByteArray ReadSmallFile(const QString& APath, qint64 AMaxSize) {
    if (QFileInfo(APath).size() > AMaxSize) return {};
    QByteArray bytes;
    QString error;
    return ReadWholeFile(APath, bytes, error) ? bytes : QByteArray();
}

std::optional<TFoundFootprint> FromFile(const QString& APath) {
    if (APath.isEmpty()) return std::nullopt;
    QByteArray text = ReadSmallFile(APath, cMaxFootprintSize);
    if (text.isEmpty()) return std::nullopt;
    return TFoundFootprint{std::move(text), APath};
}

} // namespace

std::optional<TFoundFootprint> FindFootprint(const TPcbBoard& Board, const QString& LibraryId) {
    // "Lib:R1" gives library "Lib" and name "R1". Without a colon the index is -1, so mid(0) keeps
    // the whole id as the name.
    const qsizetype colon = LibraryId.indexOf(u':');
    const QString library = colon < 0 ? QString() : LibraryId.left(colon);
    const QString name = LibraryId.mid(colon + 1);
    // The library tables' lookup refuses names that would leave a library's folder.
    if (!library.isEmpty())
        if (auto found = FromFile(KicadFootprintFile(library, name, QFileInfo(Board.Path).absolutePath())))
            return found;
    // One placed on the board before: its node as the file holds it.
    if (!Board.Tree || name.isEmpty()) return std::nullopt;
    const TSExprDocument& d = *Board.Tree;
    for (const TPcbObject* c : Board.OfKind(eComponentObject)) {
        if (c->Node == cSExprNone) continue;
        const QString id = d.Text(d.Item(c->Node, 1));
        // An id without a library matches by pattern name alone; the first match wins.
        if (id == LibraryId || (library.isEmpty() && c->Pattern == name))
            return TFoundFootprint{QByteArray(d.Raw(c->Node).data(), d.Raw(c->Node).size()), Board.Path};
    }
    return std::nullopt;
}

} // namespace pcb_editor
