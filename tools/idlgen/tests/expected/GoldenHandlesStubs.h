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

// Test stub of IGoldenPalette: every operation fails the running test.
class IGoldenPaletteStub : public IGoldenPaletteImpl {
public:
    int32_t Count() override { testing_support::UnexpectedCall("IGoldenPalette::Count"); }

protected:
    ~IGoldenPaletteStub() = default;
};
