// Stands in for the EnableBasic engine library: the ten entry points over a small line
// interpreter, enough to drive the EnableBasic project kind. One statement a line:
//   Print expr | name = expr | If expr Then statement | Call name[(args)] | Error expr
//   | Halt (the step fails with status 3 and reports nothing, as a broken engine would)
// and routines "Sub name" ... "End Sub"; "Declare Sub|Function name App (params) [As type]"
// declares an application function, whose address the engine asks for by name and which it
// calls with the declared types (ByVal x$ a text, x% 16 bits, x& 32 bits, x! a float; without
// ByVal the address of the value). Expressions: "text", numbers, variables, application
// function calls, and a chain of + (adds or joins), = and <> read left to right. Lines
// starting with an apostrophe are comments. Errors go to the output callback with their
// 1-based line, the statement's position and a message "<what> on line: <n> - <where>".
#include <ffi.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "rtl/script/EnableEngine.h"

namespace {

struct TValue {
    bool IsText = false;
    std::string Text;
    double Number = 0;
    std::string AsText() const {
        if (IsText) return Text;
        std::ostringstream out;
        if (Number == std::floor(Number) && std::fabs(Number) < 1e15)
            out << static_cast<long long>(Number);
        else
            out << Number;
        return out.str();
    }
    double AsNumber() const { return IsText ? std::atof(Text.c_str()) : Number; }
};

TValue Number(double N) {
    TValue v;
    v.Number = N;
    return v;
}

TValue Text(std::string S) {
    TValue v;
    v.IsText = true;
    v.Text = std::move(S);
    return v;
}

struct TParam {
    bool ByVal = false;
    char Type = '%'; // $ % & !
};

struct TDeclared {
    std::vector<TParam> Params;
    std::string Result; // empty for a Sub
    void* Address = nullptr;
};

struct TStatement {
    int Line = 0; // 1-based
    int Position = 0;
    std::string Text;
};

struct TRoutine {
    std::vector<TStatement> Body;
};

struct TFrame {
    const TRoutine* Routine;
    size_t Next;
};

struct EError {
    std::string What;
};

std::string Upper(std::string S) {
    for (char& c : S)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return S;
}

std::string Trim(const std::string& S) {
    const size_t a = S.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    const size_t b = S.find_last_not_of(" \t\r");
    return S.substr(a, b - a + 1);
}

bool StartsWithWord(const std::string& S, const char* Word) {
    const size_t n = std::strlen(Word);
    return Upper(S.substr(0, n)) == Word &&
           (S.size() == n || !std::isalnum(static_cast<unsigned char>(S[n])));
}

constexpr int32_t cHalted = 3;

struct TContext {
    int32_t Id = 0;
    TEnaOutputCallback Output = nullptr;
    TEnaGetProcAddrCallback GetProcAddr = nullptr;
    // Each appended text numbers its lines from 1: the application's declarations come in a
    // text of their own, so the lines of the script are those of its file.
    std::vector<std::string> Texts;
    std::map<std::string, TDeclared> Declared; // by upper-case name
    std::map<std::string, TRoutine> Routines;  // by upper-case name
    TRoutine Main;
    std::map<std::string, TValue> Variables; // by upper-case name
    std::vector<TFrame> Stack;
    bool Started = false;
    int CurrentLine = 0;

    void Report(const TStatement& S, const std::string& What) {
        TEnOutputInfo info{};
        info.Context = Id;
        info.Kind = 1;
        info.Line = S.Line;
        info.Position = int16_t(S.Position);
        const std::string message = What + " on line: " + std::to_string(S.Line) + " - " +
                                    (Stack.size() > 1 ? "in a routine" : "in main");
        info.Message = message.c_str();
        if (Output) Output(&info);
    }

    // ---- compiling

    bool Compile() {
        Declared.clear();
        Routines.clear();
        Main = TRoutine();
        TRoutine* into = &Main;
        bool ok = true;
        for (const std::string& appended : Texts) {
            std::istringstream in(appended);
            std::string raw;
            int line = 0;
            while (std::getline(in, raw)) {
                ++line;
                const std::string text = Trim(raw);
                if (text.empty() || text[0] == '\'') continue;
                const TStatement statement{line, int(raw.find_first_not_of(" \t")), text};
                if (StartsWithWord(text, "DECLARE")) {
                    if (!Declare(text)) {
                        Report(statement, "Malformed declaration");
                        ok = false;
                    }
                } else if (StartsWithWord(text, "SUB")) {
                    into = &Routines[Upper(Trim(text.substr(3)))];
                } else if (Upper(text) == "END SUB") {
                    into = &Main;
                } else if (Known(text)) {
                    into->Body.push_back(statement);
                } else {
                    Report(statement, "Syntax error");
                    ok = false;
                }
            }
        }
        for (auto& [name, declared] : Declared)
            if (GetProcAddr) declared.Address = GetProcAddr(Id, name.c_str());
        return ok;
    }

    static bool Known(const std::string& S) {
        return StartsWithWord(S, "HALT") || StartsWithWord(S, "PRINT") || StartsWithWord(S, "IF") ||
               StartsWithWord(S, "CALL") || StartsWithWord(S, "ERROR") || S.find('=') != std::string::npos;
    }

    bool Declare(const std::string& S) {
        std::istringstream in(S);
        std::string declare, kind, name, app;
        in >> declare >> kind >> name >> app;
        if (Upper(app) != "APP") return false;
        TDeclared d;
        const size_t open = S.find('('), close = S.find(')');
        if (open != std::string::npos && close != std::string::npos) {
            std::stringstream params(S.substr(open + 1, close - open - 1));
            std::string param;
            while (std::getline(params, param, ',')) {
                param = Trim(param);
                if (param.empty()) continue;
                TParam p;
                p.ByVal = StartsWithWord(param, "BYVAL");
                p.Type = param.back();
                d.Params.push_back(p);
            }
        }
        const size_t as = Upper(S).rfind(" AS ");
        if (Upper(kind) == "FUNCTION") {
            if (as == std::string::npos) return false;
            d.Result = Trim(S.substr(as + 4));
        }
        Declared[Upper(name)] = d;
        return true;
    }

    // ---- expressions

    std::vector<std::string> SplitArgs(const std::string& S) {
        std::vector<std::string> args;
        std::string current;
        bool quoted = false;
        int depth = 0;
        for (char c : S) {
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0 && c == ',') {
                args.push_back(Trim(current));
                current.clear();
            } else {
                current += c;
            }
        }
        if (!Trim(current).empty()) args.push_back(Trim(current));
        return args;
    }

    TValue Term(const std::string& S) {
        if (S.empty()) throw EError{"Missing value"};
        if (S.front() == '"') {
            if (S.size() < 2 || S.back() != '"') throw EError{"Unterminated text"};
            return Text(S.substr(1, S.size() - 2));
        }
        if (std::isdigit(static_cast<unsigned char>(S.front())) || S.front() == '-')
            return Number(std::atof(S.c_str()));
        const size_t open = S.find('(');
        if (open != std::string::npos && S.back() == ')')
            return CallApplication(Trim(S.substr(0, open)),
                                   SplitArgs(S.substr(open + 1, S.size() - open - 2)), true);
        if (Declared.count(Upper(S))) return CallApplication(S, {}, true);
        const auto found = Variables.find(Upper(S));
        return found == Variables.end() ? Number(0) : found->second;
    }

    TValue Evaluate(const std::string& S) {
        // Operators outside quotes and parentheses, left to right.
        std::vector<std::string> parts;
        std::vector<std::string> operators;
        std::string current;
        bool quoted = false;
        int depth = 0;
        for (size_t i = 0; i < S.size(); ++i) {
            const char c = S[i];
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0 &&
                (c == '+' || c == '=' || (c == '<' && i + 1 < S.size() && S[i + 1] == '>'))) {
                parts.push_back(Trim(current));
                current.clear();
                operators.push_back(c == '<' ? "<>" : std::string(1, c));
                if (c == '<') ++i;
            } else {
                current += c;
            }
        }
        parts.push_back(Trim(current));
        TValue value = Term(parts[0]);
        for (size_t i = 0; i < operators.size(); ++i) {
            const TValue right = Term(parts[i + 1]);
            if (operators[i] == "+")
                value = value.IsText || right.IsText ? Text(value.AsText() + right.AsText())
                                                     : Number(value.AsNumber() + right.AsNumber());
            else if (operators[i] == "=")
                value = Number(value.AsText() == right.AsText() ? -1 : 0);
            else
                value = Number(value.AsText() != right.AsText() ? -1 : 0);
        }
        return value;
    }

    // Calls a declared application function through libffi with the declared types.
    TValue CallApplication(const std::string& Name, const std::vector<std::string>& Args, bool WantResult) {
        const auto found = Declared.find(Upper(Name));
        if (found == Declared.end()) throw EError{"Unknown function " + Name};
        const TDeclared& d = found->second;
        if (!d.Address) throw EError{"No address for " + Name};
        if (Args.size() != d.Params.size()) throw EError{"Wrong number of arguments for " + Name};
        const size_t n = Args.size();
        std::vector<ffi_type*> types(n);
        std::vector<void*> values(n);
        std::vector<int16_t> shorts(n);
        std::vector<int32_t> longs(n);
        std::vector<float> floats(n);
        std::vector<char*> texts(n, nullptr);
        std::vector<void*> pointers(n, nullptr);
        std::vector<std::string> strings(n);
        for (size_t i = 0; i < n; ++i) {
            const TParam& p = d.Params[i];
            const TValue v = p.ByVal ? Evaluate(Args[i]) : Term(Args[i]);
            switch (p.Type) {
            case '$':
                strings[i] = v.AsText();
                texts[i] = p.ByVal ? const_cast<char*>(strings[i].c_str()) : strdup(strings[i].c_str());
                break;
            case '&':
                longs[i] = int32_t(v.AsNumber());
                break;
            case '!':
                floats[i] = float(v.AsNumber());
                break;
            default:
                shorts[i] = int16_t(v.AsNumber());
            }
            void* storage = p.Type == '$'   ? static_cast<void*>(&texts[i])
                            : p.Type == '&' ? static_cast<void*>(&longs[i])
                            : p.Type == '!' ? static_cast<void*>(&floats[i])
                                            : static_cast<void*>(&shorts[i]);
            if (p.ByVal) {
                types[i] = p.Type == '$'   ? &ffi_type_pointer
                           : p.Type == '&' ? &ffi_type_sint32
                           : p.Type == '!' ? &ffi_type_float
                                           : &ffi_type_sint16;
                values[i] = storage;
            } else {
                types[i] = &ffi_type_pointer;
                pointers[i] = storage;
                values[i] = &pointers[i];
            }
        }
        const std::string result = Upper(d.Result);
        ffi_type* resultType = result.empty()               ? &ffi_type_void
                               : result == "TDYNAMICSTRING" ? &ffi_type_pointer
                                                            : &ffi_type_sint16;
        ffi_cif cif;
        if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(n), resultType, types.data()) != FFI_OK)
            throw EError{"Cannot call " + Name};
        ffi_arg raw = 0;
        ffi_call(&cif, FFI_FN(d.Address), &raw, values.data());
        // Variables passed by address take what the function left there.
        for (size_t i = 0; i < n; ++i) {
            const TParam& p = d.Params[i];
            if (p.ByVal) {
                continue;
            }
            const std::string variable = Upper(Args[i]);
            if (p.Type == '$') {
                Variables[variable] = Text(texts[i] ? texts[i] : "");
                std::free(texts[i]);
            } else {
                Variables[variable] = Number(p.Type == '&'   ? longs[i]
                                             : p.Type == '!' ? floats[i]
                                                             : shorts[i]);
            }
        }
        if (!WantResult || result.empty()) return Number(0);
        if (result == "TDYNAMICSTRING") {
            char* text = reinterpret_cast<char*>(raw);
            TValue value = Text(text ? text : "");
            std::free(text);
            return value;
        }
        return Number(int16_t(raw));
    }

    // ---- executing

    // Runs one statement; a call of a routine enters it (Into) or runs it to its end.
    void Execute(const TStatement& S, bool Into) {
        const std::string& t = S.Text;
        if (StartsWithWord(t, "PRINT")) {
            const std::string text = Evaluate(Trim(t.substr(5))).AsText();
            TEnOutputInfo info{};
            info.Context = Id;
            info.Text = text.c_str();
            if (Output) Output(&info);
        } else if (StartsWithWord(t, "ERROR")) {
            throw EError{Evaluate(Trim(t.substr(5))).AsText()};
        } else if (StartsWithWord(t, "IF")) {
            const size_t then = Upper(t).find(" THEN ");
            if (then == std::string::npos) throw EError{"If without Then"};
            if (Evaluate(Trim(t.substr(2, then - 2))).AsNumber() != 0)
                Execute(TStatement{S.Line, S.Position, Trim(t.substr(then + 6))}, Into);
        } else if (StartsWithWord(t, "CALL")) {
            std::string call = Trim(t.substr(4));
            std::vector<std::string> args;
            const size_t open = call.find('(');
            if (open != std::string::npos && call.back() == ')') {
                args = SplitArgs(call.substr(open + 1, call.size() - open - 2));
                call = Trim(call.substr(0, open));
            }
            const auto routine = Routines.find(Upper(call));
            if (routine == Routines.end()) {
                CallApplication(call, args, false);
            } else if (Into) {
                Stack.push_back(TFrame{&routine->second, 0});
            } else {
                const size_t depth = Stack.size();
                Stack.push_back(TFrame{&routine->second, 0});
                while (Stack.size() > depth) {
                    TFrame& frame = Stack.back();
                    if (frame.Next >= frame.Routine->Body.size()) {
                        Stack.pop_back();
                        continue;
                    }
                    Execute(frame.Routine->Body[frame.Next++], false);
                }
            }
        } else {
            const size_t equals = t.find('=');
            Variables[Upper(Trim(t.substr(0, equals)))] = Evaluate(Trim(t.substr(equals + 1)));
        }
    }

    // The line of the next statement, leaving finished routines; 0 at the end.
    int NextLine() {
        while (!Stack.empty() && Stack.back().Next >= Stack.back().Routine->Body.size())
            Stack.pop_back();
        return Stack.empty() ? 0 : Stack.back().Routine->Body[Stack.back().Next].Line;
    }

    int32_t Step(bool Into) {
        if (!Started) {
            Started = true;
            Stack.assign(1, TFrame{&Main, 0});
            CurrentLine = NextLine();
            return 0;
        }
        if (NextLine() == 0) {
            CurrentLine = 0;
            return 0;
        }
        TFrame& frame = Stack.back();
        const TStatement& statement = frame.Routine->Body[frame.Next];
        if (StartsWithWord(statement.Text, "HALT")) return cHalted;
        ++frame.Next;
        try {
            Execute(statement, Into);
        } catch (const EError& e) {
            Report(statement, e.What);
            Stack.clear();
        }
        CurrentLine = NextLine();
        return 0;
    }
};

std::map<int32_t, std::unique_ptr<TContext>>& Contexts() {
    static std::map<int32_t, std::unique_ptr<TContext>> contexts;
    return contexts;
}

TContext* Find(int32_t Context) {
    const auto found = Contexts().find(Context);
    return found == Contexts().end() ? nullptr : found->second.get();
}

constexpr int32_t cNoContext = 2;

} // namespace

RACKMERE_EXPORT int32_t enaCreateContext(const char*, void*, uintptr_t, int32_t* Context) {
    static int32_t last = 100;
    auto context = std::make_unique<TContext>();
    context->Id = ++last;
    *Context = context->Id;
    Contexts()[context->Id] = std::move(context);
    return 0;
}

RACKMERE_EXPORT int32_t enaRegisterOutputCallback(int32_t Context, TEnaOutputCallback Callback) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    c->Output = Callback;
    return 0;
}

RACKMERE_EXPORT int32_t enaRegisterGetProcAddrCallback(int32_t Context, TEnaGetProcAddrCallback Callback) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    c->GetProcAddr = Callback;
    return 0;
}

RACKMERE_EXPORT int32_t enaAppendText(int32_t Context, const char* Text) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    c->Texts.emplace_back(Text ? Text : "");
    return 0;
}

RACKMERE_EXPORT int32_t enaCompile(int32_t Context) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    return c->Compile() ? 0 : 1;
}

RACKMERE_EXPORT int32_t enaExecute(int32_t Context) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    int32_t status = c->Step(true);
    while (status == 0 && c->CurrentLine != 0)
        status = c->Step(true);
    return status;
}

RACKMERE_EXPORT int32_t enaDebugStep(int32_t Context, int32_t* Position, int32_t* Line) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    const int32_t status = c->Step(false);
    *Position = 0;
    *Line = c->CurrentLine;
    return status;
}

RACKMERE_EXPORT int32_t enaDebugStepInto(int32_t Context, int32_t* Position, int32_t* Line) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    const int32_t status = c->Step(true);
    *Position = 0;
    *Line = c->CurrentLine;
    return status;
}

RACKMERE_EXPORT int32_t enaGetVarValueString(int32_t Context, const char* Name, char* Buffer,
                                             int32_t BufferSize) {
    TContext* c = Find(Context);
    if (!c) return cNoContext;
    if (!Buffer || BufferSize <= 0) return 1;
    const auto found = c->Variables.find(Upper(Name ? Name : ""));
    const std::string value = found == c->Variables.end() ? std::string() : found->second.AsText();
    const size_t n = std::min(value.size(), size_t(BufferSize) - 1);
    std::memcpy(Buffer, value.data(), n);
    Buffer[n] = '\0';
    return 0;
}

RACKMERE_EXPORT int32_t enaFreeContext(int32_t Context) {
    return Contexts().erase(Context) ? 0 : cNoContext;
}
