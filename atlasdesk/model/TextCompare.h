// Small comparisons the model's units share.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <QString>

namespace atlasdesk {

// Names and keys of the design compare without regard to case.
inline bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

inline int CompareIntegers(int64_t A, int64_t B) {
    return A < B ? -1 : A > B ? 1 : 0;
}

// The distance of two coordinates, without overflow.
inline int64_t AbsDiff(int32_t A, int32_t B) {
    return std::llabs(int64_t(A) - int64_t(B));
}

} // namespace atlasdesk
