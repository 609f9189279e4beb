// What the debug drivers of the 8-bit soft cores (MRW165, MRW80, MRW51/52) share: a save of
// core state that nests, the device's temporary suspension held for a scope, and the
// actions they offer.
//
// The drivers borrow a register of the core (W, A, or a whole set) for the instructions
// they inject and put it back afterwards. Saves nest: the outermost reads the state, the
// outermost restore writes it back. An operation that fails part way leaves the save it
// entered (the state written back as far as the chain allows), so a later restore never
// writes values kept by an operation that is long over.
#pragma once

#include <type_traits>
#include <vector>

#include "benchware/framework/Rt_AbstractProcessorDriver.h"

namespace benchware {

class TNestedSave {
public:
    int32_t Depth() const { return FDepth; }
    // True when this is the outermost level: the caller reads the state first.
    bool Enter() { return FDepth++ == 0; }
    // True when this left the outermost level: the caller writes the state back.
    bool Leave() {
        if (FDepth <= 0) return false;
        return --FDepth == 0;
    }
    // Leaves a level that an error ended; at the outermost, WriteBack puts the state back as
    // far as the chain allows (the error that ended the operation is the one raised).
    template <class FWriteBack> void Unwind(FWriteBack&& WriteBack) {
        if (!Leave()) return;
        try {
            WriteBack();
        } catch (...) {}
    }

private:
    int32_t FDepth = 0;
};

// Runs Body between Save() and Restore() of Owner; when Body raises, Owner's Unwind() leaves
// the save and the error stays raised.
template <class TOwner, class FBody> decltype(auto) WithinSave(TOwner& Owner, FBody&& Body) {
    Owner.Save();
    try {
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            Owner.Restore();
        } else {
            decltype(auto) result = Body();
            Owner.Restore();
            return result;
        }
    } catch (...) {
        Owner.Unwind();
        throw;
    }
}

// Runs Body inside the device's temporary suspension; the suspension ends also when Body
// (or the suspension itself) raises, and that error stays raised.
template <class FBody> decltype(auto) WithinSuspension(IKorvoDevice& Device, FBody&& Body) {
    try {
        Device.TemporarySuspend();
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            Device.ContinueFromTemporarySuspend();
        } else {
            decltype(auto) result = Body();
            Device.ContinueFromTemporarySuspend();
            return result;
        }
    } catch (...) {
        try {
            Device.ContinueFromTemporarySuspend();
        } catch (...) {
            // the chain that failed the operation fails this too; the first error is raised
        }
        throw;
    }
}

// The registers whose bit is set in Mask, in ordinal order up to Last.
template <class TRegister> std::vector<TRegister> RegistersOfMask(uint32_t Mask, TRegister Last) {
    std::vector<TRegister> registers;
    for (int32_t r = 0; r <= int32_t(Last); ++r)
        if (Mask & (1u << r)) registers.push_back(TRegister(r));
    return registers;
}

// The actions of an 8-bit core's driver: run control, compile, download, debugging and the
// processor menu; the category texts as the processor driver answers them.
bool SmallCoreSupports(TKorvoProcessorDriver& Driver, char* Action);

} // namespace benchware
