/*
 * Tests how library paths are classified and turned into identifiers, and how identifiers are
 * converted, recognised and ordered. The code under test asks a replaceable function for the kind
 * of a document, so the fixture installs a fake that judges by extension and puts the former one
 * back afterwards. An identifier is a library name or path, followed by "/" and a table name in
 * the case of a database library. The cases sit in tables, and a failing row prints its input.
 */
#include <gtest/gtest.h>

#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/util/RT_Library.h"

namespace {

// Reads the text as UTF-8, which the accented letters in the Compare test need.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Stands in for the client: document kinds by extension, as the client reports them.
QString FakeDocumentKind(const QString& path) {
    // Lower-casing lets ".SVNDBLIB" match. The dot is part of each ending, so ".svndblib" is not
    // taken for ".dblib". Design libraries have no entry here, so IsDesignLibraryFile must
    // recognise them without this function.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".intlib"))) return QStringLiteral("INTLIBRARY");
    if (lower.endsWith(QLatin1String(".dblib"))) return QStringLiteral("DATABASELIB");
    if (lower.endsWith(QLatin1String(".svndblib"))) return QStringLiteral("SVNDATABASELIB");
    if (lower.endsWith(QLatin1String(".schlib"))) return QStringLiteral("SCHLIB");
    return QStringLiteral("Unknown_Kind");
}

// The document kind function is shared by the whole program. SetUp keeps the one it replaces and
// TearDown restores it, which the test framework runs even when a test fails.
class LibraryIdentifiers : public ::testing::Test {
protected:
    void SetUp() override { FPrevious = SetDocumentKindFunction(FakeDocumentKind); }
    void TearDown() override { SetDocumentKindFunction(FPrevious); }

private:
    TDocumentKindFunction FPrevious;
};

// A library is composite when it belongs to one of the three other classes. Letter case does not
// matter, but the extension must come last: "x.DesignLib.bak" is none of them.
TEST_F(LibraryIdentifiers, LibraryClasses) {
    struct Case {
        const char* path;
        bool intLib, dbLib, designLib, composite;
    };
    const Case cases[] = {
        {"C:\\Libs\\Lib.IntLib", true, false, false, true},
        {"/libs/Parts.DbLib", false, true, false, true},
        {"/libs/Parts.SVNDBLIB", false, true, false, true},
        {"/libs/Items.designlib", false, false, true, true},
        {"/libs/Sym.SchLib", false, false, false, false},
        {"/libs/x.DesignLib.bak", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIntLibrary(Q(c.path)), c.intLib) << c.path;
        EXPECT_EQ(IsDBLibrary(Q(c.path)), c.dbLib) << c.path;
        EXPECT_EQ(IsDesignLibraryFile(Q(c.path)), c.designLib) << c.path;
        EXPECT_EQ(IsCompositeLibrary(Q(c.path)), c.composite) << c.path;
    }
}

// The kind decides how much of the path stays: name, name with extension, or the whole path. A
// table is appended just for database libraries, so "Parts" has no effect on Lib.IntLib, and an
// empty table adds no "/". Kind Any, an unknown kind and an empty path give an empty text. The dot
// in "/my.libs/" belongs to a folder and starts no extension, and a drive colon ends the folder
// part like a separator.
TEST_F(LibraryIdentifiers, Calculate) {
    struct Case {
        TLibIdentifierKind kind;
        const char* path;
        const char* table;
        const char* expected;
    };
    const Case cases[] = {
        {eLibIdentifierKind_NameNoType, "C:\\Libs\\Lib.IntLib", "Any", "Lib"},
        {eLibIdentifierKind_NameWithType, "C:\\Libs\\Lib.IntLib", "Parts", "Lib.IntLib"}, // table ignored
        {eLibIdentifierKind_FullPath, "C:\\Libs\\Lib.IntLib", "", "C:\\Libs\\Lib.IntLib"},
        {eLibIdentifierKind_NameWithType, "/libs/Parts.DbLib", "Parts", "Parts.DbLib/Parts"},
        {eLibIdentifierKind_NameNoType, "/libs/Parts.DbLib", "Parts", "Parts/Parts"},
        {eLibIdentifierKind_FullPath, "/libs/Parts.DbLib", "Resistors", "/libs/Parts.DbLib/Resistors"},
        {eLibIdentifierKind_NameWithType, "/libs/Parts.DbLib", "", "Parts.DbLib"},
        {eLibIdentifierKind_Any, "/libs/Parts.DbLib", "Parts", ""},
        {TLibIdentifierKind(9), "/libs/Parts.DbLib", "Parts", ""},
        {eLibIdentifierKind_NameNoType, "", "Parts", ""},
        {eLibIdentifierKind_NameNoType, "/my.libs/NoExtension", "", "NoExtension"},
        {eLibIdentifierKind_NameWithType, "C:Lib.IntLib", "", "Lib.IntLib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateLibraryIdentifier(c.kind, Q(c.path), Q(c.table)), Q(c.expected))
            << int(c.kind) << " " << c.path << " " << c.table;
}

// The table has to be split off the text before the path is shortened. The first "/" after the
// database library starts it, so later slashes stay in the table name: "Table/With/Slashes"
// survives whole.
TEST_F(LibraryIdentifiers, Convert) {
    struct Case {
        TLibIdentifierKind kind;
        const char* identifier;
        const char* expected;
    };
    const Case cases[] = {
        {eLibIdentifierKind_NameNoType, "C:\\Libs\\Parts.DbLib/Resistors", "Parts/Resistors"},
        {eLibIdentifierKind_NameWithType, "C:\\Libs\\Lib.IntLib", "Lib.IntLib"},
        {eLibIdentifierKind_NameNoType, "Parts.DbLib/Resistors", "Parts/Resistors"},
        {eLibIdentifierKind_Any, "Parts.DbLib/Resistors", ""},
        // Paths from the root have "/" between folders: the table follows the database library.
        {eLibIdentifierKind_NameWithType, "/home/u/Parts.DbLib/Resistors", "Parts.DbLib/Resistors"},
        {eLibIdentifierKind_NameNoType, "/home/u/Lib.IntLib", "Lib"},
        {eLibIdentifierKind_FullPath, "/home/u/Parts.DbLib", "/home/u/Parts.DbLib"},
        {eLibIdentifierKind_NameWithType, "/home/u/Parts.DbLib/Table/With/Slashes",
         "Parts.DbLib/Table/With/Slashes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertLibraryIdentifier(c.kind, Q(c.identifier)), Q(c.expected))
            << int(c.kind) << " " << c.identifier;
}

// Matching ignores letter case, and a text that matches nothing gives the caller's default.
TEST_F(LibraryIdentifiers, KindFromString) {
    struct Case {
        const char* text;
        TLibIdentifierKind expected;
    };
    const Case cases[] = {
        {"Any", eLibIdentifierKind_Any},
        {"Library Name Only", eLibIdentifierKind_NameNoType},
        {"library name and type", eLibIdentifierKind_NameWithType},
        {"library full path", eLibIdentifierKind_FullPath},
        {"Library Path", eLibIdentifierKind_NameWithType}, // unknown: the default
        {"", eLibIdentifierKind_NameWithType},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLibIdentifierKindFromString(Q(c.text), eLibIdentifierKind_NameWithType), c.expected)
            << c.text;
    // The default here is Any, so for the three other kinds a display name that was not recognised
    // would show up as a wrong kind. Any itself is covered by the first row above, where the
    // default differs.
    for (TLibIdentifierKind kind : {eLibIdentifierKind_Any, eLibIdentifierKind_NameNoType,
                                    eLibIdentifierKind_NameWithType, eLibIdentifierKind_FullPath})
        EXPECT_EQ(
            GetLibIdentifierKindFromString(GetLibIdentifierKindDisplayName(kind), eLibIdentifierKind_Any),
            kind);
}

// The tests go from strong to weak signs: an empty text is Any, a leading separator or a drive
// makes a full path, a known document kind makes a name with type, and the rest are bare names.
// For "Parts.DbLib/Resistors" the table must not hide the extension, although the fake looks just
// at the end of its text.
TEST_F(LibraryIdentifiers, KindFromIdentifier) {
    const struct {
        const char* identifier;
        TLibIdentifierKind expected;
    } cases[] = {
        {"", eLibIdentifierKind_Any},
        {"/Resistors", eLibIdentifierKind_FullPath},
        {"C:\\Libs\\Parts.DbLib/Resistors", eLibIdentifierKind_FullPath}, // a drive wins over the table
        {"c:Lib.IntLib", eLibIdentifierKind_FullPath},
        {"\\\\server\\share\\Lib.IntLib", eLibIdentifierKind_FullPath},
        {"/home/u/Parts.DbLib/Resistors", eLibIdentifierKind_FullPath},
        {"Lib.IntLib", eLibIdentifierKind_NameWithType},
        {"Parts.DbLib/Resistors", eLibIdentifierKind_NameWithType},
        {"Lib", eLibIdentifierKind_NameNoType}, // the client calls it "Unknown_Kind"
        {"Parts/Resistors", eLibIdentifierKind_NameNoType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLibIdentifierKindFromIdentifier(Q(c.identifier)), c.expected) << c.identifier;

    // Without a client the extension decides.
    const TDocumentKindFunction previous = SetDocumentKindFunction(nullptr);
    EXPECT_EQ(GetLibIdentifierKindFromIdentifier(Q("Lib.IntLib")), eLibIdentifierKind_NameWithType);
    EXPECT_EQ(GetLibIdentifierKindFromIdentifier(Q("Lib")), eLibIdentifierKind_NameNoType);
    // Puts the fake back, which was the function in place when this part began.
    SetDocumentKindFunction(previous);
}

TEST_F(LibraryIdentifiers, Compare) {
    // For texts just the sign of the result is compared, since its size is not part of what the
    // test fixes.
    const auto sign = [](int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    // Kinds are compared first and texts only when the kinds are equal. Without folding, "a" (97)
    // would sort after "B" (66); the expected -1 shows that case is ignored. The accented pair is
    // not folded, so U+00E9 stays greater than U+00C9.
    const struct {
        TLibIdentifierKind kind1;
        const char* identifier1;
        TLibIdentifierKind kind2;
        const char* identifier2;
        int32_t expectedSign;
    } cases[] = {
        {eLibIdentifierKind_Any, "zzz", eLibIdentifierKind_FullPath, "aaa", -1}, // kinds decide
        {eLibIdentifierKind_FullPath, "a", eLibIdentifierKind_NameNoType, "z", 1},
        {eLibIdentifierKind_Any, "a", eLibIdentifierKind_Any, "b", 0}, // no texts for Any
        {eLibIdentifierKind_NameWithType, "lib.intlib", eLibIdentifierKind_NameWithType, "LIB.IntLib", 0},
        {eLibIdentifierKind_NameNoType, "a", eLibIdentifierKind_NameNoType, "B", -1},
        {eLibIdentifierKind_NameNoType, "Lib2", eLibIdentifierKind_NameNoType, "Lib", 1},
        {eLibIdentifierKind_FullPath, "\xc3\xa9", eLibIdentifierKind_FullPath, "\xc3\x89",
         1}, // ASCII folding only
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(CompareLibraryIdentifiers(c.kind1, Q(c.identifier1), c.kind2, Q(c.identifier2))),
                  c.expectedSign)
            << c.identifier1 << " / " << c.identifier2;
    // With different kinds the result is exactly the difference of the two enum values, even for
    // equal texts.
    EXPECT_EQ(
        CompareLibraryIdentifiers(eLibIdentifierKind_FullPath, Q("x"), eLibIdentifierKind_NameNoType, Q("x")),
        eLibIdentifierKind_FullPath - eLibIdentifierKind_NameNoType);
}

} // namespace
