#include "editors/pcb/PcbWriteBack.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

QString FileName(const TPcbBoard& Board) {
    return QFileInfo(Board.Path).fileName();
}

// Applies the edits to the file at once: all of them or, when the file changed on disk or
// cannot be replaced, none (the board's edits as they were, the error raised).
void Commit(TPcbBoard& Board, std::vector<TPcbBoard::TEdit> AEdits) {
    if (!Board.Tree)
        throw EFileError(QStringLiteral("%1: the board was not read from a file").arg(FileName(Board)));
    QFile file(Board.Path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != EditedBytes(Board))
        throw EFileError(QStringLiteral("%1: the file changed since it was read; it is left as it is")
                             .arg(FileName(Board)));
    file.close();
    const std::vector<TPcbBoard::TEdit> before = Board.Edits;
    for (TPcbBoard::TEdit& edit : AEdits) {
        // A token changed again replaces its earlier change.
        const auto same =
            std::find_if(Board.Edits.begin(), Board.Edits.end(), [&](const TPcbBoard::TEdit& E) {
                return E.Begin == edit.Begin && E.End == edit.End && E.Begin != E.End;
            });
        if (same != Board.Edits.end())
            same->Text = edit.Text;
        else
            Board.Edits.push_back(std::move(edit));
    }
    try {
        SaveFileAtomically(Board.Path, EditedBytes(Board));
    } catch (...) {
        Board.Edits = before;
        throw;
    }
}

TPcbBoard::TEdit Replace(const TSExprDocument& D, uint32_t Node, const QByteArray& Text) {
    const TSExprNode& n = D.Node(Node);
    return {n.Begin, n.End, Text};
}

QByteArray NetNode(const TPcbObject& Net) {
    return "(net " + QByteArray::number(Net.NetNumber) + ' ' + TSExprDocument::Quote(Net.FileName) + ')';
}

} // namespace

QByteArray EditedBytes(const TPcbBoard& Board) {
    std::vector<const TPcbBoard::TEdit*> edits;
    for (const TPcbBoard::TEdit& e : Board.Edits)
        edits.push_back(&e);
    std::stable_sort(edits.begin(), edits.end(), [](const TPcbBoard::TEdit* A, const TPcbBoard::TEdit* B) {
        return A->Begin < B->Begin;
    });
    QByteArray bytes;
    bytes.reserve(Board.Bytes.size() + 256);
    uint32_t from = 0;
    for (const TPcbBoard::TEdit* e : edits) {
        // Edits inside a removed footprint have gone with it.
        if (e->Begin < from) continue;
        bytes.append(Board.Bytes.constData() + from, qsizetype(e->Begin - from));
        bytes += e->Text;
        from = e->End;
    }
    bytes.append(Board.Bytes.constData() + from, Board.Bytes.size() - qsizetype(from));
    return bytes;
}

void WriteComponentText(TPcbBoard& Board, TPcbObject& Component, bool Designator, const QString& Value) {
    const uint32_t token = Designator ? Component.NameToken : Component.CommentToken;
    if (token == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 has no %3 in the file")
                             .arg(FileName(Board), Component.Name,
                                  Designator ? QStringLiteral("designator") : QStringLiteral("value")));
    Commit(Board, {Replace(*Board.Tree, token, TSExprDocument::Quote(Value))});
    TPcbObject* text = Designator ? Component.NameText : Component.CommentText;
    (Designator ? Component.Name : Component.Comment) = Value;
    if (text) text->Name = Value;
}

void WriteNetName(TPcbBoard& Board, TPcbObject& Net, const QString& Name) {
    if (Board.NetNamed(Name))
        throw EFileError(QStringLiteral("%1: a net is named %2 already").arg(FileName(Board), Name));
    const QString old = Net.FileName;
    Net.FileName = Name;
    std::vector<TPcbBoard::TEdit> edits;
    const TSExprDocument& d = *Board.Tree;
    if (Net.Node != cSExprNone) edits.push_back(Replace(d, Net.Node, NetNode(Net)));
    for (const TPcbObject* pad : Board.OfKind(ePadObject))
        if (pad->Net == &Net && pad->NetNode != cSExprNone)
            edits.push_back(Replace(d, pad->NetNode, NetNode(Net)));
    for (const TPcbObject* zone : Board.OfKind(ePolyObject))
        if (zone->Net == &Net && zone->Node != cSExprNone)
            if (const uint32_t name = d.Find(zone->Node, "net_name"); name != cSExprNone)
                edits.push_back(Replace(d, d.Item(name, 1), TSExprDocument::Quote(Name)));
    try {
        Commit(Board, std::move(edits));
    } catch (...) {
        Net.FileName = old;
        throw;
    }
    // The name index follows: the net is found by its new name only.
    Board.Remove(Net);
    TPcbObject& renamed = Board.AddNet(Net.NetNumber, Name);
    renamed.Node = Net.Node;
    for (TPcbObject* kind : Board.OfKind(ePadObject))
        if (kind->Net == &Net) kind->Net = &renamed;
    for (uint8_t k : {uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(eViaObject), uint8_t(ePolyObject)})
        for (TPcbObject* o : Board.OfKind(k))
            if (o->Net == &Net) o->Net = &renamed;
}

TPcbObject& WriteNewNet(TPcbBoard& Board, const QString& Name) {
    if (TPcbObject* known = Board.NetNamed(Name)) return *known;
    int32_t number = 0;
    uint32_t after = cSExprNone;
    for (const TPcbObject* net : Board.OfKind(eNetObject)) {
        number = std::max(number, net->NetNumber);
        if (net->Node != cSExprNone &&
            (after == cSExprNone || Board.Tree->Node(net->Node).End > Board.Tree->Node(after).End))
            after = net->Node;
    }
    TPcbObject probe;
    probe.FileName = Name;
    probe.NetNumber = number + 1;
    uint32_t at = 0;
    QByteArray text = NetNode(probe);
    if (after != cSExprNone) {
        at = Board.Tree->Node(after).End;
        text = "\n  " + text;
    } else {
        // No net yet: the first item of the board's list.
        const uint32_t first = Board.Tree->Item(Board.Tree->Root(), 1);
        at = first == cSExprNone ? Board.Tree->Node(0).End - 1 : Board.Tree->Node(first).Begin;
        text += "\n  ";
    }
    Commit(Board, {TPcbBoard::TEdit{at, at, text}});
    return Board.AddNet(number + 1, Name);
}

void WritePadNet(TPcbBoard& Board, TPcbObject& Pad, TPcbObject* Net) {
    const TSExprDocument& d = *Board.Tree;
    if (Pad.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: the pad is not in the file").arg(FileName(Board)));
    if (Pad.NetNode != cSExprNone) {
        // The (net ...) node and the blank before it go when the pad leaves its net.
        TPcbBoard::TEdit edit = Replace(d, Pad.NetNode, Net ? NetNode(*Net) : QByteArray());
        if (!Net)
            while (edit.Begin > 0 && (d.Bytes()[edit.Begin - 1] == ' '))
                --edit.Begin;
        Commit(Board, {edit});
    } else if (Net) {
        // A pad of no net takes its (net ...) before its closing parenthesis.
        const uint32_t end = d.Node(Pad.Node).End - 1;
        Commit(Board, {TPcbBoard::TEdit{end, end, ' ' + NetNode(*Net)}});
    }
    Pad.Net = Net;
}

void WriteComponentRemoved(TPcbBoard& Board, TPcbObject& Component) {
    const TSExprDocument& d = *Board.Tree;
    if (Component.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 is not in the file").arg(FileName(Board), Component.Name));
    TPcbBoard::TEdit edit = Replace(d, Component.Node, QByteArray());
    // The footprint's whole lines go: the indentation before it and the line end after it.
    const QByteArray& b = d.Bytes();
    while (edit.Begin > 0 && (b[edit.Begin - 1] == ' ' || b[edit.Begin - 1] == '\t'))
        --edit.Begin;
    if (edit.End < uint32_t(b.size()) && b[edit.End] == '\n') ++edit.End;
    Commit(Board, {edit});
    Board.Remove(Component);
}

} // namespace pcb_editor
