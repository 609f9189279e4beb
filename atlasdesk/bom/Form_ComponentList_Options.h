// Which PCB document the bill of materials takes its PCB values from, when the project has
// more than one to choose from.
#pragma once

#include <vector>

#include <QPoint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TProject;
class TSourceDocument;

class TBOMOptionForm : public TServerDialog {
public:
    explicit TBOMOptionForm(QWidget* Owner = nullptr);

    // One node per document (nil for none), the node of Current selected, else the first.
    void Fill(const std::vector<TSourceDocument*>& Documents, TSourceDocument* Current);
    // The document of the first selected node, else of the focused node; nil for none.
    TSourceDocument* ChosenDocument() const;
    QTreeWidget* TreeList_Files() const { return FFiles; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Each node's path shortened to the column's width.
    void ShortenPaths();
    static QString FullPath(const QTreeWidgetItem* Node);
    QTreeWidget* FFiles;
    QPoint FLastMouse{-1, -1};
};

// Picks the PCB document: none or the only one without asking, else through the dialog.
// False when the dialog was cancelled; the caller then keeps its choice.
bool ChooseBomPcbDocument(TProject* Project, TSourceDocument*& PCBDocument);

} // namespace atlasdesk
