/*
 * Keeps a tree grid in step with the workspace's message manager and turns menu and process
 * requests into work on its rows. Notifications arrive through a handler registered with the
 * client: an addition or replacement writes one row, while a full update, like a change of
 * grouping, empties the grid and writes the messages again. Hidden cells of a message row carry
 * the call-back data that cross-probing runs later. Clearing goes the other way: the manager is
 * asked to drop messages, and the rows follow from its notifications. A static service finds or
 * makes the current workspace's panel and passes requests on to it.
 */
#include "atlasdesk/messages/Form_MessageList.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/panels/Form_Output.h"
#include "atlasdesk/search/FindReplInFilesImpl.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Report.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Caption serves both as the grid header and as the field name in the print data. Width has a
// lasting effect on the Document column, since the constructor lets the other visible columns
// follow their contents or stretch.
struct TColumnInfo {
    const char* Caption;
    int Width;
    bool Visible;
};

// The order must match TMessageColumn, because the same number picks the entry here, the grid
// column and the cell of a row. The array takes its size from the enum, so a new enum value
// without an entry here still compiles and gives a hidden column with a null Caption and zero
// width.
constexpr TColumnInfo cColumns[cMsgColumnCount] = {
    {"Class", 60, true},
    {"Document", 70, true},
    {"Source", 35, true},
    {"Message", 300, true},
    {"Time", 50, true},
    {"Date", 50, true},
    {"No.", 15, true},
    {"UserId", 10, false},
    {"CallBackProcess", 10, false},
    {"CallBackParameters", 10, false},
    {"CallBackProcess2", 10, false},
    {"CallBackParameters2", 10, false},
    {"HelpFileName", 10, false},
    {"HelpFileID", 10, false},
};

// Cells of the print data file: "Class" to "CallBackParameters2".
constexpr int cPrintedColumns = 12;

// Reads one named parameter out of a parameter string. Whether the lookup found it is not passed
// on, so callers work with the text alone.
QString Action(const QString& Parameters, const char* Name = "Action") {
    QString value;
    GetState_ParameterFromString(Parameters, QString::fromLatin1(Name), value);
    return value;
}

// Turns the text of a "No." cell into a number: " 12 " gives 12, while empty or non-numeric text
// gives -1. A group row has no number of its own and so yields -1.
int NumberOf(const QString& Text) {
    bool ok = false;
    const int number = Text.trimmed().toInt(&ok);
    return ok ? number : -1;
}

// The time stamp gives each list its own name; Save offers it in the dialog and Print uses it for
// the output path.
QString ListFileName() {
    return QStringLiteral("Varnox Designer Message List at ") + GetDateAndTimeStamp() +
           QStringLiteral(".Txt");
}

} // namespace

// The panel's notification handler: a counted object the client may hold, which stops
// forwarding once the panel is gone.
class TMessageListForm::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(TMessageListForm* AForm)
        : Form(AForm) {}
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        if (Form) Form->HandleNotification(ANotification);
    }
    TMessageListForm* Form;
};

// The steps depend on their order: the columns must exist before the header can be given a resize
// mode for each, and the whole grid before the handler is registered. Manager may be null; the
// panel then stays empty and ignores notifications.
TMessageListForm::TMessageListForm(const InterfacePtr<IMessagesManager>& Manager, QWidget* Owner)
    : TWorkspacePanelForm(Owner)
    , FManager(Manager)
    , FHandler(new THandler(this))
    , FGrouping(QStringLiteral("GroupByNone")) {
    setObjectName(QStringLiteral("MessageListForm"));
    setWindowTitle(QStringLiteral("Messages"));
    SetPanelName(cMessagesViewName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FPanelMain = new QFrame(this);
    FPanelMain->setObjectName(QStringLiteral("Panel_Main"));
    outer->addWidget(FPanelMain);
    auto* inner = new QVBoxLayout(FPanelMain);
    inner->setContentsMargins(6, 6, 6, 6);
    FMainTree = new TXPTreeList(FPanelMain);
    FMainTree->setObjectName(QStringLiteral("MainTree"));
    inner->addWidget(FMainTree);
    // Columns are created in TMessageColumn order, so that an enum value can be used directly as a
    // column index wherever cells are read or written.
    for (int i = 0; i < cMsgColumnCount; ++i) {
        TXPTreeListColumn* column = FMainTree->CreateColumn(QString::fromLatin1(cColumns[i].Caption),
                                                            QString::fromLatin1(cColumns[i].Caption));
        column->SetWidth(cColumns[i].Width);
        column->SetVisible(cColumns[i].Visible);
        column->ReadOnly = true;
    }
    FMainTree->ReadOnly = true;
    FMainTree->SelectionDrawStyle = sdsDefault;
    FMainTree->SetOptions(TdxTreeListOptions{aoMultiSelect, aoAutoWidth, aoColumnSizing});
    FMainTree->setRootIsDecorated(true);
    FMainTree->header()->setStretchLastSection(false);
    // The short columns (class, source, time, date, number) take the width of what they hold,
    // so that none is cut at the panel's first size; the document (a full path) keeps its
    // width for the user to drag, and the message takes the rest.
    for (int i = 0; i < cMsgColumnCount; ++i)
        if (cColumns[i].Visible && i != eMsgColumn_Message && i != eMsgColumn_Document)
            FMainTree->header()->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    FMainTree->header()->setSectionResizeMode(eMsgColumn_Message, QHeaderView::Stretch);
    // Measured over the rows in view only: each message added would otherwise lay out the
    // texts of up to a thousand rows again, and a check of a board adds thousands.
    FMainTree->header()->setResizeContentsPrecision(0);
    // Selected rows keep the highlight colours when the grid has no focus.
    QPalette palette = FMainTree->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    FMainTree->setPalette(palette);
    connect(FMainTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        RunCallBack(FMainTree->FocusedNode(), eMsgColumn_CallBackProcess, eMsgColumn_CallBackParameters);
    });
    // The host shows the named menu; its entries come back through "Configure".
    FMainTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMainTree, &QWidget::customContextMenuRequested, this,
            [] { ShowHostPopupMenu(QStringLiteral("MNAtlasdeskMenu_MessageList")); });
    // Qt reports the main Return key and the keypad's Enter key as different codes, so both are
    // tested. They do the same as a double click: run the first call-back of the focused row.
    FMainTree->OnKeyDown = [this](TXPTreeList*, QKeyEvent* Event) {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            RunCallBack(FMainTree->FocusedNode(), eMsgColumn_CallBackProcess, eMsgColumn_CallBackParameters);
    };
    // From here on a notification can reach HandleNotification, which writes into FMainTree. The
    // first fill below takes in the messages the manager already holds, for which no notification
    // will come.
    if (const InterfacePtr<IClient> client = Client())
        client->RegisterNotificationHandler(InterfacePtr<INotificationHandler>(FHandler.Get()));
    if (FManager) Rebuild();
}

TMessageListForm::~TMessageListForm() {
    // Cut the link before unregistering: the client may still hold the handler, and a notification
    // that arrives during or after this destructor must not reach a form that is being taken
    // apart.
    FHandler->Form = nullptr;
    if (const InterfacePtr<IClient> client = Client()) {
        // A destructor is noexcept by default, so an exception that left it would end the program.
        try {
            client->UnregisterNotificationHandler(InterfacePtr<INotificationHandler>(FHandler.Get()));
        } catch (...) {
            // A client going away has let go of its handlers already.
        }
    }
}

// Notifications of other kinds fail the Supports test and are ignored. The three codes that write
// a row look only at the manager's last message, so one notification brings in one message;
// several added at once need one notification each or a full update. With an empty manager these
// codes do nothing.
void TMessageListForm::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IMessagesNotification> notification;
    if (!FManager || !Supports(ANotification.Get(), notification)) return;
    const int32_t code = notification->GetCode();
    const int32_t count = FManager->MessagesCount();
    const auto last = [&]() { return count > 0 ? FManager->Messages(count - 1) : nullptr; };
    switch (code) {
    case cMessagesAdd:
        if (const InterfacePtr<IMessageItem> message = last()) WriteMessage(*message, eWrite_Add);
        break;
    case cMessagesReplaceLast:
        if (const InterfacePtr<IMessageItem> message = last()) WriteMessage(*message, eWrite_ReplaceLast);
        break;
    case cMessagesReplaceLastOfSameClass:
        if (const InterfacePtr<IMessageItem> message = last())
            WriteMessage(*message, eWrite_ReplaceLastOfClass);
        break;
    case cMessagesFullUpdate:
        Rebuild();
        break;
    case cMessagesClearAll:
        ClearGrid();
        break;
    default:
        break;
    }
}

// Gives the column whose value forms the groups, or -1 when the rows stand ungrouped. The
// comparison is exact, which is why PerformAction hands SetGrouping the fixed spellings.
int TMessageListForm::GroupedColumn() const {
    if (FGrouping == QLatin1String("GroupBySource")) return eMsgColumn_Source;
    if (FGrouping == QLatin1String("GroupByClass")) return eMsgColumn_Class;
    if (FGrouping == QLatin1String("GroupByDocument")) return eMsgColumn_Document;
    return -1;
}

// Writes one message as a row, under its group's row if grouping is on. The two replacing modes
// differ: eWrite_ReplaceLast overwrites the last row in place when the classes are equal, while
// eWrite_ReplaceLastOfClass deletes a row and appends a new one. Where there is nothing to
// replace, both end up adding a row.
void TMessageListForm::WriteMessage(IMessageItem& Message, TWriteMode Mode) {
    ++FFillDepth;
    FMainTree->BeginUpdate();
    const QString msgClass = Message.GetMsgClass();
    TdxTreeListNode* parent = nullptr;
    const int grouped = GroupedColumn();
    // Groups are matched without regard to case, so the sources "Compiler" and "compiler" share
    // one group, which shows the spelling that came first. A new group row gets only the grouped
    // cell; its call-back cells stay empty, so RunCallBack does nothing on it.
    if (grouped >= 0) {
        const QString key = grouped == eMsgColumn_Source  ? Message.GetSource()
                            : grouped == eMsgColumn_Class ? msgClass
                                                          : Message.GetDocument();
        for (TdxTreeListNode* group : FGroupRows)
            if (FMainTree->Values(group, grouped).compare(key, Qt::CaseInsensitive) == 0) {
                parent = group;
                break;
            }
        if (!parent) {
            parent = FMainTree->AddNode(nullptr, {});
            FMainTree->SetValues(parent, grouped, key);
            FGroupRows.push_back(parent);
        }
    }
    // The rows a replacement may touch are those of the message's own group, or the top-level rows
    // when ungrouped. A group made just above has a count of 0, so the message is simply added to
    // it.
    const int count = parent ? FMainTree->ChildCount(parent) : FMainTree->TopCount();
    const auto rowAt = [&](int Index) {
        return parent ? FMainTree->Child(parent, Index) : FMainTree->TopNodes(Index);
    };
    TdxTreeListNode* row = nullptr;
    if (Mode == eWrite_ReplaceLast && count > 0) {
        TdxTreeListNode* lastRow = rowAt(count - 1);
        const QString lastClass = parent ? FLastClass : FMainTree->Values(lastRow, eMsgColumn_Class);
        if (lastClass == msgClass) row = lastRow;
    } else if (Mode == eWrite_ReplaceLastOfClass) {
        // Finds the row of this class with the highest number, wherever it stands. With rows of
        // the class numbered 3, 7 and 5, the candidate goes from 3 to 7 and stays there, so 7 is
        // deleted and the new row is added below. The first match is taken whatever its number, so
        // a class whose numbers cannot be read (-1) still loses one row.
        TdxTreeListNode* highest = nullptr;
        int highestNo = 0;
        for (int i = 0; i < count; ++i) {
            TdxTreeListNode* candidate = rowAt(i);
            if (FMainTree->Values(candidate, eMsgColumn_Class).compare(msgClass, Qt::CaseInsensitive) != 0)
                continue;
            const int number = NumberOf(FMainTree->Values(candidate, eMsgColumn_No));
            if (!highest || number > highestNo) {
                highest = candidate;
                highestNo = number;
            }
        }
        if (highest) FMainTree->DeleteNode(highest);
    }
    if (!row) row = FMainTree->AddNode(parent, {});
    const QDateTime when = Message.GetMsgDateTime().ToQDateTime();
    const QLocale locale;
    // The cells stand in TMessageColumn order. All of them are written, empty ones too, so a
    // reused row keeps nothing of the message it showed before.
    const QString cells[cMsgColumnCount] = {msgClass,
                                            Message.GetDocument(),
                                            Message.GetSource(),
                                            Message.GetText(),
                                            locale.toString(when.time(), QLocale::LongFormat),
                                            locale.toString(when.date(), QLocale::ShortFormat),
                                            QString::number(Message.GetMsgIndex()),
                                            Message.GetUserId(),
                                            Message.GetCallBackProcess(),
                                            Message.GetCallBackParameters(),
                                            Message.GetCallBackProcess2(),
                                            Message.GetCallBackParameters2(),
                                            Message.GetHelpFileName(),
                                            Message.GetHelpFileID()};
    for (int i = 0; i < cMsgColumnCount; ++i)
        FMainTree->SetValues(row, i, cells[i]);
    FMainTree->SetNodeData(row, Message.GetImageIndex());
    row->setIcon(MessageIcon(Message.GetImageIndex()));
    FMainTree->EndUpdate();
    --FFillDepth;
    // Set only now, because the replace test above needs the class of the message written before
    // this one.
    FLastClass = msgClass;
    if (parent) FMainTree->SetExpanded(parent, true);
    // Only a message written on its own scrolls the grid. Inside Rebuild the depth is still 1 at
    // this point, so a refill neither scrolls once per message nor disturbs the top row that
    // Rebuild restores.
    if (FFillDepth == 0) {
        FMainTree->scrollTo(FMainTree->IndexOf(row, 0));
        FMainTree->scrollToBottom();
    }
}

// Icons are fetched from the shared list on first use and kept by index. An index below 0 or not
// less than Count() gives an empty icon: with 10 pictures, 9 is the last that counts. The cache
// grows before the reference into it is taken, since resizing a vector can move its elements.
QIcon TMessageListForm::MessageIcon(int32_t ImageIndex) {
    TImageList* images = MainImageList();
    if (ImageIndex < 0 || ImageIndex >= images->Count()) return QIcon();
    if (FIcons.size() < size_t(images->Count())) FIcons.resize(size_t(images->Count()));
    QIcon& icon = FIcons[size_t(ImageIndex)];
    if (icon.isNull()) icon = images->Icon(ImageIndex);
    return icon;
}

// Refills the grid from the manager and tries to keep the view where it was. The nodes do not
// survive the refill, so the top row is remembered by the text of its "No." cell, which has to be
// read before ClearGrid. If no top-level row has that number afterwards, the scroll position is
// not restored.
void TMessageListForm::Rebuild() {
    const TdxTreeListNode* top = FMainTree->TopNode();
    const QString topNo = top ? FMainTree->Values(top, eMsgColumn_No) : QStringLiteral("-1");
    ++FFillDepth;
    FMainTree->BeginUpdate();
    ClearGrid();
    const int32_t count = FManager ? FManager->MessagesCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (const InterfacePtr<IMessageItem> message = FManager->Messages(i))
            WriteMessage(*message, eWrite_Add);
    for (int i = 0; i < FMainTree->TopCount(); ++i)
        if (FMainTree->Values(FMainTree->TopNodes(i), eMsgColumn_No) == topNo) {
            FMainTree->SetTopNode(FMainTree->TopNodes(i));
            break;
        }
    FMainTree->EndUpdate();
    --FFillDepth;
}

// The group list and the last class must go together with the nodes: FGroupRows holds plain
// pointers to them, and WriteMessage would otherwise look for a group among deleted rows.
void TMessageListForm::ClearGrid() {
    FMainTree->ClearNodes();
    FGroupRows.clear();
    FLastClass.clear();
}

// Changes the grouping, moves the grouped column to the front and refills the grid. Asking for the
// current grouping again does nothing.
void TMessageListForm::SetGrouping(const QString& Name) {
    if (Name == FGrouping) return;
    QHeaderView* header = FMainTree->header();
    // The column order is remembered only on leaving "GroupByNone". A switch from one grouping to
    // another, such as source to class, keeps the saved order, so going back to ungrouped restores
    // what the user had before the first grouping.
    if (FGrouping == QLatin1String("GroupByNone"))
        for (int i = 0; i < cMsgColumnCount; ++i)
            FSavedPositions[size_t(i)] = header->visualIndex(i);
    FGrouping = Name;
    const int grouped = GroupedColumn();
    if (grouped >= 0) {
        FMainTree->MoveColumn(FMainTree->Columns(grouped), 0);
    } else {
        // Back to the remembered order, placing the columns from the first position on.
        std::array<int, cMsgColumnCount> byPosition{};
        // Inverts the saved table from "position of column" to "column at position". If column 0
        // stood at position 1 and column 1 at position 0, byPosition starts with 1, 0. Filling
        // from the left then works because each move takes a column from its place or further
        // right, leaving those already placed untouched.
        for (int i = 0; i < cMsgColumnCount; ++i)
            byPosition[size_t(FSavedPositions[size_t(i)])] = i;
        for (int position = 0; position < cMsgColumnCount; ++position)
            header->moveSection(header->visualIndex(byPosition[size_t(position)]), position);
    }
    // The refill has to come after FGrouping has changed, since WriteMessage picks the parent rows
    // by it.
    Rebuild();
}

// Runs the process named in one cell with the parameters of another; the column arguments choose
// between the first and the second call-back. A null node or an empty process cell is ignored, so
// callers may pass the focused node unchecked.
void TMessageListForm::RunCallBack(TdxTreeListNode* Node, int ProcessColumn, int ParametersColumn) {
    if (!Node) return;
    const QString process = FMainTree->Values(Node, ProcessColumn);
    if (process.isEmpty()) return;
    const QString parameters = FMainTree->Values(Node, ParametersColumn);
    // The text before the first colon names the module: "Viewer:Show" has its colon at 6 and gives
    // "Viewer". Without a colon, or with one at the very start, the name is empty and the process
    // is sent without a module check.
    const qsizetype colon = process.indexOf(u':');
    const QString server = colon > 0 ? process.left(colon) : QString();
    const InterfacePtr<IClient> client = Client();
    // The module is started only if the client does not know it yet; the fallback below is for a
    // start that fails as well.
    if (client && !server.isEmpty() && !client->GetServerModuleByName(server) &&
        !client->StartServer(server)) {
        // The module that would show the message's place is not in this program: an HDL
        // message's file and line are shown in the text editor, anything else says so.
        TParameterList list;
        list.SetState_FromString(parameters);
        QString path;
        int32_t line = 0, column = 1;
        // A path and a line are both required to show a place in the text editor. The column is
        // optional and stays 1 if the message gives none.
        if (list.GetState_ParameterAsString(QStringLiteral("FullDocumentPath"), path) &&
            list.GetState_ParameterAsInteger(QStringLiteral("LineStart"), line)) {
            list.GetState_ParameterAsInteger(QStringLiteral("ColumnStart"), column);
            CrossProbeTextDocument(path.replace(u'\\', u'/'), line, column);
            return;
        }
        ShowWarning(QStringLiteral("The place of \"%1\" cannot be shown: this program has no %2 module")
                        .arg(FMainTree->Values(Node, eMsgColumn_Message), server));
        return;
    }
    SendProcessMessageToCurrentView(process, parameters);
}

// Steps to a neighbouring top-level row and runs its call-back, wrapping at both ends. Adding
// count keeps the remainder from going negative: with 5 rows, going back from row 0 gives (0 - 1 +
// 5) % 5 = 4. If the focused row is not a selected top-level row, the walk starts at row 0,
// whichever way it goes.
void TMessageListForm::MoveAndCrossProbe(int Step) {
    const int count = FMainTree->TopCount();
    if (count == 0) return;
    int index = 0;
    TdxTreeListNode* focused = FMainTree->FocusedNode();
    if (focused && !FMainTree->NodeParent(focused) && FMainTree->IsSelected(focused))
        index = (TXPTreeList::RowIndex(focused) + Step + count) % count;
    TdxTreeListNode* row = FMainTree->TopNodes(index);
    FMainTree->ClearSelection();
    FMainTree->SetFocusedNode(row);
    FMainTree->SetSelected(row, true);
    RunCallBack(row, eMsgColumn_CallBackProcess, eMsgColumn_CallBackParameters);
}

// Searches the top-level rows from the bottom up, so of several rows with the same UserId the
// lowest one is found. Gives null if the parameters carry no UserId or no row matches; both
// callers then leave the grid as it is.
TdxTreeListNode* TMessageListForm::FindUserId(const QString& Parameters) const {
    QString userId;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("UserId"), userId)) return nullptr;
    for (int i = FMainTree->TopCount() - 1; i >= 0; --i)
        if (FMainTree->Values(FMainTree->TopNodes(i), eMsgColumn_UserId)
                .compare(userId, Qt::CaseInsensitive) == 0)
            return FMainTree->TopNodes(i);
    return nullptr;
}

void TMessageListForm::PerformAction(const QString& Parameters) {
    const QString action = Action(Parameters);
    const auto is = [&](const char* Name) { return SameAsciiText(action, QString::fromLatin1(Name)); };
    TdxTreeListNode* focused = FMainTree->FocusedNode();
    if (is("ClearSelected")) {
        if (!FManager) return;
        // The numbers are collected before the manager is touched, because its notifications can
        // rebuild the grid and so lose nodes and selection. The walk goes upwards: selected rows
        // numbered 2, 4 and 7 from the top are handed over as 7, 4, 2, an order in which removing
        // an entry from a list does not shift those still to go.
        std::vector<int> numbers;
        for (int i = FMainTree->TopCount() - 1; i >= 0; --i)
            if (FMainTree->IsSelected(FMainTree->TopNodes(i)))
                numbers.push_back(NumberOf(FMainTree->Values(FMainTree->TopNodes(i), eMsgColumn_No)));
        FManager->BeginUpdate();
        for (const int number : numbers)
            FManager->ClearMessageByIndex(number);
        FManager->EndUpdate();
    } else if (is("ClearAll")) {
        if (FManager) FManager->ClearMessages();
    } else if (is("ClearClass")) {
        if (FManager && focused) FManager->ClearMessagesOfClass(FMainTree->Values(focused, eMsgColumn_Class));
    } else if (is("CrossProbe")) {
        RunCallBack(focused, eMsgColumn_CallBackProcess, eMsgColumn_CallBackParameters);
    } else if (is("CrossProbeNext")) {
        MoveAndCrossProbe(1);
    } else if (is("CrossProbePrevious")) {
        MoveAndCrossProbe(-1);
    } else if (is("MoreInfo")) {
        RunCallBack(focused, eMsgColumn_CallBackProcess2, eMsgColumn_CallBackParameters2);
    } else if (is("Print")) {
        Print();
    } else if (is("SaveAll")) {
        Save(false);
    } else if (is("SaveSelection")) {
        Save(true);
    } else if (is("ExportToReport")) {
        ExportToReport();
    } else if (is("SetFocused")) {
        if (TdxTreeListNode* row = FindUserId(Parameters)) {
            // The grid allows several selected rows, so the old selection is dropped first;
            // otherwise those rows would still count for a later "ClearSelected" or
            // "SaveSelection".
            FMainTree->ClearSelection();
            FMainTree->SetFocusedNode(row);
            FMainTree->SetSelected(row, true);
            FMainTree->scrollTo(FMainTree->IndexOf(row, 0));
        }
    } else if (is("ShowMessage")) {
        if (TdxTreeListNode* row = FindUserId(Parameters)) FMainTree->scrollTo(FMainTree->IndexOf(row, 0));
    } else if (is("CopyToClipboard")) {
        CopyToClipboard();
    } else if (is("GroupByNone") || is("GroupBySource") || is("GroupByClass") || is("GroupByDocument")) {
        // Passes on the fixed name and not the request's own text, since SetGrouping and
        // GroupedColumn compare names exactly.
        for (const char* name : {"GroupByNone", "GroupBySource", "GroupByClass", "GroupByDocument"})
            if (is(name)) SetGrouping(QString::fromLatin1(name));
    }
    // Unknown actions do nothing.
}

// Tells whether an action can act on the grid as it stands now. It covers only actions that need
// rows, a focus or a selection; a name not tested here answers false.
bool TMessageListForm::GetActionState(const QString& Parameters) {
    const QString action = Action(Parameters);
    if (SameAsciiText(action, QStringLiteral("MoreInfo"))) {
        TdxTreeListNode* focused = FMainTree->FocusedNode();
        return focused && !FMainTree->Values(focused, eMsgColumn_CallBackProcess2).isEmpty();
    }
    if (SameAsciiText(action, QStringLiteral("CrossProbeNext")) ||
        SameAsciiText(action, QStringLiteral("CrossProbePrevious")))
        return FMainTree->TopCount() > 0;
    // The entries that act on the focused or the selected messages need one.
    TdxTreeListNode* focused = FMainTree->FocusedNode();
    if (SameAsciiText(action, QStringLiteral("CrossProbe")))
        return focused && !FMainTree->Values(focused, eMsgColumn_CallBackProcess).isEmpty();
    if (SameAsciiText(action, QStringLiteral("ClearClass")))
        return focused && !FMainTree->Values(focused, eMsgColumn_Class).isEmpty();
    if (SameAsciiText(action, QStringLiteral("ClearSelected")) ||
        SameAsciiText(action, QStringLiteral("SaveSelection")))
        return FMainTree->SelectedCount() > 0;
    return false;
}

// Group rows are told apart by being in FGroupRows and are replaced by their children. The result
// therefore has one entry per message, whether the grid is grouped or not, and printing does not
// take a group heading for a message.
std::vector<TdxTreeListNode*> TMessageListForm::MessageRows() const {
    std::vector<TdxTreeListNode*> rows;
    for (int i = 0; i < FMainTree->TopCount(); ++i) {
        TdxTreeListNode* top = FMainTree->TopNodes(i);
        const bool isGroup = std::find(FGroupRows.begin(), FGroupRows.end(), top) != FGroupRows.end();
        if (!isGroup) {
            rows.push_back(top);
            continue;
        }
        for (int c = 0; c < FMainTree->ChildCount(top); ++c)
            rows.push_back(FMainTree->Child(top, c));
    }
    return rows;
}

// The first line describes the fields, starting "Field=Class~String|Field=Document~String", and
// each message follows as one line of cells in the same order. Lines end in CR LF, the last one
// too, and the text is UTF-8. The hidden call-back columns are included, the two help columns are
// not.
QByteArray TMessageListForm::PrintDataText() const {
    QStringList header;
    for (int i = 0; i < cPrintedColumns; ++i)
        header << QStringLiteral("Field=") + QString::fromLatin1(cColumns[i].Caption) +
                      QStringLiteral("~String");
    QStringList lines{header.join(u'|')};
    // Whole rows: the report reads each line to its end.
    for (TdxTreeListNode* row : MessageRows()) {
        QStringList cells;
        for (int i = 0; i < cPrintedColumns; ++i)
            cells << FMainTree->Values(row, i);
        lines << cells.join(u'|');
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The data file has to be complete before the report writer is started with its path. Its name is
// remembered only once the write has returned, so a failed write leaves LastPrintDataFile at the
// earlier one.
void TMessageListForm::Print() {
    const QString dataFile = GetTemporaryFileName();
    if (dataFile.isEmpty())
        throw Exception(QStringLiteral("No temporary file for the message list could be made"));
    SaveFileAtomically(dataFile, PrintDataText());
    FLastPrintDataFile = dataFile;
    ::RunInkhollow(QDir(SpecialFolder_MyDocuments()).filePath(ListFileName()),
                   QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("Templates/MessageList_Default.rtm")),
                   dataFile);
}

QString TMessageListForm::ExportToReport() {
    TGeneralReport report(QStringLiteral("Message List"), QString());
    report.WriteHeader();
    QStringList captions;
    // Holds the grid column for each visible position. The two differ once columns have been
    // moved, as SetGrouping does, and Values must be given the column, not the position.
    std::vector<int> columns;
    int totalWidth = 0;
    for (int position = 0; position < FMainTree->VisibleColumnCount(); ++position) {
        const TXPTreeListColumn* column = FMainTree->VisibleColumns(position);
        captions << column->Caption;
        columns.push_back(column->Index());
        totalWidth += column->Width();
    }
    report.WriteTableHeaderFromArray(QStringLiteral("Message List"), captions, 0);
    const InterfacePtr<IServerDocumentView> view = Client() ? Client()->GetCurrentView() : nullptr;
    for (int i = 0; i < FMainTree->TopCount(); ++i) {
        TdxTreeListNode* row = FMainTree->TopNodes(i);
        report.StartRow();
        for (int position = 0; position < static_cast<int>(columns.size()); ++position) {
            // Each cell takes its column's share of the total width. Visible widths of 60, 70, 35,
            // 300, 50, 50 and 15 add up to 580, so the one of 300 gets 300 * 100 / 580, about 51.7
            // percent. A total of 0 gives 0 and avoids the division.
            const double share =
                totalWidth > 0 ? FMainTree->VisibleColumns(position)->Width() * 100.0 / totalWidth : 0.0;
            report.StartCell(QStringLiteral("width:") + QString::number(share, 'g', 15) + u'%');
            report.StartCallBackText(FMainTree->Values(row, eMsgColumn_CallBackProcess),
                                     FMainTree->Values(row, eMsgColumn_CallBackParameters), view.Get());
            report.WriteText(FMainTree->Values(row, columns[static_cast<size_t>(position)]));
            report.EndCallBackText();
            report.EndCell();
        }
        report.EndRow();
    }
    report.EndTable();
    report.EndReport();

    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IDocument> focused = workspace ? workspace->DM_FocusedDocument() : nullptr;
    const InterfacePtr<IProject> focusedProject = workspace ? workspace->DM_FocusedProject() : nullptr;
    // Beside the focused document, else the focused project; without either, where the list is
    // saved to: never the program's working folder, which a document of no folder (a report
    // preview, a new document not saved yet) would name.
    const auto folderOf = [](const QString& Path) {
        const QFileInfo file(Path);
        return !Path.isEmpty() && file.isAbsolute() ? file.absolutePath() : QString();
    };
    QString folder = focused ? folderOf(focused->DM_FullPath()) : QString();
    if (folder.isEmpty() && focusedProject) folder = folderOf(focusedProject->DM_ProjectFullPath());
    if (folder.isEmpty()) {
        folder = SpecialFolder_MyDocuments();
        QDir().mkpath(folder);
    }
    const QString path =
        report.GenerateTransformation(QDir(folder).filePath(QStringLiteral("MessageListReport")), nullptr);
    // An empty path means that no report was written, so nothing is added to the project or
    // opened.
    if (path.isEmpty()) return path;
    if (const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr)
        project->DM_AddGeneratedDocument(path);
    OpenReportDocument(path);
    return path;
}

// An empty name from the dialog means there is no file to write to, and the method ends quietly. A
// write that fails raises an exception, so the user does not take the list for saved.
void TMessageListForm::Save(bool SelectionOnly) {
    const QString file =
        RunSaveFileDialog(QStringLiteral("Save Message List To File"),
                          QStringLiteral("Message list files (*.txt)|*.TXT|All files (*.*)|*.*|"),
                          QStringLiteral("txt"), ListFileName(), SpecialFolder_MyDocuments());
    if (file.isEmpty()) return;
    if (!FMainTree->SaveToTextFile(file, SelectionOnly))
        throw Exception(QStringLiteral("The message list could not be saved to %1").arg(file));
}

void TMessageListForm::CopyToClipboard() {
    FMainTree->CopySelectedToClipboard(FMainTree->SelectedCount() > 0);
}

constexpr int cMessagesPanelSlot = 2;

// Makes the panel on demand and puts it in the slot it is looked up in, so later calls return the
// same one. A slot that is empty or holds another kind of panel fails the cast and gets a new
// form. Without a workspace interface the form is made with a null manager and stays empty.
TMessageListForm* MessagesPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TMessageListForm*>(Workspace.Panel(cMessagesPanelSlot))) return form;
    const InterfacePtr<IWorkspace> workspace = Workspace.WorkspaceInterface();
    auto* form = new TMessageListForm(workspace ? workspace->DM_MessagesManager() : nullptr);
    Workspace.SetPanel(cMessagesPanelSlot, form);
    return form;
}

namespace {

bool IsMessageView(const QString& Parameters) {
    return SameAsciiText(Action(Parameters, "ObjectKind"), QString::fromLatin1(cMessageViewObjectKind));
}

// Null only if there is no current workspace. Otherwise the panel is made if need be, so even a
// mere question about an action or the grouping can create it.
TMessageListForm* CurrentMessagesPanel() {
    TWorkspace* workspace = GetCurrentWorkspace();
    return workspace ? MessagesPanel(*workspace) : nullptr;
}

} // namespace

namespace {

class TWorkspaceMessagesService : public TNonRefCountedObject<IMessagesService> {
public:
    void HandleConfigure(const QString& Parameters) override {
        if (!IsMessageView(Parameters)) return;
        if (TMessageListForm* panel = CurrentMessagesPanel()) panel->PerformAction(Parameters);
    }
    bool IsActionPossible(const QString& ActionName) override {
        TMessageListForm* panel = CurrentMessagesPanel();
        // Wraps the bare name as "Action=..." because GetActionState reads its action from a
        // parameter string, just as PerformAction does.
        return panel && panel->GetActionState(QStringLiteral("Action=") + ActionName);
    }
    QString Grouping() override {
        TMessageListForm* panel = CurrentMessagesPanel();
        return panel ? panel->GetGrouping() : QStringLiteral("GroupByNone");
    }
    // The Output panel shows the line that holds the character position.
    bool ShowOutputPosition(int64_t Position) override {
        TWorkspace* workspace = GetCurrentWorkspace();
        if (!workspace) return false;
        TOutputForm* output = OutputPanel(*workspace);
        output->show();
        output->raise();
        return output->ShowPosition(Position);
    }
    void StartFindReplaceInFiles(const QString& Parameters) override { RunFindReplaceInFiles(Parameters); }
};

} // namespace

IMessagesService& WorkspaceMessagesService() {
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. The service has no data of its own; it looks up the
    // current workspace on each request that needs a panel.
    static TWorkspaceMessagesService service;
    return service;
}

} // namespace atlasdesk
