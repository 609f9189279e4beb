// The dialog in which the user picks document kinds out of all kinds that the host's
// server modules offer.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QListWidget;

class TSelectDocumentKindsForm : public TServerDialog {
public:
    explicit TSelectDocumentKindsForm(QWidget* Owner = nullptr);

    // The kinds of every window kind of every server record of the client.
    void FillAvailable();
    // Kinds that are not available leave the selection; the lists show the rest.
    void Refresh();
    void UpdateButtons();
    const QStringList& Selected() const { return FSelected; }
    void SetSelected(const QStringList& Kinds);
    const QStringList& Available() const { return FAvailable; }

    QWidget* Panel1;
    QLabel* Label_NotSelected;
    QLabel* Label_Selected;
    QListWidget* List_NotSelected;
    QListWidget* List_Selected;
    TXPBitBtn* Button_SelectCurrent;
    TXPBitBtn* Button_DeselectCurrent;
    TXPBitBtn* Button_SelectAll;
    TXPBitBtn* Button_DeselectAll;
    TXPBitBtn* Button_OK;
    TXPBitBtn* Button_Cancel;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LayoutPanel();
    static void AddSorted(QStringList& List, const QString& Kind);

    QStringList FSelected;  // sorted
    QStringList FAvailable; // sorted
};

// Runs the dialog over a comma text of kinds; on OK the text becomes the selection.
bool SelectDocumentKinds(QString& Kinds);
