// The property editor of pictures at design time: the picture of a component's property
// (a QImage or QPixmap Qt property) is loaded into the image editor form before the form
// is shown, and the form's picture is written back into the property when the user keeps
// it. The form shows the picture and offers Load... (a file through the runtime's open
// dialog), Clear, OK and Cancel; a file that is no picture is refused with its name and
// the picture stays as it was.
#pragma once

#include <QImage>
#include <QPointer>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QPushButton;

class TImageEditorForm : public TServerDialog {
public:
    explicit TImageEditorForm(QWidget* Owner = nullptr);
    const QImage& Graphic() const { return FGraphic; }
    void SetGraphic(const QImage& Value);
    // False, with an error shown, when the file holds no picture.
    bool LoadFromFile(const QString& FileName);

    QLabel* Image = nullptr;
    QPushButton* Button_Load = nullptr;
    QPushButton* Button_Clear = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;

private:
    void Button_LoadClick();
    void ShowGraphic();
    QImage FGraphic;
};

class TGraphicEdit {
public:
    TGraphicEdit(QObject* AComponent, QString APropertyName);
    // Runs the form modally; true when the picture was written back. A property that is no
    // picture raises Exception naming it.
    bool Edit();

private:
    QPointer<QObject> FComponent;
    QString FPropertyName;
};
