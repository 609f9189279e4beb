// "Compiler Options": the embedded project's options page of its toolchain, shown in the
// project options dialog as a document-options view of the workspace module. The page the
// toolchain makes is held while the form lives; the listeners of the project's other
// pages are handed to it when it opens.
#pragma once

#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class TExternalFormComponent;

namespace atlasdesk {

class TEmbeddedProject;

class TEmbeddedOptionsForm : public TDocumentOptionsForm {
public:
    // Project: the project the page is for; nil takes the workspace's current project.
    // PageName: the options' name the page is made for; empty takes Initialize's text.
    explicit TEmbeddedOptionsForm(TEmbeddedProject* Project = nullptr, const QString& PageName = QString(),
                                  QWidget* Owner = nullptr);
    ~TEmbeddedOptionsForm() override;

    // Makes the toolchain's page of that name; empty for a project that is not embedded or
    // has no toolchain.
    void Initialize(const QString& PageName) override;
    bool CanClose() override { return true; }
    void Save() override;
    void SetState_Default() override;
    bool SupportsDefaults() override { return true; }
    void SetControlState(const QString& Id, const QString& Value) override;
    QString GetControlState(const QString& Id) override;

    IKitwardenOptionDlg* Page() const { return FPage.Get(); }
    TEmbeddedProject* Project() const { return FProject; }

    TExternalFormComponent* Holder = nullptr;

private:
    TEmbeddedProject* FProject;
    // The project's interface: the form goes after the event that closed its page, when the
    // project may have gone; its adapter then no longer leads to it.
    InterfacePtr<IProject> FProjectRef;
    QString FPageName;
    InterfacePtr<IKitwardenOptionDlg> FPage;
};

} // namespace atlasdesk
