#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "rtl/controls/edits/XPCapEditDlg.h"

namespace {

struct TRunnerScope {
    explicit TRunnerScope(std::function<int(TXPCaptionEditForm&)> Runner) {
        CaptionEditRunner = std::move(Runner);
    }
    ~TRunnerScope() {
        CaptionEditRunner = [](TXPCaptionEditForm& Form) { return Form.exec(); };
    }
};

TEST(XPCaptionEditForm, CountsLinesAndReturnsTheEditedText) {
    QString caption = "Old";
    TRunnerScope scope([](TXPCaptionEditForm& form) {
        form.Memo->clear();
        form.Memo->setFocus();
        QTest::keyClicks(form.Memo, "one");
        QTest::keyClick(form.Memo, Qt::Key_Return);
        QTest::keyClicks(form.Memo, "two");
        QTest::keyClick(form.Memo, Qt::Key_Return);
        QTest::keyClicks(form.Memo, "three");
        EXPECT_EQ(form.LineCount->text(), "3 line(s)");
        form.OKButton->click();
        return form.result();
    });
    EXPECT_TRUE(EditMultilineCaption(caption));
    EXPECT_EQ(caption, "one\ntwo\nthree");
}

TEST(XPCaptionEditForm, EscapeInTheMemoCancelsAndOkWithoutChangesKeepsTheCaption) {
    QString caption = "Kept";
    {
        TRunnerScope scope([](TXPCaptionEditForm& form) {
            QTest::keyClicks(form.Memo, "x");
            QTest::keyClick(form.Memo, Qt::Key_Escape);
            return form.result();
        });
        EXPECT_FALSE(EditMultilineCaption(caption));
    }
    {
        TRunnerScope scope([](TXPCaptionEditForm& form) {
            form.OKButton->click();
            return form.result();
        });
        EXPECT_FALSE(EditMultilineCaption(caption)) << "OK without a change writes nothing";
    }
    EXPECT_EQ(caption, "Kept");
}

} // namespace
