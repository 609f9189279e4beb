// One find or replace in files command: the worker thread, its popup, the result messages
// and the documents the search opened; it frees itself when the search ends.
#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

#include "atlasdesk/search/FindReplInFiles.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class TParameterList;
class TProcessCall;

namespace atlasdesk {

class TSearchingPopupForm;
class TReplacingPopupForm;

enum TSearchMessageKind : int { eSearch_Found, eSearch_Replaced, eSearch_Error };
inline const QString cSearchTerminatedByUser = QStringLiteral("* Search terminated by user *");

class TFindReplInFilesWrapper : public QObject, public TInFilesEvents {
public:
    TFindReplInFilesWrapper(const TFindReplInFilesCommand& Command,
                            const InterfacePtr<IWorkspace>& Workspace);
    ~TFindReplInFilesWrapper() override;
    void Start();

    TSearchingPopupForm* Popup() const;
    int32_t FoundCount() const { return FFoundCount; }
    int32_t ReplacedCount() const { return FReplacedCount; }

    void OnSearchStart(bool OpenInEditor) override;
    void OnSearchEnd(const InterfacePtr<ITextDocument>& LastDocument, bool OpenInEditor) override;
    void OnUserAbort() override;
    void OnFileStart(const QString& Path) override;
    void OnFound(const QString& File, const QString& LineText, int Column, int LineNumber,
                 int Length) override;
    void OnPromptReplace(const QString& File, const TSearchMatch& Match, bool& Replace,
                         bool& ReplaceAll) override;
    void OnReplace(const QString& File, const TSearchMatch& Match) override;
    void OnSearchError(const QString& Text) override;
    void GetEditorDocument(const QString& File, bool Open, bool& ReadOnly, bool& IsTextDocument,
                           InterfacePtr<ITextDocument>& Document) override;
    void SaveFile(const QString& File, const QByteArray& Bytes) override;

private:
    void AddMessage(TSearchMessageKind Kind, const QString& File, const QString& Text, int Column,
                    int LineNumber, int Length);

    TFindReplInFilesCommand FCommand;
    InterfacePtr<IWorkspace> FWorkspace;
    InterfacePtr<IMessagesManager> FMessages;
    std::unique_ptr<TInFilesThread> FThread;
    QPointer<TSearchingPopupForm> FPopup;
    TReplacingPopupForm* FReplacingPopup = nullptr;
    int32_t FFoundCount = 0;
    int32_t FReplacedCount = 0;
    std::vector<InterfacePtr<IServerDocument>> FOpenedDocuments;
};

// The textual documents of the focused project, and those loaded in any project.
QStringList ProjectFileList(IWorkspace* Workspace);
QStringList OpenFileList(IWorkspace* Workspace);

// Starts the command; answers the running search, nil when none started (the dialog was
// cancelled). The search frees itself at its end.
TFindReplInFilesWrapper* RunFindReplaceInFiles(const QString& Parameters);

// Finds or opens the file's document, shows it and selects "Length" characters at ("X",
// "Y") through the editor.
void Process_ViewSearchResult(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);

} // namespace atlasdesk
