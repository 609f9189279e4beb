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

// Recording fake of IGoldenItem: each script-callable operation logs its call and arguments.
class IGoldenItemRecorder : public IGoldenItemStub {
public:
    std::vector<QString> Calls;
    QString GetName() override { testing_support::RecordCall(Calls, "IGoldenBase::GetName"); return testing_support::RecordedResult<QString>(Calls); }
    void SetMode(TGoldenMode Mode) override { testing_support::RecordCall(Calls, "IGoldenBase::SetMode", Mode); }
    int32_t GetCount() override { testing_support::RecordCall(Calls, "IGoldenItem::GetCount"); return testing_support::RecordedResult<int32_t>(Calls); }
    InterfacePtr<IGoldenItem> GetItem(int32_t Index) override { testing_support::RecordCall(Calls, "IGoldenItem::GetItem", Index); return testing_support::RecordedResult<InterfacePtr<IGoldenItem>>(Calls); }
    bool Exchange(QString& Text, InterfacePtr<IGoldenItem>& Other, TGoldenShape Shape) override { testing_support::RecordCall(Calls, "IGoldenItem::Exchange", Text, Other, Shape); return testing_support::RecordedResult<bool>(Calls); }
    int64_t Tick(uint32_t Steps) override { testing_support::RecordCall(Calls, "IGoldenItem::Tick", Steps); return testing_support::RecordedResult<int64_t>(Calls); }
    void SetShapes(TGoldenShapes Shapes) override { testing_support::RecordCall(Calls, "IGoldenItem::SetShapes", Shapes); }

protected:
    ~IGoldenItemRecorder() = default;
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

// Recording fake of IGoldenSink: each script-callable operation logs its call and arguments.
class IGoldenSinkRecorder : public IGoldenSinkStub {
public:
    std::vector<QString> Calls;
    void Receive(const InterfacePtr<IGoldenItem>& Item, bool& Accepted) override { testing_support::RecordCall(Calls, "IGoldenSink::Receive", Item, Accepted); }
    TColor GetColor() override { testing_support::RecordCall(Calls, "IGoldenSink::GetColor"); return testing_support::RecordedResult<TColor>(Calls); }

protected:
    ~IGoldenSinkRecorder() = default;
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

// Recording fake of IGoldenKept: each script-callable operation logs its call and arguments.
class IGoldenKeptRecorder : public IGoldenKeptStub {
public:
    std::vector<QString> Calls;
    int32_t GetCount() override { testing_support::RecordCall(Calls, "IGoldenKept::GetCount"); return testing_support::RecordedResult<int32_t>(Calls); }
    QString GetName() override { testing_support::RecordCall(Calls, "IGoldenKept::GetName"); return testing_support::RecordedResult<QString>(Calls); }
    void Read(int32_t& Value, QString& Text) override { testing_support::RecordCall(Calls, "IGoldenKept::Read", Value, Text); }

protected:
    ~IGoldenKeptRecorder() = default;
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

// The recorded operations of IGoldenKept, in its recording fake and its descendants'.
template <class TBase_> class IGoldenKeptRecorderOps : public TBase_ {
public:
    int32_t GetCount() override { testing_support::RecordCall(this->Calls, "IGoldenKept::GetCount"); return testing_support::RecordedResult<int32_t>(this->Calls); }
    QString GetName() override { testing_support::RecordCall(this->Calls, "IGoldenKept::GetName"); return testing_support::RecordedResult<QString>(this->Calls); }
    void Read(int32_t& Value, QString& Text) override { testing_support::RecordCall(this->Calls, "IGoldenKept::Read", Value, Text); }

protected:
    ~IGoldenKeptRecorderOps() = default;
};

// The recorded operations of IGoldenKeptChild, in its recording fake and its descendants'.
template <class TBase_> class IGoldenKeptChildRecorderOps : public TBase_ {
public:
    bool GetFlag() override { testing_support::RecordCall(this->Calls, "IGoldenKeptChild::GetFlag"); return testing_support::RecordedResult<bool>(this->Calls); }

protected:
    ~IGoldenKeptChildRecorderOps() = default;
};

// Recording fake of IGoldenKeptChild: each script-callable operation of its layers logs its call and arguments.
using IGoldenKeptChildRecorder = IGoldenKeptChildRecorderOps<IGoldenKeptRecorderOps<testing_support::TRecorderLog<IGoldenKeptChildStub>>>;

// Test stub of IGoldenExtension: every operation fails the running test.
class IGoldenExtensionStub : public IGoldenExtensionImpl {
public:
    IGoldenBase* IGoldenBase_Delegate() noexcept override { testing_support::UnexpectedCall("IGoldenExtension::IGoldenBase_Delegate"); return nullptr; }
    int32_t Extend(int32_t) override { testing_support::UnexpectedCall("IGoldenExtension::Extend"); }

protected:
    ~IGoldenExtensionStub() = default;
};

// Recording fake of IGoldenExtension: each script-callable operation logs its call and arguments.
class IGoldenExtensionRecorder : public IGoldenExtensionStub {
public:
    std::vector<QString> Calls;
    int32_t Extend(int32_t Count) override { testing_support::RecordCall(Calls, "IGoldenExtension::Extend", Count); return testing_support::RecordedResult<int32_t>(Calls); }

protected:
    ~IGoldenExtensionRecorder() = default;
};

// The recording fakes of Golden, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders).
template <class = void> std::vector<testing_support::TRecorderEntry> RecorderEntries_Golden() {
    return {
        {IGoldenItem::IID, "IGoldenItem", [] { return testing_support::MakeRecorder<IGoldenItem, IGoldenItemRecorder>(); }},
        {IGoldenSink::IID, "IGoldenSink", [] { return testing_support::MakeRecorder<IGoldenSink, IGoldenSinkRecorder>(); }},
        {IGoldenKept::IID, "IGoldenKept", [] { return testing_support::MakeRecorder<IGoldenKept, IGoldenKeptRecorder>(); }},
        {IGoldenKeptChild::IID, "IGoldenKeptChild", [] { return testing_support::MakeRecorder<IGoldenKeptChild, IGoldenKeptChildRecorder>(); }},
        {IGoldenExtension::IID, "IGoldenExtension", [] { return testing_support::MakeRecorder<IGoldenExtension, IGoldenExtensionRecorder>(); }},
    };
}
