// Scene forms and their navigation page files: the version check, the panel and item
// sections, the image lookup and the scene colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "atlasdesk/scenes/SceneForm.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/widgets/XPInstrument.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace scene_form_test {

using atlasdesk::BuildScenePage;
using atlasdesk::TSceneForm;
using atlasdesk::TScenePage;
using atlasdesk::TScenePanel;

// A scene with a designed panel "Panel_Links" of five items, as a form's designer leaves it.
class TDesignedScene : public TSceneForm {
public:
    TDesignedScene()
        : TSceneForm(nullptr, QStringLiteral("TDesignedScene"))
        , Page(BuildScenePage(this, QStringLiteral("Designed"))) {
        TJKWContainedStripedPanel* panel = Page.Holder->AddLinkPanel();
        panel->setObjectName(QStringLiteral("Panel_Links"));
        panel->SetCaption(QStringLiteral("Designed caption"));
        for (int i = 1; i <= 5; ++i) {
            TJKWTargetItem* item = panel->Links()->Add();
            item->SetCaption(QStringLiteral("Designed %1").arg(i));
            item->Target = QStringLiteral("JKW://Designed%1").arg(i);
            item->SetGlyphKind(tgkGo);
        }
    }
    // Names compare without regard to letter case, so "Panel_Links" is found however a navigation
    // file spells it. The result is null when no panel has the name; a test that expects a panel
    // the file adds has to assert it before using it.
    TJKWContainedStripedPanel* Panel(const QString& Name) const {
        for (TJKWContainedStripedPanel* panel : Page.Holder->findChildren<TJKWContainedStripedPanel*>())
            if (panel->objectName().compare(Name, Qt::CaseInsensitive) == 0) return panel;
        return nullptr;
    }
    TScenePage Page;
};

// Takes over the dialog hook for its lifetime: a message is recorded and answered with mrOk, so a
// load that reports something does not wait for a user. The hook captures this object's address,
// so the object must stay where it was made.
struct TDialogs {
    TDialogs() {
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Shown << Request.Msg;
            return int32_t(mrOk);
        });
    }
    // The earlier hook has to come back here, since the installed one writes to Shown, which ends
    // with this object.
    ~TDialogs() { SetDialogHook(FPrevious); }
    QStringList Shown;

private:
    TDialogHook FPrevious;
};

// Returns what WriteFile gives for the file, which the tests hand straight to SetNavigationFile.
QString WriteNav(const QString& Folder, const QString& Name, const QString& Text) {
    return testing_support::WriteFile(Folder + u'/' + Name, Text.toUtf8());
}

// The picture is 20 by 10, so a glyph stretched to a square can be told from one that kept its
// size. The data is BMP whatever extension Path has. A failed ASSERT leaves only this function;
// the calling test goes on.
void WriteBitmap(const QString& Path, QColor Color) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Color);
    ASSERT_TRUE(image.save(Path, "BMP")) << Path.toStdString();
}

} // namespace scene_form_test

using namespace scene_form_test;

// The first letter goes in either case: "THomePageForm" gives "HomePageForm.Nav" and "tLower"
// gives "Lower.Nav". A scene made without being shown also stays hidden.
TEST(SceneForm, TheNavigationFileIsNamedAfterTheClassWithoutItsT) {
    TSceneForm scene(nullptr, QStringLiteral("THomePageForm"));
    EXPECT_EQ(scene.NavigationFile(),
              SpecialFolder_VarnoxSystemNavPages() + QStringLiteral("HomePageForm.Nav"));
    EXPECT_TRUE(scene.isHidden());
    EXPECT_EQ(TSceneForm::DefaultNavigationFile(QStringLiteral("tLower")),
              SpecialFolder_VarnoxSystemNavPages() + QStringLiteral("Lower.Nav"));
}

// In the rows taken as grey, red ends 4 above green and blue 7 below it. The channels need not be
// equal: 200, 202, 199 still counts as grey, while 128, 140, 128 comes back unchanged. The dark
// grey 128 is lifted to a green of 150, where 160 keeps its 160.
TEST(SceneForm, AGreyShadowGivesTheWarmBackgroundAndOtherColoursStay) {
    const struct {
        TColor Shadow, Background;
    } cases[] = {
        {RGB(128, 128, 128), RGB(154, 150, 143)},
        {RGB(200, 202, 199), RGB(204, 200, 193)},
        {RGB(128, 140, 128), RGB(128, 140, 128)}, // not a grey
        {RGB(160, 160, 160), RGB(164, 160, 153)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSceneForm::SceneBackgroundColor(c.Shadow), c.Background) << std::hex << c.Shadow;
}

// The file names the designed panel and gives it a new caption and a single item, so reading
// anything beyond the version would show in one of the checks below.
TEST(SceneForm, AnotherVersionShowsTheMessageAndChangesNothing) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    TDesignedScene scene;
    scene.SetNavigationFile(
        WriteNav(folder, QStringLiteral("Designed.Nav"),
                 QStringLiteral("[NavigationPage]\nVersion=1.1\nCaptionText=Changed\n"
                                "[Panel1]\nName=Panel_Links\nCaption=Changed\nCaption1=X\n")));
    // The hook has to be in place before the load, because the message comes while the file is
    // being read.
    TDialogs dialogs;
    scene.LoadNavigationFile();
    EXPECT_EQ(dialogs.Shown, QStringList{QStringLiteral("Unrecognized Navigation File Version:1.1")});
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Links"))->Caption(), QStringLiteral("Designed caption"));
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Links"))->Links()->Count(), 5);
    EXPECT_EQ(scene.Page.Caption->Caption(), QStringLiteral("Designed"));
}

TEST(SceneForm, PanelsAndItemsAreReadUpToTheFirstGap) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    WriteBitmap(folder + QStringLiteral("/Logo.bmp"), Qt::red);
    TDesignedScene scene;
    // Caption4 is absent, so the items end at three although Caption5 exists; Panel3 is absent, so
    // Panel4 is not reached. "panel_links" in small letters still has to find the designed
    // Panel_Links instead of adding a second panel.
    scene.SetNavigationFile(
        WriteNav(folder, QStringLiteral("Designed.Nav"),
                 QStringLiteral("[NavigationPage]\nVersion=1.0\nCaptionText=From the file\n"
                                "CaptionImage=Logo\n"
                                "[Panel1]\nName=panel_links\nCaption=Three links\n"
                                "Caption1=First\nTarget1=JKW://NewProject\nIcon1=IconInfo\n"
                                "Caption2=Second\nIcon2=Logo\n"
                                "Caption3=Third\nTarget3=JKW://Home\n"
                                "Caption5=Never read\n"
                                "[Panel2]\nName=Panel_Added\nCaption=Added\n"
                                "Caption1=Only\nTarget1=JKW://LibraryManagement\n"
                                "[Panel4]\nName=Panel_AfterAGap\nCaption=Never\n")));
    TDialogs dialogs;
    scene.LoadNavigationFile();
    EXPECT_TRUE(dialogs.Shown.isEmpty());
    EXPECT_EQ(scene.Page.Caption->Caption(), QStringLiteral("From the file"));
    EXPECT_EQ(scene.windowTitle(), QStringLiteral("From the file"));
    // "Logo" has neither folder nor extension in the file; it becomes the absolute path of
    // Logo.bmp in the navigation file's own folder.
    EXPECT_EQ(scene.CaptionImageFile(), QDir(folder).absoluteFilePath(QStringLiteral("Logo.bmp")));
    EXPECT_FALSE(scene.Page.CaptionImage->Bitmap.isNull());

    // Five designed items become the three the file lists, kept where the file says nothing.
    TJKWContainerPanel* links = scene.Panel(QStringLiteral("Panel_Links"))->Links();
    // Asserted, because the checks below index items 0 to 2.
    ASSERT_EQ(links->Count(), 3);
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Links"))->Caption(), QStringLiteral("Three links"));
    EXPECT_EQ(links->Items(0)->Caption(), QStringLiteral("First"));
    EXPECT_EQ(links->Items(0)->Target, QStringLiteral("JKW://NewProject"));
    EXPECT_EQ(links->Items(0)->GlyphKind(), tgkInfo);
    EXPECT_EQ(links->Items(1)->Target, QStringLiteral("JKW://Designed2"))
        << "no target key: the designed one";
    // An icon value that names a picture file, not a built-in glyph such as IconInfo, makes the
    // glyph custom and loads the picture into it.
    EXPECT_EQ(links->Items(1)->GlyphKind(), tgkCustom);
    EXPECT_EQ(links->Items(1)->Glyph().pixelColor(2, 2), QColor(Qt::red))
        << "Logo is Logo.bmp beside the file";
    EXPECT_EQ(links->Items(2)->GlyphKind(), tgkGo) << "no icon key: the designed glyph kind";

    // Panel_Added is not in the design, so the load itself must have created it. The assertion
    // guards the use of the pointer in the next check.
    ASSERT_TRUE(scene.Panel(QStringLiteral("Panel_Added")));
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Added"))->Links()->Items(0)->Target,
              QStringLiteral("JKW://LibraryManagement"));
    EXPECT_FALSE(scene.Panel(QStringLiteral("Panel_AfterAGap")));
    // The file sets none of these three values, so they hold for a page that says nothing about
    // its layout.
    EXPECT_EQ(scene.Page.Holder->Layout()->HorzGap, 12);
    EXPECT_EQ(scene.Page.Holder->Layout()->VertGap, 25);
    EXPECT_EQ(scene.Page.Holder->Layout()->MinPanelWidth, 400);
}

// Panel sections are counted from 1 and reading stops at the first number missing. With no Panel1
// the count is over at once, even though Panel2 names a panel that exists.
TEST(SceneForm, ASecondPanelWithoutAFirstIsNeverRead) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    TDesignedScene scene;
    scene.SetNavigationFile(
        WriteNav(folder, QStringLiteral("Designed.Nav"),
                 QStringLiteral("[NavigationPage]\nVersion=1.0\n"
                                "[Panel2]\nName=Panel_Links\nCaption=Not read\nCaption1=X\n")));
    scene.LoadNavigationFile();
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Links"))->Caption(), QStringLiteral("Designed caption"));
    EXPECT_EQ(scene.Panel(QStringLiteral("Panel_Links"))->Links()->Count(), 5);
}

// A panel without a name is a panel of its own: the search for a panel of its name (none)
// once took any unnamed widget of the holder for a panel (found by fuzzing).
TEST(SceneForm, APanelWithoutANameIsAPanelOfItsOwn) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    TDesignedScene scene;
    scene.SetNavigationFile(
        WriteNav(folder, QStringLiteral("Designed.Nav"),
                 QStringLiteral("[NavigationPage]\nVersion=1.0\n[Panel1]\nName=Panel_Links\nCaption=Named\n"
                                "[Panel2]\nCaption=Unnamed\nCaption1=Only\n")));
    scene.LoadNavigationFile();
    std::vector<TJKWContainedStripedPanel*> panels;
    // The checks by index below rely on the designed panel, made in the constructor, being listed
    // before the one the load adds.
    for (QWidget* child : scene.Page.Holder->findChildren<QWidget*>())
        if (auto* panel = dynamic_cast<TJKWContainedStripedPanel*>(child)) panels.push_back(panel);
    // Exactly two: the designed panel, now captioned "Named", and a new one for the section
    // without a name. One panel would mean the second section had overwritten an existing one.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->Caption(), QStringLiteral("Named"));
    EXPECT_EQ(panels[1]->Caption(), QStringLiteral("Unnamed"));
    EXPECT_EQ(panels[1]->Links()->Count(), 1);
}

TEST(SceneForm, ImagesAreFoundBesideTheFileBeforeTheSystemFolders) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    // Page.Nav is never written: the lookup uses only the folder of this path, not the file.
    const QString nav = folder + QStringLiteral("/Page.Nav");
    WriteBitmap(folder + QStringLiteral("/Beside.bmp"), Qt::blue);
    WriteBitmap(folder + QStringLiteral("/Picture.png"), Qt::blue);
    const struct {
        const char* Name;
        const char* Found; // beside the file; null when the lookup fails
    } cases[] = {
        {"Beside", "Beside.bmp"},       {"Beside.bmp", "Beside.bmp"},
        {"Picture.png", "Picture.png"}, {"Picture", nullptr}, // ".bmp" is added, and there is none
        {"Missing", nullptr},           {"", nullptr},
    };
    // The name is both input and result. A successful lookup replaces it with the absolute path,
    // "Beside" becoming the full path of Beside.bmp, while a failed one leaves it as it was given,
    // the empty name included.
    for (const auto& c : cases) {
        QString name = QString::fromLatin1(c.Name);
        const bool found = TSceneForm::ResolveImageFile(name, nav);
        EXPECT_EQ(found, c.Found != nullptr) << c.Name;
        if (c.Found)
            EXPECT_EQ(name, QDir(folder).absoluteFilePath(QLatin1String(c.Found))) << c.Name;
        else
            EXPECT_EQ(name, QString::fromLatin1(c.Name));
    }
    QString full = folder + QStringLiteral("/Beside.bmp");
    EXPECT_TRUE(TSceneForm::ResolveImageFile(full, QString())) << "a full path is the name itself";
}

TEST(SceneForm, APanelSceneGivesSmallStretchedGlyphsAndNoneForAMissingFile) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nav"));
    WriteBitmap(folder + QStringLiteral("/Wide.bmp"), Qt::green);
    TScenePanel panel;
    QImage glyph;
    panel.LoadItemGlyph(glyph, folder + QStringLiteral("/Wide.bmp"));
    EXPECT_EQ(glyph.size(), QSize(16, 16));
    // The glyph still holds the 16 by 16 picture from the call before, so a missing file must
    // clear it and not merely leave it alone.
    panel.LoadItemGlyph(glyph, folder + QStringLiteral("/Missing.bmp"));
    EXPECT_TRUE(glyph.isNull());
    TSceneForm scene;
    scene.LoadItemGlyph(glyph, folder + QStringLiteral("/Wide.bmp"));
    EXPECT_EQ(glyph.size(), QSize(20, 10)) << "a page scene keeps the picture's size";
    QFont font;
    panel.InitPanelsFont(font);
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pointSize(), 12);
    // The same font object goes in again, still set to Tahoma 12, so the page scene has to replace
    // both family and size and not count on a fresh font.
    scene.InitPanelsFont(font);
    EXPECT_EQ(font.family(), QStringLiteral("Arial Narrow"));
    EXPECT_EQ(font.pointSize(), 16);
    EXPECT_TRUE(font.bold());
}
