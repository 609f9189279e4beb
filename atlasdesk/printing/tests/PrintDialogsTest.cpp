// The Print and Page Setup dialogs over the printer set: with no printer installed, and
// with a print server of the test's own whose one queue prints to a file (its status,
// location and paper forms listed; the user's defaults set and read back through CUPS).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/Form_PageSetup.h"
#include "atlasdesk/printing/Form_Printer.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"

namespace {

// Before any print-system call of this process: its settings stay in a folder of its own.
const bool gCupsClientRoot = (testing_support::SetUpCupsClientRoot(), true);

// Google Test builds a new fixture object for each test, so each one gets a print server and an
// output group of its own, and no choice stored in Group reaches the next test.
class PrintDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gCupsClientRoot);
        // A machine where the private server cannot start skips the test with the reason, instead
        // of failing it for something the dialogs did not cause.
        if (!Server.Problem.isEmpty()) GTEST_SKIP() << Server.Problem.toStdString();
        // The printer set is shared by the whole process. Freeing it here keeps a test from
        // working with printers that were listed for an earlier test's server.
        atlasdesk::FreeEnhancedPrinterSet();
    }
    ~PrintDialogs() override { SetModalFormHook(FPrevious); }
    // The dialog the next modal run shows, answered by Body.
    void OnShow(std::function<int32_t(TFormWithHelp&)> Body) {
        FPrevious = SetModalFormHook(std::move(Body));
    }

    // Declared before Group, so the server is constructed first and destroyed after it.
    testing_support::TPrivateCupsServer Server;
    atlasdesk::TOutputGroup Group{nullptr};
    TModalFormHook FPrevious;
};

} // namespace

TEST(PrintDialogsWithoutPrinters, SayNoPrintersInstalledAndAnswerFalse) {
    ASSERT_TRUE(gCupsClientRoot);
    // Names a socket that does not exist, so that no print server answers. The set is freed right
    // after, since one filled earlier would still list its printers.
    cupsSetServer("/nonexistent/rackmere/cups.sock");
    atlasdesk::FreeEnhancedPrinterSet();
    atlasdesk::TOutputGroup group(nullptr);
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_FALSE(atlasdesk::ShowPrintDialog(group, atlasdesk::ePrintDialog_All, nullptr));
    // A null name returns CUPS to its default server. This and the second freeing come before the
    // assertions, so a failed one cannot leave later tests with the dead server or the empty set.
    cupsSetServer(nullptr);
    atlasdesk::FreeEnhancedPrinterSet();
    // An ASSERT, because the next lines index the first recorded box; exactly one box also shows
    // that the error was not reported twice.
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(boxes.Asked[0].Msg, "No Printers Installed");
    EXPECT_EQ(boxes.Asked[0].Caption, "Error");
    EXPECT_FALSE(
        atlasdesk::TEnhancedPrinterSet::DefaultsUnavailableReason(QStringLiteral("Nowhere")).isEmpty());
}

TEST_F(PrintDialogs, ThePrinterOfThePrivateServerIsListedWithItsStatusAndPaperForms) {
    atlasdesk::TEnhancedPrinter* printer = atlasdesk::GetEnhancedPrinterSet().FindByName(Server.Printer);
    ASSERT_TRUE(printer) << "the queue of the private server";
    ASSERT_TRUE(printer->LoadPrinterInfo());
    EXPECT_EQ(printer->GetStatusText(), "Ready");
    EXPECT_EQ(printer->GetLocation(), "Lab bench");
    EXPECT_EQ(printer->GetComment(), "Bench printer");
    QStringList papers;
    ASSERT_TRUE(printer->GetPaperNames(papers));
    // A4 must be an entry of its own, while the letter paper is looked for inside the joined text,
    // as its listed name may hold more than the word "Letter".
    EXPECT_TRUE(papers.contains("A4")) << papers.join(u',').toStdString();
    EXPECT_TRUE(papers.join(u',').contains("Letter")) << papers.join(u',').toStdString();
    EXPECT_TRUE(atlasdesk::TEnhancedPrinterSet::DefaultsUnavailableReason(Server.Printer).isEmpty());
}

TEST_F(PrintDialogs, ThePrintDialogKeepsTheRangeInsideThePageCountAndWritesTheChoicesOnOK) {
    Group.Name = QStringLiteral("Schematic Prints");
    Group.PrinterOptions().Copies = 2;
    Group.PrinterOptions().Collate = 1;
    atlasdesk::TPrintRange range;
    // The stored range runs from 3 to 9 in a document of 5 pages, so the dialog has to open with
    // "To" cut down to 5, which is also the maximum of that field.
    range.PageCount = 5;
    range.Kind = 2;
    range.FirstPage = 3;
    range.LastPage = 9;
    // Collected while the dialog is up and compared as one string afterwards. The first ten
    // entries are the opening state; the last two follow the edit of "From".
    QStringList seen;
    OnShow([&](TFormWithHelp& Form) {
        auto& form = dynamic_cast<atlasdesk::TPrinterPropertiesForm&>(Form);
        seen << Form.windowTitle() << form.ComboBox_Printer->currentText() << form.Label_Status->text()
             << form.Label_Where->text() << QString::number(form.Edit_From->value())
             << QString::number(form.Edit_To->value()) << QString::number(form.Edit_To->maximum())
             << (form.Radio_Pages->isChecked() ? "pages" : "not pages")
             << QString::number(form.Edit_Copies->value())
             << (form.Button_SetDefaults->isEnabled() ? "defaults" : "no defaults");
        form.show();
        SaveScreenshot(form, QStringLiteral("dialog-print"));
        // Leaves the "Pages" choice on purpose, so that the edit of "From" has to bring it back.
        // With "To" at 4, a "From" of 5 would turn the range round, so "To" must follow to 5.
        form.Radio_AllPages->setChecked(true);
        form.Edit_To->setValue(4);
        form.Edit_From->setValue(5); // raises "To" and checks "Pages"
        seen << QString::number(form.Edit_To->value())
             << (form.Radio_Pages->isChecked() ? "pages" : "not pages");
        form.Edit_Copies->setValue(3);
        form.CheckBox_Collate->setChecked(false);
        form.ComboBox_PrintWhat->setCurrentIndex(1);
        // The click sets the form's result, and the hook passes that on as the answer of the modal
        // run, which ShowPrintDialog turns into true.
        form.Button_OK->click();
        return int32_t(Form.result());
    });
    EXPECT_TRUE(atlasdesk::ShowPrintDialog(Group, atlasdesk::ePrintDialog_All, nullptr, &range));
    EXPECT_EQ(
        seen.join(u'|').toStdString(),
        "Printer Configuration for [Schematic Prints]|RackmereBench|Ready|Lab bench|3|5|5|pages|2|defaults|5|"
        "pages");
    // The test gives the group no target printer, so the name found here can only have come from
    // the dialog.
    EXPECT_EQ(Group.TargetPrinter, Server.Printer) << "the default printer became the group's";
    EXPECT_EQ(Group.PrinterOptions().Copies, 3);
    EXPECT_EQ(Group.PrinterOptions().Collate, 0);
    EXPECT_EQ(Group.PrinterOptions().PrintWhat, 1);
    // The range ends as pages 5 to 5, replacing the 3 to 9 it came with, which shows that OK
    // writes back what the fields hold and not what was passed in.
    EXPECT_EQ(range.Kind, 2);
    EXPECT_EQ(range.FirstPage, 5);
    EXPECT_EQ(range.LastPage, 5);
}

TEST_F(PrintDialogs, ACurrentPageThatMayNotBePrintedOpensWithAllPagesAndCancelChangesNothing) {
    atlasdesk::TPrintRange range;
    // Asks for the current page while forbidding it; the dialog has to fall back to all pages
    // instead of opening with a disabled choice checked.
    range.Kind = 1;
    range.AllowCurrentPage = false;
    range.AllowPageRange = false;
    // Each flag starts at the opposite of what is expected, so the test fails if the hook is not
    // run at all.
    bool allChecked = false, currentEnabled = true, pagesEnabled = true;
    OnShow([&](TFormWithHelp& Form) {
        auto& form = dynamic_cast<atlasdesk::TPrinterPropertiesForm&>(Form);
        allChecked = form.Radio_AllPages->isChecked();
        currentEnabled = form.Radio_CurrentPage->isEnabled();
        pagesEnabled = form.Radio_Pages->isEnabled() || form.Edit_From->isEnabled();
        // A change that would show in the group if Cancel wrote anything: 9 here against the 1
        // that is checked below.
        form.Edit_Copies->setValue(9);
        form.Button_Cancel->click();
        return int32_t(Form.result());
    });
    EXPECT_FALSE(atlasdesk::ShowPrintDialog(Group, atlasdesk::ePrintDialog_All, nullptr, &range));
    EXPECT_TRUE(allChecked);
    EXPECT_FALSE(currentEnabled);
    EXPECT_FALSE(pagesEnabled);
    EXPECT_EQ(Group.PrinterOptions().Copies, 1) << "cancelled";
}

TEST_F(PrintDialogs, SetDefaultsAndRetrieveDefaultsGoThroughTheUsersPrinterOptions) {
    testing_support::DialogAnswers yes(mrYes);
    atlasdesk::TPageOptions page;
    page.PaperKind = QStringLiteral("Letter");
    page.Orientation = 2;
    atlasdesk::TPrintRange range;
    // The form is used directly, without a modal run, so BeforeShow has to be called by hand
    // before its controls are read or clicked. It keeps a pointer to page, through which the paper
    // and the orientation come back later.
    atlasdesk::TPrinterPropertiesForm form(Group, range, &page, atlasdesk::ePrintDialog_All);
    form.BeforeShow();
    form.Edit_Copies->setValue(4);
    form.CheckBox_Collate->setChecked(true);
    form.Button_SetDefaults->click();
    const std::map<QString, QString> stored = atlasdesk::TEnhancedPrinterSet::UserDefaults(Server.Printer);
    // at() throws when the option was not stored, which fails the test, whereas operator[] could
    // not even be used on this const map.
    EXPECT_EQ(stored.at(QStringLiteral("copies")), "4");
    EXPECT_EQ(stored.at(QStringLiteral("collate")), "true");
    EXPECT_EQ(stored.at(QStringLiteral("media")), "Letter");
    // CUPS keeps the options of root under its server root and those of other users under the home
    // folder, so the account that runs the test decides which of the two files exists.
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(qgetenv("CUPS_SERVERROOT")) + "/lpoptions") ||
                QFileInfo::exists(QDir::homePath() + "/.cups/lpoptions"))
        << "written to the test's own settings";

    // Moves the controls and the page options away from the stored values, so that the checks
    // below pass only if retrieving really puts 4 copies, collation, Letter and landscape back.
    form.Edit_Copies->setValue(1);
    form.CheckBox_Collate->setChecked(false);
    page = {};
    form.Button_RetrieveDefaults->click();
    EXPECT_EQ(form.Edit_Copies->value(), 4);
    EXPECT_TRUE(form.CheckBox_Collate->isChecked());
    EXPECT_EQ(page.PaperKind, "Letter");
    EXPECT_EQ(page.Orientation, 2);
    // One question for storing and one for retrieving. The yes answers are needed for both buttons
    // to act.
    EXPECT_EQ(yes.Asked.size(), 2u) << "each asked first";
}

TEST_F(PrintDialogs, APrintersDeviceModeStoredAsDefaultsIsWhatItReadsNextTime) {
    // A printer object made by hand, on which LoadPrinterInfo was not called, has no settings to
    // store and must refuse.
    atlasdesk::TEnhancedPrinter stray(QStringLiteral("Stray"), nullptr);
    EXPECT_FALSE(stray.StoreAsDefaults()) << "nothing loaded";
    atlasdesk::TEnhancedPrinter* printer = atlasdesk::GetEnhancedPrinterSet().FindByName(Server.Printer);
    ASSERT_TRUE(printer && printer->LoadPrinterInfo());
    printer->SetCopies(3);
    printer->SetOrientation(2);
    printer->SetCollate(0);
    ASSERT_TRUE(printer->StoreAsDefaults());
    const std::map<QString, QString> stored = atlasdesk::TEnhancedPrinterSet::UserDefaults(Server.Printer);
    EXPECT_EQ(stored.at(QStringLiteral("copies")), "3");
    // The orientation is translated on the way: 2 in the program is landscape, which the print
    // system writes as 4. Reading it back below has to give 2 again.
    EXPECT_EQ(stored.at(QStringLiteral("orientation-requested")), "4");
    EXPECT_EQ(stored.at(QStringLiteral("collate")), "false");
    // Changes the copies in memory only. The reload must then bring back the stored 3; a result of
    // 1 would mean that the old settings were kept.
    printer->SetCopies(1);
    ASSERT_TRUE(printer->LoadPrinterInfo());
    EXPECT_EQ(printer->GetCopies(), 3);
    EXPECT_EQ(printer->GetOrientation(), 2);
    EXPECT_EQ(printer->GetCollate(), 0);
    // The driver's own settings again for the cases after this one.
    printer->SetCopies(1);
    printer->SetOrientation(1);
    printer->SetCollate(1);
    EXPECT_TRUE(printer->StoreAsDefaults());
}

TEST_F(PrintDialogs, PropertiesShowThePrintersOwnDialogOverThePageOptionsAndReadBackWhatItChose) {
    atlasdesk::TEnhancedPrinter* printer = atlasdesk::GetEnhancedPrinterSet().FindByName(Server.Printer);
    ASSERT_TRUE(printer);
    QStringList papers;
    ASSERT_TRUE(printer->GetPaperNames(papers));
    // With A4 taken out, exactly one name must be left. The cases below use it in the spelling in
    // which the printer lists it.
    papers.removeAll(QStringLiteral("A4"));
    ASSERT_EQ(papers.size(), 1) << "A4 and the letter paper";
    const QString letter = papers[0];
    atlasdesk::TPageOptions page;
    page.PaperKind = QStringLiteral("A4");
    page.Orientation = 2;
    atlasdesk::TPrintRange range;
    atlasdesk::TPrinterPropertiesForm form(Group, range, &page, atlasdesk::ePrintDialog_All);
    form.BeforeShow();
    ASSERT_TRUE(form.Button_Properties->isEnabled());
    form.Edit_Copies->setValue(2);
    // One run of the printer's own dialog: how it is answered, what it must open with, and what
    // the page options must hold afterwards.
    struct TCase {
        int32_t Answer;
        QString Shown;  // what the printer's dialog opens with: the page options
        QString Chosen; // what the user picks there
        QString Paper;  // the page options afterwards
        int32_t Orientation;
    };
    // The cases run in order and each starts from the page options the one before left. Cancelling
    // keeps A4 and orientation 2, so the second case opens with the same text. Its lower-case
    // paper is stored in the listed spelling, with orientation 1, and the third opens with that.
    // There the unknown paper leaves the letter paper in place, while orientation 2 is still taken
    // over.
    const TCase cases[] = {
        {mrCancel, "Orientation=2|PaperKind=A4", "Orientation=1|PaperKind=" + letter, "A4", 2},
        {mrOk, "Orientation=2|PaperKind=A4", "Orientation=1|PaperKind=" + letter.toLower(), letter, 1},
        {mrOk, "Orientation=1|PaperKind=" + letter, "Orientation=2|PaperKind=No such paper", letter, 2},
    };
    for (const TCase& c : cases) {
        std::vector<TDialogRequest> asked;
        bool formEnabled = true;
        // Stands in for the printer's dialog. Msg carries the settings in both directions, so the
        // request is copied before Msg is overwritten with the user's choice. The form's enabled
        // state is noted here because it holds only while the dialog is up.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked.push_back(Request);
            formEnabled = form.isEnabled();
            Request.Msg = c.Chosen;
            return c.Answer;
        });
        form.Button_Properties->click();
        // Put back before the checks, since an ASSERT that leaves the test would otherwise leave a
        // hook behind that refers to this loop's locals.
        SetDialogHook(previous);
        ASSERT_EQ(asked.size(), 1u) << c.Chosen.toStdString();
        EXPECT_EQ(asked[0].Msg, c.Shown);
        EXPECT_FALSE(formEnabled) << "the Print dialog waits for the printer's";
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(page.PaperKind, c.Paper) << c.Chosen.toStdString();
        EXPECT_EQ(page.Orientation, c.Orientation) << c.Chosen.toStdString();
        EXPECT_EQ(form.Edit_Copies->value(), 2) << "the printer kept the dialog's copies";
    }
    // The group was at 1 when the form opened, so 2 proves that the copies typed into the form
    // went to the printer and came back into the group.
    EXPECT_EQ(Group.PrinterOptions().Copies, 2) << "read back from the printer";
}

TEST_F(PrintDialogs, PageSetupListsThePapersFollowsTheScaleModeAndAppliesOnClose) {
    Group.TargetPrinter = Server.Printer;
    atlasdesk::TOutputConfiguration* print =
        Group.AddOutputConfiguration(std::make_unique<atlasdesk::TOutputConfiguration>(
            &Group, uint8_t(0), nullptr, QStringLiteral("Schematic Print")));
    atlasdesk::TEnhancedPrinter* printer = atlasdesk::GetEnhancedPrinterSet().FindByName(Server.Printer);
    QStringList papers;
    ASSERT_TRUE(printer && printer->GetPaperNames(papers) && papers.size() >= 2);
    const QString letter = papers.filter(QStringLiteral("Letter")).value(0);
    // Stored in lower case although the list has the printer's spelling; the combo box must still
    // select the listed entry.
    print->PageOptions.PaperKind = letter.toLower();
    print->PageOptions.Orientation = 1;
    // In the fit mode the scale and correction fields must be off. Horizontal centring is switched
    // off just below, so that the horizontal margin can be edited while the vertical one stays
    // centred.
    print->PageOptions.PrintScaleMode = atlasdesk::TPageOptions::eFitDocumentOnPage;
    print->PageOptions.CenterHorizontal = false;
    QStringList seen;
    OnShow([&](TFormWithHelp& Form) {
        auto& form = dynamic_cast<atlasdesk::TPageSetupForm&>(Form);
        QStringList papers;
        for (int i = 0; i < form.ComboBox_PaperSize->count(); ++i)
            papers << form.ComboBox_PaperSize->itemText(i);
        // The buttons are asked with isHidden, because isVisible is false for each child of a
        // window that is not shown yet, and this runs before show().
        seen << Form.windowTitle() << papers.join(u',') << form.ComboBox_PaperSize->currentText()
             << (form.Edit_Scale->isEnabled() || form.Edit_XCorrection->isEnabled() ? "scaled" : "fitted")
             << (form.Edit_Horizontal->isEnabled() ? "margin" : "centred")
             << (form.Edit_Vertical->isEnabled() ? "margin" : "centred")
             << (!form.Button_Print->isHidden() ? "print" : "no print")
             << (!form.Button_Advanced->isHidden() && !form.Button_Advanced->isEnabled() ? "advanced off"
                                                                                         : "?");
        form.show();
        SaveScreenshot(form, QStringLiteral("dialog-page-setup"));
        // Index 0 is the mode with a free scale, which must switch the scale field on; it is also
        // the 0 checked in PrintScaleMode at the end.
        form.ComboBox_ScaleMode->setCurrentIndex(0);
        seen << (form.Edit_Scale->isEnabled() ? "scaled" : "fitted");
        form.Edit_Scale->setValue(2.5);
        form.Radio_Landscape->click();
        form.Radio_Mono->setChecked(true);
        form.ComboBox_PaperSize->setCurrentIndex(0);
        // Preview closes the dialog with its own action, and the choices made above must be
        // applied just as with "Close".
        form.Button_Preview->click();
        return int32_t(Form.result());
    });
    EXPECT_EQ(atlasdesk::ShowPageSetupDialog(
                  *print, atlasdesk::ePageSetup_Print | atlasdesk::ePageSetup_Preview |
                              atlasdesk::ePageSetup_PrinterSetup | atlasdesk::ePageSetup_Advanced),
              atlasdesk::ePageSetupAction_Preview);
    // Nine entries: eight noted before the scale mode was changed and one after. The check
    // protects the indexing that follows.
    ASSERT_GE(seen.size(), 9);
    EXPECT_EQ(seen[0], "Schematic Print Properties");
    EXPECT_TRUE(seen[1].contains("A4") && seen[1].contains("Letter")) << seen[1].toStdString();
    EXPECT_EQ(seen[2], letter) << "the stored paper chosen whatever its letter case";
    EXPECT_EQ(seen.mid(3).join(u'|').toStdString(), "fitted|margin|centred|print|advanced off|scaled");
    EXPECT_DOUBLE_EQ(print->PageOptions.PrintScale, 2.5);
    EXPECT_EQ(print->PageOptions.Orientation, 2);
    EXPECT_EQ(print->PageOptions.PrintKind, 2);
    EXPECT_EQ(print->PageOptions.PrintScaleMode, 0);

    // An empty button set: "Close" alone; Escape closes with 1 and applies.
    OnShow([&](TFormWithHelp& Form) {
        auto& form = dynamic_cast<atlasdesk::TPageSetupForm&>(Form);
        seen = {!form.Button_Print->isHidden() || !form.Button_Preview->isHidden() ||
                        !form.Button_PrinterSetup->isHidden() || !form.Button_Advanced->isHidden()
                    ? "more"
                    : "close alone"};
        form.Radio_Gray->setChecked(true);
        form.reject(); // what Escape runs

        return int32_t(Form.result());
    });
    EXPECT_EQ(atlasdesk::ShowPageSetupDialog(*print, 0), atlasdesk::ePageSetupAction_Close);
    EXPECT_EQ(seen.join(u'|').toStdString(), "close alone");
    EXPECT_EQ(print->PageOptions.PrintKind, 1);
}
