#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include <unistd.h>

#include "rtl/binding/Rt_Process.h"
#include "platform/Registry.h"

TEST(ProcessRoutines, TestModeFollowsTheMachineKey) {
    EXPECT_FALSE(InTestMode());
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QLatin1String(cTestModeKey), true));
    }
    EXPECT_TRUE(InTestMode());
    if (::geteuid() != 0) {
        // A process that may only read the store does not see the key.
        const QString store = RegistryStoreFileName(HKEY_LOCAL_MACHINE);
        QFile::setPermissions(store, QFile::ReadOwner);
        EXPECT_FALSE(InTestMode());
        QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(QLatin1String(cTestModeKey));
    EXPECT_FALSE(InTestMode());
}

TEST(ProcessRoutines, UrlCoding) {
    EXPECT_EQ(BuildURL(QString(), u"host/path"_qs, QString()), u"host/path"_qs);
    EXPECT_EQ(BuildURL(u"ftp"_qs, u"a"_qs, u"x=1"_qs), u"ftp://a?x=1"_qs);
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b/é", "a%20b%2F%E9"},
        {"<>\"#%{}|^~[]`;?@=&+*", "%3C%3E%22%23%25%7B%7D%7C%5E%7E%5B%5D%60%3B%3F%40%3D%26%2B%2A"},
        {"back\\slash-_.!", "back\\slash-_.!"},
        {"tab\tline\x7f", "tab%09line%7F"},
        {"€", "%80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URLEncode(QString::fromUtf8(c.plain)), QString::fromUtf8(c.encoded)) << c.plain;
        EXPECT_EQ(URLDecode(QString::fromUtf8(c.encoded)), QString::fromUtf8(c.plain)) << c.encoded;
    }
    EXPECT_EQ(URLDecode(u"a+b%41%zz%00c"_qs), u"a bAc"_qs);
    EXPECT_EQ(URLDecode(u"50%"_qs), u"50%"_qs);
}

TEST(ProcessRoutines, LocaleIdentifiers) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    EXPECT_EQ(GetSystemLocaleID(), 2055u);
    EXPECT_EQ(GetLocaleID(), 7u);
    EXPECT_EQ(GetLocaleData(), u"CH"_qs);
    EXPECT_FALSE(CurrentLocaleIsUS());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GetSystemLocaleID(), 1033u);
    EXPECT_EQ(GetLocaleID(), 9u);
    EXPECT_TRUE(CurrentLocaleIsUS());
    QLocale::setDefault(saved);
}

TEST(ProcessRoutines, KeyTests) {
    for (uint16_t key : {8, 9, 13, 27, 32, 36, 40, 45, 46, 113})
        EXPECT_TRUE(IsTreeListHotKey(key)) << key;
    for (uint16_t key : {0, 31, 41, 44, 65, 112, 114})
        EXPECT_FALSE(IsTreeListHotKey(key)) << key;
    EXPECT_TRUE(IsControlKey(u'c', 67, TShiftState{ssCtrl}));
    EXPECT_TRUE(IsControlKey(u'c', 67, TShiftState{ssCtrl, ssShift}));
    EXPECT_FALSE(IsControlKey(u'c', 67, TShiftState{}));
    EXPECT_FALSE(IsControlKey(u'c', 68, TShiftState{ssCtrl}));
    EXPECT_TRUE(IsShiftKey(u'a', 65, TShiftState{ssShift}));
    EXPECT_FALSE(IsShiftKey(u'a', 65, TShiftState{ssCtrl}));
}

TEST(ProcessRoutines, HostServicesWithoutAHostDoNothing) {
    WaitMS(0);
    BeginHourGlass();
    EndHourGlass();
    AddStartupMessage(u"x"_qs);
    UnloadDll(u"NoSuchModule.so"_qs);
    EXPECT_FALSE(RunRegEdit(u"/s file.reg"_qs));
    EXPECT_TRUE(GetRegisteredOwner().isEmpty());
    EXPECT_FALSE(ProcessUserAbortMessages());
}
