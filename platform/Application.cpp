/*
 * Turns an exception nobody caught into a message and passes it to one shared callback, or to the
 * log while that callback is empty.
 */
#include "platform/Application.h"

#include <QDebug>

#include "platform/Exception.h"

namespace {
// Being a function-local static, the handler is constructed on first use, so it is ready even for
// a call made during another file's static initialisation.
TApplicationExceptionHandler& CurrentHandler() {
    static TApplicationExceptionHandler handler;
    return handler;
}

} // namespace

QString ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

TApplicationExceptionHandler SetApplicationExceptionHandler(TApplicationExceptionHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

void ApplicationHandleException(std::exception_ptr error) noexcept {
    if (!error) return;
    try {
        const QString message = ExceptionMessage(error);
        if (CurrentHandler())
            CurrentHandler()(message);
        else
            qWarning().noquote() << "Unhandled error:" << message;
    } catch (...) {
        // Reporting an error must never raise another.
    }
}
