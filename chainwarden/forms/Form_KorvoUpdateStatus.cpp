/*
 * Showing the dialog disables the other visible, enabled top-level windows and records them in one
 * list shared by the whole process; destroying the dialog enables them again. Between those two
 * points the cache builder feeds it file names, family names and progress steps. Text and picture
 * are painted at once with repaint, so they appear even while the caller is busy. Close requests,
 * rejects and key presses are swallowed, which leaves destruction as the way out.
 */
#include "chainwarden/forms/Form_KorvoUpdateStatus.h"

#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "rtl/controls/widgets/XPProgress.h"

namespace chainwarden {

namespace {

// The windows the dialog disabled; one list for the whole application.
struct TDisabledWindows {
    bool Held = false;
    // Guarded pointers, because a window may be destroyed while it is held; its entry then reads
    // null and Release skips it.
    std::vector<QPointer<QWidget>> Windows;
    ~TDisabledWindows() { Release(); }
    void Release() {
        for (const QPointer<QWidget>& window : Windows)
            if (window) window->setEnabled(true);
        Windows.clear();
        Held = false;
    }
};

TDisabledWindows& DisabledWindows() {
    // Built on first use and destroyed at static teardown, where the destructor releases whatever
    // is still held.
    static TDisabledWindows windows;
    return windows;
}

} // namespace

bool UpdateStatusHoldsWindows() {
    return DisabledWindows().Held;
}

void ReleaseUpdateStatusWindows() {
    DisabledWindows().Release();
}

TKorvoUpdateStatusDialog::TKorvoUpdateStatusDialog(int32_t FileCount)
    : TServerDialog(nullptr) {
    setObjectName(QStringLiteral("KorvoUpdateStatusDialog"));
    setWindowTitle(QStringLiteral("Building Device Cache"));
    resize(367, 231);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE3, 0xE3, 0xE3)); // cl3DLight
    setPalette(palette);
    setAutoFillBackground(true);
    QWidget* client = CreateClientArea(this);
    DeviceImage = new QLabel(client);
    DeviceImage->setObjectName(QStringLiteral("DeviceImage"));
    DeviceImage->setGeometry(0, 0, 367, 231);
    DeviceImage->setAlignment(Qt::AlignCenter);
    FilenameLabel = new QLabel(QStringLiteral("    "), client);
    FilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
    FilenameLabel->setGeometry(5, 108, 356, 20);
    FilenameLabel->setAlignment(Qt::AlignCenter);
    FilesProcessedProgressBar = new TXPProgressBar(client);
    FilesProcessedProgressBar->setObjectName(QStringLiteral("FilesProcessedProgressBar"));
    FilesProcessedProgressBar->setGeometry(5, 140, 356, 17);
    FilesProcessedProgressBar->SetMin(0);
    // The bar runs from 0 to FileCount in steps of 1, so the caller owes one StepProgress for each
    // counted file.
    FilesProcessedProgressBar->SetMax(FileCount);
    FilesProcessedProgressBar->SetStep(1);
    FLastImage.clear();
    Loaded();
}

TKorvoUpdateStatusDialog::~TKorvoUpdateStatusDialog() {
    // FormDestroy.
    if (UpdateStatusHoldsWindows()) ReleaseUpdateStatusWindows();
}

void TKorvoUpdateStatusDialog::showEvent(QShowEvent* Event) {
    TServerDialog::showEvent(Event);
    FormShow();
}

void TKorvoUpdateStatusDialog::FormShow() {
    TDisabledWindows& held = DisabledWindows();
    // A second show must not collect again: the windows are already disabled, and the first list
    // is the one to restore.
    if (held.Held) return;
    held.Held = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isEnabled() && !window->isHidden()) {
            window->setEnabled(false);
            held.Windows.emplace_back(window);
        }
}

void TKorvoUpdateStatusDialog::closeEvent(QCloseEvent* Event) {
    // FormCloseQuery: the dialog goes only when the builder frees it.
    Event->ignore();
}

// QDialog turns Escape into reject, so an empty body keeps the dialog up.
void TKorvoUpdateStatusDialog::reject() {}

void TKorvoUpdateStatusDialog::keyPressEvent(QKeyEvent*) {}

void TKorvoUpdateStatusDialog::SetFileName(const QString& FileName) {
    FilenameLabel->setText(QStringLiteral("File: ") + FileName);
    FilenameLabel->repaint();
}

void TKorvoUpdateStatusDialog::ShowFamilyImage(const QString& FamilyName) {
    const QString name = FamilyName + QStringLiteral("_About.bmp");
    if (name == FLastImage) return;
    // The name is remembered before the load, so a picture that cannot be loaded is not tried
    // again for each file of the same family. Only the last name is kept: families A, A, B, A
    // cause three loads.
    FLastImage = name;
    ++FImageLoads;
    const QImage picture = LoadDeviceImage(name);
    if (picture.isNull())
        DeviceImage->clear();
    else
        DeviceImage->setPixmap(QPixmap::fromImage(picture));
    DeviceImage->repaint();
}

void TKorvoUpdateStatusDialog::StepProgress() {
    FilesProcessedProgressBar->StepIt();
}

} // namespace chainwarden
