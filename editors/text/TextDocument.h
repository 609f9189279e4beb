// A text document of the text editor: the file's text in an editor with syntax colouring,
// shown as the document's one view. Other modules reach the text through ITextDocument;
// the file is read as UTF-8 when valid, else as Windows-1252, and saved as UTF-8 in one
// step (the document's safe save), keeping the line ends it was read with.
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "rtl/idl/RT_Quillrun.h"
#include "rtl/idl/TextDocumentInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

class QsciScintilla;
class QToolBar;

namespace textedit {

// The editor window of one document: the text editor control ("Editor") filling it.
class TTextEditorForm : public QWidget {
public:
    explicit TTextEditorForm(QWidget* AParent = nullptr);

    QsciScintilla* Editor() const { return FEditor; }
    // Colours the text as the language of the document kind or, failing that, of the file's
    // extension; plain text when neither is known.
    void SetLanguage(const QString& AKind, const QString& AFileName);
    // Puts the caret on the line and column (from 0), selects Length characters from there
    // (fewer at the line's end) and brings the line into view.
    void ShowPosition(int32_t ALine, int32_t AColumn, int32_t ALength);
    // Marks the line with a named style ("Found" and the others: a background); -1 clears.
    void MarkLine(int32_t ALine, const QString& AStyleName);

    // Script documents: the margin shows the debugger's breakpoints and its current line and
    // error (lines from 0; -1 clears); a click there runs OnMarginClick with the line.
    void ShowDebugMargin();
    void SetBreakpointLines(const QList<int32_t>& ALines);
    void MarkExecutionLine(int32_t ALine);
    void MarkErrorLine(int32_t ALine);
    QList<int32_t> BreakpointLines() const;
    int32_t ExecutionLine() const { return FExecutionLine; }
    std::function<void(int32_t Line)> OnMarginClick;
    // Sources of embedded projects and scripts: a bar ("DebugBar") with the debugger's run
    // control, with F9, F7 and F8 for the first three; a script's bar also has Run To Cursor
    // (F4), Evaluate... (Ctrl+F7) and Call Stack.
    enum TDebugCommand {
        eDebug_Run,
        eDebug_StepInto,
        eDebug_StepOver,
        eDebug_Pause,
        eDebug_Reset,
        eDebug_RunToCursor,
        eDebug_Evaluate,
        eDebug_CallStack
    };
    void ShowDebugBar(const std::function<void(TDebugCommand)>& ARun, bool AScript = false);
    // The caret's line, from 0.
    int32_t CaretLine() const;

    // Run by Ctrl+S.
    std::function<void()> OnSave;
    // Run by Ctrl+F, with the caret's line and column.
    std::function<void(int32_t Line, int32_t Column)> OnFind;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void MoveMarker(int AMarker, int& ALine, int32_t ANewLine);

    QsciScintilla* FEditor;
    QToolBar* FDebugBar = nullptr;
    int FMarkedLine = -1;
    int FExecutionLine = -1;
    int FErrorLine = -1;
};

// Also the scripting system's view of an open script (IEditorDocumentText): a run takes
// the text as the editor holds it, unsaved changes included.
class TTextDocument : public TInterfacedExtends<TServerDocument, ITextDocumentImpl, ITextDocumentEditingImpl,
                                                IEditorDocumentTextImpl> {
public:
    TTextDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName);
    ~TTextDocument() override;

    TTextEditorForm* EditorForm() const { return FForm.data(); }

    // Saves through the safe save; a failure is said to the user and leaves the text modified.
    bool SaveFromEditor();
    // The workspace's find dialog, its Find page for this text from the caret.
    void FindFromEditor(int32_t ALine, int32_t AColumn);
    // A script of the scripting system: its editor shows the debug margin.
    bool IsScript() const;
    // A source of an embedded project: its editor shows the embedded debugger's margin.
    bool IsEmbeddedSource() const;
    // The margin's breakpoints read again from the scripting system or the embedded
    // debugger (none without it).
    void ReloadBreakpoints();

    // IServerDocument
    LongBool SupportsReload() override { return -1; }
    QString SetFileName(const QString& AFileName) override;

    // ITextDocument
    void Refresh() override;
    void SetCaret(int32_t X, int32_t Y, int32_t Z) override;
    void SelectRange(int32_t StartColumn, int32_t StartLine, int32_t EndColumn, int32_t EndLine) override;
    void SetLineStyle(int32_t Line, const QString& StyleName) override;
    QString GetText() override;
    int32_t GetLineCount() override;
    QString GetLine(int32_t Index) override;
    bool GetReadOnly() override;
    void ReplaceRange(int32_t Column, int32_t Line, const QString& Text, int32_t Length) override;
    bool GetLineVisible(int32_t Index) override;

    // ITextDocumentEditing: the whole text replaced line by line (an annotation file's records),
    // put into the editor at the end of the update, which leaves the document modified.
    void BeginUpdate() override { ++FUpdates; }
    void EndUpdate() override;
    void ClearLines() override;
    void AddLine(const QString& Text) override;

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    void RunDebugCommand(TTextEditorForm::TDebugCommand ACommand);
    // The scripting system's debugger on the run it holds: each command works while a
    // script is paused (Pause and Reset while one runs) or says why not.
    void RunScriptDebugCommand(TTextEditorForm::TDebugCommand ACommand);
    // Prepares a run of the routine chosen for this editor (asking for one the first time);
    // true when the debugger holds the prepared run.
    bool PrepareScriptRun(const InterfacePtr<IQuillrunDebugger>& ADebugger);

    QPointer<TTextEditorForm> FForm;
    // "module>routine" that Run and the steps of the debug bar start when no run is held.
    QString FStartItem;
    // Set while the text is put in by a load: the editor's change is not the user's.
    bool FLoading = false;
    // The lines of an update in progress, and whether they replace the text.
    int32_t FUpdates = 0;
    QStringList FPendingLines;
    bool FReplacing = false;
    void ApplyPendingLines();
};

} // namespace textedit
