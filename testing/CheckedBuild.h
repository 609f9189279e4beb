#pragma once
// Whether this is the checked build (AddressSanitizer): it runs several times slower and keeps
// shadow memory and freed blocks of its own beside the program's, so cases that bound time or
// memory widen their bounds there.

#if defined(__SANITIZE_ADDRESS__)
#define RACKMERE_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RACKMERE_CHECKED_BUILD 1
#endif
#endif

namespace testing_support {
#if defined(RACKMERE_CHECKED_BUILD)
inline constexpr bool cCheckedBuild = true;
#else
inline constexpr bool cCheckedBuild = false;
#endif
} // namespace testing_support
