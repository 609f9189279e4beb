// An FPGA design: the HDL project whose configurations give the design's ports their pin
// numbers (shown on the open sheets), whose compile lists one "Configuration" structure
// item per configuration, and which after each compile brings the embedded projects of
// its processors up to date from the "KORVO_CORE" items: memories, generated header
// files, processor options and C-to-hardware options.
#pragma once

#include "atlasdesk/projects/AbstractVHDLProject.h"

class ISch_Component;

namespace atlasdesk {

class TProjectStructureItem;

// The value a bus constraint of target TargetId (NAME[a..b], or a plain name) gives an
// object whose range is [C..D]: the comma list brought to the target's width (the last
// entry repeated, or for "FPGA_PINNUM" empty entries), ordered from the target's high bit,
// then the object's bits from its first to its last index. A target without a range gives
// Value unchanged.
QString SliceBusConstraintValue(const QString& ConstraintName, const QString& Value, const QString& TargetId,
                                int32_t C, int32_t D);

// The memory records of a "KORVO_CORE" item of Structure (before any reconciling): the
// item's own text, the extra memories of an "MRW3000" core with "Memory_ExtraMem", and the
// text of every child core its "ChildCore1", "ChildCore2", ... name.
QStringList KorvoCoreMemoryRecords(const TProjectStructureItem& Item,
                                   const std::vector<TProjectStructureItem*>& Cores);

// The text of a generated header file: the banner, the memory definitions and, for C, the
// defines of the design's parts and the guard. Language 0 is assembler, 1 C.
QString MakeEmbeddedHeaderText(int32_t Language, const QString& FileName, const QStringList& Definitions,
                               const QStringList& Defines);
// Two header texts are the same when their non-empty lines are pairwise equal; C is
// case-sensitive, so letter case counts.
bool SameHeaderText(const QString& A, const QString& B);

class TFPGAProject : public TAbstractVHDLProject {
    ATLASDESK_MODEL_CLASS(TFPGAProject, TAbstractVHDLProject)
public:
    TFPGAProject();

    bool IsCompileSourceForNetlist(TSourceDocument* Document) override;
    void ApplyConfiguration(const QString& ConfigurationName, bool UseTopLevel) override;
    void AfterCompile() override;
    void LoadFromFile(const QString& Path) override;

    // Embedded is nil after a compile; the memory form of an embedded project passes its
    // project to get only the memory configuration handed to it.
    void UpdateEmbeddedProjects(TProject* Embedded);
    // The designator of the processor core whose sub-project is Embedded; empty when no
    // core of the compiled structure names it.
    QString CoreOfEmbeddedProject(const TProject& Embedded);
    // The pin numbers of the document's ports shown on its open sheet.
    void ShowPinDisplay(TSourceDocument* Document);
    void ClearPinDisplay(TSourceDocument* Document);
    // The "UseInDSF" and "IncludeInDSF" defines of the design's parts, in upper case.
    QStringList CorvaneDefines();
    // Fills the software-platform document of the path with the memories and peripherals
    // of each processor whose embedded project holds that document; true when one was.
    bool FillEmbeddedStack(const QString& DocumentPath);
    // Offers each processor whose embedded project has a custom memory configuration, and
    // no configuration of its own, to take that one into its schematic component.
    void ImportMemoryConfigurations();
    // The configuration written, escaped, into component Designator's hidden parameter
    // "Memory_Configuration" (made when missing); an existing one is overwritten only when
    // the user agrees, never quietly. False when nothing was written or the sheet's save
    // failed.
    bool StoreMemoryConfiguration(const QString& Designator, const QString& Configuration, bool Quiet);
    // The first component of the project's sheets with that designator (ASCII case
    // ignored); nil when none.
    InterfacePtr<ISch_Component> FindSchComponent(const QString& Designator, QString* SheetPath = nullptr);

private:
    // The memory records of step one of the update: the core's own configuration made to
    // agree with the embedded project's, else the records KorvoCoreMemoryRecords gives.
    // The open embedded project the core names as its sub-project; nil when none.
    TProject* SubProjectOfCore(const TProjectStructureItem& Core);
    QStringList CoreMemoryRecords(TProject& Embedded, const TProjectStructureItem& Core,
                                  const std::vector<TProjectStructureItem*>& Cores);
    void ForceOptions();
    void UpdateEmbeddedProject(TProject& Embedded, const TProjectStructureItem& Core,
                               const QStringList& Records, const TProjectStructureItem* Asp);
    void WriteHeaderFiles(TProject& Embedded);
};

} // namespace atlasdesk
