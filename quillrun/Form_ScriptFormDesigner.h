// The form designer of script forms. A script unit's form file opens in a window of its own:
// the palette pages of the control libraries registered for design, the form drawn with its
// controls, and the object inspector of the selected component. A palette class placed on
// the form, a property edited (in the inspector's text, from its list of values, or in the
// dialog of its property editor) and a component editor's verb (the selected component's
// pop-up menu) change the form; Save writes the form file back in the form it was read
// (text or binary), and the next run of the script project loads it.
//
// The form file's tree is what is designed: every change edits the tree and draws the form
// again from it, so what is saved is what the form reader makes of it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "rtl/controls/design/ControlLibraryDesign.h"
#include "rtl/script/DCCompFiler.h"

class QAction;
class QLabel;
class QScrollArea;
class QTableWidget;
class QTreeWidget;
class TComponentAdapter;
class TDCScripter;
class TWinXPPageControl;

namespace quillrun {

class TDesignSurfaceOverlay;

class TScriptFormDesigner : public QWidget {
public:
    // Reads the form file; raises an exception naming the file and the fault when it cannot
    // be read or drawn.
    explicit TScriptFormDesigner(const QString& FileName);
    ~TScriptFormDesigner() override;

    // The designer of the file: the open one, else a new one; shown in front.
    static TScriptFormDesigner* Open(const QString& FileName);
    static TScriptFormDesigner* Find(const QString& FileName);

    const QString& FileName() const { return FFileName; }
    const TFormObject& Tree() const { return FTree; }
    bool Modified() const { return FModified; }
    QWidget* LiveForm() const;
    // The live object of a component of the form (the form itself for its own name).
    QObject* LiveComponent(const QString& Name) const;

    // The palette: its pages and classes as the libraries registered them.
    const std::vector<std::pair<QString, QStringList>>& PalettePages() const { return FPages; }
    // The class the next click on the form places; empty for none (a click selects).
    void SetPlacing(const QString& ClassName);
    const QString& Placing() const { return FPlacing; }
    // Places a component of the class at Position of Container (the form or a container
    // control of it, by name), snapped to the grid; answers its name.
    QString PlaceComponent(const QString& ClassName, const QString& Container, QPoint Position);
    void DeleteSelected();

    void Select(const QString& Name);
    // The selected component's name; the form's own when nothing else is selected.
    QString Selected() const { return FSelected; }

    // The properties the inspector shows for the selected component, in its order.
    QStringList InspectedProperties() const;
    // The inspector's text of a property of the selected component.
    QString PropertyText(const QString& Property) const;
    // The property editor that edits it (a registered editor's name), empty for the plain one.
    QString PropertyEditorOf(const QString& Property) const;
    // The values the property's editor offers (colours, enumeration members, fitting links).
    QStringList PropertyValues(const QString& Property) const;
    // Sets a property of the selected component from inspector text; false, with the reason
    // shown and the form unchanged, when the value is refused.
    bool SetPropertyText(const QString& Property, const QString& Text);
    // Runs the dialog of the property's editor (the caption editor, the gradient editor);
    // true when it changed the property.
    bool EditProperty(const QString& Property);

    // The verbs of the component's editor, and running one.
    QStringList Verbs(const QString& Name) const;
    void ExecuteVerb(const QString& Name, int Index);

    // The inspector's Events page: the selected component's published events in order, and
    // the handler each is linked to (empty for none). The links are the event items of the
    // form's design scripter, written into the form file as its event properties.
    QStringList InspectedEvents() const;
    QString EventHandlerText(const QString& Event) const;
    // Links the event of the selected component to the handler, or unlinks it for an empty
    // name; false, with the reason shown and the form unchanged, for a name no routine has.
    bool SetEventHandler(const QString& Event, const QString& Handler);
    // Every event linked to OldName is linked to NewName instead.
    bool RenameEventHandler(const QString& OldName, const QString& NewName);
    // Unlinks the events whose handler the form's script unit no longer declares, and says
    // which; answers them as "Component.Event (Handler)".
    QStringList RemoveStaleEventLinks();
    // The script unit beside the form file (same name, a script extension); empty for none.
    QString UnitFileName() const;

    // Writes the form file; false with the reason shown when it cannot be written.
    bool Save();

    QTreeWidget* Palette;
    QScrollArea* Surface;
    QTableWidget* Inspector;
    QTableWidget* EventInspector;
    QLabel* Label_Selected;
    QAction* actSave;
    QAction* actDelete;
    QAction* actRenameHandler;
    QAction* actRemoveStaleLinks;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void RegisterLibraries();
    void Rebuild();
    void TakeNewSheet(TWinXPPageControl& Pages, const QString& PagesName);
    void Watch(QWidget* Widget);
    void ShowInspector();
    void ShowEvents();
    // The design scripter's event items made from the tree's event properties, and back.
    void LoadEventLinks();
    void StoreEventLinks();
    // Changes the event links inside one update and takes them into the form.
    void ChangeEventLinks(const std::function<void(TDCScripter& Links)>& Change);
    void AskRenameEventHandler();
    void UpdateOverlay();
    void SetModified();
    void ShowContextMenu(const QString& Name, QPoint GlobalPosition);
    // The component whose live widget holds the widget, the form's name when none does.
    QString ComponentAt(QWidget* Widget) const;
    QString ContainerAt(QWidget* Widget) const;
    TClass ClassOfNode(const TFormObject& Node) const;
    TFormObject* SelectedNode();
    const TFormObject* SelectedNode() const;
    // The live signal links of a manager written into its node.
    void StoreSignalLinks(const QString& ManagerName);
    // The live values of properties written into the component's node.
    void StoreLiveProperties(const QString& Name, const QStringList& Properties);
    QString UniqueName(const QString& Base) const;

    QString FFileName;
    bool FBinary = false;
    TFormObject FTree;
    QWidget* FFormHost;
    TDesignSurfaceOverlay* FOverlay;
    QPointer<QObject> FLiveRoot;
    QString FSelected;
    QString FPlacing;
    bool FModified = false;
    bool FFillingInspector = false;
    // A left-button press on a component, for moving it.
    QString FPressed;
    QPoint FPressAt;

    std::vector<std::pair<QString, QStringList>> FPages;
    std::map<QString, QString> FComponentEditors; // class (upper case) → editor
    std::vector<TPropertyEditorRegistration> FPropertyEditors;
    std::unique_ptr<TDCScripter> FEventLinks;
};

// The program ends: each changed form is offered for saving, then every designer goes (the
// module's code goes with the module, so no designer outlives it).
void CloseFormDesigners(bool OfferToSave);

} // namespace quillrun
