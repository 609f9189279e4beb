// The scene manager of the workspace module and its generic scenes: the module's export,
// registration by name, navigation through the "jkw" provider, and generic pages and panels
// built from their navigation page files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/scenes/Form_GenericPanelScene.h"
#include "atlasdesk/scenes/Form_GenericScene.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/SceneNavigation.h"
#include "testing/TestSupport.h"

// Declared here so that the tests can call the module's export directly; the signature has to
// match the definition in the module.
RACKMERE_EXPORT HRESULT SceneManager(ISceneManager** Result) noexcept;

namespace scene_manager_test {

using atlasdesk::GenericSceneCreator;
using atlasdesk::IsPanelSceneName;
using atlasdesk::MakeSceneView;
using atlasdesk::SceneProviderObject;
using atlasdesk::TAtlasdeskServerModule;
using atlasdesk::TGenericPanelScene;
using atlasdesk::TGenericSceneExternalForm;
using atlasdesk::TGenericSceneForm;
using atlasdesk::TSceneForm;
using atlasdesk::TSceneNavigationProvider;

// Scene creators are registered as plain function pointers and can capture nothing, so they record
// their calls in this shared list. A test clears it before it counts.
QStringList gCreated;

// Records the name it is handed as well as its own mark, which shows both which creator ran and
// which spelling of the name reached it.
HRESULT FirstHome(const QString& Name, IExternalForm** View) noexcept {
    gCreated << u"first:"_qs + Name;
    return MakeSceneView<TGenericSceneForm, TGenericSceneExternalForm>(View);
}

// A second creator with an address of its own, since registrations are told apart by name and
// function pointer. It also makes the view without naming an external form type.
HRESULT SecondHome(const QString& Name, IExternalForm** View) noexcept {
    gCreated << u"second:"_qs + Name;
    return MakeSceneView<TGenericSceneForm>(View);
}

// Fails in the way a creator should be able to: an error code and a null view, without an
// exception, as the function is noexcept.
HRESULT FailingScene(const QString&, IExternalForm** View) noexcept {
    *View = nullptr;
    return E_UNEXPECTED;
}

// Gives null for an empty view as well as for one that is not a TExternalForm, because
// dynamic_cast passes a null pointer through.
QWidget* FormOf(const InterfacePtr<IExternalForm>& View) {
    auto* form = dynamic_cast<TExternalForm*>(View.Get());
    return form ? form->Form() : nullptr;
}

// The workspace module made over a client whose navigation system records what it is asked.
class TSceneModule {
public:
    // The client is set first, so that it is already there while the module is being made and
    // registers its providers.
    TSceneModule() {
        SetClient(Client.Get());
        Module = TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>(Client.Get()));
    }
    // The reverse of the constructor: the module is released while the client is still set, and
    // only then is the client taken away. Left to the members' own destruction, the module would
    // go after SetClient(nullptr).
    ~TSceneModule() {
        Module.Reset();
        SetClient(nullptr);
    }
    InterfacePtr<testing_support::TSceneClient> Client{new testing_support::TSceneClient};
    InterfacePtr<IServerModule> Module;
    testing_support::TRecordingNavigationSystem& Navigation() { return *Client->Navigation; }
};

} // namespace scene_manager_test

using namespace scene_manager_test;

TEST(SceneManager, TheModuleExportsItsProviderForJkwWithTheWorkspacesScenes) {
    TSceneModule module;
    ISceneManager* raw = nullptr;
    ASSERT_EQ(SceneManager(&raw), S_OK);
    // Adopt takes over the reference the export handed out, so it is released once, when manager
    // goes.
    const InterfacePtr<ISceneManager> manager = InterfacePtr<ISceneManager>::Adopt(raw);
    ASSERT_TRUE(manager);
    // Asserted before the map is indexed below, since indexing a missing key would add an empty
    // entry.
    ASSERT_EQ(module.Navigation().Providers.count(u"jkw"_qs), 1u);
    // Both sides are brought to IInterface, the manager by way of INavigationProvider, so that the
    // comparison is between pointers to the same base of the object.
    EXPECT_EQ(static_cast<IInterface*>(module.Navigation().Providers[u"jkw"_qs].Get()),
              static_cast<IInterface*>(static_cast<INavigationProvider*>(manager.Get())));
    EXPECT_EQ(module.Navigation().Providers.count(u"jkwtasks"_qs), 1u);
    const QStringList names = SceneProviderObject()->SceneNames();
    for (const char* scene : {"LibraryManagement", "NewProject", "HelpAndInformation"})
        EXPECT_TRUE(names.contains(QLatin1String(scene)))
            << scene << " in " << names.join(u',').toStdString();

    // "newproject" finds "NewProject", and each navigation makes a scene of its own.
    QString destination = u"JKW://newproject"_qs;
    InterfacePtr<IExternalForm> first, second;
    ASSERT_TRUE(module.Navigation().NavigateTo(nullptr, destination, first));
    ASSERT_TRUE(module.Navigation().NavigateTo(first, destination, second));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(FormOf(first), FormOf(second));
    EXPECT_EQ(first->GetCaption(), u"Project Creation"_qs);

    // An unknown scene is reported by the result alone: the navigation returns false and the view
    // stays empty.
    QString unknown = u"JKW://NoSuchScene"_qs;
    InterfacePtr<IExternalForm> none;
    EXPECT_FALSE(module.Navigation().NavigateTo(nullptr, unknown, none));
    EXPECT_FALSE(none);

    // raw still holds the pointer from the first call, so finding null afterwards proves that the
    // export wrote it. The call itself succeeds; having no provider is not an error.
    module.Module.Reset();
    ASSERT_EQ(SceneManager(&raw), S_OK);
    EXPECT_EQ(raw, nullptr) << "the provider goes with the module";
}

// The New Project page's wizard links: the embedded one runs its wizard, the others say how
// such a project is made here; every link leaves the page in place.
TEST(SceneManager, TheNewProjectPagesWizardLinksRunTheWizardOrSayWhy) {
    TSceneModule module;
    QStringList told;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        told << Request.Msg;
        return int32_t(mrOk);
    });
    // Each row fills either Sent or Told and leaves the other null, so every link must do exactly
    // one of the two. "projectwizard_core" also shows that letter case does not matter here.
    const struct {
        const char* Link;
        const char* Sent; // the process the link runs; nil when it says why
        const char* Told;
    } cases[] = {
        {"JKW://ProjectWizard_EmbeddedSoftware", "Atlasdesk:RunWizard Kind=EmbeddedProjectWizard", nullptr},
        {"JKW://ProjectWizard_Board", nullptr, "no wizard for board design projects"},
        {"JKW://projectwizard_core", nullptr, "no wizard for core projects"},
        {"JKW://ProjectWizard_ScriptSoftware", nullptr, "no wizard for script projects"},
        {"JKW://ProjectWizard_LibraryPackage", nullptr, "no wizard for integrated library packages"},
    };
    for (const auto& c : cases) {
        module.Client->Sent.clear();
        told.clear();
        QString destination = QLatin1String(c.Link);
        InterfacePtr<IExternalForm> view;
        ASSERT_TRUE(module.Navigation().NavigateTo(nullptr, destination, view)) << c.Link;
        ASSERT_TRUE(view) << c.Link;
        EXPECT_EQ(view->GetCaption(), u"Project Creation"_qs) << c.Link;
        // The wizard or the message comes once the navigation is done.
        EXPECT_TRUE(module.Client->Sent.isEmpty() && told.isEmpty()) << c.Link;
        // Delivers what the navigation left in the event queue. Without it neither the process nor
        // the message would have come by the checks below.
        QCoreApplication::processEvents();
        EXPECT_EQ(module.Client->Sent, c.Sent ? QStringList{QLatin1String(c.Sent)} : QStringList()) << c.Link;
        EXPECT_EQ(told.size(), c.Told ? 1 : 0) << c.Link;
        // told is tested again because a failed EXPECT does not end the test, and indexing an
        // empty list would.
        if (c.Told && !told.isEmpty())
            EXPECT_TRUE(told[0].contains(QLatin1String(c.Told))) << told[0].toStdString();
    }
    SetDialogHook(previous);
}

TEST(SceneManager, TheFirstRegistrationOfANameStaysAndNamesIgnoreLetterCase) {
    const InterfacePtr<ISceneManager> manager(new TSceneNavigationProvider);
    auto* provider = static_cast<TSceneNavigationProvider*>(manager.Get());
    // "HOME" counts as the same name as "Home", so the second registration changes neither the
    // creator nor the spelling that SceneNames gives back.
    manager->RegisterScene(u"Home"_qs, &FirstHome);
    manager->RegisterScene(u"HOME"_qs, &SecondHome);
    EXPECT_EQ(provider->SceneNames(), QStringList{u"Home"_qs});
    // Removal needs the name and the creator to agree. The name matches here without regard to
    // case, but SecondHome was never taken, so FirstHome stays.
    manager->UnregisterScene(u"home"_qs, &SecondHome);
    EXPECT_EQ(provider->CreatorOf(u"Home"_qs), &FirstHome) << "another creator unregisters nothing";

    gCreated.clear();
    InterfacePtr<IExternalForm> view;
    // Asked for as "home", the creator is called with the registered spelling, hence "first:Home"
    // below.
    EXPECT_TRUE(manager->NavigateTo(u"jkw"_qs, u"home"_qs, QString(), nullptr, view));
    ASSERT_TRUE(view);
    EXPECT_EQ(gCreated, QStringList{u"first:Home"_qs});

    // A creator's failure is the call's; no view comes back.
    manager->RegisterScene(u"Broken"_qs, &FailingScene);
    IExternalForm* raw = nullptr;
    // Starts at -1, a value the call does not give, so the 0 checked below must have been written
    // by the failing call.
    LongBool handled = -1;
    EXPECT_EQ(manager->Raw_NavigateTo(u"jkw"_qs, u"Broken"_qs, QString(), nullptr, &raw, &handled),
              HRESULT(0x8000FFFF));
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(handled, 0);

    manager->UnregisterScene(u"Home"_qs, &FirstHome);
    EXPECT_EQ(provider->CreatorOf(u"Home"_qs), nullptr);
    // view still holds the scene made above, so this also shows that a refused navigation empties
    // the view it is given.
    EXPECT_FALSE(manager->NavigateTo(u"jkw"_qs, u"Home"_qs, QString(), nullptr, view));
    EXPECT_FALSE(view);
}

TEST(GenericScenes, ANameBeginningWithPanelMakesAPanelSceneReadingItsFormsFile) {
    // The prefix needs something after it and is matched with its letter case, unlike scene names
    // in the manager: "Panel" and "panelTools" both make ordinary scenes.
    const struct {
        const char* Name;
        bool Panel;
    } cases[] = {{"PanelTools", true}, {"Panel", false}, {"panelTools", false}, {"Tools", false}};
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.Name);
        EXPECT_EQ(IsPanelSceneName(name), c.Panel) << c.Name;
        InterfacePtr<IExternalForm> view;
        ASSERT_EQ(GenericSceneCreator(name, view.Put()), S_OK) << c.Name;
        QWidget* form = FormOf(view);
        ASSERT_TRUE(form) << c.Name;
        EXPECT_EQ(dynamic_cast<TGenericPanelScene*>(form) != nullptr, c.Panel) << c.Name;
        // The form is named after the scene with "Form" added, and its file follows from that:
        // "PanelTools" reads PanelToolsForm.Nav.
        EXPECT_EQ(form->objectName(), name + u"Form"_qs);
        EXPECT_EQ(static_cast<TSceneForm*>(form)->NavigationFile(),
                  SpecialFolder_VarnoxSystemNavPages() + name + u"Form.Nav"_qs);
    }
}

TEST(GenericScenes, APanelSceneMirrorsItsPanelsIntoTheOutbarAndNavigatesAClickedItem) {
    const QString folder = testing_support::MakeTempDir(u"nav"_qs);
    const QString nav = testing_support::WriteFile(
        folder + u"/PanelToolsForm.Nav"_qs,
        "[NavigationPage]\nVersion=1.0\nCaptionText=Tools\n"
        "[Panel1]\nName=Panel_Create\nCaption=Create\nCaption1=New project\nTarget1=JKW://NewProject\n"
        "Icon1=IconGo\nCaption2=Libraries\nTarget2=JKW://LibraryManagement\n"
        "[Panel2]\nName=Panel_Help\nCaption=Help\nCaption1=Help and information\n"
        "Target1=JKW://HelpAndInformation\nIcon1=IconInfo\n");
    TGenericPanelScene scene;
    scene.SetNavigationFile(nav);
    QStringList navigated;
    // Set before the load and the click, so that a click on an outbar item ends in this list. The
    // outbar has no navigation of its own to check; its items go through the holder of the panels
    // they mirror.
    scene.Holder()->OnNavigate = [&](TJKWStripedPanelsHolder*, const QString& Target) {
        navigated << Target;
    };
    scene.LoadNavigationFile();
    TXPOutbar* bar = scene.Outbar();
    ASSERT_EQ(bar->GroupCount(), 2);
    EXPECT_EQ(bar->Groups(0)->Caption(), u"Create"_qs);
    EXPECT_EQ(bar->Groups(1)->Caption(), u"Help"_qs);
    ASSERT_EQ(bar->Groups(0)->ItemCount(), 2);
    EXPECT_EQ(bar->Groups(0)->Items(1)->Caption(), u"Libraries"_qs);
    EXPECT_GE(bar->Groups(0)->Items(0)->ImageIndex(), 0) << "the go glyph joins the bar's images";
    EXPECT_EQ(bar->Groups(0)->HighColors().ArrowColor(), TColor(0x734431));
    EXPECT_EQ(bar->Groups(0)->HighColors().ButtonFrameColor(), TColor(0xA39B9A));
    // Calls the click handler directly with the item as its sender. Group 1, item 0 comes from
    // Panel2, so the target must be that panel's Target1.
    bar->Groups(1)->Items(0)->OnClick(bar->Groups(1)->Items(0));
    EXPECT_EQ(navigated, QStringList{u"JKW://HelpAndInformation"_qs});

    // The posted message opens every group and puts the animation back.
    const int scrollTime = bar->ScrollTime();
    // Delivers only what was posted to the scene, so the message left by the load runs here
    // without an event loop.
    QCoreApplication::sendPostedEvents(&scene);
    EXPECT_TRUE(bar->Groups(0)->Expanded());
    EXPECT_TRUE(bar->Groups(1)->Expanded());
    // The division is between integers, so an odd time loses one: 15 would give 7 and then 14. An
    // even time comes back unchanged.
    EXPECT_EQ(bar->ScrollTime(), scrollTime / 2 * 2);

    // Read again, the bar keeps its groups and takes the file's items anew.
    scene.LoadNavigationFile();
    EXPECT_EQ(bar->GroupCount(), 2);
    // Two and not four: the second load replaces the items of the first instead of adding to them.
    EXPECT_EQ(bar->Groups(0)->ItemCount(), 2);
}

TEST(GenericScenes, AGenericSceneShowsItsFilesCaptionAsTheHostsCaption) {
    const QString folder = testing_support::MakeTempDir(u"nav"_qs);
    const QString nav = testing_support::WriteFile(
        folder + u"/ToolsForm.Nav"_qs, "[NavigationPage]\nVersion=1.0\nCaptionText=Workspace tools\n");
    auto* form = new TGenericSceneForm(nullptr);
    // The test never calls LoadNavigationFile, so the file has to be set before the view is made
    // and the form shown; the caption checked below can only come from a load that these steps
    // cause.
    form->SetNavigationFile(nav);
    const InterfacePtr<IExternalForm> view(new TGenericSceneExternalForm(form, true));
    form->show();
    EXPECT_EQ(view->GetCaption(), u"Workspace tools"_qs);
    // The gradient runs from nine tenths of the background colour to the colour itself, so it ends
    // without an edge against the page.
    EXPECT_EQ(form->Page().TopGradient->EndColor, form->BackgroundColor());
    EXPECT_EQ(form->Page().TopGradient->BeginColor, ScaleColor(form->BackgroundColor(), 0.9));
}

// Every scene a shipped page links to ("JKW://<scene>" in the program's page files) is one
// the module makes, so no link of a page it ships leads nowhere.
TEST(SceneManager, EverySceneTheShippedPagesLinkToIsMade) {
    TSceneModule module;
    const QRegularExpression link(u"^Target\\d+=JKW://([A-Za-z_0-9]+)\\s*$"_qs,
                                  QRegularExpression::CaseInsensitiveOption);
    QStringList linked;
    QDirIterator pages(SpecialFolder_VarnoxSystemNavPages(), {u"*.Nav"_qs}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        QFile file(pages.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (const QRegularExpressionMatch match = link.match(line.trimmed()); match.hasMatch())
                linked << match.captured(1);
    }
    linked.removeDuplicates();
    // Without a lower limit an empty or wrong folder would leave the list empty, and the loop
    // below would pass having checked nothing.
    ASSERT_GE(linked.size(), 5) << "the pages were found";
    for (const QString& scene : linked) {
        QString destination = u"JKW://"_qs + scene;
        InterfacePtr<IExternalForm> view;
        // EXPECT instead of ASSERT lets the loop go on, so one run names all the scenes that
        // cannot be made.
        EXPECT_TRUE(module.Navigation().NavigateTo(nullptr, destination, view) && view)
            << scene.toStdString();
    }
}
