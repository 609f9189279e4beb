/*
 * Answers the operations that board, FPGA, core, embedded and similar projects add to the common
 * project interface. The functions in hdl_project hold logic that several kinds share, and the
 * TVHDLProjectBody templates put the HDL part of it behind the FPGA and core interfaces. Each
 * adapter reaches its project through Model() and casts it to the class that has the operation.
 * Where that class may not match, the cast is checked, and the call falls back to stored project
 * options or a neutral answer. LongBool results leave as -1 for true and 0 for false.
 */
#include "atlasdesk/adapters/ProjectKindAdapters.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/CoreProject.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/FPGAProject.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/ToolchainInterfaces.h"

namespace atlasdesk {

namespace hdl_project {

QString TargetDeviceName(TProject& Project, const QString& ConfigurationName) {
    const TConfiguration* configuration = Project.FindConfigurationByName(ConfigurationName);
    // value(0) gives an empty string for an empty list instead of failing, so a configuration
    // without devices answers the same as a missing configuration.
    return configuration ? configuration->Devices.value(0) : QString();
}

namespace {

// A delimited entry: quoted, inner quotes doubled, when it holds a blank, a control
// character, the delimiter or the quote.
QString DelimitedEntry(const QString& Entry) {
    // The test for 32 and below covers the space and the control characters at once. An empty
    // entry has no characters to match and stays unquoted.
    const bool quote = std::any_of(Entry.begin(), Entry.end(),
                                   [](QChar c) { return c.unicode() <= 32 || c == u';' || c == u'"'; });
    if (!quote) return Entry;
    QString inner = Entry;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a "b" becomes "a ""b""".
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

// With output path C:/out, text cfg, symbol Main and VHDL, the entry is C:/out/cfg/main.VHD: the
// name is lowered, the folder parts and the extension keep their case.
QString GeneratedHDLFilenames(const QString& OutputPath, const QString& Text,
                              const QStringList& CodeSymbolNames, bool UseVHDL) {
    if (Text.isEmpty()) return QString();
    QString folder = OutputPath;
    // An empty output path gets no slash, so the result stays relative (cfg/main.VHD) and does not
    // turn into a path from the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    QStringList entries;
    for (const QString& name : CodeSymbolNames)
        entries << folder + Text + u'/' + name.toLower() + (UseVHDL ? u".VHD"_qs : u".V"_qs);
    return DelimitedList(entries);
}

// Duplicates go before quoting, so the comparison sees the plain entries. The first spelling and
// the order of first appearance are kept: A.v, a.V and "b c.v" give A.v;"b c.v".
QString DelimitedList(const QStringList& Entries) {
    QStringList unique;
    for (const QString& entry : Entries)
        if (!unique.contains(entry, Qt::CaseInsensitive)) unique << entry;
    QStringList delimited;
    for (const QString& entry : unique)
        delimited << DelimitedEntry(entry);
    return delimited.join(u';');
}

bool NeedsCompile(TProject& Project) {
    // The modified flag alone is not enough, because a document can still be unsaved after a
    // compile that already took its changes in. Its time must also be later than that compile.
    if (Project.ServerDocument && Project.ServerDocument->GetModified() &&
        Project.ModifiedTime > Project.LastCompileTime)
        return true;
    // The comparison is strict: a document dated exactly at the last compile counts as compiled.
    for (const TSourceDocument* document : Project.LogicalDocuments())
        if (document->DateModified > Project.LastCompileTime) return true;
    return false;
}

} // namespace hdl_project

// ---- the HDL kinds

template <class TImpl> TProject& TVHDLProjectBody<TImpl>::HDLProject() {
    // Model() sits in a base that depends on TImpl, so it needs this-> to be found. The downcast
    // is unchecked and relies on the concrete adapters being constructed from a TProject.
    return static_cast<TProject&>(this->Model());
}

template <class TImpl>
QString TVHDLProjectBody<TImpl>::DM_GetTargetDeviceName(const QString& ConfigurationName) {
    return hdl_project::TargetDeviceName(HDLProject(), ConfigurationName);
}

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GetVHDL87() {
    return HDLProject().VHDL87 ? -1 : 0;
}

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GetVerilog95() {
    return HDLProject().Verilog95 ? -1 : 0;
}

namespace {

// The kind's model: every project of an FPGA or core adapter is one of the HDL projects.
TAbstractVHDLProject* HDLKind(TProject& Project) {
    // Gives null for a project of another class. The callers below test for that and answer 0 or
    // an empty text.
    return dynamic_cast<TAbstractVHDLProject*>(&Project);
}

} // namespace

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GetRequiresHDLGeneration() {
    TAbstractVHDLProject* project = HDLKind(HDLProject());
    // The && binds tighter than the conditional, so the null test guards the call and the pair as
    // a whole chooses between -1 and 0.
    return project && project->RequiresHDLGeneration() ? -1 : 0;
}

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GenerateHDL(const QString& Name) {
    TAbstractVHDLProject* project = HDLKind(HDLProject());
    return project && project->GenerateHDL(Name) ? -1 : 0;
}

template <class TImpl> QString TVHDLProjectBody<TImpl>::DM_GetGeneratedHDLFilenames(const QString& Name) {
    TProject& model = HDLProject();
    TAbstractVHDLProject* project = HDLKind(model);
    // With no code symbols to list, this answers an empty text whatever Name is.
    if (!project) return hdl_project::GeneratedHDLFilenames(model.GetOutputPath(), Name, {}, true);
    QStringList files;
    // The project fills the list with plain paths; removing repeats and quoting are left to
    // DelimitedList.
    project->GetGeneratedHDLFilenames(Name, &files);
    return hdl_project::DelimitedList(files);
}

// The member templates are defined in this source file, so other sources can link to them only
// through these instantiations. A further HDL kind needs its own line here.
template class TVHDLProjectBody<IFPGAProjectImpl>;
template class TVHDLProjectBody<ICoreProjectImpl>;

// ---- board and free-documents projects

TBoardProjectAdapter::TBoardProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

// TProjectBody has no forward for this operation. The qualified name calls the harness adapter's
// body directly; an unqualified call would come back to this override without end.
InterfacePtr<IHarnessDefinitionList> TBoardProjectAdapter::DM_GetHarnessDefinitionList() {
    return THarnessProjectAdapter::DM_GetHarnessDefinitionList();
}

bool TBoardProjectAdapter::DM_NeedsCompile() {
    return hdl_project::NeedsCompile(static_cast<TProject&>(Model()));
}

// TInterfacedExtends is the base's injected class name, so its template arguments need not be
// repeated.
TFreeDocumentsProjectAdapter::TFreeDocumentsProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

InterfacePtr<IHarnessDefinitionList> TFreeDocumentsProjectAdapter::DM_GetHarnessDefinitionList() {
    return THarnessProjectAdapter::DM_GetHarnessDefinitionList();
}

// ---- FPGA and core projects

TFPGAProjectAdapter::TFPGAProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

InterfacePtr<IHarnessDefinitionList> TFPGAProjectAdapter::DM_GetHarnessDefinitionList() {
    return THarnessProjectAdapter::DM_GetHarnessDefinitionList();
}

QString TFPGAProjectAdapter::DM_GetTargetBoardName(const QString& ConfigurationName) {
    const TConfiguration* configuration =
        static_cast<TProject&>(Model()).FindConfigurationByName(ConfigurationName);
    return configuration ? configuration->GetTargetBoardName() : QString();
}

LongBool TFPGAProjectAdapter::DM_GetLiteConfiguration(const QString& AFileName) {
    // FillEmbeddedStack belongs to TFPGAProject, so the cast is checked here; a project of another
    // class answers 0 and nothing is filled.
    auto* project = dynamic_cast<TFPGAProject*>(&Model());
    return project && project->FillEmbeddedStack(AFileName) ? -1 : 0;
}

bool TFPGAProjectAdapter::DM_NeedsCompile() {
    return hdl_project::NeedsCompile(static_cast<TProject&>(Model()));
}

TCoreProjectAdapter::TCoreProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

InterfacePtr<IHarnessDefinitionList> TCoreProjectAdapter::DM_GetHarnessDefinitionList() {
    return THarnessProjectAdapter::DM_GetHarnessDefinitionList();
}

InterfacePtr<ISymbolGenerator> TCoreProjectAdapter::DM_CreateSymbolGenerator() {
    TProject& project = static_cast<TProject&>(Model());
    // A real core project makes its own generator. A plain project of this kind goes on to the
    // generic one, built from the project file name and the top document's path.
    if (auto* core = dynamic_cast<TCoreProject*>(&project)) return core->CreateSymbolGenerator();
    const TSourceDocument* top = project.TopLevelLogicalDocument;
    return top ? CreateProjectSymbolGenerator(project.GetProjectFileName(), top->FullPath()) : nullptr;
}

LongBool TCoreProjectAdapter::DM_GetIncludeModelsInArchive() {
    return static_cast<TProject&>(Model()).IncludeModelsInArchive ? -1 : 0;
}

// ---- embedded projects

namespace {
// The getters and setters below share these keys. With a changed spelling, names stored under the
// old key would no longer be found.
const QString cEmbeddedSection = QStringLiteral("EDE");
const QString cDeviceNameOption = QStringLiteral("DeviceName");
const QString cToolchainNameOption = QStringLiteral("ToolchainName");
} // namespace

TEmbeddedProjectAdapter::TEmbeddedProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

namespace {

// The embedded project behind the adapter; nil for a plain project of the embedded kind,
// which has no toolchain and answers from its stored options.
TEmbeddedProject* EmbeddedOf(TConnective& Model) {
    // Casting the address gives null on a mismatch, where casting the reference would throw.
    return dynamic_cast<TEmbeddedProject*>(&Model);
}

} // namespace

LongBool TEmbeddedProjectAdapter::DM_CompileASP() {
    TEmbeddedProject* project = EmbeddedOf(Model());
    // Same path as DM_CompileAspWithParameters, with an empty parameter text.
    return project && project->CompileAsp(QString()) ? -1 : 0;
}

void TEmbeddedProjectAdapter::DM_SetToolchain(const QString& AToolchainName) {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) project->SetToolchainName(AToolchainName);
}

LongBool TEmbeddedProjectAdapter::DM_CompileAspWithParameters(const QString& Parameters) {
    TEmbeddedProject* project = EmbeddedOf(Model());
    return project && project->CompileAsp(Parameters) ? -1 : 0;
}

// A plain project answers the stored name, which DM_SetToolchain does not write for it.
QString TEmbeddedProjectAdapter::DM_GetToolchain() {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) return project->GetToolchainName();
    return static_cast<TProject&>(Model()).OptionStorage().GetExternalParameterValue(
        cEmbeddedSection, cToolchainNameOption, QString());
}

void TEmbeddedProjectAdapter::DM_SetDeviceName(const QString& ADeviceName) {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) {
        project->SetDeviceName(ADeviceName);
        // Leaving here keeps the option below for plain projects; an embedded project records the
        // name through its own setter.
        return;
    }
    // Written under the same section and key that DM_GetDeviceName reads, so the two agree for a
    // plain project.
    static_cast<TProject&>(Model()).OptionStorage().ModifyExternalParameter(cEmbeddedSection,
                                                                            cDeviceNameOption, ADeviceName);
}

QString TEmbeddedProjectAdapter::DM_GetDeviceName() {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) return project->GetDeviceName();
    return static_cast<TProject&>(Model()).OptionStorage().GetExternalParameterValue(
        cEmbeddedSection, cDeviceNameOption, QString());
}

void TEmbeddedProjectAdapter::DM_InvalidateToolchain() {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) project->InvalidateToolchain();
}

InterfacePtr<IEmbeddedStack> TEmbeddedProjectAdapter::DM_GetEmbeddedStack() {
    TEmbeddedProject* project = EmbeddedOf(Model());
    return project ? project->GetEmbeddedStack() : nullptr;
}

void TEmbeddedProjectAdapter::DM_Abort() {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) project->Abort();
}

// An embedded project reports its own running state; a plain one has none and answers from the
// project's Compiling flag.
LongBool TEmbeddedProjectAdapter::DM_ISRunning() {
    if (TEmbeddedProject* project = EmbeddedOf(Model())) return project->IsRunning() ? -1 : 0;
    return static_cast<TProject&>(Model()).Compiling ? -1 : 0;
}

// ---- integrated library packages

TShelvaneProjectAdapter::TShelvaneProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

} // namespace atlasdesk
