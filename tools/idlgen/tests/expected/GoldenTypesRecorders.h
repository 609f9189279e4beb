// Recording fakes generated from GoldenTypes.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenTypesStubs.h"
#include "testing/RecordingFake.h"

// How many recording fakes RecorderEntries_GoldenTypes() lists, all shares together.
inline constexpr size_t cRecorderCount_GoldenTypes = 0;

// The recording fakes of GoldenTypes, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders). Part of Parts gives
// a share of about equal weight, the shares in order, so that several sources can each
// compile one; the defaults give them all.
template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenTypes() {
    static_assert(Parts > 0 && Part >= 0 && Part < Parts);
    std::vector<testing_support::TRecorderEntry> entries;
    return entries;
}
