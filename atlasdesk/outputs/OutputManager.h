// The outputs the workspace can produce, as the output definition files ("*.OUT") beside
// the workspace's library declare them: each file names a generator library, the document
// kinds it works on, its capabilities and the predefined outputs it offers. The output
// manager reads every file once, on first use, and answers which modules and predefined
// outputs there are (by name, category, document kind or parameter string) and which
// generator serves a configured output.
//
// Definition file: ini sections "OutputGenerator" (Name, Module, Description,
// DocumentKinds or DocumentKind, DefaultFolderName and the Can... flags, set only by
// "True" in any case) and "Output1" to "Output255" (the list ends at the first number
// without a Name). "Module" is a file name relative to the definition's folder; one that
// leaves that folder is refused (logged) and the module has no generator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Modules.h"
#include "rtl/idl/OutputInterfaces.h"
#include "rtl/util/RT_NameMap.h"

class TCustomIniFile;

namespace atlasdesk {

class TOutputConfiguration;
class TOutputModule;

enum TOutputCategory : uint8_t {
    eOutputCategory_Netlist,
    eOutputCategory_Simulator,
    eOutputCategory_Documentation,
    eOutputCategory_Assembly,
    eOutputCategory_Fabrication,
    eOutputCategory_Report,
    eOutputCategory_Other,
};
inline constexpr int32_t cOutputCategoryCount = 7;

// "Netlist" ... "Other"; empty outside the categories.
QString OutputCategoryName(int32_t Category);
// Any case; a text that names none is Other.
TOutputCategory StrToOutputCategory(const QString& Text);

// Capability bits of a module; bits 9 to 15 are never set.
enum TOutputCapability : int32_t {
    eOutputCanGenerateNetlist = 0,
    eOutputCanRun = 1,
    eOutputCanGenerateReport = 2,
    eOutputCanGenerateOutputFiles = 3,
    eOutputCanGenerateMetaPages = 4,
    eOutputCanPreferencesForm = 5,
    eOutputCanPropertiesForm = 6,
    eOutputCanPackageDesigns = 7,
    eOutputCanGenerateWebPages = 8,
};

// One output a module offers; owned by its module.
struct TPredefinedOutput {
    TOutputModule* Module = nullptr; // the owner
    QString Name;
    QString Caption;
    QString Description;
    TOutputCategory Category = eOutputCategory_Other;
    QString TemplateFile;
    QString SortOrder;
    QString GroupOrder;
    QString VisibleOrder;
    QString ProcessForRun;
    QString ProcessForStepOver;
    QString ProcessForStepInto;
    bool RequiresCompile = false;
    // The predefined output whose configuration this one uses; empty for its own.
    QString SharedConfiguration;

    // The module's; empty or false without one.
    QString DocumentKind() const;
    QString DefaultFolderName() const;
    QString ModuleName() const;
    bool HasCapability(int32_t Bit) const;
    // The name a project's configuration of it gets.
    QString DefaultConfigurationName() const { return Name; }
    bool IsSchematicPrint() const;
};

// Make the built-in generators of the module "BOM" for a configuration: its output "BOM
// Print" (the bill of materials' print) and its other outputs (the Report Manager's bill
// of materials); none until each is installed.
using TBomGeneratorFactory = std::function<InterfacePtr<IOutputGenerator>(TOutputConfiguration*)>;
TBomGeneratorFactory SetBomGeneratorFactory(TBomGeneratorFactory Factory);
TBomGeneratorFactory SetBomPrintGeneratorFactory(TBomGeneratorFactory Factory);

class TOutputModule {
public:
    TOutputModule() = default;
    ~TOutputModule();
    TOutputModule(const TOutputModule&) = delete;
    TOutputModule& operator=(const TOutputModule&) = delete;

    QString Name;
    QString Description;
    QString DocumentKind;
    QString DefaultFolderName;
    // The generator library; empty when Module is empty or was refused.
    QString ModulePath;
    uint16_t Capabilities = 0;

    // Reads the module's section and its outputs from a definition file in Folder; a
    // template file that does not exist is looked up by its name in TemplatesFolder.
    void LoadFromFile(const TCustomIniFile& Ini, const QString& Folder, const QString& TemplatesFolder);
    // Bits above 15 are false.
    bool HasCapability(int32_t Bit) const;
    int32_t ImageIndex() const;
    const std::vector<std::unique_ptr<TPredefinedOutput>>& Outputs() const { return FOutputs; }
    TPredefinedOutput& AddOutput();
    // The library's generator, loaded on the first request and kept; none (silently) when
    // the library cannot be loaded or lacks "GetOutputGenerator". A failure the export
    // reports raises.
    InterfacePtr<IOutputGenerator> GetOutputGenerator(TOutputConfiguration* Configuration);

private:
    std::vector<std::unique_ptr<TPredefinedOutput>> FOutputs;
    HMODULE FLibrary = nullptr;
    bool FModuleRefused = false;
};

class TOutputManager {
public:
    TOutputManager();
    ~TOutputManager();
    TOutputManager(const TOutputManager&) = delete;
    TOutputManager& operator=(const TOutputManager&) = delete;

    // Every "*.OUT" of the folder (not its subfolders), in the listing's order.
    void LoadOutputDefinitions(const QString& Folder);
    void LoadDefinitionFile(const QString& Path);
    // Modules made elsewhere (tests, built-in generators) enter the lists as a file's do.
    TOutputModule& AddModule(std::unique_ptr<TOutputModule> Module);

    // The module added last of that name (any case); none for an empty name.
    TOutputModule* FindOutputModule(const QString& Name) const;
    int32_t OutputModuleCount() const { return FModules.Count(); }
    // In name order; none outside the list.
    TOutputModule* GetOutputModule(int32_t Index) const;
    InterfacePtr<IOutputGenerator> GetOutputGenerator(const QString& ModuleName,
                                                      TOutputConfiguration* Configuration);
    // The first in load order of a module of that kind that renders pages.
    TPredefinedOutput* FindOutputForDocumentKind(const QString& Kind) const;
    // The first in load order of that name (any case).
    TPredefinedOutput* FindPredefinedOutput(const QString& Name) const;
    // A file of several document kinds gives an output of one name per kind, which the
    // category's name order does not tell apart: of those, the first loaded, the one a job
    // read from its file gets by name. Output itself when it has no namesake before it.
    TPredefinedOutput* FirstNamesake(TPredefinedOutput& Output) const;
    // Index counted from 1 in the category's name order; none outside 1..count.
    TPredefinedOutput* GetCategoryOutput(int32_t Category, int32_t Index) const;
    int32_t GetCategoryOutputCount(int32_t Category) const;
    // Appends the category's outputs in name order.
    void GetCategoryOutputs(int32_t Category, std::vector<TPredefinedOutput*>& List) const;
    const std::vector<TPredefinedOutput*>& AllOutputs() const { return FAllOutputs; }

private:
    TNameMap<std::unique_ptr<TOutputModule>, dupAccept> FModules;
    std::vector<TPredefinedOutput*> FAllOutputs;
    TNameMap<TPredefinedOutput*, dupAccept> FCategoryOutputs[cOutputCategoryCount];
};

// The process's manager, made and loaded from the workspace library's folder on the first
// call; freed with the plug-in (FreeOutputManager).
TOutputManager& GetOutputManager();
void FreeOutputManager();
// For tests: the manager GetOutputManager answers until the next call; not owned.
TOutputManager* SetOutputManager(TOutputManager* Manager);

// The category of "ObjectKind"; Other when missing.
TOutputCategory GetOutputCategoryParameter(const QString& Parameters);
// "Index" as a number; -1 when missing or not a number.
int32_t GetOutputIndexParameter(const QString& Parameters);
// By category and "Index", else by category and "Kind" (the output's Name, any case); of
// namesakes of several document kinds, the first loaded (FindPredefinedOutput's).
TPredefinedOutput* FindPredefinedOutputFromParameters(const TOutputManager& Manager,
                                                      const QString& Parameters);

} // namespace atlasdesk
