// Recording fakes generated from GoldenHandles.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenHandlesStubs.h"
#include "testing/RecordingFake.h"

// Recording fake of IGoldenCanvas: each script-callable operation logs its call and arguments.
class IGoldenCanvasRecorder : public IGoldenCanvasStub {
public:
    std::vector<QString> Calls;
    HBITMAP Paint(HDC DC, int32_t Width) override { testing_support::RecordCall(Calls, "IGoldenCanvas::Paint", DC, Width); return testing_support::RecordedResult<HBITMAP>(Calls); }
    void* Address() override { testing_support::RecordCall(Calls, "IGoldenCanvas::Address"); return testing_support::RecordedResult<void*>(Calls); }
    void Place(void*& Target) override { testing_support::RecordCall(Calls, "IGoldenCanvas::Place", Target); }
    int32_t Describe(char* Buffer) override { testing_support::RecordCall(Calls, "IGoldenCanvas::Describe", Buffer); return testing_support::RecordedResult<int32_t>(Calls); }

protected:
    ~IGoldenCanvasRecorder() = default;
};

// The recorded operations of IGoldenCanvas, in its recording fake and its descendants'.
template <class TBase_> class IGoldenCanvasRecorderOps : public TBase_ {
public:
    HBITMAP Paint(HDC DC, int32_t Width) override { testing_support::RecordCall(this->Calls, "IGoldenCanvas::Paint", DC, Width); return testing_support::RecordedResult<HBITMAP>(this->Calls); }
    void* Address() override { testing_support::RecordCall(this->Calls, "IGoldenCanvas::Address"); return testing_support::RecordedResult<void*>(this->Calls); }
    void Place(void*& Target) override { testing_support::RecordCall(this->Calls, "IGoldenCanvas::Place", Target); }
    int32_t Describe(char* Buffer) override { testing_support::RecordCall(this->Calls, "IGoldenCanvas::Describe", Buffer); return testing_support::RecordedResult<int32_t>(this->Calls); }

protected:
    ~IGoldenCanvasRecorderOps() = default;
};

// The recorded operations of IGoldenCanvasChild, in its recording fake and its descendants'.
template <class TBase_> class IGoldenCanvasChildRecorderOps : public TBase_ {
public:
    void Clear() override { testing_support::RecordCall(this->Calls, "IGoldenCanvasChild::Clear"); }

protected:
    ~IGoldenCanvasChildRecorderOps() = default;
};

// Recording fake of IGoldenCanvasChild: each script-callable operation of its layers logs its call and arguments.
using IGoldenCanvasChildRecorder = IGoldenCanvasChildRecorderOps<IGoldenCanvasRecorderOps<testing_support::TRecorderLog<IGoldenCanvasChildStub>>>;

// Recording fake of IGoldenPalette: each script-callable operation logs its call and arguments.
class IGoldenPaletteRecorder : public IGoldenPaletteStub {
public:
    std::vector<QString> Calls;
    int32_t Count() override { testing_support::RecordCall(Calls, "IGoldenPalette::Count"); return testing_support::RecordedResult<int32_t>(Calls); }

protected:
    ~IGoldenPaletteRecorder() = default;
};

// How many recording fakes RecorderEntries_GoldenHandles() lists, all shares together.
inline constexpr size_t cRecorderCount_GoldenHandles = 3;

// The recording fakes of GoldenHandles, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders). Part of Parts gives
// a share of about equal weight, the shares in order, so that several sources can each
// compile one; the defaults give them all.
template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenHandles() {
    static_assert(Parts > 0 && Part >= 0 && Part < Parts);
    std::vector<testing_support::TRecorderEntry> entries;
    if constexpr (Parts * 0 / 13 == Part)
        entries.push_back({IGoldenCanvas::IID, "IGoldenCanvas", [] { return testing_support::MakeRecorder<IGoldenCanvas, IGoldenCanvasRecorder>(); }});
    if constexpr (Parts * 5 / 13 == Part)
        entries.push_back({IGoldenCanvasChild::IID, "IGoldenCanvasChild", [] { return testing_support::MakeRecorder<IGoldenCanvasChild, IGoldenCanvasChildRecorder>(); }});
    if constexpr (Parts * 11 / 13 == Part)
        entries.push_back({IGoldenPalette::IID, "IGoldenPalette", [] { return testing_support::MakeRecorder<IGoldenPalette, IGoldenPaletteRecorder>(); }});
    return entries;
}
