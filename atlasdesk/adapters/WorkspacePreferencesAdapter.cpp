/*
 * Forwards IWorkspacePreferences calls to the shared object that WorkspacePreferences() returns.
 * The adapter keeps no state, so any two of them read and write the same settings. Most values
 * pass through unchanged; the default library path is normalised on its way out, and the variant
 * options come as an interface on a separate object.
 */
#include "atlasdesk/adapters/WorkspacePreferencesAdapter.h"

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/projects/VariantOption.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"

namespace atlasdesk {

QString TSystemPreferencesAdapter::GetDefaultTemplateFile(const QString& ADocKind) {
    return WorkspacePreferences().GetTemplateFile(ADocKind);
}

bool TSystemPreferencesAdapter::GetFileOwnership_Enabled() {
    return WorkspacePreferences().FileOwnershipEnabled();
}

bool TSystemPreferencesAdapter::GetFileOwnership_EnabledOutputDirectory() {
    return WorkspacePreferences().FileOwnershipEnabledOutputDirectory();
}

TFileOwnershipWarningLevel TSystemPreferencesAdapter::GetFileOwnership_WarningLevelOpen() {
    return WorkspacePreferences().FileOwnershipWarningLevelOpen();
}

TFileOwnershipWarningLevel TSystemPreferencesAdapter::GetFileOwnership_WarningLevelSave() {
    return WorkspacePreferences().FileOwnershipWarningLevelSave();
}

QString TSystemPreferencesAdapter::GetDefaultLibraryPath() {
    QString path = WorkspacePreferences().DefaultLibraryPath().replace(u'\\', u'/');
    // The order matters: with backslashes already converted, "C:\Lib\" has become "C:/Lib/" and
    // gets no second separator, while "C:\Lib" ends up as "C:/Lib/".
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    return path;
}

THighlightMethodSet TSystemPreferencesAdapter::GetHighlightMethodSet() {
    // Returned by value, so a caller who changes the set does not change the preferences.
    return WorkspacePreferences().FHighlightMethod;
}

TWorkspaceObjectIdSet TSystemPreferencesAdapter::GetObjectsToDisplay() {
    return WorkspacePreferences().FDisplayedObjects;
}

bool TSystemPreferencesAdapter::GetHighlightConnectedPowerParts() {
    // The preferences keep this setting under the name IncludePower.
    return WorkspacePreferences().IncludePower();
}

void TSystemPreferencesAdapter::SetDefaultTemplateFile(const QString& ADocKind, const QString& AFileName) {
    // In memory only: the preferences save themselves.
    WorkspacePreferences().SetTemplateFile(ADocKind, AFileName);
}

void TSystemPreferencesAdapter::SetFileOwnership_Enabled(bool AValue) {
    WorkspacePreferences().SetFileOwnershipEnabled(AValue);
}

void TSystemPreferencesAdapter::SetFileOwnership_EnabledOutputDirectory(bool AValue) {
    WorkspacePreferences().SetFileOwnershipEnabledOutputDirectory(AValue);
}

void TSystemPreferencesAdapter::SetFileOwnership_WarningLevelOpen(TFileOwnershipWarningLevel AValue) {
    WorkspacePreferences().SetFileOwnershipWarningLevelOpen(AValue);
}

void TSystemPreferencesAdapter::SetFileOwnership_WarningLevelSave(TFileOwnershipWarningLevel AValue) {
    WorkspacePreferences().SetFileOwnershipWarningLevelSave(AValue);
}

InterfacePtr<IVariantOption> TSystemPreferencesAdapter::GetVariantOption() {
    // The options live in an object of their own, outside WorkspacePreferences(). Their adapter
    // belongs to that object, so repeated requests share one while it is held, unlike this
    // preferences adapter, which is new on every request.
    return ModelObjectInterface<IVariantOption>(&VariantOption());
}

} // namespace atlasdesk
