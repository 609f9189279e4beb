// Paths that project and workspace files store, expanded against the file that stores them
// (the first line is the file, the rest the stored text): any text expands to a clean path,
// cleaning it again changes nothing, and no absolute path climbs above the root.
#include "atlasdesk/projects/StoredPaths.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/files/Rt_RelativePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const auto [base, text] = fuzz::TwoTexts(Data, Size);
    if (base.contains(QChar(0)) || text.contains(QChar(0))) return 0;
    const QString clean = CleanStoredPath(text);
    fuzz::Check(CleanStoredPath(clean) == clean);
    fuzz::Check(clean != QLatin1String("/..") && !clean.startsWith(QLatin1String("/../")));
    const QString folder = fuzz::ScratchFolder() + u'/';
    const QString expanded = ExpandStoredPath(folder + base.section(u'/', -1), text);
    if (expanded.startsWith(u'/') && !text.startsWith(QLatin1String("\\\\")))
        fuzz::Check(!expanded.startsWith(QLatin1String("/../")) && expanded != QLatin1String("/.."));
    (void)ExpandRelativePathText(base, text);
    (void)MakeStoredPath(folder + QStringLiteral("Fuzz.PrjPcb"), expanded);
    return 0;
}
