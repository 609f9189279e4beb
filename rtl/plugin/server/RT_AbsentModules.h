// The modules this installation does not include that the program still reaches by name: a
// menu entry's process, a document kind, an import or a flow step sends its work to them.
// Each is listed with what it would do, so that the entry that reaches one says in the
// program what is missing instead of doing nothing (the host says it for a process sent to
// one of these servers), and the README's list of what the system does not include names
// every one.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

struct TAbsentModule {
    QString Name;      // the server or module name the code asks for
    QStringList Files; // the file names it is looked for under, when it is bound by file
    QString Does;      // what it would do, as the rest of a sentence "It would ..."
};

const std::vector<TAbsentModule>& AbsentModules();
// The entry of that server name or file name (letter case ignored); nil when none.
const TAbsentModule* FindAbsentModule(const QString& NameOrFile);
// What the user is told: "<What> needs the module <Name>, which this installation does not
// include. It would <Does>." (without What: "The module <Name> is not part of this
// installation. ..."); empty for a name that is not listed.
QString AbsentModuleMessage(const QString& NameOrFile, const QString& What = QString());
// Tells the user that an entry reached an absent module: the box of the runtime's dialog
// routines and the log. False, and nothing said, for a name that is not listed.
bool ShowAbsentModule(const QString& NameOrFile, const QString& What);
// For a script's routine that answers nil without the module, as the scripts' routines are
// documented to: the script runs on, and the Output panel (and the log) say what was missing.
void SayAbsentModuleToScript(const QString& NameOrFile, const QString& Routine);
