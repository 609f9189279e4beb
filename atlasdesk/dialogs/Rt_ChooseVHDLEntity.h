// The HDL entity chooser: the names of the VHDL entities or Verilog modules that the current
// text of an HDL document declares (the open editor's text, so that unsaved edits count),
// read by the analyser's browser; none gives an error box, one is the answer, several are
// offered in a small modal dialog.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;
class QTreeWidget;
class QFrame;
class IDocument;
class IProject;

namespace atlasdesk {

class TChooseEntityForm : public TServerDialog {
public:
    explicit TChooseEntityForm(QWidget* Owner = nullptr);

    // One node per name, in order; the first focused and selected.
    void FillList();
    // SelectedName = the text of the focused node; empty when none is.
    void TakeSelection();

    QTreeWidget* List_Entities;
    QFrame* Panel_Bottom;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    const QStringList* Names = nullptr; // not owned
    QString SelectedName;
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TChooseEntityForm& Form)> ChooseEntityRunner;

// Library name and the files analysed into it, in the order analysed.
using THdlLibraryList = std::vector<std::pair<QString, QStringList>>;

// The chosen entity or module of the document at Path; empty when there is none, the
// document is not an HDL document of the workspace, or the user cancels.
QString ChooseEntity(const QString& Path);
void GetVhdlEntityNames(IDocument* Document, QStringList& Names);
void GetVerilogModuleNames(IDocument* Document, QStringList& Names);
// The project's VHDL libraries, then its VHDL documents into "work" in an order in which
// they analyse, each analysed with the browser.
void CollectProjectVhdlLibraries(IProject* Project, THdlLibraryList& Libraries);

} // namespace atlasdesk
