// The frame at the top of the database link editor: where the database is (a database type
// with a file path, a connection string, or a data link file of the data-link folder),
// whether the editor is connected, and the controls of the lookup section, whose behaviour
// the editor window supplies. The frame knows no document: every change of the connection
// settings is reported through the call-back given at creation, and the controls are
// turned into a connection string on request.
#pragma once

#include <functional>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace atlasdesk {

inline constexpr char cFileNamePrefixText[] = "FILE NAME=";

// A database path counts as relative when it names no drive (":"), no network share (two
// leading backslashes) and no root folder.
bool IsRelativeDatabasePath(const QString& Path);
// The trimmed path relative to Folder (kept when it is relative already), and back.
QString MakeDatabasePathRelative(const QString& Path, const QString& Folder);
QString MakeDatabasePathAbsolute(const QString& Path, const QString& Folder);

class TFrameDatabaseLinkSetup : public QWidget {
public:
    using TChangedCallback = std::function<void(TFrameDatabaseLinkSetup& Frame)>;

    TFrameDatabaseLinkSetup(QWidget* Owner, TChangedCallback Changed);

    // A database type of Combo_Type and its file-dialog filter ("Description|pattern|...").
    void AddDatabaseType(const QString& Name, const QString& Filter);
    // Fills the controls from stored settings without reporting a change.
    void LoadSettings(bool PathRelative, const QString& DocumentFolder, const QString& ConnectionString,
                      const QString& DatabasePath, const QString& DatabaseType);
    // The connection string the controls describe; ErrorMessage says why there is none (it
    // is empty when the settings are complete).
    void GetConnectionSettings(QString& ErrorMessage, QString& ConnectionString) const;
    void SetConnectState(bool Connected);
    void SetMessage(const QString& Text);
    // Sets the path without reporting a change.
    void SetPathText(const QString& Text);
    // The dialog of the chosen way; a changed value is reported.
    void Browse(const QString& DocumentFolder);
    // After a click on Check_Relative: the shown path in the form the box now asks for.
    void ChangeRelativePath(const QString& DocumentFolder);
    // Edit_Path was left: an edited path is coloured and reported.
    void PathExit(const QString& DocumentFolder);
    void UpdateEnabledControls();
    bool SettingsChangedFlag() const { return FSettingsChanged; }

    QGroupBox* Group_SourceofConnection;
    QRadioButton* Radio_DatabaseType;
    QComboBox* Combo_Type;
    QLabel* Label_Path;
    QLineEdit* Edit_Path;
    QPushButton* Button_Type;
    QCheckBox* Check_Relative;
    QRadioButton* Radio_ConnectionString;
    QLineEdit* Edit_Connection;
    QPushButton* Button_Connection;
    QRadioButton* Radio_DataLinkFile;
    QComboBox* Combo_DataLinkFile;
    QPushButton* Button_DataLink;
    QPushButton* Button_Connect;
    QPushButton* Button_Advanced;
    QLabel* Label_Message;
    QGroupBox* Group_KeyFieldMapping;
    QLabel* Label_DatabaseField;
    QComboBox* Edit_LookupColumn;
    QLabel* Label_PartParameter;
    QComboBox* Edit_LookupParameter;
    QRadioButton* Radio_BasicLookup;
    QRadioButton* Radio_Where;
    QLineEdit* Edit_Where;
    QPushButton* Button_Options;
    QGroupBox* Group_Instructions;
    QPlainTextEdit* Memo_Text;

private:
    void NotifyChanged();
    void ColourPath(const QString& DocumentFolder);
    void RadioClicked();

    QStringList FTypeFilters;
    TChangedCallback FChanged;
    bool FLoading = false;
    bool FSettingsChanged = false;
    bool FConnectionEdited = false;
    bool FPathEdited = false;
};

} // namespace atlasdesk
