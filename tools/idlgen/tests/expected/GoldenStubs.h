// Test stubs generated from Golden.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/Golden.h"
#include "testing/RecordingFake.h"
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
    void Hide(int32_t) override { testing_support::UnexpectedCall("IGoldenItem::Hide"); }
    void SetShapes(TGoldenShapes) override { testing_support::UnexpectedCall("IGoldenItem::SetShapes"); }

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

// Test stub of IGoldenKept: every operation fails the running test.
class IGoldenKeptStub : public IGoldenKeptImpl {
public:
    int32_t GetCount() override { testing_support::UnexpectedCall("IGoldenKept::GetCount"); }
    QString GetName() override { testing_support::UnexpectedCall("IGoldenKept::GetName"); }
    void Read(int32_t&, QString&) override { testing_support::UnexpectedCall("IGoldenKept::Read"); }

protected:
    ~IGoldenKeptStub() = default;
};

// The stub operations of IGoldenKept, in its stub and its descendants'.
template <class TBase_> class IGoldenKeptStubOps : public TBase_ {
public:
    int32_t GetCount() override { testing_support::UnexpectedCall("IGoldenKept::GetCount"); }
    QString GetName() override { testing_support::UnexpectedCall("IGoldenKept::GetName"); }
    void Read(int32_t&, QString&) override { testing_support::UnexpectedCall("IGoldenKept::Read"); }

protected:
    ~IGoldenKeptStubOps() = default;
};

// The stub operations of IGoldenKeptChild, in its stub and its descendants'.
template <class TBase_> class IGoldenKeptChildStubOps : public TBase_ {
public:
    bool GetFlag() override { testing_support::UnexpectedCall("IGoldenKeptChild::GetFlag"); }

protected:
    ~IGoldenKeptChildStubOps() = default;
};

// Test stub of IGoldenKeptChild: every operation of its layers fails the running test.
using IGoldenKeptChildStub = IGoldenKeptChildStubOps<IGoldenKeptStubOps<IGoldenKeptChildImpl>>;

// Test stub of IGoldenExtension: every operation fails the running test.
class IGoldenExtensionStub : public IGoldenExtensionImpl {
public:
    IGoldenBase* IGoldenBase_Delegate() noexcept override { testing_support::UnexpectedCall("IGoldenExtension::IGoldenBase_Delegate"); return nullptr; }
    int32_t Extend(int32_t) override { testing_support::UnexpectedCall("IGoldenExtension::Extend"); }

protected:
    ~IGoldenExtensionStub() = default;
};

// Test stub of IGoldenLines: every operation fails the running test.
class IGoldenLinesStub : public IGoldenLinesImpl {
public:
    void Fill(TStringList*, int32_t) override { testing_support::UnexpectedCall("IGoldenLines::Fill"); }

protected:
    ~IGoldenLinesStub() = default;
};
