// The local history window of one document: its kept versions, newest first, each compared
// line by line with the document as it is on disk, restored to a file of the user's choice,
// or reverted onto the document (which first keeps the document's state as a new version).
// The "LocalHistory" process opens it from the document menus of the Projects panel.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/LocalHistoryInterfaces.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class IServerDocumentView;
class TProcessCall;

namespace atlasdesk {

struct TProcessRequest;
struct TProcessState;

// The differences of Current against Old, line by line: "- " for a line only the old text
// has, "+ " for one only the current has, each run headed by where it lies in both; empty
// when the two are the same.
QStringList LineDifferences(const QByteArray& Old, const QByteArray& Current);

class TLocalHistoryForm : public QDialog {
public:
    TLocalHistoryForm(const QString& DocumentPath, const InterfacePtr<ILocalHistoryManager>& Manager,
                      QWidget* Parent = nullptr);

    QTreeWidget* Grid_Versions;
    QPlainTextEdit* Memo_Differences;
    QPushButton* Button_Compare;
    QPushButton* Button_Restore;
    QPushButton* Button_Revert;
    QLabel* Label_Status;

    // Fills the list from the manager again.
    void Refresh();
    // The chosen version's number, 0 without one.
    int32_t ChosenVersion() const;
    void CompareChosen();
    // Restores the chosen version to Destination; an empty one asks the user for it.
    bool RestoreChosen(QString Destination = QString());
    void RevertChosen();

private:
    void UpdateButtons();

    QString FDocumentPath;
    InterfacePtr<ILocalHistoryManager> FManager;
};

// "LocalHistory": the versions of the target document (ObjectKind "Document" or
// "FocusedDocument"); its state greys the entry, with the reason, for a document that has
// no file yet.
void Process_LocalHistory(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
void State_LocalHistory(const TProcessRequest& Request, TProcessState& State);

} // namespace atlasdesk
