// The implementation side of the status-code calling form: run an operation's body,
// turn any exception into a failure status and leave the outputs cleared.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/Exception.h"
#include "platform/Interfaces.h"

template <class T> void SafecallClear(T** out) noexcept {
    *out = nullptr;
}
inline void SafecallClear(QString* out) noexcept {
    out->clear();
}
inline void SafecallClear(QVariant* out) noexcept {
    out->clear();
}
template <class T> void SafecallClear(T* out) noexcept {
    *out = T{};
}

// `outs` are the out-parameters (and the result); a missing one is E_POINTER.
template <class Body, class... Outs>
HRESULT SafecallInvoke(HRESULT failure, Body&& body, Outs*... outs) noexcept {
    if (((outs == nullptr) || ...)) {
        ClearErrorInfo();
        return E_POINTER;
    }
    (SafecallClear(outs), ...);
    try {
        body();
        ClearErrorInfo();
        return S_OK;
    } catch (...) {
        (SafecallClear(outs), ...);
        return HandleSafecallException(failure);
    }
}

// The same barrier for exported functions whose result is not a status: the body's value,
// or `failure` when it raises (the message goes to the safecall hook, as above). A void
// body takes no failure value.
template <class T, class Body> T ExportInvoke(T failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        HandleSafecallException(E_UNEXPECTED);
        return failure;
    }
}
template <class Body> void ExportInvoke(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        HandleSafecallException(E_UNEXPECTED);
    }
}
