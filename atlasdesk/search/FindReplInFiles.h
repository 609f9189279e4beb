// Find and replace in files: the settings of one command, the text of one file as lines,
// the matcher, and the worker thread that walks folders and reads files. Everything that
// touches forms, the message list, documents or editors runs on the main thread through
// the events, which the worker calls and waits for.
#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include "rtl/idl/TextDocumentInterfaces.h"

class QObject;

namespace atlasdesk {

enum TSearchTarget : int { eTarget_ProjectDocs, eTarget_OpenedDocs, eTarget_Directories };

struct TFindReplInFilesSettings {
    // The directory target's mask ("/folder/*.vhd"), else the files' full paths; comma text.
    QString FileList;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegExpr = false;
    bool ProcessAll = true;
    bool IncludeSubdirs = false;
    bool PromptOnReplace = false;
    bool SearchHidden = false;
    bool OpenInEditor = false;
    int Target = eTarget_Directories;
    QString TextToFind;
    QString ReplaceWith;
};

// One "FindReplaceInFiles" command as its parameters give it.
struct TFindReplInFilesCommand {
    bool Replace = false;
    bool ShowDialog = true;
    TFindReplInFilesSettings Settings;
};
TFindReplInFilesCommand ReadFindReplaceParameters(const QString& Parameters);

// A value in double quotes loses the quotes, and a backslash before a quote or another
// backslash is dropped; a value without a surrounding pair of quotes stays as it is.
QString UnquoteSearchValue(const QString& Value);

// The items of comma text: separated by commas or blanks, items with blanks in quotes.
QStringList SplitCommaText(const QString& Text);
QString JoinCommaText(const QStringList& Items);

// A file's text as lines, each with the line end it had, in the encoding it had, so that a
// changed file is written back as it was but for the changed characters.
class TTextFileLines {
public:
    // False with a reason when the file is not text (NUL bytes, bytes no code page reads).
    bool Decode(const QByteArray& Bytes, QString& Reason);
    QByteArray Encode() const;
    QStringList Lines;
    QStringList Ends;
    bool Utf8 = true;
    // A UTF-8 file's byte order mark, not part of the first line but written back.
    bool Bom = false;
};

struct TSearchMatch {
    int Column = 0; // from 0
    int Line = 0;   // from 0
    int Length = 0;
    QString LineText;
};

// The pattern of one search: the text as typed with "RegExpr", else the text itself.
class TSearchPattern {
public:
    explicit TSearchPattern(const TFindReplInFilesSettings& Settings);
    bool Valid() const { return FError.isEmpty(); }
    QString Error() const { return FError; }
    // The first match in Text at or after From; false when there is none.
    bool FindIn(const QString& Text, int From, int& At, int& Length) const;
    // False when a file of these bytes cannot hold a match, whatever its encoding: a fixed
    // ASCII text or a literal the expression needs, case counted, that its bytes do not hold.
    // True when that cannot be told.
    bool MayMatchBytes(const QByteArray& Bytes) const;
    // Whether the match at Text's At, Length characters long, may be taken: with whole
    // words only, no letter, digit or "_" touches it.
    bool WordAt(const QString& Text, int At, int Length) const;
    const QString& Text() const { return FText; }
    bool CaseSensitive() const { return FCase == Qt::CaseSensitive; }
    // ASCII characters every match holds (case as typed; empty when none is known), and
    // whether they are the whole match: a fixed text rather than an expression.
    const QByteArray& Literal() const { return FLiteral; }
    bool LiteralIsMatch() const { return !FRegExpr; }

private:
    QString FText;
    bool FRegExpr;
    bool FWholeWords;
    Qt::CaseSensitivity FCase;
    QRegularExpression FExpression;
    QString FError;
    QByteArray FLiteral;
};

// What the worker asks of the main thread. Every call runs there, the worker waiting.
class TInFilesEvents {
public:
    virtual ~TInFilesEvents() = default;
    virtual void OnSearchStart(bool OpenInEditor) = 0;
    virtual void OnSearchEnd(const InterfacePtr<ITextDocument>& LastDocument, bool OpenInEditor) = 0;
    virtual void OnUserAbort() = 0;
    virtual void OnFileStart(const QString& Path) = 0;
    virtual void OnFound(const QString& File, const QString& LineText, int Column, int LineNumber,
                         int Length) = 0;
    // Replace answers Yes; ReplaceAll answers All. Cancel stops the search through the thread.
    virtual void OnPromptReplace(const QString& File, const TSearchMatch& Match, bool& Replace,
                                 bool& ReplaceAll) = 0;
    virtual void OnReplace(const QString& File, const TSearchMatch& Match) = 0;
    virtual void OnSearchError(const QString& Text) = 0;
    virtual void GetEditorDocument(const QString& File, bool Open, bool& ReadOnly, bool& IsTextDocument,
                                   InterfacePtr<ITextDocument>& Document) = 0;
    // A changed file not open in an editor, written back in one step.
    virtual void SaveFile(const QString& File, const QByteArray& Bytes) = 0;
};

// One search or replace over the files of the settings. Runs once, one priority step below
// normal; Cancel (main thread) stops it at the next file, match or prompt.
class TInFilesThread : public QThread {
public:
    TInFilesThread(const TFindReplInFilesSettings& Settings, bool Replace, TInFilesEvents& Events,
                   QObject* MainThreadObject);
    void Cancel();
    bool Cancelled() const { return FCancelled; }
    int32_t FoundCount() const { return FFound; }

protected:
    void run() override;

private:
    bool Stopping() const { return FCancelled || isInterruptionRequested(); }
    // Runs on the main thread, the worker waiting for it.
    void Sync(const std::function<void()>& Action);
    // OnFileStart of the path, with the next call of the main thread.
    void FileStarted(const QString& Path);
    static constexpr int cFileStartDelayMs = 20;
    void ProcessPath(const QString& Path, bool Recurse);
    void ProcessFile(const QString& File);
    bool FindNext(TSearchMatch& Match);
    void ReportMatches(const QString& File, const std::vector<TSearchMatch>& Matches);
    void ReplaceInFile(const QString& File);

    TFindReplInFilesSettings FSettings;
    bool FReplace;
    TInFilesEvents& FEvents;
    QObject* FMainThreadObject;
    TSearchPattern FPattern;
    std::atomic<bool> FCancelled{false};
    bool FError = false;
    bool FReplaceAllRemaining = false;
    int32_t FFound = 0;
    std::vector<QString> FStartedFiles;
    QElapsedTimer FLastSync;
    // The file now searched.
    TTextFileLines FLines;
    std::vector<bool> FVisible;
    bool FReadOnly = false;
    InterfacePtr<ITextDocument> FDocument;
    int FColumn = 0;
    int FLine = 0;
};

} // namespace atlasdesk
