/*
 * Reads an EDIF file whole, parses it and shows the resulting nodes in a modal dialog.
 * ShowEdifParseTree stops at the first stage that fails, so it builds the form only from a
 * non-null root. That root moves from the parse result into the form, whose constructor fills the
 * tree widget once.
 */
#include "atlasdesk/processes/EdifParseTreeForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

TEdifParseTreeForm::TEdifParseTreeForm(const QString& FileName, std::unique_ptr<TEdif> Root, QWidget* Parent)
    : QDialog(Parent)
    , FRoot(std::move(Root)) {
    setObjectName(QStringLiteral("EdifParseTreeForm"));
    setWindowTitle(QStringLiteral("Parse Tree of ") + FileName);
    auto* layout = new QVBoxLayout(this);
    Tree_Nodes = new QTreeWidget(this);
    Tree_Nodes->setObjectName(QStringLiteral("Tree_Nodes"));
    Tree_Nodes->setHeaderLabel(FileName);
    layout->addWidget(Tree_Nodes);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button_Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    if (FRoot) {
        QTreeWidgetItem* root = FRoot->AddToTree(Tree_Nodes, nullptr, QString());
        if (root) root->setExpanded(true);
    }
    resize(560, 640);
}

// This body runs before FRoot is freed and before the QDialog base deletes its child widgets.
// Without it the nodes would go first, leaving the items to outlive them until the base
// destructor.
TEdifParseTreeForm::~TEdifParseTreeForm() {
    // The items refer to the nodes: they go first.
    Tree_Nodes->clear();
}

void ShowEdifParseTree(const QString& Path) {
    const QString caption = QStringLiteral("Parse Tree");
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error)) {
        ShowError(QStringLiteral("The EDIF file %1 cannot be read: %2").arg(Path, error), caption);
        return;
    }
    TEdifReadResult result = ReadEdifDesign(bytes, Path);
    if (!result.Root) {
        // A null root may come without an Error, hence the fallback text.
        ShowError(QStringLiteral("The EDIF file %1 does not parse: %2")
                      .arg(Path, result.Error ? result.Error->Text() : QStringLiteral("no design")),
                  caption);
        return;
    }
    // For /work/top.edn the title reads "Parse Tree of top.edn".
    TEdifParseTreeForm form(QFileInfo(Path).fileName(), std::move(result.Root));
    form.exec();
}

} // namespace atlasdesk
