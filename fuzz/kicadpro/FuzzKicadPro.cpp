// The KiCad project file beside a board, as the board's read takes its net classes from it:
// any bytes leave the board as it reads alone, and add only classes whose members are the
// board's nets, each named once.
#include <QSet>

#include "editors/pcb/KicadPcbReader.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace {

constexpr char cBoard[] = "(kicad_pcb (version 20211014) (generator fuzz)\n"
                          "  (layers (0 \"F.Cu\" signal) (44 \"Edge.Cuts\" user))\n"
                          "  (net 0 \"\") (net 1 \"GND\") (net 2 \"/D_P\") (net 3 \"/D_N\") (net 4 \"VCC\")\n"
                          ")\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace pcb_editor;
    static const std::unique_ptr<TPcbBoard> alone =
        ReadKicadBoard(QStringLiteral("/fuzz/Board.kicad_pcb"), cBoard);
    const std::unique_ptr<TPcbBoard> board =
        ReadKicadBoard(QStringLiteral("/fuzz/Board.kicad_pcb"), cBoard, fuzz::Bytes(Data, Size));
    for (uint8_t kind : {uint8_t(eNetObject), uint8_t(eComponentObject), uint8_t(eDifferentialPairObject)})
        fuzz::Check(board->OfKind(kind).size() == alone->OfKind(kind).size());
    for (const TPcbObject* cls : board->OfKind(eClassObject)) {
        QSet<QString> seen;
        for (const QString& member : cls->Members) {
            fuzz::Check(board->NetNamed(member) != nullptr);
            fuzz::Check(!seen.contains(member));
            seen.insert(member);
        }
    }
    return 0;
}
