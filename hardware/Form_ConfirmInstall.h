// The offer to set up parallel-port access when the first port check of a process fails,
// and the question before port access is given up. Both are answered by the dialog hook
// when one is set.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

namespace hardware {

// "Confirmation": what is missing and how to set it up, with the check box that keeps the
// offer for later starts. Yes (6) or No (7).
class TInstallConfirmForm : public QDialog {
public:
    explicit TInstallConfirmForm(const QString& Text, QWidget* Parent = nullptr);
    QCheckBox* CheckBox_AlwaysAsk;
    QLabel* Label_Message;
};

// "Warning", on top of every window. Yes (1) or No (2).
class TSysModalMessage : public QDialog {
public:
    explicit TSysModalMessage(const QString& Text, QWidget* Parent = nullptr);
    QLabel* Label_Message;
};

inline const QString cInstallConfirmCaption = QStringLiteral("Confirmation");
inline const QString cInstallConfirmCheckBox =
    QStringLiteral("&Always perform this check when starting Varnox Designer");
inline const QString cUninstallCaption = QStringLiteral("Warning");
// What the user runs to take the access back, which needs the administrator.
inline const QString cWithdrawPortAccess =
    QStringLiteral("To withdraw your access to the parallel ports, leave the group \"lp\" "
                   "(sudo gpasswd -d $USER lp, then log in again) and remove any udev rule you "
                   "installed for them.");

// The offer with Advice (how to give the user access) under the question; AlwaysAsk in
// and out. Answers the modal result: 6 for Yes, 7 for No.
int32_t RunInstallConfirmForm(const QString& Advice, bool& AlwaysAsk);
// True when the user answered Yes; the parallel port driver's question, or Question.
bool ConfirmDriverUninstall();
bool ConfirmDriverUninstall(const QString& Question);

} // namespace hardware
