// Stored memory configuration texts and legacy option tables through the list readers: any
// bytes give records or nothing, every record has a name and a bus type, and a record's
// text reads back as the same record.
#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/MemForwardCompatable.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool ValidRecords(atlasdesk::TEmbeddedMemories& List) {
    for (const atlasdesk::TEmbeddedMemoryPtr& record : List.Records())
        if (!record || record->Name().isEmpty() || record->GetBusType().isEmpty() ||
            record->GetKind() != List.GetKind())
            return false;
    return true;
}

// A record's text read back once is a fixed point: blanks around values are trimmed by the
// first reading only.
void CheckList(atlasdesk::TEmbeddedMemories& List) {
    using namespace atlasdesk;
    fuzz::Check(ValidRecords(List));
    for (const TEmbeddedMemoryPtr& record : List.Records()) {
        const InterfacePtr<TEmbeddedMemories> once = NewEmbeddedMemories(List.GetKind());
        once->LoadFromLines({record->GetRecordText()});
        fuzz::Check(once->GetCount() <= 1);
        if (once->GetCount() == 0) continue;
        const QString text = once->Record(0)->GetRecordText();
        const InterfacePtr<TEmbeddedMemories> twice = NewEmbeddedMemories(List.GetKind());
        twice->LoadFromLines({text});
        fuzz::Check(twice->GetCount() == 1 && twice->Record(0)->GetRecordText() == text);
    }
    const InterfacePtr<TEmbeddedMemories> reloaded = NewEmbeddedMemories(List.GetKind());
    reloaded->LoadFromText(List.MergeIntoStoredText(QString()));
    fuzz::Check(ValidRecords(*reloaded));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = QString::fromUtf8(fuzz::Bytes(Data, Size));
    for (uint8_t kind = eRecordKind_None; kind <= eRecordKind_Peripheral; ++kind) {
        const InterfacePtr<TEmbeddedMemories> stored = NewEmbeddedMemories(kind);
        stored->LoadFromText(text);
        CheckList(*stored);
        const InterfacePtr<TEmbeddedMemories> plain = NewEmbeddedMemories(kind);
        plain->LoadFromLines(text.split(u'\n'));
        CheckList(*plain);
        for (const char* ruleSet : {"165x", "51", "Z80", ""}) {
            const QStringList lines = ConvertLegacyTable(text, kind, QLatin1String(ruleSet));
            fuzz::Check(lines.size() <= text.count(u',') / 4 + 1);
            const InterfacePtr<TEmbeddedMemories> legacy = NewEmbeddedMemories(kind);
            legacy->LoadFromLines(lines);
            CheckList(*legacy);
        }
    }
    return 0;
}
