// Name filters: "*" stands for any run of characters, "?" for any one character.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

// A reusable matcher. The pattern is cut into the parts between its stars once, and
// kept while the same pattern is given again, so filtering many names against one
// pattern parses it only once. Names are matched where they lie, never copied or
// upper-cased: the parse keeps an upper-cased copy of each part for matching without case.
class TWildCard {
public:
    TWildCard() = default;

    // Stores and parses the pattern; the same text again keeps the earlier parse. The very
    // same string again (the common case when filtering) is recognised without a call.
    void SetPattern(const QString& Pattern) {
        if (Pattern.constData() != FPattern.constData() || Pattern.size() != FPattern.size())
            ParsePattern(Pattern);
    }
    void SetName(const QString& Name);
    void SetCaseSensitive(bool Value);
    // Tests Name against Pattern. Without case sensitivity only ASCII letters fold.
    bool Match() const { return Match(FName); }
    // Tests the given name, leaving the stored one alone.
    bool Match(QStringView Name) const;

    const QString& Pattern() const { return FPattern; }
    const QString& Name() const { return FName; }
    bool CaseSensitive() const { return FCaseSensitive; }
    int32_t SegmentCount() const { return static_cast<int32_t>(FSegments.size()); }
    // Index from 1 to SegmentCount; anything else raises EListError.
    const QString& Segment(int32_t Index) const;

private:
    struct TSegment {
        QString Text;
        QString Upper;           // ASCII letters upper-cased, for matching without case
        bool HasAnyChar = false; // holds a "?"
    };

    void ParsePattern(const QString& Pattern);
    template <bool CaseSensitive> bool MatchWith(QStringView Name) const;

    bool FCaseSensitive = false;
    QString FPattern = QStringLiteral("*");
    QString FName;
    std::vector<TSegment> FSegments;
    // "*" or empty: every name matches.
    bool FMatchesAll = true;
    // Without a star the pattern is one part that must cover the whole name.
    bool FSimple = true;
};

// Case-insensitive (ASCII letters) match on the module's shared matcher.
bool CheckAgainstWildCard(const QString& WildCard, const QString& Name);
bool CheckAgainstWildCard_CaseSensitive(const QString& WildCard, const QString& Name);
// The older position-by-position matcher, kept for scripts that rely on its results: a
// star takes the first place where the next pattern character occurs and never backtracks,
// it consumes at least one character, and "?" is literal in a pattern without a star.
// Always ignores case.
bool CheckAgainstWildCard_Old(const QString& WildCard, const QString& Name);
