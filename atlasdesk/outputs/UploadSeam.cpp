/*
 * Stops a site before any file is sent when its destination cannot be reached or the user declines
 * to overwrite, and otherwise passes settings, files and staging folder to an upload thread. That
 * thread removes the staging folder when it ends, so a check that stops the upload here has to
 * remove it itself.
 */
#include "atlasdesk/outputs/UploadSeam.h"

#include <QDir>

#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "atlasdesk/outputs/UploadThreads.h"

namespace atlasdesk {

namespace {

// The empty name is left out because QDir takes it for the current directory, which would then be
// deleted.
void DropStaging(const QString& Folder) {
    if (!Folder.isEmpty()) QDir(Folder).removeRecursively();
}

} // namespace

void InstallWebUpload() {
    SetWebUploadSeam(&StartWebUpload);
}

void RemoveWebUpload() {
    // Emptied before the cancel, so that no new upload comes in through the seam while the running
    // ones are waited for.
    SetWebUploadSeam({});
    TUploadThread::CancelAll();
}

void StartWebUpload(TWebUpload Upload) {
    if (!Upload.Settings) return;
    {
        // The publisher's own check, before any file moves; the target is made for it alone.
        auto target = CreateUploadPublisher(*Upload.Settings);
        if (!target) {
            DropStaging(Upload.StagingFolder);
            ReportPublishFailure(QStringLiteral("This destination kind has no upload"));
            return;
        }
        if (!target->Connect()) {
            DropStaging(Upload.StagingFolder);
            ReportPublishFailure(QStringLiteral("Unable to connect to server: ") + target->GetLastError());
            return;
        }
        if (Upload.Settings->ShouldPromptOverwrite() && !target->CheckOverwrite(Upload.Files)) {
            DropStaging(Upload.StagingFolder);
            return;
        }
    }
    TUploadThread::Start(std::move(Upload.Settings), Upload.Files, Upload.StagingFolder);
}

} // namespace atlasdesk
