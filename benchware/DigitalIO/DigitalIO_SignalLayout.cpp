/*
 * Does the text arithmetic between a register's binary digits and the values of the signals packed
 * in them. Reading and writing first pad the text up to the signal's top bit, then count back from
 * its end. Joining and splitting undo each other as long as every channel text has exactly the
 * channel width.
 */
#include "benchware/DigitalIO/DigitalIO_SignalLayout.h"

#include <algorithm>

#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

bool ValidWidth(int Width) {
    return Width >= 1 && Width <= 32;
}

// Text with at least Length digits, "0" filled in at the front.
QString Widened(const QString& Text, int Length) {
    return Text.size() >= Length ? Text : QString(Length - Text.size(), QLatin1Char('0')) + Text;
}

} // namespace

int SignalOffset(const std::vector<int>& Widths, int Index) {
    int offset = 0;
    // Widths 4, 8, 3 give 12 for Index 2; a negative Index lifts the bound and gives 15.
    for (int i = 0; i < int(Widths.size()) && (Index < 0 || i < Index); ++i)
        offset += Widths[size_t(i)];
    return offset;
}

bool SignalFits(int Offset, int Width, int RegisterWidth) {
    // Added in 64 bits, so that a huge Offset cannot wrap to a negative sum and pass.
    return Offset >= 0 && Width >= 0 && int64_t(Offset) + Width <= RegisterWidth;
}

uint32_t ReadSignalBits(const QString& RegisterText, int Offset, int Width) {
    if (!ValidWidth(Width) || Offset < 0) return 0;
    const QString text = Widened(RegisterText, Offset + Width);
    uint32_t value = 0;
    // "10110000" with Offset 4 and Width 3 is cut at 8 - 4 - 3 = 1, giving "011", so 3.
    return BinToInt(text.mid(text.size() - Offset - Width, Width), value) ? value : 0;
}

QString WriteSignalBits(const QString& RegisterText, int Offset, int Width, uint32_t Value) {
    if (!ValidWidth(Width) || Offset < 0) return RegisterText;
    QString text = Widened(RegisterText, Offset + Width);
    text.replace(text.size() - Offset - Width, Width, IntToBinaryStr(Value, Width));
    return text;
}

QString JoinChannelTexts(const std::vector<QString>& ChannelTexts) {
    QString text;
    for (const QString& channel : ChannelTexts)
        text.prepend(channel);
    return text;
}

std::vector<QString> SplitChannelTexts(const QString& Text, int ChannelCount, int ChannelWidth) {
    std::vector<QString> channels;
    QString rest = Text;
    for (int k = 0; k < ChannelCount; ++k) {
        // Digits left over after the last channel are dropped.
        const int take = std::min<int>(int(rest.size()), std::max(ChannelWidth, 0));
        channels.push_back(Widened(rest.right(take), ChannelWidth));
        rest.chop(take);
    }
    return channels;
}

} // namespace benchware
