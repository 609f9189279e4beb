// The questions asked about open documents before they close or reload, and the routine
// that closes documents, projects and the workspace in a safe order. The modified-documents
// dialog lists the documents grouped by kind with a decision each; its two members ask
// which to save and which to reload.
#pragma once

#include <QStringList>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace atlasdesk {

class TChangedDocumentsForm : public TDialog {
public:
    TChangedDocumentsForm(const QStringList& Paths, QWidget* Owner = nullptr);

    virtual QString Verb() const = 0;
    virtual QString VerbIng() const = 0;
    virtual QString DecisionText(bool Process) const = 0;

    // Decisions: "1" process, "0" leave.
    void SetAll(const QString& Decision);
    void SetSelected();
    QString Decision(int Row) const;
    void SetDecision(int Row, const QString& Decision);
    QString RowPath(int Row) const;
    int DocumentRowCount() const { return int(FRows.size()); }
    TXPTreeList* Grid() const { return FGrid; }
    void RefreshCaption();

protected:
    void BeforeExecute() override;
    void ApplyDialog() override {}
    void BuildButtons(const QString& All, const QString& None, const QString& Selected);

    QStringList FPaths;
    TXPTreeList* FGrid;
    std::vector<TdxTreeListNode*> FRows;
    QPushButton* FOk;
};

class TDocumentsToSaveForm : public TChangedDocumentsForm {
public:
    explicit TDocumentsToSaveForm(const QStringList& Paths, QWidget* Owner = nullptr);
    QString Verb() const override { return QStringLiteral("Save"); }
    QString VerbIng() const override { return QStringLiteral("Saving"); }
    QString DecisionText(bool Process) const override {
        return Process ? QStringLiteral("Save") : QStringLiteral("Don't Save");
    }
    // Saves the rows chosen (documents, then projects, then workspaces); a failed or
    // cancelled save ends the dialog with Cancel, so that the caller closes nothing.
    void OkClick();
};

class TDocumentsToReloadForm : public TChangedDocumentsForm {
public:
    explicit TDocumentsToReloadForm(const QStringList& Paths, QWidget* Owner = nullptr);
    QString Verb() const override { return QStringLiteral("Reload"); }
    QString VerbIng() const override { return QStringLiteral("Reloading"); }
    QString DecisionText(bool Process) const override {
        return Process ? QStringLiteral("Reload") : QStringLiteral("Don't Reload");
    }
    // The marks of the caller's paths, by index: 1 reload, 0 keep.
    std::vector<int> Marks;

protected:
    void ApplyDialog() override;
};

// True to go on closing. One path: a Yes/No/Cancel box; several: the dialog.
bool ConfirmSaveModifiedDocuments(const QStringList& Paths);
// Modified files that another user holds cannot be saved here; true when the user agrees
// to close them without their edits.
bool ConfirmDiscardFilesOwnedByOthers(const QStringList& Paths);
// True when the caller is to reload the entries whose mark is 1.
bool AskDocumentsToReload(const QStringList& Paths, std::vector<int>& Marks);

// A button of a workspace dialog, named so that tests find it, added to Row.
QPushButton* AddDialogButton(QWidget* Form, QBoxLayout* Row, const QString& Caption, const char* Name);
// "&OK" (the default, accepting) and "&Cancel" (rejecting), added to Row.
void AddOkCancelButtons(QDialog* Form, QBoxLayout* Row);

void CloseOrDiscardDocument(const QString& Path);
// Documents first, then project files, then the workspace; remembers the workspace when
// the program quits.
void CloseDocumentPaths(const QStringList& Paths, bool Quitting);

} // namespace atlasdesk
