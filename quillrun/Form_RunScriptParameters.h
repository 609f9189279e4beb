// The dialog "Select Item To Run": the user picks a script project (to run its stored start
// procedure), a module (to show its form) or a procedure (to run it). Mode bit 0 offers
// forms, bit 1 procedures. With a project given only that project is listed (loaded hidden
// when it was not open) and Browse is hidden.
#pragma once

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
    void AddProjectNodes(const QString& ProjectPath, const QString& ModuleName, const QString& ProcName);
    static TNodeKind KindOf(const QTreeWidgetItem* Node);
    static QString PathOf(const QTreeWidgetItem* Node);
    void SetImage(QTreeWidgetItem* Node, TNodeImage Image) const;
    QString FreeDocumentsPath() const;

    bool FProjectGiven = false;
    uint8_t FMode = 3;
    TObjectStringList FItems;
};

// Runs the dialog modally; true on OK, and then the names hold the choice.
bool SelectItemToRun(QString& ProjectName, QString& ModuleName, QString& ProcName, uint8_t Mode);

} // namespace quillrun
