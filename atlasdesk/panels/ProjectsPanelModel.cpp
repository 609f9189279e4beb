#include "atlasdesk/panels/ProjectsPanelModel.h"

#include <algorithm>
#include <array>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/panels/VersionControlStatus.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/TextCase.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

template <class T> T* LiveObject(int64_t SerialId) {
    return dynamic_cast<T*>(TAbstractObject::FindLiveObject(SerialId));
}

QString CategoryCaption(TCategoryType Type, const QString& Kind, const QString& SubFolder) {
    if (!Kind.isEmpty() && Type != eCategoryNoDocuments)
        return PluralizeWord(GetDocumentKindDescription(Kind));
    switch (Type) {
    case eCategorySource:
        return QStringLiteral("Source Documents");
    case eCategoryGenerated:
        return SubFolder.isEmpty() ? QStringLiteral("Generated")
                                   : QStringLiteral("Generated (%1)").arg(SubFolder);
    case eCategorySettings:
        return QStringLiteral("Settings");
    case eCategoryLibraries:
        return QStringLiteral("Libraries");
    case eCategoryNoDocuments:
        return QStringLiteral("No Documents Added");
    case eCategoryDocumentation:
        return QStringLiteral("Documentation");
    case eCategoryHeader:
        return QStringLiteral("Header Documents");
    }
    return QString();
}

bool InList(const std::vector<TSourceDocument*>& List, const TSourceDocument* Document) {
    return std::find(List.begin(), List.end(), Document) != List.end();
}

struct TStatusValue {
    const char* Value;
    const char* Hint;
};
// By image index.
const TStatusValue cStatusValues[] = {
    {"20 Visible", "Open"},
    {"10 Open and modified", "Hidden / Modified"},
    {"30 Open", "Hidden"},
    {"0 Visible and modified", "Open / Modified"},
    {"0 Modified", "Modified"},
    {"21 Visible and locked by other", "Visible and locked by other"},
    {"11 Open and modified and locked by other", "Open and modified and locked by other"},
    {"31 Open and locked by other", "Open and locked by other"},
    {"1 Visible and modified and locked by other", "Visible and modified and locked by other"},
    {"1 Modified and locked by other", "Modified and locked by other"},
    {"22 Visible and locked by self", "Visible and locked by self"},
    {"12 Open and modified and locked by self", "Open and modified and locked by self"},
    {"32 Open and locked by self", "Open and locked by self"},
    {"2 Visible and modified and locked by self", "Visible and modified and locked by self"},
    {"2 Modified and locked by self", "Modified and locked by self"},
    {"6 Open and locked by other", "Locked by other"},
    {"1 Modified and locked by other", "Modified and locked by other"},
    {"ZZ 0 Modified", "Modified"},
    {"ZZ 1 Modified and locked by other", "Modified and locked by other"},
    {"ZZ 6 Open and locked by other", "Locked by other"},
    {"2 Modified and locked by self", "Modified and locked by self"},
    {"ZZ 2 Modified and locked by self", "Modified and locked by self"},
    {"40 Not Open", "Not Open"},
    {"10 Not Modified", "Not Modified"},
    {"12 Not modified and locked by self", "Not modified and locked by self"},
    {"ZZ 12 Not modified and locked by self", "Not modified and locked by self"},
    {"ZZ 10 Not Modified", "Not Modified"},
};

QString RankedText(int32_t Rank, QString Words, const TServerDocumentState& State) {
    if (State.LockedByOther) {
        Rank += 1;
        Words += QStringLiteral(" and locked by other");
    } else if (State.LockedBySelf) {
        Rank += 2;
        Words += QStringLiteral(" and locked by self");
    }
    return QString::number(Rank) + u' ' + Words;
}

} // namespace

// ---- document tests and positions

bool IsSettingsDocument(TProject* Project, TSourceDocument* Document) {
    return Project && Project->IsNonNetlistDocument(Document);
}

namespace {
// Whether an ASCII text holds the upper-case ASCII word, case ignored; a text beyond ASCII is
// searched by Qt, whose case folding may map such a character onto an ASCII letter.
bool ContainsUpperWord(const QString& Text, QLatin1String Word) {
    const char16_t* units = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype size = Text.size(), length = Word.size();
    for (qsizetype i = 0; i < size; ++i)
        if (units[i] >= 0x80) return Text.contains(Word, Qt::CaseInsensitive);
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; };
    for (qsizetype at = 0; at + length <= size; ++at) {
        qsizetype i = 0;
        while (i < length && upper(units[at + i]) == char16_t(Word[i].unicode()))
            ++i;
        if (i == length) return true;
    }
    return false;
}

// Asked of every document of every rebuild: the kinds are compared without Qt's Unicode case
// mapping, as NamesMatch does for ASCII names.
bool IsDocumentationKind(const QString& Kind) {
    static const QString cText = QStringLiteral("TEXT"), cPdf = QStringLiteral("PDF");
    return ContainsUpperWord(Kind, QLatin1String("UNKNOWN")) || NamesMatch(Kind, cText) ||
           NamesMatch(Kind, cPdf);
}

bool IsHeaderKind(const QString& Kind) {
    static const QString cHeader = QStringLiteral("H");
    return NamesMatch(Kind, cHeader);
}
// The offset of a logical document's position by its class, settings before libraries.
int32_t ClassOffset(bool Settings, bool Library, bool Documentation) {
    return Settings ? 1000 : Library ? 2000 : Documentation ? 3000 : 0;
}
} // namespace

bool IsDocumentationDocument(TSourceDocument* Document) {
    return IsDocumentationKind(Document->GetDocumentKind());
}

bool IsHeaderDocument(TSourceDocument* Document) {
    return IsHeaderKind(Document->GetDocumentKind());
}

QString GeneratedSubFolder(TProject* Project, TSourceDocument* Document) {
    QString output = Project->GetOutputPath();
    if (output.isEmpty()) return QString();
    if (QDir::isRelativePath(output)) output = QFileInfo(Project->GetFullPath()).path() + u'/' + output;
    const QString folder = QFileInfo(Document->FullPath()).path();
    const QString relative = QDir(output).relativeFilePath(folder);
    // Outside the output folder the relative path climbs out of it; the folder itself is ".".
    if (relative == folder || relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ||
        relative.contains(u'\\'))
        return QString();
    return relative;
}

int32_t GetDocumentPosition(TProject* Project, TSourceDocument* Document) {
    const std::vector<TSourceDocument*> logical = Project->LogicalDocuments();
    const auto at = std::find(logical.begin(), logical.end(), Document);
    if (at != logical.end()) {
        const bool settings = IsSettingsDocument(Project, Document);
        const bool library = !settings && Project->IsLibraryDocument(Document);
        const bool documentation = !settings && !library && IsDocumentationDocument(Document);
        return int32_t(at - logical.begin()) + 1 + ClassOffset(settings, library, documentation);
    }
    const std::vector<TSourceDocument*> generated = Project->GeneratedDocuments();
    const auto g = std::find(generated.begin(), generated.end(), Document);
    if (g != generated.end()) return int32_t(g - generated.begin()) + int32_t(logical.size()) + 4001;
    return -1;
}

// ---- categories

TDocumentCategory::TDocumentCategory(TCategoryType AType, TProject* AProject, const QString& AKind,
                                     const QString& ASubFolder)
    : FType(AType)
    , FProjectId(AProject ? AProject->SerialId() : 0)
    , FKind(AKind)
    , FSubFolder(ASubFolder)
    , FCaption(CategoryCaption(AType, AKind, ASubFolder)) {}

TDocumentCategory::TDocumentCategory(TCategoryType AType, TProject* AProject, const QString& AKind,
                                     const QString& ASubFolder, const QString& ACaption)
    : FType(AType)
    , FProjectId(AProject ? AProject->SerialId() : 0)
    , FKind(AKind)
    , FSubFolder(ASubFolder)
    , FCaption(ACaption) {}

TProject* TDocumentCategory::Project() const {
    return FProjectId ? LiveObject<TProject>(FProjectId) : nullptr;
}

bool TDocumentCategory::IsMemberDocument(TSourceDocument* Document) const {
    TProject* project = Project();
    if (!project || !Document || FType == eCategoryNoDocuments) return false;
    if (!FKind.isEmpty() && !SameText(Document->GetDocumentKind(), FKind)) return false;
    if (FType == eCategoryGenerated)
        return InList(project->GeneratedDocuments(), Document) &&
               SameText(GeneratedSubFolder(project, Document), FSubFolder);
    if (!InList(project->LogicalDocuments(), Document)) return false;
    const bool settings = IsSettingsDocument(project, Document);
    const bool library = project->IsLibraryDocument(Document);
    const bool documentation = IsDocumentationDocument(Document);
    const bool header = IsHeaderDocument(Document);
    switch (FType) {
    case eCategorySettings:
        return settings;
    case eCategoryLibraries:
        return library;
    case eCategoryDocumentation:
        return documentation;
    case eCategoryHeader:
        return header;
    case eCategorySource:
        return !settings && !library && !documentation && !header;
    default:
        return false;
    }
}

std::vector<TSourceDocument*> TDocumentCategory::CollectDocuments() const {
    std::vector<TSourceDocument*> members;
    TProject* project = Project();
    if (!project || FType == eCategoryNoDocuments) return members;
    const auto list =
        FType == eCategoryGenerated ? project->GeneratedDocuments() : project->LogicalDocuments();
    for (TSourceDocument* document : list)
        if (IsMemberDocument(document)) members.push_back(document);
    return members;
}

TSourceDocument* TDocumentCategory::FirstDocument() const {
    const auto members = CollectDocuments();
    return members.empty() ? nullptr : members.front();
}

// ---- status

namespace {
// The status texts are few and asked for every node of every rebuild: each is made once.
int LockIndex(const TServerDocumentState& State) {
    return State.LockedByOther ? 1 : State.LockedBySelf ? 2 : 0;
}
TServerDocumentState LockState(int Lock) {
    TServerDocumentState state;
    state.LockedByOther = Lock == 1;
    state.LockedBySelf = Lock == 2;
    return state;
}
} // namespace

QString DocumentStatusText(const TServerDocumentState& State) {
    struct TRank {
        int32_t Rank;
        const char* Words;
    };
    // Not open, visible and modified, open and modified, visible, open.
    static const TRank cRanks[] = {{40, "Not open"},
                                   {0, "Visible and modified"},
                                   {10, "Open and modified"},
                                   {20, "Visible"},
                                   {30, "Open"}};
    static const auto cTexts = [] {
        std::array<std::array<QString, 3>, std::size(cRanks)> texts;
        for (size_t r = 0; r < std::size(cRanks); ++r)
            for (int lock = 0; lock < 3; ++lock)
                texts[r][size_t(lock)] =
                    RankedText(cRanks[r].Rank, QString::fromLatin1(cRanks[r].Words), LockState(lock));
        return texts;
    }();
    const size_t rank = !State.Exists ? 0 : State.Modified ? (State.Shown ? 1 : 2) : (State.Shown ? 3 : 4);
    return cTexts[rank][size_t(LockIndex(State))];
}

QString ProjectStatusText(const TServerDocumentState& State) {
    static const auto cTexts = [] {
        std::array<std::array<QString, 3>, 3> texts;
        for (int lock = 0; lock < 3; ++lock) {
            texts[0][size_t(lock)] = RankedText(0, QStringLiteral("Modified"), LockState(lock));
            texts[1][size_t(lock)] = RankedText(5, QStringLiteral("Open"), LockState(lock));
            texts[2][size_t(lock)] = RankedText(10, QStringLiteral("Not modified"), LockState(lock));
        }
        return texts;
    }();
    const size_t rank = State.Exists && State.Modified ? 0 : State.Exists && State.LockedByOther ? 1 : 2;
    return cTexts[rank][size_t(LockIndex(State))];
}

int32_t StatusImageIndex(const QString& Value) {
    for (size_t i = 0; i < std::size(cStatusValues); ++i)
        if (SameText(Value, QLatin1String(cStatusValues[i].Value))) return int32_t(i);
    return -1;
}

QString StatusHint(const QString& Value) {
    const int32_t image = StatusImageIndex(Value);
    return image < 0 ? QString() : QString::fromLatin1(cStatusValues[image].Hint);
}

// ---- settings

namespace {
struct TChoice {
    const char* Key;
    int Value;
};
const TChoice cGroupings[] = {{"PRP Group None", eGroupNone},
                              {"PRP Group By Class", eGroupByClass},
                              {"PRP Group By Type", eGroupByType}};
const TChoice cSorts[] = {{"PRP Sort By Order", eSortByOrder},
                          {"PRP Sort By Name", eSortByName},
                          {"PRP Sort By Status", eSortByStatus},
                          {"PRP Sort By VCS Status", eSortByVCSStatus}};
const TChoice cClicks[] = {{"PRP One Click Open", eClickOpen}, {"PRP One Click Activate", eClickActivate}};
const TChoice cExpansions[] = {{"PRP Expand None", eExpandNone},
                               {"PRP Expand One Level", eExpandOneLevel},
                               {"PRP Expand Source", eExpandSource},
                               {"PRP Expand All", eExpandAll}};

// One radio group: the first key that is on, else the default (whose key reads as on).
template <size_t N>
int ReadChoice(const TWorkspacePreferences& Prefs, const TChoice (&Choices)[N], int Default, int None) {
    for (const TChoice& choice : Choices)
        if (Prefs.ReadBool(choice.Key, choice.Value == Default)) return choice.Value;
    return None;
}
template <size_t N> void WriteChoice(TWorkspacePreferences& Prefs, const TChoice (&Choices)[N], int Value) {
    for (const TChoice& choice : Choices)
        Prefs.WriteBool(choice.Key, choice.Value == Value);
}
} // namespace

TProjectsPanelSettings TProjectsPanelSettings::Load() {
    const TWorkspacePreferences& prefs = WorkspacePreferences();
    TProjectsPanelSettings s;
    s.Grouping = TPanelGrouping(ReadChoice(prefs, cGroupings, eGroupByType, eGroupNone));
    s.Sort = TPanelSort(ReadChoice(prefs, cSorts, eSortByOrder, eSortByOrder));
    s.Click = TPanelClick(ReadChoice(prefs, cClicks, eClickActivate, eClickNothing));
    s.Expansion = TPanelExpansion(ReadChoice(prefs, cExpansions, eExpandSource, eExpandSource));
    s.Ascending = prefs.ReadBool("PRP Sort Ascending", true);
    s.ShowStatus = prefs.ReadBool("PRP Show Status", true);
    s.ShowVCSStatus = prefs.ReadBool("PRP Show VCS Status", true);
    s.ShowPosition = prefs.ReadBool("PRP Show Position", false);
    s.ShowGrid = prefs.ReadBool("PRP Show Grid", true);
    s.ShowProjectStructure = prefs.ReadBool("PRP Show Project Structure", true);
    s.ShowDocumentStructure = prefs.ReadBool("PRP Show Document Structure", true);
    s.PathInformation = prefs.ReadBool("Path Information", true);
    return s;
}

void TProjectsPanelSettings::Store() const {
    TWorkspacePreferences& prefs = WorkspacePreferences();
    WriteChoice(prefs, cGroupings, Grouping);
    WriteChoice(prefs, cSorts, Sort);
    WriteChoice(prefs, cClicks, Click);
    WriteChoice(prefs, cExpansions, Expansion);
    prefs.WriteBool("PRP Sort Ascending", Ascending);
    prefs.WriteBool("PRP Show Status", ShowStatus);
    prefs.WriteBool("PRP Show VCS Status", ShowVCSStatus);
    prefs.WriteBool("PRP Show Position", ShowPosition);
    prefs.WriteBool("PRP Show Grid", ShowGrid);
    prefs.WriteBool("PRP Show Project Structure", ShowProjectStructure);
    prefs.WriteBool("PRP Show Document Structure", ShowDocumentStructure);
    prefs.WriteBool("Path Information", PathInformation);
}

// ---- the tree

struct TProjectsTreeModel::TNode {
    TProjectsNodeKind Kind = eNodeCategory;
    int64_t ObjectId = 0;                  // project or document
    TDocumentCategory* Category = nullptr; // owned by the model's category list
    int32_t Image = -1;
    QString Texts[eColumnCount];
    QString Path; // the full path of a project or document, for hints and lookups
    TNode* Parent = nullptr;
    int32_t Order = 0; // the place among its siblings when it was added
    // Owned by the model's node blocks, which a rebuild renews.
    std::vector<TNode*> Children;

    // The row found last is tried first: the views ask a node's row over and over, and a
    // walk of the siblings each time would cost a project's rows more the more projects
    // are open.
    int Row() const {
        if (!Parent) return 0;
        const std::vector<TNode*>& siblings = Parent->Children;
        if (size_t(RowHint) < siblings.size() && siblings[size_t(RowHint)] == this) return RowHint;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == this) return RowHint = int(i);
        return 0;
    }
    mutable int RowHint = 0;
    TNode* Add(TNode* Child) {
        Child->Parent = this;
        Child->Order = int32_t(Children.size());
        Children.push_back(Child);
        return Child;
    }
};

namespace {
constexpr size_t cBlockNodes = 128;
// Unused blocks kept beyond the last tree's: a workspace closed and the next one loaded
// reuse them, without holding the memory of a very large tree for ever.
constexpr size_t cSpareBlocks = 64;
} // namespace

TProjectsTreeModel::TNode* TProjectsTreeModel::NewNode() {
    // A rebuild makes several nodes per document: they come from blocks kept from one tree to
    // the next, not one allocation each (freed blocks would be given back to the system and
    // faulted in again by the next tree).
    const size_t block = FNodesUsed / cBlockNodes;
    if (block == FNodeBlocks.size()) FNodeBlocks.push_back(std::make_unique<TNode[]>(cBlockNodes));
    return &FNodeBlocks[block][FNodesUsed++ % cBlockNodes];
}

void TProjectsTreeModel::ClearNodes() {
    for (size_t i = 0; i < FNodesUsed; ++i) {
        TNode& node = FNodeBlocks[i / cBlockNodes][i % cBlockNodes];
        node.Kind = eNodeCategory;
        node.ObjectId = 0;
        node.Category = nullptr;
        node.Image = -1;
        for (QString& text : node.Texts)
            text = QString();
        node.Path = QString();
        node.Parent = nullptr;
        node.Order = 0;
        node.Children.clear();
    }
    const size_t kept = (FNodesUsed + cBlockNodes - 1) / cBlockNodes + cSpareBlocks;
    if (FNodeBlocks.size() > kept) FNodeBlocks.resize(kept);
    FNodesUsed = 0;
    FDiscardedNodes = 0;
}

TVersionControlReporter& VersionControlReporter() {
    // Made by the first panel's model, on the panel's thread.
    static TVersionControlReporter reporter;
    return reporter;
}

TProjectsTreeModel::TProjectsTreeModel(TSource Source, QObject* Parent)
    : QAbstractItemModel(Parent)
    , FSource(std::move(Source))
    , FRoot(std::make_unique<TNode>()) {
    connect(&VersionControlReporter(), &TVersionControlReporter::StatusReported, this,
            &TProjectsTreeModel::SetVersionControlStatus, Qt::QueuedConnection);
}

void TProjectsTreeModel::SetVersionControlStatus(const QString& Path, const QString& Status) {
    FVersionControlStatus.insert(CaseFolded(Path), Status);
    for (const QModelIndex& index : DocumentNodes(Path)) {
        NodeOf(index)->Texts[eColumnVCSStatus] = Status;
        emit dataChanged(index.siblingAtColumn(eColumnVCSStatus), index.siblingAtColumn(eColumnVCSStatus));
    }
}

TProjectsTreeModel::~TProjectsTreeModel() = default;

void TProjectsTreeModel::Activate() {
    FActive = true;
    RefreshWorkspace();
}

void TProjectsTreeModel::RefreshWorkspace() {
    if (!FActive) return;
    if (FHold > 0) {
        FRefreshPending = true;
        return;
    }
    Rebuild();
}

namespace {
int CompareKeys(const QString& Left, const QString& Right);
} // namespace

void TProjectsTreeModel::RefreshProject(TProject* Project) {
    // A project just opened gets its node alone: a rebuild for each would make opening
    // projects one by one quadratic in the projects. Anything else rebuilds the whole tree,
    // which keeps categories, keys and sub-project nodes consistent.
    if (FActive && FHold == 0 && Project) {
        const QModelIndex node = ProjectNode(Project);
        if (node.isValid() ? RefillProjectNode(Project, node) : AddOpenedProjectNode(Project)) return;
    }
    RefreshWorkspace();
}

bool TProjectsTreeModel::IsStandAloneProject(TProject* Project,
                                             const std::vector<TProject*>& Projects) const {
    if (!FSettings.ShowProjectStructure) return true;
    if (!Project->OwnedProjects.isEmpty()) return false;
    const QString path = CaseFolded(Project->GetFullPath());
    for (TProject* project : Projects)
        for (const QString& owned : std::as_const(project->OwnedProjects))
            if (CaseFolded(owned) == path) return false;
    return true;
}

TProjectsTreeModel::TNode* TProjectsTreeModel::MakeProjectNode(TProject* Project,
                                                               const std::vector<TProject*>& Projects,
                                                               int32_t Position) {
    TNode scratch;
    AddProjectNode(Project, &scratch, Projects, 0, Position);
    if (scratch.Children.empty()) return nullptr;
    TNode* node = scratch.Children.front();
    node->Parent = nullptr;
    TMarkedKeys marked;
    SetCategoryKeys(node, marked);
    SortChildren(node, true);
    return node;
}

void TProjectsTreeModel::IndexSubtree(TNode* Node, bool Add) {
    // The document index follows the nodes that came or went rather than being made again.
    if (FDocumentIndexStale) return;
    for (TNode* child : Node->Children) {
        if (child->Kind == eNodeDocument) {
            if (Add) {
                FDocumentIndex[child->Path].push_back(child);
                ++FDocumentNodeCount;
            } else if (auto found = FDocumentIndex.find(child->Path); found != FDocumentIndex.end()) {
                found->erase(std::remove(found->begin(), found->end(), child), found->end());
                if (found->empty()) FDocumentIndex.erase(found);
            }
        }
        IndexSubtree(child, Add);
    }
}

QString TProjectsTreeModel::KeyOfNode(const TNode* Node) {
    if (!Node) return QString();
    if (!Node->Path.isEmpty()) return QString::number(int(Node->Kind)) + Node->Path;
    return KeyOfNode(Node->Parent) + u'|' + Node->Texts[eColumnMain];
}

bool TProjectsTreeModel::AddOpenedProjectNode(TProject* Project) {
    if (Project->IsFreeDocumentsProject()) return false;
    const std::vector<TProject*> projects = FSource.Projects ? FSource.Projects() : std::vector<TProject*>{};
    // Only the last of the list: one placed before others moves their positions.
    if (projects.empty() || projects.back() != Project || !IsStandAloneProject(Project, projects))
        return false;
    // After every top row by position: asking each row would make opening projects one by
    // one cost more the more are open.
    const int32_t position = int32_t(projects.size() - 1);
    if (position <= FTopPositionBound || !TopRowsInOrder()) return false;
    TNode* node = MakeProjectNode(Project, projects, position);
    FTopPositionBound = position;
    if (!node) return true; // a hidden project has no node
    node->Order = int32_t(FRoot->Children.size());
    const auto at =
        std::upper_bound(FRoot->Children.begin(), FRoot->Children.end(), node,
                         [this](const TNode* Left, const TNode* Right) { return Before(*Left, *Right); });
    const int row = int(at - FRoot->Children.begin());
    beginInsertRows(QModelIndex(), row, row);
    node->Parent = FRoot.get();
    FRoot->Children.insert(at, node);
    endInsertRows();
    IndexSubtree(node, true);
    return true;
}

bool TProjectsTreeModel::RefillProjectNode(TProject* Project, const QModelIndex& Index) {
    if (Project->IsFreeDocumentsProject()) return false;
    // The replaced nodes stay in their blocks until the next rebuild: past half the blocks,
    // a rebuild gives them back.
    if (FDiscardedNodes * 2 > FNodesUsed) return false;
    const std::vector<TProject*> projects = FSource.Projects ? FSource.Projects() : std::vector<TProject*>{};
    const auto place = std::find(projects.begin(), projects.end(), Project);
    if (place == projects.end() || !IsStandAloneProject(Project, projects)) return false;
    const int32_t position = int32_t(place - projects.begin());
    TNode* old = NodeOf(Index);
    if (old->Texts[eColumnPositionSort] != PositionText(position) || !TopRowsInOrder()) return false;
    TNode* fresh = MakeProjectNode(Project, projects, position);
    if (!fresh) return false;
    if (FillEmptyProjectNode(old, fresh, Index)) return true;
    if (RefillSameRows(old, fresh, Index)) return true;

    // One layout change: the rows that stay (known by their keys) keep their persistent
    // indexes, and with them the view's expansion and selection. Only the project's rows
    // and, when the project moves, the top rows are mapped.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    auto within = [old](const TNode* Node) {
        for (; Node; Node = Node->Parent)
            if (Node == old) return true;
        return false;
    };
    QHash<QString, TNode*> freshByKey;
    std::function<void(TNode*)> collect = [&](TNode* Node) {
        for (TNode* child : Node->Children) {
            freshByKey.insert(KeyOfNode(child), child);
            collect(child);
        }
    };
    collect(fresh);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList from, topRows;
    std::vector<TNode*> matches;
    QSet<const TNode*> kept;
    for (const QModelIndex& index : persistent) {
        TNode* node = NodeOf(index);
        if (node->Parent == FRoot.get()) topRows << index;
        if (node == old || !within(node)) continue;
        from << index;
        matches.push_back(freshByKey.value(KeyOfNode(node)));
    }
    // Rows that were there before, shown or not, are not new: a closed category stays closed.
    std::function<void(TNode*)> keep = [&](TNode* Node) {
        for (TNode* child : Node->Children) {
            if (TNode* match = freshByKey.value(KeyOfNode(child))) kept.insert(match);
            keep(child);
        }
    };
    keep(old);
    IndexSubtree(old, false);
    FDiscardedNodes += CountNodes(old) - 1;
    old->Children = std::move(fresh->Children);
    for (TNode* child : old->Children)
        child->Parent = old;
    old->Image = fresh->Image;
    for (int column = 0; column < eColumnCount; ++column)
        old->Texts[column] = fresh->Texts[column];
    ++FDiscardedNodes; // the fresh project node itself
    IndexSubtree(old, true);
    QModelIndexList to;
    to.reserve(from.size());
    for (size_t i = 0; i < matches.size(); ++i)
        to << (matches[i] ? createIndex(matches[i]->Row(), from[qsizetype(i)].column(), matches[i])
                          : QModelIndex());
    if (!InOrderAmongSiblings(old)) {
        SortChildren(FRoot.get(), false);
        QHash<const TNode*, int> rows;
        for (size_t row = 0; row < FRoot->Children.size(); ++row)
            rows.insert(FRoot->Children[row], int(row));
        for (const QModelIndex& index : std::as_const(topRows)) {
            from << index;
            to << createIndex(rows.value(NodeOf(index)), index.column(), NodeOf(index));
        }
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows that are new get the default expansion, as a rebuild's new rows do.
    if (OnNewNodes) {
        QModelIndexList added;
        std::function<void(TNode*)> walk = [&](TNode* Node) {
            for (TNode* child : Node->Children) {
                if (!kept.contains(child)) added << IndexOfNode(child);
                walk(child);
            }
        };
        walk(old);
        if (!added.isEmpty()) OnNewNodes(added);
    }
    return true;
}

// Siblings of one parent with the same key, told by what makes it.
bool TProjectsTreeModel::SameKey(const TNode* Left, const TNode* Right) {
    return Left->Kind == Right->Kind && Left->Path == Right->Path &&
           (!Left->Path.isEmpty() || Left->Texts[eColumnMain] == Right->Texts[eColumnMain]);
}

// The same rows in the same order below both nodes.
bool TProjectsTreeModel::SameRows(const TNode* Old, const TNode* Fresh) {
    if (Old->Children.size() != Fresh->Children.size()) return false;
    for (size_t i = 0; i < Old->Children.size(); ++i)
        if (!SameKey(Old->Children[i], Fresh->Children[i]) || !SameRows(Old->Children[i], Fresh->Children[i]))
            return false;
    return true;
}

bool TProjectsTreeModel::FreshFitsInPlace(const TNode* Old, TNode* Fresh) const {
    Fresh->Order = Old->Order;
    Fresh->Parent = Old->Parent;
    const bool fits = FitsAmongSiblings(Old, *Fresh);
    Fresh->Parent = nullptr;
    return fits;
}

// The row's own texts, picture and object, telling the views when any changed.
void TProjectsTreeModel::TakeTexts(TNode* Row, const TNode* From, const QModelIndex& At) {
    bool changed = Row->Kind != From->Kind || Row->Image != From->Image || Row->ObjectId != From->ObjectId ||
                   Row->Category != From->Category || Row->Path != From->Path;
    for (int column = 0; column < eColumnCount && !changed; ++column)
        changed = Row->Texts[column] != From->Texts[column];
    if (!changed) return;
    Row->Kind = From->Kind;
    Row->ObjectId = From->ObjectId;
    Row->Category = From->Category;
    Row->Image = From->Image;
    Row->Path = From->Path;
    for (int column = 0; column < eColumnCount; ++column)
        Row->Texts[column] = From->Texts[column];
    emit dataChanged(At.siblingAtColumn(0), At.siblingAtColumn(eColumnCount - 1));
}

void TProjectsTreeModel::TakeContents(TNode* Old, const TNode* Fresh, const QModelIndex& Index) {
    TakeTexts(Old, Fresh, Index);
    for (size_t i = 0; i < Old->Children.size(); ++i)
        TakeContents(Old->Children[i], Fresh->Children[i], createIndex(int(i), 0, Old->Children[i]));
}

bool TProjectsTreeModel::RefillSameRows(TNode* Old, TNode* Fresh, const QModelIndex& Index) {
    if (!FreshFitsInPlace(Old, Fresh) || !SameRows(Old, Fresh)) return false;
    // Every row stays where it is: the rows whose texts changed are told so, and no index
    // the views hold has to be looked at.
    TakeContents(Old, Fresh, Index);
    FDiscardedNodes += CountNodes(Fresh);
    return true;
}

bool TProjectsTreeModel::FillEmptyProjectNode(TNode* Old, TNode* Fresh, const QModelIndex& Index) {
    // Only rows none of which stays (the line a project shows before its documents are read),
    // no more than come.
    if (Old->Children.size() > Fresh->Children.size()) return false;
    for (const TNode* row : Old->Children) {
        if (!row->Children.empty()) return false;
        for (const TNode* fresh : Fresh->Children)
            if (SameKey(row, fresh)) return false;
    }
    if (!FreshFitsInPlace(Old, Fresh)) return false;
    // The rows that go hand their places to the first fresh rows, and the others are
    // appended: rows taken out or put before others would have the views walk every index
    // they hold, which would make each open cost more the more projects are open.
    const auto take = [&](TNode* Row, TNode* From, const QModelIndex& At) {
        TakeTexts(Row, From, At);
        ++FDiscardedNodes;
        if (!From->Children.empty()) {
            beginInsertRows(At, 0, int(From->Children.size()) - 1);
            Row->Children = std::move(From->Children);
            for (TNode* child : Row->Children)
                child->Parent = Row;
            endInsertRows();
        }
    };
    IndexSubtree(Old, false);
    TakeTexts(Old, Fresh, Index);
    ++FDiscardedNodes;
    const size_t reused = Old->Children.size();
    for (size_t i = 0; i < reused; ++i)
        take(Old->Children[i], Fresh->Children[i], createIndex(int(i), 0, Old->Children[i]));
    if (Fresh->Children.size() > reused) {
        beginInsertRows(Index, int(reused), int(Fresh->Children.size()) - 1);
        for (size_t i = reused; i < Fresh->Children.size(); ++i) {
            Fresh->Children[i]->Parent = Old;
            Old->Children.push_back(Fresh->Children[i]);
        }
        endInsertRows();
    }
    IndexSubtree(Old, true);
    // Every row below is new and gets the default expansion, as a rebuild's new rows do.
    if (OnNewNodes && !Old->Children.empty()) {
        QModelIndexList added;
        std::function<void(TNode*)> walk = [&](TNode* Node) {
            for (TNode* child : Node->Children) {
                added << IndexOfNode(child);
                walk(child);
            }
        };
        walk(Old);
        OnNewNodes(added);
    }
    return true;
}

size_t TProjectsTreeModel::CountNodes(const TNode* Node) {
    size_t count = 1;
    for (const TNode* child : Node->Children)
        count += CountNodes(child);
    return count;
}

void TProjectsTreeModel::RefreshDocument(TSourceDocument* Document) {
    if (!FActive) return;
    if (FHold > 0) {
        FRefreshPending = true;
        return;
    }
    // Only the status and caption of the document's nodes change: refill them in place.
    const QModelIndexList nodes = Document ? DocumentNodes(Document->FullPath()) : QModelIndexList();
    if (nodes.isEmpty()) {
        Rebuild();
        return;
    }
    const TServerDocumentState state =
        FSource.State ? FSource.State(Document->FullPath()) : TServerDocumentState{};
    const QString status = DocumentStatusText(state);
    std::vector<TNode*> unsorted;
    for (const QModelIndex& index : nodes) {
        TNode* node = NodeOf(index);
        QString caption = node->Texts[eColumnMain];
        if (caption.endsWith(QLatin1String(" *"))) caption.chop(2);
        if (status.contains(QLatin1String("modified"))) caption += QStringLiteral(" *");
        node->Texts[eColumnMain] = caption;
        node->Texts[eColumnStatus] = status;
        emit dataChanged(index, index.siblingAtColumn(eColumnCount - 1));
        // Sorted by status, the document may move among its siblings.
        if (FSettings.Sort == eSortByStatus && node->Parent &&
            std::find(unsorted.begin(), unsorted.end(), node->Parent) == unsorted.end() &&
            !IsSortedChildren(*node->Parent))
            unsorted.push_back(node->Parent);
    }
    if (!unsorted.empty()) ResortChildren(unsorted, false);
}

void TProjectsTreeModel::ProjectClosed(TProject* Project) {
    if (const QModelIndex node = ProjectNode(Project); node.isValid()) {
        beginRemoveRows(node.parent(), node.row(), node.row());
        TNode* n = NodeOf(node);
        n->Parent->Children.erase(n->Parent->Children.begin() + node.row());
        endRemoveRows();
        FDocumentIndexStale = true;
    }
    if (FHold > 0) FRefreshPending = true;
}

void TProjectsTreeModel::BeginUpdate() {
    if (FHold++ == 0) FRefreshPending = false;
}

void TProjectsTreeModel::EndUpdate() {
    if (FHold == 0) return;
    if (--FHold > 0 || !FRefreshPending) return;
    FRefreshPending = false;
    if (OnRefreshPanels)
        OnRefreshPanels();
    else
        RefreshWorkspace();
}

bool TProjectsTreeModel::IsProjectShown(TProject* Project) const {
    if (!Project->IsFreeDocumentsProject()) return !Project->Hidden;
    if (!Project->GeneratedDocuments().empty()) return true;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (IsDocumentShown(Project, document)) return true;
    return false;
}

bool TProjectsTreeModel::IsDocumentShown(TProject* Project, TSourceDocument* Document) const {
    if (!Project->IsFreeDocumentsProject()) return true;
    if (FSource.IsControlPanel && FSource.IsControlPanel(Document->FullPath())) return false;
    const TServerDocumentState state =
        FSource.State ? FSource.State(Document->FullPath()) : TServerDocumentState{};
    return state.Shown || !IsSettingsDocument(Project, Document);
}

bool TProjectsTreeModel::IsProjectReferenced(TProject* Project, const TProjectOwners& Owners) const {
    const auto found = Owners.constFind(CaseFolded(Project->GetFullPath()));
    return found != Owners.constEnd() &&
           std::any_of(found->begin(), found->end(), [&](const TProject* owner) { return owner != Project; });
}

void TProjectsTreeModel::Rebuild() {
    beginResetModel();
    FRoot = std::make_unique<TNode>();
    ClearNodes();
    FCategories.clear();
    FKindFacts.clear();
    FKindCaptions.clear();
    FLastCaptionKind = FLastKindCaption = QString();
    FDocumentNodeCount = 0;
    const std::vector<TProject*> projects = FSource.Projects ? FSource.Projects() : std::vector<TProject*>{};
    FRoot->Children.reserve(projects.size());
    // Who owns which path, gathered once: asking every project's list for every project
    // would make a rebuild quadratic in the projects.
    TProjectOwners owners;
    if (FSettings.ShowProjectStructure)
        for (TProject* project : projects)
            for (const QString& owned : std::as_const(project->OwnedProjects))
                owners[CaseFolded(owned)].push_back(project);
    for (size_t i = 0; i < projects.size(); ++i) {
        if (!owners.isEmpty() && IsProjectReferenced(projects[i], owners)) continue;
        AddProjectNode(projects[i], FRoot.get(), projects, 0, int32_t(i));
    }
    TMarkedKeys marked;
    for (auto& top : FRoot->Children)
        SetCategoryKeys(top, marked);
    SortChildren(FRoot.get(), true);
    FSortedBy = int(FSettings.Sort);
    FSortedAscending = FSettings.Ascending;
    FTopPositionBound = int32_t(projects.size()) - 1;
    FDocumentIndexStale = true;
    endResetModel();
    ++FRebuildCount;
}

void TProjectsTreeModel::AddProjectNode(TProject* Project, TNode* Parent,
                                        const std::vector<TProject*>& Projects, int32_t Depth,
                                        int32_t Position) {
    if (!IsProjectShown(Project)) return;
    TNode* node = NewNode();
    node->Kind = eNodeProject;
    node->ObjectId = Project->SerialId();
    node->Path = Project->GetFullPath();
    node->Image = Project->GetImageIndex();
    const TServerDocumentState state =
        FSource.State ? FSource.State(Project->GetFullPath()) : TServerDocumentState{};
    QString status = ProjectStatusText(state);
    QString caption = Project->GetProjectFileName();
    if (status.contains(QLatin1String("Modified"))) caption += QStringLiteral(" *");
    node->Texts[eColumnMain] = caption;
    if (Depth == 0) {
        node->Texts[eColumnPositionSort] =
            Project->IsFreeDocumentsProject() ? QStringLiteral("Z") : PositionText(Position);
        node->Texts[eColumnStatus] = std::move(status);
        node->Texts[eColumnNameSort] = std::move(caption);
    } else {
        node->Texts[eColumnPositionSort] = u'Z' + PositionText(qsizetype(Parent->Children.size()));
        node->Texts[eColumnStatus] = QStringLiteral("ZZ ") + status;
        node->Texts[eColumnNameSort] = QString(25, u'Z') + caption;
    }
    TNode* added = Parent->Add(node);
    FillProjectNode(added, Project, Projects, Depth);
}

void TProjectsTreeModel::FillProjectNode(TNode* Node, TProject* Project,
                                         const std::vector<TProject*>& Projects, int32_t Depth) {
    const std::vector<TSourceDocument*> logical = Project->LogicalDocuments();
    const std::vector<TSourceDocument*> generated = Project->GeneratedDocuments();
    // Each logical document once, the version-control libraries first; positions from the
    // lists themselves, so that a rebuild stays linear in the documents. Such libraries are
    // rare: the others are told apart from them only when there are any.
    std::vector<bool> first;
    static const QString cDatabaseLibrary = QStringLiteral("SVNDATABASELIB");
    for (size_t i = 0; i < logical.size(); ++i)
        if (NamesMatch(logical[i]->GetDocumentKind(), cDatabaseLibrary)) {
            if (first.empty()) first.resize(logical.size(), false);
            first[i] = true;
        }
    auto add = [&](size_t Index) {
        if (IsDocumentShown(Project, logical[Index]))
            AddDocumentNode(Project, logical[Index], Node, false, int32_t(Index) + 1);
    };
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i]) add(i);
    for (size_t i = 0; i < logical.size(); ++i)
        if (first.empty() || !first[i]) add(i);
    for (size_t i = 0; i < generated.size(); ++i)
        AddDocumentNode(Project, generated[i], Node, true, int32_t(i + logical.size()) + 4001);
    // A project that owns itself through a chain would recurse without end.
    if (FSettings.ShowProjectStructure && Depth < 16)
        for (const QString& owned : Project->OwnedProjects)
            for (TProject* other : Projects)
                if (other != Project && SameText(other->GetFullPath(), owned))
                    AddProjectNode(other, Node, Projects, Depth + 1);
    if (logical.empty() && generated.empty()) {
        TNode* none = CategoryNode(Node, eCategoryNoDocuments, Project, QString(), QString());
        none->Image = 9;
        // Said where the user looks: an empty project is told apart from one whose file is
        // empty or of another kind.
        if (!Project->ReadNote().isEmpty())
            none->Texts[eColumnMain] = CategoryCaption(eCategoryNoDocuments, QString(), QString()) +
                                       QStringLiteral(" (") + Project->ReadNote() + u')';
    }
}

TProjectsTreeModel::TNode* TProjectsTreeModel::CategoryNode(TNode* Parent, TCategoryType Type,
                                                            TProject* Project, const QString& Kind,
                                                            const QString& SubFolder) {
    const QString caption = CachedCategoryCaption(Type, Kind, SubFolder);
    // The captions come from one rebuild's cache: the same caption is mostly the same text,
    // known by its characters' place before it is compared.
    for (auto& child : Parent->Children) {
        if (child->Kind != eNodeCategory) continue;
        const QString& shown = child->Texts[eColumnMain];
        if ((shown.constData() == caption.constData() && shown.size() == caption.size()) ||
            NamesMatch(shown, caption))
            return child;
    }
    TNode* node = NewNode();
    node->Category = &FCategories.emplace_back(Type, Project, Kind, SubFolder, caption);
    node->Image = 6;
    node->Texts[eColumnMain] = caption;
    // The classes that sort after the source documents: their letter, and 22 "Z" before it
    // as the name key.
    struct TLastKey {
        QString Letter, NameKey;
    };
    static const auto cLastKeys = [] {
        std::array<TLastKey, 4> keys;
        const char letters[] = {'Z', 'Y', 'X', 'W'};
        for (size_t i = 0; i < keys.size(); ++i) {
            keys[i].Letter = QString(QChar::fromLatin1(letters[i]));
            keys[i].NameKey = QString(22, u'Z') + keys[i].Letter;
        }
        return keys;
    }();
    const TLastKey* last = Type == eCategoryGenerated       ? &cLastKeys[0]
                           : Type == eCategoryDocumentation ? &cLastKeys[1]
                           : Type == eCategoryLibraries     ? &cLastKeys[2]
                           : Type == eCategorySettings      ? &cLastKeys[3]
                                                            : nullptr;
    if (!last) {
        node->Texts[eColumnNameSort] = caption;
    } else {
        node->Texts[eColumnNameSort] = last->NameKey;
        node->Texts[eColumnPositionSort] = node->Texts[eColumnStatus] = node->Texts[eColumnVCSStatus] =
            last->Letter;
    }
    return Parent->Add(node);
}

QString TProjectsTreeModel::PositionText(qsizetype Position) {
    constexpr qsizetype cKept = 8192;
    if (Position < 0 || Position >= cKept) return QString::number(Position);
    if (size_t(Position) >= FPositionTexts.size()) FPositionTexts.resize(size_t(Position) + 1);
    QString& text = FPositionTexts[size_t(Position)];
    if (text.isNull()) text = QString::number(Position);
    return text;
}

QString TProjectsTreeModel::CachedCategoryCaption(TCategoryType Type, const QString& Kind,
                                                  const QString& SubFolder) {
    // A kind's caption is its description made plural, whatever the class: asked once per
    // kind. The others are fixed texts, but for a generated folder's.
    if (!Kind.isEmpty() && Type != eCategoryNoDocuments) {
        // The documents of a kind mostly share its text: the last kind is known by its
        // characters' place (its copy kept here keeps them in place) before it is looked up.
        if (FLastCaptionKind.constData() == Kind.constData() && FLastCaptionKind.size() == Kind.size() &&
            !FLastCaptionKind.isNull())
            return FLastKindCaption;
        auto found = FKindCaptions.constFind(Kind);
        if (found == FKindCaptions.cend())
            found = FKindCaptions.insert(Kind, CategoryCaption(Type, Kind, SubFolder));
        FLastCaptionKind = Kind;
        FLastKindCaption = found.value();
        return found.value();
    }
    if (Type == eCategoryGenerated && !SubFolder.isEmpty()) return CategoryCaption(Type, Kind, SubFolder);
    static const auto cFixed = [] {
        std::array<QString, eCategoryHeader + 1> captions;
        for (size_t type = 0; type < captions.size(); ++type)
            captions[type] = CategoryCaption(TCategoryType(type), QString(), QString());
        return captions;
    }();
    return size_t(Type) < cFixed.size() ? cFixed[size_t(Type)] : CategoryCaption(Type, Kind, SubFolder);
}

const TProjectsTreeModel::TKindFacts& TProjectsTreeModel::FactsOfKind(const QString& Kind) {
    // A workspace has a few kinds among many documents: each is tested once per rebuild.
    for (const TKindFacts& facts : FKindFacts)
        if (facts.Kind == Kind) return facts;
    constexpr size_t cKeptKinds = 16;
    if (FKindFacts.size() >= cKeptKinds) FKindFacts.clear();
    return FKindFacts.emplace_back(TKindFacts{Kind, IsDocumentationKind(Kind), IsHeaderKind(Kind)});
}

void TProjectsTreeModel::AddDocumentNode(TProject* Project, TSourceDocument* Document, TNode* ProjectNode,
                                         bool IsGenerated, int32_t Position) {
    TNode* parent = ProjectNode;
    const bool isGenerated = IsGenerated;
    int32_t position = Position;
    // Each test of the document once: the library test asks the workspace and the client.
    const QString kind = Document->GetDocumentKind();
    bool settings = false, library = false, documentation = false, header = false;
    if (!isGenerated) {
        settings = IsSettingsDocument(Project, Document);
        library = (FSettings.Grouping != eGroupNone || !settings) && Project->IsLibraryDocument(Document);
        const TKindFacts& facts = FactsOfKind(kind);
        documentation = facts.Documentation;
        header = facts.Header;
    }
    if (FSettings.Grouping != eGroupNone) {
        TCategoryType classType = eCategorySource;
        bool hasClass = true;
        QString subFolder;
        if (isGenerated) {
            classType = eCategoryGenerated;
            subFolder = GeneratedSubFolder(Project, Document);
        } else if (library)
            classType = eCategoryLibraries;
        else if (settings)
            classType = eCategorySettings;
        else if (documentation)
            classType = eCategoryDocumentation;
        else
            hasClass = false;
        if (!isGenerated && hasClass) position = Position + ClassOffset(settings, library, documentation);
        if (FSettings.Grouping == eGroupByType) {
            if (hasClass) {
                parent = CategoryNode(parent, classType, Project, QString(), subFolder);
                parent = CategoryNode(parent, classType, Project, kind, subFolder);
            } else if (header) {
                parent = CategoryNode(parent, eCategoryHeader, Project, QString(), QString());
            } else if (FSettings.ShowDocumentStructure) {
                parent = CategoryNode(parent, eCategorySource, Project, QString(), QString());
            } else {
                parent = CategoryNode(parent, eCategorySource, Project, kind, QString());
            }
        } else if (hasClass) {
            parent = CategoryNode(parent, classType, Project, QString(), subFolder);
        }
    } else if (!isGenerated) {
        position = Position + ClassOffset(settings, library, documentation);
    }
    ++FDocumentNodeCount;
    TNode* node = NewNode();
    node->Kind = eNodeDocument;
    node->ObjectId = Document->SerialId();
    node->Path = Document->FullPath();
    node->Image = Document->GetImageIndex();
    const TServerDocumentState state = FSource.State ? FSource.State(node->Path) : TServerDocumentState{};
    QString caption = Document->FileName();
    if (FSettings.ShowPosition && !isGenerated && position > 0)
        caption += QStringLiteral(" (%1)").arg(position % 1000);
    if (state.Exists && state.Modified) caption += QStringLiteral(" *");
    node->Texts[eColumnMain] = caption;
    node->Texts[eColumnPositionSort] = PositionText(position);
    node->Texts[eColumnStatus] = DocumentStatusText(state);
    node->Texts[eColumnNameSort] = std::move(caption);
    if (!FVersionControlStatus.isEmpty())
        node->Texts[eColumnVCSStatus] = FVersionControlStatus.value(CaseFolded(node->Path));
    // Asked again at each refresh, as a save or a commit changes the state.
    if (FSettings.ShowVCSStatus) AskVersionControlStatus(node->Path);
    parent->Add(node);
}

namespace {
// Whether the text is a number without leading zeros or blanks: such keys compare in natural
// order as their values do, which is by length first and then digit by digit.
bool IsPlainNumber(const QString& Text) {
    const qsizetype size = Text.size();
    if (size == 0 || size > 18) return false;
    const QChar* units = Text.constData();
    if (units[0] == u'0' && size > 1) return false;
    for (qsizetype i = 0; i < size; ++i)
        if (units[i] < u'0' || units[i] > u'9') return false;
    return true;
}

// CompareStringsNatural, without its run splitting for two plain numbers (a position key of
// nearly every node).
int CompareKeys(const QString& Left, const QString& Right) {
    if (IsPlainNumber(Left) && IsPlainNumber(Right)) {
        if (Left.size() != Right.size()) return Left.size() < Right.size() ? -1 : 1;
        for (qsizetype i = 0; i < Left.size(); ++i)
            if (Left[i] != Right[i]) return Left[i] < Right[i] ? -1 : 1;
        return 0;
    }
    return CompareStringsNatural(Left, Right, false);
}
} // namespace

const QString& TProjectsTreeModel::TMarkedKeys::Mark(const QString& Key) {
    // The statuses are a few shared texts: one met before is known by its characters' place
    // before it is looked up by its value.
    for (const auto& [known, mark] : Recent)
        if (known.constData() == Key.constData() && known.size() == Key.size()) return mark;
    auto marked = Marks.constFind(Key);
    if (marked == Marks.cend()) marked = Marks.insert(Key, Key + u'X');
    if (Recent.size() < 8) Recent.emplace_back(Key, marked.value());
    return marked.value();
}

void TProjectsTreeModel::SetCategoryKeys(TNode* Node, TMarkedKeys& Marked) {
    // A category directly under a project sorts with its first member. The members' keys
    // are only pointed at while the first is sought: one member (the usual category) is its
    // own first, without a comparison.
    for (auto& child : Node->Children) {
        if (child->Kind != eNodeCategory || child->Children.empty()) continue;
        for (int column : {int(eColumnPositionSort), int(eColumnStatus), int(eColumnVCSStatus)}) {
            const QString* best = &child->Children.front()->Texts[column];
            for (size_t i = 1; i < child->Children.size(); ++i) {
                const QString& key = child->Children[i]->Texts[column];
                const int c = CompareKeys(key, *best);
                if (FSettings.Ascending ? c < 0 : c > 0) best = &key;
            }
            child->Texts[column] = column == eColumnPositionSort ? *best : Marked.Mark(*best);
        }
    }
}

namespace {
// The column of the active first key; -1 for project order, which sorts by position alone.
int FirstSortColumn(TPanelSort Sort) {
    return Sort == eSortByName        ? eColumnNameSort
           : Sort == eSortByStatus    ? eColumnStatus
           : Sort == eSortByVCSStatus ? eColumnVCSStatus
                                      : -1;
}
} // namespace

bool TProjectsTreeModel::Before(const TNode& Left, const TNode& Right) const {
    // The active key, then always the position; descending reverses both, and siblings
    // equal in both keep the order they were added in.
    const int first = FirstSortColumn(FSettings.Sort);
    for (int column : {first, int(eColumnPositionSort)}) {
        if (column < 0) continue;
        if (const int c = CompareKeys(Left.Texts[column], Right.Texts[column]))
            return FSettings.Ascending ? c < 0 : c > 0;
    }
    return Left.Order < Right.Order;
}

void TProjectsTreeModel::SortChildren(TNode* Node, bool Recursive) {
    // Built in project order, the rows are often in order already.
    if (Node->Children.size() > 1 && !IsSortedChildren(*Node))
        std::sort(Node->Children.begin(), Node->Children.end(),
                  [this](const TNode* Left, const TNode* Right) { return Before(*Left, *Right); });
    if (Recursive)
        for (auto& child : Node->Children)
            SortChildren(child, true);
}

bool TProjectsTreeModel::TopRowsInOrder() const {
    return FSortedBy == int(FSettings.Sort) && FSortedAscending == FSettings.Ascending;
}

bool TProjectsTreeModel::InOrderAmongSiblings(const TNode* Node) const {
    return FitsAmongSiblings(Node, *Node);
}

bool TProjectsTreeModel::FitsAmongSiblings(const TNode* At, const TNode& As) const {
    if (!At->Parent) return true;
    const std::vector<TNode*>& siblings = At->Parent->Children;
    const size_t row = size_t(At->Row());
    return (row == 0 || !Before(As, *siblings[row - 1])) &&
           (row + 1 >= siblings.size() || !Before(*siblings[row + 1], As));
}

bool TProjectsTreeModel::IsSortedChildren(const TNode& Node) const {
    return std::is_sorted(Node.Children.begin(), Node.Children.end(),
                          [this](const TNode* Left, const TNode* Right) { return Before(*Left, *Right); });
}

void TProjectsTreeModel::ResortChildren(const std::vector<TNode*>& Parents, bool Recursive) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<TNode*> nodes;
    nodes.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        nodes.push_back(NodeOf(index));
    for (TNode* parent : Parents)
        SortChildren(parent, Recursive);
    // The rows of each parent's children once, not a search per persistent index.
    QHash<const TNode*, int> rows;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        TNode* node = nodes[size_t(i)];
        if (!rows.contains(node) && node->Parent) {
            const auto& siblings = node->Parent->Children;
            for (size_t row = 0; row < siblings.size(); ++row)
                rows.insert(siblings[row], int(row));
        }
        after << createIndex(rows.value(node), before[i].column(), node);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TProjectsTreeModel::ApplySort() {
    if (FSortedBy == int(FSettings.Sort) && FSortedAscending == FSettings.Ascending) return;
    FSortedBy = int(FSettings.Sort);
    FSortedAscending = FSettings.Ascending;
    if (!FRoot->Children.empty()) ResortChildren({FRoot.get()}, true);
}

TProjectsTreeModel::TNode* TProjectsTreeModel::NodeOf(const QModelIndex& Index) const {
    return Index.isValid() ? static_cast<TNode*>(Index.internalPointer()) : FRoot.get();
}

QModelIndex TProjectsTreeModel::IndexOfNode(TNode* Node) const {
    return !Node || Node == FRoot.get() ? QModelIndex() : createIndex(Node->Row(), 0, Node);
}

TProject* TProjectsTreeModel::ProjectOf(const QModelIndex& Index) const {
    const TNode* node = Index.isValid() ? NodeOf(Index) : nullptr;
    return node && node->Kind == eNodeProject ? LiveObject<TProject>(node->ObjectId) : nullptr;
}

TSourceDocument* TProjectsTreeModel::DocumentOf(const QModelIndex& Index) const {
    const TNode* node = Index.isValid() ? NodeOf(Index) : nullptr;
    return node && node->Kind == eNodeDocument ? LiveObject<TSourceDocument>(node->ObjectId) : nullptr;
}

const TDocumentCategory* TProjectsTreeModel::CategoryOf(const QModelIndex& Index) const {
    const TNode* node = Index.isValid() ? NodeOf(Index) : nullptr;
    return node && node->Kind == eNodeCategory ? node->Category : nullptr;
}

TProjectsNodeKind TProjectsTreeModel::KindOf(const QModelIndex& Index) const {
    return NodeOf(Index)->Kind;
}

TProject* TProjectsTreeModel::OwningProjectOf(const QModelIndex& Index) const {
    for (QModelIndex at = Index.siblingAtColumn(0); at.isValid(); at = at.parent())
        if (TProject* project = ProjectOf(at)) return project;
    return nullptr;
}

void TProjectsTreeModel::CollectDead(TNode* Node, std::vector<TNode*>& Dead) const {
    for (auto& child : Node->Children) {
        const bool gone = (child->Kind == eNodeProject && !LiveObject<TProject>(child->ObjectId)) ||
                          (child->Kind == eNodeDocument && !LiveObject<TSourceDocument>(child->ObjectId));
        if (gone)
            Dead.push_back(child);
        else
            CollectDead(child, Dead);
    }
}

int32_t TProjectsTreeModel::DropDeadNodes() {
    std::vector<TNode*> dead;
    CollectDead(FRoot.get(), dead);
    // Deepest first, so that a parent's row is still valid when its child goes.
    for (auto it = dead.rbegin(); it != dead.rend(); ++it) {
        TNode* node = *it;
        const int row = node->Row();
        beginRemoveRows(IndexOfNode(node->Parent), row, row);
        node->Parent->Children.erase(node->Parent->Children.begin() + row);
        endRemoveRows();
    }
    if (!dead.empty()) FDocumentIndexStale = true;
    return int32_t(dead.size());
}

QModelIndexList TProjectsTreeModel::DocumentNodes(const QString& Path) const {
    QModelIndexList found;
    if (FDocumentIndexStale) IndexDocumentNodes();
    const auto nodes = FDocumentIndex.constFind(Path);
    if (nodes != FDocumentIndex.cend()) {
        for (TNode* node : *nodes)
            found << IndexOfNode(node);
        return found;
    }
    // Spelled otherwise than the project spells it: compared ignoring case.
    for (auto it = FDocumentIndex.cbegin(); it != FDocumentIndex.cend(); ++it)
        if (SameText(it.key(), Path))
            for (TNode* node : it.value())
                found << IndexOfNode(node);
    return found;
}

void TProjectsTreeModel::IndexDocumentNodes() const {
    // Made large enough at once for the document nodes the last rebuild made.
    FDocumentIndexStale = false;
    FDocumentIndex.clear();
    FDocumentIndex.reserve(FDocumentNodeCount);
    // In tree order, as a walk of the tree would find them.
    std::function<void(TNode*)> walk = [&](TNode* Node) {
        for (auto& child : Node->Children) {
            if (child->Kind == eNodeDocument) FDocumentIndex[child->Path].push_back(child);
            walk(child);
        }
    };
    walk(FRoot.get());
}

QModelIndex TProjectsTreeModel::ProjectNode(TProject* Project) const {
    if (!Project) return {};
    // From the end: a project just opened, which is refreshed as its documents are read,
    // stands there.
    const int64_t id = Project->SerialId();
    for (auto child = FRoot->Children.rbegin(); child != FRoot->Children.rend(); ++child)
        if ((*child)->Kind == eNodeProject && (*child)->ObjectId == id) return IndexOfNode(*child);
    return {};
}

QModelIndex TProjectsTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
    TNode* parent = NodeOf(Parent);
    if (Row < 0 || Column < 0 || Column >= eColumnCount || size_t(Row) >= parent->Children.size()) return {};
    return createIndex(Row, Column, parent->Children[size_t(Row)]);
}

QModelIndex TProjectsTreeModel::parent(const QModelIndex& Child) const {
    if (!Child.isValid()) return {};
    return IndexOfNode(NodeOf(Child)->Parent);
}

int TProjectsTreeModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.isValid() && Parent.column() != 0) return 0;
    return int(NodeOf(Parent)->Children.size());
}

int TProjectsTreeModel::columnCount(const QModelIndex&) const {
    return eColumnCount;
}

QString TProjectsTreeModel::NodeKey(const QModelIndex& Index) const {
    if (!Index.isValid()) return QString();
    const TNode* node = NodeOf(Index);
    if (!node->Path.isEmpty()) return QString::number(int(node->Kind)) + node->Path;
    return NodeKey(IndexOfNode(node->Parent)) + u'|' + node->Texts[eColumnMain];
}

const QString& TProjectsTreeModel::Text(const QModelIndex& Index, int Column) const {
    static const QString cNone;
    return Index.isValid() && Column >= 0 && Column < eColumnCount ? NodeOf(Index)->Texts[Column] : cNone;
}

QVariant TProjectsTreeModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid()) return {};
    const TNode* node = NodeOf(Index);
    switch (Role) {
    case Qt::DisplayRole:
        return node->Texts[Index.column()];
    case Qt::ToolTipRole:
        if (Index.column() == eColumnStatus) return StatusHint(node->Texts[eColumnStatus]);
        if (Index.column() == eColumnVCSStatus) return node->Texts[eColumnVCSStatus];
        return FSettings.PathInformation && !node->Path.isEmpty() ? node->Path : node->Texts[eColumnMain];
    case cNodeKindRole:
        return int(node->Kind);
    case cStatusImageRole:
        return StatusImageIndex(node->Texts[eColumnStatus]);
    case Qt::UserRole:
        return node->Image;
    default:
        return {};
    }
}

QVariant TProjectsTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section == eColumnMain)
        return QStringLiteral("Projects");
    return {};
}

QStringList TProjectsTreeModel::mimeTypes() const {
    return {QString::fromLatin1(cNodeMimeType)};
}

QMimeData* TProjectsTreeModel::mimeData(const QModelIndexList& Indexes) const {
    if (Indexes.isEmpty()) return nullptr;
    QStringList rows;
    for (QModelIndex at = Indexes.first().siblingAtColumn(0); at.isValid(); at = at.parent())
        rows.prepend(QString::number(at.row()));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(cNodeMimeType), rows.join(u'/').toLatin1());
    return data;
}

QModelIndex TProjectsTreeModel::NodeOfMimeData(const QMimeData* Data) const {
    if (!Data || !Data->hasFormat(QString::fromLatin1(cNodeMimeType))) return {};
    QModelIndex at;
    for (const QByteArray& row : Data->data(QString::fromLatin1(cNodeMimeType)).split('/')) {
        bool ok = false;
        const int r = row.toInt(&ok);
        at = ok ? index(r, 0, at) : QModelIndex();
        if (!at.isValid()) return {};
    }
    return at;
}

Qt::ItemFlags TProjectsTreeModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// ---- sorting

TProjectsSortProxy::TProjectsSortProxy(TProjectsTreeModel* Source, QObject* Parent)
    : QIdentityProxyModel(Parent)
    , FSource(Source) {
    setSourceModel(Source);
    ApplySettings();
}

void TProjectsSortProxy::ApplySettings() {
    // A rebuild sorts the tree by the settings of its time: only a change of the key or the
    // direction since then sorts again.
    FSource->ApplySort();
}

} // namespace atlasdesk
