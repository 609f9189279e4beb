/*
 * Keeps named settings as records in the current workspace's GenericParameters, and maps
 * parameter-update mode names to indexes. Each storage method reaches the workspace through W(),
 * which throws once another workspace is current. Sections and names match without regard to case.
 * Where a pair occurs twice, reading and replacing take the first record and deletion takes the
 * last, so deleting can leave a value that still reads back.
 */
#include "atlasdesk/workspace/WorkspaceOptionStorage.h"

#include <span>

#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

namespace atlasdesk {

namespace {

bool IsRecordOf(const TExternalParameter& Record, const QString& Section, const QString& Name) {
    return Record.Section.compare(Section, Qt::CaseInsensitive) == 0 &&
           Record.Name.compare(Name, Qt::CaseInsensitive) == 0;
}

bool IsRecordInSection(const TExternalParameter& Record, const QString& Section) {
    return Record.Section.compare(Section, Qt::CaseInsensitive) == 0;
}

// The position in each array is the mode's index, so reordering the texts changes what the lookup
// functions return.
const char* const cAddModes[] = {"Default", "Do not add", "Add", "Add only if not blank in database"};
const char* const cRemoveModes[] = {"Default", "Do not remove", "Remove only if blank in database"};
const char* const cUpdateModes[] = {"Default", "Do not update", "Update"};

void FillModeNames(TStringList& List, std::span<const char* const> Modes, bool IncludeDefault) {
    List.Clear();
    // Without "Default" the list positions shift by one: "Add" is mode 2 but stands at position 1.
    for (size_t i = IncludeDefault ? 0 : 1; i < Modes.size(); ++i)
        List.Add(QString::fromLatin1(Modes[i]));
}

int32_t ModeIndexOf(const QString& Text, std::span<const char* const> Modes) {
    for (size_t i = 0; i < Modes.size(); ++i)
        if (Text.compare(QLatin1String(Modes[i]), Qt::CaseInsensitive) == 0) return int32_t(i);
    // Index 1 is the "Do not" entry of each table, so empty or unknown text selects no change.
    return 1;
}

} // namespace

TWorkspace& TWorkspace_OptionStorage::W() const {
    // The null test comes first, because with no current workspace a null pointer would otherwise
    // pass the comparison.
    if (!FWorkspace || GetCurrentWorkspace() != FWorkspace)
        throw Exception(QStringLiteral("The workspace of this option storage has been closed"));
    return *FWorkspace;
}

void TWorkspace_OptionStorage::AddExternalParameter(const QString& Section, const QString& Name,
                                                    const QString& Value) {
    TWorkspace& workspace = W();
    bool found = false;
    for (const auto& record : workspace.GenericParameters)
        if (IsRecordOf(*record, Section, Name)) {
            record->Value = Value;
            found = true;
            break;
        }
    // The new record is complete before its ownership moves into the list.
    if (!found) {
        auto record = std::make_unique<TExternalParameter>(nullptr);
        record->Section = Section;
        record->Name = Name;
        record->Value = Value;
        workspace.GenericParameters.push_back(std::move(record));
    }
    workspace.MarkModified();
}

void TWorkspace_OptionStorage::ClearExternalParameters(const QString& Section) {
    TWorkspace& workspace = W();
    std::erase_if(workspace.GenericParameters,
                  [&](const auto& record) { return IsRecordInSection(*record, Section); });
    // Marks the workspace even when no record matched.
    workspace.MarkModified();
}

QString TWorkspace_OptionStorage::GetExternalParameterValue(const QString& Section, const QString& Name,
                                                            const QString& Default) {
    for (const auto& record : W().GenericParameters)
        if (IsRecordOf(*record, Section, Name)) return record->Value;
    // Reached only when no record matches; a record with an empty value returns that empty value.
    return Default;
}

void TWorkspace_OptionStorage::DeleteExternalParameter(const QString& Section, const QString& Name) {
    TWorkspace& workspace = W();
    auto& records = workspace.GenericParameters;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (IsRecordOf(**it, Section, Name)) {
            // The base of a reverse iterator lies one element further on, so the next one's base
            // is the matched record itself. Erasing ends the search, as the iterators are no
            // longer usable.
            records.erase(std::next(it).base());
            break;
        }
    workspace.MarkModified();
}

QString TWorkspace_OptionStorage::GetSectionText(const QString& Section) {
    const auto& records = W().GenericParameters;
    QString text;
    // Records A=1 and B=2, in that order, give "B=2" before "A=1".
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (IsRecordInSection(**it, Section))
            text += (*it)->Name + u'=' + (*it)->Value + QStringLiteral("\r\n");
    return text;
}

LongBool TWorkspace_OptionStorage::SectionExists(const QString& Section) {
    // A section exists only through its records; -1 is the LongBool form of true.
    for (const auto& record : W().GenericParameters)
        if (IsRecordInSection(*record, Section)) return -1;
    return 0;
}

QString TWorkspace_OptionStorage::GetFileName() {
    return W().GetFullPath();
}

void FillAddParameterModes(TStringList& List, bool IncludeDefault) {
    FillModeNames(List, cAddModes, IncludeDefault);
}
void FillRemoveParameterModes(TStringList& List, bool IncludeDefault) {
    FillModeNames(List, cRemoveModes, IncludeDefault);
}
void FillUpdateParameterModes(TStringList& List, bool IncludeDefault) {
    FillModeNames(List, cUpdateModes, IncludeDefault);
}
int32_t AddParameterModeOf(const QString& Text) {
    return ModeIndexOf(Text, cAddModes);
}
int32_t RemoveParameterModeOf(const QString& Text) {
    return ModeIndexOf(Text, cRemoveModes);
}
int32_t UpdateParameterModeOf(const QString& Text) {
    return ModeIndexOf(Text, cUpdateModes);
}

} // namespace atlasdesk
