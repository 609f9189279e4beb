// A release journal file from outside in the Release Manager's list: a journal that loads is
// shown as one release row with a row for each of its entries, each row answering its entry
// (the release row its journal), every status shown as one of the four images.
#include <vector>

#include <QTreeWidget>

#include "atlasdesk/outputs/JournalGridProxy.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    TReleaseJournal journal;
    journal.FileName = fuzz::WriteScratchFile(QStringLiteral("List.ReleaseJournal"), fuzz::Bytes(Data, Size));
    try {
        journal.LoadFromFile();
    } catch (const EReleaseJournalError&) {
        return 0;
    }
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Start"),
                          QStringLiteral("Completed at"), QStringLiteral("Type"), QStringLiteral("Status"),
                          QStringLiteral("Comments"), QStringLiteral("Varnox Designer Build")});
    const TJournalColumns columns = TJournalColumns::FromCaptions(tree);
    TJournalGridProxy proxy(&tree, columns);
    proxy.Fill(journal, true);
    fuzz::Check(tree.topLevelItemCount() == 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    fuzz::Check(proxy.JournalOf(top) == &journal);
    std::vector<TJournalEntry*> entries;
    journal.Release().Flatten(entries, -1);
    entries.push_back(&journal.Snapshot());
    for (TJournalEntry* entry : entries) {
        if (entry == &journal.Release()) continue;
        QTreeWidgetItem* node = proxy.FindNode(entry);
        fuzz::Check(node != nullptr && proxy.EntryOf(node) == entry);
        fuzz::Check(JournalStatusImage(node->text(columns.Status)) >= 0);
    }
    fuzz::Check(JournalStatusImage(top->text(columns.Status)) >= 0);
    return 0;
}
