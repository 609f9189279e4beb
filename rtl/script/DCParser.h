// The table-driven tokenizer that every reader of source text shares. A language is a set
// of character tables, one per lexer state, mapping each byte to a scanning routine, plus
// a list of reserved words. Lexer states carry comments and strings from line to line, so
// a line can be coloured alone when the state at its start is known.
//
// Text is read as bytes (UTF-8 for text that came from a QString or a file). The engine
// always knows where the text ends: a NUL before the end is skipped like any other control
// character, and no routine reads past the NUL that ends every text. Columns that callers
// see (TokenLinePos, GetTokenPos, error positions) count UTF-16 units of the line, as a
// QString of that line would.
//
// Token kinds:
//   -1 none yet    0 end of text    1 string literal   2 comment (and compiler directive)
//    3 identifier  4 integer        5 real number      6 reserved word (see ResWordID)
//    7 one-character symbol         8 preprocessor line 9 asm text  10 HTML tag
//   11 HTML attribute name          12 end of line (strings parser, when asked for)
//
// Lexer states: 0 normal; 1 brace comment; 2 star or HTML comment; 3 HTML tag; 4 asm
// block; 5, 6, 7 brace, line and star comment in an asm block; 8, 9 Python triple-quoted
// string ('''/"""); 10 continued preprocessor line; 11 Perl here-document.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/script/DCSystem.h"

enum TTokenKind : int32_t {
    tkNone = -1,
    tkEof = 0,
    tkString = 1,
    tkComment = 2,
    tkIdentifier = 3,
    tkInteger = 4,
    tkReal = 5,
    tkResWord = 6,
    tkSymbol = 7,
    tkPreprocessor = 8,
    tkAsm = 9,
    tkHtmlTag = 10,
    tkHtmlAttribute = 11,
    tkEndOfLine = 12,
};

// A parser error: the message carries " at Line:%d, Char:%d. " and the parser's context;
// the position is also given apart, 1-based, with the file when the parser reads one.
class EDCParserError : public Exception {
public:
    EDCParserError(const QString& message, QString fileName, int32_t line, int32_t column)
        : Exception(message)
        , FFileName(std::move(fileName))
        , FLine(line)
        , FColumn(column) {}
    const QString& FileName() const { return FFileName; }
    int32_t Line() const { return FLine; }
    int32_t Column() const { return FColumn; }

private:
    QString FFileName;
    int32_t FLine;
    int32_t FColumn;
};

class TCustomDCParser;

// One saved tokenizer state. Positions are offsets from the line start, so a strings
// parser that reloads its line finds the same place in the new copy.
class TTokenData {
public:
    virtual ~TTokenData() = default;
    // Called just before the entry's state is restored.
    virtual void Undo(TCustomDCParser& parser) { (void)parser; }

    int32_t Token = tkNone;
    int32_t LexState = 0;
    int32_t LineIndex = 0;
    ptrdiff_t ScanOffset = 0;
    ptrdiff_t TokenOffset = 0;
    uint32_t SkipMask = 0;
    int32_t CondLevel = -1;
    int32_t ResWordID = 0;
    const char* LineStart = nullptr;
    // The text the state lies in, so a restore may return into another buffer.
    const char* TextBegin = nullptr;
    const char* TextEnd = nullptr;
    uint8_t IncludeMarker = 0;
};

// Notifier codes: 0 the words changed; the parser is being freed (listeners drop it).
inline constexpr int32_t cParserChanged = 0;
inline constexpr int32_t cParserFreed = 1;

// What an editor talks to.
class TSimpleParser {
public:
    TSimpleParser() = default;
    TSimpleParser(const TSimpleParser&) = delete;
    TSimpleParser& operator=(const TSimpleParser&) = delete;
    // Tells every listener, from the last to the first, with cParserFreed.
    virtual ~TSimpleParser() { FNotifiers.Notify(this, nullptr, cParserFreed); }

    virtual void SetLineIndex(int32_t index) { FLineIndex = index; }
    // Colours one line: ColorData gets one byte per UTF-16 unit of Line; answers the lexer
    // state at the line's end, to be passed with the next line.
    virtual int32_t ColorizeLine(const QString& line, int32_t state, QByteArray& colorData) = 0;
    // ColorData sized for Line, all zero.
    virtual void InitColorData(const QString& line, QByteArray& colorData) {
        colorData = QByteArray(line.size(), '\0');
    }

    TNotifierList& Notifiers() { return FNotifiers; }
    int32_t LineIndex() const { return FLineIndex; }

protected:
    TNotifierList FNotifiers;
    int32_t FLineIndex = 0;
};

class TCustomDCParser : public TSimpleParser {
public:
    // A scanning routine: entered with the scan position on the character that selected
    // it; consumes one token and answers its kind, or -1 when it produced nothing.
    using TScanRoutine = int32_t (TCustomDCParser::*)();
    using TGetColorDataEvent = std::function<void(TCustomDCParser* sender, int32_t token,
                                                  const QString& tokenStr, QByteArray& colorData)>;

    TCustomDCParser();
    ~TCustomDCParser() override;

    // Reads the NUL-terminated text at P. The caller keeps it alive; nothing is copied.
    void SetSource(const char* p);
    // Reads [begin, end); *end must be NUL.
    void SetSource(const char* begin, const char* end);

    virtual int32_t NextToken();
    int32_t NextSignificantToken();
    QString NextTokenString();
    QString NextTokenText();
    QString PeekTokenString();
    QString PeekSignificantTokenString();
    bool PeekSymbol(char c);
    bool Eof() const { return FToken == tkEof; }
    int32_t Token() const { return FToken; }
    bool TokenIsResWord(int32_t id) const { return FToken == tkResWord && FResWordID == id; }
    bool TokenIsSymbol(char c) const { return FToken == tkSymbol && *FTokenStart == c; }
    bool NextTokenIsResWord(int32_t id) { return NextToken(), TokenIsResWord(id); }
    bool NextTokenIsSymbol(char c) { return NextToken(), TokenIsSymbol(c); }
    // NextToken until the end or reserved word id; true when not at the end.
    bool SkipToResWord(int32_t id);

    // The current token's text; string literals of the module parser give their value.
    virtual QString GetTokenString();
    // The token's bytes, without conversion.
    QByteArray TokenBytes() const { return QByteArray(FTokenStart, FScanPos - FTokenStart); }
    // The token's bytes where they lie, valid until the scan moves on.
    QByteArrayView TokenView() const { return QByteArrayView(FTokenStart, FScanPos - FTokenStart); }
    // The one-character symbol the next token certainly is, seen without scanning: only
    // characters the scan skips stand before it, and it has no routine but the plain
    // symbol's. 0 when only a scan can tell (a name, a number, a comment, a directive, a
    // line break, the end of the text, a character outside ASCII).
    char PlainSymbolAhead() const;
    // 1-based column (X) and line (Y).
    virtual void GetTokenPos(int32_t& x, int32_t& y);
    // 0-based UTF-16 column of the token and of the scan position.
    int32_t TokenLinePos();
    int32_t SourceLinePos();
    int32_t ResWordID() const { return FResWordID; }
    int32_t LexState() const { return FLexState; }
    void SetLexState(int32_t state) { FLexState = state; }
    bool Unterminated() const { return FUnterminated; }

    // Pushes the current state; answers its index on the stack.
    int32_t SaveToken();
    // Pops entries until one that is not an include marker is popped; answers the
    // restored token kind. Raises "Token list is empty" on an empty stack.
    int32_t RestoreSavedTokens();
    int32_t SavedTokenCount() const { return static_cast<int32_t>(FTokenStack.size()); }

    [[noreturn]] void Error(const QString& msg);
    // Fmt takes %s, %S and %d, each replaced once by the next argument.
    [[noreturn]] void ErrorFmt(const QString& fmt, std::initializer_list<QVariant> args);

    void AddCharHandler(const QByteArray& chars, TScanRoutine routine);
    void AddStateCharHandler(std::initializer_list<int32_t> states, const QByteArray& chars,
                             TScanRoutine routine);
    void AddLineBreakHandlers(int32_t state);
    // Characters lo..hi inclusive, as a set for AddCharHandler.
    static QByteArray CharRange(int lo, int hi);

    bool LookupResWord(const QString& text);
    bool LookupResWord(const char* text, ptrdiff_t length);
    // A real literal with "." as decimal separator whatever the locale; EConvertError when
    // the text is no number.
    static double StrToFloatDot(const QString& text);

    // The reserved words in the language's order; each entry's object is its ID. Any
    // change rebuilds the lookup and tells the notifiers.
    TStringList& WordList();
    // Replaces the word list: entry i gets ID i.
    void SetWords(std::initializer_list<const char*> words);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    int32_t SpecialWordID() const { return FSpecialWordID; }

    int32_t ColorizeLine(const QString& line, int32_t state, QByteArray& colorData) override;
    virtual void DoGetColorData(int32_t token, const QString& tokenStr, QByteArray& colorData);
    TGetColorDataEvent OnGetColorData;

    uint32_t SkipMask() const { return FSkipMask; }
    int32_t CondLevel() const { return FCondLevel; }

    // Standard scanning routines, for the tables of a language.
    int32_t ScanSymbol();
    int32_t ScanLineBreak();
    int32_t ScanIdentifier();
    int32_t ScanNumber();
    int32_t ScanHexNumber();
    int32_t ScanCNumber();
    int32_t ScanQuotedString(char q);
    int32_t ScanApostropheString();
    int32_t ScanDoubleQuotedString();
    int32_t ScanCharCode();
    int32_t ScanEscapedString();
    int32_t SkipToLineEnd();
    int32_t ScanStarCommentRest(char closer);
    int32_t ScanParenCommentRest();
    int32_t ScanCCommentRest();
    int32_t ScanParen();
    int32_t ScanSlashComment();
    int32_t ScanCSlash();
    int32_t ScanPreprocessorLine();
    bool SkipToChar(char c);

    // DelphiScript tables, shared by the module, include and DelphiScript colouring
    // parsers: the words, state 0 to 2 and the asm states 4 to 7.
    void InitDelphiTables();
    int32_t ScanDelphiIdentifier();
    int32_t ScanAsmText();
    int32_t ScanAsmSlash();
    int32_t ScanAsmBraceComment();
    int32_t ScanAsmParen();
    int32_t ScanAsmParenComment();

protected:
    virtual QString GetErrorContext() { return QString(); }
    // The file the parser reads, for errors; empty when it reads no file.
    virtual QString CurrentFileName() { return QString(); }
    virtual void SetLine(int32_t index) { FLineIndex = index; }
    virtual void InitCharTables();
    virtual void LineChanged() {}
    virtual void RestoreState(const TTokenData& d);
    virtual void SaveState(TTokenData& d);
    virtual std::unique_ptr<TTokenData> CreateTokenData() { return std::make_unique<TTokenData>(); }
    virtual void UpdateResWords();
    virtual int32_t ScanBraceComment();

    int32_t ScanToken();
    // Pushes a state marked as the start of an included file.
    TTokenData& PushIncludeMarker();
    // Pops the top entry; answers its include marker.
    uint8_t PopTokenData();
    std::vector<std::unique_ptr<TTokenData>>& TokenStack() { return FTokenStack; }

    static bool InLine(char c) { return static_cast<uint8_t>(c) > 31 || c == '\t'; }
    static bool IsIdentChar(char c) { return cIdentChars[static_cast<uint8_t>(c)]; }
    static const std::array<bool, 256> cIdentChars;
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
    // UTF-16 units of the bytes [from, to) of valid UTF-8.
    static int32_t Utf16Units(const char* from, const char* to);
    // Call when the text under FLineStart was replaced.
    void ResetColumnCache() { FColumnLine = nullptr; }

    int32_t FSpecialWordID = -1;
    uint32_t FSkipMask = 0;
    int32_t FCondLevel = -1;
    int32_t FLexState = 0;
    bool FUnterminated = false;
    bool FCaseSensitive = false;
    const char* FTextBegin;
    const char* FTextEnd;
    const char* FTokenStart;
    const char* FScanPos;
    const char* FLineStart;
    int32_t FToken = tkNone;
    int32_t FResWordID = 0;

private:
    struct TResWord {
        std::string Upper;
        std::string Word;
        int32_t ID;
    };
    using TCharTable = std::array<TScanRoutine, 256>;

    using TResWordBuckets = std::array<std::vector<TResWord>, 256>;

    void WordListChanged();
    // The word list, words and character tables of a parser built once per language: a
    // script compile makes a new parser, and building the tables cost more than most
    // compiles of a short text.
    struct TSharedTables {
        std::shared_ptr<const TStringList> Words;
        std::shared_ptr<const TResWordBuckets> Buckets;
        std::vector<std::shared_ptr<TCharTable>> CharTables;
    };
    void AdoptTables(const TSharedTables& tables);
    void BuildDelphiTables();

    TStringList FWordList;
    // Shared with parsers of the same words until one changes its words.
    std::shared_ptr<const TResWordBuckets> FBuckets;
    // Shared likewise; a handler added to a shared table goes to a copy of it first.
    std::vector<std::shared_ptr<TCharTable>> FCharTables;
    bool FAdoptingTables = false;
    // The prototype's word list, copied into FWordList when it is first asked for (most
    // parsers only look words up).
    std::shared_ptr<const TStringList> FPendingWords;
    void TakePendingWords();
    std::vector<std::unique_ptr<TTokenData>> FTokenStack;
    // The UTF-16 column of a byte offset of the current line, kept so that asking in
    // reading order costs the distance moved, not the line's length.
    const char* FColumnLine = nullptr;
    const char* FColumnAt = nullptr;
    int32_t FColumnUnits = 0;
    int32_t ColumnOf(const char* p);
};

// The same engine reading the lines of a string list.
class TStringsParser : public TCustomDCParser {
public:
    const TStringList* Strings() const { return FStrings; }
    // When different from the current list: stores it, then Reset.
    void SetStrings(const TStringList* strings);
    // Line 0, lexer state 0, no token yet.
    void Reset();
    int32_t NextToken() override;
    void SetSourceLinePos(int32_t byteOffset) { FScanPos = FLineStart + byteOffset; }
    // When on, every line end met in lexer state 0 yields kind 12.
    bool EndOfLineTokens = false;

protected:
    void SetLine(int32_t index) override;
    void LineChanged() override;

private:
    void CheckStrings();
    void LoadLine();

    const TStringList* FStrings = nullptr;
    QByteArray FLineText;
    int32_t FLoadedLine = -1;
    QByteArray FPreviousText;
    int32_t FPreviousLine = -1;
};
