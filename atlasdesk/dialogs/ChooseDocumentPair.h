// "Choose Documents To Compare": before the comparator runs, one document of a project
// against the project's compiled design (simple mode), or any two documents or projects
// of the workspace, one from each list ("Advanced Mode").
#pragma once

#include <QSet>

#include "atlasdesk/model/InterfaceTypes.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace atlasdesk {

class TChooseDocumentPair : public TServerDialog {
public:
    TChooseDocumentPair(TProject* Project1, TProject* Project2, TSourceDocument* Document1,
                        TSourceDocument* Document2, QWidget* Owner = nullptr);
    // The trees from the workspace's projects, the initial focus and the OK state.
    void Fill();
    void UpdateOk();
    void SetAdvancedMode(bool Advanced);
    bool AdvancedMode() const;
    // The answer after OK, as ChooseDocumentPair gives it.
    void Result(TCompareSides& Sides) const;

    static TSourceDocument* DocumentOf(const QTreeWidgetItem* Row);
    static TProject* ProjectOf(const QTreeWidgetItem* Row);
    // A project's rows in a tree; with Kinds only documents of those kinds.
    static void AddProject(QTreeWidget* Tree, TProject* Project, const QSet<QString>& Kinds = {});
    static QTreeWidgetItem* RowOf(QTreeWidget* Tree, const void* Object);

    QWidget* Panel_Simple;
    QLabel* Label_Simple;
    QTreeWidget* Tree_Simple;
    QWidget* Panel_Advanced;
    QTreeWidget* Tree_Left;
    QTreeWidget* Tree_Right;
    QCheckBox* CheckBox_AdvancedMode;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The side of a tree's focused row: its document, else its project unless that is the
    // free documents.
    static const void* SideOf(QTreeWidget* Tree);
    void FocusChanged(QTreeWidget* Tree, QTreeWidget* Other);
    void Repaint();
    void SizeLists();
    TProject* FProject1;
    TProject* FProject2;
    TSourceDocument* FDocument1;
    TSourceDocument* FDocument2;
    TSourceDocument* FPreferred;
    TProject* FSimpleProject;
    bool FFilling = false;
};

// Cancel sets all four nil and answers false.
bool ChooseDocumentPair(TCompareSides& Sides, bool& AdvancedMode);

} // namespace atlasdesk
