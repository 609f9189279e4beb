// Message dialogs: captions, results, the test hook, and the machine's test mode, which
// is run in a child process because it ends the process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/DialogAnswers.h"

namespace {

using testing_support::DialogAnswers;

void SetTestModeKey() {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(QLatin1String(cTestModeKey), true));
}

struct ChildResult {
    int exitCode;
    QString output;
};

// Runs one of the DISABLED_ tests below in a child process of this executable.
ChildResult RunChild(const QString& test) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + test});
    EXPECT_TRUE(child.waitForFinished(60000));
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardOutput())};
}

} // namespace

TEST(Dialogs, CaptionsKindsAndButtonsReachTheHook) {
    DialogAnswers answers(mrOk);
    ShowError(u"bad"_qs);
    ShowWarning(u"careful"_qs, QString());
    ShowInfo(u"note"_qs, u"Mine"_qs);
    EXPECT_EQ(ShowDialogWithCaption(QString(), u"text"_qs, mtCustom, TMsgDlgButtons{mbOK}), mrOk);
    DisplayNotImplementedMessage(u"Id"_qs, u"Does it"_qs);
    ASSERT_EQ(answers.Asked.size(), 5u);
    EXPECT_EQ(answers.Asked[0].Caption, u"Error"_qs);
    EXPECT_EQ(answers.Asked[0].Kind, mtError);
    EXPECT_EQ(answers.Asked[0].Buttons.Bits(), TMsgDlgButtons{mbOK}.Bits());
    EXPECT_EQ(answers.Asked[1].Caption, u"Warning"_qs);
    EXPECT_EQ(answers.Asked[2].Caption, u"Mine"_qs);
    EXPECT_EQ(answers.Asked[3].Caption, QString());
    EXPECT_EQ(answers.Asked[4].Msg, u"Feature Not Implemented in this version\r\rId\rDoes it"_qs);
    EXPECT_EQ(answers.Asked[4].Caption, u"Information"_qs);
}

TEST(Dialogs, ConfirmationsAnswerByTheirButtons) {
    {
        DialogAnswers answers(mrYes);
        EXPECT_TRUE(ConfirmNoYes(u"?"_qs));
        EXPECT_TRUE(ConfirmNoYesWithCaption(u"C"_qs, u"?"_qs));
        EXPECT_TRUE(ConfirmNoYesWithCaptionEx(u"C"_qs, u"?"_qs, mtWarning));
        EXPECT_FALSE(ConfirmOKCancel(u"?"_qs));
        EXPECT_EQ(answers.Asked[0].Caption, u"Confirm"_qs);
        EXPECT_EQ(answers.Asked[0].Buttons.Bits(), 3u);
        EXPECT_EQ(answers.Asked[2].Kind, mtWarning);
        EXPECT_EQ(answers.Asked[3].Buttons.Bits(), 12u);
    }
    {
        DialogAnswers answers(mrCancel);
        EXPECT_EQ(ConfirmNoYesCancel(u"?"_qs), mrCancel);
        EXPECT_EQ(ConfirmNoYesCancelWithCaption(u"C"_qs, u"?"_qs), mrCancel);
        EXPECT_FALSE(ConfirmOKCancelWithCaption(u"C"_qs, u"?"_qs));
        EXPECT_EQ(answers.Asked[0].Buttons.Bits(), 11u);
    }
}

TEST(Dialogs, AltCtrlShiftSet) {
    EXPECT_EQ(GetAltCtrlShift(true, false, false).Bits(), 1u);
    EXPECT_EQ(GetAltCtrlShift(false, true, false).Bits(), 4u);
    EXPECT_EQ(GetAltCtrlShift(false, false, true).Bits(), 2u);
}

TEST(Dialogs, DISABLED_ChildShowsErrorInTestMode) {
    SetTestModeKey();
    ASSERT_TRUE(InTestMode());
    ShowError(u"Disk full: C:\\x"_qs);
    ADD_FAILURE() << "the process should have ended";
}

TEST(Dialogs, DISABLED_ChildConfirmsInTestMode) {
    SetTestModeKey();
    ConfirmNoYes(u"Overwrite?"_qs);
    ADD_FAILURE() << "the process should have ended";
}

TEST(Dialogs, DISABLED_ChildWithoutTestModeAsksTheHook) {
    ASSERT_FALSE(InTestMode());
    DialogAnswers answers(mrOk);
    ShowError(u"Disk full"_qs);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, u"Disk full"_qs);
}

TEST(Dialogs, TestModePrintsTheDialogAndEndsTheProcess) {
    const ChildResult shown = RunChild(u"Dialogs.DISABLED_ChildShowsErrorInTestMode"_qs);
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_TRUE(shown.output.contains(u"\nShowDialogWithCaption withError Disk full: C:\\x\n"_qs))
        << shown.output.toStdString();

    // The confirmations without a caption answer the same way instead of waiting.
    const ChildResult confirmed = RunChild(u"Dialogs.DISABLED_ChildConfirmsInTestMode"_qs);
    EXPECT_EQ(confirmed.exitCode, 1);
    EXPECT_TRUE(confirmed.output.contains(u"\nShowDialogWithCaption withConfirm Overwrite?\n"_qs))
        << confirmed.output.toStdString();

    const ChildResult hooked = RunChild(u"Dialogs.DISABLED_ChildWithoutTestModeAsksTheHook"_qs);
    EXPECT_EQ(hooked.exitCode, 0) << hooked.output.toStdString();
    EXPECT_FALSE(hooked.output.contains(u"ShowDialogWithCaption with"_qs));
}

TEST(Dialogs, TheRealDialogCarriesTheCaptionAndClosingItCancels) {
    QString seenCaption = u"unset"_qs;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seenCaption = box->windowTitle();
            box->close();
        }
    });
    EXPECT_EQ(ConfirmNoYesCancelWithCaption(QString(), u"Save changes?"_qs), mrCancel);
    EXPECT_EQ(seenCaption, QString());

    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seenCaption = box->windowTitle();
            box->close();
        }
    });
    ShowWarning(u"Low memory"_qs);
    EXPECT_EQ(seenCaption, u"Warning"_qs);
}

namespace {

// A client whose launcher answers the shared file dialog with a fixed parameter string.
class TDialogClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    QByteArray Sent;
    QByteArray Answer;
    void SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>&) override {
        EXPECT_STREQ(AProcess, "Client:RunCommonDialog");
        EXPECT_EQ(MaxParameterSize, 64000);
        Sent = AParameters;
        std::memcpy(AParameters, Answer.constData(), size_t(Answer.size()) + 1);
    }
};

} // namespace

TEST(Dialogs, SharedFileDialogSendsItsRequestAndReadsTheAnswer) {
    TDialogClient* fake = new TDialogClient;
    InterfacePtr<IClient> client(static_cast<IClientStub*>(fake));
    SetClient(client.Get());
    fake->Answer = "Result=TRUE|Path=/p/new|SelectedType=2|DocumentType=SCH|File1=/p/a.txt|File3=/p/c.txt";
    TStringList types, files;
    for (const char* t : {"Schematic (*.SchDoc)", "PCB (*.PcbDoc)", "All (*.*)"})
        types.Add(QString::fromUtf8(t));
    files.Add(u"old"_qs);
    QString path = u"/p"_qs, selected = u"1"_qs, editor = u"TXT"_qs;
    EXPECT_TRUE(RunOpenDocumentDialog(u"Open"_qs, true, path, selected, editor, &types, &files));
    EXPECT_TRUE(fake->Sent.contains("Dialog=FileOpenSave"));
    EXPECT_TRUE(fake->Sent.contains("Mode=2"));
    EXPECT_TRUE(fake->Sent.contains("FileType3=All (*.*)"));
    EXPECT_FALSE(fake->Sent.contains("FileType4"));
    EXPECT_EQ(path, u"/p/new"_qs);
    EXPECT_EQ(selected, u"2"_qs);
    EXPECT_EQ(editor, u"SCH"_qs);
    EXPECT_EQ(files.Text(), u"/p/a.txt\n"_qs);

    fake->Answer = "Result=False|Path=/elsewhere";
    EXPECT_FALSE(RunOpenDocumentDialog(u"Open"_qs, false, path, selected, editor, nullptr, &files));
    EXPECT_EQ(path, u"/p/new"_qs);
    EXPECT_EQ(files.Count(), 1);
    SetClient(nullptr);
    // Without a client nobody answers.
    EXPECT_FALSE(RunOpenDocumentDialog(u"Open"_qs, false, path, selected, editor, nullptr, nullptr));
}

TEST(Dialogs, OpenFileDialogIsAnsweredByTheHook) {
    QString title, filter;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
        title = request.Caption;
        filter = request.Msg;
        request.Msg = u"/p/chosen file.txt"_qs;
        return int32_t(mrOk);
    });
    QString fileName;
    EXPECT_TRUE(GetSingleExistingFileName(u"Pick"_qs, QString(), fileName));
    EXPECT_EQ(fileName, u"/p/chosen file.txt"_qs);
    EXPECT_EQ(title, u"Pick"_qs);
    EXPECT_EQ(filter, u"All files (*.*)|*.*"_qs);
    SetDialogHook([](TDialogRequest&) { return int32_t(mrCancel); });
    EXPECT_FALSE(GetSingleExistingFileName(u"Pick"_qs, u"Text|*.txt"_qs, fileName));
    EXPECT_TRUE(fileName.isEmpty());
    SetDialogHook(previous);
}

// Several files come back one a line, in the dialog's order; blank lines are no files.
TEST(Dialogs, OpenFilesDialogAnswersEveryChosenFile) {
    TDialogRequest asked;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
        asked = request;
        request.Msg = u"/p/B.PrjScr\n\n/p/A file.PrjScr\n"_qs;
        return int32_t(mrOk);
    });
    EXPECT_EQ(RunOpenFilesDialog(u"Pick some"_qs, u"Projects|*.PrjScr|All|*.*"_qs, u"PrjScr"_qs, {}, 2),
              (QStringList{u"/p/B.PrjScr"_qs, u"/p/A file.PrjScr"_qs}));
    EXPECT_EQ(asked.Caption, u"Pick some"_qs);
    EXPECT_EQ(asked.Msg, u"Projects|*.PrjScr|All|*.*"_qs);
    EXPECT_EQ(asked.FilterIndex, 2);
    SetDialogHook([](TDialogRequest& request) {
        request.Msg = u"/p/ignored"_qs;
        return int32_t(mrCancel);
    });
    EXPECT_TRUE(RunOpenFilesDialog(u"Pick some"_qs, u"All|*.*"_qs, {}).isEmpty());
    SetDialogHook(previous);
}

TEST(Dialogs, TheSystemModalErrorBlocksTheApplicationAndStaysOnTop) {
    QWidget other;
    other.show();
    Qt::WindowModality modality = Qt::NonModal;
    bool onTop = false;
    QString caption;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            modality = box->windowModality();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            caption = box->windowTitle();
            EXPECT_EQ(box->parentWidget(), nullptr);
            box->close();
        }
    });
    ShowError_SystemModal(u"Disk full"_qs);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(caption, u"Varnox Designer"_qs);

    DialogAnswers answers(mrOk);
    EXPECT_EQ(ShowError_SystemModal(u"Disk full"_qs), mrOk);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].SystemModal);
    ShowError(u"Ordinary"_qs);
    EXPECT_FALSE(answers.Asked[1].SystemModal);
}

TEST(Dialogs, EscapeIsDownFromItsPressUntilItsReleaseOrTheApplicationGoesInactive) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(EscKeyDown());
    QTest::keyPress(window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(EscKeyDown());
    QTest::keyPress(window.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(EscKeyDown()) << "another key leaves Escape held";
    QTest::keyRelease(window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(EscKeyDown());

    QTest::keyPress(window.windowHandle(), Qt::Key_Escape);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(EscKeyDown());
}

namespace {

class TMoveRecorder : public QWidget {
public:
    QList<QPoint> GlobalMoves;

protected:
    void mouseMoveEvent(QMouseEvent* e) override { GlobalMoves << e->globalPosition().toPoint(); }
};

} // namespace

TEST(Dialogs, AKeyDuringADragSendsTheCapturingWidgetAMoveAtTheCursor) {
    TMoveRecorder dragSource;
    dragSource.resize(200, 100);
    dragSource.setMouseTracking(true); // moves without a button held reach it too
    dragSource.show();
    TMsg keyDown;
    keyDown.Message = 256;
    EXPECT_FALSE(DDB_DragNDropUpdateCursor(keyDown)) << "nobody holds the mouse";

    dragSource.grabMouse();
    TMsg other;
    other.Message = 512;
    EXPECT_FALSE(DDB_DragNDropUpdateCursor(other));
    EXPECT_TRUE(DDB_DragNDropUpdateCursor(keyDown));
    TMsg keyUp;
    keyUp.Message = 257;
    EXPECT_TRUE(DDB_DragNDropUpdateCursor(keyUp));
    QCoreApplication::processEvents();
    dragSource.releaseMouse();
    EXPECT_EQ(dragSource.GlobalMoves, (QList<QPoint>{QCursor::pos(), QCursor::pos()}));

    EXPECT_EQ(RunNetWorkConnectionDialog(HWND(dragSource.winId())), 0);
    EXPECT_EQ(RunNetWorkPrintersDialog(HWND(dragSource.winId())), 0);
}

// The file dialog reads the patterns of a line blank-separated: "*.bit;" would match nothing.
TEST(Dialogs, FiltersReachTheFileDialogAsBlankSeparatedPatterns) {
    const struct {
        const char* Filter;
        QStringList Lines;
    } cases[] = {
        {"Xilinx files (*.bit; *.svf)|*.BIT; *.SVF|All files (*.*)|*.*",
         {u"Xilinx files (*.BIT *.SVF)"_qs, u"All files (*.*)"_qs}},
        {"BSDL files (*.bsd; *.bsdl)|*.bsd;*.bsdl", {u"BSDL files (*.bsd *.bsdl)"_qs}},
        {"Text|*.txt", {u"Text (*.txt)"_qs}},
        // A parenthesis that lists no patterns belongs to the description.
        {"Text (UTF-8)|*.txt", {u"Text (UTF-8) (*.txt)"_qs}},
        {"Images (*.png *.bmp)", {u"Images (*.png *.bmp)"_qs}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogNameFilters(QString::fromLatin1(c.Filter)), c.Lines) << c.Filter;
}
