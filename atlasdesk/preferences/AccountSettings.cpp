/*
 * Reads and writes the account options and keeps the password apart from them, in the keyring.
 * Option access goes through small read and write helpers that ask Manager() for a reader or
 * writer each time, so no value is cached here. Reading the password first moves any copy left in
 * the options. Changing a server address clears both the password and its remember flag. Forced
 * manual login overrides the stored password and the start-up sign-in.
 */
#include "atlasdesk/preferences/AccountSettings.h"

#include <QUrl>

#include "platform/Exception.h"
#include "platform/SecretStore.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/util/RT_TextScrambler.h"

namespace atlasdesk {

namespace {

const QString cOptions = QStringLiteral("VarnoxPortal");
const QString cAccount = QStringLiteral("Account");
const QString cGeneral = QStringLiteral("General");
const QString cSecretService = QStringLiteral("Varnox Account");
const QString cSecretAccount = QStringLiteral("Password");
const QString cDefaultAddresses[] = {QStringLiteral("https://accounts.varnox.com/portal"),
                                     QStringLiteral("https://accounts-backup1.varnox.com/portal"),
                                     QStringLiteral("https://accounts-backup2.varnox.com/portal")};
// Indexed by TConnectChoice, so the order must follow the enum: 0 is eConnect and 2 is
// eDoNotConnect. These texts are what the options store, not the numbers.
const QString cChoiceTexts[] = {QStringLiteral("Connect"), QStringLiteral("ConnectTemporarily"),
                                QStringLiteral("DoNotConnect")};

// The client is asked on each call, so its manager is used as soon as it has one. Until then a
// manager held here serves, created by the first call that needs it and kept from then on.
InterfacePtr<IOptionsManager> Manager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    static const InterfacePtr<IOptionsManager> own(new TOptionsManager());
    return own;
}

// The cut to 255 characters applies to the default as well as to a stored text.
QString ReadText(const QString& Section, const QString& Key, const QString& Default = QString()) {
    return Manager()->GetOptionsReader(cOptions, QString())->ReadString(Section, Key, Default).left(255);
}

bool ReadFlag(const QString& Section, const QString& Key) {
    return Manager()->GetOptionsReader(cOptions, QString())->ReadBoolean(Section, Key, 0) != 0;
}

void WriteText(const QString& Section, const QString& Key, const QString& Value) {
    Manager()->GetOptionsWriter(cOptions)->WriteString(Section, Key, Value);
}

// True is stored as -1. ReadFlag takes any nonzero number as true and a missing key as false.
void WriteFlag(const QString& Section, const QString& Key, bool Value) {
    Manager()->GetOptionsWriter(cOptions)->WriteBoolean(Section, Key, Value ? -1 : 0);
}

// Callers count from 0 but the stored keys count from 1: index 2 gives the key that ends in 3.
QString AddressKey(int32_t Index) {
    return QStringLiteral("VarnoxPortal%1").arg(Index + 1);
}

void CheckIndex(int32_t Index) {
    if (Index < 0 || Index > 2) throw Exception(QStringLiteral("There is no account server %1.").arg(Index));
}

// A password of the options, where older versions kept it: moved into the keyring once
// and erased, whether the keyring took it or not.
std::optional<QString> MoveStoredPassword() {
    const QString stored = ReadText(cAccount, QStringLiteral("Password"));
    if (stored.isEmpty()) return std::nullopt;
    const std::optional<QString> plain = UnscrambleText(stored);
    // Comes before the test of plain, so that a text that cannot be unscrambled is erased too.
    WriteText(cAccount, QStringLiteral("Password"), QString());
    if (!plain) return std::nullopt; // no form this program reads: nothing to keep
    SecretStore::Store(cSecretService, cSecretAccount, QStringLiteral("Varnox account password"), *plain);
    return plain;
}

} // namespace

QString GetAccountPassword() {
    // Runs before the manual-login test, so the old copy leaves the options even when the caller
    // then gets an empty string.
    const std::optional<QString> moved = MoveStoredPassword();
    if (GetForceManualLogin()) return QString();
    // The moved text is returned directly, so this call has the password even if the keyring
    // refused it. Later calls depend on the keyring alone.
    if (moved) return *moved;
    return SecretStore::Lookup(cSecretService, cSecretAccount).value_or(QString()).left(255);
}

bool SetAccountPassword(const QString& Password) {
    // The options never hold it, whatever happens here.
    if (!ReadText(cAccount, QStringLiteral("Password")).isEmpty())
        WriteText(cAccount, QStringLiteral("Password"), QString());
    if (Password.isEmpty()) {
        SecretStore::Clear(cSecretService, cSecretAccount);
        return true;
    }
    return SecretStore::Store(cSecretService, cSecretAccount, QStringLiteral("Varnox account password"),
                              Password.left(255));
}

QString GetAccountUserName() {
    return ReadText(cAccount, QStringLiteral("Username"));
}

void SetAccountUserName(const QString& Name) {
    WriteText(cAccount, QStringLiteral("Username"), Name);
}

// Forced manual login only masks the stored flag, which counts again once the force is off.
bool GetSignInAtStartup() {
    return !GetForceManualLogin() && ReadFlag(cAccount, QStringLiteral("SigninAtStartup"));
}

void SetSignInAtStartup(bool Value) {
    WriteFlag(cAccount, QStringLiteral("SigninAtStartup"), Value);
}

bool GetForceManualLogin() {
    return ReadFlag(cAccount, QStringLiteral("ForceManualLogin"));
}

void SetRememberPassword(bool Value) {
    WriteFlag(cAccount, QStringLiteral("RememberPassword"), Value);
}

void SetRememberUserName(bool Value) {
    WriteFlag(cAccount, QStringLiteral("RememberUsername"), Value);
}

// An index outside 0 to 2 gives an empty string here, while the getter and setter of the stored
// addresses throw through CheckIndex.
QString GetDefaultAccountServerAddress(int32_t Index) {
    return Index >= 0 && Index <= 2 ? cDefaultAddresses[Index] : QString();
}

QString GetAccountServerAddress(int32_t Index) {
    CheckIndex(Index);
    return ReadText(cAccount, AddressKey(Index), GetDefaultAccountServerAddress(Index));
}

void SetAccountServerAddress(int32_t Index, const QString& Address) {
    CheckIndex(Index);
    const QUrl url(Address, QUrl::StrictMode);
    // The host is tested separately because a URL can be valid and still name none.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw Exception(
            QStringLiteral("The account server address \"%1\" is not an https address.").arg(Address));
    // Compares with the address in effect, so setting the built-in address while none is stored
    // writes nothing and keeps the password. The match is exact: a change of letter case alone
    // counts as a new address.
    if (Address == GetAccountServerAddress(Index)) return;
    WriteText(cAccount, AddressKey(Index), Address);
    // The password was for the server there was: another server does not get it.
    SetAccountPassword(QString());
    SetRememberPassword(false);
}

TConnectChoice GetConnectChoice() {
    const QString text = ReadText(cGeneral, QStringLiteral("ConnectWithVarnox"), cChoiceTexts[0]);
    // The match ignores letter case. An unknown text falls through to eConnect, the same result as
    // a missing key.
    for (int32_t i = 0; i < 3; ++i)
        if (text.compare(cChoiceTexts[i], Qt::CaseInsensitive) == 0) return TConnectChoice(i);
    return eConnect;
}

void SetConnectChoice(TConnectChoice Choice) {
    // The bound keeps the array index valid: a cast value of 7 is stored as the text of
    // eDoNotConnect, and -1 as that of eConnect.
    WriteText(cGeneral, QStringLiteral("ConnectWithVarnox"), cChoiceTexts[qBound(0, int(Choice), 2)]);
}

QString AccountInformationAddress() {
    return QStringLiteral("https://www.varnox.com/account-information");
}

bool PasswordCanBeRemembered(QString* Reason) {
    return SecretStore::Available(Reason);
}

} // namespace atlasdesk
