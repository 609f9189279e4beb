// The picture property editor on a label's pixmap: the picture goes into the form and a
// kept one comes back; a file that holds no picture is refused by name; Cancel keeps the
// property; a property that is no picture is refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPixmap>

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/dio/GraphicEdit.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

QImage Filled(QColor AColor, QSize ASize = QSize(24, 16)) {
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColor);
    return image;
}

// Answers the open-file dialog with the file and every message box with OK, keeping
// the messages; runs the image editor form through the given steps.
class TEditorAnswers {
public:
    TEditorAnswers(QString AFile, std::function<int32_t(TImageEditorForm&)> AForm)
        : FPreviousDialog(SetDialogHook([this, AFile](TDialogRequest& ARequest) {
            if (ARequest.Kind == mtCustom && ARequest.Msg.contains(u"*.png"_qs)) {
                ARequest.Msg = AFile;
                return int32_t(mrOk);
            }
            Shown << ARequest.Msg;
            return int32_t(mrOk);
        }))
        , FPreviousForm(SetModalFormHook(
              [AForm](TFormWithHelp& AShown) { return AForm(static_cast<TImageEditorForm&>(AShown)); })) {}
    ~TEditorAnswers() {
        SetDialogHook(FPreviousDialog);
        SetModalFormHook(FPreviousForm);
    }
    QStringList Shown;

private:
    TDialogHook FPreviousDialog;
    TModalFormHook FPreviousForm;
};

TEST(GraphicEdit, ThePictureGoesThroughTheFormAndAKeptOneComesBack) {
    const QString dir = testing_support::MakeTempDir(u"pictures"_qs);
    const QString picture = dir + u"/green.png"_qs;
    ASSERT_TRUE(Filled(Qt::green, QSize(32, 32)).save(picture));
    const QString notAPicture = dir + u"/notes.png"_qs;
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just text");
    }
    QLabel label;
    label.setPixmap(QPixmap::fromImage(Filled(Qt::red)));

    // Load a picture and keep it.
    {
        bool sawRed = false;
        TEditorAnswers answers(picture, [&](TImageEditorForm& AForm) {
            sawRed = AForm.Graphic().pixelColor(0, 0) == QColor(Qt::red);
            AForm.Button_Load->click();
            SaveScreenshot(AForm, u"ImageEditorForm"_qs);
            return int32_t(mrOk);
        });
        EXPECT_TRUE(TGraphicEdit(&label, u"pixmap"_qs).Edit());
        EXPECT_TRUE(sawRed) << "the property's picture is in the form";
        EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
        EXPECT_TRUE(answers.Shown.isEmpty()) << answers.Shown.join(u'\n').toStdString();
    }
    // A file that is no picture is refused with its name; Cancel keeps the property.
    {
        TEditorAnswers answers(notAPicture, [&](TImageEditorForm& AForm) {
            AForm.Button_Load->click();
            EXPECT_EQ(AForm.Graphic().size(), QSize(32, 32)) << "the picture stays";
            AForm.Button_Clear->click();
            EXPECT_TRUE(AForm.Graphic().isNull());
            return int32_t(mrCancel);
        });
        EXPECT_FALSE(TGraphicEdit(&label, u"pixmap"_qs).Edit());
        ASSERT_EQ(answers.Shown.size(), 1);
        EXPECT_TRUE(answers.Shown[0].contains(notAPicture)) << answers.Shown[0].toStdString();
        EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
    }
    EXPECT_THROW(TGraphicEdit(&label, u"text"_qs).Edit(), Exception);
    EXPECT_THROW(TGraphicEdit(&label, u"NoSuchProperty"_qs).Edit(), Exception);
}

} // namespace
