// The module's device sheet manager: folders added once each (again: their sub-folder flag
// changes), kept in the settings root, and device sheets found there by name in any case and
// whatever folder or extension the name came with; a folder's sub-folders only when asked.
#include <gtest/gtest.h>

#include <QDir>

#include "libraries/shelvane/DeviceSheets.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"

namespace device_sheets_test {

using shelvane::TDeviceSheetManager;

TEST(DeviceSheets, SheetsAreFoundByNameInTheFoldersAndTheirSubFoldersWhenAsked) {
    const QString root = testing_support::MakeTempDir();
    const QString a = root + QStringLiteral("/A"), b = root + QStringLiteral("/B");
    for (const QString& file :
         {a + QStringLiteral("/Power.kicad_sch"), a + QStringLiteral("/sub/Deep.SchDoc"),
          b + QStringLiteral("/x/Deep2.kicad_sch"), b + QStringLiteral("/notes.txt")}) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        testing_support::WriteFile(file, "(kicad_sch)\n");
    }
    const InterfacePtr<TDeviceSheetManager> sheets = TDeviceSheetManager::Instance();
    ASSERT_EQ(sheets->GetFoldersCount(), 0);
    EXPECT_EQ(sheets->FindDeviceSheetPath(QStringLiteral("Power")), QString()) << "no folders yet";
    sheets->AddDeviceFolder(a, false);
    sheets->AddDeviceFolder(b, true);
    sheets->AddDeviceFolder(b + QStringLiteral("/"), true); // the same folder
    EXPECT_THROW(sheets->AddDeviceFolder(root + QStringLiteral("/none"), false), Exception);
    ASSERT_EQ(sheets->GetFoldersCount(), 2);
    EXPECT_EQ(sheets->GetFolders_FolderPath(1), b);
    EXPECT_FALSE(sheets->GetFolders_SearchSubFolders(0));
    EXPECT_TRUE(sheets->GetFolders_SearchSubFolders(1));
    EXPECT_THROW(sheets->GetFolders_FolderPath(2), Exception);

    const struct {
        const char* Name;
        QString Found;
    } cases[] = {{"Power", a + QStringLiteral("/Power.kicad_sch")},
                 {"POWER.kicad_sch", a + QStringLiteral("/Power.kicad_sch")},
                 {"C:\\Designs\\Power.SchDoc", a + QStringLiteral("/Power.kicad_sch")},
                 {"Deep", QString()}, // below A, whose sub-folders are not searched
                 {"Deep2", b + QStringLiteral("/x/Deep2.kicad_sch")},
                 {"notes", QString()},
                 {"", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(sheets->FindDeviceSheetPath(QString::fromUtf8(c.Name)), c.Found) << c.Name;
    EXPECT_TRUE(sheets->WillSearchDeviceFolder(b + QStringLiteral("/x")));
    EXPECT_FALSE(sheets->WillSearchDeviceFolder(a + QStringLiteral("/sub")));
    EXPECT_EQ(sheets->ConvertDeviceSheetPathToName(a + QStringLiteral("/Power.kicad_sch")),
              QStringLiteral("Power"));
    EXPECT_EQ(sheets->ConvertDeviceSheetPathToName(root + QStringLiteral("/Power.kicad_sch")),
              root + QStringLiteral("/Power.kicad_sch"))
        << "a sheet of the name elsewhere is no device sheet";

    // A's sub-folders searched from now on, the list kept in the settings root.
    sheets->AddDeviceFolder(a, true);
    EXPECT_EQ(sheets->GetFoldersCount(), 2);
    EXPECT_EQ(sheets->FindDeviceSheetPath(QStringLiteral("Deep")), a + QStringLiteral("/sub/Deep.SchDoc"));
    EXPECT_EQ(testing_support::ReadFile(TDeviceSheetManager::FolderListPath()).toStdString(),
              ("+" + a + "\n+" + b + "\n").toStdString());
}

} // namespace device_sheets_test
