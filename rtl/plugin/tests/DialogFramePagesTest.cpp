#include <gtest/gtest.h>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/Form_Abstract.h"

namespace {
class TRecordingPage : public TDialogFrame {
public:
    TRecordingPage(const QString& AName, QStringList& ALog)
        : FName(AName)
        , FLog(ALog) {}
    bool Valid = true;
    bool Resettable = false;
    void PageShown() override { FLog << FName + u" activated"_qs; }
    void PageHidden() override { FLog << FName + u" deactivated"_qs; }
    void SetToDefaults() override { FLog << FName + u" defaults"_qs; }
    void GetPageCaption(QString& Text) override { Text = FName; }
    bool CanSetToDefaults() override { return Resettable; }
    bool CanClose() override { return Valid; }

private:
    QString FName;
    QStringList& FLog;
};
} // namespace

TEST(DialogFramePages, PagesAreLeftOnlyWhenValid) {
    QStringList log;
    TRecordingPage pins(u"Pins"_qs, log), paper(u"Paper"_qs, log);
    paper.Resettable = true;
    QWidget defaults;
    TDialogFramePages pages;
    pages.AddPage(&pins);
    pages.AddPage(&paper);
    pages.SetDefaultsButton(&defaults);
    EXPECT_TRUE(pages.SelectPage(0));
    EXPECT_FALSE(defaults.isEnabled());
    pins.Valid = false;
    EXPECT_FALSE(pages.SelectPage(1));
    EXPECT_EQ(pages.CurrentIndex(), 0);
    pins.Valid = true;
    EXPECT_TRUE(pages.SelectPage(1));
    EXPECT_TRUE(defaults.isEnabled());

    QStringList asked;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& r) {
        asked << r.Msg;
        return int32_t(asked.size() == 1 ? mrNo : mrYes);
    });
    pages.SetCurrentPageDefaults();
    pages.SetCurrentPageDefaults();
    SetDialogHook(previous);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], u"Set options on page [Paper]To Default State?"_qs);

    pins.Valid = false;
    EXPECT_FALSE(pages.ValidatePages());
    EXPECT_EQ(pages.CurrentIndex(), 0) << "OK shows the first page that is wrong";
    EXPECT_EQ(log, QStringList({u"Pins activated"_qs, u"Pins deactivated"_qs, u"Paper activated"_qs,
                                u"Paper defaults"_qs, u"Paper deactivated"_qs, u"Pins activated"_qs}));
}
