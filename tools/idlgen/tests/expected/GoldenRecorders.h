// Recording fakes generated from Golden.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenStubs.h"
#include "testing/RecordingFake.h"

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

// Recording fake of IGoldenSink: each script-callable operation logs its call and arguments.
class IGoldenSinkRecorder : public IGoldenSinkStub {
public:
    std::vector<QString> Calls;
    void Receive(const InterfacePtr<IGoldenItem>& Item, bool& Accepted) override { testing_support::RecordCall(Calls, "IGoldenSink::Receive", Item, Accepted); }
    TColor GetColor() override { testing_support::RecordCall(Calls, "IGoldenSink::GetColor"); return testing_support::RecordedResult<TColor>(Calls); }

protected:
    ~IGoldenSinkRecorder() = default;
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

// Recording fake of IGoldenExtension: each script-callable operation logs its call and arguments.
class IGoldenExtensionRecorder : public IGoldenExtensionStub {
public:
    std::vector<QString> Calls;
    int32_t Extend(int32_t Count) override { testing_support::RecordCall(Calls, "IGoldenExtension::Extend", Count); return testing_support::RecordedResult<int32_t>(Calls); }

protected:
    ~IGoldenExtensionRecorder() = default;
};

// Recording fake of IGoldenLines: each script-callable operation logs its call and arguments.
class IGoldenLinesRecorder : public IGoldenLinesStub {
public:
    std::vector<QString> Calls;
    void Fill(TStringList* Lines, int32_t Count) override { testing_support::RecordCall(Calls, "IGoldenLines::Fill", Lines, Count); }

protected:
    ~IGoldenLinesRecorder() = default;
};

// How many recording fakes RecorderEntries_Golden() lists, all shares together.
inline constexpr size_t cRecorderCount_Golden = 6;

// The recording fakes of Golden, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders). Part of Parts gives
// a share of about equal weight, the shares in order, so that several sources can each
// compile one; the defaults give them all.
template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> RecorderEntries_Golden() {
    static_assert(Parts > 0 && Part >= 0 && Part < Parts);
    std::vector<testing_support::TRecorderEntry> entries;
    if constexpr (Parts * 0 / 24 == Part)
        entries.push_back({IGoldenItem::IID, "IGoldenItem", [] { return testing_support::MakeRecorder<IGoldenItem, IGoldenItemRecorder>(); }});
    if constexpr (Parts * 8 / 24 == Part)
        entries.push_back({IGoldenSink::IID, "IGoldenSink", [] { return testing_support::MakeRecorder<IGoldenSink, IGoldenSinkRecorder>(); }});
    if constexpr (Parts * 11 / 24 == Part)
        entries.push_back({IGoldenKept::IID, "IGoldenKept", [] { return testing_support::MakeRecorder<IGoldenKept, IGoldenKeptRecorder>(); }});
    if constexpr (Parts * 15 / 24 == Part)
        entries.push_back({IGoldenKeptChild::IID, "IGoldenKeptChild", [] { return testing_support::MakeRecorder<IGoldenKeptChild, IGoldenKeptChildRecorder>(); }});
    if constexpr (Parts * 20 / 24 == Part)
        entries.push_back({IGoldenExtension::IID, "IGoldenExtension", [] { return testing_support::MakeRecorder<IGoldenExtension, IGoldenExtensionRecorder>(); }});
    if constexpr (Parts * 22 / 24 == Part)
        entries.push_back({IGoldenLines::IID, "IGoldenLines", [] { return testing_support::MakeRecorder<IGoldenLines, IGoldenLinesRecorder>(); }});
    return entries;
}
