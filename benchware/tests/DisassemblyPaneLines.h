// What a disassembly pane shows of an address range, read page by page as a user pages down
// through it: the line at each address.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>

#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"

namespace pane_test {

inline std::map<uint64_t, TDisassemblyLine> PaneLines(TDisassemblyView& Pane, uint64_t From, uint64_t Last,
                                                      int MaxPages = 100) {
    std::map<uint64_t, TDisassemblyLine> shown;
    Pane.ScrollTo(From);
    for (int page = 0; page < MaxPages && !Pane.Lines().empty(); ++page) {
        for (const TDisassemblyLine& line : Pane.Lines())
            shown[line.Address] = line;
        const uint64_t first = Pane.Lines().front().Address;
        if (Pane.Lines().back().Address >= Last) break;
        Pane.PageDown();
        // A pane that pages no further has shown all it will.
        if (Pane.Lines().empty() || Pane.Lines().front().Address <= first) break;
    }
    return shown;
}

// Opens the device's disassembly pane as a user does: the frame with the disassembler of the
// module folder, shown forty lines high; false when no disassembler loads from there.
inline bool OpenDevicePane(TDisassemblerFrame& Frame, IKorvoDevice& Device, const QString& ModuleFolder) {
    Frame.ModuleFolder = ModuleFolder;
    Frame.SetDevice(&Device);
    if (!Frame.HasDisassembler()) return false;
    Frame.resize(700, 40 * Frame.View()->LineHeight());
    Frame.show();
    return true;
}

// The bytes as the memory units a byte-wide write takes.
inline std::vector<uint32_t> ByteUnits(const QByteArray& Bytes) {
    std::vector<uint32_t> units;
    units.reserve(size_t(Bytes.size()));
    for (char byte : Bytes)
        units.push_back(uint8_t(byte));
    return units;
}

// A line's instruction text without its address and bytes.
inline QString InstructionOf(const TDisassemblyLine& Line) {
    return Line.Text.mid(Line.Text.indexOf(QStringLiteral("  ")) + 2).simplified();
}

} // namespace pane_test
