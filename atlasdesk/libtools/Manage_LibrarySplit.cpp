#include "atlasdesk/libtools/Manage_LibrarySplit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_KicadDerivedSymbols.h"

namespace atlasdesk {

namespace {

QList<std::pair<QString, QString>> SplitKindHeaders() {
    return {{cKindSchLib, QStringLiteral("Schematic Libraries")},
            {cKindPcbLib, QStringLiteral("PCB Libraries")},
            {cKind3DLib, QStringLiteral("PCB3D Libraries")}};
}

QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

QStringList SchComponentNames(const QString& Path) {
    QStringList names;
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    InterfacePtr<ISch_Lib> library;
    if (!server || !Supports(server->GetSchDocumentByPath(Path), library)) return names;
    InterfacePtr<ISch_Iterator> iterator = library->SchLibIterator_Create();
    if (!iterator) return names;
    iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    for (auto object = iterator->FirstSchObject(); object; object = iterator->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        if (Supports(object, component)) names << component->GetState_LibReference();
    }
    library->SchIterator_Destroy(iterator);
    return names;
}

// The symbols of a KiCad symbol library derived from another, which the schematic editor does
// not list but the split writes whole, after the listed ones; none when the file cannot be read
// (the split then names why).
QStringList DerivedSymbolNames(const QString& Path) {
    if (QFileInfo(Path).suffix().compare(QLatin1String("kicad_sym"), Qt::CaseInsensitive) != 0) return {};
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error)) return {};
    try {
        return KicadDerivedPartNames(TSExprDocument(bytes));
    } catch (const ESExprError&) {
        return {};
    }
}

QStringList PcbFootprintNames(const QString& Path) {
    QStringList names;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    const InterfacePtr<IPCB_Library> library = server ? server->GetPCBLibraryByPath(Path) : nullptr;
    if (!library) return names;
    InterfacePtr<IInterface> handle = library->LibraryIterator_Create();
    InterfacePtr<IPCB_LibraryIterator> iterator;
    if (Supports(handle, iterator)) {
        iterator->SetState_FilterAll();
        for (auto object = iterator->FirstPCBObject(); object; object = iterator->NextPCBObject()) {
            InterfacePtr<IPCB_LibComponent> footprint;
            if (Supports(object, footprint)) names << footprint->GetState_Pattern();
        }
    }
    library->LibraryIterator_Destroy(handle);
    return names;
}

QStringList ModelNames(const QString& Path) {
    QStringList names;
    const InterfacePtr<IPCB3DServerInterface> server = PCB3DServer();
    const InterfacePtr<IPCB3DLibrary> library = server ? server->GetLibraryByPath(Path) : nullptr;
    for (int32_t i = 0; library && i < library->GetModelCount(); ++i)
        names << library->GetModelName(i);
    return names;
}

QPushButton* Button(QHBoxLayout* Layout, const char* Name, const QString& Caption) {
    auto* button = ToolNamed(new QPushButton(Caption), Name);
    Layout->addWidget(button);
    return button;
}

} // namespace

TLibraryData::~TLibraryData() {
    if (!Document || WasOpen) return;
    if (const InterfacePtr<IClient> client = Client()) client->CloseDocument(Document);
}

TLibrarySplitForm::TLibrarySplitForm(QWidget* Owner)
    : TLibraryToolWizard(QStringLiteral("Split Libraries"), "Wizard_LibrarySplit", Owner) {
    setObjectName(QStringLiteral("LibrarySplitForm"));
    QVBoxLayout* start = AddPage("Sheet_Start", QStringLiteral("Welcome"), QString());
    Title(start, QStringLiteral("Library Splitter Wizard"));
    Text(start,
         QStringLiteral("This wizard will help you split your schematic, PCB, and PCB3D libraries into "
                        "individual component libraries."));
    start->addStretch();

    QVBoxLayout* library =
        AddPage("Sheet_Library", QStringLiteral("Libraries to Split"),
                QStringLiteral("Choose the schematic, PCB, and PCB3D libraries to split."));
    Grid_Library = ToolNamed(new QTreeWidget, "Grid_Library");
    Grid_Library->setHeaderLabels({QStringLiteral("Libraries to Split")});
    library->addWidget(Grid_Library);
    auto* libraryButtons = new QHBoxLayout;
    libraryButtons->addStretch();
    Button_LibraryAdd = Button(libraryButtons, "Button_LibraryAdd", QStringLiteral("&Add"));
    Button_LibraryRemove = Button(libraryButtons, "Button_LibraryRemove", QStringLiteral("&Remove"));
    library->addLayout(libraryButtons);
    FLibraryGrid = new TLibraryKindGrid(Grid_Library, SplitKindHeaders());

    QVBoxLayout* output =
        AddPage("Sheet_OutputDir", QStringLiteral("Output Directories"),
                QStringLiteral("Choose the output directories for the individual component libraries."));
    Grid_OutputDir = ToolNamed(new QTreeWidget, "Grid_OutputDir");
    Grid_OutputDir->setHeaderLabels(
        {QStringLiteral("Libraries to Split"), QStringLiteral("Output Directory")});
    Grid_OutputDir->header()->setSectionResizeMode(QHeaderView::Stretch);
    output->addWidget(Grid_OutputDir);
    auto* outputButtons = new QHBoxLayout;
    outputButtons->addStretch();
    Button_OutputDirPathChange =
        Button(outputButtons, "Button_OutputDirPathChange", QStringLiteral("&Change Output Directory"));
    output->addLayout(outputButtons);
    FOutputGrid = new TLibraryKindGrid(Grid_OutputDir, SplitKindHeaders());

    QVBoxLayout* option =
        AddPage("Sheet_Option", QStringLiteral("Options"),
                QStringLiteral("Use the following options to control how the libraries are split."));
    Combo_OverwriteFile = ToolNamed(new QComboBox, "Combo_OverwriteFile");
    Combo_OverwriteFile->addItems(cExistingFileModeNames);
    Combo_OverwriteFile->setCurrentIndex(0);
    option->addWidget(Combo_OverwriteFile);
    Text(option,
         QStringLiteral(
             "Set this option to over-write existing files in the output directories when splitting up "
             "the libraries. If this option is set to append, then library splitter will scan through all "
             "the specified output directories, building up a list of files to protect so that they will "
             "not be over-written. New component libraries with the same name will be appended with a "
             "suffix \"_#IncrementNumber\"."));
    Label_RemoveOptions = Text(
        option,
        QStringLiteral(
            "Check this option to remove all parameters and models from the splitted schematic components."),
        "Label_RemoveOptions");
    Check_RemoveParameter =
        ToolNamed(new QCheckBox(QStringLiteral("Remove All &Parameters")), "Check_RemoveParameter");
    Check_RemoveModel = ToolNamed(new QCheckBox(QStringLiteral("Remove All &Models")), "Check_RemoveModel");
    option->addWidget(Check_RemoveParameter);
    option->addWidget(Check_RemoveModel);
    option->addStretch();

    AddAnalyzePage(QStringLiteral("Analyzing Files"));

    QVBoxLayout* review = AddPage("Sheet_Review", QStringLiteral("Review"),
                                  QStringLiteral("Review the component libraries to be created."));
    Text(review,
         QStringLiteral("The individual component libraries to be created are listed below. If this is "
                        "satisfactory, click \"Next\" to execute the splitting process."));
    Grid_Review = ToolNamed(new QTreeWidget, "Grid_Review");
    Grid_Review->setRootIsDecorated(false);
    Grid_Review->setHeaderLabels({QStringLiteral("Source Library"), QStringLiteral("Component Name"),
                                  QStringLiteral("Component File Name"), QStringLiteral("Output Directory")});
    Grid_Review->header()->setSectionResizeMode(QHeaderView::Stretch);
    Grid_Review->setTextElideMode(Qt::ElideLeft);
    review->addWidget(Grid_Review);

    AddOutputAndFinishPages(QStringLiteral("Executing Splitting Process"),
                            QStringLiteral("Library Splitter Wizard is complete"), false);

    connect(Button_LibraryAdd, &QPushButton::clicked, this, [this] { Button_LibraryAddClick(); });
    connect(Button_LibraryRemove, &QPushButton::clicked, this, [this] { Button_LibraryRemoveClick(); });
    connect(Button_OutputDirPathChange, &QPushButton::clicked, this,
            [this] { Button_OutputDirPathChangeClick(); });
    FinishPages(eSheet_Analyze);
}

TLibrarySplitForm::~TLibrarySplitForm() {
    delete FLibraryGrid;
    delete FOutputGrid;
}

void TLibrarySplitForm::LoadOptions() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    Combo_OverwriteFile->setCurrentIndex(preferences.FLibrarySplitOverwriteFile == 1 ? 1 : 0);
    Check_RemoveParameter->setChecked(preferences.FLibrarySplitRemoveParameter);
    Check_RemoveModel->setChecked(preferences.FLibrarySplitRemoveModel);
}

void TLibrarySplitForm::StoreOptions() {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FLibrarySplitOverwriteFile = IsAppendNumberMode(Combo_OverwriteFile->currentText()) ? 1 : 0;
    preferences.FLibrarySplitRemoveParameter = Check_RemoveParameter->isChecked();
    preferences.FLibrarySplitRemoveModel = Check_RemoveModel->isChecked();
    preferences.Save();
}

bool TLibrarySplitForm::Overwrite() const {
    return !IsAppendNumberMode(Combo_OverwriteFile->currentText());
}

TLibraryData* TLibrarySplitForm::Library(const QString& FileName) const {
    const auto found = FLibraries.find(FileName);
    return found == FLibraries.end() ? nullptr : found->second.get();
}

void TLibrarySplitForm::AddLibraries(const QStringList& Paths) {
    const InterfacePtr<IClient> client = Client();
    for (const QString& path : Paths) {
        if (path.isEmpty() || FLibraries.count(path)) continue;
        auto library = std::make_unique<TLibraryData>();
        library->FileName = path;
        library->DocumentKind = client ? client->GetDocumentKindFromDocumentPath(path) : QString();
        // A footprint of a KiCad footprint library stands for its library, a ".pretty" folder:
        // the footprints' libraries go beside it, not into it.
        QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).suffix().compare(QLatin1String("pretty"), Qt::CaseInsensitive) == 0)
            folder = QFileInfo(folder).absolutePath();
        library->OutputFolder = WithSlash(folder);
        FLibraryGrid->AddPath(library->DocumentKind, path);
        FLibraries.emplace(path, std::move(library));
    }
    UpdateButtons();
}

void TLibrarySplitForm::Button_LibraryAddClick() {
    AddLibraries(RunOpenFilesDialog(
        QStringLiteral("Library Files"),
        QStringLiteral("Library Files (*.kicad_sym; *.kicad_mod; *.PCBLib; *.PCB3DLib; *.SCHLib)|"
                       "*.kicad_sym; *.kicad_mod; *.PCBLib; *.PCB3DLib; *.SCHLib|All "
                       "Files (*.*)|*.*"),
        QStringLiteral("SCHLib")));
}

void TLibrarySplitForm::Button_LibraryRemoveClick() {
    for (const QString& path : FLibraryGrid->RemoveSelected())
        FLibraries.erase(path);
    UpdateButtons();
}

void TLibrarySplitForm::FillOutputDirGrid() {
    FOutputGrid->Clear();
    for (const auto& [path, library] : FLibraries)
        FOutputGrid->AddPath(library->DocumentKind, path, library->OutputFolder);
}

void TLibrarySplitForm::Button_OutputDirPathChangeClick() {
    const QList<QTreeWidgetItem*> rows = Grid_OutputDir->selectedItems();
    if (rows.isEmpty()) return;
    QString folder = rows.first()->text(1);
    if (!BrowseForFolder(QStringLiteral("Select Output Directory"), QString(), folder, this)) return;
    for (QTreeWidgetItem* row : rows) {
        if (!row->parent()) continue;
        if (TLibraryData* library = Library(row->data(0, Qt::UserRole + 1).toString())) {
            library->OutputFolder = WithSlash(folder);
            row->setText(1, library->OutputFolder);
        }
    }
}

bool TLibrarySplitForm::NextAllowed(int Page) const {
    return Page != eSheet_Library || !FLibraries.empty();
}

bool TLibrarySplitForm::AllowPageChange(int OldPage, int NewPage) {
    return !(OldPage == eSheet_Review && NewPage == eSheet_Output) || ConfirmSameFiles();
}

void TLibrarySplitForm::PageChanged(int OldPage, int NewPage) {
    if (NewPage > OldPage) {
        if (NewPage == eSheet_OutputDir) FillOutputDirGrid();
        if (NewPage == eSheet_Option) {
            const bool schematic = std::any_of(FLibraries.begin(), FLibraries.end(), [](const auto& entry) {
                return entry.second->DocumentKind.compare(cKindSchLib, Qt::CaseInsensitive) == 0;
            });
            for (QWidget* widget :
                 {static_cast<QWidget*>(Label_RemoveOptions), static_cast<QWidget*>(Check_RemoveParameter),
                  static_cast<QWidget*>(Check_RemoveModel)})
                widget->setVisible(schematic);
        }
        if (NewPage == eSheet_Review) BuildReview();
    }
    // The page is painted before the work starts.
    if (NewPage == eSheet_Analyze || NewPage == eSheet_Output) {
        DisableAllButtons();
        FWorking = true;
        QTimer::singleShot(0, this, [this, NewPage] { NewPage == eSheet_Analyze ? Analyze() : Execute(); });
    }
}

void TLibrarySplitForm::OpenDocument(TLibraryData& Library) {
    if (Library.Document) return;
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    Library.Document = client->GetDocumentByPath(Library.FileName);
    Library.WasOpen = static_cast<bool>(Library.Document);
    if (!Library.Document) Library.Document = client->OpenDocument(Library.DocumentKind, Library.FileName);
}

void TLibrarySplitForm::Analyze() {
    if (CurrentPage() != eSheet_Analyze) {
        FWorking = false;
        UpdateButtons();
        return;
    }
    {
        THourGlass busy;
        Label_AnalyzeFile->clear();
        Progress_Analyze->setRange(0, int(FLibraries.size()));
        Progress_Analyze->setValue(0);
        QStringList withoutModule;
        for (const auto& [path, library] : FLibraries) {
            Label_AnalyzeFile->setText(path);
            Label_AnalyzeFile->repaint();
            // A 3D model library opens only in its own module: without it nothing of it is split.
            if (library->DocumentKind.compare(cKind3DLib, Qt::CaseInsensitive) == 0 && !PCB3DServer()) {
                withoutModule << QFileInfo(path).fileName();
                Progress_Analyze->setValue(Progress_Analyze->value() + 1);
                continue;
            }
            OpenDocument(*library);
            if (library->Document) {
                const QString& kind = library->DocumentKind;
                if (kind.compare(cKindSchLib, Qt::CaseInsensitive) == 0)
                    library->ComponentNames = SchComponentNames(path) + DerivedSymbolNames(path);
                else if (kind.compare(cKindPcbLib, Qt::CaseInsensitive) == 0)
                    library->ComponentNames = PcbFootprintNames(path);
                else if (kind.compare(cKind3DLib, Qt::CaseInsensitive) == 0)
                    library->ComponentNames = ModelNames(path);
            }
            Progress_Analyze->setValue(Progress_Analyze->value() + 1);
            Progress_Analyze->repaint();
        }
        if (!withoutModule.isEmpty())
            ShowError(AbsentModuleMessage(
                QStringLiteral("PCB3D"),
                QStringLiteral("Splitting %1").arg(withoutModule.join(QStringLiteral(", ")))));
    }
    FWorking = false;
    GoNext();
}

void TLibrarySplitForm::BuildReview() {
    FReview.clear();
    const InterfacePtr<IClient> client = Client();
    const auto extension = [&](const TLibraryData& Library) {
        // A KiCad symbol library splits into KiCad symbol libraries, whatever a new library of
        // the kind is called.
        const QString suffix = QFileInfo(Library.FileName).suffix();
        if (suffix.compare(QLatin1String("kicad_sym"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(".kicad_sym");
        // A KiCad footprint library is a folder: each footprint gets a folder of its own.
        if (suffix.compare(QLatin1String("kicad_mod"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("pretty"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(".pretty");
        return u'.' + (client ? client->GetDefaultExtensionForDocumentKind(Library.DocumentKind) : QString());
    };
    const auto target = [&](const TLibraryData& Library, const QString& Name) {
        QString clean;
        RemoveBadCharactersFromFileName(Name, clean);
        return WithSlash(Library.OutputFolder) + clean + extension(Library);
    };
    TStringList targets;
    targets.SetSorted(true);
    targets.SetDuplicates(dupIgnore);
    targets.SetCaseSensitive(false);
    if (Overwrite()) {
        // The first component that claims a path keeps its row; the others that land on it
        // are named on that row.
        std::map<QString, size_t, TCaseLess> claimed;
        for (auto entry = FLibraries.rbegin(); entry != FLibraries.rend(); ++entry) {
            const TLibraryData& library = *entry->second;
            for (const QString& name : library.ComponentNames) {
                const QString path = target(library, name);
                if (const auto found = claimed.find(path); found != claimed.end()) {
                    FReview[found->second].SameFileAs << name;
                    continue;
                }
                claimed[path] = FReview.size();
                FReview.push_back(
                    {library.FileName, name, QFileInfo(path).fileName(), library.OutputFolder, {}});
            }
        }
    } else {
        for (const auto& [path, library] : FLibraries) {
            GetAllFilePathsInDirectory(library->OutputFolder, targets);
            for (const QString& name : library->ComponentNames) {
                QString unique;
                GetNextUniqueFileName(target(*library, name), targets, unique);
                targets.Add(unique);
                FReview.push_back(
                    {library->FileName, name, QFileInfo(unique).fileName(), library->OutputFolder, {}});
            }
        }
    }
    Grid_Review->clear();
    for (const TComponentInformation& row : FReview) {
        auto* item = new QTreeWidgetItem(Grid_Review, QStringList{row.SourceLibrary, row.ComponentName,
                                                                  row.ComponentFileName, row.DestDirPath});
        item->setToolTip(0, row.SourceLibrary);
        item->setToolTip(3, row.DestDirPath);
        if (!row.SameFileAs.isEmpty()) {
            const QString why =
                QStringLiteral("Also written to this file: ") + row.SameFileAs.join(QStringLiteral(", "));
            for (int column = 0; column < 4; ++column) {
                item->setForeground(column, QColor(192, 0, 0));
                item->setToolTip(column, why);
            }
            item->setText(1, row.ComponentName + QStringLiteral(" (and ") +
                                 row.SameFileAs.join(QStringLiteral(", ")) + u')');
        }
    }
    if (Grid_Review->topLevelItemCount() > 0) Grid_Review->setCurrentItem(Grid_Review->topLevelItem(0));
}

bool TLibrarySplitForm::ConfirmSameFiles() {
    QStringList clashes;
    for (const TComponentInformation& row : FReview)
        if (!row.SameFileAs.isEmpty())
            clashes
                << QStringList(QStringList{row.ComponentName} + row.SameFileAs).join(QStringLiteral(", ")) +
                       QStringLiteral(" -> ") + row.DestDirPath + row.ComponentFileName;
    if (clashes.isEmpty()) return true;
    return ConfirmNoYes(
        QStringLiteral("These components are written to the same file, and only the last one "
                       "written is kept:\r\n\r\n") +
        clashes.join(QStringLiteral("\r\n")) +
        QStringLiteral("\r\n\r\nChoose \"Append Incrementing Number To File Names\" to keep them "
                       "all.\r\nDo you want to split the libraries as they are?"));
}

void TLibrarySplitForm::Execute() {
    if (CurrentPage() != eSheet_Output) {
        FWorking = false;
        UpdateButtons();
        return;
    }
    QStringList problems;
    {
        THourGlass busy;
        Label_OutputFile->clear();
        Progress_Output->setRange(0, int(FLibraries.size()));
        Progress_Output->setValue(0);
        const bool overwrite = Overwrite();
        for (const auto& [path, library] : FLibraries) {
            Label_OutputFile->setText(path);
            Label_OutputFile->repaint();
            OpenDocument(*library);
            const QString& kind = library->DocumentKind;
            // What the editor servers raise, or a library none of them holds, is named at the
            // end; the other libraries are split meanwhile.
            QString why;
            try {
                if (!library->Document) {
                    why = QStringLiteral("it cannot be opened");
                } else if (kind.compare(cKindSchLib, Qt::CaseInsensitive) == 0) {
                    InterfacePtr<ISch_Lib> schematic;
                    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
                    if (server && Supports(server->GetSchDocumentByPath(path), schematic))
                        schematic->SplitIntoComponentLibraries(library->OutputFolder, overwrite,
                                                               Check_RemoveParameter->isChecked(),
                                                               Check_RemoveModel->isChecked(), false);
                    else
                        why = QStringLiteral("the schematic editor holds no library of it");
                } else if (kind.compare(cKindPcbLib, Qt::CaseInsensitive) == 0) {
                    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
                    if (const InterfacePtr<IPCB_Library> pcb =
                            server ? server->GetPCBLibraryByPath(path) : nullptr)
                        pcb->SplitIntoComponentLibraries(library->OutputFolder, overwrite, false);
                    else
                        why = QStringLiteral("the PCB editor holds no library of it");
                } else if (kind.compare(cKind3DLib, Qt::CaseInsensitive) == 0) {
                    const InterfacePtr<IPCB3DServerInterface> server = PCB3DServer();
                    if (const InterfacePtr<IPCB3DLibrary> models =
                            server ? server->GetLibraryByPath(path) : nullptr)
                        models->SplitIntoComponentLibraries(library->OutputFolder, overwrite);
                    else
                        why = QStringLiteral("no PCB3D server holds a library of it");
                }
            } catch (const Exception& e) {
                why = e.Message();
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
            }
            if (!why.isEmpty()) problems << QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
            Progress_Output->setValue(Progress_Output->value() + 1);
            Progress_Output->repaint();
        }
    }
    if (!problems.isEmpty())
        ShowError(QStringLiteral("These libraries were not split:\r\n\r\n") +
                  problems.join(QStringLiteral("\r\n")));
    FWorking = false;
    GoNext();
}

void RunLibrarySplitter() {
    TLibrarySplitForm form;
    form.LoadOptions();
    if (form.exec() == mrOk) form.StoreOptions();
}

} // namespace atlasdesk
