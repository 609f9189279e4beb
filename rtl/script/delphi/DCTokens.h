// A tokenizer of DelphiScript text for small readers (expressions, declarations) over the
// shared table-driven parser: significant tokens only, with a look-ahead of one.
#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

class TCustomDCParser;

// Significant DelphiScript tokens of one text, with a look-ahead of one.
class TDelphiTokens {
public:
    explicit TDelphiTokens(const QString& text);
    ~TDelphiTokens();
    enum TKind : int32_t { tEnd, tString, tIdent, tInteger, tReal, tWord, tSymbol, tOther };
    // Reads the next token; the kind (tEnd at the end).
    int32_t Next();
    int32_t Kind() const { return FKind; }
    const QString& Text() const { return FText; }
    // A reserved word, compared without regard to case.
    bool IsWord(const char* word) const;
    bool IsSym(char c) const;
    // The kind and text of the token after the current one, without moving.
    int32_t PeekKind();
    QString PeekText();

private:
    void Read(int32_t& kind, QString& text);
    QByteArray FSource;
    std::unique_ptr<TCustomDCParser> FParser;
    int32_t FKind = -1;
    QString FText;
    bool FHavePeek = false;
    int32_t FPeekKind = -1;
    QString FPeekText;
};
