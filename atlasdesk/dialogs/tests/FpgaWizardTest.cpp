// The project wizards' pages: the FPGA wizard's proposals for two processors, the pages
// it gains and loses with them, and the embedded documents per processor and peripherals.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "atlasdesk/dialogs/FpgaWizard.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

using namespace atlasdesk;

namespace {

class FpgaWizard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Settings.isValid());
        qputenv("RACKMERE_SETTINGS_ROOT", Settings.path().toUtf8());
        Wizard = std::make_unique<TFPGAWizardForm>();
        Wizard->RegisterPages();
        Wizard->NextClick();
    }
    void TearDown() override {
        Wizard.reset();
        qunsetenv("RACKMERE_SETTINGS_ROOT");
    }
    template <class P> P* Page() {
        auto* page = dynamic_cast<P*>(Wizard->CurrentPage());
        EXPECT_NE(page, nullptr) << Wizard->CurrentPageKey().toStdString();
        return page;
    }
    // The two columns of a tree's rows, children indented by two spaces.
    static QStringList Rows(QTreeWidget* Tree) {
        QStringList rows;
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* Item,
                                                                         const QString& In) {
            rows << In + Item->text(0) + u" | "_qs + Item->text(1);
            for (int i = 0; i < Item->childCount(); ++i)
                walk(Item->child(i), In + u"  "_qs);
        };
        for (int i = 0; i < Tree->topLevelItemCount(); ++i)
            walk(Tree->topLevelItem(i), {});
        return rows;
    }
    void AddProcessors(const QStringList& Names) {
        auto* cores = Page<TSelectCoresForm>();
        for (const QString& name : Names)
            cores->Cores.AddProcessor(name);
        cores->RebuildList();
    }
    QTemporaryDir Settings;
    std::unique_ptr<TFPGAWizardForm> Wizard;
};

} // namespace

TEST_F(FpgaWizard, TwoProcessorsGiveTheirSchematicsProjectsAndPages) {
    auto* device = Page<TSelectDeviceForm>();
    device->Inspector->SetText(u"InspectorRow_Directory"_qs, u"/out/Fpga"_qs);
    Wizard->NextClick();
    ASSERT_EQ(Wizard->CurrentPageKey(), u"001"_qs);
    EXPECT_FALSE(Wizard->Action_Next->isEnabled()) << "no processor yet";
    AddProcessors({u"MRW165"_qs, u"MRW51"_qs});
    Wizard->UpdateActions();
    EXPECT_TRUE(Wizard->Action_Next->isEnabled());
    Wizard->NextClick();
    EXPECT_EQ(Wizard->Label_Title->text(), u"Setup Schematics [Untitled.PrjFpga]"_qs);
    EXPECT_EQ(Rows(Page<TSchDocumentsWizardForm>()->Tree_Documents),
              QStringList({u"Top.Sch | Top level schematic"_qs, u"  Mcu1.Sch | Schematic for MCU1"_qs,
                           u"  Mcu2.Sch | Schematic for MCU2"_qs}));
    Wizard->NextClick();
    EXPECT_EQ(Rows(Page<TReviewEmbeddedProjects>()->Tree_Projects),
              QStringList({u"Untitled.PrjFpga | /out/Fpga"_qs, u"MCU1_MRW165.PrjEmb | /out/Fpga/MCU1"_qs,
                           u"MCU2_MRW51.PrjEmb | /out/Fpga/MCU2"_qs}));
    EXPECT_EQ(Wizard->PageKeys(), QStringList({u"000"_qs, u"001"_qs, u"002"_qs, u"003"_qs, u"004"_qs,
                                               u"005"_qs, u"006"_qs, u"007"_qs}));
    Wizard->NextClick();
    EXPECT_EQ(Wizard->Label_Title->text(), u"Project Settings [MCU1_MRW165.PrjEmb]"_qs);

    // Back to the processors, the second one removed: its pages go.
    for (int i = 0; i < 3; ++i)
        Wizard->BackClick();
    auto* cores = Page<TSelectCoresForm>();
    cores->Tree_Cores->setCurrentItem(cores->Tree_Cores->topLevelItem(1));
    cores->DeleteClick();
    EXPECT_EQ(cores->Cores.ProcessorCount(), 1);
    Wizard->NextClick();
    Wizard->NextClick();
    EXPECT_EQ(Wizard->PageKeys(),
              QStringList({u"000"_qs, u"001"_qs, u"002"_qs, u"003"_qs, u"004"_qs, u"005"_qs}));
}

TEST_F(FpgaWizard, DeletingAProcessorDeletesItsPeripherals) {
    Wizard->NextClick();
    auto* cores = Page<TSelectCoresForm>();
    const int first = cores->Cores.AddProcessor(u"MRW165"_qs);
    cores->Cores.AddPeripheral(first, u"UART"_qs);
    cores->Cores.AddPeripheral(first, u"TIMER"_qs);
    cores->Cores.AddProcessor(u"MRW51"_qs);
    cores->RebuildList();
    EXPECT_EQ(Rows(cores->Tree_Cores),
              QStringList({u"MRW165 | "_qs, u"  UART | "_qs, u"  TIMER | "_qs, u"MRW51 | "_qs}));
    cores->Tree_Cores->setCurrentItem(cores->Tree_Cores->topLevelItem(0)->child(0));
    cores->DeleteClick();
    EXPECT_EQ(Rows(cores->Tree_Cores), QStringList({u"MRW165 | "_qs, u"  TIMER | "_qs, u"MRW51 | "_qs}));
    cores->Tree_Cores->setCurrentItem(cores->Tree_Cores->topLevelItem(0));
    cores->DeleteClick();
    EXPECT_EQ(Rows(cores->Tree_Cores), QStringList({u"MRW51 | "_qs}));
    // The processors and their peripherals go to the INI as the embedded pages read them.
    cores->Cores.AddPeripheral(0, u"GPIO"_qs);
    TMemIniFile ini(QString{});
    cores->SaveToIni(ini);
    EXPECT_EQ(ini.ReadString(cSection_SelectedCores, u"Proc0"_qs, {}), u"MRW51"_qs);
    EXPECT_EQ(ini.ReadString(cSection_SelectedCores, u"ProcPeripherals0"_qs, {}), u"GPIO"_qs);
    TCoresData loaded;
    loaded.LoadFromIni(ini, cSection_SelectedCores);
    EXPECT_EQ(loaded.PeripheralName(0, 0), u"GPIO"_qs);
}

TEST(EmbeddedDocumentsPage, MainDocumentByProjectKindAndPeripheralMacros) {
    struct TCase {
        const char* CProject;
        const char* Peripherals;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"True", "", {u"Main.C | Main document"_qs}},
        {"False", "", {u"Main.Asm | Main document"_qs}},
        {"True",
         "UART,GPIO",
         {u"Main.C | Main document"_qs, u"InitPeripherals.H | Peripheral initialization macros"_qs}},
    };
    for (const TCase& c : cases) {
        TMemIniFile ini(QString{});
        ini.WriteString(u"Project Info004"_qs, u"InspectorRowIsCProject"_qs, QString::fromLatin1(c.CProject));
        ini.WriteString(cSection_SelectedCores, u"Proc0"_qs, u"MRW165"_qs);
        ini.WriteString(cSection_SelectedCores, u"ProcPeripherals0"_qs, QString::fromLatin1(c.Peripherals));
        TEmbeddedDocumentsForm page;
        page.SetWizardAndKey(nullptr, u"005"_qs);
        page.LoadFromIni(ini);
        QStringList rows;
        for (int i = 0; i < page.Tree_Documents->topLevelItemCount(); ++i)
            rows << page.Tree_Documents->topLevelItem(i)->text(0) + u" | "_qs +
                        page.Tree_Documents->topLevelItem(i)->text(1);
        EXPECT_EQ(rows, c.Expected) << c.CProject << " " << c.Peripherals;
        // Saved and loaded again after the peripherals went, the macros row goes.
        page.SaveToIni(ini);
        ini.WriteString(cSection_SelectedCores, u"ProcPeripherals0"_qs, {});
        page.LoadFromIni(ini);
        EXPECT_EQ(page.Tree_Documents->topLevelItemCount(), 1) << c.Peripherals;
    }
}

TEST(EmbeddedSettingsPage, NameTitleAndSizesThatStopNext) {
    TMemIniFile ini(QString{});
    TProjectInfoPage page;
    page.SetWizardAndKey(nullptr, u"004"_qs);
    page.LoadFromIni(ini);
    EXPECT_EQ(page.ProjectName, u"Unknown"_qs);
    // Below the program folder, its case as it is.
    EXPECT_EQ(page.Inspector->Text(u"InspectorRowProjectDir"_qs),
              SpecialFolder_VarnoxDraftmere() + u"Examples/Untitled"_qs);
    page.Inspector->Row(u"InspectorRowFilename"_qs)->setText(1, u"Blinky"_qs);
    EXPECT_EQ(page.ProjectName, u"Blinky.PrjEmb"_qs);
    EXPECT_EQ(page.GetCaption(), u"Project Settings [Blinky.PrjEmb]"_qs);
    EXPECT_TRUE(page.CanGoNext());
    page.Inspector->Row(u"InspectorRowROMSize"_qs)->setText(1, u"1K"_qs);
    EXPECT_FALSE(page.CanGoNext());
}
