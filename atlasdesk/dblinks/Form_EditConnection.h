// The "Database Connection" dialog: how a document reaches its database (a data link file
// or a connection string) and its SQL options. Data link files are the "*.udl" files of
// the data-link folder, "<settings root>/Data Links"; "Build..." offers the drivers and
// data sources unixODBC knows.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace atlasdesk {

// The values the dialog edits.
struct TConnectionSettings {
    QString ConnectionString;
    QString LeftQuote, RightQuote;
    QString ColumnType;
    bool UseTableSchemaName = false;
    bool QuoteTables = true;
};

QString DataLinkFolder();
// The drivers ("Driver={name};") and data sources ("DSN=name;") of unixODBC, in its order.
QStringList OdbcConnectionChoices();
// The connection builder: one of unixODBC's drivers or data sources, chosen by the user;
// empty when cancelled or when there is none.
QString RunConnectionBuilder(QWidget* Parent);

class TEditConnectionForm : public QDialog {
public:
    explicit TEditConnectionForm(QWidget* Parent = nullptr);

    void ShowValues(const TConnectionSettings& Settings, bool HideConnectionPage);
    // The values as OK takes them; Previous gives the connection string when the file
    // box is empty.
    TConnectionSettings TakeValues(const TConnectionSettings& Previous) const;
    void UpdateEnabling();
    void Button_BrowseClick();
    void Button_BuildClick();

    QTabWidget* PageControl;
    QWidget* Tab_Connection;
    QWidget* Tab_Advanced;
    QRadioButton* UseDataLinkFile;
    QComboBox* DataLinkFile;
    QPushButton* Button_Browse;
    QRadioButton* UseConnectionString;
    QLineEdit* ConnectionString;
    QPushButton* Button_Build;
    QCheckBox* Check_QuoteTables;
    QLineEdit* Edit_LeftQuote;
    QLineEdit* Edit_RightQuote;
    QCheckBox* Check_UseTableSchemaName;
    QLineEdit* Edit_ColumnType;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
};

// Shows the dialog on the values; true with the edited values written back on OK, false
// and nothing changed otherwise. A test's dialog hook answers in place of the user: OK
// keeps the values as they are shown.
bool EditDatabaseConnection(TConnectionSettings& Settings, bool HideConnectionPage);

} // namespace atlasdesk
