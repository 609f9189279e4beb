#include "platform/Interfaces.h"

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/ThreadText.h"

#include <atomic>
#include <cctype>
#include <utility>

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

ESafecallException::ESafecallException(HRESULT status, QString errorText)
    // The implementation's own message (the file and the reason) is what a user is shown;
    // the bare status only when it left none.
    : Exception(
          errorText.isEmpty()
              ? QStringLiteral("Interface operation failed with status 0x%1")
                    .arg(QString::number(static_cast<uint32_t>(status), 16).toUpper().rightJustified(8, u'0'))
              : errorText)
    , FStatus(status)
    , FErrorText(std::move(errorText)) {}

namespace {
std::atomic<TSafecallExceptionHook> safecallHook{nullptr};

// At a thread's end, once its record is gone, the calls that would read or write it keep
// no text.
struct TErrorInfoTag;
QString* OwnErrorInfo() noexcept {
    return TThreadText<TErrorInfoTag>::Get();
}
// Every module has its own copy of this layer; the loader points a module's copy at the
// loader's record (PlatformShareErrorInfo), so caller and callee read and write one record.
std::atomic<TErrorInfoSource> errorInfo{&OwnErrorInfo};
} // namespace

RACKMERE_EXPORT void PlatformShareErrorInfo(TErrorInfoSource source) {
    if (source) errorInfo.store(source);
}

TErrorInfoSource ErrorInfoSource() noexcept {
    return errorInfo.load();
}

void SetErrorInfo(const QString& text) noexcept {
    if (QString* record = errorInfo.load()()) *record = text;
}

void ClearErrorInfo() noexcept {
    QString* record = errorInfo.load()();
    if (record && !record->isNull()) *record = QString();
}

QString TakeErrorInfo() noexcept {
    QString* record = errorInfo.load()();
    return record ? std::exchange(*record, QString()) : QString();
}

TSafecallExceptionHook SetSafecallExceptionHook(TSafecallExceptionHook hook) noexcept {
    return safecallHook.exchange(hook);
}

HRESULT HandleSafecallException(HRESULT failure) noexcept {
    QString message;
    try {
        throw;
    } catch (const ESafecallException& e) {
        // A failure passed on from a further call keeps that call's own text.
        message = e.ErrorText().isEmpty() ? e.Message() : e.ErrorText();
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    SetErrorInfo(message);
    if (const TSafecallExceptionHook hook = safecallHook.load()) hook(message);
    return failure;
}
