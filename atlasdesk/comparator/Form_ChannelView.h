// The Project Components dialog: how a compiled project's channels expand its logical
// components. One row per logical component, under the row of its sheet, with the logical
// designator, the comment and the physical designator each channel gives it; sheets
// without components get no row. "Component Report..." prints the grid as the ".CMP"
// report beside the project file.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "rtl/plugin/forms/Form_Abstract.h"

class TXPTreeList;
using TdxTreeListNode = class QStandardItem;

namespace atlasdesk {

class TConnective;
class TGridBands;
class TProject;
class TSourceDocument;

// How many channel columns the grid has: the most placements of any logical sheet of the
// project (0 without sheets).
int32_t ProjectChannelCount(const TProject& Project);
// The captions of the physical band's columns: "Single Channel" below two channels, else
// "Channel 1" to "Channel N".
QStringList ChannelColumnCaptions(int32_t ChannelCount);

class TChannelViewerForm : public TDialog {
public:
    explicit TChannelViewerForm(TProject& Project, QWidget* Owner = nullptr);

    void Fill();
    TXPTreeList* MainGrid() const { return FGrid; }
    TGridBands* Bands() const { return FBands; }
    // The model object a row shows: a logical document or a component; nil for none.
    TConnective* ObjectOfRow(const TdxTreeListNode* Node) const;
    // The report's title and the report file's path.
    QString ReportTitle() const;
    QString ReportPath() const;
    void CreateReportClick();
    // A row the user would edit: a component row cross-probes its component instead.
    void Grid_Editing(TdxTreeListNode* Node);

    QColor WindowColour() const { return FWindowColour; }
    QColor AlternateColour() const { return FAlternateColour; }
    // The background and text colours of an unselected cell, as the grid paints it.
    QColor CellBackground(const TdxTreeListNode* Node, int Column) const;
    QColor CellText(const TdxTreeListNode* Node) const;

private:
    TProject& FProject;
    TXPTreeList* FGrid;
    TGridBands* FBands;
    QColor FWindowColour;
    QColor FAlternateColour;
};

// Shows the dialog for the project; true when it was closed with OK.
bool ShowChannelViewer(TProject& Project);

} // namespace atlasdesk
