#include "atlasdesk/projects/ReleaseManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

QString WithSlash(QString Folder) {
    Folder.replace(u'\\', u'/');
    if (!Folder.endsWith(u'/')) Folder += u'/';
    return Folder;
}

} // namespace

void TReleaseManager::AppendToJournal(const QString& Message) {
    if (ReleaseRunning) FJournal << Message;
}

QString TReleaseManager::GetAllReleasesBasePath(const TProject& Project) const {
    const QFileInfo file(QString(Project.GetFullPath()).replace(u'\\', u'/'));
    if (UseCommonReleaseFolder) return WithSlash(CommonReleaseFolder) + file.completeBaseName() + u'/';
    return WithSlash(file.path()) + QStringLiteral("Releases/");
}

void TReleaseManager::LogOutputerMessage(const QString& Message) {
    if (!ReleaseRunning) return;
    AppendToJournal(Message);
    if (FOutput)
        FOutput->FDescription +=
            (FOutput->FDescription.isEmpty() ? QString() : QStringLiteral("\n")) + Message;
}

QString TReleaseManager::GetReleaseOutputFolder() {
    if (!ReleaseRunning || ReleaseOutputFolder.isEmpty()) return QString();
    QDir().mkpath(ReleaseOutputFolder);
    return WithSlash(ReleaseOutputFolder);
}

namespace {

QString Now() {
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

void LowerLevel(TJournalEntry* Entry, int32_t Level) {
    if (Entry && Level >= RSL_Undefined && Level <= RSL_Success)
        Entry->ReportLevel(TReleaseSuccessLevel(Level));
}

} // namespace

void TReleaseManager::BeginMediumEntry(const QString& Name, const QString& Kind, const QString& Target) {
    if (!ReleaseRunning) return;
    auto entry = std::make_unique<TJournalEntry>();
    entry->FName = Name;
    entry->FType = Kind;
    entry->FTargetPath = Target;
    entry->FStartTimeStamp = Now();
    FMedium = entry.get();
    FOutput = nullptr;
    FMedia.push_back(std::move(entry));
}

void TReleaseManager::EndMediumEntry() {
    if (!ReleaseRunning || !FMedium) return;
    FMedium->FStopTimeStamp = Now();
    FMedium = nullptr;
    FOutput = nullptr;
}

void TReleaseManager::BeginOutputEntry(const QString& Name, const QString& Type, const QString& Target) {
    if (!ReleaseRunning || !FMedium) return;
    auto entry = std::make_unique<TJournalEntry>();
    entry->FName = Name;
    entry->FType = Type;
    entry->FTargetPath = Target;
    entry->FStartTimeStamp = Now();
    FOutput = entry.get();
    FMedium->Children.push_back(std::move(entry));
}

void TReleaseManager::EndOutputEntry() {
    if (!ReleaseRunning || !FOutput) return;
    FOutput->FStopTimeStamp = Now();
    FOutput = nullptr;
}

void TReleaseManager::AddMediumMessage(const QString& Text) {
    if (!ReleaseRunning || !FMedium) return;
    FMedium->FDescription += QStringLiteral("\n") + Text;
}

void TReleaseManager::RecordGeneratedFile(const QString& Path) {
    if (ReleaseRunning && FOutput) FOutput->AddGeneratedDocument(Path);
}

void TReleaseManager::SetMediumSuccessLevel(int32_t Level) {
    if (ReleaseRunning) LowerLevel(FMedium, Level);
}

void TReleaseManager::SetOutputSuccessLevel(int32_t Level) {
    if (ReleaseRunning) LowerLevel(FOutput, Level);
}

bool ShowBomReportManager(TProject*, TOutputConfiguration*, bool) {
    return false;
}

bool PackageOutput(TProject*, TOutputConfiguration*) {
    return false;
}

TReleaseManager& ReleaseManager() {
    // Left to the process's end: adapters handed to other modules may outlive any owner.
    static TReleaseManager* manager = new TReleaseManager;
    return *manager;
}

} // namespace atlasdesk
