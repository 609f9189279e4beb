// The device sheet manager of the module: the user's device sheet folders (kept in
// "Shelvane/DeviceSheetFolders.txt" of the settings root, one folder a line, "+" before a
// folder whose sub-folders are searched too), and the device sheets found in them by name
// (KiCad sheets and the design's own sheet files). Browsing and choosing folders have no
// dialogs here: the folder list says where it is kept and how it is written.
#pragma once

#include "rtl/idl/ShelvaneInterfacesDefaults.h"

namespace shelvane {

class TDeviceSheetManager : public TInterfacedObject<IDeviceSheetManagerDefault> {
public:
    static InterfacePtr<TDeviceSheetManager> Instance();

    // Says where the folder list is kept and how it is written; false: nothing was changed.
    bool EditDeviceFolderList() override;
    // The full path of the device sheet of the name (without folder and extension, in any
    // ASCII case) in the first folder holding one; empty when none does.
    QString FindDeviceSheetPath(const QString& ASheetFileName) override;
    bool BrowseDeviceSheet(QString& ASheetPath) override;
    int32_t GetFoldersCount() override;
    QString GetFolders_FolderPath(int32_t AIndex) override;
    bool GetFolders_SearchSubFolders(int32_t AIndex) override;
    // Whether a sheet in the folder is found by its name.
    bool WillSearchDeviceFolder(const QString& AFolder) override;
    // Adds the folder (once; a folder listed already takes the sub-folder flag).
    void AddDeviceFolder(const QString& AFolder, bool ASearchSubFolders) override;
    bool ChooseDeviceFolder(QString& AFolder) override;
    // The sheet's name when it is found in the folders by that name, else the path as given.
    QString ConvertDeviceSheetPathToName(const QString& ASheetPath) override;

    // The list's file.
    static QString FolderListPath();
};

} // namespace shelvane
