// The Files panel: its recent groups follow the recent lists (five documents and three
// projects shown, twenty kept, opened ones dropped, script instruments never listed), each
// fixed item runs its process with its parameter text, and the "Other Document" menu
// creates the kind chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>

#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/RecentDocuments.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

class TCreatedDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TCreatedDocument(const QString& APath)
        : Path(APath) {}
    QString GetFileName() override { return Path; }
    QString Path;
};

class FilesPanel_ : public project_testing::ProjectTest {
protected:
    FilesPanel_() {
        Env.Client->DocumentKinds.insert("INSTSCR", "EDITSCRIPTINSTRUMENT");
        SetCurrentWorkspace(&Workspace);
        for (TRecentKind kind : {eRecentDocuments, eRecentProjects})
            for (const QString& path : RecentDocuments(kind))
                RemoveRecentDocument(kind, path);
    }
    ~FilesPanel_() override {
        Workspace.SetPanel(0, nullptr);
        Workspace.SetPanel(1, nullptr);
        SetCurrentWorkspace(nullptr);
    }
    TNewDocumentForm* Panel() {
        TNewDocumentForm* form = FilesPanel(Workspace);
        form->CreateNewDocumentOfKind = [this](const QString& Kind, bool) {
            Created << Kind;
            return InterfacePtr<IServerDocument>(new TCreatedDocument(File("new/" + Kind + ".txt")));
        };
        form->SendProcess = [this](const QString& Process, const QString& Parameters, int32_t Capacity) {
            Sent << QStringLiteral("%1 %2 %3").arg(Process, Parameters).arg(Capacity);
        };
        return form;
    }
    static QStringList Captions(TXPOutbarGroup* Group) {
        QStringList captions;
        for (int i = 0; i < Group->ItemCount(); ++i)
            captions << Group->Items(i)->Caption();
        return captions;
    }
    static TXPOutbarItem* Item(TNewDocumentForm& Form, const QString& Caption) {
        for (int g = 0; g < Form.Outbar()->GroupCount(); ++g)
            for (int i = 0; i < Form.Outbar()->Groups(g)->ItemCount(); ++i)
                if (Form.Outbar()->Groups(g)->Items(i)->Caption() == Caption)
                    return Form.Outbar()->Groups(g)->Items(i);
        return nullptr;
    }
    TProject* OpenProject(const QString& Name) {
        const QString path = File(Name, "[Design]\r\nVersion=1.0\r\n");
        ProjectDocuments.push_back(TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), path, QStringLiteral("PCBPROJECT"), int32_t(eIdProjectBoardLevel),
            false));
        return Workspace.FindProjectByPath(path);
    }

    TWorkspace Workspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> ProjectDocuments;
    QStringList Created, Sent;
};

} // namespace

TEST_F(FilesPanel_, TheRecentGroupsShowTheNewestEntriesAndFollowOpensAndCloses) {
    TNewDocumentForm* form = Panel();
    QStringList documents;
    for (int i = 1; i <= 7; ++i) {
        documents << File(QStringLiteral("doc%1.SchDoc").arg(i));
        form->DocumentClosed(documents.back());
    }
    const QString project = File("Board.PrjPcb");
    form->DocumentClosed(project);
    EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenDocument)).join(u'|'),
              "doc7.SchDoc|doc6.SchDoc|doc5.SchDoc|doc4.SchDoc|doc3.SchDoc|More Recent Documents...|More "
              "Documents...");
    EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenProject)).join(u'|'),
              "Board.PrjPcb|More Recent Projects...|More Projects...");

    // Opened: out of the list; closed again: back at the top.
    form->DocumentOpened(documents[5]);
    EXPECT_FALSE(Captions(form->Outbar()->Groups(eGroupOpenDocument)).contains("doc6.SchDoc"));
    form->DocumentClosed(documents[5]);
    EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenDocument)).value(0), "doc6.SchDoc");

    // A script instrument, a name without a folder and a file that is not there are never listed.
    for (const QString& path :
         {File("probe.INSTSCR"), QStringLiteral("bare.SchDoc"), Folder + "/gone.SchDoc"}) {
        form->DocumentClosed(path);
        EXPECT_FALSE(RecentDocuments(eRecentDocuments).contains(path, Qt::CaseInsensitive))
            << path.toStdString();
    }

    // Twenty per list, the oldest dropped.
    for (int i = 1; i <= 25; ++i)
        form->DocumentClosed(File(QStringLiteral("many%1.SchDoc").arg(i)));
    const QStringList kept = RecentDocuments(eRecentDocuments);
    EXPECT_EQ(kept.size(), 20);
    EXPECT_TRUE(kept.first().endsWith("many25.SchDoc"));
    EXPECT_TRUE(kept.last().endsWith("many6.SchDoc"));

    // The workspace's own notifications reach the panel.
    RecordDocumentOpened(Workspace, kept.first());
    EXPECT_FALSE(Captions(form->Outbar()->Groups(eGroupOpenDocument)).contains("many25.SchDoc"));
    RecordDocumentClosed(Workspace, kept.first());
    EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenDocument)).value(0), "many25.SchDoc");

    // While the workspace holds its panels (a workspace loading or closing its projects) the
    // lists change at once and the groups follow when the hold ends.
    {
        TPanelHold hold(Workspace);
        form->DocumentClosed(documents[0]);
        EXPECT_TRUE(RecentDocuments(eRecentDocuments).first().endsWith("doc1.SchDoc"));
        EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenDocument)).value(0), "many25.SchDoc");
    }
    EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenDocument)).value(0), "doc1.SchDoc");
}

// While the workspace holds its panels the groups wait, but a message box shows the lists as
// they are: a modal window showing, or the error a load meets after its close, has the groups
// rebuilt first; the hold's end brings in what changed after.
TEST_F(FilesPanel_, AMessageBoxShownDuringAHoldShowsTheRecentListsAsTheyAre) {
    TNewDocumentForm* form = Panel();
    TXPOutbarGroup* documents = form->Outbar()->Groups(eGroupOpenDocument);
    form->DocumentClosed(File("doc1.SchDoc"));
    {
        TPanelHold hold(Workspace);
        form->DocumentClosed(File("doc2.SchDoc"));
        QWidget window;
        window.show();
        EXPECT_EQ(Captions(documents).value(0), "doc1.SchDoc") << "a window that is no box changes nothing";
        QDialog box(form);
        box.setModal(true);
        box.show();
        EXPECT_EQ(Captions(documents).value(0), "doc2.SchDoc");
        box.hide();
        form->DocumentClosed(File("doc3.SchDoc"));
        EXPECT_EQ(Captions(documents).value(0), "doc2.SchDoc");
    }
    EXPECT_EQ(Captions(documents).value(0), "doc3.SchDoc");

    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg + u' ' + Captions(documents).value(0);
        return int32_t(mrOk);
    });
    {
        // What a load's close has recorded while the load holds the panels.
        TPanelHold closing(Workspace);
        form->DocumentClosed(File("doc4.SchDoc"));
        EXPECT_TRUE(Workspace.LoadFromFile(File("Old.DsnWrk", "[ProjectGroup]\r\nVersion=0.9\r\n")));
    }
    SetDialogHook(previous);
    EXPECT_EQ(shown, QStringList({"Unrecognized Workspace File Version:0.9 doc4.SchDoc"}));
}

// A refresh that would make the very items the groups show (a workspace loaded again) keeps
// them and the bar's layout; a list that changed renews them.
TEST_F(FilesPanel_, TheRecentGroupsAreRenewedOnlyWhenTheirItemsChange) {
    TNewDocumentForm* form = Panel();
    const QString document = File("doc1.SchDoc"), project = File("Board.PrjPcb");
    form->DocumentClosed(document);
    form->DocumentClosed(project);
    TXPOutbarGroup* documents = form->Outbar()->Groups(eGroupOpenDocument);
    TXPOutbarGroup* projects = form->Outbar()->Groups(eGroupOpenProject);
    // A mark that a renewed item would not carry.
    constexpr int32_t cMark = 4242;
    documents->Items(0)->SetImageIndex(cMark);
    projects->Items(0)->SetImageIndex(cMark);
    const QStringList before = Captions(documents) + Captions(projects);

    form->RefreshRecentGroups();
    {
        // The project opened again under a hold, as a load records it.
        TPanelHold hold(Workspace);
        RecordProjectsOpened(Workspace, {project});
    }
    EXPECT_EQ(Captions(documents) + Captions(projects), before);
    EXPECT_EQ(documents->Items(0)->ImageIndex(), cMark);
    EXPECT_EQ(projects->Items(0)->ImageIndex(), cMark);

    form->DocumentClosed(File("doc2.SchDoc"));
    EXPECT_EQ(Captions(documents).value(0), "doc2.SchDoc");
    EXPECT_EQ(Captions(documents).value(1), "doc1.SchDoc");
    EXPECT_NE(documents->Items(1)->ImageIndex(), cMark);
    // An item taken out by anyone else is put back.
    documents->DeleteItem(0);
    form->RefreshRecentGroups();
    EXPECT_EQ(Captions(documents).value(0), "doc2.SchDoc");
    EXPECT_EQ(Captions(documents).size(), 4);
}

TEST_F(FilesPanel_, ARecentGroupOfTheSameSizeTakesItsNewEntriesInPlace) {
    TNewDocumentForm* form = Panel();
    QStringList paths;
    for (const char* name : {"One.PrjPcb", "Two.PrjPcb", "Three.PrjPcb", "Four.PrjPcb"})
        paths << File(QString::fromLatin1(name));
    for (int i = 0; i < 3; ++i)
        form->DocumentClosed(paths[i]);
    TXPOutbarGroup* projects = form->Outbar()->Groups(eGroupOpenProject);
    const TXPOutbarItem* first = projects->Items(0);
    ASSERT_EQ(Captions(projects).join(u'|'),
              "Three.PrjPcb|Two.PrjPcb|One.PrjPcb|More Recent Projects...|More Projects...");
    const int32_t projectImage = first->ImageIndex();
    // A mark that the item showing a new entry does not keep.
    constexpr int32_t cMark = 4242;
    projects->Items(2)->SetImageIndex(cMark);

    // One entry more pushes the oldest out: the same items, each showing and opening its new
    // entry, laid out for its new caption.
    form->DocumentClosed(paths[3]);
    EXPECT_EQ(Captions(projects).join(u'|'),
              "Four.PrjPcb|Three.PrjPcb|Two.PrjPcb|More Recent Projects...|More Projects...");
    EXPECT_EQ(projects->Items(0), first) << "the item is kept";
    EXPECT_EQ(projects->Items(2)->ImageIndex(), projectImage);
    QList<QRect> laidOut;
    for (int i = 0; i < 3; ++i)
        laidOut << projects->Items(i)->CaptionRect();
    form->Outbar()->Realign();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(projects->Items(i)->CaptionRect(), laidOut[i]) << i;
    TNewDocumentForm::ClickItem(projects->Items(1));
    EXPECT_FALSE(RecentDocuments(eRecentProjects).contains(paths[2])) << "Three is the one opened";
    EXPECT_TRUE(RecentDocuments(eRecentProjects).contains(paths[3]));
}

// A workspace load renews the recent lists once, after its last project: they come out as
// they would from each project's opening recorded in turn, with or without the Files panel.
TEST_F(FilesPanel_, ProjectsOpenedTogetherLeaveTheListsAsOpenedOneByOne) {
    const auto clear = [] {
        for (TRecentKind kind : {eRecentDocuments, eRecentProjects, eRecentWorkspaces})
            for (const QString& path : RecentDocuments(kind))
                RemoveRecentDocument(kind, path);
    };
    // Each entry with the kind the host gave it.
    const auto lists = [] {
        QStringList all;
        for (TRecentKind kind : {eRecentDocuments, eRecentProjects, eRecentWorkspaces}) {
            QStringList entries;
            for (int i = 1; const TRecentDocument* entry = RecentDocumentsList().GetRecentDocument(i, kind);
                 ++i)
                entries << entry->Path + u' ' + entry->DocumentKind;
            all << entries.join(u'|');
        }
        return all.join(u'\n');
    };
    // Old entries, one of which opens again, a document among them.
    const QStringList seed{File("old/A.PrjPcb"), File("old/B.PrjPcb"), File("old/notes.SchDoc"),
                           File("old/C.PrjPcb")};
    // A file whose name differs from an old one's only in case: an entry that folds as that
    // one's path does but is not it.
    const QString variant = File("old/b.PRJPCB");
    const auto seedLists = [&](bool Variant) {
        clear();
        AddRecentDocument(eRecentDocuments, seed[2]);
        for (const QString& path : {seed[0], seed[1], seed[3]})
            AddRecentDocument(eRecentProjects, path);
        if (Variant) AddRecentDocument(eRecentProjects, variant);
    };
    struct TCase {
        const char* Name;
        int Projects;
        bool FilesPanel;
        bool Repeated;
        bool Variant = false;
    } const cases[] = {
        {"a few, no Files panel", 4, false, false},  {"a few, Files panel", 4, true, false},
        {"more than a list holds", 30, true, false}, {"more than a list holds, no panel", 30, false, false},
        {"one path twice", 30, true, true},
        {"an old entry in another case", 4, true, false, true},
        {"an old entry in another case, no panel", 4, false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.FilesPanel)
            Panel();
        else
            Workspace.SetPanel(0, nullptr);
        QStringList paths;
        for (int i = 1; i <= c.Projects; ++i) {
            paths << File(QStringLiteral("P%1/P%1.PrjPcb").arg(i));
            // A file gone meanwhile, and an old entry opened again, among them.
            if (i == 2) paths << Folder + "/gone/Gone.PrjPcb" << seed[1];
        }
        if (c.Repeated) paths << paths[3];
        seedLists(c.Variant);
        for (const QString& path : paths) {
            RecordDocumentOpened(Workspace, path);
            RecordDocumentClosed(Workspace, path);
        }
        const QString oneByOne = lists();
        seedLists(c.Variant);
        RecordProjectsOpened(Workspace, paths);
        EXPECT_EQ(lists(), oneByOne);
        EXPECT_TRUE(lists().contains(paths.last() + " PCBPROJECT")) << qPrintable(lists());
        EXPECT_EQ(RecentDocuments(eRecentProjects).size(), std::min(20, c.Projects + 3 + int(c.Variant)));
        if (c.FilesPanel) {
            TNewDocumentForm* form = Panel();
            EXPECT_EQ(Captions(form->Outbar()->Groups(eGroupOpenProject)).value(0),
                      QFileInfo(paths.last()).fileName());
        }
    }
}

TEST_F(FilesPanel_, EachFixedItemRunsItsProcessWithItsParameterText) {
    TNewDocumentForm* form = Panel();
    struct TCase {
        const char* Caption;
        const char* OpenObject; // nullptr: not through OpenObject
        const char* Sent;
    } const cases[] = {
        {"Choose Document...", "ObjectKind=Document|OpenMode=NewFromExisting", nullptr},
        {"Choose Project...", "ObjectKind=Project|OpenMode=NewFromExisting", nullptr},
        {"PCB Templates...", "ObjectKind=Document|OpenMode=NewFromTemplate|Ext=*.PCBDOC|DocumentType=PCB",
         nullptr},
        {"Schematic Templates...",
         "ObjectKind=Document|OpenMode=NewFromTemplate|Ext=*.SCHDOC|DocumentType=SCH", nullptr},
        {"PCB Projects...", "ObjectKind=Project|OpenMode=NewFromTemplate", nullptr},
        {"FPGA Projects...", "ObjectKind=Project|OpenMode=NewFromTemplate", nullptr},
        {"Core Projects...", "ObjectKind=Project|OpenMode=NewFromTemplate", nullptr},
        {"Embedded Projects...", "ObjectKind=Project|OpenMode=NewFromTemplate", nullptr},
        {"More Documents...", "", nullptr},
        {"More Projects...", "ObjectKind=Project", nullptr},
        {"PCB Board Wizard...", nullptr, "Atlasdesk:RunWizard Kind=PcbBoardWizard 255"},
        {"More Recent Documents...", nullptr, "Atlasdesk:OpenObject ObjectKind=RecentDocument 0"},
        {"More Recent Projects...", nullptr, "Atlasdesk:OpenObject ObjectKind=RecentProject 0"},
    };
    for (const TCase& c : cases) {
        form->OpenObjectCalls.clear();
        Sent.clear();
        TXPOutbarItem* item = Item(*form, QString::fromLatin1(c.Caption));
        ASSERT_TRUE(item) << c.Caption;
        TNewDocumentForm::ClickItem(item);
        if (c.OpenObject)
            EXPECT_EQ(form->OpenObjectCalls, QStringList(QString::fromLatin1(c.OpenObject))) << c.Caption;
        else
            EXPECT_TRUE(form->OpenObjectCalls.isEmpty()) << c.Caption;
        EXPECT_EQ(Sent.join(u';'), QString::fromLatin1(c.Sent ? c.Sent : "")) << c.Caption;
    }
    EXPECT_EQ(
        Captions(form->Outbar()->Groups(eGroupNew)).join(u'|'),
        "PCB File|Schematic Sheet|Corvane System Document|VHDL File|Verilog File|Blank Project (PCB)|Blank "
        "Project (FPGA)|Blank Project (Core)|Blank Project (Embedded)|Blank Project (Library Package)|Blank "
        "Script Project|Other Document");
    EXPECT_EQ(form->Outbar()->GroupCount(), 5);
    for (int g = 0; g < form->Outbar()->GroupCount(); ++g)
        EXPECT_TRUE(form->Outbar()->Groups(g)->Expanded());
}

TEST_F(FilesPanel_, NewDocumentsGoIntoTheCurrentProjectWithTheKindOfItsBoards) {
    TNewDocumentForm* form = Panel();
    TProject* board = OpenProject("Board.PrjPcb");
    ASSERT_TRUE(board);
    Workspace.SetFocusedProjectTo(board);
    board->DefaultPcbUlko = true;
    TNewDocumentForm::ClickItem(Item(*form, "PCB File"));
    board->DefaultPcbUlko = false;
    TNewDocumentForm::ClickItem(Item(*form, "PCB File"));
    TNewDocumentForm::ClickItem(Item(*form, "VHDL File"));
    EXPECT_EQ(Created.join(u'|'), "ULKOPCB|PCB|VHDL");
    EXPECT_TRUE(board->FindDocumentByPath(Folder + "/new/VHDL.txt")) << "moved into the current project";
    EXPECT_EQ(Env.Client->DocumentNotificationCodes.back(), int32_t(cDocumentActivating));

    // The menu is filled afresh each time, at the mouse; "MDL" sits in its submenu.
    int shown = 0;
    form->PopupOtherMenu = [&](QMenu*) { ++shown; };
    TNewDocumentForm::ClickItem(Item(*form, "Other Document"));
    TNewDocumentForm::ClickItem(Item(*form, "Other Document"));
    EXPECT_EQ(shown, 2);
    QMenu* menu = form->PopupMenu_NewDocument();
    int separators = 0;
    for (QAction* action : menu->actions())
        separators += action->isSeparator();
    EXPECT_EQ(separators, 4) << "filled once, not twice";
    auto* mdl = menu->findChild<QAction*>("MIMDL");
    ASSERT_TRUE(mdl);
    auto* submenu = qobject_cast<QMenu*>(mdl->parent());
    ASSERT_TRUE(submenu);
    EXPECT_EQ(submenu->title(), "Mixed-Signal Simulation");
    mdl->trigger();
    EXPECT_EQ(Created.back(), "MDL");
    menu->findChild<QAction*>("MIDefaultPcbLib")->trigger();
    EXPECT_EQ(Created.back(), "PCBLIB");
}

TEST_F(FilesPanel_, AThemeChangeRecolorsTheGroups) {
    TNewDocumentForm* form = Panel();
    form->resize(230, 640);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(0x20, 0x40, 0x60));
    form->setPalette(palette);
    const TColor expected = 0x24 | (0x49 << 8) | (0x6E << 16); // 0x20, 0x40, 0x60 times 1.15
    EXPECT_EQ(form->Outbar()->Groups(eGroupNew)->HighColors().Color(), expected);
    EXPECT_EQ(form->Outbar()->Groups(eGroupNew)->HighColors().ArrowColor(), TColor(0x734431));
    form->setPalette(QApplication::palette());
    form->show();
    SaveScreenshot(*form, QStringLiteral("workspace-files-panel-offscreen"));
}

namespace files_panel_images {

// A kind's picture in any case, the same when asked again, also after more texts were asked
// than are kept; an unknown kind gets the generic document's.
TEST(FilesPanelImages, AKindsPictureIsTheSameInAnyCaseAndWhenAskedAgain) {
    const struct {
        const char* Kind;
        int32_t Image;
    } cases[] = {{"SCH", 2},          {"sch", 2},           {"Vhdl", 5},        {"defaultpcb", 1},
                 {"FPGAPROJECT", 15}, {"ProjectGroup", 30}, {"NoSuchKind", 29}, {"", 29}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases)
            EXPECT_EQ(ImageIndexForDocumentKind(QString::fromLatin1(c.Kind)), c.Image) << c.Kind << round;
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(ImageIndexForDocumentKind(QStringLiteral("Other%1").arg(i)), 29);
    }
}

} // namespace files_panel_images
