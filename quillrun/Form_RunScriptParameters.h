// The dialog "Select Item To Run": the user picks a script project (to run its stored start
// procedure), a module (to show its form) or a procedure (to run it). Mode bit 0 offers
// forms, bit 1 procedures. With a project given only that project is listed (loaded hidden
// when it was not open) and Browse is hidden. Without one, the projects whose stored start
// procedure is listed come first, that procedure marked and selected: a procedure chosen
// here is stored as its project's start procedure, so the one run last is offered first.
#pragma once

#include <vector>

#include "quillrun/ScriptUtils.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TImageList;

namespace quillrun {

class TForm_RunScriptParameters : public TServerDialog {
public:
    enum TNodeKind { nkProject, nkModule, nkProcedure };
    // The pictures of ImageList1, by index.
    enum TNodeImage { niProject, niModule, niProcedure, niFormModule };
    // The index into ImageList1 that a node shows.
    static int ImageIndexOf(const QTreeWidgetItem* Node);

    explicit TForm_RunScriptParameters(QWidget* Owner = nullptr);

    // Fills the tree for the names given and sets the OK button.
    void Prepare(const QString& ProjectName, const QString& ModuleName, const QString& ProcName,
                 uint8_t Mode);
    // The names of the selected node (see SelectItemToRun).
    void ReadSelection(QString& ProjectName, QString& ModuleName, QString& ProcName) const;
    void UpdateOkButton();
    // The procedure nodes of the projects' stored start procedures, in the tree's order.
    const std::vector<QTreeWidgetItem*>& StartNodes() const { return FStartNodes; }
    void btnBrowseClick();
    void tvProceduresDblClick();

    QLabel* Label_Text;
    QTreeWidget* tvProcedures;
    TImageList* ImageList1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnBrowse;

private:
    bool OffersForms() const { return FMode & 1; }
    bool OffersProcedures() const { return FMode & 2; }
    // Lists the project's script modules with their parameterless procedures into the item
    // list; false when it has none.
    bool CollectProject(const InterfacePtr<IProject>& Project);
    // A script chosen by itself, under the free documents' node; false (after saying why) when
    // it cannot be read or has nothing to run.
    bool CollectLooseScript(const QString& Path);
    void AddProjectNodes(const QString& ProjectPath, const QString& ModuleName, const QString& ProcName);
    // Projects whose stored start procedure (the one run last from here) is listed go first,
    // that procedure marked; with SelectFirst the first of them is selected, ready to run.
    void OfferStartProceduresFirst(bool SelectFirst);
    static TNodeKind KindOf(const QTreeWidgetItem* Node);
    static QString PathOf(const QTreeWidgetItem* Node);
    void SetImage(QTreeWidgetItem* Node, TNodeImage Image) const;
    QString FreeDocumentsPath() const;

    bool FProjectGiven = false;
    uint8_t FMode = 3;
    TObjectStringList FItems;
    std::vector<QTreeWidgetItem*> FStartNodes;
};

// Runs the dialog modally; true on OK, and then the names hold the choice.
bool SelectItemToRun(QString& ProjectName, QString& ModuleName, QString& ProcName, uint8_t Mode);

} // namespace quillrun
