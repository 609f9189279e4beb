// Sheets of the stand-in schematic editor for the annotation tests: components described
// by their designator and where it is, each a resistor unless Extra says otherwise.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace annotation_testing {

// Extra adds JSON members ("parts", "currentPart", "designatorLocked", ...).
inline QString Component(const QString& Id, const QString& Designator, int X, int Y,
                         const QString& Extra = {}) {
    return QStringLiteral(R"({"kind": "component", "id": "%1", "uniqueId": "%1", "designator": "%2",
        "at": [%3, %4], "bounds": [%5, %6, %7, %8], "designItemId": "RES", "comment": "1k"%9})")
        .arg(Id, Designator)
        .arg(X)
        .arg(Y)
        .arg(X - 5)
        .arg(Y - 5)
        .arg(X + 5)
        .arg(Y + 5)
        .arg(Extra.isEmpty() ? QString() : u',' + Extra);
}

inline QString SheetOf(const QStringList& Objects) {
    return QStringLiteral(R"({"objects": [%1]})").arg(Objects.join(u','));
}

// The message list's lines as "class: text @ document".
inline QStringList MessageLines(IMessagesManager& Messages) {
    QStringList lines;
    for (int32_t i = 0; i < Messages.MessagesCount(); ++i) {
        const InterfacePtr<IMessageItem> item = Messages.Messages(i);
        lines << item->GetMsgClass() + QStringLiteral(": ") + item->GetText() + QStringLiteral(" @ ") +
                     item->GetDocument().section(u'/', -1);
    }
    return lines;
}

} // namespace annotation_testing
