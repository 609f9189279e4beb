// Saved layer-set texts from files: any text reads as a set or is refused with a layer
// error; a set that was read saves a text that reads back as the same set.
#include "fuzz/FuzzSupport.h"
#include "rtl/pcb/RT_PCBLayerSet.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = fuzz::Text(Data, Size);
    InterfacePtr<IPCB_LayerSet> set;
    try {
        set = LayerSetUtils()->SerializeFromString(text);
    } catch (const ELayerException&) {
        return 0;
    }
    fuzz::Check(static_cast<bool>(set));
    const InterfacePtr<IPCB_LayerSet> again = LayerSetUtils()->SerializeFromString(set->SerializeToString());
    fuzz::Check(again->EqualTo(set));
    fuzz::Check(set->Complement()->Complement()->EqualTo(set));
    (void)set->ToString();
    (void)set->GetFirstLayer();
    if (set->IsFinite()) {
        for (const InterfacePtr<IPCB_LayerIterator> it = set->LayerIterator(); it->Next();)
            fuzz::Check(set->Contains(it->Layer()));
    }
    return 0;
}
