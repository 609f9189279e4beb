// Ends what an operation began, also when the operation fails: the devices view's update
// brackets (polling suspended, begin and end notifications, busy flags).
#pragma once

#include <utility>

namespace gatecraft {

template <class F> class TFinally {
public:
    explicit TFinally(F AF)
        : FF(std::move(AF)) {}
    ~TFinally() { FF(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FF;
};

} // namespace gatecraft
