// Index files of folder-kind design databases: read as the scan reads them, and scanned as
// the root index of a design database in a scratch folder. The scan stays inside the
// folder, names every folder with a trailing "/", and classifies and maps every folder.
#include "atlasdesk/importers/Manage_ImportDDB.h"
#include "fuzz/FuzzSupport.h"

#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    for (const TDDBIndexEntry& entry : ReadDDBIndex(bytes))
        fuzz::Check(!entry.Name.isEmpty());

    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.DDB"), bytes);
    TDDBDesignOutputSettings settings;
    TWFSDDBDesignInfo design(path, settings);
    design.Scan();
    design.ClassifyFolders();
    design.BuildProjects();
    fuzz::Check(design.RootFolder != nullptr);
    const std::function<void(const TDDBFolderInfo&, int)> check = [&](const TDDBFolderInfo& Folder,
                                                                      int Depth) {
        fuzz::Check(Folder.Name.endsWith(u'/') && Depth < 64);
        fuzz::Check(Folder.Contains <= eDDBContains_Design && Folder.Mapping <= eDDBMapping_AddToAll);
        for (const auto& sub : Folder.SubFolders)
            check(*sub, Depth + 1);
    };
    check(*design.RootFolder, 0);
    for (const auto& project : design.Projects)
        fuzz::Check(project->Kind == eDDBProject_Pcb || project->Kind == eDDBProject_LibraryPackage);
    return 0;
}
