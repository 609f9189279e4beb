// "Publish To Web Settings": the destination of a web medium (kind and connection values)
// and its two publish options, with a connection test that runs on a worker thread for at
// most about thirty seconds. The dialog edits a copy and builds a new settings object.
//
// A test that times out is abandoned, not killed: its transfer is cancelled, it ends
// itself and frees its own objects, and what it would have shown is never shown.
#pragma once

#include <memory>

#include <QMutex>
#include <QThread>

#include "atlasdesk/outputs/UploadTransfer.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace atlasdesk {

class TPublishWebSettings;
class TUploadPublisher;

// Rounds of 100 milliseconds a connection test may take (301); tests shorten it.
int32_t ConnectionTestRounds();
void SetConnectionTestRounds(int32_t Rounds);

// What a test thread and its form share: the test state (0 idle, 1 running, 2 finished)
// and whether the form gave the test up.
struct TConnectionTestState {
    QMutex Lock;
    int32_t State = 0;
    bool Abandoned = false;
    TTransferWatch Watch;
};

class TPublishWebSettingsForm;

class TTestConnectionThread : public QThread {
public:
    // Copies Settings, makes its target (on this thread) and starts; none for a kind
    // without a target. The thread frees itself once it has ended.
    static TTestConnectionThread* Start(const TPublishWebSettings& Settings,
                                        std::shared_ptr<TConnectionTestState> State);
    ~TTestConnectionThread() override;

protected:
    void run() override;

private:
    TTestConnectionThread(std::unique_ptr<TPublishWebSettings> ASettings,
                          std::unique_ptr<TUploadPublisher> ATarget,
                          std::shared_ptr<TConnectionTestState> AState);
    std::unique_ptr<TPublishWebSettings> FSettings;
    std::unique_ptr<TUploadPublisher> FTarget;
    std::shared_ptr<TConnectionTestState> FState;
};

class TPublishWebSettingsForm : public TServerDialog {
public:
    explicit TPublishWebSettingsForm(QWidget* Owner = nullptr);
    ~TPublishWebSettingsForm() override;

    QComboBox* TargetType;
    QStackedWidget* ProtocolSettingsGroup;
    QWidget* AmazonS3Sheet;
    QWidget* FTPSheet;
    QWidget* WebDAVSheet;
    QWidget* FileSystemSheet;
    QLineEdit* S3AccountName;
    QLineEdit* S3AccessKey;
    QLineEdit* S3SecretKey;
    QLineEdit* S3Bucket;
    QLineEdit* S3KeyPrefix;
    QLineEdit* FTPServerName;
    QLineEdit* FTPUserName;
    QLineEdit* FTPPassword;
    QLineEdit* FTPOutputDirectory;
    QLabel* FTPURLLabel;
    QLineEdit* FTPDirectoryURL;
    QLineEdit* WebDAVURL;
    QLineEdit* WebDAVUserName;
    QLineEdit* WebDAVPassword;
    QLineEdit* FileSystemDirectoryEdit;
    QPushButton* S3TestConnectionBtn;
    QPushButton* FTPTestConnection;
    QPushButton* WebDAVTestConnection;
    QCheckBox* Check_OpenOutput;
    QCheckBox* Check_PromptOverwrite;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void LoadSettings(const TPublishWebSettings& Settings);
    // None for a kind text that names no kind.
    std::unique_ptr<TPublishWebSettings> BuildSettings() const;
    void TargetTypeChange();
    void TestConnectionClick();
    void FormActivate();
    void SetTestState(int32_t State);
    int32_t GetTestState();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void UpdateURLVisibility();
    void SetTestButtonsEnabled(bool Enabled);
    std::shared_ptr<TConnectionTestState> FTest;
};

// Shows the dialog over Settings; on OK the answer is the settings the dialog built (and
// Modified is told), on Cancel a copy of Settings.
std::unique_ptr<TPublishWebSettings> EditPublishWebSettings(const TPublishWebSettings& Settings,
                                                            const std::function<void()>& Modified = {});

} // namespace atlasdesk
