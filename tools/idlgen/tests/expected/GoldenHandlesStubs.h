// Test stubs generated from GoldenHandles.idl by tools/idlgen; do not edit.
#pragma once

#include "rtl/idl/GoldenHandles.h"
#include "testing/RecordingFake.h"
#include "testing/UnexpectedCall.h"

// Test stub of IGoldenCanvas: every operation fails the running test.
class IGoldenCanvasStub : public IGoldenCanvasImpl {
public:
    HBITMAP Paint(HDC, int32_t) override { testing_support::UnexpectedCall("IGoldenCanvas::Paint"); }
    void* Address() override { testing_support::UnexpectedCall("IGoldenCanvas::Address"); }
    void Place(void*&) override { testing_support::UnexpectedCall("IGoldenCanvas::Place"); }
    int32_t Describe(char*) override { testing_support::UnexpectedCall("IGoldenCanvas::Describe"); }

protected:
    ~IGoldenCanvasStub() = default;
};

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

// The stub operations of IGoldenCanvas, in its stub and its descendants'.
template <class TBase_> class IGoldenCanvasStubOps : public TBase_ {
public:
    HBITMAP Paint(HDC, int32_t) override { testing_support::UnexpectedCall("IGoldenCanvas::Paint"); }
    void* Address() override { testing_support::UnexpectedCall("IGoldenCanvas::Address"); }
    void Place(void*&) override { testing_support::UnexpectedCall("IGoldenCanvas::Place"); }
    int32_t Describe(char*) override { testing_support::UnexpectedCall("IGoldenCanvas::Describe"); }

protected:
    ~IGoldenCanvasStubOps() = default;
};

// The stub operations of IGoldenCanvasChild, in its stub and its descendants'.
template <class TBase_> class IGoldenCanvasChildStubOps : public TBase_ {
public:
    void Clear() override { testing_support::UnexpectedCall("IGoldenCanvasChild::Clear"); }

protected:
    ~IGoldenCanvasChildStubOps() = default;
};

// Test stub of IGoldenCanvasChild: every operation of its layers fails the running test.
using IGoldenCanvasChildStub = IGoldenCanvasChildStubOps<IGoldenCanvasStubOps<IGoldenCanvasChildImpl>>;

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

// Test stub of IGoldenPalette: every operation fails the running test.
class IGoldenPaletteStub : public IGoldenPaletteImpl {
public:
    int32_t Count() override { testing_support::UnexpectedCall("IGoldenPalette::Count"); }

protected:
    ~IGoldenPaletteStub() = default;
};

// Recording fake of IGoldenPalette: each script-callable operation logs its call and arguments.
class IGoldenPaletteRecorder : public IGoldenPaletteStub {
public:
    std::vector<QString> Calls;
    int32_t Count() override { testing_support::RecordCall(Calls, "IGoldenPalette::Count"); return testing_support::RecordedResult<int32_t>(Calls); }

protected:
    ~IGoldenPaletteRecorder() = default;
};

// The recording fakes of GoldenHandles, for tests that reach every published operation (a
// template, so that only a source that calls it compiles the recorders).
template <class = void> std::vector<testing_support::TRecorderEntry> RecorderEntries_GoldenHandles() {
    return {
        {IGoldenCanvas::IID, "IGoldenCanvas", [] { return testing_support::MakeRecorder<IGoldenCanvas, IGoldenCanvasRecorder>(); }},
        {IGoldenCanvasChild::IID, "IGoldenCanvasChild", [] { return testing_support::MakeRecorder<IGoldenCanvasChild, IGoldenCanvasChildRecorder>(); }},
        {IGoldenPalette::IID, "IGoldenPalette", [] { return testing_support::MakeRecorder<IGoldenPalette, IGoldenPaletteRecorder>(); }},
    };
}
