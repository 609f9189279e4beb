// What the hard device tests share: a client that knows the design's document kinds and
// serves the schematic and PCB stand-ins, and the workspace stand-in, set for one test.
#pragma once

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"

namespace harddevice_test {

inline void ServeDesignEditors(fake_editors::TFakeEditorClient& AClient, fake_editors::TFakeSchServer& ASch,
                               fake_editors::TFakePCBServer& APcb,
                               testing_support::TFakeWorkspace& AWorkspace) {
    AClient.DocumentKinds = {{QStringLiteral("SCHDOC"), QStringLiteral("SCH")},
                             {QStringLiteral("PCBDOC"), QStringLiteral("PCB")},
                             {QStringLiteral("PRJPCB"), QStringLiteral("PCBPROJECT")},
                             {QStringLiteral("PRJFPG"), QStringLiteral("FPGAPROJECT")}};
    AClient.Serve(QStringLiteral("SCH"), &ASch);
    AClient.Serve(QStringLiteral("PCB"), &APcb);
    SetClient(&AClient);
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(&AWorkspace));
}

inline void StopServingDesignEditors() {
    SetClient(nullptr);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

} // namespace harddevice_test
