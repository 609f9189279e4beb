// Saves a picture of a widget in the build's screenshots folder for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "testing/TestSupport.h"

// Answers the picture, so that the test can also check what it shows.
inline QImage SaveScreenshot(QWidget& Widget, const QString& Name) {
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage image = Widget.grab().toImage();
    EXPECT_TRUE(
        image.save(testing_support::ScreenshotsDir() + QLatin1Char('/') + Name + QStringLiteral(".png")));
    return image;
}
