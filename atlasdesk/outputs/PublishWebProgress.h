// The window an upload shows while it sends the files of a published web site: a label,
// a progress bar and a Cancel button. Cancel is looked at by the upload before each file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace atlasdesk {

class TPublishWebProgress : public QDialog {
public:
    explicit TPublishWebProgress(QWidget* Parent = nullptr);
    QLabel* Label_Progress;
    QProgressBar* ProgressBar;
    QPushButton* Btn_Cancel;
    // Set by the button on the main thread, read by the upload thread (a one-way flag).
    std::atomic<bool> Cancelled{false};
    // Told once, on the main thread, when Cancel is pressed.
    std::function<void()> OnCancel;

    void SetRange(int32_t Min, int32_t Max);
    // Then lets the window repaint and the button be pressed.
    void SetPosition(int32_t Position);
    void Btn_CancelClick();
};

} // namespace atlasdesk
