/*
 * Keeps one tree of documents and their components per project and answers which sub-projects the
 * tree refers to. The trees sit in a process-wide map under the project's serial id:
 * SetDocumentStructure hands one in, GetDocumentStructure lends it out. Linking a component to a
 * sub-project also rewrites the owning project's saved structure and its list of owned projects,
 * so the three stay in step.
 */
#include "atlasdesk/panels/DocumentStructure.h"

#include <unordered_map>

#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

namespace {

std::unordered_map<int64_t, std::unique_ptr<TDocumentStructure>>& Structures() {
    static std::unordered_map<int64_t, std::unique_ptr<TDocumentStructure>> structures;
    return structures;
}

// The first spelling of a path wins: with "A.prj" in the list, "a.PRJ" adds nothing.
void AddPath(QStringList& Paths, const QString& Path) {
    if (!Path.isEmpty() && !Paths.contains(Path, Qt::CaseInsensitive)) Paths << Path;
}

void CollectComponentPaths(const TComponentStructure& Component, QStringList& Paths) {
    AddPath(Paths, Component.LinkedSubProjectPath);
    for (const auto& child : Component.Children)
        CollectComponentPaths(*child, Paths);
}

} // namespace

// The child takes the Owner this component has at the time of the call, and LinkSubProject fails
// without one, so add a component to its document before giving it children.
TComponentStructure* TComponentStructure::AddChild(std::unique_ptr<TComponentStructure> Child) {
    Child->Owner = Owner;
    Children.push_back(std::move(Child));
    return Children.back().get();
}

// An empty Path unlinks the component. Without a workspace, an owner document or a project found
// at its path, the result is false and no field has changed.
bool TComponentStructure::LinkSubProject(const QString& Path, const QString& Configuration) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* owner = Owner && workspace ? workspace->FindProjectByPath(Owner->ProjectPath) : nullptr;
    if (!owner) return false;
    LinkedSubProjectPath = Path;
    LinkedConfigurationName = Path.isEmpty() ? QString() : Configuration;
    // The owner's structure keeps one "SubProject" item per linked component.
    TProjectStructure& structure = owner->ProjectStructure();
    // The items to keep are copied out as kind and text before Clear empties the structure; the
    // component's old item is left out, so a new link replaces it.
    std::vector<std::pair<QString, QString>> kept;
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        const TProjectStructureItem* item = structure.GetItem(i);
        if (SameText(item->GetKind(), QStringLiteral("SubProject")) &&
            SameText(item->GetParameter(QStringLiteral("Designator")), Designator))
            continue;
        kept.emplace_back(item->GetKind(), item->GetText());
    }
    structure.Clear();
    for (const auto& [kind, text] : kept)
        structure.AddItem(kind)->AppendText(text);
    if (!Path.isEmpty()) {
        TProjectStructureItem* item = structure.AddItem(QStringLiteral("SubProject"));
        item->SetParameter(QStringLiteral("Designator"), Designator);
        item->SetParameter(QStringLiteral("Path"), Path);
        item->SetParameter(QStringLiteral("Configuration"), LinkedConfigurationName);
    }
    structure.Save();
    // Rebuilt from the items, since two components may link the same project: unlinking U1 keeps
    // the path while U2 still names it.
    owner->OwnedProjects.clear();
    for (int32_t i = 0; i < structure.GetCount(); ++i)
        if (const TProjectStructureItem* item = structure.GetItem(i);
            SameText(item->GetKind(), QStringLiteral("SubProject")))
            AddPath(owner->OwnedProjects, item->GetParameter(QStringLiteral("Path")));
    return true;
}

TDocumentStructure* TDocumentStructure::AddChild(std::unique_ptr<TDocumentStructure> Child) {
    if (Child->ProjectPath.isEmpty()) Child->ProjectPath = ProjectPath;
    Children.push_back(std::move(Child));
    return Children.back().get();
}

TComponentStructure* TDocumentStructure::AddComponent(std::unique_ptr<TComponentStructure> Component) {
    Component->Owner = this;
    Components.push_back(std::move(Component));
    return Components.back().get();
}

// Looks at direct children only; the first match wins.
TDocumentStructure* TDocumentStructure::GetChildByName(const QString& Name) const {
    for (const auto& child : Children)
        if (SameText(child->FileName, Name)) return child.get();
    return nullptr;
}

// Adds to what Paths already holds, without clearing it.
void TDocumentStructure::CollectSubProjectPaths(QStringList& Paths, bool Recursive) const {
    for (const QString& path : SubProjectPaths)
        AddPath(Paths, path);
    for (const auto& component : Components)
        CollectComponentPaths(*component, Paths);
    if (Recursive)
        for (const auto& child : Children)
            child->CollectSubProjectPaths(Paths, true);
}

// An empty Path gives false, since AddPath lets none into the list.
bool TDocumentStructure::ReferencesProject(const QString& Path) const {
    QStringList paths;
    CollectSubProjectPaths(paths, true);
    return paths.contains(Path, Qt::CaseInsensitive);
}

// The map keeps ownership: a later SetDocumentStructure for the same project destroys the tree
// returned here.
TDocumentStructure* GetDocumentStructure(const TProject* Project) {
    if (!Project) return nullptr;
    const auto found = Structures().find(Project->SerialId());
    return found == Structures().end() ? nullptr : found->second.get();
}

void SetDocumentStructure(const TProject* Project, std::unique_ptr<TDocumentStructure> Structure) {
    if (!Project) return;
    if (Structure)
        Structures()[Project->SerialId()] = std::move(Structure);
    else
        Structures().erase(Project->SerialId());
}

} // namespace atlasdesk
