// KiCad board bytes through the board reader: a located file error is an answer; a board
// read keeps its bytes, every object lies on the board, pads and texts belong to a component
// of it, every net an object names is the board's, and the nodes a change order rewrites (a
// designator's and value's string tokens, a pad's net node) lie inside the input.
#include "editors/pcb/KicadPcbReader.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/idl/PCBServerInterfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace pcb_editor;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    std::unique_ptr<TPcbBoard> board;
    try {
        board = ReadKicadBoard(QStringLiteral("/fuzz/input.kicad_pcb"), bytes);
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("input.kicad_pcb: line ")));
        return 0;
    }
    fuzz::Check(board->Bytes == bytes);
    const auto inside = [&](uint32_t Node, bool String) {
        if (Node == cSExprNone) return true;
        const TSExprNode& n = board->Tree->Node(Node);
        return n.End <= uint32_t(bytes.size()) && n.Begin < n.End &&
               (!String || (bytes[n.Begin] == '"' || board->Tree->Node(Node).Kind == eSExprAtom));
    };
    for (uint8_t kind : {uint8_t(ePadObject), uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(eViaObject),
                         uint8_t(ePolyObject), uint8_t(eTextObject), uint8_t(eComponentObject)})
        for (const TPcbObject* o : board->OfKind(kind)) {
            fuzz::Check(o->Board == board.get() && TPcbBoard::Object(o->Handle) == o);
            if (o->Net) fuzz::Check(o->Net->Board == board.get() && o->Net->Kind == eNetObject);
            if (o->Owner) fuzz::Check(o->Owner->Board == board.get() && o->Owner->Kind == eComponentObject);
            if (kind == ePadObject) fuzz::Check(o->Owner != nullptr && inside(o->NetNode, false));
            if (kind == eComponentObject)
                fuzz::Check(inside(o->NameToken, true) && inside(o->CommentToken, true));
        }
    return 0;
}
