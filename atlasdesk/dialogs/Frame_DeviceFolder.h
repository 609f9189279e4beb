// The list of device sheet folders: paths shown with a trailing backslash, a flag each for
// their sub-folders, and blocks of selected rows moved together.
#pragma once

#include <QFrame>

class QPushButton;
class QTreeWidget;

namespace atlasdesk {

class TDeviceFolderFrame : public QFrame {
public:
    explicit TDeviceFolderFrame(QWidget* Owner);

    void Clear();
    void AddRow(const QString& Path, bool IncludeSubFolders);
    int RowCount() const;
    QString RowPath(int Row) const;
    // The path as it was given to the row (as the project stores it).
    QString RowStoredPath(int Row) const;
    bool RowIncludesSubFolders(int Row) const;
    // Whether a row holds the folder, without regard to ASCII case or a trailing separator.
    bool HasFolder(const QString& Path) const;

    void Button_AddClick();
    void Button_RemoveClick();
    void Button_MoveUpClick();
    void Button_MoveDownClick();
    void UpdateButtons();

    // The project's folder, then the last folder chosen.
    QString BaseFolder;
    QTreeWidget* Grid_DeviceFolder;
    QPushButton* Button_Add;
    QPushButton* Button_Remove;
    QPushButton* Button_MoveUp;
    QPushButton* Button_MoveDown;

private:
    void MoveSelected(int Step);
};

// The path with one trailing backslash.
QString WithTrailingBackslash(const QString& Path);

} // namespace atlasdesk
