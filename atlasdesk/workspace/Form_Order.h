// The order dialogs: the workspace's projects ("Workspace Order") and a project's documents
// ("Project Order for <file>"), moved with "Move Up", "Move Down" or by dragging a row.
#pragma once

#include <vector>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;

namespace atlasdesk {

class TConnective;
class TProject;
class TWorkspace;
class TSourceDocument;

class TOrderForm : public TServerDialog {
public:
    explicit TOrderForm(QWidget* Owner = nullptr);

    // The row objects in row order.
    std::vector<TConnective*> RowObjects() const;
    int FocusedRow() const;
    void FocusRow(int Row);
    void MoveUp();
    void MoveDown();
    TXPTreeList* Grid() const { return FGrid; }
    virtual void Apply() = 0;
    virtual void Fill() = 0;

protected:
    virtual QString RowText(TConnective* Object) const = 0;
    void AddRow(TConnective* Object, int Position = -1);

    TXPTreeList* FGrid;
    std::vector<TConnective*> FObjects; // indexed by each row's data

private:
    void MoveRow(int From, int To);
};

class TWorkspaceOrderForm : public TOrderForm {
public:
    explicit TWorkspaceOrderForm(TWorkspace& Workspace, QWidget* Owner = nullptr);
    void Fill() override;
    void Apply() override;

protected:
    QString RowText(TConnective* Object) const override;

private:
    TWorkspace& FWorkspace;
};

class TProjectOrderForm : public TOrderForm {
public:
    explicit TProjectOrderForm(TProject& Project, QWidget* Owner = nullptr);
    void Fill() override;
    void Apply() override;

protected:
    QString RowText(TConnective* Object) const override;

private:
    TProject& FProject;
};

// Shows the dialog; true when OK was pressed and the order applied.
bool EditWorkspaceOrder(TWorkspace& Workspace);
bool EditProjectOrder(TProject& Project);

} // namespace atlasdesk
