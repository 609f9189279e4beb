// The packager's tests over a temporary tree with two drives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>

#include "atlasdesk/releases/Archiver.h"
#include "testing/PackagerDoubles.h"
#include "testing/TestSupport.h"

namespace packager_testing {

using testing_support::WriteFile;
using namespace atlasdesk;

// A temporary tree with two drives: everything under Root/D lies on the second.
class Packager : public ::testing::Test {
public:
    void SetUp() override {
        Root = testing_support::MakeTempDir();
        FPreviousDrive = SetDriveOfPathRoutine([this](const QString& Path) {
            return Path.startsWith(Root + "/D/") || Path == Root + "/D" ? Root + "/D" : Root;
        });
        Space = InterfacePtr<TPackWorkspace>(new TPackWorkspace);
        Archiver = std::make_unique<TArchiver>();
        Archiver->Workspace = InterfacePtr<IWorkspace>(Space.Get());
        Archiver->ZipFileName = Root + "/Out/Package.zip";
        QDir().mkpath(Root + "/Out");
    }
    void TearDown() override { SetDriveOfPathRoutine(FPreviousDrive); }

    // A file holding its own path below Root, so an entry shows where it came from.
    QString File(const QString& Relative) { return WriteFile(Root + "/" + Relative, Relative.toUtf8()); }
    TPackProject& Project(const QString& Relative, const QStringList& Documents) {
        auto project = InterfacePtr<TPackProject>(new TPackProject(File(Relative)));
        for (const QString& document : Documents)
            project->Documents.emplace_back(new TPackDocument(File(document)));
        Space->Projects.push_back(project);
        if (!Space->Focused) Space->Focused = InterfacePtr<IProject>(project.Get());
        return *project;
    }
    void FreeDocument(const QString& Relative) {
        Space->Free->Documents.emplace_back(new TPackDocument(File(Relative)));
    }

    QString Root;
    InterfacePtr<TPackWorkspace> Space;
    std::unique_ptr<TArchiver> Archiver;

private:
    TDriveOfPath FPreviousDrive;
};

} // namespace packager_testing
