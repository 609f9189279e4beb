// ".Harness" file bytes through the line reader and the project list's merge: every
// definition has a trimmed type without "=", distinct non-empty entries without "," and
// its marker's column; every type is held once and conflicts are of held types.
#include <QStringList>

#include "atlasdesk/documents/HarnessDefinitions.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QStringList lines = fuzz::Text(Data, Size).split(u'\n');
    THarnessDefinitionVector read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto definition = THarnessDefinition::Parse(lines[i], int32_t(i + 1), nullptr);
        if (!definition) {
            fuzz::Check(!lines[i].contains(u'='));
            continue;
        }
        fuzz::Check(definition->HarnessType == definition->HarnessType.trimmed());
        fuzz::Check(!definition->HarnessType.contains(u'='));
        fuzz::Check(definition->Column == (definition->Locked ? 8 : 1));
        for (const QString& entry : definition->Entries)
            fuzz::Check(!entry.isEmpty() && !entry.contains(u',') && entry == entry.trimmed() &&
                        definition->FindEntry(entry) >= 0 && definition->Entries.count(entry) == 1);
        read.push_back(std::move(definition));
    }
    THarnessDefinitions_Abstract list;
    const size_t count = read.size();
    list.AddAll(read);
    fuzz::Check(size_t(list.GetCount() + list.Conflicts.GetCount()) == count);
    for (int32_t i = 1; i < list.GetCount(); ++i)
        fuzz::Check(list.GetDefinition(i - 1)->HarnessType.compare(list.GetDefinition(i)->HarnessType,
                                                                   Qt::CaseInsensitive) < 0);
    for (const QString& type : list.ConflictingTypes)
        fuzz::Check(list.FindDefinition(type) != nullptr);
    return 0;
}
