/*
 * Serves three kinds of caller: the debugger that shows its execution point and error position,
 * commands sent by other parts of the program, and the host asking for a new document. Showing a
 * place always ends in ShowPlace, which finds the document among the open ones by path or has the
 * host open it, then moves the caret in its form. Debug marks are set on top of that through a
 * pointer to the form's marking method, so both marks share one path. FDocuments is the state
 * these methods search, and its entries are taken to be TTextDocument.
 */
#include "editors/text/TextEditModule.h"

#include <QFileInfo>

#include <Qsci/qsciscintilla.h>

#include "editors/text/TextDocument.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace textedit {

TTextEditModule::TTextEditModule(const InterfacePtr<IClient>& AClient)
    : TInterfacedExtends(AClient, QStringLiteral("TEXTEDIT")) {}

// The base class handles every notification first. A breakpoint notification then reloads the
// margin of just the document whose file the breakpoint names; one without a breakpoint, or for a
// file that is not open here, changes nothing.
void TTextEditModule::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TServerModule::ReceiveNotification(ANotification);
    InterfacePtr<IBreakpointNotification> breakpoint;
    if (!Supports(ANotification, breakpoint)) return;
    const InterfacePtr<IBreakPoint> point = breakpoint->GetBreakPoint();
    if (TTextDocument* document = point ? DocumentOfPath(point->GetFileName()) : nullptr)
        document->ReloadBreakpoints();
}

// The old mark is cleared before ShowPlace runs, so when the file cannot be shown and ShowPlace
// throws, no document keeps a stale mark. ShowPlace returns nothing, hence the second lookup by
// path. The result is 0 when there is no form to mark and -1, a true LongBool, when the mark was
// set.
LongBool TTextEditModule::ShowDebugMark(const QString& FileName, int32_t Line, int32_t Column, TMark Mark) {
    HideDebugMark(Mark);
    ShowPlace(FileName, Line, Column, 0, true);
    TTextDocument* document = DocumentOfPath(FileName);
    if (!document || !document->EditorForm()) return 0;
    (document->EditorForm()->*Mark)(Line);
    return -1;
}

void TTextEditModule::HideDebugMark(TMark Mark) {
    // The downcasts are unchecked and hold because DoCreateDocumentShowOrHide makes a
    // TTextDocument for every kind. A document whose form is gone is passed over.
    for (const InterfacePtr<IServerDocument>& document : FDocuments)
        if (TTextEditorForm* form =
                static_cast<TTextDocument*>(static_cast<IServerDocumentImpl*>(document.Get()))->EditorForm())
            (form->*Mark)(-1);
}

LongBool TTextEditModule::ShowExecutionPoint(const QString& FileName, int32_t Line) {
    return ShowDebugMark(FileName, Line, 0, &TTextEditorForm::MarkExecutionLine);
}

void TTextEditModule::HideExecutionPoint() {
    HideDebugMark(&TTextEditorForm::MarkExecutionLine);
}

LongBool TTextEditModule::ShowErrorPosition(const QString& FileName, int32_t Line, int32_t Column) {
    return ShowDebugMark(FileName, Line, Column, &TTextEditorForm::MarkErrorLine);
}

void TTextEditModule::HideErrorPosition() {
    HideDebugMark(&TTextEditorForm::MarkErrorLine);
}

void TTextEditModule::RegisterCommands() {
    CommandLauncher()->RegisterCommand(
        QStringLiteral("CrossProbeNotify"),
        [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            const TParameterList& parameters = Call.Parameters();
            QString file, focus;
            int32_t line = 0, column = 0, length = 0;
            parameters.GetState_ParameterAsString(QStringLiteral("TargetFilename"), file);
            parameters.GetState_ParameterAsInteger(QStringLiteral("LineNumber"), line);
            parameters.GetState_ParameterAsInteger(QStringLiteral("ColumnNumber"), column);
            parameters.GetState_ParameterAsInteger(QStringLiteral("SelectionLength"), length);
            parameters.GetState_ParameterAsString(QStringLiteral("FocusWindows"), focus);
            try {
                // Anything but "False", in any case, takes the focus, so a call that leaves
                // FocusWindows empty does too.
                ShowPlace(file, line, column, length,
                          focus.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
            } catch (const std::exception& e) {
                // The sender uses no answer: the user is told here.
                ShowError(QString::fromUtf8(e.what()));
            }
        });
    // Sent after a report that is open already was read again from its file: the user sees
    // the new report from its start, not from where the old one was left.
    CommandLauncher()->RegisterCommand(
        QStringLiteral("MoveCursorToTopOfDocument"),
        [this](const InterfacePtr<IServerDocumentView>& View, TProcessCall&) {
            const InterfacePtr<IServerDocument> owner = View ? View->GetOwnerDocument() : nullptr;
            // The owner is looked up by its file name instead of being cast, since the view may
            // belong to a document that is not one of this module's; that case gives null and the
            // message below.
            TTextDocument* document = owner ? DocumentOfPath(owner->GetFileName()) : nullptr;
            if (!document) {
                ShowError(QStringLiteral("Move Cursor To Top Of Document: no text document was named"));
                return;
            }
            if (TTextEditorForm* form = document->EditorForm()) form->ShowPosition(0, 0, 0);
        });
}

InterfacePtr<IServerDocument> TTextEditModule::DoCreateDocumentShowOrHide(const QString& Kind,
                                                                          const QString& FileName, bool) {
    // The kind does not choose a class, it is only handed on to the document. The show flag is
    // ignored here.
    const InterfacePtr<IServerModule> self(static_cast<IServerModuleImpl*>(this));
    return TServerDocument::Make<TTextDocument>(self, Kind, FileName);
}

// Names are compared as whole strings with no clean-up of the path: "src/Top.vhd" finds
// "SRC/top.vhd" but not "./src/top.vhd". The pointer is borrowed from FDocuments and owns nothing.
TTextDocument* TTextEditModule::DocumentOfPath(const QString& APath) {
    for (const InterfacePtr<IServerDocument>& document : FDocuments)
        if (document->GetFileName().compare(APath, Qt::CaseInsensitive) == 0)
            return static_cast<TTextDocument*>(static_cast<IServerDocumentImpl*>(document.Get()));
    return nullptr;
}

void TTextEditModule::ShowPlace(const QString& AFileName, int32_t ALine, int32_t AColumn, int32_t ALength,
                                bool AFocus) {
    if (AFileName.isEmpty()) throw EFileError(QStringLiteral("No file was named to be shown"));
    // A document that is already open is shown without asking whether its file still exists; the
    // test on disk is only for files about to be opened.
    TTextDocument* document = DocumentOfPath(AFileName);
    if (!document) {
        if (!QFileInfo(AFileName).isFile())
            throw EFileError(QStringLiteral("%1 cannot be shown: the file does not exist").arg(AFileName));
        const QString kind = FClient->GetDocumentKindFromDocumentPath(AFileName);
        FClient->OpenDocument(kind.isEmpty() ? QStringLiteral("TEXT") : kind, AFileName);
        // The host may give the kind to another editor, so a second lookup tells whether the
        // document ended up in this module.
        document = DocumentOfPath(AFileName);
        if (!document)
            throw EFileError(QStringLiteral("%1 cannot be shown: it is not a text document").arg(AFileName));
    }
    FClient->ShowDocument(InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(document)));
    TTextEditorForm* form = document->EditorForm();
    if (!form) return;
    form->ShowPosition(ALine, AColumn, ALength);
    if (AFocus) {
        // Raising and activating act on the top-level window around the form; setFocus then puts
        // the keyboard in the text control itself. With AFocus false the caret still moves but
        // none of this runs.
        if (QWidget* window = form->window()) {
            window->raise();
            window->activateWindow();
        }
        form->Editor()->setFocus();
    }
}

} // namespace textedit
