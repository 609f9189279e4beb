// S-expression files: the text format of the editors' stand-ins' sheets and boards.
//
// Grammar: a file is one list and nothing after it but blanks.
//   list   = "(" { blank } { item { blank } } ")"
//   item   = list | string | atom
//   string = '"' { any byte but '"' and '\' | '\' any byte } '"'
//   atom   = one or more bytes that are not blanks, "(", ")" or '"'
//   blank  = space, tab, carriage return, line feed
// Bytes below 32 other than the blanks (and byte 127) are refused outside strings, so a
// binary file fails at its first junk byte. Inside a string "\n", "\t", "\r" stand for
// their control characters and "\" before any other byte stands for that byte.
//
// The scanner reads each byte once and keeps the tree as one array of nodes that point
// back into the bytes (no copies of texts), so a caller can find where each token stands
// and rewrite just that token (TSExprDocument::Begin/End). Lists nest at most MaxDepth
// deep; the scan keeps its own stack, so no input overflows the call stack.
//
// Every fault raises ESExprError with the 1-based line and column of the byte where it was
// found and says what was expected there.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/Exception.h"

class ESExprError : public Exception {
public:
    ESExprError(const QString& AWhat, int64_t ALine, int64_t AColumn);
    int64_t Line() const noexcept { return FLine; }
    int64_t Column() const noexcept { return FColumn; }
    // The fault without its place.
    const QString& What() const noexcept { return FWhat; }

private:
    QString FWhat;
    int64_t FLine, FColumn;
};

enum TSExprKind : uint8_t { eSExprList, eSExprAtom, eSExprString };

// A node of the tree: its bytes [Begin, End) (a list from its "(" to past its ")", a
// string with its quotes), its first child and next sibling (cSExprNone for none).
struct TSExprNode {
    uint32_t Begin = 0;
    uint32_t End = 0;
    uint32_t FirstChild = 0;
    uint32_t Next = 0;
    uint32_t Line = 0;
    TSExprKind Kind = eSExprAtom;
};

inline constexpr uint32_t cSExprNone = UINT32_MAX;
inline constexpr int cSExprDefaultMaxDepth = 256;

class TSExprDocument {
public:
    // Scans Bytes (kept, shared); raises ESExprError. Files of 4 GB or more are refused.
    explicit TSExprDocument(QByteArray ABytes, int AMaxDepth = cSExprDefaultMaxDepth);

    const QByteArray& Bytes() const noexcept { return FBytes; }
    uint32_t Root() const noexcept { return 0; }
    const TSExprNode& Node(uint32_t I) const { return FNodes[I]; }
    size_t NodeCount() const noexcept { return FNodes.size(); }

    // The bytes of a node as written (a string with its quotes). Every accessor takes
    // cSExprNone for "no node" and answers empty (Number: 0, Children: none).
    QByteArrayView Raw(uint32_t I) const {
        if (I >= FNodes.size()) return {};
        const TSExprNode& n = FNodes[I];
        return QByteArrayView(FBytes.constData() + n.Begin, qsizetype(n.End - n.Begin));
    }
    // A list's first item when it is an atom (its keyword), else empty.
    QByteArrayView Head(uint32_t AList) const;
    // The text of an atom or string (a string unescaped); empty for a list.
    QString Text(uint32_t I) const;
    QByteArray Utf8(uint32_t I) const;
    // The number an atom or string holds; raises ESExprError at the node if it holds none
    // (0 for no node).
    double Number(uint32_t I) const;
    // The Index-th item of a list (0 the keyword), or cSExprNone.
    uint32_t Item(uint32_t AList, int AIndex) const;
    // The first child list of AList whose keyword is AHead, or cSExprNone.
    uint32_t Find(uint32_t AList, QByteArrayView AHead) const;
    // The text of Find(AList, AHead)'s first argument, or empty.
    QString FindText(uint32_t AList, QByteArrayView AHead) const;
    // Raises ESExprError at node I.
    [[noreturn]] void Fail(uint32_t I, const QString& AWhat) const;
    // The column of a byte offset (1-based); the line is the node's.
    int64_t ColumnOf(uint32_t AOffset) const;

    // The children of a list, walked with a range-for.
    class TChildren {
    public:
        struct TIt {
            const TSExprDocument* D;
            uint32_t I;
            uint32_t operator*() const { return I; }
            TIt& operator++() {
                I = D->FNodes[I].Next;
                return *this;
            }
            bool operator!=(const TIt& O) const { return I != O.I; }
        };
        TIt begin() const { return {FD, FFirst}; }
        TIt end() const { return {FD, cSExprNone}; }
        const TSExprDocument* FD;
        uint32_t FFirst;
    };
    TChildren Children(uint32_t AList) const {
        return {this, AList < FNodes.size() ? FNodes[AList].FirstChild : cSExprNone};
    }

    // A string token for Text, quoted and escaped as this grammar reads it back.
    static QByteArray Quote(const QString& AText);

private:
    QByteArray FBytes;
    std::vector<TSExprNode> FNodes;
};
