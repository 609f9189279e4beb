// DelphiScript source as the compiler reads it: the module parser adds conditional
// compilation ({$IFDEF} and its kin, nested up to 32 levels) and the values of string
// literals; the include parser reads {$I name} files in place, with look-ahead that may
// run across the end of an included file and be taken back.
//
// Include files are looked up beside the main file, then in SearchPaths, whatever the case
// of their names and whether the directive separates folders with "\" or "/". A file that
// is already being read (the main file, or one that includes itself directly or through
// others) is refused with an error instead of being expanded without end.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rtl/script/DCParser.h"

class TModuleParser : public TCustomDCParser {
public:
    TModuleParser();
    int32_t NextToken() override;
    // String literals give their value: quotes dropped, '' is one apostrophe, #13 and #$0D
    // are one character each. Other kinds give the token's text.
    QString GetTokenString() override;
    virtual bool IsDefined(const QString& expr);
    // Sorted, case-insensitive; starts with WIN32, VER180 and MSWINDOWS.
    TStringList& DefinedSymbols() { return FDefines; }

    static constexpr int32_t cMaxConditionalLevels = 32;

protected:
    int32_t ScanBraceComment() override;
    // Answers whether reading went on in another text (an included file).
    virtual bool IncludeFile(const QString& fileName, bool isInclude) {
        (void)fileName;
        (void)isInclude;
        return false;
    }

private:
    bool LevelSkipped(int32_t level) const { return level >= 0 && ((FSkipMask >> level) & 1u); }
    void OpenLevel(bool skipByCondition);
    void CloseLevel(const char* directive);

    TStringList FDefines;
    TStringList FDirectives;
};

class TDCIncludeParser;

// One file read by the include parser: its text (NUL behind it) and its resolved name.
struct TIncludeBuffer {
    QByteArray Text;
    QString FileName;
};

// A state on the token stack that remembers the file buffers added or taken out while it
// lay there, so that a restore puts them back as they were.
class TDCIncludeTokenData : public TTokenData {
public:
    void Undo(TCustomDCParser& parser) override;
    // Kind 0: a buffer was added (Buffer empty); kind 1: Buffer was taken out of the list.
    std::vector<std::pair<std::unique_ptr<TIncludeBuffer>, int32_t>> Changes;
    // For an include marker: the buffer of the file it opened.
    const TIncludeBuffer* MarkedBuffer = nullptr;
};

class TDCIncludeParser : public TModuleParser {
public:
    // The handler may change the name to search again, or set Stop.
    using TFileNotFoundEvent = std::function<void(QString& fileName, bool& stop)>;

    TDCIncludeParser();
    ~TDCIncludeParser() override;

    int32_t NextToken() override;

    QString MainFileName;
    // Folders searched after the main file's folder.
    TStringList SearchPaths;
    TFileNotFoundEvent OnFileNotFound;
    // Every included (object 1) or resource (object 0) file met, by its full name; never
    // the main file.
    const TStringList& UsedFiles() const { return FUsedFiles; }
    // Files being read, innermost last.
    int32_t IncludeDepth() const { return static_cast<int32_t>(FFileBuffers.size()); }

protected:
    bool IncludeFile(const QString& fileName, bool isInclude) override;
    std::unique_ptr<TTokenData> CreateTokenData() override { return std::make_unique<TDCIncludeTokenData>(); }
    QString GetErrorContext() override;
    QString CurrentFileName() override;
    virtual QString GetMainFileName() { return MainFileName; }
    virtual void FileNotFound(QString& fileName, bool& stop);

private:
    friend class TDCIncludeTokenData;
    bool TryCandidate(const QString& candidate, const QString& givenName, bool isInclude);
    void ReadIncludedFile(const QString& path);

    std::vector<std::unique_ptr<TIncludeBuffer>> FFileBuffers;
    TStringList FUsedFiles;
};
