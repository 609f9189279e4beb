/*
 * Reads a command's parameters into settings and runs the find or replace they describe on a
 * worker thread. The thread splits the file list, walks folders where the target is directories,
 * and takes each file's text either from an open editor or from disk. A find on disk files works
 * on the raw bytes, while editor texts and replaces go line by line through FindNext, which
 * resumes at FLine and FColumn. Results, prompts and saves reach the main thread through Sync,
 * which blocks the worker until they are done. FLines, FVisible, FDocument and the position belong
 * to the current file and are set up anew by ProcessFile.
 */
#include "atlasdesk/search/FindReplInFiles.h"

#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringDecoder>

#include "atlasdesk/search/FileTextSearch.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// A missing parameter counts as false, and so does a value other than "True" in any case.
bool IsTrue(const TParameterList& Parameters, const char* Name) {
    QString value;
    return Parameters.GetState_ParameterAsString(QString::fromLatin1(Name), value) &&
           value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool IsWordChar(QChar C) {
    return C.isLetterOrNumber() || C == u'_';
}

} // namespace

QString UnquoteSearchValue(const QString& Value) {
    // The size test keeps a lone quote, which both starts and ends with a quote, from being taken
    // for a pair.
    if (Value.size() < 2 || !Value.startsWith(u'"') || !Value.endsWith(u'"')) return Value;
    const QString inner = Value.mid(1, Value.size() - 2);
    // From the end, as a backslash before a quote may itself be escaped.
    QString result;
    for (qsizetype i = inner.size() - 1; i >= 0; --i) {
        result.prepend(inner[i]);
        // Skips the backslash that escapes the character just taken. With a\"b inside the quotes,
        // the loop takes b, takes the quote and steps over the backslash, then takes a, giving
        // a"b.
        if ((inner[i] == u'"' || inner[i] == u'\\') && i > 0 && inner[i - 1] == u'\\') --i;
    }
    return result;
}

QStringList SplitCommaText(const QString& Text) {
    TStringList list;
    list.SetCommaText(Text);
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        if (!list[i].isEmpty()) items << list[i];
    return items;
}

QString JoinCommaText(const QStringList& Items) {
    TStringList list;
    for (const QString& item : Items)
        list.Add(item);
    return list.CommaText();
}

TFindReplInFilesCommand ReadFindReplaceParameters(const QString& Parameters) {
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    TFindReplInFilesCommand command;
    QString value;
    parameters.GetState_ParameterAsString(QStringLiteral("Action"), value);
    command.Replace = value.compare(QLatin1String("Replace"), Qt::CaseInsensitive) == 0;
    TFindReplInFilesSettings& s = command.Settings;
    parameters.GetState_ParameterAsString(QStringLiteral("Target"), value);
    // Any other target leaves the default, eTarget_Directories.
    if (value.compare(QLatin1String("ProjectDocs"), Qt::CaseInsensitive) == 0)
        s.Target = eTarget_ProjectDocs;
    else if (value.compare(QLatin1String("OpenedDocs"), Qt::CaseInsensitive) == 0)
        s.Target = eTarget_OpenedDocs;
    s.OpenInEditor = IsTrue(parameters, "OpenInEditor");
    s.CaseSensitive = IsTrue(parameters, "CaseSensitive");
    s.WholeWords = IsTrue(parameters, "WholeWords");
    s.RegExpr = IsTrue(parameters, "RegExpr");
    s.SearchHidden = IsTrue(parameters, "SearchHidden");
    s.IncludeSubdirs = IsTrue(parameters, "Recursively");
    s.PromptOnReplace = IsTrue(parameters, "PromptOnReplace");
    parameters.GetState_ParameterAsString(QStringLiteral("FileMask"), s.FileList);
    // Unquoting comes before the separators are converted: where the backslash is the native
    // separator, converting first would turn the escaping backslashes into slashes.
    s.FileList = QDir::fromNativeSeparators(UnquoteSearchValue(s.FileList));
    parameters.GetState_ParameterAsString(QStringLiteral("TextToFind"), value);
    s.TextToFind = UnquoteSearchValue(value);
    if (command.Replace) {
        parameters.GetState_ParameterAsString(QStringLiteral("ReplaceWith"), value);
        s.ReplaceWith = UnquoteSearchValue(value);
    }
    // Unlike the flags above, a missing ShowDialog means true, which is why IsTrue is not used.
    command.ShowDialog = !parameters.GetState_ParameterAsString(QStringLiteral("ShowDialog"), value) ||
                         value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return command;
}

// ---------------------------------------------------------------------------------------

bool TTextFileLines::Decode(const QByteArray& Bytes, QString& Reason) {
    Lines.clear();
    Ends.clear();
    // Sets Utf8, which chooses the decoder below and the encoding Encode writes.
    if (!ClassifyTextBytes(Bytes, Utf8, Reason)) return false;
    // The decoder drops a leading byte order mark, so it has to be remembered here for Encode to
    // put back.
    Bom = Utf8 && Bytes.startsWith(cUtf8Bom);
    const QString text =
        Utf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(Bytes)
             : AnsiToString(Bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        // A carriage return directly before a line feed forms one line end with it; either
        // character alone ends a line too. "a\r\nb" gives the lines "a" and "b" with the ends
        // "\r\n" and "".
        const bool crlf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        Lines << text.mid(start, i - start);
        Ends << (crlf ? QStringLiteral("\r\n") : QString(text[i]));
        if (crlf) ++i;
        start = i + 1;
    }
    // Only a last line without a line end is left over here. "a\n" therefore gives one line, not a
    // second empty one, and an empty text gives none.
    if (start < text.size()) {
        Lines << text.mid(start);
        Ends << QString();
    }
    return true;
}

QByteArray TTextFileLines::Encode() const {
    QString text;
    // Joins each line with its own end, so mixed line ends survive a replace. value() yields an
    // empty string should an end be missing.
    for (qsizetype i = 0; i < Lines.size(); ++i)
        text += Lines[i] + Ends.value(i);
    return Utf8 ? (Bom ? QByteArray(cUtf8Bom) : QByteArray()) + text.toUtf8() : StringToAnsi(text);
}

// ---------------------------------------------------------------------------------------

TSearchPattern::TSearchPattern(const TFindReplInFilesSettings& Settings)
    : FText(Settings.TextToFind)
    , FRegExpr(Settings.RegExpr)
    , FWholeWords(Settings.WholeWords)
    , FCase(Settings.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) {
    // An ASCII byte stands for the same character in every encoding a file is read in, and
    // a match never spans lines.
    if (!FRegExpr) {
        // One character beyond ASCII, or a line break, leaves FLiteral empty, which means that no
        // literal is known.
        bool ascii = !FText.isEmpty();
        for (QChar c : FText)
            ascii = ascii && c.unicode() < 0x80 && c != u'\n' && c != u'\r';
        if (ascii) FLiteral = FText.toLatin1();
    } else {
        FLiteral = RequiredLiteral(FText);
    }
    // An empty text leaves the pattern valid, but FindIn refuses it, so such a search finds
    // nothing.
    if (!FRegExpr || FText.isEmpty()) return;
    FExpression.setPattern(FText);
    if (!Settings.CaseSensitive) FExpression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    // The error is only stored here; run() throws it after OnSearchStart, so it is reported like
    // other search errors.
    if (!FExpression.isValid())
        FError = QStringLiteral("The regular expression %1 is not valid: %2 at %3")
                     .arg(FText, FExpression.errorString())
                     .arg(FExpression.patternErrorOffset());
}

bool TSearchPattern::WordAt(const QString& Text, int At, int Length) const {
    if (!FWholeWords) return true;
    // The start and the end of the line count as word borders. "cat" at column 0 of "cat_1" is
    // refused, as the character at index 3 is "_".
    return (At == 0 || !IsWordChar(Text[At - 1])) &&
           (At + Length >= Text.size() || !IsWordChar(Text[At + Length]));
}

bool TSearchPattern::MayMatchBytes(const QByteArray& Bytes) const {
    // Without case counted, characters beyond ASCII fold onto ASCII letters (the long s onto
    // "s"), so only a search that counts case may skip.
    return FCase != Qt::CaseSensitive || HoldsAsciiBytes(Bytes, FLiteral, false);
}

bool TSearchPattern::FindIn(const QString& Text, int From, int& At, int& Length) const {
    if (FText.isEmpty() || !Valid()) return false;
    // From may equal the text's length, so that an expression matching nothing but the line's end
    // can still be found there.
    while (From <= Text.size()) {
        if (FRegExpr) {
            // The whole line is passed with an offset, not cut at From, so that anchors and
            // lookbehinds see what really stands before it.
            const QRegularExpressionMatch match = FExpression.match(Text, From);
            if (!match.hasMatch()) return false;
            At = int(match.capturedStart());
            Length = int(match.capturedLength());
        } else {
            At = int(Text.indexOf(FText, From, FCase));
            if (At < 0) return false;
            Length = int(FText.size());
        }
        if (WordAt(Text, At, Length)) return true;
        // After a match that is not a whole word the search moves on by one character, not by the
        // match's length. For "cat" in "catcat cat", columns 0 and 3 are refused and 7 is taken.
        From = At + 1;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

TInFilesThread::TInFilesThread(const TFindReplInFilesSettings& Settings, bool Replace, TInFilesEvents& Events,
                               QObject* MainThreadObject)
    : FSettings(Settings)
    , FReplace(Replace)
    , FEvents(Events)
    , FMainThreadObject(MainThreadObject)
    , FPattern(Settings) {}

void TInFilesThread::Cancel() {
    // The flag stays set even when QThread ignores the interruption request because the thread is
    // not running. It also tells run() to report a user abort.
    FCancelled = true;
    requestInterruption();
}

void TInFilesThread::Sync(const std::function<void()>& Action) {
    // An exception must not cross the queued call: it comes back here as an error.
    QString error;
    std::vector<QString> started;
    // Emptied before the call, so that each start is reported at most once, even if the call
    // fails.
    started.swap(FStartedFiles);
    // The lambda may capture locals by reference because the blocking connection holds this thread
    // until it has run. Calling Sync from the main thread itself would deadlock.
    QMetaObject::invokeMethod(
        FMainThreadObject,
        [&] {
            try {
                // The files begun before, in their order, ahead of what comes now.
                for (const QString& file : started)
                    FEvents.OnFileStart(file);
                Action();
            } catch (const Exception& e) {
                error = e.Message();
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
        },
        Qt::BlockingQueuedConnection);
    FLastSync.start();
    // Thrown again on the worker, so callers handle an error from the events like one of their
    // own.
    if (!error.isEmpty()) throw Exception(error);
}

void TInFilesThread::FileStarted(const QString& Path) {
    // A call of the main thread costs more than reading a file that holds no match: the
    // starts of such files go with the next call, made at the latest after a short while.
    FStartedFiles.push_back(Path);
    // With the last call 20 ms or more ago the queue is flushed at once. Files begun 5, 12 and 21
    // ms after it are reported together at the third.
    if (!FLastSync.isValid() || FLastSync.elapsed() >= cFileStartDelayMs) Sync([] {});
}

void TInFilesThread::run() {
    // QThread accepts a priority only while the thread runs, so it is set here and not before the
    // start.
    setPriority(QThread::LowPriority);
    try {
        Sync([&] { FEvents.OnSearchStart(FSettings.OpenInEditor); });
        if (!FPattern.Valid()) throw Exception(FPattern.Error());
        for (const QString& entry : SplitCommaText(FSettings.FileList)) {
            if (Stopping() || FError) break;
            if (FSettings.Target == eTarget_Directories)
                ProcessPath(entry, FSettings.IncludeSubdirs);
            else
                ProcessFile(entry);
        }
    } catch (const Exception& e) {
        // ProcessFile reports failures to open, read or decode a file itself and the walk goes on.
        // What arrives here, such as an invalid expression or a failed save, ends the whole
        // search.
        FError = true;
        const QString text = e.Message();
        try {
            Sync([&] { FEvents.OnSearchError(text); });
        } catch (...) {
            // The end below still releases everything.
        }
    }
    try {
        if (FCancelled) Sync([&] { FEvents.OnUserAbort(); });
        Sync([&] {
            FEvents.OnSearchEnd(FDocument, FSettings.OpenInEditor);
            // Cleared within the call so that this reference to the document is dropped on the
            // main thread.
            FDocument = nullptr;
        });
    } catch (...) {
        // An exception above may have come before the document was released, so the release is
        // made up for here.
        Sync([&] { FDocument = nullptr; });
    }
}

void TInFilesThread::ProcessPath(const QString& Path, bool Recurse) {
    if (Stopping()) return;
    QString folder, mask;
    const QFileInfo info(Path);
    if (info.isDir()) {
        folder = Path;
        mask = QStringLiteral("*.*");
    } else {
        folder = info.path();
        mask = info.fileName().isEmpty() ? QStringLiteral("*.*") : info.fileName();
    }
    if (!folder.endsWith(u'/')) folder += u'/';
    FileStarted(folder);
    // "*.*" is every file, also those without a dot.
    const QStringList filters{mask == QLatin1String("*.*") ? QStringLiteral("*") : mask};
    const QDir dir(folder);
    const QStringList files =
        dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        ProcessFile(folder + name);
        if (FError || Stopping()) return;
    }
    if (!Recurse) return;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (Stopping()) return;
        ProcessPath(folder + sub + u'/' + mask, Recurse);
    }
}

void TInFilesThread::ProcessFile(const QString& File) {
    if (Stopping()) return;
    FLines = TTextFileLines();
    FVisible.clear();
    bool isText = false;
    bool foundInBytes = false;
    std::vector<TSearchMatch> matches;
    try {
        // A directory search that opens nothing reads from disk without asking, so it does not see
        // unsaved editor changes.
        const bool ask = FSettings.Target != eTarget_Directories || FSettings.OpenInEditor;
        FDocument = nullptr;
        // Only the main thread may ask the editors; without that nothing need wait for it.
        if (ask)
            Sync([&] {
                bool readOnly = true;
                FEvents.GetEditorDocument(File, FSettings.OpenInEditor, readOnly, isText, FDocument);
                if (!isText) FDocument = nullptr;
                FReadOnly = readOnly;
                // The editor's lines, with what it has not saved.
                if (FDocument) {
                    const int32_t count = FDocument->GetLineCount();
                    for (int32_t i = 0; i < count; ++i) {
                        FLines.Lines << FDocument->GetLine(i);
                        FLines.Ends << QStringLiteral("\n");
                        FVisible.push_back(FDocument->GetLineVisible(i));
                    }
                }
            });
        // Not held by a text editor, so the disk copy is read.
        if (!isText) {
            QFile file(File);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("%1 cannot be read: %2").arg(File, file.errorString()));
            FReadOnly = !QFileInfo(File).isWritable();
            const QByteArray bytes = file.readAll();
            // Skips the costlier classifying and decoding when the bytes rule out a match; the
            // file still counts as started.
            if (!FPattern.MayMatchBytes(bytes)) {
                FileStarted(File);
                return;
            }
            QString reason;
            if (!FReplace) {
                // A find needs the lines that match only, and reads them from the bytes; a file
                // that is not text has nothing useful in it.
                if (!FindInFileBytes(
                        FPattern, bytes, FSettings.ProcessAll, [this] { return Stopping(); }, matches,
                        reason))
                    return;
                foundInBytes = true;
            } else if (!FLines.Decode(bytes, reason)) {
                // A replace would corrupt it.
                throw Exception(QStringLiteral("%1 is skipped: %2").arg(File, reason));
            }
        }
    } catch (const Exception& e) {
        const QString text = e.Message();
        Sync([&] { FEvents.OnSearchError(text); });
        return;
    }
    if (foundInBytes) {
        ReportMatches(File, matches);
        return;
    }
    FColumn = 0;
    FLine = 0;
    if (FReplace) {
        Sync([&] { FEvents.OnFileStart(File); });
        ReplaceInFile(File);
        return;
    }
    TSearchMatch match;
    while (!Stopping() && FindNext(match)) {
        matches.push_back(match);
        if (!FSettings.ProcessAll) break;
        // One column on, not past the match, so overlapping matches are found: "aa" in "aaa" gives
        // columns 0 and 1.
        FColumn = match.Column + 1;
    }
    ReportMatches(File, matches);
}

void TInFilesThread::ReportMatches(const QString& File, const std::vector<TSearchMatch>& Matches) {
    if (Matches.empty()) {
        FileStarted(File);
        return;
    }
    // A file's matches in one call of the main thread, not one call each; a stop asked for
    // meanwhile drops the rest.
    Sync([&] {
        FEvents.OnFileStart(File);
        for (const TSearchMatch& found : Matches) {
            if (Stopping()) return;
            ++FFound;
            // The events count columns and lines from 1, the matches from 0.
            FEvents.OnFound(File, found.LineText, found.Column + 1, found.Line + 1, found.Length);
        }
    });
}

// Leaves FLine and FColumn as they are on a match. The caller must move FColumn before the next
// call, or the same match comes back.
bool TInFilesThread::FindNext(TSearchMatch& Match) {
    while (FLine < FLines.Lines.size()) {
        // FVisible is filled only from an editor; for a file from disk it is empty and each line
        // counts as visible.
        const bool visible = FVisible.empty() || FVisible[size_t(FLine)];
        const QString& text = FLines.Lines[FLine];
        int at = 0, length = 0;
        // FColumn can lie beyond the line after a match at its very end; the search then goes on
        // with the next line.
        if ((visible || FSettings.SearchHidden) && FColumn <= text.size() &&
            FPattern.FindIn(text, FColumn, at, length)) {
            Match.Column = at;
            Match.Line = FLine;
            Match.Length = length;
            Match.LineText = text;
            return true;
        }
        ++FLine;
        FColumn = 0;
    }
    return false;
}

// Changes to a file from disk gather in FLines and are saved once at the end, so a stop discards
// them. Changes to an open document are made in it one by one, and a stop keeps those already
// made.
void TInFilesThread::ReplaceInFile(const QString& File) {
    if (FReadOnly) return;
    bool modified = false;
    TSearchMatch match;
    while (FindNext(match)) {
        if (Stopping()) return; // the file stays as it was
        ++FFound;
        bool replace = true;
        Sync([&] {
            FEvents.OnFound(File, match.LineText, match.Column + 1, match.Line + 1,
                            int(FSettings.ReplaceWith.size()));
            if (FSettings.PromptOnReplace && !FReplaceAllRemaining) {
                bool all = false;
                FEvents.OnPromptReplace(File, match, replace, all);
                // Answering All also accepts the current match, and it holds for the remaining
                // files, as the flag is not reset.
                if (all) FReplaceAllRemaining = replace = true;
            }
            // The prompt may have cancelled the search, so this is asked again before anything is
            // changed.
            if (!replace || Stopping()) return;
            FEvents.OnReplace(File, match);
            if (FDocument) {
                FDocument->ReplaceRange(match.Column, match.Line, FSettings.ReplaceWith, match.Length);
                // The line is read back from the document, so that the next search works on what
                // it now holds.
                FLines.Lines[match.Line] = FDocument->GetLine(match.Line);
            }
        });
        if (Stopping()) return;
        if (replace) {
            if (!FDocument)
                FLines.Lines[match.Line].replace(match.Column, match.Length, FSettings.ReplaceWith);
            modified = true;
            // After the inserted text, so that a replacement holding the text does not loop.
            FColumn = match.Column + int(FSettings.ReplaceWith.size());
            // An empty match replaced with nothing would otherwise be found again at the same
            // column without end.
            if (match.Length == 0 && FSettings.ReplaceWith.isEmpty()) ++FColumn;
        } else {
            // A declined match is passed over whole; an empty one still needs a step of one.
            FColumn = match.Column + std::max(1, match.Length);
        }
    }
    if (modified && !FDocument) {
        // Encoding is done on the worker, so the main thread is held up only for the save.
        const QByteArray bytes = FLines.Encode();
        Sync([&] { FEvents.SaveFile(File, bytes); });
    }
}

} // namespace atlasdesk
