// Answers the modal runs of forms with what Act does and returns, for the test's scope.
#pragma once

#include <functional>
#include <utility>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace testing_support {

struct TModalHook {
    explicit TModalHook(std::function<int32_t(TFormWithHelp&)> Act)
        : Previous(SetModalFormHook(std::move(Act))) {}
    ~TModalHook() { SetModalFormHook(Previous); }
    TModalHook(const TModalHook&) = delete;
    TModalHook& operator=(const TModalHook&) = delete;
    TModalFormHook Previous;
};

} // namespace testing_support
