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
