// Recording fakes generated from GoldenBase.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenBaseStubs.h"
#include "testing/RecordingFake.h"

// Recording fake of IGoldenBase: each script-callable operation logs its call and arguments.
class IGoldenBaseRecorder : public IGoldenBaseStub {
public:
    std::vector<QString> Calls;
    QString GetName() override { testing_support::RecordCall(Calls, "IGoldenBase::GetName"); return testing_support::RecordedResult<QString>(Calls); }
    void SetMode(TGoldenMode Mode) override { testing_support::RecordCall(Calls, "IGoldenBase::SetMode", Mode); }

protected:
    ~IGoldenBaseRecorder() = default;
};

// How many recording fakes RecorderEntries_GoldenBase() lists, all shares together.
inline constexpr size_t cRecorderCount_GoldenBase = 1;

// The recording fakes of GoldenBase, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders). Part of Parts gives
// a share of about equal weight, the shares in order, so that several sources can each
// compile one; the defaults give them all.
template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenBase() {
    static_assert(Parts > 0 && Part >= 0 && Part < Parts);
    std::vector<testing_support::TRecorderEntry> entries;
    if constexpr (Parts * 0 / 3 == Part)
        entries.push_back({IGoldenBase::IID, "IGoldenBase", [] { return testing_support::MakeRecorder<IGoldenBase, IGoldenBaseRecorder>(); }});
    return entries;
}
