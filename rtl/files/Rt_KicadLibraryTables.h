// Where KiCad keeps the footprint library of a nickname: the footprint library table of the
// project ("fp-lib-table" in its folder), then the user's ("kicad/6.0/fp-lib-table" of the
// configuration folder), then the installed libraries ("<KICAD6_FOOTPRINT_DIR>/<nickname>.pretty").
// "${VAR}" and "$(VAR)" in a table's uri are the environment's, KIPRJMOD the project's folder and
// KICAD6_FOOTPRINT_DIR the installed libraries' folder when the environment names none. A table
// that cannot be read, or a library of another type than KiCad's, names no folder.
#pragma once

#include <QString>

// The installed footprint libraries' folder.
QString InstalledFootprintFolder();

// The library folder of the nickname (a ".pretty" folder that exists), or empty. A nickname
// that would leave the tables' folders ("/", "\", a leading ".") finds nothing.
QString KicadFootprintLibraryFolder(const QString& ANickname, const QString& AProjectFolder);

// The nickname whose library is the folder (the project's table first, then the user's, then
// the installed libraries), or empty when no nickname leads to it.
QString KicadFootprintLibraryNickname(const QString& AFolder, const QString& AProjectFolder);

// The library folder of that folder name ("<name>.pretty") that the tables or the installed
// libraries have, or empty.
QString KicadFootprintLibraryFolderNamed(const QString& AFolderName, const QString& AProjectFolder);

// The footprint file of the name in the nickname's library (the name "<nickname>:<name>" when
// no nickname is given apart), or
// empty. A name that would leave its library's folder finds nothing.
QString KicadFootprintFile(const QString& ANickname, const QString& AName, const QString& AProjectFolder);
