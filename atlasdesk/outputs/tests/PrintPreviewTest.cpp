// The print preview on the offscreen platform: zoom steps and fixed zooms, fit pages over
// tiled printouts, the page edit, the right button's 250 ms rule, the export of the pages
// as pictures, and a screenshot with the overlays on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include "atlasdesk/outputs/Form_PrintPreview.h"
#include "atlasdesk/outputs/tests/PrintingTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Opens the print preview on a document with a chosen number of pages, drives it with keys, menu
// actions and right-button events, and checks page geometry, edits, scrolling, exported files and
// pixels. Open rebuilds the pages and shows the form before a test touches it. Keys go through
// Qt's event delivery, while mouse events are handed straight to the form's handlers. The screen
// resolution, the overlay toggles and the dialog hook live outside the form, so a test that
// changes the toggles or the hook puts them back.
class PrintPreview : public printing_testing::PrintedPages {
protected:
    // The preview of the sheets with Pages pages, shown at its design size.
    std::unique_ptr<TPrintPreviewForm> Open(int32_t Count) {
        // Old parameters are cleared first so that a single "Pages" value is present when
        // BuildPages reads them.
        Sheets->GetParameters()->FreeAndClear();
        Sheets->AddParameter("Pages", QStringLiteral("Pages=%1").arg(Count));
        Sheets->DocumentPath = File("Sheets/Main.SchDoc");
        Sheets->BuildPages();
        EXPECT_EQ(Sheets->PageCount(), Count);
        // A fixed resolution, set before the form exists, makes the pixel widths the same on any
        // machine.
        TPrintPreviewForm::ScreenDpi = 96;
        auto form = std::make_unique<TPrintPreviewForm>(*Sheets);
        form->resize(912, 622);
        form->show();
        // Lets the pending show and layout events run, since tests read the view's size straight
        // away.
        QApplication::processEvents();
        return form;
    }
    void Key(QWidget* Control, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers);
        // Delivered synchronously, so the key's effect can be checked on the next line.
        QApplication::sendEvent(Control, &press);
    }
    void Mouse(TPrintPreviewForm& Form, QEvent::Type Type, const QPoint& At) {
        // Follows Qt's convention: a move has no button of its own but reports the right one as
        // held, and a release reports none still held.
        QMouseEvent event(Type, At, Form.MainView->mapToGlobal(At),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton,
                          Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton,
                          Qt::NoModifier);
        if (Type == QEvent::MouseButtonPress) Form.ViewMouseDown(Form.MainView, &event);
        if (Type == QEvent::MouseMove) Form.ViewMouseMove(Form.MainView, &event);
        if (Type == QEvent::MouseButtonRelease) Form.ViewMouseUp(Form.MainView, &event);
    }
};

} // namespace

TEST_F(PrintPreview, ZoomStepsAndFixedZooms) {
    auto form = Open(3);
    EXPECT_EQ(form->windowTitle(), "Preview Sheets of [Main.SchDoc]");
    EXPECT_EQ(form->ThumbnailView->PageCount(), 3);
    EXPECT_EQ(form->Edit_PreviewPage->text(), "1/3");
    const TEnhancedPrinter& printer = *Group->Printer();
    // The width of a page at 100 percent: printer dots over dots per inch gives inches, times 96
    // gives pixels. A page of 4960 dots at 600 per inch is 794 pixels wide, so 50 percent is 397
    // and 10 percent is 79.
    const int32_t full = int32_t(std::lround(double(printer.PhysicalWidth) / printer.LogPixelsX * 96));
    struct TStep {
        const char* Item;
        int32_t Percent;
    };
    for (const TStep& step : {TStep{"MenuItem_ZoomSub500", 500}, TStep{"MenuItem_ZoomSub100", 100},
                              TStep{"MenuItem_ZoomSub50", 50}, TStep{"MenuItem_ZoomSub10", 10}}) {
        form->findChild<QAction*>(QLatin1String(step.Item))->trigger();
        EXPECT_EQ(form->PageWidth(), int32_t(std::lround(step.Percent / 100.0 * full))) << step.Item;
        EXPECT_EQ(form->Edit_PreviewPercentage->text(), QString::number(step.Percent)) << step.Item;
    }
    const int32_t before = form->PageWidth();
    Key(form->MainView, Qt::Key_PageUp);
    EXPECT_EQ(form->PageWidth(), int32_t(std::lround(before * 1.5)));
    Key(form->MainView, Qt::Key_PageDown);
    // Page Up multiplies by 1.5 and Page Down undoes it, but both round to whole pixels, so one
    // pixel of difference is allowed.
    EXPECT_NEAR(form->PageWidth(), before, 1);
    form->Edit_PreviewPercentage->setText(QStringLiteral("200"));
    Key(form->Edit_PreviewPercentage, Qt::Key_Return);
    EXPECT_EQ(form->PageWidth(), 2 * full);
    Key(form->MainView, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(form->PageWidth(), form->MainView->width() - 45) << "Page Width";
    // Zero is taken as it is and not raised to a smallest zoom.
    form->SetZoomPercent(0);
    EXPECT_EQ(form->PageWidth(), 0) << "zero-width pages";
}

TEST_F(PrintPreview, FitPagesLaysTiledPrintoutsOutInRowsThatFit) {
    auto form = Open(6);
    // One printout of two columns and three rows.
    Sheets->PageLayout->DocumentCount = 1;
    // Positions 24 and 28 of the entry hold the columns and the rows; two by three accounts for
    // all six pages opened above.
    Sheets->PageLayout->Entries[0].SetInt32(24, 2);
    Sheets->PageLayout->Entries[0].SetInt32(28, 3);
    // The layout was changed behind the form's back, so the pages have to be rebuilt before they
    // are fitted.
    form->RebuildPages();
    form->ZoomFitPages();
    const TPagePreviewPanel& view = *form->MainView;
    const int32_t w = view.Page(0)->Width;
    const int32_t h = view.Page(0)->Height;
    // Tiles of one printout lie 7 pixels apart and the rows start at 15. With pages of 100 by 140,
    // page 1 is 107 to the right of page 0, page 2 has its top at 162 and page 5 at 309.
    EXPECT_EQ(view.Page(1)->Left, view.Page(0)->Left + w + 7);
    EXPECT_EQ(view.Page(1)->Top, view.Page(0)->Top);
    EXPECT_EQ(view.Page(2)->Left, 15);
    EXPECT_EQ(view.Page(2)->Top, 15 + h + 7);
    EXPECT_EQ(view.Page(5)->Top, 15 + 2 * (h + 7));
    EXPECT_GT(view.height(), 3 * (h + 15) + 15) << "all three rows fit";
    // Bounds the fit from above: a page 5 pixels wider, plus 18 pixels of slack, must need at
    // least the view's height. For pages of 100 by 140 the view's height would lie from 481 to
    // 519.
    EXPECT_LE(view.height(), 3 * (int32_t(std::lround((w + 5) * double(h) / w)) + 15) + 15 + 3 * 6)
        << "the largest that fits";
}

TEST_F(PrintPreview, ThePageEditGoesToTheNumberItStartsWith) {
    auto form = Open(30);
    struct TCase {
        const char* Text;
        int32_t Page;
    };
    // The cases share one form and their order matters. "12/30" goes to index 11, "abc" and "0"
    // leave it there, and "30" goes to index 29, as indexes count from zero.
    for (const TCase& c : {TCase{"12/30", 11}, TCase{"abc", 11}, TCase{"0", 11}, TCase{"30", 29}}) {
        form->Edit_PreviewPage->setText(QLatin1String(c.Text));
        Key(form->Edit_PreviewPage, Qt::Key_Return);
        EXPECT_EQ(form->CurrentPage, c.Page) << c.Text;
    }
    EXPECT_EQ(form->Edit_PreviewPage->text(), "30/30");
    form->Edit_PreviewPage->setText(QStringLiteral("31"));
    Key(form->Edit_PreviewPage, Qt::Key_Return);
    EXPECT_EQ(form->CurrentPage, 29) << "no page 31";
}

TEST_F(PrintPreview, AQuickRightClickOpensTheMenuAndAHeldOnePans) {
    auto form = Open(2);
    // Enlarged so that the page is wider than the view; without a horizontal scroll range the
    // panning below could not show.
    form->SetZoomPercent(300);
    int menus = 0;
    form->MenuPopupHook = [&](QMenu& Menu) {
        EXPECT_EQ(&Menu, form->PopupMenu);
        ++menus;
    };
    Mouse(*form, QEvent::MouseButtonPress, {100, 100});
    Mouse(*form, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_EQ(menus, 1) << "within 250 ms without moving";

    Mouse(*form, QEvent::MouseButtonPress, {100, 100});
    // Sleeps past the 250 ms limit, so the release opens no menu although the mouse has not moved.
    QThread::msleep(300);
    Mouse(*form, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_EQ(menus, 1) << "held longer than 250 ms";

    const int32_t x = form->MainView->HorzScrollBar->value();
    Mouse(*form, QEvent::MouseButtonPress, {200, 200});
    Mouse(*form, QEvent::MouseMove, {150, 200});
    // State 1 means pressed and still undecided, 2 means panning and 0 means no button down.
    EXPECT_EQ(form->RightState, 1) << "a purely horizontal drag waits for 250 ms";
    QThread::msleep(300);
    Mouse(*form, QEvent::MouseMove, {140, 200});
    Mouse(*form, QEvent::MouseMove, {100, 200});
    EXPECT_EQ(form->RightState, 2);
    // Dragging left, from 200 to 100, pulls the page along and so raises the scroll bar's value.
    EXPECT_GT(form->MainView->HorzScrollBar->value(), x) << "panned right";
    Mouse(*form, QEvent::MouseButtonRelease, {100, 200});
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(form->RightState, 0);
}

TEST_F(PrintPreview, TheExportSavesOnePageUnnumberedAndManyNumbered) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("pictures"));
    std::vector<TDialogRequest> asked;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        // The request is copied before the folder is filled in, so asked keeps it as it arrived.
        // Writing to Msg is how the hook answers the folder dialog.
        asked.push_back(Request);
        if (Request.Caption == QLatin1String("Choose folder for metafiles")) Request.Msg = folder;
        return int32_t(mrOk);
    });
    {
        auto form = Open(1);
        Key(form->MainView, Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Main.svg")));
        // Two dialogs are expected: the choice of folder, then the message that reports the
        // result.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].Msg, "Saved  Metafile for Main.SchDoc\r\rTo : " + folder + u'/');
    }
    asked.clear();
    {
        auto form = Open(3);
        form->findChild<QAction*>(QStringLiteral("MenuItem_Export"))->trigger();
        // The numbers count from zero and follow the document's base name, so three pages of
        // Main.SchDoc give Main0 to Main2.
        for (const char* name : {"Main0.svg", "Main1.svg", "Main2.svg"})
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(name))) << name;
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_TRUE(asked[1].Msg.startsWith(QLatin1String("Saved 3 Metafiles for Main.SchDoc")))
            << asked[1].Msg.toStdString();
    }
    // The hook refers to this test's local variables, so it has to be replaced before they go out
    // of scope.
    SetDialogHook(previous);
}

TEST_F(PrintPreview, TheWindowShowsThePagesWithTheirOverlays) {
    auto form = Open(3);
    // Ctrl+N and Ctrl+G flip their overlays, so the checks below rely on both being off at the
    // start.
    Key(form->MainView, Qt::Key_N, Qt::ControlModifier);
    Key(form->MainView, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(PreviewToggles().ShowPageNumbers);
    EXPECT_TRUE(form->MenuItem_ShowGrid->isChecked());
    form->GoToPage(1);
    form->ZoomFitPages();
    QApplication::processEvents();
    const QImage shot = SaveScreenshot(*form, QStringLiteral("print-preview"));
    EXPECT_EQ(form->Edit_PreviewPage->text(), "2/3");
    EXPECT_TRUE(form->Panel_Status->text().startsWith(QLatin1String("Page - A4 (")))
        << form->Panel_Status->text().toStdString();
    // The current page's red frame and a white page in the main view.
    const QPoint origin = form->MainView->mapTo(form.get(), QPoint(0, 0));
    const TPagePreview& current = *form->MainView->Page(1);
    // Page positions are in the scrolled content's coordinates; taking off the scroll offset and
    // adding the view's origin gives a point in the form's picture. One pixel left of the page, at
    // half its height, lies on the frame.
    const QPoint frame =
        origin + QPoint(current.Left - 1, current.Top + current.Height / 2) - form->MainView->ScrollOffset();
    EXPECT_EQ(shot.pixelColor(frame), QColor(Qt::red));
    const QPoint inside =
        origin + QPoint(current.Left + 3, current.Top + current.Height - 8) - form->MainView->ScrollOffset();
    EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::white));
    // The toggles outlast the form, so they are reset for the tests that follow.
    PreviewToggles() = {};
}
