/*
 * Lets the user edit a script's form file by hand: the file is parsed into the tree FTree, and a
 * live form built from that tree is shown on a scrollable surface beside a palette and two
 * inspector tables. The tree is the master copy. An edit changes it, marks it modified and as a
 * rule calls Rebuild, which replaces the live form; verbs that work on a live control are copied
 * back into the tree afterwards. Event handlers take a detour through the scripter FEventLinks,
 * which is filled from the tree and written back to it. As a rebuild deletes widgets and table
 * items, work started by their own events is queued until the event is over.
 */
#include "quillrun/Form_ScriptFormDesigner.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "quillrun/QuillrunSettings.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/edits/XPCapEditDlg.h"
#include "rtl/controls/edits/XPGradientEditor.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/dio/DigitalIOControls.h"
#include "rtl/dio/Form_SignalLinksEditor.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// The gap in pixels between the edge of the host widget and the form, the same on all four sides.
constexpr int cFormMargin = 8;

// The list does not own its designers. A constructor enters its designer as the last step and the
// destructor takes it out, so a designer whose construction threw is never listed.
std::vector<TScriptFormDesigner*>& OpenDesigners() {
    static std::vector<TScriptFormDesigner*> designers;
    return designers;
}

// Searches depth first, the node itself before its children, and ignores case, so the first of two
// equal names wins. The pointer leads into the tree: adding or erasing children, or assigning the
// whole tree, can leave it dangling, so look the node up again after such a change.
TFormObject* FindNode(TFormObject& Node, const QString& Name) {
    if (Node.Name.compare(Name, Qt::CaseInsensitive) == 0) return &Node;
    for (TFormObject& child : Node.Children)
        if (TFormObject* found = FindNode(child, Name)) return found;
    return nullptr;
}

// The node that holds the named one among its children.
TFormObject* FindParentNode(TFormObject& Node, const QString& Name) {
    // The node passed in is not tested itself, so the root's name gives null; DeleteSelected takes
    // that as nothing to delete.
    for (TFormObject& child : Node.Children) {
        if (child.Name.compare(Name, Qt::CaseInsensitive) == 0) return &Node;
        if (TFormObject* found = FindParentNode(child, Name)) return found;
    }
    return nullptr;
}

// Null means that the form file gives no such property, which is not the same as an empty value:
// PropertyText then asks the live component for what it has. The pointer leads into the node's
// list and must not be kept across a change of it.
const TFormProperty* FindNodeProperty(const TFormObject& Node, const QString& Name) {
    for (const TFormProperty& p : Node.Properties)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// A property that is already there keeps its place in the list and its spelling and only gets the
// new value; a new one goes to the end.
void SetNodeProperty(TFormObject& Node, const QString& Name, const TFormValue& Value) {
    for (TFormProperty& p : Node.Properties)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0) {
            p.Value = Value;
            return;
        }
    Node.Properties.push_back({Name, Value, 0});
}

// Kind says which of the fields counts, so the two must be set together. The other fields keep
// their defaults.
TFormValue IntegerValue(int64_t Value) {
    TFormValue v;
    v.Kind = TFormValue::fvInteger;
    v.Integer = Value;
    return v;
}

TFormValue StringValue(const QString& Text) {
    TFormValue v;
    v.Kind = TFormValue::fvString;
    v.Text = Text;
    return v;
}

TFormValue BooleanValue(bool Value) {
    TFormValue v;
    v.Kind = TFormValue::fvBoolean;
    v.Boolean = Value;
    return v;
}

// Uses the same Text field as StringValue, and Kind alone tells the two apart. Enumeration
// members, component references and handler names must be of this kind: RenameReferences and
// LoadEventLinks pass over a string with the same text.
TFormValue IdentValue(const QString& Text) {
    TFormValue v;
    v.Kind = TFormValue::fvIdent;
    v.Text = Text;
    return v;
}

// Compiled once, at the first call. Empty text does not match. Callers trim the name before
// matching, which matters because the dollar sign also matches just before a final line break.
const QRegularExpression& IdentifierPattern() {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier;
}

// Visits a node before its children. Visit may change the node's properties, but it must not add
// or remove nodes in the list of a parent, since that list is being walked at the time.
void ForEachNode(TFormObject& Node, const std::function<void(TFormObject&)>& Visit) {
    Visit(Node);
    for (TFormObject& child : Node.Children)
        ForEachNode(child, Visit);
}

// Decides between two ways of reading typed text: for these types SetPropertyText takes it as it
// stands, empty text included, while other values have to be written as in a form file, where a
// string would need quotes.
bool IsStringType(const QString& Type) {
    static const QStringList types = {u"string"_qs,     u"TCaption"_qs,      u"WideString"_qs, u"AnsiString"_qs,
                                      u"TFileName"_qs,  u"UnicodeString"_qs, u"ShortString"_qs, u"QString"_qs,
                                      u"TTranslateString"_qs};
    return types.contains(Type, Qt::CaseInsensitive);
}

// A live value as the form file writes it.
TFormValue FormValueOfLive(const QString& Type, const TScriptValue& Value) {
    // The tests go from the declared type to the kind of the value, because an enumeration or a
    // set arrives as a plain number and only its type tells the names. An ordinal outside the
    // enumeration's members falls through and is written by its kind.
    const TScriptValue v = Value.Deref();
    if (IsStringType(Type)) return StringValue(v.AsText());
    if (IsEnumType(Type)) {
        const QStringList members = EnumMembers(Type);
        const int64_t ordinal = v.AsInteger();
        if (ordinal >= 0 && ordinal < members.size()) return IdentValue(members[ordinal]);
    }
    // Bit i stands for member i, so the number 5, bits 0 and 2, gives the first and the third
    // member. The limit of 63 keeps the shift below the sign bit of the 64-bit value; members
    // beyond it are not written.
    if (const QString element = SetElementType(Type); !element.isEmpty()) {
        TFormValue set;
        set.Kind = TFormValue::fvSet;
        const QStringList members = EnumMembers(element);
        for (int i = 0; i < members.size() && i < 63; ++i)
            if (v.AsInteger() & (int64_t{1} << i)) set.Set << members[i];
        return set;
    }
    TFormValue out;
    switch (v.Kind()) {
    case TScriptValue::vkBoolean:
        out.Kind = TFormValue::fvBoolean;
        out.Boolean = v.AsBoolean();
        return out;
    case TScriptValue::vkReal:
        out.Kind = TFormValue::fvReal;
        out.Real = v.AsReal();
        return out;
    case TScriptValue::vkText:
        return StringValue(v.AsText());
    default:
        return IntegerValue(v.AsInteger());
    }
}

// The form file's gradient collection as the editor's stops, and back.
TGradientStops StopsOfValue(const TFormValue& Value) {
    // A stop that lacks its position or colour gets 0 for it. The colour may be a number or the
    // name of a registered constant, and a name that is not registered also leaves 0.
    TGradientStops stops;
    for (const TFormItem& item : Value.Items) {
        int position = 0;
        TColor color = 0;
        for (const TFormProperty& p : item.Properties) {
            if (p.Name.compare(u"Position"_qs, Qt::CaseInsensitive) == 0) position = int(p.Value.Integer);
            if (p.Name.compare(u"Color"_qs, Qt::CaseInsensitive) == 0) {
                if (p.Value.Kind == TFormValue::fvIdent) {
                    if (TRegisteredConstInfo* c = FindConstant(p.Value.Text)) color = TColor(c->Value.AsInteger());
                } else
                    color = TColor(p.Value.Integer);
            }
        }
        stops.InsertColorStop(position, color);
    }
    return stops;
}

// Colours are written as numbers, so a stop that was read from a colour name comes back as its
// number once the gradient has been edited.
TFormValue ValueOfStops(const TGradientStops& Stops) {
    TFormValue v;
    v.Kind = TFormValue::fvCollection;
    for (const TGradientColorStop& stop : Stops.Stops()) {
        TFormItem item;
        item.Properties.push_back({u"Position"_qs, IntegerValue(stop.Position), 0});
        item.Properties.push_back({u"Color"_qs, IntegerValue(int64_t(stop.Color)), 0});
        v.Items.push_back(item);
    }
    return v;
}

// Component references are identifiers of a property whose type is a class.
void RenameReferences(TFormObject& Node, const QString& From, const QString& To) {
    // Matching text is not enough, since an enumeration value can be spelled like a component. If
    // a component named taCenter is renamed, a property holding the enumeration member taCenter
    // must stay as it is, so the property's type has to be a known class and no enumeration. Where
    // the node's class is not found its own properties are left alone, but its children are still
    // visited.
    const TClass cls = FindComponentClassByName(Node.ClassName);
    for (TFormProperty& p : Node.Properties) {
        if (p.Value.Kind != TFormValue::fvIdent || p.Value.Text.compare(From, Qt::CaseInsensitive) != 0) continue;
        TPropertyInfo* info = cls ? FindProperty(cls, p.Name) : nullptr;
        if (info && !IsEnumType(info->TypeName) && FindClassByName(info->TypeName)) p.Value.Text = To;
    }
    for (TFormObject& child : Node.Children)
        RenameReferences(child, From, To);
}

// The colour list: the class library's colour names, then the colour editor's own.
const QStringList& ColorNames() {
    // Built once and then shared. The order counts: it is the order of the drop-down list, and
    // ColorName returns the first name whose constant has the colour.
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : {"clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal",
                                 "clGray", "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia",
                                 "clAqua", "clWhite", "clBtnFace", "clBtnText", "clWindow", "clWindowText"})
            list << QString::fromLatin1(name);
        return list + XPExtraColorNames();
    }();
    return names;
}

// A colour by the name the list gives it, else as the colour editor writes it.
QString ColorName(TColor Color) {
    // Names that are no registered constants are passed over here and left to XPColorToString, as
    // are colours without a name.
    for (const QString& name : ColorNames())
        if (const TRegisteredConstInfo* c = FindConstant(name); c && TColor(c->Value.AsInteger()) == Color)
            return name;
    return XPColorToString(Color);
}

// Compares names up the line of parents instead of class pointers, because the editor
// registrations give their class as text. A null class gives false.
bool ClassIsOrInherits(TClass Class, const QString& Name) {
    for (TClass k = Class; k; k = k->ClassParent())
        if (k->ClassName().compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// One ancestor registered as a container is enough: a registration without the flag does not end
// the walk, so a derived class cannot switch it off. A null class, meaning one that was not found,
// gives false.
bool IsContainerClass(TClass Class) {
    for (TClass k = Class; k; k = k->ClassParent())
        if (const TComponentClassInfo* info = FindComponentClass(k); info && info->IsContainer) return true;
    return false;
}

// Works like IsContainerClass, with the control flag. The answer decides whether a component gets
// a position and may sit in a container, or belongs to the form and shows as a tile.
bool IsControlClass(TClass Class) {
    for (TClass k = Class; k; k = k->ClassParent())
        if (const TComponentClassInfo* info = FindComponentClass(k); info && info->IsControl) return true;
    return false;
}

} // namespace

// The grid under the form's controls is drawn over them in dots, and the selected
// component is framed; mouse events go through to the form.
class TDesignSurfaceOverlay : public QWidget {
public:
    // The overlay lies on the host as a sibling of the live form and not inside it, so it survives
    // Rebuild, which deletes only the form and the tiles. Without the transparency for the mouse
    // it would catch the clicks meant for the controls below.
    explicit TDesignSurfaceOverlay(QWidget* Parent)
        : QWidget(Parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(u"DesignOverlay"_qs);
    }
    // In the form's coordinates, because UpdateOverlay gives the overlay the form's geometry. A
    // default rectangle is not valid and means that no frame is drawn.
    QRect Selection;
    bool ShowGrid = true;
    // Holds until UpdateOverlay finds designer settings to take the grid from.
    QSize Grid{8, 8};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The test also protects the loops below: with a step of 0 they would never end, and with
        // a step of 1 the dots would cover the form.
        if (ShowGrid && Grid.width() > 1 && Grid.height() > 1) {
            painter.setPen(QColor(0, 0, 0, 90));
            for (int x = 0; x < width(); x += Grid.width())
                for (int y = 0; y < height(); y += Grid.height())
                    painter.drawPoint(x, y);
        }
        if (Selection.isValid()) {
            painter.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // An outline drawn with a pen reaches one pixel beyond the rectangle's width and
            // height, so both are cut by one to keep the frame on the control's own edge.
            painter.drawRect(Selection.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            painter.setBrush(QColor(0, 0, 160));
            // Going back 2 pixels from the corner puts it in the middle of the 5 by 5 rectangle,
            // so the handles reach a little over the control's edge.
            for (const QPoint& corner : {Selection.topLeft(), Selection.topRight(), Selection.bottomLeft(),
                                         Selection.bottomRight()})
                painter.drawRect(QRect(corner - QPoint(2, 2), QSize(5, 5)));
        }
    }
};

// Throws when the file cannot be read, cannot be parsed or cannot be built into a form. The object
// deletes itself when its window closes, so it must be created with new, as Open does, and a
// pointer to it must not be used after closing.
TScriptFormDesigner::TScriptFormDesigner(const QString& FileName)
    : QWidget(nullptr)
    , FFileName(FileName) {
    setObjectName(u"ScriptFormDesigner"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error))
        throw EFileError(QStringLiteral("Cannot open the form file \"%1\". %2").arg(FileName, error));
    TCompFiler filer;
    filer.FileName = FileName;
    // Binary form files begin with this signature. The kind is remembered so that Save writes the
    // file back in the form in which it was read.
    FBinary = bytes.startsWith("TPF0");
    FTree = filer.Parse(bytes);
    FSelected = FTree.Name;

    setWindowTitle(QStringLiteral("Form Designer - %1").arg(FileName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(u"DesignerToolbar"_qs);
    actSave = toolbar->addAction(QStringLiteral("&Save"), this, [this] { Save(); });
    actSave->setObjectName(u"actSave"_qs);
    actSave->setShortcut(QKeySequence::Save);
    actDelete = toolbar->addAction(QStringLiteral("&Delete"), this, [this] { DeleteSelected(); });
    actDelete->setObjectName(u"actDelete"_qs);
    actRenameHandler =
        toolbar->addAction(QStringLiteral("&Rename Handler..."), this, [this] { AskRenameEventHandler(); });
    actRenameHandler->setObjectName(u"actRenameHandler"_qs);
    actRemoveStaleLinks = toolbar->addAction(QStringLiteral("Remove S&tale Event Links"), this,
                                             [this] { RemoveStaleEventLinks(); });
    actRemoveStaleLinks->setObjectName(u"actRemoveStaleLinks"_qs);
    layout->addWidget(toolbar);
    // Must exist before the Rebuild at the end of the constructor, which fills it through
    // LoadEventLinks. It is put into design mode before the first link is added.
    FEventLinks = std::make_unique<TDCScripter>();
    FEventLinks->SetDesigning(true);

    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    Palette = new QTreeWidget(splitter);
    Palette->setObjectName(u"Palette"_qs);
    Palette->setHeaderLabel(QStringLiteral("Palette"));
    Surface = new QScrollArea(splitter);
    Surface->setObjectName(u"Surface"_qs);
    // Created without a parent because the scroll area takes ownership in setWidget. It is not
    // resizable there, so it keeps the size that Rebuild gives it and the area scrolls when that
    // is larger than the view.
    FFormHost = new QWidget;
    FFormHost->setObjectName(u"FormHost"_qs);
    Surface->setWidget(FFormHost);
    Surface->setWidgetResizable(false);
    FOverlay = new TDesignSurfaceOverlay(FFormHost);

    auto* inspectorPane = new QWidget(splitter);
    auto* inspectorLayout = new QVBoxLayout(inspectorPane);
    inspectorLayout->setContentsMargins(2, 2, 2, 2);
    Label_Selected = new QLabel(inspectorPane);
    Label_Selected->setObjectName(u"Label_Selected"_qs);
    inspectorLayout->addWidget(Label_Selected);
    Inspector = new QTableWidget(0, 3, inspectorPane);
    Inspector->setObjectName(u"ObjectInspector"_qs);
    Inspector->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value"), QString()});
    Inspector->verticalHeader()->hide();
    Inspector->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Inspector->setColumnWidth(2, 24);
    EventInspector = new QTableWidget(0, 2, inspectorPane);
    EventInspector->setObjectName(u"EventInspector"_qs);
    EventInspector->setHorizontalHeaderLabels({QStringLiteral("Event"), QStringLiteral("Handler")});
    EventInspector->verticalHeader()->hide();
    EventInspector->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* inspectorPages = new QTabWidget(inspectorPane);
    inspectorPages->setObjectName(u"InspectorPages"_qs);
    inspectorPages->addTab(Inspector, QStringLiteral("Properties"));
    inspectorPages->addTab(EventInspector, QStringLiteral("Events"));
    inspectorLayout->addWidget(inspectorPages);
    connect(EventInspector, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Filling the table raises this signal too, and the flag keeps those changes from being
        // taken for typing. Only column 1 holds something the user edits.
        if (FFillingInspector || item->column() != 1) return;
        const QString event = EventInspector->item(item->row(), 0)->text();
        const QString handler = item->text();
        const QString component = FSelected;
        // Event, handler and component are copied beforehand, because setting the handler fills
        // the tables anew and deletes the item that is reporting. With the designer as context,
        // the queued call is dropped if the designer is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, component, event, handler] {
                Select(component);
                SetEventHandler(event, handler);
            },
            Qt::QueuedConnection);
    });
    connect(Inspector, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFillingInspector || item->column() != 1) return;
        const QString property = Inspector->item(item->row(), 0)->text();
        const QString text = item->text();
        // The inspector is filled anew by the change: not while its item reports it. The
        // change is the component's that was inspected, whatever is selected meanwhile.
        const QString component = FSelected;
        QMetaObject::invokeMethod(
            this, [this, component, property, text] {
                Select(component);
                if (!SetPropertyText(property, text)) ShowInspector();
            },
            Qt::QueuedConnection);
    });
    splitter->setSizes({170, 520, 300});
    resize(1000, 560);

    // Must come before the palette is filled from FPages, and before Rebuild, whose inspector
    // looks up the property editors registered here.
    RegisterLibraries();
    for (const auto& [page, classes] : FPages) {
        auto* pageItem = new QTreeWidgetItem(Palette, {page});
        for (const QString& cls : classes)
            new QTreeWidgetItem(pageItem, {cls});
        pageItem->setExpanded(true);
    }
    // Only class entries have a parent item. Choosing a page title, or clearing the choice as a
    // placing click does, empties FPlacing, and a click on the form then selects again.
    connect(Palette, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        FPlacing = item && item->parent() ? item->text(0) : QString();
    });
    Rebuild();
    // Comes last, so that an exception from the steps before leaves no pointer to a destroyed
    // designer in the list.
    OpenDesigners().push_back(this);
}

TScriptFormDesigner::~TScriptFormDesigner() {
    // Taken off the list first, so that Find cannot return a designer that is being destroyed.
    std::erase(OpenDesigners(), this);
    // The live form goes while the event links and the other members still exist; left to the base
    // class it would be deleted after them. If it is already gone the guarded pointer is null, and
    // deleting null does nothing.
    delete FLiveRoot.data();
}

// Compares the path as text, case included. The caller has to pass the spelling the designer was
// opened with to find it again.
TScriptFormDesigner* TScriptFormDesigner::Find(const QString& FileName) {
    for (TScriptFormDesigner* d : OpenDesigners())
        if (d->FFileName == FileName) return d;
    return nullptr;
}

// Brings the designer already open for this path to the front, so that unsaved changes are not
// shadowed by a second copy read from disk. A failure to read or build the form comes out as the
// constructor's exception, before a window is shown.
TScriptFormDesigner* TScriptFormDesigner::Open(const QString& FileName) {
    TScriptFormDesigner* designer = Find(FileName);
    if (!designer) designer = new TScriptFormDesigner(FileName);
    designer->show();
    designer->raise();
    designer->activateWindow();
    return designer;
}

// Collects what the control library registers: palette pages, component editors by class and
// property editors. Both lists keep the order of registration, and for property editors that order
// has a meaning, see PropertyEditorOf.
void TScriptFormDesigner::RegisterLibraries() {
    TDesignerRegistration registration;
    registration.RegisterComponents = [this](const QString& Page, const QStringList& Classes) {
        FPages.emplace_back(Page, Classes);
    };
    registration.RegisterClasses = [](const QStringList&) {}; // the form reader knows them already
    registration.RegisterComponentEditor = [this](const QString& Class, const QString& Editor) {
        // Keys are in upper case, and Verbs converts the class name the same way before it looks
        // it up.
        FComponentEditors[Class.toUpper()] = Editor;
    };
    registration.RegisterPropertyEditor = [this](const TPropertyEditorRegistration& Registration) {
        FPropertyEditors.push_back(Registration);
    };
    RegisterControlLibraryDesign(registration);
    // The instrument controls' page, their link manager's editor and the SignalLink editor.
    FPages.emplace_back(QString::fromLatin1(DigitalIOControls::CInstrumentControlsPalettePage),
                        DigitalIOControls::InstrumentControlsPaletteClasses());
    FComponentEditors[u"TSIGNALLINKMANAGER"_qs] = QString::fromLatin1(DigitalIOControls::CSignalLinkManagerEditor);
    // TPersistent as the class and an empty property name make this fit each property of the type,
    // in whatever class. Standing last in the list, it wins over earlier registrations that fit
    // too.
    FPropertyEditors.push_back(
        {u"TIOSignalLink"_qs, u"TPersistent"_qs, {}, QString::fromLatin1(DigitalIOControls::CSignalLinkPropertyEditor)});
}

// Null before the first successful Rebuild and after the form has been destroyed, so callers test
// it.
QWidget* TScriptFormDesigner::LiveForm() const {
    return qobject_cast<QWidget*>(FLiveRoot.data());
}

// Tries the form itself, then the components known to its script adapter, then the named objects
// below it in Qt's tree. Case is ignored and null means not found. The result lives only until the
// next Rebuild, which is why queued calls carry names and not pointers.
QObject* TScriptFormDesigner::LiveComponent(const QString& Name) const {
    QObject* root = FLiveRoot.data();
    if (!root) return nullptr;
    if (root->objectName().compare(Name, Qt::CaseInsensitive) == 0) return root;
    if (TComponentAdapter* adapter = ScriptableOf(root))
        if (TComponentAdapter* found = adapter->FindComponent(Name)) return found->Object();
    for (QObject* o : root->findChildren<QObject*>())
        if (o->objectName().compare(Name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

TClass TScriptFormDesigner::ClassOfNode(const TFormObject& Node) const {
    // The root is known by its address, since its class name is that of the particular form and
    // its live object is made from TForm_Class. So the node passed must be the one in FTree and
    // not a copy. For other nodes the result is null if the class is not found.
    if (&Node == &FTree) return &TForm_Class;
    return FindComponentClassByName(Node.ClassName);
}

// Falls back to the root when the selected name is not in the tree, so the result is never null.
// Look it up again after the tree has changed.
TFormObject* TScriptFormDesigner::SelectedNode() {
    TFormObject* node = FindNode(FTree, FSelected);
    return node ? node : &FTree;
}

const TFormObject* TScriptFormDesigner::SelectedNode() const {
    return const_cast<TScriptFormDesigner*>(this)->SelectedNode();
}

// Builds a new live form from the tree and puts it in place of the old one. If that fails the
// exception goes on and the old form stays, but the tree still holds the change: a caller that can
// supply a bad value has to keep a copy, put it back and call Rebuild again. Pointers to live
// components are dead afterwards, and it must not run inside an event of one of them.
void TScriptFormDesigner::Rebuild() {
    // The open pages of page controls stay open across the redraw.
    std::map<QString, QString> activePages;
    if (FLiveRoot)
        for (QWidget* w : FLiveRoot->findChildren<QWidget*>())
            if (auto* pages = dynamic_cast<TWinXPPageControl*>(w); pages && pages->ActivePage())
                activePages[pages->objectName()] = pages->ActivePage()->objectName();

    TCompFiler filer;
    filer.FileName = FFileName;
    filer.ScriptMode = true;
    TComponentAdapter* root = CreateComponent(&TForm_Class, nullptr, nullptr);
    QPointer<QObject> live = root->Object();
    // Its controls draw as designed (an instrument plate carries none of its widgets).
    live->setProperty(cDesigningProperty, true);
    // Reading fails for instance on a value that a property does not accept. The half-built form
    // is then deleted, and FLiveRoot still points to the old one.
    try {
        filer.ReadInto(root, FTree);
    } catch (...) {
        delete live.data();
        throw;
    }
    // Only now that the new form is complete may the old one go.
    delete FLiveRoot.data();
    FLiveRoot = live;
    auto* form = qobject_cast<QWidget*>(live.data());
    // Changing the parent or the window flags hides a widget in Qt, so show has to follow both.
    // The plain widget flag makes the form a child inside the host instead of a window of its own.
    form->setParent(FFormHost);
    form->setWindowFlags(Qt::Widget);
    form->move(cFormMargin, cFormMargin);
    form->show();
    // Both the page control and its open page are found by name, because the objects are new. A
    // page that was renamed or deleted is not found, and the control then keeps the page it opened
    // with.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* pages = dynamic_cast<TWinXPPageControl*>(w); !pages) continue;
        else if (auto it = activePages.find(pages->objectName()); it != activePages.end())
            for (int i = 0; i < pages->PageCount(); ++i)
                if (pages->Pages(i)->objectName() == it->second) pages->SetActivePage(pages->Pages(i));
    // Comes after the whole form has been read: the filter goes only to the widgets that exist
    // now.
    Watch(form);
    // Components without a widget (a link manager, an image list) show as tiles on the form,
    // where they are selected and their verbs are reached.
    for (QWidget* tile : FFormHost->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (tile->property("designComponent").isValid()) delete tile;
    // The tiles stand in a row 4 pixels above the form's bottom edge. The first starts at 12; if
    // it is 60 wide the next one starts at 76.
    int tileLeft = cFormMargin + 4;
    // Only direct children of the form are looked at, so the links inside a link manager get no
    // tiles. A node whose class is not found counts as no control and gets one.
    for (const TFormObject& child : FTree.Children) {
        if (IsControlClass(ClassOfNode(child))) continue;
        const bool captions = FormDesigner() && FormDesigner()->ShowCaptions;
        auto* tile = new QLabel(captions ? child.Name + u'\n' + child.ClassName : child.Name, FFormHost);
        tile->setToolTip(child.Name + u": "_qs + child.ClassName);
        tile->setObjectName(u"Tile_"_qs + child.Name);
        // This property marks the label as a tile and names its component. The filter recognises
        // tiles by it, and the next Rebuild finds the old ones to delete by it, while the prefix
        // in the object name lets UpdateOverlay look the tile up.
        tile->setProperty("designComponent", child.Name);
        tile->setFrameShape(QFrame::Box);
        tile->setAutoFillBackground(true);
        tile->setAlignment(Qt::AlignCenter);
        tile->adjustSize();
        tile->move(tileLeft, form->y() + form->height() - tile->height() - 4);
        tileLeft += tile->width() + 4;
        tile->installEventFilter(this);
        tile->show();
    }
    // A form of 400 by 300 gives a host of 416 by 316.
    FFormHost->resize(form->width() + 2 * cFormMargin, form->height() + 2 * cFormMargin);
    // The selected component may be gone, for instance after a failed placing was taken back. This
    // comes before the three calls below, since the overlay and the inspector show the selection,
    // and all three need the new live form.
    if (!FindNode(FTree, FSelected)) FSelected = FTree.Name;
    LoadEventLinks();
    UpdateOverlay();
    ShowInspector();
}

// Each widget needs the filter itself: Qt delivers a mouse event to the innermost widget, and a
// filter on the form alone would not see the clicks on its controls.
void TScriptFormDesigner::Watch(QWidget* Widget) {
    Widget->installEventFilter(this);
    for (QWidget* child : Widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Brings grid, size and frame in line with the settings, the live form and the selection. Call it
// after any of these has changed.
void TScriptFormDesigner::UpdateOverlay() {
    QWidget* form = LiveForm();
    if (!form) return;
    if (TFormDesignerSettings* settings = FormDesigner()) {
        FOverlay->ShowGrid = settings->ShowGrid;
        FOverlay->Grid = QSize(settings->GridSizeX, settings->GridSizeY);
    }
    FOverlay->setGeometry(form->geometry());
    FOverlay->Selection = QRect();
    // A control inside a panel has a position relative to the panel, so it is mapped to the form.
    // The form itself gets no frame, and neither does a control that is not visible, such as one
    // on a closed page. A component without a widget is framed at its tile.
    if (auto* w = qobject_cast<QWidget*>(LiveComponent(FSelected)); w && w != form && w->isVisible())
        FOverlay->Selection = QRect(w->mapTo(form, QPoint(0, 0)), w->size());
    else if (QWidget* tile = FFormHost->findChild<QWidget*>(u"Tile_"_qs + FSelected))
        FOverlay->Selection = QRect(tile->pos() - form->pos(), tile->size());
    // A form built anew is the younger sibling and would lie on top of the overlay.
    FOverlay->raise();
    FOverlay->update();
}

// Climbs from the widget under the mouse to the first one whose name is in the tree. So the inner
// parts of a compound control count as the control, and the bare form, or no match at all, gives
// the form's name.
QString TScriptFormDesigner::ComponentAt(QWidget* Widget) const {
    for (QWidget* w = Widget; w && w != FFormHost; w = w->parentWidget())
        if (!w->objectName().isEmpty() && FindNode(const_cast<TFormObject&>(FTree), w->objectName()))
            return w->objectName();
    return FTree.Name;
}

// Climbs like ComponentAt but passes over nodes that cannot hold others: a click on a button in a
// panel gives the panel. The form accepts controls without a look at its class.
QString TScriptFormDesigner::ContainerAt(QWidget* Widget) const {
    for (QWidget* w = Widget; w && w != FFormHost; w = w->parentWidget()) {
        if (w == LiveForm()) return FTree.Name;
        if (w->objectName().isEmpty()) continue;
        if (const TFormObject* node = FindNode(const_cast<TFormObject&>(FTree), w->objectName());
            node && IsContainerClass(ClassOfNode(*node)))
            return node->Name;
    }
    return FTree.Name;
}

// Keeps the controls from acting while they are designed: returning true swallows the event. Tiles
// are handled first, then widgets outside the live form are left to Qt, and the rest is turned
// into selecting, placing, moving and menus.
bool TScriptFormDesigner::eventFilter(QObject* Watched, QEvent* Event) {
    auto* widget = qobject_cast<QWidget*>(Watched);
    // A tile can be selected and has a menu, but it cannot be dragged: a press on it does not set
    // FPressed, as its component has no position on the form.
    if (widget && widget->property("designComponent").isValid()) {
        const QString name = widget->property("designComponent").toString();
        if (Event->type() == QEvent::MouseButtonPress) {
            Select(name);
            return true;
        }
        if (Event->type() == QEvent::ContextMenu) {
            Select(name);
            const QPoint at = static_cast<QContextMenuEvent*>(Event)->globalPos();
            QMetaObject::invokeMethod(this, [this, name, at] { ShowContextMenu(name, at); }, Qt::QueuedConnection);
            return true;
        }
        return QWidget::eventFilter(Watched, Event);
    }
    if (!widget || !LiveForm() || (widget != LiveForm() && !LiveForm()->isAncestorOf(widget)))
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // While a palette class waits to be placed, a left click places it and neither selects nor
        // starts a drag. Clearing FPlacing and the palette's choice makes one choice good for one
        // component.
        if (mouse->button() == Qt::LeftButton && !FPlacing.isEmpty()) {
            const QString container = ContainerAt(widget);
            // The clicked widget may lie deep inside the container, so its own coordinates will
            // not do. A click at 30, 20 in a label that stands at 100, 50 in a panel becomes 130,
            // 70 in the panel.
            auto* target = qobject_cast<QWidget*>(LiveComponent(container));
            const QPoint inContainer = target ? target->mapFromGlobal(mouse->globalPosition().toPoint())
                                              : mouse->position().toPoint();
            const QString placed = FPlacing;
            FPlacing.clear();
            Palette->setCurrentItem(nullptr);
            // The form is drawn anew once the click has been handled: its widgets are still
            // in use by this event.
            QMetaObject::invokeMethod(
                this,
                [this, placed, container, inContainer] {
                    try {
                        PlaceComponent(placed, container, inContainer);
                    } catch (const std::exception& e) {
                        ShowError(ErrorText(e));
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
        const QString name = ComponentAt(widget);
        Select(name);
        // Other buttons only select. The press is remembered by name and screen position, and the
        // release works out the move from them.
        if (mouse->button() == Qt::LeftButton) {
            FPressed = name;
            FPressAt = mouse->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint delta = mouse->globalPosition().toPoint() - FPressAt;
        // Taking the name and clearing it in one step makes a press good for one move at most; a
        // release without a press that was remembered moves nothing.
        const QString pressed = std::exchange(FPressed, QString());
        TFormObject* node = pressed.isEmpty() || pressed == FTree.Name ? nullptr : FindNode(FTree, pressed);
        // A shaky click must not move the control: 2 pixels across and 1 down add up to 3 and are
        // ignored, 2 and 2 are taken as a drag. The control stays put until the button is
        // released, because mouse moves are swallowed below.
        if (node && mouse->button() == Qt::LeftButton && delta.manhattanLength() > 3 && IsControlClass(ClassOfNode(*node))) {
            auto* w = qobject_cast<QWidget*>(LiveComponent(pressed));
            if (w) {
                // At least 1 in each direction, because the grid is divided by below. Without
                // snapping, the step of 1 leaves the position as it is.
                const QSize grid = FormDesigner() && FormDesigner()->SnapToGrid
                                       ? QSize(std::max(1, FormDesigner()->GridSizeX), std::max(1, FormDesigner()->GridSizeY))
                                       : QSize(1, 1);
                // The position is relative to the control's parent, just as Left and Top are in
                // the form file. The integer division cuts down to the grid: from 21 a drag by 8
                // gives 29, and with a grid of 8 that becomes 24.
                const QPoint to = w->pos() + delta;
                SetNodeProperty(*node, u"Left"_qs, IntegerValue(to.x() / grid.width() * grid.width()));
                SetNodeProperty(*node, u"Top"_qs, IntegerValue(to.y() / grid.height() * grid.height()));
                SetModified();
                // Queued because the widget that got this release is one of those the rebuild
                // deletes. The tree already holds the new place.
                QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
            }
        }
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(Event);
        const QString name = ComponentAt(widget);
        Select(name);
        const QPoint at = menu->globalPos();
        // A verb may draw the form anew: the menu runs once this event is done.
        QMetaObject::invokeMethod(this, [this, name, at] { ShowContextMenu(name, at); }, Qt::QueuedConnection);
        return true;
    }
    case QEvent::ToolTip: {
        // With designer hints on, a control tells its name and class; its own hint is the
        // form's, not the designer's.
        if (FormDesigner() && FormDesigner()->ShowHints) {
            const QString name = ComponentAt(widget);
            const TFormObject* node = FindNode(FTree, name);
            QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(),
                               name + u": "_qs + (node == &FTree || !node ? u"TForm"_qs : node->ClassName), widget);
        }
        return true;
    }
    // Swallowed so that an edit takes no keys, a list does not scroll and a button does not light
    // up. Painting, resizing and the other events below go through, or the controls would not
    // show.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return true;
    default:
        return QWidget::eventFilter(Watched, Event);
    }
}

// The place of a verb in the list is the number that ExecuteVerb gets, so both must see the same
// list. Delete works on the selection and not on Name, so the component has to be selected before,
// as the event filter does. The call returns only after the menu has closed.
void TScriptFormDesigner::ShowContextMenu(const QString& Name, QPoint GlobalPosition) {
    QMenu menu(this);
    menu.setObjectName(u"ComponentMenu"_qs);
    const QStringList verbs = Verbs(Name);
    for (int i = 0; i < verbs.size(); ++i)
        menu.addAction(verbs[i], this, [this, Name, i] { ExecuteVerb(Name, i); });
    if (!verbs.isEmpty()) menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("Delete"), this, [this] { DeleteSelected(); });
    remove->setEnabled(Name != FTree.Name);
    menu.exec(GlobalPosition);
}

// Takes the lowest free number from 1 up, so gaps are filled: with Button1 and Button3 in the tree
// the next one is Button2. The search covers the whole tree and ignores case, since references go
// by name alone.
QString TScriptFormDesigner::UniqueName(const QString& Base) const {
    for (int n = 1;; ++n) {
        const QString name = Base + QString::number(n);
        if (!FindNode(const_cast<TFormObject&>(FTree), name)) return name;
    }
}

// Adds a new component to the tree and shows it, and returns its name. Position is relative to the
// container. It throws if the class cannot be created or the form cannot be built with it, and the
// tree is then as it was before.
QString TScriptFormDesigner::PlaceComponent(const QString& ClassName, const QString& Container, QPoint Position) {
    const TClass cls = FindComponentClassByName(ClassName);
    if (!cls || !CanCreateComponent(cls))
        throw Exception(QStringLiteral("The class %1 cannot be placed on a form.").arg(ClassName));
    TFormObject* parent = FindNode(FTree, Container);
    const bool control = IsControlClass(cls);
    // Components that are no controls belong to the form; a control goes into its container.
    if (!parent || !control) parent = &FTree;
    TFormObject node;
    node.ClassName = cls->ClassName();
    // The class name without its leading letter is the base, so TPanel gives Panel1.
    node.Name = UniqueName(cls->ClassName().mid(1));
    if (control) {
        const QSize grid = FormDesigner() && FormDesigner()->SnapToGrid
                               ? QSize(std::max(1, FormDesigner()->GridSizeX), std::max(1, FormDesigner()->GridSizeY))
                               : QSize(1, 1);
        // A position left of or above the container counts as 0, then it is cut down to the grid:
        // with a grid of 8, 45 becomes 40.
        node.Properties.push_back({u"Left"_qs, IntegerValue(std::max(0, Position.x()) / grid.width() * grid.width()), 0});
        node.Properties.push_back({u"Top"_qs, IntegerValue(std::max(0, Position.y()) / grid.height() * grid.height()), 0});
    }
    // Only a caption that can be written and is text is set, since the reader has to accept the
    // value in the Rebuild below.
    if (TPropertyInfo* caption = FindProperty(cls, u"Caption"_qs); caption && caption->Setter && IsStringType(caption->TypeName))
        node.Properties.push_back({u"Caption"_qs, StringValue(node.Name), 0});
    // The copy has to be taken before the node is added. Once it has been put back, parent points
    // into a list that no longer exists and must not be used.
    const TFormObject before = FTree;
    parent->Children.push_back(node);
    try {
        Rebuild();
    } catch (...) {
        FTree = before;
        Rebuild();
        throw;
    }
    // Set only now, so that a failed placing does not mark the form as changed.
    SetModified();
    Select(node.Name);
    return node.Name;
}

void TScriptFormDesigner::DeleteSelected() {
    // The form itself cannot be deleted.
    if (FSelected.isEmpty() || FSelected.compare(FTree.Name, Qt::CaseInsensitive) == 0) return;
    TFormObject* parent = FindParentNode(FTree, FSelected);
    if (!parent) return;
    // The components inside go as well, because they are held in the erased node.
    std::erase_if(parent->Children,
                  [this](const TFormObject& c) { return c.Name.compare(FSelected, Qt::CaseInsensitive) == 0; });
    FSelected = FTree.Name;
    SetModified();
    Rebuild();
}

// A name that is not in the tree selects the form. The tree's spelling is stored, which lets the
// rest of the code compare names directly. The inspector tables are filled anew, so a handler of
// one of their items must not call this directly.
void TScriptFormDesigner::Select(const QString& Name) {
    FSelected = FindNode(FTree, Name) ? FindNode(FTree, Name)->Name : FTree.Name;
    UpdateOverlay();
    ShowInspector();
}

namespace {

// Pictures and image lists that a form file keeps as binary data in braces: the control
// writes them, nobody types them.
bool IsBinaryDataType(const QString& Type) {
    // InspectedProperties leaves out properties of these types.
    static const QStringList types{u"TBitmapData"_qs, u"TXPIconData"_qs, u"TCompressedImageListData"_qs};
    return types.contains(Type, Qt::CaseInsensitive);
}

} // namespace

// Gives the rows of the property page: Name first, then the others in alphabetical order. If the
// class is not found, Name is the only row, so the component can still be renamed.
QStringList TScriptFormDesigner::InspectedProperties() const {
    const TFormObject* node = SelectedNode();
    const TClass cls = ClassOfNode(*node);
    QStringList out{u"Name"_qs};
    if (!cls) return out;
    const QObject* live = LiveComponent(node->Name);
    QStringList names;
    GetPropertyNames(cls, names);
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    for (const QString& name : names) {
        TPropertyInfo* p = FindProperty(cls, name);
        // Indexed properties have no single value to show in a cell, and Name is already in the
        // list.
        if (!p || p->IndexCount > 0 || name.compare(u"Name"_qs, Qt::CaseInsensitive) == 0) continue;
        // What cannot be written cannot be edited, with one exception: a gradient has its own
        // dialog, and EditProperty stores its stops in the tree without needing a setter.
        if (!p->Setter && p->TypeName != u"TXPGradient"_qs) continue;
        if (IsBinaryDataType(p->TypeName)) continue;
        // Events have their own page, filled by ShowEvents.
        if (!FindPublishedEvent(cls, name).isEmpty()) continue;
        // A registration without an editor hides the property.
        const bool hidden = std::any_of(FPropertyEditors.begin(), FPropertyEditors.end(), [&](const auto& r) {
            return r.EditorName.isEmpty() && r.PropertyName.compare(name, Qt::CaseInsensitive) == 0 &&
                   (ClassIsOrInherits(cls, r.ClassName) || IsInstrumentOfClass(live, r.ClassName));
        });
        if (hidden) continue;
        out << name;
    }
    return out;
}

// Shows the value stored in the tree if there is one, otherwise what the live component has, that
// is its default. For values that can be typed, the text is in the form that SetPropertyText
// reads. Empty text also stands for an unknown property or one that cannot be read.
QString TScriptFormDesigner::PropertyText(const QString& Property) const {
    const TFormObject* node = SelectedNode();
    if (Property.compare(u"Name"_qs, Qt::CaseInsensitive) == 0) return node->Name;
    const TClass cls = ClassOfNode(*node);
    TPropertyInfo* p = cls ? FindProperty(cls, Property) : nullptr;
    // Text in parentheses is a sign to ShowInspector: such a cell is locked against typing.
    // Objects further down are shown the same way.
    if (p && p->TypeName == u"TXPGradient"_qs) return QStringLiteral("(TXPGradient)");
    // A link reads as the name of the link component. If the file does not store one, the live
    // control is asked, and a control without a link gives empty text.
    if (p && PropertyEditorOf(Property) == QLatin1String(DigitalIOControls::CSignalLinkPropertyEditor)) {
        if (const TFormProperty* stored = FindNodeProperty(*node, Property)) return stored->Value.Text;
        QObject* live = LiveComponent(node->Name);
        auto* link = live ? qvariant_cast<TIOSignalLink*>(live->property("SignalLink")) : nullptr;
        return link ? link->objectName() : QString();
    }
    // A colour reads as its name where it has one.
    const bool colour = p && PropertyEditorOf(Property) == u"TXPColorProperty"_qs;
    if (const TFormProperty* stored = FindNodeProperty(*node, Property)) {
        // Without quotes, because SetPropertyText takes text for string types as it stands; with
        // them, each edit would add a pair.
        if (stored->Value.Kind == TFormValue::fvString) return stored->Value.Text;
        if (colour && stored->Value.Kind == TFormValue::fvInteger) return ColorName(TColor(stored->Value.Integer));
        if (p && p->TypeName == u"WideChar"_qs && stored->Value.Kind == TFormValue::fvInteger)
            return WideCharToText(uint16_t(stored->Value.Integer));
        return FormValueText(stored->Value);
    }
    QObject* live = LiveComponent(node->Name);
    TComponentAdapter* adapter = live ? ScriptableOf(live) : nullptr;
    if (!p || !adapter) return {};
    try {
        std::vector<TScriptValue> none;
        const TScriptValue value = p->Getter(adapter, cls, none);
        if (VariantToObject(value)) return QStringLiteral("(%1)").arg(p->TypeName);
        if (p->TypeName == u"WideChar"_qs) return WideCharToText(uint16_t(value.AsInteger()));
        if (colour) return ColorName(TColor(value.AsInteger()));
        const TFormValue v = FormValueOfLive(p->TypeName, value);
        return v.Kind == TFormValue::fvString ? v.Text : FormValueText(v);
    } catch (const std::exception&) {
        // One property whose getter fails shows as an empty cell instead of breaking off the
        // filling of the whole inspector.
        return {};
    }
}

// Finds the editor registered for the property of the selected component, or empty text if there
// is none. Type names must agree; a property name counts only if the registration gives one, and a
// class only if it is not TPersistent. Registrations without an editor are skipped here, as they
// serve to hide properties.
QString TScriptFormDesigner::PropertyEditorOf(const QString& Property) const {
    const TFormObject* node = SelectedNode();
    const TClass cls = ClassOfNode(*node);
    TPropertyInfo* p = cls ? FindProperty(cls, Property) : nullptr;
    if (!p) return {};
    QString editor;
    for (const TPropertyEditorRegistration& r : FPropertyEditors) {
        if (r.EditorName.isEmpty()) continue;
        if (r.TypeName.compare(p->TypeName, Qt::CaseInsensitive) != 0) continue;
        if (!r.PropertyName.isEmpty() && r.PropertyName.compare(Property, Qt::CaseInsensitive) != 0) continue;
        if (r.ClassName != u"TPersistent"_qs && !ClassIsOrInherits(cls, r.ClassName)) continue;
        editor = r.EditorName; // the last registration that fits wins
    }
    return editor;
}

// The entries of the drop-down list. An empty result means free text, and the inspector then shows
// a plain cell. The registered editors are asked before the type, since they know more than it
// does.
QStringList TScriptFormDesigner::PropertyValues(const QString& Property) const {
    const TFormObject* node = SelectedNode();
    const TClass cls = ClassOfNode(*node);
    TPropertyInfo* p = cls ? FindProperty(cls, Property) : nullptr;
    if (!p) return {};
    const QString editor = PropertyEditorOf(Property);
    if (editor == QLatin1String(DigitalIOControls::CSignalLinkPropertyEditor)) {
        QObject* control = LiveComponent(node->Name);
        const TSignalLinkDesignEditors editors = RegisterSignalLinkDesignEditors();
        return control ? editors.SignalLinkValues(control, FLiveRoot.data()) : QStringList();
    }
    if (editor == u"TXPColorProperty"_qs) return ColorNames();
    if (IsEnumType(p->TypeName)) return EnumMembers(p->TypeName);
    if (p->TypeName.compare(u"Boolean"_qs, Qt::CaseInsensitive) == 0) return {u"False"_qs, u"True"_qs};
    return {};
}

// Changes one property of the selected component and either succeeds as a whole or leaves things
// as they were. After any error the tree and the selection are put back, the form is built again,
// the message is shown and the result is false. It rebuilds the form, so callers queue it when
// they come from a widget's event.
bool TScriptFormDesigner::SetPropertyText(const QString& Property, const QString& Text) {
    TFormObject* node = SelectedNode();
    const TFormObject before = FTree;
    const QString selected = FSelected;
    try {
        if (Property.compare(u"Name"_qs, Qt::CaseInsensitive) == 0) {
            const QString name = Text.trimmed();
            if (!IdentifierPattern().match(name).hasMatch())
                throw Exception(QStringLiteral("\"%1\" is not a valid component name.").arg(Text));
            // Finding the component itself is allowed, so that only the case of a name can be
            // changed, button1 to Button1.
            if (TFormObject* other = FindNode(FTree, name); other && other != node)
                throw Exception(QStringLiteral("A component named %1 already exists.").arg(name));
            // References to the component (a control's SignalLink) follow it.
            RenameReferences(FTree, node->Name, name);
            // Must follow the line above, which still reads the old name from the node. The
            // selection moves along, or Rebuild would not find it and would select the form.
            node->Name = name;
            FSelected = name;
        } else {
            const TClass cls = ClassOfNode(*node);
            TPropertyInfo* p = cls ? FindProperty(cls, Property) : nullptr;
            if (!p) throw Exception(QStringLiteral("Property %1 does not exist.").arg(Property));
            const QString editor = PropertyEditorOf(Property);
            TFormValue value;
            TColor color = 0;
            // Strings come first, so that any text is good for them, even one that looks like a
            // number. A colour name goes in as its number; colour text that XPColorByName does not
            // know goes on to the parser as an identifier or a number.
            if (IsStringType(p->TypeName))
                value = StringValue(Text);
            else if (editor == u"TXPColorProperty"_qs && XPColorByName(Text.trimmed(), color))
                value = IntegerValue(int64_t(color));
            else if (editor == u"TWideCharProperty"_qs)
                value = IntegerValue(TextToWideChar(Text));
            else if (Text.trimmed().isEmpty())
                throw Exception(QStringLiteral("Invalid property value"));
            else {
                // Any other value is written as the form file writes it.
                TCompFiler filer;
                // The text is put into a tiny form file and parsed: for Left and 24 the middle
                // line reads Left = 24 and gives the integer 24. Text that adds a second property,
                // or yields none, is refused by the count below.
                const TFormObject parsed =
                    filer.ParseText(QStringLiteral("object V: TV\n  %1 = %2\nend\n").arg(Property, Text).toUtf8());
                if (parsed.Properties.size() != 1) throw Exception(QStringLiteral("Invalid property value"));
                value = parsed.Properties.front().Value;
            }
            SetNodeProperty(*node, Property, value);
            // A panel's face style chosen by hand no longer follows its plate: the file says
            // so too, as the files of other designers do.
            if (Property.compare(u"DisplayStyle"_qs, Qt::CaseInsensitive) == 0 &&
                FindProperty(cls, u"ParentDisplayStyle"_qs))
                SetNodeProperty(*node, u"ParentDisplayStyle"_qs, BooleanValue(false));
        }
        // This is also the test of the value: if the form cannot be built with it, the exception
        // leads to the way back below.
        Rebuild();
    } catch (const std::exception& e) {
        // The node looked up at the start is no longer valid from here on. The form is built again
        // before the message appears, so that tree and form agree while the message box is open.
        FTree = before;
        FSelected = selected;
        Rebuild();
        ShowError(ErrorText(e));
        return false;
    }
    SetModified();
    Select(FSelected);
    return true;
}

// Runs the dialog behind the button in the inspector's third column. True means that the property
// was changed; cancelling, a refused value and a property without such a dialog give false.
bool TScriptFormDesigner::EditProperty(const QString& Property) {
    TFormObject* node = SelectedNode();
    const QString editor = PropertyEditorOf(Property);
    if (editor == u"TMultilineCaptionProperty"_qs) {
        QString caption = PropertyText(Property);
        if (!EditMultilineCaption(caption, this)) return false;
        // Goes through SetPropertyText, which takes care of undoing a failure.
        return SetPropertyText(Property, caption);
    }
    if (editor == u"TXPGradientProperty"_qs) {
        TGradientStops stops;
        // Starts with the stops in the tree if the property is stored there.
        if (const TFormProperty* stored = FindNodeProperty(*node, Property))
            stops = StopsOfValue(stored->Value);
        else if (auto* live = LiveComponent(node->Name)) {
            // The control's own stops until the form file gives some.
            if (auto* bar = dynamic_cast<DigitalIOControls::TInstrumentProgressBar*>(live)) {
                // Names other than InactiveColors get the active colours. A control that is no
                // progress bar starts with an empty gradient.
                const TXPGradient& g = Property.compare(u"InactiveColors"_qs, Qt::CaseInsensitive) == 0
                                           ? bar->InactiveColors()
                                           : bar->ActiveColors();
                for (int i = 0; i < g.Count(); ++i)
                    stops.InsertColorStop(g.Stop(i).Position, g.Stop(i).Color);
            }
        }
        if (!EditGradient(stops, this)) return false;
        // The copy is taken after the dialog, just before the change. The selection needs no copy,
        // because no name changes here.
        const TFormObject before = FTree;
        SetNodeProperty(*node, Property, ValueOfStops(stops));
        try {
            Rebuild();
        } catch (const std::exception& e) {
            FTree = before;
            Rebuild();
            ShowError(ErrorText(e));
            return false;
        }
        SetModified();
        return true;
    }
    return false;
}

void TScriptFormDesigner::ShowInspector() {
    // Must run before the flag is set: ShowEvents clears the same flag at its end, and the cells
    // filled below would then be taken for the user's edits.
    ShowEvents();
    FFillingInspector = true;
    const TFormObject* node = SelectedNode();
    Label_Selected->setText(QStringLiteral("%1: %2").arg(node->Name, &*node == &FTree ? u"TForm"_qs : node->ClassName));
    const QStringList properties = InspectedProperties();
    // Going to 0 rows first removes the old items along with their drop-down lists and buttons, so
    // none is left beside a property it does not belong to.
    Inspector->setRowCount(0);
    Inspector->setRowCount(int(properties.size()));
    for (int row = 0; row < properties.size(); ++row) {
        const QString& property = properties[row];
        auto* nameItem = new QTableWidgetItem(property);
        nameItem->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(row, 0, nameItem);
        const QString editor = PropertyEditorOf(property);
        const QString text = PropertyText(property);
        auto* valueItem = new QTableWidgetItem(text);
        // These values cannot be typed: a gradient has its dialog, and text in parentheses only
        // names the type of an object.
        const bool dialogOnly = editor == u"TXPGradientProperty"_qs || text.startsWith(u'(');
        if (dialogOnly) valueItem->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(row, 1, valueItem);
        const QStringList values = dialogOnly ? QStringList() : PropertyValues(property);
        if (!values.isEmpty()) {
            auto* combo = new QComboBox;
            combo->setObjectName(u"Values_"_qs + property);
            combo->addItems(values);
            // A value outside the list, such as a colour without a name, gets an entry of its own,
            // or the list would show another value than the component has.
            if (!values.contains(text)) combo->addItem(text);
            combo->setCurrentIndex(combo->findText(text));
            if (editor == u"TXPColorProperty"_qs) {
                // Each colour drawn as the colour editor draws its list entries.
                for (int i = 0; i < combo->count(); ++i) {
                    // A name that neither the colour editor nor the constants know is drawn with
                    // the value 0.
                    TColor color = 0;
                    if (!XPColorByName(combo->itemText(i), color))
                        if (TRegisteredConstInfo* c = FindConstant(combo->itemText(i))) color = TColor(c->Value.AsInteger());
                    QPixmap swatch(16, 16);
                    swatch.fill(Qt::transparent);
                    QPainter painter(&swatch);
                    DrawColorListEntry(painter, QRect(0, 0, 16, 16), color, QString(), false, palette().color(QPalette::Base));
                    combo->setItemIcon(i, QIcon(swatch));
                }
            }
            const QString component = FSelected;
            // This signal comes from the user's choice and not from setCurrentIndex above. It also
            // comes when the same entry is chosen again, hence the comparison, which avoids a
            // needless rebuild and change mark.
            connect(combo, &QComboBox::textActivated, this, [this, component, property](const QString& value) {
                if (value == PropertyText(property)) return;
                QMetaObject::invokeMethod(
                    this,
                    [this, component, property, value] {
                        Select(component);
                        if (!SetPropertyText(property, value)) ShowInspector();
                    },
                    Qt::QueuedConnection);
            });
            Inspector->setCellWidget(row, 1, combo);
        }
        if (editor == u"TMultilineCaptionProperty"_qs || editor == u"TXPGradientProperty"_qs) {
            auto* button = new QToolButton;
            button->setObjectName(u"Edit_"_qs + property);
            button->setText(u"..."_qs);
            button->setToolTip(editor);
            const QString component = FSelected;
            // Queued, since a change fills the table anew and with that deletes the button whose
            // click is being handled.
            connect(button, &QToolButton::clicked, this, [this, component, property] {
                QMetaObject::invokeMethod(
                    this,
                    [this, component, property] {
                        Select(component);
                        EditProperty(property);
                    },
                    Qt::QueuedConnection);
            });
            Inspector->setCellWidget(row, 2, button);
        }
    }
    FFillingInspector = false;
}

QStringList TScriptFormDesigner::InspectedEvents() const {
    const TClass cls = ClassOfNode(*SelectedNode());
    return cls ? PublishedEvents(cls) : QStringList();
}

// Only the tree is asked, with no fallback to the live component. A name that is no event of the
// class gives empty text even if a property of that name is stored.
QString TScriptFormDesigner::EventHandlerText(const QString& Event) const {
    const TFormObject* node = SelectedNode();
    const TFormProperty* stored = FindNodeProperty(*node, Event);
    return stored && !FindPublishedEvent(ClassOfNode(*node), Event).isEmpty() ? stored->Value.Text
                                                                              : QString();
}

void TScriptFormDesigner::ShowEvents() {
    FFillingInspector = true;
    const QStringList events = InspectedEvents();
    EventInspector->setRowCount(0);
    EventInspector->setRowCount(int(events.size()));
    for (int row = 0; row < events.size(); ++row) {
        auto* nameItem = new QTableWidgetItem(events[row]);
        // The event name can be selected though not edited, so that a click on it makes the row
        // current; AskRenameEventHandler takes the handler from the current row.
        nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        EventInspector->setItem(row, 0, nameItem);
        EventInspector->setItem(row, 1, new QTableWidgetItem(EventHandlerText(events[row])));
    }
    FFillingInspector = false;
}

// Fills the scripter's links from the tree. It runs at each Rebuild because the links refer to
// live components, and those have just been replaced. Only an identifier stored under the name of
// a published event counts as a link.
void TScriptFormDesigner::LoadEventLinks() {
    FEventLinks->BeginEventUpdate();
    FEventLinks->Events().ClearItems();
    ForEachNode(FTree, [this](TFormObject& Node) {
        const TClass cls = ClassOfNode(Node);
        QObject* live = cls ? LiveComponent(Node.Name) : nullptr;
        if (!live) return;
        for (const TFormProperty& p : Node.Properties)
            if (p.Value.Kind == TFormValue::fvIdent && !FindPublishedEvent(cls, p.Name).isEmpty())
                FEventLinks->AddEventLink(live, p.Name, true, p.Value.Text);
    });
    FEventLinks->EndEventUpdate();
}

void TScriptFormDesigner::StoreEventLinks() {
    // Each component's event properties are the links that name it, in the links' order;
    // a component the links could not hold (none on the form) keeps its own.
    ForEachNode(FTree, [this](TFormObject& Node) {
        const TClass cls = ClassOfNode(Node);
        if (!cls || !LiveComponent(Node.Name)) return;
        // The same test as in LoadEventLinks, and the two must stay alike: what is erased here
        // comes back only if it was loaded as a link there. Erasing before writing is what makes a
        // removed link disappear from the tree.
        std::erase_if(Node.Properties, [cls](const TFormProperty& p) {
            return p.Value.Kind == TFormValue::fvIdent && !FindPublishedEvent(cls, p.Name).isEmpty();
        });
    });
    TEventItems& items = FEventLinks->Events();
    for (int32_t i = 0; i < items.ItemCount(); ++i) {
        const TEventItem& item = items.Item(i);
        // A link without a component or without a handler has nothing to store, so its event stays
        // out of the form file.
        if (!item.Component() || item.ScriptMethod().isEmpty()) continue;
        if (TFormObject* node = FindNode(FTree, item.Component()->Object()->objectName()))
            SetNodeProperty(*node, item.Event(), IdentValue(item.ScriptMethod()));
    }
}

// The one way in which event links are changed: Change works on the links, these are written to
// the tree, and Rebuild loads them again for the new components. If Change throws, the update is
// still closed, the tree stays untouched and the exception goes on.
void TScriptFormDesigner::ChangeEventLinks(const std::function<void(TDCScripter& Links)>& Change) {
    FEventLinks->BeginEventUpdate();
    try {
        Change(*FEventLinks);
    } catch (...) {
        FEventLinks->EndEventUpdate();
        throw;
    }
    FEventLinks->EndEventUpdate();
    StoreEventLinks();
    SetModified();
    Rebuild();
}

// Links an event of the selected component to a handler; an empty name removes the link. A refusal
// is shown to the user and gives false. Setting the handler it already has gives true and leaves
// the form unmarked.
bool TScriptFormDesigner::SetEventHandler(const QString& Event, const QString& Handler) {
    const TFormObject* node = SelectedNode();
    const QString name = Handler.trimmed();
    QString event; // as the class publishes it
    // The name may come in any case, but the class's own spelling is what goes into the links and
    // the file.
    for (const QString& e : InspectedEvents())
        if (e.compare(Event, Qt::CaseInsensitive) == 0) event = e;
    QString refusal;
    if (event.isEmpty())
        refusal = QStringLiteral("%1 has no event %2.").arg(node->Name, Event);
    else if (!name.isEmpty() && !IdentifierPattern().match(name).hasMatch())
        refusal = QStringLiteral("\"%1\" is not a valid handler name.").arg(Handler);
    QObject* live = LiveComponent(node->Name);
    if (refusal.isEmpty() && !live) refusal = QStringLiteral("%1 is not on the form.").arg(node->Name);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        // The refused text is still in the cell; this puts the stored handler back.
        ShowEvents();
        return false;
    }
    if (name == EventHandlerText(event)) return true;
    TComponentAdapter* adapter = ScriptableOf(live);
    ChangeEventLinks([&](TDCScripter& Links) {
        // The event has one handler: its link gives way to the new one.
        TEventItems& items = Links.Events();
        // Runs backwards because deleting a link moves the later ones down by one, and going
        // forwards would skip the one that moves up to the deleted place.
        for (int32_t i = items.ItemCount() - 1; i >= 0; --i)
            if (items.Item(i).Component() == adapter &&
                items.Item(i).Event().compare(event, Qt::CaseInsensitive) == 0)
                items.DeleteItem(i);
        if (!name.isEmpty()) Links.AddEventLink(live, event, true, name);
    });
    return true;
}

// Renames the handler in the links, so that each event linked to it follows. The new name must be
// an identifier. Whether a link uses the old name is not tested: the form is marked as changed in
// either case.
bool TScriptFormDesigner::RenameEventHandler(const QString& OldName, const QString& NewName) {
    const QString name = NewName.trimmed();
    if (!IdentifierPattern().match(name).hasMatch()) {
        ShowError(QStringLiteral("\"%1\" is not a valid handler name.").arg(NewName));
        return false;
    }
    ChangeEventLinks([&](TDCScripter& Links) { Links.RenameEventHandler(OldName, name); });
    return true;
}

void TScriptFormDesigner::AskRenameEventHandler() {
    const int row = EventInspector->currentRow();
    // Without a current row, currentRow gives -1, and the empty text then leads to the hint below.
    const QString handler =
        row >= 0 && EventInspector->item(row, 1) ? EventInspector->item(row, 1)->text() : QString();
    if (handler.isEmpty()) {
        ShowInfo(QStringLiteral(
            "Select an event that has a handler on the Events page, then rename its handler."));
        return;
    }
    QString name = handler;
    if (!RunInputBox(
            QStringLiteral("Rename Handler"),
            QStringLiteral("New name of the handler %1 (every event linked to it follows):").arg(handler),
            name) ||
        name.trimmed() == handler)
        return;
    RenameEventHandler(handler, name);
}

// Looks for the script beside the form file, with the same name and one of three extensions; the
// first that exists is taken. Only the last extension is cut off, so Main.v2.dfm leads to
// Main.v2.pas. Empty text means that there is none.
QString TScriptFormDesigner::UnitFileName() const {
    const QFileInfo form(FFileName);
    for (const char* ext : {".pas", ".vbs", ".js"}) {
        const QString unit = form.path() + u'/' + form.completeBaseName() + QLatin1String(ext);
        if (QFileInfo::exists(unit)) return unit;
    }
    return {};
}

// Removes the links whose handler the script does not declare and returns them as text for the
// message. If there is no script, or if it cannot be read, nothing changes and the list is empty.
QStringList TScriptFormDesigner::RemoveStaleEventLinks() {
    const QString unit = UnitFileName();
    if (unit.isEmpty()) {
        ShowError(
            QStringLiteral("No script unit lies beside \"%1\": the event links cannot be checked against "
                           "its routines.")
                .arg(FFileName));
        return {};
    }
    TStringList routines;
    try {
        // A failure here has to end the method: with an empty list of routines every link would
        // look stale and be removed.
        ListAllProcedures(unit, GetScriptText(unit), routines);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The routines of \"%1\" cannot be read. %2").arg(unit, ErrorText(e)));
        return {};
    }
    QStringList declared;
    for (int i = 0; i < routines.Count(); ++i)
        declared << routines[i];
    QStringList removed;
    TEventItems& items = FEventLinks->Events();
    for (int32_t i = 0; i < items.ItemCount(); ++i) {
        TEventItem& item = items.Item(i);
        // Handler names are compared without regard to case. Links without a component are passed
        // over.
        if (!item.Component() || declared.contains(item.ScriptMethod(), Qt::CaseInsensitive)) continue;
        // A handler the unit no longer declares leaves its event empty.
        item.Component()->EventSlot(item.Event()) = TMethodPointer{};
        removed << QStringLiteral("%1.%2 (%3)")
                       .arg(item.Component()->Object()->objectName(), item.Event(), item.ScriptMethod());
    }
    // Returns before ChangeEventLinks, which would mark the form as changed and rebuild it for
    // nothing.
    if (removed.isEmpty()) {
        ShowInfo(QStringLiteral("Every event of the form is linked to a routine of \"%1\".").arg(unit));
        return {};
    }
    ChangeEventLinks([](TDCScripter& Links) { Links.RemoveStaleEventLinks(); });
    ShowInfo(
        QStringLiteral("These event links named handlers that \"%1\" does not declare and were removed:\n%2")
            .arg(unit, removed.join(u'\n')));
    return removed;
}

// The menu entries for a component. The class line is walked upwards, so an editor registered for
// a derived class comes before that of its parent, and an editor name not handled here lets the
// search go on. The form itself has no verbs. The positions in the list are what ExecuteVerb takes
// as Index.
QStringList TScriptFormDesigner::Verbs(const QString& Name) const {
    const TFormObject* node = FindNode(const_cast<TFormObject&>(FTree), Name);
    if (!node || node == &FTree) return {};
    for (TClass k = ClassOfNode(*node); k; k = k->ClassParent()) {
        auto it = FComponentEditors.find(k->ClassName().toUpper());
        if (it == FComponentEditors.end()) continue;
        if (it->second == u"TWinXPPageCtrlEditor"_qs) return PageControlVerbs();
        if (it->second == u"TWinXPTabSheetEditor"_qs) return TabSheetVerbs();
        if (it->second == u"TXPLabelEditor"_qs) return LabelPresetVerbs();
        if (it->second == QLatin1String(DigitalIOControls::CSignalLinkManagerEditor)) {
            const TSignalLinkDesignEditors editors = RegisterSignalLinkDesignEditors();
            QStringList verbs;
            for (int32_t i = 0; i < editors.VerbCount(); ++i)
                verbs << editors.VerbText(i);
            return verbs;
        }
    }
    return {};
}

// The way from the live component back to the tree, for verbs that change the component itself.
// Without it the next Rebuild would bring back the old values. Properties that are unknown or
// cannot be written are skipped, as the form reader could not set them.
void TScriptFormDesigner::StoreLiveProperties(const QString& Name, const QStringList& Properties) {
    TFormObject* node = FindNode(FTree, Name);
    QObject* live = LiveComponent(Name);
    TComponentAdapter* adapter = live ? ScriptableOf(live) : nullptr;
    if (!node || !adapter) return;
    const TClass cls = ClassOfNode(*node);
    for (const QString& property : Properties) {
        TPropertyInfo* p = FindProperty(cls, property);
        if (!p || !p->Setter) continue;
        std::vector<TScriptValue> none;
        SetNodeProperty(*node, property, FormValueOfLive(p->TypeName, p->Getter(adapter, cls, none)));
    }
}

// Replaces the links stored under the manager with those the live manager has now, in its order,
// and leaves other children alone. There is no Rebuild: the live manager is already up to date,
// and the links editor that calls this is still working on it.
void TScriptFormDesigner::StoreSignalLinks(const QString& ManagerName) {
    TFormObject* node = FindNode(FTree, ManagerName);
    auto* manager = dynamic_cast<TSignalLinkManager*>(LiveComponent(ManagerName));
    if (!node || !manager) return;
    std::erase_if(node->Children, [](const TFormObject& c) {
        return c.ClassName.compare(u"TInputIOSignalLink"_qs, Qt::CaseInsensitive) == 0 ||
               c.ClassName.compare(u"TOutputIOSignalLink"_qs, Qt::CaseInsensitive) == 0;
    });
    for (int32_t i = 0; i < manager->SignalLinkCount(); ++i) {
        TIOSignalLink* link = manager->SignalLinks(i);
        TFormObject child;
        child.Name = link->objectName();
        child.ClassName = link->IsInput() ? u"TInputIOSignalLink"_qs : u"TOutputIOSignalLink"_qs;
        child.Properties.push_back({u"CompoundSignalName"_qs, StringValue(link->GetCompoundSignalName()), 0});
        // A value of 0 is left out of the file.
        if (link->GetValue() != 0) child.Properties.push_back({u"Value"_qs, IntegerValue(link->GetValue()), 0});
        node->Children.push_back(child);
    }
    SetModified();
}


// A sheet a verb added goes into the form file as its page control's last child, selected.
void TScriptFormDesigner::TakeNewSheet(TWinXPPageControl& Pages, const QString& PagesName) {
    // Relies on the verb having added the sheet at the end. The node takes over the live sheet's
    // name and caption, as the Rebuild below deletes the sheet and makes it again from the node.
    TWinXPTabSheet* sheet = Pages.Pages(Pages.PageCount() - 1);
    TFormObject child;
    child.Name = sheet->objectName();
    child.ClassName = u"TWinXPTabSheet"_qs;
    child.Properties.push_back({u"Caption"_qs, StringValue(sheet->Caption()), 0});
    if (TFormObject* node = FindNode(FTree, PagesName)) node->Children.push_back(child);
    SetModified();
    Rebuild();
    Select(child.Name);
}

// Runs a verb on the live component, by its place in the list from Verbs. What the verb changed
// must then be brought into the tree, and each kind of component has its own way to do that. An
// index out of range, or a component that is not on the form, is ignored.
void TScriptFormDesigner::ExecuteVerb(const QString& Name, int Index) {
    QObject* live = LiveComponent(Name);
    const QStringList verbs = Verbs(Name);
    if (!live || Index < 0 || Index >= verbs.size()) return;
    if (auto* manager = dynamic_cast<TSignalLinkManager*>(live)) {
        // The design signals come from the FPGA project of the focused script project: the
        // project of the form's unit is focused while the links editor imports them.
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        // Remembered so that the focus can be given back after the verb. Without a workspace, or
        // if the script is not open in it, the focus is not touched.
        const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
        InterfacePtr<IProject> own;
        if (workspace)
            for (const char* unit : {".pas", ".vbs", ".js"})
                if (const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(
                        FFileName.left(FFileName.size() - 4) + QLatin1String(unit));
                    document && !own)
                    own = document->DM_Project();
        if (own) own->DM_SetAsCurrentProject();
        RegisterSignalLinkDesignEditors().ExecuteVerb(manager, Index);
        if (own && focused && focused.Get() != own.Get()) focused->DM_SetAsCurrentProject();
        if (TSignalLinksEditorForm* editor = TSignalLinksEditorForm::Find(manager)) {
            const QString managerName = manager->objectName();
            // Takes the manager's name and not its pointer, so that StoreSignalLinks looks up
            // whichever live manager exists when the callback comes.
            editor->OnModified = [this, managerName] { StoreSignalLinks(managerName); };
        }
        return;
    }
    if (auto* pages = dynamic_cast<TWinXPPageControl*>(live)) {
        const int before = pages->PageCount();
        ExecutePageControlVerb(*pages, Index);
        // A higher count is the sign that the verb added a sheet; other verbs leave the tree
        // alone. TakeNewSheet rebuilds the form, so pages must not be used after it.
        if (pages->PageCount() > before) TakeNewSheet(*pages, Name);
        UpdateOverlay();
        return;
    }
    if (auto* sheet = dynamic_cast<TWinXPTabSheet*>(live)) {
        TWinXPPageControl* pages = sheet->PageControl();
        // Read now, because the sheet and its page control are gone after a rebuild.
        const QString pagesName = pages ? pages->objectName() : QString();
        // This verb removes the sheet, so its node leaves the tree with everything in it and the
        // page control becomes the selection. The number is the place in the list of TabSheetVerbs
        // and has to follow a change of its order.
        if (Index == 3) {
            if (TFormObject* parent = FindParentNode(FTree, Name))
                std::erase_if(parent->Children,
                              [&Name](const TFormObject& c) { return c.Name.compare(Name, Qt::CaseInsensitive) == 0; });
            ExecuteTabSheetVerb(*sheet, Index);
            SetModified();
            FSelected = pagesName;
            Rebuild();
            return;
        }
        const int before = pages ? pages->PageCount() : 0;
        ExecuteTabSheetVerb(*sheet, Index);
        if (pages && pages->PageCount() > before) TakeNewSheet(*pages, pagesName);
        UpdateOverlay();
        return;
    }
    if (auto* label = dynamic_cast<TXPLabel*>(live)) {
        ApplyLabelPreset(*label, Index);
        // The list has to cover what a preset sets: a property missing here would be lost in the
        // Rebuild that follows.
        StoreLiveProperties(Name, {u"EllipsisPosition"_qs, u"GlyphLayout"_qs, u"Orientation"_qs, u"ParentFont"_qs,
                                   u"SmoothDraw"_qs, u"Transparent"_qs, u"LinkStyle"_qs, u"Cursor"_qs});
        SetModified();
        Rebuild();
        return;
    }
}

// Called after a change to the tree. The flag makes closing ask about saving, and the star in the
// title shows it.
void TScriptFormDesigner::SetModified() {
    FModified = true;
    setWindowTitle(QStringLiteral("Form Designer - %1 *").arg(FFileName));
}

// Writes the tree, not the live form, in the kind of file that was read. If that fails the message
// is shown, the form stays marked as changed and the result is false, which closeEvent uses to
// keep the window open.
bool TScriptFormDesigner::Save() {
    try {
        SaveFileAtomically(FFileName, FBinary ? TCompFiler::WriteBinary(FTree) : TCompFiler::WriteText(FTree));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The form file \"%1\" was not saved. %2").arg(FFileName, ErrorText(e)));
        return false;
    }
    FModified = false;
    setWindowTitle(QStringLiteral("Form Designer - %1").arg(FFileName));
    return true;
}

void TScriptFormDesigner::closeEvent(QCloseEvent* Event) {
    if (FModified) {
        const int32_t answer =
            ConfirmNoYesCancel(QStringLiteral("The form \"%1\" has changed. Save it?").arg(FFileName));
        // Cancel keeps the window open, and so does a save that was wanted but failed. The answer
        // No lets the changes go. Accepting the event deletes the designer.
        if (answer == mrCancel || (answer == mrYes && !Save())) {
            Event->ignore();
            return;
        }
    }
    Event->accept();
}

void CloseFormDesigners(bool OfferToSave) {
    // Works on a copy, because each designer takes itself off the original list when it is
    // deleted.
    const std::vector<TScriptFormDesigner*> designers = OpenDesigners();
    for (TScriptFormDesigner* designer : designers) {
        if (OfferToSave && designer->Modified() &&
            ConfirmNoYes(QStringLiteral("The form \"%1\" has changed. Save it?").arg(designer->FileName())))
            designer->Save();
        // Deleting does not pass through closeEvent, so the user is not asked a second time.
        // Without OfferToSave unsaved changes are dropped without a question.
        delete designer;
    }
}

} // namespace quillrun
