// XPImages_imp: the compressed bitmap and the themed image list as classes scripts name.
// A form file sizes an image list and then holds its images as the binary property
// "CompressedBitmap", which the list reads back exactly.
#include <utility>

#include "rtl/controls/base/PictureFormatUnits.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

constexpr int32_t cMaxImageSide = 4096;

void SetListSize(TXPImageList* List, int32_t Width, int32_t Height) {
    if (Width < 1 || Height < 1 || Width > cMaxImageSide || Height > cMaxImageSide)
        throw EScriptError(QStringLiteral("Invalid image list size %1 x %2").arg(Width).arg(Height));
    List->SetSize(Width, Height);
}

void BindImageList() {
    BindControlProperty<TXPImageList, int32_t>(
        &TXPImageList_Class, "Width", "Integer", +[](TXPImageList* l) { return l->Width(); },
        +[](TXPImageList* l, int32_t v) { SetListSize(l, v, l->Height()); });
    BindControlProperty<TXPImageList, int32_t>(
        &TXPImageList_Class, "Height", "Integer", +[](TXPImageList* l) { return l->Height(); },
        +[](TXPImageList* l, int32_t v) { SetListSize(l, l->Width(), v); });
    BindControlProperty<TXPImageList, int32_t>(
        &TXPImageList_Class, "Count", "Integer", +[](TXPImageList* l) { return l->Count(); }, nullptr);
    BindControlMethod(
        &TXPImageList_Class, "Clear", +[](TXPImageList* l) { l->Clear(); });
    // The stored images as the form file's bytes, one character per byte.
    BindControlProperty<TXPImageList, QString>(
        &TXPImageList_Class, "CompressedBitmap", "TCompressedImageListData",
        +[](TXPImageList* l) { return QString::fromLatin1(l->WriteData()); },
        +[](TXPImageList* l, QString v) {
            for (QChar c : v)
                if (c.unicode() > 255)
                    throw EScriptError(QStringLiteral("The image list data hold a character above 255"));
            l->ReadData(v.toLatin1());
        });
}

} // namespace

void Register_XPImages_imp() {
    const TBindingUnitStart unit("XPImages_imp");
    if (!unit) return;
    RegisterScriptClasses({&TCompressedBitmap_Class, &TXPImageList_Class});
    BindImageList();
    // A script's picture files load through the image units' classes, as in every module
    // that holds them.
    RegisterXPImagesFormats();
    RegisterAlphaImageFormats();
}

} // namespace script_bindings
