// The workspace's dialogs offscreen: the documents to save and to reload, the order
// dialogs and the device sheet usage, over a workspace of real project documents and a
// client that knows which documents are open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItem>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Form_DeviceSheetUsage.h"
#include "atlasdesk/workspace/Form_Order.h"
#include "atlasdesk/workspace/Form_RecentDocuments.h"
#include "atlasdesk/workspace/SessionRecovery.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// An open document as the client holds it; a save records the document's name, and the
// name it is saved as when that is another, unless it is to fail.
class TOpenDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    // Saved is kept by reference: all documents of one client append to the same list, which is
    // how a test reads the order of saves across documents.
    TOpenDocument(const QString& Path, QStringList& Saved)
        : FPath(Path)
        , FName(Path)
        , FTarget(Path)
        , FSaved(Saved) {}
    QString GetFileName() override { return FName; }
    // Hands back the name held until now, so a caller can restore it. Setting a2.vhd on a.vhd
    // makes a2.vhd the target; setting a2.vhd.saving after that changes the name but leaves the
    // target, so the record reads "a.vhd as a2.vhd".
    QString SetFileName(const QString& Name) override {
        // The save writes under a temporary name beside the file; the name it goes by is
        // the one before.
        if (!Name.endsWith(QStringLiteral(".saving"))) FTarget = Name;
        return std::exchange(FName, Name);
    }
    // True at all times, also after a save, so a document does not drop out of a later command in
    // the same test because it was saved before.
    LongBool GetModified() override { return -1; }
    void SetModified(LongBool) override {}
    LongBool GetSupportsOwnSave() override { return 0; }
    // The path passed in is ignored, since it may be the temporary one; the record is built from
    // the first path and the last real name. A failing document returns 0 and records nothing, so
    // Saved lists successful saves only.
    LongBool DoFileSave(const QString&) override {
        if (Fails) return 0;
        const QString name = QFileInfo(FPath).fileName(), target = QFileInfo(FTarget).fileName();
        FSaved << (target == name ? name : name + " as " + target);
        return -1;
    }
    void UpdateModifiedDate() override {}
    TDateTime GetFileModifiedDate() override { return TDateTime(); }
    void SetFileModifiedDate(TDateTime) override {}
    void ReleaseFileOwnership() override {}
    void AcquireFileOwnership() override {}
    void ReleaseDataFileHandle() override {}
    void AcquireDataFileHandle() override {}
    LongBool GetCanClose() override { return -1; }
    QString GetKind() override { return QString(); } // the client's kind of the path
    bool Fails = false;

private:
    QString FPath, FName, FTarget;
    QStringList& FSaved;
};

// The client the dialogs and commands talk to. Tests fill Open through OpenDocumentOf, the code
// under test finds documents by path, and the outcome is read from Saved and Closed. Services a
// test does not need answer null, zero or false.
class TDialogClient : public TInterfacedObject<IClientStub> {
public:
    // The extension alone decides, in lower case, so A.PrjPcb and a.prjpcb are the same kind and
    // the file need not exist. An extension not named here is TEXT, never an empty kind.
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        const QString ext = QFileInfo(Path).suffix().toLower();
        if (ext == u"schdoc") return QStringLiteral("SCH");
        if (ext == u"vhd") return QStringLiteral("VHDL");
        if (ext == u"prjpcb") return QStringLiteral("PCBPROJECT");
        if (ext == u"prjfpg") return QStringLiteral("FPGAPROJECT");
        if (ext == u"dsnwrk") return QStringLiteral("ProjectGroup");
        if (ext == u"pnl") return QStringLiteral("PANEL");
        return QStringLiteral("TEXT");
    }
    // "PANEL" documents are control panels; no other kind has a window kind.
    class TPanelWindowKind : public TInterfacedObject<IServerWindowKindStub> {
    public:
        bool IsOfWindowKindClass(const QString& Class) override {
            return Class == QStringLiteral("ControlPanel");
        }
    };
    // A kind a test describes, and nothing more.
    class TDescribedWindowKind : public TInterfacedObject<IServerWindowKindStub> {
    public:
        explicit TDescribedWindowKind(QString ADescription)
            : FDescription(std::move(ADescription)) {}
        QString GetWindowKindDescription() override { return FDescription; }
        bool IsOfWindowKindClass(const QString&) override { return false; }

    private:
        QString FDescription;
    };
    // Descriptions are looked up first, so describing "PANEL" in a test would stop its documents
    // from counting as control panels. A kind that is neither described nor "PANEL" gives null,
    // which the callers have to cope with.
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& Kind) override {
        if (Descriptions.contains(Kind))
            return InterfacePtr<IServerWindowKind>(new TDescribedWindowKind(Descriptions.value(Kind)));
        if (Kind != QStringLiteral("PANEL")) return nullptr;
        return InterfacePtr<IServerWindowKind>(new TPanelWindowKind);
    }
    QHash<QString, QString> Descriptions;
    LongBool IsDocumentOpen(const QString& Path) override { return GetDocumentByPath(Path) ? -1 : 0; }
    // The current name is compared, without case, and not the path the document was opened with.
    // After a Save As it is therefore found under its new name and no longer under the old one.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        for (const auto& document : Open)
            if (document->GetFileName().compare(Path, Qt::CaseInsensitive) == 0)
                return InterfacePtr<IServerDocument>(document.Get());
        return nullptr;
    }
    // The schematic editor only when a test starts it.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& Name) override {
        // Sch is null until a test sets it, so by default the schematic editor counts as not
        // running, and asking for any other server gives null as well.
        if (Sch && Name == QStringLiteral("SCH")) return InterfacePtr<IServerModule>(Sch.Get());
        return nullptr;
    }
    InterfacePtr<fake_editors::TFakeSchServer> Sch;
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    void BroadcastNotification(const InterfacePtr<INotification>&) override {}
    // Only the name is recorded; the document stays in Open and still counts as open. A test can
    // thus run a second close over the same documents, but must read Closed, not IsDocumentOpen,
    // to see what was closed.
    void CloseDocument(const InterfacePtr<IServerDocument>& Document) override {
        Closed << QFileInfo(Document->GetFileName()).fileName();
    }
    LongBool InRecoverySave() override { return 0; }
    void QuerySystemFont(TFontQueryMode, bool& AUseSysFont, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        // Turns the system font off and leaves the other out values as the caller set them.
        AUseSysFont = false;
    }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    // No other modules, windows or services.
    bool StartServer(const QString&) override { return false; }
    int32_t GetApplicationHandle() override { return 0; }
    int32_t GetMainWindowHandle() override { return 0; }
    uint32_t GetRealMainWindowHandle() override { return 0; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString&) override { return nullptr; }
    bool IsQuitting() override { return false; }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override { return nullptr; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    // Open owns the new document and the raw pointer is for setting it up, such as its Fails flag.
    // It stays valid as long as the entry is in Open, also when the vector grows, because the
    // vector moves the holders and not the documents.
    TOpenDocument* OpenDocumentOf(const QString& Path) {
        Open.push_back(InterfacePtr<TOpenDocument>(new TOpenDocument(Path, Saved)));
        return Open.back().Get();
    }
    std::vector<InterfacePtr<TOpenDocument>> Open;
    QStringList Saved, Closed;
};

// Puts a fake client and an empty workspace in the places where the dialogs look for them, and
// answers modal dialogs through a hook, so that no test waits for a user. The projects a test
// opens are held here until the teardown.
class WorkspaceDialogs : public ::testing::Test {
protected:
    WorkspaceDialogs() {
        SetClient(FClient.Get());
        SetCurrentWorkspace(&FWorkspace);
    }
    ~WorkspaceDialogs() override {
        SetModalFormHook(FPreviousHook);
        // The projects are released while the current workspace and the client are still set. Left
        // to the destruction of the members, they would go after both had been reset to null.
        FProjects.clear();
        SetCurrentWorkspace(nullptr);
        SetClient(nullptr);
    }
    // The document is made first and the project then looked up by the same path, so the result is
    // null if making it did not bring the project into the workspace. Callers that use the pointer
    // assert it. FProjects keeps the document alive for the whole test.
    TProject* OpenProject(const QString& Name, int32_t Kind) {
        const QString path = testing_support::WriteFile(FFolder + u'/' + Name, "[Design]\r\nVersion=1.0\r\n");
        FProjects.push_back(TServerDocument::Make<TProjectDocument>(InterfacePtr<IServerModule>(), path,
                                                                    QStringLiteral("PROJECT"), Kind, false));
        return FWorkspace.FindProjectByPath(path);
    }
    QString Path(const QString& Name) { return FFolder + u'/' + Name; }
    // Runs Body when the next dialog shows, and keeps its picture.
    void OnShow(const QString& Screenshot, std::function<int32_t(QDialog&)> Body) {
        // The hook holds copies of Body and Screenshot, because it runs after OnShow has returned.
        // What Body itself captures by reference must still exist then, so the dialog has to be
        // opened in the same test. The form is shown without a modal loop, and Body's return value
        // stands for the modal result.
        FPreviousHook = SetModalFormHook([=](TFormWithHelp& Form) {
            Form.show();
            if (!Screenshot.isEmpty()) SaveScreenshot(Form, Screenshot);
            return Body(Form);
        });
    }
    // The button is found by its object name, not its caption. ASSERT_TRUE needs a function
    // returning void and leaves only this function, so after a missing button the caller carries
    // on with a failure recorded.
    static void Click(QWidget& Form, const char* Button) {
        QPushButton* button = Form.findChild<QPushButton*>(QLatin1String(Button));
        ASSERT_TRUE(button) << Button;
        button->click();
    }

    QString FFolder = testing_support::MakeTempDir();
    InterfacePtr<TDialogClient> FClient{new TDialogClient};
    TWorkspace FWorkspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> FProjects;
    TModalFormHook FPreviousHook;
};

} // namespace

TEST_F(WorkspaceDialogs, DocumentsToSaveGroupsOpenDocumentsByKindAndCountsThoseWithoutARow) {
    FClient->OpenDocumentOf(Path("Top.SchDoc"));
    FClient->OpenDocumentOf(Path("Sub.SchDoc"));
    // NotOpen.SchDoc is not known to the client, so it gets no row; it can only appear in the
    // caption's second number.
    const QStringList paths{Path("Sub.SchDoc"), Path("Top.SchDoc"), Path("NotOpen.SchDoc")};
    // The results are copied out of the hook and compared after the call, since the form is only
    // at hand while the hook runs.
    QString caption, afterNone;
    int rows = 0, groups = 0;
    OnShow(QStringLiteral("workspace-documents-to-save"), [&](QDialog& Form) {
        auto& dialog = static_cast<TDocumentsToSaveForm&>(Form);
        caption = dialog.windowTitle();
        rows = dialog.DocumentRowCount();
        groups = dialog.Grid()->TopCount();
        // With None the two rows move to the side not saved: 2 and 1 become 0 and 3. The document
        // without a row is counted there both times, so the sum stays at the three paths passed
        // in.
        Click(Form, "Button_None");
        afterNone = dialog.windowTitle();
        Click(Form, "Button_OK");
        return int32_t(Form.result());
    });
    EXPECT_TRUE(ConfirmSaveModifiedDocuments(paths)) << "OK goes on with the close";
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(caption, "Confirm Save for (2) Modified Documents,   Not Saving (1) Modified Documents");
    EXPECT_EQ(afterNone, "Confirm Save for (0) Modified Documents,   Not Saving (3) Modified Documents");
    EXPECT_TRUE(FClient->Saved.isEmpty());
    // Neither file was ever written to the disk, so there is no stored state to go back to and
    // both open documents are closed unsaved. NotOpen.SchDoc has no open document to close.
    EXPECT_EQ(FClient->Closed, (QStringList{"Sub.SchDoc", "Top.SchDoc"}))
        << "documents never saved and not to be saved are thrown away";
}

namespace {

// Only exact white counts, so the blended edge pixels of smoothed text are left out. QRect's
// bottom and right still belong to the area, hence the <= in both loops; an empty area gives 0.
int WhitePixels(const QImage& Picture, const QRect& Area) {
    int white = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Picture.pixelColor(x, y) == QColor(Qt::white)) ++white;
    return white;
}

} // namespace

// Each kind heads its documents once, white on grey, titled by the kind's description.
TEST_F(WorkspaceDialogs, DocumentsToSaveHeadsEachKindOnceAboveItsDocuments) {
    // The descriptions are singular and the headings expected below plural: "Schematic Document"
    // becomes "Schematic Documents". Without an entry here the client would have no window kind
    // for either.
    FClient->Descriptions = {{QStringLiteral("SCH"), QStringLiteral("Schematic Document")},
                             {QStringLiteral("TEXT"), QStringLiteral("Text Document")}};
    // The two kinds alternate in the input, so a list that started a new group whenever the kind
    // changed would show four headings instead of two.
    const QStringList paths{Path("Notes.txt"), Path("Sub.SchDoc"), Path("Todo.txt"), Path("Top.SchDoc")};
    // Files of the disk: their rows name them and leave the path column empty.
    for (const QString& path : paths)
        FClient->OpenDocumentOf(testing_support::WriteFile(path, "x"));
    QStringList rows;
    OnShow(QStringLiteral("workspace-documents-to-save-groups"), [&](QDialog& Form) {
        TXPTreeList* grid = static_cast<TDocumentsToSaveForm&>(Form).Grid();
        // A selected row is painted in the selection's colours, which would spoil the colour
        // checks below.
        grid->ClearSelection();
        const QImage picture = grid->viewport()->grab().toImage();
        for (int g = 0; g < grid->TopCount(); ++g) {
            TdxTreeListNode* group = grid->TopNodes(g);
            // The header's colour is sampled in the second column because the title stands in the
            // first, where a white letter could lie under the sampled point.
            const QRect path = grid->visualRect(group->index().siblingAtColumn(1));
            EXPECT_EQ(picture.pixelColor(path.center()), QColor(128, 128, 128)) << "a grey header";
            EXPECT_GT(WhitePixels(picture, grid->visualRect(group->index())), 0) << "white text on it";
            EXPECT_NE(picture.pixelColor(
                          grid->visualRect(grid->Child(group, 0)->index().siblingAtColumn(1)).center()),
                      QColor(128, 128, 128))
                << "its documents are not headers";
            // The tree is flattened to one list: a heading as it is, then each of its documents
            // indented as name=path. One comparison then covers the grouping, the order of the
            // groups, the order within them and both columns.
            rows << grid->Values(group, 0);
            for (int d = 0; d < grid->ChildCount(group); ++d)
                rows << u"  "_qs + grid->Values(grid->Child(group, d), 0) + u'=' +
                            grid->Values(grid->Child(group, d), 1);
        }
        return int32_t(QDialog::Rejected);
    });
    // Rejecting the dialog answers false, which tells the caller not to go on with the close.
    EXPECT_FALSE(ConfirmSaveModifiedDocuments(paths));
    // An ordinary file's path column shows its whole path.
    EXPECT_EQ(rows.join(u'|'), u"Schematic Documents|  Sub.SchDoc="_qs + Path("Sub.SchDoc") +
                                   u"|  Top.SchDoc="_qs + Path("Top.SchDoc") +
                                   u"|Text Documents|  Notes.txt="_qs + Path("Notes.txt") +
                                   u"|  Todo.txt="_qs + Path("Todo.txt"));
}

TEST_F(WorkspaceDialogs, AFailedSaveInTheDialogStopsTheSavesAndTheClose) {
    testing_support::WriteFile(Path("a.vhd"), "x");
    testing_support::WriteFile(Path("b.vhd"), "x");
    testing_support::WriteFile(Path("c.vhd"), "x");
    FClient->OpenDocumentOf(Path("a.vhd"));
    // The middle one of three fails. a.vhd is saved before it and stays saved, b.vhd leaves no
    // record, and c.vhd must not be tried, although it could be saved. The answer false keeps the
    // close from going on.
    FClient->OpenDocumentOf(Path("b.vhd"))->Fails = true;
    FClient->OpenDocumentOf(Path("c.vhd"));
    OnShow(QString(), [&](QDialog& Form) {
        Click(Form, "Button_OK");
        return int32_t(Form.result());
    });
    EXPECT_FALSE(ConfirmSaveModifiedDocuments({Path("a.vhd"), Path("b.vhd"), Path("c.vhd")}));
    EXPECT_EQ(FClient->Saved, QStringList{"a.vhd"});
}

TEST_F(WorkspaceDialogs, OneModifiedDocumentAnsweredNoClosesWithoutSaving) {
    FClient->OpenDocumentOf(Path("a.vhd"));
    // A single document brings up a plain question in place of the list dialog, so the answer is
    // given through DialogAnswers and not through OnShow. Its Asked list shows that exactly one
    // question came.
    testing_support::DialogAnswers no(mrNo);
    // No means close without saving, so the answer is true, as it is for OK in the list dialog
    // with nothing chosen. Saved has to be checked too, because true alone does not tell the two
    // outcomes apart.
    EXPECT_TRUE(ConfirmSaveModifiedDocuments({Path("a.vhd")}));
    ASSERT_EQ(no.Asked.size(), 1u);
    EXPECT_EQ(no.Asked[0].Msg, "Save changes to a.vhd?");
    EXPECT_TRUE(FClient->Saved.isEmpty());
}

TEST_F(WorkspaceDialogs, DocumentsToReloadMarksOnlyTheChosenEntries) {
    FClient->OpenDocumentOf(Path("a.vhd"));
    FClient->OpenDocumentOf(Path("b.vhd"));
    QString caption;
    OnShow(QStringLiteral("workspace-documents-to-reload"), [&](QDialog& Form) {
        auto& dialog = static_cast<TDocumentsToReloadForm&>(Form);
        // The decision of the first entry is set to "0", so a.vhd is not reloaded while b.vhd
        // keeps the preset yes. The caption is refreshed by hand after that and then counts one of
        // each.
        dialog.SetDecision(0, QStringLiteral("0"));
        dialog.RefreshCaption();
        caption = dialog.windowTitle();
        Click(Form, "Button_OK");
        return int32_t(Form.result());
    });
    std::vector<int> marks;
    EXPECT_TRUE(AskDocumentsToReload({Path("a.vhd"), Path("b.vhd")}, marks));
    EXPECT_EQ(caption, "Confirm Reload for (1) Modified Documents,   Not Reloading (1) Modified Documents");
    // There is one mark for each path, in the order of the paths passed in: 0 for a.vhd, 1 for
    // b.vhd. The vector was empty before the call, which gives it its size.
    EXPECT_EQ(marks, (std::vector<int>{0, 1}));

    // Cancel: nothing is marked, whatever was shown.
    OnShow(QString(), [&](QDialog& Form) {
        Click(Form, "Button_Cancel");
        return int32_t(Form.result());
    });
    // The vector still holds 0 and 1 from the first call, so this also shows that a cancelled
    // dialog overwrites old marks and does not just leave them alone.
    EXPECT_FALSE(AskDocumentsToReload({Path("a.vhd"), Path("b.vhd")}, marks));
    EXPECT_EQ(marks, (std::vector<int>{0, 0}));
}

TEST_F(WorkspaceDialogs, OneDocumentToReloadAnsweredNoIsNotMarked) {
    testing_support::DialogAnswers no(mrNo);
    std::vector<int> marks;
    EXPECT_FALSE(AskDocumentsToReload({Path("a.vhd")}, marks));
    EXPECT_EQ(marks, std::vector<int>{0});
    ASSERT_EQ(no.Asked.size(), 1u);
    // The message goes on with a time, which differs from run to run, so only its beginning is
    // compared.
    EXPECT_TRUE(
        no.Asked[0].Msg.startsWith(QStringLiteral("Document ") + Path("a.vhd") + " has been modified at "));
}

TEST_F(WorkspaceDialogs, WorkspaceOrderLeavesTheFreeDocumentsFirstAndMovesStopAtTheEnds) {
    OpenProject("A.PrjPcb", eIdProjectBoardLevel);
    OpenProject("B.PrjFpg", eIdProjectFPGA);
    OpenProject("C.PrjFpg", eIdProjectFPGA);
    QStringList shown;
    QString caption;
    // The rows start as A, B, C. Moving row 0 up and row 2 down changes nothing, and the focus
    // stays on C, so the next MoveUp gives A, C, B without focusing again.
    OnShow(QStringLiteral("workspace-order"), [&](QDialog& Form) {
        auto& dialog = static_cast<TOrderForm&>(Form);
        caption = Form.windowTitle();
        for (int i = 0; i < dialog.Grid()->TopCount(); ++i)
            shown << dialog.Grid()->Values(dialog.Grid()->TopNodes(i), 0);
        dialog.FocusRow(0);
        dialog.MoveUp(); // the first row stays
        dialog.FocusRow(2);
        dialog.MoveDown(); // the last row stays
        dialog.MoveUp();   // C before B
        Click(Form, "Button_OK");
        return int32_t(Form.result());
    });
    EXPECT_TRUE(EditWorkspaceOrder(FWorkspace));
    EXPECT_EQ(caption, "Workspace Order");
    EXPECT_EQ(shown, (QStringList{"A.PrjPcb", "B.PrjFpg", "C.PrjFpg"})) << "the free documents are not shown";
    // The order is read back from the workspace, not from the dialog: OK must carry the rows over
    // and keep the free documents, which have no row, in front of them.
    QStringList order;
    for (TProject* project : FWorkspace.ProjectList())
        order << project->GetProjectFileName();
    EXPECT_EQ(order, (QStringList{"Free Documents", "A.PrjPcb", "C.PrjFpg", "B.PrjFpg"}));
}

TEST_F(WorkspaceDialogs, ADeviceSheetUsedByTwoProjectsCountsTwo) {
    TProject* a = OpenProject("A.PrjPcb", eIdProjectBoardLevel);
    TProject* b = OpenProject("B.PrjPcb", eIdProjectBoardLevel);
    ASSERT_TRUE(a && b);
    // Both projects name the same path for Power.SchDoc, so the form must make one row of it with
    // the count 2 and the projects as children. Usb.vhd's counterpart here, Usb.SchDoc, belongs to
    // B alone and counts 1.
    a->AddImplicitDocument(testing_support::WriteFile(Path("Sheets/Power.SchDoc"), "x"));
    b->AddImplicitDocument(Path("Sheets/Power.SchDoc"));
    b->AddImplicitDocument(testing_support::WriteFile(Path("Sheets/Usb.SchDoc"), "x"));
    TDeviceSheetUsageForm form;
    form.Fill(FWorkspace);
    TXPTreeList* grid = form.Grid();
    ASSERT_EQ(grid->TopCount(), 2);
    EXPECT_EQ(grid->Values(grid->TopNodes(0), 0), "Power.SchDoc");
    EXPECT_EQ(grid->Values(grid->TopNodes(0), 1), "2");
    ASSERT_EQ(grid->ChildCount(grid->TopNodes(0)), 2);
    EXPECT_EQ(grid->Values(grid->Child(grid->TopNodes(0), 0), 0), "A.PrjPcb");
    EXPECT_EQ(grid->Values(grid->Child(grid->TopNodes(0), 1), 0), "B.PrjPcb");
    EXPECT_EQ(grid->Values(grid->TopNodes(1), 1), "1");
    form.show();
    SaveScreenshot(form, QStringLiteral("workspace-device-sheet-usage"));
}

// ---------------------------------------------------------------------------------------
// "CloseObject" and "SaveObject" through the module's command launcher

namespace {

// Runs the module's commands the way a host does, by process name and a parameter text, on the
// fixture's workspace and client. Run carries a command out and gives its answer; State asks how
// its menu entry looks and changes nothing in the launcher's buffers that a test keeps.
class WorkspaceProcesses : public WorkspaceDialogs {
protected:
    WorkspaceProcesses() { RegisterAtlasdeskProcesses(FLauncher); }
    QByteArray Run(const char* Process, const QString& Parameters) {
        // The parameters go in and the answer comes out through the same buffer. Its size is 1024
        // bytes with the closing zero, so qstrncpy cuts off parameters longer than 1023 bytes; a
        // test with many long paths has to stay below that.
        QByteArray name(Process), buffer(1024, '\0');
        qstrncpy(buffer.data(), Parameters.toUtf8().constData(), size_t(buffer.size()));
        FLauncher.LaunchCommand(name.data(), buffer.data(), int32_t(buffer.size()), nullptr);
        return QByteArray(buffer.constData());
    }
    struct TState {
        bool Enabled, Visible;
        QString Caption;
        QString Reason; // why the entry is off, as the menus show it
    };
    TState State(const char* Process, const QString& Parameters) {
        // The caption starts full of x, so a launcher that wrote nothing would show up as a
        // caption of 256 letters. An empty caption in a test therefore means that an empty text
        // was really written.
        QByteArray name(Process), parameters = Parameters.toUtf8(), caption(256, 'x'), image(256, '\0');
        LongBool enabled = 0, checked = 0, visible = 0;
        FLauncher.GetCommandState(name.data(), parameters.data(), nullptr, enabled, checked, visible,
                                  caption.data(), image.data());
        TState state{enabled != 0, visible != 0, QString(), QString()};
        // The launcher returns one text that holds both the caption and the reason the entry is
        // off; it is split here so that tests can check the two apart.
        SplitCommandStateCaption(QString::fromUtf8(caption.constData()), state.Caption, state.Reason);
        return state;
    }
    TCommandLauncher FLauncher;
};

} // namespace

TEST_F(WorkspaceProcesses, ClosingTheWorkspaceKeepsTheFreeDocumentsControlPanelsAndAllClosesThem) {
    TProject* project = OpenProject("A.PrjFpg", eIdProjectFPGA);
    ASSERT_TRUE(project);
    project->AddControlPanel(testing_support::WriteFile(Path("Project.pnl"), "x"));
    FWorkspace.FreeDocuments()->AddControlPanel(testing_support::WriteFile(Path("Free.pnl"), "x"));
    FClient->OpenDocumentOf(Path("Project.pnl"));
    FClient->OpenDocumentOf(Path("Free.pnl"));
    // Both control panels are open in the client, so that Free.pnl is missing from Closed is the
    // command's choice and not the lack of a document.
    EXPECT_EQ(Run("CloseObject", "ObjectKind=Workspace"), "Result=True");
    EXPECT_EQ(FClient->Closed, QStringList{"Project.pnl"}) << "the free control panel stays open";
    FClient->Closed.clear();
    // The fake client leaves closed documents open, so both panels are there again for this run.
    // Only Free.pnl is looked for, as whether the project's panel is closed once more does not
    // matter here.
    EXPECT_EQ(Run("CloseObject", "ObjectKind=All"), "Result=True");
    EXPECT_TRUE(FClient->Closed.contains("Free.pnl")) << FClient->Closed.join(' ').toStdString();
}

// Free documents that no editor shows are taken out of the workspace as all closes; a
// project's own documents are the project's to close.
TEST_F(WorkspaceProcesses, ClosingAllTakesOutTheFreeDocumentsNoEditorShows) {
    TProject* project = OpenProject("A.PrjFpg", eIdProjectFPGA);
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->AddSourceDocument(testing_support::WriteFile(Path("a.vhd"), "x")));
    // None of these files is opened in the client. The workspace alone knows them, so closing
    // editors cannot be what removes them.
    TProject* free = FWorkspace.FreeDocuments();
    for (const char* name : {"free1.vhd", "free2.vhd"})
        ASSERT_TRUE(free->AddSourceDocument(testing_support::WriteFile(Path(QLatin1String(name)), "x")));
    EXPECT_EQ(Run("CloseObject", "ObjectKind=All"), "Result=True");
    EXPECT_EQ(free->FindDocumentByPath(Path("free1.vhd")), nullptr);
    EXPECT_EQ(free->FindDocumentByPath(Path("free2.vhd")), nullptr);
    const TProject* left = FWorkspace.FindProjectByPath(Path("A.PrjFpg"));
    // Closing all may take the project itself out of the workspace, and then there is nothing to
    // check. If it is still listed, it must not have lost its source document.
    if (left) EXPECT_NE(left->FindDocumentByPath(Path("a.vhd")), nullptr);
}

TEST_F(WorkspaceProcesses, SaveAsCancelledOnTheSecondOfThreeDocumentsSavesOnlyTheFirst) {
    for (const char* name : {"a.vhd", "b.vhd", "c.vhd"})
        FClient->OpenDocumentOf(testing_support::WriteFile(Path(QLatin1String(name)), "x"));
    int asked = 0;
    // The hook stands in for the file dialog: the chosen path goes back in Msg together with mrOk,
    // and an empty one with mrCancel. The counter makes the first request succeed and any later
    // one fail.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        // The first Save As gets a new name, the second is cancelled.
        Request.Msg = ++asked == 1 ? Path("a2.vhd") : QString();
        return int32_t(Request.Msg.isEmpty() ? mrCancel : mrOk);
    });
    // The documents are listed as c, a, b, but a.vhd is the one saved, which shows that they are
    // sorted before the walk. The first request turns a into a2, the second, for b, is cancelled,
    // and c is never asked about.
    const QString parameters =
        QStringLiteral("ObjectKind=DocumentList|SaveMode=SaveAs|Document1=%1|Document2=%2|"
                       "Document3=%3")
            .arg(Path("c.vhd"), Path("a.vhd"), Path("b.vhd"));
    const QByteArray answer = Run("SaveObject", parameters);
    // The hook is put back before the checks, since it refers to locals of this test.
    SetDialogHook(previous);
    EXPECT_TRUE(answer.endsWith("|Result=False")) << answer.constData();
    EXPECT_EQ(asked, 2) << "nothing is asked after the cancel";
    EXPECT_EQ(FClient->Saved, QStringList{"a.vhd as a2.vhd"}) << "the list is walked in its sorted order";
}

TEST_F(WorkspaceProcesses, SaveObjectSavesDocumentsThenProjectFilesThenWorkspaces) {
    for (const char* name : {"W.DsnWrk", "A.PrjFpg", "z.vhd", "b.vhd"})
        FClient->OpenDocumentOf(testing_support::WriteFile(Path(QLatin1String(name)), "x"));
    // The list is given in nearly the reverse of the order wanted. The kind of document comes
    // first, and the name decides only within a kind: b.vhd goes before z.vhd although it is
    // listed last.
    const QString parameters =
        QStringLiteral("ObjectKind=DocumentList|Document1=%1|Document2=%2|Document3=%3|Document4=%4")
            .arg(Path("W.DsnWrk"), Path("A.PrjFpg"), Path("z.vhd"), Path("b.vhd"));
    EXPECT_TRUE(Run("SaveObject", parameters).endsWith("|Result=True"));
    EXPECT_EQ(FClient->Saved, (QStringList{"b.vhd", "z.vhd", "A.PrjFpg", "W.DsnWrk"}));
}

TEST_F(WorkspaceProcesses, SaveObjectPassesOverDeviceSheetsUnlessTheSchematicEditorAllowsEditingThem) {
    TProject* a = OpenProject("A.PrjPcb", eIdProjectBoardLevel);
    ASSERT_TRUE(a);
    // Power.SchDoc is a device sheet of A; Usb.vhd is A's implicit document of another kind;
    // Top.SchDoc is an ordinary sheet.
    const QString power = testing_support::WriteFile(Path("Sheets/Power.SchDoc"), "x");
    const QString usb = testing_support::WriteFile(Path("Sheets/Usb.vhd"), "x");
    const QString top = testing_support::WriteFile(Path("Top.SchDoc"), "x");
    // Both files are implicit documents of the project, so being implicit is not enough to be
    // passed over: Usb.vhd is saved in all three cases and only the schematic sheet depends on the
    // editor.
    a->AddImplicitDocument(power);
    a->AddImplicitDocument(usb);
    for (const QString& path : {power, usb, top})
        FClient->OpenDocumentOf(path);
    const QString all =
        QStringLiteral("ObjectKind=DocumentList|Document1=%1|Document2=%2|Document3=%3").arg(power, usb, top);
    const QString sheetOnly = QStringLiteral("ObjectKind=DocumentList|Document1=%1").arg(power);

    struct TCase {
        const char* Name;
        bool Editor, Editing;
        QStringList Saved;
        bool SheetOnlyEnabled;
    } cases[] = {
        {"no schematic editor: a sheet like any file",
         false,
         false,
         {"Power.SchDoc", "Usb.vhd", "Top.SchDoc"},
         true},
        {"device sheets locked", true, false, {"Usb.vhd", "Top.SchDoc"}, false},
        {"device sheet editing on", true, true, {"Power.SchDoc", "Usb.vhd", "Top.SchDoc"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own editor or none, so no setting carries over from the case before.
        // Without an editor there is nobody to ask about device sheets, and the sheet is saved.
        FClient->Sch =
            c.Editor ? InterfacePtr<fake_editors::TFakeSchServer>(new fake_editors::TFakeSchServer) : nullptr;
        if (FClient->Sch) FClient->Sch->Preferences->AllowDeviceSheetEditing = c.Editing;
        FClient->Saved.clear();
        EXPECT_TRUE(Run("SaveObject", all).endsWith("|Result=True")) << "a skipped sheet is no failure";
        EXPECT_EQ(FClient->Saved, c.Saved) << "in the list's sorted order";
        // With the sheets locked, a list of just the sheet would save nothing, so the command is
        // off. The full list still has two documents to save and stays on in each case.
        EXPECT_EQ(State("SaveObject", sheetOnly).Enabled, c.SheetOnlyEnabled);
        EXPECT_TRUE(State("SaveObject", all).Enabled);
    }

    FClient->Sch = nullptr;
}

TEST_F(WorkspaceProcesses, TheCloseStateNamesAProjectOrItsTreeAndHidesWhatCannotClose) {
    TProject* a = OpenProject("A.PrjFpg", eIdProjectFPGA);
    TProject* b = OpenProject("B.PrjFpg", eIdProjectFPGA);
    ASSERT_TRUE(a && b);
    FWorkspace.SetFocusedProjectTo(a);
    TState state = State("CloseObject", "ObjectKind=Project");
    EXPECT_TRUE(state.Enabled && state.Visible);
    EXPECT_EQ(state.Caption, "Close Project");
    // Ownership is set directly as a list of full paths. A then counts as a tree because it owns
    // B, and B, focused next, because A owns it; neither needs both sides.
    a->OwnedProjects = {b->GetFullPath()};
    EXPECT_EQ(State("CloseObject", "ObjectKind=FocusedProject").Caption, "Close Project Tree")
        << "a project that owns another closes as a tree";
    FWorkspace.SetFocusedProjectTo(b);
    EXPECT_EQ(State("CloseObject", "ObjectKind=FocusedProjectTree").Caption, "Close Project Tree")
        << "so does one another project owns";
    EXPECT_EQ(State("CloseObject", "ObjectKind=Document").Caption, "") << "other kinds name nothing";
    EXPECT_FALSE(State("CloseObject", "ObjectKind=Document").Reason.isEmpty()) << "and say why they are off";

    // The free documents are a project to the workspace and can have the focus, but they cannot be
    // closed like one. The entry is hidden as well as disabled.
    FWorkspace.SetFocusedProjectTo(FWorkspace.FreeDocuments());
    state = State("CloseObject", "ObjectKind=Project");
    EXPECT_FALSE(state.Enabled || state.Visible) << "the free documents are not closed as a project";

    // A focused document no editor shows has nothing to close.
    FWorkspace.SetFocusedProjectTo(a);
    // The document belongs to the project but is not open in the client, so both commands are off.
    // Opening it in the client below is the only change before they are checked again.
    FWorkspace.ContextDocument = a->AddSourceDocument(testing_support::WriteFile(Path("top.vhd"), "x"));
    ASSERT_TRUE(FWorkspace.ContextDocument);
    state = State("CloseObject", "ObjectKind=FocusedDocument");
    EXPECT_FALSE(state.Enabled || state.Visible);
    state = State("SaveObject", "ObjectKind=FocusedDocument");
    EXPECT_FALSE(state.Enabled || state.Visible);
    FClient->OpenDocumentOf(Path("top.vhd"));
    state = State("CloseObject", "ObjectKind=FocusedDocument");
    EXPECT_TRUE(state.Enabled && state.Visible);
    EXPECT_TRUE(State("SaveObject", "ObjectKind=FocusedDocument").Enabled);
    // Cleared before the teardown releases the projects, since the document was added to one of
    // them.
    FWorkspace.ContextDocument = nullptr;
}

TEST_F(WorkspaceDialogs, RecentDocumentsListTheFilesThatStillExistInFixedGroupsAndFocusTheKindAsked) {
    const QString p9 = testing_support::WriteFile(Path("P9/P9.PrjFpg"), "x");
    const QString p10 = testing_support::WriteFile(Path("P10/P10.PrjFpg"), "x");
    // The newest entry comes first, so the adds P10, Gone, P9 would list as P9, Gone, P10.
    // Gone.PrjFpg was never written to the disk and drops out, which leaves P9 and P10.
    AddRecentDocument(eRecentProjects, p10);
    AddRecentDocument(eRecentProjects, Path("Gone.PrjFpg"));
    AddRecentDocument(eRecentProjects, p9);
    AddRecentDocument(eRecentDocuments, testing_support::WriteFile(Path("P9/top.vhd"), "x"));
    AddRecentDocument(eRecentWorkspaces, testing_support::WriteFile(Path("Demo.DsnWrk"), "x"));
    TRecentDocumentsForm form;
    form.Fill(eRecentProjects);
    TXPTreeList* grid = form.Grid();
    // A null parent stands for the top level, so the same function reads the group rows and the
    // rows below a group.
    const auto rows = [&](TdxTreeListNode* Parent) {
        QStringList names;
        const int count = Parent ? grid->ChildCount(Parent) : grid->TopCount();
        for (int i = 0; i < count; ++i)
            names << grid->Values(Parent ? grid->Child(Parent, i) : grid->TopNodes(i), 0);
        return names;
    };
    const QStringList groups{"Recent Documents", "Recent Projects", "Recent Design Workspaces"};
    EXPECT_EQ(form.windowTitle(), "Recent Documents, Projects and Workspaces");
    EXPECT_EQ(rows(nullptr), groups);
    TdxTreeListNode* projects = form.GroupRow(eRecentProjects);
    // The kind passed to Fill decides which group gets the focus and is open at the start.
    EXPECT_EQ(grid->FocusedNode(), projects);
    EXPECT_TRUE(grid->Expanded(projects));
    EXPECT_EQ(rows(projects), (QStringList{"P9.PrjFpg", "P10.PrjFpg"}))
        << "a file that is gone is not listed";
    EXPECT_EQ(grid->Values(grid->Child(projects, 0), 2), Path("P9")) << "the folder without a closing /";
    EXPECT_TRUE(grid->IndexOf(projects, 0).data(Qt::FontRole).value<QFont>().bold()) << "group rows are bold";
    EXPECT_FALSE(grid->IndexOf(grid->Child(projects, 0), 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid->Values(grid->Child(projects, 0), 3).isEmpty()) << "the file's date";
    form.show();
    SaveScreenshot(form, QStringLiteral("workspace-recent-documents"));

    // Numbers sort by value, and the groups keep their order whichever way a column sorts.
    grid->SetColumnSorted(grid->Columns(0), csDown, false);
    EXPECT_EQ(rows(projects), (QStringList{"P10.PrjFpg", "P9.PrjFpg"}));
    EXPECT_EQ(rows(nullptr), groups);
    grid->SetColumnSorted(grid->Columns(0), csUp, false);
    EXPECT_EQ(rows(projects), (QStringList{"P9.PrjFpg", "P10.PrjFpg"}));
    EXPECT_EQ(rows(nullptr), groups);

    // Group rows and files gone meanwhile open nothing.
    grid->SetSelected(projects, true);
    // After the upward sort, row 1 of the group is P10. The group row is selected along with it,
    // and only the path of the file comes back.
    grid->SetSelected(grid->Child(projects, 1), true);
    EXPECT_EQ(form.SelectedPaths(), QStringList{p10});
    // The selection is unchanged; the path goes because the file is looked for when the paths are
    // asked for, not when the form was filled.
    QFile::remove(p10);
    EXPECT_TRUE(form.SelectedPaths().isEmpty());
}

TEST(WorkspaceRecentSortKey, NumbersCompareByValueAndTextWithoutCase) {
    // Each pair fails under a plain text comparison or guards an edge: 9 against 10 with the
    // letter's case differing, 007 against 8, a second number after equal first ones, and the
    // empty name before any other.
    const struct {
        const char* Less;
        const char* More;
    } cases[] = {
        {"P9", "p10"}, {"a", "B"}, {"File007", "file8"}, {"x1y2", "x1y10"}, {"", "a"},
    };
    for (const auto& c : cases)
        EXPECT_LT(RecentSortKey(QLatin1String(c.Less)), RecentSortKey(QLatin1String(c.More))) << c.Less;
    // Keys are equal when names differ in case or in leading zeros, 12 and 012 here. A key orders
    // names and cannot serve to identify a file.
    EXPECT_EQ(RecentSortKey("ABC12"), RecentSortKey("abc012"));
}

// The recovery offer's words agree with the number of copies it lists.
TEST(SessionRecoveryTexts, OneCopyIsNamedAndMoreAreCounted) {
    // Only the names are read: the files need not exist.
    const QString folder = QDir::tempPath() + QStringLiteral("/recovery/");
    const std::vector<TRecoveryEntry> one{
        {folder + QStringLiteral("Notes.txt"), folder + QStringLiteral(".~Notes.txt")}};
    const std::vector<TRecoveryEntry> two{
        one.front(), {folder + QStringLiteral("Top.kicad_sch"), folder + QStringLiteral(".~Top.kicad_sch")}};
    const struct {
        const std::vector<TRecoveryEntry>* Entries;
        const char* Question;
        const char* Offer;
    } cases[] = {
        {&one, "Delete the recovered copy of Notes.txt?",
         "before this file was saved; a copy of it was kept"},
        {&two, "Delete the recovered copies of 2 files?",
         "before these files were saved; copies of them were kept"},
    };
    for (const auto& c : cases) {
        // One entry is named by its file without the folder; with two the names give way to the
        // count. The question takes the entries themselves, while the offer below needs only their
        // number.
        EXPECT_EQ(DiscardQuestion(*c.Entries).toStdString(), c.Question);
        EXPECT_TRUE(RecoveryQuestion(c.Entries->size()).contains(QLatin1String(c.Offer)))
            << RecoveryQuestion(c.Entries->size()).toStdString();
    }
}

// The lists of every instance are read, and the single list earlier versions wrote too; a
// line naming a copy that is neither beside its file under the list's instance nor in the
// recovery folder under it is not taken. Discard deletes the copies and takes them off
// their lists, which go when empty.
TEST(SessionRecoveryLists, EveryInstancesListAndTheOldOneAreReadAndDiscardLeavesNone) {
    const QString recovery = SessionRecoveryFolder();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("design"));
    const QString notes = folder + QStringLiteral("/Notes.txt");
    const QString top = folder + QStringLiteral("/Top.kicad_sch");
    // An empty instance gives the copy's name as the single old list used it. The instance
    // "41-abc" below gives another name, so two copies of the same Notes.txt can lie side by side.
    const QString old = testing_support::WriteFile(RecoveryCopyOf(notes, QString()), "old");
    testing_support::WriteFile(recovery + QStringLiteral("Session.Recovery"),
                               (notes + u'\t' + old + u'\n').toUtf8());
    const QString beside = testing_support::WriteFile(RecoveryCopyOf(notes, QStringLiteral("41-abc")), "A");
    // Top's copy is in the recovery folder instead of beside its file. That is the second of the
    // two places accepted for this instance.
    const QString kept = testing_support::WriteFile(
        FallbackRecoveryCopyOf(recovery, top, QStringLiteral("41-abc")), "A's top");
    const QString stray = testing_support::WriteFile(folder + QStringLiteral("/elsewhere.txt"), "x");
    // The list begins with a line naming the process and its start, followed by one line a copy:
    // file, tab, copy, and for the fallback copy a third field with the reason. The last line
    // pairs Notes.txt with a file that is in neither accepted place.
    testing_support::WriteFile(recovery + QStringLiteral("Session-41-abc.Recovery"),
                               (QStringLiteral("#Instance\t41\t2027-01-01T10:53:20\n") + notes + u'\t' +
                                beside + u'\n' + top + u'\t' + kept +
                                QStringLiteral("\tits folder is gone\n") + notes + u'\t' + stray + u'\n')
                                   .toUtf8());
    QString error;
    const std::vector<TRecoveryEntry> entries = ReadSessionRecovery(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The two lists hold four lines together; the one naming the stray file is dropped without an
    // error, which leaves three. The old list's entry comes first, then the instance's two in the
    // order of their lines.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Copy, old);
    EXPECT_TRUE(entries[0].Instance.isEmpty()) << "the old list names no instance";
    EXPECT_EQ(entries[1].Copy, beside);
    EXPECT_TRUE(entries[1].Instance.startsWith(QStringLiteral("process 41, started ")))
        << entries[1].Instance.toStdString();
    EXPECT_EQ(entries[2].Copy, kept);
    EXPECT_EQ(entries[2].Fallback, "its folder is gone");
    EXPECT_TRUE(FallbackNotice(entries).contains(QStringLiteral("kept in the settings folder")));
    // The notice is about copies kept away from their files. Without such an entry it is empty, so
    // there is nothing to show.
    EXPECT_TRUE(FallbackNotice({entries[0], entries[1]}).isEmpty());

    DiscardSessionRecovery(entries);
    for (const QString& copy : {old, beside, kept})
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    // Discard works on the entries that were read, and the stray file is not among them. Its line
    // does not keep the instance's list alive either, as the checks after this show.
    EXPECT_TRUE(QFileInfo::exists(stray)) << "a file the list had no right to name stays";
    EXPECT_FALSE(QFileInfo::exists(recovery + QStringLiteral("Session.Recovery")));
    EXPECT_FALSE(QFileInfo::exists(recovery + QStringLiteral("Session-41-abc.Recovery")));
    EXPECT_TRUE(ReadSessionRecovery().empty());
}

// What the end of a session could not keep is said at the next start in a box of its own
// that holds up nothing, once: the failures' files of every instance go.
TEST(SessionRecoveryLists, WhatCouldNotBeKeptIsSaidInABoxOnce) {
    const QString recovery = SessionRecoveryFolder();
    // Two instances each left a file of failures. One box has to report both, so the checks below
    // look for a line from each.
    testing_support::WriteFile(recovery + QStringLiteral("Session-7-a.Failures"),
                               "/w/Top.PrjPcb: the recovery copy was not written: its folder is gone.\n");
    testing_support::WriteFile(recovery + QStringLiteral("Session-8-b.Failures"), "/w/Notes.txt: No space\n");
    // Null refers to the offer of copies, of which there are none; the box with the failures is
    // not returned and has to be looked for among the top-level windows by its object name.
    EXPECT_EQ(OfferSessionRecovery(), nullptr) << "no copy to offer";
    QMessageBox* box = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("RecoveryFailures") && window->isVisible())
            box = qobject_cast<QMessageBox*>(window);
    ASSERT_TRUE(box);
    // A modal box would keep the user from working until it was answered.
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->text().contains(QStringLiteral("/w/Top.PrjPcb: the recovery copy was not written")))
        << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("/w/Notes.txt: No space"))) << box->text().toStdString();
    box->close();
    EXPECT_TRUE(QDir(recovery).entryList({QStringLiteral("*.Failures")}, QDir::Files).isEmpty());
    // The second start finds no file of failures and shows nothing. Visibility is checked along
    // with the name, because a closed box may still exist as a widget.
    EXPECT_EQ(OfferSessionRecovery(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == QLatin1String("RecoveryFailures") && window->isVisible());
}
