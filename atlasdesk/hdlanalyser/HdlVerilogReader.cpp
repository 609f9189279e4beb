/*
 * Reads Verilog text into module descriptions: ports, signals, and instances with their
 * connections, while statements and assignments are mostly stepped over. Run preprocesses and
 * scans the text into FTokens, then TopItem and Module walk the tokens through one shared
 * position, FPos, which goes back only where an attempt fails or a range is read again. While a
 * module is read, FModule points at it and the name maps hold its parameters, ports and signals;
 * Module clears these maps before the next one. Finished modules wait in FModules and enter the
 * library together, provided that the file gave no error.
 */
#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/hdlanalyser/HdlReaderBase.h"
#include "atlasdesk/hdlanalyser/HdlVerilogPreprocessor.h"
#include "atlasdesk/hdlanalyser/HdlVerilogScanner.h"
#include "rtl/script/DCParser.h"

namespace hdlanalyser {

namespace {

// ---- the structural reader

bool IsDirection(const THdlToken& t) {
    return t.Is("input") || t.Is("output") || t.Is("inout") || t.Is("ref");
}
// Expects a token that IsDirection accepts; "ref" is taken as inout, and so would be any other
// word.
int32_t DirectionOf(const THdlToken& t) {
    return t.Is("input") ? eDirectionIn : t.Is("output") ? eDirectionOut : eDirectionInOut;
}
bool IsNetType(const THdlToken& t) {
    static const char* const words[] = {"wire",    "reg",   "logic",  "tri",  "tri0",        "tri1",
                                        "triand",  "trior", "trireg", "wand", "wor",         "supply0",
                                        "supply1", "uwire", "var",    "bit",  "interconnect"};
    // Keywords arrive as ordinary identifier tokens, so the spelling decides. The kind is tested
    // first to keep a string or symbol from matching.
    if (t.Kind != eTokIdentifier) return false;
    for (const char* w : words)
        if (t.View() == w) return true;
    return false;
}
// Integer-like types of a fixed width.
int32_t FixedTypeWidth(const THdlToken& t) {
    // Callers use the result both as a test and as a width: 0 means no such type, and 32 becomes
    // the range [31:0] when no range is written.
    if (t.Is("integer") || t.Is("int")) return 32;
    if (t.Is("byte")) return 8;
    if (t.Is("shortint")) return 16;
    if (t.Is("longint") || t.Is("time")) return 64;
    return 0;
}
bool IsGatePrimitive(const THdlToken& t) {
    static const char* const words[] = {
        "and",    "nand",   "or",      "nor",     "xor",      "xnor",     "buf",    "not",     "bufif0",
        "bufif1", "notif0", "notif1",  "nmos",    "pmos",     "cmos",     "rnmos",  "rpmos",   "rcmos",
        "tran",   "rtran",  "tranif0", "tranif1", "rtranif0", "rtranif1", "pullup", "pulldown"};
    if (t.Kind != eTokIdentifier) return false;
    for (const char* w : words)
        if (t.View() == w) return true;
    return false;
}

// Keywords that open a construct closed by the paired word.
const char* ClosingWord(const THdlToken& t) {
    // "generate" is listed too, but ModuleItem picks it out before skipping, because a generate
    // region holds module items that must be read.
    static const std::pair<const char*, const char*> pairs[] = {
        {"function", "endfunction"}, {"task", "endtask"},           {"specify", "endspecify"},
        {"generate", "endgenerate"}, {"class", "endclass"},         {"covergroup", "endgroup"},
        {"property", "endproperty"}, {"sequence", "endsequence"},   {"clocking", "endclocking"},
        {"package", "endpackage"},   {"interface", "endinterface"}, {"program", "endprogram"},
        {"checker", "endchecker"},   {"config", "endconfig"},       {"primitive", "endprimitive"},
        {"table", "endtable"}};
    if (t.Kind != eTokIdentifier) return nullptr;
    for (const auto& [open, close] : pairs)
        if (t.View() == open) return close;
    return nullptr;
}

// Serves one text. FTokens does not change after Run has filled it, so references obtained from
// Tok() stay valid across Next(), and many methods keep one to name the opening token in a later
// error.
class TVerilogReader : public THdlReaderBase {
public:
    TVerilogReader(TDesignDatabase& Db, const QString& FileName, const QString& Library)
        : THdlReaderBase(Db, FileName)
        , FLibrary(Library) {}

    bool Run(const QByteArray& Text) {
        TVerilogPreprocessor pre(FDb, FDb.PredefinedMacros);
        pre.Run(Text, FFileName, FFile);
        FPreprocessorErrors = pre.FErrors;
        TVerilogScanner scanner;
        scanner.Read(pre.FOut, pre.FOrigins, FTokens);
        // Moving hands over the buffer without copying it, so the token pointers stay good.
        // FExpanded must not be changed while tokens are in use.
        FExpanded = std::move(pre.FOut); // the tokens point into it
        // Nesting that is too deep, or a module inside a module, ends the walk by this exception.
        // An error has been reported by then, so the modules read so far are dropped below.
        try {
            while (!AtEnd())
                TopItem();
        } catch (const EReaderStop&) {}
        // All or nothing: one error anywhere, the preprocessor's included, keeps every module of
        // this text out of the library. Warnings do not count.
        if (FDb.ErrorCountSince(FFirstMessage) == 0)
            for (TUnitPtr& m : FModules)
                FDb.Library(FLibrary).Add(std::move(m));
        return FDb.ErrorCountSince(FFirstMessage) == 0;
    }

private:
    void TopItem() {
        const THdlToken& t = Tok();
        if (t.IsSymbol(eOpAttrOpen)) {
            SkipAttribute();
            return;
        }
        if (t.Is("module") || t.Is("macromodule")) {
            Module();
            return;
        }
        // Packages, classes, functions and the like outside modules are passed over whole; nothing
        // in them is recorded.
        if (const char* closer = ClosingWord(t)) {
            SkipToWord(closer);
            return;
        }
        if (t.Is("timeunit") || t.Is("timeprecision") || t.Is("import") || t.Is("typedef") ||
            t.Is("parameter") || t.Is("localparam") || t.Is("bind")) {
            SkipStatement();
            return;
        }
        if (t.IsSymbol(';')) {
            Next();
            return;
        }
        // One error stands for the whole stretch up to the next module, instead of one for each
        // stray token.
        Unexpected(t, QStringLiteral("'module'"));
        // resynchronise at the next module
        Next();
        while (!AtEnd() && !Tok().Is("module") && !Tok().Is("macromodule"))
            Next();
    }

    void SkipAttribute() {
        // Attributes may nest, and each level is a recursive call, so the guard limits the depth.
        TDepth guard(*this);
        const THdlToken& open = Tok();
        Next();
        while (!AtEnd() && !Tok().IsSymbol(eOpAttrClose)) {
            // The flag is only raised here; clearing it and deciding which declaration it applies
            // to is up to the caller.
            if (Tok().Is("force_downto")) FForceDownto = true;
            if (Tok().IsSymbol(eOpAttrOpen))
                SkipAttribute();
            else
                Next();
        }
        if (AtEnd())
            Error(open, QStringLiteral("attribute without '*)'"));
        else
            Next();
    }

    void SkipToWord(const char* Closer) {
        const THdlToken& open = Tok();
        Next();
        // What lies between is not interpreted, so the inputs and variables of a function or task
        // do not turn into ports and signals of the module.
        while (!AtEnd() && !Tok().Is(Closer)) {
            // A missing closing word costs no more than the rest of this module: the walk stops at
            // "endmodule", which Module still needs to see.
            if (Tok().Is("endmodule") && std::string_view(Closer) != "endmodule") break;
            Next();
        }
        if (!Tok().Is(Closer)) {
            Error(open, QStringLiteral("'%1' without '%2'").arg(open.String(), QLatin1String(Closer)));
            return;
        }
        Next();
        if (Tok().IsSymbol(':')) { // end label
            Next();
            if (Tok().Kind == eTokIdentifier) Next();
        }
    }

    // Up to and past the next ";" outside brackets.
    void SkipStatement() {
        SkipExpression({';'});
        if (Tok().IsSymbol(';')) Next();
    }

    // One behavioural statement or generate construct, whatever its form.
    void SkipBehaviour() {
        // Statements nest through recursion, so deep input is stopped by the guard before it can
        // exhaust the stack.
        TDepth guard(*this);
        // Strips what may stand before a statement, in any order and number: attributes, event
        // controls, delays and labels.
        for (;;) {
            const THdlToken& t = Tok();
            if (t.IsSymbol(eOpAttrOpen)) {
                SkipAttribute();
                continue;
            }
            if (t.IsSymbol('@')) {
                Next();
                if (Tok().IsSymbol('(')) {
                    SkipGroupPast();
                } else if (Tok().IsSymbol('*')) {
                    Next();
                } else {
                    Next();
                }
                continue;
            }
            if (t.IsSymbol('#')) {
                SkipHash();
                continue;
            }
            // "begin : name" also has a colon in second place, but there it introduces the block's
            // name, so these words are not taken as labels.
            if (t.Kind == eTokIdentifier && Tok(1).IsSymbol(':') && !t.Is("begin") && !t.Is("end") &&
                !t.Is("fork") && !t.Is("default")) {
                // a statement label
                Next();
                Next();
                continue;
            }
            break;
        }
        const THdlToken& t = Tok();
        if (t.Is("begin") || t.Is("fork")) {
            const THdlToken& open = t;
            Next();
            if (Tok().IsSymbol(':')) {
                Next();
                Next();
            }
            // The contents go through ModuleItem while a module is open, which is how instances
            // inside generate blocks get recorded. "endmodule" ends the loop so that a missing
            // "end" does not swallow the next module.
            while (!AtEnd() && !Tok().Is("end") && !Tok().Is("join") && !Tok().Is("join_any") &&
                   !Tok().Is("join_none") && !Tok().Is("endmodule"))
                ModuleOrStatementItem();
            if (AtEnd() || Tok().Is("endmodule")) {
                Error(open, QStringLiteral("'%1' without its end").arg(open.String()));
                return;
            }
            Next();
            if (Tok().IsSymbol(':')) {
                Next();
                if (Tok().Kind == eTokIdentifier) Next();
            }
            return;
        }
        // The condition is not evaluated and both branches are read, so instances of either branch
        // of a generate "if" end up in the module.
        if (t.Is("if")) {
            Next();
            if (Tok().IsSymbol('(')) {
                SkipGroupPast();
            }
            SkipBehaviour();
            if (Tok().Is("else")) {
                Next();
                SkipBehaviour();
            }
            return;
        }
        if (t.Is("case") || t.Is("casex") || t.Is("casez") || t.Is("randcase")) {
            const THdlToken& open = t;
            Next();
            if (Tok().IsSymbol('(')) {
                SkipGroupPast();
            }
            while (!AtEnd() && !Tok().Is("endcase") && !Tok().Is("endmodule")) {
                // case item: expressions ":" statement
                if (Tok().Is("default")) {
                    // The colon after "default" is optional, so it is passed only if present.
                    Next();
                    if (Tok().IsSymbol(':')) Next();
                } else {
                    SkipExpression({':'});
                    if (Tok().IsSymbol(':')) Next();
                }
                // An item with nothing after its colon may be followed directly by "endcase",
                // which has to stay for the loop test.
                if (!Tok().Is("endcase")) SkipBehaviour();
            }
            if (!Tok().Is("endcase")) {
                Error(open, QStringLiteral("'case' without 'endcase'"));
                return;
            }
            Next();
            return;
        }
        // The body is read once, however often the loop would run, so an instance in a generate
        // loop is recorded once.
        if (t.Is("for") || t.Is("while") || t.Is("repeat") || t.Is("foreach") || t.Is("wait")) {
            Next();
            if (Tok().IsSymbol('(')) SkipGroupPast();
            SkipBehaviour();
            return;
        }
        if (t.Is("forever") || t.Is("always") || t.Is("initial") || t.Is("always_ff") ||
            t.Is("always_comb") || t.Is("always_latch") || t.Is("final") || t.Is("do")) {
            Next();
            SkipBehaviour();
            // t still refers to the "do" token, although the position has moved past the loop's
            // body.
            if (t.Is("do")) SkipStatement(); // while (...);
            return;
        }
        if (const char* closer = ClosingWord(t)) {
            SkipToWord(closer);
            return;
        }
        if (t.IsSymbol(';')) {
            Next();
            return;
        }
        // Nothing is consumed here, since the closing word belongs to the loop that called.
        if (t.Is("end") || t.Is("endmodule") || t.Is("endcase"))
            return; // an empty branch: the caller reports
        SkipStatement();
    }

    // Inside begin-end: declarations, statements and, in generate blocks, instances.
    void ModuleOrStatementItem() {
        if (FModule)
            ModuleItem();
        else
            SkipBehaviour();
    }

    std::optional<int64_t> Constant() {
        // Names resolve through FParams alone, which holds the values written in this module.
        // Overrides given by an instance are not applied, so widths reflect the defaults.
        return Expression(
            [this](const QString& Name) -> std::optional<int64_t> {
                const auto it = FParams.find(Name);
                if (it == FParams.end()) return std::nullopt;
                return it->second;
            },
            false);
    }

    // "[" msb ":" lsb "]"; unpacked or unknown ranges give nothing.
    TRange Range(bool Warn) {
        TRange r;
        const THdlToken& open = Tok();
        Next();
        const auto left = Constant();
        if (Tok().IsSymbol(':')) {
            Next();
            const auto right = Constant();
            // Both bounds are needed; with one unknown the range stays not Present, and the caller
            // may read it again later.
            if (left && right) {
                r.Present = true;
                r.Left = *left;
                r.Right = *right;
            } else if (Warn) {
                Warning(open, QStringLiteral("range bounds are not constant; taken as one bit"));
            }
        } else if (left) {
            // [N] as a packed size: N bits
            r.Present = true;
            // [8] becomes 7:0. The subtraction is done unsigned because the smallest 64-bit value
            // minus one would overflow as a signed number.
            r.Left = int64_t(uint64_t(*left) - 1);
            r.Right = 0;
        }
        // Drops whatever the evaluator could not read, so that the position ends past "]" in any
        // case.
        SkipExpression({']'});
        if (Tok().IsSymbol(']')) Next();
        return r;
    }

    // Ranges in a row ([3:0][7:0]) multiply into one.
    // Ranges are read when declared; one whose bounds name parameters declared later is
    // read again at the end of the module (Deferred records where it stands).
    TRange Ranges(bool Warn = false) {
        TRange total;
        int64_t width = 0;
        bool first = true;
        // Remembers the first "[" so that the whole row of ranges can be read again from there.
        const size_t start = FPos;
        const bool forceDownto = FForceDownto;
        FRangeUnresolved = size_t(-1);
        while (Tok().IsSymbol('[')) {
            TRange r = Range(Warn);
            if (!r.Present) {
                FRangeUnresolved = start;
                // The remaining ranges are passed over, which leaves the reader at the declared
                // name just as after a successful read.
                SkipUnpacked();
                return TRange();
            }
            // With force_downto an ascending range such as [-1:0] stands for no bits at all, not
            // for two.
            if (forceDownto && r.Left < r.Right) r.Empty = true;
            if (first) {
                // A single range keeps its bounds as written, so [0:7] stays ascending.
                total = r;
                width = r.Width();
                first = false;
            } else {
                // [3:0][7:0] gives 4 * 8 = 32 bits, stored as 31:0. The product is formed in 128
                // bits and cut to the largest 64-bit value, so huge ranges cannot overflow.
                width = int64_t(std::min<__int128>(__int128(width) * r.Width(), INT64_MAX));
                total.Present = true;
                total.Left = width - 1;
                total.Right = 0;
            }
        }
        return total;
    }

    void SkipUnpacked() {
        while (Tok().IsSymbol('[')) {
            SkipGroupPast();
        }
    }

    // A range to be read again. Index points into Ports or Signals, depending on Port; it is an
    // index and not a pointer because both vectors may still grow. ForceDownto is kept because the
    // reader's own flag will have changed by then.
    struct TDeferredRange {
        bool Port;
        size_t Index;
        size_t Token;
        bool ForceDownto;
    };

    // Records a declaration whose range was not known yet.
    void DeferRange(bool Port, size_t Index) {
        // Takes the position from FRangeUnresolved and clears it, so a caller with several names
        // behind one range has to set it again before each call.
        if (FRangeUnresolved == size_t(-1)) return;
        FDeferred.push_back({Port, Index, FRangeUnresolved, FForceDownto});
        FRangeUnresolved = size_t(-1);
    }

    // Runs when all parameters of the module are known. For "output [W-1:0] q; parameter W = 8;"
    // the first read fails, and this one gives 7:0.
    void ResolveDeferredRanges() {
        const size_t saved = FPos;
        for (const TDeferredRange& d : FDeferred) {
            FPos = d.Token;
            FForceDownto = d.ForceDownto;
            // Warnings are asked for only in this pass, because a bound that is unknown earlier
            // may just be declared further down. What still fails keeps a default range.
            const TRange r = Ranges(true);
            FRangeUnresolved = size_t(-1);
            if (d.Port)
                FModule->Ports[d.Index].Range = r;
            else
                FModule->Signals[d.Index].Range = r;
        }
        FDeferred.clear();
        FForceDownto = false;
        // The position jumped back to old declarations, so it must return to where Module stood,
        // at "endmodule" or the end of the text.
        FPos = saved;
    }

    void Module() {
        const THdlToken& keyword = Tok();
        Next();
        while (Tok().Is("static") || Tok().Is("automatic"))
            Next();
        if (Tok().Kind != eTokIdentifier) {
            Unexpected(Tok(), QStringLiteral("a module name"));
            SkipToWord("endmodule");
            return;
        }
        auto unit = std::make_shared<TDesignUnit>();
        unit->Kind = eUnitModule;
        unit->Name = Tok().String();
        unit->Where = PositionOf(Tok());
        unit->Order = FDb.NextOrder();
        // A plain pointer into the unit that the local shared pointer owns; it is valid only until
        // Module returns and is reset at the end.
        FModule = unit.get();
        // Names of one module must not resolve in the next.
        FParams.clear();
        FPortIndex.clear();
        FSignalIndex.clear();
        FDeferred.clear();
        FPortAlias.clear();
        FImplicitPorts = false;
        Next();
        while (Tok().Is("import"))
            SkipStatement();
        if (Tok().IsSymbol('#')) {
            Next();
            if (Tok().IsSymbol('(')) ParameterPortList();
        }
        if (Tok().IsSymbol('(')) PortList();
        if (Tok().IsSymbol(';'))
            Next();
        else
            Unexpected(Tok(), QStringLiteral("';' after the module header"));
        while (!AtEnd() && !Tok().Is("endmodule")) {
            // ModuleItem may return without consuming a token; stepping past it by force keeps
            // this loop from running forever.
            const size_t before = FPos;
            ModuleItem();
            if (FPos == before) Next();
        }
        // Needs FModule and FParams, so it has to come before the module is closed.
        ResolveDeferredRanges();
        if (AtEnd()) {
            Error(keyword, QStringLiteral("module '%1' has no 'endmodule'").arg(unit->Name));
        } else {
            // Widens the position from the module's name to the whole text from the "module"
            // keyword to "endmodule".
            unit->Where = PositionSpan(FTokens[size_t(&keyword - FTokens.data())], Tok());
            unit->Where.Line = keyword.Line;
            Next();
            if (Tok().IsSymbol(':')) {
                Next();
                Next();
            }
        }
        // Ports named in the header but never declared are one-bit wires; a port that a
        // declaration gave no direction is an error as other tools report it.
        for (const TPortDecl& p : unit->Ports)
            if (p.Direction < 0)
                Error(keyword,
                      QStringLiteral("port '%1' of module '%2' has no direction").arg(p.Name, unit->Name));
        // Done after the errors, so that no negative direction remains in the stored unit.
        for (TPortDecl& p : unit->Ports)
            if (p.Direction < 0) p.Direction = eDirectionInOut;
        FModules.push_back(std::move(unit));
        FModule = nullptr;
    }

    void ParameterPortList() {
        Next(); // (
        bool localParam = false;
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            if (Tok().Is("parameter") || Tok().Is("localparam")) {
                localParam = Tok().Is("localparam");
                Next();
            }
            ParameterAssignment(localParam, {',', ')'});
            if (Tok().IsSymbol(','))
                Next();
            else if (!Tok().IsSymbol(')')) {
                Unexpected(Tok(), QStringLiteral("',' or ')'"));
                SkipExpression({')'});
            }
        }
        if (Tok().IsSymbol(')')) Next();
    }

    // [type] [signed] [range] name [= value]
    void ParameterAssignment(bool, std::initializer_list<int32_t> Stops) {
        // A word followed by another word or by "[" is part of the type: in "parameter integer W =
        // 8" the loop passes "integer" and stops at W.
        while (Tok().Kind == eTokIdentifier && (Tok(1).Kind == eTokIdentifier || Tok(1).IsSymbol('[')) &&
               !Tok().IsSymbol('=')) {
            // a type word, signed, integer ...
            Next();
        }
        if (Tok().IsSymbol('[')) Ranges();
        if (Tok().Kind != eTokIdentifier) {
            SkipExpression(Stops);
            return;
        }
        const QString name = Tok().String();
        Next();
        SkipUnpacked();
        if (Tok().IsSymbol('=')) {
            Next();
            const size_t start = FPos;
            const auto value = Constant();
            bool stopped = false;
            // A value counts only if the evaluator stopped at a token that may follow it;
            // otherwise it has read just the front part of a longer expression.
            for (int32_t s : Stops)
                stopped = stopped || Tok().IsSymbol(s);
            if (value && stopped)
                FParams[name] = *value;
            else {
                FPos = start;
                SkipExpression(Stops);
                // Without a usable value the name must not keep an earlier one, or ranges would be
                // computed from a stale number.
                FParams.erase(name);
            }
        }
    }

    // Finds the port or appends it, so header and body declarations meet in one entry. The
    // reference points into the vector and may become invalid when the next port is added.
    TPortDecl& DeclarePort(const QString& Name, const THdlToken& At) {
        const auto it = FPortIndex.find(Name);
        if (it != FPortIndex.end()) return FModule->Ports[it->second];
        FPortIndex[Name] = FModule->Ports.size();
        TPortDecl p;
        p.Name = Name;
        // Marks a port whose direction is not known yet; Module reports those that are still
        // negative at the end.
        p.Direction = -1;
        p.Where = PositionOf(At);
        FModule->Ports.push_back(p);
        return FModule->Ports.back();
    }

    void PortList() {
        Next(); // (
        if (Tok().IsSymbol(')')) {
            Next();
            return;
        }
        if (Tok().IsSymbol('.') && Tok(1).IsSymbol('.') && Tok(2).IsSymbol('.') && Tok(3).IsSymbol(')')) {
            // (...): the port declarations of the body make the port list
            FImplicitPorts = true;
            for (int i = 0; i < 4; ++i)
                Next();
            return;
        }
        int32_t direction = -1;
        TRange range;
        size_t rangeAt = size_t(-1); // an unresolved range of the ports being declared
        // Set by the first direction in the header. Without one, as in "(a, b)", the list gives
        // names alone and the body's declarations supply direction and range.
        bool ansi = false;
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            FForceDownto = false;
            while (Tok().IsSymbol(eOpAttrOpen))
                SkipAttribute();
            const bool pendingForce = FForceDownto;
            bool declared = false;
            if (IsDirection(Tok())) {
                direction = DirectionOf(Tok());
                Next();
                ansi = true;
                declared = true;
                // A new direction starts afresh. Without one the next name inherits both, so in
                // "input [3:0] a, b" port b is a four-bit input too.
                range = TRange();
                rangeAt = size_t(-1);
                FForceDownto = pendingForce;
            }
            int32_t fixed = 0;
            // After a direction has been seen, a word followed by another word is taken for a type
            // name, as in "input mytype a", so that the last word is left as the port.
            while (Tok().Kind == eTokIdentifier &&
                   (IsNetType(Tok()) || Tok().Is("signed") || Tok().Is("unsigned") || FixedTypeWidth(Tok()) ||
                    (ansi && Tok(1).Kind == eTokIdentifier))) {
                if (int32_t w = FixedTypeWidth(Tok())) fixed = w;
                Next();
                declared = true;
                range = TRange();
            }
            if (Tok().IsSymbol('[')) {
                range = Ranges();
                rangeAt = FRangeUnresolved;
                FRangeUnresolved = size_t(-1);
                declared = true;
            }
            // A type of fixed width supplies the range where none is written: "input integer n"
            // becomes [31:0].
            if (fixed && !range.Present) {
                range.Present = true;
                range.Left = fixed - 1;
                range.Right = 0;
            }
            if (Tok().IsSymbol('.')) {
                // .name(expression) in a header: the port takes the outer name
                Next();
                const THdlToken& name = Tok();
                DeclarePort(name.String(), name);
                Next();
                if (Tok().IsSymbol('(')) {
                    // .y(acc): the declarations of acc give port y its direction and width
                    if (Tok(1).Kind == eTokIdentifier && Tok(2).IsSymbol(')'))
                        FPortAlias[Tok(1).String()] = name.String();
                    SkipGroupPast();
                }
            } else if (Tok().IsSymbol('{')) {
                // A concatenation used as a port has no single name, so no port is recorded for
                // it.
                SkipGroupPast();
            } else if (Tok().Kind == eTokIdentifier) {
                const THdlToken& name = Tok();
                TPortDecl& p = DeclarePort(name.String(), name);
                if (ansi) {
                    p.Direction = direction < 0 ? eDirectionInOut : direction;
                    p.Range = range;
                    p.Where = PositionOf(name);
                    if (rangeAt != size_t(-1)) {
                        // DeferRange clears the mark, so it is put back for each port that shares
                        // the range.
                        FRangeUnresolved = rangeAt;
                        DeferRange(true, FPortIndex[p.Name]);
                    }
                }
                (void)declared;
                Next();
                SkipUnpacked();
                if (Tok().IsSymbol('=')) {
                    Next();
                    SkipExpression({',', ')'});
                }
            } else {
                Unexpected(Tok(), QStringLiteral("a port"));
                SkipExpression({',', ')'});
            }
            if (Tok().IsSymbol(','))
                Next();
            else if (!Tok().IsSymbol(')')) {
                Unexpected(Tok(), QStringLiteral("',' or ')' in the port list"));
                SkipExpression({')'});
            }
        }
        if (Tok().IsSymbol(')')) Next();
    }

    void ModuleItem() {
        const THdlToken& t = Tok();
        if (t.IsSymbol(eOpAttrOpen)) {
            FForceDownto = false;
            SkipAttribute();
            // Carries the flag over to the next call, which is the one that reads the declaration.
            FAttributeForce = FForceDownto;
            return;
        }
        // an attribute's force_downto holds for the declaration that follows it only
        FForceDownto = FAttributeForce;
        FAttributeForce = false;
        if (t.IsSymbol(';')) {
            Next();
            return;
        }
        if (IsDirection(t)) {
            PortDeclaration();
            return;
        }
        // Type words have to be tested before the instance rule further down, which would take
        // "wire a" for an instance a of a module called wire.
        if (IsNetType(t) || FixedTypeWidth(t) || t.Is("genvar") || t.Is("real") || t.Is("realtime") ||
            t.Is("event") || t.Is("shortreal") || t.Is("string")) {
            NetDeclaration();
            return;
        }
        if (t.Is("parameter") || t.Is("localparam")) {
            Next();
            for (;;) {
                // Each value is stored before the next assignment is read, so "A = 1, B = A + 1"
                // gives B the value 2.
                ParameterAssignment(false, {',', ';'});
                if (Tok().IsSymbol(',')) {
                    Next();
                    continue;
                }
                break;
            }
            if (Tok().IsSymbol(';')) Next();
            return;
        }
        if (t.Is("assign") || t.Is("defparam") || t.Is("import") || t.Is("typedef") || t.Is("specparam") ||
            t.Is("assert") || t.Is("assume") || t.Is("cover") || t.Is("default") || t.Is("export") ||
            t.Is("alias") || t.Is("let") || t.Is("restrict")) {
            SkipStatement();
            return;
        }
        if (t.Is("module") || t.Is("macromodule")) {
            Error(t,
                  QStringLiteral("module '%1' has no 'endmodule' before the next module").arg(FModule->Name));
            // No attempt is made to recover. The unfinished module is released as the exception
            // leaves Module, and the error keeps the others out of the library.
            throw EReaderStop();
        }
        // Gates look like module instances, so they must be recognised before the general rule for
        // two words in a row.
        if (IsGatePrimitive(t)) {
            InstanceList(true);
            return;
        }
        if (t.Is("begin") || t.Is("if") || t.Is("for") || t.Is("case") || t.Is("casez") || t.Is("casex") ||
            t.Is("always") || t.Is("initial") || t.Is("always_ff") || t.Is("always_comb") ||
            t.Is("always_latch") || t.Is("final") || ClosingWord(t) || t.Is("else")) {
            if (t.Is("else")) Next();
            if (t.Is("generate")) {
                // generate regions hold module items
                Next();
                // Items are read as if they stood directly in the module; "endmodule" also ends
                // the region, so a missing "endgenerate" is reported without running on.
                while (!AtEnd() && !Tok().Is("endgenerate") && !Tok().Is("endmodule"))
                    ModuleItem();
                if (Tok().Is("endgenerate"))
                    Next();
                else
                    Error(t, QStringLiteral("'generate' without 'endgenerate'"));
                return;
            }
            SkipBehaviour();
            return;
        }
        // Relies on the order of the tests: keywords are identifier tokens too, and those handled
        // above are gone by now. What remains, such as "fifo u1 (...)" or "fifo #(8) u1 (...)",
        // names a target and an instance.
        if (t.Kind == eTokIdentifier && (Tok(1).Kind == eTokIdentifier || Tok(1).IsSymbol('#'))) {
            InstanceList(false);
            return;
        }
        if (t.Kind == eTokIdentifier && Tok(1).IsSymbol(eOpScope)) {
            SkipStatement();
            return;
        }
        // The other forms that begin with a name, such as assignments and task calls, contribute
        // nothing to the structure.
        if (t.Kind == eTokIdentifier || t.IsSymbol('#') || t.IsSymbol('@')) {
            SkipStatement();
            return;
        }
        Unexpected(t, QStringLiteral("a module item"));
        SkipStatement();
    }

    void PortDeclaration() {
        const int32_t direction = DirectionOf(Tok());
        Next();
        int32_t fixed = 0;
        while (Tok().Kind == eTokIdentifier &&
               (IsNetType(Tok()) || Tok().Is("signed") || Tok().Is("unsigned") || FixedTypeWidth(Tok()) ||
                Tok().Is("var"))) {
            if (int32_t w = FixedTypeWidth(Tok())) fixed = w;
            Next();
        }
        TRange range = Tok().IsSymbol('[') ? Ranges() : TRange();
        const size_t rangeAt = FRangeUnresolved;
        FRangeUnresolved = size_t(-1);
        if (fixed && !range.Present) {
            range.Present = true;
            range.Left = fixed - 1;
            range.Right = 0;
        }
        for (;;) {
            if (Tok().Kind != eTokIdentifier) {
                Unexpected(Tok(), QStringLiteral("a port name"));
                SkipStatement();
                return;
            }
            const THdlToken& name = Tok();
            QString text = name.String();
            // For a header entry .y(acc), a body declaration of acc describes port y. The alias
            // applies only if acc is not itself a port.
            if (FPortIndex.find(text) == FPortIndex.end() && FPortAlias.count(text)) text = FPortAlias[text];
            // Tested after the alias has been applied. With a "(...)" header the body is what
            // makes the list, so an unknown name is simply added.
            if (FPortIndex.find(text) == FPortIndex.end() && !FImplicitPorts)
                Error(name,
                      QStringLiteral("'%1' is declared as a port but is not in the port list of module '%2'")
                          .arg(text, FModule->Name));
            TPortDecl& p = DeclarePort(text, name);
            p.Direction = direction;
            // A declaration without a range does not wipe out one set before, so "reg [3:0] q;
            // output q;" keeps four bits.
            if (range.Present || !p.Range.Present) p.Range = range;
            p.Where = PositionOf(name);
            if (rangeAt != size_t(-1)) {
                // The names of one declaration share its range, so each gets its own entry in the
                // deferred list.
                FRangeUnresolved = rangeAt;
                DeferRange(true, FPortIndex[text]);
            }
            Next();
            SkipUnpacked();
            if (Tok().IsSymbol('=')) {
                Next();
                SkipExpression({',', ';'});
            }
            if (Tok().IsSymbol(',')) {
                Next();
                // In "input a, output b;" the second direction starts a new declaration; the
                // position stays on it and the caller reads it as the next item.
                if (IsDirection(Tok())) return; // an ANSI-like run inside an item list
                continue;
            }
            break;
        }
        if (Tok().IsSymbol(';'))
            Next();
        else
            Unexpected(Tok(), QStringLiteral("';'"));
    }

    void NetDeclaration() {
        bool isNet = IsNetType(Tok()) || FixedTypeWidth(Tok());
        int32_t fixed = FixedTypeWidth(Tok());
        if (Tok().Is("genvar") || Tok().Is("real") || Tok().Is("realtime") || Tok().Is("event") ||
            Tok().Is("shortreal") || Tok().Is("string"))
            isNet = false;
        Next();
        while (Tok().Kind == eTokIdentifier &&
               (IsNetType(Tok()) || Tok().Is("signed") || Tok().Is("unsigned") || Tok().Is("vectored") ||
                Tok().Is("scalared") || FixedTypeWidth(Tok()))) {
            if (int32_t w = FixedTypeWidth(Tok())) fixed = w;
            Next();
        }
        if (Tok().IsSymbol('(')) { // drive strength
            SkipGroupPast();
        }
        TRange range = Tok().IsSymbol('[') ? Ranges() : TRange();
        const size_t rangeAt = FRangeUnresolved;
        FRangeUnresolved = size_t(-1);
        // An "integer" or "int" without a range is recorded as a signal [31:0], "byte" as [7:0].
        if (fixed && !range.Present) {
            range.Present = true;
            range.Left = fixed - 1;
            range.Right = 0;
        }
        if (Tok().IsSymbol('#')) {
            Next();
            if (Tok().IsSymbol('(')) SkipGroupPast();
        }
        for (;;) {
            if (Tok().Kind != eTokIdentifier) {
                Unexpected(Tok(), QStringLiteral("a name"));
                SkipStatement();
                return;
            }
            const THdlToken& name = Tok();
            const QString text = name.String();
            Next();
            // A range after the name makes it an array of words, which is not recorded as a signal
            // or used to size a port.
            const bool memory = Tok().IsSymbol('[');
            SkipUnpacked();
            if (isNet && !memory) {
                // A net with the name of a port adds no signal of its own; at most it gives the
                // port a missing range.
                const auto port = FPortIndex.find(text);
                // reg [3:0] q; after output q; gives the port its width
                if (port != FPortIndex.end()) {
                    TPortDecl& p = FModule->Ports[port->second];
                    if (range.Present && !p.Range.Present) p.Range = range;
                    if (rangeAt != size_t(-1) && !p.Range.Present) {
                        FRangeUnresolved = rangeAt;
                        DeferRange(true, port->second);
                    }
                } else if (FSignalIndex.find(text) == FSignalIndex.end()) {
                    FSignalIndex[text] = FModule->Signals.size();
                    FModule->Signals.push_back({text, range, PositionOf(name)});
                    if (rangeAt != size_t(-1)) {
                        FRangeUnresolved = rangeAt;
                        DeferRange(false, FModule->Signals.size() - 1);
                    }
                }
            }
            if (Tok().IsSymbol('=')) {
                Next();
                SkipExpression({',', ';'});
            }
            if (Tok().IsSymbol(',')) {
                Next();
                continue;
            }
            break;
        }
        if (Tok().IsSymbol(';'))
            Next();
        else
            Unexpected(Tok(), QStringLiteral("';'"));
    }

    // The actual of a connection, as parts of known nets where it has that form.
    std::vector<TActualPart> Actual(std::initializer_list<int32_t> Stops) {
        std::vector<TActualPart> parts;
        const size_t start = FPos;
        // Tried first and accepted only if it ends at a stop symbol: for "a + b" the attempt reads
        // a, finds "+", and is discarded.
        if (ActualParts(parts)) {
            bool stopped = false;
            for (int32_t s : Stops)
                stopped = stopped || Tok().IsSymbol(s);
            if (stopped) return parts;
        }
        FPos = start;
        // A failed attempt may have added some parts already, so the list is emptied before the
        // fallback.
        parts.clear();
        // Any other expression becomes one unnamed part of width 1, which marks the connection as
        // used; an empty one yields no parts.
        if (!Tok().IsSymbol(')') && !Tok().IsSymbol(',')) parts.push_back({QString(), true, 0, 0, 1});
        SkipExpression(Stops);
        return parts;
    }

    bool ActualParts(std::vector<TActualPart>& Parts) {
        TDepth guard(*this);
        if (Tok().IsSymbol('{')) {
            Next();
            // A replication such as {4{a}} is not broken up; returning false makes Actual fall
            // back to its single unnamed part.
            if (Tok().Kind == eTokNumber && Tok(1).IsSymbol('{')) return false; // replication
            for (;;) {
                // Nested concatenations add to the same list, so {a, {b, c[3:0]}} becomes the
                // three parts a, b and c[3:0] in written order.
                if (!ActualParts(Parts)) return false;
                if (Tok().IsSymbol(',')) {
                    Next();
                    continue;
                }
                break;
            }
            if (!Tok().IsSymbol('}')) return false;
            Next();
            return true;
        }
        // A name starting with "$" is a system function, not a net.
        if (Tok().Kind == eTokIdentifier && Tok().Text[0] != '$') {
            TActualPart p;
            p.Name = Tok().String();
            Next();
            if (Tok().IsSymbol('[')) {
                Next();
                const auto left = Constant();
                if (!left) return false;
                p.Whole = false;
                // A single index is stored as a range of one bit: a[5] has Left and Right both 5.
                p.Left = p.Right = *left;
                if (Tok().IsSymbol(':')) {
                    Next();
                    const auto right = Constant();
                    if (!right) return false;
                    p.Right = *right;
                } else if (Tok().IsSymbol(eOpPlusColon) || Tok().IsSymbol(eOpMinusColon)) {
                    const bool up = Tok().IsSymbol(eOpPlusColon);
                    Next();
                    const auto width = Constant();
                    if (!width || *width < 1) return false;
                    // An indexed part-select is turned into plain bounds: a[4 +: 4] and a[7 -: 4]
                    // both give Left 7 and Right 4.
                    p.Left = up ? *left + *width - 1 : *left;
                    p.Right = up ? *left : *left - *width + 1;
                }
                if (!Tok().IsSymbol(']')) return false;
                Next();
                if (Tok().IsSymbol('[')) return false; // a memory word
            }
            Parts.push_back(p);
            return true;
        }
        if (Tok().Kind == eTokNumber || Tok().Kind == eTokBased) {
            int64_t width = 32;
            // A size and its based literal are two tokens, so 8'hFF is read as 8 followed by the
            // rest and has width 8. Literals without a size count as 32 bits.
            if (Tok().Kind == eTokNumber && Tok(1).Kind == eTokBased) {
                width = Tok().View().empty() ? 32 : QByteArray(Tok().Text, Tok().Length).toLongLong();
                Next();
            }
            Next();
            // The width is held between 1 and 4096, so a size of 0 or an absurdly large one cannot
            // pass on.
            Parts.push_back({QString(), true, 0, 0, std::max<int64_t>(1, std::min<int64_t>(width, 4096))});
            return true;
        }
        return false;
    }

    void Connections(TInstanceDecl& Instance) {
        Next(); // (
        int32_t position = 0;
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            while (Tok().IsSymbol(eOpAttrOpen))
                SkipAttribute();
            TConnection c;
            c.Where = PositionOf(Tok());
            if (Tok().IsSymbol('.')) {
                Next();
                if (Tok().IsSymbol('*')) { // .* connects ports to nets of the same names
                    Next();
                    // Stored as a connection whose formal is "*" and which has no actual; the port
                    // names are not known here.
                    c.Formal = QStringLiteral("*");
                } else {
                    c.Formal = Tok().String();
                    Next();
                    if (Tok().IsSymbol('(')) {
                        Next();
                        if (!Tok().IsSymbol(')')) c.Actual = Actual({')'});
                        if (Tok().IsSymbol(')')) Next();
                    } else {
                        // The short form .clk stands for .clk(clk), so the formal's name is used
                        // for the net as well.
                        c.Actual.push_back({c.Formal, true, 0, 0, 1}); // .name
                    }
                }
                Instance.Ports.push_back(std::move(c));
            } else {
                // An empty place, as in "(a, , b)", is still stored, so that b keeps position 2.
                if (!Tok().IsSymbol(',')) c.Actual = Actual({',', ')'});
                c.Formal.clear();
                // An empty formal marks a connection by position, counted from 0 and kept in
                // FormalLeft.
                c.FormalLeft = position;
                Instance.Ports.push_back(std::move(c));
            }
            ++position;
            if (Tok().IsSymbol(',')) {
                Next();
                // "(a, )" has two places, but the loop ends at the bracket, so the empty last one
                // is added here.
                if (Tok().IsSymbol(')')) { // a trailing empty positional connection
                    TConnection empty;
                    empty.FormalLeft = position;
                    Instance.Ports.push_back(empty);
                }
            } else if (!Tok().IsSymbol(')')) {
                Unexpected(Tok(), QStringLiteral("',' or ')' in the connections"));
                SkipExpression({')'});
            }
        }
        if (Tok().IsSymbol(')'))
            Next();
        else
            Unexpected(Tok(), QStringLiteral("')'"));
    }

    // Past "#" and its delay or parameter overrides.
    void SkipHash() {
        if (!Tok().IsSymbol('#')) return;
        Next();
        // SkipGroup stays on the closing bracket, so the Next below passes either that bracket or
        // a delay of one token, as in "#10".
        if (Tok().IsSymbol('(')) SkipGroup();
        Next();
    }

    // Instances of a module, or of a gate primitive (whose instances may go unnamed),
    // separated by commas up to ";".
    void InstanceList(bool Primitive) {
        const THdlToken& at = Tok();
        const QString target = at.String();
        Next();
        // A bracket after a gate name may also open its terminals, so it counts as a drive
        // strength only if a strength word comes first.
        if (Primitive && Tok().IsSymbol('(') &&
            (Tok(1).Is("supply0") || Tok(1).Is("supply1") || Tok(1).Is("strong0") || Tok(1).Is("strong1") ||
             Tok(1).Is("pull0") || Tok(1).Is("pull1") || Tok(1).Is("weak0") || Tok(1).Is("weak1") ||
             Tok(1).Is("highz0") || Tok(1).Is("highz1")))
            SkipGroupPast(); // drive strength
        // Overrides and delays are passed over; their values are not stored with the instance.
        SkipHash();
        int32_t count = 0;
        for (;;) {
            TInstanceDecl inst;
            inst.Target = target;
            inst.IsPrimitive = Primitive;
            inst.Where = PositionOf(Tok().Kind == eTokIdentifier ? Tok() : at);
            if (Tok().Kind == eTokIdentifier) {
                inst.Name = Tok().String();
                Next();
            } else if (Primitive) {
                inst.Name = QStringLiteral("%1_%2_%3").arg(target).arg(at.Line).arg(++count);
            } else {
                Unexpected(Tok(), QStringLiteral("an instance name"));
                SkipStatement();
                return;
            }
            if (Tok().IsSymbol('[')) SkipGroupPast(); // an array of instances: kept as one
            // For a gate the missing bracket is an error, while for other targets the statement is
            // passed over quietly.
            if (!Tok().IsSymbol('(')) {
                if (Primitive) Unexpected(Tok(), QStringLiteral("'(' of the gate's terminals"));
                SkipStatement(); // else a declaration of a user type (mytype x;)
                return;
            }
            Connections(inst);
            // Stored as soon as its connections are read, so earlier instances of a list remain
            // when a later one is malformed.
            FModule->Instances.push_back(std::move(inst));
            if (!Tok().IsSymbol(',')) break;
            Next();
        }
        if (Tok().IsSymbol(';'))
            Next();
        else
            Unexpected(Tok(), QStringLiteral("';' after the instance"));
    }

    QString FLibrary;
    QByteArray FExpanded;
    int32_t FPreprocessorErrors = 0;
    TDesignUnit* FModule = nullptr;
    // Holds finished modules back until Run knows whether the text had errors.
    std::vector<TUnitPtr> FModules;
    // Parameters and localparams of the current module in one map; a name without a constant value
    // is absent.
    std::map<QString, int64_t> FParams;
    std::map<QString, size_t> FPortIndex;
    std::map<QString, size_t> FSignalIndex;
    std::vector<TDeferredRange> FDeferred;
    std::map<QString, QString> FPortAlias; // internal name -> port of a .port(name) header entry
    // Position of the first "[" of a range that could not be evaluated; the largest size_t means
    // none.
    size_t FRangeUnresolved = size_t(-1);
    bool FForceDownto = false;
    // Carries force_downto from an attribute item to the item after it, because ModuleItem returns
    // between the two.
    bool FAttributeForce = false;
    bool FImplicitPorts = false;
};

} // namespace

bool AnalyzeVerilogText(TDesignDatabase& Db, const QString& FileName, const QByteArray& Text,
                        const QString& Library, bool Verilog95) {
    (void)Verilog95; // the reader takes the newer dialect's constructs in either mode
    TVerilogReader reader(Db, FileName, Library);
    return reader.Run(Text);
}

bool AnalyzeVerilogFile(TDesignDatabase& Db, const QString& FileName, const QString& Library,
                        bool Verilog95) {
    bool ok = false;
    const QByteArray text = ReadSourceFile(FileName, ok);
    if (!ok) {
        // A file that could not be opened has no line to point at, so the message is added with a
        // default position.
        TPosition none;
        Db.AddMessage(eMessageError, QStringLiteral("cannot open file \"%1\"").arg(FileName), none);
        return false;
    }
    return AnalyzeVerilogText(Db, FileName, text, Library, Verilog95);
}

} // namespace hdlanalyser
