/*
 * Holds a text document in a QScintilla editor: it loads and saves the file, lets other code read
 * and change the text by line, and puts breakpoints and run control on script and embedded
 * sources. The form knows no debugger or document; it turns keys, margin clicks and bar buttons
 * into callbacks that the document fills in when it creates its views. The file's suffix then
 * decides which debugger a command goes to, and that debugger is looked up anew each time.
 * Breakpoints belong to the debugger, and the margin is redrawn from its list. The text lives in
 * the editor widget, so without a form the readers return empty values.
 */
#include "editors/text/TextDocument.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include "editors/text/TextLexers.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/device/RT_Debugger.h"
#include "rtl/idl/RT_Quillrun.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace textedit {

namespace {

// Scintilla marker numbers, which double as bit positions in marker masks: breakpoint 1 is mask 2
// and execution 2 is mask 4. Two markers sharing a number would share their look and be deleted
// together.
constexpr int cLineStyleMarker = 0;
constexpr int cBreakpointMarker = 1;
constexpr int cExecutionMarker = 2;
constexpr int cErrorMarker = 3;
// Margins are numbered apart from markers, so the same 0 and 1 do not clash with those above.
constexpr int cLineNumberMargin = 0;
constexpr int cDebugMargin = 1;

// The scripting system's languages: DelphiScript, VBScript, JScript, Tcl and EnableBasic.
bool IsScriptFile(const QString& FileName) {
    // The suffix is what follows the last dot, without it: "Main.test.PAS" gives "PAS", which
    // matches "pas" as case is ignored. A name without a dot gives an empty suffix and matches
    // nothing.
    const QString suffix = QFileInfo(FileName).suffix();
    for (const char* extension : {"pas", "vbs", "js", "tcl", "bas"})
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The sources of embedded projects: C, C++ and assembler.
bool IsEmbeddedSourceFile(const QString& FileName) {
    // This list shares no suffix with the script list, so a file is never both and the order in
    // which callers test the two does not matter.
    const QString suffix = QFileInfo(FileName).suffix();
    for (const char* extension : {"c", "h", "cpp", "cc", "cxx", "hpp", "s", "asm"})
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The embedded software debugger, its server started when Start; nil without it.
InterfacePtr<IDebugger> EmbeddedDebugger(bool Start) {
    // A failure to start the server or to find the debugger ends as nil, so callers have a single
    // case to handle. With Start false the lookup is still made, and finds only what already runs.
    try {
        if (const InterfacePtr<IClient> client = Client(); client && Start)
            client->StartServer(QStringLiteral("Tallowick"));
        return GetEmbeddedDebugger();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The scripting system's breakpoints, when it runs.
InterfacePtr<IBreakPoints> ScriptBreakPoints() {
    try {
        if (const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface())
            return quillrun->GetBreakPoints();
    } catch (const std::exception&) {
        // Without the scripting system a script has no breakpoints.
    }
    // Reached both when the scripting system is absent and when asking for it threw; callers
    // cannot tell the two apart.
    return nullptr;
}

// The debugger's call stack as the user reads it: "Routine (unit, line N)", innermost first.
class TCallStackText : public TInterfacedObject<IScriptItemReceiverImpl> {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive every Receive
    // call.
    explicit TCallStackText(QStringList& ALines)
        : FLines(ALines) {}
    void Receive(const QString&, const QString& Unit, const QString& Routine, int32_t Line) override {
        FLines << QStringLiteral("%1 (%2, line %3)")
                      .arg(Routine.isEmpty() ? QStringLiteral("(main)") : Routine, QFileInfo(Unit).fileName())
                      .arg(Line + 1);
    }

private:
    QStringList& FLines;
};

// The text without its line end.
QString WithoutLineEnd(QString Line) {
    // The loop takes off both characters of "\r\n", the "\n" first. The parameter is a copy, so
    // the caller's string is left alone.
    while (Line.endsWith(u'\n') || Line.endsWith(u'\r'))
        Line.chop(1);
    return Line;
}

// The line ends a text was written with: the first one found, else the platform's.
QsciScintilla::EolMode EolModeOf(const QString& Text) {
    // Only the first line end counts. "a\r\nb" has cr 1 and lf 2, so Windows; "a\rb" has cr 1 and
    // lf -1, so Mac; "a\nb\r\n" has lf 1 before cr 3, so Unix. A text without line ends is taken
    // as Unix.
    const qsizetype lf = Text.indexOf(u'\n');
    const qsizetype cr = Text.indexOf(u'\r');
    if (cr >= 0 && (lf < 0 || cr < lf))
        return lf == cr + 1 ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
    return QsciScintilla::EolUnix;
}

} // namespace

// ---- TTextEditorForm

TTextEditorForm::TTextEditorForm(QWidget* AParent)
    : QWidget(AParent)
    , FEditor(new QsciScintilla(this)) {
    setObjectName(QStringLiteral("TextEditorForm"));
    FEditor->setObjectName(QStringLiteral("Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FEditor);
    // Without UTF-8 mode the widget holds its text as Latin-1, and characters outside that set
    // would be lost.
    FEditor->setUtf8(true);
    FEditor->setMarginType(cLineNumberMargin, QsciScintilla::NumberMargin);
    // The width is measured from the string, so there is room for five digits.
    FEditor->setMarginWidth(cLineNumberMargin, QStringLiteral("00000"));
    FEditor->setMarginLineNumbers(cLineNumberMargin, true);
    FEditor->setFolding(QsciScintilla::BoxedTreeFoldStyle);
    FEditor->setCaretLineVisible(true);
    FEditor->setCaretLineBackgroundColor(QColor(0xF0, 0xF4, 0xFF));
    // The look of the marker is defined once here; MarkLine then only adds it to a line or deletes
    // it.
    FEditor->markerDefine(QsciScintilla::Background, cLineStyleMarker);
    FEditor->setMarkerBackgroundColor(QColor(0xFF, 0xF0, 0x90), cLineStyleMarker);
    // Ctrl+S is taken from the editor's own keys, so it saves whether or not the window
    // manager has made the window the active one.
    FEditor->installEventFilter(this);
    resize(800, 600);
}

// Qt offers a key first as a ShortcutOverride and, once that is accepted, sends it as a KeyPress.
// Both have to be taken: the first keeps a shortcut elsewhere from claiming the key, the second
// does the work. Returning true keeps the event from the editor.
bool TTextEditorForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == FEditor &&
        (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride))
        if (static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Save)) {
            AEvent->accept();
            // Acts on the KeyPress alone, or one Ctrl+S would save twice. The key is swallowed
            // even with no OnSave set, while Find is taken only when OnFind is.
            if (AEvent->type() == QEvent::KeyPress && OnSave) OnSave();
            return true;
        } else if (static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Find) && OnFind) {
            AEvent->accept();
            if (AEvent->type() == QEvent::KeyPress) {
                // The caret's line and column count from 0, and are passed on that way.
                int line = 0, column = 0;
                FEditor->getCursorPosition(&line, &column);
                OnFind(line, column);
            }
            return true;
        }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TTextEditorForm::SetLanguage(const QString& AKind, const QString& AFileName) {
    // The editor owns its lexer; the one before goes with the new one.
    QsciLexer* previous = FEditor->lexer();
    // A null lexer is a valid result and means plain text.
    QsciLexer* lexer = CreateLexer(AKind, AFileName, FEditor);
    // With a lexer the fonts come from its styles, so the font is set there; the editor's own font
    // counts only when there is none.
    if (lexer) lexer->setFont(QFont(QStringLiteral("Monospace"), 10));
    FEditor->setLexer(lexer);
    if (!lexer) FEditor->setFont(QFont(QStringLiteral("Monospace"), 10));
    // Deleted only after setLexer has switched the editor over, so that it never refers to a lexer
    // that is gone. On the first call there is none before, and deleting null does nothing.
    delete previous;
}

// Takes positions from outside, counted from 0, and pulls them into the text rather than refusing
// them. On a line of 20 characters, column 18 with length 5 selects 18 to 20; column 25 becomes
// 20, which leaves nothing to select and just places the caret.
void TTextEditorForm::ShowPosition(int32_t ALine, int32_t AColumn, int32_t ALength) {
    const int lines = FEditor->lines();
    // std::clamp needs its lower bound to be no greater than its upper one, which lines - 1 would
    // break for an empty count.
    if (lines <= 0) return;
    const int line = std::clamp(ALine, 0, lines - 1);
    // Measured without the line end, so a selection cannot take in the line break.
    const int lineLength = int(WithoutLineEnd(FEditor->text(line)).size());
    const int column = std::clamp(AColumn, 0, lineLength);
    const int end = std::clamp(column + std::max(ALength, 0), column, lineLength);
    // A line inside a closed fold has to be unfolded before the caret or selection on it can be
    // seen.
    FEditor->ensureLineVisible(line);
    if (end > column)
        FEditor->setSelection(line, column, line, end);
    else
        FEditor->setCursorPosition(line, column);
    FEditor->ensureCursorVisible();
}

// Call it once for each form: every call adds another connection to marginClicked, and with two a
// single click would set a breakpoint and clear it again.
void TTextEditorForm::ShowDebugMargin() {
    FEditor->setMarginType(cDebugMargin, QsciScintilla::SymbolMargin);
    FEditor->setMarginWidth(cDebugMargin, 16);
    // Without sensitivity the margin reports no clicks.
    FEditor->setMarginSensitivity(cDebugMargin, true);
    // The mask is 2 | 4 = 6. The error marker's bit is left out on purpose of the margin's
    // symbols: it is a background marker and colours the line itself.
    FEditor->setMarginMarkerMask(cDebugMargin, (1 << cBreakpointMarker) | (1 << cExecutionMarker));
    FEditor->markerDefine(QsciScintilla::Circle, cBreakpointMarker);
    FEditor->setMarkerBackgroundColor(QColor(0xD0, 0x20, 0x20), cBreakpointMarker);
    FEditor->markerDefine(QsciScintilla::RightArrow, cExecutionMarker);
    FEditor->setMarkerBackgroundColor(QColor(0x20, 0x60, 0xD0), cExecutionMarker);
    FEditor->markerDefine(QsciScintilla::Background, cErrorMarker);
    FEditor->setMarkerBackgroundColor(QColor(0xFF, 0xC8, 0xC8), cErrorMarker);
    // The signal names the margin that was clicked, and only the debug margin's clicks are passed
    // on, with the line counted from 0.
    connect(FEditor, &QsciScintilla::marginClicked, this,
            [this](int AMargin, int ALine, Qt::KeyboardModifiers) {
                if (AMargin == cDebugMargin && OnMarginClick) OnMarginClick(ALine);
            });
}

int32_t TTextEditorForm::CaretLine() const {
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    return line;
}

void TTextEditorForm::ShowDebugBar(const std::function<void(TDebugCommand)>& ARun, bool AScript) {
    // A second call changes nothing, so the bar keeps the callback and the set of buttons it was
    // first given.
    if (FDebugBar) return;
    FDebugBar = new QToolBar(this);
    FDebugBar->setObjectName(QStringLiteral("DebugBar"));
    // Index 0 puts the bar above the editor, which the constructor has already added to the
    // layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, FDebugBar);
    // Key_unknown stands for a button without a shortcut. The rows marked true are left out for
    // embedded sources, whose bar is Run, Step Into, Step Over, Pause and Reset.
    const struct {
        TDebugCommand Command;
        const char* Name;
        const char* Caption;
        QKeyCombination Key;
        bool ScriptOnly;
    } commands[] = {
        {eDebug_Run, "Action_Run", "Run", Qt::Key_F9, false},
        {eDebug_StepInto, "Action_StepInto", "Step Into", Qt::Key_F7, false},
        {eDebug_StepOver, "Action_StepOver", "Step Over", Qt::Key_F8, false},
        {eDebug_RunToCursor, "Action_RunToCursor", "Run To Cursor", Qt::Key_F4, true},
        {eDebug_Pause, "Action_Pause", "Pause", Qt::Key_unknown, false},
        {eDebug_Reset, "Action_Reset", "Reset", Qt::Key_unknown, false},
        {eDebug_Evaluate, "Action_Evaluate", "Evaluate...", Qt::CTRL | Qt::Key_F7, true},
        {eDebug_CallStack, "Action_CallStack", "Call Stack", Qt::Key_unknown, true},
    };
    for (const auto& command : commands) {
        if (command.ScriptOnly && !AScript) continue;
        QAction* action = FDebugBar->addAction(QLatin1String(command.Caption));
        action->setObjectName(QLatin1String(command.Name));
        if (command.Key.key() != Qt::Key_unknown) {
            action->setShortcut(QKeySequence(command.Key));
            // The shortcut works while the focus is in this form or a child of it, so F9 in one
            // open editor does not compete with F9 in another. That context counts from the
            // widgets the action belongs to, so the form needs it as well as the toolbar: the
            // editor is no child of the toolbar.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        // Both captures are copies, because the table and the ARun parameter are gone by the time
        // a button is pressed.
        connect(action, &QAction::triggered, this, [ARun, c = command.Command] { ARun(c); });
    }
}

// Replaces the whole set; lines outside the text are passed over without an error.
void TTextEditorForm::SetBreakpointLines(const QList<int32_t>& ALines) {
    FEditor->markerDeleteAll(cBreakpointMarker);
    for (const int32_t line : ALines)
        if (line >= 0 && line < FEditor->lines()) FEditor->markerAdd(line, cBreakpointMarker);
}

// Read from the markers themselves, which Scintilla moves along with their lines as text is
// inserted above. The search takes a mask, not a marker number, and returns -1 after the last one,
// so the list comes in ascending order.
QList<int32_t> TTextEditorForm::BreakpointLines() const {
    QList<int32_t> lines;
    for (int line = FEditor->markerFindNext(0, 1 << cBreakpointMarker); line >= 0;
         line = FEditor->markerFindNext(line + 1, 1 << cBreakpointMarker))
        lines << line;
    return lines;
}

void TTextEditorForm::MoveMarker(int AMarker, int& ALine, int32_t ANewLine) {
    if (ALine >= 0) FEditor->markerDelete(ALine, AMarker);
    ALine = ANewLine >= 0 && ANewLine < FEditor->lines() ? ANewLine : -1;
    if (ALine >= 0) FEditor->markerAdd(ALine, AMarker);
}

// The marker's shape is defined in ShowDebugMargin, so that must have been called for the arrow to
// appear.
void TTextEditorForm::MarkExecutionLine(int32_t ALine) {
    MoveMarker(cExecutionMarker, FExecutionLine, ALine);
}

void TTextEditorForm::MarkErrorLine(int32_t ALine) {
    MoveMarker(cErrorMarker, FErrorLine, ALine);
}

// One line is highlighted at a time. The style name is tested only for being empty, which clears
// the highlight; any other name gives the same background.
void TTextEditorForm::MarkLine(int32_t ALine, const QString& AStyleName) {
    if (FMarkedLine >= 0) FEditor->markerDelete(FMarkedLine, cLineStyleMarker);
    FMarkedLine = -1;
    if (ALine < 0 || ALine >= FEditor->lines() || AStyleName.isEmpty()) return;
    FEditor->markerAdd(ALine, cLineStyleMarker);
    FMarkedLine = ALine;
}

// ---- TTextDocument

TTextDocument::TTextDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                             const QString& AFileName)
    : TInterfacedExtends(AModule, AKind, AFileName) {}

TTextDocument::~TTextDocument() {
    // The form's callbacks capture this document, so it must not live on after the document.
    delete FForm.data();
}

// Creates the form the rest of the class works through, so it has to come before a load that is to
// show its text. The suffix decides here, once, whether the form gets a debug margin and which
// command handler its bar calls.
void TTextDocument::CreateViews() {
    FForm = new TTextEditorForm;
    FForm->SetLanguage(FKind, FFileName);
    FForm->OnSave = [this] { SaveFromEditor(); };
    FForm->OnFind = [this](int32_t ALine, int32_t AColumn) { FindFromEditor(ALine, AColumn); };
    QObject::connect(FForm->Editor(), &QsciScintilla::modificationChanged, FForm, [this](bool AModified) {
        // -1 is LongBool's true. While FLoading is set the editor's signal is ignored, because
        // LoadFromFile and SaveToFile change the editor themselves and set the document's state
        // afterwards.
        if (!FLoading) SetModified(AModified ? -1 : 0);
    });
    if (IsEmbeddedSource()) {
        // The embedded debugger's breakpoints, lines counted from 1, and its run control.
        FForm->ShowDebugMargin();
        FForm->ShowDebugBar([this](TTextEditorForm::TDebugCommand ACommand) { RunDebugCommand(ACommand); });
        FForm->OnMarginClick = [this](int32_t ALine) {
            const InterfacePtr<IDebugger> debugger = EmbeddedDebugger(true);
            if (!debugger) {
                ShowError(QStringLiteral("No breakpoint can be set in %1: the embedded software debugger "
                                         "(System/Tallowick.so) is not installed")
                              .arg(QFileInfo(FFileName).fileName()));
                return;
            }
            if (debugger->BreakPoint_Find(FFileName, ALine + 1))
                debugger->BreakPoint_Remove(FFileName, ALine + 1);
            else
                debugger->BreakPoint_Add(FFileName, ALine + 1);
            ReloadBreakpoints();
        };
    } else if (IsScript()) {
        FForm->ShowDebugMargin();
        FForm->ShowDebugBar(
            [this](TTextEditorForm::TDebugCommand ACommand) { RunScriptDebugCommand(ACommand); }, true);
        // A click in the margin sets a breakpoint on the line, or clears the one there.
        FForm->OnMarginClick = [this](int32_t ALine) {
            // Unlike the embedded debugger, the scripting system is not started by a click. Its
            // breakpoints count lines from 0 like the editor, so ALine is passed as it is.
            const InterfacePtr<IBreakPoints> breakPoints = ScriptBreakPoints();
            if (!breakPoints) {
                ShowError(
                    QStringLiteral("No breakpoint can be set in %1: the scripting system is not running")
                        .arg(QFileInfo(FFileName).fileName()));
                return;
            }
            // The markers shown decide between setting and clearing, which is why they are
            // reloaded after each change.
            if (FForm->BreakpointLines().contains(ALine))
                breakPoints->RemoveBreakPoint(FFileName, ALine);
            else
                breakPoints->AddBreakPoint(FFileName, ALine, QString(), true);
            ReloadBreakpoints();
        };
    }
    auto* view = new TServerDocumentEditorView(QStringLiteral("TextEditor"),
                                               static_cast<IServerDocumentImpl*>(this), FForm);
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IServerDocumentViewImpl*>(view)));
}

LongBool TTextDocument::LoadFromFile() {
    // A document not saved yet (a new one) starts empty.
    if (!QFileInfo::exists(FFileName)) return -1;
    QByteArray bytes;
    QString error;
    int64_t modified = 0;
    // An existing file that cannot be read raises an error, so it is not mistaken for an empty
    // document.
    if (!ReadWholeFile(FFileName, bytes, error, modified))
        throw EFileError(QStringLiteral("%1 cannot be read: %2").arg(FFileName, error));
    const QString text = DecodeTextFileBytes(bytes);
    SetLoadedFileAge(modified);
    // Without a form there is nowhere to put the text; the file's age has been recorded all the
    // same.
    if (!FForm) return -1;
    FLoading = true;
    QsciScintilla* editor = FForm->Editor();
    // Sets the line end for lines typed from now on, so they match those the file already has.
    editor->setEolMode(EolModeOf(text));
    editor->setText(text);
    // Makes the loaded text the editor's unmodified state, so undoing back to it reports the
    // document as unmodified again.
    editor->setModified(false);
    editor->setReadOnly(!QFileInfo(FFileName).isWritable());
    FLoading = false;
    SetModified(0);
    // The new text has to get its breakpoint markers from the debugger's list.
    ReloadBreakpoints();
    return -1;
}

bool TTextDocument::IsScript() const {
    return IsScriptFile(FFileName);
}

bool TTextDocument::IsEmbeddedSource() const {
    return IsEmbeddedSourceFile(FFileName);
}

void TTextDocument::RunDebugCommand(TTextEditorForm::TDebugCommand ACommand) {
    // True starts the debugger's server, so any button on the bar can bring it up.
    const InterfacePtr<IDebugger> debugger = EmbeddedDebugger(true);
    if (!debugger) {
        ShowError(QStringLiteral("%1 cannot be debugged: the embedded software debugger "
                                 "(System/Tallowick.so) is not installed")
                      .arg(QFileInfo(FFileName).fileName()));
        return;
    }
    // The debugger says itself why a command cannot run (no session, a running core).
    switch (ACommand) {
    case TTextEditorForm::eDebug_Run:
        debugger->Execution_Run();
        break;
    case TTextEditorForm::eDebug_StepInto:
        debugger->Execution_StepInto();
        break;
    case TTextEditorForm::eDebug_StepOver:
        debugger->Execution_StepOver();
        break;
    case TTextEditorForm::eDebug_Pause:
        debugger->Execution_Break();
        break;
    case TTextEditorForm::eDebug_Reset:
        debugger->Execution_Reset();
        break;
    default:
        // The script commands are not on an embedded source's bar.
        break;
    }
}

// Pause and Reset are settled first, as they apply to a run in progress. The other commands need a
// paused run: if there is none, those that can start one prepare it, and all of them then go
// through the same switch.
void TTextDocument::RunScriptDebugCommand(TTextEditorForm::TDebugCommand ACommand) {
    const QString name = QFileInfo(FFileName).fileName();
    InterfacePtr<IQuillrunDebugger> debugger;
    try {
        if (const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface())
            debugger = quillrun->GetDebugger();
    } catch (const std::exception&) {
        // Said below, as when the scripting system is absent.
    }
    if (!debugger) {
        ShowError(QStringLiteral("%1 cannot be debugged: the scripting system is not running").arg(name));
        return;
    }
    const uint8_t state = debugger->GetState();
    const bool paused = state == cDebuggerState_Paused;
    // A paused run counts as running, so Reset can stop it too.
    const bool running = paused || state == cDebuggerState_Running;
    if (ACommand == TTextEditorForm::eDebug_Pause || ACommand == TTextEditorForm::eDebug_Reset) {
        if (!running) {
            ShowInfo(QStringLiteral("No script runs: there is nothing to %1")
                         .arg(ACommand == TTextEditorForm::eDebug_Pause ? u"pause"_qs : u"reset"_qs));
        } else if (ACommand == TTextEditorForm::eDebug_Reset) {
            debugger->Stop();
        } else if (!paused) {
            // Pausing a run that is already paused does nothing and says nothing.
            debugger->Pause();
        }
        return;
    }
    // The others act on a run the debugger holds: one that a breakpoint (a click in the
    // margin), Pause or Ctrl+Break stopped. With none held, Run, the steps and Run To Cursor
    // start this script's run: the steps stop at its first statement.
    if (!paused) {
        // Evaluate and Call Stack are not among these, since they have nothing to work on without
        // a paused run. Stopped with Step Over goes on to prepare a run; stopped with Evaluate, or
        // running with Step Over, ends in the message below.
        const bool starts =
            ACommand == TTextEditorForm::eDebug_Run || ACommand == TTextEditorForm::eDebug_StepInto ||
            ACommand == TTextEditorForm::eDebug_StepOver || ACommand == TTextEditorForm::eDebug_RunToCursor;
        if (running || !starts) {
            ShowInfo(QStringLiteral(
                "No script is paused. Run one (\"Run Script...\" or its project's menu) with a "
                "breakpoint set (a click in the margin), or pause it while it runs."));
            return;
        }
        // Tcl runs without the debugger: a step would leave the prepared run waiting.
        if (ACommand != TTextEditorForm::eDebug_Run &&
            QFileInfo(FFileName).suffix().compare(QLatin1String("tcl"), Qt::CaseInsensitive) == 0) {
            ShowInfo(QStringLiteral(
                         "%1 cannot be stepped: Tcl scripts run without the debugger. Run runs it whole.")
                         .arg(QFileInfo(FFileName).fileName()));
            return;
        }
        // On false the command is dropped here without a further message: the user cancelled the
        // choice, or PrepareScriptRun has shown its own error.
        if (!PrepareScriptRun(debugger)) return;
    }
    // From here a run is either paused or freshly prepared, and the same call continues the one or
    // starts the other.
    switch (ACommand) {
    case TTextEditorForm::eDebug_Run:
        debugger->Run();
        break;
    case TTextEditorForm::eDebug_StepInto:
        debugger->StepInto();
        break;
    case TTextEditorForm::eDebug_StepOver:
        debugger->StepOver();
        break;
    case TTextEditorForm::eDebug_RunToCursor:
        // The caret's line is passed counted from 0, as the script breakpoints are.
        debugger->RunToCursor(FFileName, FForm ? FForm->CaretLine() : 0);
        break;
    case TTextEditorForm::eDebug_Evaluate: {
        QString expression;
        // Cancelling the box and entering only blanks both end here, without a message.
        if (!RunInputBox(QStringLiteral("Evaluate"), QStringLiteral("Expression:"), expression) ||
            expression.trimmed().isEmpty())
            return;
        ShowInfo(expression.trimmed() + QStringLiteral(" = ") + debugger->Evaluate(expression.trimmed(), 0),
                 QStringLiteral("Evaluate"));
        break;
    }
    case TTextEditorForm::eDebug_CallStack: {
        QStringList lines;
        // The receiver writes straight into the local list, which is read on the next line, so the
        // whole stack has to be delivered before GetCallStack returns.
        debugger->GetCallStack(
            InterfacePtr<IInterface>(static_cast<IScriptItemReceiver*>(new TCallStackText(lines))));
        ShowInfo(lines.isEmpty() ? QStringLiteral("The paused script is in no routine.") : lines.join(u'\n'),
                 QStringLiteral("Call Stack"));
        break;
    }
    default:
        break;
    }
}

// Gets a run ready without starting it; the caller's command does that. False means that no
// command may follow.
bool TTextDocument::PrepareScriptRun(const InterfacePtr<IQuillrunDebugger>& ADebugger) {
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    if (!quillrun) return false;
    try {
        // The routine chosen the last time from this editor, else the one the user picks
        // from the list, this script's routines offered first.
        if (FStartItem.isEmpty()) {
            FStartItem = quillrun->SelectItemToRun(QString(), FFileName + u'>', 3);
            // A cancelled choice leaves FStartItem empty, so the next run asks again.
            if (FStartItem.isEmpty()) return false;
        }
        // An item is a file and a routine joined by ">". "/p/Main.pas>DoIt" splits into module
        // "/p/Main.pas" and routine "DoIt"; without a ">" the whole item is the module and the
        // routine is empty.
        const qsizetype split = FStartItem.indexOf(u'>');
        const QString module = split < 0 ? FStartItem : FStartItem.left(split);
        const QString proc = split < 0 ? QString() : FStartItem.mid(split + 1);
        quillrun->PrepareScriptProcedure(QString(), module, proc, QVariant());
    } catch (const std::exception& e) {
        // The routine is asked for again next time.
        FStartItem.clear();
        ShowError(QStringLiteral("%1 cannot be run: %2")
                      .arg(QFileInfo(FFileName).fileName(), QString::fromUtf8(e.what())));
        return false;
    }
    // A prepared run still reports as stopped until the first command; in any other state the
    // caller gives up.
    return ADebugger->GetState() == cDebuggerState_Stopped;
}

void TTextDocument::ReloadBreakpoints() {
    if (!FForm) return;
    QList<int32_t> lines;
    if (IsEmbeddedSource()) {
        // Only a debugger that runs has breakpoints: none is started for a load.
        if (const InterfacePtr<IDebugger> debugger = EmbeddedDebugger(false))
            for (int32_t i = 0, n = debugger->BreakPoint_CountForFile(FFileName); i < n; ++i)
                lines << debugger->BreakPoint_AtForFile(FFileName, i)->GetLine() - 1;
        FForm->SetBreakpointLines(lines);
        return;
    }
    // Other kinds of file have no debug margin, so their markers are not touched.
    if (!IsScript()) return;
    if (const InterfacePtr<IBreakPoints> breakPoints = ScriptBreakPoints())
        if (const InterfacePtr<IBreakPointList> list = breakPoints->GetFileBreakPoints(FFileName))
            for (int32_t i = 0; i < list->GetCount(); ++i) {
                // An item that does not offer the breakpoint interface is skipped.
                InterfacePtr<IBreakPoint> point;
                if (Supports(list->GetItem(i), point)) lines << point->GetLine();
            }
    FForm->SetBreakpointLines(lines);
}

LongBool TTextDocument::SaveToFile(const QString&) {
    // Writing comes first, so if it throws, the text stays marked as modified. The name passed in
    // is not used.
    WriteDocumentFile(GetText().toUtf8());
    if (FForm) {
        // Clearing the editor's state fires modificationChanged; the flag keeps that from reaching
        // SetModified, which is called once below.
        FLoading = true;
        FForm->Editor()->setModified(false);
        FLoading = false;
    }
    SetModified(0);
    return -1;
}

// Hands the search to the workspace module, with the document and the caret's position counted
// from 0.
void TTextDocument::FindFromEditor(int32_t ALine, int32_t AColumn) {
    const InterfacePtr<IClient> client = Client();
    if (!client || !client->GetServerModuleByName(QStringLiteral("Atlasdesk"))) {
        ShowError(QStringLiteral("%1 cannot be searched: the workspace module (Atlasdesk), which finds text, "
                                 "is not running")
                      .arg(FFileName));
        return;
    }
    try {
        TParameterList parameters;
        parameters.SetState_AddParameter(QStringLiteral("Action"), QStringLiteral("Find"));
        parameters.SetState_AddParameter(QStringLiteral("Document"), FFileName);
        parameters.SetState_AddParameter(QStringLiteral("Line"), QString::number(ALine));
        parameters.SetState_AddParameter(QStringLiteral("Column"), QString::number(AColumn));
        // The capacity is in UTF-8 bytes, not characters, so a path with accented letters is
        // counted in full.
        const int32_t capacity = int32_t(parameters.GetState_ToString().toUtf8().size()) + 256;
        SendProcessMessage(QStringLiteral("Atlasdesk:FindReplaceInFiles"), parameters, capacity,
                           GetCount() > 0 ? GetView(0) : nullptr);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("%1 cannot be searched: %2").arg(FFileName, QString::fromUtf8(e.what())));
    }
}

bool TTextDocument::SaveFromEditor() {
    // Through the workspace's one save, as File > Save: it asks before saving over a file
    // another program or instance has changed, keeps the local-history version and the
    // backup, refuses a read-only file (offering Save As) and says every failure itself.
    const InterfacePtr<IClient> client = Client();
    if (!client || !client->GetServerModuleByName(QStringLiteral("Atlasdesk"))) {
        ShowError(QStringLiteral("%1 was not saved: the workspace module (Atlasdesk), which saves "
                                 "documents, is not running")
                      .arg(FFileName));
        return false;
    }
    try {
        TParameterList parameters;
        parameters.SetState_AddParameter(QStringLiteral("SaveMode"), QStringLiteral("Standard"));
        parameters.SetState_AddParameter(QStringLiteral("ObjectKind"), QStringLiteral("DocumentList"));
        parameters.SetState_AddParameter(QStringLiteral("Document1"), FFileName);
        // The 256 bytes on top of the parameters' own length leave room for what the called
        // process adds to them, such as the Result read below.
        const int32_t capacity = int32_t(parameters.GetState_ToString().toUtf8().size()) + 256;
        SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), parameters, capacity,
                           GetCount() > 0 ? GetView(0) : nullptr);
        QString result;
        parameters.GetState_ParameterAsString(QStringLiteral("Result"), result);
        // A save counts only if the process answered True, in any case of letters, and the
        // document is no longer modified; either one alone gives false.
        return result.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 && !GetModified();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("%1 was not saved: %2").arg(FFileName, QString::fromUtf8(e.what())));
    }
    return false;
}

QString TTextDocument::SetFileName(const QString& AFileName) {
    const QString result = TServerDocument::SetFileName(AFileName);
    // A new name can mean a new language, as when a .txt becomes a .pas, so the lexer is made
    // again after the base class has dealt with the name.
    if (FForm) FForm->SetLanguage(FKind, FFileName);
    return result;
}

void TTextDocument::Refresh() {
    if (FForm) FForm->Editor()->recolor();
}

void TTextDocument::SetCaret(int32_t X, int32_t Y, int32_t) {
    // X is the column and Y the line, so they change places here; length 0 places the caret
    // without selecting.
    if (FForm) FForm->ShowPosition(Y, X, 0);
}

void TTextDocument::SelectRange(int32_t StartColumn, int32_t StartLine, int32_t EndColumn, int32_t EndLine) {
    if (!FForm) return;
    // The editor takes the line before the column, the reverse of this method's parameters.
    FForm->Editor()->setSelection(StartLine, StartColumn, EndLine, EndColumn);
    FForm->Editor()->ensureLineVisible(StartLine);
}

void TTextDocument::SetLineStyle(int32_t Line, const QString& StyleName) {
    if (FForm) FForm->MarkLine(Line, StyleName);
}

QString TTextDocument::GetText() {
    return FForm ? FForm->Editor()->text() : QString();
}

int32_t TTextDocument::GetLineCount() {
    return FForm ? FForm->Editor()->lines() : 0;
}

QString TTextDocument::GetLine(int32_t Index) {
    // An index outside the text gives an empty string, the same answer as for an empty line.
    if (!FForm || Index < 0 || Index >= FForm->Editor()->lines()) return QString();
    return WithoutLineEnd(FForm->Editor()->text(Index));
}

bool TTextDocument::GetReadOnly() {
    // Without a form there is nothing to edit, so the document counts as read-only.
    return !FForm || FForm->Editor()->isReadOnly();
}

// The range must lie within one line, its line end not included. On "abcdef", column 4 with length
// 2 reaches 6 and is accepted; length 3 reaches 7 and throws. Length 0 inserts the text at the
// column. The error counts line and column from 1.
void TTextDocument::ReplaceRange(int32_t Column, int32_t Line, const QString& Text, int32_t Length) {
    if (!FForm) return;
    if (Line < 0 || Line >= GetLineCount() || Column < 0 || Length < 0 ||
        Column + Length > GetLine(Line).size())
        throw EListError(QStringLiteral("No range of %1 characters at line %2, column %3 in %4")
                             .arg(Length)
                             .arg(Line + 1)
                             .arg(Column + 1)
                             .arg(FFileName));
    QsciScintilla* editor = FForm->Editor();
    // The replacement works on the selection, so whatever the user had selected is given up.
    editor->setSelection(Line, Column, Line, Column + Length);
    editor->replaceSelectedText(Text);
}

void TTextDocument::EndUpdate() {
    // Only the call that brings the count to 0 applies the lines: from 2, the first call leaves 1
    // and does nothing, the second applies. A call with no update open is ignored.
    if (FUpdates > 0 && --FUpdates == 0) ApplyPendingLines();
}

// FReplacing says that FPendingLines stands for the whole new text. Inside an update the old text
// stays in the editor until the last EndUpdate; outside one it is emptied at once.
void TTextDocument::ClearLines() {
    FPendingLines.clear();
    FReplacing = true;
    if (FUpdates == 0) ApplyPendingLines();
}

void TTextDocument::AddLine(const QString& Text) {
    if (!FReplacing) {
        // Lines added to the text as it stands.
        FPendingLines = GetText().isEmpty() ? QStringList() : GetText().split(u'\n');
        // The split is at "\n" alone, so lines of a Windows text still end in "\r"; it is taken
        // off because the line ends are added again when the lines are applied.
        for (QString& line : FPendingLines)
            line = WithoutLineEnd(line);
        FReplacing = true;
    }
    FPendingLines << Text;
    // Outside an update each added line sets the whole text anew, so many lines are better added
    // inside one.
    if (FUpdates == 0) ApplyPendingLines();
}

void TTextDocument::ApplyPendingLines() {
    // An update in which no line was cleared or added leaves the text alone; without this test an
    // empty list would wipe it.
    if (!FReplacing) return;
    // Reset before the check that can throw, so a failed attempt is not repeated by the next
    // EndUpdate.
    FReplacing = false;
    if (!FForm)
        throw Exception(
            QStringLiteral("%1 is not open in an editor: its text cannot be changed").arg(FFileName));
    QsciScintilla* editor = FForm->Editor();
    const QString lineEnd = editor->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                            : editor->eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                           : QStringLiteral("\n");
    QString text = FPendingLines.join(lineEnd);
    // Each line is ended, the last one too: "a" and "b" in a Windows text become "a\r\nb\r\n". An
    // empty list stays an empty text rather than a single line end.
    if (!FPendingLines.isEmpty()) text += lineEnd;
    FPendingLines.clear();
    // Setting the same text again would lose the caret and mark an unchanged document as modified.
    if (editor->text() == text) return;
    editor->setText(text);
    SetModified(-1);
}

bool TTextDocument::GetLineVisible(int32_t Index) {
    // Asks Scintilla directly; a line inside a closed fold answers 0. Without a form no line is
    // visible.
    return FForm && FForm->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, Index) != 0;
}

} // namespace textedit
