// A project as the model reads it: its parameters (formula lookups end here), its object
// kind, the version-control project the interfaces read and replace, and what the
// compiler's messages read of it: the level of each violation kind, the connection matrix
// and the violation manager that keeps the project's violations.
#pragma once

#include <array>
#include <memory>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TViolationManager;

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

    // Design options the net naming reads.
    bool NameNetsHierarchically = false;
    bool PowerPortNamesTakePriority = false;
    bool AllowPortNetNames = false;
    bool AllowSheetEntryNetNames = false;
    TFlattenMode FlattenMode = eFlatten_Smart;
    TChannelRoomNamingStyle ChannelRoomNamingStyle = eChannelRoomNamingStyle_FlatNumericWithNames;

private:
    InterfacePtr<IInterface> FVCSProject;
    std::unique_ptr<TViolationManager> FViolationManager;
};

} // namespace atlasdesk
