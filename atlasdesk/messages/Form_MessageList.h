// The Messages panel: the workspace's message list as a grid that follows the manager
// through messages notifications only, grouped by source, class or document on request;
// cross-probing a row runs the message's call-back process.
#pragma once

#include <array>
#include <vector>

#include <QIcon>

#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "atlasdesk/services/MessagesService.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class QFrame;
class TParameterList;
class TProcessCall;

namespace atlasdesk {

class TWorkspace;

// The fourteen columns, whose positions are also the cells of every row.
enum TMessageColumn : int {
    eMsgColumn_Class,
    eMsgColumn_Document,
    eMsgColumn_Source,
    eMsgColumn_Message,
    eMsgColumn_Time,
    eMsgColumn_Date,
    eMsgColumn_No,
    eMsgColumn_UserId,
    eMsgColumn_CallBackProcess,
    eMsgColumn_CallBackParameters,
    eMsgColumn_CallBackProcess2,
    eMsgColumn_CallBackParameters2,
    eMsgColumn_HelpFileName,
    eMsgColumn_HelpFileID,
    cMsgColumnCount
};

inline const char* const cMessageViewObjectKind = "MessageView";
inline const QString cMessagesViewName = QStringLiteral("Messages");

class TMessageListForm : public TWorkspacePanelForm {
public:
    // Follows the manager (held for the panel's life); registers with the client as a
    // notification handler.
    explicit TMessageListForm(const InterfacePtr<IMessagesManager>& Manager, QWidget* Owner = nullptr);
    ~TMessageListForm() override;

    void HandleNotification(const InterfacePtr<INotification>& ANotification);
    // The actions of "Configure" for "MessageView", by "Action".
    void PerformAction(const QString& Parameters);
    bool GetActionState(const QString& Parameters);
    QString GetGrouping() const { return FGrouping; }

    TXPTreeList* MainTree() const { return FMainTree; }
    // The rows that stand for messages, at every level, in grid order.
    std::vector<TdxTreeListNode*> MessageRows() const;
    // The data file "Print" hands to the report writer, as written.
    QByteArray PrintDataText() const;
    QString LastPrintDataFile() const { return FLastPrintDataFile; }
    // The top-level rows as the report "Message List" in the focused document's folder,
    // added to the focused project and opened; returns the written file (empty: none).
    QString ExportToReport();

private:
    class THandler;
    enum TWriteMode : int { eWrite_Add, eWrite_ReplaceLast, eWrite_ReplaceLastOfClass };

    void WriteMessage(IMessageItem& Message, TWriteMode Mode);
    void Rebuild();
    void ClearGrid();
    void SetGrouping(const QString& Name);
    int GroupedColumn() const;
    void RunCallBack(TdxTreeListNode* Node, int ProcessColumn, int ParametersColumn);
    void MoveAndCrossProbe(int Step);
    TdxTreeListNode* FindUserId(const QString& Parameters) const;
    void Print();
    void Save(bool SelectionOnly);
    void CopyToClipboard();
    // The picture of the workspace's shared image list at the index; none outside it.
    QIcon MessageIcon(int32_t ImageIndex);

    InterfacePtr<IMessagesManager> FManager;
    InterfacePtr<THandler> FHandler;
    QFrame* FPanelMain;
    TXPTreeList* FMainTree;
    QString FGrouping;
    std::vector<TdxTreeListNode*> FGroupRows; // top-level rows of the grid
    QString FLastClass;
    int FFillDepth = 0;
    std::array<int, cMsgColumnCount> FSavedPositions{};
    QString FLastPrintDataFile;
    std::vector<QIcon> FIcons; // made once per index of the shared list
};

// The Messages panel of the workspace, made and put in its slot on the first call.
TMessageListForm* MessagesPanel(TWorkspace& Workspace);

// What the workspace's processes hand to the current workspace's Messages panel and to the
// search in files ("Configure" for "ObjectKind=MessageView", "FindReplaceInFiles"); the
// module installs it while it runs.
IMessagesService& WorkspaceMessagesService();

} // namespace atlasdesk
