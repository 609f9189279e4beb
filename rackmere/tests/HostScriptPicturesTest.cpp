// Pictures that script forms and scripts keep: an image list whose images the form file
// holds compressed, drawn on a button of the form and read and replaced by the unit; picture
// files of the image units' kinds that a script's bitmap loads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtEndian>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/base/XPImages.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

const QRgb cRed = qRgb(220, 0, 0);
const QRgb cBlue = qRgb(0, 0, 220);

// The form file's text of two 8 x 8 images, red then blue, as the list stores them.
QString TwoImages() {
    TXPImageList list(nullptr, 8, 8);
    for (QRgb colour : {cRed, cBlue}) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        list.Add(image);
    }
    return QString::fromLatin1(list.WriteData().toHex().toUpper());
}

QString ImageListForm() {
    return QStringLiteral(R"(object PicForm: TPicForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Pictures'
  object Images1: TXPImageList
    Left = 200
    Top = 100
    Width = 8
    Height = 8
    CompressedBitmap = {
      %1}
  end
  object Images2: TXPImageList
    Width = 8
    Height = 8
  end
  object B: TXPButtonEx
    Left = 8
    Top = 8
    Width = 60
    Height = 40
    Images = Images1
    BitmapIndex = 1
  end
end
)")
        .arg(TwoImages());
}

const char* const cImageListUnit = R"(procedure Main;
var R;
begin
  PicForm.Show;
  R := 'read ' + IntToStr(PicForm.Images1.Count) + ' ' + IntToStr(PicForm.Images1.Width) + 'x' +
       IntToStr(PicForm.Images1.Height) + ' empty ' + IntToStr(PicForm.Images2.Count);
  PicForm.Images2.CompressedBitmap := PicForm.Images1.CompressedBitmap;
  R := R + ' copied ' + IntToStr(PicForm.Images2.Count);
  try
    PicForm.Images2.CompressedBitmap := 'not compressed';
  except
    R := R + ' refused ' + IntToStr(PicForm.Images2.Count);
  end;
  PicForm.Images2.Width := 4;
  R := R + ' resized ' + IntToStr(PicForm.Images2.Count) + ' ' + IntToStr(PicForm.Images2.Width);
  try
    PicForm.Images2.CompressedBitmap := PicForm.Images1.CompressedBitmap;
  except
    R := R + ' other size ' + IntToStr(PicForm.Images2.Count);
  end;
  ShowInfo(R, 'pictures');
end;
)";


} // namespace

// The images come back from the form file as they were stored (past the list's design
// position): the button shows the second one; a copy through the script holds both, and data that are no image list, or images of
// another size, are refused and leave the list as it was.
TEST(HostScriptPictures, AFormFileKeepsAnImageListsImagesForItsButton) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"image list"_qs, u"Pic"_qs, ImageListForm(), QString::fromUtf8(cImageListUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "read 2 8x8 empty 0 copied 2 refused 2 resized 0 4 other size 0");
    QWidget* form = VisibleWindow(u"Pictures"_qs);
    ASSERT_TRUE(form);
    auto* button = form->findChild<QWidget*>(u"B"_qs);
    ASSERT_TRUE(button);
    const QImage face = SaveScreenshot(*form, u"script-form-image-list"_qs).copy(button->geometry());
    int blue = 0, red = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QRgb pixel = face.pixel(x, y);
            blue += pixel == cBlue;
            red += pixel == cRed;
        }
    EXPECT_GE(blue, 32) << "the button draws the list's second image";
    EXPECT_EQ(red, 0);
}

namespace {

QByteArray Le32(uint32_t AValue) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(AValue, bytes.data());
    return bytes;
}

// An alpha image of 2 x 1 pixels as stored: an opaque (200, 100, 50), then a clear one.
QByteArray AlphaImageFile() {
    QByteArray header = Le32(40) + Le32(2) + Le32(1);
    header += QByteArray("\x01\x00\x20\x00", 4) + Le32(0) + Le32(2 * 4 * 1) + QByteArray(16, '\0');
    const QByteArray pixels("\x32\x64\xC8\xFF\x00\x00\x00\x00", 8);
    return ZCompress(Le32(uint32_t(header.size() + pixels.size())) + header + pixels);
}

const char* const cFilesUnit = R"(procedure Main;
var B, R, Folder;
begin
  Folder := '%1/';
  B := TBitmap.Create;
  B.LoadFromFile(Folder + 'face.img');
  R := 'img ' + IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ' + IntToStr(B.Canvas.Pixels[0, 0]);
  B.LoadFromFile(Folder + 'packed.bmp');
  R := R + ' bmp ' + IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ' + IntToStr(B.Canvas.Pixels[2, 1]);
  B.LoadFromFile(Folder + 'face.img');
  B.SaveToFile(Folder + 'copy.img');
  B.LoadFromFile(Folder + 'copy.img');
  R := R + ' copy ' + IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ' + IntToStr(B.Canvas.Pixels[0, 0]);
  B.LoadFromFile(Folder + 'packed.bmp');
  try
    B.LoadFromFile(Folder + 'broken.img');
  except
    R := R + ' broken ' + IntToStr(B.Width) + ' ' + ExceptionMessage;
  end;
  ShowInfo(R, 'files');
end;
)";

} // namespace

// A script's bitmap loads an alpha image and a bitmap stored compressed by their extensions,
// as the image units register them, and saves an alpha image that reads back the same; a
// damaged alpha image is refused by name and leaves the bitmap as it was.
TEST(HostScriptPictures, AScriptsBitmapLoadsAlphaImagesAndCompressedBitmaps) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(u"picture files"_qs);
    testing_support::WriteFile(dir + u"/face.img"_qs, AlphaImageFile());
    TCompressedBitmap packed;
    packed.Image = QImage(3, 2, QImage::Format_RGB32);
    packed.Image.fill(qRgb(10, 20, 30));
    testing_support::WriteFile(dir + u"/packed.bmp"_qs, packed.WriteData());
    testing_support::WriteFile(dir + u"/broken.img"_qs, AlphaImageFile().left(20));
    TFormScriptRun run(u"picture files run"_qs, u"Files"_qs,
                       u"object FilesForm: TFilesForm\n  Caption = 'Files'\nend\n"_qs,
                       QString::fromUtf8(cFilesUnit).arg(dir));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    // $003264C8 is (200, 100, 50); $001E140A is (10, 20, 30).
    EXPECT_TRUE(shown[0].startsWith(u"img 2x1 3302600 bmp 3x2 1971210 copy 2x1 3302600 broken 3 "_qs))
        << shown[0].toStdString();
    // The copy is an alpha image as stored, not a bitmap under that name.
    EXPECT_TRUE(testing_support::ReadFile(dir + u"/copy.img"_qs).startsWith("\x78\xDA"));
    EXPECT_TRUE(shown[0].contains(u"Cannot load the bitmap broken.img: "_qs)) << shown[0].toStdString();
}
