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
