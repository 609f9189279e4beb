// "Database Link Options": the document-wide settings of a database link or library, the
// default actions for parameters when synchronizing with the database and, for libraries,
// the OrCAD multi-value delimiter and the library search paths, and for an SVN library its
// repository connection and the repository folders of its symbols and footprints.
#pragma once

#include <QDialog>

#include "platform/Interfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TXPPageControl;
class TXPTabSheet;

namespace atlasdesk {

class TDatabaseLinkDocument;

class TDatabaseLinksOptionsForm : public QDialog {
public:
    // The Subversion provider is bound from the program's System folder unless one is given.
    TDatabaseLinksOptionsForm(TDatabaseLinkDocument& Document, QWidget* Parent = nullptr,
                              InterfacePtr<ISVNVcsProvider> Provider = nullptr);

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

    TXPPageControl* PageControl;
    TXPTabSheet* Tab_DefaultActions;
    TXPTabSheet* Tab_SearchPaths;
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

    // The SVN page (Form_DatabaseLinkOptionsSVN.cpp).
    void BuildSvnPage();
    void LoadSvn();
    void StoreSvn();
    void UpdateSvnControls();
    // A new address from the page's fields.
    InterfacePtr<ISVNURL> WriteAddress() const;
    // The symbols' (or footprints') browse button.
    void BrowseModelsFolder(bool Symbols);
    void StoreRelativeClick();
    void BrowseLocation();
    QString SymbolsURL() const { return FSymbolsURL; }
    QString FootprintsURL() const { return FFootprintsURL; }
    TXPTabSheet* Tab_SVN;
    QComboBox* Combo_Method;
    QLabel* Label_Server;
    QLineEdit* Edit_Server;
    QLabel* Label_Port;
    QRadioButton* Radio_PortDefault;
    QRadioButton* Radio_PortNonDefault;
    QLineEdit* Edit_Port;
    QLabel* Label_Location;
    QLineEdit* Edit_Location;
    QPushButton* Button_Location;
    QCheckBox* Check_StoreRelative;
    QLabel* Label_RepositoryFolder;
    QLineEdit* Edit_RepositoryFolder;
    QLineEdit* Edit_Symbols;
    QPushButton* Button_Symbols;
    QLineEdit* Edit_Footprints;
    QPushButton* Button_Footprints;

private:
    void AddPathRow(const QString& Path);
    void ColourRow(int Row);

    TDatabaseLinkDocument& FDocument;
    QString FFolder;
    bool FPathEdited = false;
    InterfacePtr<ISVNVcsProvider> FProvider;
    QString FSymbolsURL, FFootprintsURL;
};

// Shows the dialog on the document; true when OK stored its values (the caller marks the
// document modified). A test's dialog hook answers in place of the user.
bool ShowDatabaseLinkOptions(TDatabaseLinkDocument& Document);

} // namespace atlasdesk
