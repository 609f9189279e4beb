// The driver-module cache database against a temporary installation of fake modules.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "chainwarden/KorvoCache.h"
#include "chainwarden/Rt_MD5.h"
#include "chainwarden/tests/KorvoInstallation.h"

using namespace chainwarden;
using chainwarden_test::TKorvoInstallation;
using chainwarden_test::TLogCapture;

namespace {

// One value of the database file, read beside the cache.
QString Query(const QString& Database, const QString& Sql) {
    // Opens its own connection and returns the first column of the first row. The result is an
    // empty string when the statement cannot be prepared or finds no row, so an expected "" does
    // not tell those cases apart.
    sqlite3* db = nullptr;
    QString value;
    // Read-only, so a look at a missing database does not create one.
    sqlite3_open_v2(Database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, Sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The text was copied into value before this, because SQLite's pointer dies with the
    // statement. Finalizing comes before closing, as sqlite3_close refuses while a statement is
    // open; finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// A failed ASSERT_EQ leaves this helper but not the test that called it, so a caller that depends
// on the change has to check it afterwards.
void Execute(const QString& Database, const QString& Sql) {
    sqlite3* db = nullptr;
    sqlite3_open(Database.toUtf8().constData(), &db);
    ASSERT_EQ(sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(KorvoCache, BuiltFromTheModulesAndAnswersWhatTheyEnumerate) {
    TKorvoInstallation installation({"Alpha", "Beta", "NoExports", "Empty"});
    TLogCapture log;
    TModulePathLookupCache cache(installation.Settings);
    EXPECT_FALSE(cache.InMemory());
    // The modules are built in name order, not in the order they were installed. Modules that add
    // no devices to the answers below are listed as well.
    EXPECT_EQ(cache.RebuiltModules(), QStringList({"Alpha.kvo", "Beta.kvo", "Empty.kvo", "NoExports.kvo"}));

    TCachedDeviceInfo info;
    // Device names are matched without regard to case.
    ASSERT_TRUE(cache.CachedInfo("kcore8", info));
    EXPECT_EQ(info.Path, "Alpha.kvo");
    EXPECT_EQ(info.Vendor, "Varnox");
    EXPECT_EQ(info.Family, "KCORE8");
    EXPECT_EQ(info.Display, "KCore 8-bit");
    EXPECT_EQ(info.DeviceType, "PROC");
    EXPECT_EQ(info.IdCode, 0x0C0DE0DDu);
    EXPECT_EQ(info.MaskedIdCode, 0x0C0DE0DDu); // the maker's own code keeps its version
    ASSERT_TRUE(cache.CachedInfo("AL100-FG256", info));
    EXPECT_EQ(info.MaskedIdCode, 0x0A100093u);
    // info still holds the previous device here, so the empty path proves that a failed lookup
    // clears it.
    EXPECT_FALSE(cache.CachedInfo("NOSUCH", info));
    EXPECT_EQ(info.Path, "");

    // Kinds: the maker's non-processor device is Other even when it is an FPGA.
    const struct {
        const char* Device;
        const char* Type;
    } kinds[] = {{"AL100-FG256", "FPGA"}, {"GEN-PART", "Other"}, {"MB-CORE", "GPROC"}, {"BT-PROM", "PROM"}};
    for (const auto& k : kinds) {
        ASSERT_TRUE(cache.CachedInfo(k.Device, info)) << k.Device;
        EXPECT_EQ(info.DeviceType, k.Type) << k.Device;
    }
    // Of two modules offering one name, the one built later holds the row, and it is said.
    EXPECT_EQ(cache.ModulePathOfDevice("Shared-1"), installation.Path("Beta.kvo"));
    EXPECT_TRUE(log.Text().contains("SHARED-1")) << log.Text().toStdString();

    // The list is not sorted: Acme and Varnox come from Alpha, and Beta adds its own vendor at the
    // end.
    EXPECT_EQ(cache.Vendors(), QStringList({"Acme", "Varnox", "Beta Corp"}));
    // The argument is matched without regard to case, but the names come back in their stored
    // spelling.
    EXPECT_EQ(cache.FamiliesOfVendor("ACME"), QStringList({"Alpha", "Shared", "MICROBLAZE"}));
    EXPECT_EQ(cache.DevicesOfFamily("alpha"), QStringList({"AL100-FG256", "AL200-FG256"}));
    EXPECT_EQ(cache.FamiliesOfDeviceType("FPGA"), QStringList({"Alpha", "Shared"}));
    EXPECT_EQ(cache.ModulePathOfFamily("Generic"), installation.Path("Beta.kvo"));
    // The count bounds the index of the next call: with a count of 1, index 0 gives the module and
    // index 1 an empty path.
    EXPECT_EQ(cache.ModuleCountForMaskedIdCode(0x0A100093u), 1);
    EXPECT_EQ(cache.ModuleForMaskedIdCode(0x0A100093u, 0), installation.Path("Alpha.kvo"));
    EXPECT_EQ(cache.ModuleForMaskedIdCode(0x0A100093u, 1), "");
    EXPECT_EQ(Query(cache.DatabasePath(), "SELECT Version FROM tblSystemInfo WHERE ID = 1"), "1.0.0.1");
    // Asked for in lower case here and as 'Alpha.kvo' in the refresh test, and both find the row,
    // so the Path column has to compare without case. The stored checksum is the MD5 of the module
    // file.
    EXPECT_EQ(Query(cache.DatabasePath(), "SELECT Checksum FROM tblModuleFileTime WHERE Path = 'alpha.kvo'"),
              MD5FileDigestText(installation.Path("Alpha.kvo")));
}

TEST(KorvoCache, RefreshedWhenAModuleChanges) {
    // Each block below stands for one run of the program: its cache is destroyed at the closing
    // brace, and the next one starts from the database left on disk.
    TKorvoInstallation installation({"Alpha", "Beta"});
    { TModulePathLookupCache first(installation.Settings); }
    {
        TModulePathLookupCache unchanged(installation.Settings);
        EXPECT_TRUE(unchanged.RebuiltModules().isEmpty());
    }
    // Only the time changes: no module is loaded, the stored time follows the file; an
    // hour's shift alone is not even a change.
    const QString alphaTime = "SELECT FileTime FROM tblModuleFileTime WHERE Path = 'Alpha.kvo'";
    const QString before = Query(installation.Settings.WorkingDatabase, alphaTime);
    // The content stays the same while the time moves by three days, so a differing time alone
    // must not get the module read again.
    installation.SetTime("Alpha.kvo", installation.BaseTime().addDays(3));
    {
        TModulePathLookupCache touched(installation.Settings);
        EXPECT_TRUE(touched.RebuiltModules().isEmpty());
    }
    const QString after = Query(installation.Settings.WorkingDatabase, alphaTime);
    EXPECT_NE(after, before);
    // One hour past the time just stored. The stored value must stay equal to after, which shows
    // that the row was not even rewritten.
    installation.SetTime("Alpha.kvo", installation.BaseTime().addDays(3).addSecs(3600));
    {
        TModulePathLookupCache shifted(installation.Settings);
        EXPECT_TRUE(shifted.RebuiltModules().isEmpty());
        EXPECT_EQ(Query(installation.Settings.WorkingDatabase, alphaTime), after);
    }
    // New content: that module is read again and the names it dropped are gone, but one
    // that the unchanged module also offers is taken from there.
    installation.Install("Gamma", "Beta");
    {
        TModulePathLookupCache replaced(installation.Settings);
        // Beta comes first because it changed. Its old row held SHARED-1, which the new content
        // does not offer, so Alpha is read again to look for the lost name although its file is
        // the same. The order is therefore that of the work done, not of the names.
        EXPECT_EQ(replaced.RebuiltModules(), QStringList({"Beta.kvo", "Alpha.kvo"}));
        EXPECT_EQ(replaced.ModulePathOfDevice("GM-CPLD"), installation.Path("Beta.kvo"));
        EXPECT_EQ(replaced.ModulePathOfDevice("BT-PROM"), "");
        EXPECT_EQ(replaced.ModulePathOfDevice("AL100-FG256"), installation.Path("Alpha.kvo"));
        EXPECT_EQ(replaced.ModulePathOfDevice("SHARED-1"), installation.Path("Alpha.kvo"));
        // Checks the row's other columns too: the display text has to come from Alpha, not just
        // the path.
        EXPECT_EQ(Query(installation.Settings.WorkingDatabase,
                        "SELECT Display FROM tblKorvoCache WHERE Device = 'SHARED-1'"),
                  "Shared from Alpha");
    }
    {
        // Reading Alpha again for the lost name must leave a settled state, or each start would
        // repeat the work.
        TModulePathLookupCache unchanged(installation.Settings);
        EXPECT_TRUE(unchanged.RebuiltModules().isEmpty());
    }
    // A deleted module loses its rows.
    QFile::remove(installation.Path("Alpha.kvo"));
    // With Alpha gone, its names are looked for in Beta.kvo. That file now holds Gamma's content,
    // which has no SHARED-1, so the name ends up without a module.
    TModulePathLookupCache removed(installation.Settings);
    EXPECT_TRUE(removed.RebuiltModules().contains("Beta.kvo")); // looked in for the lost names
    EXPECT_FALSE(removed.RebuiltModules().contains("Alpha.kvo"));
    EXPECT_EQ(removed.ModulePathOfDevice("AL100-FG256"), "");
    EXPECT_EQ(removed.ModulePathOfDevice("SHARED-1"), "");
    EXPECT_EQ(removed.DevicesOfFamily("Alpha"), QStringList());
}

TEST(KorvoCache, AnUnreadableModuleOnlyLosesItsRows) {
    TKorvoInstallation installation({"Alpha"});
    // A link to a file that does not exist: the folder lists Broken.kvo, but loading it fails on
    // each attempt.
    QFile::link(installation.Path("Missing.so"), installation.Path("Broken.kvo"));
    TLogCapture log;
    {
        TModulePathLookupCache cache(installation.Settings);
        // One bad module must not push the cache into its in-memory fallback; the good module's
        // rows are still stored and answered.
        EXPECT_FALSE(cache.InMemory());
        EXPECT_EQ(cache.ModulePathOfDevice("KCORE8"), installation.Path("Alpha.kvo"));
        EXPECT_EQ(cache.Vendors(), QStringList({"Acme", "Varnox"}));
    }
    EXPECT_EQ(log.Text().count("Broken.kvo cannot be loaded"), 1) << log.Text().toStdString();
    // Tried again at the next refresh, as it may have been mended meanwhile; the others not.
    TModulePathLookupCache again(installation.Settings);
    // The capture spans both caches, so 2 means one more message from the second refresh. The
    // failed attempt is not counted among the rebuilt modules.
    EXPECT_EQ(log.Text().count("Broken.kvo cannot be loaded"), 2) << log.Text().toStdString();
    EXPECT_TRUE(again.RebuiltModules().isEmpty());
}

TEST(KorvoCache, DamagedDatabaseIsRebuilt) {
    TKorvoInstallation installation({"Alpha"});
    // The file exists but is no SQLite database. SQLite reads the header lazily, so opening can
    // succeed and the damage show up at the first statement.
    testing_support::WriteFile(installation.Settings.WorkingDatabase, QByteArray(4096, 'x'));
    TLogCapture log;
    TModulePathLookupCache cache(installation.Settings);
    EXPECT_FALSE(cache.InMemory());
    EXPECT_EQ(cache.RebuiltModules(), QStringList({"Alpha.kvo"}));
    EXPECT_EQ(cache.ModulePathOfDevice("KCORE8"), installation.Path("Alpha.kvo"));
    EXPECT_TRUE(log.Text().contains("rebuilt")) << log.Text().toStdString();
    // Opened while the first cache is still alive. Finding nothing to rebuild proves that the new
    // database reached the disk and can be shared by two caches.
    TModulePathLookupCache again(installation.Settings);
    EXPECT_TRUE(again.RebuiltModules().isEmpty());
}

TEST(KorvoCache, UnusableDatabaseLeavesTheModulesAnswering) {
    TKorvoInstallation installation({"Alpha"});
    // The working copy's folder is a file: nothing can be created there.
    const QString blocker = testing_support::WriteFile(testing_support::MakeTempDir() + "/blocker", "x");
    installation.Settings.WorkingDatabase = blocker + "/KorvoCache.db";
    TLogCapture log;
    TModulePathLookupCache cache(installation.Settings);
    // The fallback keeps lookups working from the modules themselves, and the log is where the
    // lost database is reported.
    EXPECT_TRUE(cache.InMemory());
    EXPECT_EQ(cache.ModulePathOfDevice("KCORE8"), installation.Path("Alpha.kvo"));
    EXPECT_TRUE(log.Text().contains("cannot be used")) << log.Text().toStdString();
}

TEST(KorvoCache, ShippedCopySeedsAndReplacesOnlyAnOlderWorkingCopy) {
    TKorvoInstallation installation({"Alpha"});
    // The shipped copy, built by a newer product.
    TKorvoCacheSettings shipping = installation.Settings;
    // Builds the database directly at the shipped location. UseShippedCopy is off so that the
    // build does not try to seed itself from the file it is about to create.
    shipping.WorkingDatabase = installation.Settings.ShippedDatabase;
    shipping.UseShippedCopy = false;
    shipping.ProductVersion = "10.0.0.1";
    { TModulePathLookupCache build(shipping); }

    const QString version = "SELECT Version FROM tblSystemInfo WHERE ID = 1";
    {
        // First run: copied, and as every module time matches, nothing is loaded.
        TModulePathLookupCache first(installation.Settings);
        EXPECT_TRUE(first.RebuiltModules().isEmpty());
        // The copy keeps the version it was shipped with; opening it does not stamp the running
        // product's version over it.
        EXPECT_EQ(Query(installation.Settings.WorkingDatabase, version), "10.0.0.1");
    }
    const struct {
        const char* Working;
        bool Replaced;
    } cases[] = {{"9.0.0.5", true}, {"10.0.0.1", false}, {"10.0.0.2", false}, {"", true}};
    for (const auto& c : cases) {
        Execute(installation.Settings.WorkingDatabase,
                QStringLiteral("UPDATE tblSystemInfo SET Version = '%1' WHERE ID = 1").arg(c.Working));
        // Makes sure the update took effect, since otherwise the cases expecting no replacement
        // could pass without testing anything.
        ASSERT_EQ(Query(installation.Settings.WorkingDatabase, version), c.Working);
        { TModulePathLookupCache opened(installation.Settings); }
        EXPECT_EQ(Query(installation.Settings.WorkingDatabase, version), c.Replaced ? "10.0.0.1" : c.Working)
            << c.Working;
    }
}

// The planted rows get device names made from a hash of their path, so they do not collide with
// each other. Even "sub/../Alpha.kvo", which normalizes to a module in the folder, has to go: a
// stored path must be a plain file name there.
TEST(KorvoCache, RowsNamingALibraryOutsideTheModuleFolderAreDropped) {
    TKorvoInstallation installation({"Alpha"});
    { TModulePathLookupCache built(installation.Settings); }
    // Paths that exist, but lead out of the folder: each would load another library.
    for (const char* path : {"../Alpha.kvo/../../../../bin/sh", "/bin/sh", "..", "sub/../Alpha.kvo"})
        Execute(installation.Settings.WorkingDatabase,
                QStringLiteral("INSERT INTO tblKorvoCache VALUES ('%1', 'V', 'F', 'D%2', 'D', 'FPGA', 1, 1)")
                    .arg(QLatin1String(path))
                    .arg(qHash(QLatin1String(path))));
    TLogCapture log;
    TModulePathLookupCache cache(installation.Settings);
    EXPECT_FALSE(cache.Vendors().contains("V")) << "only the module's own rows stay";
    // The planted rows all carry masked id code 1, so a count of 0 shows they are gone from this
    // lookup too.
    EXPECT_EQ(cache.ModuleCountForMaskedIdCode(1), 0);
    EXPECT_EQ(cache.ModulePathOfDevice("kcore8"), installation.Settings.ModuleFolder + "/Alpha.kvo");
}

TEST(KorvoCache, VersionsCompareAsNumbers) {
    const struct {
        const char* A;
        const char* B;
        int Order;
    } cases[] = {{"10.0", "9.0", 1},       {"9.0", "10.0", -1},          {"6.9.0.12345", "6.9.0.12345", 0},
                 {"6.9", "6.9.0.0", 0},    {"6.10.0.1", "6.9.9.9", 1},   {"", "1.0", -1},
                 {"1.0.beta", "1.0.1", 1}, {"2.0.alpha", "2.0.beta", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.A, c.B), c.Order) << c.A << " vs " << c.B;
}

TEST(KorvoCache, ProductVersionFromTheInstallText) {
    EXPECT_EQ(ProductVersionFromInstallText("Product\nVersion 6.9.0.12759\n"), "6.9.0.12759");
    // Two numbers stand on this line, and the answer is neither of them: when the text does not
    // have the expected form, the result is empty rather than a guess.
    EXPECT_EQ(ProductVersionFromInstallText("Build 1.2.3.4 then Version 6.9.0.1"), "");
    EXPECT_EQ(ProductVersionFromInstallText("no version here"), "");
}

TEST(KorvoCache, WithoutAHostClientTheDatabaseIsUnderTheSettingsRoot) {
    const TKorvoCacheSettings settings = DefaultKorvoCacheSettings();
    // Without a host client there is no shipped database to copy from, so the cache would be built
    // from the modules.
    EXPECT_FALSE(settings.UseShippedCopy);
    EXPECT_TRUE(settings.WorkingDatabase.startsWith(testing_support::TestSettingsRoot()))
        << settings.WorkingDatabase.toStdString();
    EXPECT_TRUE(settings.WorkingDatabase.endsWith("/KorvoCache.db"));
}
