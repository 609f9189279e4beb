// The "FileTemplates" preference page: for every project kind and every document kind a
// project kind can hold, the file copied when a new one of that kind is made. Rows are
// keyed as the template list stores them: the project kind, "kind:document kind" below it,
// the document kind alone under the free documents.
#pragma once

#include <vector>

#include <QStringList>

#include "rtl/plugin/forms/RT_OptionsForms.h"

class QTreeWidget;
class QTreeWidgetItem;
class TXPButton;
class TXPLabel;

namespace atlasdesk {

struct TNewFileInfo {
    QString Caption; // with "&" before the shortcut letter
    QString Kind;
    QString Extensions; // comma-separated
};

struct TProjectKindInfo {
    QString Kind;
    QString Caption;
    QString Extension;
    std::vector<TNewFileInfo> Documents;
};

const std::vector<TProjectKindInfo>& ProjectKindInfos();
// The open dialog's filter of a row: "<caption> Files (*.a;*.b)|*.a;*.b".
QString TemplateFilter(const QString& Caption, const QString& Extensions);

class TSysPrefsForm_DefaultProjects : public TOptionsForm {
public:
    explicit TSysPrefsForm_DefaultProjects(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    bool GetModified() override;
    int32_t GetNotificationCode() override { return -1; }

    // The row of a key, and the file it shows.
    QTreeWidgetItem* Row(const QString& Key) const;
    QString ShownFile(const QTreeWidgetItem* Row) const;
    void SetShownFile(QTreeWidgetItem* Row, const QString& File);
    // Browses for the current row's file with its filter.
    void BrowseCurrent();
    // Whether the current row offers to edit its project file's options.
    void UpdateButtons();
    // The current row's project template through the project options dialog (opened for the
    // time when the workspace has it not); saved when confirmed.
    void EditCurrentProjectOptions();

    QTreeWidget* Grid_DocKinds;
    TXPButton* Button_Browse;
    TXPButton* Button_EditOptions;

private:
    void Paint(QTreeWidgetItem* Row);
    void AddRow(QTreeWidgetItem* Parent, const QString& Caption, const QString& Key,
                const QString& Extensions, bool Project, bool Editable);
};

} // namespace atlasdesk
