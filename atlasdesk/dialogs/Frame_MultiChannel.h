// "Multi-Channel": how the components and rooms of repeated channels are named, with an
// example of two banks of two channels drawn live from the format, separator and style.
#pragma once

#include <array>

#include "rtl/plugin/forms/Form_Abstract.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace atlasdesk {

class TProject;

// The room names of the example: channels A1, A2, B1, B2, then banks 1 and 2; all empty
// for a style outside 0 to 4.
std::array<QString, 6> MultiChannelExampleRooms(int32_t Style, const QString& Separator);
// The sample designator of a component in a channel (1 to 4: A1, A2, B1, B2).
QString MultiChannelExampleDesignator(const QString& Format, const QString& Designator,
                                      const QString& RoomName, int32_t Channel);

class TMultiChannelForm : public TDialogFrame {
public:
    TMultiChannelForm(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Multi-Channel"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Multi-Channel"); }

    void DrawExamples();

    QComboBox* ChannelDesignatorFormat;
    QLineEdit* ChannelRoomLevelSeperator;
    QComboBox* ChannelRoomNamingStyle;
    // A1, A2, B1, B2, Bank1, Bank2.
    std::array<QLabel*, 6> RoomLabels{};
    // U1 then U2 of each channel A1, A2, B1, B2.
    std::array<QLabel*, 8> DesignatorLabels{};

private:
    TProject& FProject;
};

} // namespace atlasdesk
