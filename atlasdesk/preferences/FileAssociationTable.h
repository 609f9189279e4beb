// The file types the program opens, as the file types page registers them with the
// desktop: 148 records in a fixed order, the 79 Gerber layers among them made by rule.
#pragma once

#include <vector>

#include <QString>

struct TDesktopFileType;

namespace atlasdesk {

struct TFileAssocRec {
    QString Extension;
    QString TypeName;
    QString Description;
    QString Group; // empty: "Other"
    QString Icon;  // relative to the program folder
};

const std::vector<TFileAssocRec>& FileAssociationTable();
// The record as the desktop layer takes it: our MIME type of its type name, its
// description, and its icon by name.
TDesktopFileType DesktopFileTypeOf(const TFileAssocRec& Record);

} // namespace atlasdesk
