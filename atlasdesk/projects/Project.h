// A project as the model reads it: its parameters (formula lookups end here), its object
// kind, the version-control project the interfaces read and replace, and what the
// compiler's messages read of it: the level of each violation kind, the connection matrix
// and the violation manager that keeps the project's violations.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/projects/ChannelSettings.h"
#include "atlasdesk/projects/Configurations.h"

namespace atlasdesk {

class TViolationManager;
class TSourceDocument;

inline constexpr int32_t cErrorKindCount = 98;
inline constexpr int32_t cConnectionCodeCount = 17;
using TErrorLevels = std::array<TErrorLevel, cErrorKindCount>;
using TConnectionMatrix = std::array<std::array<TErrorLevel, cConnectionCodeCount>, cConnectionCodeCount>;

class TProject : public TConnective {
    ATLASDESK_MODEL_CLASS(TProject, TConnective)
public:
    // Levels start at each kind's default and the matrix at the default matrix.
    explicit TProject(int32_t AObjectId = eIdProjectBoardLevel);
    ~TProject() override;

    const InterfacePtr<IInterface>& VCSProject() const { return FVCSProject; }
    void SetVCSProject(const InterfacePtr<IInterface>& Value) { FVCSProject = Value; }

    // The project's level of a kind; a value outside the kinds answers the table's level.
    TErrorLevel ErrorLevel(int32_t ErrorKind) const;
    TErrorLevels ErrorLevels{};
    TConnectionMatrix ConnectionMatrix{};
    TViolationManager* ViolationManager() const { return FViolationManager.get(); }

    // Design options the nets read.
    bool NameNetsHierarchically = false;
    bool PowerPortNamesTakePriority = false;
    bool AllowPortNetNames = false;
    bool AllowSheetEntryNetNames = false;
    bool NetlistSinglePinNets = false;
    TFlattenMode FlattenMode = eFlatten_Smart;
    TChannelRoomNamingStyle ChannelRoomNamingStyle = eChannelRoomNamingStyle_FlatNumericWithNames;
    TChannelSettings& ChannelSettings() { return FChannelSettings; }

    // The project file; empty when the project has none.
    QString FullPath;
    virtual QString GetFullPath() const { return FullPath; }

    // A configuration of that name, made when the project has none of it (ignoring case).
    TConfiguration* AddConfiguration(const QString& Name);
    TConfiguration* FindConfigurationByName(const QString& Name) const;
    int32_t GetConfigurationCount() const { return int32_t(FConfigurations.size()); }
    // Re-reads constraint documents changed since they were read; whether any was. The
    // configurations here are kept as they were made, so nothing is re-read.
    virtual bool RefreshChangedConstraints() { return false; }

    // The logical documents in the order added, held by serial id: a freed one drops out.
    void AddLogicalDocument(TSourceDocument* Document);
    std::vector<TSourceDocument*> LogicalDocuments() const;
    // The deepest sheet indent among the logical documents; 0 without any.
    int32_t MaxSheetIndent() const;

private:
    std::vector<std::unique_ptr<TConfiguration>> FConfigurations;
    InterfacePtr<IInterface> FVCSProject;
    std::unique_ptr<TViolationManager> FViolationManager;
    std::vector<int64_t> FLogicalDocumentIds;
    TChannelSettings FChannelSettings;
};

// The projects the workspace has open. A project is entered by OpenProjectInWorkspace and
// leaves when it is closed or freed; nothing here opens a project.
void OpenProjectInWorkspace(TProject* Project);
void CloseProjectInWorkspace(TProject* Project);
// The open project of that full path (ignoring case; "\" read as "/"); nil when none.
TProject* FindProjectByPath(const QString& Path);

} // namespace atlasdesk
