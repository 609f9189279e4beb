/*
 * Runs the wizard that sets up an FPGA project with its schematics and one embedded project per
 * processor. The pages do not call each other: each loads its widgets from sections of a shared
 * ini and saves them there, and later pages build on what earlier ones saved. The processor count
 * in the ini decides how many schematics are offered and how many extra pages the review page
 * adds. The generator then works from the ini alone, so a value that no page has saved does not
 * reach the generated files.
 */
#include "atlasdesk/dialogs/FpgaWizard.h"

#include <functional>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/ComponentPreview.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace atlasdesk {

// The device page saves its rows in this section, and the schematics page, the review page and the
// generator read the project name and folder from it, so they must all use the same text.
const QString cSection_SelectDevice = QStringLiteral("Select Device");

namespace {
const QString cSection_SchDocuments = QStringLiteral("SCH Documents");
const QString cDefaultFpgaProject = QStringLiteral("Untitled.PrjFpga");
// The review page clears this many keys after its own before adding the processors' pages.
constexpr int cProcessorPageKeys = 192;

QString Numbered(int Number) {
    return QString::number(Number);
}

// The name cell of the processors page: a pick list of the names of the row's library,
// whose typed text is previewed as it is typed.
class TCoresPickList : public QStyledItemDelegate {
public:
    using TNames = std::function<QStringList(bool Peripheral)>;
    using TPreview = std::function<void(bool Peripheral, const QString& Name)>;
    TCoresPickList(QObject* Owner, TNames ANames, TPreview APreview)
        : QStyledItemDelegate(Owner)
        , FNames(std::move(ANames))
        , FPreview(std::move(APreview)) {}

    // A row with a parent is a peripheral and a top-level row is a processor; that alone decides
    // which library supplies the names.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex& Index) const override {
        const bool peripheral = Index.parent().isValid();
        auto* list = new QComboBox(Parent);
        list->setObjectName(QStringLiteral("PickList_Name"));
        // Editable, so that a name missing from the library, or any name when the library is
        // empty, can still be shown and typed.
        list->setEditable(true);
        list->addItems(FNames(peripheral));
        // Connected after the names are added, because filling an empty combo box selects its
        // first entry and would preview a name the user did not pick. The callback is copied into
        // the lambda, and the connection ends with the editor.
        connect(list, &QComboBox::editTextChanged, list,
                [preview = FPreview, peripheral](const QString& Text) { preview(peripheral, Text); });
        return list;
    }
    // Sets the text instead of looking up an entry, so a name that is not in the list survives
    // opening the editor.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        static_cast<QComboBox*>(Editor)->setEditText(Index.data().toString());
    }
    // The cast relies on createEditor making nothing but combo boxes. Writing to the model raises
    // itemChanged in the tree, and that handler is what carries the new name into Cores.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText());
    }

private:
    TNames FNames;
    TPreview FPreview;
};
} // namespace

// ---- cores

int TCoresData::AddProcessor(const QString& Name) {
    // Returns the index of the new processor, which callers use to add its peripherals or select
    // its row.
    FProcessors.emplace_back(Name, QStringList());
    return ProcessorCount() - 1;
}

void TCoresData::AddPeripheral(int Processor, const QString& Name) {
    FProcessors.at(Processor).second << Name;
}

void TCoresData::RenameProcessor(int Processor, const QString& Name) {
    FProcessors.at(Processor).first = Name;
}

// The processor index is checked by at(), but the peripheral index is not, so the caller must pass
// one that exists.
void TCoresData::RenamePeripheral(int Processor, int Peripheral, const QString& Name) {
    FProcessors.at(Processor).second[Peripheral] = Name;
}

// The index must exist. Later processors move down by one, so indices taken before the call no
// longer fit them and the tree has to be rebuilt.
void TCoresData::DeleteProcessor(int Processor) {
    FProcessors.erase(FProcessors.begin() + Processor);
}

void TCoresData::DeletePeripheral(int Processor, int Peripheral) {
    FProcessors.at(Processor).second.removeAt(Peripheral);
}

// Replaces the whole list. ProcCount tells how many numbered keys to read, from Proc0 and
// ProcPeripherals0 upward; a missing count reads as 0 and leaves the list empty.
void TCoresData::LoadFromIni(TMemIniFile& Ini, const QString& Section) {
    Clear();
    const int count = Ini.ReadInteger(Section, u"ProcCount"_qs, 0);
    for (int p = 0; p < count; ++p) {
        const int index = AddProcessor(Ini.ReadString(Section, u"Proc"_qs + Numbered(p), {}));
        const QString peripherals = Ini.ReadString(Section, u"ProcPeripherals"_qs + Numbered(p), {});
        // Peripherals are stored as one text separated by commas: "UART,,TIMER" gives two names,
        // as the empty part is skipped.
        for (const QString& name : peripherals.split(u',', Qt::SkipEmptyParts))
            AddPeripheral(index, name.trimmed());
    }
}

// Writes only the keys of the present processors. The caller has to erase the section first, or
// keys of a formerly longer list would remain.
void TCoresData::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteInteger(Section, u"ProcCount"_qs, ProcessorCount());
    for (int p = 0; p < ProcessorCount(); ++p) {
        Ini.WriteString(Section, u"Proc"_qs + Numbered(p), FProcessors[p].first);
        Ini.WriteString(Section, u"ProcPeripherals"_qs + Numbered(p), FProcessors[p].second.join(u','));
    }
}

// ---- device page

TSelectDeviceForm::TSelectDeviceForm() {
    setWindowTitle(QStringLiteral("Select Device"));
    Inspector = new TWizardInspector(this);
    Inspector->setObjectName(QStringLiteral("Inspector"));
    QTreeWidgetItem* physical = Inspector->AddCategory(u"Physical"_qs);
    // The row names double as ini keys: other pages and the generator read InspectorRow_Name and
    // InspectorRow_Directory under these exact spellings.
    Inspector->AddRow(physical, u"InspectorRow_Name"_qs, u"Name"_qs, cDefaultFpgaProject);
    Inspector->AddRow(physical, u"InspectorRow_SelectDevice"_qs, u"Select device"_qs, u"XC2S300E-6PQ208C"_qs,
                      [this](QTreeWidgetItem*) { SelectDeviceClick(); });
    TWizardInspector::SetChoices(Inspector->AddRow(physical, u"InspectorRow_InserTopLevel"_qs,
                                                   u"Insert top level IO buffers"_qs, u"True"_qs),
                                 {u"True"_qs, u"False"_qs});
    QTreeWidgetItem* project = Inspector->AddCategory(u"Project"_qs);
    // Browsing starts at the folder now in the row, and an empty answer leaves the row as it was.
    Inspector->AddRow(project, u"InspectorRow_Directory"_qs, u"Directory"_qs, {}, [](QTreeWidgetItem* Row) {
        const QString folder = RunBrowseForFolderDialog(u"Choose output directory"_qs, Row->text(1));
        if (!folder.isEmpty()) Row->setText(1, folder);
    });
    QTreeWidgetItem* synthesis = Inspector->AddCategory(u"Synthesis"_qs);
    TWizardInspector::SetChoices(Inspector->AddRow(synthesis, u"InspectorRow_EDIFOptimize"_qs,
                                                   u"EDIF model  optimization"_qs, u"AREA"_qs),
                                 {u"AREA"_qs, u"SPEED"_qs});
    Inspector->AddRow(synthesis, u"InspectorRow_Target"_qs, u"Target"_qs, {});
    Image_Device = new QLabel(this);
    Image_Device->setObjectName(QStringLiteral("Image_Device"));
    Memo_About = new QTextEdit(this);
    Memo_About->setObjectName(QStringLiteral("Memo_About"));
    Memo_About->setReadOnly(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Inspector, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(Image_Device);
    right->addWidget(Memo_About, 1);
    layout->addLayout(right, 2);
    // Only an edit of the device row can change the picture and the text beside the inspector, so
    // other rows cause no lookup.
    Inspector->OnEdited = [this](QTreeWidgetItem* Row) {
        if (TWizardInspector::NameOf(Row) == u"InspectorRow_SelectDevice"_qs) DeviceChanged();
    };
    // Shows the picture and text of the default device before any ini has been loaded.
    DeviceChanged();
}

void TSelectDeviceForm::SelectDeviceClick() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return;
    QString chosen;
    try {
        // An empty array still gives a valid pointer to a terminating zero, so the chooser
        // receives an empty filter and not a null one. The array must live until the call returns.
        QByteArray filter;
        chosen =
            manager->ChoosePhysicalDevice(Inspector->Text(u"InspectorRow_SelectDevice"_qs), filter.data());
    } catch (const std::exception& e) {
        ShowError(u"The device chooser failed: %1"_qs.arg(QString::fromUtf8(e.what())));
        return;
    }
    // An empty answer means no choice was made, and the device already in the row stays.
    if (!chosen.isEmpty()) Inspector->SetText(u"InspectorRow_SelectDevice"_qs, chosen);
    DeviceChanged();
}

void TSelectDeviceForm::DeviceChanged() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    const QString device = Inspector->Text(u"InspectorRow_SelectDevice"_qs);
    QString family;
    try {
        const InterfacePtr<IDeviceInformation> information =
            manager && !device.isEmpty() ? manager->GetDeviceInformation(device) : nullptr;
        // Without a manager, a device name or information, the present picture and text are left
        // alone.
        if (!information) return;
        family = information->GetFamilyName();
    } catch (const std::exception& e) {
        // A device the manager cannot describe changes nothing.
        qWarning("No information on the device %s: %s", qPrintable(device), e.what());
        return;
    }
    // Both file names are built from the family name, whose case may differ from that of the files
    // on disk. A family "Abc" looks for "Abc.bmp" and "Abc_About.Txt".
    const QString picture = FindFileIgnoringCase(SpecialFolder_VarnoxDeviceImages() + family + u".bmp"_qs);
    const QString about =
        FindFileIgnoringCase(SpecialFolder_VarnoxDeviceImages() + family + u"_About.Txt"_qs);
    const QPixmap image = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    // Unlike an unknown device, a known family without a readable picture clears the image, so the
    // picture of the previous family does not stay beside the new one. The text below is treated
    // the same way.
    if (image.isNull())
        Image_Device->clear();
    else
        Image_Device->setPixmap(image);
    QByteArray text;
    QString error;
    if (!about.isEmpty() && ReadWholeFile(about, text, error))
        Memo_About->setPlainText(QString::fromUtf8(text));
    else
        Memo_About->clear();
}

void TSelectDeviceForm::LoadFromIni(TMemIniFile& Ini) {
    LoadInspectorRows(Ini, cSection_SelectDevice, *Inspector);
    // The default folder comes from the project name, so the rows must be loaded first.
    // "Untitled.PrjFpga" gives the folder "Untitled" below the examples folder. A folder that is
    // already set is kept, whatever the name.
    if (Inspector->Text(u"InspectorRow_Directory"_qs).isEmpty())
        Inspector->SetText(u"InspectorRow_Directory"_qs,
                           WizardExamplesFolder() +
                               QFileInfo(Inspector->Text(u"InspectorRow_Name"_qs)).completeBaseName());
    // Loading may have put another device in the row, so the picture and text are brought into
    // line with it.
    DeviceChanged();
}

void TSelectDeviceForm::SaveToIni(TMemIniFile& Ini) {
    // Closes a cell editor that is still open before the rows are saved, so that its text is
    // included.
    Inspector->EndEdit();
    Ini.EraseSection(cSection_SelectDevice);
    SaveInspectorRows(Ini, cSection_SelectDevice, *Inspector);
}

// ---- processors page

TSelectCoresForm::TSelectCoresForm() {
    setWindowTitle(QStringLiteral("Select components"));
    Tree_Cores = new QTreeWidget(this);
    Tree_Cores->setObjectName(QStringLiteral("Tree_Cores"));
    Tree_Cores->setHeaderLabels({QStringLiteral("Name")});
    Tree_Cores->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    Button_Add = new QPushButton(QStringLiteral("&Add"), this);
    Button_Add->setObjectName(QStringLiteral("Button_Add"));
    Button_Delete = new QPushButton(QStringLiteral("&Delete"), this);
    Button_Delete->setObjectName(QStringLiteral("Button_Delete"));
    Button_AddPeripheral = new QPushButton(QStringLiteral("&Add Peripheral"), this);
    Button_AddPeripheral->setObjectName(QStringLiteral("Button_AddPeripheral"));
    connect(Button_Add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(Button_AddPeripheral, &QPushButton::clicked, this, [this] { AddPeripheralClick(); });
    Preview = new TComponentPreview(this);
    // A view does not own its delegate, so the tree is passed as its parent and deletes it. The
    // names are fetched each time an editor opens, and typing in it drives the preview.
    Tree_Cores->setItemDelegate(new TCoresPickList(
        Tree_Cores, [this](bool Peripheral) { return Peripheral ? PeripheralNames() : ProcessorNames(); },
        [this](bool Peripheral, const QString& Name) {
            Preview->Preview(Peripheral ? PeripheralLibraryPath() : ProcessorLibraryPath(), Name);
        }));
    // The buttons are updated even during a rebuild, because clearing the tree takes the current
    // row away. The preview waits, as the rows are only passing through.
    connect(Tree_Cores, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Row) {
        UpdateButtons();
        if (!FRebuilding) PreviewRow(Row);
    });
    connect(Tree_Cores, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int) {
        // Setting flags and fonts while the rows are built raises this signal as well; without the
        // guard a half-built tree would be written back into Cores.
        if (FRebuilding) return;
        const auto [p, q] = IndexOf(Item);
        if (p < 0) return;
        if (q < 0)
            Cores.RenameProcessor(p, Item->text(0));
        else
            Cores.RenamePeripheral(p, q, Item->text(0));
        PreviewRow(Item);
    });
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(Tree_Cores, 1);
    lists->addWidget(Preview, 1);
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Add);
    buttons->addWidget(Button_Delete);
    buttons->addWidget(Button_AddPeripheral);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    UpdateButtons();
}

QStringList TSelectCoresForm::ProcessorNames() const {
    const QStringList names = TComponentPreview::ComponentNames(ProcessorLibraryPath());
    if (!names.isEmpty()) return names;
    // Without the library manager, the soft processors this program knows (the processor
    // page offers the same), so that a processor can still be added.
    return {u"MRW51"_qs, u"MRW515"_qs, u"MRW165"_qs, u"MRWZ80"_qs};
}

QStringList TSelectCoresForm::PeripheralNames() const {
    return TComponentPreview::ComponentNames(PeripheralLibraryPath());
}

// The row is null when the tree loses its current item, for example after the last processor is
// deleted; the preview then stays as it is.
void TSelectCoresForm::PreviewRow(const QTreeWidgetItem* Row) {
    if (!Row) return;
    Preview->Preview(Row->parent() ? PeripheralLibraryPath() : ProcessorLibraryPath(), Row->text(0));
}

// The later pages are built from the processors, so at least one is needed before moving on.
bool TSelectCoresForm::CanGoNext() {
    return Cores.ProcessorCount() > 0;
}

// Rows stand in the same order as the entries of Cores, which makes a position in the tree an
// index into the data. The second peripheral of the first processor gives {0, 1}, a processor row
// gives {p, -1} and no row gives {-1, -1}. The casts are there because the Qt lookups take
// non-const pointers.
std::pair<int, int> TSelectCoresForm::IndexOf(const QTreeWidgetItem* Row) const {
    if (!Row) return {-1, -1};
    if (!Row->parent()) return {Tree_Cores->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(Row)), -1};
    return {Tree_Cores->indexOfTopLevelItem(Row->parent()),
            Row->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(Row))};
}

// Makes the tree anew from Cores, which is the real data. All earlier row pointers are invalid
// afterwards and the selection is lost, so callers note indices first and then call SelectRow.
void TSelectCoresForm::RebuildList() {
    FRebuilding = true;
    Tree_Cores->clear();
    for (int p = 0; p < Cores.ProcessorCount(); ++p) {
        auto* processor = new QTreeWidgetItem(Tree_Cores, {Cores.ProcessorName(p)});
        processor->setFlags(processor->flags() | Qt::ItemIsEditable);
        QFont bold = processor->font(0);
        bold.setBold(true);
        processor->setFont(0, bold);
        for (int q = 0; q < Cores.PeripheralCount(p); ++q) {
            auto* peripheral = new QTreeWidgetItem(processor, {Cores.PeripheralName(p, q)});
            peripheral->setFlags(peripheral->flags() | Qt::ItemIsEditable);
        }
        processor->setExpanded(true);
    }
    FRebuilding = false;
    UpdateButtons();
    // The number of processors decides CanGoNext, so the wizard's actions are refreshed after a
    // change. The page may not belong to a wizard yet.
    if (Wizard()) Wizard()->UpdateActions();
}

// A processor index out of range selects nothing, which callers rely on for an empty list. A
// peripheral index out of range, such as -1, selects the processor row itself.
void TSelectCoresForm::SelectRow(int Processor, int Peripheral) {
    if (Processor < 0 || Processor >= Tree_Cores->topLevelItemCount()) return;
    QTreeWidgetItem* row = Tree_Cores->topLevelItem(Processor);
    if (Peripheral >= 0 && Peripheral < row->childCount()) row = row->child(Peripheral);
    Tree_Cores->setCurrentItem(row);
}

void TSelectCoresForm::UpdateButtons() {
    const bool current = Tree_Cores->currentItem() != nullptr;
    Button_Delete->setEnabled(current);
    Button_AddPeripheral->setEnabled(current);
}

void TSelectCoresForm::AddClick() {
    const QStringList names = ProcessorNames();
    if (names.isEmpty()) return;
    // The first library name serves as a starting value, which the user changes in the cell
    // editor. The data is changed before the tree, since RebuildList shows only what Cores holds.
    const int p = Cores.AddProcessor(names.first());
    RebuildList();
    SelectRow(p, -1);
}

void TSelectCoresForm::AddPeripheralClick() {
    // With a peripheral selected this still gives its processor, so the new peripheral joins the
    // same one.
    const int p = IndexOf(Tree_Cores->currentItem()).first;
    if (p < 0) return;
    const QStringList names = PeripheralNames();
    if (names.isEmpty()) {
        // Peripherals come only from the peripheral library; without it the button says why.
        ShowInfo(u"No peripheral can be added: the peripheral library %1 has no components "
                 u"(it is not installed, or the library manager is not loaded)."_qs
                     .arg(QDir::toNativeSeparators(PeripheralLibraryPath())),
                 u"Add Peripheral"_qs);
        return;
    }
    Cores.AddPeripheral(p, names.first());
    RebuildList();
    SelectRow(p, Cores.PeripheralCount(p) - 1);
}

void TSelectCoresForm::DeleteClick() {
    const auto [p, q] = IndexOf(Tree_Cores->currentItem());
    if (p < 0) return;
    if (q < 0)
        Cores.DeleteProcessor(p);
    else
        Cores.DeletePeripheral(p, q);
    RebuildList();
    // The row that moved into the gap is selected, or the new last one. With three processors,
    // deleting index 2 selects 1; deleting the only one gives -1 and selects nothing. After a
    // peripheral is deleted, its processor is selected.
    SelectRow(std::min(p, Cores.ProcessorCount() - 1), -1);
}

void TSelectCoresForm::LoadFromIni(TMemIniFile& Ini) {
    Cores.LoadFromIni(Ini, cSection_SelectedCores);
    RebuildList();
    if (Tree_Cores->topLevelItemCount() > 0) Tree_Cores->setCurrentItem(Tree_Cores->topLevelItem(0));
}

void TSelectCoresForm::SaveToIni(TMemIniFile& Ini) {
    // Besides removing leftover processors, this drops the ProcProject and ProcProjectPath keys
    // that the review page keeps in the same section, so that page starts again from its default
    // names after the processors are saved.
    Ini.EraseSection(cSection_SelectedCores);
    Cores.SaveToIni(Ini, cSection_SelectedCores);
}

// ---- schematics page

TSchDocumentsWizardForm::TSchDocumentsWizardForm() {
    setWindowTitle(QStringLiteral("Setup Schematics"));
    Tree_Documents = new QTreeWidget(this);
    Tree_Documents->setObjectName(QStringLiteral("Tree_Documents"));
    Tree_Documents->setHeaderLabels({QStringLiteral("Document Name"), QStringLiteral("Description")});
    Tree_Documents->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    (new QVBoxLayout(this))->addWidget(Tree_Documents);
}

// Shows which project the schematics belong to, as in "Setup Schematics [Untitled.PrjFpga]". The
// name is the one read by the last LoadFromIni.
QString TSchDocumentsWizardForm::GetCaption() {
    return windowTitle() + u" ["_qs + FpgaProjectName + u']';
}

// Builds the default rows from the processor count first and then lays the stored names over them.
// Stored names beyond the present count are thus ignored, and new processors get default names.
void TSchDocumentsWizardForm::LoadFromIni(TMemIniFile& Ini) {
    FpgaProjectName = Ini.ReadString(cSection_SelectDevice, u"InspectorRow_Name"_qs, cDefaultFpgaProject);
    Tree_Documents->clear();
    const int count = Ini.ReadInteger(cSection_SelectedCores, u"ProcCount"_qs, 0);
    if (count == 0) return;
    auto* top = new QTreeWidgetItem(Tree_Documents, {u"Top.Sch"_qs, u"Top level schematic"_qs});
    top->setFlags(top->flags() | Qt::ItemIsEditable);
    // Children are numbered from 1 because number 0 is the top schematic. Two processors give
    // Top.Sch with Mcu1.Sch and Mcu2.Sch below it.
    for (int i = 1; i <= count; ++i) {
        auto* child = new QTreeWidgetItem(
            top, {u"Mcu"_qs + Numbered(i) + u".Sch"_qs, u"Schematic for MCU"_qs + Numbered(i)});
        child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
    // Tests for the key instead of passing a default, so a name saved as empty is shown as empty
    // and not replaced; the generator skips such documents.
    if (Ini.ValueExists(cSection_SchDocuments, u"DocumentName0"_qs))
        top->setText(0, Ini.ReadString(cSection_SchDocuments, u"DocumentName0"_qs, {}));
    for (int i = 1; i <= count; ++i)
        if (Ini.ValueExists(cSection_SchDocuments, u"DocumentName"_qs + Numbered(i)))
            top->child(i - 1)->setText(
                0, Ini.ReadString(cSection_SchDocuments, u"DocumentName"_qs + Numbered(i), {}));
    top->setExpanded(true);
}

void TSchDocumentsWizardForm::SaveToIni(TMemIniFile& Ini) {
    // Erased even when there are no rows, so the generator then finds a document count of 0 and
    // adds no schematics.
    Ini.EraseSection(cSection_SchDocuments);
    if (Tree_Documents->topLevelItemCount() == 0) return;
    QTreeWidgetItem* top = Tree_Documents->topLevelItem(0);
    // The count includes the top schematic: two children give 3, stored as DocumentName0 to
    // DocumentName2, which is the range the generator walks.
    Ini.WriteInteger(cSection_SchDocuments, u"DocumentCount"_qs, top->childCount() + 1);
    Ini.WriteString(cSection_SchDocuments, u"DocumentName0"_qs, top->text(0));
    Ini.WriteString(cSection_SchDocuments, u"DocumentDescr0"_qs, top->text(1));
    for (int i = 1; i <= top->childCount(); ++i) {
        Ini.WriteString(cSection_SchDocuments, u"DocumentName"_qs + Numbered(i), top->child(i - 1)->text(0));
        Ini.WriteString(cSection_SchDocuments, u"DocumentDescr"_qs + Numbered(i), top->child(i - 1)->text(1));
    }
}

// ---- review page

TReviewEmbeddedProjects::TReviewEmbeddedProjects() {
    setWindowTitle(QStringLiteral("Embedded Projects Review"));
    Tree_Projects = new QTreeWidget(this);
    Tree_Projects->setObjectName(QStringLiteral("Tree_Projects"));
    Tree_Projects->setHeaderLabels({QStringLiteral("Project Name"), QStringLiteral("Location")});
    Tree_Projects->setRootIsDecorated(false);
    Tree_Projects->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Tree_Projects->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    (new QVBoxLayout(this))->addWidget(Tree_Projects);
}

void TReviewEmbeddedProjects::LoadFromIni(TMemIniFile& Ini) {
    // Pages from an earlier visit are removed before new ones are added, since there may now be
    // fewer processors or different ones. Each processor takes two keys, so 192 keys cover 96
    // processors.
    for (int k = 1; k <= cProcessorPageKeys; ++k)
        Wizard()->RemovePage(WizardPageKey(KeyNumber() + k));
    Tree_Projects->clear();
    auto add = [this](const QString& Name, const QString& Folder) {
        auto* row = new QTreeWidgetItem(Tree_Projects, {Name, Folder});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    };
    const QString directory = Ini.ReadString(cSection_SelectDevice, u"InspectorRow_Directory"_qs, {});
    // The FPGA project must be the first row: SaveToIni takes row 0 for it and the rows after it
    // for the processors in order.
    add(Ini.ReadString(cSection_SelectDevice, u"InspectorRow_Name"_qs, cDefaultFpgaProject), directory);
    const int count = Ini.ReadInteger(cSection_SelectedCores, u"ProcCount"_qs, 0);
    int key = KeyNumber();
    for (int p = 0; p < count; ++p) {
        const QString processor = Ini.ReadString(cSection_SelectedCores, u"Proc"_qs + Numbered(p), {});
        // The ini keys count from 0 but the visible names from 1: ProcProject0 for the processor
        // MRW51 defaults to "MCU1_MRW51", which becomes "MCU1_MRW51.PrjEmb" below, in the folder
        // "MCU1" of the project directory.
        QString file = Ini.ReadString(cSection_SelectedCores, u"ProcProject"_qs + Numbered(p),
                                      u"MCU"_qs + Numbered(p + 1) + u'_' + processor);
        const QString folder = Ini.ReadString(cSection_SelectedCores, u"ProcProjectPath"_qs + Numbered(p),
                                              WithTrailingSeparator(directory) + u"MCU"_qs + Numbered(p + 1));
        if (QFileInfo(file).suffix().isEmpty()) file += u".PrjEmb"_qs;
        add(file, folder);
        // Keys run on from this page's own, two for each processor: with own number 3, the first
        // processor gets 4 and 5 and the second 6 and 7.
        const QString settingsKey = WizardPageKey(++key);
        // The page key is part of the section name, so the pages of different processors, though
        // of the same class, keep separate data. The project name is stored before the page is
        // added.
        Ini.WriteString(u"Project Info"_qs + settingsKey, u"ProjectName"_qs, file);
        Wizard()->AddPage(settingsKey, [] { return new TProjectInfoPage; });
        const QString documentsKey = WizardPageKey(++key);
        Ini.WriteString(u"Documents"_qs + documentsKey, u"ProjectName"_qs, file);
        Wizard()->AddPage(documentsKey, [] { return new TEmbeddedDocumentsForm; });
    }
}

// Writes changed names and folders back under the keys LoadFromIni reads. Row 0 overwrites the
// device page's project name and directory, which is how a change made here reaches the generator.
// An empty tree writes nothing and so keeps the stored values.
void TReviewEmbeddedProjects::SaveToIni(TMemIniFile& Ini) {
    if (Tree_Projects->topLevelItemCount() == 0) return;
    Ini.WriteString(cSection_SelectDevice, u"InspectorRow_Name"_qs, Tree_Projects->topLevelItem(0)->text(0));
    Ini.WriteString(cSection_SelectDevice, u"InspectorRow_Directory"_qs,
                    Tree_Projects->topLevelItem(0)->text(1));
    for (int r = 1; r < Tree_Projects->topLevelItemCount(); ++r) {
        // Row 0 is the FPGA project, so row 1 belongs to processor 0.
        Ini.WriteString(cSection_SelectedCores, u"ProcProject"_qs + Numbered(r - 1),
                        Tree_Projects->topLevelItem(r)->text(0));
        Ini.WriteString(cSection_SelectedCores, u"ProcProjectPath"_qs + Numbered(r - 1),
                        Tree_Projects->topLevelItem(r)->text(1));
    }
}

// ---- wizard and generator

TFPGAWizardForm::TFPGAWizardForm()
    : TPersistentWizard(QStringLiteral("TFPGAWizardForm")) {
    setObjectName(QStringLiteral("FPGAWizardForm"));
    setWindowTitle(QStringLiteral("FPGA Project Wizard"));
}

// The keys set the fixed part of the sequence. The review page comes last because the pages it
// adds take the numbers after its own.
void TFPGAWizardForm::RegisterPages() {
    AddPage(u"000"_qs, [] { return new TSelectDeviceForm; });
    AddPage(u"001"_qs, [] { return new TSelectCoresForm; });
    AddPage(u"002"_qs, [] { return new TSchDocumentsWizardForm; });
    AddPage(u"003"_qs, [] { return new TReviewEmbeddedProjects; });
}

bool TFpgaWizardGenerator::Generate() {
    TMemIniFile& ini = Ini();
    const QString name = ini.ReadString(cSection_SelectDevice, u"InspectorRow_Name"_qs, cDefaultFpgaProject);
    const QString folder = ini.ReadString(cSection_SelectDevice, u"InspectorRow_Directory"_qs, {});
    // Everything below is placed in this folder, so a failure ends the run before any document is
    // created.
    if (!ForceFolder(folder)) return false;
    const QString projectPath = WithTrailingSeparator(folder) + name;
    // The project comes first, since the schematics in the loop are added to it by its path. It is
    // created even when there are no schematics.
    CreateWizardDocument(projectPath, u"FPGAPROJECT"_qs);
    const int count = ini.ReadInteger(cSection_SchDocuments, u"DocumentCount"_qs, 0);
    for (int i = 0; i < count; ++i) {
        const QString document = ini.ReadString(cSection_SchDocuments, u"DocumentName"_qs + Numbered(i), {});
        // A schematic whose name was left empty is passed over, and the numbers of the others do
        // not change.
        if (!document.isEmpty()) AddWizardDocument(projectPath, WithTrailingSeparator(folder) + document);
    }
    // The embedded projects come after the FPGA project and its schematics, and their result
    // decides what the wizard reports.
    return GenerateEmbeddedProjects();
}

} // namespace atlasdesk
