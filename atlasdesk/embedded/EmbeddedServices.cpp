/*
 * Answers the workspace's questions about embedded projects through one shared object that stands
 * behind three service interfaces. The memory calls build a short-lived list from the project or
 * from given texts and hand back plain strings, so the state kept between calls is the map of
 * handed-over records and the three services that were installed before. Installing puts the
 * object in place and remembers what it replaced; uninstalling restores that and empties the map.
 */
#include "atlasdesk/embedded/EmbeddedServices.h"

#include <map>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedOptionPages.h"
#include "atlasdesk/embedded/LinkerScript.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/EmbeddedProjectLink.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

InterfacePtr<IProject> ProjectInterface(TProject& Project) {
    return ModelObjectInterface<IProject>(&Project);
}

InterfacePtr<TEmbeddedMemories> OwnMemories(TProject& Project, int32_t Kind) {
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(uint8_t(Kind));
    list->LoadFromProject(ProjectInterface(Project), false);
    return list;
}

QStringList RecordTexts(const TEmbeddedMemories& List) {
    QStringList texts;
    for (const TEmbeddedMemoryPtr& record : List.Records())
        texts << record->GetRecordText();
    return texts;
}

class TEmbeddedServices
    : public TNonRefCountedObject<IEmbeddedService, IEmbeddedProjectLink, IMemoryConfigurationService> {
public:
    // ---- IEmbeddedService
    bool IsProjectBusy(TProject& Project) override {
        // The cast gives null for a project of another class, which then answers with its own
        // Compiling flag; ToolchainName returns an empty string for it.
        auto* embedded = dynamic_cast<TEmbeddedProject*>(&Project);
        return embedded ? embedded->IsRunning() : Project.Compiling;
    }
    QString ToolchainName(TProject& Project) override {
        auto* embedded = dynamic_cast<TEmbeddedProject*>(&Project);
        return embedded ? embedded->GetToolchainName() : QString();
    }

    // ---- IEmbeddedProjectLink
    int32_t OwnMemoryCount(TProject& Embedded, int32_t Kind) override {
        return OwnMemories(Embedded, Kind)->GetCount();
    }
    void ReplaceMemories(TProject& Embedded, int32_t Kind, QStringList Records) override {
        // Built from Records alone: the project's present memories are not read into this list
        // before it is saved.
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(uint8_t(Kind));
        list->LoadFromLines(Records);
        list->SaveToProject(ProjectInterface(Embedded));
    }
    QStringList HeaderDefinitions(TProject& Embedded, int32_t Kind, int32_t Language) override {
        const InterfacePtr<TEmbeddedMemories> list = OwnMemories(Embedded, Kind);
        const QString text = ListMemoryMapText(*list, Language, Kind == eMemoryKind_Peripheral);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The map text ends in line breaks, so the split leaves empty strings at the end:
        // "a\r\n\r\n" gives "a", "", "" and is cut back to "a". Blank lines between blocks stay.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The component's application memories, with the embedded project's own of the same
    // name in their place and its others added.
    QString ReconcileMemoryConfiguration(TProject& Embedded, const QString&,
                                         const QString& Configuration) override {
        const InterfacePtr<TEmbeddedMemories> own = OwnMemories(Embedded, eMemoryKind_KorvoCore);
        // Configuration arrives escaped and goes back untouched when there is nothing to merge,
        // here and after the comparison below, so an unchanged configuration keeps its exact
        // spelling.
        if (own->GetCount() == 0) return Configuration;
        const QString stored = UnescapeParameterText(Configuration);
        const InterfacePtr<TEmbeddedMemories> merged = NewEmbeddedMemories(eMemoryKind_KorvoCore);
        merged->LoadFromLines(stored.split(u'\n', Qt::SkipEmptyParts));
        // Taken before the merge because MergeFrom changes the list in place.
        const QStringList before = RecordTexts(*merged);
        merged->MergeFrom(*own, true);
        if (RecordTexts(*merged) == before) return Configuration;
        // The merge works on the unescaped text, so the result has to be escaped again to match
        // the form in which Configuration came.
        return EscapeParameterText(merged->MergeIntoText(stored));
    }
    void TakeMemoryConfiguration(TProject& Embedded, QStringList Records) override {
        Taken[&Embedded] = std::move(Records);
    }
    QString CustomMemoryConfiguration(TProject& Embedded) override {
        return RecordTexts(*OwnMemories(Embedded, eMemoryKind_KorvoCore)).join(u'\n');
    }

    // ---- IMemoryConfigurationService
    bool HasMemoryConfiguration(const InterfacePtr<IProject>& Project) override {
        return HasStoredMemoryConfiguration(Project);
    }
    void EraseMemoryConfiguration(const InterfacePtr<IProject>& Project) override {
        ClearStoredMemoryConfiguration(Project);
    }

    // Keyed by the project's address, which serves for lookup only. A second hand-over for the
    // same project replaces the first.
    std::map<const TProject*, QStringList> Taken;
};

TEmbeddedServices gServices;
IEmbeddedService* gPreviousService = nullptr;
IEmbeddedProjectLink* gPreviousLink = nullptr;
IMemoryConfigurationService* gPreviousMemories = nullptr;

} // namespace

void InstallEmbeddedServices() {
    // Each setter returns the service it replaces. A second install without an uninstall between
    // would record gServices as its own predecessor.
    gPreviousService = SetEmbeddedService(&gServices);
    gPreviousLink = SetEmbeddedProjectLink(&gServices);
    gPreviousMemories = SetMemoryConfigurationService(&gServices);
    RegisterEmbeddedOptionPages();
}

void UninstallEmbeddedServices() {
    UnregisterEmbeddedOptionPages();
    // Restores the earlier service only while ours is still the current one, so a service
    // installed later by someone else stays.
    if (EmbeddedService() == &gServices) SetEmbeddedService(gPreviousService);
    if (EmbeddedProjectLink() == &gServices) SetEmbeddedProjectLink(gPreviousLink);
    // Here the current service is learned by swapping: the earlier one goes in, and if what came
    // out was not ours, it is put straight back.
    IMemoryConfigurationService* current = SetMemoryConfigurationService(gPreviousMemories);
    if (current != &gServices) SetMemoryConfigurationService(current);
    gServices.Taken.clear();
}

QStringList TakenMemoryConfiguration(const TProject& Project) {
    // Uses find rather than operator[], so that asking about an unknown project adds no entry. The
    // list is returned by value and a later hand-over does not alter it.
    const auto found = gServices.Taken.find(&Project);
    return found == gServices.Taken.end() ? QStringList() : found->second;
}

} // namespace atlasdesk
