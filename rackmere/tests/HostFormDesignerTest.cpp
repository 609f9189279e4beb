// The form designer of script forms in the running program: "Design Script Form..." of the
// rack's menu opens a script unit's form file; the palette offers the control libraries'
// pages; a control picked from the palette is placed by a click on the form; the inspector
// edits properties (a caption in the caption editor, a bar's colours in the gradient editor,
// a colour from the colour list, a control's signal link from the fitting links); the page
// control's and the label's verbs and the link manager's "Edit signal links..." run from the
// pop-up menu; Save writes the form file, and the script project's next run loads it and
// reads the properties back. Run in a child process, so that the host's modules are loaded
// by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostFormDesignerSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/edits/XPCapEditDlg.h"
#include "rtl/controls/edits/XPGradientEditor.h"
#include "rtl/dio/Form_SignalLinksEditor.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_form_designer {

constexpr int cDesignerStepTimeout = 30000;

const char* const cUnit = R"(procedure Main;
var text;
begin
  text := Form1.OKButton.Caption + '|' + Form1.XPButton1.Caption + '|' + Form1.Title.Caption + '|' +
    IntToStr(Form1.Bar.ActiveColors.Count) + ' ' + IntToStr(Form1.Bar.ActiveColors[1].Position) + ' ' +
    IntToStr(Form1.Bar.ActiveColors[1].Color) + '|' + Form1.Bar.SignalLink.CompoundSignalName + '|' +
    IntToStr(Form1.Pages.PageCount);
  ShowInfo(text, 'Designed');
end;
)";

const char* const cForm = R"(object Form1: TForm1
  Left = 0
  Top = 0
  Width = 460
  Height = 320
  Caption = 'Designed'
  object OKButton: TWinXPButton
    Left = 16
    Top = 232
    Width = 90
    Height = 40
    Caption = 'OK'
  end
  object Pages: TWinXPPageControl
    Left = 16
    Top = 16
    Width = 220
    Height = 120
    object WinXPTabSheet1: TWinXPTabSheet
      Caption = 'One'
    end
  end
  object Title: TXPLabel
    Left = 16
    Top = 150
    Width = 160
    Height = 20
    Caption = 'Title'
  end
  object Bar: TInstrumentProgressBar
    Left = 280
    Top = 16
    Width = 30
    Height = 200
  end
  object Plate: TInstrumentBackgroundPanel
    Left = 330
    Top = 230
    Width = 120
    Height = 60
    Align = alNone
    ShowCoreName = True
    object Lamp: TInstrumentShape
      Left = 10
      Top = 10
      Width = 40
      Height = 30
      Brush.Color = clYellow
    end
  end
  object Links: TSignalLinkManager
  end
end
)";

// The designed form: the form host's widget that is neither the overlay nor a tile.
QWidget* LiveForm(QWidget& Designer) {
    auto* host = Designer.findChild<QWidget*>(u"FormHost"_qs);
    for (QWidget* child :
         host ? host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget*>())
        if (child->objectName() != u"DesignOverlay"_qs && !child->property("designComponent").isValid())
            return child;
    return nullptr;
}

QWidget* Live(QWidget& Designer, const QString& Name) {
    QWidget* form = LiveForm(Designer);
    return form ? form->findChild<QWidget*>(Name) : nullptr;
}

QString SelectedText(QWidget& Designer) {
    auto* label = Designer.findChild<QLabel*>(u"Label_Selected"_qs);
    return label ? label->text() : QString();
}

// The inspector's row of a property (of an event on the Events page), -1 when it does not
// show it.
int Row(QWidget& Designer, const QString& Property, const QString& Page = u"ObjectInspector"_qs) {
    auto* inspector = Designer.findChild<QTableWidget*>(Page);
    for (int row = 0; inspector && row < inspector->rowCount(); ++row)
        if (inspector->item(row, 0) && inspector->item(row, 0)->text() == Property) return row;
    return -1;
}

QString Value(QWidget& Designer, const QString& Property) {
    auto* inspector = Designer.findChild<QTableWidget*>(u"ObjectInspector"_qs);
    const int row = Row(Designer, Property);
    if (row < 0) return u"<no row>"_qs;
    if (auto* combo = qobject_cast<QComboBox*>(inspector->cellWidget(row, 1))) return combo->currentText();
    return inspector->item(row, 1)->text();
}

QComboBox* ValueList(QWidget& Designer, const QString& Property) {
    auto* inspector = Designer.findChild<QTableWidget*>(u"ObjectInspector"_qs);
    const int row = Row(Designer, Property);
    return row < 0 ? nullptr : qobject_cast<QComboBox*>(inspector->cellWidget(row, 1));
}

QStringList Values(QWidget& Designer, const QString& Property) {
    QComboBox* combo = ValueList(Designer, Property);
    QStringList values;
    for (int i = 0; combo && i < combo->count(); ++i)
        values << combo->itemText(i);
    return values;
}

// Picks a value from the property's list, as a user does, and waits for the inspector to
// show it.
bool Choose(QWidget& Designer, const QString& Property, const QString& Text) {
    QComboBox* combo = ValueList(Designer, Property);
    if (!combo) return false;
    emit combo->textActivated(Text);
    return QTest::qWaitFor([&] { return Value(Designer, Property) == Text; }, cDesignerStepTimeout);
}

void Click(QWidget& Designer, const QString& Component) {
    QWidget* widget = Live(Designer, Component);
    ASSERT_TRUE(widget) << Component.toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(SelectedText(Designer).startsWith(Component + u':')) << SelectedText(Designer).toStdString();
}

// Picks the verb from the pop-up menu of the component's control.
void RunVerb(QWidget& Designer, const QString& Component, const QString& Verb) {
    QWidget* widget = Live(Designer, Component);
    ASSERT_TRUE(widget) << Component.toStdString();
    ChooseVerb(*widget, Verb, cDesignerStepTimeout);
}

} // namespace host_form_designer

using namespace host_form_designer;

TEST(HostFormDesignerChild, DISABLED_AFormIsDesignedSavedAndRunFromItsFile) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("designer"));
    testing_support::WriteFile(dir + QStringLiteral("/Panel.pas"), cUnit);
    const QString formFile = dir + QStringLiteral("/Panel.dfm");
    testing_support::WriteFile(formFile, cForm);
    const QString project =
        host_driver::WriteScriptProject(dir + QStringLiteral("/Designed.PrjScr"), {u"Panel.pas"_qs});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    // The user picks the form file in the open dialog.
    QString asked;
    testing_support::TWhenWindowShows pickFile(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& dialog = static_cast<QFileDialog&>(Window);
            asked = dialog.windowTitle() + u": "_qs + dialog.nameFilters().join(u";;"_qs);
            dialog.selectFile(formFile);
            static_cast<QDialog&>(dialog).accept();
        });
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    QStringList entries;
    ASSERT_TRUE(host_panels::ChooseFromRackMenu(QStringLiteral("Design Script Form..."), &entries))
        << entries.join(u'|').toStdString();
    EXPECT_EQ(asked.toStdString(), "Open Script Form: Script forms (*.dfm *.DFM)");
    QWidget* designer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (designer = Designer()) != nullptr; }, cDesignerStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(designer->windowTitle().endsWith(u"Panel.dfm"_qs)) << designer->windowTitle().toStdString();
    auto* inspector = designer->findChild<QTableWidget*>(u"ObjectInspector"_qs);
    ASSERT_TRUE(inspector);

    // A plate placed where its form file says shows in the designer without its own captions,
    // and the shape on it paints itself rather than into the plate.
    QWidget* plate = Live(*designer, u"Plate"_qs);
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->geometry(), QRect(330, 230, 120, 60));
    QStringList shown;
    for (const QWidget* child : plate->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible()) shown << child->objectName();
    EXPECT_EQ(shown, QStringList{u"Lamp"_qs});
    QWidget* lamp = Live(*designer, u"Lamp"_qs);
    ASSERT_TRUE(lamp);
    const QColor lit = lamp->grab().toImage().pixelColor(20, 15);
    EXPECT_TRUE(lit.red() > 200 && lit.green() > 200 && lit.blue() < 80) << lit.name().toStdString();
    SaveScreenshot(*LiveForm(*designer), QStringLiteral("form-designer-instrument-plate"));

    // The palette: the themed library's page with its classes in order, then the instruments'.
    auto* palette = designer->findChild<QTreeWidget*>(u"Palette"_qs);
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->topLevelItemCount(), 2);
    EXPECT_EQ(palette->topLevelItem(0)->text(0), u"Varnox Standard"_qs);
    EXPECT_EQ(palette->topLevelItem(0)->childCount(), 27);
    EXPECT_EQ(palette->topLevelItem(0)->child(3)->text(0), u"TXPButton"_qs);
    EXPECT_EQ(palette->topLevelItem(1)->text(0), u"Instrument Controls"_qs);
    EXPECT_EQ(palette->topLevelItem(1)->childCount(), 25);

    // A button picked from the palette and placed by a click on the form, snapped to the grid.
    palette->setCurrentItem(palette->topLevelItem(0)->child(3));
    ASSERT_TRUE(LiveForm(*designer));
    QTest::mouseClick(LiveForm(*designer), Qt::LeftButton, {}, QPoint(131, 245));
    QWidget* placed = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (placed = Live(*designer, u"XPButton1"_qs)) != nullptr; },
                                cDesignerStepTimeout))
        << "placed";
    EXPECT_EQ(SelectedText(*designer), u"XPButton1: TXPButton"_qs);
    EXPECT_EQ(placed->pos(), QPoint(128, 240));
    // Its caption typed into the inspector.
    ASSERT_GE(Row(*designer, u"Caption"_qs), 0);
    inspector->item(Row(*designer, u"Caption"_qs), 1)->setText(u"Apply"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Value(*designer, u"Caption"_qs) == u"Apply"_qs; },
                                cDesignerStepTimeout));

    // The themed button's caption in the caption editor: two lines, counted as they are typed.
    Click(*designer, u"OKButton"_qs);
    QString lineCount;
    // The first opening is typed into and confirmed, the second (below) cancelled.
    bool typed = false;
    testing_support::TWhenWindowShows typeCaption(
        [&typed](QWidget& Window) { return !typed && Window.objectName() == u"XPCaptionEditForm"_qs; },
        [&](QWidget& Window) {
            auto* memo = Window.findChild<QPlainTextEdit*>(u"Memo"_qs);
            memo->selectAll();
            QTest::keyClicks(memo, u"Start"_qs);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, u"now"_qs);
            lineCount = Window.findChild<QLabel*>(u"LineCount"_qs)->text();
            SaveScreenshot(Window, QStringLiteral("form-designer-caption-editor"));
            typed = true;
            Window.findChild<QPushButton*>(u"OKButton"_qs)->click();
        });
    auto* captionButton = inspector->findChild<QToolButton*>(u"Edit_Caption"_qs);
    ASSERT_TRUE(captionButton) << "the multi-line caption editor's button";
    EXPECT_EQ(captionButton->toolTip(), u"TMultilineCaptionProperty"_qs);
    captionButton->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return typeCaption.Shown == 1 && Value(*designer, u"Caption"_qs) != u"OK"_qs; },
                        cDesignerStepTimeout));
    EXPECT_EQ(lineCount, u"2 line(s)"_qs);
    EXPECT_EQ(Value(*designer, u"Caption"_qs), u"Start\nnow"_qs);
    // Escape in the memo cancels: three lines typed and counted, the caption kept.
    QString cancelledCount;
    testing_support::TWhenWindowShows cancelCaption(
        [&typed](QWidget& Window) { return typed && Window.objectName() == u"XPCaptionEditForm"_qs; },
        [&](QWidget& Window) {
            auto* memo = Window.findChild<QPlainTextEdit*>(u"Memo"_qs);
            memo->selectAll();
            QTest::keyClicks(memo, u"a"_qs);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, u"b"_qs);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, u"c"_qs);
            cancelledCount = Window.findChild<QLabel*>(u"LineCount"_qs)->text();
            QTest::keyClick(memo, Qt::Key_Escape);
        });
    // The inspector made its rows again for the new caption: its button is found anew.
    captionButton = inspector->findChild<QToolButton*>(u"Edit_Caption"_qs);
    ASSERT_TRUE(captionButton);
    captionButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelCaption.Shown == 1 && !QApplication::activeModalWidget(); },
                                cDesignerStepTimeout));
    EXPECT_EQ(cancelledCount, u"3 line(s)"_qs);
    EXPECT_EQ(Value(*designer, u"Caption"_qs), u"Start\nnow"_qs) << "Escape leaves the caption as it was";

    // The bar's active colours in the gradient editor: a stop added at 25 by a click on the
    // strip under the sample, recoloured from the colour menu, then by a click on its colour
    // through the host's colour dialog (answered here).
    Click(*designer, u"Bar"_qs);
    int handles = 0;
    testing_support::TWhenWindowShows editGradient(
        [](QWidget& Window) { return Window.windowTitle() == u"Gradient Editor"_qs; },
        [&](QWidget& Window) {
            auto& dialog = static_cast<TGradientEditorForm&>(Window);
            handles = int(dialog.Handles().size());
            auto* strip = Window.findChild<QWidget*>(u"Area_Hint"_qs);
            QTest::mouseClick(strip, Qt::LeftButton, {},
                              QPoint(GradientPositionToX(25, 24, 406) + 6 - strip->x(), 8));
            auto* button = Window.findChild<QPushButton*>(u"Button_Color"_qs);
            QTest::mouseClick(button, Qt::LeftButton);
            QAction* navy = nullptr;
            for (QAction* item : dialog.Popup_Colors->actions())
                if (item->text() == u"Navy"_qs) navy = item;
            ASSERT_TRUE(navy) << "the colour menu names the standard colours";
            navy->trigger();
            dialog.Popup_Colors->hide();
            EXPECT_EQ(dialog.SelectedHandle()->StopColor, TColor(0x800000));
            QString asked;
            const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
                asked = Request.Caption + u' ' + Request.Text;
                Request.Text = u"255"_qs;
                return int32_t(mrOk);
            });
            QTest::mouseClick(Window.findChild<QWidget*>(u"Area_Color"_qs), Qt::LeftButton);
            SetDialogHook(previous);
            EXPECT_EQ(asked, u"Color 8388608"_qs) << "the host's colour dialog, on the stop's colour";
            SaveScreenshot(dialog, QStringLiteral("form-designer-gradient-editor"));
            Window.findChild<QPushButton*>(u"Button_OK"_qs)->click();
        });
    auto* gradientButton = inspector->findChild<QToolButton*>(u"Edit_ActiveColors"_qs);
    ASSERT_TRUE(gradientButton) << "the gradient editor's button";
    EXPECT_EQ(gradientButton->toolTip(), u"TXPGradientProperty"_qs);
    gradientButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editGradient.Shown == 1 && !QApplication::activeModalWidget(); },
                                cDesignerStepTimeout));
    EXPECT_EQ(handles, 3) << "the bar's own three stops";
    // A colour of the colour editor's own names, kept as its number: the form's own.
    QTest::mouseClick(LiveForm(*designer), Qt::LeftButton, {}, QPoint(400, 200));
    EXPECT_EQ(SelectedText(*designer), u"Form1: TForm"_qs);
    EXPECT_TRUE(Values(*designer, u"Color"_qs).contains(u"clMSMoneyGreen"_qs));
    emit ValueList(*designer, u"Color"_qs)->textActivated(u"clMSMoneyGreen"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Value(*designer, u"Color"_qs) == u"clMSMoneyGreen"_qs; },
                                cDesignerStepTimeout))
        << Value(*designer, u"Color"_qs).toStdString();

    // A value the control refuses is named and changes nothing.
    Click(*designer, u"Bar"_qs);
    // The bar's colours and scheme are the gradient editor's, not rows of their own.
    for (const QString& hidden :
         {u"BarColor"_qs, u"BarMiddleColor"_qs, u"BarEndColor"_qs, u"BarInactiveColor"_qs, u"ColorScheme"_qs})
        EXPECT_LT(Row(*designer, hidden), 0) << hidden.toStdString();
    inspector->item(Row(*designer, u"Max"_qs), 1)->setText(u"'many'"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Shown.size() == 1; }, cDesignerStepTimeout));
    EXPECT_NE(Value(*designer, u"Max"_qs), u"'many'"_qs);
    EXPECT_TRUE(dialogs.Shown.join(u'\n').contains(u"Max"_qs)) << dialogs.Shown.join(u'\n').toStdString();
    // A name the form file could not hold is refused.
    inspector->item(Row(*designer, u"Name"_qs), 1)->setText(u"two words"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Shown.size() == 2; }, cDesignerStepTimeout));
    EXPECT_TRUE(dialogs.Shown.back().contains(u"\"two words\" is not a valid component name."_qs))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(SelectedText(*designer).startsWith(u"Bar:"_qs));
    dialogs.Shown.clear();

    // The component editors' verbs: a new page, a label preset.
    RunVerb(*designer, u"Pages"_qs, u"New Page"_qs);
    ASSERT_TRUE(Live(*designer, u"WinXPTabSheet2"_qs));
    EXPECT_TRUE(Live(*designer, u"WinXPTabSheet2"_qs)->isVisible()) << "the new page is the active one";
    RunVerb(*designer, u"Title"_qs, u"Choose preset: URL label"_qs);
    Click(*designer, u"Title"_qs);
    EXPECT_EQ(Value(*designer, u"LinkStyle"_qs), u"xlsNavigateInNewWindow"_qs);

    // The link manager's verb opens the links editor; the design's signals (no FPGA project
    // here, so the test gives them) become links, which the bar's SignalLink offers.
    QWidget* tile = designer->findChild<QWidget*>(u"Tile_Links"_qs);
    ASSERT_TRUE(tile) << "the link manager's tile on the form";
    ChooseVerb(*tile, u"Edit signal links..."_qs, cDesignerStepTimeout);
    QWidget* links = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (links = TopLevel(u"SignalLinksEditorForm"_qs)) != nullptr; },
                                cDesignerStepTimeout))
        << "the links editor";
    EXPECT_TRUE(links->windowTitle().startsWith(u"Editing "_qs)) << links->windowTitle().toStdString();
    TDesignInstruments instruments;
    instruments.push_back(
        DesignInstrumentFromText(u"U1"_qs, u"ID=1|Output0Name=LEDS[7..0]|Input0Name=KEYS[3..0]"_qs));
    static_cast<TSignalLinksEditorForm*>(links)->SetDesignInstruments(std::move(instruments));
    auto* copyAll = links->findChild<QAction*>(u"actCopyAll"_qs);
    ASSERT_TRUE(copyAll);
    copyAll->trigger();
    links->resize(560, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(links));
    SaveScreenshot(*links, QStringLiteral("form-designer-signal-links"));
    Click(*designer, u"Bar"_qs);
    QStringList offered = Values(*designer, u"SignalLink"_qs);
    offered.removeAll(QString()); // no link yet
    ASSERT_EQ(offered.size(), 1) << offered.join(u',').toStdString();
    QObject* link = LiveForm(*designer)->findChild<QObject*>(offered.front());
    const QString structure = link ? link->property("CompoundSignalName").toString() : QString();
    EXPECT_TRUE(structure.startsWith(u"U1:"_qs)) << structure.toStdString();
    EXPECT_TRUE(Choose(*designer, u"SignalLink"_qs, offered.front()));

    designer->resize(1040, 560);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
    SaveScreenshot(*designer, QStringLiteral("form-designer"));

    // Saved: the form file read back, and the script project's run loads it.
    EXPECT_TRUE(designer->windowTitle().endsWith(u" *"_qs));
    designer->findChild<QAction*>(u"actSave"_qs)->trigger();
    EXPECT_FALSE(designer->windowTitle().endsWith(u" *"_qs));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(formFile));
    EXPECT_TRUE(saved.contains(u"object XPButton1: TXPButton"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"Caption = 'Start'#10'now'"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"Color = 11782062"_qs)) << saved.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Panel>Main"));
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(),
              "Designed: Start\nnow|Apply|Title|4 25 255|" + structure.toStdString() + "|2")
        << saved.toStdString();

    // The unit names its form: its designer is the one open. A damaged form file is named in
    // the box, and no designer opens on it.
    host.Send("Quillrun:DesignForm", u"FileName="_qs + dir + u"/Panel.pas"_qs);
    EXPECT_EQ(Designer(), designer);
    const QString damaged = dir + QStringLiteral("/Damaged.dfm");
    testing_support::WriteFile(damaged, "object Form2: TForm2\n  Caption = 'open\n");
    dialogs.Shown.clear();
    host.Send("Quillrun:DesignForm", u"FileName="_qs + damaged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, cDesignerStepTimeout));
    EXPECT_TRUE(dialogs.Shown.join(u'|').contains(damaged)) << dialogs.Shown.join(u'|').toStdString();
    int designers = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        designers += window->objectName() == u"ScriptFormDesigner"_qs && window->isVisible();
    EXPECT_EQ(designers, 1);
    dialogs.Shown.clear();

    // The unit's pop-up menu in the Projects panel opens its form again once it is closed.
    designer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Designer() == nullptr; }, cDesignerStepTimeout));
    QTreeView* grid = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == u"MainGrid"_qs && widget->isVisible())
            grid = qobject_cast<QTreeView*>(widget);
    ASSERT_TRUE(grid) << "the Projects panel";
    grid->expandAll();
    const QModelIndexList units = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                                       u"Panel.pas"_qs, 1, Qt::MatchRecursive);
    ASSERT_EQ(units.size(), 1);
    QString menuEntries;
    testing_support::TWhenWindowShows choose(
        [](QWidget& Window) { return qobject_cast<QMenu*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& menu = static_cast<QMenu&>(Window);
            for (QAction* action : menu.actions())
                menuEntries += action->text() + u'|';
            for (QAction* action : menu.actions())
                if (action->text() == u"Design Form..."_qs) {
                    menu.setActiveAction(action);
                    QTest::keyClick(&menu, Qt::Key_Return);
                    return;
                }
            menu.close();
        });
    emit grid->customContextMenuRequested(grid->visualRect(units.front()).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Designer() != nullptr; }, cDesignerStepTimeout))
        << menuEntries.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    // The designer stays open: the program's end closes it with the scripting module.
}

TEST(HostFormDesignerRun, RackmereDesignsAScriptFormAndRunsItsSavedFile) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFormDesignerChild.DISABLED_AFormIsDesignedSavedAndRunFromItsFile"), QString());
}

namespace host_form_designer {

const char* const cEventsUnit = R"(procedure Pressed(Sender);
begin
  ShowInfo('Pressed by ' + Sender.Name, 'Events');
end;

procedure Gone(Sender);
begin
  ShowInfo('Gone by ' + Sender.Name, 'Events');
end;
)";

const char* const cEventsForm = R"(object EventsForm: TEventsForm
  Left = 100
  Top = 100
  Width = 360
  Height = 160
  Caption = 'Event links'
  object GoButton: TXPButton
    Left = 16
    Top = 16
    Width = 90
    Height = 30
    Caption = 'Go'
  end
  object OtherButton: TXPButton
    Left = 120
    Top = 16
    Width = 90
    Height = 30
    Caption = 'Other'
    OnClick = Gone
  end
  object ThirdButton: TXPButton
    Left = 224
    Top = 16
    Width = 90
    Height = 30
    Caption = 'Third'
  end
end
)";

QString Handler(QWidget& Designer, const QString& Event) {
    auto* events = Designer.findChild<QTableWidget*>(u"EventInspector"_qs);
    const int row = Row(Designer, Event, u"EventInspector"_qs);
    return row < 0 ? u"<no row>"_qs : events->item(row, 1)->text();
}

// Types the handler into the event's row of the Events page, as a user does, and waits for
// the page to show what the designer made of it.
void TypeHandler(QWidget& Designer, const QString& Event, const QString& Text, const QString& Shown) {
    auto* events = Designer.findChild<QTableWidget*>(u"EventInspector"_qs);
    const int row = Row(Designer, Event, u"EventInspector"_qs);
    ASSERT_GE(row, 0) << Event.toStdString();
    events->item(row, 1)->setText(Text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Handler(Designer, Event) == Shown; }, cDesignerStepTimeout))
        << Handler(Designer, Event).toStdString();
}

} // namespace host_form_designer

TEST(HostFormDesignerChild, DISABLED_TheEventsPageLinksRenamesAndDropsHandlersThatTheRunCalls) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("designer-events"));
    const QString unit = dir + QStringLiteral("/Events.pas");
    testing_support::WriteFile(unit, cEventsUnit);
    const QString formFile = dir + QStringLiteral("/Events.dfm");
    testing_support::WriteFile(formFile, cEventsForm);
    const QString project =
        host_driver::WriteScriptProject(dir + QStringLiteral("/Linked.PrjScr"), {u"Events.pas"_qs});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    host.Send("Quillrun:DesignForm", u"FileName="_qs + formFile);
    QWidget* designer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (designer = Designer()) != nullptr; }, cDesignerStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_TRUE(designer->findChild<QTableWidget*>(u"EventInspector"_qs));
    auto* pages = designer->findChild<QTabWidget*>(u"InspectorPages"_qs);
    ASSERT_TRUE(pages);
    pages->setCurrentIndex(1);

    // The form file's link shows on its button; the events are the button's own, not its
    // properties.
    Click(*designer, u"OtherButton"_qs);
    EXPECT_EQ(Handler(*designer, u"OnClick"_qs), u"Gone"_qs);
    EXPECT_LT(Row(*designer, u"OnClick"_qs), 0) << "an event is no row of the Properties page";
    // A handler typed for one button, and the same handler for another: both link to it.
    Click(*designer, u"GoButton"_qs);
    EXPECT_EQ(Handler(*designer, u"OnClick"_qs), QString());
    TypeHandler(*designer, u"OnClick"_qs, u"Pressed"_qs, u"Pressed"_qs);
    Click(*designer, u"ThirdButton"_qs);
    TypeHandler(*designer, u"OnClick"_qs, u" Pressed "_qs, u"Pressed"_qs);
    // A name no routine could have is refused and changes nothing.
    TypeHandler(*designer, u"OnClick"_qs, u"two words"_qs, u"Pressed"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, cDesignerStepTimeout));
    EXPECT_EQ(dialogs.Shown.join(u'|'), u"Error: \"two words\" is not a valid handler name."_qs);
    dialogs.Shown.clear();

    // Renaming the handler of the selected event renames it wherever it is linked.
    auto* events = designer->findChild<QTableWidget*>(u"EventInspector"_qs);
    events->setCurrentCell(Row(*designer, u"OnClick"_qs, u"EventInspector"_qs), 1);
    QString asked;
    testing_support::TWhenWindowShows rename(
        [](QWidget& Window) { return qobject_cast<QInputDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& dialog = static_cast<QInputDialog&>(Window);
            asked =
                dialog.windowTitle() + u": "_qs + dialog.labelText() + u" ["_qs + dialog.textValue() + u']';
            dialog.setTextValue(u"Clicked"_qs);
            dialog.accept();
        });
    designer->findChild<QAction*>(u"actRenameHandler"_qs)->trigger();
    EXPECT_EQ(rename.Shown, 1);
    EXPECT_EQ(
        asked,
        u"Rename Handler: New name of the handler Pressed (every event linked to it follows): [Pressed]"_qs);
    EXPECT_EQ(Handler(*designer, u"OnClick"_qs), u"Clicked"_qs);
    Click(*designer, u"GoButton"_qs);
    EXPECT_EQ(Handler(*designer, u"OnClick"_qs), u"Clicked"_qs);

    // The unit now declares Clicked and no longer Gone: the stale link goes, the others stay.
    testing_support::WriteFile(unit,
                               "procedure Clicked(Sender);\nbegin\n  ShowInfo('Clicked by ' + Sender.Name, "
                               "'Events');\nend;\n");
    designer->findChild<QAction*>(u"actRemoveStaleLinks"_qs)->trigger();
    EXPECT_EQ(dialogs.Shown.join(u'|'),
              u"Information: These event links named handlers that \""_qs + unit +
                  u"\" does not declare and were removed:\nOtherButton.OnClick (Gone)"_qs);
    dialogs.Shown.clear();
    Click(*designer, u"OtherButton"_qs);
    EXPECT_EQ(Handler(*designer, u"OnClick"_qs), QString());
    designer->findChild<QAction*>(u"actRemoveStaleLinks"_qs)->trigger();
    EXPECT_EQ(dialogs.Shown.join(u'|'),
              u"Information: Every event of the form is linked to a routine of \""_qs + unit + u"\"."_qs);
    dialogs.Shown.clear();
    Click(*designer, u"GoButton"_qs);
    events->setCurrentCell(Row(*designer, u"OnClick"_qs, u"EventInspector"_qs), 1);
    designer->resize(1040, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
    SaveScreenshot(*designer, QStringLiteral("form-designer-events"));

    // Saved, the links are the form file's event properties, and the run calls them.
    designer->findChild<QAction*>(u"actSave"_qs)->trigger();
    const QString saved = QString::fromUtf8(testing_support::ReadFile(formFile));
    EXPECT_EQ(saved.count(u"OnClick = Clicked"_qs), 2) << saved.toStdString();
    EXPECT_FALSE(saved.contains(u"Gone"_qs)) << saved.toStdString();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Events>"));
    QWidget* form = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == u"Event links"_qs) form = window;
            return form != nullptr;
        },
        cDesignerStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    for (const char* button : {"GoButton", "OtherButton", "ThirdButton"}) {
        auto* control = form->findChild<QWidget*>(QLatin1String(button));
        ASSERT_TRUE(control) << button;
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(10, 10));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Shown.size() >= 2; }, cDesignerStepTimeout));
    EXPECT_EQ(dialogs.Shown.join(u'|'), u"Events: Clicked by GoButton|Events: Clicked by ThirdButton"_qs);
    form->close();
}

TEST(HostFormDesignerRun, TheEventsPageLinksRenamesAndDropsHandlersThatTheRunCalls) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFormDesignerChild.DISABLED_TheEventsPageLinksRenamesAndDropsHandlersThatTheRunCalls"),
        QString());
}
