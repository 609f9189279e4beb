// A text written in one piece from a few parts, its length known beforehand: a compile names
// a signal per sub-net and reports many of them, and appending part by part checks and grows
// the text at each.
#pragma once

#include <algorithm>

#include <QString>

namespace atlasdesk {

class TTextWriter {
public:
    // Room for exactly Size characters: the parts written must fill it.
    explicit TTextWriter(qsizetype Size)
        : FText(Size, Qt::Uninitialized)
        , FOut(FText.data()) {}

    TTextWriter& operator<<(QLatin1String Part) {
        Q_ASSERT(Room() >= Part.size());
        for (const char c : Part)
            *FOut++ = QChar(uchar(c));
        return *this;
    }
    TTextWriter& operator<<(const QString& Part) {
        Q_ASSERT(Room() >= Part.size());
        FOut = std::copy_n(Part.constData(), Part.size(), FOut);
        return *this;
    }
    TTextWriter& operator<<(QChar C) {
        Q_ASSERT(Room() >= 1);
        *FOut++ = C;
        return *this;
    }
    QString Take() {
        Q_ASSERT(Room() == 0);
        return std::move(FText);
    }

private:
    qsizetype Room() const { return FText.size() - (FOut - FText.constData()); }

    QString FText;
    QChar* FOut;
};

} // namespace atlasdesk
