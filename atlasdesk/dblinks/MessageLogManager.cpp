/*
 * Gathers the text of one run line by line and, at its end, turns it into a report file that joins
 * the project. During the run, lines go to the log and part names to three separate lists.
 * SaveReport then has BuildReport put banner, summary and part lists ahead of the gathered lines,
 * and writes the result. FLog and the three lists are created together or not at all.
 */
#include "atlasdesk/dblinks/MessageLogManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

// A name reported repeatedly is kept once. Duplicates are ignored only in a sorted list, so both
// settings are needed.
std::unique_ptr<TStringList> SortedPartList() {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    return list;
}

} // namespace

QString RepeatText(const QString& Text, int Count) {
    return Count > 0 ? Text.repeated(Count) : QString();
}

// Without a log the part lists stay null too, which is why the methods test FLog before they
// dereference a list.
TMessageLogManager::TMessageLogManager(bool CreateLog) {
    if (!CreateLog) return;
    FLog = std::make_unique<TStringList>();
    FFoundMatches = SortedPartList();
    FFailedMatches = SortedPartList();
    FPartErrors = SortedPartList();
}

TMessageLogManager::~TMessageLogManager() = default;

void TMessageLogManager::AddLine(const QString& Text) {
    if (FLog) FLog->Add(Text);
}

void TMessageLogManager::AddEmptyLine() {
    AddLine(QString());
}

// With no log nothing is written, not even into a given Target.
void TMessageLogManager::AddTitle(const QString& Text, QChar Underline, TStringList* Target) {
    if (!FLog) return;
    TStringList& list = Target ? *Target : *FLog;
    list.Add(Text);
    list.Add(RepeatText(QString(Underline), static_cast<int>(Text.size())));
}

void TMessageLogManager::AddBanner(const QString& Text, TStringList* Target) {
    if (!FLog) return;
    TStringList& list = Target ? *Target : *FLog;
    const QString stars = RepeatText(QStringLiteral("*"), 60);
    list.Add(stars);
    list.Add(Text);
    list.Add(stars);
    list.Add(QString());
}

void TMessageLogManager::AddFoundMatch(const QString& Name) {
    if (FLog) FFoundMatches->Add(Name);
}

void TMessageLogManager::AddFailedMatch(const QString& Name) {
    if (FLog) FFailedMatches->Add(Name);
}

void TMessageLogManager::AddPartError(const QString& Name) {
    if (FLog) FPartErrors->Add(Name);
}

void TMessageLogManager::AddFoundMatch(const TPart& Part) {
    AddFoundMatch(Part.GetFullLogicalDesignator());
}

void TMessageLogManager::AddFailedMatch(const TPart& Part) {
    AddFailedMatch(Part.GetFullLogicalDesignator());
}

void TMessageLogManager::AddPartError(const TPart& Part) {
    AddPartError(Part.GetFullLogicalDesignator());
}

void TMessageLogManager::AddPartList(const QString& Title, const TStringList& Parts, TStringList& Target) {
    AddTitle(Title, u'-', &Target);
    if (Parts.Count() == 0) {
        Target.Add(QStringLiteral("NONE"));
    } else {
        QString line;
        // Counts each name with its separator; the line is written out once this reaches 50. Names
        // of 8 characters count 10 each, so five fill a line.
        int width = 0;
        for (int i = 0; i < Parts.Count(); ++i) {
            line += Parts[i] + QStringLiteral(", ");
            width += static_cast<int>(Parts[i].size()) + 2;
            if (width >= 50) {
                // Only the list's last line loses its trailing comma and space; full lines before
                // it keep theirs.
                if (i == Parts.Count() - 1) line.chop(2);
                Target.Add(line);
                line.clear();
                width = 0;
            }
        }
        if (!line.isEmpty()) {
            line.chop(2);
            Target.Add(line);
        }
    }
    Target.Add(QString());
}

void TMessageLogManager::BuildReport(const QDateTime& Now) {
    if (!FLog) return;
    TStringList report;
    const QLocale locale;
    AddBanner(QStringLiteral("       Database Update Report ") +
                  locale.toString(Now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                  locale.toString(Now.time(), QLocale::LongFormat),
              &report);
    AddTitle(QStringLiteral("Summary"), u'=', &report);
    if (!FSummary.isEmpty()) report.Add(FSummary);
    report.Add(QString());
    AddPartList(QStringLiteral("Failed to Match"), *FFailedMatches, report);
    AddPartList(QStringLiteral("Found Matches"), *FFoundMatches, report);
    if (FPartErrors->Count() > 0) AddPartList(QStringLiteral("Errors for Parts"), *FPartErrors, report);
    // The gathered lines are copied behind the header before the log is replaced; a second call
    // would therefore put another header above the first.
    for (int i = 0; i < FLog->Count(); ++i)
        report.Add((*FLog)[i]);
    *FLog = report;
}

bool TMessageLogManager::SaveReport(TProject& Project) {
    if (!FLog) return false;
    BuildReport(QDateTime::currentDateTime());
    const QString path = QFileInfo(Project.GetFullPath()).absolutePath() + QLatin1Char('/') +
                         QLatin1String(cDatabaseMessagesFileName);
    // The log already holds the report here, even when the write fails; the project gets the file
    // only after a successful write.
    if (!SaveStringsWithOwnershipCheck(*FLog, path)) return false;
    Project.EnsureSourceDocument(path);
    return true;
}

} // namespace atlasdesk
