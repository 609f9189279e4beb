// The workspace module's scenes as the module starts them: the Tasks panel following the
// active document, the navigation document ("PICKATASK"), the library, new-project and help
// scenes, and the start-up table with its tear-downs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QTreeWidget>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/comparator/ComparatorService.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/scenes/Form_GenericScene.h"
#include "atlasdesk/scenes/Form_HelpAndInformation.h"
#include "atlasdesk/scenes/Form_LibraryManagement.h"
#include "atlasdesk/scenes/Form_Navigation.h"
#include "atlasdesk/scenes/Form_NewProject.h"
#include "atlasdesk/scenes/Form_WizardMain.h"
#include "atlasdesk/scenes/ModuleStartup.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "platform/IniFiles.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/portal/PortalCache.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/RecordingHostServices.h"
#include "testing/SceneNavigation.h"
#include "testing/TestSupport.h"

namespace scenes_in_module_test {

using atlasdesk::IconNameForAddress;
using atlasdesk::SameNavigationAddress;
using atlasdesk::TAtlasdeskServerModule;
using atlasdesk::TNavigationPanel;
using atlasdesk::TTasksPagesList;
using atlasdesk::TWizardDocument;

// Answers with nothing but its kind. Tests put one into a notification, or make it the owner of a
// view, where only the kind or the object's identity counts; the other answers come from the stub
// base.
class TKindDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TKindDocument(const QString& AKind)
        : Kind(AKind) {}
    QString GetKind() override { return Kind; }
    QString Kind;
};

// Stands in as the client's current view while belonging to a document other than the one under
// test. Owner is set after construction and stays null until then.
class TOtherView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return Owner; }
    InterfacePtr<IServerDocument> Owner;
};

// A scene whose caption and close answer the test sets.
class TTestScene : public TInterfacedExtends<TExternalForm, ISceneViewImpl> {
public:
    TTestScene()
        : TInterfacedExtends(new QWidget, true) {}
    // LongBool follows the COM habit of -1 for true and 0 for false, so callers should test
    // against 0 rather than against 1.
    LongBool CanClose() override { return Closable ? -1 : 0; }
    // Both settings are static because the scene is made inside a navigation, where the test has
    // no object to set up beforehand. They outlive a test, so one that uses the scene sets both
    // first. Closable is read at each CanClose call, Caption only when a scene is created.
    static inline bool Closable = true;
    static inline QString Caption;
};

// A plain function, since its address is what RegisterScene takes and what UnregisterScene is
// given again to remove the same entry. The address string passed in is ignored: whichever name it
// is registered under, it makes the same scene.
HRESULT CreateTestScene(const QString&, IExternalForm** View) noexcept {
    // The smart pointer built below holds the reference, and Detach hands that reference to the
    // caller through View. Without Detach the temporary would release the scene at the end of the
    // statement and leave View dangling.
    auto* scene = new TTestScene;
    scene->Form()->setWindowTitle(TTestScene::Caption);
    *View = InterfacePtr<IExternalForm>(static_cast<IExternalFormImpl*>(scene)).Detach();
    return S_OK;
}

// The workspace module over a client whose navigation system records what it is asked.
class TSceneModule {
public:
    // The options and the global client are set before Make because the start-up steps run inside
    // it and read them; options assigned later would miss, for instance, the millimetre decimals.
    // With the default null there is no options store at all.
    explicit TSceneModule(const InterfacePtr<IOptionsManager>& Options = nullptr) {
        Client->Options = Options;
        SetClient(Client.Get());
        Module = TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>(Client.Get()));
    }
    // Module may be null already, since a test can reset it to watch the tear-down, hence the
    // check in the loop. Index 0 is taken each time because the list shrinks as documents are
    // destroyed.
    ~TSceneModule() {
        // The host frees a module's documents before the module; each holds the module.
        while (Module && Module->GetDocumentCount() > 0)
            Module->DestroyDocument(Module->GetDocuments(0));
        // The module goes while the client is still set, so its tear-down steps run with a client
        // in place; clearing the client first would take it away from them.
        Module.Reset();
        SetClient(nullptr);
    }
    // Code 3 announces an activated document; the library grid test sends code 1 for an opened
    // one. Every call wraps a new document object, so two calls with the same kind test a
    // comparison of kinds and not of object identity.
    void Activate(const QString& Kind) {
        Client->BroadcastNotification(InterfacePtr<INotification>(
            new TDocumentNotification(3, InterfacePtr<IServerDocument>(new TKindDocument(Kind)))));
    }
    // Declared before Module, so it is ready when the constructor body uses it and is destroyed
    // after Module.
    InterfacePtr<testing_support::TSceneClient> Client{new testing_support::TSceneClient};
    InterfacePtr<IServerModule> Module;
    // Returned by reference so that a test can clear what start-up recorded and then compare the
    // whole list.
    QStringList& Navigated() { return Client->Navigation->Navigated; }
};

} // namespace scenes_in_module_test

using namespace scenes_in_module_test;

// Four lines go in and three items come out. CR LF and LF both end a line, blanks and tabs around
// either side of the equals sign are dropped, and only the line without an equals sign is left
// out.
TEST(TasksPanel, TheTableStripsBlanksAndSkipsLinesWithoutEquals) {
    const auto items =
        TTasksPagesList::Parse(u"  SCH =  SchematicTasks \r\nno equals here\n=Unnamed\n\tPCB\t=PcbTasks"_qs);
    // An ASSERT, because the checks below index the items and would read past the end of a shorter
    // list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].DocumentKind, u"SCH"_qs);
    EXPECT_EQ(items[0].PageName, u"SchematicTasks"_qs);
    // An empty kind is kept: "=Unnamed" has its equals sign, so it yields an item with no kind and
    // the page name "Unnamed".
    EXPECT_EQ(items[1].DocumentKind, QString());
    EXPECT_EQ(items[1].PageName, u"Unnamed"_qs);
    EXPECT_EQ(items[2].DocumentKind, u"PCB"_qs);
}

TEST(TasksPanel, OneNavigationPerChangeOfTheActiveDocumentsKind) {
    TSceneModule module;
    // The shipped table makes the module lend the panel to the host.
    ASSERT_EQ(module.Client->Views.size(), 1u);
    EXPECT_EQ(module.Client->Views[0]->GetViewName(), u"Tasks"_qs);
    TNavigationPanel* panel = atlasdesk::TasksPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), u"Tasks"_qs);

    // Starting the module may have navigated already; from here on the list holds only what the
    // activations cause.
    module.Navigated().clear();
    module.Activate(u"pcbproject"_qs);
    module.Activate(u"PCBPROJECT"_qs);
    EXPECT_EQ(module.Navigated(), QStringList{u"jkwtasks://ProjectTasks"_qs})
        << "the same kind again navigates once";
    ASSERT_TRUE(panel->CurrentView());
    EXPECT_EQ(panel->CurrentView()->GetCaption(), u"Project Tasks"_qs);
    // Holding the old scene keeps its address in use. Were it freed, the home page's scene could
    // be allocated at the same place and the pointer comparison below would fail by chance.
    const InterfacePtr<IExternalForm> projectTasks = panel->CurrentView();

    // Kinds without a page show the home page, once.
    module.Activate(u"SCH"_qs);
    // Going from SCH to EDIF is a change of kind, so a check on the kind alone would navigate a
    // second time. Both lead to the home page, and the list must end at two entries.
    module.Activate(u"EDIF"_qs);
    EXPECT_EQ(module.Navigated(), (QStringList{u"jkwtasks://ProjectTasks"_qs, u"JKW://Home"_qs}));
    EXPECT_EQ(panel->StoredDestination(), u"JKW://Home"_qs);
    ASSERT_TRUE(panel->CurrentView());
    EXPECT_NE(panel->CurrentView().Get(), projectTasks.Get());
    EXPECT_EQ(panel->CurrentView()->GetCaption(), u"Home"_qs) << "the home page's scene";

    // A link of the shown scene navigates inside the panel; one nothing takes is refused.
    EXPECT_TRUE(panel->AcceptNavigation(u"jkwtasks://LibraryTasks"_qs));
    EXPECT_EQ(panel->CurrentView()->GetCaption(), u"Library Tasks"_qs);
    EXPECT_FALSE(panel->AcceptNavigation(u"jkwtasks://NoSuchPage"_qs));
    EXPECT_FALSE(panel->AcceptNavigation(QString()));
    EXPECT_EQ(panel->StoredDestination(), u"JKW://Home"_qs) << "links store no destination";

    // The module is dropped here and not by the fixture, so that its effects can be checked while
    // the client still exists. The local panel pointer must not be used after this; the check asks
    // TasksPanel() afresh.
    module.Module.Reset();
    EXPECT_FALSE(atlasdesk::TasksPanel());
    EXPECT_TRUE(module.Client->Views.empty());
}

// The provider is made directly, with no module running. Two outcomes are kept apart: a page that
// does not exist is simply not handled, while a page whose name cannot name a component is an
// error code.
TEST(TasksPanel, TheProviderRefusesAMissingPageAndAnInvalidComponentName) {
    const InterfacePtr<INavigationProvider> provider(new atlasdesk::TTasksNavigationProvider);
    InterfacePtr<IExternalForm> view;
    EXPECT_FALSE(provider->NavigateTo(u"jkwtasks"_qs, u"NoSuchPage"_qs, QString(), nullptr, view));
    EXPECT_FALSE(view);
    // The blank makes the name invalid as a component name. The page file has to exist, or the
    // call would end as a missing page and never reach the name.
    const QString odd = SpecialFolder_VarnoxSystemTasksPages() + u"Odd Name.Nav"_qs;
    testing_support::WriteFile(odd, "[NavigationPage]\nVersion=1.0\n");
    // The raw call is used because it returns the HRESULT itself, which tells a failure from a
    // navigation that was merely not handled.
    IExternalForm* raw = nullptr;
    LongBool handled = -1;
    EXPECT_NE(provider->Raw_NavigateTo(u"jkwtasks"_qs, u"Odd Name"_qs, QString(), nullptr, &raw, &handled),
              S_OK);
    EXPECT_EQ(raw, nullptr);
    // The page folder is shared with other tests, so the odd page must not stay behind.
    QFile::remove(odd);
}

// In the first row backslashes count as slashes, "%20" as a blank, and letter case is ignored, so
// both sides become the same address. "Home2" catches a comparison by prefix only. In the last row
// "%2b" is an encoded plus sign, which must not pass for a blank.
TEST(NavigationDocument, AddressesCompareWithoutSlashBlankOrLetterCaseDifferences) {
    const struct {
        const char *A, *B;
        bool Same;
    } cases[] = {
        {"file:///home/user/My%20Page.html", "FILE:\\\\\\home\\user\\my page.HTML", true},
        {"JKW://Home", "jkw://home", true},
        {"JKW://Home", "JKW://Home2", false},
        {"a%20b", "a b", true},
        {"a%2b", "a b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameNavigationAddress(QLatin1String(c.A), QLatin1String(c.B)), c.Same)
            << c.A << " / " << c.B;
}

// The scheme is looked at as well as the extension: the ftp row gets "favlink" despite its file
// name, and the "mk:" row gets "HtmlHelp". Letter case does not matter in either. An https address
// gets no icon name, unlike an http one, and neither does a scene address.
TEST(NavigationDocument, TheIconNameFollowsTheAddress) {
    const struct {
        const char *Address, *Icon;
    } cases[] = {
        {"ftp://example.org/file.txt", "favlink"},
        {"HTTP://example.org/", "favlink"},
        {"file:///docs/Guide.PDF", "pdf"},
        {"/docs/guide.pdf", "pdf"},
        {"mk:@MSITStore:help.chm", "HtmlHelp"},
        {"file:///docs/page.htm", "html"},
        {"file:///docs/page.HTML", "html"},
        {"JKW://Home", ""},
        {"https://example.org/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconNameForAddress(QLatin1String(c.Address)), QLatin1String(c.Icon)) << c.Address;
}

// One document is taken through its life: refused navigations first, then a scene, then changes of
// name. The refusals come before any success so that a null scene proves they left nothing behind.
TEST(NavigationDocument, TheFactoryMakesABrowserDocumentThatTakesItsScenesCaption) {
    TSceneModule module;
    const InterfacePtr<IServerDocument> document =
        module.Module->CreateDocument(u"PICKATASK"_qs, u"PickATask1.PickATask"_qs);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->GetCount(), 1);
    const InterfacePtr<IServerDocumentView> view = document->GetView(0);
    EXPECT_EQ(view->GetViewName(), u"Tasks"_qs);
    EXPECT_EQ(view->GetIsPanel(), 0);
    InterfacePtr<INavigator> navigator;
    InterfacePtr<INavigateAttributes> attributes;
    InterfacePtr<INavigationDocument> navigation;
    // The document is reached through three further interfaces, and the checks below use all of
    // them, so the test stops here if one is not supported.
    ASSERT_TRUE(Supports(document, navigator) && Supports(document, attributes) &&
                Supports(document, navigation));

    EXPECT_FALSE(navigator->NavigateTo(QString()));
    EXPECT_FALSE(navigator->NavigateTo(u"JKW://NoSuchScene"_qs));
    EXPECT_FALSE(navigation->GetDocumentScene()) << "a navigation not handled changes nothing";

    // One successful navigation sets three things: the address as it was spelled, the caption from
    // the scene's window title, and the document's file name from that caption.
    ASSERT_TRUE(navigator->NavigateTo(u"JKW://NewProject"_qs));
    EXPECT_EQ(attributes->GetAddress(), u"JKW://NewProject"_qs);
    EXPECT_EQ(attributes->GetCaption(), u"Project Creation"_qs);
    EXPECT_EQ(document->GetFileName(), u"Project Creation"_qs);
    EXPECT_TRUE(attributes->IsSameAddress(u"jkw://newproject"_qs));
    ASSERT_TRUE(navigation->GetDocumentScene());
    InterfacePtr<INavigatorView> navigatorView;
    InterfacePtr<IExternalPaint> paint;
    ASSERT_TRUE(Supports(view, navigatorView) && Supports(view, paint));
    EXPECT_EQ(navigatorView->GetAddress(), u"JKW://NewProject"_qs);
    EXPECT_EQ(paint->GetIconName(), QString());
    EXPECT_FALSE(paint->PaintThumbnail(0)) << "a scene has no thumbnail";
    EXPECT_EQ(document->GetCanClose(), -1) << "a scene that is no scene view lets the document close";

    // Names: web and ftp addresses stay whole, anything else keeps its last path element.
    document->SetFileName(u"http://example.org/a/page.html"_qs);
    EXPECT_EQ(document->GetFileName(), u"http://example.org/a/page.html"_qs);
    // Only the last element stays, "page.html", although "file:" is a scheme as well; the full
    // name is kept for web and ftp addresses alone.
    document->SetFileName(u"file:///home/user/docs/page.html"_qs);
    EXPECT_EQ(document->GetFileName(), u"page.html"_qs);
}

// The module has to be running before the scene is registered, since SceneNavigationProvider()
// gives null without it, and the scene is unregistered again before the module goes.
TEST(NavigationDocument, AnEmptyCaptionIsTasksAndTheSceneMayRefuseToClose) {
    TSceneModule module;
    atlasdesk::SceneNavigationProvider()->RegisterScene(u"TestScene"_qs, &CreateTestScene);
    const InterfacePtr<IServerDocument> document =
        module.Module->CreateDocument(u"PICKATASK"_qs, u"Tasks1"_qs);
    ASSERT_TRUE(document);
    InterfacePtr<INavigator> navigator;
    ASSERT_TRUE(Supports(document, navigator));
    // An empty title on the scene is what brings out the fallback name "Tasks" below.
    TTestScene::Caption.clear();
    TTestScene::Closable = false;
    ASSERT_TRUE(navigator->NavigateTo(u"JKW://TestScene"_qs));
    EXPECT_EQ(document->GetFileName(), u"Tasks"_qs);
    EXPECT_EQ(document->GetCanClose(), 0) << "the scene's refusal keeps the document open";
    TTestScene::Closable = true;
    EXPECT_NE(document->GetCanClose(), 0);

    // A caption event of another document's view changes nothing; of this one's, the name.
    auto* form = static_cast<TWizardDocument*>(static_cast<IServerDocumentImpl*>(document.Get()))->Form();
    // The hosted view is only known by its interface, so the cast to the form class is made at run
    // time. It relies on the hosted scene being a TExternalForm, as TTestScene is.
    QWidget* sceneForm = dynamic_cast<TExternalForm*>(form->HostedView().Get())->Form();
    // The new title does not reach the document by itself; it takes a navigation event while this
    // document's view is the current one.
    sceneForm->setWindowTitle(u"Renamed"_qs);
    const InterfacePtr<TOtherView> other(new TOtherView);
    other->Owner = InterfacePtr<IServerDocument>(new TKindDocument(u"SCH"_qs));
    module.Client->CurrentView = InterfacePtr<IServerDocumentView>(other.Get());
    BroadcastNavigationEvent(0, 1);
    EXPECT_EQ(document->GetFileName(), u"Tasks"_qs);
    // Only the current view differs between the two broadcasts, so the changed name can have no
    // other cause.
    module.Client->CurrentView = document->GetView(0);
    BroadcastNavigationEvent(0, 1);
    EXPECT_EQ(document->GetFileName(), u"Renamed"_qs);
    // The client would otherwise still hold this document's view while the fixture destroys the
    // module's documents.
    module.Client->CurrentView.Reset();
    atlasdesk::SceneNavigationProvider()->UnregisterScene(u"TestScene"_qs, &CreateTestScene);
}

TEST(WorkspaceScenes, TheNewProjectSceneListsEveryProjectKindsLinks) {
    atlasdesk::TWizardForm_NewProject scene;
    EXPECT_EQ(scene.windowTitle(), u"Project Creation"_qs);
    TJKWStripedPanelsHolder* holder = scene.Page().Holder;
    ASSERT_EQ(holder->PanelCount(), 5);
    const QStringList names{u"Panel_NewProject_Board"_qs, u"Panel_NewProject_Core"_qs,
                            u"Panel_NewProject_Embedded"_qs, u"Panel_NewProject_Script"_qs,
                            u"Panel_NewProject_Shelvane"_qs};
    // The position is part of the check: the names are listed in the order in which the panels
    // must stand in the holder.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(holder->Panels(i)->objectName(), names[i]);
    auto* board = static_cast<TJKWContainedStripedPanel*>(holder->Panels(0))->Links();
    ASSERT_EQ(board->Count(), 6);
    EXPECT_EQ(board->Items(0)->Caption(), u"Create blank Board Design Project"_qs);
    EXPECT_EQ(board->Items(0)->Target,
              u"JKWProcess://Atlasdesk:OpenObject?ObjectKind=NewAnything|Kind=PcbProject"_qs);
    EXPECT_EQ(board->Items(1)->Target,
              u"JKWProcess://Atlasdesk:OpenObject?ObjectKind=Project|OpenMode=NewFromTemplate"_qs);
    EXPECT_EQ(board->Items(3)->Target, u"JKW://ProjectWizard_Board"_qs);
    // A caption of "-" marks an entry that is not a link, which is why the glyph loop below leaves
    // out index 4.
    EXPECT_EQ(board->Items(4)->Caption(), u"-"_qs);
    for (int i : {0, 1, 2, 3, 5})
        EXPECT_EQ(board->Items(i)->GlyphKind(), tgkGo) << i;
    auto* library = static_cast<TJKWContainedStripedPanel*>(holder->Panels(4))->Links();
    ASSERT_EQ(library->Count(), 7);
    EXPECT_EQ(library->Items(0)->GlyphKind(), tgkCustom);
    EXPECT_EQ(library->Items(5)->GlyphKind(), tgkInfo);
    // The target keeps its %JKWHELPFOLDER% placeholder; filling in the folder is not done when the
    // scene is built.
    EXPECT_EQ(library->Items(6)->Target, u"%JKWHELPFOLDER%JKW Integrated Libraries tutorial.pdf"_qs);
}

// The link under the mouse names its target in the host's status line, framed by the
// status bar's update codes, until the mouse leaves it; without the module nothing is sent.
TEST(WorkspaceScenes, ALinkUnderTheMouseShowsItsTargetInTheStatusLine) {
    // Declared outside the block so that the list outlives the module and the recorder that writes
    // to it.
    testing_support::TServiceEvents events;
    {
        TSceneModule module;
        // Set once the module has started, so messages from start-up cannot get into the list,
        // which is compared whole.
        module.Client->GUIManager = new testing_support::TRecordingGUIManager(events);
        atlasdesk::TWizardForm_NewProject scene;
        auto* board = static_cast<TJKWContainedStripedPanel*>(scene.Page().Holder->Panels(0))->Links();
        QWidget* label = board->Items(0)->Label();
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers at once and straight to the label, so no window has to be shown, no
        // real mouse is needed, and the order of the recorded messages is fixed.
        QApplication::sendEvent(label, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_EQ(events, QStringList({u"StatusBar -3"_qs,
                                       u"StatusBar 1 JKWProcess://Atlasdesk:OpenObject?ObjectKind=NewAnything|Kind=PcbProject"_qs,
                                       u"StatusBar -4"_qs}));
    }
    EXPECT_FALSE(ItemEnterHook) << "the hooks go with the module";
    EXPECT_FALSE(ItemLeaveHook);
}

TEST(WorkspaceScenes, TheHelpSceneSendsItsSearchEvenWhenEmpty) {
    TSceneModule module;
    atlasdesk::THelpAndInformationForm scene;
    EXPECT_EQ(scene.windowTitle(), u"Help and Information"_qs);
    // The search box is still empty here, and the message goes out all the same, with nothing
    // after "Query=". The module fixture is needed because its client records what is sent.
    scene.RunHelpSearch();
    scene.SearchEdit()->setEditText(u"striped panels"_qs);
    scene.RunHelpSearch();
    scene.SetSearchOptions();
    EXPECT_EQ(module.Client->Sent, (QStringList{u"Brightkeel:BubbleHelp Query="_qs,
                                                u"Brightkeel:BubbleHelp Query=striped panels"_qs,
                                                u"Brightkeel:BubbleHelp Options=True"_qs}));
}

TEST(WorkspaceScenes, TheLibrarySceneShowsItsGridAndOpensOnlyAnExistingFile) {
    atlasdesk::TLibraryManagementForm scene;
    EXPECT_EQ(scene.windowTitle(), u"Library Management"_qs);
    QTreeWidget* grid = scene.Grid();
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->headerItem()->text(0), u"Library Name"_qs);
    EXPECT_EQ(grid->headerItem()->text(3), u"Project Name"_qs);
    // Built by hand and not part of the grid. Its columns follow the grid's order, and the folder
    // ends in a slash as in the rows the scene fills itself.
    QTreeWidgetItem row({u"Gone.SchLib"_qs, u"Schematic Library"_qs, u"/no/such/folder/"_qs, QString()});
    EXPECT_FALSE(scene.OpenRow(&row)) << "a library that no longer exists does nothing";
}

TEST(WorkspaceScenes, TheLibraryGridFollowsOpeningAndClosingButNotActivating) {
    TSceneModule module;
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString folder = testing_support::MakeTempDir(u"libraries"_qs);
    const QString library = testing_support::WriteFile(folder + u"/Parts.SchLib"_qs, "library");
    atlasdesk::TLibraryManagementForm scene;
    // Libraries another test installed in the stand-in module may be listed already.
    const int before = scene.Grid()->topLevelItemCount();
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    ASSERT_TRUE(manager);
    manager->InstallLibrary(library);
    module.Activate(u"SCH"_qs);
    EXPECT_EQ(scene.Grid()->topLevelItemCount(), before) << "activating a document does not refill";
    // Installing did not refill the grid either, as the unchanged count above shows. Opening any
    // document does, here one of kind SCH that has nothing to do with the library.
    module.Client->BroadcastNotification(InterfacePtr<INotification>(
        new TDocumentNotification(1, InterfacePtr<IServerDocument>(new TKindDocument(u"SCH"_qs)))));
    ASSERT_EQ(scene.Grid()->topLevelItemCount(), before + 1);
    // The row is looked up by name because libraries listed earlier make its position unknown.
    const QList<QTreeWidgetItem*> rows = scene.Grid()->findItems(u"Parts.SchLib"_qs, Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->text(2), folder + u'/');
    EXPECT_EQ(rows[0]->text(3), QString()) << "an installed library belongs to no project";
    manager->UninstallLibrary(library);
}

TEST(ModuleStartup, StepsRunInTheirOrderAndTearDownInReverse) {
    // The log belongs to the whole process and grows with every module started, so only the
    // entries after this size are compared.
    const qsizetype before = atlasdesk::ModuleStartupLog().size();
    {
        TSceneModule module;
        EXPECT_EQ(atlasdesk::ComparatorService(), &atlasdesk::ComparatorServiceInstance())
            << "the compare processes reach the comparator";
        EXPECT_EQ(atlasdesk::ProjectComparison(), &atlasdesk::ComparatorServiceInstance());
    }
    EXPECT_EQ(atlasdesk::ComparatorService(), nullptr);
    EXPECT_EQ(atlasdesk::ProjectComparison(), nullptr);
    const QStringList log = atlasdesk::ModuleStartupLog().mid(before);
    // The two halves are no exact mirror. Some steps, such as PCBUnits and PortalCache, have no
    // tear-down entry, while ReaderSCH and RecentDocuments appear only among the tear-downs. A
    // step added to the start-up table needs its entry at the matching place here.
    EXPECT_EQ(log.join(u'\n').toStdString(),
              "start-up ClientRuntime\nstart-up ServerForms\nstart-up PCBUnits\nstart-up LibraryIdentifiers\n"
              "start-up SystemXML\n"
              "start-up PortalObjects\nstart-up PortalCache\nstart-up PluginOptionsFrame\n"
              "start-up ProjectOptionsPages\nstart-up ProjectDialogs\nstart-up ProjectLibraries\n"
              "start-up WorkspacePreferences\nstart-up RecentExpressions\nstart-up SceneProvider\n"
              "start-up TasksNavigation\n"
              "start-up LibraryManagement\nstart-up NewProject\nstart-up HelpAndInformation\n"
              "start-up HTMLProvider\nstart-up JKWProcessProvider\nstart-up HomePage\n"
              "start-up ImporterControllers\nstart-up Comparator\nstart-up Annotation\n"
              "start-up OutputManager\nstart-up EmbeddedProjects\n"
              "tear-down EmbeddedProjects\ntear-down OutputManager\ntear-down ReaderSCH\n"
              "tear-down Annotation\ntear-down Comparator\n"
              "tear-down HomePage\ntear-down JKWProcessProvider\ntear-down HTMLProvider\n"
              "tear-down HelpAndInformation\ntear-down NewProject\ntear-down LibraryManagement\n"
              "tear-down TasksNavigation\ntear-down SceneProvider\n"
              "tear-down RecentExpressions\ntear-down RecentDocuments\n"
              "tear-down ProjectLibraries\n"
              "tear-down ProjectDialogs\ntear-down ProjectOptionsPages\ntear-down PluginOptionsFrame\n"
              "tear-down SystemXML\ntear-down LibraryIdentifiers\ntear-down ServerForms");
    EXPECT_FALSE(atlasdesk::SceneNavigationProvider());
    EXPECT_FALSE(NavigateHook) << "the striped panels' fallback goes with the module";
}

// Library identifiers ask the host for a library file's kind while the module runs.
TEST(ModuleStartup, LibraryKindsComeFromTheHostWhileTheModuleRuns) {
    const QString db = u"/libraries/Parts.DBLib"_qs;
    const QString svn = u"/libraries/Parts.SVNDBLib"_qs;
    const QString intLib = u"/libraries/Parts.IntLib"_qs;
    {
        TSceneModule module;
        // The keys are upper case while the files are spelled "DBLib" or "IntLib", so the
        // extension must be matched regardless of letter case.
        module.Client->KindsByExtension = {{u"DBLIB"_qs, u"DATABASELIB"_qs},
                                           {u"SVNDBLIB"_qs, u"SVNDATABASELIB"_qs},
                                           {u"INTLIB"_qs, u"INTLIBRARY"_qs}};
        EXPECT_TRUE(IsDBLibrary(db));
        EXPECT_TRUE(IsDBLibrary(svn));
        EXPECT_FALSE(IsDBLibrary(intLib));
        EXPECT_TRUE(IsIntLibrary(intLib));
        // The folder is dropped and the component name follows a slash: "/libraries/Parts.DBLib"
        // with "Resistors" gives "Parts.DBLib/Resistors".
        EXPECT_EQ(CalculateLibraryIdentifier(eLibIdentifierKind_NameWithType, db, u"Resistors"_qs),
                  u"Parts.DBLib/Resistors"_qs);
    }
    EXPECT_FALSE(IsDBLibrary(db)) << "the host is no longer asked once the module has gone";
}

TEST(ModuleStartup, SerialiserAndPortalClassesAreRegisteredWhileTheModuleRuns) {
    {
        TSceneModule module;
        // Addresses are compared, so the name must lead to the very class record and not to an
        // equal copy.
        EXPECT_EQ(&FindSerializableClass(u"schema"_qs, TSerializable::StaticClass()),
                  &TXMLVariantSchema::StaticClass());
        EXPECT_EQ(FindSerializableClass(u"PRT_Contact"_qs, TSerializable::StaticClass()).ClassName,
                  u"TPRT_Contact"_qs);
        EXPECT_TRUE(QFileInfo(SpecialFolder_VarnoxLocalApplicationData() + u"PortalTableCache"_qs).isDir());
        EXPECT_EQ(PortalCacheColors()[1], RGB(230, 115, 0));
    }
    EXPECT_TRUE(RegisteredSerializableNames().isEmpty()) << "the registrations go with the module";
}

TEST(ModuleStartup, MillimetreDecimalsComeFromThePcbOptionsBetweenThreeAndFive) {
    // Set to 3 beforehand so that the 5 found below must have come from the module's start-up and
    // not from an earlier test.
    SetUnitPrecision(eMetric, 3);
    {
        TSceneModule module; // no options store: the PCB server's default
        EXPECT_EQ(UnitPrecision(eMetric), 5);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(GetIniFileName()).path()));
    // Values from 3 to 5 are used as stored; others move to the nearer limit, so 1 becomes 3 and 9
    // becomes 5.
    const struct { int Stored, Used; } cases[] = {{4, 4}, {3, 3}, {1, 3}, {9, 5}};
    for (const auto& c : cases) {
        {
            // The inner block ends the ini object before the options manager is made, so the
            // stored value is written by the time it is read.
            TIniFile ini(GetIniFileName());
            ini.WriteInteger(u"SystemOptions"_qs, u"FractionalDigits_mm"_qs, c.Stored);
        }
        // Each round needs a new options manager and a new module, because the decimals are taken
        // over at start-up.
        TSceneModule module(InterfacePtr<IOptionsManager>(new TOptionsManager));
        EXPECT_EQ(UnitPrecision(eMetric), c.Used) << c.Stored;
        EXPECT_EQ(UnitPrecision(eImperial), 3);
    }
    // A file left behind would give later tests a stored precision in place of the default.
    QFile::remove(GetIniFileName());
}
