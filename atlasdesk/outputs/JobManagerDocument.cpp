/*
 * Holds one output job as a group of outputs and media, loads and saves it as an ini file, and
 * works out which outputs a medium runs and in what order. Commands come in by process name, are
 * looked up in a table and reach the document with their parameters in one string; state queries
 * take the same way and return flags and a caption. The document owns the group, while the
 * selection keeps bare pointers into it, so the selection has to be told before an output or
 * medium leaves, and is cleared before the group is replaced. The project is looked up again
 * before work that depends on it, as it can change while the job is open. A file of another
 * version gives an empty job that cannot be saved over it.
 */
#include "atlasdesk/outputs/JobManagerDocument.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/JobManagerForm.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// These names, the group number and the keys below are part of the file format: LoadFromIni and
// SaveToIni share them, and a changed one would no longer find the values in existing job files.
const QString cOutputJobFileSection = QStringLiteral("OutputJobFile");
const QString cOutputJobCamSection = QStringLiteral("GlimmerixOutputs");
constexpr int32_t cOutputJobGroupNumber = 1;
// Entries 1 to 4 of the auto-open flags; entry 0 is never set.
const char* const cOutputJobCamKeys[] = {nullptr, "OpenODBOutput", "OpenGerberOutput", "OpenNCDrillOutput",
                                         "OpenIPCOutput"};

// One switch for all jobs of the process, read when CreateViews runs; a view that already exists
// is not affected.
bool gOutputJobViewsEnabled = true;

QString OutputJobBoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Whether the parameter was found is dropped here. A caller that has to tell a missing parameter
// from an empty one asks HasJobParameter.
QString JobParameter(const QString& Parameters, const char* Name) {
    QString value;
    GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
    return value;
}

bool HasJobParameter(const QString& Parameters, const char* Name) {
    QString value;
    return GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
}

// " 5 " gives 5; an empty text, "5x" or a number too large for 32 bits gives Default, so a caller
// picks a Default that its own range test turns away or treats as unset.
int32_t JobIntegerParameter(const QString& Parameters, const char* Name, int32_t Default) {
    bool ok = false;
    const int32_t value = JobParameter(Parameters, Name).trimmed().toInt(&ok);
    return ok ? value : Default;
}

bool IsJobObjectKind(const QString& Parameters, const char* Kind) {
    return IsJobText(JobParameter(Parameters, "ObjectKind"), Kind);
}

bool IsJobText(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// "out" becomes "out/" and "out/" stays as it is. An empty folder stays empty, because a slash
// alone would name the root of the file system.
QString JobFolderWithSlash(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

bool CanOpenTargetForWriting(const QString& Path) {
    // Opened without O_CREAT and O_TRUNC, so the test changes nothing on disk: a missing file
    // gives false and is not created, and an existing one keeps its contents.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool IsJobCategory(int32_t Category) {
    return std::find(std::begin(cJobCategories), std::end(cJobCategories), Category) !=
           std::end(cJobCategories);
}

// Gives the same words that NewJobMediumOfKind accepts, so a kind can go from a medium to a word
// and back. A null medium fails each cast and gives an empty name.
QString MediumKindName(const TOutputMedium* Medium) {
    if (dynamic_cast<const TOutputMedium_Printer*>(Medium)) return QStringLiteral("Printer");
    if (dynamic_cast<const TOutputMedium_PublishToPDF*>(Medium)) return QStringLiteral("PublishToPDF");
    if (dynamic_cast<const TOutputMedium_PublishToWeb*>(Medium)) return QStringLiteral("PublishToWeb");
    if (dynamic_cast<const TOutputMedium_GeneratedFiles*>(Medium)) return QStringLiteral("GeneratedFiles");
    return QString();
}

void SetOutputJobViewsEnabled(bool Enabled) {
    gOutputJobViewsEnabled = Enabled;
}

// ---- the plain selection

TOutputMedium* TJobManagerSelection::SelectedMedium() const {
    // While the row for adding media has the focus no medium counts as selected, although the
    // group still remembers its target.
    return AddRowFocused ? nullptr : Document.Group().TargetMedium();
}

void TJobManagerSelection::SelectMedium(TOutputMedium* Medium) {
    // Null stands for the row that adds media. The group's target is then left alone, and a target
    // that is already right is not set a second time.
    AddRowFocused = !Medium;
    if (Medium && Document.Group().GetTargetOutputMedium() != Medium->Name)
        Document.Group().SetTargetOutputMedium(Medium->Name);
}

void TJobManagerSelection::SelectOutputs(const std::vector<TOutputConfiguration*>& Outputs) {
    // The last output of the list takes the focus; an empty list clears selection and focus
    // together.
    Selected = Outputs;
    Focused = Outputs.empty() ? nullptr : Outputs.back();
}

void TJobManagerSelection::OutputAdded(TOutputConfiguration* Output) {
    SelectOutputs({Output});
}

void TJobManagerSelection::OutputRemoved(TOutputConfiguration* Output) {
    // Only the pointer is dropped; the output itself belongs to the group. If the focused output
    // goes, the focus becomes null even when others stay selected: with A, B and C selected and C
    // focused, removing C leaves A and B without a focus.
    Selected.erase(std::remove(Selected.begin(), Selected.end(), Output), Selected.end());
    if (Focused == Output) Focused = nullptr;
}

void TJobManagerSelection::MediumAdded(TOutputMedium* Medium, TOutputMedium*, bool Focus) {
    if (Focus) SelectMedium(Medium);
}

void TJobManagerSelection::MediumRemoved(TOutputMedium* Medium) {
    // A drop that follows must not be placed in front of a medium that is gone.
    if (DropRow == Medium) DropRow = nullptr;
    // The focus moves to the medium that takes the removed one's row, else the one above.
    TOutputGroup& group = Document.Group();
    // The target is kept by name; when it is another medium, removing this one does not move it.
    if (group.GetTargetOutputMedium() != Medium->Name) return;
    for (int32_t i = 0; i < group.MediumCount(); ++i)
        if (group.Medium(i) == Medium) {
            // The medium still has to be in the group here. With media A, B and C, removing B
            // makes C the target, and removing C makes B the target, since there is no row after
            // it. A lone medium has no neighbour, and the target name stays as it was.
            TOutputMedium* next = group.Medium(i + 1) ? group.Medium(i + 1) : group.Medium(i - 1);
            if (next) group.SetTargetOutputMedium(next->Name);
            return;
        }
}

// ---- processes

namespace {

using TJobRunEntry = void (IOutputJobProcessHandler::*)(const QString&);
using TJobStateEntry = void (IOutputJobProcessHandler::*)(const QString&, LongBool&, QString&, QString&,
                                                          LongBool&, LongBool&);

// Pairs a process name with the method that runs it and the method that answers its state.
struct TJobEntry {
    const char* Process;
    TJobRunEntry Run;
    TJobStateEntry State;
};

// A process without a row here is ignored by both Run and State, so a new command needs its entry
// with both methods.
constexpr TJobEntry cJobEntries[] = {
    {"GenerateReport", &IOutputJobProcessHandler::GenerateReport,
     &IOutputJobProcessHandler::GenerateReportState},
    {"ChangeObject", &IOutputJobProcessHandler::ChangeObject, &IOutputJobProcessHandler::ChangeObjectState},
    {"ClipboardAction", &IOutputJobProcessHandler::ClipboardAction,
     &IOutputJobProcessHandler::ClipboardActionState},
    {"DragDrop", &IOutputJobProcessHandler::DragDrop, &IOutputJobProcessHandler::DragDropState},
    {"DeleteObject", &IOutputJobProcessHandler::DeleteObject, &IOutputJobProcessHandler::DeleteObjectState},
    {"InsertObject", &IOutputJobProcessHandler::InsertObject, &IOutputJobProcessHandler::InsertObjectState},
    {"SetupPreferences", &IOutputJobProcessHandler::SetupPreferences,
     &IOutputJobProcessHandler::SetupPreferencesState},
    {"Print", &IOutputJobProcessHandler::Print, &IOutputJobProcessHandler::PrintState},
};

// Names match without regard to case; an unknown one gives null, which both callers treat as
// nothing to do.
const TJobEntry* JobEntryOf(const QString& Process) {
    for (const TJobEntry& entry : cJobEntries)
        if (Process.compare(QLatin1String(entry.Process), Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

} // namespace

void TOutputJobProcesses::Run(const QString& Process, TProcessCall& Call) {
    if (const TJobEntry* entry = JobEntryOf(Process))
        (FHandler->*entry->Run)(Call.Parameters().GetState_ToString());
}

void TOutputJobProcesses::State(const QString& Process, const QString& Parameters, TProcessState& State) {
    const TJobEntry* entry = JobEntryOf(Process);
    // The caller's state is left untouched for a process that is not in the table.
    if (!entry) return;
    // The handler methods work with LongBool and -1 for true, so the flags are converted on the
    // way in and back again below. A value the handler does not set therefore keeps what the
    // caller gave.
    LongBool enabled = State.Enabled ? -1 : 0, visible = State.Visible ? -1 : 0,
             checked = State.Checked ? -1 : 0;
    // A copy, since the handler may append its reason to the caption; the split below then fills
    // the caption and the reason separately.
    QString caption = State.Caption;
    (FHandler->*entry->State)(Parameters, enabled, State.ImageFile, caption, visible, checked);
    // The job's states give an entry's reason after its caption, as the menus read it.
    SplitCommandStateCaption(caption, State.Caption, State.Reason);
    State.Enabled = enabled != 0;
    State.Visible = visible != 0;
    State.Checked = checked != 0;
}

// ---- the document

TJobManagerDocument::TJobManagerDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                                         const QString& AKind)
    : TInterfacedExtends(AModule, AKind, AFileName)
    , FGroup(std::make_unique<TOutputGroup>(nullptr))
    , FSelection(std::make_unique<TJobManagerSelection>(*this))
    , FProcesses(static_cast<IOutputJobProcessHandlerImpl*>(this)) {
    FGroup->Name = QStringLiteral("Job Group");
    // OwnerProject reads FGroup and the file name, so it is called in the body, once the members
    // exist, and not in the initializer list.
    FGroup->Project = OwnerProject();
}

TJobManagerDocument::~TJobManagerDocument() {
    // The form goes first: it shows the group.
    FSelection.reset();
    // A job without a view has a null pointer here, and deleting that does nothing.
    delete FForm.data();
    FGroup.reset();
}

TJobManagerDocument* TJobManagerDocument::FromDocument(IServerDocument* Document) {
    InterfacePtr<IOutputJobProcessHandler> handler;
    // The cast below rests on the handler interface: only a document that offers it is asked for
    // its object. Null and other documents give null.
    if (!Document || !Supports(InterfacePtr<IInterface>(Document), handler)) return nullptr;
    return static_cast<TJobManagerDocument*>(handler->DocumentObject());
}

void TJobManagerDocument::SetSelection(std::unique_ptr<TJobManagerSelection> Selection) {
    // Null puts the plain selection back, so the other methods can use FSelection without testing
    // it. The new selection starts with its own contents; nothing is carried over from the old
    // one.
    FSelection = Selection ? std::move(Selection) : std::make_unique<TJobManagerSelection>(*this);
}

TJobManagerForm* TJobManagerDocument::Form() const {
    // Null for a job that has no view, so callers have to test it.
    return dynamic_cast<TJobManagerForm*>(FForm.data());
}

// Widgets need a QApplication; under a plain QCoreApplication, or with no application object, the
// cast gives null and the job goes on without a form.
void TJobManagerDocument::CreateViews() {
    // Jobs read without windows (scripts' converters, the fuzz target) have no view.
    if (!gOutputJobViewsEnabled || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* form = new TJobManagerForm(*this);
    FForm = form;
    IServerDocument* self = static_cast<IServerDocumentImpl*>(this);
    auto* view = new TServerDocumentEditorView(QStringLiteral("OutputJob"), self, form);
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IServerDocumentViewImpl*>(view)));
}

TProject* TJobManagerDocument::OwnerProject() const {
    TWorkspace* workspace = GetCurrentWorkspace();
    // Without a workspace there is nothing to search, so the project the group already has is
    // kept.
    if (!workspace) return FGroup ? FGroup->Project : nullptr;
    // The project that holds the job file comes first, whichever project is current. Only a job
    // outside any real project falls back on the current one.
    if (TSourceDocument* document = workspace->FindDocumentByPath(FFileName))
        if (document->Project() && !document->Project()->IsFreeDocumentsProject()) return document->Project();
    TProject* current = workspace->GetCurrentProject();
    // The free documents hold no design to run: the job then waits for a project.
    return current && !current->IsFreeDocumentsProject() ? current : nullptr;
}

TProject* TJobManagerDocument::AttachProject() {
    TProject* owner = OwnerProject();
    // A null owner does not clear the group's project: a job that was attached once keeps it while
    // only free documents are current. The result is null only if no project was ever found.
    if (owner) FGroup->Project = owner;
    return FGroup->Project;
}

// ---- the file

bool TJobManagerDocument::LoadFromIni(const TCustomIniFile& Ini) {
    const QString version = Ini.ReadString(cOutputJobFileSection, QStringLiteral("Version"), QString());
    // True here means an empty job that can be edited and saved; false makes LoadFromFile open the
    // job read-only. A file with no version but with a group counts as foreign, because saving
    // over it could lose that group.
    if (version.compare(QLatin1String(cOutputJobVersion), Qt::CaseInsensitive) != 0) {
        // A file without a version and without a group holds nothing to lose: an empty job.
        if (version.isEmpty() && !Ini.SectionExists(QStringLiteral("OutputGroup1"))) return true;
        return false;
    }
    // The project is set before the group is read, so that the outputs are read with it in place.
    AttachProject();
    // Reading adds to the group, so outputs left from before would stand next to those of the
    // file.
    FGroup->ClearOutputers();
    FGroup->ReadFromIni(cOutputJobGroupNumber, Ini);
    // Starts at 1 because entry 0 of the keys is null. A missing key reads as "False", and so does
    // any text other than "True" in whatever case.
    for (int32_t kind = 1; kind <= 4; ++kind)
        AutoOpenFlags[kind] = Ini.ReadString(cOutputJobCamSection, QLatin1String(cOutputJobCamKeys[kind]),
                                             QStringLiteral("False"))
                                  .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    ResetAutoOpenAfterGeneration =
        Ini.ReadString(cOutputJobCamSection, QStringLiteral("EnableReload"), QStringLiteral("False"))
            .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return true;
}

// Writes the version first and then the same sections and keys that LoadFromIni reads; a value
// added to one has to be added to the other, or it is lost on the next load.
void TJobManagerDocument::SaveToIni(TCustomIniFile& Ini) {
    Ini.WriteString(cOutputJobFileSection, QStringLiteral("Version"), QLatin1String(cOutputJobVersion));
    FGroup->WriteToIni(cOutputJobGroupNumber, Ini);
    for (int32_t kind = 1; kind <= 4; ++kind)
        Ini.WriteString(cOutputJobCamSection, QLatin1String(cOutputJobCamKeys[kind]),
                        OutputJobBoolText(AutoOpenFlags[kind]));
    Ini.WriteString(cOutputJobCamSection, QStringLiteral("EnableReload"),
                    OutputJobBoolText(ResetAutoOpenAfterGeneration));
}

void TJobManagerDocument::FillDefaultContent() {
    // Only fills a gap; a project the group already has is kept, unlike in AttachProject.
    if (!FGroup->Project) FGroup->Project = OwnerProject();
    TOutputManager& manager = GetOutputManager();
    for (const TOutputCategory category : {eOutputCategory_Documentation, eOutputCategory_Assembly,
                                           eOutputCategory_Fabrication, eOutputCategory_Report}) {
        std::vector<TPredefinedOutput*> outputs;
        manager.GetCategoryOutputs(category, outputs);
        for (const TPredefinedOutput* predefined : outputs) {
            // Keeps an output that the manager lists under a category other than its own from
            // being added there too.
            if (predefined->Category != category) continue;
            const QString name =
                predefined->Description.isEmpty() ? predefined->Name : predefined->Description;
            std::unique_ptr<TOutputConfiguration> output =
                CreateOutputConfiguration(FGroup.get(), name, predefined);
            // An output the project cannot supply is not added and is freed at the end of this
            // pass. Whether it is available can be asked only of a configuration, so one is built
            // for each predefined output first.
            if (!output->IsUnavailable()) FGroup->AddOutputConfiguration(std::move(output));
        }
    }
    // Each medium starts with one output enabled, the first in group order that suits it; one
    // output can be the first for several media. This has to follow the loop above, which fills
    // the group.
    for (int32_t m = 0; m < FGroup->MediumCount(); ++m) {
        const TOutputMedium* medium = FGroup->Medium(m);
        for (int32_t i = 0; i < FGroup->OutputerCount(); ++i)
            if (FGroup->Outputer(i)->SuitsMedium(medium)) {
                FGroup->Outputer(i)->EnableIn(medium->Name);
                break;
            }
    }
}

LongBool TJobManagerDocument::LoadFromFile() {
    SetModified(0);
    FForeignVersion.clear();
    FReadOnlyPath.clear();
    // This and the selection below point at outputs of the group that is replaced further down, so
    // they are cleared while that group still exists.
    ModifiedOutput = nullptr;
    FSelection->Selected.clear();
    FSelection->Focused = nullptr;
    std::fill(std::begin(AutoOpenFlags), std::end(AutoOpenFlags), false);
    ResetAutoOpenAfterGeneration = false;
    // A whole new group and not just a cleared one, so neither media nor other settings of the
    // earlier load stay behind.
    auto fresh = std::make_unique<TOutputGroup>(OwnerProject());
    fresh->Name = QStringLiteral("Job Group");
    FGroup = std::move(fresh);
    // No file means a new job, which starts with the outputs its project can run.
    if (!QFileInfo::exists(FFileName)) {
        FillDefaultContent();
    } else {
        const TMemIniFile ini(FFileName);
        if (!LoadFromIni(ini)) {
            const QString version =
                ini.ReadString(cOutputJobFileSection, QStringLiteral("Version"), QString());
            // A file with a group but no version line has nothing to quote, so the message shows
            // "(none)".
            FForeignVersion = version.isEmpty() ? QStringLiteral("(none)") : version;
            FReadOnlyPath = FFileName;
            ShowInfo(
                QStringLiteral("The output job %1 has the file version %2, which this program does not "
                               "read (it reads version %3). The job opens read-only and empty; "
                               "use Save As to write a job to another file.")
                    .arg(QFileInfo(FFileName).fileName(), FForeignVersion, QLatin1String(cOutputJobVersion)));
        }
    }
    // Comes last so that the rows are built from the final group, whether it was read, filled with
    // defaults or left empty. The load also reports success for a job of another version, which
    // then opens read-only.
    FSelection->Rebuild();
    return -1;
}

LongBool TJobManagerDocument::SaveToFile(const QString&) {
    if (IsReadOnly()) {
        // Writing the empty job over a file of another version would lose its outputs.
        ShowError(QStringLiteral("The output job %1 has the file version %2 and is read-only: it was not "
                                 "saved. Use Save As to write the job to another file.")
                      .arg(QFileInfo(FFileName).fileName(), FForeignVersion));
        return 0;
    }
    SetModified(0);
    // Starts from the file on disk, so entries that SaveToIni neither writes nor clears are
    // carried over into the new text.
    TMemIniFile ini(FFileName);
    SaveToIni(ini);
    TStringList lines;
    ini.GetStrings(lines);
    WriteDocumentFile(lines.Text().toUtf8());
    return -1;
}

// ---- runnable outputs

bool TJobManagerDocument::IsRunnable(const TOutputConfiguration& Output, const QString& Medium) const {
    // The predefined output is tested first because the category is read through it. An output in
    // another category can be in the group and enabled for the medium, and is still not run.
    return Output.PredefinedOutput && IsJobCategory(Output.PredefinedOutput->Category) &&
           !Output.IsUnavailable() && Output.IsEnabledIn(Medium);
}

std::vector<TOutputConfiguration*> TJobManagerDocument::MediumOutputs(const QString& Medium) const {
    std::vector<TOutputConfiguration*> outputs;
    for (int32_t i = 0; i < FGroup->OutputerCount(); ++i)
        if (IsRunnable(*FGroup->Outputer(i), Medium)) outputs.push_back(FGroup->Outputer(i));
    // The sort is stable, so outputs with equal positions keep their order in the group, and
    // repeated calls on an unchanged job give the same order.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [&Medium](TOutputConfiguration* A, TOutputConfiguration* B) {
                         return A->GetMediumPosition(Medium) < B->GetMediumPosition(Medium);
                     });
    return outputs;
}

std::vector<TOutputConfiguration*> TJobManagerDocument::RunnableOutputs() const {
    const TOutputMedium* medium = FSelection->SelectedMedium();
    // With the row for adding media focused there is no medium, hence nothing to run.
    return medium ? MediumOutputs(medium->Name) : std::vector<TOutputConfiguration*>{};
}

std::vector<TOutputConfiguration*> TJobManagerDocument::SelectedRunnableOutputs() const {
    std::vector<TOutputConfiguration*> outputs;
    // Unlike in RunnableOutputs, an output does not have to be enabled in the medium here, nor
    // belong to a job category: what the user selected counts, as long as it is available.
    for (TOutputConfiguration* output : FSelection->SelectedOutputs())
        if (!output->IsUnavailable()) outputs.push_back(output);
    const TOutputMedium* medium = FSelection->SelectedMedium();
    const QString name = medium ? medium->Name : QString();
    std::stable_sort(outputs.begin(), outputs.end(),
                     [&name](TOutputConfiguration* A, TOutputConfiguration* B) {
                         return A->GetMediumPosition(name) < B->GetMediumPosition(name);
                     });
    return outputs;
}

bool TJobManagerDocument::SelectedFitMedium(const TOutputMedium* Medium) const {
    const std::vector<TOutputConfiguration*> selected = FSelection->SelectedOutputs();
    // all_of is true for an empty range, so without this test an empty selection would fit every
    // medium.
    return !selected.empty() &&
           std::all_of(selected.begin(), selected.end(),
                       [Medium](TOutputConfiguration* O) { return O->SuitsMedium(Medium); });
}

bool TJobManagerDocument::SelectedFitKind(const QString& Kind) const {
    // Asks by the word for a kind instead of by a medium, for a drop that would create a medium
    // not yet in the job.
    const std::vector<TOutputConfiguration*> selected = FSelection->SelectedOutputs();
    return !selected.empty() &&
           std::all_of(selected.begin(), selected.end(),
                       [&Kind](TOutputConfiguration* O) { return O->SuitsMediumType(Kind); });
}

TOutputMedium* TJobManagerDocument::FirstMediumOfKind(const QString& Kind) const {
    // The first in group order wins if the job has several media of the kind.
    for (int32_t i = 0; i < FGroup->MediumCount(); ++i)
        if (MediumKindName(FGroup->Medium(i)).compare(Kind, Qt::CaseInsensitive) == 0)
            return FGroup->Medium(i);
    return nullptr;
}

TOutputMedium* TJobManagerDocument::MediumNamedAnyCase(const QString& Name) const {
    // Ignores case, unlike FindOutput below; of two names that differ only in case, the first in
    // the group is returned.
    for (int32_t i = 0; i < FGroup->MediumCount(); ++i)
        if (FGroup->Medium(i)->Name.compare(Name, Qt::CaseInsensitive) == 0) return FGroup->Medium(i);
    return nullptr;
}

TOutputConfiguration* TJobManagerDocument::FindOutput(const QString& Name) const {
    for (int32_t i = 0; i < FGroup->OutputerCount(); ++i)
        if (FGroup->Outputer(i)->Name == Name) return FGroup->Outputer(i);
    return nullptr;
}

// With "Gerber" and "Copy of Gerber" in the job, "Gerber" comes back as "Copy of Copy of Gerber".
// The name grows with each pass, so the loop ends once it has gone past the names in use. A free
// name comes back unchanged.
QString TJobManagerDocument::UniqueOutputName(QString Name) const {
    while (FindOutput(Name))
        Name.prepend(QStringLiteral("Copy of "));
    return Name;
}

// Outputs refer to a medium by its name, so two media sharing one would also share the outputs
// enabled in them.
QString TJobManagerDocument::UniqueMediumName(QString Name) const {
    while (FGroup->FindMedium(Name))
        Name.prepend(QStringLiteral("Copy of "));
    return Name;
}

// ---- the script interface

InterfacePtr<IOutputer> TJobManagerDocument::GetState_Outputer(int32_t AIndex) {
    // A script can ask while another project has become current, so the group is given its owner
    // before an output is handed out.
    AttachProject();
    TOutputConfiguration* output = FGroup->Outputer(AIndex);
    return output ? ModelObjectInterface<IOutputer>(output) : nullptr;
}

int32_t TJobManagerDocument::GetState_OutputerCount() {
    return FGroup->OutputerCount();
}

InterfacePtr<IOutputMedium> TJobManagerDocument::GetState_OutputMedium(int32_t AIndex) {
    TOutputMedium* medium = FGroup->Medium(AIndex);
    return medium ? ModelObjectInterface<IOutputMedium>(medium) : nullptr;
}

int32_t TJobManagerDocument::GetState_OutputMediumCount() {
    return FGroup->MediumCount();
}

InterfacePtr<IOutputer>
TJobManagerDocument::GetState_MediumOutputer(const InterfacePtr<IOutputMedium>& AOutputMedium, int32_t i) {
    if (!AOutputMedium) return nullptr;
    AttachProject();
    // The index counts the runnable outputs of the medium in their running order, not the outputs
    // of the group. The list is built anew on each call, so an index is good only until an output
    // is enabled, moved or removed.
    const std::vector<TOutputConfiguration*> outputs = MediumOutputs(AOutputMedium->GetState_Name());
    return i >= 0 && i < int32_t(outputs.size()) ? ModelObjectInterface<IOutputer>(outputs[size_t(i)])
                                                 : nullptr;
}

// Never answers 0: no medium, a medium whose name the job does not know and a medium without
// runnable outputs all give -1.
int32_t TJobManagerDocument::GetState_MediumOutputersCount(const InterfacePtr<IOutputMedium>& AOutputMedium) {
    if (!AOutputMedium) return -1;
    const QString name = AOutputMedium->GetState_Name();
    if (!FGroup->FindMedium(name)) return -1;
    AttachProject();
    const int32_t count = int32_t(MediumOutputs(name).size());
    return count > 0 ? count : -1;
}

InterfacePtr<IOutputer> TJobManagerDocument::CreateOutputer(const QString& AOutputCategoryName,
                                                            const QString& APredefinedOutputName,
                                                            const QString& AOutputerName) {
    int32_t category = -1;
    // The loop stops at the first category whose name matches without regard to case. An unknown
    // category or predefined output gives null before the job is changed.
    for (int32_t c = 0; c < cOutputCategoryCount && category < 0; ++c)
        if (OutputCategoryName(c).compare(AOutputCategoryName, Qt::CaseInsensitive) == 0) category = c;
    if (category < 0) return nullptr;
    std::vector<TPredefinedOutput*> outputs;
    GetOutputManager().GetCategoryOutputs(category, outputs);
    const auto found = std::find_if(outputs.begin(), outputs.end(), [&](const TPredefinedOutput* O) {
        return O->Name.compare(APredefinedOutputName, Qt::CaseInsensitive) == 0;
    });
    if (found == outputs.end()) return nullptr;
    AttachProject();
    std::unique_ptr<TOutputConfiguration> output =
        CreateOutputConfiguration(FGroup.get(), AOutputerName, *found);
    // Taken before the move, which leaves the unique pointer empty; the output stays at the same
    // address once the group owns it.
    TOutputConfiguration* added = output.get();
    AddOutputToJob(std::move(output));
    MarkModified();
    return ModelObjectInterface<IOutputer>(added);
}

bool TJobManagerDocument::BeginModifyOutputer(const InterfacePtr<IOutputer>& AOutputer) {
    if (!AOutputer) return false;
    // The output is found by the address of the object behind the interface, since two interface
    // pointers to one output need not be equal. An output that is not in this job is refused.
    void* address = AOutputer->DM_ObjectAdress();
    TOutputConfiguration* output = nullptr;
    for (int32_t i = 0, n = GetState_OutputerCount(); i < n && !output; ++i) {
        const InterfacePtr<IOutputer> candidate = GetState_Outputer(i);
        if (candidate && candidate->DM_ObjectAdress() == address) output = FGroup->Outputer(i);
    }
    if (!output) return false;
    int32_t kind = 0;
    // On success the run stays open until EndModifyOutputer ends it, so a script has to call the
    // two as a pair. On failure ModifiedOutput is not set and there is nothing to end.
    if (!BeginOutputRun(output, false, kind)) return false;
    MarkModified();
    if (output->PredefinedOutput && output->PredefinedOutput->RequiresCompile)
        if (TProject* project = FGroup->Project) {
            TSourceDocument* document =
                kind == 1 ? project->FindDocumentByPath(output->DocumentPath) : nullptr;
            if (document)
                project->StartCompile(1, document);
            else
                project->StartCompile(3, nullptr);
        }
    ModifiedOutput = output;
    return true;
}

void TJobManagerDocument::EndModifyOutputer() {
    // Does nothing when no output has been opened, or when DeleteObject removed the opened one in
    // the meantime.
    if (!ModifiedOutput) return;
    // The parameters are read back while the run is still open; EndOutputRun comes after that.
    if (ModifiedOutput->Generator) ModifiedOutput->ReadGeneratorParameters();
    EndOutputRun(ModifiedOutput, false);
}

bool TJobManagerDocument::GetState_IsReleaseManaged() {
    return FGroup->IsReleaseManaged();
}

void TJobManagerDocument::SetState_IncludedInRelease(bool AValue) {
    // Setting the value it already has does not mark the job as modified.
    if (FGroup->IncludedInRelease == AValue) return;
    FGroup->IncludedInRelease = AValue;
    MarkModified();
}

bool TJobManagerDocument::GetState_IncludedInRelease() {
    return FGroup->IncludedInRelease;
}

// ---- preferences and notifications

void TJobManagerDocument::DocumentOptions(const QString&) {
    ShowInfo(QStringLiteral("DocumentOptions"));
}

void TJobManagerDocument::DocumentOptionsState(const QString&, LongBool&, QString&, QString&, LongBool&,
                                               LongBool&) {}

void TJobManagerDocument::SetupPreferencesState(const QString&, LongBool& Enabled, QString&, QString&,
                                                LongBool&, LongBool&) {
    // Only ever disables; for a job that can be edited the caller's value stands.
    if (IsReadOnly()) Enabled = 0;
}

void TJobManagerDocument::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IDocumentNotification> notification;
    // The document is not compared with this job: activating another document can change the
    // current project, which OwnerProject falls back on.
    if (!Supports(ANotification, notification) || !notification->GetServerDocument()) return;
    switch (notification->GetCode()) {
    case cDocumentActivating:
    case cDocumentNameChanging:
        AttachProject();
        FSelection->Refresh();
        break;
    case cDocumentProjectChanged:
        // A change of project calls for Rebuild, the same call that ends a load, where activation
        // and renaming make do with Refresh. In both cases the project is attached first, so that
        // the selection works with the new one.
        AttachProject();
        FSelection->Rebuild();
        break;
    default:
        break;
    }
}

} // namespace atlasdesk
