#include "atlasdesk/outputs/OutputManager.h"

#include "atlasdesk/outputs/HdlNetlistOutput.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Outputs.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const char* const cCategoryNames[cOutputCategoryCount] = {
    "Netlist", "Simulator", "Documentation", "Assembly", "Fabrication", "Report", "Other"};

struct TCapabilityKey {
    const char* Key;
    TOutputCapability Bit;
};
constexpr TCapabilityKey cCapabilityKeys[] = {
    {"CanGenerateNetlist", eOutputCanGenerateNetlist},
    {"CanRun", eOutputCanRun},
    {"CanGenerateReport", eOutputCanGenerateReport},
    {"CanGenerateOutputFiles", eOutputCanGenerateOutputFiles},
    {"CanGenerateMetaPages", eOutputCanGenerateMetaPages},
    {"CanPreferencesForm", eOutputCanPreferencesForm},
    {"CanPropertiesForm", eOutputCanPropertiesForm},
    {"CanPackageDesigns", eOutputCanPackageDesigns},
    {"CanGenerateWebPages", eOutputCanGenerateWebPages},
};

constexpr int32_t cMaxOutputSections = 255;
const QString cGeneratorSection = QStringLiteral("OutputGenerator");

bool SameText(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

TBomGeneratorFactory& BomFactory() {
    static TBomGeneratorFactory factory;
    return factory;
}

TBomGeneratorFactory& BomPrintFactory() {
    static TBomGeneratorFactory factory;
    return factory;
}

std::unique_ptr<TOutputManager>& OwnManager() {
    static std::unique_ptr<TOutputManager> manager;
    return manager;
}

TOutputManager* gManager = nullptr;

// The library file named by "Module", below the definition's folder; empty (and logged)
// for a name that leaves it, so a definition file cannot load a library from elsewhere.
QString LibraryBelow(const QString& Folder, QString Module) {
    Module.replace(u'\\', u'/');
    const QString folder = QDir::cleanPath(Folder);
    const QString path = QDir::cleanPath(folder + u'/' + Module);
    if (QDir::isAbsolutePath(Module) || Module.contains(u':') || !path.startsWith(folder + u'/')) {
        qWarning().noquote() << QStringLiteral("The output definition in \"%1\" names the generator library "
                                               "\"%2\" outside its folder; it is not loaded")
                                    .arg(Folder, Module);
        return QString();
    }
    return path;
}

} // namespace

QString OutputCategoryName(int32_t Category) {
    return Category >= 0 && Category < cOutputCategoryCount ? QLatin1String(cCategoryNames[Category])
                                                            : QString();
}

TOutputCategory StrToOutputCategory(const QString& Text) {
    for (int32_t i = 0; i < cOutputCategoryCount; ++i)
        if (SameText(Text, cCategoryNames[i])) return TOutputCategory(i);
    return eOutputCategory_Other;
}

QString TPredefinedOutput::DocumentKind() const {
    return Module ? Module->DocumentKind : QString();
}

QString TPredefinedOutput::DefaultFolderName() const {
    return Module ? Module->DefaultFolderName : QString();
}

QString TPredefinedOutput::ModuleName() const {
    return Module ? Module->Name : QString();
}

bool TPredefinedOutput::HasCapability(int32_t Bit) const {
    return Module && Module->HasCapability(Bit);
}

bool TPredefinedOutput::IsSchematicPrint() const {
    return Category == eOutputCategory_Documentation && SameText(Name, "Schematic Print");
}

TBomGeneratorFactory SetBomGeneratorFactory(TBomGeneratorFactory Factory) {
    return std::exchange(BomFactory(), std::move(Factory));
}

TBomGeneratorFactory SetBomPrintGeneratorFactory(TBomGeneratorFactory Factory) {
    return std::exchange(BomPrintFactory(), std::move(Factory));
}

// ---- modules

TOutputModule::~TOutputModule() {
    if (FLibrary) FreeLibrary(FLibrary);
}

bool TOutputModule::HasCapability(int32_t Bit) const {
    return Bit >= 0 && Bit <= 15 && (Capabilities & (1u << Bit)) != 0;
}

int32_t TOutputModule::ImageIndex() const {
    const bool singleReport = FOutputs.size() == 1 && FOutputs[0]->Category == eOutputCategory_Report;
    if (HasCapability(eOutputCanGenerateNetlist) || HasCapability(eOutputCanGenerateReport) || singleReport)
        return 60;
    if (HasCapability(eOutputCanGenerateMetaPages)) return 49;
    return ImageIndexForDocumentKind(DocumentKind);
}

TPredefinedOutput& TOutputModule::AddOutput() {
    FOutputs.push_back(std::make_unique<TPredefinedOutput>());
    FOutputs.back()->Module = this;
    return *FOutputs.back();
}

void TOutputModule::LoadFromFile(const TCustomIniFile& Ini, const QString& Folder,
                                 const QString& TemplatesFolder) {
    const auto read = [&Ini](const QString& Section, const char* Key) {
        return Ini.ReadString(Section, QLatin1String(Key), QString());
    };
    Name = read(cGeneratorSection, "Name");
    const QString module = read(cGeneratorSection, "Module");
    Description = read(cGeneratorSection, "Description");
    DocumentKind = read(cGeneratorSection, "DocumentKind");
    DefaultFolderName = read(cGeneratorSection, "DefaultFolderName");
    ModulePath = module.isEmpty() ? QString() : LibraryBelow(Folder, module);
    // A refused library leaves the module without a generator, never with the built-in one.
    FModuleRefused = !module.isEmpty() && ModulePath.isEmpty();
    for (const TCapabilityKey& c : cCapabilityKeys)
        if (SameText(read(cGeneratorSection, c.Key), "True")) Capabilities |= uint16_t(1u << c.Bit);

    for (int32_t n = 1; n <= cMaxOutputSections; ++n) {
        const QString section = QStringLiteral("Output") + QString::number(n);
        const QString name = read(section, "Name");
        if (name.isEmpty()) break;
        TPredefinedOutput& output = AddOutput();
        output.Name = name;
        output.SortOrder = read(section, "SortOrder");
        output.GroupOrder = read(section, "GroupOrder");
        output.VisibleOrder = read(section, "VisibleOrder");
        output.TemplateFile = read(section, "TemplateFile");
        output.Caption = read(section, "Caption");
        output.Description = read(section, "Description");
        output.ProcessForRun = read(section, "ProcessForRun");
        output.ProcessForStepOver = read(section, "ProcessForStepOver");
        output.ProcessForStepInto = read(section, "ProcessForStepInto");
        output.Category = StrToOutputCategory(read(section, "Category"));
        output.SharedConfiguration = read(section, "SharedConfiguration");
        output.RequiresCompile =
            HasCapability(eOutputCanGenerateReport) || HasCapability(eOutputCanGenerateNetlist) ||
            output.Category == eOutputCategory_Netlist || output.Category == eOutputCategory_Simulator ||
            output.Category == eOutputCategory_Report;
        const QString requiresCompile = read(section, "RequiresCompile");
        if (SameText(requiresCompile, "True")) output.RequiresCompile = true;
        if (SameText(requiresCompile, "False")) output.RequiresCompile = false;
        if (!output.TemplateFile.isEmpty()) {
            const QString stored = QString(output.TemplateFile).replace(u'\\', u'/');
            const QString path = QDir::isAbsolutePath(stored) ? stored : Folder + u'/' + stored;
            if (!QFileInfo::exists(path)) {
                const QString inTemplates = TemplatesFolder + QFileInfo(stored).fileName();
                if (QFileInfo::exists(inTemplates)) output.TemplateFile = inTemplates;
            }
        }
    }
}

InterfacePtr<IOutputGenerator> TOutputModule::GetOutputGenerator(TOutputConfiguration* Configuration) {
    const THourGlass busy;
    if (ModulePath.isEmpty()) {
        // The sheets' HDL netlists are the workspace's own writers'.
        if (!FModuleRefused && SameText(Name, "HDL Netlist"))
            return InterfacePtr<IOutputGenerator>(new THdlNetlistGenerator);
        if (FModuleRefused || !SameText(Name, "BOM")) return nullptr;
        // The printed bill of materials is also the published PDF's ("BOM_PartType").
        const bool print = Configuration && Configuration->PredefinedOutput &&
                           (SameText(Configuration->PredefinedOutput->Name, "BOM Print") ||
                            SameText(Configuration->PredefinedOutput->Name, "BOM_PartType"));
        const TBomGeneratorFactory& factory = print ? BomPrintFactory() : BomFactory();
        return factory ? factory(Configuration) : nullptr;
    }
    if (!FLibrary) FLibrary = LoadLibrary(ModulePath);
    if (!FLibrary) return nullptr;
    const auto proc =
        reinterpret_cast<TGetOutputGeneratorProc>(GetProcAddress(FLibrary, "GetOutputGenerator"));
    if (!proc) return nullptr;
    IOutputGenerator* generator = nullptr;
    const HRESULT result = proc(&generator);
    InterfacePtr<IOutputGenerator> held = InterfacePtr<IOutputGenerator>::Adopt(generator);
    if (Failed(result))
        throw Exception(QStringLiteral("The output generator \"%1\" could not be made (0x%2)")
                            .arg(Name)
                            .arg(uint32_t(result), 8, 16, QLatin1Char('0')));
    return held;
}

// ---- the manager

TOutputManager::TOutputManager() = default;

TOutputManager::~TOutputManager() = default;

void TOutputManager::LoadOutputDefinitions(const QString& Folder) {
    const QDir folder(Folder);
    for (const QFileInfo& entry : folder.entryInfoList({QStringLiteral("*.OUT")}, QDir::Files, QDir::NoSort))
        LoadDefinitionFile(entry.absoluteFilePath());
}

void TOutputManager::LoadDefinitionFile(const QString& Path) {
    const TMemIniFile ini(Path);
    if (!ini.SectionExists(cGeneratorSection)) return;
    QString kinds = ini.ReadString(cGeneratorSection, QStringLiteral("DocumentKinds"), QString());
    if (kinds.isEmpty()) kinds = ini.ReadString(cGeneratorSection, QStringLiteral("DocumentKind"), QString());
    TStringList items;
    items.SetCommaText(kinds);
    const QString folder = QFileInfo(Path).absolutePath();
    const QString templates = SpecialFolder_VarnoxDraftmere() + QStringLiteral("Templates/");
    for (int i = 0; i < items.Count(); ++i) {
        auto module = std::make_unique<TOutputModule>();
        module->LoadFromFile(ini, folder, templates);
        module->DocumentKind = items[i];
        AddModule(std::move(module));
    }
}

TOutputModule& TOutputManager::AddModule(std::unique_ptr<TOutputModule> Module) {
    TOutputModule& module = *Module;
    FModules.Add(module.Name, std::move(Module));
    for (const auto& output : module.Outputs()) {
        FCategoryOutputs[output->Category].Add(output->Name, output.get());
        FAllOutputs.push_back(output.get());
    }
    return module;
}

TOutputModule* TOutputManager::FindOutputModule(const QString& Name) const {
    if (Name.isEmpty()) return nullptr;
    const auto* found = FModules.Find(Name);
    return found ? found->get() : nullptr;
}

TOutputModule* TOutputManager::GetOutputModule(int32_t Index) const {
    return Index >= 0 && Index < FModules.Count() ? FModules.Entry(Index).Value.get() : nullptr;
}

InterfacePtr<IOutputGenerator> TOutputManager::GetOutputGenerator(const QString& ModuleName,
                                                                  TOutputConfiguration* Configuration) {
    TOutputModule* module = FindOutputModule(ModuleName);
    return module ? module->GetOutputGenerator(Configuration) : nullptr;
}

TPredefinedOutput* TOutputManager::FindOutputForDocumentKind(const QString& Kind) const {
    for (TPredefinedOutput* output : FAllOutputs)
        if (output->DocumentKind().compare(Kind, Qt::CaseInsensitive) == 0 &&
            output->HasCapability(eOutputCanGenerateMetaPages))
            return output;
    return nullptr;
}

TPredefinedOutput* TOutputManager::FindPredefinedOutput(const QString& Name) const {
    for (TPredefinedOutput* output : FAllOutputs)
        if (output->Name.compare(Name, Qt::CaseInsensitive) == 0) return output;
    return nullptr;
}

TPredefinedOutput* TOutputManager::FirstNamesake(TPredefinedOutput& Output) const {
    for (TPredefinedOutput* output : FAllOutputs)
        if (output->Category == Output.Category &&
            output->Name.compare(Output.Name, Qt::CaseInsensitive) == 0)
            return output;
    return &Output;
}

TPredefinedOutput* TOutputManager::GetCategoryOutput(int32_t Category, int32_t Index) const {
    if (Category < 0 || Category >= cOutputCategoryCount) return nullptr;
    const auto& list = FCategoryOutputs[Category];
    return Index >= 1 && Index <= list.Count() ? list.Entry(Index - 1).Value : nullptr;
}

int32_t TOutputManager::GetCategoryOutputCount(int32_t Category) const {
    return Category >= 0 && Category < cOutputCategoryCount ? FCategoryOutputs[Category].Count() : 0;
}

void TOutputManager::GetCategoryOutputs(int32_t Category, std::vector<TPredefinedOutput*>& List) const {
    if (Category < 0 || Category >= cOutputCategoryCount) return;
    for (const auto& entry : FCategoryOutputs[Category])
        List.push_back(entry.Value);
}

TOutputManager& GetOutputManager() {
    if (gManager) return *gManager;
    std::unique_ptr<TOutputManager>& own = OwnManager();
    if (!own) {
        own = std::make_unique<TOutputManager>();
        // The definitions lie beside the workspace's own library, where it was loaded from.
        own->LoadOutputDefinitions(
            QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&GetOutputManager))).absolutePath());
    }
    return *own;
}

void FreeOutputManager() {
    OwnManager().reset();
}

TOutputManager* SetOutputManager(TOutputManager* Manager) {
    return std::exchange(gManager, Manager);
}

TOutputCategory GetOutputCategoryParameter(const QString& Parameters) {
    QString kind;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("ObjectKind"), kind))
        return eOutputCategory_Other;
    return StrToOutputCategory(kind);
}

int32_t GetOutputIndexParameter(const QString& Parameters) {
    QString text;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("Index"), text)) return -1;
    bool ok = false;
    const int32_t index = text.trimmed().toInt(&ok);
    return ok ? index : -1;
}

TPredefinedOutput* FindPredefinedOutputFromParameters(const TOutputManager& Manager,
                                                      const QString& Parameters) {
    const TOutputCategory category = GetOutputCategoryParameter(Parameters);
    const int32_t index = GetOutputIndexParameter(Parameters);
    TPredefinedOutput* found = index > 0 ? Manager.GetCategoryOutput(category, index) : nullptr;
    QString kind;
    if (!found && GetState_ParameterFromString(Parameters, QStringLiteral("Kind"), kind))
        for (int32_t i = 1; i <= Manager.GetCategoryOutputCount(category) && !found; ++i) {
            TPredefinedOutput* output = Manager.GetCategoryOutput(category, i);
            if (output->Name.compare(kind, Qt::CaseInsensitive) == 0) found = output;
        }
    return found ? Manager.FirstNamesake(*found) : nullptr;
}

} // namespace atlasdesk
