// Bitmaps, glyphs and the remaining painting steps of the control bindings as scripts see
// them: TBitmap with its canvas and files, the edit unit's glyph routines and variables,
// the button edit's button and its painting steps, the list box's frame and item steps,
// the speed button's glyph and layout, the up-down button, the panel's outline, the check
// controls' images, the held button, and the sliders drawing on a script's canvas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/base/XPThemeImages.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "rtl/scriptbindings/tests/ControlTestSupport.h"
#include "rtl/scriptforms/XPReg.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

// Named, not anonymous: the test sources are compiled a few to a unit.
namespace control_glyph_tests {

using binding_test_support::ErrorMessage;

// Script routines take no context, so the controls a test hands over travel in globals. QPointer
// turns null by itself when its object is destroyed, and a test's controls are locals that die
// before TearDown runs.
QPointer<QObject> gControl, gOther;
// The script class goes beside the pointer because it may differ from the C++ type: a
// TWinXPCustomButton is handed over with TWinXPButton_Class. TearDown resets only the pointers, so
// a class left by an earlier test can accompany a null control.
TClass gControlClass = nullptr, gOtherClass = nullptr;

// Called at the start of each body that Run executes, also in tests that hand over no control; the
// null pointer is then passed on as it is.
TScriptValue GlyphControl() {
    return script_bindings::ControlToVariant(gControl.data(), gControlClass);
}
TScriptValue GlyphOther() {
    return script_bindings::ControlToVariant(gOther.data(), gOtherClass);
}

// A call's output, and its error or the start of it.
struct TCase {
    // Views, not strings: a case built from a temporary QString is valid only until the full
    // expression with the Check call ends. Such cases are therefore written inside the call and
    // not stored.
    QStringView Body, Output, Error;
};

// Tests hand over controls with Give and GiveOther, then pass script bodies to Check, which runs
// each through Run and compares the result. What one body leaves in a control or in the unit's
// variables is seen by the next body of the same test.
class ControlGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        control_test_support::RegisterControlScripting(
            {{"GlyphControl", ScriptRoutine(&GlyphControl)}, {"GlyphOther", ScriptRoutine(&GlyphOther)}});
    }
    void TearDown() override {
        // Cleared before the reset script below, because Run's opening statements ask for both
        // controls again.
        gControl = nullptr;
        gOther = nullptr;
        // The unit's variables outlive a test: each starts from what the unit makes.
        Run(u"G_COMBOBUTTON := nil; G_COMBOBTNGLYPHXP := nil; G_COMBOBTNGLYPHSTD := nil; G_ELLIPSISGLYPH := nil; "
            "G_DIRECTORYGLYPH := nil; G_FILENAMEGLYPH := nil; Hooks := nil; WHook := 0;"_qs);
    }
    // The fixture does not own the control. Run fetches it anew for each body, so a later Give in
    // the same test changes what C means from the next body on.
    void Give(QObject* AControl, TClass AClass) {
        gControl = AControl;
        gControlClass = AClass;
    }
    void GiveOther(QObject* AControl, TClass AClass) {
        gOther = AControl;
        gOtherClass = AClass;
    }
    // Bodies are bare statements: they may use the seven variables declared here but cannot
    // declare more or define functions. C and O are set before the body starts.
    static TScriptRun Run(const QString& ABody) {
        return RunScript(u"var C, O, B, B2, P, R, R2; begin C := GlyphControl; O := GlyphOther; "_qs + ABody +
                         u" end."_qs);
    }
    // Output is compared in full even when an error is expected, so text written before the
    // failure counts. The error is matched by its start only, while an empty Error demands that
    // the run had none. EXPECT is used so that one failing case does not hide the rest.
    static void Check(std::initializer_list<TCase> ACases) {
        for (const TCase& c : ACases) {
            const QString body = c.Body.toString();
            const TScriptRun run = Run(body);
            EXPECT_EQ(run.Output, c.Output.toString()) << body.toStdString();
            const QString error = c.Error.toString();
            if (error.isEmpty())
                EXPECT_EQ(run.Error, QString()) << body.toStdString();
            else
                EXPECT_TRUE(ErrorMessage(run).startsWith(error))
                    << body.toStdString() << ": " << ErrorMessage(run).toStdString();
        }
    }
};

using control_test_support::DrawnOn;
using control_test_support::HasCanvas;
using control_test_support::TDrawn;

// Colours are written and printed as numbers with red in the lowest byte: $0000FF is red and
// prints 255, $00FF00 is green and prints 65280, $FF0000 is blue and prints 16711680, white prints
// 16777215. A pixel read from an empty bitmap gives -1.
TEST_F(ControlGlyphs, BitmapsTheirCanvasAndTransparency) {
    // FillRect leaves out the right and bottom edge: filling (0, 0, 4, 4) colours pixel (3, 3) but
    // not (4, 4). Setting Width alone keeps the current height, hence "-1 x 0" for a new bitmap.
    // Both 8000 x 8000 and 100000 x 1 are refused, though the second has only 100000 pixels, so
    // area is not the sole measure. Rectangles reaching the ends of the Integer range must paint
    // nothing here: pixel (1, 1) stays white.
    Check({
        {u"B := TBitmap.Create; Write(B.Width, ' ', B.Height, ' ', B.Empty, ' ', B.Canvas.Pixels[0, 0]);",
         u"0 0 True -1", u""},
        // A new area is white; what was drawn stays at the top left when the bitmap grows.
        {u"B := TBitmap.Create; B.Width := 10; B.Height := 6; Write(B.Width, ' ', B.Height, ' ', "
         "B.Canvas.Pixels[9, 5]); B.Canvas.Brush.Color := $0000FF; B.Canvas.FillRect(Rect(0, 0, 4, 4)); "
         "B.Width := 20; Write(' ', B.Canvas.Pixels[3, 3], ' ', B.Canvas.Pixels[4, 4], ' ', B.Canvas.Pixels[15, 1]);",
         u"10 6 16777215 255 16777215 16777215", u""},
        // Without a colour of its own the transparent colour is the bottom left pixel's.
        {u"B := TBitmap.Create; B.SetSize(4, 4); B.Canvas.Pixels[0, 3] := $00FF00; Write(B.TransparentColor, ' ', "
         "B.Transparent); B.TransparentColor := $0000FF; B.Transparent := True; Write(' ', B.TransparentColor, ' ', "
         "B.Transparent);",
         u"65280 False 255 True", u""},
        // Drawn transparent, the transparent colour leaves the canvas below as it was.
        {u"B := TBitmap.Create; B.SetSize(4, 4); B.Canvas.Brush.Color := $0000FF; B.Canvas.FillRect(Rect(0, 0, 4, 4)); "
         "B.Canvas.Pixels[1, 1] := $00FF00; B2 := TBitmap.Create; B2.SetSize(4, 4); B2.Canvas.Draw(0, 0, B); "
         "Write(B2.Canvas.Pixels[0, 0], ' '); B.Transparent := True; B.TransparentColor := $0000FF; "
         "B2.Canvas.Brush.Color := $FF0000; B2.Canvas.FillRect(Rect(0, 0, 4, 4)); B2.Canvas.Draw(0, 0, B); "
         "Write(B2.Canvas.Pixels[0, 0], ' ', B2.Canvas.Pixels[1, 1]); B.Free;",
         u"255 16711680 65280", u""},
        // An empty bitmap has nothing to draw on.
        {u"B := TBitmap.Create; B.Canvas.FillRect(Rect(0, 0, 2, 2)); B.Canvas.TextOut(0, 0, 'x'); "
         "Write(B.Canvas.Pixels[0, 0]);",
         u"-1", u""},
        {u"B := TBitmap.Create; B.SetSize(2, 2); B.Canvas.FillRect(Rect(0, 0, -2147483647 - 1, 2)); "
         "B.Canvas.FillRect(Rect(-2147483647 - 1, 0, 2147483647, 1)); Write(B.Canvas.Pixels[1, 1]);",
         u"16777215", u""},
        {u"B := TBitmap.Create; B.Width := -1;", u"", u"Invalid bitmap size -1 x 0"},
        {u"B := TBitmap.Create; B.SetSize(8000, 8000);", u"", u"Invalid bitmap size 8000 x 8000"},
        {u"B := TBitmap.Create; B.SetSize(100000, 1);", u"", u"Invalid bitmap size 100000 x 1"},
        {u"B := TBitmap.Create; B.SaveToFile('x.bmp');", u"", u"The bitmap is empty"},
        {u"B := TBitmap.Create; B.LoadFromFile('/nonexistent/folder/x.bmp');", u"",
         u"Cannot load the bitmap x.bmp"},
        {u"B := TBitmap.Create; B.SetSize(2, 2); B.Canvas.Draw(0, 0, nil);", u"", u"The graphic is nil"},
        {u"B := TBitmap.Create; B.SetSize(2, 2); B.Canvas.Draw(0, 0, Rect(0, 0, 1, 1));", u"",
         u"A bitmap is expected"},
    });
}

TEST_F(ControlGlyphs, BitmapFilesRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The three names share one expectation, so each file kind has to keep the exact colours. The
    // ending decides the kind written, and the unknown one is looked at again after the loop.
    for (const char16_t* name : {u"glyph.bmp", u"glyph.png", u"glyph.unknown"}) {
        const QString path = dir.filePath(QString::fromUtf16(name));
        // The marked pixel (4, 2) is the last corner of the 5 x 3 bitmap, so swapped sides or rows
        // stored upside down would move it. Reading goes into a second bitmap, which shows that
        // the values come from the file.
        Check({{QString(u"B := TBitmap.Create; B.SetSize(5, 3); B.Canvas.Pixels[4, 2] := $0000FF; B.SaveToFile('"_qs + path +
                 u"'); B2 := TBitmap.Create; B2.LoadFromFile('"_qs + path +
                 u"'); Write(B2.Width, ' ', B2.Height, ' ', B2.Canvas.Pixels[4, 2], ' ', B2.Canvas.Pixels[0, 0]);"_qs),
                u"5 3 255 16777215", u""}});
    }
    // A name without a known kind is written as a bitmap file.
    EXPECT_EQ(QImageReader(dir.filePath(u"glyph.unknown"_qs)).format(), QByteArray("bmp"));
    // A file that is no picture is refused and leaves the bitmap as it was.
    QFile text(dir.filePath(u"text.bmp"_qs));
    // The file must be closed before the script runs, since QFile buffers what is written and the
    // script opens the file by name.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // The script catches the error itself, so the run ends without one; "refused " proves that the
    // except branch was reached, and the 3 that the old size survived.
    Check({{QString(u"B := TBitmap.Create; B.SetSize(3, 3); try B.LoadFromFile('"_qs + text.fileName() +
             u"'); except Write('refused '); end; Write(B.Width);"_qs),
            u"refused 3", u""}});
}

// The canvas dies with its bitmap: a script still holding it gets an error, nothing else.
TEST_F(ControlGlyphs, TheCanvasOfAFreedBitmapIsAScriptError) {
    // X is the only holder of the bitmap, so it is freed when F returns and P is left with the
    // canvas alone. RunScript is called directly because Run's fixed opening has no place for a
    // function.
    const TScriptRun run =
        RunScript(u"function F; var X; begin X := TBitmap.Create; X.SetSize(2, 2); Result := X.Canvas; end; "
                  "var P; begin P := F; P.FillRect(Rect(0, 0, 1, 1)); Write(P.Pixels[0, 0]); end."_qs);
    // The first use of the dead canvas already stops the script, so Write is not reached and
    // nothing is printed.
    EXPECT_EQ(run.Output, QString());
    EXPECT_EQ(ErrorMessage(run), u"Undeclared identifier: FillRect"_qs);
}

TEST_F(ControlGlyphs, GlyphRoutinesAndTheUnitsVariables) {
    TXPDirectoryEdit edit;
    Give(&edit, &TXPDirectoryEdit_Class);
    // The expected widths come from the C++ routines, so the test does not depend on the size of
    // the library's pictures.
    const QString sizes = QStringLiteral("%1 %2 %3 %4")
                              .arg(GetEllipsisGlyph().width())
                              .arg(GetDirectoryGlyph().width())
                              .arg(GetFileNameGlyph().width())
                              .arg(GetComboButtonGlyph().width());
    // The expected texts are computed while the list is built, before the first body runs, so they
    // describe the library's glyphs and not the script's. $123456 reads back as 1193046. In the
    // replacement case B is set to nil first, so the variable alone has to keep the 3 x 2 bitmap
    // alive. WHook starts at 0, takes 7 and refuses -1.
    Check({
        {u"Write(GetEllipsisGlyph.Width, ' ', GetDirectoryGlyph.Width, ' ', GetFileNameGlyph.Width, ' ', "
         "GetComboButtonGlyph.Width);",
         sizes, u""},
        // The routine hands out the variable's bitmap: a change through one shows through the other.
        {u"G_ELLIPSISGLYPH := nil; GetEllipsisGlyph.Canvas.Pixels[0, 0] := $123456; "
         "Write(G_ELLIPSISGLYPH.Canvas.Pixels[0, 0]);",
         u"1193046", u""},
        // A bitmap of the script's own replaces the glyph; nil makes the unit's anew.
        {u"B := TBitmap.Create; B.SetSize(3, 2); G_DIRECTORYGLYPH := B; B := nil; Write(GetDirectoryGlyph.Width, ' ');"
         "G_DIRECTORYGLYPH := nil; Write(GetDirectoryGlyph.Width);",
         QString(u"3 "_qs + QString::number(GetDirectoryGlyph().width())), u""},
        // The edits paint the variable's bitmap, drawn on as the script drew.
        {u"B := TBitmap.Create; B.SetSize(6, 4); G_DIRECTORYGLYPH := B; B.Canvas.Pixels[0, 0] := $0000FF; "
         "Write(C.GetGlyph(C.Button).Width, ' ', C.GetGlyph(C.Button).Canvas.Pixels[0, 0]);",
         u"6 255", u""},
        {u"G_FILENAMEGLYPH := 5;", u"", u"A bitmap is expected"},
        {u"G_COMBOBUTTON := Rect(0, 0, 1, 1);", u"", u"A bitmap is expected"},
        {u"Write(WHook, ' '); WHook := 7; Write(WHook, ' '); Hooks := TBitmap.Create; Write(Hooks.Width);", u"0 7 0",
         u""},
        {u"Hooks := 'x';", u"", u"An object is expected"},
        {u"WHook := -1;", u"", u"-1 is out of the range"},
    });
    // A glyph a script set is the one the edits' own routine answers; nil gives back the library's.
    Check({{u"B := TBitmap.Create; B.SetSize(7, 3); G_FILENAMEGLYPH := B;", u"", u""}});
    // Set and reset are separate runs so that the C++ side can be asked in between; the 7 is the
    // width of the script's own bitmap.
    EXPECT_EQ(GetFileNameGlyph().width(), 7);
    Check({{u"G_FILENAMEGLYPH := nil;", u"", u""}});
    // Compares addresses, not pixels: after nil the routine must hand out the library's image
    // itself, not an equal copy.
    EXPECT_EQ(&GetFileNameGlyph(), &LibraryEditGlyph(egkFileName));
}

// A button edit with a glyph of its own: a red cell beside its disabled half.
class TOwnGlyphEdit final : public TXPButtonEdit {
public:
    // The 12 x 5 image stands for two cells of 6 x 5. Both are red, so the number of red pixels
    // tells how much was drawn: 30 for one cell, 60 if the whole image were painted.
    TOwnGlyphEdit() {
        FGlyph = QImage(12, 5, QImage::Format_ARGB32_Premultiplied);
        FGlyph.fill(Qt::red);
    }
    // Returns a reference to the member, so the image must live as long as the edit; the same one
    // is given for whichever button is asked about.
    const QImage& GetGlyph(const TXPEditButton&) const override { return FGlyph; }

private:
    QImage FGlyph;
};

TEST_F(ControlGlyphs, TheButtonEditsButtonAndItsPaintingSteps) {
    TOwnGlyphEdit edit;
    edit.resize(120, 22);
    int clicks = 0;
    // The comparison adds 1 only if the sender is the edit's own button, so a click reported for
    // another object would leave the count short.
    edit.OnButtonClick = [&](QObject* sender) { clicks += sender == edit.Button(); };
    TXPButtonEdit other;
    Give(&edit, &TXPButtonEdit_Class);
    // The second edit is there for its button: it has the right type but belongs to another edit,
    // and C must refuse it.
    GiveOther(&other, &TXPButtonEdit_Class);
    // The painting steps draw on the button's canvas, not on that of the edit around it, so the
    // pixels are looked for here.
    QWidget& button = *edit.Button();
    Check({
        // The override's glyph, as a new bitmap; nil draws nothing.
        {u"P := C.Button; B := C.GetGlyph(P); Write(B.Width, ' ', B.Height, ' ', B.Canvas.Pixels[1, 1], ' ', "
         "C.GetButtonVisible(P, True), ' ', C.GetButtonVisible(P, False)); C.PaintGlyph(P, nil);",
         u"12 5 255 True False", u""},
        {u"C.PaintButton(nil);", u"", u"The button is not the edit's own"},
        {u"C.PaintGlyph(O.Button, Rect(0, 0, 10, 10));", u"", u"The button is not the edit's own"},
        {u"C.GetGlyph(C);", u"", u"The button is not the edit's own"},
        {u"C.Button := nil;", u"", u"Property does not exist or is readonly"},
    });
    // A canvas comes into being with the first drawing. Neither the nil rectangle nor the refused
    // calls above may have made one.
    EXPECT_FALSE(HasCanvas(button));
    // The glyph's enabled half, centred in the rectangle, on the button's canvas.
    Check({{u"C.PaintGlyph(C.Button, Rect(2, 2, 16, 16));", u"", u""}});
    // The script's Rect(2, 2, 16, 16) is 14 pixels wide and high, which is QRect(2, 2, 14, 14).
    // The 6 x 5 cell fits without scaling, so exactly 30 pixels are set, all red and none outside.
    const TDrawn glyph = DrawnOn(button, QRect(2, 2, 14, 14));
    EXPECT_EQ(glyph.All, 6 * 5);
    EXPECT_EQ(glyph.Red, 6 * 5);
    EXPECT_EQ(glyph.Outside, 0);
    Check({{u"C.PaintButton(C.Button); C.ButtonClick; C.CtrlEnterClick; C.SetButtonVisibility;", u"", u""}});
    EXPECT_GT(DrawnOn(button).All, glyph.All);
    // ButtonClick and CtrlEnterClick notify once each; painting the button and updating its
    // visibility must not count as clicks.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlGlyphs, ListBoxFrameAndItemSteps) {
    TXPListBox list;
    list.resize(140, 90);
    // The check boxes make room before the text, and that room is the text shift which is later
    // used as the width of the check area.
    list.SetUseCheckBoxes(true);
    list.SetItems({u"first"_qs, u"second"_qs, u"third"_qs});
    int checks = 0, changes = 0;
    std::vector<std::pair<int, int>> ownerDrawn;
    list.OnClickCheck = [&] { ++checks; };
    list.OnSelectionChanged = [&] { ++changes; };
    Give(&list, &TXPListBox_Class);
    const int frame = list.frameWidth();
    const int shift = list.GetTextShift();
    ASSERT_GT(shift, 0);
    // NCCalcSize moves both edges of the 100 wide rectangle inwards by the frame: with a frame of
    // 1 they would be 1 and 99. The last number is the row height, which CorrectPopupItemHeight
    // puts into P in place of the 1 it was given.
    const QString expected = QStringLiteral("%1 True %2 %3 %4 %5 %6")
                                 .arg(shift)
                                 .arg(QFontMetrics(list.font()).height())
                                 .arg(QFontMetrics(list.font()).horizontalAdvance(u"second"_qs))
                                 .arg(frame)
                                 .arg(100 - frame)
                                 .arg(list.RowHeight());
    // NCCalcSize accepts nil but refuses a Point. The rectangle with its edges the wrong way round
    // comes back with both at 2147483647, so neither wraps around. With three items the valid
    // indexes are 0 to 2, hence the errors for 3 and -1. Without a rectangle the check size is 0 x
    // 0.
    Check({
        {u"R := Rect(0, 0, 100, 50); C.NCCalcSize(R); C.NCCalcSize(nil); P := 1; C.CorrectPopupItemHeight(P); "
         "Write(C.GetTextShift, ' ', C.NCPaint, ' ', C.GetItemTextHeight, ' ', C.GetItemTextWidth(1), ' ', R.Left, "
         "' ', R.Right, ' ', P);",
         expected, u""},
        {u"C.NCCalcSize(Point(1, 1));", u"", u"Interface not supported"},
        // Edges at the ends of the Integer range stay inside it.
        {u"R := Rect(2147483647, 0, -2147483647 - 1, 0); C.NCCalcSize(R); Write(R.Left, ' ', R.Right);",
         u"2147483647 2147483647", u""},
        {u"C.DoDrawItem(3);", u"", u"List index out of bounds (3)"},
        {u"Write(C.GetItemTextWidth(-1));", u"", u"List index out of bounds (-1)"},
        {u"R := C.GetThemeCheckSize(Rect(0, 0, 20, 20), 0); R2 := C.GetThemeCheckSize(nil, 0); Write(R.cx > 0, ' ', "
         "R.cy > 0, ' ', R2.cx, ' ', R2.cy);",
         u"True True 0 0", u""},
        {u"C.ClickCheck; C.SelectionChanged;", u"", u""},
    });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(changes, 1);
    // Inside a change batch the list sends no notice.
    list.BeginUpdate();
    Check({{u"C.SelectionChanged;", u"", u""}});
    // Still 1 from the call before the batch.
    EXPECT_EQ(changes, 1);
    list.EndUpdate();

    // Items are drawn where the list shows them, the check step only in the check area.
    const QPoint origin = list.viewport()->pos();
    // visualItemRect answers in viewport coordinates, while the canvas covers the whole list with
    // its frame, so the viewport's position has to be added.
    const QRect second = list.visualItemRect(list.item(1)).translated(origin);
    // Selected before the layer is cleared; the selection is also what puts odSelected into the
    // state that the owner's drawing gets further down.
    list.SetSelected(1, true);
    script_bindings::TCanvasLayer::Of(&list).Clear();
    Check({{u"C.DoDrawCheck(1);", u"", u""}});
    // The check area starts at the row's top left corner and is as wide as the text shift.
    const TDrawn check = DrawnOn(list, QRect(second.topLeft(), QSize(shift, second.height())));
    EXPECT_GT(check.All, 0);
    EXPECT_EQ(check.Outside, 0);
    // The layer is not cleared in between, so the check's pixels are still there and the whole
    // item has to add to them, now anywhere in its row.
    Check({{u"C.DoDrawItem(1);", u"", u""}});
    const TDrawn item = DrawnOn(list, second);
    EXPECT_GT(item.All, check.All);
    EXPECT_EQ(item.Outside, 0);
    // The rows below the last item, and the frame.
    script_bindings::TCanvasLayer::Of(&list).Clear();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first one
    // below: a top of 40 and a height of 10 give a bottom of 49, and the empty space starts at 50.
    const int below = list.visualItemRect(list.item(2)).translated(origin).bottom() + 1;
    Check({{u"C.DoDrawEmptySpace;", u"", u""}});
    // The area is made as high as the list and so reaches past its lower edge; the check is about
    // the top and the sides, where painting could spill over items or frame.
    const TDrawn empty = DrawnOn(list, QRect(origin.x(), below, list.viewport()->width(), list.height()));
    EXPECT_GT(empty.All, 0);
    EXPECT_EQ(empty.Outside, 0);
    script_bindings::TCanvasLayer::Of(&list).Clear();
    Check({{u"Write(C.NCPaint);", u"True", u""}});
    // The corner pixel belongs to the frame, and an alpha above 0 means that it was painted.
    EXPECT_GT(qAlpha(script_bindings::TCanvasLayer::Of(&list).Image().pixel(0, 0)), 0);
    list.SetBorderSingle(false);
    // NCPaint answers whether there was a frame to paint, and without the border there is none.
    Check({{u"Write(C.NCPaint);", u"False", u""}});

    // The owner's drawing gets the item's rectangle and state; without a handler nothing runs.
    Check({{u"C.DoOwnerDrawItem(0);", u"", u""}});
    // The handler records each call, so the run made before it was set must leave no entry. It
    // fills the rectangle it is given, which lets the pixels show whether that was the right one.
    list.OnDrawItem = [&](QPainter& canvas, int index, const QRect& rect, int state) {
        ownerDrawn.emplace_back(index, state);
        canvas.fillRect(rect, Qt::red);
    };
    script_bindings::TCanvasLayer::Of(&list).Clear();
    Check({{u"C.DoOwnerDrawItem(1);", u"", u""}});
    // ASSERT, because the lines below read the first entry and must not run on an empty vector.
    ASSERT_EQ(ownerDrawn.size(), 1u);
    EXPECT_EQ(ownerDrawn[0].first, 1);
    // Tests the single bit, since the state may carry others as well.
    EXPECT_TRUE(ownerDrawn[0].second & odSelected);
    const TDrawn owner = DrawnOn(list, list.visualItemRect(list.item(1)).translated(origin));
    EXPECT_EQ(owner.Outside, 0);
    EXPECT_GT(owner.Red, 0);
}

TEST_F(ControlGlyphs, SpeedButtonGlyphAndLayout) {
    TXPSpeedButton speed;
    speed.resize(90, 26);
    speed.setText(u"Go"_qs);
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::blue);
    speed.SetGlyph(glyph);
    Give(&speed, &TXPSpeedButton_Class);
    const TGlyphCaptionLayout layout =
        LayoutGlyphAndCaption(QRect(0, 0, 90, 26), speed.font(), speed.text(), QSize(16, 16), speed.Layout(),
                              speed.Margin(), speed.Spacing(), speed.CallGetDrawCaptionFlags());
    // The script receives the total width in P.X, the glyph's corner in R and the text's rectangle
    // in R2. QRect::right() and bottom() lie inside the rectangle while a script's Right and
    // Bottom lie one past it: text at 40 that is 30 wide has a right() of 69 and a script Right of
    // 70.
    const QString expected = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                 .arg(layout.TotalSize.width())
                                 .arg(layout.GlyphPos.x())
                                 .arg(layout.GlyphPos.y())
                                 .arg(layout.TextBounds.left())
                                 .arg(layout.TextBounds.right() + 1)
                                 .arg(layout.TextBounds.bottom() + 1);
    // The results come back through the arguments, and -1 marks a point that was not written. A
    // nil glyph or a count of 0 is an error, whereas a nil rectangle or an empty bitmap is
    // accepted and draws nothing.
    Check({
        {u"P := Point(0, 0); R := Point(-1, -1); R2 := Rect(0, 0, 0, 0); C.CalculatePositions(Rect(0, 0, 90, 26), P, R, "
         "R2); Write(P.X, ' ', R.X, ' ', R.Y, ' ', R2.Left, ' ', R2.Right, ' ', R2.Bottom);",
         expected, u""},
        // Nil results are left out, a nil rectangle computes nothing.
        {u"R := Point(-1, -1); C.CalculatePositions(Rect(0, 0, 90, 26), nil, R, nil); C.CalculatePositions(nil, nil, R, "
         "nil); Write(R.X = -1);",
         u"False", u""},
        {u"R := Point(-1, -1); C.CalculatePositions(nil, nil, R, nil); Write(R.X);", u"-1", u""},
        {u"C.CalculatePositions(Rect(0, 0, 90, 26), Rect(0, 0, 1, 1), nil, nil);", u"", u"Interface not supported"},
        {u"C.RedrawGlyph(nil, 1, Rect(0, 0, 8, 8));", u"", u"The glyph is nil"},
        {u"B := TBitmap.Create; B.SetSize(8, 8); C.RedrawGlyph(B, 0, Rect(0, 0, 8, 8));", u"",
         u"Invalid number of glyphs 0"},
        {u"B := TBitmap.Create; B.SetSize(8, 8); C.RedrawGlyph(B, 1, nil); C.RedrawGlyph(TBitmap.Create, 1, "
         "Rect(0, 0, 8, 8));",
         u"", u""},
    });
    // Shows that neither the errors nor the accepted calls without effect have touched the
    // button's canvas.
    EXPECT_FALSE(HasCanvas(speed));
    Check({{u"B := TBitmap.Create; B.SetSize(8, 8); B.Canvas.Brush.Color := $0000FF; B.Canvas.FillRect(Rect(0, 0, 8, "
            "8)); C.RedrawGlyph(B, 1, Rect(4, 4, 12, 12));",
            u"", u""}});
    // The 8 x 8 bitmap goes into a rectangle of the same size, so each of its 64 red pixels must
    // arrive, unscaled and in place.
    const TDrawn drawn = DrawnOn(speed, QRect(4, 4, 8, 8));
    EXPECT_EQ(drawn.Red, 64);
    EXPECT_EQ(drawn.Outside, 0);
}

TEST_F(ControlGlyphs, UpDownPanelCheckImagesAndTheHeldButton) {
    TXPUpDown updown;
    updown.SetKind(udkVertical);
    Give(&updown, &TXPUpDown_Class);
    // Without a rectangle nothing is drawn, and not even a canvas is made.
    Check({{u"C.ReDrawButton(nil, False, False, True);", u"", u""}});
    EXPECT_FALSE(HasCanvas(updown));
    Check({{u"C.ReDrawButton(Rect(0, 0, 16, 16), False, True, True);", u"", u""}});
    const TDrawn up = DrawnOn(updown, QRect(0, 0, 16, 16));
    EXPECT_GT(up.All, 0);
    EXPECT_EQ(up.Outside, 0);
    // Pressed looks apart from hot and normal (which the classic look draws alike); the
    // button's own state is left as it was.
    const auto face = [&](const char16_t* AState) {
        // Cleared for each state so that the picture holds this one drawing and nothing of the
        // previous state.
        script_bindings::TCanvasLayer::Of(&updown).Clear();
        Check({{u"C.ReDrawButton(Rect(0, 0, 16, 16), "_qs + QString::fromUtf16(AState) + u", True);"_qs, u"", u""}});
        // copy() makes an image of its own, which stays unchanged when the next call clears the
        // layer.
        return script_bindings::TCanvasLayer::Of(&updown).Image().copy(0, 0, 16, 16);
    };
    const QImage normal = face(u"False, False"), hot = face(u"False, True"), pressed = face(u"True, True");
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hot, pressed);
    // The states passed above are for drawing only and must not stick to the control.
    EXPECT_EQ(updown.ButtonState(true), 0);
    updown.SetUpEnabled(false);
    // A disabled button has one look: the pressed and hot flags passed by the script no longer
    // make a difference.
    EXPECT_EQ(face(u"True, True"), face(u"False, False"));

    // The money kind is cut to its rounded outline; the others are not.
    TXPExtPanel panel;
    panel.resize(80, 40);
    Give(&panel, &TXPExtPanel_Class);
    panel.SetKind(epkSimple);
    // DoCreateRegion returns a handle even for a kind that does not use a region, but the panel
    // must not be masked by it.
    Check({{u"Write(C.UseRegion, ' ', C.DoCreateRegion > 0);", u"False True", u""}});
    EXPECT_TRUE(panel.mask().isEmpty());
    panel.SetKind(epkMSMoney);
    // Both calls within one statement must give the same handle, so asking again does not make
    // another region.
    Check({{u"Write(C.UseRegion, ' ', C.DoCreateRegion = C.DoCreateRegion);", u"True True", u""}});
    EXPECT_FALSE(panel.mask().isEmpty());

    // The check controls' images as bitmaps of their own.
    TXPCheckBox check;
    TXPRadioButton radio;
    Give(&check, &TXPCheckBox_Class);
    GiveOther(&radio, &TXPRadioButton_Class);
    const QString sizes = QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(GetCheckBoxAlphaImage().width())
                              .arg(GetCheckBoxAlphaImage().height())
                              .arg(GetRadioButtonAlphaImage().height())
                              .arg(GetPushButtonAlphaImage().width())
                              .arg(GetRadioButtonAlphaImage().width());
    // Unlike the edit unit's glyph routines, these hand out a new bitmap per call. The pixel
    // changed in B must therefore not show up in the next GetCheckBoxAlphaImage, hence the final
    // False.
    Check({{u"B := C.GetAlphaImage; Write(B.Width, ' ', B.Height, ' ', O.GetAlphaImage.Height, ' ', "
            "GetPushButtonAlphaImage.Width, ' ', GetRadioButtonAlphaImage.Width); B.Canvas.Pixels[0, 0] := $123456; "
            "Write(' ', GetCheckBoxAlphaImage.Canvas.Pixels[0, 0] = B.Canvas.Pixels[0, 0]);",
            QString(sizes + u" False"_qs), u""}});

    // A held button looks pressed only while the mouse is over it.
    TWinXPCustomButton push;
    // The size decides what counts as over the button: (5, 5) and (6, 6) lie inside 75 x 25, (200,
    // 5) lies to its right.
    push.resize(75, 25);
    Give(&push, &TWinXPButton_Class);
    Check({{u"C.ButtonMouseMove(5, 5);", u"", u""}});
    EXPECT_FALSE(push.isDown());
    // The press is followed at once by a move off the button, so it looks released although the
    // mouse is still held.
    Check({{u"C.ButtonMouseDown(5, 5); C.ButtonMouseMove(200, 5);", u"", u""}});
    EXPECT_FALSE(push.isDown());
    // This is a new run, so the hold has to be remembered by the control; coming back presses the
    // button again without another mouse down.
    Check({{u"C.ButtonMouseMove(6, 6);", u"", u""}});
    EXPECT_TRUE(push.isDown());
    // After the release the same move inside must have no effect, which shows that the hold has
    // ended and not just the look.
    Check({{u"C.ButtonMouseUp(6, 6); C.ButtonMouseMove(6, 6);", u"", u""}});
    EXPECT_FALSE(push.isDown());
}

TEST_F(ControlGlyphs, SlidersDrawOnTheCanvasAScriptPasses) {
    TInstrumentTrackBar slider;
    slider.resize(60, 150);
    TXPExtPanel panel;
    panel.resize(60, 150);
    panel.SetKind(epkSimple);
    Give(&slider, &TInstrumentTrackBar_Class);
    GiveOther(&panel, &TXPExtPanel_Class);
    // Each wrong argument has its own message. The ticks and AGraphics parameters exist in the
    // signature, but only nil and 0 are accepted for them.
    Check({
        {u"C.DrawSlot(nil, 0, 0);", u"", u"The canvas is nil"},
        {u"C.DrawHandle(Rect(0, 0, 1, 1), 0, 0);", u"", u"A canvas is expected"},
        {u"C.DrawTick(O.Canvas, 0, 0, Rect(0, 0, 1, 1), 5, 0, 0);", u"", u"The ticks must be nil"},
        {u"C.DrawTick(O.Canvas, 0, 0, nil, 5, 1234, 0);", u"", u"AGraphics must be 0"},
    });
    // The refused DrawTick calls did fetch the panel's canvas, so the check is for pixels and not
    // for the canvas being absent.
    EXPECT_EQ(DrawnOn(panel).All, 0);
    // The steps belong to the slider but are given the panel's canvas, so their pixels have to be
    // found on the panel.
    Check({{u"C.DrawSlot(O.Canvas, 0, 0); C.DrawHandle(O.Canvas, 0, 0); C.DrawTick(O.Canvas, 0, 0, nil, 5, 0, 0); "
            "C.DrawNumber(O.Canvas, 0, 0, 5, '5');",
            u"", u""}});
    const int onPanel = DrawnOn(panel).All;
    EXPECT_GT(onPanel, 0);
    // A bitmap's canvas takes the steps too, and the bitmap shows them where it is drawn.
    script_bindings::TCanvasLayer::Of(&panel).Clear();
    // A new bitmap is white, and white is made its transparent colour, so only what the slider
    // drew is carried over. The panel was cleared just before, so pixels found afterwards can only
    // come through the bitmap.
    Check({{u"B := TBitmap.Create; B.SetSize(60, 150); B.Transparent := True; B.TransparentColor := $FFFFFF; "
            "C.DrawSlot(B.Canvas, 0, 0); C.DrawHandle(B.Canvas, 0, 0); O.Canvas.Draw(0, 0, B);",
            u"", u""}});
    EXPECT_GT(DrawnOn(panel).All, 0);
}

} // namespace control_glyph_tests

namespace control_glyph_tests {

// A form whose script draws glyphs, bitmaps of its own and the controls' painting steps.
TEST(ControlGlyphsForm, AScriptDrawsGlyphsAndPaintingSteps) {
    // This test does not use the fixture and registers what it needs itself, before the scripter
    // is created. No extra routines are passed, as the script reaches its controls through the
    // form's name.
    RegisterDelphiScript();
    RegisterScriptUnitClasses();
    control_test_support::RegisterControlScripting({});
    // Has an answer ready should a message box open during the test; the list of what was asked is
    // checked to be empty after the script's call.
    testing_support::DialogAnswers answers{mrOk};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The form file shares its base name with the script below, and only the script's path is
    // given to the scripter. The object names here are the ones Paint uses, so both texts must be
    // changed together.
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.dfm"_qs),
        u"object Glyphs: TGlyphs\n  Left = 40\n  Top = 40\n  Width = 420\n  Height = 250\n  Caption = 'Glyphs'\n"
        "  object Panel1: TXPExtPanel\n    Left = 8\n    Top = 8\n    Width = 396\n    Height = 64\n  end\n"
        "  object Dir1: TXPDirectoryEdit\n    Left = 8\n    Top = 84\n    Width = 190\n    Height = 22\n  end\n"
        "  object Speed1: TXPSpeedButton\n    Left = 210\n    Top = 80\n    Width = 90\n    Height = 30\n"
        "    Caption = 'Speed'\n  end\n"
        "  object Check1: TXPCheckBox\n    Left = 310\n    Top = 84\n    Width = 94\n    Height = 20\n"
        "    Caption = 'Check'\n  end\n"
        "  object List1: TXPListBox\n    Left = 8\n    Top = 120\n    Width = 190\n    Height = 80\n"
        "    Items.Strings = (\n      'Alpha'\n      'Beta'\n      'Gamma')\n  end\n"
        "  object Slider1: TInstrumentTrackBar\n    Left = 210\n    Top = 120\n    Width = 60\n    Height = 84\n  end\n"
        "end\n"_qs);
    // The main block is empty, so nothing is painted until Paint is called. The ellipse starts at
    // (3, 3) and leaves the corners of the 24 x 24 bitmap in the fill colour, which the pixel
    // checks at the end rely on.
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.pas"_qs),
        u"function Paint;\nvar P, B, B2;\nbegin\n"
        "  P := Glyphs.Panel1.Canvas;\n  P.Brush.Color := $FFFFFF;\n  P.FillRect(Rect(0, 0, 396, 64));\n"
        "  P.Draw(8, 8, GetEllipsisGlyph);\n  P.Draw(48, 8, GetDirectoryGlyph);\n"
        "  P.Draw(88, 8, GetFileNameGlyph);\n  P.Draw(128, 8, GetComboButtonGlyph);\n"
        "  B := TBitmap.Create;\n  B.SetSize(24, 24);\n  B.Canvas.Brush.Color := $00C0FF;\n"
        "  B.Canvas.FillRect(Rect(0, 0, 24, 24));\n  B.Canvas.Pen.Color := $800000;\n  B.Canvas.Pen.Width := 2;\n"
        "  B.Canvas.Ellipse(3, 3, 23, 23);\n  P.Draw(176, 4, B);\n"
        "  P.Draw(216, 4, Glyphs.Check1.GetAlphaImage);\n"
        "  B2 := TBitmap.Create;\n  B2.SetSize(60, 64);\n  B2.Transparent := True;\n"
        "  B2.TransparentColor := $FFFFFF;\n  Glyphs.Slider1.DrawSlot(B2.Canvas, 0, 0);\n"
        "  Glyphs.Slider1.DrawHandle(B2.Canvas, 0, 0);\n  P.Draw(250, 0, B2);\n"
        "  P.TextOut(8, 44, 'glyphs and bitmaps drawn by the script');\n"
        "  Glyphs.Speed1.RedrawGlyph(B, 1, Rect(4, 3, 28, 27));\n"
        "  Glyphs.Dir1.PaintButton(Glyphs.Dir1.Button);\n"
        "  Glyphs.List1.Selected[1] := True;\n  Glyphs.List1.DoDrawItem(1);\n  Glyphs.List1.NCPaint;\n"
        "  Result := B.Width;\nend;\n\nbegin\nend.\n"_qs);
    TDCScripter scripter;
    scripter.SetScriptFile(dir.filePath(u"Main.pas"_qs));
    // The form is asked for only after preparation has succeeded; the rest of the test would be
    // pointless without it.
    ASSERT_TRUE(scripter.CheckPrepared());
    auto* form = static_cast<QWidget*>(scripter.Module());
    ASSERT_TRUE(form);
    // Shown and given its pending events before Paint is called, so that the script draws on a
    // form that is already on screen.
    form->show();
    QApplication::processEvents();
    // The result is the width of the script's bitmap, set in the last statement of Paint, so 24
    // means that it ran to its end.
    EXPECT_EQ(scripter.CallProcedure(u"Paint"_qs).AsInteger(), 24);
    EXPECT_TRUE(answers.Asked.empty()) << (answers.Asked.empty() ? "" : answers.Asked[0].Msg.toStdString());
    // Lets repaints caused by the script's drawing happen before the controls are looked at.
    QApplication::processEvents();
    // The script's bitmap shows on the panel and in the speed button.
    auto* panel = form->findChild<TXPExtPanel*>(u"Panel1"_qs);
    auto* speed = form->findChild<TXPSpeedButton*>(u"Speed1"_qs);
    ASSERT_TRUE(panel && speed);
    // The bitmap was drawn at (176, 4), so (178, 6) is its pixel (2, 2), outside the ellipse and
    // still in the fill colour.
    EXPECT_EQ(QColorToColor(panel->grab(QRect(178, 6, 1, 1)).toImage().pixelColor(0, 0)), 0x00C0FFu);
    // Here the bitmap's corner is at (4, 3), in a rectangle of its own 24 x 24 size, so (5, 4) is
    // its unscaled pixel (1, 1).
    EXPECT_EQ(QColorToColor(speed->grab(QRect(5, 4, 1, 1)).toImage().pixelColor(0, 0)), 0x00C0FFu);
    SaveScreenshot(*form, u"script-glyphs"_qs);
}

} // namespace control_glyph_tests
