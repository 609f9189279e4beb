/*
 * Fills a two-column, read-only tree with the properties of one model object, or with a single
 * placeholder row when there is none. Showing an object, closing its document and compiling all
 * end in ShowObject, which rebuilds the rows from nothing. Between calls the form keeps a serial
 * id rather than a pointer, and ShownObject turns it back into an object when one is needed.
 */
#include "atlasdesk/panels/Form_PropertyView.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

TPropertyViewForm::TPropertyViewForm(QWidget* Owner)
    : TWorkspacePanelForm(Owner) {
    setObjectName(QStringLiteral("PropertyViewForm"));
    setWindowTitle(QStringLiteral("Compiled Object Debugger"));
    SetPanelName(cPropertyViewViewName);
    resize(360, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel_Main = new QWidget(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    layout->addWidget(Panel_Main);
    auto* inner = new QVBoxLayout(Panel_Main);
    inner->setContentsMargins(0, 0, 0, 0);
    ListView_Main = new TXPTreeList(Panel_Main);
    ListView_Main->setObjectName(QStringLiteral("ListView_Main"));
    Column_Name = ListView_Main->CreateColumn(QStringLiteral("Column_Name"), QStringLiteral("Property Name"));
    Column_Value = ListView_Main->CreateColumn(QStringLiteral("Column_Value"), QStringLiteral("Value"));
    ListView_Main->ReadOnly = true;
    ListView_Main->SetOptions(TdxTreeListOptions{aoAutoWidth, aoColumnSizing});
    ListView_Main->setRootIsDecorated(false);
    inner->addWidget(ListView_Main);
    // Comes last because it writes into the tree, which must already have its columns.
    ShowObject(nullptr);
}

TAbstractObject* TPropertyViewForm::ShownObject() const {
    return TAbstractObject::FindLiveObject(FObjectId);
}

void TPropertyViewForm::ShowObject(TAbstractObject* Object) {
    // 0 stands for no object, and DocumentClosing returns early on it.
    FObjectId = Object ? Object->SerialId() : 0;
    ListView_Main->BeginUpdate();
    ListView_Main->ClearNodes();
    if (Object)
        Object->AddPropertiesToTree(ListView_Main);
    else
        AddTreeNameValue(ListView_Main, QStringLiteral("No Properties"), QString());
    ListView_Main->EndUpdate();
}

void TPropertyViewForm::DocumentClosing(int32_t, const QString& Path) {
    if (FObjectId == 0) return;
    TAbstractObject* shown = ShownObject();
    // An object already gone with its document is as good as closed.
    if (!shown || shown->GetOwnerDocumentFullPath().compare(Path, Qt::CaseInsensitive) == 0)
        ShowObject(nullptr);
}

// The project index is not looked at, so a compile of one project also drops an object that
// belongs to another.
void TPropertyViewForm::ProjectCompiling(int32_t) {
    ShowObject(nullptr);
}

TPropertyViewForm* PropertyViewPanel(TWorkspace& Workspace) {
    // The cast gives null for an empty slot as well as for a panel of another type; in both cases
    // a new form takes the slot.
    if (auto* form = dynamic_cast<TPropertyViewForm*>(Workspace.Panel(cPropertyViewPanelSlot))) return form;
    auto* form = new TPropertyViewForm;
    Workspace.SetPanel(cPropertyViewPanelSlot, form);
    return form;
}

} // namespace atlasdesk
