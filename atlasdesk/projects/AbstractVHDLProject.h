// The common base of FPGA and core projects, whose documents compile through HDL: before the
// documents are read, every schematic is written out as an HDL netlist into the output
// folder, and every HDL document and netlist is analysed into library "work" by the HDL
// analyser from the leaves of the design up. The analysis order comes from the design
// units each file declares and uses (a light scan of the file, no analyser call), so each
// file is analysed once per pass whatever the order the project lists them in. Code
// documents are turned into HDL by a generator found by their document kind.
#pragma once

#include <functional>
#include <memory>

#include <QStringList>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

class TAbstractVHDLProject;

// Writes the HDL of one code document of the project for the configuration Name, adding
// each file it makes through AddGeneratedHdlFile; false on failure (with its messages).
using THDLGenerator =
    std::function<bool(TAbstractVHDLProject& Project, TSourceDocument& Document, const QString& Name)>;
// Installs the generator of a document kind (ASCII case ignored, "C" for C documents); an
// empty one removes it. Answers the one it replaces.
THDLGenerator SetHDLGenerator(const QString& DocumentKind, THDLGenerator Generator);

// Whether a name taken from a parameter string or a document names one entry inside a
// folder: not empty, not "." or "..", without a separator, drive or control character.
bool IsSafeOutputName(const QString& Name);

// The design units one HDL file declares and uses in library "work", as far as analysis
// order depends on them: VHDL entities and packages declared, the entity of each
// architecture, work packages used and entities instantiated directly. Verilog files
// declare their modules and use nothing that orders analysis. Names in upper case.
struct THdlFileUnits {
    QStringList Declared;
    QStringList Used;
};
THdlFileUnits ScanVhdlUnits(const QString& Text);
THdlFileUnits ScanVerilogUnits(const QString& Text);

// The order files are analysed in: Units[i] is the file at position i of the walk (the
// project's last document first). The result lists positions as repeated passes over the
// walk would analyse them, each file once a pass has analysed every file of a unit it
// uses, without the passes: a file's pass is one past its latest dependency's when that
// comes after it in the walk. Files in a cycle of uses, or using a unit that a file of the
// cycle declares, come last in walk order.
std::vector<int32_t> AnalysisOrder(const std::vector<THdlFileUnits>& Units);

class TAbstractVHDLProject : public TProject {
    ATLASDESK_MODEL_CLASS(TAbstractVHDLProject, TProject)
public:
    explicit TAbstractVHDLProject(int32_t AObjectId);
    ~TAbstractVHDLProject() override;

    // ---- overrides
    const TStringList& GetCompileSourceKinds() override;
    bool IsCompileSourceKind(const QString& Kind) override;
    bool SupportsAction(int32_t Action) override;
    void ResetErrorLevels() override;
    void FlattenProject(TFlattenMode Mode, TSourceDocument* Root) override;
    TFlattenMode GetHierarchyModeForCompile() override { return eFlatten_Hierarchical; }
    // Framed in the output lines; false when the HDL analysis before reading failed.
    bool CompileProject(int32_t Mode, bool& Cancelled) override;
    bool CompileDocument(TSourceDocument* Document, bool& Cancelled) override;
    // OutputPath expanded against the project file's folder, else "ProjectOutputs" there.
    QString GetOutputPath() override;
    void BuildHierarchy() override;
    void ChooseTopLevelDocument() override;
    void ReadDocumentInProject(TSourceDocument* Document) override;
    void ReadDocuments() override;
    void CheckDuplicateUniqueIds() override {}

    // ---- HDL generation from code documents
    virtual bool GenerateHDL(const QString& Name);
    virtual bool RequiresHDLGeneration();
    virtual void GetGeneratedHDLFilenames(const QString& Name, QStringList* Strings);
    void AddGeneratedHdlFile(const QString& Path) { GeneratedHdlFiles << Path; }
    // The netlist and generated-HDL language: VHDL unless the HDL editor's preference
    // "UseVHDLForCompilation" is "False".
    static bool UseVhdlForCompilation();
    static QString HdlExtension() {
        return UseVhdlForCompilation() ? QStringLiteral(".VHD") : QStringLiteral(".V");
    }
    // The netlist of a schematic: its file name with the netlist extension in the output
    // folder. Empty when the name would not stay inside that folder.
    QString NetlistPathOf(const TSourceDocument& Document);

    // Set by a whole-project compile whose HDL analysis before reading failed.
    bool HdlCompileFailed = false;
    // Full paths of the files generated from code documents in the current generation run.
    QStringList GeneratedHdlFiles;

    // ---- the analysis steps
    // One document into "work": VHDL and Verilog files, a schematic's netlist; other kinds
    // succeed without analysis. A netlist that fails to analyse fails.
    bool AnalyseDocument(TSourceDocument* Document, bool Quiet);
    bool AnalyseByKind(const QString& Path, bool Quiet);
    void AnalyseVhdlLibraries(bool Quiet);
    bool AnalyseAll(bool WithGeneratedFiles, bool Quiet);
    void AnalyseVhdlInDependencyOrder(bool Quiet);
    void BreakHdlCycles();
    void OrderByHierarchy();
    void OrderForAnalysis(bool Reorder);
    void PrepareHdlCompile(bool Reorder);

    static bool IsTestbench(TSourceDocument* Document);

protected:
    // The file the analyser reads for the document: its own, or a schematic's netlist.
    QString AnalysedFileOf(TSourceDocument* Document);

private:
    TStringList FHdlKinds;
};

// The project kind's compiled kinds and action table, for the adapters.
bool VHDLProjectSupportsAction(int32_t Action);

} // namespace atlasdesk
