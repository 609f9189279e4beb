// The scripting settings in the options store and their two option pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "quillrun/Form_FormDesignerSettings.h"
#include "quillrun/Form_QuillrunSettings.h"
#include "quillrun/QuillrunModule.h"
#include "quillrun/QuillrunSettings.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/Screenshot.h"

using namespace quillrun;
using namespace testing_support;

namespace {

class QuillrunSettings : public ::testing::Test {
protected:
    void SetUp() override { CreateQuillrunSettings(); }
    void TearDown() override { FreeQuillrunSettings(); }
    InterfacePtr<IOptionsWriter> Writer() { return Host.Client.Options->GetOptionsWriter(u"Quillrun"_qs); }
    InterfacePtr<IOptionsReader> Reader() {
        return Host.Client.Options->GetOptionsReader(u"Quillrun"_qs, {});
    }
    QStringList StoredItems() {
        QStringList items;
        for (int n = 0; n < 10; ++n)
            if (Reader()->ValueExists(u"Global Projects"_qs, u"Item%1"_qs.arg(n)))
                items << u"Item%1=%2"_qs.arg(n).arg(
                    Reader()->ReadString(u"Global Projects"_qs, u"Item%1"_qs.arg(n), {}));
        return items;
    }

    TFakeScriptHost Host;
};

} // namespace

// The list ends at the first missing item; items are trimmed; saving erases the section
// first, so fewer projects leave no stale items behind.
TEST_F(QuillrunSettings, GlobalProjectsReadUpToTheFirstGapAndSaveWhole) {
    Writer()->WriteString(u"Global Projects"_qs, u"Item0"_qs, u"  /p/One.PrjScr  "_qs);
    Writer()->WriteString(u"Global Projects"_qs, u"Item2"_qs, u"/p/Three.PrjScr"_qs);
    GlobalProjects()->Load();
    EXPECT_EQ(GlobalProjects()->Projects.ToStringList(), QStringList{u"/p/One.PrjScr"_qs});

    for (int n = 0; n < 5; ++n)
        Writer()->WriteString(u"Global Projects"_qs, u"Item%1"_qs.arg(n), u"/p/%1.PrjScr"_qs.arg(n));
    GlobalProjects()->Projects.Assign(QStringList{u"/a/A.PrjScr"_qs, u"/b/B.PrjScr"_qs, u"/c/C.PrjScr"_qs});
    GlobalProjects()->Save();
    EXPECT_EQ(StoredItems(),
              (QStringList{u"Item0=/a/A.PrjScr"_qs, u"Item1=/b/B.PrjScr"_qs, u"Item2=/c/C.PrjScr"_qs}));
}

TEST_F(QuillrunSettings, FormDesignerDefaultsAndRoundTrip) {
    TFormDesignerSettings* settings = FormDesigner();
    EXPECT_EQ(settings->GetGridSizeX(), 8);
    EXPECT_EQ(settings->GetGridSizeY(), 8);
    EXPECT_TRUE(settings->GetSnapToGrid() && settings->GetShowGrid() && settings->GetShowHints());
    EXPECT_FALSE(settings->GetShowCaptions());
    Writer()->WriteString(u"Form Designer"_qs, u"Stale"_qs, u"x"_qs);
    settings->SetGridSizeX(12);
    settings->SetShowCaptions(true);
    settings->Save();
    EXPECT_FALSE(Reader()->ValueExists(u"Form Designer"_qs, u"Stale"_qs));
    FreeQuillrunSettings();
    CreateQuillrunSettings();
    EXPECT_EQ(FormDesigner()->GridSizeX, 12);
    EXPECT_TRUE(FormDesigner()->ShowCaptions);
    EXPECT_EQ(FormDesigner()->GridSizeY, 8);
}

// Install appends the files chosen last first, the first chosen focused; Move Down on the
// second-to-last row makes it the last; taking the page stores the list at once.
TEST_F(QuillrunSettings, InstalledProjectsPage) {
    GlobalProjects()->Projects.Assign(QStringList{u"/p/One.PrjScr"_qs, u"/p/Two.PrjScr"_qs});
    TForm_QuillrunSettings page;
    page.SetStateControls();
    EXPECT_EQ(page.Rows(), (QStringList{u"/p/One.PrjScr"_qs, u"/p/Two.PrjScr"_qs}));
    EXPECT_TRUE(page.btnInstalledMoveUp->isEnabled());
    EXPECT_FALSE(page.btnInstalledMoveDown->isEnabled());
    {
        TDialogHook previous = SetDialogHook([](TDialogRequest& request) {
            EXPECT_EQ(request.Caption, u"Select Script Project File"_qs);
            request.Msg = u"/q/A.PrjScr\n/q/B.PrjScr"_qs;
            return int32_t(mrOk);
        });
        page.btnInstalledAdd->click();
        SetDialogHook(previous);
    }
    EXPECT_EQ(page.Rows(),
              (QStringList{u"/p/One.PrjScr"_qs, u"/p/Two.PrjScr"_qs, u"/q/B.PrjScr"_qs, u"/q/A.PrjScr"_qs}));
    EXPECT_EQ(page.dxlInstalled->Values(page.dxlInstalled->FocusedNode(), 0), u"/q/A.PrjScr"_qs);
    EXPECT_TRUE(page.GetModified());

    page.dxlInstalled->SetFocusedNode(page.dxlInstalled->TopNodes(2));
    page.btnInstalledMoveDown->click();
    EXPECT_EQ(page.Rows().last(), u"/q/B.PrjScr"_qs);
    EXPECT_FALSE(page.btnInstalledMoveDown->isEnabled());
    page.btnInstalledMoveUp->click();
    page.btnInstalledMoveUp->click();
    EXPECT_EQ(page.Rows(),
              (QStringList{u"/p/One.PrjScr"_qs, u"/q/B.PrjScr"_qs, u"/p/Two.PrjScr"_qs, u"/q/A.PrjScr"_qs}));
    page.btnInstalledRemove->click();
    EXPECT_EQ(page.Rows().size(), 3);

    page.show();
    SaveScreenshot(page, u"quillrun-global-projects-page"_qs);
    page.GetStateControls();
    EXPECT_EQ(StoredItems().size(), 3);
    EXPECT_EQ(StoredItems().first(), u"Item0="_qs + page.Rows().first());
}

TEST_F(QuillrunSettings, EmptyListLeavesOnlyInstall) {
    TForm_QuillrunSettings page;
    page.SetStateControls();
    EXPECT_FALSE(page.btnInstalledMoveUp->isEnabled());
    EXPECT_FALSE(page.btnInstalledMoveDown->isEnabled());
    EXPECT_FALSE(page.btnInstalledRemove->isEnabled());
    DialogAnswers cancel(mrCancel);
    page.btnInstalledAdd->click();
    EXPECT_TRUE(page.Rows().isEmpty());
    EXPECT_FALSE(page.GetModified());
}

// Defaults change only the controls: cancelling (not taking the page) leaves the settings
// and the store as they were. The grid size follows snapping when filled.
TEST_F(QuillrunSettings, DesignerPageDefaultsThenCancel) {
    FormDesigner()->GridSizeX = 20;
    FormDesigner()->SnapToGrid = false;
    FormDesigner()->ShowCaptions = true;
    FormDesigner()->Save();
    TForm_FormDesignerSettings page;
    page.SetStateControls();
    EXPECT_EQ(page.Edit_GridSizeX->Value(), 20);
    EXPECT_FALSE(page.Edit_GridSizeX->isEnabled());
    EXPECT_FALSE(page.Label_GridSize->isEnabled());
    EXPECT_EQ(page.GetNotificationCode(), 14);
    page.SetDefaultState();
    EXPECT_EQ(page.Edit_GridSizeX->Value(), 8);
    EXPECT_TRUE(page.Check_SnapToGrid->Checked());
    EXPECT_TRUE(page.Edit_GridSizeX->isEnabled());
    EXPECT_FALSE(page.Check_ShowCaptions->Checked());
    page.show();
    SaveScreenshot(page, u"quillrun-form-designer-page"_qs);
    // Cancelled: nothing taken.
    EXPECT_EQ(FormDesigner()->GridSizeX, 20);
    EXPECT_EQ(Reader()->ReadInteger(u"Form Designer"_qs, u"GridSizeX"_qs, 0), 20);
    // Taken: in memory now, stored when the host flushes.
    page.GetStateControls();
    EXPECT_EQ(FormDesigner()->GridSizeX, 8);
    EXPECT_EQ(Reader()->ReadInteger(u"Form Designer"_qs, u"GridSizeX"_qs, 0), 20);
}

// Alt with a grid label's letter moves the focus to the edit the label names; while the
// grid size is disabled the focus stays where it was.
TEST_F(QuillrunSettings, GridSizeLabelsFocusTheirEdits) {
    TForm_FormDesignerSettings page;
    page.SetStateControls();
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const auto focusedIn = [](QWidget* Edit) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == Edit || Edit->isAncestorOf(focus));
    };
    QTest::keyClick(&page, Qt::Key_Y, Qt::AltModifier);
    EXPECT_TRUE(focusedIn(page.Edit_GridSizeY));
    QTest::keyClick(&page, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(focusedIn(page.Edit_GridSizeX));
    page.Check_SnapToGrid->SetChecked(false);
    page.UpdateGridControls();
    page.Check_ShowHints->setFocus();
    QTest::keyClick(&page, Qt::Key_Y, Qt::AltModifier);
    EXPECT_FALSE(focusedIn(page.Edit_GridSizeY));
    // The application remembers the last modifiers it saw: none are held after the test.
    QTest::keyRelease(&page, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
}

// The module offers both pages by name and writes both groups when the host flushes.
TEST(QuillrunModule, OffersItsPagesAndFlushesItsSettings) {
    TFakeScriptHost host;
    const InterfacePtr<IServerModule> module =
        TServerModule::Make<TQuillrunServerModule>(InterfacePtr<IClient>(&host.Client));
    InterfacePtr<IServerOptions> options;
    ASSERT_TRUE(Supports(module, options));
    for (const char* name : {"GlobalProjects", "FormDesigner"})
        EXPECT_TRUE(options->CreateOptionsPageByName(QString::fromLatin1(name))) << name;
    FormDesigner()->GridSizeY = 5;
    options->FlushOptions();
    FormDesigner()->GridSizeY = 7;
    options->ReloadOptions();
    EXPECT_EQ(FormDesigner()->GridSizeY, 5);
}
