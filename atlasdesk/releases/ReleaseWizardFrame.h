// What the release wizards share around their pages: the themed wizard filling the dialog,
// its page control with one named sheet per page, each sheet laid out top to bottom with
// the same margins, and the captions and instructions of the pages.
#pragma once

#include <initializer_list>

#include <QStringList>

class QDialog;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

struct TReleaseWizardFrame {
    TXPWizard* Wizard = nullptr;
    TXPPageControl* Pages = nullptr;
};

// On Form (which has no layout yet): the wizard "Wizard" and the page control "PageControl"
// with a sheet per name (its tab caption the name); the captions and instructions are set
// once the pages are built, by the caller, through the wizard.
TReleaseWizardFrame BuildReleaseWizardFrame(QDialog& Form, std::initializer_list<const char*> PageNames);
// The band's captions and instructions, no pictures (the band takes its standard height),
// and the page control handed to the wizard.
void FinishReleaseWizardFrame(const TReleaseWizardFrame& Frame, const QStringList& Captions,
                              const QStringList& Instructions);

} // namespace atlasdesk
