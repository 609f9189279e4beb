// What happens to an error that nobody caught: the host installs a handler that shows
// its error dialog; until then the message goes to the log.
#pragma once

#include <exception>
#include <functional>

#include <QString>

using TApplicationExceptionHandler = std::function<void(const QString& message)>;

// Returns the previous handler.
TApplicationExceptionHandler SetApplicationExceptionHandler(TApplicationExceptionHandler handler);

// The message of an error: Exception's message, what() of other exceptions (UTF-8 or the
// locale's encoding), "Unknown error" for anything else.
QString ExceptionMessage(std::exception_ptr error);

// Hands the error to the installed handler; safe to call from a catch block.
void ApplicationHandleException(std::exception_ptr error) noexcept;
