// The workspace's preferences: the keys of section "Workspace Preferences" in the user's
// registry store, read when asked and written at once (each write is one saved batch).
#pragma once

#include <QString>

#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

class TWorkspacePreferences {
public:
    static constexpr const char* cSection = "Workspace Preferences";

    bool ReopenWorkspace() const;
    void SetReopenWorkspace(bool Value);
    QString LastWorkspace() const;
    void SetLastWorkspace(const QString& Value);
    QString DefaultOpenPath() const;
    void SetDefaultOpenPath(const QString& Value);
    bool FileOwnershipEnabled() const;
    void SetFileOwnershipEnabled(bool Value);
    bool FileOwnershipEnabledOutputDirectory() const;
    void SetFileOwnershipEnabledOutputDirectory(bool Value);
    // Default 2; a stored 0 reads as 1.
    TFileOwnershipWarningLevel FileOwnershipWarningLevelOpen() const;
    void SetFileOwnershipWarningLevelOpen(TFileOwnershipWarningLevel Value);
    TFileOwnershipWarningLevel FileOwnershipWarningLevelSave() const;
    void SetFileOwnershipWarningLevelSave(TFileOwnershipWarningLevel Value);
    QString DefaultLibraryPath() const;
    bool IncludePower() const;
    int32_t NavigationZoomPrecision() const;
    void SetNavigationZoomPrecision(int32_t Value);
    bool DefaultPcbIsMarisk() const;
    bool DefaultPcbIsUlko() const;
    // Whether activating a document focuses its project (on by default).
    bool FocusProjectOfDocument() const;

    // The store's key below HKEY_CURRENT_USER.
    static QString StoreKey();

    // The panels' own flags ("PRP ..."), read and written by key.
    bool ReadBool(const char* Key, bool Default) const;
    void WriteBool(const char* Key, bool Value);

private:
    QString ReadString(const char* Key, const QString& Default) const;
    void WriteString(const char* Key, const QString& Value);
    int32_t ReadInteger(const char* Key, int32_t Default) const;
    void WriteInteger(const char* Key, int32_t Value);
    TFileOwnershipWarningLevel ReadLevel(const char* Key) const;
};

// The module's one preferences object.
TWorkspacePreferences& WorkspacePreferences();

} // namespace atlasdesk
