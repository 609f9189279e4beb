#include "rtl/script/delphi/DCTokens.h"

#include "rtl/script/DCParser.h"

TDelphiTokens::TDelphiTokens(const QString& text)
    : FSource(text.toUtf8())
    , FParser(std::make_unique<TCustomDCParser>()) {
    FParser->InitDelphiTables();
    FParser->SetSource(FSource.constData(), FSource.constData() + FSource.size());
}

TDelphiTokens::~TDelphiTokens() = default;

void TDelphiTokens::Read(int32_t& kind, QString& text) {
    const int32_t token = FParser->NextSignificantToken();
    switch (token) {
    case tkEof:
        kind = tEnd;
        break;
    case tkString:
        kind = tString;
        break;
    case tkIdentifier:
        kind = tIdent;
        break;
    case tkInteger:
        kind = tInteger;
        break;
    case tkReal:
        kind = tReal;
        break;
    case tkResWord:
        kind = tWord;
        break;
    case tkSymbol:
        kind = tSymbol;
        break;
    default:
        kind = tOther;
    }
    text = kind == tEnd ? QString() : QString::fromUtf8(FParser->TokenBytes());
}

int32_t TDelphiTokens::Next() {
    if (FHavePeek) {
        FHavePeek = false;
        FKind = FPeekKind;
        FText = FPeekText;
    } else {
        Read(FKind, FText);
    }
    return FKind;
}

int32_t TDelphiTokens::PeekKind() {
    if (!FHavePeek) {
        Read(FPeekKind, FPeekText);
        FHavePeek = true;
    }
    return FPeekKind;
}

QString TDelphiTokens::PeekText() {
    PeekKind();
    return FPeekText;
}

bool TDelphiTokens::IsWord(const char* word) const {
    return FKind == tWord && FText.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool TDelphiTokens::IsSym(char c) const {
    return FKind == tSymbol && FText.size() == 1 && FText[0] == QLatin1Char(c);
}
