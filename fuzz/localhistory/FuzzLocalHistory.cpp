// Names of local-history versions: any file name is taken apart or refused, and a version
// name made from a document name, a number and a usable label (the input's first line and
// the rest) reads back as that document, number and label.
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const auto [document, label] = fuzz::TwoTexts(Data, Size);
    const TVersionFileName any = ParseVersionName(document + label);
    if (any.Valid) fuzz::Check(any.Number >= 0);
    // A document name is a file name; labels with "/", "\", ")." or ".~(" are refused when given.
    if (document.isEmpty() || document.contains(u'/') || document.contains(QChar(0)) ||
        document.endsWith(QLatin1String(".Zip"), Qt::CaseInsensitive))
        return 0;
    if (label.contains(u'/') || label.contains(u'\\') || label.contains(QChar(0)) ||
        label.contains(QLatin1String(").")) || label.contains(QLatin1String(".~(")))
        return 0;
    const QString suffix = document.mid(document.lastIndexOf(u'.') + 1);
    // The one name two ways: an unlabelled version of a document whose extension is shaped
    // as a label.
    if (label.isEmpty() && document.contains(u'.') && suffix.startsWith(QLatin1String("#(")) &&
        suffix.endsWith(u')'))
        return 0;
    const int32_t number = int32_t(Size % 10000);
    const TVersionFileName read =
        ParseVersionName(VersionFileName(document, number, label) + QStringLiteral(".Zip"));
    fuzz::Check(read.Valid && read.DocumentName == document && read.Label == label && read.Number == number);
    return 0;
}
