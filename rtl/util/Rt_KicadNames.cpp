#include "rtl/util/Rt_KicadNames.h"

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
    QString shown;
    shown.reserve(AFileName.size());
    QChar previous;
    for (qsizetype i = 0; i < AFileName.size(); ++i) {
        const QChar c = AFileName[i];
        if (c != u'{') {
            shown += c;
            previous = c;
            continue;
        }
        // The word up to the brace that closes this one (braces nest).
        qsizetype end = i + 1;
        for (int depth = 1; end < AFileName.size(); ++end) {
            if (AFileName[end] == u'{') ++depth;
            if (AFileName[end] == u'}' && --depth == 0) break;
        }
        const bool closed = end < AFileName.size();
        const QStringView word = AFileName.mid(i + 1, (closed ? end : AFileName.size()) - i - 1);
        if (previous == u'$' || previous == u'^' || previous == u'_') {
            // A variable, superscript or subscript stays as written, braces and words within.
            shown += u'{';
            shown += word;
            if (closed) shown += u'}';
        } else {
            bool known = false;
            for (const TEscape& e : cEscapes)
                if (word == QStringView(e.Word)) {
                    shown += QChar(e.Character);
                    known = true;
                    break;
                }
            if (!known) shown += word.isEmpty() ? QString(u'{') : u'{' + KicadShownName(word) + u'}';
        }
        i = closed ? end : AFileName.size();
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
