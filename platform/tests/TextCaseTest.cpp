#include <gtest/gtest.h>

#include <QHash>

#include "platform/TextCase.h"

// The hand-made ASCII keys must equal Qt's own, or names stored under one key are not
// found under the other.
TEST(TextCase, KeysEqualQtsOwnMappingForAsciiAndBeyond) {
    const QString names[] = {
        QString(),
        QStringLiteral("CalculateFormula"),
        QStringLiteral("ALREADY_UPPER_42"),
        QStringLiteral("already_lower_7"),
        QStringLiteral("[Section] @`{~"),
        QStringLiteral("Stra\u00dfe"),
        QStringLiteral("abc\u00e9def"),
        QStringLiteral("\u00c9cole"),
        QStringLiteral("\u01c5ungla"),
        QStringLiteral("\u0130stanbul"),
    };
    for (const QString& name : names) {
        EXPECT_EQ(UpperCased(name), name.toUpper()) << name.toStdString();
        EXPECT_EQ(CaseFolded(name), name.toCaseFolded()) << name.toStdString();
    }
}

TEST(TextCase, ANameThatNeedsNoChangeIsHandedBackShared) {
    const QString upper = QStringLiteral("NAME_") + QString::number(7);
    EXPECT_TRUE(UpperCased(upper).isSharedWith(upper));
    const QString lower = QStringLiteral("name_") + QString::number(7);
    EXPECT_TRUE(CaseFolded(lower).isSharedWith(lower));
    EXPECT_FALSE(UpperCased(lower).isSharedWith(lower));
}

namespace textcase_tests {

// A key matches another exactly when their folded texts do, and then hashes alike; the
// case-sensitive key matches only the same text.
TEST(TextCase, NameKeysMatchAsTheirFoldedTextsMatch) {
    const QString names[] = {
        QString(),
        QStringLiteral("Document1"),
        QStringLiteral("DOCUMENT1"),
        QStringLiteral("document1"),
        QStringLiteral("Document10"),
        QStringLiteral("Design"),
        QStringLiteral("[Design] @`{~"),
        QStringLiteral("[design] @`{~"),
        QStringLiteral("Stra\u00dfe"),
        QStringLiteral("STRASSE"),
        QStringLiteral("\u00c9cole"),
        QStringLiteral("\u00e9cole"),
        QStringLiteral("Park"),
        QStringLiteral("Par\u212a"), // the Kelvin sign folds onto an ASCII letter
        QStringLiteral("Park\u00e9"),
        QStringLiteral("PARK\u00c9"),
        QStringLiteral("Bark\u00e9"),
        QStringLiteral("Parking"),
        QString(200, u'A'),
        QString(200, u'a'),
        // Paths that share a long folder and differ near the end, within a word of four
        // units or across one, in case only or beyond ASCII.
        QStringLiteral("/tmp/work/Folder/P17/P17.PrjFpg"),
        QStringLiteral("/TMP/work/folder/p17/P17.prjfpg"),
        QStringLiteral("/tmp/work/Folder/P18/P17.PrjFpg"),
        QStringLiteral("/tmp/work/Folder/P17/P17.PrjFpgX"),
        QStringLiteral("/tmp/work/Folder/P17/P17.PrjFpH"),
        QStringLiteral("/tmp/w\u00f6rk/Folder/P17/P17.PrjFpg"),
        QStringLiteral("/TMP/W\u00d6RK/FOLDER/P17/P17.PRJFPG"),
        QStringLiteral("/tmp/w\u00f6rk/Folder/P17/P17.PrjFpq"),
        QStringLiteral("/tmp/work/Folder/Par\u212a/top.vhd"),
        QStringLiteral("/tmp/work/folder/park/TOP.VHD"),
        QStringLiteral("\U00010400abcDEFG"), // a letter beyond the first plane and its folded form
        QStringLiteral("\U00010428ABCdefg"),
        QStringLiteral("\U00010428ABCdefh"),
    };
    for (const QString& a : names)
        for (const QString& b : names) {
            const bool same = a.toCaseFolded() == b.toCaseFolded();
            const TNameKey ka{a}, kb{b};
            EXPECT_EQ(ka == kb, same) << a.toStdString() << " / " << b.toStdString();
            EXPECT_EQ(NamesMatch(a, b), a.compare(b, Qt::CaseInsensitive) == 0)
                << a.toStdString() << " / " << b.toStdString();
            if (same) {
                EXPECT_EQ(qHash(ka, 7), qHash(kb, 7)) << a.toStdString() << " / " << b.toStdString();
            }
            const TNameKey ea{a, true}, eb{b, true};
            EXPECT_EQ(ea == eb, a == b);
        }
    QHash<TNameKey, int> table;
    table.insert(TNameKey{QStringLiteral("Document1")}, 1);
    EXPECT_EQ(table.value(TNameKey{QStringLiteral("dOCUMENT1")}), 1);
    EXPECT_EQ(table.value(TNameKey{QStringLiteral("Document11")}), 0);

    // Many keys alike but for a number near the end, found again in another case.
    QHash<TNameKey, int> paths;
    for (int n = 0; n < 2000; ++n)
        paths.insert(TNameKey{QStringLiteral("/tmp/Work/P%1/P%1.PrjFpg").arg(n)}, n);
    ASSERT_EQ(paths.size(), 2000);
    for (int n = 0; n < 2000; ++n)
        EXPECT_EQ(paths.value(TNameKey{QStringLiteral("/TMP/work/p%1/p%1.PRJFPG").arg(n)}, -1), n);
    EXPECT_EQ(paths.value(TNameKey{QStringLiteral("/tmp/Work/P2000/P2000.PrjFpg")}, -1), -1);
}

} // namespace textcase_tests

TEST(TextCase, IsNameAnswersAsQtsCaseInsensitiveCompare) {
    const struct {
        const char16_t* Text;
        const char* Name;
    } cases[] = {{u"PrjFpg", "PRJFPG"}, {u"Sch", "SchLib"}, {u"SchLib", "Sch"}, {u"", ""},
                 {u"", "Sch"},          {u"sCh", "Sch"},     {u"Sc\u00C4", "Sc\xE4"}, {u"Sc[", "Sc{"}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        const QLatin1String name(c.Name);
        EXPECT_EQ(IsName(text, name), text.compare(name, Qt::CaseInsensitive) == 0) << c.Name;
    }
}
