#include <gtest/gtest.h>

#include "rtl/controls/ControlLibraryDesign.h"
#include "rtl/controls/XPLabels.h"
#include "rtl/controls/XPPageControl.h"

namespace {

TEST(ControlLibraryDesign, PaletteAndEditors) {
    EXPECT_EQ(ControlLibraryPaletteClasses().size(), 27);
    EXPECT_EQ(ControlLibraryPaletteClasses().front(), "TWinXPPageControl");
    EXPECT_EQ(ControlLibraryPaletteClasses().back(), "TXStatusBar");
    EXPECT_EQ(ComponentEditorFor("TXPLabel"), "TXPLabelEditor");
    EXPECT_EQ(ComponentEditorFor("TXPEdit"), "");
    EXPECT_EQ(LabelPresetVerbs()[3], "Choose preset: URL label");
    EXPECT_EQ(HiddenInstrumentProperties().size(), 18u);
}

TEST(ControlLibraryDesign, NewPageNamesAndDeletePage) {
    QWidget form;
    auto* taken = new QObject(&form);
    taken->setObjectName("WinXPTabSheet1");
    auto* pages = new TWinXPPageControl(&form);
    ExecutePageControlVerb(*pages, 0);
    ExecutePageControlVerb(*pages, 0);
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->Pages(0)->objectName(), "WinXPTabSheet2");
    EXPECT_EQ(pages->Pages(1)->objectName(), "WinXPTabSheet3");
    EXPECT_EQ(pages->ActivePage(), pages->Pages(1)) << "the new sheet becomes the active page";
    ExecutePageControlVerb(*pages, 0);
    pages->SetActivePageIndex(1);
    ExecuteTabSheetVerb(*pages->Pages(1), 3);
    EXPECT_EQ(pages->TabIndex(), 1) << "the next sheet moves into the deleted one's place";
    ExecuteTabSheetVerb(*pages->Pages(1), 3);
    EXPECT_EQ(pages->TabIndex(), 0) << "the last tab when the deleted sheet was the last";
}

TEST(ControlLibraryDesign, LabelPresetsColoursAndWideChars) {
    TXPLabel label;
    label.LinkStyle = xlsNavigate;
    ApplyLabelPreset(label, 3);
    EXPECT_EQ(label.LinkStyle, xlsNavigateInNewWindow);
    EXPECT_TRUE(label.HotTrack.TrackCursor);
    EXPECT_FALSE(label.HotTrack.TrackFontColor);
    ApplyLabelPreset(label, 1);
    EXPECT_EQ(label.EllipsisPosition, epPathEllipsis);
    ApplyLabelPreset(label, 0);
    EXPECT_TRUE(label.SmoothDraw());

    TColor color = 0;
    EXPECT_TRUE(XPColorByName("CLMSMONEYTEAL", color));
    EXPECT_EQ(color, 0x00CBC9A3u);
    EXPECT_FALSE(XPColorByName("clRed", color));

    EXPECT_EQ(WideCharToText(65), "A");
    EXPECT_EQ(WideCharToText(32), "#32");
    EXPECT_EQ(TextToWideChar("#300"), 300);
    EXPECT_EQ(TextToWideChar(""), 0);
    EXPECT_EQ(TextToWideChar("z"), 'z');
    EXPECT_THROW(TextToWideChar("ab"), EPropertyError);
    try {
        TextToWideChar("#70000");
        FAIL();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Value must be between 0 and 65535");
    }
}

} // namespace
