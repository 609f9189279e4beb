// The text editor: the server module "TEXTEDIT" of the installation. It opens every text
// document kind the host gives it (HDL sources, constraints, netlists, scripts, reports,
// logs) as a document with one editor view, and shows a place in a file on
// "TEXTEDIT:CrossProbeNotify" (TargetFilename, LineNumber and ColumnNumber from 0,
// SelectionLength, FocusWindows).
#pragma once

#include "rtl/idl/RT_Quillrun.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace textedit {

class TTextDocument;
class TTextEditorForm;

// Also the script editor the debugger shows its execution point and error positions in
// (IScriptEditorDebug, lines from 0); breakpoints follow the scripting system's notifications.
class TTextEditModule : public TInterfacedExtends<TServerModule, IScriptEditorDebugImpl> {
public:
    explicit TTextEditModule(const InterfacePtr<IClient>& AClient);

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;

    // IScriptEditorDebug
    LongBool ShowExecutionPoint(const QString& FileName, int32_t Line) override;
    void HideExecutionPoint() override;
    LongBool ShowErrorPosition(const QString& FileName, int32_t Line, int32_t Column) override;
    void HideErrorPosition() override;
    void UpdateDebugState() override {}

    // The module's open document of the path (ignoring case), or none.
    TTextDocument* DocumentOfPath(const QString& APath);
    // Shows the file at the place (line and column from 0), opening it through the host
    // when it is not open; raises an error that names the file when it cannot be opened.
    void ShowPlace(const QString& AFileName, int32_t ALine, int32_t AColumn, int32_t ALength, bool AFocus);

protected:
    void RegisterCommands() override;

private:
    using TMark = void (TTextEditorForm::*)(int32_t Line);
    // Shows the file at the line with the mark there, the mark gone from everywhere else.
    LongBool ShowDebugMark(const QString& FileName, int32_t Line, int32_t Column, TMark Mark);
    void HideDebugMark(TMark Mark);

protected:
    InterfacePtr<IServerDocument> DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName,
                                                             bool Show) override;
};

} // namespace textedit
