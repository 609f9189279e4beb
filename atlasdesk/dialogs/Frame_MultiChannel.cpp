#include "atlasdesk/dialogs/Frame_MultiChannel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

std::array<QString, 6> MultiChannelExampleRooms(int32_t Style, const QString& S) {
    switch (Style) {
    case 0:
        return {u"Ch1"_qs, u"Ch2"_qs, u"Ch3"_qs, u"Ch4"_qs, u"Bank1"_qs, u"Bank2"_qs};
    case 1:
        return {u"ChA"_qs, u"ChB"_qs, u"ChC"_qs, u"ChD"_qs, u"BankA"_qs, u"BankB"_qs};
    case 2:
        return {u"Bank1"_qs + S + u"Ch1"_qs,
                u"Bank1"_qs + S + u"Ch2"_qs,
                u"Bank2"_qs + S + u"Ch1"_qs,
                u"Bank2"_qs + S + u"Ch2"_qs,
                u"Bank1"_qs,
                u"Bank2"_qs};
    case 3:
        return {u"BankA"_qs + S + u"ChA"_qs,
                u"BankA"_qs + S + u"ChB"_qs,
                u"BankB"_qs + S + u"ChA"_qs,
                u"BankB"_qs + S + u"ChB"_qs,
                u"BankA"_qs,
                u"BankB"_qs};
    case 4:
        return {u"BankA"_qs + S + u"Ch1"_qs,
                u"BankA"_qs + S + u"Ch2"_qs,
                u"BankB"_qs + S + u"Ch1"_qs,
                u"BankB"_qs + S + u"Ch2"_qs,
                u"BankA"_qs,
                u"BankB"_qs};
    default:
        return {};
    }
}

QString MultiChannelExampleDesignator(const QString& Format, const QString& Designator,
                                      const QString& RoomName, int32_t Channel) {
    // The index is the designator's trailing digits, the prefix what stands before them.
    int split = int(Designator.size());
    while (split > 0 && Designator.at(split - 1).isDigit())
        --split;
    QString text = Format;
    // The longer tokens first: "$Component" begins both of theirs.
    text.replace(u"$ComponentPrefix"_qs, Designator.left(split));
    text.replace(u"$ComponentIndex"_qs, Designator.mid(split));
    text.replace(u"$Component"_qs, Designator);
    text.replace(u"$RoomName"_qs, RoomName);
    text.replace(u"$ChannelPrefix"_qs, u"Ch"_qs);
    text.replace(u"$ChannelIndex"_qs, QString::number(Channel));
    text.replace(u"$ChannelAlpha"_qs, QString(QChar(64 + Channel)));
    return text;
}

TMultiChannelForm::TMultiChannelForm(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("MultiChannelForm"));
    ChannelDesignatorFormat = new QComboBox(this);
    ChannelDesignatorFormat->setObjectName(QStringLiteral("ChannelDesignatorFormat"));
    ChannelDesignatorFormat->setEditable(true);
    ChannelRoomLevelSeperator = new QLineEdit(QStringLiteral("_"), this);
    ChannelRoomLevelSeperator->setObjectName(QStringLiteral("ChannelRoomLevelSeperator"));
    ChannelRoomNamingStyle = new QComboBox(this);
    ChannelRoomNamingStyle->setObjectName(QStringLiteral("ChannelRoomNamingStyle"));
    ChannelRoomNamingStyle->addItems({QStringLiteral("Flat Numeric With Names"),
                                      QStringLiteral("Flat Alpha With Names"),
                                      QStringLiteral("Numeric Name Path"), QStringLiteral("Alpha Name Path"),
                                      QStringLiteral("Mixed Name Path")});

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Designator Format"), ChannelDesignatorFormat);
    form->addRow(QStringLiteral("Room Naming Style"), ChannelRoomNamingStyle);
    form->addRow(QStringLiteral("&Level Separator for Paths"), ChannelRoomLevelSeperator);
    layout->addLayout(form);

    // Two banks of two channels, each a framed box with its room and two designators.
    static const char* const rooms[] = {"Label_A1", "Label_A2",    "Label_B1",
                                        "Label_B2", "Label_Bank1", "Label_Bank2"};
    static const char* const designators[] = {"Label_U1_A1", "Label_U2_A1", "Label_U1_A2", "Label_U2_A2",
                                              "Label_U1_B1", "Label_U2_B1", "Label_U1_B2", "Label_U2_B2"};
    auto* banks = new QHBoxLayout;
    for (int bank = 0; bank < 2; ++bank) {
        auto* bankFrame = new QFrame(this);
        bankFrame->setFrameShape(QFrame::Box);
        auto* bankLayout = new QVBoxLayout(bankFrame);
        RoomLabels[size_t(4 + bank)] = new QLabel(bankFrame);
        RoomLabels[size_t(4 + bank)]->setObjectName(QLatin1String(rooms[4 + bank]));
        bankLayout->addWidget(RoomLabels[size_t(4 + bank)]);
        auto* channels = new QHBoxLayout;
        for (int c = 0; c < 2; ++c) {
            const int channel = bank * 2 + c;
            auto* channelFrame = new QFrame(bankFrame);
            channelFrame->setFrameShape(QFrame::Box);
            auto* channelLayout = new QVBoxLayout(channelFrame);
            RoomLabels[size_t(channel)] = new QLabel(channelFrame);
            RoomLabels[size_t(channel)]->setObjectName(QLatin1String(rooms[channel]));
            channelLayout->addWidget(RoomLabels[size_t(channel)]);
            for (int u = 0; u < 2; ++u) {
                QLabel*& label = DesignatorLabels[size_t(channel * 2 + u)];
                label = new QLabel(channelFrame);
                label->setObjectName(QLatin1String(designators[channel * 2 + u]));
                channelLayout->addWidget(label);
            }
            channels->addWidget(channelFrame);
        }
        bankLayout->addLayout(channels);
        banks->addWidget(bankFrame);
    }
    layout->addLayout(banks);
    layout->addStretch();

    connect(ChannelDesignatorFormat, &QComboBox::currentTextChanged, this, [this] { DrawExamples(); });
    connect(ChannelRoomLevelSeperator, &QLineEdit::textChanged, this, [this] { DrawExamples(); });
    connect(ChannelRoomNamingStyle, &QComboBox::currentIndexChanged, this, [this] { DrawExamples(); });
}

void TMultiChannelForm::LoadOptions() {
    const QSignalBlocker format(ChannelDesignatorFormat);
    ChannelDesignatorFormat->clear();
    ChannelDesignatorFormat->addItems(
        {QStringLiteral("$Component_$RoomName"), QStringLiteral("$RoomName_$Component"),
         QStringLiteral("$Component$ChannelAlpha"), QStringLiteral("$Component_$ChannelPrefix$ChannelAlpha"),
         QStringLiteral("$Component_$ChannelIndex"), QStringLiteral("$Component_$ChannelPrefix$ChannelIndex"),
         QStringLiteral("$ComponentPrefix_$ChannelIndex_$ComponentIndex"),
         QStringLiteral("$ComponentPrefix_$RoomName_$ComponentIndex")});
    ChannelDesignatorFormat->setCurrentText(FProject.ChannelDesignatorFormatString);
    const QSignalBlocker separator(ChannelRoomLevelSeperator);
    ChannelRoomLevelSeperator->setText(FProject.ChannelRoomLevelSeperator);
    const QSignalBlocker style(ChannelRoomNamingStyle);
    ChannelRoomNamingStyle->setCurrentIndex(int8_t(FProject.ChannelRoomNamingStyle));
    DrawExamples();
}

void TMultiChannelForm::SaveOptions() {
    FProject.ChannelDesignatorFormatString = ChannelDesignatorFormat->currentText();
    FProject.ChannelRoomLevelSeperator = ChannelRoomLevelSeperator->text();
    if (ChannelRoomNamingStyle->currentIndex() >= 0)
        FProject.ChannelRoomNamingStyle = TChannelRoomNamingStyle(ChannelRoomNamingStyle->currentIndex());
}

void TMultiChannelForm::DrawExamples() {
    const std::array<QString, 6> rooms =
        MultiChannelExampleRooms(ChannelRoomNamingStyle->currentIndex(), ChannelRoomLevelSeperator->text());
    for (size_t i = 0; i < rooms.size(); ++i)
        RoomLabels[i]->setText(rooms[i]);
    const QString format = ChannelDesignatorFormat->currentText();
    for (int32_t channel = 0; channel < 4; ++channel)
        for (int32_t u = 0; u < 2; ++u)
            DesignatorLabels[size_t(channel * 2 + u)]->setText(MultiChannelExampleDesignator(
                format, u == 0 ? u"U1"_qs : u"U2"_qs, rooms[size_t(channel)], channel + 1));
}

} // namespace atlasdesk
