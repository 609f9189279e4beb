// The room naming style of a project's channels with its level separator, and a picture of
// two banks of two channels, two components each, labelled with the rooms and designators
// the style gives ("$Component_$RoomName").
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace atlasdesk {

class TProject;

// The example rooms of the four channels A1, A2, B1, B2 and of the two banks for a style.
void RoomNameExamples(int Style, const QString& Separator, QStringList& Channels, QStringList& Banks);

class TRoomNameFrame : public TServerFrame {
public:
    explicit TRoomNameFrame(QWidget* Parent = nullptr);

    void Load(TProject& Project);
    void Store(TProject& Project) const;
    void RefreshExample();

    QComboBox* ComboBox_RoomNamingStyle;
    QLineEdit* Edit_LevelSeparator;
    QLabel* Label_Banks[2];
    QLabel* Label_Channels[4];
    // U1 and U2 of each channel in turn.
    QLabel* Label_Components[8];
};

} // namespace atlasdesk
