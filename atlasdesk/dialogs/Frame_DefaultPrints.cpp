/*
 * Shows the project's output configurations in a tree and keeps the buttons in step with its
 * current and selected rows. TOutputRows does the work on the rows: LoadOptions fills them through
 * it and SaveOptions applies the chosen defaults. The Configure and Page Setup buttons act at once
 * on the focused configuration, without waiting for SaveOptions.
 */
#include "atlasdesk/dialogs/Frame_DefaultPrints.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_OutputConfiguration.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

TDefaultPrintsFrame::TDefaultPrintsFrame(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("DefaultPrintsFrame"));
    auto* layout = new QVBoxLayout(this);
    MainGrid = new QTreeWidget(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setColumnCount(3);
    MainGrid->setHeaderLabels(
        {QStringLiteral("Output Description"), QStringLiteral("Supports"), QStringLiteral("Default Print")});
    MainGrid->setColumnWidth(0, 280);
    MainGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(MainGrid, 1);
    auto* buttons = new QHBoxLayout;
    Button_Configure = new QPushButton(QStringLiteral("Configure..."), this);
    Button_Configure->setObjectName(QStringLiteral("Button_Configure"));
    Button_PageSetup = new QPushButton(QStringLiteral("Page Setup..."), this);
    Button_PageSetup->setObjectName(QStringLiteral("Button_PageSetup"));
    buttons->addWidget(Button_Configure);
    buttons->addWidget(Button_PageSetup);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The helper keeps working on this tree, so the tree has to exist first.
    Rows = std::make_unique<TOutputRows>(FProject, *MainGrid, true);
    connect(MainGrid, &QTreeWidget::currentItemChanged, this, [this] { RefreshButtons(); });
    // Rows of one level only: group rows and configuration rows are never selected together.
    connect(MainGrid, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QTreeWidgetItem* focused = MainGrid->currentItem();
        // Deselecting a row below would otherwise emit itemSelectionChanged again and re-enter
        // this handler.
        const QSignalBlocker blocker(MainGrid);
        // The current row decides which level stays: if it has a parent, selected top-level rows
        // are dropped, and the reverse. Without a current row the selection is left alone.
        for (QTreeWidgetItem* row : MainGrid->selectedItems())
            if (focused && (row->parent() == nullptr) != (focused->parent() == nullptr))
                row->setSelected(false);
        RefreshButtons();
    });
    connect(MainGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Row, int Column) {
        // Clicks in other columns, or on a row without a configuration, change no default.
        if (Column == TOutputRows::eColumnDefaultPrint && Rows->ConfigurationOf(Row)) Rows->TickDefault(Row);
    });
    connect(Button_Configure, &QPushButton::clicked, this, [this] { Button_ConfigureClick(); });
    connect(Button_PageSetup, &QPushButton::clicked, this, [this] { Button_PageSetupClick(); });
}

// Defined here because the header only forward-declares TOutputRows, and unique_ptr needs the
// complete type to delete it.
TDefaultPrintsFrame::~TDefaultPrintsFrame() = default;

void TDefaultPrintsFrame::LoadOptions() {
    Rows->Fill();
    RefreshButtons();
}

void TDefaultPrintsFrame::SaveOptions() {
    Rows->ApplyDefaults();
}

void TDefaultPrintsFrame::RefreshButtons() {
    const TOutputConfiguration* focused = Rows->Focused();
    // Configure works on a single output, so two or more selected rows disable it; Page Setup only
    // needs a focused configuration.
    Button_Configure->setEnabled(MainGrid->selectedItems().size() < 2 && focused &&
                                 focused->HasCapability(eOutputCanPropertiesForm));
    Button_PageSetup->setEnabled(focused != nullptr);
}

void TDefaultPrintsFrame::Button_ConfigureClick() {
    // The project is marked as modified only when there is a focused configuration and the call
    // reports success.
    if (TOutputConfiguration* output = Rows->Focused(); output && Rows->Configure(*output))
        FProject.SetModified();
}

void TDefaultPrintsFrame::Button_PageSetupClick() {
    if (TOutputConfiguration* output = Rows->Focused(); output && Rows->PageSetup(*output, true))
        FProject.SetModified();
}

} // namespace atlasdesk
