// Encoded interrupt-export settings read from design files: any text gives a builder whose
// own text reads back to the same settings, and the masks hold only exported interrupts.
#include "fuzz/FuzzSupport.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace sch;
    const TCorvaneExportedInterruptsBuilder builder(fuzz::Text(Data, Size));
    const QString encoded = builder.GetEncodedString();
    fuzz::Check(encoded.size() == 34);
    fuzz::Check(TCorvaneExportedInterruptsBuilder(encoded).GetEncodedString() == encoded);
    const uint32_t control = builder.GetMask_Control();
    fuzz::Check((builder.GetMask_Kinds() & ~control) == 0);
    fuzz::Check((builder.GetMask_EdgeKinds() & builder.GetMask_LevelKinds()) == 0);
    for (int n = 0; n < TCorvaneExportedInterruptsBuilder::cInterruptCount; ++n)
        fuzz::Check(((control >> n) & 1) == (builder.InterruptExportType(n) != eCorvaneInterruptExport_None));
    return 0;
}
