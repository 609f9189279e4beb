// Where-clause templates of database tables: SQL text with design-parameter names in
// braces as placeholders ("[Part Number] = '{Part Number}'"). "\{" and "\}" are braces
// that are no placeholder (the backslash and the brace are left out of the result).
//
// A template is filled twice over in one pass:
// - as text, for showing and logging: a value inside a quoted literal has that literal's
//   closing quote doubled, a value outside one is written as it is when it is a number
//   and as a string literal otherwise;
// - as a statement to run: a literal that is nothing but one placeholder ('{P}', #{P}#)
//   and a placeholder outside any literal become bound values; a value inside a longer
//   literal is escaped for it. No value ever changes the statement's shape.
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "atlasdesk/dblinks/DatabaseConnection.h"

namespace atlasdesk {

// The six characters between the values of a key list.
inline constexpr char cKeySeparator[] = "[[/\\]]";

// A decimal number as SQL writes one, nothing around it.
bool IsSqlNumber(const QString& Value);

// Moves Remaining's text up to the first Delimiter not preceded by a backslash into Out
// (an escaped delimiter and its backslash are dropped) and leaves Remaining after it: true.
// Without such a delimiter all of Remaining goes to Out: false.
bool ScanToDelimiter(QString& Remaining, const QString& Delimiter, QString& Out);

struct TWhereFill {
    // False when a placeholder is not closed or names a missing parameter: then the clause
    // is empty and nothing is to be run.
    bool Ok = false;
    // A non-empty value went into the clause.
    bool ValueUsed = false;
    QString Text;
    TSqlStatement Statement;
};

// The value of a placeholder; none for a parameter that is missing.
using TPlaceholderValue = std::function<std::optional<QString>(const QString& Name)>;

TWhereFill FillWhereTemplate(const QString& Template, const TPlaceholderValue& Value,
                             const TSqlDialect& Dialect);
// Filled from a key list: each placeholder takes the next value; the last value fills
// every further placeholder (a key without separator fills them all).
TWhereFill FillWhereTemplateFromKey(const QString& Template, const QString& Key, const TSqlDialect& Dialect);

// The number of placeholders, and the n-th one's name (from 1; empty when there is none).
int CountWherePlaceholders(const QString& Template);
QString WherePlaceholderAt(const QString& Template, int N);

} // namespace atlasdesk
