#include "rtl/script/DCParser.h"

#include <algorithm>
#include <cstring>

namespace {

const char cEmptyText[1] = {0};

inline char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

uint32_t ResWordHash(const char* text, ptrdiff_t length) {
    uint32_t h = static_cast<uint32_t>(length - 1);
    for (ptrdiff_t i = 0; i < length; ++i)
        h = (h ^ static_cast<uint8_t>(FoldAscii(text[i]))) * 2u;
    return (h >> 1) & 255u;
}

// upper holds the word's capitals.
bool SameIgnoringAsciiCase(const char* a, ptrdiff_t length, const std::string& upper) {
    if (static_cast<size_t>(length) != upper.size()) return false;
    for (ptrdiff_t i = 0; i < length; ++i)
        if (FoldAscii(a[i]) != upper[i]) return false;
    return true;
}

// %s, %S and %d each take the next argument once; the arguments are never read as format.
QString FormatArgs(const QString& fmt, std::initializer_list<QVariant> args) {
    QString result;
    auto next = args.begin();
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == u'%' && i + 1 < fmt.size()) {
            const QChar f = fmt[i + 1];
            if (f == u'%') {
                result.append(u'%');
                ++i;
                continue;
            }
            if (f == u's' || f == u'S' || f == u'd') {
                if (next != args.end()) result.append((next++)->toString());
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

} // namespace

const std::array<bool, 256> TCustomDCParser::cIdentChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    return t;
}();

int32_t TCustomDCParser::Utf16Units(const char* from, const char* to) {
    int32_t units = 0;
    for (const char* p = from; p < to; ++p) {
        const uint8_t b = static_cast<uint8_t>(*p);
        if ((b & 0xC0) != 0x80) ++units;
        if (b >= 0xF0) ++units;
    }
    return units;
}

TCustomDCParser::TCustomDCParser()
    : FTextBegin(cEmptyText)
    , FTextEnd(cEmptyText)
    , FTokenStart(cEmptyText)
    , FScanPos(cEmptyText)
    , FLineStart(cEmptyText) {
    static const auto cNoWords = std::make_shared<const TResWordBuckets>();
    FBuckets = cNoWords;
    FWordList.OnChange = [this] { WordListChanged(); };
}

TCustomDCParser::~TCustomDCParser() = default;

void TCustomDCParser::SetSource(const char* p) {
    if (p == FScanPos) return;
    if (p >= FTextBegin && p <= FTextEnd) {
        SetSource(p, FTextEnd);
    } else {
        FTextBegin = p;
        SetSource(p, p + std::strlen(p));
    }
}

void TCustomDCParser::SetSource(const char* begin, const char* end) {
    if (begin == FScanPos && end == FTextEnd) return;
    if (begin < FTextBegin || begin > FTextEnd || end != FTextEnd) FTextBegin = begin;
    FTextEnd = end;
    FScanPos = FLineStart = FTokenStart = begin;
    FColumnLine = nullptr;
    FToken = tkNone;
}

int32_t TCustomDCParser::ScanToken() {
    static const TCharTable cNoRoutines{};
    for (;;) {
        const TCharTable& table =
            FLexState >= 0 && FLexState < static_cast<int32_t>(FCharTables.size()) && FCharTables[FLexState]
                ? *FCharTables[FLexState]
                : cNoRoutines;
        // Characters without a routine (blanks, control characters) are skipped here in
        // one tight loop; the state cannot change while nothing is scanned.
        const char* p = FScanPos;
        TScanRoutine routine;
        while (!(routine = table[static_cast<uint8_t>(*p)])) {
            if (*p == 0 && p >= FTextEnd) {
                FScanPos = FTokenStart = p;
                FToken = tkEof;
                return tkEof;
            }
            ++p;
        }
        FScanPos = FTokenStart = p;
        const int32_t kind = (this->*routine)();
        if (kind != tkNone) {
            FToken = kind;
            return kind;
        }
    }
}

char TCustomDCParser::PlainSymbolAhead() const {
    if (FLexState < 0 || FLexState >= static_cast<int32_t>(FCharTables.size()) || !FCharTables[FLexState])
        return 0;
    const TCharTable& table = *FCharTables[FLexState];
    // The same skip as ScanToken's.
    const char* p = FScanPos;
    while (!table[static_cast<uint8_t>(*p)]) {
        if (*p == 0 && p >= FTextEnd) return 0;
        ++p;
    }
    const auto c = static_cast<uint8_t>(*p);
    return c < 0x80 && table[c] == &TCustomDCParser::ScanSymbol ? static_cast<char>(c) : 0;
}

int32_t TCustomDCParser::NextToken() {
    return ScanToken();
}

int32_t TCustomDCParser::NextSignificantToken() {
    int32_t kind;
    do
        kind = NextToken();
    while (kind == tkComment);
    return kind;
}

QString TCustomDCParser::NextTokenString() {
    NextSignificantToken();
    return GetTokenString();
}

QString TCustomDCParser::NextTokenText() {
    NextToken();
    return GetTokenString();
}

QString TCustomDCParser::PeekTokenString() {
    SaveToken();
    QString s = NextTokenText();
    RestoreSavedTokens();
    return s;
}

QString TCustomDCParser::PeekSignificantTokenString() {
    SaveToken();
    QString s = NextTokenString();
    RestoreSavedTokens();
    return s;
}

bool TCustomDCParser::PeekSymbol(char c) {
    SaveToken();
    NextToken();
    const bool result = TokenIsSymbol(c);
    RestoreSavedTokens();
    return result;
}

bool TCustomDCParser::SkipToResWord(int32_t id) {
    for (;;) {
        const int32_t kind = NextToken();
        if (kind == tkEof) return false;
        if (TokenIsResWord(id)) return true;
    }
}

QString TCustomDCParser::GetTokenString() {
    return QString::fromUtf8(FTokenStart, FScanPos - FTokenStart);
}

int32_t TCustomDCParser::ColumnOf(const char* p) {
    if (p <= FLineStart) return 0;
    if (FColumnLine != FLineStart || p < FColumnAt) {
        FColumnLine = FLineStart;
        FColumnAt = FLineStart;
        FColumnUnits = 0;
    }
    FColumnUnits += Utf16Units(FColumnAt, p);
    FColumnAt = p;
    return FColumnUnits;
}

int32_t TCustomDCParser::TokenLinePos() {
    return ColumnOf(FTokenStart);
}
int32_t TCustomDCParser::SourceLinePos() {
    return ColumnOf(FScanPos);
}

void TCustomDCParser::GetTokenPos(int32_t& x, int32_t& y) {
    x = TokenLinePos() + 1;
    y = FLineIndex + 1;
}

void TCustomDCParser::SaveState(TTokenData& d) {
    d.Token = FToken;
    d.LexState = FLexState;
    d.LineIndex = FLineIndex;
    d.ScanOffset = FScanPos - FLineStart;
    d.TokenOffset = FTokenStart - FLineStart;
    d.SkipMask = FSkipMask;
    d.CondLevel = FCondLevel;
    d.ResWordID = FResWordID;
    d.LineStart = FLineStart;
    d.TextBegin = FTextBegin;
    d.TextEnd = FTextEnd;
}

void TCustomDCParser::RestoreState(const TTokenData& d) {
    if (d.LineIndex == FLineIndex && d.LineStart == FLineStart && d.TextBegin == FTextBegin &&
        d.TextEnd == FTextEnd) {
        // Back on the line held: nothing to reload (a look-ahead within one line).
        FCondLevel = d.CondLevel;
        FSkipMask = d.SkipMask;
        FScanPos = FLineStart + d.ScanOffset;
        FTokenStart = FLineStart + d.TokenOffset;
        FToken = d.Token;
        FLexState = d.LexState;
        FResWordID = d.ResWordID;
        return;
    }
    FCondLevel = d.CondLevel;
    FSkipMask = d.SkipMask;
    FLineIndex = d.LineIndex;
    FTextBegin = d.TextBegin;
    FTextEnd = d.TextEnd;
    FScanPos = FTokenStart = FLineStart = d.LineStart;
    // The column cache stays: it is keyed by the line's start, and whatever puts other text
    // at a line start (SetSource, a line load) empties it.
    LineChanged();
    FScanPos = FLineStart + d.ScanOffset;
    FTokenStart = FLineStart + d.TokenOffset;
    FToken = d.Token;
    FLexState = d.LexState;
    FResWordID = d.ResWordID;
}

int32_t TCustomDCParser::SaveToken() {
    auto d = CreateTokenData();
    SaveState(*d);
    d->IncludeMarker = 0;
    FTokenStack.push_back(std::move(d));
    return static_cast<int32_t>(FTokenStack.size()) - 1;
}

TTokenData& TCustomDCParser::PushIncludeMarker() {
    auto d = CreateTokenData();
    SaveState(*d);
    d->IncludeMarker = 1;
    FTokenStack.push_back(std::move(d));
    return *FTokenStack.back();
}

uint8_t TCustomDCParser::PopTokenData() {
    if (FTokenStack.empty()) Error(QStringLiteral("Token list is empty"));
    TTokenData& top = *FTokenStack.back();
    top.Undo(*this);
    RestoreState(top);
    const uint8_t marker = top.IncludeMarker;
    FTokenStack.pop_back();
    return marker;
}

int32_t TCustomDCParser::RestoreSavedTokens() {
    while (PopTokenData() != 0) {}
    return FToken;
}

void TCustomDCParser::Error(const QString& msg) {
    ErrorFmt(msg, {QString()});
}

void TCustomDCParser::ErrorFmt(const QString& fmt, std::initializer_list<QVariant> args) {
    const int32_t line = FLineIndex + 1;
    const int32_t column = TokenLinePos() + 1;
    const QString message = FormatArgs(fmt, args) +
                            QStringLiteral(" at Line:%1, Char:%2. ").arg(line).arg(column) +
                            GetErrorContext();
    throw EDCParserError(message, CurrentFileName(), line, column);
}

QByteArray TCustomDCParser::CharRange(int lo, int hi) {
    QByteArray chars;
    for (int c = lo; c <= hi; ++c)
        chars.append(static_cast<char>(c));
    return chars;
}

void TCustomDCParser::AddCharHandler(const QByteArray& chars, TScanRoutine routine) {
    AddStateCharHandler({0}, chars, routine);
}

void TCustomDCParser::AddStateCharHandler(std::initializer_list<int32_t> states, const QByteArray& chars,
                                          TScanRoutine routine) {
    for (int32_t state : states) {
        if (state < 0) continue;
        if (state >= static_cast<int32_t>(FCharTables.size())) FCharTables.resize(state + 1);
        std::shared_ptr<TCharTable>& table = FCharTables[state];
        if (!table)
            table = std::make_shared<TCharTable>(TCharTable{});
        else if (table.use_count() > 1)
            table = std::make_shared<TCharTable>(*table);
        for (char c : chars)
            (*FCharTables[state])[static_cast<uint8_t>(c)] = routine;
    }
}

void TCustomDCParser::AddLineBreakHandlers(int32_t state) {
    AddStateCharHandler({state}, QByteArray("\r\n"), &TCustomDCParser::ScanLineBreak);
}

void TCustomDCParser::InitCharTables() {
    AddCharHandler(CharRange('!', 255), &TCustomDCParser::ScanSymbol);
    AddLineBreakHandlers(0);
}

void TCustomDCParser::SetWords(std::initializer_list<const char*> words) {
    FPendingWords = nullptr;
    FWordList.BeginUpdate();
    FWordList.Clear();
    intptr_t id = 0;
    for (const char* w : words)
        FWordList.AddObject(QString::fromLatin1(w), TStringList::IntToObject(id++));
    FWordList.EndUpdate();
}

void TCustomDCParser::WordListChanged() {
    if (FAdoptingTables) return;
    UpdateResWords();
    FNotifiers.Notify(this, nullptr, cParserChanged);
}

void TCustomDCParser::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    UpdateResWords();
    FNotifiers.Notify(this, nullptr, cParserChanged);
}

void TCustomDCParser::UpdateResWords() {
    TakePendingWords();
    TStringList sortedWords;
    sortedWords.SetSorted(true);
    sortedWords.SetDuplicates(dupIgnore);
    for (int i = FWordList.Count() - 1; i >= 0; --i) {
        const QString word = FWordList[i].trimmed();
        if (!word.isEmpty()) sortedWords.AddObject(word, FWordList.Objects(i));
    }
    auto buckets = std::make_shared<TResWordBuckets>();
    for (int i = 0; i < sortedWords.Count(); ++i) {
        const std::string word = sortedWords[i].toStdString();
        std::string upper = word;
        for (char& c : upper)
            c = FoldAscii(c);
        const auto id = static_cast<int32_t>(TStringList::ObjectToInt(sortedWords.Objects(i)));
        (*buckets)[ResWordHash(word.data(), static_cast<ptrdiff_t>(word.size()))].push_back(
            {upper, word, id});
    }
    FBuckets = std::move(buckets);
}

void TCustomDCParser::AdoptTables(const TSharedTables& tables) {
    FAdoptingTables = true;
    FWordList.Clear();
    FAdoptingTables = false;
    FPendingWords = tables.Words;
    FBuckets = tables.Buckets;
    FCharTables = tables.CharTables;
}

void TCustomDCParser::TakePendingWords() {
    if (!FPendingWords) return;
    const std::shared_ptr<const TStringList> words = std::move(FPendingWords);
    FAdoptingTables = true;
    FWordList = *words;
    FAdoptingTables = false;
}

TStringList& TCustomDCParser::WordList() {
    TakePendingWords();
    return FWordList;
}

bool TCustomDCParser::LookupResWord(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return LookupResWord(bytes.constData(), bytes.size());
}

bool TCustomDCParser::LookupResWord(const char* text, ptrdiff_t length) {
    for (const TResWord& entry : (*FBuckets)[ResWordHash(text, length)]) {
        if (!SameIgnoringAsciiCase(text, length, entry.Upper)) continue;
        FResWordID = entry.ID;
        return !FCaseSensitive || std::memcmp(text, entry.Word.data(), length) == 0;
    }
    return false;
}

double TCustomDCParser::StrToFloatDot(const QString& text) {
    bool ok = false;
    // QByteArray's conversion always reads "." as the separator, whatever the locale.
    const double value = text.trimmed().toLatin1().toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

int32_t TCustomDCParser::ColorizeLine(const QString& line, int32_t state, QByteArray& colorData) {
    if (line.isEmpty() || colorData.isEmpty()) return state;
    // The scan pointers point into this copy; they are reset to the empty text before it goes.
    const QByteArray bytes = line.toUtf8();
    FLexState = state;
    FScanPos = nullptr;
    SetSource(bytes.constData(), bytes.constData() + bytes.size());
    colorData.resize(line.size());
    const char* mappedByte = FTextBegin;
    int32_t mappedUnit = 0;
    while (ScanToken() != tkEof) {
        mappedUnit += Utf16Units(mappedByte, FTokenStart);
        const int32_t length = Utf16Units(FTokenStart, FScanPos);
        mappedByte = FScanPos;
        const int32_t start = mappedUnit;
        mappedUnit += length;
        if (start + length > colorData.size()) break;
        if (OnGetColorData) {
            QByteArray data;
            DoGetColorData(FToken, QString::fromUtf8(FTokenStart, FScanPos - FTokenStart), data);
            std::memcpy(colorData.data() + start, data.constData(), std::min<qsizetype>(data.size(), length));
        } else {
            std::memset(colorData.data() + start, FToken, length);
        }
    }
    FTextBegin = FTextEnd = FScanPos = FTokenStart = FLineStart = cEmptyText;
    return FLexState;
}

void TCustomDCParser::DoGetColorData(int32_t token, const QString& tokenStr, QByteArray& colorData) {
    colorData = QByteArray(tokenStr.size(), static_cast<char>(token));
    if (OnGetColorData) OnGetColorData(this, token, tokenStr, colorData);
    if (colorData.size() > tokenStr.size())
        colorData.truncate(tokenStr.size());
    else if (colorData.size() < tokenStr.size())
        colorData.append(QByteArray(tokenStr.size() - colorData.size(), static_cast<char>(token)));
}

// ---- Standard scanning routines ----

bool TCustomDCParser::SkipToChar(char c) {
    while (*FScanPos != c && InLine(*FScanPos))
        ++FScanPos;
    return *FScanPos == c;
}

int32_t TCustomDCParser::ScanSymbol() {
    // A character outside ASCII is one symbol however many bytes its UTF-8 form takes; a
    // byte that starts no valid sequence is a symbol alone.
    const uint8_t lead = static_cast<uint8_t>(*FScanPos++);
    const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    if (lead >= 0xF5) return tkSymbol;
    for (int i = 0; i < more; ++i)
        if ((static_cast<uint8_t>(FScanPos[i]) & 0xC0) != 0x80) return tkSymbol;
    FScanPos += more;
    return tkSymbol;
}

int32_t TCustomDCParser::ScanLineBreak() {
    const char other = *FScanPos == '\r' ? '\n' : '\r';
    ++FScanPos;
    if (*FScanPos == other) ++FScanPos;
    ++FLineIndex;
    FLineStart = FScanPos;
    return tkNone;
}

int32_t TCustomDCParser::ScanIdentifier() {
    ++FScanPos;
    while (IsIdentChar(*FScanPos))
        ++FScanPos;
    return LookupResWord(FTokenStart, FScanPos - FTokenStart) ? tkResWord : tkIdentifier;
}

int32_t TCustomDCParser::ScanNumber() {
    bool real = false;
    while (IsDigit(*FScanPos))
        ++FScanPos;
    if (*FScanPos == '.' && IsDigit(FScanPos[1])) {
        real = true;
        ++FScanPos;
        while (IsDigit(*FScanPos))
            ++FScanPos;
    }
    if (*FScanPos == 'E' || *FScanPos == 'e') {
        real = true;
        ++FScanPos;
        if (*FScanPos == '+' || *FScanPos == '-') ++FScanPos;
        while (IsDigit(*FScanPos))
            ++FScanPos;
    }
    return real ? tkReal : tkInteger;
}

int32_t TCustomDCParser::ScanHexNumber() {
    ++FScanPos;
    while (IsHexDigit(*FScanPos))
        ++FScanPos;
    return tkInteger;
}

int32_t TCustomDCParser::ScanCNumber() {
    if (FScanPos[1] != 'x') return ScanNumber();
    if (!IsHexDigit(FScanPos[2])) {
        ++FScanPos;
        return tkSymbol;
    }
    FScanPos += 2;
    while (IsHexDigit(*FScanPos))
        ++FScanPos;
    return tkInteger;
}

int32_t TCustomDCParser::ScanQuotedString(char q) {
    ++FScanPos;
    for (;;) {
        while (*FScanPos != q && InLine(*FScanPos))
            ++FScanPos;
        if (*FScanPos != q) {
            FUnterminated = true;
            return tkString;
        }
        ++FScanPos;
        if (*FScanPos != q) break;
        ++FScanPos;
    }
    FUnterminated = false;
    return tkString;
}

int32_t TCustomDCParser::ScanApostropheString() {
    return ScanCharCode();
}

int32_t TCustomDCParser::ScanDoubleQuotedString() {
    return ScanQuotedString('"');
}

int32_t TCustomDCParser::ScanCharCode() {
    // Quoted parts and #codes alternate in one literal ('a'#13#10'b'); a loop, so a long run
    // of them cannot exhaust the stack.
    for (;;) {
        if (*FScanPos == '\'') {
            ScanQuotedString('\'');
            if (FUnterminated) return tkString;
        } else if (*FScanPos == '#') {
            ++FScanPos;
            if (*FScanPos == '$') {
                ++FScanPos;
                while (IsHexDigit(*FScanPos))
                    ++FScanPos;
            } else {
                while (IsDigit(*FScanPos))
                    ++FScanPos;
            }
        } else {
            return tkString;
        }
    }
}

int32_t TCustomDCParser::ScanEscapedString() {
    const char q = *FScanPos++;
    while (InLine(*FScanPos)) {
        if (*FScanPos == '\\') {
            ++FScanPos;
            if (InLine(*FScanPos)) ++FScanPos;
        } else if (*FScanPos == q) {
            ++FScanPos;
            FUnterminated = false;
            return tkString;
        } else {
            ++FScanPos;
        }
    }
    FUnterminated = true;
    return tkString;
}

int32_t TCustomDCParser::SkipToLineEnd() {
    while (InLine(*FScanPos))
        ++FScanPos;
    return tkComment;
}

int32_t TCustomDCParser::ScanStarCommentRest(char closer) {
    for (;;) {
        if (!SkipToChar('*')) {
            FLexState = 2;
            return tkComment;
        }
        ++FScanPos;
        if (*FScanPos == closer) {
            ++FScanPos;
            FLexState = 0;
            return tkComment;
        }
    }
}

int32_t TCustomDCParser::ScanParenCommentRest() {
    return ScanStarCommentRest(')');
}
int32_t TCustomDCParser::ScanCCommentRest() {
    return ScanStarCommentRest('/');
}

int32_t TCustomDCParser::ScanBraceComment() {
    if (SkipToChar('}')) {
        ++FScanPos;
        FLexState = 0;
    } else {
        FLexState = 1;
    }
    return tkComment;
}

int32_t TCustomDCParser::ScanParen() {
    ++FScanPos;
    if (*FScanPos != '*') return tkSymbol;
    ++FScanPos;
    return ScanParenCommentRest();
}

int32_t TCustomDCParser::ScanSlashComment() {
    ++FScanPos;
    if (*FScanPos != '/') return tkSymbol;
    return SkipToLineEnd();
}

int32_t TCustomDCParser::ScanCSlash() {
    int32_t kind;
    ++FScanPos;
    if (*FScanPos == '*') {
        ++FScanPos;
        kind = ScanCCommentRest();
    } else if (*FScanPos == '/') {
        kind = SkipToLineEnd();
    } else {
        kind = tkSymbol;
    }
    if (FLexState == 10) FLexState = 0;
    return kind;
}

int32_t TCustomDCParser::ScanPreprocessorLine() {
    ++FScanPos;
    FLexState = 0;
    while (InLine(*FScanPos)) {
        if (*FScanPos == '/' && (FScanPos[1] == '*' || FScanPos[1] == '/')) break;
        if (*FScanPos == '\\' && !InLine(FScanPos[1])) {
            ++FScanPos;
            FLexState = 10;
            break;
        }
        ++FScanPos;
    }
    return tkPreprocessor;
}

// ---- TStringsParser ----

void TStringsParser::SetStrings(const TStringList* strings) {
    if (strings == FStrings) return;
    FStrings = strings;
    Reset();
}

void TStringsParser::Reset() {
    FLineIndex = 0;
    FLexState = 0;
    FLoadedLine = -1;
    FPreviousLine = -1;
    if (FStrings) LoadLine();
    FToken = tkNone;
}

void TStringsParser::CheckStrings() {
    if (!FStrings) Error(QStringLiteral("Strings are not specified"));
}

void TStringsParser::LoadLine() {
    // The line before is kept: a look-ahead across a line end goes back to it and forward
    // again, and each copy is converted once.
    FPreviousText.swap(FLineText);
    std::swap(FPreviousLine, FLoadedLine);
    if (FLoadedLine != FLineIndex || FLoadedLine < 0) {
        if (FLineIndex >= 0 && FLineIndex < FStrings->Count()) {
            // An ASCII line, by far the common case, is copied into the buffer it had.
            const QString& line = (*FStrings)[FLineIndex];
            const ushort* units = line.utf16();
            const qsizetype length = line.size();
            FLineText.resize(length);
            char* out = FLineText.data();
            qsizetype i = 0;
            for (; i < length && units[i] < 0x80; ++i)
                out[i] = char(units[i]);
            if (i < length) FLineText = line.toUtf8();
        } else {
            FLineText.clear();
        }
        FLoadedLine = FLineIndex;
    }
    FTextBegin = FLineStart = FScanPos = FTokenStart = FLineText.constData();
    FTextEnd = FTextBegin + FLineText.size();
    FToken = tkNone;
    ResetColumnCache();
}

void TStringsParser::SetLine(int32_t index) {
    CheckStrings();
    // Moved to by hand: the text may have changed since it was read.
    FLoadedLine = FPreviousLine = -1;
    FLineIndex = index;
    LoadLine();
}

void TStringsParser::LineChanged() {
    CheckStrings();
    if (FLoadedLine != FLineIndex) {
        LoadLine();
        return;
    }
    // The same line: the saved pointers still point into the copy held.
    FTextBegin = FLineStart = FLineText.constData();
    FTextEnd = FTextBegin + FLineText.size();
}

int32_t TStringsParser::NextToken() {
    CheckStrings();
    for (;;) {
        const int32_t kind = ScanToken();
        if (kind != tkEof) return kind;
        if (FLineIndex >= FStrings->Count()) return tkEof;
        ++FLineIndex;
        LineChanged();
        if (EndOfLineTokens && FLexState == 0) {
            FToken = tkEndOfLine;
            return tkEndOfLine;
        }
    }
}
