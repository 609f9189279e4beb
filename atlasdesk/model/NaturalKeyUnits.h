// Natural order of two texts compared unit by unit off the texts themselves: the units of
// NaturalSortKey(Text, false, Key) made one at a time, so that a comparison stops where the
// two first differ without making either key. Cheaper than making the keys where each text
// is compared a few times (the node lists of a sub-net); where a text is compared many
// times, its key made once is cheaper.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

    // Whether the two texts' keys (both have one) are equal up to the folded texts that end
    // them: their runs are the same ("U1" and "u01").
    static bool SameRuns(std::u16string_view A, std::u16string_view B) {
        TNaturalKeyUnits a(A), b(B);
        for (;;) {
            const int32_t x = a.Next();
            const int32_t y = b.Next();
            if (x != y) return false;
            const bool tailA = a.FState == eTail, tailB = b.FState == eTail;
            if (tailA != tailB) return false;
            if (tailA) return true;
        }
    }

    // The first 8 * Words units of the text's key, one byte each, packed big-endian and padded
    // with 0: two such heads compare as words in the order of the units, so where they differ
    // they order the texts as their keys do. False for a text with a blank or a NUL, or whose
    // head has a unit beyond a byte (most names have none of these).
    template <size_t Words> static bool PackedHead(std::u16string_view Text, uint64_t (&Out)[Words]) {
        constexpr size_t cSize = 8 * Words;
        uint8_t bytes[cSize] = {};
        size_t o = 0;
        // The units of the head or'ed together: one beyond a byte shows.
        uint32_t units = 0;
        const auto put = [&](uint32_t Unit) {
            if (o < cSize) {
                units |= Unit;
                bytes[o++] = uint8_t(Unit);
            }
        };
        bool inText = false;
        const char16_t* text = Text.data();
        const size_t n = Text.size();
        for (size_t pos = 0; pos < n;) {
            const char16_t c = text[pos];
            if (c == 0 || c == u' ') return false;
            if (o >= cSize) {
                // The head is full: the rest is only looked at for a blank or a NUL.
                ++pos;
                continue;
            }
            if (!IsDigit(c)) {
                inText = true;
                put(uint32_t(Fold(c)));
                ++pos;
                continue;
            }
            if (inText) put(cEnd);
            inText = false;
            // Leading zeros count for nothing; the digits' count goes before them.
            while (pos < n && text[pos] == u'0')
                ++pos;
            size_t end = pos;
            while (end < n && IsDigit(text[end]))
                ++end;
            put(uint32_t(cNumberMark));
            // A count beyond a byte does not fit, wherever it falls.
            if (end - pos > 0xFF) return false;
            put(uint32_t(end - pos));
            for (; pos < end && o < cSize; ++pos)
                bytes[o++] = uint8_t(text[pos]);
            pos = end;
        }
        if (inText) put(cEnd);
        put(cEnd);
        for (size_t i = 0; i < n && o < cSize; ++i)
            put(uint32_t(Fold(text[i])));
        if (units > 0xFF) return false;
        for (size_t w = 0; w < Words; ++w) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + 8 * w, sizeof word);
            if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
            Out[w] = word;
        }
        return true;
    }
    // The sign of the comparison of two packed heads.
    template <size_t Words> static int ComparePacked(const uint64_t (&A)[Words], const uint64_t (&B)[Words]) {
        for (size_t w = 0; w < Words; ++w)
            if (A[w] != B[w]) return A[w] < B[w] ? -1 : 1;
        return 0;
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
