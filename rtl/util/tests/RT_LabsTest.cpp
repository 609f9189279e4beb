// The labs list's fixed table of features in development.
#include <gtest/gtest.h>

#include <QUuid>

#include "rtl/util/RT_Labs.h"

TEST(Labs, TheTableHoldsTwoFeaturesFoundByIdInAnyCase) {
    // An assertion that ends the test, because the first entry is read by index below.
    ASSERT_EQ(LabsFeatures().size(), 2u);
    // QUuid::fromString gives a null id for text it cannot parse, so a mistyped id in the table
    // shows up here.
    for (const TLabsFeature& feature : LabsFeatures())
        EXPECT_FALSE(QUuid::fromString(feature.FeatureId).isNull()) << feature.FeatureId.toStdString();
    EXPECT_EQ(LabsFeatures()[0].Caption, QStringLiteral("Extended C-to-Hardware Features"));
    EXPECT_EQ(LabsFeatureCaption(QStringLiteral("{fca70c4d-2edf-4693-9d69-ade740d9c73b}")),
              QStringLiteral("Two New Automatic (Route To Mouse) Modes for Interactive Routing"));
    EXPECT_EQ(LabsFeatureCaption(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), QString());
}
