// The about window: a borderless picture built from the splash frame, with the host's
// build number and a Close button, which Escape presses too.
#pragma once

#include <QFrame>
#include <QWidget>

class QLabel;
class QPushButton;

namespace rackmere {

class TSplashFrame : public QFrame {
public:
    explicit TSplashFrame(QWidget* AParent = nullptr);
    void UpdateVersion();

    QFrame* Panel_Holder;
    QLabel* MainImage;
    QLabel* Label_BuildNumber;
    QLabel* Label_ServicePack;
    QLabel* Label_Viewer;
    QLabel* Label_Trademark;
};

class TAboutForm : public QWidget {
public:
    explicit TAboutForm(QWidget* AOwner = nullptr);

    void FormCreate();
    void Button_CloseClick();

    TSplashFrame* SplashFrame1;
    QPushButton* Button_Close;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
};

// "Version" in any case becomes "Build": the host's version text as the splash shows it.
QString BuildNumberText(const QString& AVersion);

} // namespace rackmere
