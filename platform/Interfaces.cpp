#include "platform/Interfaces.h"

#include "platform/Exception.h"

#include <atomic>
#include <cctype>

QString TGUID::ToString() const {
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
        .arg(D1, 8, 16, QLatin1Char('0'))
        .arg(D2, 4, 16, QLatin1Char('0'))
        .arg(D3, 4, 16, QLatin1Char('0'))
        .arg(D4[0], 2, 16, QLatin1Char('0'))
        .arg(D4[1], 2, 16, QLatin1Char('0'))
        .arg(D4[2], 2, 16, QLatin1Char('0'))
        .arg(D4[3], 2, 16, QLatin1Char('0'))
        .arg(D4[4], 2, 16, QLatin1Char('0'))
        .arg(D4[5], 2, 16, QLatin1Char('0'))
        .arg(D4[6], 2, 16, QLatin1Char('0'))
        .arg(D4[7], 2, 16, QLatin1Char('0'))
        .toUpper();
}

TGUID TGUID::FromString(const QString& text) {
    const QByteArray latin = text.trimmed().toLatin1();
    // Shape first, so the constexpr parser's throw of a literal never escapes.
    static const char shape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    bool ok = latin.size() == int(sizeof(shape) - 1);
    for (int i = 0; ok && i < latin.size(); ++i) {
        const char c = latin[i];
        ok = shape[i] == 'x' ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c == shape[i];
    }
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return Parse(latin.constData());
}

ESafecallException::ESafecallException(HRESULT status)
    : Exception(
          QStringLiteral("Interface operation failed with status 0x%1")
              .arg(QString::number(static_cast<uint32_t>(status), 16).toUpper().rightJustified(8, u'0')))
    , FStatus(status) {}

namespace {
std::atomic<TSafecallExceptionHook> safecallHook{nullptr};
} // namespace

TSafecallExceptionHook SetSafecallExceptionHook(TSafecallExceptionHook hook) noexcept {
    return safecallHook.exchange(hook);
}

HRESULT HandleSafecallException(HRESULT failure) noexcept {
    const TSafecallExceptionHook hook = safecallHook.load();
    if (!hook) return failure;
    try {
        throw;
    } catch (const Exception& e) {
        hook(e.Message());
    } catch (const std::exception& e) {
        hook(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        hook(QStringLiteral("Unknown exception"));
    }
    return failure;
}
