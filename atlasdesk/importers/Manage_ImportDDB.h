// Design databases of the older release (".DDB") turned into folder trees of ordinary
// files, projects and a workspace: the model the import wizard builds from each file
// (scanned, its folders classified and mapped onto projects) and the extraction of every
// file into the output folder.
//
// A design database of the folder kind is a tree of ordinary files with an index file in
// each folder (an ini file named like the .DDB file, or like it with ".reg"): its section
// "Directory" lists the folder's entries, each "Folder" or a document whose own section
// gives "TextField1" (where it lies: "ExternalFile", "External" or "Internal" point to the
// path in "TextField2") and "Editor Kind". The database kind is read through the virtual
// file system's "DDBFS>" provider.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

class TStringList;

namespace atlasdesk {

enum TDDBContains : uint8_t {
    eDDBContains_NoFiles,
    eDDBContains_OtherFiles,
    eDDBContains_Libraries,
    eDDBContains_Design
};
enum TDDBMapping : uint8_t {
    eDDBMapping_None,
    eDDBMapping_PcbProject,
    eDDBMapping_LibraryPackage,
    eDDBMapping_AddToParent,
    eDDBMapping_AddToAll
};
enum TDDBProjectMapping : uint8_t { eDDBProjectMapping_PerDDB, eDDBProjectMapping_PerFolder };
enum TDDBProjectKind : uint8_t {
    eDDBProject_Unknown = 0,
    eDDBProject_Pcb = 4,
    eDDBProject_LibraryPackage = 8,
    eDDBProject_None = 10
};

// The texts the wizard shows for the folders' contents and mappings.
QString DDBContainsText(uint8_t Contains);
QString DDBMappingText(uint8_t Mapping);
inline constexpr char cDDBImportSection[] = "Marisk Oldbase DDB Import";

class TDDBDesignOutputSettings {
public:
    // From and to the workspace's preferences; reading keeps the current values as defaults.
    void Load();
    void Save() const;

    QString OutputBaseFolder;
    bool TranslateSchematics = false;
    uint8_t ProjectMapping = eDDBProjectMapping_PerFolder;
    bool IncludeAllDocumentKinds = false;
};

// One entry of a folder or project: the file's path and its document kind.
struct TDDBFile {
    QString Path;
    QString Kind;
};

class TDDBFolderInfo {
public:
    // The folder's path below the design database's root with a trailing "/"; "/" for the root.
    QString Name;
    uint8_t Contains = eDDBContains_NoFiles;
    uint8_t Mapping = eDDBMapping_None;
    TDDBDesignOutputSettings Settings;
    std::vector<std::unique_ptr<TDDBFolderInfo>> SubFolders;
    std::vector<TDDBFile> Files;
};

class TDDBProjectInfo {
public:
    QString Name;
    uint8_t Kind = eDDBProject_Unknown;
    TDDBDesignOutputSettings Settings;
    std::vector<TDDBFile> Documents;
    std::vector<TDDBFile> OtherFiles;

    // The kind worked out from the documents once, and kept.
    uint8_t ResolvedKind();
    // The project file below the output folder; worked out once (Reset makes it anew).
    QString ProjectFilePath();
    void ResetProjectFilePath() { FProjectFilePath.clear(); }

private:
    QString FProjectFilePath;
};

// What an import reports and asks of the program around it; the defaults go to the
// workspace and the client.
struct TDDBImportHost {
    std::function<void(const QString& Class, const QString& Text, int32_t Image)> AddMessage;
    // Polled between entries: true when the user has aborted.
    std::function<bool()> Aborted;
    std::function<void(const QString& Caption, const QString& Text)> ShowStatus;
};

class TDDBDesignInfo {
public:
    TDDBDesignInfo(QString FileName, const TDDBDesignOutputSettings& Settings);
    virtual ~TDDBDesignInfo() = default;

    virtual void Scan() = 0;
    virtual void Open() {}
    virtual void Close() {}
    virtual QString GetBasePath() { return QString(); }

    void ClassifyFolders();
    void BuildProjects();
    // Extracts the files into the output folder, makes the projects and saves one workspace.
    void Import(TDDBImportHost& Host);

    QString WorkspaceFileName() const;
    // The folder the design database's files lie below.
    QString DesignFolder() const;

    QString FileName;
    QString WorkspacePath;
    TDDBDesignOutputSettings Settings;
    std::vector<std::unique_ptr<TDDBProjectInfo>> Projects;
    std::unique_ptr<TDDBFolderInfo> RootFolder;
    bool ImportFlag = true;
    bool OpenWorkspace = false;
    // The output folder the last import wrote into.
    QString ImportedInto;
    // The project files of the last import that could not be saved.
    QStringList NotSaved;
    // Why the scan could read nothing of the file (its kind has no reader here); empty when
    // it was read. Such a design database is not imported.
    QString ScanProblem;

protected:
    TDDBFolderInfo& AddFolder(TDDBFolderInfo* Parent, const QString& Name);
    TDDBImportHost* FHost = nullptr;
    bool Aborted() const;

private:
    void ProcessProject(TDDBProjectInfo& Project, const QString& OutputFolder);
    void ExtractFiles(TDDBProjectInfo& Project, const std::vector<TDDBFile>& Files, bool AddToProject,
                      TStringList& GivenOut);
    void Message(const QString& Class, const QString& Text, int32_t Image) const;
};

// The folder kind: the folder of the .DDB file and its index files.
class TWFSDDBDesignInfo : public TDDBDesignInfo {
public:
    using TDDBDesignInfo::TDDBDesignInfo;
    void Scan() override;

private:
    void ScanFolder(TDDBFolderInfo* Parent, const QString& Folder);
    QString KindFromIndex(const QString& Path) const;
};

// The database kind: mapped through the virtual file system as a drive and walked there.
class TAccessDDBDesignInfo : public TDDBDesignInfo {
public:
    using TDDBDesignInfo::TDDBDesignInfo;
    void Scan() override;
    void Open() override;
    void Close() override;
    QString GetBasePath() override { return FDrive; }

private:
    void ScanDrive(TDDBFolderInfo* Parent, const QString& Relative);
    QString FDrive;
    bool FMapped = false;
};

// Runs the process through the client as a menu runs it, with room for its answer; the
// parameter text it answered.
QString RunDDBProcess(const QString& Process, const QString& Parameters);
// A file is of the folder kind when its first 1024 bytes hold text only.
bool IsFolderKindDDB(const QString& FileName);
std::unique_ptr<TDDBDesignInfo> CreateDDBDesignInfo(const QString& FileName,
                                                    const TDDBDesignOutputSettings& Settings);
// The next free form of a name: "_<n+1>" for a name ending in "_<n>", else "_1" appended.
QString NextFreeName(const QString& Name);
// The index file of a folder of a folder-kind design database named DDBFileName: the name
// itself, else with ".reg"; empty when there is none.
QString DDBIndexFile(const QString& Folder, const QString& DDBFileName);
// The entries of an index file as the scan reads them: (name, folder?, TextField1,
// TextField2, Editor Kind).
struct TDDBIndexEntry {
    QString Name;
    bool Folder = false;
    bool External = false;
    QString Target;
    QString Kind;
};
std::vector<TDDBIndexEntry> ReadDDBIndex(const QByteArray& Bytes);

} // namespace atlasdesk
