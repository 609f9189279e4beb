// The text editor: the server module "TEXTEDIT" of the installation. It opens every text
// document kind the host gives it (HDL sources, constraints, netlists, scripts, reports,
// logs) as a document with one editor view, and shows a place in a file on
// "TEXTEDIT:CrossProbeNotify" (TargetFilename, LineNumber and ColumnNumber from 0,
// SelectionLength, FocusWindows).
#pragma once

#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace textedit {

class TTextDocument;

class TTextEditModule : public TServerModule {
public:
    explicit TTextEditModule(const InterfacePtr<IClient>& AClient);

    // The module's open document of the path (ignoring case), or none.
    TTextDocument* DocumentOfPath(const QString& APath);
    // Shows the file at the place (line and column from 0), opening it through the host
    // when it is not open; raises an error that names the file when it cannot be opened.
    void ShowPlace(const QString& AFileName, int32_t ALine, int32_t AColumn, int32_t ALength, bool AFocus);

protected:
    void RegisterCommands() override;
    InterfacePtr<IServerDocument> DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName,
                                                             bool Show) override;
};

} // namespace textedit
