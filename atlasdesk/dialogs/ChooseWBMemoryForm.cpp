#include "atlasdesk/dialogs/ChooseWBMemoryForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

const QString cDoNotImport = QStringLiteral("Do not import");
const QString cImport = QStringLiteral("Import");

namespace {
constexpr int cItemColumn = 0;
constexpr int cBusColumn = 1;
} // namespace

TChooseWBMemoryForm::TChooseWBMemoryForm(QWidget* Owner, const QStringList& Buses,
                                         TEmbeddedMemoryList& Memories)
    : TServerDialog(Owner, true)
    , FBuses(Buses)
    , FMemories(Memories) {
    setObjectName(QStringLiteral("ChooseWBMemoryForm"));
    setWindowTitle(QStringLiteral("Choose Wishbone Items"));
    resize(460, 320);
    auto* layout = new QVBoxLayout(this);
    Tree_Selection = new QTreeWidget(this);
    Tree_Selection->setObjectName(QStringLiteral("Tree_Selection"));
    Tree_Selection->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Import to Bus")});
    Tree_Selection->header()->setSectionResizeMode(cItemColumn, QHeaderView::Stretch);
    Tree_Selection->header()->resizeSection(cBusColumn, 180);
    Tree_Selection->header()->setStretchLastSection(false);
    Tree_Selection->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree_Selection->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Tree_Selection);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    if (FBuses.size() > 1) {
        QMenu* importMenu = PopupMenu->addMenu(QStringLiteral("&Import to Bus"));
        for (const QString& bus : FBuses)
            importMenu->addAction(bus, this, [this, bus] { ImportToBusClick(bus); });
    } else {
        PopupMenu->addAction(QStringLiteral("&Import to Bus"), this, [this] { ImportToBusClick(cImport); });
    }
    PopupMenu->addAction(QStringLiteral("Do &Not Import"), this, [this] { DoNotImportClick(); });
    connect(Tree_Selection, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(Tree_Selection->viewport()->mapToGlobal(At)); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_OK = new QPushButton(QStringLiteral("&OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Skip = new QPushButton(QStringLiteral("&Skip"), this);
    Button_Skip->setObjectName(QStringLiteral("Button_Skip"));
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Skip);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Skip, &QPushButton::clicked, this, [this] { done(mrCancel); });
    LoadItems();
}

QStringList TChooseWBMemoryForm::Choices() const {
    QStringList choices{cDoNotImport};
    if (FBuses.size() == 1)
        choices << cImport;
    else
        choices << FBuses;
    return choices;
}

void TChooseWBMemoryForm::LoadItems() {
    Tree_Selection->clear();
    FRows.clear();
    QTreeWidgetItem* group = nullptr;
    QString groupName;
    for (const TEmbeddedMemoryPtr& memory : FMemories) {
        if (!memory || !memory->GetImportPending()) continue;
        if (!group || groupName.compare(memory->GetGroupName(), Qt::CaseInsensitive) != 0) {
            groupName = memory->GetGroupName();
            group = new QTreeWidgetItem(Tree_Selection, {groupName, QString()});
            SetRowChoice(group, QString());
        }
        auto* row = new QTreeWidgetItem(group, {memory->Name(), QString()});
        FRows.emplace_back(row, memory);
        SetRowChoice(row, cDoNotImport);
        group->setExpanded(true);
    }
}

void TChooseWBMemoryForm::SetRowChoice(QTreeWidgetItem* Item, const QString& Choice) {
    auto* box = qobject_cast<QComboBox*>(Tree_Selection->itemWidget(Item, cBusColumn));
    if (!box) {
        box = new QComboBox;
        box->addItems(Choices());
        box->setObjectName(QStringLiteral("Choice_") + Item->text(cItemColumn));
        Tree_Selection->setItemWidget(Item, cBusColumn, box);
        connect(box, &QComboBox::activated, this,
                [this, Item, box](int) { SetChoice(Item, box->currentText()); });
    }
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findText(Choice));
    Item->setText(cBusColumn, Choice);
}

QString TChooseWBMemoryForm::ChoiceOf(QTreeWidgetItem* Item) const {
    return Item ? Item->text(cBusColumn) : QString();
}

void TChooseWBMemoryForm::SetChoice(QTreeWidgetItem* Item, const QString& Choice) {
    if (!Item) return;
    if (Item->parent()) {
        SetRowChoice(Item, Choice);
        return;
    }
    for (int i = 0; i < Item->childCount(); ++i)
        SetRowChoice(Item->child(i), Choice);
    SetRowChoice(Item, QString());
}

void TChooseWBMemoryForm::DoNotImportClick() {
    for (QTreeWidgetItem* item : Tree_Selection->selectedItems())
        SetChoice(item, cDoNotImport);
}

void TChooseWBMemoryForm::ImportToBusClick(const QString& Bus) {
    for (QTreeWidgetItem* item : Tree_Selection->selectedItems())
        SetChoice(item, Bus);
}

void TChooseWBMemoryForm::ApplyChoices(int32_t Result) {
    if (Result != mrOk) {
        FMemories.clear();
        return;
    }
    for (const auto& [row, memory] : FRows) {
        memory->SetImportPending(false);
        const QString choice = ChoiceOf(row);
        if (choice == cDoNotImport)
            std::erase(FMemories, memory);
        else if (choice == cImport)
            memory->SetBusType(FBuses.value(0));
        else
            memory->SetBusType(choice);
    }
}

void ImportAllMemories(TEmbeddedMemoryList& Memories, const QStringList& Buses) {
    for (const TEmbeddedMemoryPtr& memory : Memories)
        if (memory) {
            memory->SetImportPending(false);
            memory->SetBusType(Buses.value(0));
        }
}

} // namespace atlasdesk
