// "Files With Options": for embedded projects, the host of the per-file options view that the
// project's embedded toolchain provides. Without a toolchain the page stays empty.
#pragma once

#include <cstdint>
#include <functional>

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class TExternalFormComponent;

namespace atlasdesk {

class TProject;

// What the embedded projects' toolchain gives the page: the project's per-file options
// view (nil without one) and its apply, which answers 0 on success.
struct TFilesWithOptionsViews {
    std::function<InterfacePtr<IExternalForm>(TProject& Project)> View;
    std::function<int32_t(IExternalForm& View)> Apply;
};
// Installed by the embedded toolchain's binding; answers the one it replaced.
TFilesWithOptionsViews SetFilesWithOptionsViews(TFilesWithOptionsViews Views);

class TFrameFilesWithOptions : public TDialogFrame {
public:
    TFrameFilesWithOptions(QWidget* Owner, TProject& AProject);
    ~TFrameFilesWithOptions() override;

    void LoadOptions() override;
    // The view's apply; a failure is raised.
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("FilesWithOptions"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Files With Options"); }

    const InterfacePtr<IExternalForm>& View() const { return FView; }

private:
    TProject& FProject;
    TExternalFormComponent* FHolder = nullptr;
    InterfacePtr<IExternalForm> FView;
};

} // namespace atlasdesk
