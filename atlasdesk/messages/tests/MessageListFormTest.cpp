// The Messages panel over the workspace's message list, offscreen: it follows the manager
// only through the notifications the client delivers, groups and ungroups, walks the rows
// when cross-probing, keeps its top row over a rebuild, and hands the print data file to
// the report writer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItem>

#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/BroadcastingClient.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

using TMessagesClient = testing_support::TBroadcastingClient;

// Joins a real manager and a real panel through a client that broadcasts notifications and records
// in Sent the processes it is asked to run. Tests change the manager and then read the panel's
// rows, so a missed notification shows up as a wrong cell.
class MessageListForm_ : public ::testing::Test {
protected:
    // The client is set first, so it is already in place while the panel is being built.
    MessageListForm_() {
        SetClient(FClient.Get());
        Panel = std::make_unique<TMessageListForm>(InterfacePtr<IMessagesManager>(Manager.Get()));
    }
    // The panel is destroyed by hand while the client is still set; left to the member's own
    // destruction, it would go only after this body had cleared the client.
    ~MessageListForm_() override {
        Panel.reset();
        SetClient(nullptr);
    }
    // The source and the call-back parameters are made from the class and the text, so a grouped
    // row or a sent process can be traced back to its message. The image index of -1 means no
    // picture, and the false at the end means a plain append.
    void Add(const QString& Class, const QString& Text, const QString& Document = QStringLiteral("a.vhd"),
             const QString& Process = QStringLiteral("Atlasdesk:ViewSearchResult")) {
        Manager->AddMessage(Class, Text, QStringLiteral("Src") + Class, Document, Process,
                            QStringLiteral("Text=") + Text, -1, false);
    }
    // Reads the message rows, wherever they stand in the tree; TopCells reads the top level, which
    // holds the group rows while the panel is grouped.
    QStringList Column(int ColumnIndex) const {
        QStringList cells;
        for (TdxTreeListNode* row : Panel->MessageRows())
            cells << Panel->MainTree()->Values(row, ColumnIndex);
        return cells;
    }
    QStringList TopCells(int ColumnIndex) const {
        QStringList cells;
        for (int i = 0; i < Panel->MainTree()->TopCount(); ++i)
            cells << Panel->MainTree()->Values(Panel->MainTree()->TopNodes(i), ColumnIndex);
        return cells;
    }
    void Act(const QString& Action) { Panel->PerformAction(QStringLiteral("Action=") + Action); }
    // Goes through the header by visual position and maps each back to its logical column, so
    // moved columns appear in the order they are seen.
    QStringList VisualOrder() const {
        QStringList order;
        QHeaderView* header = Panel->MainTree()->header();
        for (int visual = 0; visual < header->count(); ++visual)
            order << Panel->MainTree()->Columns(header->logicalIndex(visual))->Caption;
        return order;
    }

    InterfacePtr<TMessagesClient> FClient{new TMessagesClient};
    InterfacePtr<TMessagesManager> Manager{new TMessagesManager};
    std::unique_ptr<TMessageListForm> Panel;
};

} // namespace

TEST_F(MessageListForm_, FollowsTheManagerThroughNotificationsAlone) {
    Add("A", "first");
    Add("B", "second");
    EXPECT_EQ(Column(eMsgColumn_Message), QStringList({"first", "second"}));
    EXPECT_EQ(Column(eMsgColumn_No), QStringList({"1", "2"}));
    // The newest message is of class B, so it is overwritten in place: still two rows, and the
    // number stays 2.
    Manager->AddMessage("B", "replaced", "SrcB", "b.vhd", "", "", -1, true);
    EXPECT_EQ(Column(eMsgColumn_Message), QStringList({"first", "replaced"}));
    // This message gets number 3. The add below names its class in lower case, still matches it,
    // drops it and appends a new one with number 4, which is why 3 is missing from the numbers.
    // "first" is of class A too but stays, as only the newest of the class goes.
    Add("A", "third");
    TMessageItem::TValues values;
    values.MsgClass = "a";
    values.Text = "newest A";
    Manager->Add(values, eAddMode_ReplaceLastOfClass);
    EXPECT_EQ(Column(eMsgColumn_Message), QStringList({"first", "replaced", "newest A"}));
    EXPECT_EQ(Column(eMsgColumn_No), QStringList({"1", "2", "4"}));
    // Removes the message numbered 1, which is "first"; taken as a position, 1 would have been
    // "replaced".
    Manager->ClearMessageByIndex(1);
    EXPECT_EQ(Column(eMsgColumn_No), QStringList({"2", "4"}));
    Manager->ClearMessages();
    EXPECT_EQ(Panel->MainTree()->TopCount(), 0);
    // A notification of another kind changes nothing.
    Add("A", "kept");
    Panel->HandleNotification(InterfacePtr<INotification>(new TInterfacedObject<INotificationStub>));
    EXPECT_EQ(Column(eMsgColumn_Message), QStringList({"kept"}));
}

// The reader and the writer are two interfaces of one object, so what is set through the writer is
// read at once through the item taken before. The setters only store their value and send no
// notification.
TEST_F(MessageListForm_, AMessageIsWrittenThroughItsWriterAndReadThroughItsItem) {
    Add("A", "first");
    const InterfacePtr<IMessageItem> item = Manager->Messages(0);
    const InterfacePtr<IMessageItemWriter> writer = QueryInterfacePtr<IMessageItemWriter>(item.Get());
    ASSERT_TRUE(writer);
    writer->SetText("rewritten");
    writer->SetCallBackProcess2("Atlasdesk:Show");
    writer->SetCallBackParameters2("Line=3");
    writer->SetHelpFileID("topic");
    writer->SetUserId("u1");
    writer->SetImageIndex(7);
    writer->SetMsgIndex(9);
    EXPECT_EQ(item->GetText(), "rewritten");
    EXPECT_EQ(item->GetCallBackProcess2() + "|" + item->GetCallBackParameters2(), "Atlasdesk:Show|Line=3");
    EXPECT_EQ(item->GetHelpFileID() + "|" + item->GetUserId(), "topic|u1");
    EXPECT_EQ(item->GetImageIndex(), 7);
    EXPECT_EQ(item->GetMsgIndex(), 9);
    EXPECT_EQ(item->GetMsgClass(), "A") << "the values not set stay";
}

TEST_F(MessageListForm_, EachRowShowsTheSharedListsPictureOfItsImageIndex) {
    // Past the list as it stands: other parts of the program may have added pictures to it.
    const int32_t past = std::max(cMainImageListCount, MainImageList()->Count());
    // Two known pictures stand around the two cases without one, -1 and an index past the end. The
    // message text holds the index, so a row can be told apart in a failure.
    for (int32_t image : {int32_t(cImageIndex_Warning), -1, past, int32_t(cImageIndex_Error)})
        Manager->AddMessage("Warning", QString::number(image), "Src", "a.vhd", "", "", image, false);
    const std::vector<TdxTreeListNode*> rows = Panel->MessageRows();
    // Stops the test here when a row is missing, as the lines below index up to rows[3].
    ASSERT_EQ(rows.size(), 4u);
    const auto picture = [](TdxTreeListNode* Row) { return Row->icon().pixmap(16, 16).toImage(); };
    // A trip through a pixmap can change the pixel format, so the expected image is converted to
    // the format of the row's picture before the two are compared.
    EXPECT_EQ(picture(rows[0]),
              MainImageList()->Image(cImageIndex_Warning).convertToFormat(picture(rows[0]).format()));
    EXPECT_TRUE(rows[1]->icon().isNull()) << "no picture";
    EXPECT_TRUE(rows[2]->icon().isNull()) << "an index past the list";
    EXPECT_EQ(picture(rows[3]),
              MainImageList()->Image(cImageIndex_Error).convertToFormat(picture(rows[3]).format()));
}

TEST_F(MessageListForm_, GroupingByClassFormsGroupsAndUngroupingRestoresTheColumnOrder) {
    // A column is moved first, so that the order to be restored is one made by hand and not simply
    // the one the panel starts with.
    Panel->MainTree()->MoveColumn(Panel->MainTree()->Columns(eMsgColumn_Message), 1);
    const QStringList before = VisualOrder();
    Add("A", "a1");
    Add("B", "b1");
    Add("A", "a2");
    Act("GroupByClass");
    EXPECT_EQ(Panel->GetGrouping(), "GroupByClass");
    // The top level now holds one row for each class, in the order the classes first appeared; the
    // messages are their children.
    EXPECT_EQ(TopCells(eMsgColumn_Class), QStringList({"A", "B"}));
    TXPTreeList* tree = Panel->MainTree();
    ASSERT_EQ(tree->ChildCount(tree->TopNodes(0)), 2);
    // Group A holds a1 and a2 in list order, so its child at position 1 is a2.
    EXPECT_EQ(tree->Values(tree->Child(tree->TopNodes(0), 1), eMsgColumn_Message), "a2");
    EXPECT_EQ(VisualOrder().first(), "Class");
    // A message arriving while grouped joins its group.
    Add("B", "b2");
    // The second group is B, which now holds b1 and b2.
    EXPECT_EQ(tree->ChildCount(tree->TopNodes(1)), 2);
    Panel->resize(700, 260);
    tree->SetFocusedNode(tree->Child(tree->TopNodes(0), 1));
    tree->SetSelected(tree->Child(tree->TopNodes(0), 1), true);
    const QImage shot = SaveScreenshot(*Panel, QStringLiteral("workspace-messages-panel"));
    EXPECT_FALSE(shot.isNull());
    // The panel goes from one grouping straight to another. The order restored afterwards must
    // therefore be the one from before the first grouping, not the one that grouping left behind.
    Act("GroupBySource");
    EXPECT_EQ(VisualOrder().first(), "Source");
    Act("GroupByNone");
    EXPECT_EQ(VisualOrder(), before);
    // Ungrouped rows follow the manager's list again, with the classes mixed as they arrived, and
    // the top rows have no children.
    EXPECT_EQ(Column(eMsgColumn_Message), QStringList({"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(tree->ChildCount(tree->TopNodes(0)), 0);
}

TEST_F(MessageListForm_, CrossProbingWalksTheRowsAndWraps) {
    Add("A", "one");
    Add("A", "two");
    // The empty process makes this a row that can be walked to but has nothing to run.
    Add("A", "three", "c.vhd", QString());
    EXPECT_TRUE(Panel->GetActionState("Action=CrossProbeNext"));
    // The six steps visit one, two, three, one, three and two. Both visits to the third row send
    // nothing, so four processes are recorded. With no row focused yet, the first step goes to the
    // first row.
    Act("CrossProbeNext");
    Act("CrossProbeNext");
    Act("CrossProbeNext");     // no process: nothing is run
    Act("CrossProbeNext");     // wraps to the first
    Act("CrossProbePrevious"); // and back to the last
    Act("CrossProbePrevious");
    EXPECT_EQ(FClient->Sent,
              QStringList({"Atlasdesk:ViewSearchResult Text=one", "Atlasdesk:ViewSearchResult Text=two",
                           "Atlasdesk:ViewSearchResult Text=one", "Atlasdesk:ViewSearchResult Text=two"}));
    // Enter on the focused row runs its call-back too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel->MainTree(), &enter);
    // Four sends came from the walk, and Enter adds the fifth.
    EXPECT_EQ(FClient->Sent.size(), 5);
    EXPECT_FALSE(Panel->GetActionState("Action=MoreInfo"));
    Manager->ClearMessages();
    // With the list empty the action is disabled, and performing it all the same sends nothing:
    // the count stays at 5.
    EXPECT_FALSE(Panel->GetActionState("Action=CrossProbeNext"));
    Act("CrossProbeNext");
    EXPECT_EQ(FClient->Sent.size(), 5);
}

// A call-back whose module is not in the program is not sent into nothing: the user is told.
TEST_F(MessageListForm_, ACallBackOfAModuleThatIsNotThereIsSaid) {
    // The module is the part of the process name before the colon, so "Nowhere:Show" needs a
    // server called Nowhere.
    FClient->AbsentServers = {QStringLiteral("Nowhere")};
    QStringList said;
    // The hook answers in place of a dialog box, which would otherwise wait for a user, and keeps
    // the text it was to show.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        said << ARequest.Msg;
        return int32_t(mrOk);
    });
    Add("A", "lost", "a.vhd", QStringLiteral("Nowhere:Show"));
    Act("CrossProbeNext");
    // The hook refers to the local list of texts, so it must be taken out before the test ends and
    // that list is gone.
    SetDialogHook(previous);
    EXPECT_TRUE(FClient->Sent.isEmpty()) << FClient->Sent.join(u'\n').toStdString();
    EXPECT_EQ(said, QStringList{"The place of \"lost\" cannot be shown: this program has no Nowhere module"});
}

TEST_F(MessageListForm_, ARebuildKeepsTheTopRowAndClearingActionsReachTheManager) {
    Panel->resize(600, 120);
    Panel->show();
    // Sixty adds inside the block reach the panel as one full update, sent by EndUpdate.
    Manager->BeginUpdate();
    // Numbers start at 1 while i starts at 0, so "Even" messages have odd numbers and "Odd" ones
    // even numbers.
    for (int i = 0; i < 60; ++i)
        Add(i % 2 ? "Odd" : "Even", QStringLiteral("message %1").arg(i));
    Manager->EndUpdate();
    TXPTreeList* tree = Panel->MainTree();
    // The row at position 30 has number 31.
    tree->SetTopNode(tree->TopNodes(30));
    const QString top = tree->Values(tree->TopNode(), eMsgColumn_No);
    ASSERT_EQ(top, "31");
    // Number 60 is the last row, below the one on top, so the rebuild can put number 31 back in
    // its place.
    Manager->ClearMessageByIndex(60); // a full update
    EXPECT_EQ(tree->Values(tree->TopNode(), eMsgColumn_No), top);

    tree->SetFocusedNode(tree->TopNodes(0));
    // Takes the class from the focused row, which is number 1 and so "Even". All thirty of that
    // class go, leaving the 29 "Odd" ones numbered 2 to 58.
    Act("ClearClass");
    EXPECT_EQ(Column(eMsgColumn_Class).count("Even"), 0);
    // Positions 0 and 2 hold numbers 2 and 6. Without them 27 messages are left, and the list
    // begins with 4 and 8.
    tree->SetSelected(tree->TopNodes(0), true);
    tree->SetSelected(tree->TopNodes(2), true);
    Act("ClearSelected");
    EXPECT_EQ(Manager->MessagesCount(), 27);
    EXPECT_EQ(Column(eMsgColumn_No).mid(0, 2), QStringList({"4", "8"}));
    Act("ClearAll");
    EXPECT_EQ(Manager->MessagesCount(), 0);
}

TEST_F(MessageListForm_, TheUserIdActionsFindTheRow) {
    TMessageItem::TValues values;
    // One set of values serves all three adds, as Add takes it by value and leaves this one as it
    // was.
    for (const char* id : {"u1", "u2", "u3"}) {
        values.UserId = QString::fromLatin1(id);
        values.Text = values.UserId;
        Manager->Add(values, eAddMode_Append);
    }
    // The id is found although its case differs from the stored "u2".
    Act("SetFocused|UserId=U2");
    EXPECT_EQ(Panel->MainTree()->Values(Panel->MainTree()->FocusedNode(), eMsgColumn_Message), "u2");
    EXPECT_EQ(Panel->MainTree()->SelectedCount(), 1);
    // An id that no message has, and then no id at all, leave the focus where it was.
    Act("SetFocused|UserId=none");
    Act("SetFocused");
    EXPECT_EQ(Panel->MainTree()->Values(Panel->MainTree()->FocusedNode(), eMsgColumn_Message), "u2");
}

// Without the report generator a Print says so in a box, and nothing is sent into the void.
TEST_F(MessageListForm_, PrintWithoutTheReportGeneratorSaysWhy) {
    Add("A", "text");
    FClient->AbsentServers << QStringLiteral("Inkhollow");
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Caption + u' ' + Request.Msg;
        return int32_t(mrOk);
    });
    Act("Print");
    // Put back before the ASSERT below, which may leave the test early while the hook still refers
    // to a local list.
    SetDialogHook(previous);
    EXPECT_TRUE(FClient->Sent.isEmpty()) << FClient->Sent.join(u'\n').toStdString();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("Report ")) &&
                shown[0].contains(QLatin1String("Inkhollow.so")))
        << shown[0].toStdString();
    // Removes the data file if Print wrote one before it found the module absent; QFile::remove
    // only returns false when there is none.
    QFile::remove(Panel->LastPrintDataFile());
}

TEST_F(MessageListForm_, PrintWritesWholeRowsAndSaveAndCopyTakeAllRowsWithoutASelection) {
    // Well over 255 characters, so a row cut at that length would be caught below.
    const QString longText(400, u'x');
    Add("A", longText);
    // The text holds the same character that separates the fields in the data file.
    Add("B", "short|text");
    Act("Print");
    ASSERT_EQ(FClient->Sent.size(), 1);
    EXPECT_TRUE(FClient->Sent[0].startsWith("Inkhollow:RunReport ProjectFilePath="))
        << FClient->Sent[0].toStdString();
    EXPECT_TRUE(FClient->Sent[0].contains("Varnox Designer Message List at "));
    EXPECT_TRUE(FClient->Sent[0].contains("TemplateFilePath=") &&
                FClient->Sent[0].contains("Templates/MessageList_Default.rtm"));
    EXPECT_TRUE(FClient->Sent[0].contains("DataFilePath=" + Panel->LastPrintDataFile()));
    // Rows in the data file end in a carriage return and a line feed. One line of field names and
    // two messages make three lines.
    const QStringList lines = QString::fromUtf8(testing_support::ReadFile(Panel->LastPrintDataFile()))
                                  .split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Field=Class~String|Field=Document~String|"));
    EXPECT_TRUE(lines[0].endsWith("|Field=CallBackParameters2~String"));
    // The message text is the field at position 3, counted from 0.
    const QStringList first = lines[1].split(u'|');
    EXPECT_EQ(first.value(3), longText) << "a long message is not cut";
    EXPECT_GT(lines[1].size(), 255);
    QFile::remove(Panel->LastPrintDataFile());

    const QString target = testing_support::MakeTempDir() + "/list.txt";
    // Stands for the user choosing a file: the path goes back to the caller in the request's Msg.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        Request.Msg = target;
        return int32_t(mrOk);
    });
    // No row is selected here, so both messages must be in the file, and in the clipboard text
    // further down.
    Act("SaveSelection");
    SetDialogHook(previous);
    const QString saved = QString::fromUtf8(testing_support::ReadFile(target));
    EXPECT_TRUE(saved.contains(longText) && saved.contains("short|text")) << saved.toStdString();

    Act("CopyToClipboard");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(longText) && copied.contains("short|text"));
}

// At the panel's first size no short column cuts its caption or a cell ("Co...", "02:1..."):
// each is at least as wide as what it holds, and the message takes the rest; a document's
// long path does not push the message out of view.
TEST_F(MessageListForm_, TheShortColumnsFitWhatTheyHoldAtTheFirstSize) {
    Manager->AddMessage("[Warning]", "Net clk has no driving source", "Compiler",
                        "/a/long/folder/of/the/project/pic_programmer.kicad_sch", "", "", cImageIndex_Warning,
                        false);
    Manager->AddMessage("[Error]", "Unconnected pin", "Compiler", "a.vhd", "", "", cImageIndex_Error, false);
    Panel->resize(Panel->sizeHint());
    Panel->show();
    // Lets the pending show, resize and layout events run, so that the widths measured below are
    // the final ones.
    QApplication::processEvents();
    TXPTreeList* tree = Panel->MainTree();
    const QFontMetrics metrics(tree->font());
    QHeaderView* header = tree->header();
    // The message and document columns are left out, as they may cut their cells. Captions are
    // measured in the header's font and cells in the tree's, since the two can differ.
    for (const int column :
         {eMsgColumn_Class, eMsgColumn_Source, eMsgColumn_Time, eMsgColumn_Date, eMsgColumn_No}) {
        const QString caption = tree->Columns(column)->Caption;
        EXPECT_GE(header->sectionSize(column), QFontMetrics(header->font()).horizontalAdvance(caption))
            << caption.toStdString();
        for (TdxTreeListNode* row : Panel->MessageRows()) {
            const QString cell = tree->Values(row, column);
            EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(cell))
                << caption.toStdString() << ": " << cell.toStdString();
        }
    }
    EXPECT_GT(header->sectionSize(eMsgColumn_Message), header->sectionSize(eMsgColumn_Class));
    // The document column must be narrower than the full path, which shows that the path did not
    // set its width.
    EXPECT_LT(
        header->sectionSize(eMsgColumn_Document),
        metrics.horizontalAdvance(QStringLiteral("/a/long/folder/of/the/project/pic_programmer.kicad_sch")));
}
