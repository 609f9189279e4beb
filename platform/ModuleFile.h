// Whether a file can be handed to the loader as a module. The loader maps a module's file
// and reads its parts in place: a file cut short (a copy that did not finish, a full disk)
// ends the process with SIGBUS inside the load, so a module's file is checked first.
#pragma once

#include <QString>

// Empty when Path is a readable ELF shared object of this machine's kind whose headers and
// loaded parts all lie within the file; otherwise why not, naming the file.
QString ModuleFileProblem(const QString& Path);
