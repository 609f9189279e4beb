// A project's design hierarchy as the Structure Editor shows it: the top document's
// structure with its child sheets, sheet symbols and the components that take sub-projects
// (FPGA devices, processors, cores, instruments), each with the sub-project and
// configuration linked to it. A project's structure is kept by project (by its serial id,
// so that a structure of a freed project is never reached); the sheet compile sets it.
//
// Linking a sub-project to a component records it in the owning project's structure file
// as a "SubProject" item ("Designator", "Path", "Configuration") and in its owned projects.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TProject;

// The core kinds of a Korvo core component that decide what it takes.
enum TKorvoCoreKind {
    eKorvoCoreKind_None,
    eKorvoCoreKind_Processor_OCDS,
    eKorvoCoreKind_Processor_Standard,
    eKorvoCoreKind_Processor_Hard,
    eKorvoCoreKind_Instrument,
};

// Structure kinds of a component.
enum TComponentStructureKind {
    eStructureFPGA = 0,
    eStructureProcessor = 1,
    eStructureKorvoCore = 2,
    eStructureASP = 3,
    eStructureCore = 4
};

class TDocumentStructure;

class TComponentStructure {
public:
    QString Designator;
    QString PartName;
    QString Hint;
    QString UniqueId;
    int32_t Kind = eStructureFPGA;
    TKorvoCoreKind CoreKind = eKorvoCoreKind_None;
    QString LinkedSubProjectPath;
    QString LinkedConfigurationName;
    std::vector<std::unique_ptr<TComponentStructure>> Children;
    // The structure the component sits on; not owned.
    TDocumentStructure* Owner = nullptr;

    TComponentStructure* AddChild(std::unique_ptr<TComponentStructure> Child);
    // Links (or, with an empty path, unlinks) the sub-project with the configuration and
    // records it in the owning project's structure file; false when the component has no
    // project to record it in.
    bool LinkSubProject(const QString& Path, const QString& Configuration);
};

class TSheetSymbolStructure {
public:
    QString Caption;
    QString Hint;
    QString Kind;
    QStringList ChildFileNames;
};

class TDocumentStructure {
public:
    QString FileName;
    QString ProjectPath;
    std::vector<std::unique_ptr<TDocumentStructure>> Children;
    std::vector<std::unique_ptr<TSheetSymbolStructure>> SheetSymbols;
    std::vector<std::unique_ptr<TComponentStructure>> Components;
    // Sub-project paths this structure's sheet refers to (not its children's).
    QStringList SubProjectPaths;

    TDocumentStructure* AddChild(std::unique_ptr<TDocumentStructure> Child);
    TComponentStructure* AddComponent(std::unique_ptr<TComponentStructure> Component);
    TDocumentStructure* GetChildByName(const QString& Name) const;
    // The sub-project paths of this structure (and of its children when Recursive), the
    // linked paths of its components among them, each once.
    void CollectSubProjectPaths(QStringList& Paths, bool Recursive) const;
    bool ReferencesProject(const QString& Path) const;
};

// The project's top-level structure; nil when none was compiled.
TDocumentStructure* GetDocumentStructure(const TProject* Project);
// Takes the structure as the project's (nil forgets it).
void SetDocumentStructure(const TProject* Project, std::unique_ptr<TDocumentStructure> Structure);

} // namespace atlasdesk
