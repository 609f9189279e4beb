/*
 * Splits a path list text into entries, lets the user edit them in a modal dialog and joins them
 * again. While the dialog is open the list widget's item texts are the data; Paths reads them back
 * in row order. Whatever changes a text or the base folder must be followed by Refresh, which
 * tests the entries on disk and recolours them, while a change of selection needs only
 * UpdateButtons. Browsing and clicking an entry just fill the edit line, and Add or Replace
 * carries it into the list. EditPathList ties the steps together.
 */
#include "atlasdesk/dialogs/PathListEditor.h"

#include <functional>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace atlasdesk {

namespace {
// Reading and writing share these settings, so the quotes PathListText puts around an entry are
// undone by PathListEntries.
TStringList NewPathStringList() {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'"');
    return list;
}

// The list's entries are dragged onto one another: a drop over an entry exchanges it with
// the dragged one, the entry the drag started from (the selected one), and selects the drop
// position. A drop anywhere else is refused.
class TPathListBox : public QListWidget {
public:
    explicit TPathListBox(QWidget* Parent)
        : QListWidget(Parent) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }
    std::function<void(int Row)> OnExchanged;

protected:
    // The drag must come from this list or have no source widget, carry the list model's own
    // format, and be over an entry; indexAt gives row -1 beside the entries. The current row
    // stands for the dragged entry, so there must be one.
    bool Accepts(const QDropEvent* Event) const {
        const int over = indexAt(Event->position().toPoint()).row();
        const bool ours = Event->source() == nullptr || Event->source() == this;
        return ours && currentRow() >= 0 && over >= 0 &&
               Event->mimeData()->hasFormat(model()->mimeTypes().value(0));
    }
    // Only the format is tested here, since a drag may enter beside the entries; refusing it now
    // would keep the later move events, which test the position, from arriving.
    void dragEnterEvent(QDragEnterEvent* Event) override {
        if (Event->mimeData()->hasFormat(model()->mimeTypes().value(0)))
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* Event) override {
        if (Accepts(Event)) {
            Event->setDropAction(Qt::CopyAction);
            Event->accept();
        } else {
            Event->ignore();
        }
    }
    // Exchanges the two texts and leaves the items in place: in A, B, C, dropping A on C gives C,
    // B, A, not B, C, A. The base class handler is not called, as it would insert a copy of the
    // dragged entry.
    void dropEvent(QDropEvent* Event) override {
        if (!Accepts(Event)) {
            Event->ignore();
            return;
        }
        const int from = currentRow(), to = indexAt(Event->position().toPoint()).row();
        if (from != to) {
            const QString dragged = item(from)->text();
            item(from)->setText(item(to)->text());
            item(to)->setText(dragged);
        }
        // A copy to the view: the drag removes nothing when it ends.
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        if (OnExchanged) OnExchanged(to);
    }
};

// The length test keeps a lone quote character, which both starts and ends with a quote, from
// being taken for a quoted path.
QString UnquotedPath(const QString& Entry) {
    if (Entry.size() >= 2 && Entry.startsWith(u'"') && Entry.endsWith(u'"'))
        return Entry.mid(1, Entry.size() - 2);
    return Entry;
}
} // namespace

QStringList PathListEntries(const QString& Text) {
    TStringList list = NewPathStringList();
    list.SetDelimitedText(Text);
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        if (!list[i].isEmpty()) entries << list[i];
    return entries;
}

QString PathListText(const QStringList& Entries) {
    TStringList list = NewPathStringList();
    for (const QString& entry : Entries)
        list.Add(entry);
    return list.DelimitedText();
}

TWMManagePathListForm::TWMManagePathListForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("WMManagePathListForm"));
    setWindowTitle(QStringLiteral("Directories"));
    auto* paths = new TPathListBox(this);
    // A drop swaps texts but not colours, so the entries are recoloured before the drop row is
    // selected.
    paths->OnExchanged = [this](int Row) {
        Refresh();
        Select(Row);
    };
    List_Paths = paths;
    List_Paths->setObjectName(QStringLiteral("List_Paths"));
    Edit_Path = new QLineEdit(this);
    Edit_Path->setObjectName(QStringLiteral("Edit_Path"));
    auto button = [this](const char* Name, const char* Caption) {
        auto* b = new QPushButton(QString::fromUtf8(Caption), this);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    Button_Browse = button("Button_Browse", "...");
    Button_Add = button("Button_Add", "&Add");
    Button_Replace = button("Button_Replace", "&Replace");
    Button_Delete = button("Button_Delete", "&Delete");
    Button_DeleteInvalid = button("Button_DeleteInvalid", "Delete Invalid &Paths");
    Button_Up = button("Button_Up", "\u25B2");
    Button_Down = button("Button_Down", "\u25BC");
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("&OK"), mrOk);
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);
    connect(Button_Browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(Button_Add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(Button_Replace, &QPushButton::clicked, this, [this] { ReplaceClick(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(Button_DeleteInvalid, &QPushButton::clicked, this, [this] { DeleteInvalidClick(); });
    connect(Button_Up, &QPushButton::clicked, this, [this] { MoveUpClick(); });
    connect(Button_Down, &QPushButton::clicked, this, [this] { MoveDownClick(); });
    connect(Edit_Path, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(List_Paths, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // Copying the clicked entry into the edit line also disables Add and Replace until the text is
    // changed, because UpdateButtons then finds it in the list.
    connect(List_Paths, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { Edit_Path->setText(Item->text()); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(List_Paths, 0, 0, 1, 2);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(Button_Up);
    arrows->addWidget(Button_Down);
    arrows->addStretch(1);
    layout->addLayout(arrows, 0, 2);
    layout->addWidget(Edit_Path, 1, 0);
    layout->addWidget(Button_Browse, 1, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {Button_Add, Button_Replace, Button_Delete, Button_DeleteInvalid})
        commands->addWidget(b);
    commands->addStretch(1);
    layout->addLayout(commands, 2, 0, 1, 3);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(Button_OK);
    closing->addWidget(Button_Cancel);
    layout->addLayout(closing, 3, 0, 1, 3);
    resize(480, 360);
    UpdateButtons();
    Loaded();
}

// The validity of relative entries depends on this folder, hence the refresh. An empty folder
// stays empty and makes relative entries invalid.
void TWMManagePathListForm::SetBaseFolder(const QString& Folder) {
    FBaseFolder = Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
    Refresh();
}

void TWMManagePathListForm::SetPaths(const QStringList& Paths) {
    List_Paths->clear();
    for (const QString& path : Paths)
        if (!path.isEmpty()) List_Paths->addItem(path);
    Refresh();
}

QStringList TWMManagePathListForm::Paths() const {
    QStringList paths;
    for (int i = 0; i < List_Paths->count(); ++i)
        paths << List_Paths->item(i)->text();
    return paths;
}

bool TWMManagePathListForm::IsValidEntry(const QString& Entry) const {
    const QString path = UnquotedPath(Entry);
    // A colon anywhere or a leading double backslash counts as absolute, whatever QDir makes of
    // such paths on the running platform. With the base D:/work/, the entry lib is looked up as
    // D:/work/lib, while D:/lib is tested as it stands.
    const bool relative = !path.contains(u':') && !path.startsWith(u"\\\\"_qs) && QDir::isRelativePath(path);
    if (!relative) return QDir(path).exists();
    // Resolved against the base folder, without touching the process's current folder.
    return !FBaseFolder.isEmpty() && QDir(FBaseFolder).exists() &&
           QDir(QDir(FBaseFolder).filePath(path)).exists();
}

// Grey is only a mark: invalid entries stay in the list and in Paths until they are deleted.
void TWMManagePathListForm::Refresh() {
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor normal = palette().color(QPalette::Active, QPalette::Text);
    for (int i = 0; i < List_Paths->count(); ++i) {
        QListWidgetItem* item = List_Paths->item(i);
        item->setForeground(IsValidEntry(item->text()) ? normal : grey);
    }
    UpdateButtons();
}

void TWMManagePathListForm::UpdateButtons() {
    const QString text = Edit_Path->text();
    QListWidgetItem* selected = List_Paths->currentItem();
    // Duplicates are compared without regard to case, so with C:/Lib in the list c:/lib can be
    // neither added nor put in its place.
    const bool addable = !text.isEmpty() && (!selected || selected->text() != text) &&
                         !Paths().contains(text, Qt::CaseInsensitive);
    Button_Add->setEnabled(addable);
    Button_Replace->setEnabled(addable && List_Paths->count() > 0);
    Button_Delete->setEnabled(selected != nullptr);
    Button_DeleteInvalid->setEnabled(List_Paths->count() > 0);
}

// Row -1 clears the selection. The buttons are updated explicitly because currentRowChanged is not
// emitted when the row number stays the same.
void TWMManagePathListForm::Select(int Row) {
    List_Paths->setCurrentRow(Row);
    UpdateButtons();
}

void TWMManagePathListForm::AddClick() {
    if (!Button_Add->isEnabled()) return;
    List_Paths->addItem(Edit_Path->text());
    Edit_Path->selectAll();
    Refresh();
    Select(List_Paths->count() - 1);
}

// Replace can be enabled with no entry selected, so the selection is tested here as well.
void TWMManagePathListForm::ReplaceClick() {
    QListWidgetItem* selected = List_Paths->currentItem();
    if (!selected || !Button_Replace->isEnabled()) return;
    selected->setText(Edit_Path->text());
    Refresh();
}

void TWMManagePathListForm::DeleteClick() {
    const int row = List_Paths->currentRow();
    if (row < 0) return;
    // takeItem hands the item over to the caller, who has to delete it. Qt may then make a
    // neighbour current; clearing that keeps a second Delete from removing it.
    delete List_Paths->takeItem(row);
    Select(-1);
}

void TWMManagePathListForm::DeleteInvalidClick() {
    // Runs from the end, as a removal shifts only the rows after it; going forward, the second of
    // two adjacent invalid entries would be skipped.
    for (int i = List_Paths->count() - 1; i >= 0; --i)
        if (!IsValidEntry(List_Paths->item(i)->text())) delete List_Paths->takeItem(i);
    Select(-1);
}

void TWMManagePathListForm::MoveUpClick() {
    const int row = List_Paths->currentRow();
    if (row <= 0) return;
    // The colour travels with the item, so no Refresh is needed.
    List_Paths->insertItem(row - 1, List_Paths->takeItem(row));
    Select(row - 1);
}

void TWMManagePathListForm::MoveDownClick() {
    const int row = List_Paths->currentRow();
    if (row < 0 || row >= List_Paths->count() - 1) return;
    // The item is taken out before it is inserted, so row + 1 counts in the shortened list: in A,
    // B, C, moving A leaves B, C and inserts at 1, giving B, A, C.
    List_Paths->insertItem(row + 1, List_Paths->takeItem(row));
    Select(row + 1);
}

void TWMManagePathListForm::BrowseClick() {
    const QString folder = RunBrowseForFolderDialog(u"Select Directory"_qs, Edit_Path->text());
    if (!folder.isEmpty()) Edit_Path->setText(folder);
}

// PathText is written only after OK, and then in the form PathListText gives it, even if no entry
// was changed.
bool EditPathList(const QString& BaseFolder, QString& PathText) {
    TWMManagePathListForm form;
    form.SetPaths(PathListEntries(PathText));
    form.SetBaseFolder(BaseFolder);
    if (form.ShowModal() != mrOk) return false;
    PathText = PathListText(form.Paths());
    return true;
}

} // namespace atlasdesk
