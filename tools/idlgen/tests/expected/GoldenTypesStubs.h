// Test stubs generated from GoldenTypes.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenTypes.h"
#include "testing/RecordingFake.h"
#include "testing/UnexpectedCall.h"

// Test stub of IGoldenOwner: every operation fails the running test.
class IGoldenOwnerStub : public IGoldenOwner {
public:
    std::vector<uint32_t> Words() override { testing_support::UnexpectedCall("IGoldenOwner::Words"); }
    void SetWords(const std::vector<uint32_t>&, int32_t*) override { testing_support::UnexpectedCall("IGoldenOwner::SetWords"); }
    IGoldenOwner* TakeWords(std::vector<uint32_t>&) override { testing_support::UnexpectedCall("IGoldenOwner::TakeWords"); }
    void Fill(TGoldenRecord*, const golden::detail::TGoldenCache*) override { testing_support::UnexpectedCall("IGoldenOwner::Fill"); }

protected:
    ~IGoldenOwnerStub() = default;
};

// Test stub of IGoldenBase_Internal: every operation fails the running test.
class IGoldenBase_InternalStub : public IGoldenBase_InternalImpl {
public:
    QString GetName() override { testing_support::UnexpectedCall("IGoldenBase::GetName"); }
    void SetMode(TGoldenMode) override { testing_support::UnexpectedCall("IGoldenBase::SetMode"); }
    IGoldenOwner* GetOwner() override { testing_support::UnexpectedCall("IGoldenBase_Internal::GetOwner"); }
    bool Reload(const std::vector<uint32_t>&) override { testing_support::UnexpectedCall("IGoldenBase_Internal::Reload"); }

protected:
    ~IGoldenBase_InternalStub() = default;
};
