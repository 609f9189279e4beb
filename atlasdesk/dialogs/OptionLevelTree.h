// The tree of the option pages that give each kind of a family a mode: group rows (grey,
// white text, not editable) with one row per kind under them, sorted by their text, and a
// mode column whose value is a small number shown with its text and image. Which texts a
// row offers is asked of the page each time the row is drawn or edited, so one column
// serves rows of two and of three modes.
#pragma once

#include <functional>

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace atlasdesk {

// A drop-down editor over the cells of a tree widget: the texts a cell offers, and what the
// chosen position does to the cell.
class TChoiceDelegate : public QStyledItemDelegate {
public:
    using TTexts = std::function<QStringList(QTreeWidgetItem& Row, int Column)>;
    using TCurrent = std::function<int(QTreeWidgetItem& Row, int Column)>;
    using TChoose = std::function<void(QTreeWidgetItem& Row, int Column, int Chosen)>;
    TChoiceDelegate(QTreeWidget& Tree, TTexts Texts, TCurrent Current, TChoose Choose);
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

private:
    QTreeWidgetItem* Row(const QModelIndex& Index) const;
    QTreeWidget& FTree;
    TTexts FTexts;
    TCurrent FCurrent;
    TChoose FChoose;
};

class TOptionLevelTree : public QTreeWidget {
public:
    // The texts of the values a kind row offers, value 0 first.
    using TModeTexts = std::function<QStringList(const QTreeWidgetItem& Row)>;
    // The image of a value.
    using TModeImage = std::function<QIcon(int Value)>;

    TOptionLevelTree(QWidget* Parent, const QString& DescriptionCaption, const QString& ModeCaption,
                     TModeTexts Texts, TModeImage Image);

    QTreeWidgetItem* AddGroup(const QString& Caption);
    QTreeWidgetItem* AddKind(QTreeWidgetItem* Group, const QString& Caption, int32_t Kind, int32_t Value);
    // The row's value read as a decimal number; 0 when it is none.
    static int32_t Value(const QTreeWidgetItem& Row);
    static int32_t Kind(const QTreeWidgetItem& Row);
    static bool IsKindRow(const QTreeWidgetItem& Row);
    void SetValue(QTreeWidgetItem& Row, int32_t Value);
    // Every kind row (all, or only the selected ones) to the value.
    void SetAll(int32_t Value, bool SelectedOnly);
    QStringList ModeTexts(const QTreeWidgetItem& Row) const { return FTexts(Row); }
    // Group, then "  kind | mode text" lines, as shown.
    QStringList Lines() const;

private:
    TModeTexts FTexts;
    TModeImage FImage;
};

// A square of the colour, for the images of modes and levels.
QIcon LevelImage(const QColor& Color);

} // namespace atlasdesk
