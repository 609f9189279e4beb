// The files of a schematic sheet that the compile writes: kept apart from the editor's
// interfaces, whose headers declare names of their own that the file routines also use.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/files/Rt_Files.h"

namespace atlasdesk {

namespace {

// An empty Reason adds nothing, so the message then ends at the path instead of with a trailing
// space.
void ReportUnwritableFile(TSourceDocument* Document, const QString& Path, const QString& Reason) {
    TViolation::Submit(CreateGenericViolation(Document,
                                              QStringLiteral("File could not be written: ") + Path +
                                                  (Reason.isEmpty() ? QString() : u' ' + Reason),
                                              eError_MissingChildDocument));
}

// Compares the folder holding the file, not the file's own path. Both sides are cleaned first, so
// a trailing slash or a ".." in the setting makes no difference. The slash added before the prefix
// test keeps "/lib/sheets2" from counting as a subfolder of "/lib/sheets".
bool IsInFolder(const QString& FilePath, const QString& Folder, bool IncludeSubFolders) {
    const QString dir = QDir::cleanPath(QFileInfo(FilePath).absolutePath());
    const QString folder = QDir::cleanPath(Folder);
    if (dir.compare(folder, Qt::CaseInsensitive) == 0) return true;
    return IncludeSubFolders && dir.startsWith(folder + u'/', Qt::CaseInsensitive);
}

} // namespace

// Answers false for a file that was writable already, so the caller does not put a read-only flag
// on a file that never had one. Sheets and harness files qualify only inside one of the project's
// device sheet folders.
bool MakeDeviceSheetWritable(TProject* Project, const QString& FileName, bool EditingAllowed) {
    if (!Project || !EditingAllowed || !DocumentIsReadOnly(FileName)) return false;
    const QString kind = GetDocumentKindOfFile(FileName);
    if (kind != QLatin1String("SCH") && kind != QLatin1String("HARNESS")) return false;
    bool inFolder = false;
    for (int32_t i = 0; i < Project->GetDeviceSheetFolderCount() && !inFolder; ++i)
        if (TDeviceSheetFolder* folder = Project->GetDeviceSheetFolder(i))
            inFolder = IsInFolder(FileName, folder->GetFullPath(), folder->IncludeSubFolders);
    return inFolder && SetFileReadOnly(FileName, false);
}

// With harness definitions the companion file is written and made part of the project; without
// them it is deleted and leaves the project.
void WriteHarnessCompanion(TDocumentSCH& Sheet, bool DeviceSheetEditingAllowed) {
    const QString path = Sheet.HarnessFilePath();
    TProject* project = Sheet.Project();
    // A device sheet's companion made writable here is read-only again however the save
    // ends.
    struct TReadOnlyAgain {
        QString Path;
        bool Active;
        ~TReadOnlyAgain() {
            if (Active) SetFileReadOnly(Path, true);
        }
    } readOnlyAgain{path, MakeDeviceSheetWritable(project, path, DeviceSheetEditingAllowed)};
    // Still read-only here means the flag was not lifted above; the companion is then neither
    // written nor deleted, and nothing is reported.
    if (DocumentIsReadOnly(path)) return;
    if (Sheet.HarnessDefinitions().GetCount() > 0) {
        try {
            Sheet.HarnessDefinitions().SaveToFile(path);
            // Reached only when the save did not throw, so a failed write adds no document to the
            // project.
            if (project && !project->FindDocumentByPath(path)) project->EnsureSourceDocument(path);
        } catch (const Exception& e) {
            ReportUnwritableFile(&Sheet, path, e.Message());
        }
        return;
    }
    // Only a companion the project knows is deleted; a file at that path which is no document of
    // the project stays on disk.
    TSourceDocument* harness = project ? project->FindDocumentByPath(path) : nullptr;
    if (!harness || !QFileInfo::exists(path)) return;
    QFile file(path);
    // The document leaves the project only once its file is gone. The project cannot be null here,
    // because harness was found through it.
    if (file.remove())
        project->RemoveSourceDocument(harness);
    else
        ReportUnwritableFile(&Sheet, path, file.errorString());
}

} // namespace atlasdesk
