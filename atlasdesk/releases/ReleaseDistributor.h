// What a release sends out, reviewed and ticked before anything goes: the released project's
// source documents as a tree, the lines of its bill of materials, and its produced files
// split into assembly outputs and fabrication outputs. The distributor collects them from
// the release journal's entries and shows them in two tree lists; a destination's subclass
// sends the ticked ones.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/controls/widgets/XPTreeList.h"

class IDocument;
class IProject;

namespace atlasdesk {

class TJournalEntry;
class TPublishWebSettings;

// The parts of the release to distribute, the choices of the wizard's first page.
class TReleaseDistributorSettings {
public:
    virtual ~TReleaseDistributorSettings() = default;
    bool SourceDocuments = false;
    bool BillOfMaterials = false;
    bool AssemblyOutputs = false;
    bool FabricationOutputs = false;
};

// The upload destinations: where the files go, as the wizard's edits say (the wizard keeps
// these parameters in its stored settings).
class TUploadReleaseDistributorSettings : public TReleaseDistributorSettings {
public:
    TUploadReleaseDistributorSettings();
    ~TUploadReleaseDistributorSettings() override;
    std::unique_ptr<TPublishWebSettings> Target;
};
class TAmazonS3ReleaseDistributorSettings : public TUploadReleaseDistributorSettings {};
class TFTPReleaseDistributorSettings : public TUploadReleaseDistributorSettings {};
class TWebDAVReleaseDistributorSettings : public TUploadReleaseDistributorSettings {};

// Each product GUID names an existing D-Item revision or a category to make a new D-Item in.
class TLedgerkeepReleaseDistributorSettings : public TReleaseDistributorSettings {
public:
    QString WorkspaceGUID;
    QString AssembledProductGUID;
    QString BlankBoardGUID;
};

class TReleaseItem {
public:
    virtual ~TReleaseItem() = default;
    // The tick in the grids.
    bool Included = true;
};

// A source document, or for the root the project file; paths compare ignoring case.
class TSourceItem : public TReleaseItem {
public:
    QString FullPath;
    // Set for a sheet placed from a library: the sheet symbol's design item and its library.
    QString DesignItemId;
    QString LibraryName;
    InterfacePtr<IDocument> Document; // none on the root
    InterfacePtr<IProject> Project;   // only on the root
    TSourceItem* Parent = nullptr;
    std::vector<std::unique_ptr<TSourceItem>> Children;

    // This item when it has the path, else the first of its subtree, depth first.
    TSourceItem* FindByPath(const QString& Path);
    TSourceItem* AddChild(std::unique_ptr<TSourceItem> Child);
};

class TBomItem : public TReleaseItem {
public:
    QString Designator;
    QString DItemId;
    QString Description;
};

class TOutputItem : public TReleaseItem {
public:
    QString FilePath;
};

// Images of the grids beside the document kinds' own.
constexpr int32_t cDistributionGroupImage = 6;
constexpr int32_t cDistributionDeviceSheetImage = 151;
constexpr int32_t cDistributionBomLineImage = 20;
// The grid's role holding a node's image index (its icon is the shared image list's).
constexpr int cDistributionImageRole = Qt::UserRole + 40;

class TReleaseDistributor {
public:
    explicit TReleaseDistributor(InterfacePtr<IProject> AProject);
    virtual ~TReleaseDistributor();
    TReleaseDistributor(const TReleaseDistributor&) = delete;
    TReleaseDistributor& operator=(const TReleaseDistributor&) = delete;

    InterfacePtr<IProject> Project;
    std::vector<std::unique_ptr<TOutputItem>> AssemblyOutputItems;
    std::vector<std::unique_ptr<TBomItem>> BomItems;
    std::vector<std::unique_ptr<TOutputItem>> FabricationOutputItems;
    std::unique_ptr<TSourceItem> SourceRoot;
    // Why the last phase failed.
    QString LastError;

    // Send the ticked items; false when the destination refused or failed.
    virtual bool DistributeBomAndFabrication(const TReleaseDistributorSettings& Settings) = 0;
    virtual bool DistributeSourceAndAssembly(const TReleaseDistributorSettings& Settings) = 0;

    // The project file's name without its extension.
    QString GetProjectName() const;
    // Replaces both output lists and, for a "Snapshot" entry, the source tree. The entries
    // stay the caller's.
    void CollectSourceDocumentsAndOutputs(const TReleaseDistributorSettings& Settings,
                                          const std::vector<TJournalEntry*>& Entries);
    // The rows of the first "BOM" entry whose first file a BOM reader reads.
    void CollectBomItems(const TReleaseDistributorSettings& Settings,
                         const std::vector<TJournalEntry*>& Entries);
    void FillSourceDocumentsGrid(TXPTreeList& Grid, int NameColumn, int LibraryNameColumn,
                                 int DesignItemIdColumn);
    void FillBomGrid(TXPTreeList& Grid, int DesignatorColumn, int DescriptionColumn, int DItemIdColumn);
    // The item a node of the last filled grids shows; none for a group node.
    TReleaseItem* ItemOfNode(const TdxTreeListNode* Node) const;

    int32_t AssemblyOutputCount() const { return int32_t(AssemblyOutputItems.size()); }
    int32_t FabricationOutputCount() const { return int32_t(FabricationOutputItems.size()); }
    int32_t BomItemCount() const { return int32_t(BomItems.size()); }
    TOutputItem* AssemblyOutput(int32_t Index) const;
    TOutputItem* FabricationOutput(int32_t Index) const;
    TBomItem* BomLine(int32_t Index) const;

private:
    void CollectSourceTree();
    void AddOutputGroup(TXPTreeList& Grid, const QString& Caption,
                        const std::vector<std::unique_ptr<TOutputItem>>& Items, int NameColumn);
    void AddSourceNode(TXPTreeList& Grid, TdxTreeListNode* Parent, TSourceItem& Item, int NameColumn,
                       int LibraryNameColumn, int DesignItemIdColumn);
    TdxTreeListNode* AddNode(TXPTreeList& Grid, TdxTreeListNode* Parent, const QStringList& Values,
                             int32_t Image, TReleaseItem* Item);
    std::unordered_map<const TdxTreeListNode*, TReleaseItem*> FNodeItems;
};

// Tick states of the grids' nodes.
enum TDistributionTick : int { eTick_Unticked = 0, eTick_Grey = 2, eTick_Ticked = 3 };
TDistributionTick NodeTick(const TdxTreeListNode* Node);
// A press on a node's tick: unticked becomes ticked, anything else unticked; the subtree
// follows; each ancestor takes the state when all its children have it, else grey. Every
// node with an item updates its Included (ticked and grey: included).
void ToggleNodeTick(TReleaseDistributor& Distributor, TdxTreeListNode* Node);

} // namespace atlasdesk
