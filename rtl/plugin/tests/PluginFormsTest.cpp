/*
 * Drives panels, an editor and dialogs through Qt focus, key and help events, then reads back what
 * they asked of the host. The fixture installs a fake client that records processes, forwarded
 * keys and timers, so a delay passes only when a test advances it. Help lookups start from
 * Pins.chm in a temporary folder: a test writes the .id table beside it first, triggers help and
 * compares the address or pop-up that results. The last two tests form a pair, because a modal run
 * in test mode ends its process and therefore needs a child process.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/Registry.h"
#include "platform/WindowManager.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPThemeForm.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/plugin/forms/RT_PluginUI.h"
#include "rtl/plugin/tests/PluginFormsFakes.h"
#include "testing/TestSupport.h"

namespace {

// Gives each test a fresh client and help folder. The client and the help file name are
// process-wide settings, so TearDown clears both while the members behind them still exist.
class PluginForms : public ::testing::Test {
protected:
    void SetUp() override {
        // Only a bare pointer is handed over; FClient keeps the object alive for the length of the
        // test.
        SetClient(FClient.Get());
        FHelpDir = testing_support::MakeTempDir(u"help"_qs);
        SetFormHelpFileName(FHelpDir + u"/Pins.chm"_qs);
        // An empty file is enough, since the tests compare the address built from its name and
        // read no page from it.
        testing_support::WriteFile(FHelpDir + u"/Pins.chm"_qs, {});
    }
    void TearDown() override {
        SetFormHelpFileName(QString());
        SetClient(nullptr);
    }
    // Puts the table next to Pins.chm under the same base name. A later call replaces the earlier
    // lines, which is how a test takes an entry away again.
    void WriteHelpIds(const QByteArray& Lines) {
        testing_support::WriteFile(FHelpDir + u"/Pins.id"_qs, Lines);
    }
    // The window has to become active before the control can hold the application's focus. A
    // failed ASSERT leaves only this helper, so the calling test carries on after it.
    static void Focus(QWidget* Control) {
        QWidget* window = Control->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Control->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Control);
    }

    InterfacePtr<TFormsClient> FClient{new TFormsClient};
    QString FHelpDir;
};

// The smallest panel that can take focus. Its object name leads to the help entry "Dlg_PinPanel".
class TPinPanel : public TServerPanelForm {
public:
    TPinPanel() {
        setObjectName(u"PinPanel"_qs);
        Edit = new QLineEdit(this);
        new QVBoxLayout(this);
        layout()->addWidget(Edit);
        // Comes last, so that the base class finds the object name and the edit already in place.
        Loaded();
    }
    QLineEdit* Edit;
};

} // namespace

// The delay runs on the fake timers, so the limits can be checked to the millisecond: 499 shows
// nothing, one more shows the topic.
TEST_F(PluginForms, PanelHelpOnlyWhenTheFocusStaysHalfASecond) {
    WriteHelpIds("Dlg_PinPanel=5\n");
    TPinPanel panel;
    QLineEdit elsewhere;
    const uint32_t handle = panel.TimerHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_FALSE(FClient->Timers->Handlers[handle].Enabled);

    Focus(panel.Edit);
    FClient->Timers->Advance(300);
    Focus(&elsewhere);
    // The two steps add up to 500, so help would appear here if losing the focus at 300 had not
    // stopped the timer.
    FClient->Timers->Advance(200);
    EXPECT_TRUE(FClient->DynamicHelp().isEmpty()) << "the focus left before the delay ended";
    EXPECT_FALSE(FClient->Timers->Handlers[handle].Enabled);

    Focus(panel.Edit);
    FClient->Timers->Advance(499);
    EXPECT_TRUE(FClient->DynamicHelp().isEmpty());
    FClient->Timers->Advance(1);
    // Another full delay with the focus unmoved must add no second address: the timer fires once
    // per focus change.
    FClient->Timers->Advance(500);
    EXPECT_EQ(FClient->DynamicHelp(),
              QStringList({u"Address="_qs + FHelpDir + u"/Pins.chm::/Dlg_PinPanel.htm"_qs}));

    // A panel without an entry of its own shows nothing.
    WriteHelpIds("Dlg_Other=5\n");
    TPinPanel unknown;
    unknown.setObjectName(u"Unknown"_qs);
    Focus(unknown.Edit);
    FClient->Timers->Advance(500);
    // The fake keeps what was recorded earlier, so a count of one means that only the first
    // panel's address is there.
    EXPECT_EQ(FClient->DynamicHelp().size(), 1);

    // The mouse activates a panel the same way as the focus does.
    FClient->Processes.clear();
    SendMessage(&panel, WM_ActivatedByMouse, 0, 0);
    EXPECT_TRUE(FClient->Timers->Handlers[handle].Enabled);
}

// A caption set while docked goes on to the frame that owns the holder; before docking the two
// captions are independent.
TEST_F(PluginForms, DockedPanelCaptionGoesToTheHostFrame) {
    TExternalFormComponent frame;
    frame.setWindowTitle(u"frame"_qs);
    frame.show();
    auto* panel = new TPinPanel;
    InterfacePtr<IServerView> view(new TServerPanelView(u"PinPanel"_qs, panel));
    panel->setWindowTitle(u"Pins"_qs);
    EXPECT_EQ(frame.windowTitle(), u"frame"_qs) << "an undocked panel changes only its own caption";
    // Docking goes through the view, which puts the panel into the frame's holder. Passing null
    // undocks it again, and Holder() on the panel tells the two states apart.
    view->SetParentWindow(frame.Holder());
    EXPECT_TRUE(panel->Holder());
    panel->setWindowTitle(u"Pins of U1"_qs);
    EXPECT_EQ(frame.windowTitle(), u"Pins of U1"_qs);
    view->SetParentWindow(nullptr);
    EXPECT_FALSE(panel->Holder());
    // Undocked by now, the panel no longer belongs to the frame, so the test deletes it itself.
    delete panel;
    FClient->Timers->Handlers.clear();
}

namespace {
// Lets a test change the topic between key presses; the editor asks for it at the time of the key.
class THelpDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    QString Topic;
    QString GetContextHelpTopicName() override { return Topic; }
};
} // namespace

// Takes F1 through its three outcomes: no view, a topic that is a destination, and a topic without
// a help entry. The first and last hand the key to the host, the middle one is dealt with by
// navigation.
TEST_F(PluginForms, EditorF1FollowsTheDocumentTopicElseGoesToTheHost) {
    InterfacePtr<THelpDocument> document(new THelpDocument);
    auto* editor = new TServerEditorForm; // the view disposes of it
    QTest::keyClick(editor, Qt::Key_F1);
    // The fake notes a key as its code followed by three modifier flags. 112 is the Windows
    // virtual key code of F1; the Ctrl+S case below shows that the last flag is Ctrl.
    EXPECT_EQ(FClient->Gui->Keys, QStringList({u"112 0 0 0"_qs})) << "without a view F1 is the host's";

    InterfacePtr<IServerDocumentView> view(
        new TServerDocumentEditorView(u"Editor"_qs, document.Get(), editor));
    // The editor and its view refer to each other, so the link is made only after both exist. It
    // is undone in the reverse order at the end of the test.
    editor->SetView(static_cast<TServerDocumentEditorView*>(view.Get()));
    // The leading character with code 1 marks the topic as a destination. It is removed before the
    // rest is validated, as the expected address shows.
    document->Topic = QString(QChar(1)) + u"file:///p/pins.txt"_qs;
    FClient->Gui->Keys.clear();
    QTest::keyClick(editor, Qt::Key_F1);
    EXPECT_TRUE(FClient->Gui->Keys.isEmpty());
    EXPECT_EQ(FClient->Navigation->Validated, QStringList({u"file:///p/pins.txt"_qs}))
        << "the topic is a destination";
    EXPECT_TRUE(FClient->Processes.isEmpty()) << "no help file is opened for a destination";

    document->Topic = u"Unknown.Topic"_qs;
    QTest::keyClick(editor, Qt::Key_F1);
    EXPECT_EQ(FClient->Gui->Keys.size(), 1) << "a key the host's help table lacks goes to the host";

    // Other keys of a docked form go to the host's shortcuts, with their modifiers.
    FClient->Gui->Keys.clear();
    // With this set the fake accepts the key as a complete shortcut, and exactly one launch has to
    // follow.
    FClient->Gui->Complete = true;
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FClient->Gui->Keys, QStringList({u"83 0 0 1"_qs}));
    EXPECT_EQ(FClient->Gui->Launched, 1);

    editor->UpdateStatusBar();
    // One update asks for the three codes in ascending order, each once.
    EXPECT_EQ(FClient->Gui->Codes, QStringList({u"1"_qs, u"2"_qs, u"3"_qs}));
    // The editor lets go of the view before the last reference to it is dropped, so it is not left
    // pointing at a destroyed object.
    editor->SetView(nullptr);
    view = nullptr;
    // Deferred deletions wait for an event loop, and none runs here. Delivering them now disposes
    // of the editor while the client is still set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// Two edits in a column, created in Tab order. No object name is set here, yet the help tests find
// the dialog as "Dlg_PinDialog", the class name without its T. The first edit is named because its
// tool tip is looked up by that name.
class TPinDialog : public TServerDialog {
public:
    explicit TPinDialog(bool Sizeable)
        : TServerDialog(nullptr, Sizeable) {
        setWindowTitle(u"Pin Options"_qs);
        First = new QLineEdit(this);
        First->setObjectName(u"Edit_First"_qs);
        Last = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(First);
        layout->addWidget(Last);
        // The designed size has to be set before Loaded(). For a fixed dialog it is the size of
        // the client area, and a drawn frame is added around it.
        resize(300, 200);
        Loaded();
    }
    QLineEdit* First;
    QLineEdit* Last;
};
} // namespace

TEST_F(PluginForms, DialogFramesPlacementAndBounds) {
    // Placement is stored below this key, so it is set before the first dialog is created and the
    // tests keep out of other settings.
    SetFormsRegistryKey(u"\\Software\\Varnox\\Tests"_qs);
    {
        TPinDialog sizeable(true);
        sizeable.CreateWindow();
        EXPECT_TRUE(sizeable.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        // A frame drawn by the dialog sizes it by its border instead of the grip.
        EXPECT_NE(sizeable.isSizeGripEnabled(), FindThemeForm(&sizeable) != nullptr);
        EXPECT_TRUE(sizeable.Resizable());
        sizeable.setGeometry(40, 50, 420, 260);
        // Closing stores the geometry. The next dialog of the class reads it in CreateWindow(), so
        // the first one must be closed before the second is created.
        sizeable.done(mrOk);
    }
    TPinDialog again(true);
    again.CreateWindow();
    EXPECT_EQ(again.geometry(), QRect(40, 50, 420, 260)) << "a sizeable dialog comes back where it closed";

    TPinDialog fixed(false);
    fixed.CreateWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Halving lets some rounding differences pass: centres of 960 and 961 both give 480.
    EXPECT_EQ(fixed.geometry().center().x() / 2, screen.center().x() / 2);
    // Equal limits are how a dialog that can't be sized shows itself in Qt.
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize());

    TWizardDialog wizard;
    wizard.CreateWindow();
    EXPECT_FALSE(wizard.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    TServerDialogEx designed;
    // The help button is not among the designed icons, yet it is expected below: it is added to
    // the designed set, while the designed maximize button is kept.
    designed.DesignedBorderIcons = Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint;
    designed.CreateWindow();
    EXPECT_TRUE(designed.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(designed.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
}

TEST_F(PluginForms, InTheOwnXPLookASizeableDialogKeepsItsSizingBorderAndCaptionIcon) {
    // The style is chosen before the dialogs are created, because the theme form is attached while
    // they are being set up.
    SetCurrentVisualStyle(vsXP);
    TFormThemeData& data = TFormThemeData_WinXP::ThemeDataInstance();
    // Metric 0 becomes the left, right and bottom margin of a framed dialog and metric 1 the top
    // margin, as the check of contentsMargins() below confirms.
    const int B = data.GetMetric(0), CH = data.GetMetric(1);
    TPinDialog sizeable(true);
    sizeable.CreateWindow();
    TPinDialog fixed(false);
    fixed.CreateWindow();
    auto* sizeableFrame = FindThemeForm(&sizeable);
    auto* fixedFrame = FindThemeForm(&fixed);
    ASSERT_NE(sizeableFrame, nullptr) << "the dialog base attaches the theme form";
    ASSERT_NE(fixedFrame, nullptr);
    EXPECT_EQ(sizeableFrame->BorderStyle, bsSizeable);
    EXPECT_EQ(fixedFrame->BorderStyle, bsDialog);
    sizeable.show();
    fixed.show();
    const QSize s = sizeable.size();
    // One pixel from the left at half height is on the border. The bottom right pixel belongs to
    // two edges at once, and the middle to none, which is an empty set and not an error.
    EXPECT_EQ(sizeableFrame->ResizeEdgesAt(QPoint(1, s.height() / 2)), Qt::LeftEdge);
    EXPECT_EQ(sizeableFrame->ResizeEdgesAt(QPoint(s.width() - 1, s.height() - 1)),
              Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(sizeableFrame->ResizeEdgesAt(QPoint(s.width() / 2, s.height() / 2)), Qt::Edges());
    EXPECT_FALSE(sizeableFrame->Layout().Icon.isEmpty()) << "a sizeable dialog keeps its caption icon";
    EXPECT_GE(sizeable.minimumHeight(), CH + 4);
    // The same point that sizes the other dialog has no effect here: the frame is drawn, but
    // offers no edge to drag.
    EXPECT_EQ(fixedFrame->ResizeEdgesAt(QPoint(1, fixed.height() / 2)), Qt::Edges());
    EXPECT_TRUE(fixedFrame->Layout().Icon.isEmpty());
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize()) << "the fixed dialog stays fixed, with its frame";
    // The frame is added outside the designed 300 by 200, so the window itself measures 300 + 2 *
    // B by 200 + CH + B.
    EXPECT_EQ(fixed.contentsRect().size(), QSize(300, 200)) << "the client keeps its designed size";
    EXPECT_EQ(fixed.contentsMargins(), QMargins(B, CH, B, B));
    // QImage::save() does not create missing folders, so the folder is made first.
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage picture = sizeable.grab().toImage();
    EXPECT_TRUE(picture.save(testing_support::ScreenshotsDir() + "/themed_dialog_sizeable.png"));
    EXPECT_TRUE(fixed.grab().toImage().save(testing_support::ScreenshotsDir() + "/themed_dialog_fixed.png"));
    // The gap between the frame and the controls is the form's colour.
    EXPECT_EQ(picture.pixelColor(B + 2, CH + 2), fixed.palette().color(QPalette::Window));
}

// A dialog that draws its own frame (no window manager) shows its controls below the caption
// bar when they sit in its client area; placed on the form itself they lie under it.
TEST_F(PluginForms, ControlsInTheClientAreaStayClearOfTheDrawnTitleBar) {
    TFormThemeData& data = TFormThemeData_WinXP::ThemeDataInstance();
    const int CH = data.GetMetric(1);
    // Of the four combinations only one is bad: a drawn frame with the button placed on the form
    // itself.
    for (const bool inClientArea : {false, true})
        for (const TXPVisualStyle style : {vsXP, vsThemed}) {
            SCOPED_TRACE(std::string(inClientArea ? "in the client area" : "on the form") +
                         (style == vsXP ? ", drawn frame" : ", no drawn frame"));
            SetCurrentVisualStyle(style);
            TServerDialog dialog;
            dialog.setFixedSize(200, 100);
            // The button gets the same coordinates in both cases; only its parent decides whether
            // they count from the window's corner or from below the caption bar.
            QWidget* parent = inClientArea ? CreateClientArea(&dialog) : &dialog;
            auto* button = new QPushButton(QStringLiteral("OK"), parent);
            button->setObjectName(QStringLiteral("Button_OK"));
            button->setGeometry(8, 8, 75, 25);
            // A control kept outside the dialog (a hidden Cancel for Escape) shows nowhere.
            (new QPushButton(QStringLiteral("Cancel"), &dialog))->setGeometry(-150, 0, 75, 25);
            dialog.CreateWindow();
            // The button starts 8 pixels from the top. Counted from the window's corner this lies
            // within the caption bar, so it is covered as soon as that bar is drawn.
            const bool covered = style == vsXP && !inClientArea;
            EXPECT_EQ(ControlsUnderDrawnFrame(&dialog),
                      covered ? QStringList{QStringLiteral("Button_OK")} : QStringList());
            // Every test fails on such a window as it shows.
            dialog.setObjectName(inClientArea ? QStringLiteral("ClientAreaDialog") : QStringLiteral("OnTheFormDialog"));
            // The macro catches the failure reported while the dialog shows and passes only if
            // there is exactly one with this text. In the other cases show() runs plainly, so a
            // report there fails the test.
            if (covered)
                EXPECT_NONFATAL_FAILURE(dialog.show(), "shows controls under the title bar it draws: Button_OK");
            else
                dialog.show();
            dialog.hide();
            if (style == vsXP && inClientArea) {
                EXPECT_EQ(button->mapTo(&dialog, QPoint(0, 0)).y(), CH + 8) << "below the caption bar";
                // setFixedSize() was called before the frame existed, so its 200 by 100 is kept as
                // the client's size and the window grows around it.
                EXPECT_EQ(dialog.contentsRect().size(), QSize(200, 100)) << "the client keeps its size";
            }
        }
    // The style is shared by the whole process and the last round leaves vsThemed behind, so it is
    // set back for the tests that follow.
    SetCurrentVisualStyle(vsXP);
}

// Follows the keys from Tab through F1 to the help request that comes after F1. The order matters,
// since F1 leaves a mark that the next request uses up.
TEST_F(PluginForms, DialogKeysStayInsideAndF1Help) {
    WriteHelpIds("Dlg_PinDialog=3\n");
    TPinDialog dialog(false);
    Focus(dialog.Last);
    QTest::keyClick(dialog.Last, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.First) << "Tab on the last control wraps to the first";
    QTest::keyClick(dialog.First, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Last);

    FClient->Processes.clear();
    QTest::keyClick(dialog.Last, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(FClient->Gui->Keys, QStringList({u"112 0 0 1"_qs})) << "Ctrl+F1 is a host shortcut";
    EXPECT_TRUE(FClient->Processes.isEmpty());

    QTest::keyClick(dialog.Last, Qt::Key_F1);
    // Plain F1 sends two requests: first the help panel is shown, then its address is set. The
    // address carries ForceUpdate=True, which the delayed help of a panel does not.
    ASSERT_EQ(FClient->Processes.size(), 2) << FClient->Processes.join(u'\n').toStdString();
    EXPECT_EQ(FClient->Processes[0],
              u"Client:CustomizeResources|ObjectKind=Panel|Action=Show|Id=KnowledgeCenter"_qs);
    EXPECT_EQ(FClient->DynamicHelp(), QStringList({u"ForceUpdate=True|Address="_qs + FHelpDir +
                                                   u"/Pins.chm::/Dlg_PinDialog.htm"_qs}));
    EXPECT_TRUE(dialog.F1Handled());

    // The help request that follows F1 is not answered a second time.
    QStringList popups;
    // The hook writes to a local list, so the previous one has to be put back before the list goes
    // out of scope.
    const THelpPopupHook previous =
        SetHelpPopupHook([&](const QString& File, int32_t Context, const QPoint&) {
            popups << File + u' ' + QString::number(Context);
        });
    QHelpEvent afterF1(QEvent::WhatsThis, QPoint(5, 5), dialog.mapToGlobal(QPoint(5, 5)));
    // This request only uses up the mark left by F1. The identical one sent afterwards is
    // answered.
    QApplication::sendEvent(&dialog, &afterF1);
    EXPECT_TRUE(popups.isEmpty());
    QHelpEvent click(QEvent::WhatsThis, QPoint(5, 5), dialog.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dialog, &click);
    // The pop-up file takes its name from the help file: Pins.chm leads to Pinswth.hlp in the same
    // folder.
    EXPECT_EQ(popups, QStringList({FHelpDir + u"/Pinswth.hlp 0"_qs}))
        << "a control without entries: context 0";

    // No entry anywhere: the master pop-up, context 1.
    WriteHelpIds("Dlg_Other=3\n");
    TPinDialog plain(false);
    popups.clear();
    plain.ShowHelpForControl(plain.First);
    // Put back ahead of the ASSERT, which would otherwise leave the test with the hook still
    // pointing at the local list.
    SetHelpPopupHook(previous);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_TRUE(popups[0].endsWith(u"/jkwmaster.hlp 1"_qs)) << popups[0].toStdString();
}

// The pop-up names a topic only of a file that is there; without one it says that none is
// installed and where the window is described.
TEST_F(PluginForms, ThePopupSaysWhenNoPopupHelpIsInstalled) {
    const QString present = testing_support::WriteFile(FHelpDir + u"/Pinswth.hlp"_qs, "help");
    // The cases pair a file that exists and one that doesn't with a context above zero and with
    // zero. Context 0 gives the same short text for both, so it wins over the question whether the
    // file is there.
    const struct {
        QString File;
        int32_t Context;
        const char* Text;
    } cases[] = {
        {present, 12, "Pinswth.hlp, topic 12"},
        {FHelpDir + u"/jkwmaster.hlp"_qs, 1,
         "No pop-up help is installed with this program (jkwmaster.hlp, topic 1).\n\nSearch the program's "
         "pages, its README and its menus with Search on the Help and Information page (Home > Help and "
         "Information)."},
        {FHelpDir + u"/jkwmaster.hlp"_qs, 0, "No help is available for this item."},
        {present, 0, "No help is available for this item."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhatsThisPopupText(c.File, c.Context).toStdString(), c.Text) << c.File.toStdString();
}

// The same event is sent before the start, while the interface runs and after its end. One address
// in the list proves that only the middle one counted.
TEST_F(PluginForms, AToolTipMovesTheDynamicHelpOnceTheUserInterfaceStarted) {
    // Tool tips use the pop-up table Pinswth.id, keyed by the control's name: Edit_First is found
    // as Dlg_Edit_First.
    testing_support::WriteFile(FHelpDir + u"/Pinswth.id"_qs, "Dlg_Edit_First=12\n");
    TPinDialog dialog(false);
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(dialog.First, &tip);
    EXPECT_TRUE(FClient->DynamicHelp().isEmpty());
    InitializePluginUI();
    QApplication::sendEvent(dialog.First, &tip);
    FinalizePluginUI();
    QApplication::sendEvent(dialog.First, &tip);
    EXPECT_EQ(FClient->DynamicHelp(),
              QStringList({u"Address="_qs + FHelpDir + u"/Pinswth.chm::/Dlg_Edit_First.htm"_qs}));
}

TEST_F(PluginForms, TheHostsSystemFontReachesFormsFramesAndLaterControls) {
    // Has to be set before the dialog is created, because the form picks up the font while it
    // loads.
    FClient->SystemFontName = u"Pin Sans"_qs;
    TPinDialog dialog(false);
    ASSERT_TRUE(dialog.FormFont());
    EXPECT_EQ(dialog.font().family(), u"Pin Sans"_qs);
    // Only the family was chosen above; size and weight arrive with it, so the whole font is
    // checked and not just its name.
    EXPECT_EQ(dialog.First->font().pointSize(), 13);
    EXPECT_TRUE(dialog.First->font().bold());
    auto* inserted = new QLineEdit;
    // Created without a parent and added after Loaded(), so the font must reach it through the
    // insertion itself.
    inserted->setParent(&dialog);
    EXPECT_EQ(inserted->font().family(), u"Pin Sans"_qs) << "a control inserted later gets the font";

    class TFrame : public TServerFrame {
    public:
        TFrame() { Loaded(); }
    } frame;
    EXPECT_EQ(frame.font().family(), u"Pin Sans"_qs);
    FClient->SystemFontName.clear();
    TPinDialog plain(false);
    // With an empty font name a form gets no font of its own.
    EXPECT_FALSE(plain.FormFont());
}

TEST_F(PluginForms, HelpIdFilesAndTopicReferences) {
    const QString other = testing_support::MakeTempDir(u"other"_qs);
    // The help folders are shared, so the process id keeps runs at the same time from using each
    // other's files.
    const QString server = other + u"/PinServer%1"_qs.arg(QCoreApplication::applicationPid());
    // The referenced module's help lies in the help folders, under its own name.
    QString serverHelp;
    GetHelpFileToUse(QFileInfo(server).fileName() + u".chm"_qs, serverHelp);
    // Removes the two files when the test ends, however it is left; they lie outside the temporary
    // folders.
    struct TRemove {
        QStringList Files;
        ~TRemove() {
            for (const QString& f : Files)
                QFile::remove(f);
        }
    } remove{{serverHelp, serverHelp.chopped(4) + u".id"_qs}};
    testing_support::WriteFile(serverHelp, {});
    testing_support::WriteFile(serverHelp.chopped(4) + u".id"_qs, "PinServer_Edit=42\n");
    // Maps the reference "PinServer:Edit" to a module. The module's base name selects the help
    // file, and the colon becomes an underscore in the topic, giving PinServer_Edit.
    FClient->ServersByPLID[u"PinServer:Edit"_qs] = server;

    WriteHelpIds(
        "Dlg_Form=7\nno equals sign\nDlg_Text=abc\nDlg_Ref=1,PinServer:Edit\nDlg_Lost=1,Nobody:Edit\n"
        "Dlg_Form=9\n");
    THelpTables tables;
    QString file = GetFormHelpFileName(), topic;
    // Names are compared without regard to case, and the second Dlg_Form line with 9 is ignored.
    EXPECT_EQ(LookupHelpContext(u"dlg_form"_qs, QString(), topic, tables, file), 7) << "the first entry wins";
    EXPECT_EQ(topic, u"dlg_form"_qs);
    EXPECT_EQ(LookupHelpContext(u"Dlg_Text"_qs, QString(), topic, tables, file), 0);
    // A reference to an unknown server yields 0, even though a number stands before the comma.
    EXPECT_EQ(LookupHelpContext(u"Dlg_Lost"_qs, QString(), topic, tables, file), 0);
    // Six lines leave four entries: the one without "=" is dropped and Dlg_Form counts once.
    EXPECT_EQ(tables.Ids.size(), 4u) << "a line without \"=\" is skipped";
    EXPECT_EQ(LookupHelpContext(u"Ref"_qs, u"Unknown"_qs, topic, tables, file), 0);
    // A form name given separately goes in front of the control name. The topic is filled in even
    // when the lookup finds nothing.
    EXPECT_EQ(topic, u"Dlg_Unknown_Ref"_qs);
    // Following the reference moves both topic and file over to the other module's help, so this
    // lookup comes after those that need Pins.chm. The 42 is from that module's table, not the 1
    // in front of the comma.
    EXPECT_EQ(LookupHelpContext(u"Dlg_Ref"_qs, QString(), topic, tables, file), 42);
    EXPECT_EQ(topic, u"PinServer_Edit"_qs);
    EXPECT_EQ(file, serverHelp);

    EXPECT_EQ(HelpTopicAddress(u"/h/Pins.hlp"_qs, u"Dlg_Form"_qs), u"/h/Pins.chm::/Dlg_Form.htm"_qs);
    ShowDynamicHelp(u"/h/a.chm::/b.htm"_qs, true);
    EXPECT_EQ(FClient->DynamicHelp(), QStringList({u"ForceUpdate=True|Address=/h/a.chm::/b.htm"_qs}));
}

// Run in a child process of this executable by the test below.
TEST(PluginFormsTestMode, DISABLED_ChildRunsADialogModally) {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(QLatin1String(cTestModeKey), true));
    // Checked before the modal run, which outside test mode would wait for someone to close the
    // dialog.
    ASSERT_TRUE(InTestMode());
    TPinDialog dialog(false);
    dialog.ShowModal();
    ADD_FAILURE() << "the modal run returned";
}

TEST(PluginFormsTestMode, ModalRunEndsTheProcessInTestMode) {
    QProcess child;
    // Starts this same executable with a filter for exactly one test. That test is disabled, so an
    // ordinary run passes over it, and the extra switch is needed here.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter=PluginFormsTestMode.DISABLED_ChildRunsADialogModally"_qs});
    // False when the child could not start as well as when a minute passes without an end.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << out.toStdString();
    // Google Test also ends a failed run with 1, so the exit code alone is not enough. This line
    // shows that the child got as far as the dialog.
    EXPECT_TRUE(out.contains(u"\nRunning modal dialog TPinDialog Pin Options\n"_qs)) << out.toStdString();
}
