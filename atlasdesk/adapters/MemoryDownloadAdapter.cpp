/*
 * Connects the memory downloader to the workspace by supplying a context of callbacks for loading
 * memory configurations, showing progress and waiting. The public functions turn the caller's
 * plain interface into a project and pass it on with that shared context. Only the full download
 * adds user messages: it stops when there is no program image, warns when a source is newer than
 * the images, and shows a download failure before passing it on.
 */
#include "atlasdesk/adapters/MemoryDownloadAdapter.h"

#include <algorithm>
#include <limits>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_MemoryDownloader.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace {

// Step counts are 64-bit but the progress calls take int. Clamping avoids a wrapped value:
// 3000000000 becomes 2147483647 where int has 32 bits, and -5 becomes 0.
int ProgressSteps(int64_t Steps) {
    return int(std::clamp<int64_t>(Steps, 0, std::numeric_limits<int>::max()));
}

InterfacePtr<IProject> ProjectOf(const InterfacePtr<IInterface>& Object) {
    return QueryInterfacePtr<IProject>(Object.Get());
}

} // namespace

// The context is built on the first call and lives until the program ends, so the reference may be
// kept. Its lambdas capture nothing, so no project or device is held between downloads. They are
// matched to the context's fields by position and must stay in the order of those fields.
const TMemoryDownloadContext& MemoryDownloadContext() {
    static const TMemoryDownloadContext context{
        [](const InterfacePtr<IProject>& Project) -> InterfacePtr<IEmbeddedMemories> {
            // A new object is filled for each request, so one project's memories are not mixed
            // with another's.
            const InterfacePtr<TEmbeddedMemories> memories = NewEmbeddedMemories(eRecordKind_KorvoCore);
            try {
                memories->LoadFromProject(Project, true);
            } catch (const Exception&) {
                return nullptr; // no configuration: nothing to download
            }
            return InterfacePtr<IEmbeddedMemories>(memories.Get());
        },
        [](const QString& Caption, int64_t Total) { ProgressInit(Caption, ProgressSteps(Total)); },
        [](int64_t Steps) { ProgressUpdate(ProgressSteps(Steps)); }, [] { ProgressFinish(); },
        [](uint32_t Milliseconds) { WaitMS(Milliseconds); }};
    return context;
}

namespace {

// The first of the project's sources changed after its newest program image; empty when the
// images are newer than every source.
QString SourceNewerThan(IProject& Project, TDateTime Images) {
    for (int32_t i = 0, n = Project.DM_LogicalDocumentCount(); i < n; ++i) {
        const InterfacePtr<IDocument> document = Project.DM_LogicalDocuments(i);
        const QString path = document ? document->DM_FullPath() : QString();
        // The comparison is strict, so a source with the same time as the images counts as up to
        // date. A nil document has an empty path and is skipped. The search ends at the first
        // newer source, which is enough for the warning.
        if (!path.isEmpty() && TMemoryDownloader::FileDateTime(path).Value > Images.Value) return path;
    }
    return QString();
}

} // namespace

bool DownloadProjectMemories(const InterfacePtr<IInterface>& Project,
                             const InterfacePtr<IKorvoDevice>& Device) {
    const InterfacePtr<IProject> project = ProjectOf(Project);
    // With no project or no device the image checks are skipped, and the downloader itself decides
    // how to answer.
    if (project && Device) {
        const TDateTime images = TMemoryDownloader::GetLatestHexFileDate(project, MemoryDownloadContext());
        // A zero date means that no image was found. Stopping here also keeps the age check below
        // from treating sources as newer than an image that does not exist.
        if (images.Value == 0) {
            ShowError(QStringLiteral("Download failed: %1 has no program image to download; compile it first")
                          .arg(project->DM_ProjectFileName()));
            return false;
        }
        // An image older than its sources is still sent, as the user asked, but not silently.
        if (const QString source = SourceNewerThan(*project, images); !source.isEmpty())
            ShowWarning(
                QStringLiteral("The program images of %1 are older than %2: the program downloaded "
                               "does not hold its latest changes. Compile the project to bring them in.")
                    .arg(project->DM_ProjectFileName(), source));
    }
    try {
        return TMemoryDownloader::DownloadProjectMemories(ProjectOf(Project), Device,
                                                          MemoryDownloadContext());
    } catch (const Exception& e) {
        // The user learns why; the caller gets the failure.
        ShowError(QStringLiteral("Download failed: ") + e.Message());
        // A bare throw passes on the original exception with its own type; throwing e would copy
        // it as a plain Exception.
        throw;
    }
}

// Shows no messages and checks no dates; an exception from the downloader goes straight to the
// caller.
bool PrepareProcessorMemories(const InterfacePtr<IInterface>& Project,
                              const InterfacePtr<IKorvoDevice>& Device) {
    return TMemoryDownloader::PrepareProcessorMemories(ProjectOf(Project), Device, MemoryDownloadContext());
}

TDateTime GetLatestHexFileDate(const InterfacePtr<IInterface>& Project) {
    return TMemoryDownloader::GetLatestHexFileDate(ProjectOf(Project), MemoryDownloadContext());
}

} // namespace atlasdesk
