// A board from outside changed as change orders change it and written back: a component's
// designator and value, a net's name, a pad moved to a new net and a component removed,
// each written on its own. Each change is written or refused with EFileError; the written
// file reads again and shows every change that was written.
#include <QFile>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbWriteBack.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/idl/PCBServerInterfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace pcb_editor;
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/Changed.kicad_pcb");
    QFile::remove(path);
    fuzz::WriteScratchFile(QStringLiteral("Changed.kicad_pcb"), fuzz::Bytes(Data, Size));
    std::unique_ptr<TPcbBoard> board;
    try {
        board = ReadKicadBoardFile(path);
    } catch (const EFileError&) {
        return 0;
    }
    const auto refused = [](const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Changed.kicad_pcb: ")));
    };
    const QString designator = QStringLiteral("Q\"9\\\n\u00e9"), value = QStringLiteral("(10 k\u03a9)");
    const QString netName = QStringLiteral("RENAMED \"net\""), newNet = QStringLiteral("ADDED");
    QStringList present, nets;
    bool removed = false;

    const std::vector<TPcbObject*> components = board->OfKind(eComponentObject);
    if (!components.empty()) {
        try {
            WriteComponentText(*board, *components.front(), true, designator);
            WriteComponentText(*board, *components.front(), false, value);
            present << designator;
        } catch (const EFileError& e) {
            refused(e);
        }
    }
    if (const std::vector<TPcbObject*> all = board->OfKind(eNetObject);
        !all.empty() && all.back()->NetNumber > 0)
        try {
            WriteNetName(*board, *all.back(), netName);
            nets << netName;
        } catch (const EFileError& e) {
            refused(e);
        }
    if (const std::vector<TPcbObject*> pads = board->OfKind(ePadObject); !pads.empty()) try {
            TPcbObject& made = WriteNewNet(*board, newNet);
            WritePadNet(*board, *pads.front(), &made);
            nets << newNet;
        } catch (const EFileError& e) {
            refused(e);
        }
    if (components.size() > 1) {
        try {
            WriteComponentRemoved(*board, *components.back());
            removed = true;
        } catch (const EFileError& e) {
            refused(e);
        }
    }

    const std::unique_ptr<TPcbBoard> again = ReadKicadBoardFile(path);
    fuzz::Check(again->Bytes == EditedBytes(*board));
    for (const QString& name : present)
        fuzz::Check(again->ComponentNamed(name) != nullptr);
    for (const QString& name : nets)
        fuzz::Check(again->NetNamed(name) != nullptr);
    fuzz::Check(again->OfKind(eComponentObject).size() + (removed ? 1 : 0) == components.size());
    return 0;
}
