/*
 * Turns the text reports of Xilinx, Quartus and Actel tools into summary lines of section, name
 * and value, and hands them to a flow runner. The Send functions check that the report exists,
 * load its lines, run one parser and pass on the result together with the report's path. The
 * parsers work on a plain list of lines and keep no state between calls. Most wait for a line that
 * opens the wanted part, collect entries until a closing line, and then split, convert and pad
 * them for display.
 */
#include "rtl/korvo/Rt_VendorReports.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QSet>

namespace {

// Ignores case, so the report markers below may be written in any case, such as "SEE NOTES" or
// "Logic Utilization".
bool Has(const QString& Text, const QString& Part) {
    return Text.contains(Part, Qt::CaseInsensitive);
}

bool HasAny(const QString& Text, std::initializer_list<const char*> Parts) {
    for (const char* part : Parts)
        if (Has(Text, QLatin1String(part))) return true;
    return false;
}

// Trimmed of blanks and control characters at both ends.
QString Trim(const QString& Text) {
    // The second loop stops at first, so a text of nothing but blanks gives an empty string.
    // Unlike QString::trimmed, this also removes control characters that are not white space.
    qsizetype first = 0, last = Text.size();
    while (first < last && Text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= u' ')
        --last;
    return Text.mid(first, last - first);
}

// Entries kept once each, the first of equal texts (case ignored) winning.
class TEntryList {
public:
    // Returns false for a repeat. The Quartus and Actel timing parsers rely on that result to keep
    // a second list of split fields free of repeats.
    bool Add(const QString& Entry) {
        const QString key = Entry.toCaseFolded();
        if (FSeen.contains(key)) return false;
        FSeen.insert(key);
        FEntries << Entry;
        return true;
    }
    // Reorders the entries but leaves the set of seen keys as it is, so adding after sorting would
    // still reject repeats.
    void Sort() {
        std::stable_sort(FEntries.begin(), FEntries.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }
    const QStringList& Entries() const { return FEntries; }

private:
    QStringList FEntries;
    QSet<QString> FSeen; // case-folded, so a huge report is not scanned once per line
};

// Name and value either side of the first ":", both trimmed; the whole text as the name
// without one.
std::pair<QString, QString> SplitAtColon(const QString& Entry) {
    // Only the first colon splits, so later ones stay in the value: "Slices: 12 : 30" gives
    // "Slices" and "12 : 30".
    const qsizetype colon = Entry.indexOf(u':');
    if (colon < 0) return {Entry, QString()};
    return {Trim(Entry.left(colon)), Trim(Entry.mid(colon + 1))};
}

// Cuts at the first Mark, so "81.0 MHz (12.3 ns)" with "(" gives "81.0 MHz". Without the mark the
// whole text is trimmed; a text that starts with it gives an empty string.
QString CutBefore(const QString& Text, QChar Mark) {
    const qsizetype at = Text.indexOf(Mark);
    return Trim(at < 0 ? Text : Text.left(at));
}

// Name and value of each map entry, the value's "/" moved to column 7.
std::vector<TSummaryLine> MapLines(const TEntryList& Entries) {
    std::vector<TSummaryLine> result;
    for (const QString& entry : Entries.Entries()) {
        auto [name, value] = SplitAtColon(entry);
        // Only the value is searched, so a slash in a name such as "RAM/FIFO" does not matter.
        // "123/456" has its slash in column 4 and gets three blanks in front.
        if (value.contains(u'/')) value = PadToColumn(value, QStringLiteral("/"), 7);
        result.push_back({cSummarySection_Resources, name, value});
    }
    return result;
}

// ---- Xilinx timing ----

// One constraint's fields so far: name|constraint|error count|minimum period.
void ParseTimingLine(const QString& Line, QString& Entry) {
    if (Has(Line, QStringLiteral("Minimum period"))) {
        const QStringList words = Trim(Line).split(u' ', Qt::SkipEmptyParts);
        // The period is the last word of the line, and chopped(1) drops the full stop after it:
        // "12.345ns." becomes "12.345ns".
        if (!words.isEmpty()) Entry += u'|' + words.last().chopped(1);
        return;
    }
    const qsizetype constraintAt = Line.indexOf(QStringLiteral("Timing Constraint"), 0, Qt::CaseInsensitive);
    if (constraintAt >= 0) {
        const qsizetype colon = Line.indexOf(u':');
        const qsizetype equals = colon < 0 ? -1 : Line.indexOf(u'=', colon);
        if (colon < 0 || equals < 0) return;
        QString name = Trim(Line.mid(colon + 1, equals - colon - 1));
        // For "Unconstrained" Entry stays empty, which tells XilinxTimingSummary to close this
        // constraint at once.
        if (name != QStringLiteral("Unconstrained")) {
            if (name.startsWith(QStringLiteral("TS_"))) name = name.mid(3);
            Entry = name;
        }
        const qsizetype high = Line.indexOf(QStringLiteral("HIGH"), 0, Qt::CaseInsensitive);
        // The period lies between the last quote before HIGH and HIGH itself. Searching backwards
        // from HIGH passes over the quotes around the group name.
        const qsizetype quote = high < 0 ? -1 : Line.lastIndexOf(u'"', high);
        if (quote >= 0) {
            QString period = Trim(Line.mid(quote + 1, high - quote - 1));
            const qsizetype blank = period.lastIndexOf(u' ');
            // Joins number and unit by removing the last blank: "20 ns" becomes "20ns".
            if (blank >= 0) period.remove(blank, 1);
            Entry += u'|' + period;
        }
        return;
    }
    if (Has(Line, QStringLiteral("errors detected"))) {
        const qsizetype analyzed = Line.indexOf(QStringLiteral("analyzed"), 0, Qt::CaseInsensitive);
        const qsizetype errors = Line.indexOf(QStringLiteral("timing errors"), 0, Qt::CaseInsensitive);
        if (analyzed < 0 || errors < analyzed) return;
        // The offset 10 skips "analyzed" and the two characters after it, and errors - 2 is the
        // last character before the blank in front of "timing errors". In "analyzed, 15 timing
        // errors" this range is exactly "15".
        const qsizetype from = analyzed + 10, to = errors - 2;
        if (to < from) return;
        bool ok = false;
        const int count = Trim(Line.mid(from, to - from + 1)).toInt(&ok);
        // A zero count still adds its separator, so the period stays in the fourth field; the
        // empty field later means that no error note is shown.
        if (ok) Entry += count ? u'|' + QString::number(count) : QStringLiteral("|");
    }
}

// A "|" marks a constraint entry, which needs exactly four fields; with another number Valid
// becomes false and the caller skips it. Other entries are statistics lines split at their colon.
// "clk|20ns|3|12.345ns" becomes the name "clk (Constraint = 50.000 MHz)" and the value "81.004 MHz
// [3 Timing Errors Detected]".
TSummaryLine TimingEntryLine(const QString& Entry, bool& Valid) {
    Valid = true;
    if (Entry.contains(u'|')) {
        const QStringList fields = Entry.split(u'|');
        if (fields.size() != 4) {
            Valid = false;
            return {};
        }
        QString value = PeriodToFrequency(fields[3]);
        if (!fields[2].isEmpty())
            value += QStringLiteral("  [") + fields[2] + QStringLiteral(" Timing Errors Detected]");
        return {cSummarySection_Timing,
                fields[0] + QStringLiteral(" (Constraint = ") + PeriodToFrequency(fields[1]) + u')', value};
    }
    auto [name, value] = SplitAtColon(Entry);
    const QString frequency = PeriodToFrequency(value);
    // PeriodToFrequency returns its input unchanged when it cannot convert, so a differing text
    // proves success. Otherwise the line keeps its name and its period.
    if (name.compare(QStringLiteral("Minimum Period"), Qt::CaseInsensitive) == 0 && frequency != value)
        return {cSummarySection_Timing, QStringLiteral("Maximum Frequency"), frequency};
    const qsizetype ns = value.indexOf(QStringLiteral("NS"), 0, Qt::CaseInsensitive);
    if (ns >= 0) {
        // Padding comes before the blank is inserted: "5.432ns" has its unit in column 6, gets one
        // blank in front, and then becomes " 5.432 ns".
        value = PadToColumn(value, QStringLiteral("NS"), 7);
        value.insert(value.indexOf(QStringLiteral("NS"), 0, Qt::CaseInsensitive), u' ');
    }
    return {cSummarySection_Timing, name, value};
}

// ---- Quartus ----

QStringList RowFields(const QString& Row) {
    QString text = Trim(Row);
    // Without this the leading ";" of a table row would produce an empty first field and shift the
    // indexes that QuartusTimingSummary uses. A closing ";" still leaves an empty last field.
    if (text.startsWith(u';')) text.remove(0, 1);
    QStringList fields = text.split(u';');
    for (QString& field : fields)
        field = Trim(field);
    return fields;
}

// Text already as wide as Width is returned whole, never cut.
QString PadLeft(const QString& Text, int Width) {
    return Text.size() >= Width ? Text : QString(Width - Text.size(), u' ') + Text;
}

} // namespace

// Converts "7.3ns" to "136.990 MHz": 1000 / 7.3 is 136.986..., which is rounded to five
// significant digits and printed with three decimals. The factor 1000 suits all three units, as ns
// gives MHz, us gives kHz and ms gives Hz. Text without a unit, or with a zero, non-finite or
// unreadable number, comes back unchanged, and TimingEntryLine depends on that.
QString PeriodToFrequency(const QString& Period) {
    static const struct {
        const char* Unit;
        const char* Suffix;
    } units[] = {{"ns", " MHz"}, {"us", " kHz"}, {"ms", "  Hz"}};
    for (const auto& unit : units) {
        const qsizetype at = Period.indexOf(QLatin1String(unit.Unit), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        bool ok = false;
        const double period = Trim(Period.left(at)).toDouble(&ok);
        if (!ok || period == 0 || !std::isfinite(period)) return Period;
        double frequency = 1000.0 / period;
        if (!std::isfinite(frequency)) return Period;
        // The scale is the weight of the fifth significant digit: for 136.986 the logarithm's
        // floor is 2, so the scale is 10 to the power -2. The absolute value keeps the logarithm
        // defined for a negative period.
        const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(frequency))) - 4);
        frequency = std::round(frequency / scale) * scale;
        return QString::number(frequency, 'f', 3) + QLatin1String(unit.Suffix);
    }
    return Period;
}

// Column counts from 1 and refers to the marker's first character. A value without the marker, or
// with it already at or past the column, is returned unchanged, so wide numbers are not cut.
QString PadToColumn(const QString& Value, const QString& Marker, int Column) {
    const qsizetype at = Value.indexOf(Marker, 0, Qt::CaseInsensitive);
    if (at < 0 || at + 1 >= Column) return Value;
    return QString(Column - (at + 1), u' ') + Value;
}

// A file that cannot be opened gives no lines, while an empty file gives one empty line, because
// split returns at least one part. Reading stops at cReportMaxBytes, so the last line of a larger
// report may be incomplete.
QStringList LoadReportLines(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.read(cReportMaxBytes);
    QStringList lines = QString::fromLocal8Bit(data).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

std::vector<TSummaryLine> XilinxMapSummary(const QStringList& Lines) {
    // Applied from top to bottom, ignoring case. "Number of " has to stay last: removed earlier,
    // it would keep the longer patterns that contain it from matching.
    static const char* const cReplacements[][2] = {
        {"out of ", "/"},
        {"Total Number 4 input LUTs", "4-Input LUTs - Total"},
        {"Number of 4 input LUTs", "4-Input LUTs - Logic"},
        {"Number of occupied Slices", "Slices"},
        {"Number of Slices", "Slices"},
        {"Number of bonded IOBs", "I/O Pins"},
        {"used", "Used"},
        {"GCLKIOBs", "Global Clock I/O Buffers"},
        {"GCLKs", "Global Clocks"},
        {"containing", "with"},
        {"Number of ", ""},
    };
    TEntryList entries;
    bool open = false;
    for (const QString& line : Lines) {
        if (Has(line, QStringLiteral("Logic Utilization"))) open = true;
        if (!open) continue;
        if (HasAny(line, {"Total equivalent", "Peak Memory Usage"})) break;
        // The opening line is itself dropped here, along with headings and notes.
        if (Trim(line).isEmpty() ||
            HasAny(line, {"IOB FLIP FLOP", "SEE NOTES", "TWO LUTS", "NUMBER USED AS", "NUMBER USED FOR",
                          "LOGIC UTILIZATION", "LOGIC DISTRIBUTION"}))
            continue;
        QString text = Trim(line);
        // Rewriting comes before Add, so repeats are judged and sorted by their displayed text.
        // "Number of Slices: 200 out of 4,800" becomes "Slices: 200 /4,800".
        for (const auto& replacement : cReplacements)
            text.replace(QLatin1String(replacement[0]), QLatin1String(replacement[1]), Qt::CaseInsensitive);
        text = Trim(text);
        if (!text.isEmpty()) entries.Add(text);
    }
    entries.Sort();
    return MapLines(entries);
}

// Collects two kinds of entry in one list: constraint blocks, each built up by ParseTimingLine,
// and the plain lines after "Design Statistics". A constraint counts once its "Minimum period"
// line arrives; one interrupted by the next constraint is discarded.
std::vector<TSummaryLine> XilinxTimingSummary(const QStringList& Lines) {
    TEntryList entries;
    bool statistics = false, constraintOpen = false, constraintFound = false;
    QString entry;
    for (const QString& line : Lines) {
        if (Has(line, QStringLiteral("Design Statistics"))) statistics = true;
        if (Has(line, QStringLiteral("Timing Constraint"))) {
            // The text must be empty before parsing, both to drop an unfinished constraint and
            // because an entry still empty afterwards means there is nothing to follow.
            entry.clear();
            constraintOpen = true;
        }
        if (constraintOpen) {
            ParseTimingLine(line, entry);
            if (Has(line, QStringLiteral("Minimum period"))) {
                entries.Add(entry);
                constraintFound = true;
                constraintOpen = false;
            } else if (entry.isEmpty()) {
                constraintOpen = false;
            }
        } else if (statistics && !Trim(line).isEmpty() && !Has(line, QStringLiteral("DESIGN STATISTICS"))) {
            // The part in brackets is dropped: "Minimum period: 12.345ns (...)" is kept as
            // "Minimum period: 12.345ns" and later shown as "Maximum Frequency" with "81.004 MHz".
            const QString text = CutBefore(Trim(line), u'(');
            if (!text.isEmpty()) entries.Add(text);
        }
        // Tested at the end of the loop body so that the "Maximum output" line is still collected.
        if (statistics && Has(line, QStringLiteral("Maximum output"))) break;
    }
    if (!constraintFound) entries.Add(QStringLiteral("No timing constraints."));
    std::vector<TSummaryLine> result;
    for (const QString& e : entries.Entries()) {
        bool valid = false;
        TSummaryLine line = TimingEntryLine(e, valid);
        if (valid) result.push_back(std::move(line));
    }
    return result;
}

// Reads table rows from the first opening match to the next blank line and keeps those that name a
// listed resource. Repeated rows are not removed here.
std::vector<TSummaryLine> QuartusFitSummary(const QStringList& Lines) {
    std::vector<TSummaryLine> result;
    bool open = false;
    for (const QString& line : Lines) {
        // The opening line goes on through the loop, since "; Logic cells" can itself be a wanted
        // row.
        if (!open && HasAny(line, {"; Logic cells", "; Fitter Resource Usage Summary"})) open = true;
        if (!open) continue;
        QString text = Trim(line);
        if (text.isEmpty()) break;
        if (text.startsWith(u';')) text.remove(0, 1);
        if (text.endsWith(u';')) text.chop(1);
        // The ";" between the columns becomes "=", which the last replacement and the split below
        // look for. "; Total registers ; 1,234 / 5,980 ( 21 % ) ;" ends as "Total registers =
        // 1,234 / 5,980 (21%)".
        text.replace(QStringLiteral("( "), QStringLiteral("("))
            .replace(QStringLiteral(" )"), QStringLiteral(")"))
            .replace(u';', u'=')
            .replace(QStringLiteral(" %"), QStringLiteral("%"))
            .replace(QStringLiteral("     ="), QStringLiteral(" ="));
        text = Trim(text);
        if (Has(text, QStringLiteral("USER")) ||
            !HasAny(text, {"Total logic elements", "Total ALUTs", "Total registers", "I/O pins",
                           "Total memory bits", "Total RAM block bits", "DSP block 9-bit elements",
                           "Global clocks", "Logic Cells", "Registers", "DSP"}))
            continue;
        const qsizetype equals = text.indexOf(u'=');
        const QString name = Trim(equals < 0 ? text : text.left(equals));
        QString value = equals < 0 ? QString() : Trim(text.mid(equals + 1));
        const qsizetype slash = value.indexOf(u'/');
        const qsizetype paren = slash < 0 ? -1 : value.indexOf(u'(', slash);
        // Pads three pieces so that used, available and percentage line up between rows: "1,234 /
        // 5,980 (21%)" becomes "  1,234 /   5,980 (21%)". Values without both marks stay as they
        // are.
        if (slash >= 0 && paren >= 0)
            value = PadLeft(value.left(slash + 1), 9) + PadLeft(value.mid(slash + 1, paren - slash), 10) +
                    PadLeft(value.mid(paren + 1), 4);
        result.push_back({cSummarySection_Resources, name, value});
    }
    return result;
}

std::vector<TSummaryLine> QuartusTimingSummary(const QStringList& Lines, bool TimeQuest) {
    static const char* const cNames[][2] = {
        {"Worst-case tsu", "Minimum input required time before clock"},
        {"Worst-case tco", "Maximum output delay after clock"},
        {"Worst-case th", "Minimum clock hold time"},
        {"Worst-case tpd", "Maximum point to point delay"},
        {"Worst-case minimum tpd", "Minimum point to point delay"},
    };
    const QString opening =
        TimeQuest ? QStringLiteral("; Fmax Summary") : QStringLiteral("; Timing Analyzer Summary");
    const QString closing =
        TimeQuest ? QStringLiteral("; Setup Summary") : QStringLiteral("; Timing Analyzer Settings");
    TEntryList entries;
    // An entry has two fields for a name with a value and three for a clock with its constraint;
    // the last loop tells them apart by that size.
    std::vector<QStringList> rows; // the fields of each kept entry, in entry order
    bool open = false, clockSetup = false;
    for (const QString& line : Lines) {
        if (!open) {
            open = Has(line, opening);
            continue;
        }
        if (Has(line, closing)) break;
        QStringList entry;
        if (TimeQuest) {
            if (!line.contains(u';') || Has(line, QStringLiteral("; FMAX"))) continue;
            const QStringList fields = RowFields(line);
            entry = {fields.value(1), fields.value(0) + QStringLiteral(" MHz")};
            clockSetup = true;
        } else {
            if (Trim(line).isEmpty() || !HasAny(line, {"CLOCK SETUP", "WORST-CASE"})) continue;
            // Fields are read with value(), which gives an empty string for a missing column, so a
            // short row does not fail.
            const QStringList fields = RowFields(line);
            const QString first = fields.value(0);
            if (Has(first, QStringLiteral("Worst-case"))) {
                entry = {first, fields.value(3)};
            } else if (Has(first, QStringLiteral("Clock Setup"))) {
                QString head = first;
                const qsizetype last = head.lastIndexOf(u'\'');
                // Removing the closing quote first makes the opening one the last: "Clock Setup:
                // 'clk'" becomes "Clock Setup: 'clk", and the text after its quote is "clk".
                if (last >= 0) head.remove(last, 1);
                const qsizetype quote = head.lastIndexOf(u'\'');
                const QString clock = quote < 0 ? QString() : Trim(head.mid(quote + 1));
                entry = {clock, CutBefore(fields.value(2), u'('), CutBefore(fields.value(3), u'(')};
                clockSetup = true;
            }
        }
        if (!entry.isEmpty() && entries.Add(entry.join(u'|'))) rows.push_back(entry);
    }
    std::vector<TSummaryLine> result;
    // Placed before the rows, so worst-case delays may still follow this line when no clock row
    // was found.
    if (!clockSetup)
        result.push_back({cSummarySection_Timing, QStringLiteral("No timing constraints."), QString()});
    for (const QStringList& fields : rows) {
        if (fields.size() == 2) {
            QString name = fields[0];
            if (!TimeQuest)
                for (const auto& replacement : cNames)
                    name.replace(QLatin1String(replacement[0]), QLatin1String(replacement[1]),
                                 Qt::CaseInsensitive);
            result.push_back({cSummarySection_Timing, name, PadToColumn(fields[1], QStringLiteral("NS"), 8)});
        } else if (fields.size() == 3) {
            result.push_back({cSummarySection_Timing,
                              fields[0] + QStringLiteral(" (Constraint = ") + fields[1] + u')',
                              PadToColumn(fields[2], QStringLiteral("MHZ"), 8)});
        }
    }
    return result;
}

// ---- Actel ----

std::vector<TSummaryLine> ActelImporterSummary(const QStringList& Lines) {
    TEntryList entries;
    bool open = false;
    for (const QString& line : Lines) {
        if (Has(line, QStringLiteral("Importer Summary"))) open = true;
        if (!open) continue;
        if (Has(line, QStringLiteral("Constraints processed"))) break;
        if (Trim(line).isEmpty() || HasAny(line, {"PART-PACKAGE", "IMPORTER SUMMARY", "==============="}))
            continue;
        QString text = Trim(line);
        // Turns the usage note into a bracket: "Cells: 512  -->  Usage: 50 percent" becomes
        // "Cells: 512 (50 %)".
        text.replace(QStringLiteral("  -->  Usage: "), QStringLiteral(" ("), Qt::CaseInsensitive);
        text.replace(QStringLiteral("percent"), QStringLiteral("%)"), Qt::CaseInsensitive);
        // Four blanks are handled before three; in the other order four blanks would shrink to two
        // instead of one.
        text.replace(QStringLiteral("    ("), QStringLiteral(" ("), Qt::CaseInsensitive);
        text.replace(QStringLiteral("   ("), QStringLiteral(" ("), Qt::CaseInsensitive);
        text = Trim(text);
        if (!text.isEmpty()) entries.Add(text);
    }
    return MapLines(entries);
}

std::vector<TSummaryLine> ActelCompileSummary(const QStringList& Lines) {
    // Matched with their case: "CORE" in a sentence of the report is not the core count.
    static const char* const cResources[] = {
        "CORE", "IO (W/ clocks)", "Differential IO", "GLOBAL (Chip+Quadrant)",
        "PLL",  "RAM/FIFO ",      "FlashROM "};
    TEntryList entries;
    bool open = false;
    for (const QString& line : Lines) {
        if (Has(line, QStringLiteral("Compile report:"))) open = true;
        if (!open) continue;
        if (Has(line, QStringLiteral("Global Information:"))) break;
        if (Trim(line).isEmpty()) continue;
        bool wanted = false;
        for (const char* resource : cResources)
            wanted = wanted || line.contains(QLatin1String(resource));
        if (!wanted) continue;
        QString text = Trim(line);
        // "CORE  Used:  512  Total:  1024" becomes "CORE :  512 /  1024", whose colon and slash
        // are what MapLines needs to split and align it.
        text.remove(QStringLiteral(" Used"), Qt::CaseInsensitive);
        text.replace(QStringLiteral(" Total:"), QStringLiteral("/"), Qt::CaseInsensitive);
        text = Trim(text);
        if (!text.isEmpty()) entries.Add(text);
    }
    return MapLines(entries);
}

std::vector<TSummaryLine> ActelClockSummary(const QStringList& Lines) {
    static const QString cNoConstraints = QStringLiteral("No timing constraints.");
    TEntryList entries;
    // True for an empty list as well as for one of empty lines. A report that has text but no
    // clock section gives no summary lines at all.
    const bool empty =
        std::all_of(Lines.begin(), Lines.end(), [](const QString& line) { return line.isEmpty(); });
    if (empty) entries.Add(cNoConstraints);
    bool open = false;
    for (const QString& line : Lines) {
        if (Has(line, QStringLiteral("Section Clock Frequency"))) open = true;
        if (!open) continue;
        if (Has(line, QStringLiteral("End Section"))) break;
        if (Trim(line).isEmpty() || HasAny(line, {"SECTION CLOCK FREQUENCY", "ACTUAL"})) continue;
        const QString text = CutBefore(Trim(line), u'(');
        if (!text.isEmpty()) entries.Add(text);
    }
    std::vector<TSummaryLine> result;
    for (const QString& entry : entries.Entries()) {
        QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
        // An entry that is no "actual required clock" row is shown as it stands.
        if (words.size() != 3 || entry == cNoConstraints) {
            result.push_back({cSummarySection_Timing, entry, QString()});
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Both replacements respect case, so the second does not match what the first wrote
            // and no double blank appears. "85.50MHz" becomes "85.50 MHz".
            words[i].replace(QStringLiteral("MHz"), QStringLiteral(" MHz"));
            words[i].replace(QStringLiteral("Mhz"), QStringLiteral(" MHz"));
        }
        result.push_back({cSummarySection_Timing,
                          words[2] + QStringLiteral(" (Constraint = ") + words[1] + u')', words[0]});
    }
    return result;
}

// Gathers a clock name and its frequency from separate lines and makes a summary when the required
// frequency arrives, so that line has to come last in each block.
std::vector<TSummaryLine> ActelTimingBlockSummary(const QStringList& Lines) {
    static const QString cClock = QStringLiteral("Clock Domain:"),
                         cFrequency = QStringLiteral("Frequency (MHz):"),
                         cRequired = QStringLiteral("Required Frequency (MHz):");
    TEntryList entries;
    std::vector<TSummaryLine> result;
    bool open = false;
    QString clock, frequency;
    for (const QString& line : Lines) {
        if (!open) {
            open = Has(line, QStringLiteral("SUMMARY"));
            continue;
        }
        if (Has(line, QStringLiteral("END SUMMARY"))) break;
        if (line.startsWith(cClock)) {
            clock = Trim(line.mid(cClock.size()));
        } else if (line.startsWith(cFrequency)) {
            frequency = Trim(line.mid(cFrequency.size()));
        } else if (line.startsWith(cRequired)) {
            const TSummaryLine summary{
                cSummarySection_Timing,
                QStringLiteral("%1 (Constraint = %2 MHz)").arg(clock, Trim(line.mid(cRequired.size()))),
                frequency + QStringLiteral(" MHz")};
            // The line break keeps name and value apart in the key; lines from LoadReportLines
            // contain none.
            if (entries.Add(summary.Name + u'\n' + summary.Value)) result.push_back(summary);
        }
    }
    return result;
}

namespace {
void Send(const std::vector<TSummaryLine>& Lines, const QString& ReportPath,
          const InterfacePtr<IProcessFlowRunner>& Runner) {
    // Without a runner the parsed lines are simply dropped.
    if (!Runner) return;
    for (const TSummaryLine& line : Lines)
        Runner->AddSummaryLine(line.Section, line.Name, line.Value, ReportPath);
}
} // namespace

void SendXilinxMapSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (QFile::exists(ReportPath)) Send(XilinxMapSummary(LoadReportLines(ReportPath)), ReportPath, Runner);
}

// The existence test matters here: for an empty list the parser returns "No timing constraints.",
// which would otherwise be shown for a report that was never written.
void SendXilinxTimingSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (QFile::exists(ReportPath)) Send(XilinxTimingSummary(LoadReportLines(ReportPath)), ReportPath, Runner);
}

void SendQuartusFitSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (QFile::exists(ReportPath)) Send(QuartusFitSummary(LoadReportLines(ReportPath)), ReportPath, Runner);
}

// TimeQuest has to match the kind of report, as it selects the opening and closing lines as well
// as the column layout.
void SendQuartusTimingSummary(const QString& ReportPath, bool TimeQuest,
                              const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (QFile::exists(ReportPath))
        Send(QuartusTimingSummary(LoadReportLines(ReportPath), TimeQuest), ReportPath, Runner);
}

// CompileReport selects the parser; the report's own text is not used to decide, so the caller has
// to know which kind it has.
void SendActelMapSummary(const QString& ReportPath, bool CompileReport,
                         const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (!QFile::exists(ReportPath)) return;
    const QStringList lines = LoadReportLines(ReportPath);
    Send(CompileReport ? ActelCompileSummary(lines) : ActelImporterSummary(lines), ReportPath, Runner);
}

void SendActelTimingSummary(const QString& ReportPath, bool ClockSection,
                            const InterfacePtr<IProcessFlowRunner>& Runner) {
    // Stops before parsing, since ActelClockSummary also reports "No timing constraints." for an
    // empty list.
    if (!QFile::exists(ReportPath)) return;
    const QStringList lines = LoadReportLines(ReportPath);
    Send(ClockSection ? ActelClockSummary(lines) : ActelTimingBlockSummary(lines), ReportPath, Runner);
}
