// The dialog that edits the mapping of one IDCODE: an instruction length, or BSDL files
// each optionally linked to a component library.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace chainwarden {

class TJTAGIdMapping;

class TJTAGIdMappingForm : public TServerDialog {
public:
    TJTAGIdMappingForm(uint32_t IdCode, TJTAGIdMapping& Mapping, QWidget* Owner = nullptr);

    // The text a new row's file name cell holds.
    static QString NewRowText() { return QStringLiteral("enter BSDL filename"); }

    void FormShow();
    void UpdateEnabled();
    void Button_AddBSDLFileLinkClick();
    void Button_RemoveBSDLFileLinkClick();
    // Browsing in the focused row's file cells; the chosen file replaces the cell's text.
    void BrowseBSDLFile();
    void BrowseLibraryFile();
    // Copies the controls into the mapping (the OK path).
    void ApplyToMapping();

    const QString& BSDLFolder() const { return FBSDLFolder; }
    const QString& LibraryFolder() const { return FLibraryFolder; }

private:
    void Browse(int Column, const QString& Filter, const QString& Title, QString& Folder);

    TJTAGIdMapping& FMapping;
    QString FBSDLFolder;
    QString FLibraryFolder;
    QLabel* Label_Info;
    QRadioButton* RadioButton_BSDLFile;
    QRadioButton* RadioButton_InstructionLength;
    QSpinBox* Edit_InstructionLength;
    QGroupBox* GroupBox_BSDLLinks;
    QTreeWidget* TreeList_BSDLLinks;
    QPushButton* Button_AddBSDLFileLink;
    QPushButton* Button_RemoveBSDLFileLink;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    QMenu* PopupMenu;
};

// Runs the dialog modally for the mapping; true, with the mapping changed, on OK.
bool ShowJTAGIdMappingDialog(uint32_t IdCode, TJTAGIdMapping& Mapping);

} // namespace chainwarden
