/*
 * Shows an output job as two grids, outputs by category on the left and media on the right, with
 * wires across the splitter from the enabled outputs to the focused medium. The rows hold plain
 * pointers to the job's own objects, so a row has to go when its object does. Clicks, keys, drops
 * and the delegates change the group or call the document's commands; the document answers through
 * TJobFormSelection, which maps its requests onto the rows. The focused medium is the shared
 * state: it becomes the group's target medium, kept by name, and decides the Enabled numbers, the
 * run button and the wires. RebuildContent discards the rows and reads the job anew, while
 * RefreshEnabledNumbers renews just what depends on the medium.
 */
#include "atlasdesk/outputs/JobManagerForm.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/JobManagerSettingsForms.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace atlasdesk {

namespace {

// The Data Source list's entry that opens the chooser, and the editor's property that keeps
// the choice shown before it.
constexpr char cChooseProjectDocument[] = "Choose Project Document...";
constexpr char cShownChoice[] = "shownChoice";

// The roles are stored in column 0 of a row, whatever column is shown or clicked: what the row is,
// the output or medium behind it, and the category of category and add rows.
constexpr int cRowKindRole = Qt::UserRole;
constexpr int cRowObjectRole = Qt::UserRole + 1;
constexpr int cRowCategoryRole = Qt::UserRole + 2;
// The order must match the header labels and the column count of 5 set in the constructor, as
// these values are used directly as column numbers.
enum TJobColumn : int {
    eColumn_Name,
    eColumn_DocumentPath,
    eColumn_Description,
    eColumn_Variant,
    eColumn_Enable
};

// Stands for an empty VariantName. The text is for display: the delegate turns it back into an
// empty string before storing it.
const QString cNoVariations = QStringLiteral("[No Variations]");
// Unlike the scope text, this text is itself stored in DocumentPath, so comparisons with it decide
// whether a schematic print offers a variant.
const QString cJobFormPhysical = QStringLiteral("[Project Physical Documents]");
// Place of the media pane's width in the host's options, read when the form is created and written
// when it is destroyed; the two must use the same three names.
const char cJobOptionsServer[] = "Atlasdesk";
const char cJobOptionsSection[] = "ManagerJobs";
const char cJobOptionsKey[] = "ManageJobsWidth";

// Shared by the number discs and the wires, so that the line leaving a disc and the wire on the
// splitter look like one stroke.
QColor JobWireColor() {
    return QColor(112, 176, 112);
}

// A button takes a single "&" as the mark of a shortcut letter, so it is doubled to show as
// itself: a medium "R&D" gives "R&&D (F9)", shown as "R&D (F9)".
QString JobButtonCaption(QString Name) {
    return Name.replace(QLatin1Char('&'), QLatin1String("&&")) + QStringLiteral(" (F9)");
}

// The selection is the editor's rows.
class TJobFormSelection : public TJobManagerSelection {
public:
    TJobFormSelection(TJobManagerDocument& ADocument, TJobManagerForm& AForm)
        : TJobManagerSelection(ADocument)
        , Form(AForm) {}
    TOutputMedium* SelectedMedium() const override { return Form.SelectedMedium(); }
    void SelectMedium(TOutputMedium* Medium) override { Form.SelectMedium(Medium); }
    TOutputConfiguration* FocusedOutput() const override { return Form.FocusedOutput(); }
    std::vector<TOutputConfiguration*> SelectedOutputs() const override { return Form.SelectedOutputs(); }
    // Outputs without a row are passed over. NoUpdate moves the current row without touching the
    // selection being built up, and the last output found ends up focused.
    void SelectOutputs(const std::vector<TOutputConfiguration*>& Outputs) override {
        Form.MainGrid->clearSelection();
        for (TOutputConfiguration* output : Outputs)
            if (QTreeWidgetItem* row = Form.RowOf(output)) {
                row->setSelected(true);
                Form.MainGrid->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            }
    }
    // The row is made first and becomes current and selected before its name editor opens. In a
    // read-only job EditCell refuses, and the row is simply left selected.
    void OutputAdded(TOutputConfiguration* Output) override {
        QTreeWidgetItem* row = Form.AddOutputRow(Output);
        Form.MainGrid->clearSelection();
        Form.MainGrid->setCurrentItem(row, eColumn_Name);
        row->setSelected(true);
        Form.EditCell(row, eColumn_Name);
    }
    // Deleting a tree item also takes it out of its tree, and deleting null does nothing, so an
    // output that has no row needs no check.
    void OutputRemoved(TOutputConfiguration* Output) override { delete Form.RowOf(Output); }
    void MediumAdded(TOutputMedium* Medium, TOutputMedium* Before, bool Focus) override {
        QTreeWidgetItem* row = Form.AddMediumRow(Medium, Before);
        if (Focus) {
            Form.OutputMediaGrid->setCurrentItem(row);
            // Cleared after the row has become current. The press on the add row that opened the
            // insert menu goes back to LastMedium's row when the menu returns; with none set, the
            // new medium keeps the focus.
            Form.LastMedium = nullptr;
            Form.OutputMediaGrid->editItem(row, 0);
        }
    }
    // DropRow and LastMedium are plain pointers to a medium that is leaving the job, so they are
    // dropped before the row is deleted.
    void MediumRemoved(TOutputMedium* Medium) override {
        if (DropRow == Medium) DropRow = nullptr;
        if (Form.LastMedium == Medium) Form.LastMedium = nullptr;
        QTreeWidgetItem* row = Form.RowOf(Medium);
        const int index = Form.OutputMediaGrid->indexOfTopLevelItem(row);
        delete row;
        // The row that takes its place has the focus, a medium's as a change of medium.
        QTreeWidgetItem* next = Form.OutputMediaGrid->topLevelItem(std::max(0, index));
        // With rows A, B and the add row, removing B (index 1) leaves the add row at 1, so the
        // focus steps back to A at 0. When the sole medium goes (index 0), there is nothing to
        // step back to and the add row takes the focus.
        if (next && TJobManagerForm::RowKind(next) != eJobRow_Medium && index > 0)
            next = Form.OutputMediaGrid->topLevelItem(index - 1);
        Form.OutputMediaGrid->setCurrentItem(next);
    }
    void OutputRunning(TOutputConfiguration* Output, bool Running) override {
        if (QTreeWidgetItem* row = Form.RowOf(Output)) row->setSelected(Running);
    }
    void Rebuild() override { Form.RebuildContent(); }
    void Refresh() override { Form.RefreshEnabledNumbers(); }

    TJobManagerForm& Form;
};

// The main grid's cells: the Enabled numbers in circles, the disabled look, and the pick
// lists and the spin editor of the in-place edits.
class TJobMainGridDelegate : public QStyledItemDelegate {
public:
    explicit TJobMainGridDelegate(TJobManagerForm& AForm)
        : QStyledItemDelegate(AForm.MainGrid)
        , Form(AForm) {}

    // The cases run from special to plain and the first match paints the whole cell: the band of a
    // category, the number of an enabled cell that can be used, the grey look of a disabled cell,
    // then the standard painting.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QTreeWidgetItem* row = Item(Index);
        const TJobRowKind kind = TJobManagerForm::RowKind(row);
        if (kind == eJobRow_Category && Index.column() > 0) {
            Painter->fillRect(Option.rect, QColor(128, 128, 128));
            Painter->setPen(Qt::white);
            Painter->drawText(Option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter, Index.data().toString());
            return;
        }
        if (kind == eJobRow_Output && Index.column() == eColumn_Enable &&
            !Form.CellDisabled(row, eColumn_Enable)) {
            // Focus is judged by the current row and not the current cell, so the circle is
            // highlighted whichever column of the row has the focus.
            PaintNumber(*Painter, Option, Index.data().toString(), row == Form.MainGrid->currentItem(),
                        Option.state & QStyle::State_Selected);
            return;
        }
        if (kind == eJobRow_Output && Form.CellDisabled(row, Index.column())) {
            Painter->fillRect(Option.rect, Option.palette.button());
            const TOutputConfiguration* output = TJobManagerForm::OutputOf(row);
            // A schematic print has a variant just for the physical documents. The row may still
            // hold a variant text from before, so the painting hides it instead of relying on the
            // text being empty.
            const bool hidden = Index.column() == eColumn_Variant && output->PredefinedOutput &&
                                output->PredefinedOutput->IsSchematicPrint() &&
                                output->DocumentPath != cJobFormPhysical;
            if (!hidden) {
                Painter->setPen(Option.palette.windowText().color());
                Painter->drawText(Option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                  Index.data().toString());
            }
            return;
        }
        // A copy is needed because the option arrives const. CellDisabled answers false for the
        // Data Source column, so an unavailable source gets here and is shown in red rather than
        // greyed.
        QStyleOptionViewItem option = Option;
        if (kind == eJobRow_Output && Index.column() == eColumn_DocumentPath &&
            TJobManagerForm::OutputOf(row)->IsUnavailable())
            option.palette.setColor(QPalette::Text, Qt::red);
        QStyledItemDelegate::paint(Painter, option, Index);
    }

    // "0" means not enabled on the medium and draws a hollow circle. Any other number draws a
    // filled disc with a line to the cell's right edge, where the wires on the splitter take over.
    static void PaintNumber(QPainter& Painter, const QStyleOptionViewItem& Option, const QString& Number,
                            bool Focused, bool Selected) {
        // The same painter goes on to the following cells, so the pen, brush, font and
        // antialiasing set here must be undone.
        Painter.save();
        Painter.fillRect(Option.rect, Option.palette.base());
        Painter.setRenderHint(QPainter::Antialiasing);
        const QPoint centre = Option.rect.center();
        if (Number != QLatin1String("0")) {
            Painter.setPen(QPen(JobWireColor(), 2));
            // The line starts at 5 from the centre, inside the disc's radius of 6, and is drawn
            // first, so the disc covers its end and no gap shows.
            Painter.drawLine(centre.x() + 5, centre.y(), Option.rect.right(), centre.y());
            Painter.setBrush(JobWireColor());
            Painter.drawEllipse(centre, 6, 6);
            Painter.setPen(Qt::white);
            QFont font = Painter.font();
            // The smaller font is meant for the 12 by 12 square around the disc's centre that the
            // number is drawn in.
            font.setPointSizeF(font.pointSizeF() * 0.8);
            Painter.setFont(font);
            Painter.drawText(QRect(centre.x() - 6, centre.y() - 6, 12, 12), Qt::AlignCenter, Number);
        } else {
            Painter.setPen(QPen(Focused ? Option.palette.highlight().color() : Qt::gray, Selected ? 2 : 1));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawEllipse(centre, 5, 5);
        }
        Painter.restore();
    }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        const QTreeWidgetItem* row = Item(Index);
        TOutputConfiguration* output = TJobManagerForm::OutputOf(row);
        // Category and add rows have no output, and a null editor tells the view that the cell
        // cannot be edited.
        if (!output) return nullptr;
        switch (Index.column()) {
        case eColumn_DocumentPath:
        case eColumn_Variant: {
            auto* combo = new QComboBox(Parent);
            combo->setObjectName(Index.column() == eColumn_Variant ? QStringLiteral("Edit_Variant")
                                                                   : QStringLiteral("Edit_DocumentPath"));
            combo->addItems(Index.column() == eColumn_Variant ? VariantChoices(*output)
                                                              : DataSourceChoices(*output));
            // Done after the items are filled in, so that the chooser's entry is the last one. The
            // cell's bottom left corner is passed in screen coordinates for placing the chooser.
            if (Index.column() == eColumn_DocumentPath)
                OfferChooser(*combo, Index, Parent->mapToGlobal(Option.rect.bottomLeft()),
                             Option.rect.width());
            return combo;
        }
        case eColumn_Enable: {
            // A second gate after EditCell's: the number editor opens when a double-click or a
            // typed digit has set the flag beforehand.
            if (!Form.EnabledEditAllowed) return nullptr;
            auto* spin = new QSpinBox(Parent);
            spin->setObjectName(QStringLiteral("Edit_Enable"));
            // 1 for this output and one more for every other output enabled on the medium.
            int32_t highest = 1;
            for (QTreeWidgetItemIterator it(Form.MainGrid); *it; ++it)
                if (*it != row && TJobManagerForm::RowKind(*it) == eJobRow_Output &&
                    (*it)->text(eColumn_Enable).toInt() > 0)
                    ++highest;
            // With two other outputs enabled on the medium the range is 0 to 3: 0 takes the output
            // off the medium, and 3 puts it last.
            spin->setRange(0, highest);
            return spin;
        }
        default:
            return QStyledItemDelegate::createEditor(Parent, Option, Index);
        }
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            combo->setCurrentText(Index.data().toString());
            // Remembers the value shown before the user opens the chooser, so that OfferChooser
            // can go back to it when the chooser is left without a pick.
            combo->setProperty(cShownChoice, Index.data().toString());
        } else if (auto* spin = qobject_cast<QSpinBox*>(Editor))
            spin->setValue(Form.EnabledEditAllowed && Pending >= 0 ? Pending : Index.data().toInt());
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }

    // Writes into the job's objects and then sets the row's texts by hand, since the tree's own
    // model is bypassed here. Edits that change nothing return early and do not mark the job
    // modified.
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        QTreeWidgetItem* row = Item(Index);
        TOutputConfiguration* output = TJobManagerForm::OutputOf(row);
        // Both are reset ahead of the checks, so that an edit refused below does not hand its
        // permission or its digit to the next one.
        Form.EnabledEditAllowed = false;
        Pending = -1;
        if (!output || Form.Document.IsReadOnly()) return;
        TJobManagerDocument& job = Form.Document;
        switch (Index.column()) {
        case eColumn_Name: {
            const QString name = static_cast<QLineEdit*>(Editor)->text();
            if (name.isEmpty() || name == output->Name) return;
            output->Name = name;
            row->setText(eColumn_Name, name);
            job.MarkModified();
            break;
        }
        case eColumn_DocumentPath:
            ApplyDataSource(row, static_cast<QComboBox*>(Editor)->currentText());
            break;
        case eColumn_Variant: {
            const QString choice = static_cast<QComboBox*>(Editor)->currentText();
            // The list's text for no variant is stored as an empty name, and the comparison that
            // follows is made on that stored form.
            const QString variant = choice == cNoVariations ? QString() : choice;
            if (variant == output->VariantName) return;
            output->VariantName = variant;
            row->setText(eColumn_Variant, choice);
            job.MarkModified();
            break;
        }
        case eColumn_Enable: {
            const TOutputMedium* medium = Form.SelectedMedium();
            if (!medium) return;
            const int32_t n = static_cast<QSpinBox*>(Editor)->value();
            // The number is a position on the medium. An output that is not on it yet is enabled
            // first and then moved to n; 0 disables it.
            if (n > 0) {
                if (!output->IsEnabledIn(medium->Name)) output->EnableIn(medium->Name);
                output->SetMediumPosition(medium->Name, n);
            } else {
                output->DisableIn(medium->Name);
            }
            // Placing or removing one output can change the numbers of others on the medium, so
            // all the rows are read again and not just this one.
            Form.RefreshEnabledNumbers();
            job.MarkModified();
            break;
        }
        default:
            break;
        }
    }

    // Offers the scope text, then the physical documents entry, then the project's logical and
    // physical documents of a fitting kind. Without a project the list ends after the first two.
    QStringList DataSourceChoices(TOutputConfiguration& Output) const {
        QStringList choices;
        if (Output.IsProjectScoped()) choices << Output.GetScopeText();
        if (Output.PredefinedOutput && Output.PredefinedOutput->IsSchematicPrint())
            choices << cJobFormPhysical;
        TProject* project = Form.Document.AttachProject();
        if (!project) return choices;
        // Reports and netlists also accept schematic and PCB documents of the logical list, even
        // when their own document kind does not match. The physical documents below are matched by
        // kind alone.
        const bool reports =
            Output.HasCapability(eOutputCanGenerateReport) || Output.HasCapability(eOutputCanGenerateNetlist);
        for (TSourceDocument* document : project->LogicalDocuments()) {
            const QString kind = document->GetDocumentKind();
            if (DocumentKindMatches(kind, Output.GetDocumentKind()) ||
                (reports && (IsJobText(kind, "SCH") || IsJobText(kind, "PCB"))))
                choices << document->FileName();
        }
        for (TSourceDocument* document : project->PhysicalDocuments)
            if (DocumentKindMatches(document->GetDocumentKind(), Output.GetDocumentKind()))
                choices << document->FileName();
        return choices;
    }

    // The data source chosen for the output of the row, as the list or the chooser gives it.
    void ApplyDataSource(QTreeWidgetItem* Row, QString Choice) const {
        TOutputConfiguration* output = TJobManagerForm::OutputOf(Row);
        // When the chooser opens, the list's editor closes and commits with the chooser's entry as
        // its text. That text is an action and not a data source, so it must not be stored.
        if (!output || Form.Document.IsReadOnly() || Choice == QLatin1String(cChooseProjectDocument)) return;
        // The shown text and the stored one part ways here: for a project-scoped output the scope
        // text is shown while DocumentPath is kept empty, which is also how FillOutputRow reads it
        // back.
        const QString shown = Choice;
        if (output->IsProjectScoped() && Choice == output->GetScopeText()) Choice.clear();
        if (Choice == output->DocumentPath) return;
        output->DocumentPath = Choice;
        Row->setText(eColumn_DocumentPath, shown);
        // Whether the output has a variant to choose may depend on its data source, so the Variant
        // cell is set anew after DocumentPath has changed.
        Row->setText(eColumn_Variant,
                     output->HasVariantChoice()
                         ? (output->VariantName.isEmpty() ? cNoVariations : output->VariantName)
                         : QString());
        Form.Document.MarkModified();
    }

    // The list's last entry opens "Choose Project Document" under the cell; the document
    // picked there becomes the output's data source (by its file name, as the list names
    // documents). The chooser takes the focus, which closes the list's editor: the choice is
    // applied to the row here.
    void OfferChooser(QComboBox& Combo, const QModelIndex& Index, QPoint Below, int Width) const {
        Combo.addItem(QLatin1String(cChooseProjectDocument));
        // A plain index must not be kept across the chooser, during which rows may come and go.
        // The persistent one turns invalid when its row is gone, and that is checked before the
        // choice is applied.
        const QPersistentModelIndex cell(Index);
        QObject::connect(
            &Combo, &QComboBox::activated, &Combo, [this, &Combo, cell, Below, Width](int Chosen) {
                if (Combo.itemText(Chosen) != QLatin1String(cChooseProjectDocument)) return;
                const QString shown = Combo.property(cShownChoice).toString();
                TProject* project = Form.Document.AttachProject();
                // The list shows file names but the chooser wants a full path, so the shown name
                // is looked up among the logical documents without regard to case. It stays empty
                // for the scope text or a name that is not found.
                QString current;
                if (project)
                    for (TSourceDocument* document : project->LogicalDocuments())
                        if (document->FileName().compare(shown, Qt::CaseInsensitive) == 0)
                            current = document->FullPath();
                QString path;
                ChooseProjectDocument(Below.x(), Below.y(), Width, path, project, nullptr, current);
                // An empty path means nothing was picked, and the earlier choice is shown again.
                // Otherwise a path such as "/work/Board.PcbDoc" becomes "Board.PcbDoc", the form
                // in which the list names documents.
                const QString name = path.isEmpty() ? shown : QFileInfo(path).fileName();
                // Inserting at count - 1 puts the new name before the chooser's entry, which stays
                // last.
                if (Combo.findText(name) < 0) Combo.insertItem(Combo.count() - 1, name);
                // Setting the text from code does not emit activated, so this does not open the
                // chooser a second time.
                Combo.setCurrentText(name);
                Combo.setProperty(cShownChoice, name);
                if (!path.isEmpty() && cell.isValid()) ApplyDataSource(Item(cell), name);
            });
    }

    // The list holds the variants' descriptions, and the one chosen is stored as the output's
    // VariantName.
    QStringList VariantChoices(const TOutputConfiguration&) const {
        QStringList choices{cNoVariations};
        if (TProject* project = Form.Document.AttachProject())
            for (int32_t i = 0; i < project->GetVariantCount(); ++i)
                choices << project->GetVariant(i)->Description;
        return choices;
    }

    // The tree widget's model keeps the item as the index's internal pointer. This holds for an
    // index that comes straight from a QTreeWidget, and would break with a proxy model in between.
    QTreeWidgetItem* Item(const QModelIndex& Index) const {
        return Index.isValid() ? static_cast<QTreeWidgetItem*>(Index.internalPointer()) : nullptr;
    }

    TJobManagerForm& Form;
    // The digit typed into the Enabled cell that opened its editor.
    mutable int Pending = -1;
};

// The media grid's renames: refused when another medium (or this one) has the name in any case.
class TJobMediaGridDelegate : public QStyledItemDelegate {
public:
    explicit TJobMediaGridDelegate(TJobManagerForm& AForm)
        : QStyledItemDelegate(AForm.OutputMediaGrid)
        , Form(AForm) {}
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        auto* row = static_cast<QTreeWidgetItem*>(Index.internalPointer());
        TOutputMedium* medium = TJobManagerForm::MediumOf(row);
        if (!medium || Form.Document.IsReadOnly()) return;
        const QString name = static_cast<QLineEdit*>(Editor)->text();
        // The name check finds the edited medium as well, so changing just the letter case of a
        // name is turned down and the old name put back.
        if (name.isEmpty() || Form.Document.MediumNamedAnyCase(name)) {
            row->setText(0, medium->Name);
            return;
        }
        Form.Document.Group().RenameMedium(medium, name);
        // The target medium is held by name, so it has to follow the rename; RebuildContent looks
        // it up by that name to select the row again.
        Form.Document.Group().SetTargetOutputMedium(name);
        row->setText(0, name);
        Form.RunButton->setText(JobButtonCaption(name));
        Form.Document.MarkModified();
    }
    TJobManagerForm& Form;
};

// The splitter's handle draws the wires.
class TJobWireHandle : public QSplitterHandle {
public:
    TJobWireHandle(Qt::Orientation Orientation, QSplitter* Parent, TJobManagerForm& AForm)
        : QSplitterHandle(Orientation, Parent)
        , Form(AForm) {}
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        Form.PaintWires(painter, *this);
    }
    TJobManagerForm& Form;
};

class TJobSplitter : public QSplitter {
public:
    explicit TJobSplitter(TJobManagerForm& AForm, QWidget* Parent)
        : QSplitter(Qt::Horizontal, Parent)
        , Form(AForm) {
        // The handle is wide because the wires are painted on it. The form's resizeEvent takes the
        // same width off when it shares out the space.
        setHandleWidth(48);
    }
    QSplitterHandle* createHandle() override { return new TJobWireHandle(orientation(), this, Form); }
    TJobManagerForm& Form;
};

// The media grid takes drops of outputs and of its own media.
class TJobMediaGrid : public QTreeWidget {
public:
    TJobMediaGrid(TJobManagerForm& AForm, QWidget* Parent)
        : QTreeWidget(Parent)
        , Form(AForm) {}
    // Accepts any drag that comes from one of the two grids; whether the row under the pointer
    // takes it is settled in dragMoveEvent as the pointer moves.
    void dragEnterEvent(QDragEnterEvent* Event) override {
        if (Event->source() == Form.MainGrid || Event->source() == this)
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* Event) override {
        QTreeWidgetItem* row = itemAt(Event->position().toPoint());
        bool allowed = false;
        if (Event->source() == Form.MainGrid) {
            allowed = Form.OutputsDropAllowed(row);
        } else if (Event->source() == this) {
            // The half of the row under the pointer chooses the insertion point: the upper half
            // means before the row, the lower half after it.
            const bool upper = row && Event->position().y() < visualItemRect(row).center().y();
            // The dragged medium is taken from the current row, since pressing a row to drag it
            // makes it current. The drag's own data is not read.
            allowed = Form.MediumDropAllowed(Form.MediumOf(currentItem()), row, upper);
        }
        if (allowed)
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dropEvent(QDropEvent* Event) override {
        QTreeWidgetItem* row = itemAt(Event->position().toPoint());
        if (Event->source() == Form.MainGrid) {
            Form.DropOutputs(row);
        } else if (Event->source() == this) {
            const bool upper = row && Event->position().y() < visualItemRect(row).center().y();
            Form.DropMedium(Form.MediumOf(currentItem()), row, upper);
        }
        // After a move the source view would remove the dragged rows itself. The form has already
        // brought its rows up to date, so the drag is reported as having moved nothing.
        Event->setDropAction(Qt::IgnoreAction);
        Event->accept();
    }
    TJobManagerForm& Form;
};

// The clipboard keys both grids take alike: Shift+Delete cuts, Ctrl+Delete clears,
// Shift+Insert pastes, Ctrl+Insert and Ctrl+C copy, Ctrl+V pastes, Ctrl+X cuts; a plain
// Delete answers "Delete" and a plain Insert "" (taken, doing nothing). Null for any other key.
const char* ClipboardKeyAction(const QKeyEvent& Key, bool Ctrl, bool Shift) {
    switch (Key.key()) {
    case Qt::Key_Delete:
        // Shift is tested before Ctrl, so Shift+Ctrl+Delete cuts, and likewise Shift+Ctrl+Insert
        // pastes.
        return Shift ? "Cut" : Ctrl ? "Clear" : "Delete";
    case Qt::Key_Insert:
        return Shift ? "Paste" : Ctrl ? "Copy" : "";
    case Qt::Key_C:
        return Ctrl ? "Copy" : nullptr;
    case Qt::Key_V:
        return Ctrl ? "Paste" : nullptr;
    case Qt::Key_X:
        return Ctrl ? "Cut" : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

// ---- creation

TJobManagerForm::TJobManagerForm(TJobManagerDocument& ADocument)
    : Document(ADocument) {
    setObjectName(QStringLiteral("TJobManagerForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setAutoFillBackground(true);
    layout->addWidget(MainPanel);
    auto* panelLayout = new QHBoxLayout(MainPanel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    // The splitter makes its handles as panes are added, so the wire handle between the grids
    // comes into being with the second frame below.
    Splitter = new TJobSplitter(*this, MainPanel);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    panelLayout->addWidget(Splitter);

    Frame_MainGrid = new QWidget(Splitter);
    Frame_MainGrid->setObjectName(QStringLiteral("Frame_MainGrid"));
    auto* mainLayout = new QVBoxLayout(Frame_MainGrid);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    MainGrid = new QTreeWidget(Frame_MainGrid);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setColumnCount(5);
    MainGrid->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Data Source"),
                               QStringLiteral("Output Description"), QStringLiteral("Variant"),
                               QStringLiteral("Enabled")});
    MainGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid opens no editor by itself. Edits go through EditCell, which checks the row, the
    // read-only state and the column first.
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->setDragEnabled(true);
    // Outputs leave this grid but nothing is dropped on it; the media grid is the one that takes
    // drops.
    MainGrid->setDragDropMode(QAbstractItemView::DragOnly);
    // The delegate becomes a child of MainGrid and takes it from the form, so the grid must exist
    // by now. MainGridKey relies on this being the grid's delegate.
    MainGrid->setItemDelegate(new TJobMainGridDelegate(*this));
    for (const auto& [column, width] : {std::pair{eColumn_Name, 170}, std::pair{eColumn_DocumentPath, 110},
                                        std::pair{eColumn_Description, 120}, std::pair{eColumn_Variant, 70}})
        MainGrid->header()->resizeSection(column, width);
    MainGrid->header()->setSectionResizeMode(eColumn_Enable, QHeaderView::Fixed);
    MainGrid->header()->resizeSection(eColumn_Enable, 60);
    // The filter sees the keys before the grid does, which lets MainGridKey take them over.
    MainGrid->installEventFilter(this);
    mainLayout->addWidget(MainGrid);

    Frame_OutputMedia = new QWidget(Splitter);
    Frame_OutputMedia->setObjectName(QStringLiteral("Frame_OutputMedia"));
    auto* mediaLayout = new QVBoxLayout(Frame_OutputMedia);
    mediaLayout->setContentsMargins(0, 0, 0, 0);
    // This caption stands until a medium is focused, when UpdateRunButton puts in the medium's
    // name.
    RunButton = new QPushButton(QStringLiteral("Print All Enabled (F9)"), Frame_OutputMedia);
    RunButton->setObjectName(QStringLiteral("RunButton"));
    mediaLayout->addWidget(RunButton);
    OutputMediaGrid = new TJobMediaGrid(*this, Frame_OutputMedia);
    OutputMediaGrid->setObjectName(QStringLiteral("OutputMediaGrid"));
    OutputMediaGrid->setColumnCount(1);
    OutputMediaGrid->setHeaderLabels({QStringLiteral("Output Media")});
    OutputMediaGrid->setRootIsDecorated(false);
    OutputMediaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OutputMediaGrid->setDragEnabled(true);
    OutputMediaGrid->setAcceptDrops(true);
    OutputMediaGrid->setDragDropMode(QAbstractItemView::DragDrop);
    OutputMediaGrid->setItemDelegate(new TJobMediaGridDelegate(*this));
    OutputMediaGrid->installEventFilter(this);
    mediaLayout->addWidget(OutputMediaGrid);

    // The stored width of the media.
    if (const InterfacePtr<IOptionsManager> options = PreferencesOptionsManager())
        if (const InterfacePtr<IOptionsReader> reader =
                options->GetOptionsReader(QLatin1String(cJobOptionsServer), QString()))
            StoredMediaWidth =
                reader->ReadInteger(QLatin1String(cJobOptionsSection), QLatin1String(cJobOptionsKey), 200);
    // A stored width of 200 gives 400 and 200, and one of 500 gives 150 and 500. These are
    // starting values that resizeEvent replaces once the form has its size.
    Splitter->setSizes({std::max(150, 600 - StoredMediaWidth), StoredMediaWidth});
    // The signal reports drags of the handle, so the stored width changes by the user's hand and
    // not by a mere resize of the form.
    connect(Splitter, &QSplitter::splitterMoved, this,
            [this] { StoredMediaWidth = Frame_OutputMedia->width(); });

    // Connected before the first RebuildContent, so that selecting the target medium there already
    // passes through MediumFocusChanged.
    connect(OutputMediaGrid, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Now, QTreeWidgetItem* Previous) { MediumFocusChanged(Now, Previous); });
    connect(MainGrid, &QTreeWidget::currentItemChanged, this, [this] { OutputFocusChanged(); });
    // Handle 0 lies before the first pane and is hidden; handle 1 is the one between the grids
    // that carries the wires.
    connect(MainGrid, &QTreeWidget::itemSelectionChanged, this, [this] { Splitter->handle(1)->update(); });
    for (auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed})
        connect(MainGrid, signal, this, [this] { Splitter->handle(1)->update(); });
    // A double-click on the number edits the number, and on any other cell of an output it opens
    // the output's setup. Category and add rows are left to the grid's own behaviour.
    connect(MainGrid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Row, int Column) {
        if (RowKind(Row) != eJobRow_Output) return;
        if (Column == eColumn_Enable) {
            EnabledEditAllowed = true;
            EditCell(Row, Column);
        } else {
            Document.ChangeObject(QStringLiteral("ObjectKind=OutputSingle"));
        }
    });
    // The button must be the left one alone, so that a right press for the context menu does not
    // switch the output on or off.
    connect(MainGrid, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* Row, int Column) {
        if (RowKind(Row) == eJobRow_Output && Column == eColumn_Enable &&
            QApplication::mouseButtons() == Qt::LeftButton)
            ToggleEnabled(OutputOf(Row));
        else if (RowKind(Row) == eJobRow_AddOutput)
            ShowInsertOutputMenu();
    });
    connect(OutputMediaGrid, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* Row) {
        if (RowKind(Row) != eJobRow_AddMedium) return;
        ShowHostMenu(QStringLiteral("MNJobManager_InsertOutputMedium"));
        // The add row is a button more than a place to stay, so the focus goes back to the medium
        // it came from. If the menu added a medium, LastMedium has been cleared and the new row
        // keeps the focus.
        if (QTreeWidgetItem* last = RowOf(LastMedium)) OutputMediaGrid->setCurrentItem(last);
    });
    MainGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    OutputMediaGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MainGrid, &QWidget::customContextMenuRequested, this,
            [this] { ShowHostMenu(QStringLiteral("PUJobManagerMenu")); });
    connect(OutputMediaGrid, &QWidget::customContextMenuRequested, this,
            [this] { ShowHostMenu(QStringLiteral("PUJobManagerMenu_OutputMedium")); });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(); });

    // From here on the document's commands and runs take the selection from the grids. It is put
    // in before the rows are built, because filling them already asks the document for the
    // runnable outputs.
    Document.SetSelection(std::make_unique<TJobFormSelection>(Document, *this));
    RebuildContent();
}

TJobManagerForm::~TJobManagerForm() {
    // An editor still open commits when the closing dialog moves the focus, after this form's
    // part is gone: the delegates that would write it into the job go first.
    delete MainGrid->itemDelegate();
    delete OutputMediaGrid->itemDelegate();
    // An exception that left a destructor would end the program, so a failure of the host's
    // options is caught here.
    try {
        if (const InterfacePtr<IOptionsManager> options = PreferencesOptionsManager())
            if (const InterfacePtr<IOptionsWriter> writer =
                    options->GetOptionsWriter(QLatin1String(cJobOptionsServer)))
                writer->WriteInteger(QLatin1String(cJobOptionsSection), QLatin1String(cJobOptionsKey),
                                     StoredMediaWidth);
    } catch (const std::exception&) {
        // The width is a convenience: a host that cannot keep it loses nothing else.
    }
    // The selection refers to this form, so the document must let go of it before the form is
    // gone. The document therefore has to outlive the form.
    Document.SetSelection(nullptr);
}

void TJobManagerForm::resizeEvent(QResizeEvent* Event) {
    TServerEditorForm::resizeEvent(Event);
    // The media keep their stored width; the outputs take the rest, at least 150 and at most
    // all but 100 of the form.
    // The splitter is laid out after the form: its width is the form's less the panel's margins.
    const int total = width() - 8 - Splitter->handleWidth();
    // At a form width of 800, total is 744 (8 of margins, 48 of handle), so stored media of 200
    // leave 544 for the outputs. At 300, total is 244 and the outputs are raised to 150, leaving
    // 94 for the media. The inner max keeps the upper limit from falling below 150, which
    // std::clamp requires.
    const int main = std::clamp(total - StoredMediaWidth, 150, std::max(150, width() - 100));
    // With the signals blocked, sizes set by the layout cannot be taken for a drag and overwrite
    // the stored width.
    const bool blocked = Splitter->blockSignals(true);
    Splitter->setSizes({main, std::max(0, total - main)});
    Splitter->blockSignals(blocked);
}

// The job may have changed while the form was hidden, so its rows are read again at each showing.
void TJobManagerForm::showEvent(QShowEvent* Event) {
    TServerEditorForm::showEvent(Event);
    RebuildContent();
}

// ---- rows

TJobRowKind TJobManagerForm::RowKind(const QTreeWidgetItem* Row) {
    // A missing row counts as the add row of the media. Callers for whom the two differ, such as
    // MediumDropAllowed, test the pointer as well.
    return Row ? TJobRowKind(Row->data(0, cRowKindRole).toInt()) : eJobRow_AddMedium;
}

// The pointer is handed back as it was stored, with no check that the output still exists; that is
// why rows are removed or rebuilt along with the outputs. Other kinds of row and null give null.
TOutputConfiguration* TJobManagerForm::OutputOf(const QTreeWidgetItem* Row) {
    return Row && RowKind(Row) == eJobRow_Output
               ? reinterpret_cast<TOutputConfiguration*>(Row->data(0, cRowObjectRole).value<quintptr>())
               : nullptr;
}

TOutputMedium* TJobManagerForm::MediumOf(const QTreeWidgetItem* Row) {
    return Row && RowKind(Row) == eJobRow_Medium
               ? reinterpret_cast<TOutputMedium*>(Row->data(0, cRowObjectRole).value<quintptr>())
               : nullptr;
}

// Compares pointers without reading the output, and finds rows inside collapsed categories too.
QTreeWidgetItem* TJobManagerForm::RowOf(const TOutputConfiguration* Output) const {
    if (!Output) return nullptr;
    for (QTreeWidgetItemIterator it(MainGrid); *it; ++it)
        if (OutputOf(*it) == Output) return *it;
    return nullptr;
}

QTreeWidgetItem* TJobManagerForm::RowOf(const TOutputMedium* Medium) const {
    if (!Medium) return nullptr;
    for (int i = 0; i < OutputMediaGrid->topLevelItemCount(); ++i)
        if (MediumOf(OutputMediaGrid->topLevelItem(i)) == Medium) return OutputMediaGrid->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* TJobManagerForm::CategoryRow(int32_t Category) const {
    for (int i = 0; i < MainGrid->topLevelItemCount(); ++i)
        if (MainGrid->topLevelItem(i)->data(0, cRowCategoryRole).toInt() == Category)
            return MainGrid->topLevelItem(i);
    return nullptr;
}

// Null while the add row is current or no row is; users of the medium have to handle that.
TOutputMedium* TJobManagerForm::SelectedMedium() const {
    return MediumOf(OutputMediaGrid->currentItem());
}

TOutputConfiguration* TJobManagerForm::FocusedOutput() const {
    return OutputOf(MainGrid->currentItem());
}

// Selecting everything also takes in the category and add rows, which have no output and are left
// out here.
std::vector<TOutputConfiguration*> TJobManagerForm::SelectedOutputs() const {
    std::vector<TOutputConfiguration*> outputs;
    for (QTreeWidgetItem* row : MainGrid->selectedItems())
        if (TOutputConfiguration* output = OutputOf(row)) outputs.push_back(output);
    return outputs;
}

// Passing null leaves the grid without a current row, and so without a selected medium.
void TJobManagerForm::SelectMedium(TOutputMedium* Medium) {
    OutputMediaGrid->setCurrentItem(Medium ? RowOf(Medium) : nullptr);
}

void TJobManagerForm::FitMainGridColumns() {
    // The Name column widens to hold the add rows ("[Add New Documentation Output]" beside
    // its indentation) and never narrows, so a width the user dragged stays. Outputs' own
    // names may be longer: they are cut rather than push the Enabled column out of view.
    const QFontMetrics metrics(MainGrid->font());
    // Allows for the margin the style puts on both sides of a cell's text, since the font metrics
    // measure the bare text.
    const int margins =
        2 * (MainGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MainGrid) + 2);
    int wanted = MainGrid->columnWidth(eColumn_Name);
    for (int i = 0; i < MainGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = MainGrid->topLevelItem(i);
        for (int c = 0; c < category->childCount(); ++c)
            if (category->child(c)->data(0, cRowKindRole).toInt() == eJobRow_AddOutput)
                // The branch column of the category and the add row's own step in.
                wanted =
                    std::max(wanted, (MainGrid->rootIsDecorated() ? 2 : 1) * MainGrid->indentation() +
                                         margins + metrics.horizontalAdvance(category->child(c)->text(0)));
    }
    if (wanted > MainGrid->columnWidth(eColumn_Name)) MainGrid->setColumnWidth(eColumn_Name, wanted);
}

// The row goes to the end of its category, after the add row, which so stays first. A category
// that has no row yet gets one here, with its own add row, in the shape RebuildContent uses.
QTreeWidgetItem* TJobManagerForm::AddOutputRow(TOutputConfiguration* Output) {
    const int32_t category =
        Output->PredefinedOutput ? Output->PredefinedOutput->Category : eOutputCategory_Other;
    QTreeWidgetItem* parent = CategoryRow(category);
    if (!parent) {
        parent = new QTreeWidgetItem(MainGrid, {OutputCategoryName(category) + QStringLiteral(" Outputs")});
        parent->setData(0, cRowKindRole, eJobRow_Category);
        parent->setData(0, cRowCategoryRole, category);
        parent->setFirstColumnSpanned(false);
        auto* add = new QTreeWidgetItem(parent, {QStringLiteral("[Add New ") + OutputCategoryName(category) +
                                                 QStringLiteral(" Output]")});
        add->setData(0, cRowKindRole, eJobRow_AddOutput);
        add->setData(0, cRowCategoryRole, category);
        parent->setExpanded(true);
    }
    auto* row = new QTreeWidgetItem(parent);
    row->setData(0, cRowKindRole, eJobRow_Output);
    // The output's address is stored as a number. The row does not own the output, and deleting
    // the row leaves the output alone.
    row->setData(0, cRowObjectRole, QVariant::fromValue(quintptr(Output)));
    row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    FillOutputRow(row, Output);
    return row;
}

void TJobManagerForm::FillOutputRow(QTreeWidgetItem* Row, TOutputConfiguration* Output) {
    Row->setText(eColumn_Name, Output->Name);
    // An empty path means the output works on its whole scope, so the scope's text is shown.
    // ApplyDataSource makes the reverse step.
    Row->setText(eColumn_DocumentPath,
                 Output->DocumentPath.isEmpty() ? Output->GetScopeText() : Output->DocumentPath);
    Row->setText(eColumn_Description,
                 Output->PredefinedOutput ? Output->PredefinedOutput->Description : QString());
    Row->setText(eColumn_Variant, !Output->VariantName.isEmpty() ? Output->VariantName
                                  : Output->HasVariantChoice()   ? cNoVariations
                                                                 : QString());
    // Without a selected medium the number is 0, which the delegate paints as a hollow circle.
    const TOutputMedium* medium = SelectedMedium();
    Row->setText(eColumn_Enable, QString::number(medium ? Output->GetMediumPosition(medium->Name) : 0));
}

QTreeWidgetItem* TJobManagerForm::AddMediumRow(TOutputMedium* Medium, TOutputMedium* Before) {
    auto* row = new QTreeWidgetItem(QStringList{Medium->Name});
    row->setData(0, cRowKindRole, eJobRow_Medium);
    row->setData(0, cRowObjectRole, QVariant::fromValue(quintptr(Medium)));
    row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    QTreeWidgetItem* before = Before ? RowOf(Before) : nullptr;
    // With no row to go before, the medium goes in at the add row's index, which keeps that row
    // last: with two media and the add row the count is 3, so the new row lands at 2 and the add
    // row moves to 3.
    const int at = before ? OutputMediaGrid->indexOfTopLevelItem(before)
                          : std::max(0, OutputMediaGrid->topLevelItemCount() - 1);
    OutputMediaGrid->insertTopLevelItem(at, row);
    // The handle is missing until the splitter has its second pane, hence the test.
    if (Splitter->handle(1)) Splitter->handle(1)->update();
    return row;
}

void TJobManagerForm::RebuildContent() {
    // Work done below can lead back here, for instance through a focus change. A nested rebuild
    // would clear rows that the outer one is still filling, so it is ignored.
    if (FRebuilding) return;
    FRebuilding = true;
    // Resets the flag however the method is left, by an exception as well; a flag left set would
    // stop all later rebuilds.
    struct TDone {
        bool& F;
        ~TDone() { F = false; }
    } done{FRebuilding};
    Document.AttachProject();
    TOutputGroup& group = Document.Group();
    // Read before the grids are cleared, because focus changes during the refill can set another
    // target through MediumFocusChanged.
    const QString target = group.GetTargetOutputMedium();
    // The rows may show objects the job no longer holds: cleared without focus changes.
    LastMedium = nullptr;
    {
        const QSignalBlocker media(OutputMediaGrid), outputs(MainGrid);
        OutputMediaGrid->clear();
        MainGrid->clear();
    }
    // The add row is made first, as AddMediumRow counts on it being the last row and inserts the
    // media before it.
    auto* add = new QTreeWidgetItem(OutputMediaGrid, {QStringLiteral("[Add New Output Medium]")});
    add->setData(0, cRowKindRole, eJobRow_AddMedium);
    add->setFlags(add->flags() & ~Qt::ItemIsDragEnabled);
    for (int32_t i = 0; i < group.MediumCount(); ++i)
        AddMediumRow(group.Medium(i));
    // The categories get their rows even when the job has no output for them, so that an add row
    // is there for each.
    for (const TOutputCategory category : cJobCategories) {
        auto* parent =
            new QTreeWidgetItem(MainGrid, {OutputCategoryName(category) + QStringLiteral(" Outputs")});
        parent->setData(0, cRowKindRole, eJobRow_Category);
        parent->setData(0, cRowCategoryRole, int(category));
        auto* addRow =
            new QTreeWidgetItem(parent, {QStringLiteral("[Add New ") + OutputCategoryName(category) +
                                         QStringLiteral(" Output]")});
        addRow->setData(0, cRowKindRole, eJobRow_AddOutput);
        addRow->setData(0, cRowCategoryRole, int(category));
    }
    for (int32_t i = 0; i < group.OutputerCount(); ++i) {
        // An output with no predefined output, or of a category outside the job's, stays in the
        // job but gets no row; RowOf answers null for it.
        TOutputConfiguration* output = group.Outputer(i);
        if (output->PredefinedOutput && IsJobCategory(output->PredefinedOutput->Category))
            AddOutputRow(output);
    }
    MainGrid->expandAll();
    FitMainGridColumns();
    // Making the row current runs MediumFocusChanged. If no medium has the target's name, no row
    // is selected.
    if (TOutputMedium* medium = group.FindMedium(target)) OutputMediaGrid->setCurrentItem(RowOf(medium));
    // The output rows were filled while no medium was current and so show 0. This also brings the
    // button and the wires up to date when there was no target medium to select.
    RefreshEnabledNumbers();
    MainGrid->setEnabled(!Document.IsReadOnly());
    OutputMediaGrid->setEnabled(!Document.IsReadOnly());
}

// Without a medium the caption and icon of the last one stay, and whether the button can be
// pressed depends on the count of runnable outputs.
void TJobManagerForm::UpdateRunButton() {
    const TOutputMedium* medium = SelectedMedium();
    if (medium) RunButton->setText(JobButtonCaption(medium->Name));
    RunButton->setEnabled(!Document.IsReadOnly() && Document.RunnableCount() > 0);
    // The icons and the kind names below are paired by their index, so the two lists must keep the
    // same order. A kind that is not listed leaves the icon as it is.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogApplyButton, QStyle::SP_FileIcon,
                                            QStyle::SP_DriveNetIcon, QStyle::SP_DirIcon};
    const QString kind = MediumKindName(medium);
    const char* kinds[] = {"Printer", "PublishToPDF", "PublishToWeb", "GeneratedFiles"};
    for (int i = 0; i < 4; ++i)
        if (kind == QLatin1String(kinds[i])) RunButton->setIcon(style()->standardIcon(icons[i]));
}

// Called after each change of medium or of what is enabled on it. It rewrites the numbers in
// place, so the selection, the focus and the expanded categories survive, which a rebuild would
// lose.
void TJobManagerForm::RefreshEnabledNumbers() {
    const TOutputMedium* medium = SelectedMedium();
    for (QTreeWidgetItemIterator it(MainGrid); *it; ++it)
        if (TOutputConfiguration* output = OutputOf(*it))
            (*it)->setText(eColumn_Enable,
                           QString::number(medium ? output->GetMediumPosition(medium->Name) : 0));
    UpdateRunButton();
    MainGrid->viewport()->update();
    OutputMediaGrid->viewport()->update();
    if (Splitter->handle(1)) Splitter->handle(1)->update();
}

void TJobManagerForm::MediumFocusChanged(QTreeWidgetItem* Now, QTreeWidgetItem* Previous) {
    // Kept for the time the focus is on the add row: the wires still lead to this medium, and the
    // focus goes back to it after the insert menu.
    if (TOutputMedium* previous = MediumOf(Previous)) LastMedium = previous;
    if (TOutputMedium* medium = MediumOf(Now)) {
        // The target is written when it differs, and moving the focus does not by itself mark the
        // job modified.
        if (Document.Group().GetTargetOutputMedium() != medium->Name)
            Document.Group().SetTargetOutputMedium(medium->Name);
        RefreshEnabledNumbers();
    } else {
        // The numbers are left alone, so they go on showing the medium that was left, the same one
        // the wires are drawn to through LastMedium.
        UpdateRunButton();
        if (Splitter->handle(1)) Splitter->handle(1)->update();
    }
}

void TJobManagerForm::OutputFocusChanged() {
    Document.AttachProject();
    if (Splitter->handle(1)) Splitter->handle(1)->update();
}

// Does nothing without a selected medium, for an output that does not suit it, and in a read-only
// job. The output must also still have a row in the grid.
void TJobManagerForm::ToggleEnabled(TOutputConfiguration* Output) {
    const TOutputMedium* medium = SelectedMedium();
    if (!Output || !RowOf(Output) || !medium || !Output->SuitsMedium(medium) || Document.IsReadOnly()) return;
    if (Output->IsEnabledIn(medium->Name))
        Output->DisableIn(medium->Name);
    else
        Output->EnableIn(medium->Name);
    Document.MarkModified();
    RefreshEnabledNumbers();
}

// The one way into the main grid's cell editors. For the Enabled column the caller has to set
// EnabledEditAllowed first, otherwise nothing opens.
void TJobManagerForm::EditCell(QTreeWidgetItem* Row, int Column) {
    if (RowKind(Row) != eJobRow_Output || Document.IsReadOnly()) return;
    if (Column == eColumn_Variant && !OutputOf(Row)->HasVariantChoice()) return;
    if (Column == eColumn_Enable && !EnabledEditAllowed) return;
    MainGrid->setCurrentItem(Row, Column);
    MainGrid->editItem(Row, Column);
}

// ---- what the painting shows

bool TJobManagerForm::CellDisabled(const QTreeWidgetItem* Row, int Column) const {
    const TOutputConfiguration* output = OutputOf(Row);
    if (!output) return false;
    if (Column == eColumn_Variant) {
        // A schematic print can have a variant just when its source is the physical documents; for
        // any other source the cell is greyed whatever HasVariantChoice says.
        const bool schematicNotPhysical = output->PredefinedOutput &&
                                          output->PredefinedOutput->IsSchematicPrint() &&
                                          output->DocumentPath != cJobFormPhysical;
        return schematicNotPhysical || !output->HasVariantChoice();
    }
    if (Column == eColumn_Enable) {
        const TOutputMedium* medium = SelectedMedium();
        // With no medium selected there is nothing for the output to suit, so just an unavailable
        // source disables the cell.
        return output->IsUnavailable() || (medium && !output->SuitsMedium(medium));
    }
    return false;
}

// Lists the rows that wires start from: the enabled, available outputs, or the category's own row
// when it is collapsed. A collapsed category with three such outputs gives one wire, an expanded
// one gives three.
std::vector<QTreeWidgetItem*> TJobManagerForm::WireSources() const {
    std::vector<QTreeWidgetItem*> sources;
    const TOutputMedium* anchor = SelectedMedium() ? SelectedMedium() : LastMedium;
    if (!anchor) return sources;
    const auto wired = [&anchor](const QTreeWidgetItem* Row) {
        const TOutputConfiguration* output = OutputOf(Row);
        return output && output->GetMediumPosition(anchor->Name) != 0 && !output->IsUnavailable();
    };
    for (int i = 0; i < MainGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = MainGrid->topLevelItem(i);
        bool any = false;
        for (int j = 0; j < category->childCount(); ++j)
            any = any || wired(category->child(j));
        if (!category->isExpanded()) {
            if (any) sources.push_back(category);
            continue;
        }
        for (int j = 0; j < category->childCount(); ++j)
            if (wired(category->child(j))) sources.push_back(category->child(j));
    }
    return sources;
}

void TJobManagerForm::PaintWires(QPainter& Painter, QWidget& Handle) const {
    const TOutputMedium* anchor = SelectedMedium() ? SelectedMedium() : LastMedium;
    QTreeWidgetItem* anchorRow = RowOf(anchor);
    if (!anchorRow) return;
    const int width = Handle.width();
    // The two grids and the handle each have their own coordinates, so positions pass through the
    // screen's. Of this point just the height is used, as the wires end at the handle's right
    // edge.
    const QPoint to = Handle.mapFromGlobal(
        OutputMediaGrid->viewport()->mapToGlobal(OutputMediaGrid->visualItemRect(anchorRow).center()));
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(JobWireColor(), 2));
    for (QTreeWidgetItem* row : WireSources()) {
        const QRect rect = MainGrid->visualItemRect(row);
        // Rows scrolled above the grid's top draw no wire.
        if (rect.bottom() < 0) continue;
        const QPoint from = Handle.mapFromGlobal(MainGrid->viewport()->mapToGlobal(rect.center()));
        // On a handle 48 wide the wire runs level to x = 10, slopes to x = 38 and runs level again
        // to 48. It so meets the line of the number disc on the left and the medium's row on the
        // right.
        QPainterPath path(QPointF(0, from.y()));
        path.lineTo(10, from.y());
        path.lineTo(width - 10, to.y());
        path.lineTo(width, to.y());
        Painter.drawPath(path);
    }
}

// ---- drags

bool TJobManagerForm::MediumDropAllowed(const TOutputMedium* Dragged, QTreeWidgetItem* Row,
                                        bool UpperHalf) const {
    if (!Dragged || !Row || Document.IsReadOnly()) return false;
    const int index = OutputMediaGrid->indexOfTopLevelItem(Row);
    // The drop falls between two neighbouring rows. Above the first row the index is -1 and upper
    // is null, which RowKind reports as an add row; that is why the pointer is tested too.
    QTreeWidgetItem* upper = OutputMediaGrid->topLevelItem(UpperHalf ? index - 1 : index);
    QTreeWidgetItem* lower = OutputMediaGrid->topLevelItem(UpperHalf ? index : index + 1);
    // Below the end of the list, or next to the dragged medium itself: no insertion point.
    if (RowKind(upper) == eJobRow_AddMedium && upper) return false;
    // With media A, B and C, dragging A to the upper half of B has A itself as the upper
    // neighbour, so nothing would move and it is refused. The lower half of B lies between B and C
    // and is allowed.
    if (MediumOf(upper) == Dragged || MediumOf(lower) == Dragged) return false;
    return true;
}

void TJobManagerForm::DropMedium(TOutputMedium* Dragged, QTreeWidgetItem* Row, bool UpperHalf) {
    if (!MediumDropAllowed(Dragged, Row, UpperHalf)) return;
    const int index = OutputMediaGrid->indexOfTopLevelItem(Row);
    // The row below the insertion point. It is null when that is the add row, meaning the place
    // after the last medium.
    TOutputMedium* before = MediumOf(OutputMediaGrid->topLevelItem(UpperHalf ? index : index + 1));
    Document.Group().InsertMedium(Dragged, before);
    Document.MarkModified();
    RebuildContent();
}

bool TJobManagerForm::OutputsDropAllowed(QTreeWidgetItem* Row) const {
    if (Document.IsReadOnly()) return false;
    // On a medium's row the selected outputs must fit that medium. On the add row or the empty
    // space below, a new medium would be made, so one kind that fits is enough.
    if (const TOutputMedium* medium = MediumOf(Row)) return Document.SelectedFitMedium(medium);
    for (const char* kind : {"Printer", "PublishToPDF", "GeneratedFiles"})
        if (Document.SelectedFitKind(QLatin1String(kind))) return true;
    return false;
}

void TJobManagerForm::DropOutputs(QTreeWidgetItem* Row) {
    if (!OutputsDropAllowed(Row)) return;
    // Outputs that are already enabled on the medium are skipped and keep their numbers.
    if (TOutputMedium* medium = MediumOf(Row)) {
        for (TOutputConfiguration* output : SelectedOutputs())
            if (!output->IsEnabledIn(medium->Name)) output->EnableIn(medium->Name);
        RefreshEnabledNumbers();
    } else {
        QStringList fits;
        for (const char* kind : {"Printer", "PublishToPDF", "PublishToWeb", "GeneratedFiles"})
            if (Document.SelectedFitKind(QLatin1String(kind))) fits << QLatin1String(kind);
        // One fitting kind leaves nothing to ask, so the medium is made at once, at the end and
        // focused. With several, the host's menu lets the user choose the kind.
        if (fits.size() == 1) {
            std::unique_ptr<TOutputMedium> made =
                Document.NewMediumForOutputs(SelectedOutputs(), fits.front());
            if (made) Document.AddMediumToJob(std::move(made), nullptr, true);
        } else if (fits.size() > 1) {
            // The row holds no medium in this branch, so this clears DropRow, which tells the
            // menu's commands that the drop was on the add row.
            Document.Selection().DropRow = MediumOf(Row);
            ShowHostMenu(QStringLiteral("PUJobManagerDragDropMenu"));
        }
    }
    Document.MarkModified();
    RefreshEnabledNumbers();
}

// ---- menus, keys and runs

void TJobManagerForm::ShowHostMenu(const QString& Name) {
    LastHostMenu = Name;
    ShowHostPopupMenu(Name);
}

void TJobManagerForm::ShowInsertOutputMenu() {
    QTreeWidgetItem* row = MainGrid->currentItem();
    if (RowKind(row) != eJobRow_AddOutput) return;
    const int32_t category = row->data(0, cRowCategoryRole).toInt();
    // Indexed by the category number kept in the add row, so the order must follow the values of
    // TOutputCategory. A null entry is a category without an insert menu.
    const char* names[] = {"MNJobManager_InsertNetlist",       nullptr,
                           "MNJobManager_InsertDocumentation", "MNJobManager_InsertAssembly",
                           "MNJobManager_InsertFabrication",   "MNJobManager_InsertReport",
                           "MNJobManager_InsertOtherOutput"};
    if (category < 0 || category >= cOutputCategoryCount || !names[category]) return;
    // The menu may have been opened by a mouse press on the row. With dragging off, that press
    // cannot turn into a drag while the menu is up.
    MainGrid->setDragEnabled(false);
    ShowHostMenu(QLatin1String(names[category]));
    MainGrid->setDragEnabled(true);
}

// Calls the document directly with the batch command for the medium's kind. Without a medium, or
// with a kind not listed here, nothing runs.
void TJobManagerForm::RunSelectedMedium() {
    const QString kind = MediumKindName(SelectedMedium());
    if (kind == QLatin1String("Printer"))
        Document.Print(QStringLiteral("ObjectKind=OutputBatch|Action=PrintDocument"));
    else if (kind == QLatin1String("PublishToPDF"))
        Document.Print(QStringLiteral("ObjectKind=OutputBatch|Action=PublishToPDF|DisableDialog=True"));
    else if (kind == QLatin1String("PublishToWeb"))
        Document.Print(QStringLiteral("ObjectKind=OutputBatch|Action=PublishToWeb|DisableDialog=True"));
    else if (kind == QLatin1String("GeneratedFiles"))
        Document.GenerateReport(QStringLiteral("ObjectKind=OutputBatch"));
}

// Builds the same batch commands as RunSelectedMedium but as a process name with parameters, so
// that the host can launch them. Here any kind other than the three named runs as generated files.
void TJobManagerForm::RunButtonClick() {
    const QString kind = MediumKindName(SelectedMedium());
    QString process = QStringLiteral("Atlasdesk:Print"), parameters;
    if (kind == QLatin1String("Printer")) {
        parameters = QStringLiteral("Action=PrintDocument|ObjectKind=OutputBatch");
    } else if (kind == QLatin1String("PublishToPDF")) {
        parameters = QStringLiteral("Action=PublishToPDF|DisableDialog=True|ObjectKind=OutputBatch");
    } else if (kind == QLatin1String("PublishToWeb")) {
        parameters = QStringLiteral("Action=PublishToWeb|DisableDialog=True|ObjectKind=OutputBatch");
    } else {
        process = QStringLiteral("Atlasdesk:GenerateReport");
        parameters = QStringLiteral("Action=Run|ObjectKind=OutputBatch");
    }
    // Through the host's process launcher on its current view, as a menu would; without a
    // host the job runs the medium itself.
    if (Client())
        SendProcessMessageToCurrentView(process, parameters);
    else
        RunSelectedMedium();
}

// Answers true when the key is used up, which keeps it from the grid. False lets the grid act on
// it as well, for example to move the current row.
bool TJobManagerForm::MainGridKey(QKeyEvent& Key) {
    // Other modifiers are masked off, notably the one set for the numeric keypad, so that a digit
    // typed there still counts as having no modifier.
    const Qt::KeyboardModifiers mods =
        Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier,
               alt = mods & Qt::AltModifier;
    QTreeWidgetItem* row = MainGrid->currentItem();
    const int column = MainGrid->currentColumn();
    const auto clipboard = [this](const char* Action) {
        Document.ClipboardAction(
            QStringLiteral("Action=%1|ObjectKind=OutputSingle").arg(QLatin1String(Action)));
    };
    // Asked first, so these keys win over the switch below. An empty action, from a plain Insert,
    // is used up without doing anything.
    if (const char* action = ClipboardKeyAction(Key, ctrl, shift)) {
        if (qstrcmp(action, "Delete") == 0)
            Document.DeleteObject(QStringLiteral("ObjectKind=OutputSingle"));
        else if (*action)
            clipboard(action);
        return true;
    }
    switch (Key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alt) {
            Document.ChangeObject(QStringLiteral("ObjectKind=OutputSingle"));
            return true;
        }
        if (RowKind(row) == eJobRow_AddOutput) {
            ShowInsertOutputMenu();
            return true;
        }
        // A plain Enter on any other row goes to the grid and is not forwarded to the host.
        return false;
    case Qt::Key_Space:
        // On an output's row Space is used up in all columns, even in the description, where it
        // does nothing.
        if (RowKind(row) != eJobRow_Output) return false;
        if (column == eColumn_Enable)
            ToggleEnabled(OutputOf(row));
        else if (column == eColumn_Name || column == eColumn_DocumentPath || column == eColumn_Variant)
            EditCell(row, column);
        return true;
    case Qt::Key_F9:
        RunSelectedMedium();
        return true;
    case Qt::Key_P:
        // Without Ctrl the letter leaves the switch and is forwarded to the host like any other
        // key; A and D below work the same way.
        if (!ctrl) break;
        Document.Print(shift ? QStringLiteral("Action=PrintDocument|ObjectKind=OutputSingle")
                             : QStringLiteral("Action=PrintWithDialog|ObjectKind=OutputSingle"));
        return true;
    case Qt::Key_A:
        if (!ctrl) break;
        MainGrid->selectAll();
        return true;
    case Qt::Key_D:
        if (!ctrl) break;
        Document.InsertObject(QStringLiteral("ObjectKind=OutputDuplicate"));
        return true;
    default:
        if (Key.key() >= Qt::Key_0 && Key.key() <= Qt::Key_9 && !mods && column == eColumn_Enable &&
            RowKind(row) == eJobRow_Output) {
            EnabledEditAllowed = true;
            // The digit must be in place before EditCell, because opening the editor reads it in
            // setEditorData. The cast holds because the constructor gave the grid this delegate.
            static_cast<TJobMainGridDelegate*>(MainGrid->itemDelegate())->Pending = Key.key() - Qt::Key_0;
            EditCell(row, column);
            return true;
        }
        break;
    }
    // Keys the form has no use for are offered to the host, so that its shortcuts work while a
    // grid has the focus. Keys without a virtual key code are left to the grid alone.
    if (const int32_t vk = VirtualKeyOf(Key.key())) ForwardKeyToHost(vk, mods);
    return false;
}

bool TJobManagerForm::MediaGridKey(QKeyEvent& Key) {
    const Qt::KeyboardModifiers mods =
        Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    const auto clipboard = [this](const char* Action) {
        Document.ClipboardAction(
            QStringLiteral("Action=%1|ObjectKind=OutputMedium").arg(QLatin1String(Action)));
    };
    // The clipboard keys must be handled here for the media, since the fall-through to MainGridKey
    // would apply them to the selected outputs.
    if (const char* action = ClipboardKeyAction(Key, ctrl, shift)) {
        if (qstrcmp(action, "Delete") == 0)
            Document.DeleteObject(QStringLiteral("Action=Clear|ObjectKind=OutputMedium"));
        else if (*action)
            clipboard(action);
        return true;
    }
    switch (Key.key()) {
    case Qt::Key_Space:
        // With the add row focused, or in a read-only job, Space is used up and no name editor
        // opens.
        if (TOutputMedium* medium = SelectedMedium(); medium && !Document.IsReadOnly())
            OutputMediaGrid->editItem(RowOf(medium), 0);
        return true;
    default:
        break;
    }
    // Keys with no meaning of their own for the media act as in the main grid and on that grid's
    // current row: F9 runs the medium and Ctrl+P prints the selected outputs.
    return MainGridKey(Key);
}

bool TJobManagerForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // While a cell is edited its editor has the keys, not the grid.
        if (Watched == MainGrid) return MainGridKey(*key);
        if (Watched == OutputMediaGrid) return MediaGridKey(*key);
    }
    // Other events, and keys of other watched objects, take the base form's way.
    return TServerEditorForm::eventFilter(Watched, Event);
}

} // namespace atlasdesk
