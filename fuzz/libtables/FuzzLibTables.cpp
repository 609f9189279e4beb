// Library tables of a KiCad project ("sym-lib-table", "fp-lib-table") as the editors read
// them to find a library by its nickname: any table gives the symbol or footprint of a
// library file, or nothing with the reason noted; a footprint found is a footprint file's
// (or the board's own copy) and a symbol found is the library's.
#include <QDir>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbFootprintLibraries.h"
#include "editors/sch/SchServer.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A sheet with no symbols of its own: it only gives the server an open document in the folder
// where the symbol table lies.
constexpr char cSheet[] = "(kicad_sch (version 20211123) (generator fuzz) (paper \"A4\") (lib_symbols))\n";
constexpr char cSymbols[] =
    "(kicad_symbol_lib (version 20211014) (generator fuzz)\n"
    "  (symbol \"R\" (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
    "    (symbol \"R_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") "
    "(number \"1\")))))\n";
constexpr char cFootprint[] = "(footprint \"Part\" (layer \"F.Cu\")\n"
                              "  (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))\n";
// The one footprint placed here is named "Lib:Part", so that name can be answered from the board
// itself, while "Other:Part" is nowhere on the board.
constexpr char cBoard[] = "(kicad_pcb (version 20211014) (generator fuzz)\n"
                          "  (layers (0 \"F.Cu\" signal) (44 \"Edge.Cuts\" user))\n"
                          "  (net 0 \"\")\n"
                          "  (footprint \"Lib:Part\" (layer \"F.Cu\") (at 5 5)\n"
                          "    (fp_text reference \"U1\" (at 0 0) (layer \"F.Cu\"))\n"
                          "    (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\") (net 0 \"\"))))\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Made once, at the first input, and kept for the whole run: the environment is set and the
    // library files are in place before any reader runs, and later inputs replace only the two
    // tables.
    static const QString project = [] {
        const QString folder = fuzz::ScratchFolder();
        // The user's own tables are not this input's.
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
        // Points into the scratch folder, at a subfolder not made here, so a table path that uses
        // this variable does not reach footprints installed on the machine.
        qputenv("KICAD6_FOOTPRINT_DIR", (folder + QStringLiteral("/installed")).toUtf8());
        QDir().mkpath(folder + QStringLiteral("/Lib.pretty"));
        fuzz::WriteScratchFile(QStringLiteral("Lib.pretty/Part.kicad_mod"), cFootprint);
        fuzz::WriteScratchFile(QStringLiteral("Lib.kicad_sym"), cSymbols);
        fuzz::WriteScratchFile(QStringLiteral("Top.kicad_sch"), cSheet);
        fuzz::WriteScratchFile(QStringLiteral("Board.kicad_pcb"), cBoard);
        return folder;
    }();
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    // One input serves as both tables. They are written beside the board and the sheet before
    // either is opened, so both lookups below meet this input's tables and not the last one's.
    fuzz::WriteScratchFile(QStringLiteral("sym-lib-table"), bytes);
    fuzz::WriteScratchFile(QStringLiteral("fp-lib-table"), bytes);

    const std::unique_ptr<pcb_editor::TPcbBoard> board =
        pcb_editor::ReadKicadBoardFile(project + QStringLiteral("/Board.kicad_pcb"));
    for (const QString& id : {QStringLiteral("Lib:Part"), QStringLiteral("Other:Part")}) {
        const std::optional<pcb_editor::TFoundFootprint> found = pcb_editor::FindFootprint(*board, id);
        if (!found) continue;
        fuzz::Check(!found->Text.isEmpty());
        // Only two sources are possible: the board's own file, or a file named Part.kicad_mod,
        // whatever folder the table's path led to.
        fuzz::Check(found->Source == board->Path ||
                    found->Source.endsWith(QStringLiteral("/Part.kicad_mod")));
    }

    // A new server for each input, so neither its open documents nor its errors carry over from
    // the input before.
    const InterfacePtr<sch_editor::TSchServer> server(new sch_editor::TSchServer);
    // The sheet's text is fixed, so it must open however broken the tables are.
    fuzz::Check(server->GetSchDocumentByPath(project + QStringLiteral("/Top.kicad_sch")) != nullptr);
    for (const QString& library : {QStringLiteral("Lib"), QStringLiteral("Other")}) {
        // Counted afresh for each library, as the errors add up: if "Lib" fails the list goes from
        // 0 to 1, and a failure of "Other" must then take it to exactly 2. A silent failure, or
        // one noted twice, breaks the check.
        const qsizetype errors = server->Errors.size();
        const InterfacePtr<ISch_Component> symbol =
            server->LoadComponent(eLibIdentifierKind_Any, library, QStringLiteral("R"));
        if (symbol)
            fuzz::Check(symbol->GetState_DesignItemId() == u"R");
        else
            fuzz::Check(server->Errors.size() == errors + 1 && !server->Errors.last().isEmpty());
    }
    return 0;
}
