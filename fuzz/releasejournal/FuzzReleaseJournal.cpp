// Release journal file bytes: any file loads into a journal or gives one
// EReleaseJournalError naming the file; a journal that loads saves and loads back equal.
#include <vector>

#include "atlasdesk/releases/ReleaseJournal.h"
#include "fuzz/FuzzSupport.h"

namespace {

QStringList Flattened(atlasdesk::TReleaseJournal& Journal) {
    std::vector<atlasdesk::TJournalEntry*> entries;
    Journal.Release().Flatten(entries, -1);
    QStringList texts{Journal.Release().SaveToString(), Journal.Snapshot().SaveToString()};
    for (const atlasdesk::TJournalEntry* entry : entries)
        texts << entry->SaveToString();
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    TReleaseJournal journal;
    journal.FileName = fuzz::WriteScratchFile(QStringLiteral("Fuzz.ReleaseJournal"), fuzz::Bytes(Data, Size));
    try {
        journal.LoadFromFile();
    } catch (const EReleaseJournalError& e) {
        fuzz::Check(e.Message().contains(journal.FileName));
        fuzz::Check(journal.Release().ChildCount() == 0);
        return 0;
    }
    // Saved into a file of its own and read again, the tree is the same.
    const QStringList loaded = Flattened(journal);
    journal.FileName = fuzz::ScratchFolder() + QStringLiteral("/Again.ReleaseJournal");
    QFile::remove(journal.FileName);
    journal.SaveToFile();
    TReleaseJournal again;
    again.FileName = journal.FileName;
    again.LoadFromFile();
    fuzz::Check(Flattened(again) == loaded);
    return 0;
}
