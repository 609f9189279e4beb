// "Harness Definition Resolver": the harness problem finders run on one project, whose
// harness descriptors show as a tree (project, documents, descriptors, entries) with every
// node that has problems marked; below it the problems of the focused node, their details
// windows (one per kind of problem), and their export to the message list. Nothing here
// changes a document.
#pragma once

#include <functional>

#include "atlasdesk/dialogs/HarnessProblems.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class THarnessDefinitionResolverForm : public TServerDialog {
public:
    // Takes the finders over.
    THarnessDefinitionResolverForm(QWidget* Owner, THDProblemFinderList Finders, TProject* Project);
    ~THarnessDefinitionResolverForm() override;

    // How the descriptors are collected; the whole project's compile first, as users get it.
    std::function<void(TProject*, THarnessDescriptorList&)> Collect = CollectHarnessDescriptors;

    void Populate();
    const THDProblemList& Problems() const { return FProblems; }
    // The problems of a tree node: a descriptor's, a document's, all of them for the project.
    std::vector<THDProblem*> ProblemsOfNode(QTreeWidgetItem* Node) const;
    THDProblem* FocusedProblem() const;

    void CheckBox_OnlyShowProblemsClick();
    void Button_DetailsClick();
    void Button_ExportSelectedClick();
    void Button_ExportAllClick();

    QTreeWidget* TreeList_HarnessDefinitions;
    QCheckBox* CheckBox_OnlyShowProblems;
    QLabel* Panel_Overlay;
    QLabel* Label_HarnessSources;
    QTreeWidget* TreeList_Problems;
    QLabel* Panel_ProblemsOverlay;
    QPushButton* Button_Details;
    QPushButton* Button_ExportSelected;
    QPushButton* Button_ExportAll;
    QPushButton* Button_Close;
    QMenu* PopupMenu_Problems;
    QAction* MenuItem_ExportSelected;
    QAction* MenuItem_ExportAll;
    bool ShowProblemsOnly = true;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildTree();
    void ApplyFilter();
    void FillProblems(QTreeWidgetItem* Node);
    void TreeList_HarnessDefinitionsChangeNode(QTreeWidgetItem* Node);
    void PlaceOverlays();
    QTreeWidgetItem* DocumentNode(QTreeWidgetItem* ProjectNode, const QString& Path);

    TProject* FProject;
    THDProblemFinderList FFinders;
    THarnessDescriptorList FDescriptors;
    THDProblemList FProblems;
    std::vector<THDProblem*> FNodeProblems;
    bool FBuilding = false;
};

class TConflictingHarnessDefinitionsForm : public TServerDialog {
public:
    explicit TConflictingHarnessDefinitionsForm(QWidget* Owner = nullptr);
    void Fill(THDProblem_Conflicting& Problem);
    // The versions kept selected, first and second (-1 for none).
    std::pair<int, int> ShownVersions() const { return {FLeft, FRight}; }

    QLineEdit* Edit_HarnessType;
    QTreeWidget* TreeList_HarnessDefinitionVersions;
    struct TSide {
        QWidget* Panel;
        QLabel* Band;
        QTreeWidget* TreeList_HarnessEntries;
        QTreeWidget* TreeList_UsedBy;
        QLabel* Overlay;
    };
    TSide Left;
    TSide Right;

private:
    void SelectionChanged();
    void ShowVersion(TSide& Side, int Version);
    void ResetSide(TSide& Side);
    TSide MakeSide(QWidget* Parent, const char* Name, const QString& OverlayText);
    THDProblem_Conflicting* FProblem = nullptr;
    int FLeft = -1;
    int FRight = -1;
    bool FGuard = false;
};

class TRecursiveHarnessDefinitionForm : public TServerDialog {
public:
    explicit TRecursiveHarnessDefinitionForm(QWidget* Owner = nullptr);
    void Fill(THDProblem_Recursive& Problem, const THDProblemList& AllProblems);
    void CheckBox_ShowOnlyRecursiveClick();

    QTreeWidget* TreeList_Harnesses;
    QCheckBox* CheckBox_ShowOnlyRecursive;

private:
    void BuildTree();
    THDProblem_Recursive* FProblem = nullptr;
    std::vector<THDProblem_Recursive*> FRecursive;
};

class TMissingHarnessDefinitionForm : public TServerDialog {
public:
    explicit TMissingHarnessDefinitionForm(QWidget* Owner = nullptr);
    void Fill(THDProblem_Missing& Problem);
    QLineEdit* Edit_HarnessType;
    QTreeWidget* TreeList_Referenced;
};

// Each shows its window for a problem of its class and does nothing for another.
void ShowConflictingHarnessDefinitionDetails(THDProblem* Problem);
void ShowRecursiveHarnessDefinitionDetails(THDProblem* Problem, const THDProblemList& AllProblems);
void ShowMissingHarnessDefinitionDetails(THDProblem* Problem);

// The resolver for the workspace's current project, else its first open project; nothing
// without a project.
void ShowHarnessDefinitionResolver();

} // namespace atlasdesk
