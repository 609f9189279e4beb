// "Hide / Show Columns": which columns of a grid are shown, and in which order.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QTableView;

namespace atlasdesk {

class TColumnVisibilityEditor : public QDialog {
public:
    // The grid is not owned; its columns are changed only by Apply.
    explicit TColumnVisibilityEditor(QTableView& Grid, QWidget* Parent = nullptr);

    // The hidden columns (grid order) and the shown ones (display order), each row holding
    // its grid column.
    QListWidget* Grid_Hidden;
    QListWidget* Grid_Visible;
    QPushButton *Button_Show, *Button_Hide, *Button_ShowAll, *Button_HideAll, *Button_Up, *Button_Down,
        *Button_OK, *Button_Cancel;

    // The lists given to the grid: the hidden columns hidden, the shown ones shown at the
    // display position of their row.
    void Apply();

private:
    // Rows of the source list, visited from the last to the first, go to the end of the
    // other list: the selected ones, or all.
    static void MoveRows(QListWidget& From, QListWidget& To, bool All);
    void MoveFocused(int Step);
    void UpdateButtons();
    void TryAccept();

    QTableView& FGrid;
};

// Shows the dialog for the grid; OK applies the lists and answers true, Cancel changes
// nothing.
bool EditColumnVisibility(QTableView& Grid);

} // namespace atlasdesk
