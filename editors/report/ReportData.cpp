/*
 * Turns the bytes of a data file and an optional template into one finished TReport.
 * ReadReportDataFile decodes the file for ParseReportData, which works out the fields and cuts the
 * rows; MakeReport then applies what ReadReportTemplate found. Trouble with the data raises
 * EReportDataError, while an unreadable template only fills Problem and the report goes on with
 * the defaults. Columns and groups hold indexes into Data, not copies, so fields and rows must
 * keep their places once MakeReport has run.
 */
#include "editors/report/ReportData.h"

#include <QFileInfo>
#include <QHash>

#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"

namespace inkhollow {

namespace {

// "|" as the bill of materials' data writes it inside a text.
QString Decoded(const QString& Text) {
    // Call this only on text already split at "|": decoded earlier, "a[]b" would become "a|b" and
    // fall into two cells.
    return QString(Text).replace(QLatin1String("[]"), QLatin1String("|"));
}

// "Field=Qty~Integer~~60" gives name and caption "Qty", type "Integer" and width 60. Missing parts
// read as empty, and a width that is no number becomes 0. An entry without a name returns false
// and so adds no field.
bool ReadFieldEntry(const QString& Entry, TReportField& Field) {
    if (!Entry.startsWith(QLatin1String("Field="), Qt::CaseInsensitive)) return false;
    const QStringList parts = Entry.mid(6).split(u'~');
    Field.Name = parts.value(0).trimmed();
    Field.Type = parts.value(1).trimmed();
    Field.Caption = parts.value(2).trimmed();
    Field.Width = parts.value(3).trimmed().toInt();
    if (Field.Caption.isEmpty()) Field.Caption = Field.Name;
    return !Field.Name.isEmpty();
}

// Needs at least one field, which ParseReportData ensures before it adds rows. With three fields
// "a|b|c|d" becomes "a", "b", "c|d", and "a" gets two empty cells, so TReport::Cell can index a
// row by any field without a check.
void AddRow(TReportData& Data, const QString& Line) {
    QStringList cells = Line.split(u'|');
    const qsizetype count = qsizetype(Data.Fields.size());
    if (cells.size() > count) {
        const QString last = cells.mid(count - 1).join(u'|');
        cells = cells.mid(0, count - 1);
        cells << last;
    }
    while (cells.size() < count)
        cells << QString();
    Data.Rows.push_back(std::move(cells));
}

// The first match wins when two fields share a name; case and outer blanks of Name do not count.
// Callers rely on -1 for "no such field".
int32_t FieldIndex(const TReportData& Data, const QString& Name) {
    for (size_t i = 0; i < Data.Fields.size(); ++i)
        if (Data.Fields[i].Name.compare(Name.trimmed(), Qt::CaseInsensitive) == 0) return int32_t(i);
    return -1;
}

} // namespace

TReportData ParseReportData(const QString& Text) {
    TReportData data;
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // Text made of nothing but line ends leaves no lines here and gives a result with neither
    // fields nor rows.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) return data;

    bool header = false;
    for (const QString& entry : lines.first().split(u'|')) {
        TReportField field;
        if (ReadFieldEntry(entry, field)) {
            header = true;
            // Tested before the field is added, so the 256th is accepted and the 257th raises.
            if (int32_t(data.Fields.size()) >= cMaxReportFields)
                throw EReportDataError(
                    QStringLiteral("The report data has more than %1 fields").arg(cMaxReportFields));
            data.Fields.push_back(field);
        } else if (entry.startsWith(QLatin1String("Title="), Qt::CaseInsensitive)) {
            data.Title = entry.mid(6);
        } else if (entry.startsWith(QLatin1String("ReportField="), Qt::CaseInsensitive)) {
            // Only the first "~" separates name from value: "ReportField=Note~a~b" gives the value
            // "a~b".
            const QStringList parts = entry.mid(12).split(u'~');
            data.ReportFields.emplace_back(Decoded(parts.value(0)), Decoded(parts.mid(1).join(u'~')));
        }
    }
    const bool encoded = !data.ReportFields.empty();
    // "Title=" has precedence. Among several "ReportField=Title" entries the last one stays, as
    // the loop runs to its end.
    if (data.Title.isEmpty())
        for (const auto& [name, value] : data.ReportFields)
            if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0) data.Title = value;
    qsizetype first = 1;
    if (!header) {
        // Rows only: as many columns as the widest row.
        first = 0;
        // Lines "a|b" and "c" give two columns, and AddRow then fills the second row with an empty
        // cell. The limit is checked before any field is made.
        qsizetype widest = 1;
        for (const QString& line : lines)
            widest = std::max(widest, line.count(u'|') + 1);
        if (widest > cMaxReportFields)
            throw EReportDataError(
                QStringLiteral("The report data has more than %1 fields").arg(cMaxReportFields));
        // The first line counts as a row in this case, so a "Title=" found in it is cell text and
        // must not name the report as well.
        data.Title.clear();
        for (qsizetype i = 0; i < widest; ++i) {
            TReportField field;
            field.Name = field.Caption = QStringLiteral("Column %1").arg(i + 1);
            field.Type = QStringLiteral("String");
            data.Fields.push_back(field);
        }
    }
    for (qsizetype i = first; i < lines.size(); ++i)
        if (!lines[i].isEmpty()) AddRow(data, lines[i]);
    // Decoding waits until all rows are cut, so that a bar inside a text cannot shift the cells
    // after it.
    if (encoded)
        for (QStringList& row : data.Rows)
            for (QString& cell : row)
                cell = Decoded(cell);
    return data;
}

TReportData ReadReportDataFile(const QString& FileName) {
    if (FileName.isEmpty()) throw EReportDataError(QStringLiteral("The report was given no data file"));
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error))
        throw EReportDataError(
            QStringLiteral("The report data file %1 cannot be read: %2").arg(FileName, error));
    return ParseReportData(DecodeTextFileBytes(bytes));
}

// Problems are reported through Problem, not raised, since a report can be shown without its
// template.
TReportTemplate ReadReportTemplate(const QString& FileName) {
    TReportTemplate result;
    if (FileName.isEmpty()) return result;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error)) {
        result.Problem = QStringLiteral("The template %1 cannot be read (%2): the default layout is used")
                             .arg(QFileInfo(FileName).fileName(), error);
        return result;
    }
    TMemIniFile ini(QString{});
    ini.SetText(DecodeTextFileBytes(bytes));
    const QString section = QStringLiteral("Report");
    result.Title = ini.ReadString(section, QStringLiteral("Title"), QString());
    for (const QString& column : ini.ReadString(section, QStringLiteral("Columns"), QString()).split(u',')) {
        // "Name,,Qty" names two columns; the gap is no column and does not count toward the limit.
        if (column.trimmed().isEmpty()) continue;
        // No report has more fields than this, so a longer list can show nothing more.
        if (result.Columns.size() == cMaxReportFields) {
            result.Problem =
                QStringLiteral("The template %1 names more than %2 columns: the first %2 are shown")
                    .arg(QFileInfo(FileName).fileName())
                    .arg(cMaxReportFields);
            break;
        }
        result.Columns << column.trimmed();
    }
    result.GroupBy = ini.ReadString(section, QStringLiteral("GroupBy"), QString()).trimmed();
    // Anything but "Landscape", in whatever case, means portrait, a missing key included.
    result.Landscape = ini.ReadString(section, QStringLiteral("Orientation"), QString())
                           .trimmed()
                           .compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
    TStringList captions;
    ini.ReadSectionValues(QStringLiteral("Captions"), captions);
    for (int i = 0; i < captions.Count(); ++i)
        result.Captions.emplace_back(captions.Names(i).trimmed(), captions.ValueFromIndex(i));
    return result;
}

TReport MakeReport(TReportData Data, const TReportTemplate& Template, const QString& ReportFileName) {
    TReport report;
    report.ReportFileName = ReportFileName;
    report.TemplateProblem = Template.Problem;
    report.Landscape = Template.Landscape;
    report.Data = std::move(Data);
    // Refers to the moved data in its new place; the parameter Data must not be read from here on.
    const TReportData& data = report.Data;
    report.Title = !data.Title.isEmpty()       ? data.Title
                   : !Template.Title.isEmpty() ? Template.Title
                                               : QFileInfo(ReportFileName).fileName();

    // The template's caption comes before the field's own, and the first entry for a name wins.
    auto caption = [&](int32_t Field) {
        for (const auto& [name, text] : Template.Captions)
            if (name.compare(data.Fields[size_t(Field)].Name, Qt::CaseInsensitive) == 0) return text;
        return data.Fields[size_t(Field)].Caption;
    };
    // A GroupBy that names no field gives -1 too, and the report is then simply not grouped.
    const int32_t group = Template.GroupBy.isEmpty() ? -1 : FieldIndex(data, Template.GroupBy);
    for (const QString& name : Template.Columns) {
        const int32_t field = FieldIndex(data, name);
        // The grouping field gets no column because its value already stands in each group's
        // heading.
        if (field >= 0 && field != group)
            report.Columns.push_back({field, caption(field), data.Fields[size_t(field)].Width});
    }
    if (report.Columns.empty())
        for (int32_t field = 0; field < int32_t(data.Fields.size()); ++field)
            if (field != group)
                report.Columns.push_back({field, caption(field), data.Fields[size_t(field)].Width});
    // Reached when the grouping field is the only one: it is shown after all, so that the report
    // has a column.
    if (report.Columns.empty() && group >= 0) report.Columns.push_back({group, caption(group), 0});

    // Ungrouped rows still form one group without a caption, even when there are none, so the
    // output code can walk Groups in both cases.
    if (group < 0) {
        TReportGroup all;
        for (int32_t row = 0; row < report.RowCount(); ++row)
            all.Rows.push_back(row);
        report.Groups.push_back(std::move(all));
        return report;
    }
    // Groups in the order their first row comes, found by their value: a scan of the groups
    // per row made a large report cost the square of its groups.
    const QString groupCaption = caption(group);
    // Holds indexes and not pointers, because report.Groups moves its elements as it grows. Values
    // are compared exactly: "Top" and "top" make two groups. Values A, B, A give group A with rows
    // 0 and 2 and group B with row 1.
    QHash<QString, size_t> groupOfValue;
    for (int32_t row = 0; row < report.RowCount(); ++row) {
        const QString& value = data.Rows[size_t(row)][group];
        auto found = groupOfValue.find(value);
        if (found == groupOfValue.end()) {
            // The size before the push_back is the index the new group is about to get, so these
            // two statements must keep their order.
            found = groupOfValue.insert(value, report.Groups.size());
            report.Groups.push_back({groupCaption + QStringLiteral(": ") + value, {}});
        }
        report.Groups[*found].Rows.push_back(row);
    }
    return report;
}

} // namespace inkhollow
