// A fixed-size control showing a 32-bit icon image with per-pixel alpha. The icon is kept
// as the bytes of a one-image icon file, exactly as read, so saving gives them back.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include "platform/Exception.h"

RACKMERE_DECLARE_EXCEPTION(EOutOfResources, Exception)
// Icon data that is not one 32-bit image.
RACKMERE_DECLARE_EXCEPTION(EInvalidIconData, Exception)

// The image of one-image icon data with its colours premultiplied by alpha; raises
// EInvalidIconData when the data is not a 32-bit icon image.
QImage ReadIconImage(const QByteArray& Data);

class TXPIcon : public QWidget {
public:
    explicit TXPIcon(QWidget* Parent = nullptr);

    // Empty data leaves the control as it is; bad data raises and changes nothing.
    void SetData(const QByteArray& Value);
    const QByteArray& Data() const { return FData; }
    const QImage& Image() const { return FImage; }
    bool Designing = false;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FImage;
    QByteArray FData;
};
