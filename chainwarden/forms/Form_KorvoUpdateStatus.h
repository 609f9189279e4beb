// The dialog shown while the device cache is rebuilt: the module being read, a picture
// of the family being registered and the progress over the modules. The user cannot close
// it, and every other window of the application stays disabled while it is shown; the
// builder keeps the event loop running, so the application still repaints and runs its
// timers.
#pragma once

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class TXPProgressBar;

namespace chainwarden {

class TKorvoUpdateStatusDialog : public TServerDialog {
public:
    explicit TKorvoUpdateStatusDialog(int32_t FileCount);
    ~TKorvoUpdateStatusDialog() override;

    void SetFileName(const QString& FileName);
    void ShowFamilyImage(const QString& FamilyName);
    void StepProgress();

    bool PersistsBounds() override { return false; }
    bool OwnedByHostWindow() override { return false; }
    bool HasContextHelpButton() override { return false; }
    Qt::WindowFlags GetDialogBorderIcons() override { return {}; }

    // The picture file shown last ("" at start) and how often a picture was loaded.
    const QString& LastImageName() const { return FLastImage; }
    int ImageLoads() const { return FImageLoads; }

    QLabel* DeviceImage;
    QLabel* FilenameLabel;
    TXPProgressBar* FilesProcessedProgressBar;

protected:
    void FormShow();
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QString FLastImage;
    int FImageLoads = 0;
};

// Whether windows are held disabled by the dialog (at most one list for the application).
bool UpdateStatusHoldsWindows();
// Enables the held windows again and forgets them; what the dialog's destruction and the
// library's unloading do.
void ReleaseUpdateStatusWindows();

} // namespace chainwarden
