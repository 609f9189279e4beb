// What the library tools' tests share: a client that knows the library kinds and serves
// the library editors over text libraries (testing/fakes/editors/FakeLibraryEditors.h),
// text libraries written for the test, the Subversion provider's stand-in loaded from the
// fakes, and repositories made by svnadmin.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "testing/TestSupport.h"
#include "testing/fakes/editors/FakeLibraryEditors.h"

namespace libtools_testing {

// The client's documents of the database link kinds are the workspace's own (loaded when
// opened, new and unsaved when made); the others are recorded stand-ins.
class TLibraryEditorClient : public fake_editors::TFakeEditorClient {
public:
    TLibraryEditorClient() {
        MakeDocument = [](const QString& Kind, const QString& Path) -> InterfacePtr<IServerDocument> {
            InterfacePtr<IServerDocument> made = Make(Kind, Path);
            if (made) made->DoFileLoad();
            return made;
        };
    }
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& AKind, const QString& AFileName, const QString&,
                                                  bool) override {
        New << AKind + u' ' + AFileName;
        InterfacePtr<IServerDocument> made = Make(AKind, AFileName);
        if (made) ModuleDocuments.push_back(made);
        return made;
    }
    void CloseDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        TFakeEditorClient::CloseDocument(ADocument);
        std::erase_if(ModuleDocuments, [&](const auto& d) { return d.Get() == ADocument.Get(); });
    }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    QStringList New;

private:
    static InterfacePtr<IServerDocument> Make(const QString& Kind, const QString& Path) {
        if (Kind.compare(QLatin1String("SVNDATABASELIB"), Qt::CaseInsensitive) == 0)
            return TServerDocument::Make<atlasdesk::TSVNDatabaseLibDocument>(nullptr, Path, Kind.toUpper());
        if (Kind.compare(QLatin1String("DATABASELIB"), Qt::CaseInsensitive) == 0)
            return TServerDocument::Make<atlasdesk::TDatabaseLibDocument>(nullptr, Path, Kind.toUpper());
        return nullptr;
    }
};

class TLibraryClient {
public:
    TLibraryClient() {
        using TPair = std::pair<const char*, const char*>;
        for (const TPair& entry : {TPair{"SCHLIB", "SCHLIB"}, TPair{"PCBLIB", "PCBLIB"}, TPair{"PCB3DLIB", "PCB3DLIB"},
                                   TPair{"INTLIB", "INTLIBRARY"}, TPair{"DBLIB", "DATABASELIB"},
                                   TPair{"SVNDBLIB", "SVNDATABASELIB"}, TPair{"LIBPKG", "SHELVANE"}})
            Client->DocumentKinds[QLatin1String(entry.first)] = QLatin1String(entry.second);
        for (const TPair& entry : {TPair{"SCHLIB", "SchLib"}, TPair{"PCBLIB", "PcbLib"}, TPair{"PCB3DLIB", "PCB3DLib"},
                                   TPair{"SHELVANE", "LibPkg"}, TPair{"DATABASELIB", "DBLib"},
                                   TPair{"SVNDATABASELIB", "SVNDBLib"}})
            Client->DefaultExtensions[QLatin1String(entry.first)] = QLatin1String(entry.second);
        Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Client->Serve(QStringLiteral("PCB"), Pcb.Get());
        Client->Serve(QStringLiteral("PCB3D"), Models.Get());
        SetClient(Client.Get());
    }
    ~TLibraryClient() { SetClient(nullptr); }
    TLibraryClient(const TLibraryClient&) = delete;
    TLibraryClient& operator=(const TLibraryClient&) = delete;

    InterfacePtr<TLibraryEditorClient> Client{new TLibraryEditorClient};
    InterfacePtr<fake_editors::TTextSchServer> Sch{new fake_editors::TTextSchServer};
    InterfacePtr<fake_editors::TTextPCBServer> Pcb{new fake_editors::TTextPCBServer};
    InterfacePtr<fake_editors::TText3DServer> Models{new fake_editors::TText3DServer};
};

// A text library of the components, one line each.
inline QString WriteLibrary(const QString& Path, const QStringList& Lines) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    return testing_support::WriteFile(Path, (Lines.join(u'\n') + u'\n').toUtf8());
}

// The file names in the folder, sorted.
inline QStringList FileNames(const QString& Folder) {
    return QDir(Folder).entryList(QDir::Files, QDir::Name);
}

// Runs Until's condition with the event loop turning (the wizards post their work) for at
// most a minute; true when it came true.
template <class F> bool RunEventsUntil(F Until) {
    QElapsedTimer timer;
    timer.start();
    while (!Until()) {
        if (timer.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The provider of the stand-in module (tests/System/Stavewick.so), loaded while it lives.
class TStavewick {
public:
    TStavewick()
        : FModule(LoadLibrary(testing_support::TestsDir() + QStringLiteral("/System/Stavewick.so"))) {
        if (!FModule) return;
        if (auto factory = reinterpret_cast<void (*)(IVcsProvider**)>(GetProcAddress(FModule, "ProviderFactory"))) {
            InterfacePtr<IVcsProvider> provider;
            factory(provider.Put());
            Supports(provider, Provider);
        }
        if (auto manager =
                reinterpret_cast<void (*)(IVcsManager**)>(GetProcAddress(FModule, "FakeStavewick_CreateVcsManager")))
            manager(Manager.Put());
        FAnswer = reinterpret_cast<void (*)(const char*)>(GetProcAddress(FModule, "FakeStavewick_AnswerBrowse"));
        FShow = reinterpret_cast<void (*)()>(GetProcAddress(FModule, "FakeStavewick_ShowBrowser"));
        FCalls = reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, "FakeStavewick_BrowseCalls"));
    }
    ~TStavewick() {
        if (FShow) FShow();
        Provider = nullptr;
        Manager = nullptr;
        // The module stays loaded, as the program keeps it.
    }
    TStavewick(const TStavewick&) = delete;
    TStavewick& operator=(const TStavewick&) = delete;
    // The browser's answer: a path, or null for cancel.
    void AnswerBrowse(const char* Path) {
        if (FAnswer) FAnswer(Path);
    }
    QStringList BrowseCalls() {
        return FCalls ? QString::fromUtf8(FCalls()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    InterfacePtr<ISVNVcsProvider> Provider;
    InterfacePtr<IVcsManager> Manager;

private:
    HMODULE FModule;
    void (*FAnswer)(const char*) = nullptr;
    void (*FShow)() = nullptr;
    const char* (*FCalls)() = nullptr;
};

// The output of a program run with the arguments (standard output, then standard error).
inline QString RunProgram(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(60000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// A new repository in the folder with the top folders given; its "file" URL.
inline QString MakeRepository(const QString& Folder, const QStringList& TopFolders) {
    const QString path = Folder + QStringLiteral("/repo");
    RunProgram(QStringLiteral("svnadmin"), {QStringLiteral("create"), path});
    const QString url = QStringLiteral("file://") + path;
    for (const QString& top : TopFolders)
        RunProgram(QStringLiteral("svn"), {QStringLiteral("mkdir"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                                    QStringLiteral("Made by the test"), url + u'/' + top});
    return url;
}

} // namespace libtools_testing
