// A panel that turns a page control into a wizard: a caption band with the page's title,
// instructions and picture at the top, the page in the middle, and Cancel, Back, Next and
// Finish at the bottom. It moves between pages, asks before and tells after each move, and
// decides which buttons are enabled.
#pragma once

#include <array>
#include <functional>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/StringList.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

class QLabel;
class TXPBitBtn;
class TXPExtPanel;

// The four buttons, as SetButtonEnabled numbers them.
enum TXPWizardButton : int { wbCancel = 0, wbBack = 1, wbNext = 2, wbFinish = 3 };

class TXPWizard : public QWidget {
public:
    explicit TXPWizard(QWidget* Parent = nullptr);
    ~TXPWizard() override;

    bool CaptionOnFirstPage() const { return FCaptionOnFirstPage; }
    void SetCaptionOnFirstPage(bool Value);
    bool CaptionOnLastPage() const { return FCaptionOnLastPage; }
    void SetCaptionOnLastPage(bool Value);
    TXPPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TXPPageControl* Value);
    TImageList* CaptionImages() const { return FCaptionImages; }
    void SetCaptionImages(TImageList* Value);
    TAlignment CaptionImageAlignment() const { return FCaptionImageAlignment; }
    void SetCaptionImageAlignment(TAlignment Value);
    int CaptionImageWidth() const { return FCaptionImageWidth; }
    void SetCaptionImageWidth(int Value);
    int CaptionTextOffset() const { return FCaptionTextOffset; }
    void SetCaptionTextOffset(int Value);
    QString BackCaption() const { return FBackCaption; }
    void SetBackCaption(const QString& Value);
    QString NextCaption() const { return FNextCaption; }
    void SetNextCaption(const QString& Value);
    QString CancelCaption() const { return FCancelCaption; }
    void SetCancelCaption(const QString& Value);
    QString FinishCaption() const { return FFinishCaption; }
    void SetFinishCaption(const QString& Value);
    TStringList& PageCaptions() { return FPageCaptions; }
    void SetPageCaptions(const QStringList& Value);
    TStringList& PageInstructions() { return FPageInstructions; }
    void SetPageInstructions(const QStringList& Value);

    // The page control's selected tab, -1 without a page control.
    int CurrentPage() const;
    // Selects the page (clamped by the page control) without the page events.
    void SetCurrentPage(int Value);
    void GoBack() { GoPage(-1); }
    void GoNext() { GoPage(+1); }
    void GoPage(int Delta);
    void SetButtonEnabled(TXPWizardButton Button, bool Enabled);
    void SetFinishAlwaysEnabled(bool Value);
    TColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(TColor Value);
    // Puts the page control in place after the form is built, then updates the wizard.
    void Loaded();
    // The buttons' states from the switches, the page and OnFinishedEnabled.
    void UpdateWizard();
    void PositionButtons();
    // Enter and Escape while the wizard's window is active; true when the key was taken.
    bool DialogKey(int Key, Qt::KeyboardModifiers Modifiers);

    TXPBitBtn* Button(TXPWizardButton Which) const { return FButtons[size_t(Which)]; }
    QWidget* CaptionBand() const;
    QString CaptionText() const;
    QString InstructionsText() const;
    // The picture the caption band shows now.
    QImage CaptionPicture() const { return FCaptionPicture; }

    std::function<void()> OnBackClick;
    std::function<void()> OnNextClick;
    std::function<void()> OnFinshClick;
    std::function<void()> OnCancelClick;
    std::function<void(int OldPage, int NewPage)> OnPageChanged;
    std::function<void(int OldPage, int& NewPage)> OnPageChanging;
    std::function<void(bool& AFinishEnabled)> OnFinishedEnabled;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateParts();
    void RealignParts();
    void UpdateCaptionPicture(int Page);
    void UpdateCaptionVisibility();
    void ButtonClick(TXPWizardButton Which);

    bool FCaptionOnFirstPage = true;
    bool FCaptionOnLastPage = true;
    QPointer<TXPPageControl> FPageControl;
    QPointer<TImageList> FCaptionImages;
    TAlignment FCaptionImageAlignment = taRightJustify;
    int FCaptionImageWidth = 214;
    int FCaptionTextOffset = 16;
    QString FBackCaption;
    QString FNextCaption;
    QString FCancelCaption;
    QString FFinishCaption;
    TStringList FPageCaptions;
    TStringList FPageInstructions;
    std::array<bool, 4> FButtonEnabled{true, true, true, true};
    bool FFinishAlwaysEnabled = false;
    TColor FCaptionColor = 0;
    bool FPartsCreated = false;
    bool FDestroying = false;
    bool FRealigning = false;
    QImage FCaptionPicture;
    QWidget* FWatchedWindow = nullptr;

    TXPExtPanel* FButtonBar = nullptr;
    std::array<TXPBitBtn*, 4> FButtons{};
    TXPExtPanel* FPageArea = nullptr;
    TXPExtPanel* FCaptionBand = nullptr;
    TXPExtPanel* FPicturePanel = nullptr;
    QLabel* FPicture = nullptr;
    QLabel* FKeyLine = nullptr;
    TXPExtPanel* FTextOffset = nullptr;
    TXPExtPanel* FTextPanel = nullptr;
    QLabel* FCaptionLabel = nullptr;
    QLabel* FInstructionsLabel = nullptr;
};

// The caption band's background and the key line under its picture.
QImage WizardBitmap(const QString& Name);
