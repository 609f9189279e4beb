// A catalogue installation for the device forms' tests: the three catalogue driver
// modules, a driver registry over them, a folder of device pictures and texts, and small
// helpers to act on the forms' lists as a user would.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "chainwarden/Manage_KorvoDrivers.h"
#include "chainwarden/tests/KorvoInstallation.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/TestSupport.h"

namespace devforms_test {

class DeviceFormsTest : public ::testing::Test {
protected:
    DeviceFormsTest()
        : Installation({QStringLiteral("Catalog1"), QStringLiteral("Catalog2"), QStringLiteral("Catalog3")})
        , Images(testing_support::MakeTempDir(QStringLiteral("DeviceImages"))) {
        Drivers = std::make_unique<chainwarden::TKorvoDriverManager>(Installation.Settings);
        chainwarden::SetDeviceImagesFolder(Images);
    }
    ~DeviceFormsTest() override {
        chainwarden::SetDeviceImagesFolder(QString());
        SetModalFormHook(nullptr);
    }

    // A picture of that file name in the device-images folder.
    QString WritePicture(const QString& FileName, const QColor& Colour, QSize Size = QSize(60, 40)) {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Colour);
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QFileInfo(FileName).baseName());
        painter.end();
        const QString path = QDir(Images).filePath(FileName);
        image.save(path, "BMP");
        return path;
    }

    chainwarden_test::TKorvoInstallation Installation;
    QString Images;
    std::unique_ptr<chainwarden::TKorvoDriverManager> Drivers;
};

// The first item (depth first) whose text in the column is Text.
inline QTreeWidgetItem* FindItem(QTreeWidget* List, const QString& Text, int Column = 0) {
    for (QTreeWidgetItemIterator it(List); *it; ++it)
        if ((*it)->text(Column) == Text) return *it;
    return nullptr;
}

// Clicks the item as a user would (the list's change handler runs); fails without it.
inline void Click(QTreeWidget* List, const QString& Text, int Column = 0) {
    QTreeWidgetItem* item = FindItem(List, Text);
    ASSERT_NE(item, nullptr) << qPrintable(List->objectName()) << " has no " << qPrintable(Text);
    List->setCurrentItem(item, Column);
}

inline QStringList Texts(QTreeWidget* List, int Column = 0) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        texts << List->topLevelItem(i)->text(Column);
    return texts;
}

// Saves the widget's picture for a person to look at.
inline void SaveScreenshot(QWidget& Widget, const QString& Name) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    Widget.grab().save(QDir(dir).filePath(Name + QStringLiteral(".png")));
}

// Answers modal forms through Act while it lives.
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<int32_t(TFormWithHelp&)> Act)
        : FPrevious(SetModalFormHook(std::move(Act))) {}
    ~TModalAnswer() { SetModalFormHook(FPrevious); }

private:
    TModalFormHook FPrevious;
};

} // namespace devforms_test
