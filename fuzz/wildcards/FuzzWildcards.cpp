// Wildcard patterns from outside: the first line is the pattern, the rest the name.
#include "fuzz/FuzzSupport.h"
#include "rtl/util/RT_Wildcards.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const auto [pattern, name] = fuzz::TwoTexts(Data, Size);
    // Long inputs are cut: the matchers may take time quadratic in their size.
    const QString wildCard = pattern.left(200);
    const QString subject = name.left(400);
    const bool folded = CheckAgainstWildCard(wildCard, subject);
    const bool exact = CheckAgainstWildCard_CaseSensitive(wildCard, subject);
    fuzz::Check(!exact || folded); // a match that minds case also matches ignoring it
    (void)CheckAgainstWildCard_Old(wildCard, subject);
    fuzz::Check(CheckAgainstWildCard(QStringLiteral("*"), subject));
    if (!wildCard.contains(u'*') && !wildCard.contains(u'?')) (void)CheckAgainstWildCard(wildCard, wildCard);
    return 0;
}
