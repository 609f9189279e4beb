// A path relative to a file made absolute, as text alone: the host's file system expands
// relative paths with this routine, and a module that reads many stored paths runs the
// same routine itself instead of asking the host for each one.
#pragma once

#include <QString>

// RelativePath against the folder of BasePath. A relative path with a drive (":"), a UNC
// name ("\\") or a Linux root ("/") is absolute and comes back as it is. Segments are
// separated by "\" or "/"; ".." goes up one folder, "." and empty segments stay; the result
// is joined with "/" when BasePath is a Linux path (only "/" in it, no drive), else with
// "\", and has no trailing separator. Empty when BasePath names no folder; the folder with
// its separator when RelativePath is empty.
QString ExpandRelativePathText(const QString& BasePath, const QString& RelativePath);
