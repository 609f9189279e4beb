// The dialog that edits one search path of a project, "Edit Search Path": its folder and
// filter, whether subfolders are searched, whether the folder is kept relative to the
// project, and the documents the path finds.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace atlasdesk {

class TSearchPath;
class TSourceDocument;

class TSearchPathForm : public TDialog {
public:
    // The search path is not owned; it outlives the dialog.
    explicit TSearchPathForm(TSearchPath& ASearchPath, QWidget* Owner = nullptr);
    ~TSearchPathForm() override;

    void LoadFromSearchPath();
    // The folder edit (trimmed, with a trailing separator) and the filter; whole values.
    void ApplyToSearchPath();

    void Button_RefreshListClick();
    void CheckBox_IncludeSubFoldersClick();
    // Toggles the folder text between its relative and absolute forms.
    void CheckBox_StorePathRelativeClick();
    void Edit_InternalPathButtonClick();

    // A text that holds no colon and does not begin at the root is relative to the project;
    // a network path ("\\server\...") counts as relative.
    static bool IsRelativeFolderText(const QString& Text);

    QLineEdit* Edit_InternalPath;
    QToolButton* Edit_InternalPathButton;
    QLineEdit* Edit_InternalFilter;
    QCheckBox* CheckBox_IncludeSubFolders;
    QCheckBox* CheckBox_StorePathRelative;
    QTreeWidget* Grid;
    QPushButton* Button_RefreshList;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

protected:
    void ApplyDialog() override { ApplyToSearchPath(); }

private:
    void FillFoundDocumentsTree();
    QString ProjectFile() const;
    TSearchPath& FSearchPath;
    std::vector<std::unique_ptr<TSourceDocument>> FFound;
};

// The found documents under one grey row per document kind: name and folder.
void FillSearchPathResults(QTreeWidget& Grid, const std::vector<std::unique_ptr<TSourceDocument>>& Found);

// Loads the dialog, runs it and applies it on OK; true then.
bool EditSearchPath(TSearchPath& SearchPath, QWidget* Owner = nullptr);

} // namespace atlasdesk
