#include "chainwarden/Form_JTAGIdMapping.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/Manage_GenericDevices.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace chainwarden {

namespace {

enum TColumn { colBSDLFile = 0, colLibraryReference = 1, colLibraryFile = 2 };

QString FolderOf(const QString& Path) {
    QString path = Path;
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

TJTAGIdMappingForm::TJTAGIdMappingForm(uint32_t IdCode, TJTAGIdMapping& Mapping, QWidget* Owner)
    : TServerDialog(Owner)
    , FMapping(Mapping) {
    setObjectName(QStringLiteral("JTAGIdMappingForm"));
    setWindowTitle(QStringLiteral("Generic JTAG Device $") +
                   QStringLiteral("%1").arg(IdCode, 8, 16, QLatin1Char('0')).toUpper());
    auto* layout = new QVBoxLayout(this);

    Label_Info = new QLabel(
        QStringLiteral(
            "Assigning a BSDL file to the JTAG device will allow the Boundary Scan panel to interrogate "
            "the device's pin states using JTAG. If multiple BSDL files are mapped to this device ID the "
            "correct BSDL file can be chosen in the Devices view by using the right click Switch menu.") +
            QStringLiteral("\n\n") +
            QStringLiteral(
                "Set the instruction length when you do not have a BSDL file for the device. A correct "
                "instruction length setting will not allow JTAG boundary scan for this device but will "
                "allow communication with other devices on the hard device chain."),
        this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setWordWrap(true);
    layout->addWidget(Label_Info);

    RadioButton_BSDLFile = new QRadioButton(QStringLiteral("Use BSDL File"), this);
    RadioButton_BSDLFile->setObjectName(QStringLiteral("RadioButton_BSDLFile"));
    layout->addWidget(RadioButton_BSDLFile);

    GroupBox_BSDLLinks = new QGroupBox(QStringLiteral("BSDL File Links"), this);
    GroupBox_BSDLLinks->setObjectName(QStringLiteral("GroupBox_BSDLLinks"));
    auto* groupLayout = new QVBoxLayout(GroupBox_BSDLLinks);
    TreeList_BSDLLinks = new QTreeWidget(GroupBox_BSDLLinks);
    TreeList_BSDLLinks->setObjectName(QStringLiteral("TreeList_BSDLLinks"));
    TreeList_BSDLLinks->setHeaderLabels({QStringLiteral("BSDL File Name"),
                                         QStringLiteral("Library Reference"),
                                         QStringLiteral("Library File Name")});
    TreeList_BSDLLinks->setRootIsDecorated(false);
    TreeList_BSDLLinks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeList_BSDLLinks->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::SelectedClicked);
    TreeList_BSDLLinks->header()->setSectionResizeMode(QHeaderView::Stretch);
    TreeList_BSDLLinks->setContextMenuPolicy(Qt::CustomContextMenu);
    groupLayout->addWidget(TreeList_BSDLLinks);
    auto* buttons = new QHBoxLayout;
    Button_AddBSDLFileLink = new QPushButton(QStringLiteral("&Add"), GroupBox_BSDLLinks);
    Button_AddBSDLFileLink->setObjectName(QStringLiteral("Button_AddBSDLFileLink"));
    Button_RemoveBSDLFileLink = new QPushButton(QStringLiteral("&Remove"), GroupBox_BSDLLinks);
    Button_RemoveBSDLFileLink->setObjectName(QStringLiteral("Button_RemoveBSDLFileLink"));
    // The cells' browse buttons: one for the BSDL file, one for the library file.
    auto* browseBSDL = new QPushButton(QStringLiteral("BSDL File..."), GroupBox_BSDLLinks);
    browseBSDL->setObjectName(QStringLiteral("Button_BrowseBSDLFile"));
    auto* browseLibrary = new QPushButton(QStringLiteral("Library File..."), GroupBox_BSDLLinks);
    browseLibrary->setObjectName(QStringLiteral("Button_BrowseLibraryFile"));
    buttons->addWidget(Button_AddBSDLFileLink);
    buttons->addWidget(Button_RemoveBSDLFileLink);
    buttons->addStretch();
    buttons->addWidget(browseBSDL);
    buttons->addWidget(browseLibrary);
    groupLayout->addLayout(buttons);
    layout->addWidget(GroupBox_BSDLLinks, 1);

    auto* lengthRow = new QHBoxLayout;
    RadioButton_InstructionLength = new QRadioButton(QStringLiteral("Use Instruction Length Only"), this);
    RadioButton_InstructionLength->setObjectName(QStringLiteral("RadioButton_InstructionLength"));
    Edit_InstructionLength = new QSpinBox(this);
    Edit_InstructionLength->setObjectName(QStringLiteral("Edit_InstructionLength"));
    Edit_InstructionLength->setRange(0, 1024);
    lengthRow->addWidget(RadioButton_InstructionLength);
    lengthRow->addWidget(Edit_InstructionLength);
    lengthRow->addStretch();
    layout->addLayout(lengthRow);

    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    Button_OK = new QPushButton(QStringLiteral("&OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    okRow->addWidget(Button_OK);
    okRow->addWidget(Button_Cancel);
    layout->addLayout(okRow);

    PopupMenu = new QMenu(this);
    QAction* add = PopupMenu->addAction(QStringLiteral("&Add BSDL File Link"));
    add->setObjectName(QStringLiteral("MenuItem_AddBSDLFileLink"));
    QAction* remove = PopupMenu->addAction(QStringLiteral("&Remove selected BSDL File Links"));
    remove->setObjectName(QStringLiteral("MenuItem_RemoveBSDLFileLink"));

    connect(RadioButton_BSDLFile, &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
    connect(RadioButton_InstructionLength, &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
    connect(Button_AddBSDLFileLink, &QPushButton::clicked, this, [this] { Button_AddBSDLFileLinkClick(); });
    connect(add, &QAction::triggered, this, [this] { Button_AddBSDLFileLinkClick(); });
    connect(Button_RemoveBSDLFileLink, &QPushButton::clicked, this,
            [this] { Button_RemoveBSDLFileLinkClick(); });
    connect(remove, &QAction::triggered, this, [this] { Button_RemoveBSDLFileLinkClick(); });
    connect(browseBSDL, &QPushButton::clicked, this, [this] { BrowseBSDLFile(); });
    connect(browseLibrary, &QPushButton::clicked, this, [this] { BrowseLibraryFile(); });
    connect(TreeList_BSDLLinks, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(TreeList_BSDLLinks->viewport()->mapToGlobal(at)); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    resize(560, 420);
    FormShow();
    Loaded();
}

void TJTAGIdMappingForm::FormShow() {
    FBSDLFolder = BSDLLibraryFolder() + QStringLiteral("BSDL/Generic/");
    FLibraryFolder = BSDLLibraryFolder();
    Edit_InstructionLength->setValue(FMapping.InstructionLength);
    RadioButton_InstructionLength->setChecked(FMapping.UseInstructionLength);
    RadioButton_BSDLFile->setChecked(!FMapping.UseInstructionLength);
    TreeList_BSDLLinks->clear();
    for (const auto& link : FMapping.BSDLLinks) {
        auto* row = new QTreeWidgetItem(TreeList_BSDLLinks,
                                        {link->BSDLFileName, link->LibraryReference, link->LibraryFileName});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    UpdateEnabled();
}

void TJTAGIdMappingForm::UpdateEnabled() {
    const bool lengthOnly = RadioButton_InstructionLength->isChecked();
    TreeList_BSDLLinks->setEnabled(!lengthOnly);
    Button_AddBSDLFileLink->setEnabled(!lengthOnly);
    Button_RemoveBSDLFileLink->setEnabled(!lengthOnly);
    Edit_InstructionLength->setEnabled(lengthOnly);
    const QColor text =
        palette().color(lengthOnly ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    QPalette grid = TreeList_BSDLLinks->palette();
    grid.setColor(QPalette::Text, text);
    TreeList_BSDLLinks->setPalette(grid);
    TreeList_BSDLLinks->header()->setPalette(grid);
}

void TJTAGIdMappingForm::Button_AddBSDLFileLinkClick() {
    auto* row = new QTreeWidgetItem(TreeList_BSDLLinks, {NewRowText(), QString(), QString()});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    TreeList_BSDLLinks->setCurrentItem(row);
}

void TJTAGIdMappingForm::Button_RemoveBSDLFileLinkClick() {
    qDeleteAll(TreeList_BSDLLinks->selectedItems());
}

void TJTAGIdMappingForm::Browse(int Column, const QString& Filter, const QString& Title, QString& Folder) {
    QTreeWidgetItem* row = TreeList_BSDLLinks->currentItem();
    if (!row) return;
    const QString chosen = RunOpenFileDialog(Title, Filter);
    if (!chosen.isEmpty()) row->setText(Column, chosen);
    if (!row->text(Column).isEmpty()) Folder = FolderOf(row->text(Column));
}

void TJTAGIdMappingForm::BrowseBSDLFile() {
    Browse(colBSDLFile, QStringLiteral("BSDL files (*.bsd; *.bsdl)|*.bsd;*.bsdl|All files (*.*)|*.*"),
           QStringLiteral("Select BSDL File"), FBSDLFolder);
}

void TJTAGIdMappingForm::BrowseLibraryFile() {
    Browse(colLibraryFile,
           QStringLiteral("Integrated library files (*.intlib) |*.intlib|Schematic library files (*.schlib) "
                          "|*.schlib|PCB library files (*.pcblib) |*.pcblib|All files (*.*)|*.*"),
           QStringLiteral("Select Integrated Library File"), FLibraryFolder);
}

void TJTAGIdMappingForm::ApplyToMapping() {
    FMapping.InstructionLength = Edit_InstructionLength->value();
    FMapping.UseInstructionLength = RadioButton_InstructionLength->isChecked();
    FMapping.BSDLLinks.clear();
    for (int i = 0; i < TreeList_BSDLLinks->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = TreeList_BSDLLinks->topLevelItem(i);
        if (row->text(colBSDLFile).isEmpty()) continue;
        auto link = std::make_unique<TBSDLAndLibraryLink>();
        link->BSDLFileName = row->text(colBSDLFile);
        link->LibraryReference = row->text(colLibraryReference);
        link->LibraryFileName = row->text(colLibraryFile);
        FMapping.BSDLLinks.push_back(std::move(link));
    }
}

bool ShowJTAGIdMappingDialog(uint32_t IdCode, TJTAGIdMapping& Mapping) {
    TJTAGIdMappingForm form(IdCode, Mapping);
    if (form.ShowModal() != QDialog::Accepted) return false;
    form.ApplyToMapping();
    return true;
}

} // namespace chainwarden
