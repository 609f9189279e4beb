// The text a process's state hands back in its Caption buffer: the entry's caption and, after
// a line break, why the entry is off, which the menus show the user beside the greyed entry.
// A caption never holds a line break, so a caption alone reads as before.
#pragma once

#include <QString>

// The caption buffer's text for a caption (empty: the menu's own) and the reason an entry
// that is off gives (empty: none).
inline QString CommandStateCaption(const QString& Caption, const QString& Reason) {
    return Reason.isEmpty() ? Caption : Caption + u'\n' + Reason;
}

// The caption buffer's text split into the caption and the reason.
inline void SplitCommandStateCaption(const QString& Text, QString& Caption, QString& Reason) {
    const qsizetype lineBreak = Text.indexOf(u'\n');
    Caption = lineBreak < 0 ? Text : Text.left(lineBreak);
    Reason = lineBreak < 0 ? QString() : Text.mid(lineBreak + 1).trimmed();
}

// Whether the process can run now, as its server's state says, for a button of a module's own
// form that runs it: false with the reason when it cannot (the server's, else what is missing).
// A process its server hides cannot run either.
bool ProcessCanRun(const QString& Process, const QString& Parameters, QString& Reason);
