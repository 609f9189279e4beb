// The workspace preferences as IWorkspacePreferences: a new small object on every request,
// reading and writing the module's one preferences object. What the preferences do not keep
// yet (template files, highlight methods, the variant display options) answers its default.
#pragma once

#include "atlasdesk/adapters/BaseAdapter.h"

namespace atlasdesk {

class TSystemPreferencesAdapter : public TInterfacedObject<IWorkspacePreferencesImpl> {
public:
    QString GetDefaultTemplateFile(const QString& ADocKind) override;
    bool GetFileOwnership_Enabled() override;
    bool GetFileOwnership_EnabledOutputDirectory() override;
    TFileOwnershipWarningLevel GetFileOwnership_WarningLevelOpen() override;
    TFileOwnershipWarningLevel GetFileOwnership_WarningLevelSave() override;
    // With a trailing "/"; an empty path stays empty (never the root folder).
    QString GetDefaultLibraryPath() override;
    THighlightMethodSet GetHighlightMethodSet() override;
    TWorkspaceObjectIdSet GetObjectsToDisplay() override;
    bool GetHighlightConnectedPowerParts() override;
    void SetDefaultTemplateFile(const QString& ADocKind, const QString& AFileName) override;
    void SetFileOwnership_Enabled(bool AValue) override;
    void SetFileOwnership_EnabledOutputDirectory(bool AValue) override;
    void SetFileOwnership_WarningLevelOpen(TFileOwnershipWarningLevel AValue) override;
    void SetFileOwnership_WarningLevelSave(TFileOwnershipWarningLevel AValue) override;
    InterfacePtr<IVariantOption> GetVariantOption() override;
};

} // namespace atlasdesk
