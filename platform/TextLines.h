// The lines of a text as the string list and the memory ini split them.
#pragma once

#include <QString>

// Calls Line(start, length) for each line of Text, split at CR LF, LF or CR as SetText splits
// it. Line ends are found by the string's own scans, each break looked for again only once
// passed: a line of a hundred megabytes costs a scan, not a step per character.
template <class TLine> void ForEachTextLine(const QString& Text, TLine&& Line) {
    const qsizetype n = Text.size();
    qsizetype p = 0, nextFeed = -1, nextReturn = -1;
    while (p < n) {
        const qsizetype start = p;
        if (nextFeed < p) nextFeed = Text.indexOf(u'\n', p);
        if (nextFeed < 0) nextFeed = n;
        if (nextReturn < p) nextReturn = Text.indexOf(u'\r', p);
        if (nextReturn < 0) nextReturn = n;
        p = nextFeed < nextReturn ? nextFeed : nextReturn;
        Line(start, p - start);
        if (p < n && Text[p] == u'\r') ++p;
        if (p < n && Text[p] == u'\n') ++p;
    }
}
