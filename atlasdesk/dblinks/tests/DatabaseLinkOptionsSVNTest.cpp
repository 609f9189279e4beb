// The options dialog's "SVN Repository" page with the Subversion provider's stand-in: the
// address shown by its parts (a "file" location relative to the document when stored so),
// the method's controls, the repository browser filling the symbols' folder, and OK writing
// the repository URL and the two folders as the search path; a library with fewer than two
// entries shows empty folders and stores ";".
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"
#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "rtl/controls/containers/XPTabs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// Writes Parts.SVNDBLib into Folder and opens it as a document. Keys is appended as it stands
// after the ConnectionString line, so it lands in the [DatabaseLinks] section and must consist of
// whole "name=value" lines, each ended by a newline.
TOpened<TSVNDatabaseLibDocument> OpenSvnLibrary(const QString& Folder, const QString& Keys) {
    const QString path = testing_support::WriteFile(
        Folder + QStringLiteral("/Parts.SVNDBLib"),
        (QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=\n") + Keys).toUtf8());
    return OpenDocument<TSVNDatabaseLibDocument>(path, "SVNDATABASELIB");
}

} // namespace

TEST(DatabaseLinkOptionsSvn, TheRepositoryPageShowsAndStoresTheAddressAndFolders) {
    // Declared before the form that receives its Provider, so it is destroyed after the form.
    TStandInSvn svn;
    ASSERT_TRUE(svn.Provider);
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("svnoptions"))).absolutePath();
    const QString repository = QStringLiteral("file://") + folder + QStringLiteral("/repo");
    // One arg() call fills all three %1 markers. It replaces only the lowest-numbered marker, so
    // the %20 of "Foot%20prints" stays in the text as an encoded space.
    TOpened<TSVNDatabaseLibDocument> library = OpenSvnLibrary(
        folder, QStringLiteral("SVNRepositoryURL=%1\nLibrarySearchPath=%1/Symbols;%1/Foot%20prints\n").arg(repository));
    library.Document->FileRepositoryIsRelative = true;
    TDatabaseLinksOptionsForm form(*library.Document, nullptr, svn.Provider);
    form.Load();
    EXPECT_TRUE(form.Tab_SVN->TabVisible());
    EXPECT_FALSE(form.Tab_SearchPaths->TabVisible());
    EXPECT_EQ(form.Combo_Method->currentText(), QStringLiteral("file"));
    EXPECT_EQ(form.Edit_Location->text(), QStringLiteral("repo"));
    EXPECT_TRUE(form.Check_StoreRelative->isChecked());
    // The folders are shown without the repository's address and decoded, so
    // <repository>/Foot%20prints reads "/Foot prints".
    EXPECT_EQ(form.Edit_Symbols->text(), QStringLiteral("/Symbols"));
    EXPECT_EQ(form.Edit_Footprints->text(), QStringLiteral("/Foot prints"));
    // isHidden() works before show(), when isVisible() would be false for every control.
    EXPECT_TRUE(form.Edit_Server->isHidden()) << "a file repository has no server";
    form.PageControl->SetActivePage(form.Tab_SVN);
    form.show();
    SaveScreenshot(form, QStringLiteral("database-link-options"));

    // The browser picks the symbols' folder below the address written from the page.
    auto answer = reinterpret_cast<void (*)(const char*)>(
        GetProcAddress(LoadLibrary(testing_support::TestsDir() + QStringLiteral("/System/Stavewick.so")), "FakeStavewick_AnswerBrowse"));
    // Calling the looked-up function through a null pointer would crash, so the test stops here if
    // it is not found.
    ASSERT_TRUE(answer);
    // The answer has to be set before the browser is opened: a folder stands for a pick, nullptr
    // for Cancel. The argument true browses for the symbols, false for the footprints.
    answer("/SCH");
    form.BrowseModelsFolder(true);
    answer(nullptr);
    form.BrowseModelsFolder(false);
    EXPECT_EQ(form.Edit_Symbols->text(), QStringLiteral("/SCH"));
    // Both URLs come from the page before Store, with the space encoded again.
    EXPECT_EQ(form.SymbolsURL(), repository + QStringLiteral("/SCH"));
    EXPECT_EQ(form.FootprintsURL(), repository + QStringLiteral("/Foot%20prints")) << "cancelled: kept";
    form.Store();
    // The stored URL is the full one although the page shows "repo"; the flag alone records that
    // it is relative.
    EXPECT_EQ(library.Document->RepositoryURL, repository);
    EXPECT_TRUE(library.Document->FileRepositoryIsRelative);
    EXPECT_EQ(library.Document->LibrarySearchPath,
              repository + QStringLiteral("/SCH;") + repository + QStringLiteral("/Foot%20prints"));

    // Another method: the server's controls, the port only while "Non Default" is checked.
    form.Combo_Method->setCurrentText(QStringLiteral("svn"));
    EXPECT_TRUE(form.Edit_Location->isHidden());
    EXPECT_FALSE(form.Edit_Server->isHidden());
    EXPECT_FALSE(form.Edit_Port->isEnabled());
    form.Radio_PortNonDefault->setChecked(true);
    EXPECT_TRUE(form.Edit_Port->isEnabled());
    form.Edit_Server->setText(QStringLiteral("host"));
    form.Edit_Port->setText(QStringLiteral("3690"));
    form.Edit_RepositoryFolder->setText(QStringLiteral("my libs/a"));
    form.Store();
    EXPECT_EQ(library.Document->RepositoryURL, QStringLiteral("svn://host:3690/my%20libs/a"));
    // Storing with a method other than "file" clears the flag, though the test never unticks the
    // box.
    EXPECT_FALSE(library.Document->FileRepositoryIsRelative);
}

TEST(DatabaseLinkOptionsSvn, FewerThanTwoEntriesShowNoFoldersAndStoreASeparator) {
    TStandInSvn svn;
    const QString folder = testing_support::MakeTempDir(QStringLiteral("svnoptions"));
    TOpened<TSVNDatabaseLibDocument> library =
        OpenSvnLibrary(folder, QStringLiteral("SVNRepositoryURL=svn://host/repo\nLibrarySearchPath=svn://host/repo/A\n"));
    TDatabaseLinksOptionsForm form(*library.Document, nullptr, svn.Provider);
    form.Load();
    EXPECT_EQ(form.Combo_Method->currentText(), QStringLiteral("svn"));
    EXPECT_EQ(form.Edit_Server->text(), QStringLiteral("host"));
    EXPECT_EQ(form.Edit_RepositoryFolder->text(), QStringLiteral("repo"));
    // The single entry /A is not taken for the symbols' folder; both boxes stay empty.
    EXPECT_TRUE(form.Edit_Symbols->text().isEmpty());
    EXPECT_TRUE(form.Edit_Footprints->text().isEmpty());
    form.Store();
    // Two empty folders joined by the separator replace the single entry.
    EXPECT_EQ(library.Document->LibrarySearchPath, QStringLiteral(";"));
    // With no port in the address, none is added when it is put together again.
    EXPECT_EQ(library.Document->RepositoryURL, QStringLiteral("svn://host/repo"));
}
