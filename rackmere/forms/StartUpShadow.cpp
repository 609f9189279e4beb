/*
 * Surrounds a rectangle with four borderless picture windows, held in one array until they are
 * released. ShowShadows gives each form its file names and calls Prepare, which loads the
 * pictures, multiplies the colours by their alpha and sizes the window, before the form is moved
 * and shown. The paint handler then only copies the finished image, and draws nothing until
 * Prepare has run.
 */
#include "rackmere/forms/StartUpShadow.h"

#include <array>
#include <memory>

#include <QFile>
#include <QPainter>

#include "platform/Exception.h"
#include "platform/SettingsRoot.h"

namespace rackmere {

namespace {

std::array<std::unique_ptr<TStartUpShadowForm>, 4> gShadows;

// The conversion matters as much as the load: PremultiplyImage walks the rows as 32-bit words, so
// a 24-bit bitmap must be widened first. A picture that cannot be read throws.
QImage LoadPicture(const QString& AFileName) {
    QImage image;
    if (!image.load(AFileName))
        throw Exception(QStringLiteral("Cannot load the picture \"%1\".").arg(AFileName));
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TTransparentWindow::TTransparentWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    Image.fill(0);
}

void TTransparentWindow::Prepare() {
    // LoadImages comes first because it replaces Image, whose size the window takes below. It also
    // makes a second Prepare start from fresh pixels; PremultiplyImage run twice on the same
    // pixels would darken them.
    LoadImages();
    PremultiplyImage();
    Prepared = true;
    resize(Image.size());
    update();
}

void TTransparentWindow::PremultiplyImage() {
    if (!GetUseAlpha()) return;
    const uint32_t transparent = GetTransparentColor() & 0xFFFFFF;
    const bool useTransparent = GetUseTransparentColor();
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x) {
            const uint32_t pixel = line[x];
            // The comparison leaves out the alpha byte, so with the key 0xFF00FF a pixel
            // 0xFFFF00FF becomes 0 whatever GetAlpha says.
            if (useTransparent && (pixel & 0xFFFFFF) == transparent) {
                line[x] = 0;
                continue;
            }
            const uint32_t a = GetAlpha(x, y);
            // Division rounds down: red 200 at alpha 128 gives 25600 / 255 = 100. No channel can
            // exceed the alpha, as the premultiplied format requires.
            const uint32_t r = ((pixel >> 16) & 0xFF) * a / 255;
            const uint32_t g = ((pixel >> 8) & 0xFF) * a / 255;
            const uint32_t b = (pixel & 0xFF) * a / 255;
            line[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels now hold premultiplied values.
    Image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

void TTransparentWindow::paintEvent(QPaintEvent*) {
    if (!Prepared) return;
    QPainter painter(this);
    // Source mode writes the picture's alpha into the window instead of blending it with what is
    // already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, Image);
}

void TStartUpShadowForm::LoadImages() {
    AlphaImage = LoadPicture(AlphaFile);
    if (!ImageFile.isEmpty()) {
        Image = LoadPicture(ImageFile);
    } else {
        // Without a picture of its own the shadow is plain black, shaped by the alpha picture
        // alone, which therefore has to be loaded before this.
        Image = QImage(AlphaImage.size(), QImage::Format_ARGB32);
        Image.fill(0xFF000000);
    }
}

uint8_t TStartUpShadowForm::GetAlpha(int32_t AX, int32_t AY) {
    // An Image larger than its alpha picture is fully transparent in the part beyond it.
    if (!AlphaImage.valid(AX, AY)) return 0;
    return static_cast<uint8_t>(AlphaImage.pixel(AX, AY) & 0xFF);
}

void ShowShadows(const QRect& ABounds) {
    // For bounds at (100, 100) sized 400 by 300 the windows go to (83, 67), (73, 100), (500, 100)
    // and (83, 400). The far edges use left plus width, since QRect::right() is one pixel less.
    const QString folder = ProgramFolder() + QStringLiteral("/System/");
    const struct {
        const char* Alpha;
        const char* Image;
        QPoint Position;
    } cShadows[] = {
        {"alpha_top.bmp", nullptr, QPoint(ABounds.left() - 17, ABounds.top() - 33)},
        {"alpha_left.bmp", "main_left.bmp", QPoint(ABounds.left() - 27, ABounds.top())},
        {"alpha_right.bmp", nullptr, QPoint(ABounds.left() + ABounds.width(), ABounds.top())},
        {"alpha_bottom.bmp", nullptr, QPoint(ABounds.left() - 17, ABounds.top() + ABounds.height())},
    };
    // The pictures come with an installation; without them the window has no shadows.
    for (const auto& shadow : cShadows)
        if (!QFile::exists(folder + QLatin1String(shadow.Alpha))) return;
    ReleaseShadows(); // one set at a time: a second about window takes the shadows over
    for (size_t i = 0; i < gShadows.size(); ++i) {
        auto form = std::make_unique<TStartUpShadowForm>();
        form->AlphaFile = folder + QLatin1String(cShadows[i].Alpha);
        if (cShadows[i].Image) form->ImageFile = folder + QLatin1String(cShadows[i].Image);
        form->Prepare();
        form->MoveTo(cShadows[i].Position.x(), cShadows[i].Position.y());
        form->show();
        // Paints now, without waiting for the event loop to run.
        form->repaint();
        gShadows[i] = std::move(form);
    }
}

void ReleaseShadows() {
    for (auto& shadow : gShadows)
        if (shadow) {
            shadow->close();
            shadow.reset();
        }
}

int32_t ShadowCount() {
    int32_t count = 0;
    for (const auto& shadow : gShadows)
        count += shadow ? 1 : 0;
    return count;
}

} // namespace rackmere
