/*
 * Pins down what the control library offers a form designer: palette and editor names, the verbs
 * of page controls and labels, colour and character texts, the registration and the drawing of
 * colour list entries. The tests call the library's free functions directly, without a running
 * designer. The registration test passes in callbacks that log what they receive, and Swatch
 * paints into an image in memory so that outline and fill can be compared as pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "rtl/controls/design/ControlLibraryDesign.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/containers/XPPageControl.h"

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
    // A plain object holds the first name, so the numbering has to skip it and the two new sheets
    // get 2 and 3. The search therefore covers other objects of the form, not just sheets.
    taken->setObjectName("WinXPTabSheet1");
    auto* pages = new TWinXPPageControl(&form);
    ExecutePageControlVerb(*pages, 0);
    ExecutePageControlVerb(*pages, 0);
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->Pages(0)->objectName(), "WinXPTabSheet2");
    EXPECT_EQ(pages->Pages(1)->objectName(), "WinXPTabSheet3");
    EXPECT_EQ(pages->ActivePage(), pages->Pages(1)) << "the new sheet becomes the active page";
    // The third sheet gives the indexes 0 to 2. Deleting index 1 leaves two sheets and the index
    // at 1; deleting index 1 again leaves one sheet, so the index drops to 0.
    ExecutePageControlVerb(*pages, 0);
    pages->SetActivePageIndex(1);
    ExecuteTabSheetVerb(*pages->Pages(1), 3);
    EXPECT_EQ(pages->TabIndex(), 1) << "the next sheet moves into the deleted one's place";
    ExecuteTabSheetVerb(*pages->Pages(1), 3);
    EXPECT_EQ(pages->TabIndex(), 0) << "the last tab when the deleted sheet was the last";
}

TEST(ControlLibraryDesign, LabelPresetsColoursAndWideChars) {
    TXPLabel label;
    // Starts from a style other than the expected one, so the check shows that the preset itself
    // sets it.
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
    // A blank is given as its code, unlike the letter above. In the other direction "#" with
    // digits is a code, a single character stands for itself and an empty text is 0.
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

TEST(ControlLibraryDesign, RegistrationGoesThroughTheDesignersRoutinesInOrder) {
    QStringList calls;
    int editors = 0, hidden = 0;
    TDesignerRegistration designer;
    designer.RegisterComponents = [&](const QString& Page, const QStringList& Classes) {
        calls << Page + u' ' + QString::number(Classes.size());
    };
    designer.RegisterClasses = [&](const QStringList& Classes) { calls << Classes.join(u','); };
    designer.RegisterComponentEditor = [&](const QString& Class, const QString& Editor) {
        calls << Class + QStringLiteral("->") + Editor;
    };
    designer.RegisterPropertyEditor = [&](const TPropertyEditorRegistration& Registration) {
        // An empty editor name counts as a hidden property. The condition yields the counter
        // itself, so one increment serves both.
        ++(Registration.EditorName.isEmpty() ? hidden : editors);
    };
    // The copy shares the callbacks that write into the same list, so an empty list afterwards
    // shows that the missing routine is noticed before the first of the logged calls.
    TDesignerRegistration missing = designer;
    missing.RegisterClasses = nullptr;
    try {
        RegisterControlLibraryDesign(missing);
        FAIL() << "a designer without its routines is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid component registration");
    }
    EXPECT_TRUE(calls.isEmpty()) << "nothing is registered then";
    RegisterControlLibraryDesign(designer);
    // Comparing the whole list fixes the order too: palette components, then plain classes, then
    // component editors.
    EXPECT_EQ(calls,
              QStringList({"Varnox Standard 27", "TPathLabel,TXPUnicodeLabel,TXPListBox,TWinXPTabSheet",
                           "TWinXPPageControl->TWinXPPageCtrlEditor", "TWinXPTabSheet->TWinXPTabSheetEditor",
                           "TXPLabel->TXPLabelEditor"}));
    EXPECT_EQ(editors, 4);
    EXPECT_EQ(hidden, 18);
}

// The swatch's outline (at its corner) and fill (at its middle) of a colour list entry.
std::pair<QColor, QColor> Swatch(TColor Color, bool Selected) {
    QImage image(60, 16, QImage::Format_RGB32);
    // Grey differs from the expected black, white and navy, so a pixel left unpainted cannot pass.
    image.fill(Qt::gray);
    QPainter painter(&image);
    DrawColorListEntry(painter, QRect(0, 0, 60, 16), Color, QStringLiteral("clNavy"), Selected,
                       QColor(Qt::gray));
    painter.end();
    return {image.pixelColor(1, 1), image.pixelColor(8, 8)};
}

TEST(ControlLibraryDesign, ColourListSwatchesAreOutlinedByLightnessAndSelection) {
    const QColor navy(0, 0, 128); // 0x800000 in the blue-green-red order of a TColor
    EXPECT_EQ(Swatch(clWhite, false), std::pair(QColor(Qt::black), QColor(Qt::white))) << "light: black";
    EXPECT_EQ(Swatch(clWhite, true), std::pair(QColor(Qt::black), QColor(Qt::white))) << "light, selected";
    EXPECT_EQ(Swatch(TColor(0x800000), true), std::pair(QColor(Qt::white), navy)) << "dark, selected: white";
    EXPECT_EQ(Swatch(TColor(0x800000), false), std::pair(navy, navy)) << "dark: its own colour";
    QFont font;
    EXPECT_EQ(ColorListEntryHeight(13, QFontMetrics(font)), 13 + QFontMetrics(font).height());
}

} // namespace
