#include "chainwarden/RT_ParseVHDL.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>

#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/script/DCVHDLTokens.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"

namespace chainwarden {

namespace {

int32_t W(const char* word) {
    return TVHDLParser::WordId(word);
}

// Word ids used by the grammar, looked up once.
struct TWords {
    int32_t LParen = W("("), RParen = W(")"), Comma = W(","), Colon = W(":"), Assign = W(":="),
            Semicolon = W(";"), LessEq = W("<="), Arrow = W("=>"), All = W("all"),
            Architecture = W("architecture"), Attribute = W("attribute"), Begin = W("begin"),
            Block = W("block"), Buffer = W("buffer"), Component = W("component"),
            Configuration = W("configuration"), Constant = W("constant"), Downto = W("downto"),
            End = W("end"), Entity = W("entity"), Generic = W("generic"), In = W("in"), Inout = W("inout"),
            Is = W("is"), Linkage = W("linkage"), Map = W("map"), Of = W("of"), Off = W("off"), On = W("on"),
            Open = W("open"), Others = W("others"), Out = W("out"), Port = W("port"), Process = W("process"),
            Range = W("range"), RtlSynthesis = W("rtl_synthesis"), Signal = W("signal"),
            Synopsys = W("synopsys"), To = W("to"), TranslateOn = W("translate_on"),
            TranslateOff = W("translate_off");
};
// The table is built on the first call, and the language makes that first call thread-safe. Later
// calls return the same object, so grammar methods can hold a reference to it for as long as they
// like.
const TWords& Words() {
    static const TWords words;
    return words;
}

// Answers for the word after the colon in an attribute specification, as in "attribute A of X :
// signal is ...". VHDL treats a port as a signal, so attributes of ports come under "signal".
bool IsEntityClass(int32_t id) {
    static const int32_t classes[] = {W("architecture"), W("component"), W("configuration"), W("constant"),
                                      W("entity"),       W("function"),  W("label"),         W("literal"),
                                      W("package"),      W("procedure"), W("signal"),        W("subtype"),
                                      W("type"),         W("units"),     W("variable")};
    return std::find(std::begin(classes), std::end(classes), id) != std::end(classes);
}

// Blanks around the number and a leading sign are accepted, so " -3 " counts as whole. An empty
// text, an expression such as "N-1" and a number beyond 64 bits do not.
bool IsWholeNumber(const QString& s) {
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

// Equal bounds print as a single index, "(3)", without looking at the direction. That matters for
// bounds read without "to" or "downto", where ReadBounds makes both sides equal and the direction
// may be -1, which is no word id.
QString RangeText(const QString& left, const QString& right, int32_t direction) {
    if (left == right) return QStringLiteral("(") + left + QStringLiteral(")");
    return QStringLiteral("(") + left + u' ' + TVHDLParser::WordText(direction) + u' ' + right + u')';
}

// Whether A in capitals sorts before B in capitals. ASCII names, the common case, are
// compared letter by letter without making the capitals.
bool UpperLess(const QString& A, const QString& B) {
    const qsizetype n = std::min(A.size(), B.size());
    const QChar* a = A.constData();
    const QChar* b = B.constData();
    const auto capital = [](char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // A capital beyond ASCII may take more units than its small letter ("ß" becomes "SS"), so
        // comparing unit by unit could give another order than the capitals have. The first such
        // unit hands the whole pair to Qt.
        if (x >= 0x80 || y >= 0x80) return A.toUpper() < B.toUpper();
        if (capital(x) != capital(y)) return capital(x) < capital(y);
    }
    // One is a prefix of the other: beyond ASCII the capitals may differ in length.
    for (qsizetype i = n; i < A.size(); ++i)
        if (a[i].unicode() >= 0x80) return A.toUpper() < B.toUpper();
    for (qsizetype i = n; i < B.size(); ++i)
        if (b[i].unicode() >= 0x80) return A.toUpper() < B.toUpper();
    // The shorter name sorts first, so "clk" comes before "CLK2". Equal lengths answer false, as
    // the strict order needed by std::upper_bound demands: "clk" and "CLK" sort neither before nor
    // after each other.
    return A.size() < B.size();
}

// Names equal without regard to case, as QString::compare answers; ASCII letter by letter.
bool SameName(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    const QChar* a = A.constData();
    const QChar* b = B.constData();
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        // Equal units have been passed over already, beyond ASCII too. The first unequal pair with
        // a unit beyond ASCII leaves the whole answer to Qt's case folding.
        if (x >= 0x80 || y >= 0x80) return A.compare(B, Qt::CaseInsensitive) == 0;
        if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Inserts after the last element whose key does not sort after Key, so equal keys keep
// their declaration order.
template <class T> void InsertSorted(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
    // The reference points into the element, not into the unique_ptr, so it stays good while the
    // pointer is moved into the list.
    const QString& key = item->Name;
    // Declarations mostly come in name order: the end is tried first.
    if (list.empty() || !UpperLess(key, list.back()->Name)) {
        list.push_back(std::move(item));
        return;
    }
    auto at =
        std::upper_bound(list.begin(), list.end(), key,
                         [](const QString& k, const std::unique_ptr<T>& e) { return UpperLess(k, e->Name); });
    // With "A" and "C" in the list, a new "a" lands between them. Elements live on the heap and
    // keep their address when the list shifts, which the raw pointers in associations and
    // instances (FormalPort, Actual, Declaration) rely on.
    list.insert(at, std::move(item));
}

// Walks from the front, so among equal names the one declared first is found. The list keeps
// ownership of the result; null means there is no such name.
template <class T> T* FindByName(const std::vector<std::unique_ptr<T>>& list, const QString& name) {
    for (const auto& e : list)
        if (SameName(e->Name, name)) return e.get();
    return nullptr;
}

// Keys are the formal names in capitals, so "b => x, a => y" is stored as A, B. A positional
// association has an empty formal name: its key sorts before the named ones, and several of them
// keep the order in which they were written.
void InsertAssociation(std::vector<std::pair<QString, std::unique_ptr<TAssociationElement>>>& list,
                       std::unique_ptr<TAssociationElement> element) {
    const QString key = element->FormalName.toUpper();
    auto at = std::upper_bound(list.begin(), list.end(), key,
                               [](const QString& k, const auto& e) { return k < e.first; });
    list.insert(at, {key, std::move(element)});
}

} // namespace

// The table's order is fixed by the numbers ParseInterfaceDeclaration stores: 0 for "in", 1 for
// "inout", "linkage" or no mode, 2 for "out" and 3 for "buffer". A number outside the table gives
// an empty name.
QString ElectricalName(int32_t Mode) {
    static const char* const names[] = {"Input",   "I/O", "Output",       "Open Collector",
                                        "Passive", "HiZ", "Open Emitter", "Power"};
    return Mode >= 0 && Mode < 8 ? QString::fromLatin1(names[Mode]) : QString();
}

QString ElementKindName(int32_t Kind) {
    static const char* const names[] = {"Abstract Element", "Port",        "Generic",
                                        "Port Map",         "Generic Map", "Signal"};
    return Kind >= 0 && Kind < 6 ? QString::fromLatin1(names[Kind]) : QString();
}

// Strips the quotes of a string and puts a blank where concatenated pieces met: "A:1,"&"B:2"
// becomes A:1, B:2. The search for the joint works because callers collect the value without
// blanks between tokens. Text that does not both begin and end with a quote comes back as it is,
// and so does an empty literal, whose size is just 2.
QString NormaliseVHDLValue(const QString& Value) {
    if (Value.size() > 2 && Value.startsWith(u'"') && Value.endsWith(u'"')) {
        QString inner = Value.mid(1, Value.size() - 2);
        inner.replace(QStringLiteral("\"&\""), QStringLiteral(" "));
        return inner.trimmed();
    }
    return Value;
}

// ---- Objects ----

TVHDLObject::TVHDLObject(TVHDLParser* Parser)
    : Parser(Parser) {
    // The position is that of the token the parser stands on now, so moving a creation in the
    // grammar code changes Line and Column. A pending look-ahead does not disturb it, because
    // KeepAsLookahead goes back to the earlier token. Without a parser the position keeps its
    // initial values.
    if (Parser) Parser->GetTokenPos(Column, Line);
}

QString TInterfaceElement::Description() const {
    static const char* const prefixes[] = {"", "Port ", "Generic ", "", "", "Signal "};
    QString text = QString::fromLatin1(ElementKind >= 0 && ElementKind < 6 ? prefixes[ElementKind] : "") +
                   Name + u' ' + ElectricalName(Mode) + QStringLiteral(" : ") + TypeName;
    if (HasRange()) text += RangeText(RangeLeft, RangeRight, RangeDirection);
    if (HasDefault) text += QStringLiteral(" := ") + DefaultValue;
    return text;
}

// Short forms for a name D: bounds 7 and 0 give "D[7..0]", equal numeric bounds 3 give "D3", and
// equal bounds that are no number, such as N, give "D(N)", since "DN" would read as another name.
QString TInterfaceElement::ShortText() const {
    if (!HasRange()) return Name;
    const QString left = RangeLeft.trimmed(), right = RangeRight.trimmed();
    if (left != right) return Name + u'[' + left + QStringLiteral("..") + right + u']';
    if (!IsWholeNumber(left)) return Name + u'(' + left + u')';
    return Name + left;
}

// For the map entry "D => DATA" of an instance u1, with DATA a signal, this gives "Port Map U1-D
// => DATA(Signal)". Without a resolved actual, as for a literal or "open", the text ends after the
// arrow.
QString TAssociationElement::Description() const {
    QString text = ElementKindName(Kind) + u' ';
    if (FormalPort && Instance) text += Instance->Label + u'-' + FormalPort->Name;
    text += QStringLiteral(" => ");
    if (Actual) {
        text += ActualName + u'(' + ElementKindName(Actual->ElementKind) + u')';
        if (ActualDirection != -1) text += RangeText(ActualLeft, ActualRight, ActualDirection);
    }
    return text;
}

TEntity::~TEntity() = default;

// Counts from the newest back: with three attributes, index 0 is the third one declared and index
// 2 the first. ConstantAt does the same for constants. An index outside the range gives null.
TVHDLAttribute* TEntity::AttributeAt(int Index) const {
    const int count = int(Attributes.size());
    return Index >= 0 && Index < count ? Attributes[size_t(count - 1 - Index)].get() : nullptr;
}

TVHDLConstant* TEntity::ConstantAt(int Index) const {
    const int count = int(Constants.size());
    return Index >= 0 && Index < count ? Constants[size_t(count - 1 - Index)].get() : nullptr;
}

// Searches from the newest back, so when a name was given several times the last one wins. This
// agrees with the order of AttributeAt.
TVHDLAttribute* TEntity::FindAttribute(const QString& Name) const {
    for (auto it = Attributes.rbegin(); it != Attributes.rend(); ++it)
        if (SameName((*it)->Name, Name)) return it->get();
    return nullptr;
}

TVHDLPort* TEntity::FindPort(const QString& Name) const {
    return FindByName(Ports, Name);
}
TVHDLSignal* TEntity::FindSignal(const QString& Name) const {
    return FindByName(Signals, Name);
}
TVHDLGeneric* TEntity::FindGeneric(const QString& Name) const {
    return FindByName(Generics, Name);
}
TComponentDeclaration* TEntity::FindDeclaration(const QString& Name) const {
    return FindByName(Declarations, Name);
}
TComponentInstance* TEntity::FindInstance(const QString& Label) const {
    for (const auto& e : Instances)
        if (SameName(e->Label, Label)) return e.get();
    return nullptr;
}

// ParseInterfaceDeclaration calls this before it inserts an element, so the count so far is the
// zero-based declaration place of the new one. Kinds without a list of their own here give 0.
int32_t TEntity::CountOfKind(int32_t Kind) const {
    switch (Kind) {
    case eElement_Port:
        return int32_t(Ports.size());
    case eElement_Generic:
        return int32_t(Generics.size());
    case eElement_Signal:
        return int32_t(Signals.size());
    default:
        return 0;
    }
}

// ---- Parser ----

int32_t TVHDLParser::WordId(const char* Word) {
    return VHDLWordId(Word);
}

QString TVHDLParser::WordText(int32_t Id) {
    return VHDLWordText(Id);
}

// An open-addressed table of the short ASCII texts met; a text is made once and then
// shared (the objects of a description repeat the same few types, modes and bounds).
class TVHDLParser::TTextPool {
public:
    // Texts that are long or hold a byte beyond ASCII are made afresh and never enter the table,
    // so the ASCII check and the hash (FNV-1a) can share one pass. A pooled QString shares its
    // characters with the copies handed out.
    QString Get(const char* Text, qsizetype Length) {
        if (Length > cLongest) return QString::fromUtf8(Text, Length);
        uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < Length; ++i) {
            const auto c = static_cast<unsigned char>(Text[i]);
            if (c >= 0x80) return QString::fromUtf8(Text, Length);
            hash = (hash ^ c) * 16777619u;
        }
        // The table grows once it is half full, which guarantees the free slot that ends the
        // probing loop below. The first call meets an empty table and makes 256 slots; the 129th
        // distinct text doubles them to 512. Growing has to come before the probe, because it
        // moves the slots.
        if (FTexts.size() * 2 >= FSlots.size()) Grow();
        // The sizes are powers of two (256, then doubled), so masking the hash replaces a division
        // and the probe wraps round at the end of the table.
        const size_t mask = FSlots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            TSlot& slot = FSlots[at];
            if (slot.Index == 0) {
                FTexts.push_back(QString::fromLatin1(Text, Length));
                FBytes.emplace_back(Text, size_t(Length));
                slot = {hash, uint32_t(FTexts.size())};
                return FTexts.back();
            }
            if (slot.Hash == hash) {
                const std::string& bytes = FBytes[slot.Index - 1];
                if (bytes.size() == size_t(Length) && std::memcmp(bytes.data(), Text, size_t(Length)) == 0)
                    return FTexts[slot.Index - 1];
            }
        }
    }

private:
    static constexpr qsizetype cLongest = 32;
    // Small slots keep the table in cache; Index is one past the text's place, 0 for none.
    struct TSlot {
        uint32_t Hash = 0;
        uint32_t Index = 0;
    };
    // The stored hashes give the new places without reading the texts again. The entries are known
    // to differ, so the first free slot is enough, and their indices stay right because FTexts and
    // FBytes are not touched.
    void Grow() {
        std::vector<TSlot> table(std::max<size_t>(256, FSlots.size() * 2));
        const size_t mask = table.size() - 1;
        for (const TSlot& slot : FSlots) {
            if (slot.Index == 0) continue;
            size_t at = slot.Hash & mask;
            while (table[at].Index != 0)
                at = (at + 1) & mask;
            table[at] = slot;
        }
        FSlots.swap(table);
    }
    std::vector<TSlot> FSlots;
    std::vector<QString> FTexts;
    // Each text's bytes, compared where a hash matches (short: held in the string itself).
    std::vector<std::string> FBytes;
};

TVHDLParser::TVHDLParser(TEntityList& Entities, QString FileName)
    : FEntities(Entities)
    , FFileName(std::move(FileName))
    , FTexts(std::make_unique<TTextPool>()) {
    InitVHDLTables(false);
}

// The bound check also covers a parser that has no source yet. Blocks with text beyond ASCII go to
// the scanner's own method, since there a byte offset is no column.
void TVHDLParser::GetTokenPos(int32_t& x, int32_t& y) {
    // In ASCII text a column is the byte offset on the line.
    if (FBlock >= FBlockAscii.size() || !FBlockAscii[FBlock])
        return TVHDLScanner<TCustomDCParser>::GetTokenPos(x, y);
    x = int32_t(FTokenStart - FLineStart) + 1;
    y = FLineIndex + 1;
}

// Reads the current token's bytes straight from the block, so it has to be called before the scan
// moves on. Peeking in between does no harm, as the current token is restored.
QString TVHDLParser::Text() {
    return FTexts->Get(FTokenStart, FScanPos - FTokenStart);
}

// Has to stand below the definition of TTextPool: the unique_ptr that owns the pool needs the
// complete type to delete it.
TVHDLParser::~TVHDLParser() = default;

int32_t TVHDLParser::NextToken() {
    const int32_t kind = ScanRaw();
    if (kind == tkComment && FPragmaState < 0) CheckPragma();
    return FToken;
}

// After CheckPragma the token is still a comment, be it a plain one or a swallowed region, so the
// loop goes on. If a region ran to the end of the text, the next scan reports the end and the loop
// stops there.
void TVHDLParser::ScanSignificant() {
    for (;;) {
        if (ScanRaw() != tkComment) return;
        if (FPragmaState < 0) CheckPragma();
        if (FToken != tkComment) return;
    }
}

namespace {
// Whether a comment's first word could open a pragma. Most comments are not pragmas: they
// are answered from the bytes, without making strings.
bool MayBePragma(const char* Begin, const char* End) {
    const char* p = Begin + 2; // past "--"
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    while (p < End && blank(*p))
        ++p;
    const char* word = p;
    while (p < End && !blank(*p)) {
        // QString::simplified also splits at blanks beyond ASCII, such as the no-break space,
        // which this walk over bytes cannot recognise. A true answer is therefore just a maybe,
        // which CheckPragma settles.
        if (static_cast<unsigned char>(*p) >= 0x80) return true; // let the full check decide
        ++p;
    }
    const auto is = [&](const char* Name) {
        const size_t n = std::strlen(Name);
        if (size_t(p - word) != n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] | 0x20) : word[i]) != Name[i]) return false;
        return true;
    };
    return is("rtl_synthesis") || is("synopsys");
}
} // namespace

// Swallows the text between a pair such as "-- synopsys translate_off" and "-- synopsys
// translate_on", or "-- rtl_synthesis off" and "-- rtl_synthesis on". It scans ahead with ScanRaw,
// so it must be called with the opening comment as the current token.
void TVHDLParser::CheckPragma() {
    if (!MayBePragma(FTokenStart, FScanPos)) return;
    const QStringList words = GetTokenString().mid(2).simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const TWords& w = Words();
    int32_t opener, closer, on, off;
    if (words[0].compare(QStringLiteral("rtl_synthesis"), Qt::CaseInsensitive) == 0) {
        opener = w.RtlSynthesis, closer = w.RtlSynthesis, on = w.On, off = w.Off;
    } else if (words[0].compare(QStringLiteral("synopsys"), Qt::CaseInsensitive) == 0) {
        opener = w.Synopsys, closer = w.Synopsys, on = w.TranslateOn, off = w.TranslateOff;
    } else {
        return;
    }
    (void)opener;
    // A comment that starts with one of the two opening words has to go on with the matching "off"
    // word. Anything else after it is a syntax error, not an ordinary comment.
    if (words.size() < 2 || words[1].compare(WordText(off), Qt::CaseInsensitive) != 0)
        SyntaxError(QStringLiteral("Expected ") + WordText(off));
    // Everything up to the closing pragma is one comment; "--" inside it is read as two
    // symbols so that the closing words are seen.
    FPragmaState = 0;
    FCommentsAsSymbols = true;
    for (;;) {
        const int32_t kind = ScanRaw();
        // A region that is never closed runs to the end of the text without an error of its own.
        if (kind == tkEof) break;
        if (kind == tkResWord && FResWordID == closer) {
            ScanRaw();
            if (!(FToken == tkResWord && FResWordID == on)) {
                // SyntaxError does not return, so the scanner's modes have to be put back before
                // it is called.
                FPragmaState = -1;
                FCommentsAsSymbols = false;
                SyntaxError(QStringLiteral("Expected ") + WordText(on));
            }
            // The rest of the closing pragma's line is part of the comment.
            while (FScanPos < FTextEnd && *FScanPos != '\n' && *FScanPos != '\r')
                ++FScanPos;
            break;
        }
    }
    FPragmaState = -1;
    FCommentsAsSymbols = false;
    // ScanSignificant looks at FToken after this call. If the last word of the region were left
    // there, it would reach the grammar as code.
    FToken = tkComment;
}

// The result is a reference to the one look-ahead slot, which the next look-ahead overwrites. Code
// that moves on while still testing the old token copies it first, as the loops of the grammar do.
const TVHDLParser::TPeek& TVHDLParser::Peek() {
    if (FAheadValid) return FAheadPeek;
    SetMark(FHere);
    ScanSignificant();
    KeepAsLookahead();
    return FAheadPeek;
}

// Needs FHere marked before the scan that produced the current token. It stores that token as the
// look-ahead and goes back, so FToken, Text and GetTokenPos speak of the earlier token again. Id
// is -1 for whatever is not a reserved word, so callers can compare ids without testing Kind as
// well.
void TVHDLParser::KeepAsLookahead() {
    FAheadPeek.Kind = FToken;
    FAheadPeek.Id = FToken == tkResWord ? FResWordID : -1;
    SetMark(FAhead);
    GoTo(FHere);
    FAheadValid = true;
}

bool TVHDLParser::PeekIs(int32_t Id) {
    if (!FAheadValid) Peek();
    return FAheadPeek.Id == Id;
}

// A token already peeked at is not scanned twice: its mark brings back the scanner's state just
// after it.
void TVHDLParser::Next() {
    if (FAheadValid) {
        FAheadValid = false;
        GoTo(FAhead);
        return;
    }
    ScanSignificant();
}

// Throws, so it never returns. The position is taken from the current token, which is why callers
// holding the culprit as look-ahead call Next first. Line and offset count from one and are kept
// for ReportError as well as put in the message.
void TVHDLParser::SyntaxError(const QString& Message) {
    if (FToken == tkEof && FLineCount > 0) {
        // At the end of the text: just after the last character.
        FErrorLine = FLineCount;
        FErrorColumn = FLastLineUnits + 1;
    } else {
        FErrorLine = FLineIndex + 1;
        FErrorColumn = TokenLinePos() + 1;
    }
    throw EVHDLParserError(Message + QStringLiteral(" at Line: ") + QString::number(FErrorLine) +
                           QStringLiteral(" Offset: ") + QString::number(FErrorColumn));
}

void TVHDLParser::ExpectWord(int32_t Id) {
    Next();
    if (!TokenIsResWord(Id)) SyntaxError(QStringLiteral("Expected ") + WordText(Id));
}

// Sharing pays for names that recur, such as types; a name expected once is made directly. A
// reserved word is no identifier and raises the error at its own place.
QString TVHDLParser::ExpectIdentifier(bool Shared) {
    Next();
    if (FToken != tkIdentifier) SyntaxError(QStringLiteral("Identifier Expected"));
    return Shared ? Text() : GetTokenString();
}

// "open" is let through because a map may leave a pin unconnected with it. It matches no signal or
// port later on, so the association's Actual stays null.
QString TVHDLParser::ExpectIdentifierOrConstant() {
    Next();
    if (FToken != tkIdentifier && FToken != tkString && FToken != tkInteger && FToken != tkReal &&
        !TokenIsResWord(Words().Open))
        SyntaxError(QStringLiteral("Identifier or Constant Expected"));
    return Text();
}

namespace {
// Appends a token's bytes; ASCII, by far the common case, without a temporary string.
void AppendToken(QString& Text, const char* Start, qsizetype Length) {
    for (qsizetype i = 0; i < Length; ++i)
        if (static_cast<unsigned char>(Start[i]) >= 0x80) {
            Text += QString::fromUtf8(Start, Length);
            return;
        }
    Text += QLatin1StringView(Start, Length);
}
} // namespace

// With Blanks the tokens are joined by one blank (callers trim the text, so none leads).
// A text of one token is the token's shared text.
QString TVHDLParser::CollectUpTo(std::initializer_list<int32_t> Stop, bool Blanks) {
    // The stop token is not consumed but left as the look-ahead: on "7 downto 0)" with "downto"
    // among the stops, the result is "7" and "downto" comes next. With Blanks "N-1" gives "N - 1",
    // without them "N-1". The end of the text stops the collection without an error; the word the
    // caller expects next then reports it.
    QString text;
    const auto stops = [&](int32_t Kind, int32_t Id) {
        return Kind == tkEof || (Kind == tkResWord && std::find(Stop.begin(), Stop.end(), Id) != Stop.end());
    };
    for (int32_t count = 0;; ++count) {
        if (FAheadValid) {
            if (stops(FAheadPeek.Kind, FAheadPeek.Id)) return text;
            Next();
        } else {
            // Scanned once: only the stop is given back, as the look-ahead.
            SetMark(FHere);
            ScanSignificant();
            if (stops(FToken, FToken == tkResWord ? FResWordID : -1)) {
                KeepAsLookahead();
                return text;
            }
        }
        if (count == 0) {
            text = Text();
            continue;
        }
        if (Blanks) text += u' ';
        AppendToken(text, FTokenStart, FScanPos - FTokenStart);
    }
}

// ---- Log ----

void TVHDLParser::OpenLog() {
    FLogLines.Clear();
    FLogOpen = true;
}

void TVHDLParser::CloseLog() {
    FLogOpen = false;
    if (LogFolder.isEmpty()) return;
    // The log is kept in memory and replaced whole, so no other process can slip a file
    // in under its name while it is written.
    try {
        SaveFileAtomically(LogFolder + u'/' + LogFileName(), FLogLines.Text().toUtf8());
    } catch (const Exception&) {
        // the log is a convenience; a folder that cannot take it loses nothing else
    }
}

// The callback gets the line whether or not the log is open, while the kept log takes lines just
// between OpenLog and CloseLog.
void TVHDLParser::WriteLogLine(const QString& Text) {
    if (FLogOpen) FLogLines.Add(Text);
    if (OnLogLine) OnLogLine(Text);
}

std::unique_ptr<TEntity> TVHDLParser::CreateEntityObject() {
    return std::make_unique<TEntity>(this);
}

// ---- Grammar ----

namespace {
// Copies the units as bytes; false when one lies beyond ASCII (the copy is then no text).
// Kept free of branches so that it runs on vectors.
bool CopyAscii(const char16_t* __restrict In, char* __restrict Out, qsizetype Count) {
    // All units are merged with OR and tested once at the end: values below 0x80 can never merge
    // into one above, while a single 0xE9 pushes the result past the limit. The __restrict promise
    // means that the two buffers must not overlap.
    char16_t seen = 0;
    for (qsizetype k = 0; k < Count; ++k) {
        seen |= In[k];
        Out[k] = char(In[k]);
    }
    return seen < 0x80;
}
} // namespace

// Keeps a pointer to Lines and converts them block by block during the scan, so the list has to
// stay alive and unchanged until Parse returns.
void TVHDLParser::StartSource(const TStringList& Lines) {
    FLines = &Lines;
    FLineCount = Lines.Count();
    FLastLineUnits = FLineCount > 0 ? int32_t(Lines[FLineCount - 1].size()) : 0;
    FNextLine = 0;
    FBlocks.clear();
    FBlockAscii.clear();
    FReleased = 0;
    FBlock = 0;
    // AddBlock reads these marks to decide which blocks can be dropped, so marks from an earlier
    // run have to go before it is called.
    FHere = FAhead = TMark();
    if (!AddBlock()) {
        // No lines: one empty block.
        FBlocks.emplace_back();
        FBlockAscii.push_back(true);
    }
    FBlock = 0;
    FScanPos = nullptr;
    SetSource(FBlocks[0].constData(), FBlocks[0].constData() + FBlocks[0].size());
    FLineIndex = 0;
    FLexState = 0;
    FToken = tkNone;
}

bool TVHDLParser::AddBlock() {
    // A block small enough to stay in the cache while it is read, and never a big
    // allocation of its own.
    constexpr qsizetype cBlockBytes = 16 * 1024;
    if (FNextLine >= FLineCount) return false;
    const TStringList& lines = *FLines;
    int32_t end = FNextLine;
    qsizetype size = 0;
    // The test for zero lets a line longer than a whole block in on its own; without it such a
    // line would never fit and the scan would not get past it. Blocks are cut between lines and
    // never inside one.
    while (end < FLineCount && (size == 0 || size + lines[end].size() + 1 <= cBlockBytes))
        size += lines[end++].size() + 1;
    // The size counts UTF-16 units plus a line feed for each line, which for ASCII is exactly the
    // number of bytes: lines of 3 and 5 characters need 4 + 6 = 10.
    QByteArray block(size, Qt::Uninitialized);
    char* out = block.data();
    bool ascii = true;
    for (int32_t i = FNextLine; i < end && ascii; ++i) {
        const QString& line = lines[i];
        ascii = CopyAscii(reinterpret_cast<const char16_t*>(line.constData()), out, line.size());
        out += line.size();
        *out++ = '\n';
    }
    // A unit beyond ASCII makes the copied bytes useless, so the block is built again from its
    // first line as UTF-8, where it may grow past the size reckoned above.
    if (!ascii) {
        block.clear();
        for (int32_t i = FNextLine; i < end; ++i) {
            block.append(lines[i].toUtf8());
            block.append('\n');
        }
    }
    // No line feed after the last line.
    if (end == FLineCount) block.chop(1);
    // Blocks behind the scan and behind every mark it may go back to are read: their memory
    // goes to the next ones.
    size_t oldest = std::min(FBlock, FHere.Block);
    // Without a look-ahead the FAhead mark is stale and would keep old blocks in memory for
    // nothing. FHere always counts, as a scan may have to go back to it.
    if (FAheadValid) oldest = std::min(oldest, FAhead.Block);
    // Emptied blocks keep their place in the vector, so the block numbers held in marks stay
    // right.
    for (; FReleased < oldest; ++FReleased)
        FBlocks[FReleased] = QByteArray();
    // When the vector grows, the QByteArray handles move but their bytes do not, so the scanner's
    // pointers into the current block stay valid.
    FBlocks.push_back(std::move(block));
    FBlockAscii.push_back(ascii);
    FNextLine = end;
    return true;
}

// A block begins at the start of a line, so its first byte is also the line start used for
// columns. FLineIndex is left alone, because line numbers run on across blocks.
void TVHDLParser::EnterBlock(size_t Block) {
    FBlock = Block;
    const QByteArray& block = FBlocks[Block];
    FTextBegin = FLineStart = FScanPos = FTokenStart = block.constData();
    FTextEnd = FTextBegin + block.size();
    ResetColumnCache();
}

// The following block may exist already when the scan went back after a look-ahead; a new one is
// made just when there is none. The loop is needed because a block can hold nothing but blanks,
// and its end is not the end of the text.
int32_t TVHDLParser::ScanOnward() {
    for (;;) {
        // A block ends after a line feed: no token runs on into the next one.
        if (FBlock + 1 >= FBlocks.size() && !AddBlock()) return tkEof;
        EnterBlock(FBlock + 1);
        const int32_t kind = ScanToken();
        if (kind != tkEof) return kind;
    }
}

// Runs one whole parse. Failures do not come out as exceptions of the types caught below but as a
// non-empty FErrorMessage, and all state of the last run is reset first.
void TVHDLParser::Parse(const TStringList& Lines) {
    FErrorLine = FErrorColumn = -1;
    FErrorMessage.clear();
    FArchitectureMode = false;
    FPragmaState = -1;
    FCommentsAsSymbols = false;
    StartSource(Lines);
    DropLookahead();
    OpenLog();
    // The log's lines describe every object: made only when someone reads them.
    FLogWanted = !LogFolder.isEmpty() || bool(OnLogLine);
    FStatusWanted = false;
    FLastEntity = nullptr;
    FLastEntityKey.clear();
    const TWords& w = Words();
    try {
        // Likewise the status bar's texts, only where there is a status bar.
        if (InterfacePtr<IClient> client = Client()) FStatusWanted = bool(client->GetGUIManager());
        for (;;) {
            // Tokens that open neither an entity nor an architecture, such as library and use
            // clauses, are stepped over one at a time.
            const TPeek p = Peek();
            if (p.Kind == tkEof) break;
            if (p.Id == w.Architecture)
                ParseArchitecture();
            else if (p.Id == w.Entity)
                ParseEntity();
            else
                Next();
        }
    } catch (const EVHDLParserError& e) {
        FErrorMessage = e.Message();
        // FArchitectureMode is cleared only when an architecture ends normally, so after a throw
        // it tells where the error arose. Errors inside an architecture are kept and logged but
        // not shown to the user.
        if (FErrorLine >= 0 && !FArchitectureMode) ReportError();
    } catch (const Exception& e) {
        FErrorMessage = e.Message();
    } catch (const std::exception& e) {
        FErrorMessage = QString::fromLocal8Bit(e.what());
    }
    // Has to come before CloseLog, so that the message is still part of the saved log.
    if (!FErrorMessage.isEmpty()) WriteLogLine(FErrorMessage);
    CloseLog();
}

void TVHDLParser::ReportError() {
    // What the user sees of the error; none of it may end the parse differently.
    try {
        if (InterfacePtr<IWorkspace> workspace = GetWorkspace())
            if (InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
                messages->AddMessage(QStringLiteral("[Error]"), FErrorMessage, QStringLiteral("Compiler"),
                                     QFileInfo(FFileName).fileName(), QString(), QString(),
                                     GetImageIndexForDocumentKind(QStringLiteral("VHDL")), false);
    } catch (const std::exception&) {}
    // A separate try, so that trouble with the message panel does not keep the editor from jumping
    // to the place.
    try {
        InterfacePtr<IClient> client = Client();
        if (!client || FFileName.isEmpty()) return;
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FFileName);
        if (!document) return;
        client->ShowDocument(document);
        QByteArray parameters = (QStringLiteral("TargetFilename=") + FFileName +
                                 QStringLiteral("|FocusWindows=True|Kind=Position|LineNumber=") +
                                 QString::number(FErrorLine - 1) + QStringLiteral("|ColumnNumber=") +
                                 QString::number(FErrorColumn - 1) + QStringLiteral("|SelectionLength=10"))
                                    .toUtf8();
        // At least the editor's 256 characters; a longer path gets a buffer that holds it whole
        // rather than no jump at all.
        const qsizetype size = std::max<qsizetype>(256, parameters.size() + 1);
        // Filling with zeros leaves at least one after the text, so the receiver finds its end: 90
        // bytes become a buffer of 256, and 300 bytes one of 301.
        parameters.resize(size, '\0');
        SendProcessLauncherMessage(QStringLiteral("TEXTEDIT:CrossProbeNotify"), parameters.data(),
                                   int32_t(size), nullptr);
    } catch (const std::exception&) {}
}

void TVHDLParser::ParseEntity() {
    const TWords& w = Words();
    ExpectWord(w.Entity);
    // An entity's name is met once: it is not worth sharing.
    const QString name = ExpectIdentifier(false);
    const QString key = name.toUpper();
    if (FStatusWanted) SetStatusBarState(3, QStringLiteral("Entity:") + key);
    // One search finds a name declared before and the place of a new one.
    const auto [at, fresh] = FEntities.try_emplace(key);
    // Names are compared in capitals, so "Top" and "TOP" clash. The entity itself keeps the
    // spelling of the source.
    if (!fresh) SyntaxError(QStringLiteral("Entity ") + key + QStringLiteral(" Redeclared"));
    // The key is already in the map with a null entity. If making the object fails, the key is
    // taken out again, so that later lookups never meet an entry without an entity.
    try {
        at->second = CreateEntityObject();
    } catch (...) {
        FEntities.erase(at);
        throw;
    }
    if (FLogWanted) WriteLogLine(QStringLiteral("New Entity:") + key);
    TEntity& entity = *at->second;
    FLastEntity = &entity;
    FLastEntityKey = key;
    entity.Name = name;
    ExpectWord(w.Is);
    ParseEntityBody(entity, false);
}

// Reads up to and including the closing "end ... ;" of an entity or of a component. A component
// must end with "end component", while for an entity the word after "end" may be missing.
// Attributes, constants and signals are taken for entities alone; in a component they are skipped
// like other unknown tokens. A name after "end" is read but not compared.
void TVHDLParser::ParseEntityBody(TEntity& Entity, bool Component) {
    const TWords& w = Words();
    for (;;) {
        const TPeek p = Peek();
        if (p.Kind == tkEof) {
            // Moves onto the end of the text, so that SyntaxError places the error after the last
            // character and not at the previous token.
            Next();
            SyntaxError(QStringLiteral("Expected end"));
        }
        if (p.Id == w.End) {
            Next();
            if (Component) {
                ExpectWord(w.Component);
            } else if (PeekIs(w.Entity)) {
                Next();
            }
            if (Peek().Kind == tkIdentifier) Next();
            ExpectWord(w.Semicolon);
            return;
        }
        if (p.Id == w.Generic || p.Id == w.Port) {
            Next();
            ExpectWord(w.LParen);
            // An empty port list, "port ()", is accepted, whereas a generic list needs at least
            // one declaration.
            if (p.Id == w.Generic || !PeekIs(w.RParen))
                ParseInterfaceList(Entity, p.Id == w.Generic ? eElement_Generic : eElement_Port);
            ExpectWord(w.RParen);
            ExpectWord(w.Semicolon);
        } else if (!Component && p.Id == w.Attribute) {
            ParseAttribute(Entity);
        } else if (!Component && p.Id == w.Constant) {
            ParseConstant(Entity);
        } else if (!Component && p.Id == w.Signal) {
            Next();
            ParseInterfaceDeclaration(Entity, eElement_Signal);
            ExpectWord(w.Semicolon);
        } else {
            Next();
        }
    }
}

// The semicolon separates declarations and does not close the last one, so another declaration has
// to follow it.
void TVHDLParser::ParseInterfaceList(TEntity& Entity, int32_t Kind) {
    const TWords& w = Words();
    ParseInterfaceDeclaration(Entity, Kind);
    while (PeekIs(w.Semicolon)) {
        Next();
        ParseInterfaceDeclaration(Entity, Kind);
    }
}

// Reads one declaration such as "A, B : in bit" and makes one element for each name, all with the
// same mode, type, range and default. The semicolon or parenthesis after it is left to the caller.
void TVHDLParser::ParseInterfaceDeclaration(TEntity& Entity, int32_t Kind) {
    const TWords& w = Words();
    QVarLengthArray<QString, 4> names{ExpectIdentifier()};
    while (PeekIs(w.Comma)) {
        Next();
        names.append(ExpectIdentifier());
    }
    ExpectWord(w.Colon);
    int32_t mode = 1;
    const int32_t modeWord = Peek().Id;
    if (modeWord == w.In || modeWord == w.Out || modeWord == w.Inout || modeWord == w.Buffer ||
        modeWord == w.Linkage) {
        Next();
        mode = modeWord == w.In ? 0 : modeWord == w.Out ? 2 : modeWord == w.Buffer ? 3 : 1;
    }
    const QString typeName = ExpectIdentifier();
    QString left, right, defaultValue;
    int32_t direction = -1;
    bool hasDefault = false;
    if (PeekIs(w.LParen)) {
        Next();
        // A single index in parentheses counts as a range from itself to itself, so "(3)" is
        // stored as 3 to 3. After the word "range", a constraint without "to" or "downto" gets the
        // direction -1 instead.
        ReadBounds(left, right, direction, w.To);
        ExpectWord(w.RParen);
    } else if (PeekIs(w.Range)) {
        Next();
        ReadBounds(left, right, direction, -1);
    }
    if (PeekIs(w.Assign)) {
        Next();
        // The last declaration of a list has no semicolon, so its default ends at the parenthesis
        // that closes the list.
        defaultValue = CollectUpTo({w.Semicolon, w.RParen}, false);
        hasDefault = true;
    }
    for (const QString& name : names) {
        std::unique_ptr<TInterfaceElement> element;
        if (Kind == eElement_Port)
            element = std::make_unique<TVHDLPort>(this);
        else if (Kind == eElement_Generic)
            element = std::make_unique<TVHDLGeneric>(this);
        else
            element = std::make_unique<TVHDLSignal>(this);
        // Must be set before the insertion, which raises the count. It keeps the declaration place
        // that the name-sorted list loses: ports D and A get 0 and 1 though they are stored as A,
        // D, and positional port maps find their port by it.
        element->Index = Entity.CountOfKind(Kind);
        element->Name = name;
        element->Mode = mode;
        element->TypeName = typeName;
        // ReadBounds gives them trimmed.
        element->RangeLeft = left;
        element->RangeRight = right;
        element->RangeDirection = direction;
        element->DefaultValue = defaultValue;
        element->HasDefault = hasDefault;
        // The casts just restore the type chosen above for the same Kind; both chains have to be
        // changed together.
        if (Kind == eElement_Port)
            InsertSorted(Entity.Ports,
                         std::unique_ptr<TVHDLPort>(static_cast<TVHDLPort*>(element.release())));
        else if (Kind == eElement_Generic)
            InsertSorted(Entity.Generics,
                         std::unique_ptr<TVHDLGeneric>(static_cast<TVHDLGeneric*>(element.release())));
        else
            InsertSorted(Entity.Signals,
                         std::unique_ptr<TVHDLSignal>(static_cast<TVHDLSignal*>(element.release())));
    }
}

// Called after the opening parenthesis or "range" has been read; the closing token is left for the
// caller. "7 downto 0" gives "7", "0" and the id of "downto", while a lone "3" gives "3" on both
// sides with the direction the caller passed as Undirected.
void TVHDLParser::ReadBounds(QString& Left, QString& Right, int32_t& Direction, int32_t Undirected) {
    const TWords& w = Words();
    Left = CollectUpTo({w.To, w.Downto, w.RParen, w.Semicolon}, true).trimmed();
    const int32_t d = Peek().Id;
    if (d == w.Downto || d == w.To) {
        Next();
        Right = CollectUpTo({w.RParen, w.Semicolon}, true).trimmed();
        Direction = d;
    } else {
        Right = Left;
        Direction = Undirected;
    }
}

void TVHDLParser::ParseAttribute(TEntity& Entity) {
    const TWords& w = Words();
    ExpectWord(w.Attribute);
    auto attribute = std::make_unique<TVHDLAttribute>(this);
    attribute->Name = ExpectIdentifier();
    // "attribute A of X : entity is ..." is the form that carries a value for named things.
    // Without "of" none of this is read, and what stands between the name and the semicolon
    // becomes Value, colon included: "attribute A : string;" gives ":string".
    if (PeekIs(w.Of)) {
        Next();
        attribute->Form = 2;
        const int32_t which = Peek().Id;
        if (which == w.All || which == w.Others) {
            Next();
            // Form 1 stands for "all", 2 for "others" and 3 for a list of names; Names is filled
            // for the last alone.
            attribute->EntityNameForm = which == w.All ? 1 : 2;
        } else {
            attribute->EntityNameForm = 3;
            attribute->Names << ExpectIdentifierOrConstant();
            while (PeekIs(w.Comma)) {
                Next();
                attribute->Names << ExpectIdentifierOrConstant();
            }
        }
        ExpectWord(w.Colon);
        Next();
        if (FToken != tkResWord || !IsEntityClass(FResWordID))
            SyntaxError(QStringLiteral("Entity Class Expected (Entity..Units)"));
        attribute->EntityClass = FResWordID;
        ExpectWord(w.Is);
    }
    attribute->Value = NormaliseVHDLValue(CollectUpTo({w.Semicolon}, false));
    ExpectWord(w.Semicolon);
    Entity.Attributes.push_back(std::move(attribute));
}

void TVHDLParser::ParseConstant(TEntity& Entity) {
    const TWords& w = Words();
    ExpectWord(w.Constant);
    auto constant = std::make_unique<TVHDLConstant>(this);
    constant->Names << ExpectIdentifier();
    while (PeekIs(w.Comma)) {
        Next();
        constant->Names << ExpectIdentifier();
    }
    ExpectWord(w.Colon);
    constant->TypeText = CollectUpTo({w.Assign, w.Semicolon}, false);
    if (PeekIs(w.Assign)) {
        Next();
        constant->Value = NormaliseVHDLValue(CollectUpTo({w.Semicolon}, false));
    }
    ExpectWord(w.Semicolon);
    Entity.Constants.push_back(std::move(constant));
}

// Everything read here goes into the entity the architecture is for, which must have been declared
// before. Signals and components land in the same lists the statements search, and several
// architectures of one entity add to the same object.
void TVHDLParser::ParseArchitecture() {
    const TWords& w = Words();
    FArchitectureMode = true;
    ExpectWord(w.Architecture);
    const QString name = ExpectIdentifier();
    ExpectWord(w.Of);
    const QString entityName = ExpectIdentifier(false);
    const QString key = entityName.toUpper();
    // An architecture mostly follows its entity: that one is tried before the search.
    TEntity* named = FLastEntity && key == FLastEntityKey ? FLastEntity : nullptr;
    if (!named) {
        const auto found = FEntities.find(key);
        if (found == FEntities.end())
            SyntaxError(QStringLiteral("Entity : ") + entityName +
                        QStringLiteral(" not found for Architecture : ") + name);
        named = found->second.get();
    }
    TEntity& entity = *named;
    if (FLogWanted)
        WriteLogLine(QStringLiteral("New Architecture: ") + name + QStringLiteral(" For Entity:") +
                     entityName);
    ExpectWord(w.Is);
    for (;;) {
        const TPeek p = Peek();
        if (p.Kind == tkEof) {
            Next();
            SyntaxError(QStringLiteral("Expected end"));
        }
        if (p.Id == w.End) {
            Next();
            if (PeekIs(w.Architecture)) Next();
            if (Peek().Kind == tkIdentifier) Next();
            ExpectWord(w.Semicolon);
            break;
        }
        if (p.Id == w.Attribute) {
            ParseAttribute(entity);
        } else if (p.Id == w.Begin) {
            // ParseStatements stops in front of "end" or the end of the text, and the next round
            // of this loop deals with either.
            Next();
            ParseStatements(entity);
        } else if (p.Id == w.Component) {
            ParseComponentDeclaration(entity);
        } else if (p.Id == w.Signal) {
            Next();
            ParseInterfaceDeclaration(entity, eElement_Signal);
            ExpectWord(w.Semicolon);
        } else {
            Next();
        }
    }
    FArchitectureMode = false;
}

void TVHDLParser::ParseComponentDeclaration(TEntity& Entity) {
    const TWords& w = Words();
    ExpectWord(w.Component);
    const QString name = ExpectIdentifier();
    const QString key = name.toUpper();
    if (FStatusWanted) SetStatusBarState(3, QStringLiteral("Component Declaration:") + key);
    if (Entity.FindDeclaration(key))
        SyntaxError(QStringLiteral("Component ") + key + QStringLiteral(" Redeclared"));
    if (FLogWanted) WriteLogLine(QStringLiteral("Component Declaration :") + key);
    auto created = std::make_unique<TComponentDeclaration>(this);
    TComponentDeclaration& declaration = *created;
    declaration.Name = name;
    // The declaration joins the entity before its body is read. The reference taken above stays
    // valid because the object does not move when its pointer does.
    InsertSorted(Entity.Declarations, std::move(created));
    if (PeekIs(w.Is)) Next();
    ParseEntityBody(declaration, true);
}

// Called with "process" or "block" as the look-ahead. In "process (clk) begin ... end process p;"
// it skips the sensitivity list, reads on to the next "process", which is the one after "end", and
// then takes the optional name and the semicolon.
void TVHDLParser::SkipBlock(int32_t Word) {
    const TWords& w = Words();
    Next();
    if (PeekIs(w.LParen)) {
        Next();
        CollectUpTo({w.RParen}, false);
        ExpectWord(w.RParen);
    }
    for (;;) {
        Next();
        if (FToken == tkEof) SyntaxError(QStringLiteral("Expected ") + WordText(Word));
        if (TokenIsResWord(Word)) break;
    }
    if (Peek().Kind == tkIdentifier) Next();
    ExpectWord(w.Semicolon);
}

// Sorts statements by their first tokens. "u1 : and2 port map (...)" has the label u1 and the
// target and2, a declared component, so it is an instance; "q <= d;" has no colon, so q itself is
// the target; "l1 : q <= d;" has both and is an assignment to q. Whatever fits none of these is
// stepped over token by token.
void TVHDLParser::ParseStatements(TEntity& Entity) {
    const TWords& w = Words();
    for (;;) {
        TPeek p = Peek();
        if (p.Kind == tkEof || p.Id == w.End) return;
        const bool keyword = p.Id == w.Attribute || p.Id == w.Block || p.Id == w.Component ||
                             p.Id == w.Configuration || p.Id == w.Entity || p.Id == w.Process;
        if (p.Kind != tkIdentifier && !keyword) {
            Next();
            continue;
        }
        QString label;
        bool hasLabel = false;
        if (p.Kind == tkIdentifier) {
            Next();
            label = Text();
            if (PeekIs(w.Colon)) {
                Next();
                hasLabel = true;
                // The token after the colon decides the kind of a labelled statement, so the tests
                // below have to see it and not the label.
                p = Peek();
            }
        }
        if (p.Id == w.Process || p.Id == w.Block) {
            SkipBlock(p.Id);
            continue;
        }
        if (p.Id == w.Component) {
            Next();
            SyntaxError(QStringLiteral("Component keyword not supported in component instances"));
        }
        if (p.Id == w.Entity) {
            Next();
            SyntaxError(QStringLiteral("Entity Instances Not Supported"));
        }
        if (p.Id == w.Configuration) {
            Next();
            SyntaxError(QStringLiteral("Configurations Not Supported"));
        }
        if (p.Id == w.Attribute && !hasLabel && label.isEmpty()) {
            ParseAttribute(Entity);
            continue;
        }
        QString target = label;
        if (hasLabel) {
            // A labelled statement that starts with neither a handled keyword nor a name is left
            // to the skipping at the top of the loop.
            if (p.Kind != tkIdentifier) continue;
            Next();
            target = Text();
            if (Entity.FindDeclaration(target)) {
                ParseInstance(Entity, label, target);
                continue;
            }
        }
        if (PeekIs(w.LessEq)) ParseAssignment(Entity, target);
    }
}

void TVHDLParser::ParseInstance(TEntity& Entity, const QString& Label, const QString& TypeName) {
    const TWords& w = Words();
    if (FStatusWanted) SetStatusBarState(3, QStringLiteral("Component Instance : ") + Label);
    auto instance = std::make_unique<TComponentInstance>(this);
    // Stored in capitals because the search for the insertion place below compares labels exactly.
    // FindInstance ignores case, so any spelling still finds it.
    instance->Label = Label.toUpper();
    instance->TypeName = TypeName;
    instance->Owner = &Entity;
    instance->Declaration = Entity.FindDeclaration(TypeName);
    if (!instance->Declaration)
        SyntaxError(QStringLiteral("Component Type ") + TypeName + QStringLiteral(" Not Found"));
    if (FLogWanted)
        WriteLogLine(QStringLiteral("Component Instance:") + Label + QStringLiteral(" Type:") +
                     instance->Declaration->Name);
    // "generic map (...)" then "port map (...)", each optional.
    const auto maps = [&](int32_t Word, int32_t Kind) {
        if (!PeekIs(Word)) return;
        Next();
        ExpectWord(w.Map);
        ExpectWord(w.LParen);
        ParseAssociationList(Entity, *instance, Kind);
        ExpectWord(w.RParen);
    };
    try {
        maps(w.Generic, eElement_GenericMap);
        maps(w.Port, eElement_PortMap);
        ExpectWord(w.Semicolon);
    } catch (...) {
        // The instance is not kept: the signals and ports must not point at its elements.
        Disconnect(*instance);
        throw;
    }
    const QString key = instance->Label;
    // Instances stay sorted by label, and one with a label already in use goes after the earlier
    // one.
    auto at = std::upper_bound(Entity.Instances.begin(), Entity.Instances.end(), key,
                               [](const QString& k, const auto& e) { return k < e->Label; });
    Entity.Instances.insert(at, std::move(instance));
}

// Undoes the links ParseAssociationList made from signals and ports to this instance's elements.
// It has to run before the instance is destroyed, or those lists would hold dangling pointers.
void TVHDLParser::Disconnect(TComponentInstance& Instance) {
    for (auto* maps : {&Instance.GenericMaps, &Instance.PortMaps})
        for (const auto& entry : *maps) {
            const auto* element = entry.second.get();
            // Actuals are only ever the entity's signals and ports.
            auto* actual = static_cast<TVHDLConnectable*>(element->Actual);
            if (!actual) continue;
            // Compares element addresses and not names, because positional associations all carry
            // the same empty key.
            std::erase_if(actual->Associations, [element](const auto& a) { return a.second == element; });
        }
}

void TVHDLParser::ParseAssociationList(TEntity& Entity, TComponentInstance& Instance, int32_t Kind) {
    const TWords& w = Words();
    const TComponentDeclaration& declaration = *Instance.Declaration;
    // Only an error names the instance.
    const auto where = [&] {
        return QStringLiteral(" in Component Instance ") + Instance.Label + u'(' + Instance.TypeName + u')';
    };
    auto slice = [&](QString& left, QString& right, int32_t& direction) {
        if (!PeekIs(w.LParen)) return;
        Next();
        ReadBounds(left, right, direction, w.To);
        ExpectWord(w.RParen);
    };
    // The counter runs over all associations, named ones included, so it is the place a positional
    // one stands for.
    for (int32_t i = 0;; ++i) {
        auto element = std::make_unique<TAssociationElement>(this, Kind);
        element->Instance = &Instance;
        // Whether this name is the pin or the signal is known only once "=>" has been looked for,
        // so name and slice are read into locals first and assigned afterwards.
        QString name = ExpectIdentifierOrConstant();
        QString left, right;
        int32_t direction = -1;
        slice(left, right, direction);
        if (PeekIs(w.Arrow)) {
            // An unknown pin is reported at its own name.
            if (Kind == eElement_PortMap && !declaration.FindPort(name))
                SyntaxError(QStringLiteral("Unrecognized Pin ") + name + where());
            Next();
            element->FormalName = name;
            element->FormalLeft = left, element->FormalRight = right, element->FormalDirection = direction;
            element->ActualName = ExpectIdentifierOrConstant();
            slice(element->ActualLeft, element->ActualRight, element->ActualDirection);
        } else {
            element->ActualName = name;
            element->ActualLeft = left, element->ActualRight = right, element->ActualDirection = direction;
        }
        // Generic maps resolve against the declaration's generics, port maps against its ports.
        if (Kind == eElement_PortMap) {
            if (!element->FormalName.isEmpty()) {
                element->FormalPort = declaration.FindPort(element->FormalName);
                if (!element->FormalPort)
                    SyntaxError(QStringLiteral("Unrecognized Pin ") + element->FormalName + where());
            } else {
                // The ports are sorted by name, so the place in the map is matched with the
                // declaration Index and not with the place in the list. More actuals than ports
                // leave FormalPort null, which is the error below.
                for (const auto& port : declaration.Ports)
                    if (port->Index == i) element->FormalPort = port.get();
                if (!element->FormalPort)
                    SyntaxError(QStringLiteral("Out of Range Port Map: ") + element->ActualName + where());
            }
        } else if (!element->FormalName.isEmpty()) {
            // Unlike a pin, a generic that is not found raises no error: FormalPort just stays
            // null.
            element->FormalPort = declaration.FindGeneric(element->FormalName);
        } else {
            for (const auto& generic : declaration.Generics)
                if (generic->Index == i) element->FormalPort = generic.get();
        }
        // Signals are tried before ports, so a signal hides a port of the same name. For a literal
        // or "open" both searches fail and no link is made.
        TVHDLConnectable* actual = Entity.FindSignal(element->ActualName);
        if (!actual) actual = Entity.FindPort(element->ActualName);
        // Owned by the instance before anything points at it.
        TAssociationElement* added = element.get();
        InsertAssociation(Kind == eElement_PortMap ? Instance.PortMaps : Instance.GenericMaps,
                          std::move(element));
        if (actual) {
            // Actual is set before the link back is added, because Disconnect finds the links to
            // remove by way of Actual.
            added->Actual = actual;
            actual->Associations.emplace_back(added->FormalName.toUpper(), added);
        }
        if (FLogWanted) WriteLogLine(QStringLiteral("Adding AssociationElement:") + added->Description());
        if (!PeekIs(w.Comma)) break;
        Next();
    }
}

// Checks the target and writes what it recognises to the log; the entity is not changed. The
// closing semicolon is left as the look-ahead, and ParseStatements steps over it.
void TVHDLParser::ParseAssignment(TEntity& Entity, const QString& Target) {
    const TWords& w = Words();
    TInterfaceElement* signal = Entity.FindSignal(Target);
    TInterfaceElement* port = signal ? nullptr : Entity.FindPort(Target);
    if (!signal && !port) SyntaxError(QStringLiteral("Unrecognized Assignment ") + Target);
    Next(); // "<="
    const QString expression = CollectUpTo({w.Semicolon}, true).trimmed();
    TInterfaceElement* target = signal ? signal : port;
    if (port && FLogWanted)
        WriteLogLine(QStringLiteral("Found PortAssignment:") + port->Description() + QStringLiteral(" <= ") +
                     expression);
    const QString prefix =
        signal ? QStringLiteral("SignalConnectedToPort") : QStringLiteral("PortConnectedToSignal");
    auto source = [&](const QString& name) -> TInterfaceElement* {
        if (TInterfaceElement* s = Entity.FindSignal(name)) return s;
        return Entity.FindPort(name);
    };
    if (TInterfaceElement* rhs = source(expression)) {
        if (FLogWanted)
            WriteLogLine(prefix + u':' + target->Description() + QStringLiteral(" To ") + rhs->Description());
        return;
    }
    const qsizetype open = expression.indexOf(u'(');
    // The parenthesis must not be the first character, since a name has to stand before it.
    // "data(7 downto 0)" is collected as "data ( 7 downto 0 )", hence the trimming of the name and
    // of the bounds.
    if (open > 0 && expression.endsWith(u')')) {
        TInterfaceElement* rhs = source(expression.left(open).trimmed());
        const QString sliceText = expression.mid(open + 1, expression.size() - open - 2);
        // The word boundaries keep a bound such as "total" in one piece and "downto" from being
        // cut at its "to". A single index, as in "data(3)", gives one piece and is not taken for a
        // slice.
        const QRegularExpression split(QStringLiteral("\\b(DOWNTO|TO)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        const QStringList bounds = sliceText.split(split);
        if (rhs && bounds.size() == 2) {
            if (FLogWanted)
                WriteLogLine(prefix + QStringLiteral("Slice:") + target->Description() +
                             QStringLiteral(" To ") + rhs->Description() + u'[' + bounds[0].trimmed() +
                             QStringLiteral("..") + bounds[1].trimmed() + u']');
            return;
        }
        if (port) {
            if (FLogWanted)
                WriteLogLine(QStringLiteral("Unrecognized slice ") + sliceText +
                             QStringLiteral(" assigned to port ") + Target);
            return;
        }
    }
    if (FLogWanted)
        WriteLogLine(
            QStringLiteral("Unrecognized expression ") + expression +
            (signal ? QStringLiteral(" assigned to signal ") : QStringLiteral(" assigned to port ")) +
            Target);
}

} // namespace chainwarden
