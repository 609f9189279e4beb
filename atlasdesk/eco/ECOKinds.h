// The vocabulary of an engineering change order: the caption of each modification kind,
// the pass in which each kind is executed (the ECO order, pass 1 first) and its inverse,
// and the status byte of a modification.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

inline constexpr int32_t cEcoPassCount = 68;

// The kinds in execution order: the kind run in pass N is EcoOrder()[N - 1].
const std::array<TModificationKind, cEcoPassCount>& EcoOrder();

// The pass (1 to 68) of a kind; 0 for a value that is no kind.
int32_t EcoPass(int32_t Kind);

// The kind executed in a pass (1 to 68); eModification_Unknown outside them.
TModificationKind EcoKindOfPass(int32_t Pass);

// The caption the dialog, the report and the failure message show for a kind; empty for
// eModification_Unknown and for any value that is no kind.
QString ModificationKindCaption(int32_t Kind);

// The status of a modification. Errors are the invalid and failed ones.
enum TModificationStatus : uint8_t {
    eModificationStatus_NotChecked = 0,
    eModificationStatus_Valid = 3,
    eModificationStatus_Invalid = 4,
    eModificationStatus_Done = 5,
    eModificationStatus_Failed = 6,
};

inline bool IsErrorStatus(uint8_t Status) {
    return Status == eModificationStatus_Invalid || Status == eModificationStatus_Failed;
}

} // namespace atlasdesk
