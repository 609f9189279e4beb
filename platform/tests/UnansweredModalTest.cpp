#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>

// Run by the case below in a child process: a modal window that nothing answers.
TEST(UnansweredModalChild, DISABLED_WaitsInAModalWindow) {
    QDialog question;
    question.setObjectName(QStringLiteral("QuestionForm"));
    question.setWindowTitle(QStringLiteral("Nobody answers this"));
    question.exec();
    ADD_FAILURE() << "the modal window was closed";
}

// A child scenario that waits in a modal window its test does not answer ends, failed, and
// says which window it waits in, rather than waiting until its parent gives up on it.
TEST(UnansweredModal, AChildWaitingInAModalWindowEndsAndNamesTheWindow) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RACKMERE_UNANSWERED_MODAL_SECONDS"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=UnansweredModalChild.DISABLED_WaitsInAModalWindow")});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_NE(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(
        "The modal window \"Nobody answers this\" (class QDialog, object name \"QuestionForm\") "
        "was not answered")))
        << output.toStdString();
    EXPECT_TRUE(
        output.contains(QStringLiteral("[  FAILED  ] UnansweredModalChild.DISABLED_WaitsInAModalWindow")))
        << output.toStdString();
}
