// Process links: destinations "JKWProcess://Server:Process?Parameters" on scenes and local
// pages run a server process, optionally on a view of a document named in the parameters
// ("document", "viewname"). The query is URL-decoded and ";" separates pairs as "|" does.
// Only the processes the program's own pages link to run this way (the table in the unit);
// any other is logged and refused. The unit also gives the navigation system its two target
// macros, "%JKWHELPFOLDER%" (the help folder) and "%JKWHOME%" ("JKW://Home").
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/HostServiceInterfaces.h"

namespace atlasdesk {

class TJKWProcessProvider : public TInterfacedObject<INavigationProviderImpl> {
public:
    // Never returns a view; handled unless an exception occurs.
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString& Parameters,
                        const InterfacePtr<IExternalForm>& CurrentView,
                        InterfacePtr<IExternalForm>& TargetView) override;
};

// The parameter text a link's query gives its process: URL-decoded, ";" as "|".
QString DecodeProcessLinkParameters(const QString& Query);
// Whether a link may run the process "Server:Process" (letter case ignored).
bool IsLinkProcessAllowed(const QString& Process);
// The processes links may run, as the table lists them.
QStringList LinkProcessAllowList();

// The texts of the two target macros.
QString JKWHelpFolderMacroText();
QString JKWHomeMacroText();

// Module start: the provider for "JKWProcess" and the two macros join the client's
// navigation system; module end: they leave it again, since their code goes with the module.
void RegisterJKWProcessProvider();
void UnregisterJKWProcessProvider();

} // namespace atlasdesk
