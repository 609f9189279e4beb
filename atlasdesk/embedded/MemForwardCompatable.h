// Memories, reserved areas and sections that older embedded projects kept as tables in the
// tool-chain option pages ("DefaultOptions"), turned into record lines that a memory list
// loads like stored records.
//
// Table value: a comma text of items stored column after column, four columns; with N items
// there are N div 4 rows, the item of column c and row r is item c x rows + r; row 0 is a
// header. Column 0 holds the row's keyword, which picks the record kind and bus or space.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"

class IProject;

namespace atlasdesk {

class TMemForwardCompatable {
public:
    TMemForwardCompatable(const InterfacePtr<IProject>& Project, uint8_t Kind, bool Remove);
    // Reads every legacy key of the kind in its order; removes each after reading when asked.
    void Read();
    const QStringList& Lines() const { return FLines; }

private:
    QStringList FLines;
    bool FRemove = false;
    QString FSection = QStringLiteral("DefaultOptions");
    InterfacePtr<IProject> FProject;
    uint8_t FKind = 0;
};

// The record lines, each followed by a line break; empty without a project or legacy keys.
QString ReadLegacyMemorySettings(const InterfacePtr<IProject>& Project, bool Remove, uint8_t Kind);
void RemoveLegacyMemorySettings(const InterfacePtr<IProject>& Project, uint8_t Kind);
// The record lines of one table value under one rule set ("165x", "51", "Z80" or "" for
// the general one) for the kind.
QStringList ConvertLegacyTable(const QString& Value, uint8_t Kind, const QString& RuleSet);

} // namespace atlasdesk
