/*
 * Fills a project options page that chooses which component classes, net classes and rooms are
 * generated, and words the choice as two notes. LoadOptions copies the project's options into
 * check boxes and one tree row per schematic sheet, and SaveOptions writes them back, so edits in
 * between touch only the page. The two flag vectors, indexed by logical document, mirror the rows'
 * ticks; RowChanged keeps them in step and RebuildNotes counts from them. FFilling silences
 * RowChanged while code, not the user, changes rows. LoadOptions has to run first, since it sizes
 * the vectors and creates the rows.
 */
#include "atlasdesk/dialogs/Frame_ClassGeneration.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

// Sits on the sheet name cell and holds the row's document as a void pointer; DocumentIndex and
// SaveOptions read it back.
constexpr int cRowDocument = Qt::UserRole;
// Sits on the scope cell and holds the scope as a number; the cell's text is only its display
// name, so counting and saving go by this role.
constexpr int cRowScope = Qt::UserRole + 1;

// Puts single quotes around a scope name for use inside a note's sentence.
QString Scope(const char* Text) {
    return u'\'' + QLatin1String(Text) + u'\'';
}

// The rooms cell of a row without a component class: a check box drawn disabled, ticked
// or not as the cell's value, over the row's background.
class TDisabledRoomsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Overrides drawing only: a click on the greyed box still flips the cell's value, and
    // RowChanged puts it back.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // The tick in the class cell of the same row decides the look, so a change there calls for
        // a repaint of this cell too; RowChanged and SetToDefaults update the whole viewport for
        // that.
        const bool classes = Index.siblingAtColumn(TProjectPropertiesPage_ClassGeneration::cColClass)
                                 .data(Qt::CheckStateRole)
                                 .toInt() == Qt::Checked;
        if (classes) return QStyledItemDelegate::paint(Painter, Option, Index);
        QStyleOptionViewItem background = Option;
        // Fills in the index's text, check state and features, which the option handed to paint
        // does not carry yet; the indicator's rectangle below depends on them.
        initStyleOption(&background, Index);
        const QWidget* widget = Option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (!style) return;
        // Where the cell's own check box stands, drawn without the enabled state.
        QStyleOptionButton check;
        check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &background, widget);
        // State_Enabled is left out on purpose: its absence is what makes the style draw the box
        // as disabled.
        check.state =
            Index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        check.palette = Option.palette;
        // Works on a copy of the palette, so the colour group of the view itself stays as it was.
        check.palette.setCurrentColorGroup(QPalette::Disabled);
        // Cleared only after the rectangle was taken, because the style reserves room for the
        // indicator by this feature. Left set, the item would draw an enabled box underneath the
        // disabled one.
        background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &background, Painter, widget);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, Painter, widget);
    }
};

} // namespace

// Builds the note in two parts: a sentence for the three check boxes, then one for the sheets. C
// is the number of sheets with a component class, R those of them with rooms, L and A the sheets
// with local and with all-nets scope. R is expected not to exceed C, which is how RebuildNotes
// counts.
QString ClassGenerationAutoNote(bool Bus, bool Component, bool Harness, int32_t C, int32_t R, int32_t L,
                                int32_t A) {
    QString text;
    if (Bus || Component || Harness) {
        text = QStringLiteral("Net classes will be automatically generated for each");
        if (Bus) text += QStringLiteral(" bus");
        if (Component) {
            // The comma is used only if a third item follows. All three give "each bus, component
            // and named signal harness"; bus and component alone give "each bus and component".
            if (Bus) text += Harness ? QStringLiteral(",") : QStringLiteral(" and");
            text += QStringLiteral(" component");
        }
        if (Harness) {
            if (Bus || Component) text += QStringLiteral(" and");
            text += QStringLiteral(" named signal harness");
        }
        text += u'.';
    }
    // One sheet-level setting is enough for this part. With C=3, R=1, L=2, A=0 it reads "On the
    // sheet level, 3 component classes (1 of which will have rooms) and 2 net classes (all with
    // scope set to 'Local Nets Only') will be automatically generated."
    if (C != 0 || R != 0 || L != 0 || A != 0) {
        // With no check box ticked the first sentence is still missing, so a negative one takes
        // its place and the text that follows has something to continue from.
        if (text.isEmpty())
            text = QStringLiteral("Net classes will not be automatically generated for each bus, component "
                                  "and named signal harness.");
        text += QStringLiteral(" On the sheet level,");
        if (C == 0)
            text += QStringLiteral(" no component classes");
        else if (C == 1)
            text += QStringLiteral(" 1 component class");
        else
            text += u' ' + QString::number(C) + QStringLiteral(" component classes");
        // Rooms belong to component classes, so without any class the remark about them is
        // dropped.
        if (C != 0) {
            if (R == 0)
                text += QStringLiteral(" (none of which will have rooms)");
            else if (R == C)
                text += QStringLiteral(" (all of which will have rooms)");
            else
                text +=
                    QStringLiteral(" (") + QString::number(R) + QStringLiteral(" of which will have rooms)");
        }
        // A sheet has one scope and counts in L or in A, never in both, so the sum is the number
        // of sheets that yield a net class.
        if (L + A == 0) {
            text += QStringLiteral(" and no net classes");
        } else {
            text += L + A == 1
                        ? QStringLiteral(" and 1 net class")
                        : QStringLiteral(" and ") + QString::number(L + A) + QStringLiteral(" net classes");
            if (L == 0)
                text += QStringLiteral(" (all with scope set to ") + Scope("All Nets") + u')';
            else if (A == 0)
                text += QStringLiteral(" (all with scope set to ") + Scope("Local Nets Only") + u')';
            else
                text += QStringLiteral(" (") + QString::number(L) + QStringLiteral(" with scope set to ") +
                        Scope("Local Nets Only") + QStringLiteral(" and ") + QString::number(A) +
                        QStringLiteral(" with scope set to ") + Scope("All Nets") + u')';
        }
        text += QStringLiteral(" will be automatically generated.");
        text += QStringLiteral(
            " (Each sheet-level component class consists of all the components that are on the "
            "sheet. ");
        text += QStringLiteral(
                    "The same applies to sheet-level net classes, except for the case where the scope is "
                    "set to ") +
                Scope("Local Nets Only") + QStringLiteral(". In this case, the net class");
        // Closes the bracket opened by "(Each sheet-level component class"; the pieces from there
        // to here have to stay together.
        text += QStringLiteral(" will only contain nets that are on the specified sheet and nowhere else.)");
    } else if (!text.isEmpty()) {
        // Reached when a check box is ticked but no sheet contributes anything; with neither, the
        // text is still empty and the fallback below applies.
        text += QStringLiteral(" However, no class will be automatically generated on the sheet level.");
    }
    if (text.isEmpty()) text = QStringLiteral("No classes will be automatically generated.");
    return text;
}

// Rooms matters only together with ComponentClasses, so a rooms box that is still ticked but
// disabled leaves the note unchanged.
QString ClassGenerationManualNote(bool ComponentClasses, bool Rooms, bool NetClasses) {
    QString text;
    if (ComponentClasses)
        text = QStringLiteral("User-defined component classes") +
               (Rooms ? QStringLiteral(" (with rooms) will be generated.")
                      : QStringLiteral(" (without rooms) will be generated.")) +
               QStringLiteral(
                   " (These are defined by the component parameter with the parameter name 'ClassName'.)");
    if (NetClasses) {
        // Non-empty text here means the component sentence was written, and a carriage return sets
        // the net class sentence apart from it. Otherwise one sentence has to cover both the
        // missing component classes and the present net classes.
        if (!text.isEmpty())
            text += QChar(13) + QStringLiteral("User-defined net classes will be generated as well.");
        else
            text = QStringLiteral("User-defined component classes will not be generated. However, "
                                  "user-defined net classes will be "
                                  "generated.");
        text += QStringLiteral(
            " (These are defined by the parameter in parameter sets that are attached to the nets,");
        text += QStringLiteral(" such as buses and wires, with the parameter name 'ClassName'.)");
    } else if (!text.isEmpty()) {
        text += QChar(13) + QStringLiteral("User-Defined net classes will not be generated.");
    }
    if (text.isEmpty()) text = QStringLiteral("No user-defined classes will be generated.");
    return text;
}

TProjectPropertiesPage_ClassGeneration::TProjectPropertiesPage_ClassGeneration(QWidget* Owner,
                                                                               TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("ProjectPropertiesPage_ClassGeneration"));
    const auto check = [this](const char* Name, const char* Caption) {
        auto* box = new QCheckBox(QLatin1String(Caption), this);
        box->setObjectName(QLatin1String(Name));
        // The clicked signal comes from the user and not from setChecked, so loading and resetting
        // do not rebuild the notes once per box; both call RebuildNotes themselves at the end.
        connect(box, &QCheckBox::clicked, this, [this] { RebuildNotes(); });
        return box;
    };
    CheckBox_NetClassAutoBusEnabled =
        check("CheckBox_NetClassAutoBusEnabled", "Generate Net Classes for Buses");
    CheckBox_NetClassAutoCompEnabled =
        check("CheckBox_NetClassAutoCompEnabled", "Generate Net Classes for Components");
    CheckBox_NetClassAutoNamedHarnessEnabled =
        check("CheckBox_NetClassAutoNamedHarnessEnabled", "Generate Net Classes for Named Signal Harnesses");
    CheckBox_CompClassManualEnabled = check("CheckBox_CompClassManualEnabled", "Generate Component Classes ");
    CheckBox_CompClassManualRoomEnabled =
        check("CheckBox_CompClassManualRoomEnabled", "Generate Rooms for Component Classes");
    CheckBox_NetClassManualEnabled = check("CheckBox_NetClassManualEnabled", "Generate Net Classes");
    // Uses toggled, unlike the notes, so that the rooms box also follows changes made by
    // setChecked. The signal fires only on an actual change, which is why LoadOptions sets the
    // enabled state itself as well.
    connect(CheckBox_CompClassManualEnabled, &QCheckBox::toggled, CheckBox_CompClassManualRoomEnabled,
            &QCheckBox::setEnabled);

    TreeList_AutoClasses = new QTreeWidget(this);
    TreeList_AutoClasses->setObjectName(QStringLiteral("TreeList_AutoClasses"));
    TreeList_AutoClasses->setRootIsDecorated(false);
    TreeList_AutoClasses->setHeaderLabels({QStringLiteral("Sheet Name"), QStringLiteral("Full Path"),
                                           QStringLiteral("Component Classes"),
                                           QStringLiteral("Generate Rooms"), QStringLiteral("Scope")});
    TreeList_AutoClasses->setColumnWidth(cColSheetName, 140);
    TreeList_AutoClasses->setColumnWidth(cColFullPath, 220);
    TreeList_AutoClasses->setEditTriggers(QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::SelectedClicked);
    // A view does not take ownership of a column delegate; the tree is passed as its parent so
    // that it is deleted along with the tree.
    TreeList_AutoClasses->setItemDelegateForColumn(cColRooms,
                                                   new TDisabledRoomsDelegate(TreeList_AutoClasses));
    // The three callbacks give the choices, the row's current choice and the handling of a new
    // one. Number and text are stored together so the cell shows what will be saved.
    TreeList_AutoClasses->setItemDelegateForColumn(
        cColScope, new TChoiceDelegate(
                       *TreeList_AutoClasses, [](QTreeWidgetItem&, int) { return cNetClassScopeNames; },
                       [](QTreeWidgetItem& Row, int) { return Row.data(cColScope, cRowScope).toInt(); },
                       [this](QTreeWidgetItem& Row, int, int Chosen) {
                           Row.setData(cColScope, cRowScope, Chosen);
                           Row.setText(cColScope, cNetClassScopeNames.value(Chosen));
                           // Called here because RowChanged returns without doing anything for the
                           // scope column.
                           RebuildNotes();
                       }));
    connect(TreeList_AutoClasses, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Row, int Column) { RowChanged(Row, Column); });

    Label_AutoNote = new QLabel(this);
    Label_AutoNote->setObjectName(QStringLiteral("Label_AutoNote"));
    Label_AutoNote->setWordWrap(true);
    Label_ManualNote = new QLabel(this);
    Label_ManualNote->setObjectName(QStringLiteral("Label_ManualNote"));
    Label_ManualNote->setWordWrap(true);

    auto* automatic = new QGroupBox(QStringLiteral("Automatically Generated Classes"), this);
    automatic->setObjectName(QStringLiteral("GroupBox_AutoClasses"));
    auto* autoLayout = new QVBoxLayout(automatic);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* control :
         {static_cast<QWidget*>(CheckBox_NetClassAutoBusEnabled),
          static_cast<QWidget*>(CheckBox_NetClassAutoCompEnabled),
          static_cast<QWidget*>(CheckBox_NetClassAutoNamedHarnessEnabled),
          static_cast<QWidget*>(TreeList_AutoClasses), static_cast<QWidget*>(Label_AutoNote)})
        autoLayout->addWidget(control);
    auto* manual = new QGroupBox(QStringLiteral("User-Defined Classes"), this);
    manual->setObjectName(QStringLiteral("GroupBox_ManualClasses"));
    auto* manualLayout = new QVBoxLayout(manual);
    for (QWidget* control :
         {static_cast<QWidget*>(CheckBox_CompClassManualEnabled),
          static_cast<QWidget*>(CheckBox_CompClassManualRoomEnabled),
          static_cast<QWidget*>(CheckBox_NetClassManualEnabled), static_cast<QWidget*>(Label_ManualNote)})
        manualLayout->addWidget(control);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor hands spare height to the group with the sheet tree, while the manual
    // group keeps its natural size.
    layout->addWidget(automatic, 1);
    layout->addWidget(manual);
}

// Finds the row's place in the flag vectors through its document, not its position, since sorting
// moves rows. Callers treat a negative result as not found. The row holds a bare pointer, so the
// document has to outlive it.
int32_t TProjectPropertiesPage_ClassGeneration::DocumentIndex(const QTreeWidgetItem& Row) const {
    auto* document = static_cast<TSourceDocument*>(Row.data(cColSheetName, cRowDocument).value<void*>());
    return FProject.LogicalDocumentList().IndexOf(document);
}

void TProjectPropertiesPage_ClassGeneration::LoadOptions() {
    const TLogicalDocumentList& documents = FProject.LogicalDocumentList();
    // Sized for all logical documents, not just the schematics, so a logical index can be used
    // directly. With a PCB at 0 and sheets at 1 and 2, the vectors have three entries and entry 0
    // stays false.
    SheetClassFlags.assign(size_t(documents.GetCount()), false);
    SheetRoomFlags.assign(size_t(documents.GetCount()), false);
    const TPrjClassGenerationOptions& options = FProject.ClassGenerationOptions;
    CheckBox_NetClassAutoBusEnabled->setChecked(options.NetClassAutoBusEnabled);
    CheckBox_NetClassAutoCompEnabled->setChecked(options.NetClassAutoCompEnabled);
    CheckBox_NetClassAutoNamedHarnessEnabled->setChecked(options.NetClassAutoNamedHarnessEnabled);
    // Setting up a row emits itemChanged for each cell; the guard keeps RowChanged from acting on
    // half-filled rows.
    FFilling = true;
    TreeList_AutoClasses->clear();
    for (int32_t i = 0; i < documents.GetCount(); ++i) {
        TSourceDocument* document = documents.GetItem(i);
        // Only schematic documents get a row, with the kind compared regardless of case; empty
        // list entries are skipped too.
        if (!document || document->GetDocumentKind().compare(QLatin1String("SCH"), Qt::CaseInsensitive) != 0)
            continue;
        auto* row = new QTreeWidgetItem(TreeList_AutoClasses, {document->FileName(), document->FullPath()});
        // The flags hold for the whole row, but a check box appears only in the columns given a
        // check state below, classes and rooms.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                      Qt::ItemIsEditable);
        // Stored as a void pointer made from exactly TSourceDocument*, the type the readers cast
        // back to.
        row->setData(cColSheetName, cRowDocument, QVariant::fromValue(static_cast<void*>(document)));
        row->setCheckState(cColClass, document->ClassGenCCAutoEnabled ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(cColRooms, document->ClassGenCCAutoRoomEnabled ? Qt::Checked : Qt::Unchecked);
        // A stored scope above 2 is taken as 0, and SaveOptions then writes that 0 back to the
        // document.
        const int scope = document->ClassGenNCAutoScope <= 2 ? document->ClassGenNCAutoScope : 0;
        row->setData(cColScope, cRowScope, scope);
        row->setText(cColScope, cNetClassScopeNames.value(scope));
        SheetClassFlags[size_t(i)] = document->ClassGenCCAutoEnabled;
        SheetRoomFlags[size_t(i)] = document->ClassGenCCAutoRoomEnabled;
    }
    TreeList_AutoClasses->sortItems(cColFullPath, Qt::AscendingOrder);
    FFilling = false;
    CheckBox_CompClassManualEnabled->setChecked(options.CompClassManualEnabled);
    CheckBox_CompClassManualRoomEnabled->setChecked(options.CompClassManualRoomEnabled);
    CheckBox_NetClassManualEnabled->setChecked(options.NetClassManualEnabled);
    CheckBox_CompClassManualRoomEnabled->setEnabled(options.CompClassManualEnabled);
    RebuildNotes();
}

// Takes over the user's tick into the flag vectors before the notes are rebuilt, because
// RebuildNotes counts classes and rooms from the vectors.
void TProjectPropertiesPage_ClassGeneration::RowChanged(QTreeWidgetItem* Row, int Column) {
    if (FFilling || !Row) return;
    const int32_t index = DocumentIndex(*Row);
    if (index < 0 || size_t(index) >= SheetClassFlags.size()) return;
    if (Column == cColClass) {
        SheetClassFlags[size_t(index)] = Row->checkState(cColClass) == Qt::Checked;
        // The tree repaints the changed cell by itself, but the rooms cell next to it switches
        // between normal and disabled look as well.
        TreeList_AutoClasses->viewport()->update();
    } else if (Column == cColRooms) {
        // The rooms cell follows the user only while the sheet has a component class.
        if (!SheetClassFlags[size_t(index)]) {
            // Undoes the click from the stored flag. If rooms were ticked when the class was
            // switched off, a click on the grey box clears it and this line ticks it again;
            // switching the class back on finds the old choice intact. The guard ignores the
            // signal caused by the correction.
            FFilling = true;
            Row->setCheckState(cColRooms, SheetRoomFlags[size_t(index)] ? Qt::Checked : Qt::Unchecked);
            FFilling = false;
            return;
        }
        SheetRoomFlags[size_t(index)] = Row->checkState(cColRooms) == Qt::Checked;
    } else {
        return;
    }
    RebuildNotes();
}

void TProjectPropertiesPage_ClassGeneration::RebuildNotes() {
    int32_t classes = 0, rooms = 0, local = 0, all = 0;
    for (int i = 0; i < TreeList_AutoClasses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = TreeList_AutoClasses->topLevelItem(i);
        const int32_t index = DocumentIndex(*row);
        // The index is looked up in the current document list, while the vectors keep the size
        // from LoadOptions, so both bounds are checked.
        if (index >= 0 && size_t(index) < SheetClassFlags.size() && SheetClassFlags[size_t(index)]) {
            ++classes;
            // Counted only inside the class branch, which keeps rooms at or below classes. A sheet
            // with class and rooms plus one with a class alone give classes 2 and rooms 1; a sheet
            // with rooms ticked but no class adds nothing.
            if (SheetRoomFlags[size_t(index)]) ++rooms;
        }
        const int scope = row->data(cColScope, cRowScope).toInt();
        // Scopes are counted whether or not the sheet has a component class; a scope other than
        // these two adds to neither number.
        if (scope == eNetClassScope_LocalNetsOnly) ++local;
        if (scope == eNetClassScope_AllNets) ++all;
    }
    Label_AutoNote->setText(ClassGenerationAutoNote(
        CheckBox_NetClassAutoBusEnabled->isChecked(), CheckBox_NetClassAutoCompEnabled->isChecked(),
        CheckBox_NetClassAutoNamedHarnessEnabled->isChecked(), classes, rooms, local, all));
    Label_ManualNote->setText(ClassGenerationManualNote(CheckBox_CompClassManualEnabled->isChecked(),
                                                        CheckBox_CompClassManualRoomEnabled->isChecked(),
                                                        CheckBox_NetClassManualEnabled->isChecked()));
}

// Reads the rows directly rather than the flag vectors; both agree because RowChanged and
// SetToDefaults keep them equal. Documents without a row are left untouched.
void TProjectPropertiesPage_ClassGeneration::SaveOptions() {
    for (int i = 0; i < TreeList_AutoClasses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = TreeList_AutoClasses->topLevelItem(i);
        auto* document = static_cast<TSourceDocument*>(row->data(cColSheetName, cRowDocument).value<void*>());
        if (!document) continue;
        document->ClassGenCCAutoEnabled = row->checkState(cColClass) == Qt::Checked;
        // Saved as it stands even when the class is off, so a rooms choice made earlier is kept
        // for when the class is switched on again.
        document->ClassGenCCAutoRoomEnabled = row->checkState(cColRooms) == Qt::Checked;
        document->ClassGenNCAutoScope = uint8_t(row->data(cColScope, cRowScope).toInt());
    }
    TPrjClassGenerationOptions& options = FProject.ClassGenerationOptions;
    options.CompClassManualEnabled = CheckBox_CompClassManualEnabled->isChecked();
    options.CompClassManualRoomEnabled = CheckBox_CompClassManualRoomEnabled->isChecked();
    options.NetClassAutoBusEnabled = CheckBox_NetClassAutoBusEnabled->isChecked();
    options.NetClassAutoCompEnabled = CheckBox_NetClassAutoCompEnabled->isChecked();
    options.NetClassAutoNamedHarnessEnabled = CheckBox_NetClassAutoNamedHarnessEnabled->isChecked();
    options.NetClassManualEnabled = CheckBox_NetClassManualEnabled->isChecked();
}

void TProjectPropertiesPage_ClassGeneration::SetToDefaults() {
    // Default-constructed option objects supply the reset values, so a changed default in those
    // types reaches this page without an edit here.
    const TPrjClassGenerationOptions reset;
    const TDocClassGenerationOptions sheet;
    // Needed for more than speed: with the class tick reset to off, an unguarded RowChanged would
    // take the following rooms change for a click on a disabled cell and restore the old tick.
    FFilling = true;
    for (int i = 0; i < TreeList_AutoClasses->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = TreeList_AutoClasses->topLevelItem(i);
        row->setCheckState(cColClass, sheet.ComponentClassesEnabled ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(cColRooms, sheet.ComponentClassRoomsEnabled ? Qt::Checked : Qt::Unchecked);
        row->setData(cColScope, cRowScope, int(sheet.NetClassScope));
        row->setText(cColScope, cNetClassScopeNames.value(sheet.NetClassScope));
        const int32_t index = DocumentIndex(*row);
        if (index >= 0 && size_t(index) < SheetClassFlags.size()) {
            // With RowChanged silenced, the vectors have to be set here, or the notes would go on
            // counting the old ticks.
            SheetClassFlags[size_t(index)] = sheet.ComponentClassesEnabled;
            SheetRoomFlags[size_t(index)] = sheet.ComponentClassRoomsEnabled;
        }
    }
    FFilling = false;
    CheckBox_CompClassManualEnabled->setChecked(reset.CompClassManualEnabled);
    CheckBox_CompClassManualRoomEnabled->setChecked(reset.CompClassManualRoomEnabled);
    CheckBox_NetClassAutoBusEnabled->setChecked(reset.NetClassAutoBusEnabled);
    CheckBox_NetClassAutoCompEnabled->setChecked(reset.NetClassAutoCompEnabled);
    CheckBox_NetClassAutoNamedHarnessEnabled->setChecked(reset.NetClassAutoNamedHarnessEnabled);
    CheckBox_NetClassManualEnabled->setChecked(reset.NetClassManualEnabled);
    // Redraws the rooms cells, whose look depends on the class ticks just reset.
    TreeList_AutoClasses->viewport()->update();
    RebuildNotes();
}

} // namespace atlasdesk
