#include "atlasdesk/dialogs/Frame_FilesWithOptions.h"

#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace atlasdesk {

namespace {

TFilesWithOptionsViews& Views() {
    static TFilesWithOptionsViews views;
    return views;
}

} // namespace

TFilesWithOptionsViews SetFilesWithOptionsViews(TFilesWithOptionsViews Views) {
    return std::exchange(atlasdesk::Views(), std::move(Views));
}

TFrameFilesWithOptions::TFrameFilesWithOptions(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("FrameFilesWithOptions"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
}

TFrameFilesWithOptions::~TFrameFilesWithOptions() {
    // The view leaves its holder before the page lets it go.
    if (FHolder) FHolder->SetExternalForm(nullptr);
}

void TFrameFilesWithOptions::LoadOptions() {
    if (!FHolder) {
        FHolder = new TExternalFormComponent(this);
        FHolder->setObjectName(QStringLiteral("ExternalFormComponent"));
        layout()->addWidget(FHolder);
    }
    FView = Views().View ? Views().View(FProject) : nullptr;
    FHolder->SetExternalForm(FView);
}

void TFrameFilesWithOptions::SaveOptions() {
    if (!FView || !Views().Apply) return;
    if (const int32_t code = Views().Apply(*FView); code != 0)
        throw Exception(QStringLiteral("The per-file options could not be applied (code %1)").arg(code));
}

} // namespace atlasdesk
