// The project's multi-channel settings (section "Design" of the project file): how physical
// designators, room names and local net names of repeated sheets are formed. The room
// naming style is the project's own field.
#pragma once

#include <QString>

namespace atlasdesk {

struct TChannelSettings {
    // Tokens: $ComponentPrefix, $ComponentIndex, $Component, $RoomName, $ChannelPrefix,
    // $ChannelIndex, $ChannelAlpha, $SheetDesignator, $SheetNumber, $DocumentNumber.
    QString ChannelDesignatorFormatString = QStringLiteral("$Component_$RoomName");
    // So spelled in the project file.
    QString ChannelRoomLevelSeperator = QStringLiteral("_");
    bool AppendSheetNumberToLocalNets = false;
};

} // namespace atlasdesk
