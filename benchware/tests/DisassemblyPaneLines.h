// What a disassembly pane shows of an address range, read page by page as a user pages down
// through it: the line at each address.
#pragma once

#include <cstdint>
#include <map>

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

// A line's instruction text without its address and bytes.
inline QString InstructionOf(const TDisassemblyLine& Line) {
    return Line.Text.mid(Line.Text.indexOf(QStringLiteral("  ")) + 2).simplified();
}

} // namespace pane_test
