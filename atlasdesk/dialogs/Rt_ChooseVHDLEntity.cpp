/*
 * Finds the VHDL entities or Verilog modules a document declares and lets the user pick one.
 * ChooseEntity looks the document up in the workspace, sends it by kind to one of two name
 * collectors, and opens the form when several names come back. Both collectors write the current
 * text to a temporary file and have the HDL browser analyse that copy. For VHDL, the project's
 * libraries and other sources are analysed first. The browser carries state between calls, so each
 * collector resets it before its own analysis.
 */
#include "atlasdesk/dialogs/Rt_ChooseVHDLEntity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HdlAnalyserInterfaces.h"
#include "rtl/idl/TextDocumentInterfaces.h"
#include "rtl/idl/VHDLInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

// ChooseEntity compares the result with QDialog::Accepted, so a replacement must return that value
// for a choice to count.
std::function<int(TChooseEntityForm& Form)> ChooseEntityRunner = [](TChooseEntityForm& Form) {
    return Form.exec();
};

TChooseEntityForm::TChooseEntityForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("ChooseEntityForm"));
    setWindowTitle(QStringLiteral("Choose VHDL Entity"));
    resize(300, 260);
    auto* layout = new QVBoxLayout(this);
    List_Entities = new QTreeWidget(this);
    List_Entities->setObjectName(QStringLiteral("List_Entities"));
    List_Entities->setColumnCount(1);
    List_Entities->setHeaderLabels({QStringLiteral("Entity Names")}); // Column_EntityNames
    List_Entities->setRootIsDecorated(false);
    List_Entities->header()->setStretchLastSection(true);
    layout->addWidget(List_Entities);
    Panel_Bottom = new QFrame(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* buttons = new QHBoxLayout(Panel_Bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    Button_OK = new QPushButton(QStringLiteral("OK"), Panel_Bottom);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), Panel_Bottom);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addWidget(Panel_Bottom);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(List_Entities, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Reads the list through Names, which must be set beforehand and still be alive; a null pointer
// leaves the tree empty. Clearing first keeps a second call from doubling the nodes.
void TChooseEntityForm::FillList() {
    List_Entities->clear();
    if (!Names) return;
    for (const QString& name : *Names)
        new QTreeWidgetItem(List_Entities, QStringList{name});
    if (QTreeWidgetItem* first = List_Entities->topLevelItem(0)) {
        List_Entities->setCurrentItem(first);
        first->setSelected(true);
    }
}

// ChooseEntity calls this after the dialog is accepted; neither the buttons nor a double click
// fill SelectedName themselves.
void TChooseEntityForm::TakeSelection() {
    QTreeWidgetItem* focused = List_Entities->currentItem();
    SelectedName = focused ? focused->text(0) : QString();
}

namespace {

InterfacePtr<IHdlBrowser> Browser() {
    InterfacePtr<IHdlBrowser> browser;
    Supports(GetHdlBrowser(), browser);
    return browser;
}

QString LibraryFolderForBrowser() {
    return VhdlLibraryFolder().replace(u'\\', u'/');
}

bool SameKind(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// The open editor's current text (else the saved file's) in a new file of the temporary
// folder; empty when neither can be read or the browser is missing. The caller deletes it.
QString SaveEditorTextToTemp(IDocument* Document) {
    // The browser is checked before anything is written, so no temporary file is made when nothing
    // could analyse it. An open document that does not offer ITextDocument is also read from disk.
    InterfacePtr<IClient> client = Client();
    if (!client || !Browser()) return QString();
    InterfacePtr<IServerDocument> serverDocument = client->GetDocumentByPath(Document->DM_FullPath());
    InterfacePtr<ITextDocument> text;
    QByteArray source;
    if (serverDocument && Supports(serverDocument, text)) {
        source = text->GetText().toUtf8();
    } else {
        // Not open in an editor (chosen from the Projects panel): the file as saved.
        QString error;
        if (!ReadWholeFile(Document->DM_FullPath(), source, error)) return QString();
    }
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("ProXXXXXX.tmp")));
    // With auto-removal on, the file would vanish when this local object is destroyed on return,
    // before the browser has read it.
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    file.write(source);
    file.close();
    return file.fileName();
}

// Deletes the temporary copy on every way out of the collectors, early returns included. An empty
// path means no copy was made, and nothing is deleted.
struct TTempFile {
    QString Path;
    ~TTempFile() {
        if (!Path.isEmpty()) QFile::remove(Path);
    }
};

} // namespace

// Appends to Libraries, leaving it untouched when the project or the browser is missing. It resets
// the browser, so it has to run before the caller's own analysis. Without a client the VHDLIB
// documents are skipped, but the "work" passes still run.
void CollectProjectVhdlLibraries(IProject* Project, THdlLibraryList& Libraries) {
    InterfacePtr<IHdlBrowser> browser = Browser();
    if (!Project || !browser) return;
    browser->Reset();
    browser->SetLibraryPath(LibraryFolderForBrowser());
    InterfacePtr<IClient> client = Client();
    const int32_t count = Project->DM_LogicalDocumentCount();
    for (int32_t i = count - 1; i >= 0 && client; --i) {
        InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i);
        if (!document || !SameKind(document->DM_DocumentKind(), "VHDLIB")) continue;
        InterfacePtr<IServerDocument> opened =
            client->OpenDocument(QStringLiteral("VHDLIB"), document->DM_FullPath());
        InterfacePtr<IVHDLibDocument> library;
        if (!opened || !Supports(opened, library)) continue;
        // The library takes its file's name without the last suffix: "parts.v2.vhdlib" gives
        // "parts.v2".
        const QString name = QFileInfo(document->DM_FullPath()).completeBaseName();
        QStringList files;
        for (int32_t k = library->GetAllDocumentsCount() - 1; k >= 0; --k) {
            const QString file = library->GetAllDocuments(k);
            browser->AnalyzeVhdl(file, name, 0); // a library file that fails is skipped
            files << file;
        }
        Libraries.push_back({name, files});
    }
    // "work": passes over the VHDL documents until one adds none
    QStringList work;
    // A file can fail because it uses one not analysed yet, so failures are tried again on the
    // next pass. Say document 1 uses document 0: the first pass goes backwards, fails on 1 and
    // adds 0; the second adds 1; the third adds nothing and ends the loop. Files that never
    // analyse are left out of "work".
    for (bool added = true; added;) {
        added = false;
        for (int32_t i = count - 1; i >= 0; --i) {
            InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i);
            if (!document || !SameKind(document->DM_DocumentKind(), "VHDL")) continue;
            const QString path = document->DM_FullPath();
            // Needed for the loop to end: analysing a file again with success would set added on
            // every pass. It also keeps a path listed twice from being entered twice.
            if (work.contains(path)) continue;
            if (browser->TryAnalyzeVhdl(path, QStringLiteral("work"), 0)) {
                work << path;
                added = true;
            }
        }
    }
    // Goes last, so that a replay of the list meets the libraries before the files that may use
    // them.
    if (!work.isEmpty()) Libraries.push_back({QStringLiteral("work"), work});
}

// Appends the entity names to Names, and nothing when no copy could be made. A document without a
// project is analysed with no libraries before it.
void GetVhdlEntityNames(IDocument* Document, QStringList& Names) {
    InterfacePtr<IHdlBrowser> browser = Browser();
    if (!Document || !browser) return;
    TTempFile copy{SaveEditorTextToTemp(Document)};
    if (copy.Path.isEmpty()) return;
    THdlLibraryList libraries;
    if (InterfacePtr<IProject> project = Document->DM_Project())
        CollectProjectVhdlLibraries(project.Get(), libraries);
    // Starts over and replays the collected files in their recorded order, which is one in which
    // the "work" files have already analysed. The temporary copy comes last, so the units it
    // refers to are in place by then.
    browser->Reset();
    browser->SetLibraryPath(LibraryFolderForBrowser());
    for (const auto& [library, files] : libraries)
        for (const QString& file : files)
            browser->AnalyzeVhdl(file, library, 0);
    InterfacePtr<IHdlUnitList> units = browser->AnalyzeVhdlUnits(copy.Path, QStringLiteral("work"), 0);
    for (int32_t i = 0, n = units ? units->GetCount() : 0; i < n; ++i) {
        InterfacePtr<IHdlBrowsedUnit> unit = units->GetItem(i);
        InterfacePtr<IHdlBrowsedEntity> entity;
        // A unit whose primary is not an entity, such as a package, adds no name.
        if (unit && Supports(unit->GetPrimary(), entity)) Names << entity->GetName();
    }
}

// Unlike the VHDL collector, this analyses the copy alone, with no project files before it.
void GetVerilogModuleNames(IDocument* Document, QStringList& Names) {
    InterfacePtr<IHdlBrowser> browser = Browser();
    if (!Document || !browser) return;
    TTempFile copy{SaveEditorTextToTemp(Document)};
    if (copy.Path.isEmpty()) return;
    browser->Reset();
    InterfacePtr<IHdlModuleList> modules =
        browser->AnalyzeVerilogModules(copy.Path, QStringLiteral("work"), 0);
    for (int32_t i = 0, n = modules ? modules->GetCount() : 0; i < n; ++i)
        if (InterfacePtr<IHdlBrowsedModule> module = modules->GetItem(i)) Names << module->GetName();
}

QString ChooseEntity(const QString& Path) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IDocument> document = workspace ? workspace->DM_GetDocumentFromPath(Path) : nullptr;
    if (!document) return QString();
    const QString kind = document->DM_DocumentKind();
    // Goes into the error text, the title and the column header: "Verilog Module" gives "Choose
    // Verilog Module" and "Verilog Module Names".
    QString word;
    QStringList names;
    if (SameKind(kind, "VHDL")) {
        word = QStringLiteral("VHDL Entity");
        GetVhdlEntityNames(document.Get(), names);
    } else if (SameKind(kind, "VERILOG")) {
        word = QStringLiteral("Verilog Module");
        GetVerilogModuleNames(document.Get(), names);
    } else {
        return QString();
    }
    if (names.isEmpty()) {
        ShowError(QStringLiteral("No valid ") + word + QStringLiteral(" found in Document:") +
                      QStringLiteral("\r\r") + Path,
                  QStringLiteral("Error"));
        return QString();
    }
    if (names.size() == 1) return names.first();
    TChooseEntityForm form;
    form.setWindowTitle(QStringLiteral("Choose ") + word);
    form.List_Entities->setHeaderLabels({word + QStringLiteral(" Names")});
    // The form keeps just a pointer; names is declared before the form and so outlives it.
    form.Names = &names;
    form.FillList();
    if (ChooseEntityRunner(form) != QDialog::Accepted) return QString();
    form.TakeSelection();
    return form.SelectedName;
}

} // namespace atlasdesk
