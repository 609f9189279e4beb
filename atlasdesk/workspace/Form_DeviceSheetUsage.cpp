/*
 * Compiles the current workspace's projects, then lists the schematic sheets among their implicit
 * documents, with the projects beneath each sheet. ShowDeviceSheetUsage compiles before it calls
 * Fill, because Fill only reads the document lists as they stand. The rows are a snapshot: nothing
 * refreshes them while the modal dialog is open.
 */
#include "atlasdesk/workspace/Form_DeviceSheetUsage.h"

#include <map>
#include <vector>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TDeviceSheetUsageForm::TDeviceSheetUsageForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("DeviceSheetUsageForm"));
    setWindowTitle(QStringLiteral("Device Sheet Usage"));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    FGrid = new TXPTreeList(this);
    FGrid->setObjectName(QStringLiteral("Grid_DeviceSheet"));
    FGrid->CreateColumn(QStringLiteral("DeviceSheet"), QStringLiteral("Device Sheets"))->SetWidth(300);
    FGrid->CreateColumn(QStringLiteral("Count"), QStringLiteral("Count"));
    FGrid->ReadOnly = true;
    FGrid->setRootIsDecorated(false);
    layout->addWidget(FGrid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button_Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    layout->addLayout(row);
}

void TDeviceSheetUsageForm::Fill(TWorkspace& Workspace) {
    FGrid->BeginUpdate();
    FGrid->ClearNodes();
    // Top rows found by name, case ignored, in the order they first appear.
    std::map<QString, TdxTreeListNode*> sheets;
    for (TProject* project : Workspace.ProjectList())
        for (TSourceDocument* document : project->LogicalDocumentList().ImplicitDocuments()) {
            // Either sign is enough: a document is skipped only if its kind is not schematic and
            // its suffix is not SchDoc either, so "amp.SCHDOC" passes whatever its ObjectId.
            if (document->ObjectId != eIdDocumentSCH &&
                QFileInfo(document->FullPath())
                        .suffix()
                        .compare(QStringLiteral("SchDoc"), Qt::CaseInsensitive) != 0)
                continue;
            const QString name = QFileInfo(document->FullPath()).fileName();
            // The reference lets a new key's null entry be filled in place. "Power.SchDoc" and
            // "POWER.SCHDOC" share the key "power.schdoc", and the row keeps the spelling met
            // first. Folders play no part, so same-named files in different folders share a row.
            TdxTreeListNode*& top = sheets[name.toLower()];
            if (!top) top = FGrid->AddNode(nullptr, {name, QString()});
            FGrid->AddNode(top, {project->GetProjectFileName(), QString()});
        }
    // Counted from the finished child rows, one per matching document entry: a sheet entered once
    // in each of two projects shows 2.
    for (const auto& entry : sheets)
        FGrid->SetValues(entry.second, 1, QString::number(FGrid->ChildCount(entry.second)));
    FGrid->EndUpdate();
    FGrid->expandAll();
}

void ShowDeviceSheetUsage() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return;
    // The sheets a project places are known once it is compiled.
    const std::vector<TProject*> projects = workspace->ProjectList();
    for (TProject* project : projects)
        project->StartCompile(3, nullptr);
    TDeviceSheetUsageForm form;
    form.Fill(*workspace);
    form.ShowModal();
}

} // namespace atlasdesk
