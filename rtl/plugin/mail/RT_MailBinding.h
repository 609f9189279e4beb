// Sending mail through the desktop's mail handler, in the calling form of the simple mail
// interface: a message with recipients and attachments is handed over as it stands, and
// the result is 0 when the handler took it, 1 when the system has no mail handler.
#pragma once

#include <cstdint>

#include <QStringList>

struct TMapiMessage {
    QString Subject;
    QString NoteText;
    QStringList Recipients;  // addresses
    QStringList Attachments; // file paths
};

constexpr uint32_t cMapiSuccess = 0;
constexpr uint32_t cMapiFailure = 1;

// Whether the system has a mail handler on its search path.
bool LoadMapi();
uint32_t MapiSendMail(uintptr_t Session, uintptr_t UIParam, const TMapiMessage& Message, uint32_t Flags,
                      uint32_t Reserved);
