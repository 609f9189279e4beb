// A compiled project's design hierarchy: which sheet holds which sheet symbols and sheet
// components, which files they refer to, and which components stand for a sub-project (an
// FPGA on a board, a processor with its embedded project, an on-chip core, a C-to-hardware
// block, a core project), each with the sub-project and configuration linked to it.
//
// The project builds it from its structure items ("SheetSymbol", "SheetComp" and the
// component kinds, matched to a node by their document) after loading and after each
// whole compile; a project's structure is kept by project (by its serial id, so that a
// structure of a freed project is never reached). Every walk of the tree keeps its path:
// a file that refers back to itself through other files is not entered again.
//
// Attaching a sub-project to a component (SetSubProject) writes it into each of the
// component's parts on the sheets through the schematic editor; the Structure Editor's
// LinkSubProject records it in the owning project's structure file as a "SubProject" item
// ("Designator", "Path", "Configuration") and in its owned projects.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IDocument;
class IDocumentStructure;

namespace atlasdesk {

class TProject;
class TProjectStructure;
class TProjectStructureItem;

// Structure kinds of a component, from its item kind.
enum TComponentStructureKind {
    eStructureFPGA = 0,
    eStructureProcessor = 1,
    eStructureKorvoCore = 2,
    eStructureASP = 3,
    eStructureCore = 4
};

class TDocumentStructure;

// Whether a recorded unique id (a part's instance path, "\<sheet>...\<part>") names the
// part a sheet calls by Id: its whole path, or the sheet's own id of the part, its last step.
bool SameComponentId(const QString& Recorded, const QString& Id);

struct TSubPartRecord {
    QString UniqueId;
    QString DocumentPath;
};

class TComponentStructure {
public:
    QString ProjectPath;
    // The item's "BaseComponentDesignator".
    QString Designator;
    // The item's "LibraryReference".
    QString PartName;
    // The item's "Description".
    QString Hint;
    QString UniqueId;
    int32_t Kind = eStructureFPGA;
    TKorvoCoreKind CoreKind = eKorvoCoreKind_None;
    QString ConfigurationParameters;
    QString ConfiguratorName;
    QString KorvoDeviceId;
    // The project document the component sits on; empty when the project has none of that
    // name.
    QString DocumentPath;
    // The sub-project ("SubProjectPath", absolute) and its configuration ("Configuration").
    QString LinkedSubProjectPath;
    QString LinkedConfigurationName;
    std::vector<TSubPartRecord> SubParts;
    // The related cores ("ChildCore" + n).
    std::vector<std::unique_ptr<TComponentStructure>> Children;
    // The structure the component sits on; not owned.
    TDocumentStructure* Owner = nullptr;

    const QString& GetBaseComponentDesignator() const { return Designator; }
    const QString& GetLibraryReference() const { return PartName; }
    const QString& GetDescription() const { return Hint; }
    const QString& GetSubProjectPath() const { return LinkedSubProjectPath; }
    const QString& GetConfiguration() const { return LinkedConfigurationName; }
    int32_t GetSubPartCount() const { return int32_t(SubParts.size()); }
    int32_t GetChildCoreCount() const { return int32_t(Children.size()); }
    TComponentStructure* GetChildCore(int32_t Index) const;

    TComponentStructure* AddChild(std::unique_ptr<TComponentStructure> Child);
    // Links (or, with an empty path, unlinks) the sub-project with the configuration and
    // records it in the owning project's structure file; false when the component has no
    // project to record it in.
    bool LinkSubProject(const QString& Path, const QString& Configuration);

    // Fills the component from the item of the structure (kind from the item's kind).
    void Load(TProjectStructure& Structure, const TProjectStructureItem& Item);
    // Shows the component's document and cross-probes the part; with OpenOnly a document
    // that is not open is left alone. False when nothing was shown.
    bool CrossProbe(bool OpenOnly);
    // Whether a project of that path can be the component's sub-project, by the kinds of
    // the owning project and of the path; an empty path suits.
    bool IsCompatibleSubProject(const QString& Path) const;
    // Attaches the sub-project (empty: detaches) with the configuration, writing both into
    // every part of the component on its sheets; an embedded sub-project takes the
    // processor's toolchain. False when it was refused (a box said why, or the user cancelled
    // the choice of configuration), true when it is attached as asked.
    bool SetSubProject(const QString& Path, const QString& ConfigurationName);
    bool HasSubPart(const QString& AUniqueId) const;
};

// The sheet objects of a node: sheet symbols and sheet components.
class TSheetStructure {
public:
    virtual ~TSheetStructure() = default;
    virtual int32_t GetImageIndex() const = 0;
    virtual QString GetDesignator() const = 0;
    virtual QString GetFileNames() const = 0;
    // Shows the sheet and cross-probes the object; false when nothing was shown.
    virtual bool CrossProbe(bool OpenOnly) = 0;
};

class TSheetSymbolStructure : public TSheetStructure {
public:
    // The designator, as the tree shows it.
    QString Caption;
    QString Hint;
    // "ObjectKind": "Sheet Symbol" or "Code Symbol".
    QString Kind;
    QString SchDesignator;
    QString FileNames;
    // FileNames split at ";".
    QStringList ChildFileNames;
    // The sheet that holds the symbol.
    QString DocumentPath;
    QString DesignItemId;
    QString SourceLibraryName;

    int32_t GetImageIndex() const override;
    QString GetDesignator() const override { return Caption; }
    QString GetFileNames() const override { return FileNames; }
    bool CrossProbe(bool OpenOnly) override;
};

class TSheetComponentStructure : public TSheetStructure {
public:
    QString Designator;
    QString ParentDesignator;
    QString FileName;
    QString ChildPath;
    QString ParentPath;

    int32_t GetImageIndex() const override { return 20; }
    QString GetDesignator() const override { return Designator; }
    QString GetFileNames() const override { return FileName; }
    bool CrossProbe(bool) override { return false; }
};

class TDocumentStructure {
public:
    TDocumentStructure() = default;
    TDocumentStructure(const QString& AFileNames, const QString& AProjectPath);

    // The file name (or several, separated by ";") the node stands for.
    QString FileName;
    QString ProjectPath;
    QStringList SourceFileNames;
    // One child per reference, in item order; a file may appear more than once.
    std::vector<std::unique_ptr<TDocumentStructure>> Children;
    // The children by file name, each file once (the first occurrence); not owned.
    std::vector<TDocumentStructure*> LogicalSubStructures;
    std::vector<std::unique_ptr<TSheetStructure>> SheetObjects;
    // The sheet symbols among SheetObjects; not owned.
    std::vector<TSheetSymbolStructure*> SheetSymbols;
    std::vector<std::unique_ptr<TComponentStructure>> Components;
    // Sub-project paths this structure's sheet refers to besides its components' (not its
    // children's).
    QStringList SubProjectPaths;
    QString DesignItemId;
    QString SourceLibraryName;

    // Fills the node, and its children recursively, from the structure's items.
    void Build(TProjectStructure& Structure);

    TDocumentStructure* AddChild(std::unique_ptr<TDocumentStructure> Child);
    TComponentStructure* AddComponent(std::unique_ptr<TComponentStructure> Component);
    // The child of LogicalSubStructures with that file name (ASCII case ignored); nil when none.
    TDocumentStructure* FindSubStructure(const QString& Name) const;
    TDocumentStructure* GetChildByName(const QString& Name) const;
    // This node when its full path is the path (case ignored), else the first match among
    // the logical children, depth first; nil when none.
    TDocumentStructure* FindByPath(const QString& Path);
    // The project document of the node's file in the workspace's project of ProjectPath;
    // nil when none.
    InterfacePtr<IDocument> GetDocument() const;
    InterfacePtr<IDocument> GetSourceDocument(int32_t Index) const;
    QString GetFullPath() const;
    const QString& GetFileName() const { return FileName; }
    int32_t GetEntryCount() const { return int32_t(Components.size()); }
    TComponentStructure* GetEntry(int32_t Index) const;
    int32_t GetSheetObjectCount() const { return int32_t(SheetObjects.size()); }
    TSheetStructure* GetSheetObject(int32_t Index) const;
    int32_t GetSubStructureCount() const { return int32_t(Children.size()); }
    TDocumentStructure* GetSubStructure(int32_t Index) const;
    // The sub-project paths of this structure (and of its children when Recursive), the
    // linked paths of its components among them, each once.
    void CollectSubProjectPaths(QStringList& Paths, bool Recursive) const;
    bool HasSubProject(const QString& Path) const;
    bool ReferencesProject(const QString& Path) const { return HasSubProject(Path); }

private:
    // The files on the way down from the top, whether a loop back was reported, and the
    // structure's items by the (case-folded) file they lie on, made once for the whole build
    // so that each node reads only its own items.
    struct TBuildWalk {
        std::vector<QString> Path;
        bool LoopReported = false;
        bool Indexed = false;
        std::unordered_map<QString, std::vector<int32_t>> ItemsByFile;
    };
    void Build(TProjectStructure& Structure, TBuildWalk& Walk);
    TDocumentStructure* AddSubStructure(TProjectStructure& Structure, const QString& FileNames,
                                        TBuildWalk& Walk);
    TDocumentStructure* FindByPath(const QString& Path, std::vector<const TDocumentStructure*>& Visited);
};

// IDocumentStructure of a node (not owned: the adapter refers to the node of a project's
// registered structure and answers nothing once that structure is gone).
InterfacePtr<IDocumentStructure> MakeDocumentStructureAdapter(const TProject* Project,
                                                              TDocumentStructure* Node);

// The project's top-level structure; nil when none was built.
TDocumentStructure* GetDocumentStructure(const TProject* Project);
// Takes the structure as the project's (nil forgets it).
void SetDocumentStructure(const TProject* Project, std::unique_ptr<TDocumentStructure> Structure);
// Builds the project's structure anew from its structure items, from the top-level
// document the items name; without one the project has no structure.
void RebuildDocumentStructure(TProject& Project);

// How a configuration is chosen among several that suit a component: the names offered,
// the chosen one out; false when the choice is cancelled. Without a chooser no choice is
// made.
using TConfigurationChooser = std::function<bool(const QStringList& Names, QString& Chosen)>;
TConfigurationChooser SetConfigurationChooser(TConfigurationChooser Chooser);

} // namespace atlasdesk
