/*
 * Shows a project's channel room naming settings beside a picture that is relabelled as they
 * change. The constructor builds the picture once, with empty labels, and ties both inputs to
 * RefreshExample, which recomputes each label from what the inputs hold at that moment. Load
 * copies the project's settings into the inputs and Store copies them back, so an edit stays in
 * the frame until Store runs. The names themselves come from MultiChannelExampleRooms, which
 * RoomNameExamples splits into channels and banks.
 */
#include "atlasdesk/annotation/Frame_RoomName.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Frame_MultiChannel.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

// Splits the six example rooms by position: entries 0 to 3 are the channels, bank by bank, and 4
// and 5 are the banks. Both output lists are replaced, so RefreshExample can index them with 0 to
// 3 and 0 to 1.
void RoomNameExamples(int Style, const QString& Separator, QStringList& Channels, QStringList& Banks) {
    const std::array<QString, 6> rooms = MultiChannelExampleRooms(Style, Separator);
    Channels = {rooms[0], rooms[1], rooms[2], rooms[3]};
    Banks = {rooms[4], rooms[5]};
}

TRoomNameFrame::TRoomNameFrame(QWidget* Parent)
    : TServerFrame(Parent) {
    setObjectName(QStringLiteral("RoomNameFrame"));
    ComboBox_RoomNamingStyle = new QComboBox(this);
    ComboBox_RoomNamingStyle->setObjectName(QStringLiteral("ComboBox_RoomNamingStyle"));
    ComboBox_RoomNamingStyle->addItems(
        {QStringLiteral("Flat Numeric With Names"), QStringLiteral("Flat Alpha With Names"),
         QStringLiteral("Numeric Name Path"), QStringLiteral("Alpha Name Path"),
         QStringLiteral("Mixed Name Path")});
    Edit_LevelSeparator = new QLineEdit(QStringLiteral("_"), this);
    Edit_LevelSeparator->setObjectName(QStringLiteral("Edit_LevelSeparator"));

    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Picture_RoomExample"));
    picture->setFrameShape(QFrame::StyledPanel);
    auto* banks = new QGridLayout(picture);
    for (int bank = 0; bank < 2; ++bank) {
        auto* bankBox = new QFrame(picture);
        bankBox->setFrameShape(QFrame::Box);
        auto* bankLayout = new QVBoxLayout(bankBox);
        Label_Banks[bank] = new QLabel(bankBox);
        Label_Banks[bank]->setObjectName(QStringLiteral("Label_Bank%1").arg(bank + 1));
        bankLayout->addWidget(Label_Banks[bank]);
        auto* channels = new QGridLayout;
        for (int c = 0; c < 2; ++c) {
            // Channels are numbered across the banks: bank 1 with c = 0 gives channel 2, whose
            // label is named "Label_Channel3" because object names count from 1.
            const int channel = bank * 2 + c;
            auto* channelBox = new QFrame(bankBox);
            channelBox->setFrameShape(QFrame::Panel);
            channelBox->setStyleSheet(QStringLiteral("background: #fff8e0"));
            auto* channelLayout = new QVBoxLayout(channelBox);
            Label_Channels[channel] = new QLabel(channelBox);
            Label_Channels[channel]->setObjectName(QStringLiteral("Label_Channel%1").arg(channel + 1));
            channelLayout->addWidget(Label_Channels[channel]);
            for (int u = 0; u < 2; ++u) {
                // A reference to the array slot, so that the new label lands in the member array.
                // Channel 3 with u = 1 fills slot 7, named "Label_Component8".
                QLabel*& label = Label_Components[channel * 2 + u];
                label = new QLabel(channelBox);
                label->setObjectName(QStringLiteral("Label_Component%1").arg(channel * 2 + u + 1));
                label->setFrameShape(QFrame::Box);
                channelLayout->addWidget(label);
            }
            channels->addWidget(channelBox, 0, c);
        }
        bankLayout->addLayout(channels);
        banks->addWidget(bankBox, 0, bank);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Room Naming Style"), this), 0, 0);
    layout->addWidget(ComboBox_RoomNamingStyle, 0, 1);
    auto* separatorLabel = new QLabel(QStringLiteral("&Level Separator for Paths"), this);
    separatorLabel->setBuddy(Edit_LevelSeparator);
    layout->addWidget(separatorLabel, 1, 0);
    layout->addWidget(Edit_LevelSeparator, 1, 1);
    layout->addWidget(picture, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);

    // Connected only after the labels exist, because RefreshExample writes to all of them. Filling
    // the combo box earlier therefore triggered nothing, and the call below sets the first texts.
    connect(ComboBox_RoomNamingStyle, &QComboBox::currentIndexChanged, this, [this] { RefreshExample(); });
    connect(Edit_LevelSeparator, &QLineEdit::textChanged, this, [this] { RefreshExample(); });
    RefreshExample();
}

void TRoomNameFrame::Load(TProject& Project) {
    // A stored style outside the five entries is pulled to the nearest one: 7 selects entry 4.
    ComboBox_RoomNamingStyle->setCurrentIndex(std::clamp(int(Project.ChannelRoomNamingStyle), 0, 4));
    Edit_LevelSeparator->setText(Project.ChannelRoomLevelSeperator);
    // Setting an input to the value it already has emits no signal, so the example is refreshed
    // explicitly.
    RefreshExample();
}

void TRoomNameFrame::Store(TProject& Project) const {
    // A combo box without a selection reports index -1, which is stored as style 0.
    Project.ChannelRoomNamingStyle =
        TChannelRoomNamingStyle(std::max(0, ComboBox_RoomNamingStyle->currentIndex()));
    Project.ChannelRoomLevelSeperator = Edit_LevelSeparator->text();
}

void TRoomNameFrame::RefreshExample() {
    QStringList channels, banks;
    RoomNameExamples(std::max(0, ComboBox_RoomNamingStyle->currentIndex()), Edit_LevelSeparator->text(),
                     channels, banks);
    for (int bank = 0; bank < 2; ++bank)
        Label_Banks[bank]->setText(banks[bank]);
    for (int channel = 0; channel < 4; ++channel) {
        // The channel's name is also the tail of its two designators: for channel 2, slots 4 and 5
        // get "U1_" and "U2_" followed by channels[2].
        Label_Channels[channel]->setText(channels[channel]);
        for (int u = 0; u < 2; ++u)
            Label_Components[channel * 2 + u]->setText(QStringLiteral("U%1_").arg(u + 1) + channels[channel]);
    }
}

} // namespace atlasdesk
