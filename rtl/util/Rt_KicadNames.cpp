#include "rtl/util/Rt_KicadNames.h"

#include <vector>

namespace {

struct TEscape {
    const char16_t* Word;
    char16_t Character;
};

constexpr TEscape cEscapes[] = {{u"dblquote", u'"'},   {u"quote", u'\''}, {u"lt", u'<'},   {u"gt", u'>'},
                                {u"backslash", u'\\'}, {u"slash", u'/'},  {u"bar", u'|'},  {u"colon", u':'},
                                {u"space", u' '},      {u"dollar", u'$'}, {u"tab", u'\t'}, {u"return", u'\n'},
                                {u"brace", u'{'}};

} // namespace

QString KicadShownName(QStringView AFileName) {
    // A name without braces reads as written, and so does a short one.
    if (AFileName.size() <= 2 || !AFileName.contains(u'{')) return AFileName.toString();
    const qsizetype size = AFileName.size();
    // The brace that closes each opening one (braces nest), found in one pass; -1 where none
    // does. A name of many braces is read in time and memory linear in its length.
    std::vector<qsizetype> closing(size_t(size), -1);
    {
        std::vector<qsizetype> open;
        for (qsizetype i = 0; i < size; ++i)
            if (AFileName[i] == u'{')
                open.push_back(i);
            else if (AFileName[i] == u'}' && !open.empty()) {
                closing[size_t(open.back())] = i;
                open.pop_back();
            }
    }
    QString shown;
    shown.reserve(size);
    // The words in braces being read within each other, each as a name of its own: where the
    // word ends (its closing brace, or the name's end), and where the word around it ends.
    struct TWord {
        qsizetype OuterEnd;
    };
    std::vector<TWord> words;
    qsizetype end = size;
    QChar previous;
    for (qsizetype i = 0;;) {
        if (i >= end) {
            if (words.empty()) break;
            // The word's brace closes, also where the name ends without it.
            shown += u'}';
            i = end < size ? end + 1 : size;
            end = words.back().OuterEnd;
            words.pop_back();
            previous = u'}';
            continue;
        }
        const QChar c = AFileName[i];
        if (c != u'{') {
            shown += c;
            previous = c;
            ++i;
            continue;
        }
        const qsizetype close = closing[size_t(i)] >= 0 && closing[size_t(i)] < end ? closing[size_t(i)] : -1;
        const qsizetype wordEnd = close >= 0 ? close : end;
        const QStringView word = AFileName.sliced(i + 1, wordEnd - i - 1);
        const qsizetype next = close >= 0 ? close + 1 : end;
        if (previous == u'$' || previous == u'^' || previous == u'_') {
            // A variable, superscript or subscript stays as written, braces and words within.
            shown += u'{';
            shown += word;
            if (close >= 0) shown += u'}';
        } else {
            bool known = false;
            for (const TEscape& e : cEscapes)
                if (word == QStringView(e.Word)) {
                    shown += QChar(e.Character);
                    known = true;
                    break;
                }
            if (!known && word.isEmpty()) {
                shown += u'{';
            } else if (!known && word.size() <= 2) {
                shown += u'{';
                shown += word;
                shown += u'}';
            } else if (!known) {
                // An unknown word stays in braces, read as a name of its own.
                shown += u'{';
                words.push_back({end});
                end = wordEnd;
                previous = QChar();
                i = i + 1;
                continue;
            }
        }
        i = next;
        previous = u'}';
    }
    return shown;
}

QString KicadNetName(QStringView AShownName) {
    const auto encode = [&](bool Braces) {
        QString name;
        name.reserve(AShownName.size() + 8);
        for (const QChar c : AShownName) {
            if (c == u'/')
                name += QLatin1String("{slash}");
            else if (c == u'\n')
                name += QLatin1String("{return}");
            else if (c == u'\r')
                continue; // a line end is one {return}
            else if (Braces && c == u'{')
                name += QLatin1String("{brace}");
            else
                name += c;
        }
        return name;
    };
    const QString shown = AShownName.toString().remove(u'\r');
    const QString name = encode(false);
    if (!name.contains(u'{') || KicadShownName(name) == shown) return name;
    // Braces written as {brace} where that reads back; a name that reads back neither way (a
    // slash within a variable's open brace) is written as it stands.
    const QString braced = encode(true);
    return KicadShownName(braced) == shown ? braced : name;
}

bool KicadBusGroup(QStringView AName, QString* Prefix, QStringList* Members) {
    const QStringView name = AName.trimmed();
    if (name.size() < 2 || name.back() != u'}') return false;
    // The group's brace: the first one outside the prefix, which holds no blank or brace.
    const qsizetype open = name.indexOf(u'{');
    if (open < 0) return false;
    if (open > 0) {
        const QChar before = name[open - 1];
        if (before == u'~' || before == u'^' || before == u'_' || before == u'$') return false;
    }
    for (const QChar c : name.first(open))
        if (c.isSpace() || c == u'}') return false;
    // The brace that closes it must be the last one.
    int depth = 0;
    for (qsizetype i = open; i < name.size(); ++i) {
        if (name[i] == u'{') ++depth;
        if (name[i] == u'}' && --depth == 0 && i != name.size() - 1) return false;
    }
    if (depth != 0) return false;
    if (Prefix) *Prefix = name.first(open).toString();
    if (Members) {
        Members->clear();
        QString member;
        depth = 0;
        for (const QChar c : name.sliced(open + 1, name.size() - open - 2)) {
            if (depth == 0 && (c.isSpace() || c == u',')) {
                if (!member.isEmpty()) *Members << member;
                member.clear();
                continue;
            }
            depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
            member += c;
        }
        if (!member.isEmpty()) *Members << member;
    }
    return true;
}

namespace {

// A vector's prefix and bounds ("D[0..7]"); false for a name that is none.
bool KicadVector(QStringView Name, QStringView& Prefix, int& From, int& To) {
    if (!Name.endsWith(u']')) return false;
    const qsizetype open = Name.lastIndexOf(u'[');
    if (open < 0) return false;
    const QStringView range = Name.sliced(open + 1, Name.size() - open - 2);
    const qsizetype dots = range.indexOf(QLatin1String(".."));
    if (dots <= 0) return false;
    bool first = false, second = false;
    From = range.first(dots).toInt(&first);
    To = range.sliced(dots + 2).toInt(&second);
    if (!first || !second || From < 0 || To < 0) return false;
    Prefix = Name.first(open);
    return true;
}

void AddSignals(QStringView Member, const TKicadBusAliases& Aliases, int Depth, QStringList& Out) {
    if (Out.size() >= cMaxKicadBusMembers) return;
    QStringView prefix;
    int from = 0, to = 0;
    if (KicadVector(Member, prefix, from, to)) {
        const int step = from <= to ? 1 : -1;
        for (int i = from;; i += step) {
            if (Out.size() >= cMaxKicadBusMembers) return;
            Out << prefix.toString() + QString::number(i);
            if (i == to) break;
        }
        return;
    }
    // Aliases nest a few levels in KiCad's own designs; deeper (or an alias of itself) stops.
    if (const auto alias = Aliases.find(Member.toString()); alias != Aliases.end() && Depth < 8) {
        for (const QString& member : alias->second)
            AddSignals(member, Aliases, Depth + 1, Out);
        return;
    }
    Out << Member.toString();
}

} // namespace

QStringList KicadBusGroupSignals(QStringView AName, const TKicadBusAliases& Aliases) {
    QStringList members, names;
    if (!KicadBusGroup(AName, nullptr, &members)) return names;
    for (const QString& member : members)
        AddSignals(member, Aliases, 0, names);
    return names;
}

QString KicadUnitLetters(int AUnit) {
    QString letters;
    for (int unit = AUnit; unit > 0; unit = (unit - 1) / 26)
        letters.prepend(QChar(u'A' + (unit - 1) % 26));
    return letters;
}

TPinElectrical KicadPinElectrical(QStringView AType) {
    static const std::pair<const char16_t*, TPinElectrical> types[] = {
        {u"input", eElectricInput},
        {u"output", eElectricOutput},
        {u"bidirectional", eElectricIO},
        {u"tri_state", eElectricHiZ},
        {u"passive", eElectricPassive},
        {u"power_in", eElectricPower},
        {u"power_out", eElectricPower},
        {u"open_collector", eElectricOpenCollector},
        {u"open_emitter", eElectricOpenEmitter}};
    for (const auto& [name, electrical] : types)
        if (AType == QStringView(name)) return electrical;
    return eElectricPassive;
}
