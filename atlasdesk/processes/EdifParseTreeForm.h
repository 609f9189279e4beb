// The parse tree of an EDIF netlist, shown for inspection from the document's menu in the
// Projects panel: every construct of the file as a node, its values and children beneath it.
#pragma once

#include <memory>

#include <QDialog>
#include <QString>

class QTreeWidget;

namespace atlasdesk {

class TEdif;

class TEdifParseTreeForm : public QDialog {
public:
    // Takes the parsed root: the tree's items refer to its nodes, so the form keeps it.
    TEdifParseTreeForm(const QString& FileName, std::unique_ptr<TEdif> Root, QWidget* Parent = nullptr);
    ~TEdifParseTreeForm() override;

    QTreeWidget* Tree_Nodes;

private:
    std::unique_ptr<TEdif> FRoot;
};

// Reads the file and shows its parse tree modally; a file that cannot be read or parsed is
// said in an error box, with the place the parse stopped.
void ShowEdifParseTree(const QString& Path);

} // namespace atlasdesk
