// "Search Paths": the project's ordered list of search paths, edited on working copies that
// OK moves into the project, and on request the documents those paths hold.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/Form_Abstract.h"

class QPushButton;
class QTreeWidget;

namespace atlasdesk {

class TProject;
class TSearchPath;
class TSourceDocument;

class TLibrarySearchPathForm : public TDialogFrame {
public:
    TLibrarySearchPathForm(QWidget* Owner, TProject& AProject);
    ~TLibrarySearchPathForm() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("SearchPaths"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Search Paths"); }

    void Button_AddClick();
    void Button_PropertiesClick();
    void Button_DeleteClick();
    void Button_MoveUpClick() { Move(-1); }
    void Button_MoveDownClick() { Move(1); }
    void Button_RefreshListClick();
    // The path of the focused row; nil when none.
    TSearchPath* SelectedPath() const;

    std::vector<std::unique_ptr<TSearchPath>> WorkingPaths;
    std::vector<std::unique_ptr<TSourceDocument>> FoundDocuments;
    QTreeWidget* GridPaths;
    QTreeWidget* GridResults;
    QPushButton* Button_Add;
    QPushButton* Button_Properties;
    QPushButton* Button_Delete;
    QPushButton* Button_MoveUp;
    QPushButton* Button_MoveDown;
    QPushButton* Button_RefreshList;

private:
    void FillPaths(const TSearchPath* Focus = nullptr);
    void Move(int Step);
    TProject& FProject;
};

} // namespace atlasdesk
