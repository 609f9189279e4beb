#include "atlasdesk/projects/Project.h"

#include <algorithm>

#include <QDir>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/Violations.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TProject::TProject(int32_t AObjectId)
    : TConnective(nullptr) {
    ObjectId = AObjectId;
    for (int32_t kind = 0; kind < cErrorKindCount; ++kind)
        ErrorLevels[size_t(kind)] = GetViolationTypeDefaultLevel(TErrorKind(kind));
    LoadDefaultConnectionMatrix(ConnectionMatrix);
    FViolationManager = std::make_unique<TViolationManager>(this);
}

TProject::~TProject() {
    CloseProjectInWorkspace(this);
    // The violations may name the project's documents: they go first.
    FViolationManager.reset();
    DetachAdapter();
}

TErrorLevel TProject::ErrorLevel(int32_t ErrorKind) const {
    if (ErrorKind < 0 || ErrorKind >= cErrorKindCount)
        return GetViolationTypeDefaultLevel(TErrorKind(ErrorKind));
    return ErrorLevels[size_t(ErrorKind)];
}

TConfiguration* TProject::AddConfiguration(const QString& Name) {
    if (TConfiguration* existing = FindConfigurationByName(Name)) return existing;
    FConfigurations.push_back(std::make_unique<TConfiguration>(Name));
    return FConfigurations.back().get();
}

TConfiguration* TProject::FindConfigurationByName(const QString& Name) const {
    for (const auto& configuration : FConfigurations)
        if (configuration->Name.compare(Name, Qt::CaseInsensitive) == 0) return configuration.get();
    return nullptr;
}

namespace {

std::vector<TProject*>& OpenProjects() {
    static std::vector<TProject*> projects;
    return projects;
}

QString NormalPath(const QString& Path) {
    return QDir::cleanPath(QString(Path).replace(u'\\', u'/'));
}

} // namespace

void OpenProjectInWorkspace(TProject* Project) {
    if (Project && std::find(OpenProjects().begin(), OpenProjects().end(), Project) == OpenProjects().end())
        OpenProjects().push_back(Project);
}

void CloseProjectInWorkspace(TProject* Project) {
    std::erase(OpenProjects(), Project);
}

TProject* FindProjectByPath(const QString& Path) {
    if (Path.isEmpty()) return nullptr;
    const QString wanted = NormalPath(Path);
    for (TProject* project : OpenProjects())
        if (NormalPath(project->GetFullPath()).compare(wanted, Qt::CaseInsensitive) == 0) return project;
    return nullptr;
}

void TProject::AddLogicalDocument(TSourceDocument* Document) {
    if (!Document) return;
    const int64_t id = Document->SerialId();
    if (std::find(FLogicalDocumentIds.begin(), FLogicalDocumentIds.end(), id) == FLogicalDocumentIds.end())
        FLogicalDocumentIds.push_back(id);
}

std::vector<TSourceDocument*> TProject::LogicalDocuments() const {
    std::vector<TSourceDocument*> documents;
    for (const int64_t id : FLogicalDocumentIds) {
        TAbstractObject* object = FindLiveObject(id);
        if (object && object->InheritsFrom(TSourceDocument::StaticClass()))
            documents.push_back(static_cast<TSourceDocument*>(object));
    }
    return documents;
}

int32_t TProject::MaxSheetIndent() const {
    int32_t deepest = 0;
    for (const TSourceDocument* document : LogicalDocuments())
        deepest = std::max(deepest, document->IndentLevel);
    return deepest;
}

} // namespace atlasdesk
