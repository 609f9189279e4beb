/*
 * Maps each themed part, and for progress parts its direction, to a resource name and returns the
 * image that SharedAlphaImage holds for it.
 */
#include "rtl/controls/base/XPThemeImages.h"

#include <QImage>

#include "rtl/controls/base/AlphaImage.h"

namespace {

// Hands out a reference into the shared entry, not a copy, so callers must not expect an image of
// their own.
const QImage& Shared(const char* Name) {
    return SharedAlphaImage(QString::fromLatin1(Name)).Image();
}

} // namespace

const QImage& GetPushButtonAlphaImage() {
    return Shared("XPPUSHBUTTON");
}

const QImage& GetCheckBoxAlphaImage() {
    return Shared("XPCHECKBOX");
}

const QImage& GetRadioButtonAlphaImage() {
    return Shared("XPRADIOBUTTON");
}

const QImage& GetProgressChunkImage(bool Vertical) {
    return Shared(Vertical ? "XPPROGRESSCHUNKVERT" : "XPPROGRESSCHUNKHORZ");
}

const QImage& GetProgressBarImage(bool Vertical) {
    return Shared(Vertical ? "XPPROGRESSBARVERT" : "XPPROGRESSBARHORZ");
}
