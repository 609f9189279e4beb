/*
 * Shows each memory view of a device as a tab page and offers a menu on the tab bar to show, hide,
 * add, delete and configure views. The tab index, FEditors and VisibilityItems run in parallel:
 * AddPage appends to all three, DeleteMemoryViewClick removes from all three, and the other
 * methods rely on one index fitting them all. Pages read lazily: PageChange fills a page when it
 * first comes to the front, and RefreshCurrent reads only the front page and marks the rest in
 * FStale. The view options belong to FViewManager, so a page must be deleted before its options.
 */
#include "benchware/MemoryInstrument/Frame_MultiMemorySpaceEditors.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "benchware/MemoryInstrument/Frame_MemorySpaceEditor.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/deviceforms/Options_MemorySpace.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"

namespace benchware {

TMultiMemorySpaceEditors::TMultiMemorySpaceEditors(QWidget* Owner, bool ABreakpointsAllowed,
                                                   const QString& AProjectPath,
                                                   const InterfacePtr<IKorvoDevice>& ADevice,
                                                   const QString& StandardSettingsFolder)
    : QWidget(Owner)
    , FDevice(ADevice)
    , FProjectPath(AProjectPath)
    , FBreakpointsAllowed(ABreakpointsAllowed)
    , FViewManager(std::make_unique<TMemorySpaceOptionsManager>(ADevice, StandardSettingsFolder)) {
    setObjectName(QStringLiteral("MultiMemorySpaceEditors"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages_MemorySpaces = new QTabWidget(this);
    Pages_MemorySpaces->setObjectName(QStringLiteral("Pages_MemorySpaces"));
    layout->addWidget(Pages_MemorySpaces);

    PopupMenu_MemorySpace = new QMenu(this);
    PopupMenu_MemorySpace->setObjectName(QStringLiteral("PopupMenu_MemorySpace"));
    // This separator is the anchor for the view items: AddPage inserts each one before it, so they
    // stay at the top of the menu in page order, including those added later.
    FFirstSeparator = PopupMenu_MemorySpace->addSeparator();
    PopupMenu_MemorySpace->addSeparator();
    QAction* add = PopupMenu_MemorySpace->addAction(QStringLiteral("&Add Memory View..."));
    add->setObjectName(QStringLiteral("MenuItem_AddMemoryView"));
    connect(add, &QAction::triggered, this, [this] { AddMemoryViewClick(); });
    MenuItem_DeleteMemoryView = PopupMenu_MemorySpace->addMenu(QStringLiteral("&Delete Memory View..."));
    MenuItem_DeleteMemoryView->setObjectName(QStringLiteral("MenuItem_DeleteMemoryView"));
    PopupMenu_MemorySpace->addSeparator();
    QAction* properties = PopupMenu_MemorySpace->addAction(QStringLiteral("Memory View Properties..."));
    properties->setObjectName(QStringLiteral("MenuItem_MemoryViewProperties"));
    connect(properties, &QAction::triggered, this, [this] { MemoryViewPropertiesClick(); });
    Pages_MemorySpaces->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in tab bar coordinates, while popup() expects screen coordinates.
    connect(Pages_MemorySpaces->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) {
                PopupMenu_MemorySpace->popup(Pages_MemorySpaces->tabBar()->mapToGlobal(At));
            });

    // The pages are added before currentChanged is connected, so filling the tab widget does not
    // start a read. The first tab may already be current by then and setCurrentIndex(0) would emit
    // nothing, hence the explicit PageChange() below. A second call for the same page does nothing
    // more.
    for (auto& options : FViewManager->GetOptionsList())
        AddPage(*options);
    connect(Pages_MemorySpaces, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    if (Pages_MemorySpaces->count() > 0) {
        Pages_MemorySpaces->setCurrentIndex(0);
        PageChange();
    }
}

TMultiMemorySpaceEditors::~TMultiMemorySpaceEditors() {
    // The pages use the views the manager owns: they go first.
    while (Pages_MemorySpaces->count() > 0) {
        QWidget* page = Pages_MemorySpaces->widget(0);
        Pages_MemorySpaces->removeTab(0);
        delete page;
    }
}

namespace {

// A view's name as a caption of a tab or menu item: an "&" in the name is shown, not taken
// as the item's shortcut.
QString ViewCaption(const QString& Name) {
    // Example: "R&D" becomes "R&&D", which Qt displays as "R&D".
    return QString(Name).replace(u'&', QStringLiteral("&&"));
}

// The page a delete item stands for.
TMemorySpaceEditor* EditorOfItem(const QAction* Item) {
    // The number is the page's address as AddPage stored it. It stays valid because deleting a
    // page also takes its item out of the menu.
    return reinterpret_cast<TMemorySpaceEditor*>(Item->data().value<quintptr>());
}

} // namespace

void TMultiMemorySpaceEditors::AddPage(TAbstractMemorySpaceOptions& Options) {
    const InterfacePtr<IMemorySpace> space = Options.GetMemorySpace();
    const InterfacePtr<IMemorySpace> program = FDevice->GetMemorySpace_Program();
    // Only a view on the device's program memory gets the project path. The null checks matter:
    // without them two null spaces would compare equal and the path would be passed on.
    const QString project = space && program && space.Get() == program.Get() ? FProjectPath : QString();
    auto* editor =
        new TMemorySpaceEditor(Pages_MemorySpaces, FBreakpointsAllowed, project, &Options, FDevice);
    editor->OnConfigurationChanged = [this](TMemorySpaceEditor& Sender,
                                            TAbstractMemorySpaceOptions& Changed) {
        ViewRenamed(Sender, Changed);
    };
    const int index = Pages_MemorySpaces->addTab(editor, ViewCaption(Options.GetName()));
    FEditors.push_back(editor);

    auto* item = new QAction(ViewCaption(Options.GetName()), PopupMenu_MemorySpace);
    item->setObjectName(QStringLiteral("MenuItem_View_") + Options.GetName());
    item->setCheckable(true);
    const bool visible = Options.IsVisible();
    item->setChecked(visible);
    Pages_MemorySpaces->setTabVisible(index, visible);
    // The index is looked up at the click rather than captured, since deletions shift it: with
    // pages 0, 1 and 2, deleting page 1 moves page 2 to index 1.
    connect(item, &QAction::triggered, this, [this, editor] {
        const auto at = std::find(FEditors.begin(), FEditors.end(), editor);
        if (at != FEditors.end()) ToggleView(int32_t(at - FEditors.begin()));
    });
    PopupMenu_MemorySpace->insertAction(FFirstSeparator, item);
    VisibilityItems.push_back(item);

    // Only custom views get a delete item, matching the IsCustom() test in DeleteMemoryViewClick.
    if (Options.IsCustom()) {
        QAction* remove = MenuItem_DeleteMemoryView->addAction(ViewCaption(Options.GetName()));
        // The item names its page, not a text to read back: a caption may carry an added
        // shortcut mark, and a name its own "&".
        remove->setData(QVariant::fromValue(quintptr(editor)));
        connect(remove, &QAction::triggered, this, [this, editor] {
            if (editor->Options()) DeleteMemoryViewClick(editor->Options()->GetViewName());
        });
    }
}

// Asks the tab widget and not FEditors, because currentChanged can fire inside addTab or
// removeTab, while the lists are briefly out of step. The cast holds since AddPage is the only
// place that adds tabs. Null when there is no current tab.
TMemorySpaceEditor* TMultiMemorySpaceEditors::GetCurrentEditor() const {
    const int index = Pages_MemorySpaces->currentIndex();
    return index < 0 ? nullptr : static_cast<TMemorySpaceEditor*>(Pages_MemorySpaces->widget(index));
}

// The other pages keep what they read before: each reads again when it is next shown, so
// that no page shows memory of an earlier stop as if it were now.
void TMultiMemorySpaceEditors::RefreshCurrent(bool WithHourglass, bool UpdateOffset) {
    TMemorySpaceEditor* current = GetCurrentEditor();
    // The marks are rebuilt, not accumulated. With pages 0 to 2 and page 1 in front, 0 and 2
    // become stale; switching to 2 refreshes it once, and going back to 1 reads nothing.
    FStale.clear();
    for (TMemorySpaceEditor* editor : FEditors)
        if (editor != current) FStale.insert(editor);
    if (current) current->RefreshView(WithHourglass, UpdateOffset);
}

// Three cases: a page shown for the first time gets its width applied and its data set resynced, a
// stale page shown before is refreshed, and an up-to-date one is left alone.
void TMultiMemorySpaceEditors::PageChange() {
    TMemorySpaceEditor* editor = GetCurrentEditor();
    if (!editor || !editor->DataSet()) return;
    const bool wasReal = editor->DataSet()->IsRealData;
    editor->DataSet()->IsRealData = true;
    // erase() stands first so that the mark is dropped on a first showing too; otherwise the next
    // visit would read the page again needlessly.
    if (FStale.erase(editor) > 0 && wasReal) editor->RefreshView(false, false);
    if (wasReal) return;
    THourGlass wait;
    editor->ApplyWidthChoice();
    editor->DataSet()->Resync();
}

void TMultiMemorySpaceEditors::ToggleView(int32_t Index) {
    if (Index < 0 || size_t(Index) >= VisibilityItems.size()) return;
    // Qt flips a checkable item before it emits triggered, so isChecked() is already the new
    // state.
    const bool visible = VisibilityItems[size_t(Index)]->isChecked();
    Pages_MemorySpaces->setTabVisible(Index, visible);
    if (TAbstractMemorySpaceOptions* options = FEditors[size_t(Index)]->Options())
        options->SetVisible(visible);
}

void TMultiMemorySpaceEditors::AddMemoryViewClick() {
    // NewView may return null, and then nothing is added.
    if (TAbstractMemorySpaceOptions* options = FViewManager->NewView(this)) AddPage(*options);
}

int32_t TMultiMemorySpaceEditors::IndexOf(TAbstractMemorySpaceOptions* Options) const {
    for (size_t i = 0; i < FEditors.size(); ++i)
        if (FEditors[i]->Options() == Options) return int32_t(i);
    return -1;
}

void TMultiMemorySpaceEditors::DeleteMemoryViewClick(const QString& Name) {
    if (!ConfirmNoYes(QStringLiteral("Are you sure you want to delete the memory view: ") + Name + u'?'))
        return;
    TAbstractMemorySpaceOptions* options = nullptr;
    for (auto& view : FViewManager->GetOptionsList())
        if (view->IsCustom() && view->GetViewName() == Name) options = view.get();
    // If no custom view has the name, options is still null, IndexOf finds no page for it and
    // nothing is deleted.
    const int32_t index = IndexOf(options);
    if (index < 0) return;
    // Deleting this item at once is possible because the command comes from the delete menu, not
    // from this item; Qt takes a destroyed action out of its menus.
    delete VisibilityItems[size_t(index)];
    VisibilityItems.erase(VisibilityItems.begin() + index);
    QWidget* page = Pages_MemorySpaces->widget(index);
    // The item that asked may still be on the stack of its menu's trigger.
    for (QAction* item : MenuItem_DeleteMemoryView->actions())
        if (EditorOfItem(item) == page) {
            MenuItem_DeleteMemoryView->removeAction(item);
            item->deleteLater();
        }
    // Dropped before the page dies, so that FStale keeps no dangling pointer that a later page at
    // the same address could match.
    FStale.erase(static_cast<TMemorySpaceEditor*>(page));
    Pages_MemorySpaces->removeTab(index);
    delete page;
    FEditors.erase(FEditors.begin() + index);
    // Comes last: the page held a plain pointer to these options.
    FViewManager->DeleteView(options);
}

// Acts on the page in front, which need not be the tab that was right-clicked.
void TMultiMemorySpaceEditors::MemoryViewPropertiesClick() {
    if (TMemorySpaceEditor* editor = GetCurrentEditor()) editor->ConfigureView();
}

// Runs through OnConfigurationChanged and brings the tab, the visibility item and any delete item
// to the new name. The delete item is found by its page, since its old caption no longer matches.
void TMultiMemorySpaceEditors::ViewRenamed(TMemorySpaceEditor& Editor, TAbstractMemorySpaceOptions& Options) {
    const auto at = std::find(FEditors.begin(), FEditors.end(), &Editor);
    if (at == FEditors.end()) return;
    const int index = int(at - FEditors.begin());
    const QString caption = ViewCaption(Options.GetName());
    VisibilityItems[size_t(index)]->setText(caption);
    for (QAction* item : MenuItem_DeleteMemoryView->actions())
        if (EditorOfItem(item) == &Editor) item->setText(caption);
    Pages_MemorySpaces->setTabText(index, caption);
    Pages_MemorySpaces->update();
}

} // namespace benchware
