// The Projects panel's tree as a Qt item model: the workspace's projects with their
// documents grouped in categories, generated documents and sub-projects, five text columns
// per node (caption, position key, status, version-control status, name key), siblings kept
// in the order of the active keys (natural order) by the model itself, and a pass-through
// proxy for the view.
//
// A node names its project or document by the model object's serial id, never by address:
// a project freed while the panel is held (its rebuild deferred) leaves a node whose object
// is gone, and such a node is dropped, never read.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <QAbstractItemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <utility>
#include <vector>

namespace atlasdesk {

class TProject;
class TSourceDocument;

enum TCategoryType : uint8_t {
    eCategorySource = 0,
    eCategoryGenerated = 1,
    eCategorySettings = 2,
    eCategoryLibraries = 3,
    eCategoryNoDocuments = 4,
    eCategoryDocumentation = 5,
    eCategoryHeader = 6,
};

// The document tests that pick a category.
bool IsSettingsDocument(TProject* Project, TSourceDocument* Document);
bool IsDocumentationDocument(TSourceDocument* Document);
bool IsHeaderDocument(TSourceDocument* Document);

// The generated document's folder relative to the project's output folder; empty when it
// is the output folder itself or lies elsewhere.
QString GeneratedSubFolder(TProject* Project, TSourceDocument* Document);
// 1-based index in the logical list (+1000 settings, +2000 library, +3000 documentation),
// else after all logical ones + 4001 for generated documents; -1 for neither.
int32_t GetDocumentPosition(TProject* Project, TSourceDocument* Document);

class TDocumentCategory {
public:
    TDocumentCategory(TCategoryType AType, TProject* AProject, const QString& AKind,
                      const QString& ASubFolder);
    // With the caption already made (CategoryCaption of the same type, kind and folder).
    TDocumentCategory(TCategoryType AType, TProject* AProject, const QString& AKind,
                      const QString& ASubFolder, const QString& ACaption);
    TCategoryType Type() const { return FType; }
    // Nil once the project is freed.
    TProject* Project() const;
    const QString& Kind() const { return FKind; }
    const QString& SubFolder() const { return FSubFolder; }
    const QString& Caption() const { return FCaption; }
    bool IsMemberDocument(TSourceDocument* Document) const;
    std::vector<TSourceDocument*> CollectDocuments() const;
    TSourceDocument* FirstDocument() const;

private:
    TCategoryType FType;
    int64_t FProjectId;
    QString FKind, FSubFolder, FCaption;
};

// What the client knows of a file's open document.
struct TServerDocumentState {
    bool Exists = false;
    bool Shown = false;
    bool Modified = false;
    bool LockedByOther = false;
    bool LockedBySelf = false;
};
QString DocumentStatusText(const TServerDocumentState& State);
QString ProjectStatusText(const TServerDocumentState& State);
// The status column's value list: image and hint of a status value, -1 and empty without a
// match (case-insensitive, the first match wins).
int32_t StatusImageIndex(const QString& Value);
QString StatusHint(const QString& Value);

enum TPanelGrouping { eGroupNone, eGroupByClass, eGroupByType };
enum TPanelSort { eSortByOrder, eSortByName, eSortByStatus, eSortByVCSStatus };
enum TPanelExpansion { eExpandNone, eExpandOneLevel, eExpandSource, eExpandAll };
enum TPanelClick { eClickNothing, eClickOpen, eClickActivate };

// The "PRP" preferences with their defaults.
struct TProjectsPanelSettings {
    TPanelGrouping Grouping = eGroupByType;
    TPanelSort Sort = eSortByOrder;
    bool Ascending = true;
    bool ShowStatus = true;
    bool ShowVCSStatus = true;
    bool ShowPosition = false;
    bool ShowGrid = true;
    TPanelClick Click = eClickActivate;
    TPanelExpansion Expansion = eExpandSource;
    bool ShowProjectStructure = true;
    bool ShowDocumentStructure = true;
    bool PathInformation = true;

    static TProjectsPanelSettings Load();
    void Store() const;
};

enum TProjectsColumn {
    eColumnMain,
    eColumnPositionSort,
    eColumnStatus,
    eColumnVCSStatus,
    eColumnNameSort,
    eColumnCount
};
enum TProjectsNodeKind { eNodeProject, eNodeDocument, eNodeCategory };

// Where the version-control manager reports a file's status. The report carries the path
// and the text by value and reaches each model through a queued connection, so a report
// made on the manager's thread, or one that arrives after the panel's nodes went, never
// reaches an object by address.
class TVersionControlReporter : public QObject {
    Q_OBJECT
public:
    void Report(const QString& Path, const QString& Status) { emit StatusReported(Path, Status); }
signals:
    void StatusReported(const QString& Path, const QString& Status);
};
TVersionControlReporter& VersionControlReporter();

// Roles beyond Qt's: the node's kind and the status image.
constexpr int cNodeKindRole = Qt::UserRole + 1;
constexpr int cStatusImageRole = Qt::UserRole + 2;

class TProjectsTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct TSource {
        // The workspace's projects in list order.
        std::function<std::vector<TProject*>()> Projects;
        // The free-documents project's filter: control panels are never shown.
        std::function<bool(const QString& Path)> IsControlPanel;
        // The client's open document of a path; nothing known by default.
        std::function<TServerDocumentState(const QString& Path)> State;
    };

    explicit TProjectsTreeModel(TSource Source, QObject* Parent = nullptr);
    ~TProjectsTreeModel() override;

    TProjectsPanelSettings& Settings() { return FSettings; }

    // Refresh requests are ignored before the panel is active.
    void Activate();
    bool IsActive() const { return FActive; }
    void RefreshWorkspace();
    void RefreshProject(TProject* Project);
    void RefreshDocument(TSourceDocument* Document);
    // Frees the nodes of a project that is closing; held, the refresh waits.
    void ProjectClosed(TProject* Project);
    // The counted hold: one rebuild at the last end when one was asked for meanwhile.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FHold > 0; }
    void RequestRefresh() { FRefreshPending = true; }
    int32_t RebuildCount() const { return FRebuildCount; }
    // Called at the last end of a hold with a refresh pending; the panel asks the
    // workspace for its refresh, which comes back as RefreshWorkspace.
    std::function<void()> OnRefreshPanels;
    // Rows a project's refill made that were not there before.
    std::function<void(const QModelIndexList&)> OnNewNodes;

    // The node's object; nil for another kind or once the object is gone.
    TProject* ProjectOf(const QModelIndex& Index) const;
    TSourceDocument* DocumentOf(const QModelIndex& Index) const;
    const TDocumentCategory* CategoryOf(const QModelIndex& Index) const;
    TProjectsNodeKind KindOf(const QModelIndex& Index) const;
    // The node's project: its own, its category's or its document's.
    TProject* OwningProjectOf(const QModelIndex& Index) const;
    // Drops every node whose project or document is gone; answers how many were dropped.
    int32_t DropDeadNodes();
    // The nodes of documents with the full path (ASCII case-insensitive).
    QModelIndexList DocumentNodes(const QString& Path) const;
    QModelIndex ProjectNode(TProject* Project) const;
    // A key of the node that a rebuild gives the same node again: the project's or
    // document's path, a category's place under its owner; empty for none.
    QString NodeKey(const QModelIndex& Index) const;
    // The version-control column of the file's nodes; kept for the next rebuilds too.
    void SetVersionControlStatus(const QString& Path, const QString& Status);
    // Sorts the siblings again when the sort key or direction differs from the one they were
    // last sorted by (a rebuild sorts by the settings of its time).
    void ApplySort();

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    // The node's text of a column (any column of the node's row), without a QVariant.
    const QString& Text(const QModelIndex& Index, int Column) const;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    // A drag carries the dragged node's row path in this model.
    static constexpr const char* cNodeMimeType = "application/x-atlasdesk-projects-node";
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    QModelIndex NodeOfMimeData(const QMimeData* Data) const;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    struct TNode;
    TNode* NodeOf(const QModelIndex& Index) const;
    // A node of the current tree, cleared with the tree at the next rebuild.
    TNode* NewNode();
    void ClearNodes();
    QModelIndex IndexOfNode(TNode* Node) const;
    bool IsProjectShown(TProject* Project) const;
    bool IsDocumentShown(TProject* Project, TSourceDocument* Document) const;
    // The projects that list a path (folded) among their owned projects.
    using TProjectOwners = QHash<QString, std::vector<TProject*>>;
    bool IsProjectReferenced(TProject* Project, const TProjectOwners& Owners) const;
    void Rebuild();
    // A project's node alone, added for a project opened last or refilled for one shown;
    // false where the whole tree must be rebuilt instead.
    bool AddOpenedProjectNode(TProject* Project);
    bool RefillProjectNode(TProject* Project, const QModelIndex& Index);
    // The top rows are in the order of the keys the settings name: each change to them keeps
    // the order it found, and a change of the keys resorts them.
    bool TopRowsInOrder() const;
    // The node stands between its siblings as the keys order them (As: with another
    // node's keys in its place).
    bool InOrderAmongSiblings(const TNode* Node) const;
    bool FitsAmongSiblings(const TNode* At, const TNode& As) const;
    // A project's node whose rows all go (none has rows, none stays by its key) takes the
    // fresh node's texts and rows, when they leave it where it stands; false (and nothing
    // changed) otherwise.
    bool FillEmptyProjectNode(TNode* Old, TNode* Fresh, const QModelIndex& Index);
    // A project's node whose fresh rows have the same keys in the same order takes their
    // texts in place; false (and nothing changed) otherwise.
    bool RefillSameRows(TNode* Old, TNode* Fresh, const QModelIndex& Index);
    void TakeContents(TNode* Old, const TNode* Fresh, const QModelIndex& Index);
    void TakeTexts(TNode* Row, const TNode* From, const QModelIndex& At);
    // The fresh node, put where the old one stands, is in order among its siblings.
    bool FreshFitsInPlace(const TNode* Old, TNode* Fresh) const;
    static bool SameKey(const TNode* Left, const TNode* Right);
    static bool SameRows(const TNode* Old, const TNode* Fresh);
    // Neither owns nor is owned by a project the structure would show it under.
    bool IsStandAloneProject(TProject* Project, const std::vector<TProject*>& Projects) const;
    // A project's node with its documents, sorted, outside the tree; none for a hidden one.
    TNode* MakeProjectNode(TProject* Project, const std::vector<TProject*>& Projects, int32_t Position);
    void IndexSubtree(TNode* Node, bool Add);
    static QString KeyOfNode(const TNode* Node);
    static size_t CountNodes(const TNode* Node);
    // Position: a top project's place in Projects (the sub-projects below it have theirs
    // from their parent).
    void AddProjectNode(TProject* Project, TNode* Parent, const std::vector<TProject*>& Projects,
                        int32_t Depth, int32_t Position = 0);
    void FillProjectNode(TNode* Node, TProject* Project, const std::vector<TProject*>& Projects,
                         int32_t Depth);
    // Position: the document's 1-based place in the logical list, or for a generated one
    // its place after all logical ones (before the class offsets).
    void AddDocumentNode(TProject* Project, TSourceDocument* Document, TNode* ProjectNode, bool IsGenerated,
                         int32_t Position);
    TNode* CategoryNode(TNode* Parent, TCategoryType Type, TProject* Project, const QString& Kind,
                        const QString& SubFolder);
    // The status keys with their category mark, shared by one rebuild's categories.
    struct TMarkedKeys {
        QHash<QString, QString> Marks;
        // The first few keys met, with their marks.
        std::vector<std::pair<QString, QString>> Recent;
        const QString& Mark(const QString& Key);
    };
    void SetCategoryKeys(TNode* Node, TMarkedKeys& Marked);
    // The siblings in the order of the active keys; ties keep the order they were added in.
    void SortChildren(TNode* Node, bool Recursive);
    bool Before(const TNode& Left, const TNode& Right) const;
    bool IsSortedChildren(const TNode& Node) const;
    // Sorts the children of the nodes as one layout change that keeps persistent indexes.
    void ResortChildren(const std::vector<TNode*>& Parents, bool Recursive);
    // What the category tests say of a document kind, asked once per kind and rebuild.
    struct TKindFacts {
        QString Kind;
        bool Documentation = false;
        bool Header = false;
    };
    const TKindFacts& FactsOfKind(const QString& Kind);
    // A category's caption by type, kind and folder; a kind's is made once per rebuild.
    QString CachedCategoryCaption(TCategoryType Type, const QString& Kind, const QString& SubFolder);
    // A node's position key; the small numbers every rebuild writes again are made once.
    QString PositionText(qsizetype Position);
    void CollectDead(TNode* Node, std::vector<TNode*>& Dead) const;
    // The document nodes by path as the projects spell it, so that a document's refresh
    // finds its nodes without walking the tree; made on the first question after nodes came
    // or went (a workspace's load rebuilds the tree and asks none).
    void IndexDocumentNodes() const;

    TSource FSource;
    TProjectsPanelSettings FSettings;
    std::unique_ptr<TNode> FRoot;
    std::vector<std::unique_ptr<TNode[]>> FNodeBlocks;
    size_t FNodesUsed = 0;
    // Nodes of replaced subtrees, still in the blocks.
    size_t FDiscardedNodes = 0;
    // Kept in place for the nodes that point at them, made without an allocation each.
    std::deque<TDocumentCategory> FCategories;
    mutable QHash<QString, std::vector<TNode*>> FDocumentIndex;
    mutable bool FDocumentIndexStale = true;
    // The document nodes the last rebuild made, to size the index.
    qsizetype FDocumentNodeCount = 0;
    // The statuses reported so far, by folded path: the column is filled lazily, as the
    // manager reports, and a rebuild keeps what it knows.
    QHash<QString, QString> FVersionControlStatus;
    bool FActive = false;
    int32_t FHold = 0;
    bool FRefreshPending = false;
    int32_t FRebuildCount = 0;
    // The key and direction the siblings were last sorted by; -1 before any sort.
    int FSortedBy = -1;
    bool FSortedAscending = true;
    // Not above any top row's position: positions are handed out as projects open, and a
    // close leaves the bound as it is; -1 before the first rebuild.
    int32_t FTopPositionBound = -1;
    QHash<QString, QString> FKindCaptions;
    // The kind last asked for and its caption.
    QString FLastCaptionKind, FLastKindCaption;
    std::vector<TKindFacts> FKindFacts;
    // Kept by the model, not the process: nothing of it outlives the panel.
    std::vector<QString> FPositionTexts;
};

// The view's model over the tree: rows as the tree keeps them, which is sorted by the active
// keys (name, status, version-control status, then always position) in natural order, in the
// direction of the settings. The tree sorts its own siblings as it builds them: a sorting
// proxy would map and sort every parent again on each rebuild, which costs more than the
// rebuild itself.
class TProjectsSortProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TProjectsSortProxy(TProjectsTreeModel* Source, QObject* Parent = nullptr);
    // Re-sorts after the settings changed.
    void ApplySettings();

private:
    TProjectsTreeModel* FSource;
};

} // namespace atlasdesk
