#include "atlasdesk/projects/ProjectStructure.h"

#include <QFile>

#include <sys/stat.h>

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_NativePath.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cRecord = QStringLiteral("Record");

// Whether Name=Value reads back as that one entry.
bool IsWritableEntry(const QString& Name, const QString& Value) {
    return !Name.trimmed().isEmpty() && !Name.contains(u'=') && !Name.contains(u'|') && !Value.contains(u'|');
}

// A warning in the workspace's message list: the compile goes on without the entry.
void ReportRefused(const QString& Text) {
    AddWorkspaceMessage(QStringLiteral("[Warning]"), Text, QStringLiteral("Project Structure"));
}

// Whether an entry is at Path, as QFile::exists tells it, from one status read: every project
// opened looks for its structure file, and few have one.
bool EntryExists(const QString& Path) {
    struct stat status {};
    return ::stat(TNativePath(Path).constData(), &status) == 0;
}

} // namespace

TProjectStructureItem::TProjectStructureItem(const QString& AKind)
    : FKind(AKind)
    , FText(cRecord + u'=' + AKind) {}

TProjectStructureItem::TProjectStructureItem(const QString& AKind, const QString& AText)
    : FKind(AKind)
    , FText(AText) {}

QString TProjectStructureItem::GetParameter(const QString& Name) const {
    QString value;
    GetState_ParameterFromString(FText, Name, value);
    return value;
}

bool TProjectStructureItem::HasParameter(const QString& Name) const {
    QString value;
    return GetState_ParameterFromString(FText, Name, value);
}

bool TProjectStructureItem::SetParameter(const QString& Name, const QString& Value) {
    if (!IsWritableEntry(Name, Value)) {
        ReportRefused(
            QStringLiteral("The structure entry \"%1\" of the record \"%2\" holds \"|\" or \"=\" and is "
                           "left out: \"%3\"")
                .arg(Name, FKind, Value));
        return false;
    }
    SetState_ParameterInString(FText, Name, Value);
    return true;
}

bool TProjectStructureItem::AppendText(const QString& Text) {
    // Each segment must be an entry of its own: a segment without "=" would be lost and
    // one naming "Record" would change the item's kind on reading.
    for (const QString& segment : Text.split(u'|')) {
        const qsizetype eq = segment.indexOf(u'=');
        if (eq <= 0 || segment.left(eq).trimmed().compare(cRecord, Qt::CaseInsensitive) == 0) {
            ReportRefused(
                QStringLiteral(
                    "The structure text \"%1\" of the record \"%2\" would not read back and is left out")
                    .arg(Text, FKind));
            return false;
        }
    }
    FText += u'|' + Text;
    return true;
}

TProjectStructureItem* TProjectStructure::AddItem(const QString& Kind) {
    FItems.push_back(std::make_unique<TProjectStructureItem>(Kind));
    return FItems.back().get();
}

void TProjectStructure::RemoveItem(int32_t Index) {
    if (Index >= 0 && Index < GetCount()) FItems.erase(FItems.begin() + Index);
}

QString TProjectStructure::GetFileName() const {
    const QString path = FProject ? FProject->GetFullPath() : QString();
    return path.isEmpty() ? QString() : path + QStringLiteral("Structure");
}

TProjectStructureItem* TProjectStructure::GetItem(int32_t Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].get() : nullptr;
}

TProjectStructureItem* TProjectStructure::FindItem(const QString& Kind) const {
    for (const auto& item : FItems)
        if (item->GetKind().compare(Kind, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

void TProjectStructure::Load() {
    Clear();
    const QString path = GetFileName();
    if (path.isEmpty() || !EntryExists(path)) return;
    // One open, status, read and close, where the text file reader takes half as many again;
    // a file that cannot be read so is read by it, which tells what went wrong.
    QByteArray bytes;
    QString error;
    int64_t modified = 0;
    const QString content =
        ReadWholeFile(path, bytes, error, modified) ? DecodeTextFileBytes(bytes) : ReadTextFile(path);
    for (const QString& line : content.split(u'\n')) {
        const QString text = line.trimmed();
        if (text.isEmpty()) continue;
        QString kind;
        if (!GetState_ParameterFromString(text, cRecord, kind)) continue;
        FItems.push_back(std::make_unique<TProjectStructureItem>(kind, text));
    }
}

void TProjectStructure::Save() const {
    const QString path = GetFileName();
    if (path.isEmpty()) return;
    if (FItems.empty()) {
        QFile::remove(path);
        return;
    }
    QByteArray content;
    for (const auto& item : FItems)
        content += StringToAnsi(item->GetText()) + "\r\n";
    SaveFileAtomically(path, content);
}

} // namespace atlasdesk
