/*
 * Builds the page of links for starting a project and answers the scene names behind its wizard
 * links. Registration gives the scene manager one function for "NewProject" and another shared by
 * the names in cWizardLinks; both return a view of TWizardForm_NewProject. The constructor turns
 * each cPanels row into a striped panel of links, and showEvent colours the page. A wizard link
 * leads to one of the registered scenes, which shows the page and afterwards, from the event loop,
 * starts the wizard or shows a message.
 */
#include "atlasdesk/scenes/Form_NewProject.h"

#include <QTimer>

#include "atlasdesk/scenes/SceneProvider.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

namespace {

// Target of the information link for the kinds other than the library package, whose link names a
// PDF article instead.
const QString cLearningGuides = QStringLiteral("JKWProcess://Atlasdesk:ShowLearningGuides");

// One row makes one panel. The constructor reads the strings through QLatin1String, so they must
// stay within Latin-1.
struct TProjectKindPanel {
    const char* Name;
    const char* Caption;
    const char* Kind;
    const char* Blank;
    const char* Existing;
    const char* Wizard;
    const char* WizardTarget;
    const char* Information;
};

// The row order is the order in which the panels are added to the holder.
const TProjectKindPanel cPanels[] = {
    {"Panel_NewProject_Board", "New Board Level Design Project", "PcbProject",
     "Create blank Board Design Project", "New From Existing Board Design Project",
     "Board Design Project Wizard", "JKW://ProjectWizard_Board",
     "Information about Creating Board Design Projects"},
    {"Panel_NewProject_Core", "New Core Design Project", "CoreProject", "Create blank Core Project",
     "New From Existing Core Project", "Core Project Wizard", "JKW://ProjectWizard_Core",
     "Information about Creating Core Projects"},
    {"Panel_NewProject_Embedded", "New Embedded Software Project", "EmbeddedProject",
     "Create blank Embedded Software Project", "New From Existing Embedded Software Project",
     "Embedded Project Wizard", "JKW://ProjectWizard_EmbeddedSoftware",
     "Information about Creating Embedded Software Projects"},
    {"Panel_NewProject_Script", "New Script Project", "ScriptProject", "Create blank Script Project",
     "New From Existing Script Project", "Script Project Wizard", "JKW://ProjectWizard_ScriptSoftware",
     "Information about Creating Script Projects"},
    {"Panel_NewProject_Shelvane", "New Integrated Library Package", "Shelvane",
     "Create blank Integrated Library Package", "New From Existing Integrated Library Package",
     "Integrated Library Wizard", "JKW://ProjectWizard_LibraryPackage",
     "Information about Creating Integrated Library Packages"},
};

// Ignores the scene name, since it is registered for "NewProject" alone. Being noexcept, it would
// end the process if an exception left it.
HRESULT CreateNewProject(const QString&, IExternalForm** View) noexcept {
    return MakeSceneView<TWizardForm_NewProject>(View);
}

// The page's wizard links: a kind with a wizard runs it; a kind without one says what makes
// such a project instead. Either way the page stays, so the user goes on from it.
struct TWizardLink {
    // Serves twice: as the name registered with the scene manager and as the key WizardLinkOf
    // looks up when the scene is opened.
    const char* Scene;
    const char* Wizard;  // the "RunWizard" kind; nil when there is none
    const char* Instead; // what the user is told when there is no wizard
};

// Each row sets exactly one of Wizard and Instead. With both set the wizard would run and the text
// would not be shown; with neither the message would be empty.
const TWizardLink cWizardLinks[] = {
    {"ProjectWizard_Board", nullptr,
     "This installation has no wizard for board design projects. Make a blank board design project or one "
     "from a template on this page; a board project for an FPGA design comes from \"FPGA To PCB Project "
     "Wizard...\" in the FPGA project's menu of the Projects panel."},
    {"ProjectWizard_Core", nullptr,
     "This installation has no wizard for core projects. Make a blank core project or one from a template on "
     "this page; an FPGA project with its processors comes from \"New Project > FPGA Project Wizard...\" in "
     "the Projects panel's menu."},
    {"ProjectWizard_EmbeddedSoftware", "EmbeddedProjectWizard", nullptr},
    {"ProjectWizard_ScriptSoftware", nullptr,
     "This installation has no wizard for script projects. Make a blank script project or one from a "
     "template "
     "on this page, then add its scripts with \"Add Existing to Project...\"."},
    {"ProjectWizard_LibraryPackage", nullptr,
     "This installation has no wizard for integrated library packages. Make a blank package or one from a "
     "template on this page; \"Library Tools > Make Offline Integrated Libraries...\" in a project's menu "
     "makes integrated libraries from a project's libraries."},
};

// Compares whole names, letter case ignored. The result points into the constant table, so it
// stays valid and is not to be freed; an unlisted name gives null.
const TWizardLink* WizardLinkOf(const QString& Scene) {
    for (const TWizardLink& link : cWizardLinks)
        if (Scene.compare(QLatin1String(link.Scene), Qt::CaseInsensitive) == 0) return &link;
    return nullptr;
}

// Serves all the names of cWizardLinks, so the name passed in decides what follows.
// "ProjectWizard_EmbeddedSoftware" sends "Atlasdesk:RunWizard" with "Kind=EmbeddedProjectWizard";
// "ProjectWizard_Core" shows its Instead text. A name without a row still opens the page, with
// nothing after it.
HRESULT CreateWizardLinkScene(const QString& Scene, IExternalForm** View) noexcept {
    if (const TWizardLink* link = WizardLinkOf(Scene)) {
        // After the navigation, so the page is in place under the wizard or the message.
        const QString wizard = link->Wizard ? QLatin1String(link->Wizard) : QString();
        const QString instead = link->Instead ? QString::fromUtf8(link->Instead) : QString();
        // The zero timer fires from the event loop, when this function's locals are gone; the
        // strings are therefore captured by value.
        QTimer::singleShot(0, [wizard, instead] {
            if (!wizard.isEmpty())
                SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:RunWizard"),
                                                QStringLiteral("Kind=") + wizard);
            else
                ShowInfo(instead, QStringLiteral("New Project"));
        });
    }
    return MakeSceneView<TWizardForm_NewProject>(View);
}

} // namespace

// BuildScenePage runs in the initializer list, so the body can already use the workspace and
// holder of FPage.
TWizardForm_NewProject::TWizardForm_NewProject(QWidget* Owner)
    : TSceneForm(Owner, QStringLiteral("TWizardForm_NewProject"))
    , FPage(BuildScenePage(this, QStringLiteral("Project Creation"))) {
    FPage.Workspace->setObjectName(QStringLiteral("WorkSpacePanel"));
    TJKWStripedPanelsHolder* holder = FPage.Holder;
    holder->Layout()->HorzGap = 12;
    holder->Layout()->MinPanelWidth = 100;
    QFont holderFont(QStringLiteral("Tahoma"));
    holderFont.setBold(true);
    holder->setFont(holderFont);
    QFont panelFont(QStringLiteral("Franklin Gothic Medium"));
    panelFont.setBold(true);
    for (const TProjectKindPanel& kind : cPanels) {
        TJKWContainedStripedPanel* panel = holder->AddLinkPanel();
        panel->setObjectName(QLatin1String(kind.Name));
        panel->SetCaption(QLatin1String(kind.Caption));
        panel->setFont(panelFont);
        panel->SetShowCloseButton(false);
        panel->SetAutoCaptionColor(false);
        const bool board = QLatin1String(kind.Kind) == QLatin1String("PcbProject");
        const bool library = QLatin1String(kind.Kind) == QLatin1String("Shelvane");
        struct TLink {
            QString Caption, Target;
            bool Information;
        };
        // Six entries for each kind; the library package gets a seventh below. "%JKWHELPFOLDER%"
        // goes into the target as plain text and is not expanded here.
        std::vector<TLink> links{
            {QLatin1String(kind.Blank),
             QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind=NewAnything|Kind=") +
                 QLatin1String(kind.Kind),
             false},
            {QStringLiteral("New From Template"),
             QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind=Project|OpenMode=NewFromTemplate"),
             false},
            {QLatin1String(kind.Existing),
             QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind=Project|OpenMode=NewFromExisting"),
             false},
            {QLatin1String(kind.Wizard), QLatin1String(kind.WizardTarget), false},
            {QStringLiteral("-"), QString(), false},
            {QLatin1String(kind.Information),
             library
                 ? QStringLiteral(
                       "%JKWHELPFOLDER%Enhanced Library Management using Integrated Libraries article.pdf")
                 : cLearningGuides,
             true},
        };
        if (library)
            links.push_back({QStringLiteral("Integrated Library Tutorial"),
                             QStringLiteral("%JKWHELPFOLDER%JKW Integrated Libraries tutorial.pdf"), true});
        for (const TLink& link : links) {
            TJKWTargetItem* item = panel->Links()->Add();
            item->SetCaption(link.Caption);
            item->Target = link.Target;
            // The "-" entry has an empty target and is left without a glyph.
            if (link.Caption == QLatin1String("-")) continue;
            // The board panel sets the go glyph on its information link too. On the other panels
            // the information links get a glyph, and the rest keep the item's default.
            if (board)
                item->SetGlyphKind(tgkGo);
            else if (link.Information)
                item->SetGlyphKind(tgkInfo);
        }
        // Comes after the loop because the panel must hold all its links before it is fitted to
        // them.
        FitPanelToLinks(panel);
    }
}

// The colours are read at each show and not in the constructor, so a page shown again takes up
// colours that changed while it was hidden.
void TWizardForm_NewProject::showEvent(QShowEvent* Event) {
    TSceneForm::showEvent(Event);
    ShadeTopGradient(FPage.TopGradient, BackgroundColor());
    const TColor background = GetPanelBackgroundColor();
    FPage.Workspace->SetColor(background);
    // A copy of the palette is changed and set back, which keeps the holder's other colour roles.
    QPalette palette = FPage.Holder->palette();
    palette.setColor(QPalette::Window, ColorToQColor(background));
    FPage.Holder->setPalette(palette);
    // The test is strict: a resolution of 24 skips the watermark, 32 takes it. The picture is
    // converted to RGB888, three bytes a pixel without alpha, before UpdateWatermark gets it.
    if (ColorResolution() > 24 && !FPage.Workspace->Bitmap.isNull()) {
        QImage bitmap = FPage.Workspace->Bitmap.convertToFormat(QImage::Format_RGB888);
        UpdateWatermark(background, bitmap);
        FPage.Workspace->SetBitmap(bitmap);
    }
}

// Registers "NewProject" and the five wizard names. Without a scene manager nothing is registered,
// and nothing here tries again later.
void RegisterNewProjectScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider()) {
        manager->RegisterScene(QStringLiteral("NewProject"), &CreateNewProject);
        for (const TWizardLink& link : cWizardLinks)
            manager->RegisterScene(QLatin1String(link.Scene), &CreateWizardLinkScene);
    }
}

// Names and functions must pair up exactly as in RegisterNewProjectScene, so a scene added there
// has to be added here too.
void UnregisterNewProjectScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider()) {
        manager->UnregisterScene(QStringLiteral("NewProject"), &CreateNewProject);
        for (const TWizardLink& link : cWizardLinks)
            manager->UnregisterScene(QLatin1String(link.Scene), &CreateWizardLinkScene);
    }
}

} // namespace atlasdesk
