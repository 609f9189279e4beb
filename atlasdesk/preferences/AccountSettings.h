// The account settings of the maker's online services: user name, start-up sign-in, the
// three account-server addresses and whether the program may connect at all, in the
// options "VarnoxPortal". The password lives only in the keyring (SecretStore): an older
// scrambled value in the options is read once, moved there and erased; without a keyring
// the password is not remembered. Changing a server address forgets the stored password,
// and every address must be an "https" one.
#pragma once

#include <cstdint>

#include <QString>

namespace atlasdesk {

enum TConnectChoice : int32_t { eConnect, eConnectTemporarily, eDoNotConnect };

QString GetAccountPassword();
// False when no keyring took it (it is then not remembered); an empty password clears it.
bool SetAccountPassword(const QString& Password);
QString GetAccountUserName();
void SetAccountUserName(const QString& Name);
bool GetSignInAtStartup();
void SetSignInAtStartup(bool Value);
bool GetForceManualLogin();
void SetRememberPassword(bool Value);
void SetRememberUserName(bool Value);
// Index 0 to 2; the built-in address when none is stored.
QString GetAccountServerAddress(int32_t Index);
// Raises when the address is not an "https" one; a changed address forgets the password.
void SetAccountServerAddress(int32_t Index, const QString& Address);
QString GetDefaultAccountServerAddress(int32_t Index);
TConnectChoice GetConnectChoice();
void SetConnectChoice(TConnectChoice Choice);
// The page of the "More..." link.
QString AccountInformationAddress();
// Whether the keyring answers, and why not.
bool PasswordCanBeRemembered(QString* Reason = nullptr);

} // namespace atlasdesk
