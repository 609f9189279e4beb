#include "gatecraft/firmware/Frame_FirmwareProviders.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace gatecraft {

namespace {

// Long locations keep their last element and lose their middle.
class TPathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        const int width = AOption->rect.width() - AOption->decorationSize.width() - 8;
        const qsizetype cut = AOption->text.lastIndexOf(u'/');
        const QString last = cut < 0 ? QString() : AOption->text.mid(cut);
        if (AOption->fontMetrics.horizontalAdvance(AOption->text) <= width || last.isEmpty()) {
            AOption->text = AOption->fontMetrics.elidedText(AOption->text, Qt::ElideMiddle, width);
            return;
        }
        const QString head = AOption->text.left(cut);
        AOption->text =
            AOption->fontMetrics.elidedText(
                head, Qt::ElideRight, std::max(0, width - AOption->fontMetrics.horizontalAdvance(last))) +
            last;
    }
};

} // namespace

bool QueryProviderUrl(QWidget* AParent, QString& AValue) {
    QDialog dialog(AParent);
    dialog.setWindowTitle(QStringLiteral("Enter Provider URL"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("URL"), &dialog));
    auto* edit = new QLineEdit(AValue, &dialog);
    edit->setMaxLength(255);
    const int charWidth = dialog.fontMetrics().averageCharWidth();
    edit->setMinimumWidth(charWidth * 164 / 4);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    AValue = edit->text();
    return true;
}

TFirmwareProvidersFrame::TFirmwareProvidersFrame(QWidget* AParent)
    : QWidget(AParent) {
    setObjectName(QStringLiteral("FirmwareProvidersFrame"));
    Grid_Providers = new QTreeWidget(this);
    Grid_Providers->setObjectName(QStringLiteral("Grid_Providers"));
    Grid_Providers->setColumnCount(1);
    Grid_Providers->setHeaderLabels({QStringLiteral("Firmware Index Locations")});
    Grid_Providers->headerItem()->setData(0, Qt::UserRole, QStringLiteral("Col_ProvidersPath"));
    Grid_Providers->setRootIsDecorated(false);
    Grid_Providers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_Providers->setItemDelegate(new TPathDelegate(Grid_Providers));
    Grid_Providers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto makeButton = [this](const char* AName, const QString& ACaption) {
        auto* button = new QPushButton(ACaption, this);
        button->setObjectName(QString::fromLatin1(AName));
        return button;
    };
    Btn_MoveUp = makeButton("Btn_MoveUp", QStringLiteral("Move &Up"));
    Btn_MoveDown = makeButton("Btn_MoveDown", QStringLiteral("Move &Down"));
    Btn_Add = makeButton("Btn_Add", QStringLiteral("&Add..."));
    Btn_Remove = makeButton("Btn_Remove", QStringLiteral("&Remove"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_MoveUp);
    buttons->addWidget(Btn_MoveDown);
    buttons->addStretch();
    buttons->addWidget(Btn_Add);
    buttons->addWidget(Btn_Remove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_Providers);
    layout->addLayout(buttons);

    InputQuery = [this](QString& AValue) { return QueryProviderUrl(this, AValue); };
    connect(Btn_MoveUp, &QPushButton::clicked, this, [this] { Btn_MoveUpClick(); });
    connect(Btn_MoveDown, &QPushButton::clicked, this, [this] { Btn_MoveDownClick(); });
    connect(Btn_Add, &QPushButton::clicked, this, [this] { Btn_AddClick(); });
    connect(Btn_Remove, &QPushButton::clicked, this, [this] { Btn_RemoveClick(); });
    connect(Grid_Providers, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TFirmwareProvidersFrame::SetEnabled(bool AValue) {
    setEnabled(AValue);
    for (QWidget* control : {static_cast<QWidget*>(Btn_MoveUp), static_cast<QWidget*>(Btn_MoveDown),
                             static_cast<QWidget*>(Btn_Add), static_cast<QWidget*>(Btn_Remove),
                             static_cast<QWidget*>(Grid_Providers)})
        control->setEnabled(AValue);
    if (AValue) UpdateButtons();
}

void TFirmwareProvidersFrame::AddRow(const QString& AText) {
    auto* item = new QTreeWidgetItem(Grid_Providers, {AText});
    item->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
}

void TFirmwareProvidersFrame::SetProviderRows(const QStringList& AList) {
    Grid_Providers->clear();
    for (const QString& entry : AList)
        AddRow(entry);
    UpdateButtons();
}

QStringList TFirmwareProvidersFrame::GetProviderRows() const {
    QStringList rows;
    for (int i = 0; i < Grid_Providers->topLevelItemCount(); ++i)
        rows << Grid_Providers->topLevelItem(i)->text(0);
    return rows;
}

void TFirmwareProvidersFrame::SetDefaultProviders() {
    SetProviderRows({DefaultFirmwareProviderList()});
}

void TFirmwareProvidersFrame::UpdateButtons() {
    const int count = Grid_Providers->topLevelItemCount();
    const bool any = !Grid_Providers->selectedItems().isEmpty();
    const bool firstSelected = count > 0 && Grid_Providers->topLevelItem(0)->isSelected();
    const bool lastSelected = count > 0 && Grid_Providers->topLevelItem(count - 1)->isSelected();
    Btn_MoveUp->setEnabled(any && !firstSelected);
    Btn_MoveDown->setEnabled(any && !lastSelected);
    Btn_Remove->setEnabled(any);
}

void TFirmwareProvidersFrame::Btn_MoveUpClick() {
    const int count = Grid_Providers->topLevelItemCount();
    if (count == 0 || Grid_Providers->topLevelItem(0)->isSelected()) return;
    for (int i = 1; i < count; ++i) {
        if (!Grid_Providers->topLevelItem(i)->isSelected()) continue;
        QTreeWidgetItem* item = Grid_Providers->takeTopLevelItem(i);
        Grid_Providers->insertTopLevelItem(i - 1, item);
        item->setSelected(true);
    }
    UpdateButtons();
}

void TFirmwareProvidersFrame::Btn_MoveDownClick() {
    const int count = Grid_Providers->topLevelItemCount();
    if (count == 0 || Grid_Providers->topLevelItem(count - 1)->isSelected()) return;
    for (int i = count - 2; i >= 0; --i) {
        if (!Grid_Providers->topLevelItem(i)->isSelected()) continue;
        QTreeWidgetItem* below = Grid_Providers->takeTopLevelItem(i + 1);
        Grid_Providers->insertTopLevelItem(i, below);
    }
    UpdateButtons();
}

void TFirmwareProvidersFrame::Btn_AddClick() {
    QString text;
    if (!InputQuery(text)) return;
    if (GetProviderRows().contains(text, Qt::CaseSensitive)) {
        ShowInfo(QStringLiteral("Provider Already Exists"), QStringLiteral("Information"));
        return;
    }
    AddRow(text);
    UpdateButtons();
}

void TFirmwareProvidersFrame::Btn_RemoveClick() {
    for (QTreeWidgetItem* item : Grid_Providers->selectedItems())
        delete item;
    UpdateButtons();
}

} // namespace gatecraft
