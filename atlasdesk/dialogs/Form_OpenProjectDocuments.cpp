/*
 * Lets the user pick project documents from a filtered list and opens the chosen ones. Data runs
 * from the scope combo to CollectCandidates, which gathers full paths from the projects, then to
 * FillKinds, which derives the kind filter from them, and to FillList, which applies kind and
 * mask. The widgets hold the state, so candidates are gathered anew at each refill, and the kinds
 * have to be filled before the list. RunOpenProjectDocumentsDialog drives it all: it restores the
 * options, shows the form, saves the options and sends one message per selected path.
 */
#include "atlasdesk/dialogs/Form_OpenProjectDocuments.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/DocumentImages.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/util/RT_Wildcards.h"

namespace atlasdesk {

namespace {

// Both the first entry of the kinds combo and the value stored in the options when no kind is
// chosen. FillList compares the combo's text with it to switch the kind filter off.
const QString cAllKinds = QStringLiteral("All Kinds");
const QString cOptionsSection = QStringLiteral("Open Project Documents");
// An item shows the bare file name, so its full path is kept under this role. It is what tells two
// files of the same name in different folders apart.
constexpr int cPathRole = Qt::UserRole;

// Falls back to a manager of its own when there is no client or the client has none, so the result
// is not null and the caller uses it unchecked.
InterfacePtr<IOptionsManager> DialogOptionsManager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    return InterfacePtr<IOptionsManager>(new TOptionsManager());
}

// Without a client the kind is empty.
QString ClientKindOfPath(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// The core folder of an embedded project's toolchain; empty for a toolchain without one.
QString ToolchainCore(TProject& Project) {
    IEmbeddedService* embedded = EmbeddedService();
    // The fallback name matches no row of the table, so a missing service ends in the same empty
    // result as a toolchain that is not listed.
    const QString name = embedded ? embedded->ToolchainName(Project) : QStringLiteral("Borvale UNKNOWN");
    static const std::pair<const char*, const char*> cores[] = {{"Borvale 3000", "3000"},
                                                                {"Borvale PowerPC", "ppc"},
                                                                {"Borvale MicroBlaze", "mb"},
                                                                {"Borvale ARM", "arm"},
                                                                {"Borvale NiosII", "nios"}};
    // The whole name has to match, ignoring case: "borvale arm" gives "arm", while "Borvale ARM 2"
    // gives an empty core.
    for (const auto& [toolchain, core] : cores)
        if (name.compare(QLatin1String(toolchain), Qt::CaseInsensitive) == 0) return QLatin1String(core);
    return QString();
}

// Takes the files directly in the folder, not those of its subfolders. A folder that does not
// exist adds nothing.
void AddHeaderFiles(const QString& Folder, TStringList& List) {
    for (const QFileInfo& file : QDir(Folder).entryInfoList({QStringLiteral("*.h")}, QDir::Files, QDir::Name))
        List.Add(file.absoluteFilePath());
}

} // namespace

// Examples: "main" becomes "*main*", "main.c" and "*.c" stay as typed, and blanks alone give an
// empty mask, which FillList takes as no filter.
QString EffectiveFileNameMask(const QString& Text) {
    const QString mask = Text.trimmed();
    if (mask.isEmpty() || mask.contains(u'*') || mask.contains(u'?')) return mask;
    // A dot or an inner space marks the text as a name typed out, so it is not widened.
    if (!mask.contains(u'.') && !mask.contains(u' ')) return u'*' + mask + u'*';
    return mask;
}

TOpenProjectDocumentsForm::TOpenProjectDocumentsForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("OpenProjectDocumentsForm"));
    setWindowTitle(QStringLiteral("Open Project Documents"));
    setMinimumSize(300, 300);
    resize(360, 380);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    auto* scopeLabel = new QLabel(QStringLiteral("Look in:"), this);
    scopeLabel->setObjectName(QStringLiteral("Label_ProjectScope"));
    Combo_ProjectScope = new QComboBox(this);
    Combo_ProjectScope->setObjectName(QStringLiteral("Combo_ProjectScope"));
    Combo_ProjectScope->addItems({QStringLiteral("Current Project"), QStringLiteral("All Opened Projects")});
    scopeLabel->setBuddy(Combo_ProjectScope);
    ListView_DocList = new QListWidget(this);
    ListView_DocList->setObjectName(QStringLiteral("ListView_DocList"));
    ListView_DocList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_DocList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_DocList->setSortingEnabled(true);
    auto* maskLabel = new QLabel(QStringLiteral("File name &mask:"), this);
    maskLabel->setObjectName(QStringLiteral("Label_FileName"));
    Edit_FileNameMask = new QLineEdit(this);
    Edit_FileNameMask->setObjectName(QStringLiteral("Edit_FileNameMask"));
    maskLabel->setBuddy(Edit_FileNameMask);
    auto* kindsLabel = new QLabel(QStringLiteral("Files of &kind:"), this);
    kindsLabel->setObjectName(QStringLiteral("Label_DocKinds"));
    Combo_DocKinds = new QComboBox(this);
    Combo_DocKinds->setObjectName(QStringLiteral("Combo_DocKinds"));
    kindsLabel->setBuddy(Combo_DocKinds);
    Button_OK = new QPushButton(QStringLiteral("OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    grid->addWidget(scopeLabel, 0, 0);
    grid->addWidget(Combo_ProjectScope, 0, 1);
    grid->addWidget(ListView_DocList, 1, 0, 1, 2);
    grid->addWidget(maskLabel, 2, 0);
    grid->addWidget(Edit_FileNameMask, 2, 1);
    grid->addWidget(kindsLabel, 3, 0);
    grid->addWidget(Combo_DocKinds, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes from a choice by the user and not from setCurrentIndex. Code that sets a
    // combo therefore has to refill the kinds and the list itself, as
    // RunOpenProjectDocumentsDialog does.
    connect(Combo_ProjectScope, &QComboBox::activated, this, [this] { Combo_ProjectScopeChange(); });
    connect(Combo_DocKinds, &QComboBox::activated, this, [this] { FillList(); });
    connect(Edit_FileNameMask, &QLineEdit::textChanged, this, [this] { FillList(); });
    connect(ListView_DocList, &QListWidget::itemSelectionChanged, this,
            [this] { ListView_DocListSelectItem(); });
    connect(ListView_DocList, &QListWidget::itemDoubleClicked, this, [this] { ListView_DocListDblClick(); });
    setTabOrder(Edit_FileNameMask, Combo_DocKinds);
    Edit_FileNameMask->setFocus();
    // Runs after the widgets exist, since it sets their starting state.
    FormCreate();
    Loaded();
}

void TOpenProjectDocumentsForm::FormCreate() {
    Combo_ProjectScope->setCurrentIndex(0);
    Combo_DocKinds->clear();
    Combo_DocKinds->addItem(cAllKinds);
    Combo_DocKinds->setCurrentIndex(0);
    // Nothing is listed yet; ListView_DocListSelectItem enables the button once an item is
    // selected.
    Button_OK->setEnabled(false);
}

// Reads the scope from the combo, so the scope must be set before this is called. A document that
// is both logical and generated, or belongs to two projects, is added twice and comes out once.
// Without a workspace the result is empty.
QStringList TOpenProjectDocumentsForm::CollectCandidates() const {
    TStringList list;
    list.SetSorted(true);
    list.SetCaseSensitive(false);
    list.SetDuplicates(dupIgnore);
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return {};
    std::vector<TProject*> projects;
    // Index 1 is "All Opened Projects", the second entry added in the constructor. Any other index
    // means the current project, and with none current the list stays empty.
    if (Combo_ProjectScope->currentIndex() == 1)
        projects = workspace->ProjectList();
    else if (TProject* current = workspace->GetCurrentProject())
        projects.push_back(current);
    for (TProject* project : projects) {
        for (TSourceDocument* document : project->LogicalDocuments())
            list.Add(document->FullPath());
        for (TSourceDocument* document : project->GeneratedDocuments())
            list.Add(document->FullPath());
        // Embedded projects with a known toolchain core also offer the headers of that toolchain's
        // support folders.
        if (project->ObjectId != eIdProjectEmbedded) continue;
        const QString core = ToolchainCore(*project);
        if (core.isEmpty()) continue;
        // With core "arm" the folders below this base are the base itself, llpi/include/,
        // llpi/include/carm/, pal/include/ and pal/include/carm/. The "c" belongs to the folder
        // name and is not part of the core.
        const QString base = SpecialFolder_VarnoxSystem() + QStringLiteral("Borvale/dsf/");
        for (const QString& folder :
             {base, base + QStringLiteral("llpi/include/"),
              base + QStringLiteral("llpi/include/c") + core + u'/', base + QStringLiteral("pal/include/"),
              base + QStringLiteral("pal/include/c") + core + u'/'})
            AddHeaderFiles(folder, list);
    }
    QStringList paths;
    for (int i = 0; i < list.Count(); ++i)
        paths << list[i];
    return paths;
}

// Rebuilds the combo from the candidates of the current scope. Both callers pass Keep as a copy of
// the text, so clearing the combo does not change it.
void TOpenProjectDocumentsForm::FillKinds(const QString& Keep) {
    TStringList kinds;
    kinds.SetSorted(true);
    kinds.SetDuplicates(dupIgnore);
    for (const QString& path : CollectCandidates())
        kinds.Add(ClientKindOfPath(path));
    Combo_DocKinds->clear();
    Combo_DocKinds->addItem(cAllKinds);
    for (int i = 0; i < kinds.Count(); ++i)
        Combo_DocKinds->addItem(kinds[i]);
    // Compares the whole text ignoring case. When the kind no longer occurs, findText gives -1 and
    // the choice falls back to index 0, "All Kinds".
    const int kept = Combo_DocKinds->findText(Keep, Qt::MatchFixedString);
    Combo_DocKinds->setCurrentIndex(kept >= 0 ? kept : 0);
}

void TOpenProjectDocumentsForm::FillList() {
    const QString kindText = Combo_DocKinds->currentText();
    QStringList kinds;
    // An entry may name several kinds parted by semicolons, and a file of any of them passes. An
    // empty list means that no kind is filtered out.
    if (kindText.compare(cAllKinds, Qt::CaseInsensitive) != 0) kinds = kindText.split(u';');
    const QString mask = EffectiveFileNameMask(Edit_FileNameMask->text());
    ListView_DocList->clear();
    for (const QString& path : CollectCandidates()) {
        if (!kinds.isEmpty() && !kinds.contains(ClientKindOfPath(path), Qt::CaseInsensitive)) continue;
        const QString name = QFileInfo(path).fileName();
        // The mask is tested against the file name alone, so a folder name does not make a file
        // match.
        if (!mask.isEmpty() && !CheckAgainstWildCard(mask, name)) continue;
        auto* item = new QListWidgetItem(name);
        item->setData(cPathRole, path);
        item->setToolTip(path);
        const QString kind = ClientKindOfPath(path);
        item->setIcon(QIcon(ObjectKindImage(DocumentKindToObjectId(kind), kind)));
        ListView_DocList->addItem(item);
    }
    // The first match is selected at once, so that OK can be used without touching the list.
    if (ListView_DocList->count() > 0) {
        ListView_DocList->setCurrentRow(0);
        ListView_DocList->item(0)->setSelected(true);
    }
    // Called directly instead of relying on the selection signal, so that OK is disabled as well
    // when the refill leaves the list empty.
    ListView_DocListSelectItem();
}

QStringList TOpenProjectDocumentsForm::SelectedPaths() const {
    QStringList paths;
    // Goes row by row because selectedItems() promises no order.
    for (int row = 0; row < ListView_DocList->count(); ++row)
        if (ListView_DocList->item(row)->isSelected())
            paths << ListView_DocList->item(row)->data(cPathRole).toString();
    return paths;
}

void TOpenProjectDocumentsForm::Combo_ProjectScopeChange() {
    // The kinds come first because FillList filters by the combo's text, which may change here
    // when the new scope lacks the old kind.
    FillKinds(Combo_DocKinds->currentText());
    FillList();
}

void TOpenProjectDocumentsForm::ListView_DocListSelectItem() {
    Button_OK->setEnabled(!ListView_DocList->selectedItems().isEmpty());
}

void TOpenProjectDocumentsForm::ListView_DocListDblClick() {
    if (!ListView_DocList->selectedItems().isEmpty()) accept();
}

void RunOpenProjectDocumentsDialog() {
    TWorkspace* workspace = GetCurrentWorkspace();
    // Also guards the workspace reference used after the dialog.
    if (!workspace) return;
    TOpenProjectDocumentsForm form;
    const InterfacePtr<IOptionsManager> options = DialogOptionsManager();
    if (const InterfacePtr<IOptionsReader> reader =
            options->GetOptionsReader(QStringLiteral("Atlasdesk"), QString())) {
        const bool all = reader->ReadBoolean(cOptionsSection, QStringLiteral("Look In All Projects"), 0) != 0;
        // The scope is set before FillKinds, which gathers its candidates by it.
        form.Combo_ProjectScope->setCurrentIndex(all ? 1 : 0);
        form.FillKinds(reader->ReadString(cOptionsSection, QStringLiteral("Document Kinds"),
                                          form.Combo_DocKinds->currentText()));
        form.FillList();
    }
    // Cancel leaves the stored scope and kind as they were and opens nothing. The mask is not
    // stored in either case.
    if (form.ShowModal() != mrOk) return;
    if (const InterfacePtr<IOptionsWriter> writer = options->GetOptionsWriter(QStringLiteral("Atlasdesk"))) {
        // True is written as -1, and the reading above takes any value other than 0 as true.
        writer->WriteBoolean(cOptionsSection, QStringLiteral("Look In All Projects"),
                             form.Combo_ProjectScope->currentIndex() == 1 ? -1 : 0);
        writer->WriteString(cOptionsSection, QStringLiteral("Document Kinds"),
                            form.Combo_DocKinds->currentText());
    }
    // Only the files opened here are reported together: the bracket starts once the dialog
    // is closed, so that nothing checked while it was open is reported with them.
    TFileOwnershipBulkWarning warning(*workspace);
    // The form is closed but still exists here, so its selection can be read.
    for (const QString& path : form.SelectedPaths()) {
        QByteArray parameters = (QStringLiteral("ObjectKind=FileName|FileName=") + path).toUtf8();
        // The ending zero is added by hand so that the size sent counts it: for "C:/a.c" the text
        // has 29 + 6 = 35 bytes and the size is 36.
        parameters.append('\0');
        SendProcessMessage(QStringLiteral("Atlasdesk:OpenObject"), parameters.data(),
                           int32_t(parameters.size()), nullptr);
    }
}

} // namespace atlasdesk
