// Sheets and boards from outside as the physical comparison reads them: the bytes open in
// the schematic and PCB editors (as a KiCad sheet and as a KiCad board) and the readers
// fetch their objects. A file the editor refuses reads as nothing; a sheet's objects are
// its own and read the same twice; a board read in hash order holds the objects of the
// plain read, sorted by signed hash, equal hashes in reading order.
#include <algorithm>

#include "atlasdesk/comparator/PhysicalReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/ModelLists.h"
#include "editors/pcb/PcbServer.h"
#include "editors/sch/SchServer.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ServedEditor.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

using fuzz::TServedEditor;

struct TRead {
    std::vector<int32_t> Hashes;
    std::vector<QString> Identifiers;
};

template <class Reader>
TRead ReadWith(const QString& Path, void (Reader::*Method)(TConnectiveList&, TPhysicalObjectStore&)) {
    TSourceDocument document(nullptr, Path);
    TConnectiveList list(&document);
    TPhysicalObjectStore store;
    Reader reader(&document);
    (reader.*Method)(list, store);
    fuzz::Check(list.GetCount() == int32_t(store.size()));
    TRead read;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* object = static_cast<TExternalObject*>(list.GetItem(i));
        fuzz::Check(object->OwnerDocument == &document);
        read.Hashes.push_back(object->Hash);
        read.Identifiers.push_back(object->Identifier);
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A file the editor cannot read is reported, not asked about.
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString sheet = fuzz::WriteScratchFile(QStringLiteral("Fuzz.kicad_sch"), bytes);
    const QString board = fuzz::WriteScratchFile(QStringLiteral("Fuzz.kicad_pcb"), bytes);

    // Each read on editors of its own, which read the file afresh.
    const auto readSheet = [&] {
        testing_support::TModelTestEnvironment env;
        const InterfacePtr<TServedEditor<sch_editor::TSchServer, ISch_ServerInterface>> sch(
            new TServedEditor<sch_editor::TSchServer, ISch_ServerInterface>(QStringLiteral("SCH")));
        env.Client->Serve(QStringLiteral("SCH"), sch.Get());
        return ReadWith<TReaderPhysicalSchematic>(sheet, &TReaderPhysicalSchematic::Read);
    };
    const TRead first = readSheet();
    const TRead second = readSheet();
    fuzz::Check(first.Hashes == second.Hashes && first.Identifiers == second.Identifiers);

    const auto readBoard = [&](bool HashOrder) {
        testing_support::TModelTestEnvironment env;
        const InterfacePtr<TServedEditor<pcb_editor::TPcbServer, IPCB_ServerInterface>> pcb(
            new TServedEditor<pcb_editor::TPcbServer, IPCB_ServerInterface>(QStringLiteral("PCB")));
        env.Client->Serve(QStringLiteral("PCB"), pcb.Get());
        return ReadWith<TReaderPhysicalPcb>(board, HashOrder ? &TReaderPhysicalPcb::ReadInHashOrder
                                                             : &TReaderPhysicalPcb::Read);
    };
    const TRead plain = readBoard(false);
    const TRead sorted = readBoard(true);
    std::vector<size_t> order(plain.Hashes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t A, size_t B) { return plain.Hashes[A] < plain.Hashes[B]; });
    fuzz::Check(sorted.Hashes.size() == order.size());
    for (size_t i = 0; i < order.size(); ++i)
        fuzz::Check(sorted.Hashes[i] == plain.Hashes[order[i]] &&
                    sorted.Identifiers[i] == plain.Identifiers[order[i]]);
    return 0;
}
