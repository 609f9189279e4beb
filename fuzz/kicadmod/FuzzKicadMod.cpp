// A KiCad footprint file (".kicad_mod" of a ".pretty" library) as the PCB editor takes it:
// its library reads or gives one EFileError naming the file; found through the project's
// footprint library table, it is added to a board and put in place of a footprint there,
// or refused with EFileError; every board so written reads again, with the component added
// or the one replaced still there, and no other component lost.
#include <QDir>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbWriteBack.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace {

constexpr char cBoard[] =
    "(kicad_pcb (version 20211014) (generator fuzz)\n"
    "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (37 \"F.SilkS\" user) (44 \"Edge.Cuts\" user))\n"
    "  (net 0 \"\")\n"
    "  (net 1 \"GND\")\n"
    "  (footprint \"Lib:Old\" (layer \"F.Cu\") (at 10 10)\n"
    "    (path \"/00000000-0000-0000-0000-000000000001\")\n"
    "    (fp_text reference \"R1\" (at 0 -1.5) (layer \"F.SilkS\"))\n"
    "    (fp_text value \"10k\" (at 0 1.5) (layer \"F.SilkS\"))\n"
    "    (pad \"1\" smd rect (at -0.8 0) (size 0.8 0.9) (layers \"F.Cu\") (net 1 \"GND\")))\n"
    "  (gr_line (start 0 0) (end 50 0) (layer \"Edge.Cuts\") (width 0.1))\n"
    ")\n";

constexpr char cTable[] =
    "(fp_lib_table\n  (lib (name \"Lib\") (type \"KiCad\") (uri \"${KIPRJMOD}/Lib.pretty\") "
    "(options \"\") (descr \"\"))\n)\n";

QString BoardFile() {
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/Board.kicad_pcb");
    QFile::remove(path);
    return fuzz::WriteScratchFile(QStringLiteral("Board.kicad_pcb"), cBoard);
}

std::unique_ptr<pcb_editor::TPcbBoard> ReadAgain(const QString& Path, const QStringList& Designators) {
    using namespace pcb_editor;
    std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(Path);
    for (const QString& designator : Designators)
        fuzz::Check(board->ComponentNamed(designator) != nullptr);
    return board;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace pcb_editor;
    static const bool prepared = [] {
        QDir().mkpath(fuzz::ScratchFolder() + QStringLiteral("/Lib.pretty"));
        fuzz::WriteScratchFile(QStringLiteral("fp-lib-table"), cTable);
        return true;
    }();
    (void)prepared;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    fuzz::WriteScratchFile(QStringLiteral("Lib.pretty/Part.kicad_mod"), bytes);

    try {
        const std::unique_ptr<TPcbFootprintLibrary> library =
            ReadFootprintLibrary(fuzz::ScratchFolder() + QStringLiteral("/Lib.pretty"));
        fuzz::Check(library->Footprints->OfKind(eComponentObject).size() <= 1);
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Part.kicad_mod:")) ||
                    e.Message().startsWith(QStringLiteral("footprints:")));
    }

    // Found through the table beside the board, as a change order's new component finds it.
    std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(BoardFile());
    const std::optional<TFoundFootprint> found = FindFootprint(*board, QStringLiteral("Lib:Part"));
    if (!found) {
        fuzz::Check(bytes.isEmpty());
        return 0;
    }
    fuzz::Check(found->Text == bytes);
    try {
        WriteComponentAdded(*board,
                            TNewComponent{QStringLiteral("U9"),
                                          QStringLiteral("new"),
                                          QStringLiteral("Lib:Part"),
                                          QStringLiteral("\\a\\b"),
                                          {{QStringLiteral("1"), QStringLiteral("GND")},
                                           {QStringLiteral("2"), QStringLiteral("NEW")}},
                                          {}},
                            *found);
        ReadAgain(board->Path, {QStringLiteral("R1"), QStringLiteral("U9")});
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Part.kicad_mod:")) ||
                    e.Message().startsWith(QStringLiteral("Board.kicad_pcb:")));
        fuzz::Check(ReadKicadBoardFile(board->Path)->Bytes == cBoard);
    }

    board = ReadKicadBoardFile(BoardFile());
    TPcbObject* old = board->ComponentNamed(QStringLiteral("R1"));
    fuzz::Check(old != nullptr);
    try {
        WriteFootprintReplaced(*board, *old, QStringLiteral("Lib:Part"), *found);
        ReadAgain(board->Path, {QStringLiteral("R1")});
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Part.kicad_mod:")) ||
                    e.Message().startsWith(QStringLiteral("Board.kicad_pcb:")));
        fuzz::Check(ReadKicadBoardFile(board->Path)->Bytes == cBoard);
    }
    return 0;
}
