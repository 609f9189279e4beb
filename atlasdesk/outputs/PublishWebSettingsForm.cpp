/*
 * Edits a web destination in a dialog with one page per kind and can try the connection before the
 * user accepts. LoadSettings fills the page of the given kind, and BuildSettings makes a new
 * object from whichever page is selected. A test runs on its own thread with a private copy of the
 * settings and shares only a locked state object with the form. The form waits in short rounds
 * while pumping events, and either sees the test finish or abandons it; the thread reports its own
 * result through the main thread.
 */
#include "atlasdesk/outputs/PublishWebSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Waiting rounds of up to 100 ms each: 301 rounds give about 30.1 seconds, just over the 30 that
// the timeout message names. Atomic, so it may be read and set from different threads.
std::atomic<int32_t> gTestRounds{301};

// These texts are also the keys that TargetTypeChange, LoadSettings and BuildSettings compare
// with, so a changed text must be changed there too. They differ from the stored kind names, such
// as "S3" and "FS".
const char* const cKindTexts[] = {"Amazon S3", "File System", "FTP", "WebDAV"};

QLineEdit* NewEdit(QWidget* Parent, const char* Name, bool Masked = false) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    // Only the display is masked; text() still gives the real characters, which BuildSettings
    // relies on.
    if (Masked) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* NewTestButton(QWidget* Parent, const char* Name) {
    auto* button = new QPushButton(QStringLiteral("&Test Connection"), Parent);
    button->setObjectName(QLatin1String(Name));
    return button;
}

} // namespace

int32_t ConnectionTestRounds() {
    return gTestRounds;
}

void SetConnectionTestRounds(int32_t Rounds) {
    // At least one round, so a test is always waited for: 0 or -5 becomes 1.
    gTestRounds = std::max(Rounds, 1);
}

// ---- the test thread

TTestConnectionThread* TTestConnectionThread::Start(const TPublishWebSettings& Settings,
                                                    std::shared_ptr<TConnectionTestState> State) {
    // The thread works on its own copy, so later edits in the form or its destruction cannot touch
    // what is being tested. CopyEffectiveTo then puts in the flags as they take effect now. The
    // cast below holds because a clone has the kind of its source.
    auto copy = Settings.Clone();
    Settings.CopyEffectiveTo(*copy);
    std::unique_ptr<TPublishWebSettings> settings(static_cast<TPublishWebSettings*>(copy.release()));
    auto target = CreateUploadPublisher(*settings);
    // No publisher for these settings means no thread; the copy is freed here and the caller must
    // handle null.
    if (!target) return nullptr;
    // Nobody owns the returned thread: it deletes itself after finishing, so a caller that keeps
    // the pointer must watch for that. Moving the settings leaves the object the publisher was
    // made from at the same address.
    auto* thread = new TTestConnectionThread(std::move(settings), std::move(target), std::move(State));
    thread->start();
    return thread;
}

TTestConnectionThread::TTestConnectionThread(std::unique_ptr<TPublishWebSettings> ASettings,
                                             std::unique_ptr<TUploadPublisher> ATarget,
                                             std::shared_ptr<TConnectionTestState> AState)
    : FSettings(std::move(ASettings))
    , FTarget(std::move(ATarget))
    , FState(std::move(AState)) {
    setObjectName(QStringLiteral("ConnectionTest"));
    // Points into the shared state, which this thread keeps alive through FState for as long as
    // the publisher exists. Through it the form can cancel a running transfer.
    FTarget->Watch = &FState->Watch;
    // The thread object belongs to the thread that created it, so the deletion happens there and
    // not on the worker.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TTestConnectionThread::~TTestConnectionThread() {
    // Destroying a QThread that still runs is fatal, so the destructor blocks until run has
    // returned.
    wait();
}

// Moves the state from 1 (running) to 2 (finished) around the test and posts the result to the
// main thread. The lock is held only for the state changes, never during the transfer, so the form
// can look at the state or cancel at any time.
void TTestConnectionThread::run() {
    {
        QMutexLocker lock(&FState->Lock);
        FState->State = 1;
    }
    bool ok = false;
    QString error;
    // An exception must not leave a QThread's run, so both kinds are turned into an error text and
    // count as a failed test.
    try {
        ok = FTarget->TestConnection();
        error = FTarget->GetLastError();
    } catch (const Exception& E) {
        error = E.Message();
    } catch (const std::exception& E) {
        error = QString::fromLocal8Bit(E.what());
    }
    {
        QMutexLocker lock(&FState->Lock);
        // An abandoned test was already set back to 0 by the form, or its form is gone; 2 would
        // report an end nobody waits for.
        if (!FState->Abandoned) FState->State = 2;
    }
    // The publisher was created from the settings, so it goes before them.
    FTarget.reset();
    FSettings.reset();
    // The queued call may run after this thread object is deleted, so it captures the state, not
    // this.
    std::shared_ptr<TConnectionTestState> state = FState;
    // Queued on the application object because message boxes belong on the main thread. The call
    // runs when that thread next handles events, possibly inside the form's waiting loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, ok, error] {
            {
                QMutexLocker lock(&state->Lock);
                // A test given up by its form says nothing.
                if (state->Abandoned) return;
            }
            // The lock is released by now, so the state is not held while the message is shown.
            if (ok)
                ShowInfo(QStringLiteral("Connection OK"));
            else
                ShowInfo(QStringLiteral("Connection failed with the error: ") + error);
        },
        Qt::QueuedConnection);
}

// ---- the form

TPublishWebSettingsForm::TPublishWebSettingsForm(QWidget* Owner)
    : TServerDialog(Owner)
    , FTest(std::make_shared<TConnectionTestState>()) {
    setObjectName(QStringLiteral("PublishWebSettingsForm"));
    setWindowTitle(QStringLiteral("Publish To Web Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* distribution = new QGroupBox(QStringLiteral("Distribution Settings"), this);
    distribution->setObjectName(QStringLiteral("DistributionGroup"));
    auto* distributionLayout = new QVBoxLayout(distribution);
    auto* kindRow = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("Destination Type"), distribution);
    TargetType = new QComboBox(distribution);
    TargetType->setObjectName(QStringLiteral("TargetType"));
    for (const char* text : cKindTexts)
        TargetType->addItem(QLatin1String(text));
    // No handler is connected yet, so this selects no page; the explicit call at the end of the
    // constructor does.
    TargetType->setCurrentText(QStringLiteral("Amazon S3"));
    kindLabel->setBuddy(TargetType);
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(TargetType, 1);
    distributionLayout->addLayout(kindRow);

    ProtocolSettingsGroup = new QStackedWidget(distribution);
    ProtocolSettingsGroup->setObjectName(QStringLiteral("ProtocolSettingsGroup"));
    distributionLayout->addWidget(ProtocolSettingsGroup);

    AmazonS3Sheet = new QWidget(ProtocolSettingsGroup);
    AmazonS3Sheet->setObjectName(QStringLiteral("AmazonS3Sheet"));
    {
        auto* form = new QFormLayout(AmazonS3Sheet);
        S3AccountName = NewEdit(AmazonS3Sheet, "S3AccountName");
        S3AccessKey = NewEdit(AmazonS3Sheet, "S3AccessKey");
        S3SecretKey = NewEdit(AmazonS3Sheet, "S3SecretKey", true);
        S3Bucket = NewEdit(AmazonS3Sheet, "S3Bucket");
        S3KeyPrefix = NewEdit(AmazonS3Sheet, "S3KeyPrefix");
        form->addRow(QStringLiteral("Account Name"), S3AccountName);
        form->addRow(QStringLiteral("Access Key"), S3AccessKey);
        form->addRow(QStringLiteral("Secret Key"), S3SecretKey);
        form->addRow(QStringLiteral("Bucket"), S3Bucket);
        form->addRow(QStringLiteral("Key Prefix"), S3KeyPrefix);
        S3TestConnectionBtn = NewTestButton(AmazonS3Sheet, "S3TestConnectionBtn");
        // The empty label keeps the button in the column of the edits.
        form->addRow(QString(), S3TestConnectionBtn);
    }
    FTPSheet = new QWidget(ProtocolSettingsGroup);
    FTPSheet->setObjectName(QStringLiteral("FTPSheet"));
    {
        auto* form = new QFormLayout(FTPSheet);
        FTPServerName = NewEdit(FTPSheet, "FTPServerName");
        FTPUserName = NewEdit(FTPSheet, "FTPUserName");
        FTPPassword = NewEdit(FTPSheet, "FTPPassword", true);
        FTPOutputDirectory = NewEdit(FTPSheet, "FTPOutputDirectory");
        FTPDirectoryURL = NewEdit(FTPSheet, "FTPDirectoryURL");
        FTPURLLabel = new QLabel(QStringLiteral("HTTP URL"), FTPSheet);
        FTPURLLabel->setObjectName(QStringLiteral("FTPURLLabel"));
        form->addRow(QStringLiteral("Server Name"), FTPServerName);
        form->addRow(QStringLiteral("User Name"), FTPUserName);
        form->addRow(QStringLiteral("Password"), FTPPassword);
        form->addRow(QStringLiteral("Output Folder"), FTPOutputDirectory);
        form->addRow(FTPURLLabel, FTPDirectoryURL);
        FTPTestConnection = NewTestButton(FTPSheet, "FTPTestConnection");
        form->addRow(QString(), FTPTestConnection);
    }
    WebDAVSheet = new QWidget(ProtocolSettingsGroup);
    WebDAVSheet->setObjectName(QStringLiteral("WebDAVSheet"));
    {
        auto* form = new QFormLayout(WebDAVSheet);
        WebDAVURL = NewEdit(WebDAVSheet, "WebDAVURL");
        WebDAVUserName = NewEdit(WebDAVSheet, "WebDAVUserName");
        WebDAVPassword = NewEdit(WebDAVSheet, "WebDAVPassword", true);
        form->addRow(QStringLiteral("URL"), WebDAVURL);
        form->addRow(QStringLiteral("User Name"), WebDAVUserName);
        form->addRow(QStringLiteral("Password"), WebDAVPassword);
        form->addRow(QString(),
                     new QLabel(QStringLiteral("(Basic authentication only is supported)"), WebDAVSheet));
        WebDAVTestConnection = NewTestButton(WebDAVSheet, "WebDAVTestConnection");
        form->addRow(QString(), WebDAVTestConnection);
    }
    FileSystemSheet = new QWidget(ProtocolSettingsGroup);
    FileSystemSheet->setObjectName(QStringLiteral("FileSystemSheet"));
    {
        auto* form = new QFormLayout(FileSystemSheet);
        // This page has no test button; the three other kinds have one each.
        FileSystemDirectoryEdit = NewEdit(FileSystemSheet, "FileSystemDirectoryEdit");
        form->addRow(QStringLiteral("Output Folder"), FileSystemDirectoryEdit);
    }
    // The order is free, as pages are selected by widget and not by index.
    for (QWidget* sheet : {AmazonS3Sheet, FTPSheet, WebDAVSheet, FileSystemSheet})
        ProtocolSettingsGroup->addWidget(sheet);
    layout->addWidget(distribution);

    auto* options = new QGroupBox(QStringLiteral("Publish To Web Settings"), this);
    options->setObjectName(QStringLiteral("PublishOptionsGroup"));
    auto* optionsLayout = new QVBoxLayout(options);
    Check_OpenOutput = new QCheckBox(QStringLiteral("&Open after export"), options);
    Check_OpenOutput->setObjectName(QStringLiteral("Check_OpenOutput"));
    Check_PromptOverwrite = new QCheckBox(QStringLiteral("&Prompt if files already exist"), options);
    Check_PromptOverwrite->setObjectName(QStringLiteral("Check_PromptOverwrite"));
    optionsLayout->addWidget(Check_OpenOutput);
    optionsLayout->addWidget(Check_PromptOverwrite);
    layout->addWidget(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_Ok = new QPushButton(QStringLiteral("&Ok"), this);
    Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
    Btn_Ok->setDefault(true);
    Btn_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(Btn_Ok);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);

    connect(TargetType, &QComboBox::currentTextChanged, this, [this] { TargetTypeChange(); });
    connect(Check_OpenOutput, &QCheckBox::toggled, this, [this] { UpdateURLVisibility(); });
    for (QPushButton* button : {S3TestConnectionBtn, FTPTestConnection, WebDAVTestConnection})
        connect(button, &QPushButton::clicked, this, [this] { TestConnectionClick(); });
    connect(Btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both handlers run once by hand, since the initial values were set before the signals were
    // connected.
    TargetTypeChange();
    UpdateURLVisibility();
    Loaded();
}

// Only a test in state 1 is given up; one that has finished still shows its result. The thread
// holds its own reference to the state, so the flags set here remain readable after the form is
// gone.
TPublishWebSettingsForm::~TPublishWebSettingsForm() {
    // A test still running outlives the form and says nothing.
    QMutexLocker lock(&FTest->Lock);
    if (FTest->State == 1) {
        FTest->Abandoned = true;
        FTest->Watch.Cancel = true;
    }
}

void TPublishWebSettingsForm::SetTestState(int32_t State) {
    QMutexLocker lock(&FTest->Lock);
    FTest->State = State;
}

int32_t TPublishWebSettingsForm::GetTestState() {
    QMutexLocker lock(&FTest->Lock);
    return FTest->State;
}

// Hiding keeps the text, so BuildSettings still stores an address entered before the box was
// cleared.
void TPublishWebSettingsForm::UpdateURLVisibility() {
    // Hidden, not only disabled: the address matters only when the site is opened.
    const bool visible = Check_OpenOutput->isChecked();
    FTPURLLabel->setVisible(visible);
    FTPDirectoryURL->setVisible(visible);
}

void TPublishWebSettingsForm::TargetTypeChange() {
    const QString text = TargetType->currentText();
    if (text == u"Amazon S3")
        ProtocolSettingsGroup->setCurrentWidget(AmazonS3Sheet);
    else if (text == u"File System")
        ProtocolSettingsGroup->setCurrentWidget(FileSystemSheet);
    else if (text == u"FTP")
        ProtocolSettingsGroup->setCurrentWidget(FTPSheet);
    else if (text == u"WebDAV")
        ProtocolSettingsGroup->setCurrentWidget(WebDAVSheet);
}

// Fills the two options and the page of the given kind; the edits of the other pages keep what
// they hold.
void TPublishWebSettingsForm::LoadSettings(const TPublishWebSettings& Settings) {
    Check_OpenOutput->setChecked(Settings.ShouldOpenOutput());
    // The toggled signal comes only when the box changes, so the visibility is set here for the
    // unchanged case as well.
    UpdateURLVisibility();
    Check_PromptOverwrite->setChecked(Settings.ShouldPromptOverwrite());
    // Kind() decides the cast in each case, so a class must return the kind that matches its type.
    switch (Settings.Kind()) {
    case eWeb_FTP: {
        const auto& ftp = static_cast<const TPublishWebSettingsForFTP&>(Settings);
        FTPServerName->setText(ftp.ServerName);
        FTPUserName->setText(ftp.UserName);
        FTPPassword->setText(ftp.Password);
        FTPOutputDirectory->setText(ftp.OutputDirectory);
        FTPDirectoryURL->setText(ftp.HTTPUrl);
        TargetType->setCurrentText(QStringLiteral("FTP"));
        break;
    }
    case eWeb_S3: {
        const auto& s3 = static_cast<const TPublishWebSettingsForS3&>(Settings);
        S3AccountName->setText(s3.AccountName);
        S3AccessKey->setText(s3.AccessKey);
        S3SecretKey->setText(s3.SecretKey);
        S3Bucket->setText(s3.Bucket);
        S3KeyPrefix->setText(s3.KeyPrefix);
        TargetType->setCurrentText(QStringLiteral("Amazon S3"));
        break;
    }
    case eWeb_FS:
        FileSystemDirectoryEdit->setText(
            static_cast<const TPublishWebSettingsForFileSystem&>(Settings).OutputDirectory);
        TargetType->setCurrentText(QStringLiteral("File System"));
        break;
    case eWeb_WebDAV: {
        const auto& dav = static_cast<const TPublishWebSettingsForWebDAV&>(Settings);
        WebDAVURL->setText(dav.URL);
        WebDAVUserName->setText(dav.UserName);
        WebDAVPassword->setText(dav.Password);
        TargetType->setCurrentText(QStringLiteral("WebDAV"));
        break;
    }
    }
    // Selecting the kind already shown sends no signal, as when S3 settings are loaded into a new
    // form; this call sets the page either way.
    TargetTypeChange();
}

// Reads only the selected page, so text typed on another page is dropped. The result is null if
// the selected text matches none of the four kinds, and both callers handle that.
std::unique_ptr<TPublishWebSettings> TPublishWebSettingsForm::BuildSettings() const {
    std::unique_ptr<TPublishWebSettings> result;
    const QString text = TargetType->currentText();
    if (text == u"FTP") {
        auto ftp = std::make_unique<TPublishWebSettingsForFTP>();
        ftp->ServerName = FTPServerName->text();
        ftp->UserName = FTPUserName->text();
        ftp->Password = FTPPassword->text();
        ftp->OutputDirectory = FTPOutputDirectory->text();
        ftp->HTTPUrl = FTPDirectoryURL->text();
        result = std::move(ftp);
    } else if (text == u"Amazon S3") {
        auto s3 = std::make_unique<TPublishWebSettingsForS3>();
        s3->AccountName = S3AccountName->text();
        s3->AccessKey = S3AccessKey->text();
        s3->SecretKey = S3SecretKey->text();
        s3->Bucket = S3Bucket->text();
        s3->KeyPrefix = S3KeyPrefix->text();
        result = std::move(s3);
    } else if (text == u"File System") {
        auto fs = std::make_unique<TPublishWebSettingsForFileSystem>();
        fs->OutputDirectory = FileSystemDirectoryEdit->text();
        result = std::move(fs);
    } else if (text == u"WebDAV") {
        auto dav = std::make_unique<TPublishWebSettingsForWebDAV>();
        dav->URL = WebDAVURL->text();
        dav->UserName = WebDAVUserName->text();
        dav->Password = WebDAVPassword->text();
        result = std::move(dav);
    }
    if (result) {
        // LoadSettings put the effective flags into these boxes, so what is stored is what the
        // user saw.
        result->OpenOutput = Check_OpenOutput->isChecked();
        result->PromptOverwrite = Check_PromptOverwrite->isChecked();
    }
    return result;
}

void TPublishWebSettingsForm::SetTestButtonsEnabled(bool Enabled) {
    for (QPushButton* button : {S3TestConnectionBtn, FTPTestConnection, WebDAVTestConnection})
        button->setEnabled(Enabled);
}

// Tests what is typed now, accepted or not. The call stays here until the test ends or the rounds
// run out, but events are handled between waits, so other handlers of the form can run in the
// meantime.
void TPublishWebSettingsForm::TestConnectionClick() {
    const auto settings = BuildSettings();
    if (!settings) return;
    // Each test has its own state: an abandoned one can never reach a later test.
    FTest = std::make_shared<TConnectionTestState>();
    // Must come before the waiting loop: its event handling would otherwise let a second click
    // start a nested test.
    SetTestButtonsEnabled(false);
    TTestConnectionThread* thread = nullptr;
    try {
        thread = TTestConnectionThread::Start(*settings, FTest);
    } catch (const Exception& E) {
        SetTestButtonsEnabled(true);
        ShowInfo(QStringLiteral("Connection failed with the error: ") + E.Message());
        return;
    }
    if (!thread) {
        SetTestButtonsEnabled(true);
        return;
    }
    // The thread may delete itself while events are handled below; the guarded pointer then turns
    // null and is not waited on.
    QPointer<TTestConnectionThread> watched(thread);
    // A reference of its own, so the loop keeps looking at this test whatever FTest points to
    // later.
    const std::shared_ptr<TConnectionTestState> test = FTest;
    const int32_t rounds = ConnectionTestRounds();
    for (int32_t round = 0; round < rounds; ++round) {
        // Returns at once when the thread has ended, so a quick test does not cost the full 100
        // ms.
        if (watched) watched->wait(QDeadlineTimer(100));
        QCoreApplication::processEvents();
        QMutexLocker lock(&test->Lock);
        // Finished, whether it succeeded or not; the message comes from the thread's queued call,
        // not from here.
        if (test->State == 2) {
            lock.unlock();
            SetTestButtonsEnabled(true);
            return;
        }
    }
    {
        QMutexLocker lock(&test->Lock);
        if (test->State != 1) return;
        // Given up: the thread's transfer is cancelled and it ends by itself, silently.
        test->Abandoned = true;
        // Abandoned silences the result and Cancel stops the transfer; both are needed, since a
        // cancelled test would otherwise report a failure. State 0 then tells the destructor that
        // nothing is left to give up.
        test->Watch.Cancel = true;
        test->State = 0;
    }
    SetTestButtonsEnabled(true);
    ShowInfo(QStringLiteral("Connection test timed out after 30 seconds"));
}

void TPublishWebSettingsForm::showEvent(QShowEvent* Event) {
    TServerDialog::showEvent(Event);
    // Runs on each show, after the base class, when the kind box has a width to copy.
    FormActivate();
}

void TPublishWebSettingsForm::FormActivate() {
    // Every edit as wide as the kind box; the test buttons' right edges on their pages'
    // edits (the form layouts keep them in the edits' column).
    const int width = TargetType->width();
    // The search is recursive and so reaches the edits on hidden pages. A box 180 wide gives edits
    // of at least 220, one 300 wide gives 300; they may still grow beyond that.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMinimumWidth(std::max(width, 220));
}

// Never returns null: OK gives a new object, anything else a copy of Settings, which itself stays
// unchanged. Modified may be empty; it is called on OK even if no value differs.
std::unique_ptr<TPublishWebSettings> EditPublishWebSettings(const TPublishWebSettings& Settings,
                                                            const std::function<void()>& Modified) {
    TPublishWebSettingsForm form;
    form.LoadSettings(Settings);
    if (form.ShowModal() == mrOk) {
        // A null result falls through to the copy below, without calling Modified.
        if (auto built = form.BuildSettings()) {
            if (Modified) Modified();
            return built;
        }
    }
    auto copy = Settings.Clone();
    return std::unique_ptr<TPublishWebSettings>(static_cast<TPublishWebSettings*>(copy.release()));
}

} // namespace atlasdesk
