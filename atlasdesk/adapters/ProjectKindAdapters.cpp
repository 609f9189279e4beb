#include "atlasdesk/adapters/ProjectKindAdapters.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

namespace hdl_project {

QString TargetDeviceName(TProject& Project, const QString& ConfigurationName) {
    const TConfiguration* configuration = Project.FindConfigurationByName(ConfigurationName);
    return configuration ? configuration->Devices.value(0) : QString();
}

namespace {

// A delimited entry: quoted, inner quotes doubled, when it holds a blank, a control
// character, the delimiter or the quote.
QString DelimitedEntry(const QString& Entry) {
    const bool quote = std::any_of(Entry.begin(), Entry.end(),
                                   [](QChar c) { return c.unicode() <= 32 || c == u';' || c == u'"'; });
    if (!quote) return Entry;
    QString inner = Entry;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

QString GeneratedHDLFilenames(const QString& OutputPath, const QString& Text,
                              const QStringList& CodeSymbolNames, bool UseVHDL) {
    if (Text.isEmpty()) return QString();
    QString folder = OutputPath;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    QStringList entries;
    for (const QString& name : CodeSymbolNames) {
        const QString file = folder + Text + u'/' + name.toLower() + (UseVHDL ? u".VHD"_qs : u".V"_qs);
        // A list that ignores duplicates without regard to case.
        if (!entries.contains(file, Qt::CaseInsensitive)) entries << file;
    }
    QStringList delimited;
    for (const QString& entry : entries)
        delimited << DelimitedEntry(entry);
    return delimited.join(u';');
}

bool NeedsCompile(TProject& Project) {
    if (Project.ServerDocument && Project.ServerDocument->GetModified() &&
        Project.ModifiedTime > Project.LastCompileTime)
        return true;
    for (const TSourceDocument* document : Project.LogicalDocuments())
        if (document->DateModified > Project.LastCompileTime) return true;
    return false;
}

} // namespace hdl_project

// ---- the HDL kinds

template <class TImpl> TProject& TVHDLProjectBody<TImpl>::HDLProject() {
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

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GetRequiresHDLGeneration() {
    HDLProject();
    return 0;
}

template <class TImpl> LongBool TVHDLProjectBody<TImpl>::DM_GenerateHDL(const QString&) {
    HDLProject();
    return 0;
}

template <class TImpl> QString TVHDLProjectBody<TImpl>::DM_GetGeneratedHDLFilenames(const QString& Text) {
    TProject& project = HDLProject();
    return hdl_project::GeneratedHDLFilenames(project.GetOutputPath(), Text, {}, true);
}

template class TVHDLProjectBody<IFPGAProjectImpl>;
template class TVHDLProjectBody<ICoreProjectImpl>;

// ---- board and free-documents projects

TBoardProjectAdapter::TBoardProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

InterfacePtr<IHarnessDefinitionList> TBoardProjectAdapter::DM_GetHarnessDefinitionList() {
    return THarnessProjectAdapter::DM_GetHarnessDefinitionList();
}

bool TBoardProjectAdapter::DM_NeedsCompile() {
    return hdl_project::NeedsCompile(static_cast<TProject&>(Model()));
}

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

QString TFPGAProjectAdapter::DM_GetTargetBoardName(const QString&) {
    Model();
    return QString();
}

LongBool TFPGAProjectAdapter::DM_GetLiteConfiguration(const QString&) {
    Model();
    return 0;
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
    const TProject& project = static_cast<TProject&>(Model());
    const TSourceDocument* top = project.TopLevelLogicalDocument;
    return top ? CreateProjectSymbolGenerator(project.GetProjectFileName(), top->FullPath()) : nullptr;
}

LongBool TCoreProjectAdapter::DM_GetIncludeModelsInArchive() {
    return static_cast<TProject&>(Model()).IncludeModelsInArchive ? -1 : 0;
}

// ---- integrated library packages

TShelvaneProjectAdapter::TShelvaneProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

} // namespace atlasdesk
