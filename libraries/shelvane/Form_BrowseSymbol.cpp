/*
 * Lets the user pick a component from a library and hands it to the caller. A change of library
 * runs LibraryChanged, which reads it through FReader into FShown and refills the list; a change
 * of row runs ComponentChanged, which fills the grid and decides whether OK is enabled. A row of
 * the list is also the index into FShown's names, symbol files and fields, so the list must stay
 * in the reader's order. Chosen reads the current row from the same state.
 */
#include "libraries/shelvane/Form_BrowseSymbol.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace shelvane {

TBrowseSymbolForm::TBrowseSymbolForm(const QStringList& Libraries, TReader Reader, QWidget* Owner)
    : QDialog(Owner)
    , FReader(std::move(Reader)) {
    setObjectName(QStringLiteral("BrowseSymbolForm"));
    setWindowTitle(QStringLiteral("Browse Libraries"));
    resize(560, 460);
    ComboBox_Libraries = new QComboBox(this);
    ComboBox_Libraries->setObjectName(QStringLiteral("ComboBox_Libraries"));
    Button_File = new QPushButton(QStringLiteral("&File..."), this);
    Button_File->setObjectName(QStringLiteral("Button_File"));
    List_Components = new QListWidget(this);
    List_Components->setObjectName(QStringLiteral("List_Components"));
    Grid_Fields = new QTreeWidget(this);
    Grid_Fields->setObjectName(QStringLiteral("Grid_Fields"));
    Grid_Fields->setRootIsDecorated(false);
    Grid_Fields->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    Label_Message = new QLabel(this);
    Label_Message->setObjectName(QStringLiteral("Label_Message"));
    Label_Message->setWordWrap(true);
    Button_OK = new QPushButton(QStringLiteral("OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));

    auto* libraryRow = new QHBoxLayout;
    libraryRow->addWidget(new QLabel(QStringLiteral("Libraries"), this));
    libraryRow->addWidget(ComboBox_Libraries, 1);
    libraryRow->addWidget(Button_File);
    auto* lists = new QHBoxLayout;
    lists->addWidget(List_Components, 1);
    lists->addWidget(Grid_Fields, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(libraryRow);
    layout->addLayout(lists, 1);
    layout->addWidget(Label_Message);
    layout->addLayout(buttons);

    // The libraries are added before the signals are connected: the first item added moves the
    // combo box from index -1 to 0 and would start a read. The call at the end of the constructor
    // does the first fill instead, and also shows the hint when there are no libraries.
    for (const QString& library : Libraries)
        AddLibrary(library);
    connect(ComboBox_Libraries, &QComboBox::currentIndexChanged, this, [this] { LibraryChanged(); });
    connect(List_Components, &QListWidget::currentRowChanged, this, [this] { ComponentChanged(); });
    connect(List_Components, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click must not get past a disabled OK button.
        if (Button_OK->isEnabled()) accept();
    });
    connect(Button_File, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    LibraryChanged();
}

int TBrowseSymbolForm::AddLibrary(const QString& Path) {
    // The full path in the item's data identifies a library. The visible text is just the file
    // name, so two libraries can look alike, and the tool tip tells them apart.
    for (int i = 0; i < ComboBox_Libraries->count(); ++i)
        if (ComboBox_Libraries->itemData(i).toString() == Path) return i;
    ComboBox_Libraries->addItem(QFileInfo(Path).fileName(), Path);
    ComboBox_Libraries->setItemData(ComboBox_Libraries->count() - 1, Path, Qt::ToolTipRole);
    return ComboBox_Libraries->count() - 1;
}

void TBrowseSymbolForm::Preselect(const QString& LibraryPath, const QString& ComponentName) {
    if (LibraryPath.isEmpty()) return;
    int library = -1;
    // The path is compared first, so the reader runs only for libraries whose own path differs. It
    // is needed for a library whose components lie in other files, such as an integrated library
    // with an extracted copy. Each library ahead of the match is read, which can take time with a
    // long list.
    for (int i = 0; i < ComboBox_Libraries->count() && library < 0; ++i) {
        const QString path = ComboBox_Libraries->itemData(i).toString();
        if (path == LibraryPath || (FReader && FReader(path).SymbolFiles.contains(LibraryPath))) library = i;
    }
    if (library < 0 && QFileInfo::exists(LibraryPath)) library = AddLibrary(LibraryPath);
    if (library < 0) return;
    // Setting the index sends no signal when the library is already current, so the fill is called
    // directly as well. It has to come before the row is set, because it selects row 0. An unknown
    // component name leaves that first row selected.
    ComboBox_Libraries->setCurrentIndex(library);
    LibraryChanged();
    const int row = FShown.Names.indexOf(ComponentName);
    if (row >= 0) List_Components->setCurrentRow(row);
}

void TBrowseSymbolForm::LibraryChanged() {
    const QString path = ComboBox_Libraries->currentData().toString();
    // FShown is replaced before the list is touched, since changes to the list can run
    // ComponentChanged, which reads it. An empty combo box gives an empty path and so an empty
    // library.
    FShown = path.isEmpty() || !FReader ? TBrowsedLibrary{} : FReader(path);
    List_Components->clear();
    List_Components->addItems(FShown.Names);
    if (ComboBox_Libraries->count() == 0)
        Label_Message->setText(
            QStringLiteral("No library is installed. Choose a library file (a KiCad symbol library or an "
                           "integrated library) with File..."));
    else if (!FShown.Error.isEmpty())
        Label_Message->setText(FShown.Error);
    else if (FShown.Names.isEmpty())
        Label_Message->setText(
            QStringLiteral("The library %1 holds no component.").arg(QFileInfo(path).fileName()));
    else
        Label_Message->clear();
    if (!FShown.Names.isEmpty()) List_Components->setCurrentRow(0);
    // An empty list may send no row signal, so this call makes sure that the old fields go and OK
    // is disabled.
    ComponentChanged();
}

void TBrowseSymbolForm::ComponentChanged() {
    Grid_Fields->clear();
    const int row = List_Components->currentRow();
    // Fields may hold fewer entries than Names; such a component shows an empty grid but can still
    // be chosen.
    if (row >= 0 && size_t(row) < FShown.Fields.size())
        for (const QString& field : FShown.Fields[size_t(row)])
            new QTreeWidgetItem(Grid_Fields, {field.section(u'=', 0, 0), field.section(u'=', 1)});
    Button_OK->setEnabled(row >= 0 && row < FShown.Names.size());
}

void TBrowseSymbolForm::ChooseFile() {
    const QString file = RunOpenFileDialog(
        QStringLiteral("Choose Library"),
        QStringLiteral("Libraries (*.kicad_sym *.IntLib)|*.kicad_sym *.IntLib|All files (*)|*"));
    if (file.isEmpty()) return;
    // A file that is already listed is selected rather than added twice. If it is the current one,
    // no signal comes, and the direct call below reads it again.
    ComboBox_Libraries->setCurrentIndex(AddLibrary(file));
    LibraryChanged();
}

bool TBrowseSymbolForm::Chosen(QString& SymbolLibraryPath, QString& ComponentName) const {
    const int row = List_Components->currentRow();
    if (row < 0 || row >= FShown.Names.size()) return false;
    // value() gives an empty string when the row has no symbol file. The answer is then false
    // although both arguments have been written, so callers must go by the result and not by the
    // arguments.
    SymbolLibraryPath = FShown.SymbolFiles.value(row);
    ComponentName = FShown.Names.at(row);
    return !SymbolLibraryPath.isEmpty();
}

} // namespace shelvane
