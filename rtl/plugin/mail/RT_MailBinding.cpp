/*
 * Hands mail to the desktop's xdg-email program, which is looked up again on each call, so an
 * earlier LoadMapi is not required.
 */
#include "rtl/plugin/mail/RT_MailBinding.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
QString MailHandler() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}
} // namespace

bool LoadMapi() {
    return !MailHandler().isEmpty();
}

uint32_t MapiSendMail(uintptr_t, uintptr_t, const TMapiMessage& Message, uint32_t, uint32_t) {
    const QString handler = MailHandler();
    if (handler.isEmpty()) return cMapiFailure;
    QStringList arguments{QStringLiteral("--utf8")};
    if (!Message.Subject.isEmpty()) arguments << QStringLiteral("--subject") << Message.Subject;
    if (!Message.NoteText.isEmpty()) arguments << QStringLiteral("--body") << Message.NoteText;
    for (const QString& file : Message.Attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << Message.Recipients;
    // Success means only that the program started, since a detached process is not waited for.
    // Arguments go as a list without a shell, so spaces need no quoting.
    return QProcess::startDetached(handler, arguments) ? cMapiSuccess : cMapiFailure;
}
