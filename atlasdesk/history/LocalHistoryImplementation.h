// Local history: numbered versions of a document, each a zip archive holding the document
// unchanged as its one entry, kept in the document's history folder.
//
// Version file names: "<base>.~(<n>)<ext>.Zip", with a label "<base>.~(<n>).#(<label>)<ext>.Zip";
// the entry inside is the same name without ".Zip". Labelled versions are read-only and are
// never purged.
//
// The save road calls, before it overwrites a document's file (and not during a recovery
// save):
//     WorkspaceLocalHistory()->CreateVersion(Path, QString());
// which answers the new version's number, or -1 when none was made (suspended, no file,
// the archive could not be written). Nothing here raises through the interface.
#pragma once

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/LocalHistoryInterfaces.h"

namespace atlasdesk {

// One version file's name taken apart; Valid is false for a name that is not a version.
struct TVersionFileName {
    bool Valid = false;
    QString DocumentName; // base + extension, without ".Zip"
    QString Label;        // empty without a label
    int32_t Number = 0;
};

// The name of version Number of the document file DocumentFileName (without ".Zip").
QString VersionFileName(const QString& DocumentFileName, int32_t Number, const QString& Label);
// Parses the file-name part of VersionPath.
TVersionFileName ParseVersionName(const QString& VersionPath);

class TAbstractLocalHistoryManager : public TInterfacedObject<ILocalHistoryManagerImpl> {
public:
    int32_t GetKeepDays() override { return FKeepDays; }
    QString GetHistoryFolder() override { return FHistoryFolder; }
    void SetKeepDays(int32_t Days) override { FKeepDays = Days; }
    void SetHistoryFolder(const QString& Folder) override;
    int32_t CreateVersion(const QString& DocumentPath, const QString& Label) override;
    bool RevertToVersion(const QString& DocumentPath, int32_t Version) override;
    bool RevertToLabel(const QString& DocumentPath, const QString& Label) override;
    bool DeleteVersion(const QString& DocumentPath, int32_t Version, bool Force) override;
    bool RelabelVersion(const QString& DocumentPath, int32_t Version, const QString& NewLabel) override;
    void PurgeExpiredVersions(const QString& DocumentPath) override;
    bool RestoreVersion(const QString& DocumentPath, int32_t Version, const QString& Destination) override;
    bool RestoreLabel(const QString& DocumentPath, const QString& Label, const QString& Destination) override;
    InterfacePtr<IDocumentBackups> GetDocumentHistory(const QString& DocumentPath) override;
    bool ParseVersionFileName(const QString& VersionPath, QString& DocumentName, QString& Label,
                              int32_t& Version) override;
    void EndSuspend() override { --FSuspendDepth; }
    void BeginSuspend() override { ++FSuspendDepth; }
    QString GetHistoryFolderForFile(const QString& DocumentPath) override;
    bool GetKeepAutoSaves() override { return FKeepAutoSaves; }
    void SetKeepAutoSaves(bool Value) override { FKeepAutoSaves = Value; }

protected:
    // Name (without extension) of the project holding DocumentPath, "Unspecified" for none.
    virtual QString ProjectNameOfFile(const QString& DocumentPath) = 0;
    // Folder (with a trailing '/') that the document's history folder is relative to.
    virtual QString ProjectFolderOfFile(const QString& DocumentPath) = 0;
    virtual QDateTime CurrentTime() = 0;

private:
    struct TVersion {
        QString Path; // full path of the version file
        TVersionFileName Name;
    };
    std::vector<TVersion> FindVersions(const QString& DocumentPath);
    const TVersion* FindByNumber(const std::vector<TVersion>& Versions, int32_t Number) const;
    const TVersion* FindByLabel(const std::vector<TVersion>& Versions, const QString& Label) const;
    QString UniqueLabel(const std::vector<TVersion>& Versions, const QString& Label) const;
    bool Revert(const QString& DocumentPath, const QString& VersionPath, const QString& Designator);
    bool Suspended() const { return FSuspendDepth > 0; }

    bool FKeepAutoSaves = false;
    int32_t FKeepDays = 0;
    QString FHistoryFolder;
    int32_t FSuspendDepth = 0;
};

// The workspace's manager: projects are those of the current workspace.
class TLocalHistoryManager : public TAbstractLocalHistoryManager {
protected:
    QString ProjectNameOfFile(const QString& DocumentPath) override;
    QString ProjectFolderOfFile(const QString& DocumentPath) override;
    QDateTime CurrentTime() override { return QDateTime::currentDateTime(); }
};

// The process's one manager (the workspace's DM_LocalHistoryManager), made on first use.
InterfacePtr<ILocalHistoryManager> WorkspaceLocalHistory();

} // namespace atlasdesk
