// Picture files from outside through the picture formats the driver module registers (the
// compressed bitmap, the alpha bitmap) and the plain bitmap: any bytes load into a picture or
// are refused with EInvalidGraphic. The first byte picks the extension.
#include "rtl/controls/base/PictureFormatUnits.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PictureFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered =
        (RegisterXPImagesFormats(), RegisterAlphaImageFormats(), true);
    (void)registered;
    if (Size == 0) return 0;
    static const char* const extensions[] = {"bmp", "img", "bmpx"};
    const QString name = QStringLiteral("picture.") + QLatin1String(extensions[Data[0] % 3]);
    const QString path = fuzz::WriteScratchFile(name, fuzz::Bytes(Data + 1, Size - 1));
    try {
        const std::unique_ptr<TGraphic> picture = LoadPictureFromFile(path);
        if (picture) {
            const QImage image = picture->Image();
            fuzz::Check(image.isNull() || (image.width() > 0 && image.height() > 0));
        }
    } catch (const EInvalidGraphic&) {}
    return 0;
}
