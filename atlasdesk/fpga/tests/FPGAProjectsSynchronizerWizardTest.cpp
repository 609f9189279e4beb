// "Import FPGA Project Changes" on two small FPGA projects in the test workspace: the page
// flow, the width refusal when pairing by hand, a removal taken back by Keep, pins and
// electrical constraints taken over, and Perform writing the target's constraint file
// (read back as the constraint reader gives it) and the top sheet's port change orders.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/fpga/ConstraintGroupsMatcher.h"
#include "atlasdesk/fpga/Form_FPGAProjectsSynchronizerWizard.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "testing/ConstraintFiles.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FpgaDevices.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Stands in for the user while a test runs: each dialog request has its text recorded and is
// answered OK. The hook holds this object's address, so the object must stay where it was built
// until its destructor puts the previous hook back.
struct TImportAnswers {
    QStringList Messages;
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return int32_t(mrOk);
    });
    ~TImportAnswers() { SetDialogHook(Previous); }
};

// One FPGA project: a top sheet with ports compiled by hand as a reader would leave it,
// and configurations whose constraint files the test writes. The project's updates are held,
// so that the wizard's compile keeps the hand-made design.
struct TImportSide {
    explicit TImportSide(const QString& Name)
        : Design(eIdProjectFPGA) {
        TProject& project = Design.Project();
        project.FullPath = QStringLiteral("/design/") + Name;
        project.TopLevelLogicalDocument = &Top;
        project.PhysicalDocuments = {&Top};
        project.BeginUpdate();
    }
    // Empties the sheet's port list and the compile results while Design, which made the ports, is
    // still alive; the members are destroyed after this body.
    ~TImportSide() {
        Top.Ports.Clear();
        Design.Project().ClearCompileResults();
    }
    testing_support::TDesignBuilder Design;
    TSourceDocument& Top = Design.Sheet(QStringLiteral("Top.SchDoc"));
    QString Folder = testing_support::MakeTempDir();
    // Owns the constraint documents, which the project is handed as raw pointers. The index is the
    // order of the Configuration calls, so FileGroups(0) reads the first configuration's file.
    std::vector<std::unique_ptr<TDocumentConstraints>> Files;

    // Records: "Port CLK FPGA_PINNUM=A1|FPGA_SLEW=FAST;Port LED ...".
    TConfiguration* Configuration(const QString& Name, const QString& Device = QStringLiteral("TPX200-FT64"),
                                  const QString& Records = {}) {
        QByteArray text = "Record=FileHeader|Id=JKW Constraints v1.0\r\n"
                          "Record=Constraint|TargetKind=Part|TargetId=" +
                          Device.toUtf8() + "\r\n";
        // A record is cut at spaces into kind, name and constraints: "Port CLK
        // FPGA_PINNUM=A1|FPGA_SLEW=FAST" becomes TargetKind=Port, TargetId=CLK, with both
        // constraints appended as they stand. A fourth word would be dropped, so values here must
        // hold no space.
        for (const QString& record : Records.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parts = record.split(u' ');
            text += "Record=Constraint|TargetKind=" + parts.value(0).toUtf8() +
                    "|TargetId=" + parts.value(1).toUtf8() +
                    (parts.size() > 2 ? "|" + parts.value(2).toUtf8() : QByteArray()) + "\r\n";
        }
        const QString path =
            testing_support::WriteFile(Folder + u'/' + Name + QStringLiteral(".Constraint"), text);
        Files.push_back(std::make_unique<TDocumentConstraints>(&Design.Project(), path));
        Design.Project().AddLogicalDocument(Files.back().get());
        Files.back()->Refresh();
        TConfiguration* c = Design.Project().AddConfiguration(Name);
        c->Devices << Device;
        c->ConstraintFiles << path;
        c->Compile();
        return c;
    }
    TNetItem& Port(const QString& Name, bool Inferred = false) {
        TNetItem& port = Design.Item(Top, eIdPort, Name);
        port.Inferred = Inferred;
        port.Electrical = eElectricIO;
        Top.Ports.Add(&port);
        Design.Wire(Top, Name);
        return port;
    }
    void Compile() { Design.Project().FlattenProject(eFlatten_Flat, nullptr); }
    InterfacePtr<IProject> Face() { return ModelObjectInterface<IProject>(&Design.Project()); }
    // Refreshes the document first, so that the groups come from the file as Perform left it and
    // not from what was read when the configuration was made.
    QStringList FileGroups(size_t Index = 0) {
        Files.at(Index)->Refresh();
        return constraint_testing::TConstraintProject::Groups(*Files.at(Index));
    }
};

// Two projects in one workspace; the focused one is the target. Env is declared first and so
// outlives both projects, while Answers is last, so its hook is lifted before the projects go.
struct TImport {
    TImport() {
        device_testing::SetChainwardenScript(testing_support::FpgaDevicesJson().constData());
        Env.Workspace->Projects = {Target.Face(), Reference.Face()};
        Env.Workspace->Focused = Target.Face();
    }
    ~TImport() { device_testing::SetChainwardenScript(""); }
    testing_support::TModelTestEnvironment Env;
    TImportSide Target{QStringLiteral("Target.PrjFpg")};
    TImportSide Reference{QStringLiteral("Reference.PrjFpg")};
    TImportAnswers Answers;

    // Ports and configurations must be in place before this call, because both designs are
    // compiled here.
    std::unique_ptr<TFPGAProjectsSynchronizerForm> Wizard() {
        Target.Compile();
        Reference.Compile();
        auto form = std::make_unique<TFPGAProjectsSynchronizerForm>(nullptr);
        // The construction compiles; the hand-made design stands for the compiled one.
        Target.Compile();
        return form;
    }
    // Next until the page is reached or the wizard stops moving.
    static void Next(TFPGAProjectsSynchronizerForm& W) { W.WizardMain->GoNext(); }
    // Page numbers used by the tests: 0 welcome, 1 project, 2 configurations, 3 signals, 4 pin
    // allocation, 5 electrical constraints, 6 the last page, from which Perform is called.
    static int Page(TFPGAProjectsSynchronizerForm& W) { return W.WizardMain->CurrentPage(); }
    // Expects a new wizard on page 0. With one configuration on each side the second Next goes
    // from 1 straight to 3; with more it stops at 2 and needs another. Nothing is asserted here,
    // so a test that depends on page 3 checks it itself.
    void ToSignals(TFPGAProjectsSynchronizerForm& W) {
        Next(W);
        W.Edit_FPGAProjectReference->setText(Reference.Design.Project().GetFullPath());
        Reference.Compile();
        Next(W);
        if (Page(W) == 2) Next(W);
    }
    // Turns each top-level row into its cells joined by a bar, in the order shown. Empty cells
    // keep their bars: a signal with no pin on either side reads "NEW||".
    static QStringList Texts(QTreeWidget* List) {
        QStringList texts;
        for (int i = 0; i < List->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < List->columnCount(); ++c)
                cells << List->topLevelItem(i)->text(c);
            texts << cells.join(u'|');
        }
        return texts;
    }
    // Adds to the selection and clears nothing itself, so repeated calls can select several rows
    // for one click. A name that is not in the list selects nothing and raises no error.
    static void Select(QTreeWidget* List, const QString& Text) {
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            if (List->topLevelItem(i)->text(0) == Text) List->topLevelItem(i)->setSelected(true);
    }
};

// Each case builds fresh projects and records the page after each Next, so that skipped and
// refused pages are both visible: {1, 3} means page 2 was passed over, {1, 1} that the second Next
// was refused.
TEST(FPGAProjectsSynchronizerWizard, PageFlow) {
    struct TCase {
        const char* Name;
        bool TargetIsFPGA;
        int ReferenceConfigurations, TargetConfigurations;
        const char* ReferenceDevice;
        std::vector<int> Pages; // after each Next from the welcome page
        int BackFromSignals;    // -1: not tried
        const char* Message;
    } cases[] = {
        {"a target that is no FPGA project closes the wizard",
         false,
         1,
         1,
         "TPX200-FT64",
         {0},
         -1,
         "The focused project is not an FPGA project"},
        {"one configuration each skips the configuration page both ways",
         true,
         1,
         1,
         "TPX200-FT64",
         {1, 3},
         1,
         ""},
        {"two configurations show the configuration page", true, 2, 1, "TPX200-FT64", {1, 2, 3}, 2, ""},
        {"devices that are not pin compatible keep the project page",
         true,
         1,
         1,
         "NOSUCH-DEVICE",
         {1, 1},
         -1,
         "Please select FPGA projects containing compatible configurations."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TImport t;
        for (int i = 0; i < c.ReferenceConfigurations; ++i)
            t.Reference.Configuration(QStringLiteral("R%1").arg(i), QLatin1String(c.ReferenceDevice));
        for (int i = 0; i < c.TargetConfigurations; ++i)
            t.Target.Configuration(QStringLiteral("T%1").arg(i));
        t.Reference.Port(QStringLiteral("CLK"));
        t.Target.Port(QStringLiteral("CLK"));
        if (!c.TargetIsFPGA) t.Env.Workspace->Focused = nullptr;
        auto w = t.Wizard();
        w->show();
        std::vector<int> pages;
        // The first Next stands outside the loop because the project edit belongs to page 1 and is
        // filled there. For {1, 2, 3} the loop therefore runs twice, from n = 1.
        TImport::Next(*w);
        pages.push_back(TImport::Page(*w));
        if (c.TargetIsFPGA) {
            w->Edit_FPGAProjectReference->setText(t.Reference.Design.Project().GetFullPath());
            for (size_t n = 1; n < c.Pages.size(); ++n) {
                TImport::Next(*w);
                pages.push_back(TImport::Page(*w));
            }
        } else {
            EXPECT_EQ(w->result(), mrCancel);
        }
        EXPECT_EQ(pages, c.Pages);
        // CLK exists on both sides and is paired without a click. Back must skip the same page as
        // Next did: from 3 to 1 with one configuration each, to 2 when the reference has two.
        if (c.BackFromSignals >= 0) {
            EXPECT_EQ(w->WizardMain->CaptionText(), QStringLiteral("Update Signal Names In  Target.PrjFpg"));
            EXPECT_EQ(TImport::Texts(w->TreeListMatchedTarget), QStringList{QStringLiteral("CLK")});
            w->WizardMain->GoBack();
            EXPECT_EQ(TImport::Page(*w), c.BackFromSignals);
        }
        if (*c.Message) {
            ASSERT_FALSE(t.Answers.Messages.isEmpty());
            EXPECT_TRUE(t.Answers.Messages.last().startsWith(QLatin1String(c.Message)))
                << t.Answers.Messages.last().toStdString();
        } else {
            EXPECT_TRUE(t.Answers.Messages.isEmpty()) << t.Answers.Messages.join(u'\n').toStdString();
        }
    }
}

TEST(FPGAProjectsSynchronizerWizard, BrowsingWithoutTheHostsBrowserChoosesTheProjectFileOnTheDesktop) {
    TImport t;
    t.Reference.Configuration(QStringLiteral("R"));
    t.Target.Configuration(QStringLiteral("T"));
    auto w = t.Wizard();
    struct TCase {
        const char* Name;
        int32_t Answer;
        const char* Expected;
    };
    for (const TCase& c : {TCase{"a chosen file", mrOk, "/design/Other.PrjFpg"}, TCase{"cancelled", mrCancel, ""}}) {
        SCOPED_TRACE(c.Name);
        w->Edit_FPGAProjectReference->setText(QStringLiteral("/design/Before.PrjFpg"));
        QString caption, filter;
        // The request's Msg goes both ways: it arrives with the file filter and leaves with the
        // chosen path. A path is filled in even when the answer is Cancel, so the empty edit
        // expected then shows that the answer counts and not the path.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& R) {
            caption = R.Caption;
            filter = R.Msg;
            R.Msg = QStringLiteral("/design/Other.PrjFpg");
            return c.Answer;
        });
        w->Edit_FPGAProjectReferenceButtonClick();
        SetDialogHook(previous);
        EXPECT_EQ(caption, QStringLiteral("Choose FPGA Project"));
        EXPECT_TRUE(filter.contains(QLatin1String("*.PrjFpg"))) << filter.toStdString();
        EXPECT_EQ(w->Edit_FPGAProjectReference->text(), QLatin1String(c.Expected));
    }
}

// The names differ so that nothing pairs on its own. Direction counts as well as size: D[7..0] and
// E[0..7] are eight bits each and are still refused, while D[7..0] and E[7..0] pair. A plain name
// is one bit, so A does not go with B[1..0].
TEST(FPGAProjectsSynchronizerWizard, PairingByHandNeedsEqualWidths) {
    struct TCase {
        const char* Reference;
        const char* Target;
        bool Paired;
    } cases[] = {{"A", "B", true},
                 {"A", "B[1..0]", false},
                 {"D[7..0]", "E[0..7]", false},
                 {"D[7..0]", "E[7..0]", true},
                 {"D[3..0]", "E[7..0]", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Reference) + " with " + c.Target);
        TImport t;
        t.Reference.Configuration(QStringLiteral("R"));
        t.Target.Configuration(QStringLiteral("T"));
        t.Reference.Port(QLatin1String(c.Reference));
        t.Target.Port(QLatin1String(c.Target));
        auto w = t.Wizard();
        t.ToSignals(*w);
        ASSERT_EQ(TImport::Page(*w), 3);
        TImport::Select(w->TreeListUnmatchedReference, QLatin1String(c.Reference));
        TImport::Select(w->TreeListUnmatchedTarget, QLatin1String(c.Target));
        ASSERT_TRUE(w->BtnMatchNet_Target->isEnabled());
        EXPECT_EQ(w->BtnMatchNet_Target->toolTip(),
                  QStringLiteral("Target.PrjFpg + Reference.PrjFpg -> Target.PrjFpg"));
        w->BtnMatchNet_Target->click();
        if (c.Paired) {
            // Paired to the target, the target's name stays.
            EXPECT_EQ(TImport::Texts(w->TreeListMatchedTarget), QStringList{QLatin1String(c.Target)});
            EXPECT_EQ(w->TreeListUnmatchedReference->topLevelItemCount(), 0);
            EXPECT_TRUE(t.Answers.Messages.isEmpty());
        } else {
            EXPECT_EQ(t.Answers.Messages, QStringList{cWidthDiffers});
            EXPECT_EQ(w->TreeListMatchedTarget->topLevelItemCount(), 0);
            EXPECT_EQ(w->TreeListUnmatchedReference->topLevelItemCount(), 1);
        }
    }
}

// The target: CLK (pin A1), OLD (pin D1, to be removed or kept), LED (pin C3) paired by hand
// with the reference's LEDS; the reference adds NEW and has CLK on pin A2, LVTTL33.
struct TImportChanges : TImport {
    TConfiguration* RefConfig = Reference.Configuration(
        QStringLiteral("Ref"), QStringLiteral("TPX200-FT64"),
        QStringLiteral("Port CLK FPGA_PINNUM=A2|FPGA_IOSTANDARD=LVTTL33;Port LEDS FPGA_PINNUM=C3"));
    TConfiguration* TargetConfig = Target.Configuration(
        QStringLiteral("Board"), QStringLiteral("TPX200-FT64"),
        QStringLiteral("Port CLK FPGA_PINNUM=A1|FPGA_IOSTANDARD=LVCMOS33;Port OLD FPGA_PINNUM=D1;"
                       "Port LED FPGA_PINNUM=C3"));

    TImportChanges() {
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        Reference.Port(QStringLiteral("CLK"));
        Reference.Port(QStringLiteral("NEW"));
        Reference.Port(QStringLiteral("LEDS"));
        Target.Port(QStringLiteral("CLK"));
        Target.Port(QStringLiteral("OLD"));
        Target.Port(QStringLiteral("LED"));
    }
    QStringList FileGroups() { return Target.FileGroups(); }
};

TEST(FPGAProjectsSynchronizerWizard, RemovedThenKeptAndTakenOverValuesReachTheConstraintFile) {
    TImportChanges t;
    auto w = t.Wizard();
    t.ToSignals(*w);
    ASSERT_EQ(TImport::Page(*w), 3);
    // CLK is on both sides and already paired. The others come sorted by name, not in the order
    // they were added: NEW was added before LEDS, and OLD before LED.
    EXPECT_EQ(TImport::Texts(w->TreeListUnmatchedReference), QStringList({"LEDS", "NEW"}));
    EXPECT_EQ(TImport::Texts(w->TreeListUnmatchedTarget), QStringList({"LED", "OLD"}));
    TImport::Select(w->TreeListUnmatchedReference, QStringLiteral("LEDS"));
    TImport::Select(w->TreeListUnmatchedTarget, QStringLiteral("LED"));
    // Pairing to the reference takes the reference's name, so the row is LEDS from here on and
    // LED's constraint group has to be replaced in the file.
    w->BtnMatchNet_Reference->click();
    TImport::Select(w->TreeListUnmatchedReference, QStringLiteral("NEW"));
    EXPECT_EQ(w->BtnAdd->toolTip(), QStringLiteral("Add NEW"));
    w->BtnAdd->click();
    EXPECT_EQ(TImport::Texts(w->TreeListMatchedTarget), QStringList({"CLK", "LEDS", "NEW"}));

    // OLD left in "Nets to be removed" is marked for removal on leaving the page...
    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 4);
    // Points at the matcher's own row and is read again after going back and clicking Keep, so the
    // page changes must keep the row object alive.
    TMatchedConstraintGroup* old = nullptr;
    for (const auto& row : w->Matcher->Groups)
        if (row->TargetPort && row->TargetPort->Id == QStringLiteral("OLD")) old = row.get();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->MatchState, eMatch_Remove);
    // ... and back on the signal page Keep makes it a kept signal.
    w->WizardMain->GoBack();
    TImport::Select(w->TreeListUnmatchedTarget, QStringLiteral("OLD"));
    w->BtnKeep->click();
    EXPECT_EQ(old->MatchState, eMatch_Keep);
    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 4);
    EXPECT_TRUE(w->WizardMain->InstructionsText().contains(QLatin1String("differ for some signals")));
    // CLK's pins differ; NEW takes a free pin; LEDS agrees on C3.
    EXPECT_EQ(TImport::Texts(w->PinAllocationTreeList),
              QStringList({"CLK|A2|A1", "LEDS|C3|C3", "NEW||", "OLD|D1|D1"}));
    TImport::Next(*w);
    EXPECT_EQ(TImport::Page(*w), 4);
    EXPECT_EQ(t.Answers.Messages.last(), cMatchAllPins);
    ASSERT_EQ(w->BtnPinAllocationUpdate->text(), QStringLiteral("Update Board"));
    // One click settles both open rows. CLK moves to the reference's A2, which frees A1; the
    // reference uses A2 and C3, so NEW gets A1. Nothing is left to update after that, which
    // disables the button.
    w->BtnPinAllocationUpdate->click();
    EXPECT_FALSE(w->BtnPinAllocationUpdate->isEnabled());
    // The first free I/O pin that is no special pin and not used by the reference.
    EXPECT_EQ(TImport::Texts(w->PinAllocationTreeList),
              QStringList({"CLK|A2|A2", "LEDS|C3|C3", "NEW|A1|A1", "OLD|D1|D1"}));

    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 5);
    TImport::Select(w->ElectricalConstraintsTreeList, QStringLiteral("CLK"));
    EXPECT_EQ(w->BtnConstraintsUpdate->text(), QStringLiteral("Update CLK constraints in Board"));
    w->BtnConstraintsUpdate->click();
    EXPECT_EQ(TImport::Texts(w->ElectricalConstraintsTreeList).first(),
              QStringLiteral("CLK|LVTTL33|LVTTL33||||"));
    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 6);
    w->checkQuiet->setChecked(true);
    w->Perform();
    // LED's group goes (it is LEDS now), OLD's kept group is left as it was.
    EXPECT_EQ(
        t.FileGroups(),
        QStringList({"Part TPX200-FT64 line 2:", "Port CLK line 3: FPGA_IOSTANDARD=LVTTL33 FPGA_PINNUM=A2",
                     "Port LEDS line 5: FPGA_PINNUM=C3", "Port NEW line 6: FPGA_PINNUM=A1",
                     "Port OLD line 4: FPGA_PINNUM=D1"}));
}

// The same projects with the opposite choices: LED is kept and OLD is left to be removed. LEDS and
// NEW are not added, so neither reaches the file.
TEST(FPGAProjectsSynchronizerWizard, RemovedSignalsLoseTheirGroupAndKeptOnesWriteNothing) {
    TImportChanges t;
    auto w = t.Wizard();
    t.ToSignals(*w);
    TImport::Select(w->TreeListUnmatchedTarget, QStringLiteral("LED"));
    w->BtnKeep->click();
    TImport::Next(*w); // OLD stays in "Nets to be removed"
    // Settles CLK, which moves from A1 to A2. Its differing standard on page 5 does not hold the
    // wizard as a differing pin does, so two plain Nexts reach page 6 and LVCMOS33 stays in the
    // file.
    w->BtnPinAllocationUpdate->click();
    TImport::Next(*w);
    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 6);
    w->checkQuiet->setChecked(true);
    w->Perform();
    EXPECT_EQ(
        t.FileGroups(),
        QStringList({"Part TPX200-FT64 line 2:", "Port CLK line 3: FPGA_IOSTANDARD=LVCMOS33 FPGA_PINNUM=A2",
                     "Port LED line 4: FPGA_PINNUM=C3"}));
}

// The device name is changed after the signal page is reached, because the project page refuses an
// incompatible device, as PageFlow shows. Pins given by the reference can still be taken over, but
// finding a free one needs the device.
TEST(FPGAProjectsSynchronizerWizard, WithoutTheReferencesDeviceTheFirstRowNeedingAFreePinIsReported) {
    TImportChanges t;
    auto w = t.Wizard();
    t.ToSignals(*w);
    // The reference's part record names a device the device manager does not know.
    for (int32_t i = 0; i < t.RefConfig->GetConstraintGroupCount(); ++i)
        if (TConstraintGroup* group = t.RefConfig->GetConstraintGroup(i);
            group->GetTargetKindString() == "Part")
            group->TargetId = QStringLiteral("NOSUCH-DEVICE");
    for (const char* name : {"LEDS", "NEW"})
        TImport::Select(w->TreeListUnmatchedReference, QLatin1String(name));
    w->BtnAdd->click();
    TImport::Next(*w);
    ASSERT_EQ(TImport::Page(*w), 4);
    w->BtnPinAllocationUpdate->click();
    EXPECT_EQ(t.Answers.Messages, QStringList{QStringLiteral("No free I/O pins to assign to signal NEW.")});
    // CLK took the reference's pin before; NEW has none and holds the page (LED and OLD,
    // left to be removed, have no pins to agree on).
    EXPECT_EQ(TImport::Texts(w->PinAllocationTreeList), QStringList({"CLK|A2|A2", "LEDS|C3|C3", "NEW||"}))
        << TImport::Texts(w->PinAllocationTreeList).join(u' ').toStdString();
    EXPECT_TRUE(w->BtnPinAllocationUpdate->isEnabled());
}

// Calls AddTopSheetChanges directly on the matcher, without Perform, so that the orders can be
// read before anything is applied. X0 to X2 are there to fill more than one column.
TEST(FPGAProjectsSynchronizerWizard, TopSheetChangesRenameAddInColumnsAndRemove) {
    TImportChanges t;
    for (int i = 0; i < 3; ++i)
        t.Reference.Port(QStringLiteral("X%1").arg(i));
    auto w = t.Wizard();
    t.ToSignals(*w);
    TImport::Select(w->TreeListUnmatchedReference, QStringLiteral("LEDS"));
    TImport::Select(w->TreeListUnmatchedTarget, QStringLiteral("LED"));
    w->BtnMatchNet_Reference->click();
    for (const char* name : {"NEW", "X0", "X1", "X2"})
        TImport::Select(w->TreeListUnmatchedReference, QLatin1String(name));
    w->BtnAdd->click();
    TImport::Next(*w); // OLD is removed
    TChangeManager manager(&t.Target.Design.Project());
    // Receives ownership of the connectives made for the orders. The modifications point at them
    // with raw pointers, so it has to live until the lines below are built.
    std::vector<std::unique_ptr<TConnective>> created;
    // A sheet of height 100 holds three ports a column (Y 40, 60, 80).
    AddTopSheetChanges(*w->Matcher, manager, &t.Target.Top, 100, created);
    QStringList lines;
    for (TModification* m : manager.Modifications()) {
        // An added or removed port is found in Object; a renamed one has the old port in Object
        // and the new name in Reference. The casts to TNetItem hold because the orders here
        // concern ports.
        QString line = ModificationKindCaption(m->Kind());
        if (auto* add = dynamic_cast<TModification_AddObject*>(m)) {
            auto* port = static_cast<TNetItem*>(add->Object);
            line += QStringLiteral(" %1 %2,%3").arg(port->Id).arg(port->LocationX).arg(port->LocationY);
        } else if (auto* remove = dynamic_cast<TModification_RemoveObject*>(m)) {
            line += u' ' + static_cast<TNetItem*>(remove->Object)->Id;
        } else if (auto* change = dynamic_cast<TModification_ChangeObject*>(m)) {
            line += u' ' + static_cast<TNetItem*>(change->Object)->Id + QStringLiteral("->") +
                    static_cast<TNetItem*>(change->Reference)->Id;
        }
        lines << line;
    }
    // Sorted because the order in which the modifications are raised is not under test. X 20 is
    // one column and X 160 the next. LED becomes LEDS by one rename, not by a removal and an
    // addition.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"Add Port NEW 20,40", "Add Port X0 20,60", "Add Port X1 160,20",
                                  "Add Port X2 160,40", "Change Port Name LED->LEDS", "Remove Port OLD"}))
        << lines.join(u'\n').toStdString();
}

// Takes a picture and asserts nothing; NEW is added first so that the matched list shows an added
// signal beside CLK.
TEST(FPGAProjectsSynchronizerWizard, Screenshot) {
    TImportChanges t;
    auto w = t.Wizard();
    w->show();
    t.ToSignals(*w);
    TImport::Select(w->TreeListUnmatchedReference, QStringLiteral("NEW"));
    w->BtnAdd->click();
    SaveScreenshot(*w, QStringLiteral("fpga-project-importer"));
}

} // namespace
