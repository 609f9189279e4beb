// Recording fakes generated from GoldenModel.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenModelStubs.h"
#include "testing/RecordingFake.h"

// Recording fake of IGoldenShape: each script-callable operation logs its call and arguments.
class IGoldenShapeRecorder : public IGoldenShapeStub {
public:
    std::vector<QString> Calls;
    gold::TGoldenPoint GetState_Origin() override { testing_support::RecordCall(Calls, "IGoldenShape::GetState_Origin"); return testing_support::RecordedResult<gold::TGoldenPoint>(Calls); }
    void SetState_Origin(const gold::TGoldenPoint& AValue) override { testing_support::RecordCall(Calls, "IGoldenShape::SetState_Origin", AValue); }
    bool Pick(gold::TGoldenPoint& APoint, const QString& Prompt) override { testing_support::RecordCall(Calls, "IGoldenShape::Pick", APoint, Prompt); return testing_support::RecordedResult<bool>(Calls); }
    gold::TGoldenSide GetState_Side() override { testing_support::RecordCall(Calls, "IGoldenShape::GetState_Side"); return testing_support::RecordedResult<gold::TGoldenSide>(Calls); }

protected:
    ~IGoldenShapeRecorder() = default;
};

// How many recording fakes RecorderEntries_GoldenModel() lists, all shares together.
inline constexpr size_t cRecorderCount_GoldenModel = 1;

// The recording fakes of GoldenModel, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders). Part of Parts gives
// a share of about equal weight, the shares in order, so that several sources can each
// compile one; the defaults give them all.
template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenModel() {
    static_assert(Parts > 0 && Part >= 0 && Part < Parts);
    std::vector<testing_support::TRecorderEntry> entries;
    if constexpr (Parts * 0 / 5 == Part)
        entries.push_back({IGoldenShape::IID, "IGoldenShape", [] { return testing_support::MakeRecorder<IGoldenShape, IGoldenShapeRecorder>(); }});
    return entries;
}
