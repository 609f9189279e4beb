/*
 * Edits where a program's sections go in memory, through a sections page, its two entry dialogs
 * and a locate page with a tick grid of sections against memories. Both pages work on one section
 * list, held by the sections page: the locate page builds its grid from the automatically
 * generated records there when shown, and replaces those records when hidden. The sections page
 * loads and saves that list along with the reserved areas. Memory names come from the open memory
 * page where there is one, so references are cleaned or checked again before they are shown, saved
 * or accepted.
 */
#include "atlasdesk/embedded/EmbeddedSectionPages.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/embedded/EmbeddedOptionPages.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/processor/RT_AddressText.h"

namespace atlasdesk {

namespace {

// The description text is the only mark of a generated record. Changing the note of such a section
// in the dialog therefore makes it a user's section, which the locate page no longer replaces.
bool IsGenerated(const TEmbeddedMemory& Record) {
    return Record.GetDescription() == QLatin1String(cAutomaticallyGenerated);
}

// Callers take the memory's name with mid(4), the length of this prefix, so the two must change
// together: "mem:ram1" gives "ram1". Only the start is tested, so a whole list joined by | passes
// too.
bool IsMemoryReference(const QString& Entry) {
    return Entry.startsWith(QLatin1String("mem:"), Qt::CaseInsensitive);
}

// Makes a new list at each call. A load that throws leaves the list empty, not half filled, so a
// page still opens for a processor whose records cannot be loaded.
InterfacePtr<TEmbeddedMemories> ListFromProject(TEmbeddedProject& Project, uint8_t Kind) {
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(Kind);
    try {
        list->LoadFromProject(ModelObjectInterface<IProject>(&Project), true);
    } catch (const Exception&) {
        list->Clear(); // no defaults for the processor
    }
    return list;
}

// Address spaces without a name are left out, so an empty result also covers a toolchain that has
// only unnamed ones. Callers have to expect an empty list.
QStringList SpacesOf(const QString& Toolchain) {
    QStringList spaces;
    for (const TSectionLayoutInfo& info : GetToolchainAddressSpaces(GetToolchainIndex(Toolchain)))
        if (!info.Space.isEmpty()) spaces << info.Space;
    return spaces;
}

enum : int { eSectionRecordRole = Qt::UserRole + 1 };

// Each section's record rides on its row.
struct TRecordRef {
    // Wrapped in a struct so that the pointer can be stored in a QVariant as item data, which lets
    // a row lead back to its record without a search by name.
    TEmbeddedMemoryPtr Record;
};

// The dialog's page of that class (the pages declare no meta-object of their own).
template <class TPage> TPage* SiblingPage(QWidget* Page) {
    // Searches the whole window below its top widget and takes the first match, so it finds a page
    // only once that page has been created. Callers have to handle null, which also comes back for
    // a null Page.
    if (!Page) return nullptr;
    for (QWidget* frame : Page->window()->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<TPage*>(frame)) return found;
    return nullptr;
}

} // namespace

} // namespace atlasdesk

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed and opened again around it. It must also come before the first use of
// TRecordRef in a QVariant, in FillTree.
Q_DECLARE_METATYPE(atlasdesk::TRecordRef)

namespace atlasdesk {

// Asks the project dialog for the page by its name first, then searches the window that Page is
// in. The result points into the memory page's own form, so edits not yet saved are seen and the
// caller must not keep it longer than that page. Null means there is no memory page, and callers
// then load a list from the project.
TEmbeddedMemories* ApplicationMemoriesOfDialog(QWidget* Page) {
    TDialogFrame* found = GetProjectOptionsPage(QStringLiteral("ApplicationMemory"));
    auto* memoryPage = dynamic_cast<TProcessorMemoryOptionsFrame*>(found);
    if (!memoryPage) memoryPage = SiblingPage<TProcessorMemoryOptionsFrame>(Page);
    return memoryPage ? &memoryPage->ApplicationMemories() : nullptr;
}

// ---------------------------------------------------------------- sections page

TProcessorSectionOptionsFrame::TProcessorSectionOptionsFrame(QWidget* Owner, TEmbeddedProject& Project)
    : TDialogFrame(Owner)
    , FProject(Project)
    , FToolchain(GetProjectToolchain(ModelObjectInterface<IProject>(&Project)))
    , FSections(NewEmbeddedMemories(eRecordKind_Section))
    , FReservedAreas(NewEmbeddedMemories(eRecordKind_ReservedArea)) {
    setObjectName(QStringLiteral("ProcessorSectionOptionsFrame"));
    Tree_Sections = new QTreeWidget(this);
    Tree_Sections->setObjectName(QStringLiteral("Tree_Sections"));
    Tree_Sections->setRootIsDecorated(false);
    Tree_Sections->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Space"),
                                    QStringLiteral("Location"), QStringLiteral("Size"),
                                    QStringLiteral("Fill Bit Pattern"), QStringLiteral("Note")});
    Tree_Sections->setContextMenuPolicy(Qt::CustomContextMenu);
    Button_Delete = NamedControl<QPushButton>(this, "Button_Delete", QStringLiteral("&Delete"));
    Button_AddSection = NamedControl<QPushButton>(this, "Button_AddSection", QStringLiteral("Add &Section"));
    Button_AddReservedArea =
        NamedControl<QPushButton>(this, "Button_AddReservedArea", QStringLiteral("Add &Reserved Area"));
    Button_Edit = NamedControl<QPushButton>(this, "Button_Edit", QStringLiteral("&Edit"));
    CheckBox_ShowGenerated = new QCheckBox(QStringLiteral("Show automatically generated sections"), this);
    CheckBox_ShowGenerated->setObjectName(QStringLiteral("CheckBox_ShowGenerated"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tree_Sections, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(CheckBox_ShowGenerated);
    row->addStretch(1);
    for (QPushButton* button : {Button_Delete, Button_AddSection, Button_AddReservedArea, Button_Edit})
        row->addWidget(button);
    layout->addLayout(row);
    PopupMenu = new QMenu(this);
    connect(PopupMenu->addAction(QStringLiteral("Add &Section")), &QAction::triggered, this,
            [this] { AddSection(); });
    connect(PopupMenu->addAction(QStringLiteral("Add &Reserved Area")), &QAction::triggered, this,
            [this] { AddReservedArea(); });
    connect(PopupMenu->addAction(QStringLiteral("&Edit")), &QAction::triggered, this,
            [this] { EditFocused(); });
    connect(PopupMenu->addAction(QStringLiteral("&Delete")), &QAction::triggered, this,
            [this] { DeleteFocused(); });
    // The tree is a scroll area, so the position arrives in viewport coordinates and has to be
    // mapped from the viewport, not from the tree itself.
    connect(Tree_Sections, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(Tree_Sections->viewport()->mapToGlobal(At)); });
    connect(Tree_Sections, &QTreeWidget::itemDoubleClicked, this, [this] { EditFocused(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { DeleteFocused(); });
    connect(Button_AddSection, &QPushButton::clicked, this, [this] { AddSection(); });
    connect(Button_AddReservedArea, &QPushButton::clicked, this, [this] { AddReservedArea(); });
    connect(Button_Edit, &QPushButton::clicked, this, [this] { EditFocused(); });
    connect(CheckBox_ShowGenerated, &QCheckBox::clicked, this, [this] { FillTree(); });
    // The lambda captures this, which is acceptable because the adapter behind the listener holds
    // the frame in a QPointer and stops forwarding once the frame is destroyed.
    RegisterOptionListener(Project, this, [this](const QString& Device) { DeviceChanged(Device); });
}

// Prefers the memory page's live list, which LoadOptions looks up. Until then, or when there is no
// such page, a list of this page's own is loaded at the first request and kept, so later calls do
// not read the project again.
TEmbeddedMemories& TProcessorSectionOptionsFrame::ApplicationMemories() {
    if (FApplicationMemories) return *FApplicationMemories;
    if (!FOwnApplicationMemories) FOwnApplicationMemories = ListFromProject(FProject, eRecordKind_KorvoCore);
    return *FOwnApplicationMemories;
}

// Both lists are replaced, so changes not saved are dropped. The memory list is looked up before
// the tree is filled, and from here on Clean and CanClose check names against it.
void TProcessorSectionOptionsFrame::LoadOptions() {
    FSections = ListFromProject(FProject, eRecordKind_Section);
    FReservedAreas = ListFromProject(FProject, eRecordKind_ReservedArea);
    FApplicationMemories = ApplicationMemoriesOfDialog(this);
    FillTree();
}

// Cleaning comes first so that generated sections do not reach the project with references to
// memories that no longer exist.
void TProcessorSectionOptionsFrame::SaveOptions() {
    Clean();
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(&FProject);
    FSections->SaveToProject(project);
    FReservedAreas->SaveToProject(project);
}

void TProcessorSectionOptionsFrame::SetToDefaults() {
    TEmbeddedMemoryList keep;
    for (const TEmbeddedMemoryPtr& record : FSections->Records())
        if (!IsGenerated(*record)) keep.push_back(record);
    FSections->RemoveList(keep);
    FReservedAreas->Clear();
    FillTree();
}

// Memories may have been renamed or removed on the memory page since this page was last seen, so
// stale references go before the rows are made.
void TProcessorSectionOptionsFrame::PageShown() {
    Clean();
    FillTree();
}

// Brings the section list in line with the current memories. In a generated section, each
// reference to an unknown memory is taken out: with only rom left, "mem:rom|mem:flash" becomes
// "mem:rom". A user's section keeps its references, and CanClose reports the unknown ones instead.
// Splitting and joining at | keeps a closing bar, since "mem:rom|" splits into "mem:rom" and an
// empty entry. That bar has a meaning for the locate page and must not be lost.
void TProcessorSectionOptionsFrame::Clean() {
    TEmbeddedMemoryList gone;
    for (const TEmbeddedMemoryPtr& section : FSections->Records()) {
        QStringList entries = section->GetAddressText().split(u'|');
        if (IsGenerated(*section))
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&](const QString& Entry) {
                                             return IsMemoryReference(Entry) &&
                                                    !ApplicationMemories().FindByName(Entry.mid(4));
                                         }),
                          entries.end());
        // An empty list counts as nothing too, and so does the single empty entry left when
        // "mem:flash|" loses its memory.
        const bool nothing =
            std::all_of(entries.begin(), entries.end(), [](const QString& E) { return E.isEmpty(); });
        // A section without a location still says something if one of its copy flags is set, so it
        // stays, with an empty address text. The others are only noted here, because removing them
        // now would change the list under the loop.
        if (nothing && !section->GetCopyDuringInit() && !section->GetNoCopyDuringInit())
            gone.push_back(section);
        else
            section->SetAddressText(entries.join(u'|'));
    }
    FSections->RemoveList(gone);
}

// Only the user's own sections can hold the dialog open. Generated ones are skipped because Clean
// repairs them, and the user would have no direct way to see the fault while they are hidden. The
// first unknown reference is reported and ends the check; plain addresses are not looked at.
bool TProcessorSectionOptionsFrame::CanClose() {
    for (const TEmbeddedMemoryPtr& section : FSections->Records()) {
        if (IsGenerated(*section)) continue;
        for (const QString& entry : section->GetAddressText().split(u'|'))
            if (IsMemoryReference(entry) && !ApplicationMemories().FindByName(entry.mid(4))) {
                ShowError(QStringLiteral("Section \"%1\" contains unknown memory location \"%2\"")
                              .arg(section->Name(), entry));
                return false;
            }
    }
    return true;
}

// Rebuilds all rows from the two lists, sections first, so it has to run after each change to a
// record. The current row is lost in the process.
void TProcessorSectionOptionsFrame::FillTree() {
    Tree_Sections->clear();
    const bool all = CheckBox_ShowGenerated->isChecked();
    for (TEmbeddedMemories* list : {FSections.Get(), FReservedAreas.Get()})
        for (const TEmbeddedMemoryPtr& record : list->Records()) {
            if (IsGenerated(*record) && !all) continue;
            auto* item = new QTreeWidgetItem(Tree_Sections);
            item->setText(0, cMemoryElementNames.value(record->GetKind()));
            item->setText(1, record->Name());
            item->setText(2, record->GetBusType());
            item->setText(3, record->GetAddressText());
            item->setText(4, record->GetSizeText());
            item->setText(5, record->GetFillBitPattern());
            item->setText(6, record->GetDescription());
            item->setData(0, eSectionRecordRole, QVariant::fromValue(TRecordRef{record}));
        }
}

// Gives null when no row is current, which the edit and delete commands take as nothing to do.
TEmbeddedMemoryPtr TProcessorSectionOptionsFrame::FocusedRecord() const {
    QTreeWidgetItem* item = Tree_Sections->currentItem();
    return item ? item->data(0, eSectionRecordRole).value<TRecordRef>().Record : nullptr;
}

// The dialog gets no record, which makes it start from its default values. The new record is added
// only after OK, so a cancelled dialog leaves the list as it was.
void TProcessorSectionOptionsFrame::AddSection() {
    TEmbeddedSectionEntryForm form(this, FToolchain, nullptr, *FSections, &ApplicationMemories());
    form.LoadFromRecord();
    if (form.ShowModal() != mrOk) return;
    form.StoreToRecord(*FSections->AddNew());
    FillTree();
}

void TProcessorSectionOptionsFrame::AddReservedArea() {
    TEmbeddedReservedAreaEntryForm form(this, FToolchain, nullptr, *FReservedAreas, &ApplicationMemories());
    form.LoadFromRecord();
    if (form.ShowModal() != mrOk) return;
    form.StoreToRecord(*FReservedAreas->AddNew());
    FillTree();
}

void TProcessorSectionOptionsFrame::EditFocused() {
    const TEmbeddedMemoryPtr record = FocusedRecord();
    if (!record) return;
    std::unique_ptr<TEmbeddedGeneralSectionEntryForm> form;
    // The record's kind decides both the dialog and the list passed to it, which the section
    // dialog needs for its check on unique names. Records of other kinds are not edited.
    if (record->GetKind() == eRecordKind_Section)
        form = std::make_unique<TEmbeddedSectionEntryForm>(this, FToolchain, record.Get(), *FSections,
                                                           &ApplicationMemories());
    else if (record->GetKind() == eRecordKind_ReservedArea)
        form = std::make_unique<TEmbeddedReservedAreaEntryForm>(this, FToolchain, record.Get(),
                                                                *FReservedAreas, &ApplicationMemories());
    else
        return;
    form->LoadFromRecord();
    if (form->ShowModal() != mrOk) return;
    // Written into the record that the list already holds, so its place in the list stays the
    // same.
    form->StoreToRecord(*record);
    FillTree();
}

void TProcessorSectionOptionsFrame::DeleteFocused() {
    const TEmbeddedMemoryPtr record = FocusedRecord();
    if (!record) return;
    (record->GetKind() == eRecordKind_Section ? *FSections : *FReservedAreas).Remove(record.Get());
    // Deleting the item takes it out of the tree, so the other rows and their order are kept
    // without filling the tree again.
    delete Tree_Sections->currentItem();
}

// Moves every section and reserved area to the first named address space of the new device's
// toolchain, whatever space each had before. Where the toolchain has no named space, the records
// keep theirs.
void TProcessorSectionOptionsFrame::DeviceChanged(const QString& DeviceName) {
    const QString toolchain = GetToolchainOfProcessor(DeviceName);
    const QStringList spaces = SpacesOf(toolchain);
    if (!spaces.isEmpty()) {
        FSections->SetBusTypeOfAll(spaces.first());
        FReservedAreas->SetBusTypeOfAll(spaces.first());
        FillTree();
    }
    // A device with no known toolchain leaves the former one in force. This comes before the
    // locate page is told, so that page gets the index of the toolchain this page now uses.
    if (!toolchain.isEmpty()) FToolchain = toolchain;
    if (auto* locate = SiblingPage<TProcessorLocateOptionsFrame>(this))
        locate->SetToolchainIndex(GetToolchainIndex(FToolchain));
}

// ---------------------------------------------------------------- section dialogs

TEmbeddedGeneralSectionEntryForm::TEmbeddedGeneralSectionEntryForm(QWidget* Owner, const QString& Toolchain,
                                                                   TEmbeddedMemory* Record,
                                                                   TEmbeddedMemories& List,
                                                                   TEmbeddedMemories* ApplicationMemories)
    : TServerDialog(Owner)
    , FToolchain(Toolchain)
    , FRecord(Record)
    , FList(List)
    , FApplicationMemories(ApplicationMemories) {
    // The fields that both dialogs share are made here but not laid out; each derived constructor
    // places them in its own grid. A null FRecord stands for a new entry throughout these dialogs.
    Group_Space = new QGroupBox(QStringLiteral("Space"), this);
    Group_Space->setObjectName(QStringLiteral("Group_Space"));
    ComboBox_Space = new QComboBox(Group_Space);
    ComboBox_Space->setObjectName(QStringLiteral("ComboBox_Space"));
    (new QVBoxLayout(Group_Space))->addWidget(ComboBox_Space);
    ComboBox_Location = new QComboBox(this);
    ComboBox_Location->setObjectName(QStringLiteral("ComboBox_Location"));
    ComboBox_Location->setEditable(true);
    Edit_Notes = NamedControl<QLineEdit>(this, "Edit_Notes", QString());
    Edit_FillPattern = NamedControl<QLineEdit>(this, "Edit_FillPattern", QString());
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("&OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("&Cancel"));
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// A failed check has already shown its message and leaves the dialog open with the input intact.
void TEmbeddedGeneralSectionEntryForm::Button_OKClick() {
    if (CheckValues()) done(mrOk);
}

// Fills both lists from scratch. With one space or none there is nothing to choose and the group
// is hidden, but StoreToRecord still reads the combo box, so a single space is stored although the
// user never sees it. Without application memories the location box has no suggestions and an
// address can still be typed.
void TEmbeddedGeneralSectionEntryForm::LoadSpaces() {
    const QStringList spaces = SpacesOf(FToolchain);
    ComboBox_Space->clear();
    ComboBox_Space->addItems(spaces);
    Group_Space->setVisible(spaces.size() > 1);
    ComboBox_Location->clear();
    if (FApplicationMemories)
        for (const TEmbeddedMemoryPtr& memory : FApplicationMemories->Records())
            ComboBox_Location->addItem(QStringLiteral("mem:") + memory->Name());
}

TEmbeddedSectionEntryForm::TEmbeddedSectionEntryForm(QWidget* Owner, const QString& Toolchain,
                                                     TEmbeddedMemory* Record, TEmbeddedMemories& List,
                                                     TEmbeddedMemories* ApplicationMemories)
    : TEmbeddedGeneralSectionEntryForm(Owner, Toolchain, Record, List, ApplicationMemories) {
    setObjectName(QStringLiteral("EmbeddedSectionEntryForm"));
    setWindowTitle(QStringLiteral("Section"));
    Edit_Name = NamedControl<QLineEdit>(this, "Edit_Name", QStringLiteral("NewSection"));
    CheckBox_IncludeDependencies = new QCheckBox(QStringLiteral("Include Dependencies"), this);
    CheckBox_IncludeDependencies->setObjectName(QStringLiteral("CheckBox_IncludeDependencies"));
    CheckBox_Copy = new QCheckBox(QStringLiteral("Copy read-only section to (faster) RAM"), this);
    CheckBox_Copy->setObjectName(QStringLiteral("CheckBox_Copy"));
    CheckBox_NoCopy = new QCheckBox(QStringLiteral("Prevent generating ROM copy"), this);
    CheckBox_NoCopy->setObjectName(QStringLiteral("CheckBox_NoCopy"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    grid->addWidget(Edit_Name, 0, 1);
    grid->addWidget(Group_Space, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Location"), this), 2, 0);
    grid->addWidget(ComboBox_Location, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Notes"), this), 3, 0);
    grid->addWidget(Edit_Notes, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fill Bit Pattern"), this), 4, 0);
    grid->addWidget(Edit_FillPattern, 4, 1);
    grid->addWidget(CheckBox_IncludeDependencies, 5, 0, 1, 2);
    grid->addWidget(CheckBox_Copy, 6, 0, 1, 2);
    grid->addWidget(CheckBox_NoCopy, 7, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("A location is an address, or memories written as mem:<name> "
                                              "joined by |"),
                               this),
                    8, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    grid->addLayout(buttons, 9, 0, 1, 2);
    connect(CheckBox_Copy, &QCheckBox::clicked, this, [this] { UpdateCopyChoices(); });
    connect(CheckBox_NoCopy, &QCheckBox::clicked, this, [this] { UpdateCopyChoices(); });
}

// Each box is disabled while the other is ticked, so a user cannot ask for a RAM copy and forbid
// the ROM copy at once. To change over, the ticked box has to be cleared first.
void TEmbeddedSectionEntryForm::UpdateCopyChoices() {
    CheckBox_Copy->setEnabled(!CheckBox_NoCopy->isChecked());
    CheckBox_NoCopy->setEnabled(!CheckBox_Copy->isChecked());
}

void TEmbeddedSectionEntryForm::LoadFromRecord() {
    LoadSpaces();
    // Has to follow LoadSpaces: adding the first item to an empty combo box selects it, which
    // would overwrite the edit text with a memory's name.
    ComboBox_Location->setEditText(QStringLiteral("0x0"));
    if (FRecord) {
        // A section placed by its load address is shown in square brackets, so a record named
        // .data with that flag set reads [.data] in the dialog.
        Edit_Name->setText(FRecord->GetByLoadAddress() ? u'[' + FRecord->Name() + u']' : FRecord->Name());
        // The box is not editable, so a space that is not in the list changes nothing and the
        // first one stays selected.
        ComboBox_Space->setCurrentText(FRecord->GetBusType());
        ComboBox_Location->setEditText(FRecord->GetAddressText());
        Edit_Notes->setText(FRecord->GetDescription());
        Edit_FillPattern->setText(FRecord->GetFillBitPattern());
        CheckBox_IncludeDependencies->setChecked(FRecord->GetIncludeDependencies());
        CheckBox_Copy->setChecked(FRecord->GetCopyDuringInit());
        CheckBox_NoCopy->setChecked(FRecord->GetNoCopyDuringInit());
    }
    // Setting the boxes from code does not emit clicked, so the connected handlers have not run
    // and the enabled states are brought up to date here.
    UpdateCopyChoices();
}

bool TEmbeddedSectionEntryForm::CheckValues() {
    const QString location = ComboBox_Location->currentText();
    int64_t address = 0;
    // Text that begins with mem: is accepted without looking up the names; the sections page does
    // that in CanClose. Anything else has to parse as an address, whose value is then dropped
    // because the record keeps the text.
    if (!IsMemoryReference(location) && !ParseAddressText(location, address)) {
        ShowError(QStringLiteral("Address format invalid"));
        return false;
    }
    const QString name = Edit_Name->text();
    if (name.contains(u' ')) {
        ShowError(QStringLiteral("Name cannot contain spaces"));
        return false;
    }
    int depth = 0;
    for (QChar c : name) {
        if (c == u'[') ++depth;
        // Stops at the first closing bracket that has no partner, leaving depth at -1. Without the
        // break, "a]b[" would count back to 0 and pass as balanced.
        if (c == u']' && --depth < 0) break;
    }
    if (depth != 0) {
        ShowError(QStringLiteral("Name contains unbalanced square brackets"));
        return false;
    }
    // The edited record is left out of the comparison, or a section could not be saved under the
    // name it already has. For a new section FRecord is null and all records are compared.
    for (const TEmbeddedMemoryPtr& other : FList.Records())
        if (other.Get() != FRecord && SameRecordText(other->Name(), name)) {
            ShowError(QStringLiteral("Section name must be unique to the processor"));
            return false;
        }
    return true;
}

void TEmbeddedSectionEntryForm::StoreToRecord(TEmbeddedMemory& Record) {
    Record.SetBusType(ComboBox_Space->currentText());
    Record.SetName(Edit_Name->text());
    Record.SetAddressText(ComboBox_Location->currentText());
    Record.SetDescription(Edit_Notes->text());
    // Sections have no size field in this dialog, so a dash fills the size column of the tree.
    Record.SetSizeText(QStringLiteral("-"));
    Record.SetFillBitPattern(Edit_FillPattern->text());
    Record.SetIncludeDependencies(CheckBox_IncludeDependencies->isChecked());
    Record.SetCopyDuringInit(CheckBox_Copy->isChecked());
    Record.SetNoCopyDuringInit(CheckBox_NoCopy->isChecked());
    // LoadFromRecord turned this flag into brackets, and those are now part of the name just
    // stored. Leaving the flag set would put a second pair around it at the next edit: [.data]
    // would become [[.data]].
    Record.SetByLoadAddress(false);
}

TEmbeddedReservedAreaEntryForm::TEmbeddedReservedAreaEntryForm(QWidget* Owner, const QString& Toolchain,
                                                               TEmbeddedMemory* Record,
                                                               TEmbeddedMemories& List,
                                                               TEmbeddedMemories* ApplicationMemories)
    : TEmbeddedGeneralSectionEntryForm(Owner, Toolchain, Record, List, ApplicationMemories) {
    setObjectName(QStringLiteral("EmbeddedReservedAreaEntryForm"));
    setWindowTitle(QStringLiteral("Reserved Area"));
    Edit_Size = NamedControl<QLineEdit>(this, "Edit_Size", QStringLiteral("1k"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Group_Space, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Location"), this), 1, 0);
    grid->addWidget(ComboBox_Location, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Size"), this), 2, 0);
    grid->addWidget(Edit_Size, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Notes"), this), 3, 0);
    grid->addWidget(Edit_Notes, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fill Bit Pattern"), this), 4, 0);
    grid->addWidget(Edit_FillPattern, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
}

void TEmbeddedReservedAreaEntryForm::LoadFromRecord() {
    LoadSpaces();
    // Set after the list is filled, for the same reason as in the section dialog. The size needs
    // no such line, since its field was created with a starting text.
    ComboBox_Location->setEditText(QStringLiteral("0x0"));
    if (!FRecord) return;
    ComboBox_Space->setCurrentText(FRecord->GetBusType());
    ComboBox_Location->setEditText(FRecord->GetAddressText());
    Edit_Size->setText(FRecord->GetSizeText());
    Edit_Notes->setText(FRecord->GetDescription());
    Edit_FillPattern->setText(FRecord->GetFillBitPattern());
}

// Location and size go through the same parser. The parsed numbers are not kept, because
// StoreToRecord writes both texts as they were typed.
bool TEmbeddedReservedAreaEntryForm::CheckValues() {
    int64_t value = 0;
    if (!ParseAddressText(ComboBox_Location->currentText(), value)) {
        ShowError(QStringLiteral("Address format invalid"));
        return false;
    }
    if (!ParseAddressText(Edit_Size->text(), value)) {
        ShowError(QStringLiteral("Size format invalid"));
        return false;
    }
    return true;
}

void TEmbeddedReservedAreaEntryForm::StoreToRecord(TEmbeddedMemory& Record) {
    // A reserved area has no name to enter, so all of them carry a dash and no check for unique
    // names is made.
    Record.SetName(QStringLiteral("-"));
    Record.SetBusType(ComboBox_Space->currentText());
    Record.SetAddressText(ComboBox_Location->currentText());
    Record.SetDescription(Edit_Notes->text());
    Record.SetSizeText(Edit_Size->text());
    Record.SetFillBitPattern(Edit_FillPattern->text());
}

// ---------------------------------------------------------------- locate page

namespace {

// One line of the locate tree, with its depth in place of a parent. Pattern is the section name
// written to the generated record; a row with an empty one is a heading and is never stored. The
// bits of Flags are read in ComputeNode: 1 allows ROM, 2 allows RAM, 4 offers Copy and 8 offers No
// Copy. So 5 is a ROM item that can be copied to RAM, and 10 a RAM item whose ROM copy can be
// prevented.
struct TLocateRow {
    int Depth;
    const char* Caption;
    const char* Type;
    const char* Pattern;
    uint8_t Flags;
    const char* Help;
};

const char cCodeHelp[] = "Executable code sections of the program.";
const char cConstHelp[] = "Constant data that the application does not alter.";
const char cStartupHelp[] = "The start-up code, which runs the copy table before main is called.";
const char cDataHelp[] =
    "Initialised global variables: placed in RAM, their initial values copied from ROM at start-up.";
const char cBssHelp[] = "Cleared (bss) global variables, set to zero at start-up.";
const char cSdaHelp[] =
    "The small data area, reached through a base register with a 16-bit offset: at most 64kB.";
const char cStackHelp[] = "The stack: local variables and parameter values.";
const char cModeStackHelp[] = "The stacks of the processor's modes.";
const char cHeapHelp[] = "The heap: dynamically allocated data.";
const char cImagesHelp[] = "Read-only images of RAM sections, copied to RAM at start-up.";
const char cTableHelp[] = "The copy table, the registry of start-up actions.";
const char cCopyHelp[] = "Copy: the read-only section is copied to (faster) RAM at start-up.";
const char cNoCopyHelp[] =
    "No Copy: no ROM copy of the section is made, so it is not initialised at start-up.";

// Lists the rows in display order, each heading directly before its children, which BuildTree
// depends on. The small data rows have to be added before the stack row, because they belong under
// the variables heading that is still open at that point. Patterns should stay unique within one
// list, since saved records find their row by them.
std::vector<TLocateRow> LocateRows(int Index) {
    std::vector<TLocateRow> rows = {
        {0, "Code and Constants", "", "", 0, nullptr},
        {1, "Code", ".text", ".text*", 5, cCodeHelp},
        {1, "Constants", ".rodata", ".rodata*", 5, cConstHelp},
        {1, "Startup Code", ".text.cstart", ".text.cstart*", 1, cStartupHelp},
        {0, "Variables and Data", "", "", 0, nullptr},
        {1, "Initialized global variables", ".data", ".data*", 10, cDataHelp},
        {1, "Cleared (zero) global variables", ".bss", ".bss*", 2, cBssHelp},
    };
    if (Index == 2 || Index == 5 || Index == 6)
        rows.push_back({1, "Global variables in small data area", ".sdata/.sbss", "_sda", 10, cSdaHelp});
    if (Index == 7) {
        rows.push_back({1, "Global variables in small data area", "", "", 2, cSdaHelp});
        rows.push_back({2, "Small data area 1", ".sdata/.sbss", "_sda", 2, cSdaHelp});
        rows.push_back({2, "Small data area 2", ".sdata2/.PPC.EMB.data2", "_sda2", 2, cSdaHelp});
    }
    if (Index == 4) {
        rows.push_back({0, "Stack - Local variables and parameter values", "", "", 2, cStackHelp});
        const char* const stacks[][2] = {
            {"User stack", "stack"},           {"FIQ mode stack", "stack_fiq"},
            {"IRQ mode stack", "stack_irq"},   {"Supervisor mode stack", "stack_svc"},
            {"Abort mode stack", "stack_abt"}, {"Undefined mode stack", "stack_und"}};
        for (const auto& stack : stacks)
            rows.push_back({1, stack[0], stack[1], stack[1], 2, cModeStackHelp});
    } else {
        rows.push_back({0, "Stack - Local variables and parameter values", "stack", "stack", 2, cStackHelp});
    }
    rows.push_back({0, "Heap - Dynamically allocated data", "heap", "heap", 2, cHeapHelp});
    rows.push_back({0, "Special Read-Only Items", "", "", 1, nullptr});
    rows.push_back({1, "Read-only images of RAM sections", "[*]", "[*]", 1, cImagesHelp});
    rows.push_back({1, "Startup actions registry", "table", "table", 1, cTableHelp});
    return rows;
}

// Invalid would come out as unticked here, so ShowCells handles it before calling.
Qt::CheckState CheckOf(TLocateCell Cell) {
    return Cell == TLocateCell::True   ? Qt::Checked
           : Cell == TLocateCell::Gray ? Qt::PartiallyChecked
                                       : Qt::Unchecked;
}

// Visits a parent before its children and leaves out Item itself. That order matters to the
// callers that recompute nodes: a heading gets a provisional value from its own flags first, and
// its children then correct it through UpdateAncestors. The cast requires every item of the tree
// to be a TLocateNode.
void ForEachNode(QTreeWidgetItem* Item, const std::function<void(TLocateNode&)>& Do) {
    for (int i = 0; i < Item->childCount(); ++i) {
        Do(*static_cast<TLocateNode*>(Item->child(i)));
        ForEachNode(Item->child(i), Do);
    }
}

// Joins the captions from the top level down, each followed by a slash. The text still identifies
// a row after the tree has been cleared and its items are gone.
QString PathOf(QTreeWidgetItem* Item) {
    QString path;
    for (; Item; Item = Item->parent())
        path.prepend(Item->text(0) + u'/');
    return path;
}

} // namespace

TProcessorLocateOptionsFrame::TProcessorLocateOptionsFrame(QWidget* Owner, TEmbeddedProject& Project)
    : TDialogFrame(Owner)
    , FProject(Project)
    , FToolchainIndex(GetToolchainIndex(GetProjectToolchain(ModelObjectInterface<IProject>(&Project)))) {
    setObjectName(QStringLiteral("ProcessorLocateOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    Tree_Locate = new QTreeWidget(splitter);
    Tree_Locate->setObjectName(QStringLiteral("Tree_Locate"));
    Memo_Description = new QTextBrowser(splitter);
    Memo_Description->setObjectName(QStringLiteral("Memo_Description"));
    Memo_Description->setToolTip(QStringLiteral("Description"));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    CheckBox_ForceRam = new QCheckBox(QStringLiteral("Force read-only items to be located in RAM"), this);
    CheckBox_ForceRam->setObjectName(QStringLiteral("CheckBox_ForceRam"));
    CheckBox_ForceRam->setToolTip(QStringLiteral("The linker locates all read-only sections, the copy table "
                                                 "included, in RAM"));
    layout->addWidget(splitter, 1);
    layout->addWidget(CheckBox_ForceRam);
    // Connected to clicked, which setChecked does not emit, so code that sets the box has to
    // recompute the nodes itself.
    connect(CheckBox_ForceRam, &QCheckBox::clicked, this, [this] { RecomputeAll(); });
    connect(Tree_Locate, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int Column) {
        // Columns 0 and 1 are the caption and the type, so column 2 is cell 0.
        if (Column >= 2) ToggleCell(*static_cast<TLocateNode*>(Item), Column - 2);
    });
    connect(Tree_Locate, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Item) { ShowHelp(static_cast<TLocateNode*>(Item)); });
    RegisterOptionListener(Project, this, [this](const QString& Device) {
        SetToolchainIndex(GetToolchainIndex(GetToolchainOfProcessor(Device)));
    });
}

std::vector<TLocateNode*> TProcessorLocateOptionsFrame::Nodes() const {
    std::vector<TLocateNode*> nodes;
    ForEachNode(Tree_Locate->invisibleRootItem(), [&](TLocateNode& Node) { nodes.push_back(&Node); });
    return nodes;
}

TLocateNode* TProcessorLocateOptionsFrame::NodeOf(const QString& Caption) const {
    for (TLocateNode* node : Nodes())
        if (node->text(0) == Caption) return node;
    return nullptr;
}

// Makes the grid anew from the current memories and toolchain. The order is fixed: remember the
// open rows, build columns and nodes, settle the force box, give every node its defaults, then lay
// the stored placements over them. The node values depend on the box and on all cells being sized,
// so neither step can move down.
void TProcessorLocateOptionsFrame::BuildTree() {
    TEmbeddedMemories* memories = ApplicationMemoriesOfDialog(this);
    InterfacePtr<TEmbeddedMemories> own;
    // The list loaded here is held by own, which keeps it alive until the end of the method.
    if (!memories) {
        own = ListFromProject(FProject, eRecordKind_KorvoCore);
        memories = own.Get();
    }
    // The open rows are noted before the tree is cleared, because clearing deletes the nodes. On
    // the first showing there is nothing to keep and all rows are opened instead.
    if (!FFirstShow) {
        FExpanded.clear();
        for (TLocateNode* node : Nodes())
            if (node->isExpanded()) FExpanded << PathOf(node);
    }
    Tree_Locate->clear();
    FMemories.clear();
    FRam = FRom = FNvram = false;
    for (const TEmbeddedMemoryPtr& memory : memories->Records()) {
        const QString usage = memory->GetUsageType().toLower();
        // Reserved RAM gets no column and does not count as RAM for the force box, so sections
        // cannot be placed in it from this page.
        if (usage == QLatin1String("reserved ram")) continue;
        FRam |= usage == QLatin1String("ram");
        FRom |= usage == QLatin1String("rom");
        FNvram |= usage == QLatin1String("nvram");
        FMemories.push_back({memory->Name(), usage});
    }
    // Column order is caption, type, one column for each memory, Copy, No Copy. With memories rom
    // and ram these are columns 0 to 5, and a node's cells 0 to 3 match columns 2 to 5. Code
    // elsewhere finds Copy at FMemories.size() and No Copy one after it.
    QStringList headers{QStringLiteral("Description"), QStringLiteral("Type")};
    for (const TMemoryColumn& column : FMemories)
        headers << column.Name;
    headers << QStringLiteral("Copy") << QStringLiteral("No Copy");
    Tree_Locate->setColumnCount(int(headers.size()));
    Tree_Locate->setHeaderLabels(headers);
    for (int i = 0; i < int(FMemories.size()); ++i) {
        Tree_Locate->setColumnWidth(2 + i, 40);
        Tree_Locate->headerItem()->setTextAlignment(2 + i, Qt::AlignCenter);
    }
    Tree_Locate->setColumnWidth(0, 260);
    // For other indexes the tree has columns but no rows, and the help pane says that there is no
    // information.
    static const int supported[] = {2, 4, 5, 6, 7};
    if (std::find(std::begin(supported), std::end(supported), FToolchainIndex) != std::end(supported)) {
        std::vector<QTreeWidgetItem*> parents{Tree_Locate->invisibleRootItem()};
        for (const TLocateRow& row : LocateRows(FToolchainIndex)) {
            // Cuts the path back to the row's parent, which is then at the end. After the heading
            // "Code and Constants" the path is root, heading; "Code" at depth 1 cuts it to two
            // entries, hangs under the heading and is appended. "Constants", also at depth 1, cuts
            // "Code" off again. A row may be at most one level deeper than the row before it, or
            // the path would be padded with null.
            parents.resize(size_t(row.Depth) + 1);
            auto* node = new TLocateNode;
            parents.back()->addChild(node);
            parents.push_back(node);
            node->setText(0, QLatin1String(row.Caption));
            node->setText(1, QLatin1String(row.Type));
            node->Pattern = QLatin1String(row.Pattern);
            node->Flags = row.Flags;
            if (row.Help) node->Help = QLatin1String(row.Help);
            if (node->Pattern == QLatin1String(".text*"))
                node->FurtherSections = QStringLiteral("bounds|_lc__ctors");
            // Two cells more than there are memories, for Copy and No Copy. All nodes need their
            // full size before the first ComputeNode, which reads the cells of siblings.
            node->Cells.assign(FMemories.size() + 2, TLocateCell::Invalid);
        }
    }
    // Counts the kinds of memory present, not the memories: two ROMs and a RAM give 2. Forcing
    // items into RAM is a choice only with at least two kinds. With RAM alone the box is disabled
    // but ticked, since read-only items have nowhere else to go and their rows would otherwise
    // have no valid cell.
    const int flags = int(FRom) + int(FRam) + int(FNvram);
    CheckBox_ForceRam->setEnabled(flags >= 2);
    bool checked = false;
    if (CheckBox_ForceRam->isEnabled() || FRam) {
        if (FRam && !FRom && !FNvram) {
            checked = true;
        } else if (CheckBox_ForceRam->isEnabled()) {
            // Stays empty when there is no such options page or it does not fill the value, and
            // the box is then unticked.
            QString value;
            if (TDialogFrame* options = GetProjectOptionsPage(QStringLiteral("EmbeddedOptions")))
                options->GetOptionValue(QStringLiteral("LkNonRomableUser"), value);
            checked = value == u"1";
        }
    }
    CheckBox_ForceRam->setChecked(checked);
    // Empty placement means every permitted memory, so each node starts with all its valid cells
    // ticked.
    for (TLocateNode* node : Nodes())
        ComputeNode(*node, QString(), false, false);
    // Stored choices are the generated records of the sections page whose name equals a row's
    // pattern. Records made from FurtherSections match no pattern and are passed over; they repeat
    // what the main record says.
    if (auto* sections = SiblingPage<TProcessorSectionOptionsFrame>(this))
        for (const TEmbeddedMemoryPtr& section : sections->Sections().Records())
            if (IsGenerated(*section))
                for (TLocateNode* node : Nodes())
                    if (!node->Pattern.isEmpty() && node->Pattern == section->Name())
                        ComputeNode(*node, section->GetAddressText(), section->GetCopyDuringInit(),
                                    section->GetNoCopyDuringInit());
    if (FFirstShow) {
        Tree_Locate->expandAll();
    } else {
        for (TLocateNode* node : Nodes())
            node->setExpanded(FExpanded.contains(PathOf(node)));
    }
    FFirstShow = false;
    ShowHelp(static_cast<TLocateNode*>(Tree_Locate->currentItem()));
}

void TProcessorLocateOptionsFrame::PageShown() {
    BuildTree();
}

// The cells hold the state and the tree only displays it. Clearing the check role removes the box
// altogether, which differs from an unticked box: the section cannot go in that memory.
void TProcessorLocateOptionsFrame::ShowCells(TLocateNode& Node) {
    for (size_t i = 0; i < Node.Cells.size(); ++i) {
        const int column = 2 + int(i);
        if (Node.Cells[i] == TLocateCell::Invalid)
            Node.setData(column, Qt::CheckStateRole, QVariant());
        else
            Node.setCheckState(column, CheckOf(Node.Cells[i]));
    }
}

// Turns a stored placement into cells. First the flags, the force box and Copy decide which kinds
// of memory are possible, then the text decides the ticks. Empty text or a closing | ticks every
// possible memory; otherwise only those named are ticked. With ram1 and ram2, "mem:ram1" leaves
// ram2 valid but unticked. Names in the text that are no longer possible are ignored.
void TProcessorLocateOptionsFrame::ComputeNode(TLocateNode& Node, const QString& Placement, bool Copy,
                                               bool NoCopy) {
    const bool force = CheckBox_ForceRam->isChecked();
    // Copy moves a section from ROM to RAM in the grid. With rom and ram, the Code row (flags 5)
    // normally has a box under rom only; with Copy ticked it has one under ram only. On rows
    // without bit 4, Copy is disregarded.
    const bool copied = Copy && (Node.Flags & 4);
    const bool mayRam = (Node.Flags & 2) || force || copied;
    const bool mayRom = (Node.Flags & 1) && !force && !copied;
    const QStringList entries = Placement.split(u'|');
    for (size_t i = 0; i < FMemories.size(); ++i) {
        TLocateCell cell;
        const QString& usage = FMemories[i].UsageType;
        // Only ram and rom are ever ruled out. Memories of other usage types, nvram among them,
        // are open to every row.
        if ((usage == QLatin1String("ram") && !mayRam) || (usage == QLatin1String("rom") && !mayRom))
            cell = TLocateCell::Invalid;
        else if (Placement.isEmpty() || Placement.endsWith(u'|') ||
                 entries.contains(QStringLiteral("mem:") + FMemories[i].Name))
            cell = TLocateCell::True;
        else
            cell = TLocateCell::False;
        Node.Cells[i] = cell;
        UpdateAncestors(Node, int(i));
    }
    const size_t copy = FMemories.size();
    Node.Cells[copy] = !(Node.Flags & 4) ? TLocateCell::Invalid
                       : Copy            ? TLocateCell::True
                                         : TLocateCell::False;
    UpdateAncestors(Node, int(copy));
    Node.Cells[copy + 1] = !(Node.Flags & 8) ? TLocateCell::Invalid
                           : NoCopy          ? TLocateCell::True
                                             : TLocateCell::False;
    UpdateAncestors(Node, int(copy + 1));
    ShowCells(Node);
}

// Sets one cell of each heading above Node from its children. Invalid children are skipped, so
// ticked beside invalid gives ticked, ticked beside unticked gives gray, and only invalid ones
// give invalid. All children must already have their cells assigned, as each is indexed without a
// check.
void TProcessorLocateOptionsFrame::UpdateAncestors(TLocateNode& Node, int Cell) {
    for (auto* parent = static_cast<TLocateNode*>(Node.parent()); parent;
         parent = static_cast<TLocateNode*>(parent->parent())) {
        bool any = false, differ = false;
        TLocateCell common = TLocateCell::Invalid;
        for (int i = 0; i < parent->childCount(); ++i) {
            const TLocateCell cell = static_cast<TLocateNode*>(parent->child(i))->Cells[size_t(Cell)];
            if (cell == TLocateCell::Invalid) continue;
            if (any && cell != common) differ = true;
            common = cell;
            any = true;
        }
        const TLocateCell value = !any ? TLocateCell::Invalid : differ ? TLocateCell::Gray : common;
        // Higher headings depend on this one's value alone, so nothing above can change once it
        // stays the same.
        if (parent->Cells[size_t(Cell)] == value) return;
        parent->Cells[size_t(Cell)] = value;
        ShowCells(*parent);
    }
}

// The reverse of ComputeNode. Saving passes SaveMode as true, which lists only memories the
// section can really use. Recomputing passes false, because the text is about to be applied under
// changed conditions and has to cover memories that may become possible.
void TProcessorLocateOptionsFrame::ReadNode(const TLocateNode& Node, bool SaveMode, QString& Placement,
                                            bool& Copy, bool& NoCopy) const {
    QStringList entries;
    bool explicitPlacement = false;
    for (size_t i = 0; i < FMemories.size(); ++i) {
        TLocateCell cell = Node.Cells[i];
        // Counting an impossible memory as ticked makes it come up ticked if it becomes valid. For
        // Code with rom ticked and ram invalid, both count, the placement is empty, and ticking
        // Copy then shows ram ticked. Gray cells of headings are treated the same way.
        if (cell != TLocateCell::True && cell != TLocateCell::False) {
            if (SaveMode) continue;
            cell = TLocateCell::True;
        }
        if (cell == TLocateCell::True)
            entries << QStringLiteral("mem:") + FMemories[i].Name;
        else
            explicitPlacement = true;
    }
    // One valid but unticked memory makes the choice explicit, and the ticked ones are listed:
    // "mem:rom1". With everything ticked the text is normally empty. If there is nvram beside ram
    // or rom, the full list is written out with a closing bar instead, such as
    // "mem:rom|mem:nvram|". ComputeNode reads that as all ticked, even for a memory added later.
    if (explicitPlacement)
        Placement = entries.join(u'|');
    else if (FNvram && (FRam || FRom) && !entries.isEmpty())
        Placement = entries.join(u'|') + u'|';
    else
        Placement.clear();
    Copy = Node.Cells[FMemories.size()] == TLocateCell::True;
    NoCopy = Node.Cells[FMemories.size() + 1] == TLocateCell::True;
}

// Carries a node's choices over to new conditions, after a tick or the force box has changed which
// memories are possible. The cells must hold the new tick before the call.
void TProcessorLocateOptionsFrame::RecomputeFromReadBack(TLocateNode& Node) {
    QString placement;
    bool copy = false, noCopy = false;
    ReadNode(Node, false, placement, copy, noCopy);
    ComputeNode(Node, placement, copy, noCopy);
}

// Refuses to take away a section's last memory, because no ticks would give an empty placement,
// and that means all memories. With rom1 and rom2 ticked, rom1 can go, but rom2 cannot after it.
// The rows below are checked as well, since a click on a heading applies to them. Copy and No Copy
// can always be cleared.
bool TProcessorLocateOptionsFrame::CanUntick(const TLocateNode& Node, int Cell) const {
    const TLocateCell cell = Node.Cells[size_t(Cell)];
    // A heading that is unticked or invalid has no ticked child in this column, so there is no
    // need to go further down.
    if (cell == TLocateCell::False || cell == TLocateCell::Invalid) return true;
    if (Cell < int(FMemories.size())) {
        int ticked = 0;
        for (size_t i = 0; i < FMemories.size(); ++i)
            ticked += Node.Cells[i] == TLocateCell::True;
        if (ticked < 2) return false;
    }
    for (int i = 0; i < Node.childCount(); ++i)
        if (!CanUntick(*static_cast<TLocateNode*>(Node.child(i)), Cell)) return false;
    return true;
}

void TProcessorLocateOptionsFrame::ToggleCell(TLocateNode& Node, int Cell) {
    if (Cell < 0 || size_t(Cell) >= Node.Cells.size() || Node.Cells[size_t(Cell)] == TLocateCell::Invalid)
        return;
    // A gray heading is ticked by a click, not cleared, and needs no CanUntick check.
    const bool tick = Node.Cells[size_t(Cell)] != TLocateCell::True;
    if (!tick && !CanUntick(Node, Cell)) return;
    const TLocateCell value = tick ? TLocateCell::True : TLocateCell::False;
    std::function<void(TLocateNode&)> apply = [&](TLocateNode& N) {
        // Invalid cells are passed over, but their children are still visited. A heading is done
        // before its children: recomputing it from its own flags can make the cell invalid for the
        // moment, and each child then restores it through UpdateAncestors. All cells of the row
        // are recomputed because a change to Copy alters which memories are valid.
        if (N.Cells[size_t(Cell)] != TLocateCell::Invalid) {
            N.Cells[size_t(Cell)] = value;
            RecomputeFromReadBack(N);
        }
        for (int i = 0; i < N.childCount(); ++i)
            apply(*static_cast<TLocateNode*>(N.child(i)));
    };
    apply(Node);
    UpdateAncestors(Node, Cell);
    ShowHelp(&Node);
}

// Runs when the user clicks the force box. Ticks survive where the memory stays possible, and
// memories that become possible start ticked.
void TProcessorLocateOptionsFrame::RecomputeAll() {
    for (TLocateNode* node : Nodes())
        RecomputeFromReadBack(*node);
}

// The first pass covers a disabled box, which keeps its state: with RAM alone it has to stay
// ticked.
void TProcessorLocateOptionsFrame::SetToDefaults() {
    for (TLocateNode* node : Nodes())
        ComputeNode(*node, QString(), false, false);
    if (CheckBox_ForceRam->isEnabled()) {
        // Unticking changes which memories are valid and starts no handler, so all nodes are
        // computed a second time.
        CheckBox_ForceRam->setChecked(false);
        for (TLocateNode* node : Nodes())
            ComputeNode(*node, QString(), false, false);
    }
}

void TProcessorLocateOptionsFrame::ShowHelp(TLocateNode* Node) {
    if (!Node) {
        Memo_Description->setHtml(QStringLiteral("No information available for this device<br>"));
        return;
    }
    QString text = (Node->Help.isEmpty() ? Node->text(0) : Node->Help) + QStringLiteral("<br>");
    // The copy texts appear only where the row has those boxes. The size test guards a node whose
    // cells have not been assigned yet.
    if (Node->Cells.size() >= 2) {
        if (Node->Cells[FMemories.size()] != TLocateCell::Invalid) text += QStringLiteral("<br>") + cCopyHelp;
        if (Node->Cells[FMemories.size() + 1] != TLocateCell::Invalid)
            text += QStringLiteral("<br>") + cNoCopyHelp;
    }
    Memo_Description->setHtml(text);
}

// Hands the grid's choices to the sections page, which saves them with its own records. All
// generated records are removed and made again from the nodes, so a row set back to its defaults
// leaves no old record behind. The tree has to be built before this runs: with no nodes, the
// generated records go and none replace them.
void TProcessorLocateOptionsFrame::PageHidden() {
    auto* sections = SiblingPage<TProcessorSectionOptionsFrame>(this);
    if (!sections) return;
    TEmbeddedMemoryList generated;
    for (const TEmbeddedMemoryPtr& section : sections->Sections().Records())
        if (IsGenerated(*section)) generated.push_back(section);
    sections->Sections().RemoveList(generated);
    const std::vector<TSectionLayoutInfo> spaces = GetToolchainAddressSpaces(FToolchainIndex);
    const QString space = spaces.empty() ? QString() : spaces.front().Space;
    for (TLocateNode* node : Nodes()) {
        if (node->Pattern.isEmpty()) continue;
        QString placement;
        bool copy = false, noCopy = false;
        ReadNode(*node, true, placement, copy, noCopy);
        // A row left entirely at its defaults needs no record, because BuildTree gives the same
        // ticks without one.
        if (placement.isEmpty() && !copy && !noCopy) continue;
        // The further sections follow the main one. If Code is limited to rom1, then .text*,
        // bounds and _lc__ctors each get a record with "mem:rom1" and the same copy flags.
        QStringList names{node->Pattern};
        if (!node->FurtherSections.isEmpty()) names += node->FurtherSections.split(u'|');
        for (const QString& name : names) {
            const TEmbeddedMemoryPtr record = sections->Sections().AddNew();
            record->SetName(name);
            record->SetDescription(QLatin1String(cAutomaticallyGenerated));
            record->SetBusType(space);
            record->SetAddressText(placement);
            record->SetSizeText(QStringLiteral("-"));
            record->SetCopyDuringInit(copy);
            record->SetNoCopyDuringInit(noCopy);
        }
    }
    if (TDialogFrame* options = GetProjectOptionsPage(QStringLiteral("EmbeddedOptions"))) {
        const QString value = CheckBox_ForceRam->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        // The user's own choice is stored only when there was one to make. A tick set by a device
        // with RAM alone goes just to LkNonRomable, so the earlier choice returns when the box is
        // enabled again.
        if (CheckBox_ForceRam->isEnabled())
            options->SetOptionValue(nullptr, QStringLiteral("LkNonRomableUser=") + value);
        options->SetOptionValue(nullptr, QStringLiteral("LkNonRomable=") + value);
    }
    // The rows still point to the removed records, so the sections tree is filled again once the
    // new ones are complete.
    sections->FillTree();
}

} // namespace atlasdesk
