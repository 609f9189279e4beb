// External library routines: a script loads a shared library, asks for one of its routines
// with a declaration in Pascal syntax (a routine heading without a name) and calls the
// object it gets like a procedure variable. Calls go through libffi with the platform's C
// calling convention, whatever directive the declaration names. Libraries are reached by
// handle numbers from a table, never by addresses.
//
//   declaration := ("procedure" | "function") ["(" groups ")"] [":" type] [";"] {directive}
//   group       := ["var" | "out" | "const"] name {"," name} [":" ["array" "of"] type ["=" default]]
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/script/DCScriptObject.h"
#include "rtl/script/DCScriptRegistry.h"

// The parameters, result and calling convention a declaration describes.
struct TExternalDecl {
    struct TParam {
        QString TypeName;
        // 0 value, 1 var, 2 const, 32 out; bit 4 an open array.
        int32_t Mode = 0;
        int32_t Size = 4;
        bool ByRef = false;
    };
    std::vector<TParam> Params;
    QString ResultType; // empty for a procedure
    TCallConv CallConv = ccRegister;
    bool OfObject = false;
    int32_t ArgAreaSize = 0;
};

// Reads a declaration; raises Exception with the reason ("Unknown type: %s", ...).
TExternalDecl ReadExternalDeclaration(const QString& declaration);

class TDCExternalProcLauncher final : public TScriptObject {
public:
    TDCExternalProcLauncher(void* address, const QString& declaration);
    int32_t GetIDOfName(const QString&) override { return cUnknownDispID; }
    TScriptResult Invoke(int32_t, uint16_t, std::vector<TScriptValue>&, TScriptValue*, TExcepInfo*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    // The arguments last first; var arguments are written back. The routine's result, or
    // Empty for a procedure.
    TScriptValue Call(std::vector<TScriptValue>& argsLastFirst);
    const TExternalDecl& Declaration() const { return FDecl; }

private:
    void* FAddress;
    TExternalDecl FDecl;
};

// The handle of a loaded library (0 stands for the program and what it has loaded).
int64_t LoadScriptLibrary(const QString& fileName);
void FreeScriptLibrary(int64_t handle);
// The routine as a launcher object; a clear error for an unknown handle or routine.
TScriptValue LoadExternalProc(int64_t module, const QString& name, const QString& declaration);
// LoadLibrary and FreeLibrary for scripts.
void RegisterExternalLibraryRoutines(TClass runnerClass);
