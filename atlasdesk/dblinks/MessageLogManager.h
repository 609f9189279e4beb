// The text log of one database update run: the queries made for each part and what they
// returned, the parts matched, not matched and failed, and at the end a report header in
// front of it all, saved as "Database Messages.txt" in the project's folder and added to
// the project. A manager made without a log does nothing, so callers never ask whether
// logging is on.
#pragma once

#include <memory>

#include <QString>

#include "platform/StringList.h"

namespace atlasdesk {

class TPart;
class TProject;

inline constexpr char cDatabaseMessagesFileName[] = "Database Messages.txt";

class TMessageLogManager {
public:
    explicit TMessageLogManager(bool CreateLog);
    ~TMessageLogManager();

    bool Enabled() const { return FLog != nullptr; }
    void AddLine(const QString& Text);
    void AddEmptyLine();
    // The text and a line of Underline as long as the text; into Target, else the log.
    void AddTitle(const QString& Text, QChar Underline, TStringList* Target = nullptr);
    // 60 asterisks, the text, 60 asterisks and an empty line.
    void AddBanner(const QString& Text, TStringList* Target = nullptr);
    void SetSummary(const QString& Text) { FSummary = Text; }
    void AddFoundMatch(const TPart& Part);
    void AddFailedMatch(const TPart& Part);
    void AddPartError(const TPart& Part);
    // The same by name, for parts that are not in a model.
    void AddFoundMatch(const QString& Name);
    void AddFailedMatch(const QString& Name);
    void AddPartError(const QString& Name);

    // Puts the report in front of the log (the header's date and time from Now).
    void BuildReport(const QDateTime& Now);
    // Builds the report, saves it beside the project file and adds it to the project;
    // false when the file was not written (the reason was reported by the save).
    bool SaveReport(TProject& Project);

    const TStringList* Log() const { return FLog.get(); }

private:
    void AddPartList(const QString& Title, const TStringList& Parts, TStringList& Target);

    std::unique_ptr<TStringList> FLog, FFoundMatches, FFailedMatches, FPartErrors;
    QString FSummary;
};

QString RepeatText(const QString& Text, int Count);

} // namespace atlasdesk
