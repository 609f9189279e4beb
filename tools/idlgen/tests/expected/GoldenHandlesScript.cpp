// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptTypes_GoldenHandles() {
    BindInterfaceType<IGoldenCanvas>("IGoldenCanvas");
    BindInterfaceType<IGoldenCanvasChild>("IGoldenCanvasChild");
    BindInterfaceType<IGoldenPalette>("IGoldenPalette");
}

void ScriptMethods_GoldenHandles_2();
void ScriptMethods_GoldenHandles_3();

void ScriptMethods_GoldenHandles() {
    BindIntfHandles<0x80000001u, 0x8000000000000001ull, IGoldenCanvas, HBITMAP, HDC, int32_t>("Paint", 3, &IGoldenCanvas::Paint);
    BindIntfHandles<0x80000000u, 0x0ull, IGoldenCanvas, void*>("Address", 4, &IGoldenCanvas::Address);
    BindIntfHandles<0x1u, 0x0ull, IGoldenCanvas, void, void*&>("Place", 5, &IGoldenCanvas::Place);
    BindIntfHandles<0x1u, 0x3ull, IGoldenCanvas, int32_t, char*>("Describe", 6, &IGoldenCanvas::Describe);
    ScriptMethods_GoldenHandles_2();
    ScriptMethods_GoldenHandles_3();
}

void ScriptRecords_GoldenHandles([[maybe_unused]] TBindingList& list) {
}
