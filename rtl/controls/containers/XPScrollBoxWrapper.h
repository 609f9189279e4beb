// Makes a scroll area show its parent's background under its contents (panels inside it
// then stand on the form's own background); destroying the wrapper gives the scroll area
// back its own background. The wrapper may outlive the scroll area.
#pragma once

#include <QPointer>

class QScrollArea;

class TScrollBoxWrapper {
public:
    explicit TScrollBoxWrapper(QScrollArea* ScrollBox);
    ~TScrollBoxWrapper();
    TScrollBoxWrapper(const TScrollBoxWrapper&) = delete;
    TScrollBoxWrapper& operator=(const TScrollBoxWrapper&) = delete;

    QScrollArea* ScrollBox() const { return FScrollBox; }

private:
    QPointer<QScrollArea> FScrollBox;
    bool FViewportFilled = false;
    bool FContentsFilled = false;
};
