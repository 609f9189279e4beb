// Saves a picture of a widget in the build's screenshots folder for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include "testing/TestSupport.h"

inline void SaveScreenshot(QWidget& Widget, const QString& Name) {
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(Widget.grab().save(testing_support::ScreenshotsDir() + QLatin1Char('/') + Name +
                                   QStringLiteral(".png")));
}
