// The model changes editor of an update from libraries: one row per part, one column per
// model of each model type (and a "Current" column per type with current-model changes),
// under a band per model type, each cell showing whether the sheet's or the library's model
// stands after the update; and the change orders made from those decisions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QMenu;
class QPushButton;
class TXPTreeList;
class TXPTreeListBandHeader;

namespace atlasdesk {

class TChangeManager;
class TPart;
class TProject;
struct TCurrentModelChange;
struct TModelChange;

struct TModelChangeColumn {
    QString ModelType;
    QString Caption;
    bool IsCurrent = false;
    int ColumnIndex = -1;
    bool SameAs(const TModelChangeColumn& Other) const;
};

// The columns of the parts' change logs: a type's "Current" column goes to the front when
// first met, model columns are appended in the order found.
std::vector<TModelChangeColumn> BuildModelChangeColumns(const std::vector<TPart*>& Parts);
// The image at a change cell's right edge; -1 for none.
int32_t ModelChangeImage(const TModelChange& Change);
int32_t CurrentModelChangeImage(const TCurrentModelChange& Change);

class TModelEditorForm : public TServerDialog {
public:
    TModelEditorForm(TProject* Project, std::vector<TPart*> Parts, QWidget* Owner = nullptr);
    ~TModelEditorForm() override;

    TXPTreeList* Grid() const { return FGrid; }
    const std::vector<TModelChangeColumn>& ChangeColumns() const { return FColumns; }
    QStringList BandCaptions() const { return FBands; }
    QString SourceBandCaption() const;
    // The change of a cell (row, grid column); nil where there is none.
    TModelChange* CellChange(int Row, int Column) const;
    TCurrentModelChange* CellCurrentChange(int Row, int Column) const;
    QString CellText(int Row, int Column) const;
    bool CellHatched(int Row, int Column) const;
    int32_t CellImage(int Row, int Column) const;

    void AcceptSelected(bool Accepted);
    void AcceptAll(bool Accepted);
    void ReportClick();
    void RefreshCommands();

private:
    const TModelChangeColumn* ChangeColumn(int Column) const;
    // Over the selected cells (or every cell) of change columns: whether any change there
    // would be altered by accepting (Accepted) or rejecting it.
    bool AnyAlterable(bool All, bool Accepted) const;
    std::vector<std::pair<int, int>> Cells(bool All) const;
    void Accept(bool All, bool Accepted);
    bool SelectionWithinChangeColumns() const;
    void Fill();

    TProject* FProject;
    std::vector<TPart*> FParts;
    std::vector<TModelChangeColumn> FColumns;
    QStringList FBands;
    TXPTreeList* FGrid;
    TXPTreeListBandHeader* FBandHeader = nullptr;
    QMenu* FMenu;
    QPushButton *FRejectAll, *FAcceptAll, *FRejectChanges, *FAcceptChanges;
};

// Shows the editor on the parts' model change logs; the decisions stay in the logs.
void EditModelChanges(TProject* Project, const std::vector<TPart*>& Parts, bool Flag = false);
// Tests replace the modal run to work the window.
extern std::function<int(TModelEditorForm& Form)> ModelEditorRunner;

// One decision as change orders of the part's document; Count grows by the orders added.
void AddModelChangeOrder(TModelChange& Change, TPart& Part, TChangeManager& Manager, int32_t& Count);
void AddCurrentModelChangeOrder(TCurrentModelChange& Change, TPart& Part, TChangeManager& Manager,
                                int32_t& Count);

} // namespace atlasdesk
