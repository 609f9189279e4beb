/*
 * Shows upload progress and turns a press of Cancel into a flag plus one callback. The uploader
 * sets a range, then reports positions; each report also pumps events, which is what lets a click
 * arrive while the main thread is busy.
 */
#include "atlasdesk/outputs/PublishWebProgress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace atlasdesk {

TPublishWebProgress::TPublishWebProgress(QWidget* Parent)
    : QDialog(Parent)
    , Label_Progress(new QLabel(QStringLiteral("Upload progress:"), this))
    , ProgressBar(new QProgressBar(this))
    , Btn_Cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("PublishWebProgress"));
    setWindowTitle(QStringLiteral("Uploading generated files..."));
    Label_Progress->setObjectName(QStringLiteral("Label_Progress"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    ProgressBar->setTextVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Progress);
    layout->addWidget(ProgressBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    resize(380, 120);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
}

void TPublishWebProgress::SetRange(int32_t Min, int32_t Max) {
    // The range goes first, since a progress bar ignores a value outside its current range.
    ProgressBar->setRange(Min, Max);
    ProgressBar->setValue(Min);
}

void TPublishWebProgress::SetPosition(int32_t Position) {
    ProgressBar->setValue(Position);
    // Socket notifiers stay queued, so network handlers are not entered again from inside a
    // progress report.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void TPublishWebProgress::Btn_CancelClick() {
    // Disabled first: a second press is impossible.
    Btn_Cancel->setEnabled(false);
    // The method is public and may be called without the button; exchange returns the earlier
    // value, so OnCancel still runs once.
    if (Cancelled.exchange(true)) return;
    if (OnCancel) OnCancel();
}

} // namespace atlasdesk
