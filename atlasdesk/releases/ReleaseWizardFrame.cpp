/*
 * The build step makes the wizard and its page control as children of the dialog, the caller then
 * fills the sheets, and the finish step gives the wizard its texts and its pages.
 */
#include "atlasdesk/releases/ReleaseWizardFrame.h"

#include <QDialog>
#include <QVBoxLayout>

#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"

namespace atlasdesk {

TReleaseWizardFrame BuildReleaseWizardFrame(QDialog& Form, std::initializer_list<const char*> PageNames) {
    TReleaseWizardFrame frame;
    frame.Wizard = new TXPWizard(&Form);
    frame.Wizard->setObjectName(QStringLiteral("Wizard"));
    auto* layout = new QVBoxLayout(&Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame.Wizard);
    // A child of the form, yet kept out of its layout: the wizard receives it in
    // FinishReleaseWizardFrame. The form owns both widgets, so the returned frame holds plain
    // pointers that must not be used after the dialog is gone.
    frame.Pages = new TXPPageControl(&Form);
    frame.Pages->setObjectName(QStringLiteral("PageControl"));
    for (const char* name : PageNames) {
        TXPTabSheet* page = frame.Pages->AddPage(QString::fromLatin1(name));
        page->setObjectName(QLatin1String(name));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(16, 12, 16, 12);
    }
    return frame;
}

void FinishReleaseWizardFrame(const TReleaseWizardFrame& Frame, const QStringList& Captions,
                              const QStringList& Instructions) {
    Frame.Wizard->SetPageCaptions(Captions);
    Frame.Wizard->SetPageInstructions(Instructions);
    Frame.Wizard->SetCaptionImages(nullptr);
    Frame.Wizard->SetPageControl(Frame.Pages);
}

} // namespace atlasdesk
