// The old-reader warning: shown until its check box switches it off for good.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/output/Form_AcrobatReaderWarning.h"
#include "testing/DialogAnswers.h"

using testing_support::DialogAnswers;

TEST(Dialogs, ReaderWarningIsShownUntilSwitchedOff) {
    EXPECT_TRUE(AcrobatVersionPopupEnabled());
    {
        DialogAnswers answers(mrOk);
        ShowAcrobatReaderWarning();
        EXPECT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(AcrobatVersionPopupEnabled());
    }
    {
        DialogAnswers answers(mrIgnore); // ticks "Don't show this again"
        ShowAcrobatReaderWarning();
        EXPECT_FALSE(AcrobatVersionPopupEnabled());
    }
    DialogAnswers answers(mrOk);
    ShowAcrobatReaderWarning();
    EXPECT_TRUE(answers.Asked.empty());
}
