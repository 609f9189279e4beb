// A project's own distribution (DM_RunProjectDistributorWizard): its bill of materials comes
// from the "BOM_PartType" outputer, compiled, its properties confirmed and its report
// generated, and the report's rows reach the life-cycle manager's recording store as BOM
// items of the assembled product. The wizard is answered where it runs modally.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"
#include "atlasdesk/releases/tests/DistributionTestSupport.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "testing/DialogAnswers.h"
#include "testing/ModalFormHook.h"
#include "testing/RecordingHostServices.h"

namespace release_testing {

namespace {

// A client whose portal has the user signed in, with the program's options manager.
class TSignedInClient : public TReleaseClient {
public:
    TSignedInClient() { Portal->SignedIn = true; }
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return Portal; }
    // Declared ahead of Portal because members are built in declaration order and Portal's
    // initializer is given Events.
    testing_support::TServiceEvents Events;
    InterfacePtr<testing_support::TRecordingPortal> Portal{new testing_support::TRecordingPortal(Events)};
};

// A client with no portal connection: no portal module is installed.
class TWithoutPortalClient : public TReleaseClient {
public:
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return nullptr; }
};

// The bill-of-materials outputer: its properties dialog answers Confirm, its report is the
// CSV file given.
class TBomOutputer : public TInterfacedObject<IOutputerStub> {
public:
    // ACalls is kept by reference, so the list must outlive the outputer. TBomProject writes to
    // the same list, which puts the calls on both objects in one order.
    TBomOutputer(QStringList& ACalls, bool AConfirm, QString AReport)
        : FCalls(ACalls)
        , FConfirm(AConfirm)
        , FReport(std::move(AReport)) {}
    // With AConfirm false the answer is a refusal, and the Cancelled case then expects the call
    // list to end here, without "generate report".
    bool DM_EditProperties() override {
        FCalls << "edit properties";
        return FConfirm;
    }
    // Nothing is generated: the path handed back is that of a CSV file the test wrote beforehand.
    bool DM_Generate_Report(QString& Generated, QString& Template) override {
        FCalls << "generate report";
        Generated = FReport;
        Template.clear();
        return true;
    }

private:
    QStringList& FCalls;
    bool FConfirm;
    QString FReport;
};

// The released board as the project's interface, with the bill-of-materials outputer (or
// none) in place of the project's outputs.
class TBomProject : public TInterfacedObject<IProjectStub> {
public:
    TBomProject(InterfacePtr<IProject> AProject, InterfacePtr<IOutputer> AOutputer, QStringList& ACalls)
        : FProject(std::move(AProject))
        , FOutputer(std::move(AOutputer))
        , FCalls(ACalls) {}
    QString DM_ProjectFullPath() override { return FProject->DM_ProjectFullPath(); }
    QString DM_ProjectFileName() override { return FProject->DM_ProjectFileName(); }
    // The name asked for is logged rather than checked, and the same outputer is given for any
    // name. A wrong name shows up when the test compares the call list. The result is null in the
    // NoOutputer case.
    InterfacePtr<IOutputer> DM_Outputers(const QString& Name) override {
        FCalls << "outputer " + Name;
        return FOutputer;
    }
    LongBool DM_Compile() override {
        FCalls << "compile";
        return 1;
    }

private:
    InterfacePtr<IProject> FProject;
    InterfacePtr<IOutputer> FOutputer;
    QStringList& FCalls;
};

struct TBomCase {
    const char* Name;
    bool HasOutputer;
    // Has no effect when HasOutputer is false, since no outputer is then made to give the answer.
    bool Confirm;
    // The expected calls in order, joined with commas, on the project and the outputer together.
    const char* Calls;
    int BomRows; // on the BOM page; -1: the page was skipped
    bool ItemsSent;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBomCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const TBomCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ProjectDistribution : public LedgerkeepDistribution, public ::testing::WithParamInterface<TBomCase> {
protected:
    // The base constructors have already run, so Client's document kinds, with HARNESS added, are
    // complete when they are copied to the signed-in client.
    ProjectDistribution() {
        Signed->DocumentKinds = Client->DocumentKinds;
        Signed->Options = InterfacePtr<IOptionsManager>(new TOptionsManager);
        SetClient(Signed.Get());
    }
    // SetClient is given a bare pointer, so the base fixture's client goes back in while Signed is
    // still held; members are released after this body.
    ~ProjectDistribution() override { SetClient(Client.Get()); }
    InterfacePtr<TSignedInClient> Signed{new TSignedInClient};
};

} // namespace

TEST_P(ProjectDistribution, TheBomOutputersReportGivesTheBomItemsOfTheAssembledProduct) {
    // The fixture's constructor returns early and leaves Manager null when the store or its
    // manager is unavailable. Nothing is seeded then, so the test stops here.
    ASSERT_TRUE(Manager) << "the design-item module's stand-in is not loaded";
    const TBomCase& c = GetParam();
    // Two CSV rows, but the first has the quoted designators "R1,R2". That makes three BOM items,
    // R1, R2 and C1, which is the 3 expected in BomRows.
    const QString report =
        BomFile("Out/BOM/Board.csv", "\"R1,R2\",RES-10K,Resistor\nC1,CAP-100N,Capacitor\n");
    // Declared before the outputer and the project, which hold references to it, so it is
    // destroyed after them.
    QStringList calls;
    const InterfacePtr<IOutputer> outputer =
        c.HasOutputer ? InterfacePtr<IOutputer>(new TBomOutputer(calls, c.Confirm, report)) : nullptr;
    const InterfacePtr<IProject> project(new TBomProject(ProjectInterface, outputer, calls));
    QStringList pages;
    int bomRows = -1;
    // The hook must exist before the distribution starts, because the wizard runs modally inside
    // that call. Its return value stands for the modal result.
    const testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& wizard = dynamic_cast<TReleaseDistributorWizardForm&>(Form);
        TXPWizard& steps = *wizard.Wizard();
        pages << steps.CaptionText();
        // The three choices name records seeded by the fixture: the workspace Boards and two
        // categories owned by it.
        wizard.findChild<QComboBox*>("ComboBox_Workspace")->setCurrentText("Boards");
        wizard.findChild<QComboBox*>("ComboBox_AssembledCategory")->setCurrentText("Products");
        wizard.findChild<QComboBox*>("ComboBox_BlankCategory")->setCurrentText("Blanks");
        // The limit of four steps ends the loop if the wizard never reaches its last page. The
        // check on the last caption then fails instead of the test hanging.
        for (int step = 0; step < 4 && steps.CurrentPage() != TReleaseDistributorWizardForm::ePage_Complete;
             ++step) {
            steps.GoNext();
            pages << steps.CaptionText();
            // Read while the page is current. A page shown with an empty grid would give 0, which
            // stays distinct from the -1 of a page never shown.
            if (steps.CurrentPage() == TReleaseDistributorWizardForm::ePage_Bom)
                bomRows = wizard.BomGrid()->TopCount();
        }
        steps.Button(wbFinish)->click();
        return wizard.result();
    });
    TReleaseDistributionPartSet parts;
    parts.Include(eReleaseDistributionPart_BillOfMaterials);
    EXPECT_TRUE(DistributeProjectRelease(project, parts)) << "closed with Close";
    EXPECT_EQ(calls.join(u',').toStdString(), c.Calls);
    EXPECT_EQ(bomRows, c.BomRows) << pages.join(u',').toStdString();
    // Stops the test here if the hook never ran, as first() and last() need a non-empty list.
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first(), "Choose a distribution method");
    EXPECT_EQ(pages.last(), "Distribution complete");
    // Only the bill of materials goes, in one commit: both products, made there as no source
    // went before, and the BOM items of the assembled one; nothing when no report came.
    const QStringList commits = Store.Commits();
    ASSERT_EQ(commits.size(), c.ItemsSent ? 1 : 0) << commits.join("\n\n").toStdString();
    if (!c.ItemsSent) return;
    // The whole list is compared, so order counts too. R1 and R2 both point to RES-10K-1, the full
    // id the fixture gave the seeded revision of RES-10K; C1 points to CAP-100N-1 likewise.
    EXPECT_EQ(commits[0].split(u'\n'),
              (QStringList{"commit Importing Bill of Materials", "save TULB_DItem Board",
                           "save TULB_DItemRevision Board-W in Products", "save TULB_DItem Board Blank PCB",
                           "save TULB_DItemRevision Board Blank PCB-W in Blanks",
                           "save TULB_BomItem R1 of Board-W -> RES-10K-1",
                           "save TULB_BomItem R2 of Board-W -> RES-10K-1",
                           "save TULB_BomItem C1 of Board-W -> CAP-100N-1"}))
        << commits[0].toStdString();
}

TEST_F(LedgerkeepDistribution, WithoutAPortalSigningInSaysThatNoneIsInstalled) {
    const InterfacePtr<TWithoutPortalClient> bare(new TWithoutPortalClient);
    bare->DocumentKinds = Client->DocumentKinds;
    bare->Options = InterfacePtr<IOptionsManager>(new TOptionsManager);
    SetClient(bare.Get());
    QStringList seen;
    std::vector<TDialogRequest> asked;
    {
        // The answers and the hook last for this block, so the requests are copied to asked before
        // it ends.
        testing_support::DialogAnswers answers(mrOk);
        const testing_support::TModalHook hook([&](TFormWithHelp& Form) {
            auto& wizard = dynamic_cast<TReleaseDistributorWizardForm&>(Form);
            seen << wizard.SignInLabel()->text();
            wizard.SignInButton()->click();
            seen << wizard.SignInLabel()->text()
                 << (wizard.Wizard()->Button(wbNext)->isEnabled() ? "Next enabled" : "Next disabled");
            // Cancelling closes the wizard without distributing, hence the false expected from the
            // run.
            return int32_t(mrCancel);
        });
        EXPECT_FALSE(RunReleaseDistributionWizard(ProjectInterface, {}, true));
        asked = answers.Asked;
    }
    // Put back before the assertions below: a failing ASSERT leaves the test at once, and bare is
    // released on the way out.
    SetClient(Client.Get());
    EXPECT_EQ(seen, (QStringList{"You are not signed in.", "You are not signed in.", "Next disabled"}));
    ASSERT_EQ(asked.size(), 1u);
    // The message is compared with the shared function's result and then with literal text, so a
    // changed wording in that function is noticed as well.
    EXPECT_EQ(asked[0].Msg, AbsentModuleMessage(QStringLiteral("VarnoxPortalCache"),
                                                QStringLiteral("Signing in to the portal")));
    EXPECT_TRUE(asked[0].Msg.startsWith("Signing in to the portal needs the module VarnoxPortalCache"))
        << asked[0].Msg.toStdString();
}

// In the NoOutputer case even "compile" is absent: the outputer is looked up first, and a null one
// ends the sequence. The names become test name suffixes, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    BomBranch, ProjectDistribution,
    ::testing::Values(TBomCase{"Confirmed", true, true,
                               "outputer BOM_PartType,compile,edit properties,generate report", 3, true},
                      TBomCase{"Cancelled", true, false, "outputer BOM_PartType,compile,edit properties", -1,
                               false},
                      TBomCase{"NoOutputer", false, false, "outputer BOM_PartType", -1, false}),
    [](const ::testing::TestParamInfo<TBomCase>& Info) { return std::string(Info.param.Name); });

} // namespace release_testing
