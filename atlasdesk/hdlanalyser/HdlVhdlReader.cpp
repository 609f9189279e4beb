/*
 * Reads VHDL text into design units with their ports, signals, component declarations and
 * instances. The text is first cut into a token list; a recursive-descent reader then walks it
 * with one cursor, FPos, which is set back after a failed attempt. Computable constants are
 * collected in FConstants on the way, so ranges and generate statements are evaluated while
 * reading, and a for generate reads its body again for each copy. Units wait in FUnits and enter
 * the library only if the file gave no error; a structural error throws EReaderStop, which ends
 * the reading.
 */
#include "atlasdesk/hdlanalyser/HdlVhdlReader.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/hdlanalyser/HdlReaderBase.h"
#include "rtl/script/DCVHDLTokens.h"

namespace hdlanalyser {

namespace {

// The shared VHDL tokenizer over one buffer, turned into the analyser's token list.
class TVhdlScanner : public TVHDLScanner<TCustomDCParser> {
public:
    TVhdlScanner() { InitVHDLTables(true); }

    void Read(const QByteArray& Text, int32_t File, std::vector<THdlToken>& Tokens) {
        // Maps the tokenizer's delimiter ids to the symbol codes shared with the Verilog side. It
        // is built once, on the first call; a delimiter missing from the map keeps code 0.
        static const std::array<int32_t, cVHDLDelimiterCount> codes = [] {
            std::array<int32_t, cVHDLDelimiterCount> c{};
            const std::pair<const char*, int32_t> map[] = {
                {"'", '\''}, {"-", '-'},        {"\"", '"'},          {"&", '&'},
                {"(", '('},  {")", ')'},        {"*", '*'},           {"**", eOpPower},
                {",", ','},  {".", '.'},        {"/", '/'},           {"/=", eOpNotEqual},
                {":", ':'},  {":=", eOpAssign}, {";", ';'},           {"|", '|'},
                {"+", '+'},  {"<", '<'},        {"<=", eOpLessEqual}, {"<>", eOpBox},
                {"=", '='},  {"=>", eOpArrow},  {">", '>'},           {">=", eOpGreaterEqual}};
            for (const auto& [text, code] : map) {
                const int32_t id = VHDLWordId(text);
                if (id >= 0 && id < cVHDLDelimiterCount) c[size_t(id)] = code;
            }
            return c;
        }();
        SetSource(Text.constData(), Text.constData() + Text.size());
        Tokens.reserve(size_t(Text.size() / 5) + 1);
        for (;;) {
            const int32_t kind = NextToken();
            THdlToken t;
            t.Text = FTokenStart;
            t.Length = int32_t(FScanPos - FTokenStart);
            t.Line = FLineIndex + 1;
            t.Column = int32_t(FTokenStart - FLineStart) + 1;
            t.File = File;
            switch (kind) {
            case tkEof:
                t.Kind = eTokEnd;
                Tokens.push_back(t);
                return;
            case tkComment:
                continue;
            case tkIdentifier:
                t.Kind = eTokIdentifier;
                t.Id = -1;
                break;
            case tkResWord:
                // The tokenizer reports delimiters as reserved words with the lowest ids. Real
                // keywords become identifiers that carry their word id, which is why Kw compares
                // the spelling and why a check for eTokIdentifier alone also accepts keywords.
                if (FResWordID < cVHDLDelimiterCount) {
                    t.Kind = eTokSymbol;
                    t.Id = codes[size_t(FResWordID)];
                } else {
                    t.Kind = eTokIdentifier;
                    t.Id = FResWordID;
                }
                break;
            case tkInteger:
                // A "#" or ":" inside an integer marks a based literal: "16#FF#" becomes eTokBased
                // and "255" eTokNumber.
                t.Kind = t.View().find_first_of("#:") == std::string_view::npos ? eTokNumber : eTokBased;
                break;
            case tkReal:
                t.Kind = eTokReal;
                break;
            case tkString:
                // Character literals arrive as strings too and are told apart by their first
                // character, so '1' is eTokChar and "1" is eTokString.
                t.Kind = *t.Text == '\'' ? eTokChar : eTokString;
                break;
            default:
                t.Kind = eTokSymbol;
                t.Id = uint8_t(*t.Text);
                break;
            }
            Tokens.push_back(t);
        }
    }
};

// Compares without regard to case, but folds only a, so b must be given in lower case. Both must
// end together: "end" matches neither "en" nor "ends".
bool SameWord(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return i == a.size() && b[i] == 0;
}

bool Kw(const THdlToken& t, const char* Word) {
    return t.Kind == eTokIdentifier && SameWord(t.View(), Word);
}

// A library whose units are taken as present when it is not analysed here.
bool IsPredefinedLibrary(const QString& Lower) {
    return Lower == QLatin1String("std") || Lower == QLatin1String("ieee") ||
           Lower == QLatin1String("synopsys") || Lower == QLatin1String("vital2000");
}

class TVhdlReader : public THdlReaderBase {
public:
    TVhdlReader(TDesignDatabase& Db, const QString& FileName, const QString& Library)
        : THdlReaderBase(Db, FileName)
        , FLibraryName(Library) {}

    bool Run(const QByteArray& Text) {
        // The tokens point into this buffer, so the member keeps it alive as long as FTokens is
        // used.
        FText = Text;
        TVhdlScanner scanner;
        scanner.Read(FText, FFile, FTokens);
        // EReaderStop gives up the rest of the file. Its reason has been reported before the
        // throw, so nothing is left to do here.
        try {
            while (!AtEnd())
                DesignUnit();
        } catch (const EReaderStop&) {}
        // All or nothing: one error anywhere in the file keeps every unit of it out of the
        // library, so an earlier good analysis is not half replaced.
        const bool ok = FDb.ErrorCountSince(FFirstMessage) == 0;
        if (ok)
            for (TUnitPtr& u : FUnits)
                FDb.Library(FLibraryName).Add(std::move(u));
        return ok;
    }

private:
    // ---- units and their dependencies

    // Skips to just past the next ";" at bracket depth 0.
    void SkipStatement() {
        SkipExpression({';'});
        if (Tok().IsSymbol(';')) Next();
    }

    // On a mismatch the token is reported and left in place, so the caller can resynchronise from
    // it.
    bool Expect(int32_t Symbol, const char* What) {
        if (Tok().IsSymbol(Symbol)) {
            Next();
            return true;
        }
        Unexpected(Tok(), QString::fromLatin1(What));
        return false;
    }

    // Returns an empty string, with the token reported and not consumed, when no identifier stands
    // here. Callers test for empty to avoid a second message about the same place.
    QString Name() {
        if (Tok().Kind != eTokIdentifier) {
            Unexpected(Tok(), QStringLiteral("a name"));
            return QString();
        }
        const QString n = Tok().String();
        Next();
        return n;
    }

    // A unit of this file or of the library it names: "work" and the library being analysed
    // are this library; a predefined library that is not analysed here has every unit.
    bool UnitExists(const QString& Library, const QString& Unit, const THdlToken& At) {
        const QString lib = Library.toLower();
        const bool current = lib == QLatin1String("work") || lib == FLibraryName.toLower();
        if (current) {
            // Units of this file are not in the database yet, so they are searched first.
            // Architectures and package bodies are passed over, because a reference names a
            // primary unit.
            for (const TUnitPtr& u : FUnits)
                if (u->Name.compare(Unit, Qt::CaseInsensitive) == 0 && u->Kind != eUnitArchitecture &&
                    u->Kind != eUnitPackageBody)
                    return true;
        }
        TLibrary* found = FDb.FindLibrary(current ? FLibraryName : Library);
        if (found && found->FindPrimary(Unit)) return true;
        // The benefit of the doubt goes only to a library that is unknown or empty here. Once a
        // library has units of its own, even "ieee", a missing unit is an error.
        if (!current && (!found || found->Units().empty())) {
            if (IsPredefinedLibrary(lib) || KnownOnLibraryPath(lib)) return true;
            Error(At, QStringLiteral("library '%1' is not found").arg(Library));
            return false;
        }
        Error(At, QStringLiteral("unit '%1' is not found in library '%2'")
                      .arg(Unit, current ? FLibraryName : Library));
        return false;
    }

    // A library counts as known when one of the library paths has a folder with its lower-case
    // name; what the folder holds is not looked at.
    bool KnownOnLibraryPath(const QString& Lower) const {
        for (const QString& folder : FDb.LibraryPaths)
            if (QFileInfo(QDir(folder).filePath(Lower)).isDir()) return true;
        return false;
    }

    // lib.unit[.item | .all] as written in use clauses and instances; checks the unit.
    void SelectedName(bool CheckUnit) {
        const THdlToken& first = Tok();
        const QString lib = Name();
        if (lib.isEmpty()) return;
        if (!Tok().IsSymbol('.')) return; // a bare library or package name
        Next();
        if (Kw(Tok(), "all")) {
            Next();
            return;
        }
        const QString unit = Name();
        // The unit is checked only if the first name is a declared library. In "use pkg.all" the
        // first name may be a package, and that form returns above without a check.
        if (CheckUnit && !unit.isEmpty() && FLibraries.contains(lib.toLower())) UnitExists(lib, unit, first);
        while (Tok().IsSymbol('.')) {
            Next();
            // The item can be an operator in quotes or a character literal, as in lib.pkg."+", so
            // strings and characters are accepted besides names.
            if (Tok().Kind == eTokIdentifier || Tok().Kind == eTokString || Tok().Kind == eTokChar) Next();
        }
    }

    void ContextItems() {
        for (;;) {
            if (Kw(Tok(), "library")) {
                Next();
                for (;;) {
                    const QString lib = Name();
                    if (!lib.isEmpty()) FLibraries.insert(lib.toLower());
                    if (!Tok().IsSymbol(',')) break;
                    Next();
                }
                Expect(';', "';'");
                continue;
            }
            // use clauses and context references name units the same way
            if (Kw(Tok(), "use") || (Kw(Tok(), "context") && Tok(2).IsSymbol('.'))) {
                Next();
                for (;;) {
                    SelectedName(true);
                    if (!Tok().IsSymbol(',')) break;
                    Next();
                }
                Expect(';', "';'");
                continue;
            }
            return;
        }
    }

    TUnitPtr NewUnit(TUnitKind Kind, const QString& Name, const QString& Owner, const THdlToken& At) {
        auto u = std::make_shared<TDesignUnit>();
        u->Kind = Kind;
        u->Name = Name;
        u->Owner = Owner;
        u->Where = PositionOf(At);
        // The order number is drawn when the unit is created, so units made later in the file get
        // later numbers from the database.
        u->Order = FDb.NextOrder();
        return u;
    }

    // Replaces a unit of the same slot read earlier in this file.
    void Keep(TUnitPtr Unit) {
        for (TUnitPtr& u : FUnits) {
            // The owner is part of the key, so "rtl of a" and "rtl of b" are both kept, while a
            // second "rtl of a" takes the place of the first.
            if (u->Kind == Unit->Kind && u->Name.compare(Unit->Name, Qt::CaseInsensitive) == 0 &&
                u->Owner.compare(Unit->Owner, Qt::CaseInsensitive) == 0) {
                u = std::move(Unit);
                return;
            }
        }
        FUnits.push_back(std::move(Unit));
    }

    void DesignUnit() {
        // A context clause serves only the unit that follows it, so each unit starts with the two
        // libraries that are visible without a clause. Constants are dropped too; an architecture
        // gets those of its entity back through FEntityConstants.
        FLibraries = {QStringLiteral("work"), QStringLiteral("std")};
        FConstants.clear();
        ContextItems();
        // A context clause with no unit after it ends the file quietly.
        if (AtEnd()) return;
        const THdlToken& keyword = Tok();
        if (Kw(keyword, "entity")) return Entity();
        if (Kw(keyword, "architecture")) return Architecture();
        if (Kw(keyword, "package")) return Package();
        if (Kw(keyword, "context")) return ContextDeclaration();
        if (Kw(keyword, "configuration")) return Configuration();
        Unexpected(keyword,
                   QStringLiteral("a design unit (entity, architecture, package, context or configuration)"));
        // resynchronise at the next unit
        Next();
        // "library" and "use" count as starts as well, so that the context clause of the next unit
        // is not lost with the skipped text.
        while (!AtEnd() && !Kw(Tok(), "entity") && !Kw(Tok(), "architecture") && !Kw(Tok(), "package") &&
               !Kw(Tok(), "configuration") && !Kw(Tok(), "library") && !Kw(Tok(), "use"))
            Next();
    }

    // "end" [words] [name] ";" closing a unit; checks a repeated name.
    void UnitEnd(const QString& Name, const THdlToken& Keyword) {
        // Without "end" the nesting is lost and anything read further would only add misleading
        // messages, so the reading stops here.
        if (!Kw(Tok(), "end")) {
            Error(Keyword, QStringLiteral("'%1' has no 'end'").arg(Name));
            throw EReaderStop();
        }
        Next();
        // Steps over the optional keywords, as in "end package body pkg;" or "end architecture
        // rtl;". What is left before the ";" can only be the repeated name.
        while (Kw(Tok(), "entity") || Kw(Tok(), "architecture") || Kw(Tok(), "package") ||
               Kw(Tok(), "body") || Kw(Tok(), "context") || Kw(Tok(), "configuration"))
            Next();
        if (Tok().Kind == eTokIdentifier) {
            if (Tok().String().compare(Name, Qt::CaseInsensitive) != 0)
                Error(Tok(), QStringLiteral("'%1' closes '%2'").arg(Tok().String(), Name));
            Next();
        }
        Expect(';', "';' after 'end'");
    }

    void Entity() {
        const THdlToken& keyword = Tok();
        Next();
        const THdlToken& nameTok = Tok();
        const QString name = Name();
        TUnitPtr unit = NewUnit(eUnitEntity, name, QString(), nameTok);
        if (!Kw(Tok(), "is")) {
            Unexpected(Tok(), QStringLiteral("'is'"));
            throw EReaderStop();
        }
        Next();
        // From here on signals, components and instances are stored in this unit. The raw pointer
        // is cleared before Keep moves the unit away.
        FUnit = unit.get();
        if (Kw(Tok(), "generic")) GenericClause();
        // The generics must be read before the ports, because port ranges are computed from their
        // default values.
        if (Kw(Tok(), "port")) PortClause(unit->Ports);
        Declarations(nullptr);
        if (Kw(Tok(), "begin")) {
            Next();
            ConcurrentStatements(QString());
        }
        UnitEnd(name, keyword);
        FUnit = nullptr;
        // Saved with the generics' defaults included, so that an architecture later in this file
        // can compute ranges such as (WIDTH-1 downto 0).
        FEntityConstants[name.toLower()] = FConstants;
        Keep(std::move(unit));
    }

    void Architecture() {
        const THdlToken& keyword = Tok();
        Next();
        const THdlToken& nameTok = Tok();
        const QString name = Name();
        if (!Kw(Tok(), "of"))
            Unexpected(Tok(), QStringLiteral("'of'"));
        else
            Next();
        const THdlToken& entityTok = Tok();
        const QString entity = Name();
        // Each architecture needs its entity to be known by now, either from earlier in this file
        // or from the library.
        if (!entity.isEmpty() && UnitExists(QStringLiteral("work"), entity, entityTok)) {
            // the entity's generics and constants are visible in its architectures
            const auto it = FEntityConstants.find(entity.toLower());
            if (it != FEntityConstants.end())
                FConstants.insert(it->second.begin(), it->second.end());
            else if (TLibrary* lib = FDb.FindLibrary(FLibraryName))
                if (TUnitPtr e = lib->Find(eUnitEntity, entity)) (void)e;
        }
        TUnitPtr unit = NewUnit(eUnitArchitecture, name, entity, nameTok);
        if (!Kw(Tok(), "is")) {
            Unexpected(Tok(), QStringLiteral("'is'"));
            throw EReaderStop();
        }
        Next();
        FUnit = unit.get();
        Declarations(nullptr);
        if (Kw(Tok(), "begin")) {
            Next();
            ConcurrentStatements(QString());
        } else {
            // Declarations also stops at "end", so this is an architecture body without a
            // statement part. It is reported, and UnitEnd can still close the unit.
            Unexpected(Tok(), QStringLiteral("'begin'"));
        }
        UnitEnd(name, keyword);
        FUnit = nullptr;
        Keep(std::move(unit));
    }

    void Package() {
        const THdlToken& keyword = Tok();
        Next();
        if (Kw(Tok(), "body")) {
            Next();
            const THdlToken& nameTok = Tok();
            const QString name = Name();
            if (!name.isEmpty()) UnitExists(QStringLiteral("work"), name, nameTok);
            // A body has the name of its package and also records it as the owner. FUnit stays
            // null for packages and their bodies, so signals and components declared in them are
            // read past and not stored.
            TUnitPtr unit = NewUnit(eUnitPackageBody, name, name, nameTok);
            if (!Kw(Tok(), "is"))
                Unexpected(Tok(), QStringLiteral("'is'"));
            else
                Next();
            Declarations(nullptr);
            UnitEnd(name, keyword);
            Keep(std::move(unit));
            return;
        }
        const THdlToken& nameTok = Tok();
        const QString name = Name();
        if (!Kw(Tok(), "is")) {
            Unexpected(Tok(), QStringLiteral("'is'"));
            throw EReaderStop();
        }
        Next();
        // "package p is new lib.generic_pkg generic map (...);" has no body and no "end". Only the
        // generic package is checked, and the rest is skipped up to the ";".
        if (Kw(Tok(), "new")) {
            Next();
            SelectedGeneric();
            SkipStatement();
            Keep(NewUnit(eUnitPackageInstance, name, QString(), nameTok));
            return;
        }
        TUnitPtr unit = NewUnit(eUnitPackage, name, QString(), nameTok);
        if (Kw(Tok(), "generic")) {
            Next();
            // The generics of a package are skipped whole, so they put no values into FConstants.
            if (Tok().IsSymbol('(')) {
                SkipGroupPast();
            }
            Expect(';', "';'");
        }
        Declarations(nullptr);
        UnitEnd(name, keyword);
        Keep(std::move(unit));
    }

    // The generic package of an instance: lib.name, checked like a use clause.
    void SelectedGeneric() {
        const THdlToken& first = Tok();
        const QString lib = Name();
        if (Tok().IsSymbol('.')) {
            Next();
            const QString unit = Name();
            if (!unit.isEmpty()) UnitExists(lib, unit, first);
        } else if (!lib.isEmpty()) {
            UnitExists(QStringLiteral("work"), lib, first);
        }
    }

    void ContextDeclaration() {
        const THdlToken& keyword = Tok();
        Next();
        const THdlToken& nameTok = Tok();
        const QString name = Name();
        if (!Kw(Tok(), "is")) {
            Unexpected(Tok(), QStringLiteral("'is'"));
            throw EReaderStop();
        }
        Next();
        // The body of a context declaration is itself a list of library and use clauses, so the
        // reader of context clauses serves for it and its references are checked in the same way.
        ContextItems();
        UnitEnd(name, keyword);
        Keep(NewUnit(eUnitContext, name, QString(), nameTok));
    }

    void Configuration() {
        const THdlToken& keyword = Tok();
        Next();
        const THdlToken& nameTok = Tok();
        const QString name = Name();
        if (Kw(Tok(), "of")) Next();
        const THdlToken& entityTok = Tok();
        const QString entity = Name();
        if (!entity.isEmpty()) UnitExists(QStringLiteral("work"), entity, entityTok);
        if (!Kw(Tok(), "is"))
            Unexpected(Tok(), QStringLiteral("'is'"));
        else
            Next();
        // block configurations: "for" ... "end for" nest
        int32_t depth = 0;
        // Trace: "for rtl for u1 : inv ... end for; end for; end cfg;" takes depth to 1, 2, 1 and
        // 0, and the next "end" stops the loop for UnitEnd. The "for" after each "end" is consumed
        // along with it, or it would count as a new opening.
        while (!AtEnd()) {
            if (Kw(Tok(), "for")) ++depth;
            if (Kw(Tok(), "end")) {
                if (depth == 0) break;
                --depth;
                Next();
                if (Kw(Tok(), "for")) Next();
                continue;
            }
            Next();
        }
        UnitEnd(name, keyword);
        Keep(NewUnit(eUnitConfiguration, name, entity, nameTok));
    }

    // ---- interface lists

    std::optional<int64_t> Constant() {
        return Expression(
            [this](const QString& Name) -> std::optional<int64_t> {
                const auto it = FConstants.find(Name.toLower());
                if (it == FConstants.end()) return std::nullopt;
                return it->second;
            },
            true);
    }

    // "(" l to|downto r ")" after a type mark; anything else gives no range.
    TRange Constraint() {
        TRange r;
        // A numeric range such as "range 0 to 255" limits values and does not make a vector, so it
        // is skipped and Present stays unset.
        if (Kw(Tok(), "range")) {
            Next();
            SkipExpression({';', ')', eOpAssign});
            return r;
        }
        if (!Tok().IsSymbol('(')) return r;
        const size_t start = FPos;
        Next();
        const auto left = Constant();
        if (Kw(Tok(), "to") || Kw(Tok(), "downto")) {
            Next();
            const auto right = Constant();
            if (left && right && Tok().IsSymbol(')')) {
                r.Present = true;
                r.Left = *left;
                r.Right = *right;
                Next();
                if (Tok().IsSymbol('(')) { // an element constraint of an array of vectors
                    SkipGroupPast();
                }
                return r;
            }
        }
        // Constant may have stopped anywhere inside the group, so the cursor goes back to the "("
        // and the whole group is skipped. The caller then continues after the constraint, whether
        // or not it was understood.
        FPos = start;
        SkipGroupPast();
        return r;
    }

    // subtype_indication: [resolution] type_mark [constraint]
    TRange SubtypeIndication() {
        // The type itself is not recorded, only its range.
        TRange r;
        if (Tok().IsSymbol('(')) { // a resolution function given as an element resolution
            SkipGroupPast();
        }
        // Walks over dotted names and over a resolution function in front of the type: "resolved
        // std_ulogic" takes two rounds, and "ieee.std_logic_1164.std_logic" goes on after each
        // ".". The four excluded keywords look like identifiers here but belong to what follows
        // the type.
        while (Tok().Kind == eTokIdentifier && !Kw(Tok(), "range") && !Kw(Tok(), "is") && !Kw(Tok(), "bus") &&
               !Kw(Tok(), "register")) {
            Next();
            if (Tok().IsSymbol('.')) {
                Next();
                continue;
            }
            if (Tok().Kind != eTokIdentifier) break;
        }
        r = Constraint();
        return r;
    }

    void GenericClause() {
        Next();
        if (!Tok().IsSymbol('(')) {
            Unexpected(Tok(), QStringLiteral("'('"));
            return;
        }
        Next();
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            // Type, package and subprogram generics have no numeric value and a different syntax,
            // so each is skipped up to its separator.
            if (Kw(Tok(), "type") || Kw(Tok(), "package") || Kw(Tok(), "function") ||
                Kw(Tok(), "procedure") || Kw(Tok(), "pure") || Kw(Tok(), "impure")) {
                SkipExpression({';', ')'});
            } else {
                if (Kw(Tok(), "constant")) Next();
                QStringList names;
                for (const THdlToken* n : IdentifierList())
                    names << n->String();
                if (!Expect(':', "':'")) {
                    SkipExpression({';', ')'});
                } else {
                    if (Kw(Tok(), "in")) Next();
                    SubtypeIndication();
                    if (Tok().IsSymbol(eOpAssign)) {
                        Next();
                        const size_t start = FPos;
                        std::optional<int64_t> value;
                        // Booleans are stored as 1 and 0, so that a condition such as "if USE_RAM
                        // generate" can be evaluated like a number.
                        if (Kw(Tok(), "true") || Kw(Tok(), "false")) {
                            value = Kw(Tok(), "true") ? 1 : 0;
                            Next();
                        } else {
                            value = Constant();
                        }
                        // If the default goes on after the part that was evaluated, that part is
                        // not its value. The cursor returns to the start, the whole default is
                        // skipped, and the generic stays without a value.
                        if (!(Tok().IsSymbol(';') || Tok().IsSymbol(')'))) {
                            FPos = start;
                            SkipExpression({';', ')'});
                            value.reset();
                        }
                        // Stored at once, so a later generic or a port range in the same entity
                        // can use it. This is the default value: Instance skips generic maps, so
                        // the values given there do not take part.
                        if (value)
                            for (const QString& n : names)
                                FConstants[n.toLower()] = *value;
                    }
                }
            }
            InterfaceSeparator();
        }
        Next();
        Expect(';', "';' after the generics");
    }

    // Between two interface declarations: ";", or the ")" that ends the list (not consumed).
    void InterfaceSeparator() {
        if (Tok().IsSymbol(';'))
            Next();
        else if (!Tok().IsSymbol(')')) {
            Unexpected(Tok(), QStringLiteral("';' or ')'"));
            SkipExpression({')'});
        }
    }

    // name { "," name }
    std::vector<const THdlToken*> IdentifierList() {
        std::vector<const THdlToken*> names;
        for (;;) {
            if (Tok().Kind != eTokIdentifier) {
                Unexpected(Tok(), QStringLiteral("a name"));
                break;
            }
            names.push_back(&Tok());
            Next();
            if (!Tok().IsSymbol(',')) break;
            Next();
        }
        return names;
    }

    void PortClause(std::vector<TPortDecl>& Ports) {
        Next();
        if (!Tok().IsSymbol('(')) {
            Unexpected(Tok(), QStringLiteral("'('"));
            return;
        }
        Next();
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            if (Kw(Tok(), "signal")) Next();
            const std::vector<const THdlToken*> names = IdentifierList();
            if (!Expect(':', "':'")) {
                SkipExpression({';', ')'});
            } else {
                // A port without a mode is an input. "buffer" is treated as an output and
                // "linkage" as inout, so three directions are enough.
                int32_t direction = eDirectionIn;
                if (Kw(Tok(), "in"))
                    Next();
                else if (Kw(Tok(), "out") || Kw(Tok(), "buffer"))
                    direction = eDirectionOut, Next();
                else if (Kw(Tok(), "inout") || Kw(Tok(), "linkage"))
                    direction = eDirectionInOut, Next();
                const TRange range = SubtypeIndication();
                if (Kw(Tok(), "bus")) Next();
                if (Tok().IsSymbol(eOpAssign)) {
                    Next();
                    SkipExpression({';', ')'});
                }
                // "a, b : in std_logic" gives two entries with the same range. Their order must be
                // that of the source, because a positional port map refers to ports by index.
                for (const THdlToken* n : names)
                    Ports.push_back({n->String(), direction, range, PositionOf(*n)});
            }
            InterfaceSeparator();
        }
        Next();
        Expect(';', "';' after the ports");
    }

    // ---- declarations

    // Declarative items up to "begin" or "end" (not consumed). Signals and components go
    // to the unit being read; Prefix names signals of a generate or block.
    void Declarations(const QString* Prefix) {
        TDepth guard(*this);
        while (!AtEnd() && !Kw(Tok(), "begin") && !Kw(Tok(), "end")) {
            const size_t before = FPos;
            Declaration(Prefix);
            // Forces progress: a Declaration that consumed nothing would otherwise be called on
            // the same token for ever.
            if (FPos == before) Next();
        }
    }

    void Declaration(const QString* Prefix) {
        const THdlToken& t = Tok();
        // Without a current unit, as in a package, a signal falls through to SkipStatement at the
        // end of this method.
        if (Kw(t, "signal") && FUnit) {
            Next();
            const std::vector<const THdlToken*> names = IdentifierList();
            if (Expect(':', "':'")) {
                const TRange range = SubtypeIndication();
                // A signal "s" in block "b" is stored as "b.s", and one in copy 3 of generate "g"
                // as "g(3).s", which keeps names from different copies apart.
                for (const THdlToken* n : names)
                    FUnit->Signals.push_back(
                        {(Prefix ? *Prefix : QString()) + n->String(), range, PositionOf(*n)});
            }
            SkipStatement();
            return;
        }
        if (Kw(t, "constant")) {
            Next();
            QStringList names;
            for (const THdlToken* n : IdentifierList())
                names << n->String();
            if (Tok().IsSymbol(':')) {
                Next();
                SubtypeIndication();
                if (Tok().IsSymbol(eOpAssign)) {
                    Next();
                    const auto value = Constant();
                    // Only a value directly followed by ";" is the whole initial value. If more
                    // follows, the constant gets no value, rather than that of its first part.
                    if (value && Tok().IsSymbol(';'))
                        for (const QString& n : names)
                            FConstants[n.toLower()] = *value;
                }
            }
            SkipStatement();
            return;
        }
        if (Kw(t, "component")) {
            Component();
            return;
        }
        if (Kw(t, "function") || Kw(t, "procedure") || Kw(t, "pure") || Kw(t, "impure")) {
            Subprogram();
            return;
        }
        if (Kw(t, "type")) {
            TypeDeclaration();
            return;
        }
        if (Kw(t, "package")) {
            // a nested package, or a package instance
            Next();
            const bool body = Kw(Tok(), "body");
            if (body) Next();
            Name();
            if (Kw(Tok(), "is")) Next();
            if (Kw(Tok(), "new")) {
                SkipStatement();
                return;
            }
            // A nested package has its own "end", so its items are read as declarations; skipping
            // to the next ";" would leave its contents to be taken for items of the enclosing
            // region.
            Declarations(nullptr);
            SkipEnd();
            return;
        }
        if (Kw(t, "for") && !FSequential) {
            // "for U1 : INV use entity ...": which entity a component instance binds to
            SkipStatement();
            // The compound form closes with its own "end for;". Left in place, that "end" would
            // end the enclosing Declarations too early.
            if (Kw(Tok(), "end") && Kw(Tok(1), "for")) SkipEnd();
            return;
        }
        SkipStatement();
    }

    // "end" [word] [word] [label] ";"
    void SkipEnd() {
        // Does nothing unless the cursor is at "end". After it, all identifiers are passed,
        // keywords included, so "end process p;" and "end if;" need no separate handling and a
        // repeated label is not compared.
        if (!Kw(Tok(), "end")) return;
        Next();
        while (Tok().Kind == eTokIdentifier)
            Next();
        if (Tok().IsSymbol(';')) Next();
    }

    void Component() {
        const THdlToken& keyword = Tok();
        Next();
        const QString name = Name();
        if (Kw(Tok(), "is")) Next();
        std::vector<TPortDecl> ports;
        if (Kw(Tok(), "generic")) {
            // the component's generics are not the architecture's constants
            auto saved = FConstants;
            GenericClause();
            FConstants = std::move(saved);
        }
        if (Kw(Tok(), "port")) PortClause(ports);
        if (!Kw(Tok(), "end")) {
            Error(keyword, QStringLiteral("component '%1' has no 'end component'").arg(name));
            throw EReaderStop();
        }
        SkipEnd();
        // The key is in lower case because VHDL names ignore case. A second declaration of the
        // same component replaces the first one's ports.
        if (FUnit && !name.isEmpty()) FUnit->Components[name.toLower()] = std::move(ports);
    }

    void Subprogram() {
        const THdlToken& keyword = Tok();
        if (Kw(Tok(), "pure") || Kw(Tok(), "impure")) Next();
        Next(); // function | procedure
        // header up to "is" or ";"
        for (;;) {
            if (AtEnd()) return;
            // Parameters are separated by ";" as well, so their list must be skipped as a group
            // before a ";" can mean the end of the header.
            if (Tok().IsSymbol('(')) {
                SkipGroupPast();
                continue;
            }
            if (Tok().IsSymbol(';')) {
                Next();
                return; // a declaration only
            }
            if (Kw(Tok(), "is")) break;
            Next();
        }
        Next();
        if (Kw(Tok(), "new")) {
            SkipStatement();
            return;
        }
        // The declarative part can hold further subprograms, so this recurses through Declaration;
        // the depth guard in Declarations counts the levels.
        Declarations(nullptr);
        if (!Kw(Tok(), "begin")) {
            Error(keyword, QStringLiteral("subprogram body without 'begin'"));
            throw EReaderStop();
        }
        Next();
        SequentialStatements();
        SkipEnd();
    }

    void TypeDeclaration() {
        const THdlToken& keyword = Tok();
        Next();
        int32_t depth = 0;
        for (; !AtEnd(); Next()) {
            const THdlToken& t = Tok();
            if (t.IsSymbol('('))
                ++depth;
            else if (t.IsSymbol(')'))
                --depth;
            else if (depth == 0 && t.IsSymbol(';')) {
                Next();
                return;
            } else if (depth == 0 && (Kw(t, "record") || Kw(t, "units"))) {
                const char* closer = Kw(t, "record") ? "record" : "units";
                for (Next(); !AtEnd(); Next())
                    if (Kw(Tok(), "end") && Kw(Tok(1), closer)) break;
                if (AtEnd()) {
                    Error(keyword, QStringLiteral("'%1' without 'end %1'").arg(QLatin1String(closer)));
                    return;
                }
                SkipEnd();
                return;
            } else if (depth == 0 && Kw(t, "protected")) {
                Next();
                if (Kw(Tok(), "body")) Next();
                Declarations(nullptr);
                SkipEnd();
                return;
            }
        }
    }

    // Sequential statements up to the "end" that closes their region (not consumed).
    void SequentialStatements() {
        const bool saved = FSequential;
        FSequential = true;
        int32_t depth = 0;
        while (!AtEnd()) {
            const THdlToken& t = Tok();
            if (Kw(t, "end")) {
                // At depth 0 this "end" closes the process or subprogram. It is left for the
                // caller, which consumes it with SkipEnd.
                if (depth == 0) break;
                --depth;
                Next();
                // The keyword after "end" must be consumed here, or "end if" would count as the
                // start of a new "if". Trace: "if a then for i in 0 to 3 loop ... end loop; end
                // if; end process;" runs through depth 1, 2, 1 and 0 and stops at the last "end".
                if (Kw(Tok(), "if") || Kw(Tok(), "case") || Kw(Tok(), "loop")) Next();
                continue;
            }
            // "for" and "while" are not counted, because the "loop" that follows them already
            // opens the level.
            if (Kw(t, "if") || Kw(t, "case") || Kw(t, "loop")) {
                if (++depth > cMaxNesting) {
                    Error(t, QStringLiteral("statements nest deeper than %1 levels").arg(cMaxNesting));
                    throw EReaderStop();
                }
            }
            Next();
        }
        FSequential = saved;
    }

    // ---- concurrent statements

    void ConcurrentStatements(const QString& Prefix) {
        TDepth guard(*this);
        // "elsif", "else" and "when" stop the list too, because they start the next alternative of
        // a generate whose body is being read. IfGenerate looks at them next.
        while (!AtEnd() && !Kw(Tok(), "end") &&
               !(Kw(Tok(), "elsif") || Kw(Tok(), "else") || Kw(Tok(), "when"))) {
            const size_t before = FPos;
            ConcurrentStatement(Prefix);
            if (FPos == before) Next();
        }
    }

    void Process() {
        const THdlToken& keyword = Tok();
        Next();
        if (Tok().IsSymbol('(')) {
            SkipGroupPast();
        }
        if (Kw(Tok(), "is")) Next();
        // A process adds no signals or instances: its declarations are variables, constants, types
        // and subprograms, and its statements are only matched up to the closing "end".
        Declarations(nullptr);
        if (!Kw(Tok(), "begin")) {
            Error(keyword, QStringLiteral("process without 'begin'"));
            throw EReaderStop();
        }
        Next();
        SequentialStatements();
        if (!Kw(Tok(), "end")) {
            Error(keyword, QStringLiteral("process without 'end process'"));
            throw EReaderStop();
        }
        SkipEnd();
    }

    void ConcurrentStatement(const QString& Prefix) {
        const THdlToken& t = Tok();
        if (Kw(t, "postponed")) Next();
        if (Kw(Tok(), "process")) {
            Process();
            return;
        }
        // Nearly all that matters for the structure has a label: instances, blocks and generates.
        // An unlabelled statement other than a process is skipped to its ";".
        if (t.Kind == eTokIdentifier && Tok(1).IsSymbol(':')) {
            const THdlToken& label = t;
            Next();
            Next();
            if (Kw(Tok(), "postponed")) Next();
            const THdlToken& what = Tok();
            if (Kw(what, "process")) return Process();
            if (Kw(what, "block")) return Block(Prefix + label.String() + u'.');
            if (Kw(what, "for")) return ForGenerate(label, Prefix);
            if (Kw(what, "if")) return IfGenerate(label, Prefix);
            if (Kw(what, "case")) return CaseGenerate(label);
            if (Kw(what, "entity") || Kw(what, "configuration") || Kw(what, "component"))
                return Instance(label, Prefix);
            // An instance without the word "component" is known by the token after its name: "u1 :
            // inv port map" or a bare "u1 : inv;". A labelled assignment such as "l1 : y <= a;"
            // has "<=" there and is skipped.
            if (what.Kind == eTokIdentifier &&
                (Kw(Tok(1), "port") || Kw(Tok(1), "generic") || Tok(1).IsSymbol('.') || Tok(1).IsSymbol(';')))
                return Instance(label, Prefix);
            SkipStatement();
            return;
        }
        if (Kw(t, "block") || Kw(t, "generate")) {
            Unexpected(t, QStringLiteral("a label before the statement"));
            SkipStatement();
            return;
        }
        SkipStatement();
    }

    void Block(const QString& Prefix) {
        const THdlToken& keyword = Tok();
        Next();
        // The guard condition of a block; it has no effect on the structure.
        if (Tok().IsSymbol('(')) {
            SkipGroupPast();
        }
        if (Kw(Tok(), "is")) Next();
        if (Kw(Tok(), "generic")) GenericClause();
        if (Kw(Tok(), "port")) {
            // The ports of a block are read to get past them and then dropped; only its signals
            // and instances are kept, under the block's prefix.
            std::vector<TPortDecl> ports;
            PortClause(ports);
        }
        Declarations(&Prefix);
        if (!Kw(Tok(), "begin")) {
            Error(keyword, QStringLiteral("block without 'begin'"));
            throw EReaderStop();
        }
        Next();
        ConcurrentStatements(Prefix);
        SkipEnd();
    }

    // The body of a generate: [declarations "begin"] statements, up to its "end",
    // "elsif", "else" or "when".
    void GenerateBody(const QString& Prefix) {
        const size_t start = FPos;
        // declarations come first only when a "begin" follows them
        bool hasDeclarations = false;
        {
            int32_t depth = 0;
            // Looks for a "begin" before the first ":" or outer ";". Stopping at the ":" matters:
            // in "p : process begin" the "begin" belongs to the process. A body that opens with a
            // declaration has a ":" or ";" early and is recognised by its first keyword below.
            for (size_t i = FPos; i < FTokens.size(); ++i) {
                const THdlToken& t = FTokens[i];
                if (Kw(t, "begin") && depth == 0) {
                    hasDeclarations = true;
                    break;
                }
                if (t.IsSymbol(':') || (t.IsSymbol(';') && depth == 0) || Kw(t, "end") || t.Kind == eTokEnd)
                    break;
                if (t.IsSymbol('(')) ++depth;
                if (t.IsSymbol(')')) --depth;
            }
        }
        FPos = start;
        if (hasDeclarations || Kw(Tok(), "signal") || Kw(Tok(), "constant") || Kw(Tok(), "component") ||
            Kw(Tok(), "type") || Kw(Tok(), "subtype") || Kw(Tok(), "function") || Kw(Tok(), "procedure")) {
            // Must not be called on a body of plain statements: Declaration would skip them one by
            // one as unknown items, and their instances would be lost.
            Declarations(&Prefix);
            if (Kw(Tok(), "begin")) Next();
        }
        ConcurrentStatements(Prefix);
        // 2008: an alternative may close with "end [label];" before the next one
        if (Kw(Tok(), "end") && !Kw(Tok(1), "generate") && (Tok(1).IsSymbol(';') || Tok(2).IsSymbol(';'))) {
            const size_t at = FPos;
            SkipEnd();
            // If neither another alternative nor an "end" follows, this was not the end of an
            // alternative. The cursor goes back, so the caller finds the "end" where it stood.
            if (!(Kw(Tok(), "elsif") || Kw(Tok(), "else") || Kw(Tok(), "when") || Kw(Tok(), "end")))
                FPos = at;
        }
    }

    // Past the "end generate [label];" of a generate whose body starts here, without
    // reading it.
    void SkipGenerateBody() {
        int32_t depth = 0;
        while (!AtEnd()) {
            const THdlToken& t = Tok();
            if (Kw(t, "end") && Kw(Tok(1), "generate")) {
                // Returns with the cursor still on the closing "end generate"; EndGenerate
                // consumes it. An inner "end generate" is passed as a pair, so that its second
                // word is not counted as an opening.
                if (depth == 0) return;
                --depth;
                Next();
                Next();
                continue;
            }
            if (Kw(t, "generate")) ++depth;
            Next();
        }
    }

    void EndGenerate(const THdlToken& Label) {
        if (!(Kw(Tok(), "end") && Kw(Tok(1), "generate"))) {
            Error(Label, QStringLiteral("generate '%1' has no 'end generate'").arg(Label.String()));
            throw EReaderStop();
        }
        SkipEnd();
    }

    void ForGenerate(const THdlToken& Label, const QString& Prefix) {
        Next(); // for
        const QString var = Name().toLower();
        if (Kw(Tok(), "in")) Next();
        const THdlToken& rangeTok = Tok();
        const auto left = Constant();
        const bool down = Kw(Tok(), "downto");
        std::optional<int64_t> right;
        if (Kw(Tok(), "to") || down) {
            Next();
            right = Constant();
        }
        if (!Kw(Tok(), "generate")) {
            SkipExpression({});
            while (!AtEnd() && !Kw(Tok(), "generate"))
                Next();
        }
        Next(); // generate
        const size_t body = FPos;
        // One unknown bound is enough to give up, because neither the number of copies nor their
        // names can be formed. The body is passed without storing its instances.
        if (!left || !right) {
            Warning(
                rangeTok,
                QStringLiteral("the range of generate '%1' is not static; its statements are not elaborated")
                    .arg(Label.String()));
            SkipGenerateBody();
            EndGenerate(Label);
            return;
        }
        // The difference of two 64-bit bounds may not fit in 64 bits, so it is taken in 128.
        // Trace: "3 downto 0" gives 3 - 0 + 1 = 4 copies, and "0 to -1" gives 0, a null range.
        const __int128 span = down ? __int128(*left) - *right + 1 : __int128(*right) - *left + 1;
        // A span above the limit is cut to one more than the limit, which fits in 64 bits and
        // still fails the check below.
        const int64_t count = span > cMaxGenerateCount ? cMaxGenerateCount + 1 : int64_t(span);
        // FUnrolled counts the copies of all loops in the file, nested ones included. Two nested
        // loops of 1000 each pass the outer check; when the inner loop is reached in the 1000th
        // outer copy the sum would be 1001000, above the limit of 1000000, and the error is raised
        // there.
        if (count > 0 && (count > cMaxGenerateCount || FUnrolled + count > cMaxGenerateCount)) {
            Error(rangeTok, QStringLiteral("generate '%1' unrolls to more than %2 copies")
                                .arg(Label.String())
                                .arg(cMaxGenerateCount));
            SkipGenerateBody();
            EndGenerate(Label);
            return;
        }
        // The constant the loop variable hides, given back after the loop.
        const auto hidden = FConstants.find(var);
        const bool hides = hidden != FConstants.end();
        const int64_t saved = hides ? hidden->second : 0;
        // With no copies the loop below never moves the cursor, so the body has to be passed here
        // for EndGenerate to find its place.
        if (count <= 0) SkipGenerateBody();
        for (int64_t i = 0; i < count; ++i) {
            ++FUnrolled;
            const int64_t value = down ? *left - i : *left + i;
            FConstants[var] = value;
            // Each copy reads the same tokens again with another value of the loop variable, so
            // ranges, conditions and inner loops that depend on it are computed anew. After the
            // last copy the cursor is at the closing "end".
            FPos = body;
            // For generate "g" and value 3 the prefix grows by "g(3).", so an instance "u1" inside
            // is stored as "g(3).u1".
            GenerateBody(Prefix + Label.String() + u'(' + QString::number(value) + QStringLiteral(")."));
        }
        if (hides)
            FConstants[var] = saved;
        else
            FConstants.erase(var);
        EndGenerate(Label);
    }

    void IfGenerate(const THdlToken& Label, const QString& Prefix) {
        bool taken = false;
        for (;;) {
            // at "if", "elsif" or "else"
            const bool isElse = Kw(Tok(), "else");
            Next();
            // Whether the alternative holds: an else always, a condition that is no constant never.
            bool holds = true;
            if (!isElse) {
                if (Tok().Kind == eTokIdentifier && Tok(1).IsSymbol(':')) { // 2008 alternative label
                    Next();
                    Next();
                }
                const std::optional<int64_t> condition = Constant();
                // A condition without a value counts as false. An "else" after it is then taken,
                // if no earlier alternative was.
                holds = condition.value_or(0) != 0;
                // Something follows the part that was evaluated, so the value is not that of the
                // whole condition and the alternative is not taken.
                if (!Kw(Tok(), "generate")) {
                    holds = false;
                    while (!AtEnd() && !Kw(Tok(), "generate"))
                        Next();
                }
            } else if (Tok().Kind == eTokIdentifier && Tok(1).IsSymbol(':')) {
                Next();
                Next();
            }
            if (!Kw(Tok(), "generate")) {
                Unexpected(Tok(), QStringLiteral("'generate'"));
                throw EReaderStop();
            }
            Next();
            // Only the first alternative that holds is read. Trace with W = 8: "if W > 8" is 0 and
            // is skipped, "elsif W = 8" is read, and a later "else" is skipped because taken is
            // set.
            const bool take = !taken && holds;
            if (take) {
                taken = true;
                // The prefix uses the label of the whole statement, also when the alternative has
                // a label of its own.
                GenerateBody(Prefix + Label.String() + u'.');
            } else {
                SkipAlternative();
            }
            if (Kw(Tok(), "elsif") || Kw(Tok(), "else")) continue;
            break;
        }
        EndGenerate(Label);
    }

    // Past the statements of an alternative, to its "elsif", "else", "when" or "end generate".
    void SkipAlternative() {
        int32_t depth = 0;
        while (!AtEnd()) {
            const THdlToken& t = Tok();
            if (depth == 0 && (Kw(t, "elsif") || Kw(t, "else") || Kw(t, "when") ||
                               (Kw(t, "end") && Kw(Tok(1), "generate")))) {
                // "else" inside a conditional assignment is followed by a value, not "generate"
                if (Kw(t, "else") || Kw(t, "elsif") || Kw(t, "when")) {
                    // In "y <= a when s = '1' else b;" both "when" and "else" reach this test,
                    // find the ";" first and are passed as ordinary tokens.
                    if (IsAlternativeStart()) return;
                } else {
                    return;
                }
            }
            if (Kw(t, "generate")) ++depth;
            if (Kw(t, "end") && Kw(Tok(1), "generate")) {
                --depth;
                // Moves to the "generate" of this pair, and the step at the end of the loop goes
                // past it, so it is not counted as an opening.
                Next();
            }
            Next();
        }
    }

    // An "elsif"/"else"/"when" that starts a generate alternative: its "generate" (or "=>")
    // comes before the next ";".
    bool IsAlternativeStart() const {
        for (size_t i = FPos + 1; i < FTokens.size(); ++i) {
            const THdlToken& t = FTokens[i];
            if (t.IsSymbol(';') || t.Kind == eTokEnd) return false;
            if (Kw(t, "generate") || (Kw(FTokens[FPos], "when") && t.IsSymbol(eOpArrow))) return true;
        }
        return false;
    }

    void CaseGenerate(const THdlToken& Label) {
        // not elaborated: its choices are rarely static in structural text
        Warning(Label, QStringLiteral("case generate '%1' is not elaborated").arg(Label.String()));
        Next();
        // Passes the selecting expression, so that SkipGenerateBody starts inside the outer
        // "generate".
        while (!AtEnd() && !Kw(Tok(), "generate"))
            Next();
        Next();
        SkipGenerateBody();
        EndGenerate(Label);
    }

    // ---- instances

    void Instance(const THdlToken& Label, const QString& Prefix) {
        TInstanceDecl inst;
        inst.Name = Prefix + Label.String();
        inst.Where = PositionOf(Label);
        if (Kw(Tok(), "entity")) {
            Next();
            const THdlToken& first = Tok();
            QString lib = Name();
            QString name;
            if (Tok().IsSymbol('.')) {
                Next();
                name = Name();
            } else {
                // "entity inv" without a library means the working library, so the single name
                // moves from the library to the unit.
                name = lib;
                lib = QStringLiteral("work");
            }
            inst.Target = name;
            inst.TargetLibrary = lib;
            if (!name.isEmpty()) UnitExists(lib, name, first);
            if (Tok().IsSymbol('(')) {
                Next();
                // The architecture in "entity work.inv(rtl)" is recorded by name only; whether it
                // exists is not checked here.
                inst.TargetArchitecture = Name();
                Expect(')', "')'");
            }
        } else if (Kw(Tok(), "configuration")) {
            Next();
            QString lib = Name();
            QString name = lib;
            if (Tok().IsSymbol('.')) {
                Next();
                name = Name();
            }
            inst.Target = name;
            inst.IsComponent = true;
        } else {
            if (Kw(Tok(), "component")) Next();
            QString name = Name();
            // Each further part replaces the one before, so "lib.pkg.comp" leaves "comp". No check
            // is made here that such a component is declared.
            while (Tok().IsSymbol('.')) { // lib.pkg.comp
                Next();
                name = Name();
            }
            inst.Target = name;
            inst.IsComponent = true;
        }
        if (Kw(Tok(), "generic")) {
            Next();
            if (Kw(Tok(), "map")) Next();
            if (Tok().IsSymbol('(')) {
                SkipGroupPast();
            }
        }
        if (Kw(Tok(), "port")) {
            Next();
            if (Kw(Tok(), "map")) Next();
            if (Tok().IsSymbol('(')) PortMap(inst);
        }
        Expect(';', "';' after the instance");
        if (FUnit) FUnit->Instances.push_back(std::move(inst));
    }

    // name [ "(" l [to|downto r] ")" ] standing alone before "," or ")" (or "=>")
    bool NamePart(TActualPart& Part, bool& Sliced, std::initializer_list<int32_t> Stops) {
        if (Tok().Kind != eTokIdentifier || Kw(Tok(), "open") || Kw(Tok(), "others")) return false;
        Part.Name = Tok().String();
        Next();
        Sliced = false;
        if (Tok().IsSymbol('(')) {
            Next();
            const auto left = Constant();
            if (!left) return false;
            Part.Whole = false;
            // An index is a slice of one element: "d(3)" gives Left 3 and Right 3, and "d(7 downto
            // 4)" gives 7 and 4. An index that is not constant makes the operand an expression.
            Part.Left = Part.Right = *left;
            Sliced = true;
            if (Kw(Tok(), "to") || Kw(Tok(), "downto")) {
                Next();
                const auto right = Constant();
                if (!right) return false;
                Part.Right = *right;
            }
            if (!Tok().IsSymbol(')')) return false;
            Next();
        }
        // The name must be the whole operand. In "a and b" the token after "a" is no stop, so the
        // operand is rejected and not mistaken for "a".
        for (int32_t s : Stops)
            if (Tok().IsSymbol(s)) return true;
        return false;
    }

    void PortMap(TInstanceDecl& Inst) {
        Next(); // (
        int32_t position = 0;
        while (!AtEnd() && !Tok().IsSymbol(')')) {
            TConnection c;
            c.Where = PositionOf(Tok());
            // a formal when "=>" follows at depth 0
            bool named = false;
            {
                int32_t depth = 0;
                // Looks ahead over one association only. Commas and arrows inside parentheses are
                // at a greater depth and do not count, so "f(a, b)" stays one actual; a ")" at
                // depth 0 is the end of the map.
                for (size_t i = FPos; i < FTokens.size(); ++i) {
                    const THdlToken& t = FTokens[i];
                    if (t.Kind == eTokEnd) break;
                    if (t.IsSymbol('('))
                        ++depth;
                    else if (t.IsSymbol(')')) {
                        if (depth-- == 0) break;
                    } else if (depth == 0 && t.IsSymbol(','))
                        break;
                    else if (depth == 0 && t.IsSymbol(eOpArrow)) {
                        named = true;
                        break;
                    }
                }
            }
            if (named) {
                const size_t start = FPos;
                TActualPart formal;
                bool sliced = false;
                if (NamePart(formal, sliced, {eOpArrow})) {
                    c.Formal = formal.Name;
                    c.FormalSliced = sliced;
                    c.FormalLeft = formal.Left;
                    c.FormalRight = formal.Right;
                } else {
                    FPos = start; // a conversion function around the formal: not followed
                    SkipExpression({eOpArrow});
                }
                Next(); // =>
            } else {
                // A positional association leaves Formal empty and stores the 0-based index of the
                // port in FormalLeft. Trace: in "(clk, d => x(3), q => open)" clk gets index 0, d
                // is connected to element 3 of x, and q has no actual.
                c.FormalLeft = position;
            }
            const size_t start = FPos;
            TActualPart actual;
            bool sliced = false;
            if (Kw(Tok(), "open")) {
                Next();
            } else if (NamePart(actual, sliced, {',', ')'})) {
                c.Actual.push_back(actual);
            } else {
                FPos = start;
                SkipExpression({',', ')'});
                // An expression leaves one part with an empty name, while "open" leaves Actual
                // empty, so a port driven by an expression can be told from an unconnected one.
                c.Actual.push_back({QString(), true, 0, 0, 1});
            }
            // A named association whose formal could not be read is dropped. Stored with an empty
            // Formal, it would look like a positional connection to port 0.
            if (named && c.Formal.isEmpty())
                c.Actual.clear();
            else
                Inst.Ports.push_back(std::move(c));
            ++position;
            if (Tok().IsSymbol(','))
                Next();
            else if (!Tok().IsSymbol(')')) {
                Unexpected(Tok(), QStringLiteral("',' or ')' in the port map"));
                SkipExpression({')'});
            }
        }
        Expect(')', "')'");
    }

    // Limits the copies made by for generates over the whole file, and so the time and memory that
    // a few lines of source can demand.
    static constexpr int64_t cMaxGenerateCount = 1000000;

    QString FLibraryName;
    QByteArray FText;
    // Units read so far, in source order, held back until the file is known to have no errors.
    std::vector<TUnitPtr> FUnits;
    // The entity or architecture being read, owned by the local pointer in Entity or Architecture;
    // null outside them.
    TDesignUnit* FUnit = nullptr;
    // Library names in lower case, visible to the current design unit.
    QSet<QString> FLibraries;
    // Integer and boolean values by lower-case name: generic defaults, constants and the variables
    // of the generate loops being unrolled.
    std::map<QString, int64_t> FConstants;
    std::map<QString, std::map<QString, int64_t>> FEntityConstants;
    bool FSequential = false;
    int64_t FUnrolled = 0;
};

} // namespace

// A new reader is used for each text, so no constants, libraries or copy counts carry over between
// files; units of earlier files are seen only through the database.
bool AnalyzeVhdlText(TDesignDatabase& Db, const QString& FileName, const QByteArray& Text,
                     const QString& Library, bool Vhdl87) {
    (void)Vhdl87; // the structure read is the same in both dialects
    TVhdlReader reader(Db, FileName, Library);
    return reader.Run(Text);
}

bool AnalyzeVhdlFile(TDesignDatabase& Db, const QString& FileName, const QString& Library, bool Vhdl87) {
    bool ok = false;
    const QByteArray text = ReadSourceFile(FileName, ok);
    // A file that cannot be read leaves one error without a position and no change to the library.
    if (!ok) {
        Db.AddMessage(eMessageError, QStringLiteral("cannot open file \"%1\"").arg(FileName));
        return false;
    }
    return AnalyzeVhdlText(Db, FileName, text, Library, Vhdl87);
}

} // namespace hdlanalyser
