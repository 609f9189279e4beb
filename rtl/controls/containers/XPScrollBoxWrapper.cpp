/*
 * The constructor notes whether the viewport and contents fill their backgrounds before switching
 * that off, and the destructor writes those values back.
 */
#include "rtl/controls/containers/XPScrollBoxWrapper.h"

#include <QScrollArea>

TScrollBoxWrapper::TScrollBoxWrapper(QScrollArea* ScrollBox)
    : FScrollBox(ScrollBox) {
    if (!ScrollBox) return;
    FViewportFilled = ScrollBox->viewport()->autoFillBackground();
    ScrollBox->viewport()->setAutoFillBackground(false);
    if (QWidget* contents = ScrollBox->widget()) {
        FContentsFilled = contents->autoFillBackground();
        contents->setAutoFillBackground(false);
    }
}

TScrollBoxWrapper::~TScrollBoxWrapper() {
    // The QPointer turns null when the scroll area is destroyed first, and then nothing is left to
    // restore.
    if (!FScrollBox) return;
    FScrollBox->viewport()->setAutoFillBackground(FViewportFilled);
    if (QWidget* contents = FScrollBox->widget()) contents->setAutoFillBackground(FContentsFilled);
}
