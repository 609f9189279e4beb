// "Database Link Options": the document-wide settings of a database link or library, the
// default actions for parameters when synchronizing with the database and, for libraries,
// the OrCAD multi-value delimiter and the library search paths. The repository settings of
// an SVN library are kept as they are.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace atlasdesk {

class TDatabaseLinkDocument;

class TDatabaseLinksOptionsForm : public QDialog {
public:
    TDatabaseLinksOptionsForm(TDatabaseLinkDocument& Document, QWidget* Parent = nullptr);

    // Fills the controls from the document, and stores them into it (OK).
    void Load();
    void Store();

    // The search path buttons.
    void Button_AddClick();
    void Button_UpdateClick();
    void Button_RemoveClick();
    void MoveFocusedRow(int Offset);
    void UpdateButtons();
    // The path of the field in the form "Add/Update As Relative Path" asks for.
    QString FieldPath() const;

    QTabWidget* PageControl;
    QWidget* Tab_DefaultActions;
    QWidget* Tab_SearchPaths;
    QComboBox* Combo_AddMode;
    QComboBox* Combo_RemoveMode;
    QComboBox* Combo_UpdateMode;
    QLabel* Label_DefaultActions;
    QGroupBox* Group_Orcad;
    QComboBox* Combo_Delimiter;
    QTreeWidget* Grid_SearchPaths;
    QCheckBox* Check_SearchSubDirectories;
    QLineEdit* Edit_Path;
    QPushButton* Button_Browse;
    QPushButton* Button_Add;
    QPushButton* Button_Update;
    QPushButton* Button_Remove;
    QPushButton* Button_MoveUp;
    QPushButton* Button_MoveDown;
    QCheckBox* Check_Relative;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    void AddPathRow(const QString& Path);
    void ColourRow(int Row);

    TDatabaseLinkDocument& FDocument;
    QString FFolder;
    bool FPathEdited = false;
};

// Shows the dialog on the document; true when OK stored its values (the caller marks the
// document modified). A test's dialog hook answers in place of the user.
bool ShowDatabaseLinkOptions(TDatabaseLinkDocument& Document);

} // namespace atlasdesk
