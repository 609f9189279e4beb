/*
 * Runs a find or replace in files and shows its results. RunFindReplaceInFiles reads the parameter
 * string, puts up a dialog when asked for, and either searches one open document on the spot or
 * creates a wrapper whose worker thread reports back through its event methods. These update the
 * popup, keep the counts and turn matches into messages; each match message carries the parameters
 * that Process_ViewSearchResult later reads to select the place. The wrapper settles the file list
 * before it creates the thread and deletes itself after the thread finishes.
 */
#include "atlasdesk/search/FindReplInFilesImpl.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/search/FindPopup.h"
#include "atlasdesk/search/FindReplInFilesDlg.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

struct TKindInfo {
    const char* Name;
    int32_t Image;
};
// Rows are indexed by TSearchMessageKind, so they must keep the order of that enum; a kind added
// there without a row here would read past the array.
constexpr TKindInfo cKinds[] = {{"Found", 111}, {"Replaced", 112}, {"Search Error", 110}};

// AddMessage files messages under this class and OnSearchStart clears by it, so both must go
// through here or old results would stay listed.
QString ClassOf(TSearchMessageKind Kind) {
    return u'[' + QString::fromLatin1(cKinds[Kind].Name) + u']';
}

// "Replace "a" with "b" ?" with Yes, No, Cancel and All; a test hook answers it too.
int32_t AskReplace(const QString& Text) {
    TMsgDlgButtons buttons;
    for (const TMsgDlgBtn b : {mbYes, mbNo, mbCancel, mbAll})
        buttons.Include(b);
    TDialogRequest request{QStringLiteral("Confirm"), Text, mtConfirmation, buttons};
    int32_t answer = mrCancel;
    if (AnswerByDialogHook(request, answer)) return answer;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), Text);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    box.addButton(QMessageBox::Cancel);
    QPushButton* all = box.addButton(QStringLiteral("&All"), QMessageBox::YesRole);
    box.exec();
    if (box.clickedButton() == yes) return mrYes;
    if (box.clickedButton() == no) return mrNo;
    if (box.clickedButton() == all) return mrAll;
    return mrCancel;
}

// Calls Fn for each textual document of the project, in index order; a null project or a null
// document is passed over. The count is read once, so Fn must not add or remove documents.
template <class Visit> void ForEachTextDocument(const InterfacePtr<IProject>& Project, Visit&& Fn) {
    if (!Project) return;
    const int32_t count = Project->DM_LogicalDocumentCount();
    for (int32_t i = 0; i < count; ++i)
        if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i))
            if (document->DM_DocumentIsTextual()) Fn(*document);
}

// The client's document of the file; when it has none and Open is set, the file opened in
// its editor. Nil when no editor takes the file.
InterfacePtr<IServerDocument> DocumentOfFile(IClient& Client, const QString& File, bool Open,
                                             bool* Opened = nullptr) {
    // A document the client already has is returned with *Opened untouched, so the caller must set
    // its flag to false beforehand.
    if (InterfacePtr<IServerDocument> document = Client.GetDocumentByPath(File)) return document;
    if (!Open) return nullptr;
    try {
        InterfacePtr<IServerDocument> document =
            Client.OpenDocument(Client.GetDocumentKindFromDocumentPath(File), File);
        if (Opened) *Opened = static_cast<bool>(document);
        return document;
    } catch (const ESafecallException&) {
        return nullptr; // no editor for this kind of file
    }
}

} // namespace

QStringList ProjectFileList(IWorkspace* Workspace) {
    QStringList files;
    if (Workspace)
        ForEachTextDocument(Workspace->DM_FocusedProject(), [&](IDocument& D) { files << D.DM_FullPath(); });
    return files;
}

QStringList OpenFileList(IWorkspace* Workspace) {
    QStringList files;
    const int32_t count = Workspace ? Workspace->DM_ProjectCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        ForEachTextDocument(Workspace->DM_Projects(i), [&](IDocument& D) {
            // A file that belongs to two projects is listed once, at its first place. Paths are
            // compared with case, so "/p/A.vhd" and "/p/a.vhd" are two entries.
            if (D.DM_DocumentIsLoaded() && !files.contains(D.DM_FullPath())) files << D.DM_FullPath();
        });
    return files;
}

// The file list is settled in FCommand's own copy before the thread is made, because the thread is
// given these settings.
TFindReplInFilesWrapper::TFindReplInFilesWrapper(const TFindReplInFilesCommand& Command,
                                                 const InterfacePtr<IWorkspace>& Workspace)
    : FCommand(Command)
    , FWorkspace(Workspace)
    , FMessages(Workspace ? Workspace->DM_MessagesManager() : nullptr) {
    TFindReplInFilesSettings& s = FCommand.Settings;
    if (s.Target == eTarget_ProjectDocs)
        s.FileList = JoinCommaText(ProjectFileList(FWorkspace.Get()));
    else if (s.Target == eTarget_OpenedDocs)
        s.FileList = JoinCommaText(OpenFileList(FWorkspace.Get()));
    FThread = std::make_unique<TInFilesThread>(s, FCommand.Replace, *this, this);
    // The end of the search frees the command, once the worker has returned.
    connect(FThread.get(), &QThread::finished, this, [this] { deleteLater(); });
}

// Stops the worker before the members it reports to go away. Cancel comes first, since wait blocks
// until the thread's run returns and would otherwise last for the rest of the search.
TFindReplInFilesWrapper::~TFindReplInFilesWrapper() {
    if (FThread) {
        FThread->Cancel();
        FThread->wait();
    }
    delete FPopup.data();
}

TSearchingPopupForm* TFindReplInFilesWrapper::Popup() const {
    return FPopup.data();
}

void TFindReplInFilesWrapper::Start() {
    FThread->start(QThread::LowPriority);
}

void TFindReplInFilesWrapper::AddMessage(TSearchMessageKind Kind, const QString& File, const QString& Text,
                                         int Column, int LineNumber, int Length) {
    if (!FMessages) return;
    QString text = Text, parameters, process;
    if (Kind != eSearch_Error) {
        // Text is filled in last, so a "%1" within a found line stays as it is and is not taken
        // for a place to fill.
        text = QStringLiteral("(%1, %2): %3").arg(Column).arg(LineNumber).arg(Text);
        parameters = QStringLiteral("FileName=%1|X=%2|Y=%3|Length=%4")
                         .arg(File)
                         .arg(Column - 1)
                         .arg(LineNumber - 1)
                         .arg(Length);
        process = QStringLiteral("Atlasdesk:ViewSearchResult");
    }
    FMessages->AddMessage(ClassOf(Kind), text, QStringLiteral("Search in files"),
                          Kind == eSearch_Error ? QString() : File, process, parameters, cKinds[Kind].Image,
                          false);
}

void TFindReplInFilesWrapper::OnSearchStart(bool) {
    if (FMessages)
        for (const TSearchMessageKind kind : {eSearch_Found, eSearch_Replaced, eSearch_Error})
            FMessages->ClearMessagesOfClass(ClassOf(kind));
    if (FWorkspace) FWorkspace->DM_ShowMessageView();
    if (FCommand.Replace) {
        FReplacingPopup = new TReplacingPopupForm;
        FReplacingPopup->ReplaceWithValue->setText(FCommand.Settings.ReplaceWith);
        FPopup = FReplacingPopup;
    } else {
        FPopup = new TSearchingPopupForm;
    }
    FPopup->TextValue->setText(FCommand.Settings.TextToFind);
    FPopup->lblSearchValue->SetPath(QString());
    // The callback holds the bare thread pointer. It cannot outlive the thread, because the
    // destructor deletes the popup in its body, before the FThread member is destroyed.
    FPopup->OnCancel = [thread = FThread.get()] { thread->Cancel(); };
    FFoundCount = 0;
    FPopup->PlaceAtCorner();
    FPopup->show();
}

void TFindReplInFilesWrapper::OnSearchEnd(const InterfacePtr<ITextDocument>& LastDocument,
                                          bool OpenInEditor) {
    if (LastDocument) LastDocument->SelectRange(0, 0, 0, 0);
    if (FCommand.Replace) ShowInfo(QStringLiteral("%1 replacements have been made").arg(FReplacedCount));
    if (FPopup) {
        FPopup->OnCancel = nullptr;
        delete FPopup.data();
    }
    FReplacingPopup = nullptr;
    // FOpenedDocuments holds just what this search opened: a changed document is left for the user
    // to see, an unchanged one is closed, and one that was open beforehand is not touched. When
    // OpenInEditor is off the references are merely dropped.
    if (OpenInEditor)
        if (const InterfacePtr<IClient> client = Client())
            for (const InterfacePtr<IServerDocument>& document : FOpenedDocuments) {
                if (document->GetModified())
                    client->ShowDocument(document);
                else
                    client->CloseDocument(document);
            }
    FOpenedDocuments.clear();
}

void TFindReplInFilesWrapper::OnUserAbort() {
    AddMessage(eSearch_Error, QString(), cSearchTerminatedByUser, 0, 0, 0);
}

void TFindReplInFilesWrapper::OnFileStart(const QString& Path) {
    if (FPopup) FPopup->lblSearchValue->SetPath(Path);
}

void TFindReplInFilesWrapper::OnFound(const QString& File, const QString& LineText, int Column,
                                      int LineNumber, int Length) {
    ++FFoundCount;
    if (FPopup) {
        FPopup->lblSearchValue->SetPath(File);
        FPopup->FoundValue->setText(QString::number(FFoundCount));
    }
    // In a replace the message waits for the outcome: OnReplace writes a Replaced one, a No at the
    // prompt writes a Found one. Writing here too would list the match twice.
    if (!FCommand.Replace) AddMessage(eSearch_Found, File, LineText, Column, LineNumber, Length);
}

void TFindReplInFilesWrapper::OnPromptReplace(const QString& File, const TSearchMatch& Match, bool& Replace,
                                              bool& ReplaceAll) {
    // An editor that has the file shows where the replacement would go.
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(File)) {
            client->ShowDocument(document);
            InterfacePtr<ITextDocument> text;
            if (Supports(document.Get(), text)) {
                text->SetCaret(Match.Column, Match.Line, 0);
                text->SelectRange(Match.Column, Match.Line, Match.Column + Match.Length, Match.Line);
            }
        }
    const TFindReplInFilesSettings& s = FCommand.Settings;
    const int32_t answer =
        AskReplace(QStringLiteral("Replace \"%1\" with \"%2\" ?").arg(s.TextToFind, s.ReplaceWith));
    // Both flags start false, so No and Cancel leave this match unreplaced.
    Replace = ReplaceAll = false;
    if (answer == mrAll) {
        Replace = ReplaceAll = true;
    } else if (answer == mrYes) {
        Replace = true;
    } else if (answer == mrNo) {
        AddMessage(eSearch_Found, File, Match.LineText, Match.Column + 1, Match.Line + 1, Match.Length);
    } else {
        FThread->Cancel();
    }
}

// Length is that of the replacement, so that opening the message selects the new text: putting
// "clock" for "clk" gives 5, not 3.
void TFindReplInFilesWrapper::OnReplace(const QString& File, const TSearchMatch& Match) {
    ++FReplacedCount;
    if (FReplacingPopup) FReplacingPopup->ReplacedValue->setText(QString::number(FReplacedCount));
    AddMessage(eSearch_Replaced, File, Match.LineText, Match.Column + 1, Match.Line + 1,
               int(FCommand.Settings.ReplaceWith.size()));
}

void TFindReplInFilesWrapper::OnSearchError(const QString& Text) {
    AddMessage(eSearch_Error, QString(), Text, 0, 0, 0);
}

// Fills the outputs with a refusal first (no document, read-only, not text); each early return
// leaves them so.
void TFindReplInFilesWrapper::GetEditorDocument(const QString& File, bool Open, bool& ReadOnly,
                                                bool& IsTextDocument, InterfacePtr<ITextDocument>& Document) {
    Document = nullptr;
    ReadOnly = true;
    IsTextDocument = false;
    if (FThread->Cancelled()) return;
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    bool opened = false;
    const InterfacePtr<IServerDocument> document = DocumentOfFile(*client, File, Open, &opened);
    // Kept even if it turns out to be no text document below, so that OnSearchEnd can close it
    // again.
    if (opened) FOpenedDocuments.push_back(document);
    if (document && Supports(document.Get(), Document)) {
        IsTextDocument = true;
        ReadOnly = Document->GetReadOnly();
    }
}

// The order matters: ownership is checked before anything is written, and CreateVersion, given
// just the path, must run while the file on disk still has its old bytes.
void TFindReplInFilesWrapper::SaveFile(const QString& File, const QByteArray& Bytes) {
    RequireFileNotOwnedByOther(File);
    // The file as it was stays in the local history.
    if (const InterfacePtr<ILocalHistoryManager> history = WorkspaceLocalHistory())
        history->CreateVersion(File, QString());
    SaveFileAtomically(File, Bytes);
}

namespace {

// The next place of the shared settings' text in the document from the caret (Line,
// Column; the whole text for "Entire scope"), forward or backward, wrapping when asked;
// selected and shown, or said to be missing.
void FindInDocument(const QString& File, int32_t Line, int32_t Column) {
    const TTextEditorSearchSettings& s = SharedSearchSettings();
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = client ? DocumentOfFile(*client, File, false) : nullptr;
    InterfacePtr<ITextDocument> text;
    if (!document || !Supports(document.Get(), text)) {
        ShowError(QStringLiteral("%1 cannot be searched: no text editor has it open").arg(File));
        return;
    }
    // Split keeps empty parts, so even an empty text gives one line and count is at least 1; line
    // and column index this list.
    const QStringList lines = text->GetText().split(u'\n');
    QString pattern = s.RegularExpr ? s.TextToFind : QRegularExpression::escape(s.TextToFind);
    // The group makes both word limits hold for the whole pattern: "a|bc" becomes "\b(?:a|bc)\b",
    // where "\ba|bc\b" would limit each half on one side.
    if (s.WholeWordsOnly) pattern = QStringLiteral("\\b(?:%1)\\b").arg(pattern);
    const QRegularExpression expression(pattern, s.CaseSensitive ? QRegularExpression::NoPatternOption
                                                                 : QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        ShowError(QStringLiteral("\"%1\" is no regular expression: %2")
                      .arg(s.TextToFind, expression.errorString()));
        return;
    }
    const bool backward = s.Direction == 1;
    const int32_t count = int32_t(lines.size());
    // Origin 1 starts at the edge of the text and ignores the caret. Otherwise Line is drawn into
    // range: 25 in a text of 10 lines becomes 9.
    int32_t line = s.Origin == 1 ? (backward ? count - 1 : 0) : std::clamp(Line, 0, std::max(0, count - 1));
    int32_t column = s.Origin == 1 ? (backward ? int32_t(lines.value(line).size()) : 0) : std::max(0, Column);
    // Each line once, and the first again up to the caret when the search wraps.
    for (int32_t step = 0; step <= count; ++step) {
        const QString& here = lines.value(line);
        QRegularExpressionMatch found;
        if (backward) {
            // There is no backward match, so the line's matches are walked and the last that ends
            // at or before column is kept. In "aaaa" with "aa", column 4 gives the one at 2,
            // column 3 the one at 0.
            for (auto it = expression.globalMatch(here); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.capturedStart() + m.capturedLength() <= column) found = m;
            }
        } else {
            // Column is passed as an offset and the line is not cut, so "\b" still sees the
            // character before it and "^" matches at the line's true start alone.
            found = expression.match(here, column);
        }
        // An empty match, such as "x*" gives on "abc", has nothing to select and counts as none.
        if (found.hasMatch() && found.capturedLength() > 0) {
            client->ShowDocument(document);
            text->SelectRange(int32_t(found.capturedStart()), line,
                              int32_t(found.capturedStart() + found.capturedLength()), line);
            return;
        }
        const bool last = backward ? line == 0 : line == count - 1;
        if (last && !s.WrapSearch) break;
        line = backward ? (line == 0 ? count - 1 : line - 1) : (line == count - 1 ? 0 : line + 1);
        column = backward ? int32_t(lines.value(line).size()) : 0;
    }
    if (s.ShowNotFound) ShowInfo(QStringLiteral("Search string '%1' not found").arg(s.TextToFind));
}

} // namespace

// A Find with "Document" shows that document's dialog, another command shows the files dialog if
// ShowDialog is set, and without either the search starts straight away.
TFindReplInFilesWrapper* RunFindReplaceInFiles(const QString& Parameters) {
    TFindReplInFilesCommand command = ReadFindReplaceParameters(Parameters);
    TWorkspace* current = GetCurrentWorkspace();
    const InterfacePtr<IWorkspace> workspace = current ? current->WorkspaceInterface() : nullptr;
    // A text editor's Find: its document's own page first.
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    QString document;
    parameters.GetState_ParameterAsString(QStringLiteral("Document"), document);
    if (!document.isEmpty() && !command.Replace) {
        bool inDocument = false;
        if (!RunFindDialogOfDocument(command.Settings, ProjectFileList(workspace.Get()),
                                     OpenFileList(workspace.Get()), inDocument))
            return nullptr;
        if (inDocument) {
            int32_t line = 0, column = 0;
            parameters.GetState_ParameterAsInteger(QStringLiteral("Line"), line);
            parameters.GetState_ParameterAsInteger(QStringLiteral("Column"), column);
            // FindInDocument takes its text and options from SharedSearchSettings, not from
            // command.Settings, and no wrapper is made, so the answer is null.
            FindInDocument(document, line, column);
            return nullptr;
        }
    } else if (command.ShowDialog &&
               !RunInFilesDialog(command.Settings, command.Replace, ProjectFileList(workspace.Get()),
                                 OpenFileList(workspace.Get())))
        return nullptr; // Cancel ends the command
    // Nothing owns the wrapper: it calls deleteLater on itself once the thread has finished, so
    // the returned pointer is good just until then.
    auto* wrapper = new TFindReplInFilesWrapper(command, workspace);
    wrapper->Start();
    return wrapper;
}

void Process_ViewSearchResult(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    const TParameterList& parameters = Call.Parameters();
    QString file;
    parameters.GetState_ParameterAsString(QStringLiteral("FileName"), file);
    int32_t x = 0, y = 0, length = 0;
    parameters.GetState_ParameterAsInteger(QStringLiteral("X"), x);
    parameters.GetState_ParameterAsInteger(QStringLiteral("Y"), y);
    parameters.GetState_ParameterAsInteger(QStringLiteral("Length"), length);
    const InterfacePtr<IClient> client = Client();
    if (!client || file.isEmpty()) return;
    const InterfacePtr<IServerDocument> document = DocumentOfFile(*client, file, true);
    InterfacePtr<ITextDocument> text;
    if (!document || !Supports(document.Get(), text)) {
        ShowError(QStringLiteral("%1 cannot be shown at line %2, column %3: no text editor has it open")
                      .arg(file)
                      .arg(y + 1)
                      .arg(x + 1));
        return;
    }
    client->ShowDocument(document);
    text->SetCaret(x, y, 0);
    text->SelectRange(x, y, x + length, y);
    QString style;
    if (parameters.GetState_ParameterAsString(QStringLiteral("LineStyle"), style) && !style.isEmpty())
        text->SetLineStyle(y, style);
}

} // namespace atlasdesk
