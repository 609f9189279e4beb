// What a test of the design model installs for the time it runs: a recording workspace
// (its message-list lines) and a client serving an in-process "SCH" module, whose
// preferences and objects the test sets. Restores both when it goes.
#pragma once

#include <ostream>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"

// Texts print as texts in test failures.
inline void PrintTo(const QString& Text, std::ostream* Stream) {
    *Stream << '"' << Text.toStdString() << '"';
}

namespace testing_support {

class TModelTestEnvironment {
public:
    TModelTestEnvironment() {
        rt_workspace_testing::SetWorkspaceOverride(Workspace);
        Client->Serve(QStringLiteral("SCH"), Sch.Get());
        SetClient(Client.Get());
    }
    ~TModelTestEnvironment() {
        SetClient(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }
    TModelTestEnvironment(const TModelTestEnvironment&) = delete;
    TModelTestEnvironment& operator=(const TModelTestEnvironment&) = delete;

    // The message-list lines, without their " / ShowError=" call-back part.
    QStringList Lines() const {
        QStringList lines;
        for (const QString& line : Workspace->Messages().Messages)
            lines << line.section(QStringLiteral(" / "), 0, 0);
        return lines;
    }
    void ClearLines() { Workspace->Messages().Messages.clear(); }

    InterfacePtr<TFakeWorkspace> Workspace{new TFakeWorkspace};
    InterfacePtr<fake_editors::TFakeEditorClient> Client{new fake_editors::TFakeEditorClient};
    InterfacePtr<fake_editors::TFakeSchServer> Sch{new fake_editors::TFakeSchServer};
};

} // namespace testing_support
