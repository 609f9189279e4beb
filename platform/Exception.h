// Failures inside a module are exceptions derived from Exception; at a module boundary
// they become status codes.
#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

#include "platform/Interfaces.h"

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : FMessage(std::move(message))
        , FUtf8(FMessage.toUtf8()) {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define RACKMERE_DECLARE_EXCEPTION(Name, Base)                                                               \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

// Text that is not a number, a GUID or another value of the kind asked for.
RACKMERE_DECLARE_EXCEPTION(EConvertError, Exception)
// A file that cannot be read or written.
RACKMERE_DECLARE_EXCEPTION(EFileError, Exception)
// An index outside a list.
RACKMERE_DECLARE_EXCEPTION(EListError, Exception)
// A stream that cannot be read or written as asked.
RACKMERE_DECLARE_EXCEPTION(EStreamError, Exception)

// An interface operation answered a failing status; ErrorText is the failure's own message
// as the implementation left it (TakeErrorInfo), empty when it left none.
class ESafecallException : public Exception {
public:
    explicit ESafecallException(HRESULT status, QString errorText = QString());
    HRESULT Status() const noexcept { return FStatus; }
    const QString& ErrorText() const noexcept { return FErrorText; }

private:
    HRESULT FStatus;
    QString FErrorText;
};

// The error information of this thread: the message of the last interface operation that
// failed, left by its implementation's barrier (HandleSafecallException) and taken by the
// caller's check, so it crosses module boundaries with the status. One record serves every
// module of the process (a module's loader shares its own). A call that succeeds clears it,
// so a caller never reads the text of an older failure. At a thread's end, once its record
// is gone, a call keeps no text.
void SetErrorInfo(const QString& text) noexcept;
void ClearErrorInfo() noexcept;
QString TakeErrorInfo() noexcept;
// The record's source, for a loader to hand to the modules it loads.
using TErrorInfoSource = QString* (*)() noexcept;
TErrorInfoSource ErrorInfoSource() noexcept;

// Raises ESafecallException when status is a failure; used by the generated caller wrappers.
inline void SafecallCheck(HRESULT status) {
    if (Failed(status)) throw ESafecallException(status, TakeErrorInfo());
}

// Called from inside a catch block of an interface implementation: reports the current
// exception's message to the hook (if one is set) and answers the failure status.
HRESULT HandleSafecallException(HRESULT failure) noexcept;

// Receives the message of every exception that an interface implementation turns into a
// status, so the host can log what would otherwise be lost. Returns the previous hook.
using TSafecallExceptionHook = void (*)(const QString& message);
TSafecallExceptionHook SetSafecallExceptionHook(TSafecallExceptionHook hook) noexcept;
