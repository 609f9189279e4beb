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
