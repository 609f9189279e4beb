#include "rtl/script/delphi/DCExternalProcs.h"

#include <cstring>
#include <map>
#include <mutex>

#include <ffi.h>

#include "platform/Modules.h"
#include "platform/TextCase.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCSysRoutines.h"
#include "rtl/script/delphi/DCTokens.h"

namespace {

// How a declared type crosses to C.
enum TCType {
    ctVoid,
    ctS8,
    ctU8,
    ctS16,
    ctU16,
    ctS32,
    ctU32,
    ctS64,
    ctFloat,
    ctDouble,
    ctPChar,
    ctPWideChar,
    ctPointer,
    ctBool8,
    ctBool32,
    ctNone
};

struct TTypeEntry {
    TCType C;
    int32_t Size;
};

// The type names a declaration may use, ignoring case.
const std::map<QString, TTypeEntry>& TypeTable() {
    static const std::map<QString, TTypeEntry> table = [] {
        std::map<QString, TTypeEntry> t;
        auto add = [&](std::initializer_list<const char*> names, TCType c, int32_t size) {
            for (const char* n : names)
                t.emplace(QString::fromLatin1(n).toUpper(), TTypeEntry{c, size});
        };
        add({"PChar", "PAnsiChar"}, ctPChar, 8);
        add({"PWideChar"}, ctPWideChar, 8);
        add({"Array of const"}, ctNone, 8);
        add({"Pointer"}, ctPointer, 8);
        add({"Byte", "UCHAR", "LOBYTE", "Char"}, ctU8, 1);
        add({"Word", "LANGID", "SECURITY_DESCRIPTOR_CONTROL", "LOWORD", "ATOM", "TAtom", "COLOR16", "WCHAR",
             "WideChar"},
            ctU16, 2);
        add({"ShortInt"}, ctS8, 1);
        add({"SHORT", "SmallInt"}, ctS16, 2);
        add({"LongWord",
             "Cardinal",
             "DWORD",
             "UINT",
             "ULONG",
             "LCID",
             "THandle",
             "SID_NAME_USE",
             "AUDIT_EVENT_TYPE",
             "SECURITY_INFORMATION",
             "HGLOBAL",
             "HLOCAL",
             "HINST",
             "HMODULE",
             "HRSRC",
             "HFILE",
             "COLORREF",
             "TColorRef",
             "HDWP",
             "HELPPOLY",
             "LCTYPE",
             "CALTYPE",
             "CALID",
             "REGSAM",
             "ACCESS_MASK"},
            ctU32, 4);
        add({"Integer", "WPARAM", "LPARAM", "LRESULT", "LCSCSTYPE", "LCSGAMUTMATCH", "FXPT16DOT16",
             "FXPT2DOT30", "Longint"},
            ctS32, 4);
        add({"LONGLONG", "TLargeInteger", "Int64"}, ctS64, 8);
        add({"BOOL", "LongBool"}, ctBool32, 4);
        add({"SECURITY_CONTEXT_TRACKING_MODE", "Boolean"}, ctBool8, 1);
        add({"HWND",     "HHOOK", "HGDIOBJ",      "HACCEL", "HBITMAP", "HBRUSH",  "HCOLORSPACE", "HDC",
             "HGLRC",    "HDESK", "HENHMETAFILE", "HFONT",  "HICON",   "HCURSOR", "HMENU",       "HMETAFILE",
             "HPALETTE", "HPEN",  "HRGN",         "HSTR",   "HTASK",   "HWINSTA", "HKL",         "HKEY"},
            ctU32, 4);
        add({"Single"}, ctFloat, 4);
        add({"Double", "Extended", "TDateTime"}, ctDouble, 8);
        add({"String",
             "AnsiString",
             "ShortString",
             "WideString",
             "Currency",
             "Variant",
             "OleVariant",
             "TObject",
             "IUnknown",
             "TAclInformationClass",
             "TTokenType",
             "TTokenInformationClass",
             "TComStateFlag",
             "TComStateFlags",
             "TOwnerDrawState",
             "_GET_FILEEX_INFO_LEVELS",
             "TGetFileExInfoLevels",
             "GET_FILEEX_INFO_LEVELS",
             "_FINDEX_INFO_LEVELS",
             "TFindexInfoLevels",
             "FINDEX_INFO_LEVELS",
             "_FINDEX_SEARCH_OPS",
             "TFindexSearchOps",
             "FINDEX_SEARCH_OPS"},
            ctNone, 4);
        return t;
    }();
    return table;
}

const TTypeEntry* FindType(const QString& name) {
    auto it = TypeTable().find(UpperCased(name));
    return it == TypeTable().end() ? nullptr : &it->second;
}

ffi_type* FfiType(TCType c) {
    switch (c) {
    case ctVoid:
        return &ffi_type_void;
    case ctS8:
        return &ffi_type_sint8;
    case ctU8:
    case ctBool8:
        return &ffi_type_uint8;
    case ctS16:
        return &ffi_type_sint16;
    case ctU16:
        return &ffi_type_uint16;
    case ctS32:
    case ctBool32:
        return &ffi_type_sint32;
    case ctU32:
        return &ffi_type_uint32;
    case ctS64:
        return &ffi_type_sint64;
    case ctFloat:
        return &ffi_type_float;
    case ctDouble:
        return &ffi_type_double;
    default:
        return &ffi_type_pointer;
    }
}

struct TLibraryTable {
    std::mutex Lock;
    std::map<int64_t, HMODULE> Modules;
    int64_t Next = 1;
};

TLibraryTable& Libraries() {
    static TLibraryTable table;
    return table;
}

// One argument's storage for the call.
struct TArgCell {
    union {
        int64_t I;
        double D;
        float F;
        void* P;
    } V{};
    QByteArray Bytes;
    std::u16string Wide;
    void* Ptr = nullptr;
};

TScriptValue FromC(TCType c, const void* p) {
    switch (c) {
    case ctS8:
        return TScriptValue(int64_t{*static_cast<const int8_t*>(p)});
    case ctU8:
        return TScriptValue(int64_t{*static_cast<const uint8_t*>(p)});
    case ctS16:
        return TScriptValue(int64_t{*static_cast<const int16_t*>(p)});
    case ctU16:
        return TScriptValue(int64_t{*static_cast<const uint16_t*>(p)});
    case ctS32:
        return TScriptValue(int64_t{*static_cast<const int32_t*>(p)});
    case ctU32:
        return TScriptValue(int64_t{*static_cast<const uint32_t*>(p)});
    case ctS64:
        return TScriptValue(*static_cast<const int64_t*>(p));
    case ctBool8:
        return TScriptValue(*static_cast<const uint8_t*>(p) != 0);
    case ctBool32:
        return TScriptValue(*static_cast<const int32_t*>(p) != 0);
    case ctFloat:
        return TScriptValue(double{*static_cast<const float*>(p)});
    case ctDouble:
        return TScriptValue(*static_cast<const double*>(p));
    case ctPChar: {
        const char* s = *static_cast<char* const*>(p);
        return s ? TScriptValue(QString::fromUtf8(s)) : TScriptValue(QString());
    }
    case ctPWideChar: {
        const auto* s = *static_cast<char16_t* const*>(p);
        return s ? TScriptValue(QString::fromUtf16(s)) : TScriptValue(QString());
    }
    default:
        // Addresses stay on the C side: scripts only hold handles.
        return TScriptValue();
    }
}

} // namespace

// ---------------------------------------------------------------- declarations

TExternalDecl ReadExternalDeclaration(const QString& declaration) {
    TExternalDecl decl;
    TDelphiTokens t(declaration);
    t.Next();
    const bool isFunction = t.IsWord("function");
    if (!isFunction && !t.IsWord("procedure"))
        throw Exception(
            QStringLiteral("%1 expected but %2 found").arg(u"PROCEDURE or FUNCTION"_qs, t.Text()));
    t.Next();
    if (!t.IsSym('(') && !t.IsSym(':') && !t.IsSym(';') && t.Kind() != TDelphiTokens::tEnd)
        throw Exception(QStringLiteral("%1 expected but %2 found").arg(u"'(', ':' or ';'"_qs, t.Text()));
    if (t.IsSym('(')) {
        int32_t mode = 0, names = 1;
        QString type;
        bool open = false;
        auto close = [&] {
            if (!open) return;
            const TTypeEntry* entry = nullptr;
            if (!type.isEmpty()) {
                entry = FindType(type);
                if (!entry) throw Exception(QStringLiteral("Unknown type: %1").arg(type));
            }
            for (int32_t k = 0; k < names; ++k) {
                TExternalDecl::TParam p;
                p.Mode = mode;
                if (entry) {
                    p.TypeName = type;
                    p.Size = entry->Size;
                    p.ByRef = (mode & ~4) == 1 || (mode & 32) != 0;
                } else {
                    p.Size = 4;
                    p.ByRef = true;
                }
                decl.ArgAreaSize += (p.Size + 3) / 4 * 4;
                decl.Params.push_back(p);
            }
            type.clear();
            mode = 0;
            names = 1;
            open = false;
        };
        t.Next();
        while (t.Kind() != TDelphiTokens::tEnd && !t.IsSym(')')) {
            if (t.IsWord("var")) {
                mode = 1;
                open = true;
            } else if (t.IsWord("out")) {
                mode = 32;
                open = true;
            } else if (t.IsWord("const")) {
                mode = 2;
                open = true;
            } else if (t.IsSym(',')) {
                ++names;
            } else if (t.IsSym(':')) {
                open = true;
                t.Next();
                if (t.IsWord("array")) {
                    mode |= 4;
                    t.Next(); // of
                    t.Next();
                    type = t.IsWord("const") ? u"Array of Const"_qs : t.Text();
                } else {
                    type = t.Text();
                }
                if (t.PeekKind() == TDelphiTokens::tSymbol && t.PeekText() == u"="_qs) {
                    t.Next();
                    while (t.Kind() != TDelphiTokens::tEnd && !t.IsSym(';') && !t.IsSym(')'))
                        t.Next();
                    if (t.IsSym(')')) break;
                    close();
                }
            } else if (t.IsSym(';')) {
                close();
            }
            t.Next();
        }
        close();
        if (t.IsSym(')')) t.Next();
    }
    if (t.IsSym(':')) {
        if (!isFunction) throw Exception(u"Procedure can't have a result type"_qs);
        t.Next();
        if (!FindType(t.Text())) throw Exception(QStringLiteral("Unknown type: %1").arg(t.Text()));
        decl.ResultType = t.Text();
        t.Next();
    } else if (isFunction) {
        // A function's result type follows its parameters; whatever stands there is read as one.
        throw Exception(QStringLiteral("Unknown type: %1").arg(t.Text()));
    }
    for (; t.Kind() != TDelphiTokens::tEnd; t.Next()) {
        const QString word = t.Text().toLower();
        if (word == u"register")
            decl.CallConv = ccRegister;
        else if (word == u"pascal")
            decl.CallConv = ccPascal;
        else if (word == u"cdecl")
            decl.CallConv = ccCdecl;
        else if (word == u"stdcall")
            decl.CallConv = ccStdcall;
        else if (word == u"safecall")
            decl.CallConv = ccSafecall;
        else if (word == u"of")
            decl.OfObject = true;
    }
    return decl;
}

// ---------------------------------------------------------------- launcher

TDCExternalProcLauncher::TDCExternalProcLauncher(void* address, const QString& declaration)
    : FAddress(address)
    , FDecl(ReadExternalDeclaration(declaration)) {
    if (FDecl.OfObject) throw Exception(u"A method of an object cannot be called as an external routine"_qs);
    for (const TExternalDecl::TParam& p : FDecl.Params)
        if (!p.TypeName.isEmpty() && FindType(p.TypeName)->C == ctNone)
            throw Exception(
                QStringLiteral("The type %1 cannot be passed to an external routine").arg(p.TypeName));
    if (!FDecl.ResultType.isEmpty() && FindType(FDecl.ResultType)->C == ctNone)
        throw Exception(
            QStringLiteral("The type %1 cannot be returned by an external routine").arg(FDecl.ResultType));
}

TScriptValue TDCExternalProcLauncher::Call(std::vector<TScriptValue>& argsLastFirst) {
    const size_t n = FDecl.Params.size();
    if (argsLastFirst.size() != n)
        throw EScriptRunError(
            QStringLiteral("%1 arguments expected, %2 given").arg(n).arg(argsLastFirst.size()));
    std::vector<TArgCell> cells(n);
    std::vector<ffi_type*> types(n);
    std::vector<void*> values(n);
    for (size_t i = 0; i < n; ++i) {
        const TExternalDecl::TParam& p = FDecl.Params[i];
        const TScriptValue& arg = argsLastFirst[n - 1 - i].Deref();
        TArgCell& cell = cells[i];
        const TCType c = p.TypeName.isEmpty() ? ctPointer : FindType(p.TypeName)->C;
        if (p.TypeName.isEmpty()) {
            // An untyped var parameter: a memory block of the script.
            cell.V.P = arg.AsInteger() == 0 ? nullptr : ScriptMemory(arg.AsInteger(), 1);
        } else if (c == ctPChar) {
            cell.Bytes = arg.AsText().toUtf8();
            cell.V.P = cell.Bytes.data();
        } else if (c == ctPWideChar) {
            cell.Wide = arg.AsText().toStdU16String();
            cell.V.P = cell.Wide.data();
        } else if (c == ctPointer) {
            cell.V.P = arg.IsNull() || arg.AsInteger() == 0 ? nullptr : ScriptMemory(arg.AsInteger(), 1);
        } else if (c == ctFloat) {
            cell.V.F = static_cast<float>(arg.AsReal());
        } else if (c == ctDouble) {
            cell.V.D = arg.AsReal();
        } else if (c == ctBool8 || c == ctBool32) {
            cell.V.I = arg.AsBoolean() ? 1 : 0;
        } else {
            cell.V.I = arg.AsInteger();
        }
        const bool byRef = p.ByRef && !p.TypeName.isEmpty();
        if (byRef) {
            cell.Ptr = &cell.V;
            types[i] = &ffi_type_pointer;
            values[i] = &cell.Ptr;
        } else {
            types[i] = FfiType(c);
            values[i] = &cell.V;
        }
    }
    const TCType resultType = FDecl.ResultType.isEmpty() ? ctVoid : FindType(FDecl.ResultType)->C;
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(n), FfiType(resultType), types.data()) !=
        FFI_OK)
        throw EScriptRunError(u"The external routine's declaration cannot be called"_qs);
    alignas(16) unsigned char result[16] = {};
    ffi_call(&cif, FFI_FN(FAddress), result, values.data());
    for (size_t i = 0; i < n; ++i) {
        const TExternalDecl::TParam& p = FDecl.Params[i];
        if (!p.ByRef || p.TypeName.isEmpty()) continue;
        if (std::shared_ptr<TScriptValue> target = argsLastFirst[n - 1 - i].RefTarget())
            *target = FromC(FindType(p.TypeName)->C, &cells[i].V);
    }
    if (resultType == ctVoid) return TScriptValue();
    // Small integer results come back widened to a full register.
    if (resultType >= ctS8 && resultType <= ctU32) {
        const auto wide = *reinterpret_cast<const ffi_arg*>(result);
        int64_t v = static_cast<int64_t>(wide);
        switch (resultType) {
        case ctS8:
            v = static_cast<int8_t>(wide);
            break;
        case ctU8:
            v = static_cast<uint8_t>(wide);
            break;
        case ctS16:
            v = static_cast<int16_t>(wide);
            break;
        case ctU16:
            v = static_cast<uint16_t>(wide);
            break;
        case ctS32:
            v = static_cast<int32_t>(wide);
            break;
        default:
            v = static_cast<uint32_t>(wide);
        }
        return TScriptValue(v);
    }
    if (resultType == ctBool8 || resultType == ctBool32)
        return TScriptValue(static_cast<int32_t>(*reinterpret_cast<const ffi_arg*>(result)) != 0);
    return FromC(resultType, result);
}

// ---------------------------------------------------------------- libraries

int64_t LoadScriptLibrary(const QString& fileName) {
    HMODULE module = LoadLibrary(fileName);
    if (!module)
        throw EScriptRunError(
            QStringLiteral("Cannot load the library %1: %2").arg(fileName, LastModuleError()));
    TLibraryTable& t = Libraries();
    std::lock_guard lock(t.Lock);
    const int64_t handle = t.Next++;
    t.Modules.emplace(handle, module);
    return handle;
}

void FreeScriptLibrary(int64_t handle) {
    TLibraryTable& t = Libraries();
    std::lock_guard lock(t.Lock);
    auto it = t.Modules.find(handle);
    if (it == t.Modules.end()) throw EScriptRunError(QStringLiteral("Invalid library handle %1").arg(handle));
    FreeLibrary(it->second);
    t.Modules.erase(it);
}

TScriptValue LoadExternalProc(int64_t module, const QString& name, const QString& declaration) {
    HMODULE handle = nullptr;
    if (module == 0) {
        handle = GetHostModuleHandle();
    } else {
        TLibraryTable& t = Libraries();
        std::lock_guard lock(t.Lock);
        auto it = t.Modules.find(module);
        if (it == t.Modules.end())
            throw EScriptRunError(QStringLiteral("Invalid library handle %1").arg(module));
        handle = it->second;
    }
    void* address = GetProcAddress(handle, name.toUtf8().constData());
    if (!address)
        throw EScriptRunError(
            QStringLiteral("The routine %1 was not found in the library: %2").arg(name, LastModuleError()));
    return TScriptValue(TScriptObjectPtr(std::make_shared<TDCExternalProcLauncher>(address, declaration)));
}

void RegisterExternalLibraryRoutines(TClass runnerClass) {
    RegisterLanguageMethod(runnerClass, u"LoadLibrary"_qs, ScriptRoutine(&LoadScriptLibrary));
    RegisterLanguageMethod(runnerClass, u"FreeLibrary"_qs, ScriptRoutine(&FreeScriptLibrary));
}
