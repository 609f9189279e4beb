// Test stubs generated from GoldenModel.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenModel.h"
#include "testing/RecordingFake.h"
#include "testing/UnexpectedCall.h"

// Test stub of IGoldenShape: every operation fails the running test.
class IGoldenShapeStub : public IGoldenShapeImpl {
public:
    gold::TGoldenPoint GetState_Origin() override { testing_support::UnexpectedCall("IGoldenShape::GetState_Origin"); }
    void SetState_Origin(const gold::TGoldenPoint&) override { testing_support::UnexpectedCall("IGoldenShape::SetState_Origin"); }
    bool Pick(gold::TGoldenPoint&, const QString&) override { testing_support::UnexpectedCall("IGoldenShape::Pick"); }
    gold::TGoldenSide GetState_Side() override { testing_support::UnexpectedCall("IGoldenShape::GetState_Side"); }

protected:
    ~IGoldenShapeStub() = default;
};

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

// Test stub of IGoldenHidden: every operation fails the running test.
class IGoldenHiddenStub : public IGoldenHiddenImpl {
public:
    int32_t GetState_Count() override { testing_support::UnexpectedCall("IGoldenHidden::GetState_Count"); }

protected:
    ~IGoldenHiddenStub() = default;
};

// The recording fakes of GoldenModel, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders).
template <class = void> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenModel() {
    return {
        {IGoldenShape::IID, "IGoldenShape", [] { return testing_support::MakeRecorder<IGoldenShape, IGoldenShapeRecorder>(); }},
    };
}
