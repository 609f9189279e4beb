// Answers every dialog of the runtime's dialog routines with one modal result while it
// lives, and remembers what it was asked; the hook before it comes back afterwards.
#pragma once

#include <vector>

#include "rtl/binding/Rt_Dialogs.h"

namespace testing_support {

class DialogAnswers {
public:
    explicit DialogAnswers(int32_t Answer) {
        FPrevious = SetDialogHook([this, Answer](TDialogRequest& request) {
            Asked.push_back(request);
            return Answer;
        });
    }
    ~DialogAnswers() { SetDialogHook(FPrevious); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    std::vector<TDialogRequest> Asked;

private:
    TDialogHook FPrevious;
};

} // namespace testing_support
