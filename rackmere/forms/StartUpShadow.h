// The soft shadows around the about window: borderless windows that never take the focus
// or the mouse, each showing a 32-bit picture with per-pixel alpha.
#pragma once

#include <cstdint>

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

namespace rackmere {

// A window whose content is Image, premultiplied by GetAlpha, with the transparent colour
// fully transparent.
class TTransparentWindow : public QWidget {
public:
    TTransparentWindow();

    void Prepare();
    void MoveTo(int32_t AX, int32_t AY) { move(AX, AY); }
    // Premultiplies Image by the alpha of each pixel; the transparent colour becomes 0.
    void PremultiplyImage();

    bool Prepared = false;
    QImage Image{100, 100, QImage::Format_ARGB32};

protected:
    virtual void LoadImages() = 0;
    virtual uint8_t GetAlpha(int32_t, int32_t) { return 255; }
    virtual uint32_t GetTransparentColor() { return 0xFFFFFF; }
    virtual bool GetUseAlpha() { return true; }
    virtual bool GetUseTransparentColor() { return true; }
    void paintEvent(QPaintEvent* AEvent) override;
};

class TStartUpShadowForm : public TTransparentWindow {
public:
    QString AlphaFile;
    QString ImageFile;
    QImage AlphaImage;

protected:
    void LoadImages() override;
    // The blue byte of the alpha picture's pixel.
    uint8_t GetAlpha(int32_t AX, int32_t AY) override;
    uint32_t GetTransparentColor() override { return 0xFF00FF; }
};

// The four shadows around a window's bounds, from the pictures in the System folder beside
// the program; none when the pictures are not installed.
void ShowShadows(const QRect& ABounds);
void ReleaseShadows();
int32_t ShadowCount();

} // namespace rackmere
