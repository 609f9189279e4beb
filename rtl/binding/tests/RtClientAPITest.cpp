#include <gtest/gtest.h>

#include <QVariantMap>

#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/fakes/FakeClientUser.h"
#include "platform/Modules.h"

TEST(ClientApiBinding, AModuleInAProcessWithoutExportsGetsEveryDefault) {
    const QVariantMap r = ProbeClientUserModule();
    EXPECT_TRUE(r.value("Bound").toStringList().isEmpty())
        << r.value("Bound").toStringList().join(' ').toStdString();
    EXPECT_EQ(r.value("Unbound").toStringList().size(), 135);
    EXPECT_EQ(r.value("Client").value<quintptr>(), 0u);
    EXPECT_TRUE(r.value("HoverTextHint").toBool());
    EXPECT_EQ(r.value("ThumbnailSize").toSize(), QSize(96, 72));
    EXPECT_EQ(r.value("GetFileSize").toInt(), -1);
    EXPECT_EQ(r.value("Grouping").toInt(), 1);
    EXPECT_EQ(r.value("ExtractFileDirFromPath").toString(), QString());
    EXPECT_FALSE(r.value("UseSystemLocaleLanguage").toBool());

    // Every preference: false or 0 but for these.
    const QVariantMap expected{{"PrefConnectivityInsightHoverTextHint", true},
                               {"PrefConnectivityInsightClickTextHint", true},
                               {"AutoShowComponentSymbols", true},
                               {"UseExternalWebBrowser", true},
                               {"AlwaysShowNavBarInTasks", true},
                               {"PrefConnectivityInsightHoverDelay", 1000},
                               {"GroupingInDocumentsBar", 1},
                               {"ReloadDocumentsModifiedOutside", 1}};
    const QVariantMap prefs = r.value("Prefs").toMap();
    EXPECT_EQ(prefs.size(), 45);
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        EXPECT_EQ(it.value().toInt(), expected.value(it.key(), 0).toInt()) << it.key().toStdString();
}

TEST(ClientApiBinding, UnboundWrappersAnswerTheirDefaults) {
    SetAllClientApiProcedures();
    SetAllClientApiProcedures();
    struct BoolCase {
        const char* name;
        bool (*getter)();
        bool expected;
    };
    const BoolCase bools[] = {
        {"PrefConnectivityInsightHoverTextHint", ClientAPI_GetPrefConnectivityInsightHoverTextHint, true},
        {"PrefConnectivityInsightClickTextHint", ClientAPI_GetPrefConnectivityInsightClickTextHint, true},
        {"AutoShowComponentSymbols", ClientAPI_GetAutoShowComponentSymbols, true},
        {"UseExternalWebBrowser", ClientAPI_GetUseExternalWebBrowser, true},
        {"AlwaysShowNavBarInTasks", ClientAPI_GetAlwaysShowNavBarInTasks, true},
        {"PrefConnectivityInsightHoverTree", ClientAPI_GetPrefConnectivityInsightHoverTree, false},
        {"PrefUseLuna", ClientAPI_GetPrefUseLuna, false},
        {"ActivateLastActiveOnClose", ClientAPI_GetActivateLastActiveOnClose, false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(c.getter(), c.expected) << c.name;
    ClientAPI_SetPrefUseLuna(true); // an unbound setter does nothing
    EXPECT_FALSE(ClientAPI_GetPrefUseLuna());

    EXPECT_EQ(ClientAPI_GetPrefConnectivityInsightHoverDelay(), 1000);
    EXPECT_EQ(ClientAPI_GetGroupingInDocumentsBar(), dbgByDocKind);
    EXPECT_EQ(ClientAPI_GetReloadDocumentsModifiedOutside(), coAskFirst);
    EXPECT_EQ(ClientAPI_GetPrefPopupPanelDelay(), 0);
    EXPECT_EQ(ClientAPI_GetPrefNoRestoreKindCount(), 0);
    EXPECT_EQ(ClientAPI_GetFavoritesThumbnailSize(), QSize(96, 72));
    EXPECT_EQ(ClientAPI_UpdateFont(nullptr), 0);
    EXPECT_FALSE(ClientAPI_GetClientInterface());
    EXPECT_FALSE(ClientAPI_GetCurrentOutputGenerator());
    EXPECT_FALSE(GetTranslationManager());
    EXPECT_FALSE(GetOptionsManager());

    EXPECT_FALSE(ExistSpecific(u"/tmp"_qs));
    EXPECT_EQ(GetFileSize(u"/tmp"_qs), -1);
    EXPECT_FALSE(IsFileReadOnly(u"/"_qs));
    EXPECT_EQ(RemoveModuleFromMemory(u"libc.so.6"_qs), 0);
    EXPECT_FALSE(SameFileName(u"a"_qs, u"a"_qs, eMatchByPath));
    EXPECT_FALSE(SetFileFromPChar("x", u"/nonexistent/x"_qs, 0));
    char buffer[8] = "junk";
    EXPECT_EQ(GetPCharFromFile(buffer, sizeof buffer, u"/etc/hostname"_qs, 0), -1);
    EXPECT_STREQ(buffer, "");
    for (const QString& text :
         {ExtractFileDirFromPath(u"C:\\x\\a.txt"_qs), ExtractFileNameFromPath(u"a.txt"_qs),
          ExtractFileExtFromPath(u"a.txt"_qs), ExtractWholeFileNameFromPath(u"a.txt"_qs),
          FilePathInShort(u"a"_qs), FormatFilePath(u"a"_qs), ConvertFileNameToExeFileName(u"a"_qs),
          ConvertFileNameToWildCard(u"a"_qs), ForceFileNameExtension(u"a"_qs, u"b"_qs),
          ClientAPI_GetPrefNoRestoreKind(0), ClientAPI_SpecialFolder_VarnoxApplicationData()})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

TEST(ClientApiBinding, OutputsAreClearedOrKeptAsTheCallerExpects) {
    QString helpFile = u"old.chm"_qs, topic = u"old"_qs;
    EXPECT_FALSE(ClientAPI_GetHelpFileAndTopic(u"id"_qs, helpFile, topic));
    EXPECT_TRUE(helpFile.isEmpty());
    EXPECT_TRUE(topic.isEmpty());

    QString address = u"a"_qs, path = u"p"_qs, folder = u"f"_qs;
    LongBool useNetwork = 1;
    TWebUpdate_CheckFrequency frequency = wucfEveryWeek;
    ClientAPI_QueryUpdatesInfo(address, path, useNetwork, folder, frequency);
    EXPECT_EQ(address, u"a"_qs);
    EXPECT_EQ(useNetwork, 1);
    EXPECT_EQ(frequency, wucfEveryWeek);
}

TEST(ClientApiBinding, SlotsAreNamedAfterTheHostsExports) {
    QStringList names = ClientApiProcedureNames();
    EXPECT_EQ(names.size(), 135);
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_TRUE(names.contains(u"ClientAPI_GetPrefPopupDelay"_qs));
    EXPECT_TRUE(names.contains(u"ClientAPI_SetPrefAnimationSpeed"_qs));
    EXPECT_FALSE(names.contains(u"ClientAPI_GetPrefPopupPanelDelay"_qs));
    EXPECT_FALSE(names.contains(u"ClientAPI_DoneSynchronize"_qs)); // has no export
    EXPECT_FALSE(names.contains(u"FormatFilePath"_qs));
}

TEST(ClientApiBinding, ClientAndServerAreStoredWithoutACountOfTheirOwn) {
    EXPECT_FALSE(Client());
    EXPECT_FALSE(Server());
    InterfacePtr<IServerModule> none;
    SetServer(none.Get());
    EXPECT_FALSE(Server());
}

TEST(ClientApiBinding, EditModeTexts) {
    EXPECT_EQ(DDB_GetEditModeString(eDDBCanceled), u"Cancel"_qs);
    EXPECT_EQ(DDB_GetEditModeString(eDDBCopy), u"Copy..."_qs);
    EXPECT_EQ(DDB_GetEditModeString(eDDBMove), u"Move..."_qs);
    EXPECT_EQ(DDB_GetEditModeString(eDDBLink), u"Create Shortcut..."_qs);
    EXPECT_EQ(DDB_GetEditModeString(static_cast<TDDBEditMode>(9)), u"Copy..."_qs);
}
