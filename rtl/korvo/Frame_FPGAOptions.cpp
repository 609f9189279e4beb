/*
 * Shows the options that fit a device and tool version as a two-column tree grouped by section,
 * and lets the user edit their pending values. Setup keeps a pointer to the caller's options, and
 * ShowOptions builds the rows and the two maps that lead to them. An edit goes from the delegate
 * to RowChanged, which updates the option and then has EvaluateConditions work out again which
 * options are enabled and RefreshRowLooks repaint them. Value stays as it was until Commit copies
 * the pending values over.
 */
#include "rtl/korvo/Frame_FPGAOptions.h"

#include <climits>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/StringList.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/korvo/Rt_FPGAOptions.h"

namespace {

const QColor cDisabledRowColor(0xC0, 0xC0, 0xC0); // silver

bool HasDefaultEntry(const std::vector<TFPGAScript>& Entries) {
    for (const TFPGAScript& entry : Entries)
        if (entry.IsDefault) return true;
    return false;
}

// Blank, non-numeric or overflowing text yields Fallback. With the limits of int as fallbacks, an
// option that gives only a minimum of "1" gets a spin box from 1 to INT_MAX.
int BoundOf(const QString& Text, int Fallback) {
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

QStringList PickItems(const TFPGAOption_Abstract& Option) {
    QStringList items{cFPGAOptionUnspecified};
    if (Option.Kind == eFPGAOptionKind_Boolean) {
        items << QStringLiteral("False") << QStringLiteral("True");
    } else {
        TStringList values;
        values.SetCommaText(Option.GetValues());
        for (int i = 0; i < values.Count(); ++i)
            items << values[i];
    }
    return items;
}

// The value column's editors by kind; a row whose option is not enabled gets none.
class TFPGAOptionDelegate : public QStyledItemDelegate {
public:
    explicit TFPGAOptionDelegate(TFPGAOptionsFrame* Frame)
        : QStyledItemDelegate(Frame)
        , FFrame(Frame) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex& Index) const override {
        TFPGAOption_Abstract* option = OptionAt(Index);
        if (!option || !option->Enabled || Index.column() != 1) return nullptr;
        switch (option->Kind) {
        case eFPGAOptionKind_Integer: {
            auto* spin = new QSpinBox(Parent);
            spin->setRange(BoundOf(option->GetMinimum(), INT_MIN), BoundOf(option->GetMaximum(), INT_MAX));
            return spin;
        }
        case eFPGAOptionKind_Boolean:
        case eFPGAOptionKind_Enum: {
            auto* pick = new QComboBox(Parent);
            pick->setEditable(false); // list only
            pick->addItems(PickItems(*option));
            return pick;
        }
        default:
            return new QLineEdit(Parent);
        }
    }
    // The lookup ignores case, so "true" selects "True"; unknown text gives -1, which max turns
    // into 0, the placeholder that PickItems puts first. A spin box reads non-numeric text as 0
    // and clamps it to its range.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        const QString text = Index.data(Qt::DisplayRole).toString();
        if (auto* spin = qobject_cast<QSpinBox*>(Editor))
            spin->setValue(text.toInt());
        else if (auto* pick = qobject_cast<QComboBox*>(Editor))
            pick->setCurrentIndex(std::max(0, pick->findText(text, Qt::MatchFixedString)));
        else if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            edit->setText(text);
    }
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        QString text;
        if (auto* spin = qobject_cast<QSpinBox*>(Editor))
            text = QString::number(spin->value());
        else if (auto* pick = qobject_cast<QComboBox*>(Editor))
            text = pick->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            text = edit->text();
        // The model argument goes unused because RowChanged writes the cell itself, together with
        // the option behind it.
        if (TFPGAOption_Abstract* option = OptionAt(Index)) FFrame->RowChanged(option, text);
    }

private:
    TFPGAOption_Abstract* OptionAt(const QModelIndex& Index) const {
        const auto* model = qobject_cast<const QStandardItemModel*>(Index.model());
        if (!model) return nullptr;
        return FFrame->OptionOfRow(model->itemFromIndex(Index.siblingAtColumn(0)));
    }
    TFPGAOptionsFrame* FFrame;
};

constexpr int cOptionRole = Qt::UserRole + 40;

} // namespace

// Adds a break after the first blank at or beyond the 81st character of a line, so words stay
// whole and lines can run longer. With blanks at 78 and 85 the break follows the 85th; a run
// without blanks is never split. Existing breaks restart the count.
QString WrapFPGAOptionTooltip(const QString& Text) {
    QString result;
    int count = 0;
    for (const QChar c : Text) {
        result += c;
        if (c == u'\r' || c == u'\n') {
            count = 0;
            continue;
        }
        if (++count >= 81 && (c == u' ' || c == u'\t')) {
            result += QStringLiteral("\r\n");
            count = 0;
        }
    }
    return result;
}

TFPGAOptionsFrame::TFPGAOptionsFrame(QWidget* Parent)
    : QFrame(Parent) {
    setObjectName(QStringLiteral("FPGAOptionsFrame"));
    Inspector = new TXPTreeList(this);
    Inspector->setObjectName(QStringLiteral("Inspector"));
    Inspector->CreateColumn(QStringLiteral("Option"), QStringLiteral("Option"));
    Inspector->CreateColumn(QStringLiteral("Value"), QStringLiteral("Value"));
    Inspector->setItemDelegate(new TFPGAOptionDelegate(this));
    Inspector->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Inspector->Columns(0)->SetWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Inspector);
}

TFPGAOptionsFrame::~TFPGAOptionsFrame() = default;

void TFPGAOptionsFrame::Setup(TFPGAOptions* Options, const QString& DeviceName, const QString& ToolVersion) {
    FOptions = Options;
    FDeviceName = DeviceName;
    FToolVersion = ToolVersion;
    ShowAllOptions();
    EvaluateConditions();
}

void TFPGAOptionsFrame::ShowAllOptions() {
    FAdvancedMode = true;
    ShowOptions(true, false);
}

void TFPGAOptionsFrame::ShowBasicOptions() {
    FAdvancedMode = false;
    ShowOptions(false, false);
}

void TFPGAOptionsFrame::ResetToDefaults() {
    // Only options that get a row are reset, so in basic mode the advanced ones keep their pending
    // values. The new values can change which conditions hold, hence the evaluation afterwards.
    ShowOptions(FAdvancedMode, true);
    EvaluateConditions();
}

void TFPGAOptionsFrame::ShowOptions(bool Advanced, bool Reset) {
    Inspector->BeginUpdate();
    // Both maps hold raw row pointers and must be emptied along with the nodes; a leftover section
    // entry would make AddOptionRow attach options to a row that is gone.
    FSectionRows.clear();
    FRows.clear();
    Inspector->ClearNodes();
    if (FOptions)
        for (int32_t i = 0; i < FOptions->Count(); ++i) {
            TFPGAOption_Abstract* option = FOptions->Items(i);
            if (!option->IsApplicable(FDeviceName) || !option->IsToolVersionApplicable(FToolVersion))
                continue;
            if (!Advanced && option->Advanced) continue;
            AddOptionRow(option, Reset);
        }
    for (int i = 0; i < Inspector->TopCount(); ++i)
        Inspector->SetExpanded(Inspector->TopNodes(i), true);
    Inspector->EndUpdate();
    RefreshRowLooks();
}

void TFPGAOptionsFrame::AddOptionRow(TFPGAOption_Abstract* Option, bool Reset) {
    if (Reset) {
        Option->PendingValue = Option->DefaultValue;
        Option->FromProject = false;
    }
    // Sections are matched without regard to case: "Timing" and "TIMING" share one row, titled
    // with the spelling met first.
    const QString key = Option->Section.toUpper();
    auto section = FSectionRows.find(key);
    if (section == FSectionRows.end()) {
        QStandardItem* row = Inspector->AddNode(nullptr, {Option->Section});
        for (int column = 0; column < 2; ++column)
            if (QStandardItem* cell = Inspector->Model()->itemFromIndex(Inspector->IndexOf(row, column)))
                cell->setEditable(false);
        section = FSectionRows.emplace(key, row).first;
    }
    const QString text = DisplayedText(Option);
    Option->Store = text == cFPGAOptionUnspecified ? false : Option->FromProject;
    QStandardItem* row = Inspector->AddNode(section->second, {Option->Id, text});
    row->setData(QVariant::fromValue<quintptr>(quintptr(Option)), cOptionRole);
    row->setEditable(false);
    const QString hint =
        Option->Kind == eFPGAOptionKind_Integer ? Option->Tooltip : WrapFPGAOptionTooltip(Option->Tooltip);
    row->setToolTip(hint);
    if (QStandardItem* value = Inspector->Model()->itemFromIndex(Inspector->IndexOf(row, 1)))
        value->setToolTip(hint);
    FRows[Option] = row;
}

// A Boolean or Enum option shows the placeholder while nothing sets it: it is not from the
// project, no script or command entry is a default, and the pending value equals the default. With
// "False" in both fields such a Boolean shows the placeholder; once "True" is pending it shows
// "True". Other kinds show the pending value even when it is the default.
QString TFPGAOptionsFrame::DisplayedText(const TFPGAOption_Abstract* Option) const {
    const bool pick = Option->Kind == eFPGAOptionKind_Boolean || Option->Kind == eFPGAOptionKind_Enum;
    if (!Option->FromProject && pick && !HasDefaultEntry(Option->Scripts) &&
        !HasDefaultEntry(Option->Commands) && Option->PendingValue == Option->DefaultValue)
        return cFPGAOptionUnspecified;
    return Option->PendingValue;
}

TFPGAOption_Abstract* TFPGAOptionsFrame::OptionOfRow(const QStandardItem* Row) const {
    if (!Row) return nullptr;
    // The stored address is only compared, and FRows must pair it with this very row; section rows
    // therefore give null.
    const quintptr stored = Row->data(cOptionRole).value<quintptr>();
    // Only options that are shown now are handed out.
    for (const auto& [option, row] : FRows)
        if (row == Row && quintptr(option) == stored) return const_cast<TFPGAOption_Abstract*>(option);
    return nullptr;
}

QStandardItem* TFPGAOptionsFrame::RowOfOption(const TFPGAOption_Abstract* Option) const {
    const auto found = FRows.find(Option);
    return found == FRows.end() ? nullptr : found->second;
}

void TFPGAOptionsFrame::RowChanged(TFPGAOption_Abstract* Option, const QString& Text) {
    Option->PendingValue = Text;
    Option->Store = Text != cFPGAOptionUnspecified;
    if (QStandardItem* row = RowOfOption(Option))
        if (QStandardItem* value = Inspector->Model()->itemFromIndex(Inspector->IndexOf(row, 1)))
            value->setText(Text);
    // Other options may depend on this one. The rows are updated in place, as the delegate is
    // still working with an index into this row and a rebuild would remove it.
    EvaluateConditions();
}

// An option is enabled when all its conditions hold, or when it has none; a condition without an
// operator or with an unknown Id disables it. Pending values are compared, so an edit counts
// before Commit, and options without a row take part too.
void TFPGAOptionsFrame::EvaluateConditions() {
    if (!FOptions) return;
    for (int32_t i = 0; i < FOptions->Count(); ++i) {
        TFPGAOption_Abstract* option = FOptions->Items(i);
        bool enabled = true;
        for (const QString& condition : option->Conditions) {
            bool notEqual = true;
            // "!=" is looked for first, since a search for '=' would match it as well and leave
            // the '!' in the name. For "Mode != Fast", at is 5 and width 2, which gives the name
            // "Mode" and the value "Fast".
            qsizetype at = condition.indexOf(QStringLiteral("!="));
            qsizetype width = 2;
            if (at < 0) {
                notEqual = false;
                at = condition.indexOf(u'=');
                width = 1;
            }
            const TFPGAOption_Abstract* named =
                at < 0 ? nullptr : FOptions->FindById(condition.left(at).trimmed());
            if (!named) {
                enabled = false;
                break;
            }
            QString value = named->PendingValue;
            if (value == cFPGAOptionUnspecified) value = named->DefaultValue;
            const bool equal = value.compare(condition.mid(at + width).trimmed(), Qt::CaseInsensitive) == 0;
            // The two flags agree exactly when the condition fails: "=" with different values
            // (both false) or "!=" with the same value (both true).
            if (equal == notEqual) {
                enabled = false;
                break;
            }
        }
        option->Enabled = enabled;
    }
    RefreshRowLooks();
}

void TFPGAOptionsFrame::RefreshRowLooks() {
    for (const auto& [option, row] : FRows) {
        QFont font = Inspector->font();
        font.setBold(option->Enabled && option->Store);
        for (int column = 0; column < 2; ++column) {
            QStandardItem* cell = Inspector->Model()->itemFromIndex(Inspector->IndexOf(row, column));
            if (!cell) continue;
            cell->setFont(font);
            cell->setForeground(option->Enabled ? QBrush(palette().color(QPalette::Text))
                                                : QBrush(cDisabledRowColor));
            // A grey row is read-only.
            if (column == 1) cell->setEditable(option->Enabled);
        }
    }
    Inspector->viewport()->update();
}

// Runs over the whole list, so options left out of the tree by device, tool version or basic mode
// are written too. PendingValue keeps the placeholder; Value receives the default in its place.
void TFPGAOptionsFrame::Commit() {
    if (!FOptions) return;
    for (int32_t i = 0; i < FOptions->Count(); ++i) {
        TFPGAOption_Abstract* option = FOptions->Items(i);
        option->Value =
            option->PendingValue == cFPGAOptionUnspecified ? option->DefaultValue : option->PendingValue;
    }
}
