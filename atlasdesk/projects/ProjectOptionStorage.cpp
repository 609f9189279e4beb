/*
 * Keeps named option values, grouped in sections, in the external parameters of a project and
 * marks the project modified when they change. Sections and names compare without regard to case.
 * One pair, section EDE with name OutputDir, is diverted to the project's own output path instead
 * of the entry list. Changes go through ChangeNotice, which marks the project at once or, between
 * BeginUpdate and EndUpdate, leaves that to the Flush of the outermost EndUpdate. The project is
 * not owned, and P() throws once it has been detached.
 */
#include "atlasdesk/projects/ProjectOptionStorage.h"

#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

const QString cEDE = QStringLiteral("EDE");
const QString cOutputDir = QStringLiteral("OutputDir");

bool IsOutputFolder(const QString& Section, const QString& Name) {
    return SameText(Section, cEDE) && SameText(Name, cOutputDir);
}

bool Matches(const TExternalParameter& Entry, const QString& Section, const QString& Name) {
    return SameText(Entry.Section, Section) && SameText(Entry.Name, Name);
}

} // namespace

void TBaseOptionStorage::EndUpdate() {
    // An EndUpdate without its BeginUpdate is ignored, so the count does not fall below zero. Two
    // nested updates count 2, 1, 0 and flush once, at 0.
    if (FUpdateCount <= 0) return;
    if (--FUpdateCount == 0) Flush();
}

void TBaseOptionStorage::ModifyExternalParameter(const QString& Section, const QString& Name,
                                                 const QString& Value) {
    // An absent entry reads as empty here, so setting an empty value on one adds nothing.
    if (GetExternalParameterValue(Section, Name, QString()) == Value) return;
    BeginUpdate();
    try {
        DeleteExternalParameter(Section, Name);
        AddExternalParameter(Section, Name, Value);
    } catch (...) {
        // The count must come down on failure too, or later changes would stay pending and the
        // project unmarked.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TProject& TProject_OptionStorage::P() {
    if (!FProject) throw Exception(QStringLiteral("The project of this option storage has been closed"));
    return *FProject;
}

void TProject_OptionStorage::ChangeNotice() {
    if (UpdateCount() > 0)
        FDirty = true;
    else
        P().SetModified();
}

void TProject_OptionStorage::Flush() {
    if (!FDirty) return;
    FDirty = false;
    // Unlike P(), this passes over a detached project: an update still open when the project goes
    // must be able to end without throwing.
    if (FProject) FProject->SetModified();
}

void TProject_OptionStorage::AddExternalParameter(const QString& Section, const QString& Name,
                                                  const QString& Value) {
    TProject& project = P();
    if (IsOutputFolder(Section, Name)) {
        // Kept relative to the project folder like every other output folder setting, and
        // a change of it is a change of the project.
        const QString before = project.OutputPath;
        project.SetOutputPath(Value);
        // The stored path is compared, not Value, since SetOutputPath may keep it in another form.
        if (project.OutputPath != before) ChangeNotice();
        return;
    }
    for (const auto& entry : project.ExternalParameters)
        if (Matches(*entry, Section, Name)) {
            if (entry->Value == Value) return;
            entry->Value = Value;
            ChangeNotice();
            return;
        }
    auto entry = std::make_unique<TExternalParameter>(nullptr);
    entry->Section = Section;
    entry->Name = Name;
    entry->Value = Value;
    project.ExternalParameters.push_back(std::move(entry));
    ChangeNotice();
}

void TProject_OptionStorage::ClearExternalParameters(const QString& Section) {
    TProject& project = P();
    if (SameText(Section, cEDE)) project.OutputPath.clear();
    auto& entries = project.ExternalParameters;
    // Runs backwards because an erase shifts only the entries behind it, which have been visited.
    for (size_t i = entries.size(); i-- > 0;)
        if (SameText(entries[i]->Section, Section)) entries.erase(entries.begin() + qsizetype(i));
    ChangeNotice();
}

QString TProject_OptionStorage::GetExternalParameterValue(const QString& Section, const QString& Name,
                                                          const QString& Default) {
    TProject& project = P();
    // An unset output folder answers empty, whatever Default says.
    if (IsOutputFolder(Section, Name))
        return project.OutputPath.isEmpty() ? QString() : project.GetOutputPath();
    for (const auto& entry : project.ExternalParameters)
        if (Matches(*entry, Section, Name)) return entry->Value;
    return Default;
}

void TProject_OptionStorage::DeleteExternalParameter(const QString& Section, const QString& Name) {
    TProject& project = P();
    if (IsOutputFolder(Section, Name)) {
        if (project.OutputPath.isEmpty()) return;
        project.OutputPath.clear();
        ChangeNotice();
        return;
    }
    auto& entries = project.ExternalParameters;
    for (size_t i = entries.size(); i-- > 0;)
        if (Matches(*entries[i], Section, Name)) {
            entries.erase(entries.begin() + qsizetype(i));
            ChangeNotice();
            return;
        }
}

QString TProject_OptionStorage::GetSectionText(const QString& Section) {
    QString text;
    const auto& entries = P().ExternalParameters;
    // Entries A=1 then B=2 give the lines B=2, A=1.
    for (size_t i = entries.size(); i-- > 0;)
        if (SameText(entries[i]->Section, Section))
            text += entries[i]->Name + u'=' + entries[i]->Value + QStringLiteral("\r\n");
    return text;
}

LongBool TProject_OptionStorage::SectionExists(const QString& Section) {
    for (const auto& entry : P().ExternalParameters)
        if (SameText(entry->Section, Section)) return -1;
    return 0;
}

QString TProject_OptionStorage::GetFileName() {
    return P().GetFullPath();
}

} // namespace atlasdesk
