// "Project Outputs": a project's output configurations grouped by output group, where the
// user picks the default print of each document kind, configures a configuration, sets up
// its pages and its printer, and previews or generates it. The Default Prints page of the
// project options shows the same rows for the printing configurations (TOutputRows).
#pragma once

#include <set>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TOutputConfiguration;
class TOutputGroup;
class TProject;

// The rows both views share: a group row per shown group ("<name> Outputs") with its
// configurations under it, the default-print rule and the commands on a configuration.
class TOutputRows {
public:
    enum TColumn { eColumnDescription = 0, eColumnSupports = 1, eColumnDefaultPrint = 2, eColumnEnabled = 3 };
    TOutputRows(TProject& AProject, QTreeWidget& AGrid, bool APrintableOnly);

    // The groups of the set (every group when empty) that have rows to show.
    void Fill(const std::set<int32_t>& Groups = {});
    static bool IsPrintable(const TOutputConfiguration& Output);
    TOutputConfiguration* ConfigurationOf(const QTreeWidgetItem* Row) const;
    TOutputGroup* GroupOf(const QTreeWidgetItem* Row) const;
    TOutputConfiguration* Focused() const;
    // The rows of the same kind of document as Row's show "False", Row's "True".
    void TickDefault(QTreeWidgetItem* Row);
    // Each listed printing configuration is the default when its cell says "True".
    void ApplyDefaults();
    // The document path bracket: an empty path is the focused document's while it runs.
    QString OpenBracket(TOutputConfiguration& Output) const;
    // Properties (with a compile first for netlists and reports); true when confirmed.
    bool Configure(TOutputConfiguration& Output);
    // The page setup with its Print, Preview, Printer Setup and Advanced; true when the
    // options were confirmed.
    bool PageSetup(TOutputConfiguration& Output, bool CopyToSelected);

    TProject& Project;
    QTreeWidget& Grid;
    const bool PrintableOnly;
    QString FocusedDocumentPath;
};

class TProjectOutputForm : public TServerDialog {
public:
    TProjectOutputForm(TProject& AProject, const std::set<int32_t>& AGroups, QWidget* Owner = nullptr);
    ~TProjectOutputForm() override;

    void FormFill();
    void RefreshButtons();
    void Button_ConfigureClick();
    void Button_PageSetupClick();
    void Button_SetupPrinterClick();
    void GenerateOrPreview(bool Preview);

    QTreeWidget* MainGrid = nullptr;
    QPushButton* Button_Preview = nullptr;
    QPushButton* Button_Generate = nullptr;
    QPushButton* Button_Configure = nullptr;
    QPushButton* Button_PageSetup = nullptr;
    QPushButton* Button_SetupPrinter = nullptr;
    QPushButton* Button_Delete = nullptr;
    QPushButton* Button_Close = nullptr;
    std::unique_ptr<TOutputRows> Rows;

private:
    TProject& FProject;
    std::set<int32_t> FGroups;
};

// Creates, fills and shows the form modally; true.
bool ShowProjectOutputs(TProject& Project, const std::set<int32_t>& Groups = {});

} // namespace atlasdesk
