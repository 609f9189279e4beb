// Natural order of two texts compared unit by unit off the texts themselves: the units of
// NaturalSortKey(Text, false, Key) made one at a time, so that a comparison stops where the
// two first differ without making either key. Cheaper than making the keys where each text
// is compared a few times (the node lists of a sub-net); where a text is compared many
// times, its key made once is cheaper.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

class TNaturalKeyUnits {
public:
    // A text that has a key (HasNaturalKey).
    explicit TNaturalKeyUnits(std::u16string_view Text)
        : FText(Text.data())
        , FSize(Text.size()) {
        while (FPos < FSize && FText[FPos] == u' ')
            ++FPos;
    }

    // The key's next unit; -1 past its end.
    int32_t Next() {
        for (;;) {
            switch (FState) {
            case eRunStart:
                if (FPos >= FSize) {
                    FState = eTail;
                    return cEnd;
                }
                if (IsDigit(FText[FPos])) {
                    // Leading zeros (and the blanks among them) count for nothing; the
                    // digits' count goes before them.
                    while (FPos < FSize && (FText[FPos] == u'0' || FText[FPos] == u' '))
                        ++FPos;
                    FDigitsEnd = FPos;
                    FDigits = 0;
                    for (; FDigitsEnd < FSize && (IsDigit(FText[FDigitsEnd]) || FText[FDigitsEnd] == u' ');
                         ++FDigitsEnd)
                        if (FText[FDigitsEnd] != u' ') ++FDigits;
                    FState = eDigitCount;
                    return cNumberMark;
                }
                FState = eText;
                continue;
            case eText:
                while (FPos < FSize && !IsDigit(FText[FPos]))
                    if (const char16_t c = FText[FPos++]; c != u' ') return Fold(c);
                FState = eRunStart;
                return cEnd;
            case eDigitCount:
                FState = eDigits;
                return int32_t(FDigits);
            case eDigits:
                while (FPos < FDigitsEnd)
                    if (const char16_t c = FText[FPos++]; c != u' ') return c;
                FState = eRunStart;
                continue;
            case eTail:
                if (FTail < FSize) return Fold(FText[FTail++]);
                return -1;
            }
        }
    }

    // Whether NaturalSortKey gives the text a key: no NUL, and no run of 0xFFFF digits.
    static bool HasNaturalKey(std::u16string_view Text) {
        if (Text.size() >= 0xFFFF) {
            std::u16string key;
            return NaturalSortKey(QString::fromRawData(reinterpret_cast<const QChar*>(Text.data()),
                                                       qsizetype(Text.size())),
                                  false, key);
        }
        return Text.find(u'\0') == std::u16string_view::npos;
    }

    // What a text is to the comparisons below: it has no key; it has one; it has one and
    // no blank (most names), whose key is read off the text run by run.
    enum TKind : int8_t { eNoKey = -1, eKeyed = 0, eSolid = 1 };
    static TKind KindOf(std::u16string_view Text) {
        if (Text.size() >= 0xFFFF) return HasNaturalKey(Text) ? eKeyed : eNoKey;
        bool blank = false;
        for (const char16_t c : Text) {
            if (c == 0) return eNoKey;
            blank = blank || c == u' ';
        }
        return blank ? eKeyed : eSolid;
    }

    // The sign of the comparison of the two texts' keys (both have one).
    static int Compare(std::u16string_view A, std::u16string_view B, bool BothSolid = false) {
        if (BothSolid) return CompareSolid(A, B);
        TNaturalKeyUnits a(A), b(B);
        for (;;) {
            const int32_t x = a.Next();
            const int32_t y = b.Next();
            if (x != y) return x < y ? -1 : 1;
            if (x < 0) return 0;
        }
    }

    // The first Size units of the text's key, padded with 0 (a text that has a key): where
    // two heads differ they order the texts as their keys do.
    template <size_t Size> static void Head(std::u16string_view Text, char16_t (&Out)[Size]) {
        size_t o = 0;
        const auto put = [&](char16_t Unit) {
            if (o < Size) Out[o++] = Unit;
        };
        const char16_t* text = Text.data();
        const size_t n = Text.size();
        size_t pos = 0;
        while (pos < n && text[pos] == u' ')
            ++pos;
        while (pos < n && o < Size) {
            if (IsDigit(text[pos])) {
                while (pos < n && (text[pos] == u'0' || text[pos] == u' '))
                    ++pos;
                size_t end = pos, digits = 0;
                for (; end < n && (IsDigit(text[end]) || text[end] == u' '); ++end)
                    if (text[end] != u' ') ++digits;
                put(char16_t(cNumberMark));
                put(char16_t(digits));
                for (; pos < end && o < Size; ++pos)
                    if (text[pos] != u' ') put(text[pos]);
                pos = end;
            } else {
                for (; pos < n && !IsDigit(text[pos]) && o < Size; ++pos)
                    if (text[pos] != u' ') put(char16_t(Fold(text[pos])));
                put(char16_t(cEnd));
            }
        }
        put(char16_t(cEnd));
        for (size_t i = 0; i < n && o < Size; ++i)
            put(char16_t(Fold(text[i])));
        while (o < Size)
            Out[o++] = 0;
    }

    static std::u16string_view View(const QString& Text) {
        return {reinterpret_cast<const char16_t*>(Text.constData()), size_t(Text.size())};
    }

private:
    // Compare for two texts without blanks: each run's key units compared in place, a
    // number's by its count of digits (leading zeros left out), then its digits.
    static int CompareSolid(std::u16string_view A, std::u16string_view B) {
        const size_t na = A.size(), nb = B.size();
        size_t i = 0, j = 0;
        while (i < na && j < nb) {
            const bool da = IsDigit(A[i]), db = IsDigit(B[j]);
            if (da != db) {
                // A number's mark against a letter that is no digit.
                const int32_t x = da ? cNumberMark : Fold(A[i]);
                const int32_t y = db ? cNumberMark : Fold(B[j]);
                return x < y ? -1 : 1;
            }
            if (da) {
                while (i < na && A[i] == u'0')
                    ++i;
                while (j < nb && B[j] == u'0')
                    ++j;
                size_t ea = i, eb = j;
                while (ea < na && IsDigit(A[ea]))
                    ++ea;
                while (eb < nb && IsDigit(B[eb]))
                    ++eb;
                if (ea - i != eb - j) return ea - i < eb - j ? -1 : 1;
                for (; i < ea; ++i, ++j)
                    if (A[i] != B[j]) return A[i] < B[j] ? -1 : 1;
                continue;
            }
            // Two text runs: where one ends first, its end mark (0) is the smaller unit.
            for (;;) {
                const bool endA = i >= na || IsDigit(A[i]);
                const bool endB = j >= nb || IsDigit(B[j]);
                if (endA || endB) {
                    if (endA != endB) return endA ? -1 : 1;
                    break;
                }
                const int32_t x = Fold(A[i++]), y = Fold(B[j++]);
                if (x != y) return x < y ? -1 : 1;
            }
        }
        // The one whose runs end first has the key's end mark where the other has a unit
        // that is not 0; both ended, the texts themselves tell, folded.
        if (i < na || j < nb) return i < na ? 1 : -1;
        const size_t n = std::min(na, nb);
        for (size_t k = 0; k < n; ++k) {
            const int32_t x = Fold(A[k]), y = Fold(B[k]);
            if (x != y) return x < y ? -1 : 1;
        }
        return na < nb ? -1 : na > nb ? 1 : 0;
    }

    static constexpr int32_t cNumberMark = u'0';
    static constexpr int32_t cEnd = 0;
    enum TState : uint8_t { eRunStart, eText, eDigitCount, eDigits, eTail };
    static bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
    static int32_t Fold(char16_t C) { return C >= u'A' && C <= u'Z' ? C + 32 : C; }

    const char16_t* FText;
    size_t FSize;
    size_t FPos = 0;
    size_t FDigitsEnd = 0;
    size_t FDigits = 0;
    size_t FTail = 0;
    TState FState = eRunStart;
};

} // namespace atlasdesk
