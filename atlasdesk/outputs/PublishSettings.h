// Where the media of an output group put their outputs: the generated-files folder and its
// options, the PDF file and its options, and the web destinations (FTP server, cloud
// object storage, a folder, a WebDAV server) with their credentials. Each medium m stores
// its settings in the sections "GeneratedFilesSettings" and "PublishSettings" of the job
// or project file, every key followed by m; copies of a medium use the number 0.
//
// Passwords and secret keys are never written to those files: they live in the keyring
// (SecretStore), found by the file, the medium and the field, and the stored key stays
// empty. A value an older file holds in the clear-text scrambler is read, and moved to the
// keyring (its key emptied) on the next save. Without a keyring nothing is remembered and
// SecretProblem says why.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

class TCustomIniFile;

namespace atlasdesk {

class TProject;

// Scrambled as older files hold them; text that is not hexadecimal decodes to nothing.
QString EncodeSecret(const QString& Text);
QString DecodeSecret(const QString& Text);

class TGeneratedFilesSettings {
public:
    // The defaults come from the project's output options; none without a project.
    explicit TGeneratedFilesSettings(TProject* AOwner);
    TProject* Owner;
    QString RelativeOutputPath;
    bool OpenOutputs = false;
    bool AddToProject = true;
    bool TimestampFolder = false;
    bool SeparateFolderForEachOutput = false;
    bool UseOutputName = false;

    void WriteToIni(int32_t Number, TCustomIniFile& Ini) const;
    // A missing key keeps the value.
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini);
    // Against the project file's folder; as stored without a project.
    QString GetAbsoluteOutputPath() const;
    void SetAbsoluteOutputPath(const QString& Path);
    // Never while a release runs.
    bool ShouldOpenOutputs() const;
};

enum TPublishMethod : uint8_t {
    ePublishMethod_OneFile = 0,
    ePublishMethod_FilePerOutput = 1,
    ePublishMethod_Web = 2,
};

// Where a medium's secret is kept: the stored file and the medium's name.
struct TSecretPlace {
    QString File;
    QString Medium;
    bool IsSet() const { return !File.isEmpty() || !Medium.isEmpty(); }
};

class TPublishSettings {
public:
    virtual ~TPublishSettings() = default;
    bool OpenOutput = true;
    bool PromptOverwrite = true;
    QString Text;
    uint8_t PublishMethod = ePublishMethod_OneFile;
    bool FitSCHPrintSizeToDoc = true;
    bool FitPCBPrintSizeToDoc = true;
    int32_t ZoomLevel = 50;
    bool GenerateNetsInfo = true;
    bool MarkPins = true;
    bool MarkNetLabels = true;
    bool MarkPortsId = true;
    // Set by a save or read whose secret the keyring could not take or give.
    QString SecretProblem;

    // Place names where the secret of the kinds that have one is kept; unset, the secret
    // is kept in memory only (a copy of a medium).
    virtual void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {});
    virtual void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {});
    // Every field into a target of the same kind, with OpenOutput and PromptOverwrite as
    // they take effect now.
    virtual void CopyEffectiveTo(TPublishSettings& Target) const;
    virtual std::unique_ptr<TPublishSettings> Clone() const = 0;
    bool ShouldOpenOutput() const;
    bool ShouldPromptOverwrite() const;

    // A secret field: written through the keyring, read from it or from an older
    // scrambled value.
    void WriteSecret(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place, const char* Key,
                     const QString& Secret);
    void ReadSecret(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place, const char* Key,
                    QString& Secret);

protected:
    TPublishSettings() = default;
    TPublishSettings(const TPublishSettings&) = default;
    TPublishSettings& operator=(const TPublishSettings&) = default;
};

class TPublishPDFSettings : public TPublishSettings {
public:
    TPublishPDFSettings() = default;
    // The file, or the folder when each output gets a file of its own.
    QString OutputFilePath;
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void CopyEffectiveTo(TPublishSettings& Target) const override;
    std::unique_ptr<TPublishSettings> Clone() const override;
    // The keys present override; a "PublishMethod" that is no integer raises.
    void ReadFromParameters(const QString& Parameters);
};

enum TWebSettingsKind : int32_t { eWeb_FTP, eWeb_S3, eWeb_FS, eWeb_WebDAV };

class TPublishWebSettings : public TPublishSettings {
public:
    virtual TWebSettingsKind Kind() const = 0;
    // "FTP", "S3", "FS", "WebDAV": the stored "WebOutputMediumType".
    QString TypeValue() const;
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;

protected:
    TPublishWebSettings() { PublishMethod = ePublishMethod_Web; }
};

// The settings of a stored kind ("FTP", "S3", "FS", "WebDAV", compared exactly); none for
// another text.
std::unique_ptr<TPublishWebSettings> CreateWebSettings(const QString& TypeValue);

class TPublishWebSettingsForFTP : public TPublishWebSettings {
public:
    QString ServerName;
    QString UserName;
    QString Password;
    QString OutputDirectory;
    QString HTTPUrl;
    TWebSettingsKind Kind() const override { return eWeb_FTP; }
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void CopyEffectiveTo(TPublishSettings& Target) const override;
    std::unique_ptr<TPublishSettings> Clone() const override;
};

class TPublishWebSettingsForS3 : public TPublishWebSettings {
public:
    QString AccountName;
    QString AccessKey;
    QString SecretKey;
    QString Bucket;
    QString KeyPrefix;
    TWebSettingsKind Kind() const override { return eWeb_S3; }
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void CopyEffectiveTo(TPublishSettings& Target) const override;
    std::unique_ptr<TPublishSettings> Clone() const override;
};

class TPublishWebSettingsForFileSystem : public TPublishWebSettings {
public:
    QString OutputDirectory;
    TWebSettingsKind Kind() const override { return eWeb_FS; }
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void CopyEffectiveTo(TPublishSettings& Target) const override;
    std::unique_ptr<TPublishSettings> Clone() const override;
};

class TPublishWebSettingsForWebDAV : public TPublishWebSettings {
public:
    QString URL;
    QString UserName;
    QString Password;
    TWebSettingsKind Kind() const override { return eWeb_WebDAV; }
    void WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place = {}) override;
    void CopyEffectiveTo(TPublishSettings& Target) const override;
    std::unique_ptr<TPublishSettings> Clone() const override;
};

// The host-name suffix of a bucket of the cloud storage.
inline constexpr const char* cCloudBucketHostSuffix = ".storage.varnox.net";

// "PDF", "Web - FTP" ...; empty for another method.
QString GetPublishSettingsDescription(const TPublishSettings& Settings);
// The file, server, bucket, folder or URL; Previous for another method or kind.
QString GetPublishSettingsTarget(const TPublishSettings& Settings, const QString& Previous = QString());
// The published start page, whole.
QString GetWebEntryAddress(const TPublishWebSettings& Settings);

} // namespace atlasdesk
