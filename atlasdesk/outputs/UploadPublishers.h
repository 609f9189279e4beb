// The destinations of a published web site: an FTP folder, a bucket of the cloud object
// storage, a local or network folder, or a WebDAV server reached through the Loftcaster
// module (System/Loftcaster.so). One target serves one upload or one connection test, on
// one thread; each of its transfers reports to Watch and stops when Watch is cancelled.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "atlasdesk/outputs/UploadTransfer.h"
#include "platform/Interfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TAmazonAccount;
class TPublishWebSettings;
class TPublishWebSettingsForFTP;
class TPublishWebSettingsForS3;
class TPublishWebSettingsForFileSystem;
class TPublishWebSettingsForWebDAV;

class TUploadPublisher {
public:
    virtual ~TUploadPublisher() = default;
    QString GetLastError() const { return LastError; }
    // Not owned; when set, every transfer counts its bytes into it and stops on its Cancel.
    TTransferWatch* Watch = nullptr;

    virtual bool Connect() = 0;
    virtual bool TestConnection() = 0;
    virtual bool UploadFile(const QString& Path) = 0;
    // True to go ahead: nothing would be overwritten, or the user agreed.
    virtual bool CheckOverwrite(const QStringList& Files) = 0;
    // The address to open after the upload; empty when there is none.
    virtual QString GetResultURL() = 0;
    // The result is a local file (opened as one), not a web address.
    virtual bool ResultIsLocalFile() const { return false; }

protected:
    QString LastError;
};

// The target of the settings' kind; none for another kind.
std::unique_ptr<TUploadPublisher> CreateUploadPublisher(const TPublishWebSettings& Settings);

// The file name of a path: the part after its last slash or backslash.
QString UploadFileName(const QString& Path);
// Asks whether the existing names may be overwritten; true when there are none or on Yes.
bool ConfirmOverwriteNames(const QStringList& Names);
// The names of an FTP name listing (NLST), one a line, ended by CR LF or LF; a name given
// with a folder keeps its last part; blank lines, "." and ".." and names holding a control
// character are dropped.
QStringList ParseFtpNameList(const QByteArray& Listing);

class TFTPUploadPublisher : public TUploadPublisher {
public:
    explicit TFTPUploadPublisher(const TPublishWebSettingsForFTP& ASettings);
    ~TFTPUploadPublisher() override;
    const TPublishWebSettingsForFTP& Settings;

    bool Connect() override;
    bool TestConnection() override;
    bool UploadFile(const QString& Path) override;
    bool CheckOverwrite(const QStringList& Files) override;
    QString GetResultURL() override;

    // "ftp://server" and the folder path after it, as the address of the output folder.
    QString FolderAddress() const;

private:
    std::unique_ptr<TUploadTransfer> FClient;
    bool FConnected = false;
    TUploadTransfer& Client();
    void PrepareLogin(TUploadTransfer& Transfer) const;
};

class TS3UploadPublisher : public TUploadPublisher {
public:
    explicit TS3UploadPublisher(const TPublishWebSettingsForS3& ASettings);
    ~TS3UploadPublisher() override;
    const TPublishWebSettingsForS3& Settings;
    std::unique_ptr<TAmazonAccount> Account;
    // A published site is read by everyone; other files (a release's) stay the owner's.
    bool PublicRead = true;

    bool Connect() override { return true; }
    bool TestConnection() override;
    bool UploadFile(const QString& Path) override;
    bool CheckOverwrite(const QStringList&) override { return true; }
    QString GetResultURL() override;
};

class TFSUploadPublisher : public TUploadPublisher {
public:
    explicit TFSUploadPublisher(const TPublishWebSettingsForFileSystem& ASettings);
    QString Folder;
    bool OpenResult = false;

    bool Connect() override;
    bool TestConnection() override;
    bool UploadFile(const QString& Path) override;
    bool CheckOverwrite(const QStringList& Files) override;
    QString GetResultURL() override;
    bool ResultIsLocalFile() const override { return true; }
    QString Destination(const QString& Path) const;
};

class TWebDAVUploadPublisher : public TUploadPublisher {
public:
    explicit TWebDAVUploadPublisher(const TPublishWebSettingsForWebDAV& ASettings);
    ~TWebDAVUploadPublisher() override;
    const TPublishWebSettingsForWebDAV& Settings;
    InterfacePtr<ILoftcaster> Loftcaster;

    bool Connect() override;
    bool TestConnection() override;
    bool UploadFile(const QString& Path) override;
    bool CheckOverwrite(const QStringList& Files) override;
    QString GetResultURL() override;

private:
    bool Missing();
    void TakeModuleError();
};

// The Loftcaster module's interface, the module loaded from the system folder once per
// process; none (and Problem says why) when it is missing or has no interface.
InterfacePtr<ILoftcaster> LoadLoftcaster(QString& Problem);

} // namespace atlasdesk
