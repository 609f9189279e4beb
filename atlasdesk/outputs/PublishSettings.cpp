/*
 * Moves the options of numbered output media between settings objects, an ini file, a parameter
 * string and the keyring. All media share the same ini sections and are told apart by the number
 * at the end of each key. Secrets take another path: the file gets an empty key, the value goes to
 * the keyring, and reading fetches it from there. The type text stored for a web medium is what
 * CreateWebSettings turns back into an object, ready for ReadFromIni. CopyEffectiveTo hands on the
 * options as they apply at that moment, with prompting and opening off during a release.
 */
#include "atlasdesk/outputs/PublishSettings.h"

#include <algorithm>

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/SecretStore.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_TextScrambler.h"

namespace atlasdesk {

namespace {

const QString cGeneratedSection = QStringLiteral("GeneratedFilesSettings");
const QString cPublishSection = QStringLiteral("PublishSettings");
// Part of each keyring request made here; under another name, secrets stored earlier would no
// longer be found.
const QString cSecretService = QStringLiteral("Varnox Publishing");

// The number goes straight behind the name: "ServerName" and 2 give "ServerName2".
QString Key(const char* Name, int32_t Number) {
    return QLatin1String(Name) + QString::number(Number);
}

// The keys of one section with the medium's number, each keeping its value when missing.
class TNumberedKeys {
public:
    TNumberedKeys(const QString& ASection, int32_t ANumber)
        : FSection(ASection)
        , FNumber(ANumber) {}
    void Write(TCustomIniFile& Ini, const char* Name, const QString& Value) const {
        Ini.WriteString(FSection, Key(Name, FNumber), Value);
    }
    // A plain string literal as Value would land in this overload, because C++ prefers pointer to
    // bool over the conversion to QString. Text has to arrive as a QString.
    void Write(TCustomIniFile& Ini, const char* Name, bool Value) const {
        Ini.WriteBool(FSection, Key(Name, FNumber), Value);
    }
    void Write(TCustomIniFile& Ini, const char* Name, int32_t Value) const {
        Ini.WriteInteger(FSection, Key(Name, FNumber), Value);
    }
    void Read(const TCustomIniFile& Ini, const char* Name, QString& Value) const {
        Value = Ini.ReadString(FSection, Key(Name, FNumber), Value);
    }
    void Read(const TCustomIniFile& Ini, const char* Name, bool& Value) const {
        Value = Ini.ReadBool(FSection, Key(Name, FNumber), Value);
    }
    void Read(const TCustomIniFile& Ini, const char* Name, int32_t& Value) const {
        Value = Ini.ReadInteger(FSection, Key(Name, FNumber), Value);
    }
    bool Exists(const TCustomIniFile& Ini, const char* Name) const {
        return Ini.ValueExists(FSection, Key(Name, FNumber));
    }
    QString ReadRaw(const TCustomIniFile& Ini, const char* Name) const {
        return Ini.ReadString(FSection, Key(Name, FNumber), QString());
    }

private:
    QString FSection;
    int32_t FNumber;
};

// The account has no medium number in it, so renumbering the media keeps their secrets, while
// another File or Medium text leads to another entry. Key is the parameter here and hides the
// function of that name.
QString SecretAccount(const TSecretPlace& Place, const char* Key) {
    return Place.File + u'|' + Place.Medium + u'|' + QLatin1String(Key);
}

// "true" and "True" count; other text, "1" and "yes" included, is false, as is "true" with spaces
// around it.
bool IsTrueText(const QString& Value) {
    return Value.toUpper() == QLatin1String("TRUE");
}

} // namespace

QString EncodeSecret(const QString& Text) {
    return Text.isEmpty() ? QString() : ScrambleText(Text);
}

// Text that cannot be unscrambled gives an empty string, so callers cannot tell it from a secret
// that was never set.
QString DecodeSecret(const QString& Text) {
    return Text.isEmpty() ? QString() : UnscrambleText(Text).value_or(QString());
}

// ---- generated files

TGeneratedFilesSettings::TGeneratedFilesSettings(TProject* AOwner)
    : Owner(AOwner) {
    // Without a project the members keep their initial values. With one, its options are copied
    // once, and later changes in the project do not reach this object.
    if (!Owner) return;
    RelativeOutputPath = Owner->ToRelativePath(Owner->GetOutputPath());
    OpenOutputs = Owner->OpenOutputs;
    TimestampFolder = Owner->TimestampOutput;
    SeparateFolderForEachOutput = Owner->SeparateFolders;
}

void TGeneratedFilesSettings::WriteToIni(int32_t Number, TCustomIniFile& Ini) const {
    const TNumberedKeys keys(cGeneratedSection, Number);
    keys.Write(Ini, "RelativeOutputPath", RelativeOutputPath);
    keys.Write(Ini, "OpenOutputs", OpenOutputs);
    keys.Write(Ini, "AddToProject", AddToProject);
    keys.Write(Ini, "TimestampFolder", TimestampFolder);
    keys.Write(Ini, "SeparateFolderForEachOutput", SeparateFolderForEachOutput);
    keys.Write(Ini, "UseOutputName", UseOutputName);
}

void TGeneratedFilesSettings::ReadFromIni(int32_t Number, const TCustomIniFile& Ini) {
    const TNumberedKeys keys(cGeneratedSection, Number);
    keys.Read(Ini, "RelativeOutputPath", RelativeOutputPath);
    keys.Read(Ini, "OpenOutputs", OpenOutputs);
    keys.Read(Ini, "AddToProject", AddToProject);
    keys.Read(Ini, "TimestampFolder", TimestampFolder);
    keys.Read(Ini, "SeparateFolderForEachOutput", SeparateFolderForEachOutput);
    keys.Read(Ini, "UseOutputName", UseOutputName);
}

// Expands the stored path from the project's full path, as the counterpart of
// SetAbsoluteOutputPath. Without an owner both pass the path through unchanged.
QString TGeneratedFilesSettings::GetAbsoluteOutputPath() const {
    if (!Owner) return RelativeOutputPath;
    return ExpandStoredPath(Owner->GetFullPath(), RelativeOutputPath);
}

void TGeneratedFilesSettings::SetAbsoluteOutputPath(const QString& Path) {
    RelativeOutputPath = Owner ? Owner->ToRelativePath(Path) : Path;
}

// Asks the release manager at each call, so OpenOutputs itself stays untouched during a release
// and WriteToIni still saves the stored choice.
bool TGeneratedFilesSettings::ShouldOpenOutputs() const {
    return OpenOutputs && !ReleaseManager().ReleaseRunning;
}

// ---- publish settings

void TPublishSettings::WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace&) {
    const TNumberedKeys keys(cPublishSection, Number);
    keys.Write(Ini, "PublishMethod", int32_t(PublishMethod));
    keys.Write(Ini, "OpenOutput", OpenOutput);
    keys.Write(Ini, "PromptOverwrite", PromptOverwrite);
    keys.Write(Ini, "ZoomLevel", ZoomLevel);
    keys.Write(Ini, "FitSCHPrintSizeToDoc", FitSCHPrintSizeToDoc);
    keys.Write(Ini, "FitPCBPrintSizeToDoc", FitPCBPrintSizeToDoc);
    keys.Write(Ini, "GenerateNetsInfo", GenerateNetsInfo);
    keys.Write(Ini, "MarkPins", MarkPins);
    keys.Write(Ini, "MarkNetLabels", MarkNetLabels);
    keys.Write(Ini, "MarkPortsId", MarkPortsId);
}

void TPublishSettings::ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace&) {
    const TNumberedKeys keys(cPublishSection, Number);
    int32_t method = PublishMethod;
    keys.Read(Ini, "PublishMethod", method);
    PublishMethod = uint8_t(method);
    keys.Read(Ini, "OpenOutput", OpenOutput);
    keys.Read(Ini, "PromptOverwrite", PromptOverwrite);
    keys.Read(Ini, "ZoomLevel", ZoomLevel);
    keys.Read(Ini, "FitSCHPrintSizeToDoc", FitSCHPrintSizeToDoc);
    keys.Read(Ini, "FitPCBPrintSizeToDoc", FitPCBPrintSizeToDoc);
    keys.Read(Ini, "GenerateNetsInfo", GenerateNetsInfo);
    keys.Read(Ini, "MarkPins", MarkPins);
    keys.Read(Ini, "MarkNetLabels", MarkNetLabels);
    keys.Read(Ini, "MarkPortsId", MarkPortsId);
}

// Fills Target with this object's options, the opening and prompting flags already reduced by a
// running release. Saving Target afterwards would therefore store the reduced flags, not the
// chosen ones. Members are copied one by one, so an option added to the class has to be added here
// too.
void TPublishSettings::CopyEffectiveTo(TPublishSettings& Target) const {
    Target.OpenOutput = ShouldOpenOutput();
    Target.PromptOverwrite = ShouldPromptOverwrite();
    Target.Text = Text;
    Target.PublishMethod = PublishMethod;
    Target.FitSCHPrintSizeToDoc = FitSCHPrintSizeToDoc;
    Target.FitPCBPrintSizeToDoc = FitPCBPrintSizeToDoc;
    Target.ZoomLevel = ZoomLevel;
    Target.GenerateNetsInfo = GenerateNetsInfo;
    Target.MarkPins = MarkPins;
    Target.MarkNetLabels = MarkNetLabels;
    Target.MarkPortsId = MarkPortsId;
}

bool TPublishSettings::ShouldOpenOutput() const {
    return OpenOutput && !ReleaseManager().ReleaseRunning;
}

bool TPublishSettings::ShouldPromptOverwrite() const {
    return PromptOverwrite && !ReleaseManager().ReleaseRunning;
}

// Puts a secret in the keyring and only an empty key in the file. That key matters later:
// ReadSecret asks the keyring only if the key exists. When Place is not set, the secret is kept
// nowhere. A failed store does not throw but leaves its reason in SecretProblem.
void TPublishSettings::WriteSecret(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place,
                                   const char* KeyName, const QString& Secret) {
    // The file never holds the secret, whatever the keyring answers.
    TNumberedKeys(cPublishSection, Number).Write(Ini, KeyName, QString());
    if (!Place.IsSet()) return;
    const QString account = SecretAccount(Place, KeyName);
    QString error;
    // Merely skipping the store would leave the old entry in place, and the next read would bring
    // it back.
    if (Secret.isEmpty()) {
        SecretStore::Clear(cSecretService, account, &error);
        return;
    }
    if (SecretStore::Store(cSecretService, account, QStringLiteral("Publishing secret of ") + Place.Medium,
                           Secret, &error))
        SecretProblem.clear();
    else
        SecretProblem = QStringLiteral("The secret of \"%1\" is not remembered: %2").arg(Place.Medium, error);
}

// Secret is assigned only when something is found, so a missing key, an unset place or a missing
// entry leaves the caller's value standing. A value in the file wins over the keyring. A lookup
// that finds nothing and reports no error counts as normal and does not touch SecretProblem.
void TPublishSettings::ReadSecret(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place,
                                  const char* KeyName, QString& Secret) {
    const TNumberedKeys keys(cPublishSection, Number);
    if (!keys.Exists(Ini, KeyName)) return;
    const QString stored = keys.ReadRaw(Ini, KeyName);
    if (!stored.isEmpty()) {
        // An older file's scrambled value: used now, moved to the keyring by the next save.
        Secret = DecodeSecret(stored);
        return;
    }
    if (!Place.IsSet()) return;
    QString error;
    if (const std::optional<QString> kept =
            SecretStore::Lookup(cSecretService, SecretAccount(Place, KeyName), &error))
        Secret = *kept;
    else if (!error.isEmpty())
        SecretProblem = QStringLiteral("The secret of \"%1\" cannot be read: %2").arg(Place.Medium, error);
}

// ---- PDF

void TPublishPDFSettings::WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place) {
    TPublishSettings::WriteToIni(Number, Ini, Place);
    TNumberedKeys(cPublishSection, Number).Write(Ini, "OutputFilePath", OutputFilePath);
}

void TPublishPDFSettings::ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place) {
    TPublishSettings::ReadFromIni(Number, Ini, Place);
    TNumberedKeys(cPublishSection, Number).Read(Ini, "OutputFilePath", OutputFilePath);
}

// Target may be of another class; it then gets the shared options, and the file path is left out.
void TPublishPDFSettings::CopyEffectiveTo(TPublishSettings& Target) const {
    TPublishSettings::CopyEffectiveTo(Target);
    if (auto* pdf = dynamic_cast<TPublishPDFSettings*>(&Target)) pdf->OutputFilePath = OutputFilePath;
}

std::unique_ptr<TPublishSettings> TPublishPDFSettings::Clone() const {
    return std::make_unique<TPublishPDFSettings>(*this);
}

// Applies only the options named in Parameters; the rest keep their values. The steps share one
// value variable, which is read only after the lookup for that name has succeeded. A PublishMethod
// that is no number throws, and by then OutputFilePath may already have been replaced.
void TPublishPDFSettings::ReadFromParameters(const QString& Parameters) {
    QString value;
    const auto has = [&](const char* Name) {
        return GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
    };
    if (has("OutputFilePath")) OutputFilePath = value;
    if (has("PublishMethod")) {
        bool ok = false;
        const int32_t method = value.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid integer value for PublishMethod").arg(value));
        // Only 0 and 1 are accepted from parameters: "1" stays 1, while "2" and "-1" become 0. The
        // range check comes before the cast, which would otherwise wrap -1 to 255.
        PublishMethod = uint8_t(method > 1 || method < 0 ? 0 : method);
    }
    // Pairs each parameter name with the member it sets. The names match the ini keys except for
    // MarkPorts, whose ini key is MarkPortsId.
    const std::pair<const char*, bool TPublishSettings::*> flags[] = {
        {"OpenOutput", &TPublishSettings::OpenOutput},
        {"PromptOverwrite", &TPublishSettings::PromptOverwrite},
        {"FitSCHPrintSizeToDoc", &TPublishSettings::FitSCHPrintSizeToDoc},
        {"FitPCBPrintSizeToDoc", &TPublishSettings::FitPCBPrintSizeToDoc},
        {"GenerateNetsInfo", &TPublishSettings::GenerateNetsInfo},
        {"MarkPins", &TPublishSettings::MarkPins},
        {"MarkNetLabels", &TPublishSettings::MarkNetLabels},
        {"MarkPorts", &TPublishSettings::MarkPortsId},
    };
    for (const auto& [name, field] : flags)
        if (has(name)) this->*field = IsTrueText(value);
    if (has("ZoomLevel")) {
        bool ok = false;
        const int32_t zoom = value.trimmed().toInt(&ok);
        // Numbers out of range are clamped, 0 to 1 and 250 to 100; text that is no number is
        // ignored here, while for PublishMethod it throws.
        if (ok) ZoomLevel = std::clamp(zoom, 1, 100);
    }
}

// ---- web

QString TPublishWebSettings::TypeValue() const {
    // Indexed by Kind(), so the order has to follow the kinds' numbers. CreateWebSettings compares
    // against the same texts, so a change here needs the same change there.
    static const char* const values[] = {"FTP", "S3", "FS", "WebDAV"};
    return QLatin1String(values[Kind()]);
}

void TPublishWebSettings::WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place) {
    TNumberedKeys(cPublishSection, Number).Write(Ini, "WebOutputMediumType", TypeValue());
    TPublishSettings::WriteToIni(Number, Ini, Place);
}

// Upper and lower case count, so "ftp" is unknown and gives nullptr, which the caller has to check
// for. The new object holds its initial values until ReadFromIni is called.
std::unique_ptr<TPublishWebSettings> CreateWebSettings(const QString& TypeValue) {
    if (TypeValue == QLatin1String("FTP")) return std::make_unique<TPublishWebSettingsForFTP>();
    if (TypeValue == QLatin1String("S3")) return std::make_unique<TPublishWebSettingsForS3>();
    if (TypeValue == QLatin1String("FS")) return std::make_unique<TPublishWebSettingsForFileSystem>();
    if (TypeValue == QLatin1String("WebDAV")) return std::make_unique<TPublishWebSettingsForWebDAV>();
    return nullptr;
}

namespace {

// A web kind's own text fields in their stored order; its secret is written through the
// keyring at its place in that order.
template <class TKind> struct TWebField {
    const char* Key;
    QString TKind::*Field;
    bool Secret = false;
};

template <class TKind, size_t N>
void WriteFields(TKind& Settings, const TWebField<TKind> (&Fields)[N], int32_t Number, TCustomIniFile& Ini,
                 const TSecretPlace& Place) {
    const TNumberedKeys keys(cPublishSection, Number);
    for (const TWebField<TKind>& f : Fields)
        if (f.Secret)
            Settings.WriteSecret(Number, Ini, Place, f.Key, Settings.*f.Field);
        else
            keys.Write(Ini, f.Key, Settings.*f.Field);
}

template <class TKind, size_t N>
void ReadFields(TKind& Settings, const TWebField<TKind> (&Fields)[N], int32_t Number,
                const TCustomIniFile& Ini, const TSecretPlace& Place) {
    const TNumberedKeys keys(cPublishSection, Number);
    for (const TWebField<TKind>& f : Fields)
        if (f.Secret)
            Settings.ReadSecret(Number, Ini, Place, f.Key, Settings.*f.Field);
        else
            keys.Read(Ini, f.Key, Settings.*f.Field);
}

// Copies the table's fields, secrets included, when Target is of the same kind; an object of
// another kind is left as it is.
template <class TKind, size_t N>
void CopyFields(const TKind& Source, TPublishSettings& Target, const TWebField<TKind> (&Fields)[N]) {
    if (auto* target = dynamic_cast<TKind*>(&Target))
        for (const TWebField<TKind>& f : Fields)
            target->*f.Field = Source.*f.Field;
}

// One table serves writing, reading and CopyEffectiveTo, so a field without an entry is skipped by
// all three, though Clone still copies it. The texts are the stored key names: renaming one cuts
// off the values saved under the old name.
const TWebField<TPublishWebSettingsForFTP> cFtpFields[] = {
    {"ServerName", &TPublishWebSettingsForFTP::ServerName},
    {"UserName", &TPublishWebSettingsForFTP::UserName},
    {"Password", &TPublishWebSettingsForFTP::Password, true},
    {"OutputDirectory", &TPublishWebSettingsForFTP::OutputDirectory},
    {"HTTPUrl", &TPublishWebSettingsForFTP::HTTPUrl},
};
const TWebField<TPublishWebSettingsForS3> cS3Fields[] = {
    {"AccountName", &TPublishWebSettingsForS3::AccountName},
    {"AccessKey", &TPublishWebSettingsForS3::AccessKey},
    {"SecretKey", &TPublishWebSettingsForS3::SecretKey, true},
    {"Bucket", &TPublishWebSettingsForS3::Bucket},
    {"KeyPrefix", &TPublishWebSettingsForS3::KeyPrefix},
};
const TWebField<TPublishWebSettingsForFileSystem> cFileSystemFields[] = {
    {"OutputDirectory", &TPublishWebSettingsForFileSystem::OutputDirectory},
};
// UserName and Password have the same key names as in the FTP table, so under one number both
// kinds use the same ini keys and, for the same place, the same keyring entry.
const TWebField<TPublishWebSettingsForWebDAV> cWebDavFields[] = {
    {"URL", &TPublishWebSettingsForWebDAV::URL},
    {"UserName", &TPublishWebSettingsForWebDAV::UserName},
    {"Password", &TPublishWebSettingsForWebDAV::Password, true},
};

} // namespace

// Each web kind: the base's keys, then its own fields from its table.
#define RACKMERE_WEB_KIND(Kind, Fields)                                                                      \
    void Kind::WriteToIni(int32_t Number, TCustomIniFile& Ini, const TSecretPlace& Place) {                  \
        TPublishWebSettings::WriteToIni(Number, Ini, Place);                                                 \
        WriteFields(*this, Fields, Number, Ini, Place);                                                      \
    }                                                                                                        \
    void Kind::ReadFromIni(int32_t Number, const TCustomIniFile& Ini, const TSecretPlace& Place) {           \
        TPublishWebSettings::ReadFromIni(Number, Ini, Place);                                                \
        ReadFields(*this, Fields, Number, Ini, Place);                                                       \
    }                                                                                                        \
    void Kind::CopyEffectiveTo(TPublishSettings& Target) const {                                             \
        TPublishSettings::CopyEffectiveTo(Target);                                                           \
        CopyFields(*this, Target, Fields);                                                                   \
    }                                                                                                        \
    std::unique_ptr<TPublishSettings> Kind::Clone() const {                                                  \
        return std::make_unique<Kind>(*this);                                                                \
    }

// Each expansion names its field table, so the tables have to be defined above this point. A new
// kind needs a line here as well as its place in TypeValue, CreateWebSettings and the functions
// below that index or switch on the kind.
RACKMERE_WEB_KIND(TPublishWebSettingsForFTP, cFtpFields)
RACKMERE_WEB_KIND(TPublishWebSettingsForS3, cS3Fields)
RACKMERE_WEB_KIND(TPublishWebSettingsForFileSystem, cFileSystemFields)
RACKMERE_WEB_KIND(TPublishWebSettingsForWebDAV, cWebDavFields)

#undef RACKMERE_WEB_KIND

// ---- descriptions

QString GetPublishSettingsDescription(const TPublishSettings& Settings) {
    if (Settings.PublishMethod == ePublishMethod_OneFile ||
        Settings.PublishMethod == ePublishMethod_FilePerOutput)
        return QStringLiteral("PDF");
    if (Settings.PublishMethod != ePublishMethod_Web) return QString();
    const auto* web = dynamic_cast<const TPublishWebSettings*>(&Settings);
    if (!web) return QStringLiteral("Web");
    static const char* const kinds[] = {" - FTP", " - S3", " - File System", " - WebDAV"};
    return QStringLiteral("Web") + QLatin1String(kinds[web->Kind()]);
}

QString GetPublishSettingsTarget(const TPublishSettings& Settings, const QString& Previous) {
    // A PDF method on an object that is not a TPublishPDFSettings falls through to the next test
    // and returns Previous, as does the web method on an object of none of the four web classes.
    if (Settings.PublishMethod == ePublishMethod_OneFile ||
        Settings.PublishMethod == ePublishMethod_FilePerOutput)
        if (const auto* pdf = dynamic_cast<const TPublishPDFSettings*>(&Settings)) return pdf->OutputFilePath;
    if (Settings.PublishMethod != ePublishMethod_Web) return Previous;
    if (const auto* ftp = dynamic_cast<const TPublishWebSettingsForFTP*>(&Settings)) return ftp->ServerName;
    if (const auto* s3 = dynamic_cast<const TPublishWebSettingsForS3*>(&Settings)) return s3->Bucket;
    if (const auto* fs = dynamic_cast<const TPublishWebSettingsForFileSystem*>(&Settings))
        return fs->OutputDirectory;
    if (const auto* dav = dynamic_cast<const TPublishWebSettingsForWebDAV*>(&Settings)) return dav->URL;
    return Previous;
}

QString GetWebEntryAddress(const TPublishWebSettings& Settings) {
    // The static_casts rely on Kind() naming the object's real class; a class that returned
    // another's kind would be read as the wrong type.
    switch (Settings.Kind()) {
    case eWeb_FS:
        return static_cast<const TPublishWebSettingsForFileSystem&>(Settings).OutputDirectory +
               QStringLiteral("/index.html");
    case eWeb_FTP:
        // Returned as entered, with no index.html added, unlike the other kinds.
        return static_cast<const TPublishWebSettingsForFTP&>(Settings).HTTPUrl;
    case eWeb_S3: {
        const auto& s3 = static_cast<const TPublishWebSettingsForS3&>(Settings);
        return QStringLiteral("http://") + s3.Bucket + QLatin1String(cCloudBucketHostSuffix) + s3.KeyPrefix +
               QStringLiteral("/index.html");
    }
    case eWeb_WebDAV: {
        QString url = static_cast<const TPublishWebSettingsForWebDAV&>(Settings).URL;
        // Returning early keeps an unset URL empty, where the lines below would make "/index.html"
        // of it. A final slash makes no difference: "docs" and "docs/" both give
        // "docs/index.html".
        if (url.isEmpty()) return url;
        if (!url.endsWith(u'/')) url += u'/';
        return url + QStringLiteral("index.html");
    }
    }
    return QString();
}

} // namespace atlasdesk
