// EDIF netlist bytes through the reader and the design builder: any bytes end in a
// resolved design or in one error whose line lies inside the text; every portRef of a
// design's nets is resolved.
#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QByteArray text = fuzz::Bytes(Data, Size);
    TEdifReadResult r = ReadEdifDesign(text);
    fuzz::Check(bool(r.Root) != bool(r.Error));
    if (r.Error) {
        const int64_t lines = text.count('\n') + text.count('\r') + 1;
        fuzz::Check(r.Error->Line >= 1 && r.Error->Line <= lines && r.Error->Column >= 1);
        fuzz::Check(!r.Error->Message.isEmpty());
        return 0;
    }
    for (const auto& [key, design] : r.Root->DesignList) {
        fuzz::Check(design->TopCell != nullptr);
        if (TEdifView* view = design->TopCell->NetlistView)
            for (const auto& [netKey, net] : view->NetList)
                for (const auto& [refKey, ref] : net->PortRefList)
                    fuzz::Check(ref->ResolvedPort != nullptr && ref->OwnerNet == net);
    }
    return 0;
}
