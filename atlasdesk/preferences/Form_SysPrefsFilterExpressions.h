// The "Filter Expressions" preference page: the workspace's recent and favourite filter
// expressions, where the user keeps a recent one as a favourite, removes entries and puts
// them in order. OK gives the lists the page's entries; the module stores them as it ends.
#pragma once

#include <vector>

#include "rtl/plugin/expressions/Rt_RecentExpressions.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class QTreeWidget;
class TXPButton;

namespace atlasdesk {

class TSysPrefsForm_FilterExpressions : public TOptionsForm {
public:
    explicit TSysPrefsForm_FilterExpressions(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;

    // The entries as the page shows them: the recent list's fixed ones first.
    struct TList {
        TRecentExpressionList* Source = nullptr;
        std::vector<TRecentExpression> Entries;
        int FixedCount = 0;
        QTreeWidget* Grid = nullptr;
    };

    QTreeWidget* List_Recent;
    QTreeWidget* List_Favorites;
    TXPButton* Button_AddToFavorites;
    TXPButton* Button_Delete;
    TXPButton* Button_MoveUp;
    TXPButton* Button_MoveDown;

private:
    // The list whose row the user chose last; the buttons act on its current row.
    TList& FocusedList();
    void Fill(TList& List);
    void AddToFavorites();
    void DeleteCurrent();
    void MoveCurrent(int Step);
    void UpdateButtons();

    TList FRecent;
    TList FFavorites;
    TList* FLastUsed = &FRecent;
};

} // namespace atlasdesk
