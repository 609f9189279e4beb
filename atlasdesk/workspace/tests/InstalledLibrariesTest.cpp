// The installed libraries: the library files of the preferences' library folder, as the
// workspace interface lists them to other modules and scripts.
#include <gtest/gtest.h>

#include <QDir>

#include "atlasdesk/workspace/InstalledLibraries.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/SceneNavigation.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// A client that tells library files by their extension, as the host's extension table does.
struct TLibraryKinds {
    TLibraryKinds() {
        Client->KindsByExtension = {{u"SCHLIB"_qs, u"SCHLIB"_qs},
                                    {u"PCBLIB"_qs, u"PCBLIB"_qs},
                                    {u"INTLIB"_qs, u"INTLIBRARY"_qs},
                                    {u"DBLIB"_qs, u"DATABASELIB"_qs},
                                    {u"SCHDOC"_qs, u"SCH"_qs}};
        SetClient(Client.Get());
    }
    ~TLibraryKinds() { SetClient(nullptr); }
    InterfacePtr<testing_support::TSceneClient> Client{new testing_support::TSceneClient};
};

QStringList Listed(IWorkspace& Workspace) {
    QStringList paths;
    const int32_t count = Workspace.DM_InstalledLibraryCount();
    for (int32_t i = 0; i < count; ++i)
        paths << QDir(Workspace.DM_Preferences()->GetDefaultLibraryPath())
                     .relativeFilePath(Workspace.DM_InstalledLibraries(i)->DM_FullPath());
    return paths;
}

} // namespace

TEST(InstalledLibraries, TheLibraryFilesOfThePreferencesFolderAndBelowAreListedInPathOrder) {
    TLibraryKinds kinds;
    const QString folder = testing_support::MakeTempDir(u"libraries"_qs);
    for (const char* name : {"Parts.SchLib", "Footprints.PcbLib", "sub/Vendor.IntLib",
                             "sub/deeper/Stock.DBLib", "Sheet.SchDoc", "readme.txt"})
        testing_support::WriteFile(folder + u'/' + QLatin1String(name), "x");
    TWorkspacePreferences& preferences = WorkspacePreferences();
    const QString previous = preferences.FDefaultLibraryPath;
    preferences.FDefaultLibraryPath = folder + u'/';
    TWorkspace workspace{nullptr};
    const InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    // The folder the preferences (and so the General page) give is the one listed.
    EXPECT_EQ(intf->DM_Preferences()->GetDefaultLibraryPath(), folder + u'/');
    EXPECT_EQ(Listed(*intf), QStringList({u"Footprints.PcbLib"_qs, u"Parts.SchLib"_qs,
                                          u"sub/Vendor.IntLib"_qs, u"sub/deeper/Stock.DBLib"_qs}));
    EXPECT_EQ(intf->DM_InstalledLibraries(0)->DM_FileName(), u"Footprints.PcbLib"_qs);

    // A library that arrives is counted next time; one that goes is no longer listed, and a
    // document held by a caller stays a live object.
    const InterfacePtr<IDocument> held = intf->DM_InstalledLibraries(1);
    testing_support::WriteFile(folder + u"/Added.SchLib"_qs, "x");
    QFile::remove(folder + u"/Parts.SchLib"_qs);
    EXPECT_EQ(Listed(*intf), QStringList({u"Added.SchLib"_qs, u"Footprints.PcbLib"_qs,
                                          u"sub/Vendor.IntLib"_qs, u"sub/deeper/Stock.DBLib"_qs}));
    EXPECT_EQ(QFileInfo(held->DM_FullPath()).fileName(), u"Parts.SchLib"_qs);

    // Outside the list: an error, not a document.
    EXPECT_THROW(intf->DM_InstalledLibraries(4), ESafecallException);
    EXPECT_THROW(intf->DM_InstalledLibraries(-1), ESafecallException);

    // No folder, a missing one, a path written with "\": what is there, and nothing else.
    const struct {
        QString Path;
        int Count;
    } cases[] = {{QString(), 0},
                 {folder + u"/missing/"_qs, 0},
                 {QString(folder).replace(u'/', u'\\') + u"\\sub\\"_qs, 2}};
    for (const auto& c : cases) {
        preferences.FDefaultLibraryPath = c.Path;
        EXPECT_EQ(intf->DM_InstalledLibraryCount(), c.Count) << c.Path.toStdString();
    }
    preferences.FDefaultLibraryPath = previous;
}
