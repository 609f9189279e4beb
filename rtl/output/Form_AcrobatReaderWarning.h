// Tells the user once that the installed PDF reader is too old for some documentation
// features; its check box switches the warning off for good.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TAcrobatReaderWarning : public QDialog {
public:
    explicit TAcrobatReaderWarning(QWidget* Parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image1;
    QPushButton* Button_OK;
    QCheckBox* CheckBox1;
};

// The one-time warning about an old PDF reader, and its persistent switch. A test hook
// that answers it with mrIgnore ticks "Don't show this again".
void ShowAcrobatReaderWarning();
bool AcrobatVersionPopupEnabled();
void DisableAcrobatVersionPopup();
