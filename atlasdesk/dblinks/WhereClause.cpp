/*
 * Fills where-clause templates from left to right. ScanToDelimiter cuts off the text before each
 * placeholder, a callback supplies the value, and TFiller tracks the open quote while it writes
 * the readable text and the statement side by side. Filling from a key list only swaps in a
 * callback that hands out the values in order. Counting and naming placeholders use the same
 * scanner, so escaped braces are treated alike everywhere.
 */
#include "atlasdesk/dblinks/WhereClause.h"

#include <QRegularExpression>

namespace atlasdesk {

// Accepts "-1.5e3", "5." and ".5", but not "1e" or an empty text.
bool IsSqlNumber(const QString& Value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(Value).hasMatch();
}

namespace {

// Where the filled text stands: outside any quotes, or inside a literal (or quoted name)
// that the given character closes.
class TFiller {
public:
    TFiller(const TSqlDialect& Dialect, TWhereFill& Fill)
        : FDialect(Dialect)
        , FFill(Fill) {}

    // The quote state carries over from piece to piece. A doubled quote closes the literal and
    // opens it again, which leaves the state inside, as it should be.
    void AddText(const QString& Piece) {
        for (const QChar c : Piece) {
            if (FClose.isNull()) {
                QChar close;
                if (c == u'\'' || c == u'"' || c == u'`')
                    close = c;
                else if (c == u'[')
                    close = u']';
                else if (c == u'#' && FDialect.Kind() == TSqlDialect::eSqlDialect_Jet)
                    close = u'#';
                if (!close.isNull()) {
                    FClose = close;
                    // Taken before the quote is appended, so truncating to this position removes
                    // the quote too.
                    FQuoteAt = FFill.Statement.Text.size();
                    FLiteralEmpty = true;
                }
            } else if (c == FClose) {
                FClose = QChar();
            } else {
                FLiteralEmpty = false;
            }
            FFill.Text += c;
            FFill.Statement.Text += c;
        }
    }

    // Remaining: the template after the placeholder; its closing quote is taken when the
    // placeholder is the whole literal.
    void AddValue(const QString& Value, QString& Remaining) {
        if (FClose.isNull()) {
            // An empty value adds nothing to the readable text, yet the statement still gets its
            // "?" and a bound empty value. Values must be added in the order of their marks.
            if (!Value.isEmpty()) FFill.Text += IsSqlNumber(Value) ? Value : SqlStringLiteral(Value);
            FFill.Statement.Text += QLatin1Char('?');
            FFill.Statement.Values << Value;
            return;
        }
        QString escaped = Value;
        // Inside '...' the value O'Brien becomes O''Brien.
        escaped.replace(FClose, QString(FClose) + FClose);
        FFill.Text += escaped;
        // Names in brackets, double quotes or backticks are left out, because a bound value cannot
        // stand for an identifier.
        const bool whole = FLiteralEmpty && Remaining.startsWith(FClose) &&
                           !Remaining.mid(1).startsWith(FClose) && FClose != u']' && FClose != u'"' &&
                           FClose != u'`';
        if (whole) {
            // For "[Name] = '{P}'" the statement is cut back to "[Name] = " and gets "?". The
            // closing quote is taken from Remaining, or AddText would read it as the start of a
            // new literal.
            FFill.Statement.Text.truncate(FQuoteAt);
            FFill.Statement.Text += QLatin1Char('?');
            FFill.Statement.Values << Value;
            FFill.Text += FClose;
            Remaining.remove(0, 1);
            FClose = QChar();
            return;
        }
        FFill.Statement.Text += escaped;
        // In '{A}{B}' this keeps B from counting as the whole literal, which would cut A's value
        // away.
        FLiteralEmpty = false;
    }

private:
    const TSqlDialect& FDialect;
    TWhereFill& FFill;
    QChar FClose;
    qsizetype FQuoteAt = 0;
    bool FLiteralEmpty = false;
};

} // namespace

bool ScanToDelimiter(QString& Remaining, const QString& Delimiter, QString& Out) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Remaining.indexOf(Delimiter, from);
        if (at < 0) {
            Out += Remaining;
            Remaining.clear();
            return false;
        }
        // With "a\{b{c" and the delimiter "{", Out receives "ab" and Remaining is left as "c".
        if (at > 0 && Remaining[at - 1] == u'\\') {
            Out += Remaining.left(at - 1);
            Remaining.remove(0, at + Delimiter.size());
            from = 0;
            continue;
        }
        Out += Remaining.left(at);
        Remaining.remove(0, at + Delimiter.size());
        return true;
    }
}

TWhereFill FillWhereTemplate(const QString& Template, const TPlaceholderValue& Value,
                             const TSqlDialect& Dialect) {
    TWhereFill fill;
    TFiller filler(Dialect, fill);
    QString remaining = Template;
    for (;;) {
        QString piece;
        const bool open = ScanToDelimiter(remaining, QStringLiteral("{"), piece);
        filler.AddText(piece);
        if (!open) break;
        QString name;
        // Returns a fresh result, so no half-filled clause gets out.
        if (!ScanToDelimiter(remaining, QStringLiteral("}"), name)) return TWhereFill();
        const std::optional<QString> value = Value(name);
        if (!value) return TWhereFill();
        if (!value->isEmpty()) fill.ValueUsed = true;
        filler.AddValue(*value, remaining);
    }
    fill.Ok = true;
    return fill;
}

TWhereFill FillWhereTemplateFromKey(const QString& Template, const QString& Key, const TSqlDialect& Dialect) {
    QString rest = Key;
    const QString separator = QString::fromLatin1(cKeySeparator);
    return FillWhereTemplate(
        Template,
        [&](const QString&) -> std::optional<QString> {
            // Scans a copy, since a failed scan empties its input. The key A[[/\]]B gives three
            // placeholders A, B and B.
            QString copy = rest, value;
            // The last value stays for every further placeholder.
            if (ScanToDelimiter(copy, separator, value)) rest = copy;
            return value;
        },
        Dialect);
}

// An opening brace that is never closed is not counted.
int CountWherePlaceholders(const QString& Template) {
    int count = 0;
    QString remaining = Template;
    for (;;) {
        QString skipped;
        if (!ScanToDelimiter(remaining, QStringLiteral("{"), skipped)) return count;
        if (!ScanToDelimiter(remaining, QStringLiteral("}"), skipped)) return count;
        ++count;
    }
}

// An N below 1 matches nothing and gives an empty name.
QString WherePlaceholderAt(const QString& Template, int N) {
    QString remaining = Template;
    for (int i = 1;; ++i) {
        QString skipped, name;
        if (!ScanToDelimiter(remaining, QStringLiteral("{"), skipped)) return QString();
        if (!ScanToDelimiter(remaining, QStringLiteral("}"), name)) return QString();
        if (i == N) return name;
    }
}

} // namespace atlasdesk
