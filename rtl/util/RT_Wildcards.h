// Name filters: "*" stands for any run of characters, "?" for any one character.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

// A reusable matcher. The pattern is cut into the parts between its stars once, and
// kept while the same pattern is given again, so filtering many names against one
// pattern parses it only once.
class TWildCard {
public:
    TWildCard() = default;

    // Stores and parses the pattern; the same text again keeps the earlier parse.
    void SetPattern(const QString& Pattern);
    void SetName(const QString& Name);
    void SetCaseSensitive(bool Value);
    // Tests Name against Pattern. Without case sensitivity only ASCII letters fold.
    bool Match() const;

    const QString& Pattern() const { return FPattern; }
    const QString& Name() const { return FName; }
    bool CaseSensitive() const { return FCaseSensitive; }
    int32_t SegmentCount() const { return static_cast<int32_t>(FSegments.size()); }
    // Index from 1 to SegmentCount; anything else raises EListError.
    const QString& Segment(int32_t Index) const;

private:
    bool MatchSimple() const;
    bool MatchSegments() const;

    bool FCaseSensitive = false;
    QString FPattern = QStringLiteral("*");
    QString FName;
    QStringList FSegments;
};

// Case-insensitive (ASCII letters) match on the module's shared matcher.
bool CheckAgainstWildCard(const QString& WildCard, const QString& Name);
bool CheckAgainstWildCard_CaseSensitive(const QString& WildCard, const QString& Name);
// The older position-by-position matcher, kept for scripts that rely on its results: a
// star takes the first place where the next pattern character occurs and never backtracks,
// it consumes at least one character, and "?" is literal in a pattern without a star.
// Always ignores case.
bool CheckAgainstWildCard_Old(const QString& WildCard, const QString& Name);
