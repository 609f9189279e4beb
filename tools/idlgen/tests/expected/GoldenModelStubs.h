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

// Test stub of IGoldenHidden: every operation fails the running test.
class IGoldenHiddenStub : public IGoldenHiddenImpl {
public:
    int32_t GetState_Count() override { testing_support::UnexpectedCall("IGoldenHidden::GetState_Count"); }

protected:
    ~IGoldenHiddenStub() = default;
};
