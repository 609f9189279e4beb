// Footprint libraries found by nickname as KiCad finds them: the project's table first (its
// uri's ${KIPRJMOD}, $(KICAD6_FOOTPRINT_DIR) and environment names expanded), then the user's,
// then the installed libraries; a library of another type, a table that cannot be read and a
// name that would leave the folders find nothing.
#include <gtest/gtest.h>

#include <QDir>

#include "rtl/files/Rt_KicadLibraryTables.h"
#include "testing/TestSupport.h"

namespace kicad_library_tables_test {

// Points the three environment variables that the lookup reads into one temporary tree, so neither
// the user's own KiCad setup nor installed libraries can influence the results.
class KicadLibraryTables : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "KICAD6_FOOTPRINT_DIR", "MY_LIBS"}) {
            // Saved and Set grow together and share an index. Set is needed because an empty value
            // alone cannot tell a variable that was unset from one that was set to nothing.
            Saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
            Set.push_back(qEnvironmentVariableIsSet(name));
        }
        // Root has to be known before the variables are set, as all three values are built from
        // it.
        Root = testing_support::MakeTempDir();
        qputenv("XDG_CONFIG_HOME", (Root + QStringLiteral("/config")).toUtf8());
        qputenv("KICAD6_FOOTPRINT_DIR", (Root + QStringLiteral("/installed")).toUtf8());
        qputenv("MY_LIBS", (Root + QStringLiteral("/mine")).toUtf8());
    }
    void TearDown() override {
        // A variable that did not exist before is removed again, not left behind empty.
        for (size_t i = 0; i < Saved.size(); ++i)
            if (Set[i])
                qputenv(Saved[i].first, Saved[i].second);
            else
                qunsetenv(Saved[i].first);
    }
    // Creates the library folder when needed and returns the footprint's full path, which the
    // tests compare with the path the lookup finds.
    QString Footprint(const QString& Folder, const QString& Name) {
        QDir().mkpath(Folder);
        return testing_support::WriteFile(Folder + u'/' + Name + QStringLiteral(".kicad_mod"),
                                          "(footprint)\n");
    }
    QString Root;
    std::vector<std::pair<const char*, QByteArray>> Saved;
    std::vector<bool> Set;
};

TEST_F(KicadLibraryTables, NicknamesAreFoundInTheProjectsTableTheUsersAndTheInstalledLibraries) {
    const QString project = Root + QStringLiteral("/project");
    // Each library gets a footprint name of its own, so a hit in the wrong library cannot pass for
    // the right one.
    const QString own = Footprint(project + QStringLiteral("/libs/own.pretty"), QStringLiteral("R1"));
    const QString mine = Footprint(Root + QStringLiteral("/mine/M.pretty"), QStringLiteral("R2"));
    const QString user = Footprint(Root + QStringLiteral("/userlibs/U.pretty"), QStringLiteral("R3"));
    const QString installed =
        Footprint(Root + QStringLiteral("/installed/Inst.pretty"), QStringLiteral("R4"));
    // This library sits in the installed folder and is also listed in the project's table, so both
    // ways lead to the same file.
    const QString other = Footprint(Root + QStringLiteral("/installed/Other.pretty"), QStringLiteral("R5"));
    // The entries cover both spellings of a variable, braces and parentheses, and uris with and
    // without quotes. The legacy entry points at the same existing folder as own, so its type is
    // the only thing that can make it fail.
    testing_support::WriteFile(project + QStringLiteral("/fp-lib-table"),
                               "(fp_lib_table\n"
                               "  (lib (name own)(type KiCad)(uri ${KIPRJMOD}/libs/own.pretty))\n"
                               "  (lib (name mine)(type KiCad)(uri \"$(MY_LIBS)/M.pretty\"))\n"
                               "  (lib (name legacy)(type Legacy)(uri ${KIPRJMOD}/libs/own.pretty))\n"
                               "  (lib (name Other)(type KiCad)(uri ${KICAD6_FOOTPRINT_DIR}/Other.pretty))\n"
                               ")\n");
    QDir().mkpath(Root + QStringLiteral("/config/kicad/6.0"));
    // The user's table is looked for below XDG_CONFIG_HOME, in kicad/6.0. Its uri is a plain
    // absolute path without variables.
    testing_support::WriteFile(Root + QStringLiteral("/config/kicad/6.0/fp-lib-table"),
                               QStringLiteral("(fp_lib_table (lib (name user)(type KiCad)(uri %1)))\n")
                                   .arg(Root + QStringLiteral("/userlibs/U.pretty"))
                                   .toUtf8());
    // The names with ".." are chosen so that simply joining the paths would reach a real file:
    // installed/../project/libs/own.pretty holds R1. They find nothing because the names are
    // refused. Inst is in no table and is found by its folder name alone.
    const struct {
        const char* Nickname;
        const char* Name;
        QString Found;
    } cases[] = {{"own", "R1", own},
                 {"", "own:R1", own}, // the nickname in the name
                 {"mine", "R2", mine},
                 {"user", "R3", user},
                 {"Inst", "R4", installed},
                 {"Other", "R5", other},
                 {"own", "R9", QString()},
                 {"legacy", "R1", QString()}, // a library of another type
                 {"nowhere", "R1", QString()},
                 {"own", "../own.pretty/R1", QString()},
                 {"../project/libs/own", "R1", QString()},
                 {".hidden", "R1", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(KicadFootprintFile(QString::fromUtf8(c.Nickname), QString::fromUtf8(c.Name), project),
                  c.Found)
            << c.Nickname << " " << c.Name;
    EXPECT_EQ(KicadFootprintLibraryFolder(QStringLiteral("own"), project),
              project + QStringLiteral("/libs/own.pretty"));
    EXPECT_EQ(KicadFootprintLibraryFolder(QStringLiteral("own"), QString()), QString())
        << "no project, no table";
    // Back from a library's folder to its nickname, and from a folder's name to the folder.
    const struct {
        QString Folder;
        const char* Nickname;
    } folders[] = {{project + QStringLiteral("/libs/own.pretty"), "own"},
                   {project + QStringLiteral("/libs/../libs/own.pretty/"), "own"}, // spelled another way
                   {Root + QStringLiteral("/mine/M.pretty"), "mine"},
                   {Root + QStringLiteral("/userlibs/U.pretty"), "user"},
                   {Root + QStringLiteral("/installed/Inst.pretty"), "Inst"},
                   {Root + QStringLiteral("/installed/Other.pretty"), "Other"},
                   {Root + QStringLiteral("/project/libs"), ""}, // no library
                   {Root + QStringLiteral("/nowhere.pretty"), ""}};
    // An empty nickname is the answer for a folder that is no known library, whether the folder
    // exists, like project/libs, or not.
    for (const auto& f : folders)
        EXPECT_EQ(KicadFootprintLibraryNickname(f.Folder, project).toStdString(), f.Nickname)
            << f.Folder.toStdString();
    // The folder exists and has the right ending, but no table and no installed folder leads to
    // it, so it has no nickname and cannot be found by name.
    Footprint(Root + QStringLiteral("/loose/Loose.pretty"), QStringLiteral("R6"));
    EXPECT_EQ(KicadFootprintLibraryNickname(Root + QStringLiteral("/loose/Loose.pretty"), project), QString())
        << "a library of no table";
    EXPECT_EQ(KicadFootprintLibraryFolderNamed(QStringLiteral("own.pretty"), project),
              project + QStringLiteral("/libs/own.pretty"));
    // The folder's name is matched, not the nickname: U.pretty is found though its table calls it
    // user. The section call drops the last part of the path, the footprint file, and leaves the
    // library folder.
    EXPECT_EQ(KicadFootprintLibraryFolderNamed(QStringLiteral("U.pretty"), project),
              user.section(u'/', 0, -2));
    EXPECT_EQ(KicadFootprintLibraryFolderNamed(QStringLiteral("Inst.pretty"), project),
              installed.section(u'/', 0, -2));
    EXPECT_EQ(KicadFootprintLibraryFolderNamed(QStringLiteral("Loose.pretty"), project), QString());
    // Only a bare folder name is accepted; one with a path in it is refused even though own.pretty
    // exists.
    EXPECT_EQ(KicadFootprintLibraryFolderNamed(QStringLiteral("../libs/own.pretty"), project), QString());
    // A table that cannot be read names nothing; the user's still does.
    testing_support::WriteFile(project + QStringLiteral("/fp-lib-table"), "(fp_lib_table (lib (name own");
    // The table now breaks off inside its first entry, and the name already read from it must not
    // count. This check stays last because it overwrites the project's table.
    EXPECT_EQ(KicadFootprintFile(QStringLiteral("own"), QStringLiteral("R1"), project), QString());
    EXPECT_EQ(KicadFootprintFile(QStringLiteral("user"), QStringLiteral("R3"), project), user);
}

} // namespace kicad_library_tables_test
