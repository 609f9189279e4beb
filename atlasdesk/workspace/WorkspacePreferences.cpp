#include "atlasdesk/workspace/WorkspacePreferences.h"

#include "platform/Registry.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

namespace {

QString Section() {
    return QString::fromLatin1(TWorkspacePreferences::cSection);
}

} // namespace

QString TWorkspacePreferences::StoreKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Preferences\\Atlasdesk");
}

QString TWorkspacePreferences::ReadString(const char* Key, const QString& Default) const {
    const TRegistryIniFile store(StoreKey());
    return store.ReadString(Section(), QString::fromLatin1(Key), Default);
}

void TWorkspacePreferences::WriteString(const char* Key, const QString& Value) {
    TRegistryBatch batch;
    TRegistryIniFile store(StoreKey());
    store.WriteString(Section(), QString::fromLatin1(Key), Value);
}

bool TWorkspacePreferences::ReadBool(const char* Key, bool Default) const {
    return ReadInteger(Key, Default ? 1 : 0) != 0;
}

void TWorkspacePreferences::WriteBool(const char* Key, bool Value) {
    WriteInteger(Key, Value ? 1 : 0);
}

int32_t TWorkspacePreferences::ReadInteger(const char* Key, int32_t Default) const {
    const TRegistryIniFile store(StoreKey());
    return store.ReadInteger(Section(), QString::fromLatin1(Key), Default);
}

void TWorkspacePreferences::WriteInteger(const char* Key, int32_t Value) {
    TRegistryBatch batch;
    TRegistryIniFile store(StoreKey());
    store.WriteInteger(Section(), QString::fromLatin1(Key), Value);
}

TFileOwnershipWarningLevel TWorkspacePreferences::ReadLevel(const char* Key) const {
    const int32_t value = ReadInteger(Key, eFileOwnershipWarningLevel_Dialog);
    if (value <= eFileOwnershipWarningLevel_None) return eFileOwnershipWarningLevel_Message;
    if (value >= eFileOwnershipWarningLevel_Dialog) return eFileOwnershipWarningLevel_Dialog;
    return TFileOwnershipWarningLevel(value);
}

bool TWorkspacePreferences::ReopenWorkspace() const {
    return ReadBool("Reopen Workspace", true);
}
void TWorkspacePreferences::SetReopenWorkspace(bool Value) {
    WriteBool("Reopen Workspace", Value);
}
QString TWorkspacePreferences::LastWorkspace() const {
    return ReadString("Last Workspace", QString());
}
void TWorkspacePreferences::SetLastWorkspace(const QString& Value) {
    WriteString("Last Workspace", Value);
}
QString TWorkspacePreferences::DefaultOpenPath() const {
    return ReadString("Default Open Path", QString());
}
void TWorkspacePreferences::SetDefaultOpenPath(const QString& Value) {
    WriteString("Default Open Path", Value);
}
bool TWorkspacePreferences::FileOwnershipEnabled() const {
    return ReadBool("FileOwnership_Enabled", cDefaultFileOwnership_Enabled);
}
void TWorkspacePreferences::SetFileOwnershipEnabled(bool Value) {
    WriteBool("FileOwnership_Enabled", Value);
}
bool TWorkspacePreferences::FileOwnershipEnabledOutputDirectory() const {
    return ReadBool("FileOwnership_EnabledOutputDirectory", false);
}
void TWorkspacePreferences::SetFileOwnershipEnabledOutputDirectory(bool Value) {
    WriteBool("FileOwnership_EnabledOutputDirectory", Value);
}
TFileOwnershipWarningLevel TWorkspacePreferences::FileOwnershipWarningLevelOpen() const {
    return ReadLevel("FileOwnership_WarningLevelOpen");
}
void TWorkspacePreferences::SetFileOwnershipWarningLevelOpen(TFileOwnershipWarningLevel Value) {
    WriteInteger("FileOwnership_WarningLevelOpen", Value);
}
TFileOwnershipWarningLevel TWorkspacePreferences::FileOwnershipWarningLevelSave() const {
    return ReadLevel("FileOwnership_WarningLevelSave");
}
void TWorkspacePreferences::SetFileOwnershipWarningLevelSave(TFileOwnershipWarningLevel Value) {
    WriteInteger("FileOwnership_WarningLevelSave", Value);
}
QString TWorkspacePreferences::DefaultLibraryPath() const {
    return ReadString("Default Library Path", QString());
}
bool TWorkspacePreferences::IncludePower() const {
    return ReadBool("IncludePower", false);
}
int32_t TWorkspacePreferences::NavigationZoomPrecision() const {
    return ReadInteger("NavigationZoomPrecision", 50);
}
void TWorkspacePreferences::SetNavigationZoomPrecision(int32_t Value) {
    WriteInteger("NavigationZoomPrecision", Value);
}
bool TWorkspacePreferences::DefaultPcbIsMarisk() const {
    return ReadBool("Default Marisk PCB", true);
}
bool TWorkspacePreferences::DefaultPcbIsUlko() const {
    return ReadBool("Default Ulko PCB", false);
}
bool TWorkspacePreferences::FocusProjectOfDocument() const {
    return ReadBool("FocusProjectOfDocument", true);
}

TWorkspacePreferences& WorkspacePreferences() {
    static TWorkspacePreferences preferences;
    return preferences;
}

} // namespace atlasdesk
