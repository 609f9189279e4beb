// "Select Library Path": a folder, whether its sub-folders are searched too, and which
// OrCAD libraries are looked for.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace atlasdesk {

// The kinds of library a folder is searched for, in the filter's order.
enum TOrcadLibraryKind : int { eOrcadLibrary_Any, eOrcadLibrary_Schematic, eOrcadLibrary_Footprint };

class TOrcadCISImporterAddLibrariesDialog : public TServerDialog {
public:
    explicit TOrcadCISImporterAddLibrariesDialog(const QString& InitialFolder, QWidget* Owner = nullptr);

    QString Path() const;
    bool IncludeSubFolders() const;
    TOrcadLibraryKind Kind() const;

    QLineEdit* Edit_Path;
    QPushButton* Button_Browse;
    QCheckBox* CheckBox_IncludeSubFolders;
    QComboBox* ComboBox_Filter;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
};

} // namespace atlasdesk
