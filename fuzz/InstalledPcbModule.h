// The installation's PCB editor module served by a test client, for the targets that read
// documents through it as the workspace does.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "testing/ModelTestEnvironment.h"

namespace fuzz {

// One client and one editor module for the run: the module keeps its client. Files of
// AFileKind open as the module's documents of ADocumentKind.
struct TInstalledPcbModule {
    TInstalledPcbModule(const QString& AFileKind, const QString& ADocumentKind) {
        const HMODULE module = LoadLibrary(ProgramFolder() + QStringLiteral("/System/PCB.so"));
        Check(module != nullptr);
        using TFactory = HRESULT (*)(IClient*, IServerModule**);
        const auto factory = reinterpret_cast<TFactory>(GetProcAddress(module, "ServerFactory"));
        Check(factory && factory(Env.Client.Get(), Module.Put()) == 0 && Module);
        Env.Client->Serve(QStringLiteral("PCB"), Module.Get());
        Env.Client->DocumentKinds[AFileKind] = ADocumentKind;
        // The workspace opens a document through the client, which has the module make it and
        // load its files, as the host does.
        Env.Client->MakeDocument = [this](const QString& Kind, const QString& Path) {
            InterfacePtr<IServerDocument> document = Module->CreateDocumentShowOrHide(Kind, Path, false);
            if (document) document->DoFileLoad();
            return document;
        };
    }
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<IServerModule> Module;
};

} // namespace fuzz
