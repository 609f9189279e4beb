// The exports of the EnableBasic engine library (Enable32.so) and what crosses them: the one
// list of signatures that the binding and any engine compile against. Every entry point and
// callback uses the C calling convention; texts are zero-terminated UTF-8; an entry point
// answers a status, 0 meaning success. A context is a number the engine makes.
//
// Strings that the application hands back to the engine (a string function's result, a
// string variable it assigns) are blocks of malloc: the engine frees them with free, and an
// application assigning a string variable frees the block it held first.
#pragma once

#include <cstdint>

extern "C" {

// What the engine reports through its output callback.
struct TEnOutputInfo {
    int32_t Context;
    int16_t Kind;        // 0 printed text, any other value an error
    const char* Text;    // printed text, for kind 0
    int32_t Line;        // of the error, 1-based
    int16_t Position;    // character position of the error
    const char* Message; // error message, for errors
};

using TEnaOutputCallback = int32_t (*)(const TEnOutputInfo* Info);
// The entry address of the application function of that name, nullptr when there is none.
using TEnaGetProcAddrCallback = void* (*)(int32_t Context, const char* FunctionName);

using TEnaCreateContext = int32_t (*)(const char* Name, void* Instance, uintptr_t Window, int32_t* Context);
using TEnaRegisterOutputCallback = int32_t (*)(int32_t Context, TEnaOutputCallback Callback);
using TEnaRegisterGetProcAddrCallback = int32_t (*)(int32_t Context, TEnaGetProcAddrCallback Callback);
using TEnaAppendText = int32_t (*)(int32_t Context, const char* Text);
using TEnaCompile = int32_t (*)(int32_t Context);
using TEnaExecute = int32_t (*)(int32_t Context);
// Position and Line of the next statement after the step; Line is 1-based and 0 once the
// program has ended.
using TEnaDebugStep = int32_t (*)(int32_t Context, int32_t* Position, int32_t* Line);
using TEnaDebugStepInto = int32_t (*)(int32_t Context, int32_t* Position, int32_t* Line);
// Writes at most BufferSize bytes, the terminator included.
using TEnaGetVarValueString = int32_t (*)(int32_t Context, const char* Name, char* Buffer,
                                          int32_t BufferSize);
using TEnaFreeContext = int32_t (*)(int32_t Context);
}
