// Test stubs generated from Golden.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/Golden.h"
#include "testing/UnexpectedCall.h"

// Test stub of IGoldenItem: every operation fails the running test.
class IGoldenItemStub : public IGoldenItemImpl {
public:
    QString GetName() override { testing_support::UnexpectedCall("IGoldenBase::GetName"); }
    void SetMode(TGoldenMode) override { testing_support::UnexpectedCall("IGoldenBase::SetMode"); }
    int32_t GetCount() override { testing_support::UnexpectedCall("IGoldenItem::GetCount"); }
    InterfacePtr<IGoldenItem> GetItem(int32_t) override { testing_support::UnexpectedCall("IGoldenItem::GetItem"); }
    bool Exchange(QString&, InterfacePtr<IGoldenItem>&, TGoldenShape) override { testing_support::UnexpectedCall("IGoldenItem::Exchange"); }
    void Place(const TRect&, const InterfacePtr<IGoldenBase>&) override { testing_support::UnexpectedCall("IGoldenItem::Place"); }
    int64_t Tick(uint32_t) override { testing_support::UnexpectedCall("IGoldenItem::Tick"); }

protected:
    ~IGoldenItemStub() = default;
};

// Test stub of IGoldenSink: every operation fails the running test.
class IGoldenSinkStub : public IGoldenSink {
public:
    void Receive(const InterfacePtr<IGoldenItem>&, bool&) override { testing_support::UnexpectedCall("IGoldenSink::Receive"); }
    void IGoldenSink_Reserved1() override { testing_support::UnexpectedCall("IGoldenSink::Reserved1"); }
    TColor GetColor() override { testing_support::UnexpectedCall("IGoldenSink::GetColor"); }

protected:
    ~IGoldenSinkStub() = default;
};

// Test stub of IGoldenEmpty: every operation fails the running test.
class IGoldenEmptyStub : public IGoldenEmptyImpl {
protected:
    ~IGoldenEmptyStub() = default;
};

// Test stub of IGoldenExtension: every operation fails the running test.
class IGoldenExtensionStub : public IGoldenExtensionImpl {
public:
    IGoldenBase* IGoldenBase_Delegate() noexcept override { testing_support::UnexpectedCall("IGoldenExtension::IGoldenBase_Delegate"); return nullptr; }
    int32_t Extend(int32_t) override { testing_support::UnexpectedCall("IGoldenExtension::Extend"); }

protected:
    ~IGoldenExtensionStub() = default;
};
