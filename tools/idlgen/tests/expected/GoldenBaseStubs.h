// Test stubs generated from GoldenBase.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenBase.h"
#include "testing/RecordingFake.h"
#include "testing/UnexpectedCall.h"

// Test stub of IGoldenBase: every operation fails the running test.
class IGoldenBaseStub : public IGoldenBaseImpl {
public:
    QString GetName() override { testing_support::UnexpectedCall("IGoldenBase::GetName"); }
    void SetMode(TGoldenMode) override { testing_support::UnexpectedCall("IGoldenBase::SetMode"); }

protected:
    ~IGoldenBaseStub() = default;
};

// Recording fake of IGoldenBase: each script-callable operation logs its call and arguments.
class IGoldenBaseRecorder : public IGoldenBaseStub {
public:
    std::vector<QString> Calls;
    QString GetName() override { testing_support::RecordCall(Calls, "IGoldenBase::GetName"); return testing_support::RecordedResult<QString>(Calls); }
    void SetMode(TGoldenMode Mode) override { testing_support::RecordCall(Calls, "IGoldenBase::SetMode", Mode); }

protected:
    ~IGoldenBaseRecorder() = default;
};

// The recording fakes of GoldenBase, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders).
template <class = void> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenBase() {
    return {
        {IGoldenBase::IID, "IGoldenBase", [] { return testing_support::MakeRecorder<IGoldenBase, IGoldenBaseRecorder>(); }},
    };
}
