#include <gtest/gtest.h>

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
