// A document's annotation options against its section of the project file.
#include <gtest/gtest.h>

#include "atlasdesk/model/AnnotationOptions.h"

using namespace atlasdesk;

namespace {

// Exercises the annotation options a document keeps in its section of the project file. The first
// test writes changed options to an in-memory file and reads them back into a fresh object; the
// second fills the file by hand and checks how the scope is chosen from two keys. Both use the
// section name below for writing and reading.
const QString cSection = QStringLiteral("Document1");

TEST(AnnotationOptions, NewOptionsAndARoundTripThroughTheProjectFileKeys) {
    const TDocumentAnnotationOptions fresh;
    EXPECT_TRUE(fresh.Enabled);
    EXPECT_EQ(fresh.StartValue, 1);
    EXPECT_EQ(fresh.Suffix, QString());
    EXPECT_EQ(fresh.Scope, eAnnotateAll);
    EXPECT_FALSE(fresh.IndexControlEnabled);
    EXPECT_EQ(fresh.Order, -1);

    // Each field differs from its default above, so a field lost on the way would show up when
    // read back.
    TDocumentAnnotationOptions written;
    written.Enabled = false;
    written.StartValue = 100;
    written.Suffix = QStringLiteral("_A");
    written.Scope = eAnnotateOnlySelected;
    written.IndexControlEnabled = true;
    written.Order = 3;
    // The braces matter: with QString() in their place this line would declare a function instead
    // of a file.
    TMemIniFile file(QString{});
    written.WriteToProjectFile(file, cSection);
    // The scope is stored as its display text, not as the number of the enumeration.
    EXPECT_EQ(file.ReadString(cSection, QStringLiteral("AnnotateScope"), QString()),
              QStringLiteral("Only Selected Parts"));
    EXPECT_EQ(file.ReadString(cSection, QStringLiteral("AnnotateSuffix"), QString()), QStringLiteral("_A"));

    TDocumentAnnotationOptions read;
    read.ReadFromProjectFile(file, cSection);
    EXPECT_FALSE(read.Enabled);
    EXPECT_EQ(read.StartValue, 100);
    EXPECT_EQ(read.Suffix, QStringLiteral("_A"));
    EXPECT_EQ(read.Scope, eAnnotateOnlySelected);
    EXPECT_TRUE(read.IndexControlEnabled);
    EXPECT_EQ(read.Order, 3);
}

TEST(AnnotationOptions, ScopeFromItsNameInAnyCaseOrFromTheOlderKey) {
    // A known "AnnotateScope" wins over the older key: "All" with "1" gives eAnnotateAll, though
    // "1" alone gives eAnnotateIgnoreSelected.
    const struct {
        const char* Scope;            // nullptr: no "AnnotateScope"
        const char* IgnoreSelected;   // nullptr: no "AnnotationIgnoreSelected"
        uint8_t Expected;
    } cases[] = {
        {"only selected PARTS", nullptr, eAnnotateOnlySelected},
        {"Ignore Selected Parts", nullptr, eAnnotateIgnoreSelected},
        {"Nonsense", nullptr, eAnnotateAll},
        {nullptr, "1", eAnnotateIgnoreSelected},
        {nullptr, "0", eAnnotateAll},
        {nullptr, nullptr, eAnnotateAll},
        {"All", "1", eAnnotateAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scope ? c.Scope : "(no scope)");
        TMemIniFile file(QString{});
        // A null entry leaves the key out altogether, which is not the same as writing an empty
        // text.
        if (c.Scope) file.WriteString(cSection, QStringLiteral("AnnotateScope"), QLatin1String(c.Scope));
        if (c.IgnoreSelected)
            file.WriteString(cSection, QStringLiteral("AnnotationIgnoreSelected"), QLatin1String(c.IgnoreSelected));
        TDocumentAnnotationOptions options;
        options.ReadFromProjectFile(file, cSection);
        EXPECT_EQ(options.Scope, c.Expected);
        // Keys missing from the section leave the defaults in place.
        EXPECT_EQ(options.StartValue, 1);
        EXPECT_EQ(options.Order, -1);
    }
}

} // namespace
