// Routines of the embedded-memory configuration: hexadecimal and size texts, the names of
// memory kinds in the layers that have kinds, and the display-name tables of the memory
// editors.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"

enum TMemoryLayer : int { mlArchitectural, mlPhysical, mlLogical };

extern const QStringList cPhysicalMemoryKindKeys;
extern const QStringList cPhysicalMemoryKindNames;
extern const QStringList cPhysicalMemorySpaceKeys; // the space key of each physical kind
extern const QStringList cLogicalMemoryKindKeys;
extern const QStringList cLogicalMemoryKindNames;
extern const QStringList cMemoryLayerNames;   // by TMemoryLayer
extern const QStringList cMemoryElementNames; // by element kind 0..6

// "0x" and at least Digits upper-case hexadecimal digits.
QString IntToHexWith0x(int Digits, int64_t Value);
// Decimal or "0x" hexadecimal, "_" ignored, an optional "k" (1024) or "m" (1048576)
// suffix; a hexadecimal value is 32-bit unsigned, a decimal one 32-bit signed. An empty
// text is 0. False (Value 0) for anything else.
bool ParseMemorySize(const QString& Text, int64_t& Value);
// ParseMemorySize's value, 0 when it fails.
int64_t HexStrToInt64(const QString& Text);
// Keys and names compare without regard to case; "ROM" / "rom" when not found or for a
// layer without kinds.
QString MemoryKindKeyToName(TMemoryLayer Layer, const QString& Key);
QString MemoryKindNameToKey(TMemoryLayer Layer, const QString& Name);
// The workspace's embedded-memory service (its embedded-project tools); nil without a
// workspace or when it does not offer them.
InterfacePtr<IWorkspaceEmbeddedTools> GetEmbeddedMemoryWorkspace();
