// A release distributed in the running program: with features in development switched on in
// the client options, Rackmere opens a copy of the demo workspace, the board project gets a
// release through the Release Wizard, and the "Release Manager" ("Atlasdesk:Archive" with
// "Action=ProjectRelease") shows "Distribute". The release is selected and distributed: the
// Release Distribution Wizard signs in through the portal module installed beside the
// program (its stand-in signs in a test account), the workspace and both products are
// chosen new in their categories, and the run is finished. The design-item store's
// stand-in, loaded by name, records each commit, which is read back line by line. Run in a
// child process, so that the host's modules and the portal are this run's alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/LifeCycleRecordList.h"
#include "rtl/portal/PortalClasses.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

template <class I> InterfacePtr<I> As(const InterfacePtr<IInterface>& Record) {
    InterfacePtr<I> typed;
    if (Record) Supports(Record, typed);
    return typed;
}

// What the store holds before the release: the workspace "Boards" with the categories
// "Products" and "Blanks", neither with a prefix.
bool SeedStore(testing_support::TLoadedLedgerkeep& Store) {
    InterfacePtr<ILifeCycleManager> manager;
    if (!Supports(GetLifeCycleManager(), manager)) return false;
    const InterfacePtr<ILifeCycleRecordList> seeds = TLifeCycleRecordList::Make();
    const auto record = [&](const char* Class, const char* GUID) {
        const InterfacePtr<IPortalObject> made = CreatePortalObject(QLatin1String(Class));
        As<IPRT_Object>(made)->Set_GUID(QLatin1String(GUID));
        seeds->Add(made);
        return InterfacePtr<IInterface>(made);
    };
    As<IULB_Workspace>(record("TULB_Workspace", "W-BOARDS"))->SetWorkspaceName(QStringLiteral("Boards"));
    for (const auto& [guid, name] :
         {std::pair{"CAT-PRODUCTS", "Products"}, std::pair{"CAT-BLANKS", "Blanks"}}) {
        const auto category = As<IULB_Category>(record("TULB_Category", guid));
        category->SetCategoryName(QLatin1String(name));
        category->SetOwnerWorkspaceGUID(QStringLiteral("W-BOARDS"));
    }
    const bool saved = manager->SaveChanges(QStringLiteral("seed"), seeds, TLifeCycleRecordList::Make(), 0);
    Store.ForgetCommits();
    return saved;
}

// The user's part: the first Release Wizard makes a release of the snapshot only; the
// Release Manager then distributes it through the distribution wizard and is closed.
// With Produce, the release carries the output job's files as well.
class TDistributeUser : public host_driver::TModalSteps {
public:
    explicit TDistributeUser(bool AProduce = false)
        : Produce(AProduce) {}
    const bool Produce;
    QStringList Seen;

protected:
    void Step() override {
        At("ReleaseManagerWizardForm", 0, nullptr, [this](QWidget& Wizard) {
            if (auto* produce = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_ProduceOutput"));
                produce && produce->isChecked() != Produce)
                produce->click();
            for (int page = 0; page < 3; ++page)
                host_driver::ClickWizardButton(Wizard, "Next");
            Click(Wizard, "Finish");
        });
        At("ReleaseManagerForm", 0, nullptr, [this](QWidget& Manager) {
            Manager.resize(900, 420);
            auto* tree = Manager.findChild<QTreeWidget*>(QStringLiteral("TreeList_Releases"));
            auto* distribute = Manager.findChild<QPushButton*>(QStringLiteral("Button_Distribute"));
            if (!tree || !distribute || tree->topLevelItemCount() != 1)
                return Fail(Manager, QStringLiteral("one release and its Distribute button"));
            Seen << QStringLiteral("manager: Distribute %1, %2")
                        .arg(distribute->isHidden() ? u"hidden"_qs : u"shown"_qs,
                             distribute->isEnabled() ? u"enabled"_qs : u"disabled"_qs);
            tree->setCurrentItem(tree->topLevelItem(0));
            tree->topLevelItem(0)->setExpanded(true);
            Seen << QStringLiteral("selected %1: Distribute %2")
                        .arg(tree->topLevelItem(0)->text(0),
                             distribute->isEnabled() ? u"enabled"_qs : u"disabled"_qs);
            SaveScreenshot(Manager, QStringLiteral("release-manager-distribute"));
            Click(Manager, "Button_Distribute");
        });
        At("ReleaseDistributorWizardForm", 0, nullptr, [this](QWidget& Wizard) {
            Wizard.resize(700, 540);
            Seen << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            Seen << host_driver::WizardPageCaption(Wizard) + QStringLiteral(": ") + SignInText(Wizard);
            if (auto* signIn = Wizard.findChild<QAbstractButton*>(QStringLiteral("Button_SignIn")))
                signIn->click();
            Seen << SignInText(Wizard);
        });
        // The outcome of the sign-in comes as the portal's notification.
        const auto signedIn = [](QWidget& Wizard) {
            return SignInText(Wizard).startsWith(QStringLiteral("You are signed in"));
        };
        At("ReleaseDistributorWizardForm", 1, signedIn, [this](QWidget& Wizard) {
            Seen << SignInText(Wizard);
            const auto choose = [&Wizard](const char* Name, const QString& Text) {
                if (auto* list = Wizard.findChild<QComboBox*>(QLatin1String(Name)))
                    list->setCurrentText(Text);
            };
            choose("ComboBox_Workspace", QStringLiteral("Boards"));
            choose("ComboBox_AssembledCategory", QStringLiteral("Products"));
            choose("ComboBox_BlankCategory", QStringLiteral("Blanks"));
            SaveScreenshot(Wizard, QStringLiteral("release-distribution-signed-in"));
            for (int page = 0; page < 3 && host_driver::WizardPageCaption(Wizard) != "Distribution complete";
                 ++page) {
                host_driver::ClickWizardButton(Wizard, "Next");
                Seen << host_driver::WizardPageCaption(Wizard);
            }
            Click(Wizard, "Finish");
        });
        const auto wizardGone = [](QWidget&) {
            return !host_driver::VisibleWindow("ReleaseDistributorWizardForm");
        };
        if (Done.contains(QStringLiteral("ReleaseDistributorWizardForm 1")))
            At("ReleaseManagerForm", 1, wizardGone, [this](QWidget& Manager) {
                Seen << QStringLiteral("manager again");
                Click(Manager, "Button_Close");
            });
    }

private:
    static QString SignInText(QWidget& Wizard) {
        auto* label = Wizard.findChild<QLabel*>(QStringLiteral("Label_SignIn"));
        return label ? label->text() : QString();
    }
};

// The records of a source document of the snapshot below its parent revision, as the store
// prints them: the design items are named by the path below the release's folder.
QStringList SourceDocument(const QString& Name, const QString& Parent) {
    const QString item = QStringLiteral("Source/") + Name;
    return {"save TULB_Document " + Name,
            "save TULB_DocumentRevision " + Name + " in Board",
            "save TULB_DItem " + item,
            "save TULB_DItemRevision " + item + "-W in Board-W",
            "save TULB_DItemDocument " + item + "-W <- " + Name,
            "save TULB_SourceItem " + Parent + " -> " + item + "-W"};
}

void ExpectCommit(const QString& Actual, const QStringList& Expected) {
    const QStringList lines = Actual.split(u'\n');
    for (int i = 0; i < std::max(lines.size(), Expected.size()); ++i)
        EXPECT_EQ(lines.value(i), Expected.value(i)) << "line " << i << " of\n" << Actual.toStdString();
}

} // namespace

TEST(HostReleaseDistributeChild, DISABLED_TheReleaseManagerDistributesAReleaseThroughTheSignedInPortal) {
    TOptionsManager()
        .GetOptionsWriter(rackmere::cClientOptions)
        ->WriteBoolean(rackmere::cClientGeneralSection, rackmere::cFeaturesInDevelopmentKey, true);
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    testing_support::TLoadedLedgerkeep store;
    ASSERT_TRUE(store.Loaded());
    store.Reset();
    ASSERT_TRUE(SeedStore(store));
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    ASSERT_TRUE(host.Client().ClientInterface()->GetState_AccessFeaturesInDevelopment());
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();

    host_driver::TShownDialogs dialogs;
    TDistributeUser user;
    // No release yet: the Release Wizard comes at once; then the manager lists the release.
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    ASSERT_TRUE(QFileInfo::exists(copy + QStringLiteral("/Board/Releases/Release 1.0/Source/Board.PrjPcb")));
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));

    EXPECT_EQ(user.Problems.join(u'\n').toStdString(), "");
    EXPECT_EQ(user.Done.join(u',').toStdString(),
              "ReleaseManagerWizardForm 0,ReleaseManagerForm 0,ReleaseDistributorWizardForm 0,"
              "ReleaseDistributorWizardForm 1,ReleaseManagerForm 1");
    EXPECT_EQ(user.Seen,
              (QStringList{"manager: Distribute shown, disabled", "selected Release 1.0: Distribute enabled",
                           "What to distribute", "Choose a distribution method: You are not signed in.",
                           "Signing in ...", "You are signed in as Portal Test User.",
                           "Distribute source documents and assembly information", "Distribution complete",
                           "manager again"}))
        << user.Seen.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), "");

    // What reached the store: the assembled product with the snapshot's documents. The blank
    // board is made only for a bill of materials or fabrication outputs, which a release of
    // the snapshot alone has not.
    const QStringList commits = store.Commits();
    ASSERT_EQ(commits.size(), 1) << commits.join(QStringLiteral("\n\n")).toStdString();
    QStringList sources{"commit Importing Source Documents", "save TULB_DItem Board",
                        "save TULB_DItemRevision Board-W in Products", "save TULB_Category Board-W",
                        "save TULB_DocumentFolder Board"};
    sources << SourceDocument(QStringLiteral("Board.PrjPcb"), QStringLiteral("Board-W"));
    sources << SourceDocument(QStringLiteral("Board.SchDoc"), QStringLiteral("Source/Board.PrjPcb-W"));
    ExpectCommit(commits[0], sources);

    // The snapshot was closed again and the board is focused as before.
    EXPECT_FALSE(workspace->DM_GetProjectFromPath(
        copy + QStringLiteral("/Board/Releases/Release 1.0/Source/Board.PrjPcb")));
    ASSERT_TRUE(workspace->DM_FocusedProject());
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);
}

TEST(HostReleaseDistributeRun, TheReleaseManagerDistributesAReleaseThroughTheSignedInPortal) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReleaseDistributeChild.DISABLED_"
                       "TheReleaseManagerDistributesAReleaseThroughTheSignedInPortal"),
        QString());
}

// A release of the KiCad demo board with its output job's files (the bill of materials among
// them, and the board's Gerber files, which KiCad's pcbnew plots), distributed as above: the
// store's commits carry the bill of materials and the fabrication outputs beside the source
// documents.
TEST(HostReleaseDistributeChild, DISABLED_AReleaseWithOutputsDistributesItsBillOfMaterialsAndOutputs) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    TOptionsManager()
        .GetOptionsWriter(rackmere::cClientOptions)
        ->WriteBoolean(rackmere::cClientGeneralSection, rackmere::cFeaturesInDevelopmentKey, true);
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer/");
    if (!QFileInfo::exists(folder + QStringLiteral("pic_programmer.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    // The release group of the board's job gets the Gerber files too.
    const QString jobFile = folder + QStringLiteral("BoardOutputs.OutJob");
    QByteArray job = testing_support::ReadFile(jobFile);
    ASSERT_TRUE(job.contains("OutputEnabled2_OutputMedium1=1\n"));
    job.replace(
        "OutputEnabled2_OutputMedium1=1\n",
        "OutputEnabled2_OutputMedium1=1\nOutputType3=Gerber\nOutputName3=Gerber Files\n"
        "OutputDocumentPath3=pic_programmer.kicad_pcb\nOutputEnabled3=0\nOutputEnabled3_OutputMedium2=1\n");
    testing_support::WriteFile(jobFile, job);
    testing_support::TLoadedLedgerkeep store;
    ASSERT_TRUE(store.Loaded());
    store.Reset();
    ASSERT_TRUE(SeedStore(store));
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project =
        workspace->DM_GetProjectFromPath(folder + QStringLiteral("PicProgrammer.PrjPcb"));
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();

    host_driver::TShownDialogs dialogs;
    TDistributeUser user(true);
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    EXPECT_EQ(user.Problems.join(u'\n').toStdString(), "");
    EXPECT_TRUE(user.Done.contains(QStringLiteral("ReleaseDistributorWizardForm 1")))
        << user.Done.join(u',').toStdString();
    EXPECT_EQ(dialogs.Shown.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");
    EXPECT_TRUE(
        user.Seen.contains(QStringLiteral("Distribute bill of materials and fabrication information")))
        << user.Seen.join(u'\n').toStdString();
    // The sources, then the bill of materials (read from the release's ".xlsx" report): the
    // blank board made for it, and one item per designator of the board.
    const QStringList commits = store.Commits();
    ASSERT_EQ(commits.size(), 2) << commits.join(QStringLiteral("\n\n")).toStdString();
    EXPECT_TRUE(commits[0].startsWith(QStringLiteral("commit Importing Source Documents\n")));
    const QStringList bom = commits[1].split(u'\n');
    ASSERT_GE(bom.size(), 3);
    EXPECT_EQ(bom.mid(0, 3),
              (QStringList{"commit Importing Bill of Materials", "save TULB_DItem PicProgrammer Blank PCB",
                           "save TULB_DItemRevision PicProgrammer Blank PCB-W in Blanks"}));
    const QStringList items = bom.filter(QStringLiteral("save TULB_BomItem "));
    EXPECT_EQ(items.size(), 63) << commits[1].toStdString();
    for (const char* designator : {"C1", "D12", "U6"})
        EXPECT_TRUE(items.contains(
            QStringLiteral("save TULB_BomItem %1 of PicProgrammer-W -> -").arg(QLatin1String(designator))))
            << designator;
    // The Gerber files the release plotted, each a document of the blank board; the front
    // copper layer's file (the board names it "top_layer") is a Gerber file KiCad wrote.
    const QStringList documents = bom.filter(QStringLiteral("save TULB_Document "));
    EXPECT_TRUE(documents.filter(QStringLiteral("top_layer")).size() == 1 &&
                documents.filter(QStringLiteral("Edge_Cuts")).size() == 1)
        << commits[1].toStdString();
    QStringList released;
    for (QDirIterator it(folder + QStringLiteral("Releases"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        released << it.next();
    const QStringList plotted = released.filter(QStringLiteral("top_layer"));
    ASSERT_EQ(plotted.size(), 1) << released.join(u'\n').toStdString() << "\n"
                                 << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(plotted[0]).contains("%TF.FileFunction,Copper,L1,Top"))
        << plotted[0].toStdString();
}

TEST(HostReleaseDistributeRun, AReleaseWithOutputsDistributesItsBillOfMaterialsAndOutputs) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostReleaseDistributeChild.DISABLED_AReleaseWithOutputsDistributesItsBillOfMaterialsAndOutputs"),
        QString());
}
