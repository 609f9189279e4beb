#include "rtl/script/DCSystem.h"

#include <algorithm>

#include <QDataStream>
#include <QIODevice>

#include "platform/Exception.h"

int32_t TNotifierList::AddNotifier(const TNotifierCallback& callback) {
    RemoveNotifier(callback);
    FItems.push_back(callback);
    return Count() - 1;
}

void TNotifierList::RemoveNotifier(const TNotifierCallback& callback) {
    auto it = std::find(FItems.begin(), FItems.end(), callback);
    if (it != FItems.end()) FItems.erase(it);
}

void TNotifierList::RemoveNotifiersOf(const void* object) {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (FItems[i].Object == object) FItems.erase(FItems.begin() + i);
}

void TNotifierList::Notify(const void* sender, void* list, int32_t code) {
    int32_t i = Count() - 1;
    while (i >= 0) {
        // A copy: the callback may remove its own item while it runs.
        const TNotifierCallback item = FItems[i];
        item.Code(item.Object, sender, list, code);
        i = std::min(i - 1, Count() - 1);
    }
}

namespace {

inline char16_t FoldAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

bool MatchesWildcard(const QString& text, const QString& pattern, bool caseSensitive) {
    // One pass with a single back-tracking point: the latest star takes one more character
    // whenever the rest fails. Equivalent to trying every split, without the exponential
    // cost of patterns such as "*a*a*a*b".
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* p = reinterpret_cast<const char16_t*>(pattern.constData());
    const qsizetype tn = text.size(), pn = pattern.size();
    auto same = [caseSensitive](char16_t a, char16_t b) {
        return caseSensitive ? a == b : FoldAsciiLetter(a) == FoldAsciiLetter(b);
    };
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn && p[pi] == u'*') {
            while (pi < pn && p[pi] == u'*')
                ++pi;
            if (pi == pn) return true;
            starP = pi;
            starT = ti;
        } else if (pi < pn && (p[pi] == u'?' || same(p[pi], t[ti]))) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < pn && p[pi] == u'*')
        ++pi;
    return pi == pn;
}

QString DeleteChars(const QString& chars, const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c)) result.append(c);
    return result;
}

QString UnquoteString(const QString& text, QChar quote) {
    if (text.size() <= 1) return text;
    QString s = text;
    if (s.startsWith(quote) && s.endsWith(quote)) s = s.mid(1, s.size() - 2);
    const QString doubled(2, quote);
    return s.replace(doubled, QString(quote));
}

QString JoinStrings(const TStringList& list, QChar separator) {
    QString result;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) result.append(separator);
        result.append(list[i]);
    }
    return result;
}

QString& AppendText(QString& text, const QString& addition) {
    return text.append(addition);
}

bool NameInList(const QString& name, std::initializer_list<QString> texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString& t) { return name.compare(t, Qt::CaseInsensitive) == 0; });
}

void FillStringsWithIndices(TStringList& strings, std::initializer_list<QString> texts) {
    strings.BeginUpdate();
    strings.Clear();
    intptr_t i = 0;
    for (const QString& t : texts)
        strings.AddObject(t, TStringList::IntToObject(i++));
    strings.EndUpdate();
}

int32_t MaxOfIntegers(std::initializer_list<int32_t> integers) {
    return integers.size() == 0 ? 0 : *std::max_element(integers.begin(), integers.end());
}

QByteArray ReadShortString(const QByteArray& buffer, int32_t& position) {
    if (position < 0 || position >= buffer.size())
        throw EStreamError(QStringLiteral("Short string at %1 lies outside the buffer").arg(position));
    const int32_t length = static_cast<uint8_t>(buffer[position]);
    if (position + 1 + length > buffer.size())
        throw EStreamError(QStringLiteral("Short string at %1 runs past the buffer's end").arg(position));
    QByteArray result = buffer.mid(position + 1, length);
    position += 1 + length;
    return result;
}

void WriteLongint(QByteArray& stream, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        stream.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

namespace {

TFindGlobalComponent& GlobalFinder() {
    static TFindGlobalComponent finder;
    return finder;
}

} // namespace

bool InstallFindGlobalComponent(TFindGlobalComponent lookup) {
    if (GlobalFinder()) return false;
    GlobalFinder() = std::move(lookup);
    return true;
}

void RemoveFindGlobalComponent() {
    GlobalFinder() = nullptr;
}

void* FindGlobalComponent(const QString& name) {
    return GlobalFinder() ? GlobalFinder()(name) : nullptr;
}

namespace {

QDataStream& operator<<(QDataStream& s, const TScriptErrorInfo& i) {
    const TAutomationExcepInfo& e = i.ExcepInfo;
    return s << i.FilerID << i.FileName << i.CharPos << i.LinePos << e.wCode << e.wReserved << e.bstrSource
             << e.bstrDescription << e.bstrHelpFile << e.dwHelpContext << e.scode;
}

QDataStream& operator>>(QDataStream& s, TScriptErrorInfo& i) {
    TAutomationExcepInfo& e = i.ExcepInfo;
    return s >> i.FilerID >> i.FileName >> i.CharPos >> i.LinePos >> e.wCode >> e.wReserved >> e.bstrSource >>
           e.bstrDescription >> e.bstrHelpFile >> e.dwHelpContext >> e.scode;
}

} // namespace

QByteArray TDCScriptErrorInfoWrapper::SaveToBuffer() const {
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << Info;
    }
    QByteArray result;
    WriteLongint(result, static_cast<int32_t>(body.size()));
    return result + body;
}

void TDCScriptErrorInfoWrapper::LoadFromBuffer(const QByteArray& buffer) {
    if (buffer.size() < 4) throw EStreamError(QStringLiteral("Script error buffer holds no byte count"));
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= uint32_t(uint8_t(buffer[i])) << (8 * i);
    if (count == 0) return;
    if (count > uint32_t(buffer.size() - 4))
        throw EStreamError(QStringLiteral("Script error buffer announces %1 bytes but holds %2")
                               .arg(count)
                               .arg(buffer.size() - 4));
    const QByteArray body = buffer.mid(4, count);
    QDataStream s(body);
    s.setVersion(QDataStream::Qt_6_4);
    TScriptErrorInfo read;
    s >> read;
    if (s.status() != QDataStream::Ok)
        throw EStreamError(QStringLiteral("Script error buffer does not read back"));
    Info = read;
}
