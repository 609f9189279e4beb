// "Directories": an ordered list of folders held in one text, entries separated by ";"
// or whitespace, entries with spaces, ";" or quotes in double quotes. Entries that name no
// folder are drawn grey and can be removed in one step.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace atlasdesk {

// The entries of a path list text (empty ones dropped) and the text of entries.
QStringList PathListEntries(const QString& Text);
QString PathListText(const QStringList& Entries);

class TWMManagePathListForm : public TServerDialog {
public:
    explicit TWMManagePathListForm(QWidget* Owner = nullptr);
    void SetBaseFolder(const QString& Folder);
    const QString& BaseFolder() const { return FBaseFolder; }
    void SetPaths(const QStringList& Paths);
    QStringList Paths() const;
    // Whether the entry names an existing folder, a relative one below the base folder.
    bool IsValidEntry(const QString& Entry) const;
    void UpdateButtons();

    void AddClick();
    void ReplaceClick();
    void DeleteClick();
    void DeleteInvalidClick();
    void MoveUpClick();
    void MoveDownClick();
    void BrowseClick();

    QListWidget* List_Paths;
    QLineEdit* Edit_Path;
    QPushButton* Button_Browse;
    QPushButton* Button_Add;
    QPushButton* Button_Replace;
    QPushButton* Button_Delete;
    QPushButton* Button_DeleteInvalid;
    QPushButton* Button_Up;
    QPushButton* Button_Down;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    void Refresh();
    void Select(int Row);
    QString FBaseFolder;
};

// Edits PathText in the dialog; OK replaces it and answers true, Cancel leaves it.
bool EditPathList(const QString& BaseFolder, QString& PathText);

} // namespace atlasdesk
