// Ulko netlists from outside through the board loader "LoadULKOPCB" (the module of the
// installation; here the stand-in that opens its netlists as JSON) and the workspace's
// reader: whatever the loader hands over, the document ends with parts of distinct
// designators, nets whose items are pins of those parts, each object located on a line
// at or after the first, and every netlist the loader opened handed back.
#include <QSet>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ReaderUlkoNetlist.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

HMODULE LoaderModule() {
    static const HMODULE module = LoadLibrary(QStringLiteral(RACKMERE_FUZZ_ULKO_LOADER));
    fuzz::Check(module != nullptr);
    return module;
}

QByteArray LoaderCounts() {
    using TCounts = const char* (*)();
    const auto counts = reinterpret_cast<TCounts>(GetProcAddress(LoaderModule(), "FakeLoadULKOPCB_Counts"));
    fuzz::Check(counts != nullptr);
    return QByteArray(counts());
}

bool Located(const TConnective& Object) {
    return Object.LocationX == 1 && Object.LocationY >= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    testing_support::TModelTestEnvironment env;
    using TFactory = HRESULT (*)(IClient*, IServerModule**);
    const auto factory = reinterpret_cast<TFactory>(GetProcAddress(LoaderModule(), "ServerFactory"));
    InterfacePtr<IServerModule> loader;
    fuzz::Check(factory && factory(env.Client.Get(), loader.Put()) == 0 && loader);
    env.Client->Serve(QStringLiteral("LoadULKOPCB"), loader.Get());
    RegisterUlkoNetlistDocumentClass();

    const QString path = fuzz::WriteScratchFile(QStringLiteral("Board.NET"), fuzz::Bytes(Data, Size));
    std::unique_ptr<TSourceDocument> document = CreateDocumentOfKind(eIdDocumentULKONetlist, nullptr, path);
    fuzz::Check(document != nullptr);
    document->ReadModel();

    const QList<QByteArray> counts = LoaderCounts().split(' ');
    fuzz::Check(counts.size() == 2 && counts[0] == counts[1]);
    QSet<QString> designators;
    for (int32_t i = 0; i < document->Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(document->Parts.GetItem(i));
        const QString key = part->LogicalDesignator.toUpper();
        fuzz::Check(Located(*part) && !designators.contains(key));
        designators.insert(key);
    }
    for (int32_t i = 0; i < document->Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(document->Nets.GetItem(i));
        fuzz::Check(Located(*net));
        for (TNetItem* item : net->AllNetItems)
            fuzz::Check(item->ObjectId == eIdPin && item->Part && document->Parts.IndexOf(item->Part) >= 0 &&
                        Located(*item));
    }
    for (int32_t i = 0; i < document->NetClasses.GetCount(); ++i)
        fuzz::Check(Located(*static_cast<TConnective*>(document->NetClasses.GetItem(i))));
    document->ClearModel();
    return 0;
}
