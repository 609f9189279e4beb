// The project's constraint refresh, configuration checks and harness definitions.
#include <QFileInfo>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

// The kind and the class are both tested before the cast, since the kind alone would not prove
// that static_cast is valid.
std::vector<TDocumentConstraints*> ConstraintDocuments(const TProject& Project) {
    std::vector<TDocumentConstraints*> documents;
    for (TSourceDocument* document : Project.LogicalDocuments())
        if (document && document->ObjectId == eIdDocumentConstraints &&
            document->InheritsFrom(TDocumentConstraints::StaticClass()))
            documents.push_back(static_cast<TDocumentConstraints*>(document));
    return documents;
}

} // namespace

// Answers whether anything was redone. One stale document or configuration is enough to redo all
// of them, and with none the call changes nothing.
bool TProject::RefreshChangedConstraints() {
    const std::vector<TDocumentConstraints*> documents = ConstraintDocuments(*this);
    bool needed = false;
    for (TDocumentConstraints* document : documents)
        needed = needed || document->NeedsRefresh();
    for (const auto& configuration : FConfigurations)
        needed = needed || configuration->NeedsCompile();
    if (!needed) return false;
    // The documents come first, so that the configurations are compiled from refreshed
    // constraints.
    for (TDocumentConstraints* document : documents)
        document->Refresh();
    for (const auto& configuration : FConfigurations)
        configuration->Compile();
    return true;
}

// Both compile paths call this straight after RefreshChangedConstraints, so the checks see current
// constraints.
void TProject::CheckConfigurations() {
    for (const auto& configuration : FConfigurations)
        configuration->CheckConstraints();
}

THarnessDefinitions_Project& TProject::HarnessDefinitions() {
    // Created on first use and owned by the project. The answered reference must not outlive it.
    if (!FHarnessDefinitions) FHarnessDefinitions = std::make_unique<THarnessDefinitions_Project>(this);
    return *FHarnessDefinitions;
}

THarnessDefinition* TProject::FindHarnessDefinition(const QString& HarnessType) {
    // Goes through the accessor, so even a first lookup has a set to search.
    return HarnessDefinitions().FindDefinition(HarnessType);
}

void TProject::ReloadHarnessDefinitions() {
    HarnessDefinitions().LoadDefinitions();
}

// Has to run before ReloadHarnessDefinitions, as RefreshHarnessDefinitions does.
void TProject::AddMissingHarnessFiles() {
    for (TSourceDocument* document : LogicalDocuments())
        AddHarnessOfSchematic(document);
}

} // namespace atlasdesk
