#include "rtl/controls/containers/XPWizard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/util/RT_ImageList.h"

namespace {

constexpr int ButtonBarHeight = 41;
constexpr int CaptionBandHeight = 80;
// The buttons' left edges, counted from the wizard's right edge.
constexpr std::array<int, 4> ButtonOffsets{327, 243, 168, 83};

bool IsEnter(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

QImage WizardBitmap(const QString& Name) {
    if (Name == QLatin1String("WIZARD_KEYLINE")) {
        QImage line(214, 2, QImage::Format_RGB32);
        QPainter p(&line);
        QLinearGradient g(0, 0, line.width(), 0);
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(0.5, QColor(0x31, 0x6A, 0xC5));
        g.setColorAt(1, QColor(0x1C, 0x3F, 0x8F));
        p.fillRect(line.rect(), g);
        return line;
    }
    QImage back(64, CaptionBandHeight, QImage::Format_RGB32);
    QPainter p(&back);
    QLinearGradient g(0, 0, 0, back.height());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xE3, 0xEC, 0xF8));
    p.fillRect(back.rect(), g);
    return back;
}

TXPWizard::TXPWizard(QWidget* Parent)
    : QWidget(Parent)
    , FBackCaption(QStringLiteral("< &Back"))
    , FNextCaption(QStringLiteral("&Next >"))
    , FCancelCaption(QStringLiteral("&Cancel"))
    , FFinishCaption(QStringLiteral("&Finish")) {
    resize(width(), 200);
    CreateParts();
    UpdateWizard();
}

TXPWizard::~TXPWizard() {
    FDestroying = true;
    if (FWatchedWindow) FWatchedWindow->removeEventFilter(this);
}

void TXPWizard::CreateParts() {
    FButtonBar = new TXPExtPanel(this);
    FButtonBar->SetKind(epkGradient);
    FButtonBar->BeginColor = cl3DDkShadow;
    FButtonBar->EndColor = clBtnFace;
    FButtonBar->GradientStyle = gsTopShadow;
    const char* names[] = {"Cancel", "Back", "Next", "Finish"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TXPBitBtn(FButtonBar);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setGeometry(0, 8, 75, 25);
        button->OnClick = [this, i] { ButtonClick(TXPWizardButton(i)); };
        FButtons[size_t(i)] = button;
    }
    FButtons[wbFinish]->SetDefault(true);

    FPageArea = new TXPExtPanel(this);
    FPageArea->SetKind(epkSimple);
    FPageArea->Transparent = true;
    FPageArea->SetColor(clWindow);

    FCaptionBand = new TXPExtPanel(this);
    FCaptionBand->SetKind(epkBitmap);
    FCaptionBand->Transparent = true;
    FCaptionBand->SetColor(clWindow);
    FCaptionBand->Bitmap = WizardBitmap(QStringLiteral("WIZARD_TOPBACK"));
    FCaptionBand->Stretch = true;

    FPicturePanel = new TXPExtPanel(FCaptionBand);
    FPicturePanel->SetKind(epkSimple);
    FPicturePanel->Transparent = true;
    FPicture = new QLabel(FPicturePanel);
    FPicture->setAlignment(Qt::AlignCenter);
    FKeyLine = new QLabel(FPicturePanel);
    FKeyLine->setScaledContents(true);
    FKeyLine->setPixmap(QPixmap::fromImage(WizardBitmap(QStringLiteral("WIZARD_KEYLINE"))));

    FTextOffset = new TXPExtPanel(FCaptionBand);
    FTextOffset->SetKind(epkSimple);
    FTextOffset->Transparent = true;

    FTextPanel = new TXPExtPanel(FCaptionBand);
    FTextPanel->SetKind(epkSimple);
    FTextPanel->Transparent = true;
    FTextPanel->SetColor(clWindow);
    auto* text = new QVBoxLayout(FTextPanel);
    text->setContentsMargins(5, 5, 5, 5);
    text->setSpacing(0);
    text->addSpacing(6);
    FCaptionLabel = new QLabel(FTextPanel);
    FCaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(10);
    captionFont.setBold(true);
    FCaptionLabel->setFont(captionFont);
    text->addWidget(FCaptionLabel);
    text->addSpacing(6);
    FInstructionsLabel = new QLabel(FTextPanel);
    FInstructionsLabel->setObjectName(QStringLiteral("InstructionsLabel"));
    QFont instructionsFont(QStringLiteral("Arial"));
    instructionsFont.setPointSize(8);
    FInstructionsLabel->setFont(instructionsFont);
    FInstructionsLabel->setWordWrap(true);
    FInstructionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->addWidget(FInstructionsLabel, 1);
    FPartsCreated = true;
}

QWidget* TXPWizard::CaptionBand() const {
    return FCaptionBand;
}

QString TXPWizard::CaptionText() const {
    return FCaptionLabel->text();
}

QString TXPWizard::InstructionsText() const {
    return FInstructionsLabel->text();
}

void TXPWizard::RealignParts() {
    if (!FPartsCreated || FRealigning) return;
    FRealigning = true;
    const int w = width();
    FButtonBar->setGeometry(0, height() - ButtonBarHeight, w, ButtonBarHeight);
    int top = 0;
    if (FCaptionBand->isVisibleTo(this)) {
        FCaptionBand->setGeometry(0, 0, w, FCaptionBand->height());
        top = FCaptionBand->height();
        const int band = FCaptionBand->height();
        const int pictureLeft = FCaptionImageAlignment == taRightJustify ? w - FCaptionImageWidth : 0;
        FPicturePanel->setGeometry(pictureLeft, 0, FCaptionImageWidth, band);
        const int keyLine = FKeyLine->pixmap().height();
        FKeyLine->setGeometry(0, band - keyLine, FCaptionImageWidth, keyLine);
        FPicture->setGeometry(0, 0, FCaptionImageWidth, band - keyLine);
        const bool offset = FCaptionImageAlignment == taRightJustify;
        FTextOffset->setVisible(offset);
        FTextOffset->setGeometry(0, 0, FCaptionTextOffset, band);
        const int textLeft = offset ? FCaptionTextOffset : FCaptionImageWidth;
        const int textRight = offset ? pictureLeft : w;
        FTextPanel->setGeometry(textLeft, 0, std::max(0, textRight - textLeft), band);
    }
    FPageArea->setGeometry(0, top, w, std::max(0, height() - ButtonBarHeight - top));
    if (FPageControl && FPageControl->parentWidget() == FPageArea)
        FPageControl->setGeometry(FPageArea->rect());
    FRealigning = false;
}

void TXPWizard::PositionButtons() {
    const int w = width();
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->move(w - ButtonOffsets[i], 8);
}

void TXPWizard::SetCaptionOnFirstPage(bool Value) {
    FCaptionOnFirstPage = Value;
    UpdateCaptionVisibility();
}

void TXPWizard::SetCaptionOnLastPage(bool Value) {
    FCaptionOnLastPage = Value;
    UpdateCaptionVisibility();
}

void TXPWizard::SetPageControl(TXPPageControl* Value) {
    FPageControl = Value;
    if (Value) {
        if (Value->TabIndex() < 0 && Value->TabCount() > 0) Value->SetTabIndex(0);
        Value->setParent(FPageArea);
        // The wizard shows no tabs and no frame around its pages.
        Value->Colors().SetFrameColor(Value->Colors().Color());
        Value->SetTabsVisible(false);
        Value->SetBorderSingle(false);
        Value->show();
    }
    UpdateWizard();
    PositionButtons();
}

void TXPWizard::SetCaptionImages(TImageList* Value) {
    FCaptionImages = Value;
    if (Value && Value->Count() > 0 && Value->Height() > 20)
        FCaptionBand->resize(FCaptionBand->width(), Value->Height());
    else
        FCaptionBand->resize(FCaptionBand->width(), CaptionBandHeight);
    UpdateWizard();
}

void TXPWizard::SetCaptionImageAlignment(TAlignment Value) {
    FCaptionImageAlignment = Value;
    RealignParts();
}

void TXPWizard::SetCaptionImageWidth(int Value) {
    FCaptionImageWidth = Value;
    RealignParts();
}

void TXPWizard::SetCaptionTextOffset(int Value) {
    FCaptionTextOffset = Value;
    RealignParts();
}

void TXPWizard::SetBackCaption(const QString& Value) {
    FBackCaption = Value;
    FButtons[wbBack]->setText(Value);
}

void TXPWizard::SetNextCaption(const QString& Value) {
    FNextCaption = Value;
    FButtons[wbNext]->setText(Value);
}

void TXPWizard::SetCancelCaption(const QString& Value) {
    FCancelCaption = Value;
    FButtons[wbCancel]->setText(Value);
}

void TXPWizard::SetFinishCaption(const QString& Value) {
    FFinishCaption = Value;
    FButtons[wbFinish]->setText(Value);
}

void TXPWizard::SetPageCaptions(const QStringList& Value) {
    FPageCaptions.Assign(Value);
    UpdateWizard();
}

void TXPWizard::SetPageInstructions(const QStringList& Value) {
    FPageInstructions.Assign(Value);
    UpdateWizard();
}

int TXPWizard::CurrentPage() const {
    return FPageControl ? FPageControl->TabIndex() : -1;
}

void TXPWizard::SetCurrentPage(int Value) {
    if (!FPageControl) return;
    FPageControl->SetTabIndex(Value);
    UpdateWizard();
}

void TXPWizard::SetButtonEnabled(TXPWizardButton Button, bool Enabled) {
    if (Button < wbCancel || Button > wbFinish) return;
    FButtonEnabled[size_t(Button)] = Enabled;
    UpdateWizard();
}

void TXPWizard::SetFinishAlwaysEnabled(bool Value) {
    FFinishAlwaysEnabled = Value;
    UpdateWizard();
}

void TXPWizard::SetCaptionColor(TColor Value) {
    FCaptionColor = Value;
    FCaptionBand->update();
}

void TXPWizard::GoPage(int Delta) {
    if (!FPageControl) return;
    int oldPage = FPageControl->TabIndex();
    const int count = FPageControl->TabCount();
    if (oldPage < 0 && count > 0) oldPage = 0;
    int newPage = oldPage + Delta;
    if (newPage < 0 || newPage >= count) return;
    if (OnPageChanging) OnPageChanging(oldPage, newPage);
    if (newPage != oldPage) {
        FPageControl->SetTabIndex(newPage);
        UpdateWizard();
        RealignParts();
        if (OnPageChanged) OnPageChanged(oldPage, newPage);
    }
    RealignParts();
    PositionButtons();
    TXPBitBtn* finish = FButtons[wbFinish];
    if (newPage == count - 1 && finish->isEnabled() && finish->isVisible()) finish->setFocus();
}

void TXPWizard::UpdateWizard() {
    if (FDestroying || !FPartsCreated) return;
    FButtons[wbCancel]->setEnabled(FButtonEnabled[wbCancel]);
    if (FPageControl) {
        if (FPageControl->TabIndex() < 0 && FPageControl->TabCount() > 0) FPageControl->SetTabIndex(0);
        const int p = FPageControl->TabIndex();
        const int n = FPageControl->TabCount();
        FButtons[wbBack]->setEnabled(FButtonEnabled[wbBack] && p > 0);
        FButtons[wbNext]->setEnabled(FButtonEnabled[wbNext] && p < n - 1);
        bool finishEnabled = false;
        if (OnFinishedEnabled) OnFinishedEnabled(finishEnabled);
        FButtons[wbFinish]->setEnabled(FButtonEnabled[wbFinish] ? p == n - 1 || finishEnabled
                                                                : finishEnabled);
        if (p >= 0 && p < FPageCaptions.Count()) FCaptionLabel->setText(FPageCaptions[p]);
        if (p >= 0 && p < FPageInstructions.Count()) FInstructionsLabel->setText(FPageInstructions[p]);
        UpdateCaptionPicture(p);
    } else {
        FCaptionLabel->setText(QStringLiteral("Page Caption"));
        FInstructionsLabel->setText(QStringLiteral("Page Instructions"));
        for (TXPWizardButton b : {wbBack, wbNext, wbFinish})
            FButtons[size_t(b)]->setEnabled(false);
        UpdateCaptionPicture(0);
    }
    UpdateCaptionVisibility();
    FCaptionBand->SetColor(clWindow);
    FTextPanel->SetColor(clWindow);
    FButtons[wbCancel]->setText(FCancelCaption);
    FButtons[wbBack]->setText(FBackCaption);
    FButtons[wbNext]->setText(FNextCaption);
    FButtons[wbFinish]->setText(FFinishCaption);
    if (FFinishAlwaysEnabled) FButtons[wbFinish]->setEnabled(true);
    RealignParts();
}

void TXPWizard::UpdateCaptionPicture(int Page) {
    if (!FCaptionImages) return;
    // Without a band on the first page, the pictures start with the second.
    const int index = std::max(0, FCaptionOnFirstPage ? Page : Page - 1);
    const int count = FCaptionImages->Count();
    if (index < count)
        FCaptionPicture = FCaptionImages->Image(index);
    else if (count > 0)
        FCaptionPicture = FCaptionImages->Image(count - 1);
    FPicture->setPixmap(QPixmap::fromImage(FCaptionPicture));
    FCaptionBand->update();
}

void TXPWizard::UpdateCaptionVisibility() {
    bool visible = true;
    if (FPageControl) {
        const int p = FPageControl->TabIndex();
        const int n = FPageControl->TabCount();
        visible =
            (p == 0 && FCaptionOnFirstPage) || (p == n - 1 && FCaptionOnLastPage) || (p > 0 && p < n - 1);
    }
    FCaptionBand->setVisible(visible);
    RealignParts();
}

void TXPWizard::ButtonClick(TXPWizardButton Which) {
    switch (Which) {
    case wbCancel:
        if (OnCancelClick) OnCancelClick();
        break;
    case wbBack:
        if (OnBackClick) OnBackClick();
        GoPage(-1);
        break;
    case wbNext:
        if (OnNextClick) OnNextClick();
        GoPage(+1);
        break;
    case wbFinish:
        if (OnFinshClick) OnFinshClick();
        break;
    }
}

bool TXPWizard::DialogKey(int Key, Qt::KeyboardModifiers Modifiers) {
    if (Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    if (IsEnter(Key)) {
        for (TXPWizardButton b : {wbNext, wbBack, wbFinish}) {
            TXPBitBtn* button = FButtons[size_t(b)];
            if (button->isEnabled() && button->hasFocus()) {
                button->click();
                break;
            }
        }
        return true;
    }
    if (Key == Qt::Key_Escape) {
        if (FButtons[wbCancel]->isEnabled()) FButtons[wbCancel]->click();
        return true;
    }
    return false;
}

void TXPWizard::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    RealignParts();
    if (FPageControl) PositionButtons();
}

void TXPWizard::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Installed again at each show so that the wizard sees Enter and Escape before the
    // default and cancel buttons' own watch of the window does.
    if (FWatchedWindow) FWatchedWindow->removeEventFilter(this);
    FWatchedWindow = window();
    FWatchedWindow->installEventFilter(this);
    RealignParts();
    PositionButtons();
    if (FButtons[wbNext]->isEnabled()) FButtons[wbNext]->setFocus();
}

bool TXPWizard::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FWatchedWindow && Event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (DialogKey(key->key(), key->modifiers())) return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
