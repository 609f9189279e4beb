// Stands in for the integrated-library module: its supplier manager with import
// preferences that a test sets, one per line "ParameterName|ImportName|Visible|Exclude|
// Suffix" (the flags as 0 or 1), through FakeShelvane_SetImportPreferences, and its
// supplier-link editor of database records answering what FakeShelvane_AnswerSupplierLinks
// gave (FakeShelvane_SupplierLinksAsked: what it was given); and its four
// library managers over data set through FakeShelvane_SetLibraryData, one record a line:
//   component|Library|LibReference|FoundIn|FootprintModel|FootprintDatafile|DatabaseTable
//   sheet|SheetFileName|FullPath
//   item|LibIdentifierKind|LibraryIdentifier|DesignItemID|DeviceSheetPath (empty: no sheet)
//   datafile|LibIdentifierKind|LibraryIdentifier|EntityName|FileKind|SourceLibraryPath|LibraryPath
//   available|LibraryPath  (the libraries available to the project, in order)
//   designitem|LibIdentifierKind|LibraryIdentifier|DesignItemID|ManufacturerItemId;...
//   manufactureritem|LibIdentifierKind|LibraryIdentifier|Identifier|Manufacturer|Number
//   fail|1  (the manager exports then answer a failure status, a manager left behind)
//   browse|LibraryPath|ComponentName  (what BrowseSymbol answers as the user's choice; none:
//          the user cancels)
//   answer|Operation|Argument...|Result  (what the library manager's file lookups
//          GetDatabaseModelFullLibPath, GetCachedFullFilePathFromExplicitFileName,
//          GetWorkingFileNameFromCacheFileName and GetFirstLibraryFullPathForLibRef answer
//          for those arguments, letter case aside; empty for any other)
// Extracting an integrated library's sources is recorded (FakeShelvane_ExtractedLibraries),
// and so is each integrated library built from a package project
// (FakeShelvane_CreatedShelvanes: "output path|open outputs 0 or 1|logical document count"),
// whose output file is a zip archive of the package's source documents (read back by the
// extractions when a library is one).
//   edit|ModelName|Location  (the model editor's answers to EditModel, one a call in order:
//          the implementation is given that name and one datafile link to that location,
//          none when empty; "edit|cancel" cancels; with no answer left it cancels)
//   previewable|0  (the footprint type cannot preview)
//   model|Library|LibReference|ModelType|ModelName  (a component's models after its footprint)
//   parameter|Library|LibReference|Name|Value  (a component's parameters, in order)
// The one model type, "PCBLIB" ("Footprint"), has an editor that records what it is asked
// to edit, draw, highlight and select (FakeShelvane_FootprintCalls), and passes a pin
// selection a test makes (FakeShelvane_SelectFootprintPins) to its registered listener. Its
// preview form is a widget that paints the outline of a footprint with the name and library
// last drawn into it (its property "drawn": "<name> <library>"); installed libraries are
// kept, and each install, uninstall and cache update is recorded
// (FakeShelvane_InstallCalls). A library's components are its component records in order;
// FindComponentSymbol finds a component only in an installed library, its symbol being its
// record's "FoundIn" file (else the library) and its LibReference. A component's models are
// also its IModel objects (GetModel: the footprint's datafile link is its record's
// FootprintDatafile), its parameters its placement parameters, and a library's kind is
// told by its extension; the device sheet manager keeps the folders it is given. Every
// other call of the managers fails, as an object that does not offer it.
#include <algorithm>
#include <optional>
#include <vector>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <zip.h>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/PCBServerInterfacesDefaults.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/ShelvaneInterfacesDefaults.h"
#include "rtl/idl/SupplierInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

// One preference line split at "|". The fields are read by position with value(), which answers an
// empty string past the end, so the short line "Value|Val" is valid and leaves all three flags
// false. A flag is true for exactly "1"; "true" or " 1" reads as false.
class TPref : public TInterfacedObject<ISupplierImportParameterPrefImpl> {
public:
    explicit TPref(const QStringList& f)
        : FFields(f) {}
    QString Get_ParameterName() override { return FFields.value(0); }
    QString Get_ImportName() override { return FFields.value(1); }
    bool Get_Visible() override { return FFields.value(2) == "1"; }
    bool Get_Exclude() override { return FFields.value(3) == "1"; }
    bool Get_Suffix() override { return FFields.value(4) == "1"; }

private:
    QStringList FFields;
};

// The lines' order is the index order GetImportParameterPreferences answers. The list is kept
// apart from gData, so FakeShelvane_SetLibraryData leaves it standing while it clears the
// suppliers.
std::vector<InterfacePtr<ISupplierImportParameterPref>> gPrefs;
// Suppliers a test hands over (FakeShelvane_AddSupplier); they live in the test's own code.
std::vector<InterfacePtr<ISupplier>> gSuppliers;

// What the supplier-link editor of a database record was given last, and what it answers
// (no answer: the user cancels).
struct TSupplierLinksDialog {
    // Reads empty both before the first edit and after an edit that was given empty links.
    QString Asked;
    // An answer holding an empty string is not a cancel: the edit is then accepted with empty
    // links.
    std::optional<QString> Answer;
};
TSupplierLinksDialog gSupplierLinks;

// Keeps no state of its own. Every manager handed out works on the same globals, so preferences,
// suppliers and answers set later are seen by managers a caller already holds.
class TManager : public TInterfacedObject<ISupplierManagerImpl> {
public:
    InterfacePtr<ISupplier> GetSupplierByName(const QString& Name) override {
        // Names match whatever their letter case, and the supplier added first wins when two share
        // a name.
        for (const auto& supplier : gSuppliers)
            if (supplier->SupplierName().compare(Name, Qt::CaseInsensitive) == 0) return supplier;
        return nullptr;
    }
    InterfacePtr<ISupplierSourceRelationshipList> BrowseSupplierLinks(const QString&) override {
        return nullptr;
    }
    bool EditSupplierLinks(const InterfacePtr<ISch_Component>&) override { return false; }
    bool EditSupplierLinksDB(const QString& Links, QString& EditedLinks) override {
        // The question is recorded before the answer is looked at, so a cancelled edit can be read
        // back too. EditedLinks is overwritten either way: on a cancel it becomes empty and does
        // not keep Links. The answer is not used up, so every later call gets the same one.
        gSupplierLinks.Asked = Links;
        EditedLinks = gSupplierLinks.Answer.value_or(QString());
        return gSupplierLinks.Answer.has_value();
    }
    QString GetSuggestedKeywordParameter(int32_t) override { return {}; }
    int32_t GetSupplierCount() override { return int32_t(gSuppliers.size()); }
    // at() checks the index. A negative one turns into a huge size_t and throws std::out_of_range
    // like one past the end, where operator[] would read outside the vector.
    InterfacePtr<ISupplier> GetSupplier(int32_t Index) override { return gSuppliers.at(size_t(Index)); }
    InterfacePtr<ISupplierItemPainter> CreateSupplierItemPainter() override { return nullptr; }
    int32_t GetImportParameterPreferencesCount() override { return int32_t(gPrefs.size()); }
    InterfacePtr<ISupplierImportParameterPref> GetImportParameterPreferences(int32_t Index) override {
        return gPrefs.at(size_t(Index));
    }
    InterfacePtr<ISupplierImportParameterPref> FindImportParameterPreferences(const QString& Name) override {
        for (const auto& p : gPrefs)
            if (p->Get_ParameterName().compare(Name, Qt::CaseInsensitive) == 0) return p;
        return nullptr;
    }
};

} // namespace

// Makes a new manager on each call; Detach passes its reference on to the caller. Unlike the
// exports built on HandOut, this one does not look at gData.Failing, so "fail|1" leaves the
// supplier manager working.
RACKMERE_EXPORT HRESULT LibApi_GetSupplierManager(ISupplierManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = InterfacePtr<ISupplierManager>(new TManager).Detach(); }, Result);
}

// The supplier manager hands the supplier out by its name until the library data is set again.
RACKMERE_EXPORT void FakeShelvane_AddSupplier(ISupplier* Supplier) {
    // A null supplier is ignored. The same supplier added twice is listed and counted twice.
    // FakeShelvane_SetLibraryData empties the list, so suppliers have to be added after it.
    if (Supplier) gSuppliers.emplace_back(Supplier);
}

// The supplier-link editor's answer from now on: the edited parameter string, or, for
// null, the user cancelling.
RACKMERE_EXPORT void FakeShelvane_AnswerSupplierLinks(const char* Answer) {
    // Null and "" differ: null stores no answer, and EditSupplierLinksDB then returns false; ""
    // stores an empty answer, and it returns true with empty links.
    gSupplierLinks.Answer = Answer ? std::optional<QString>(QString::fromUtf8(Answer)) : std::nullopt;
}

RACKMERE_EXPORT const char* FakeShelvane_SupplierLinksAsked() {
    // Static so that the bytes outlive the return. The pointer holds until the next call of this
    // function, which replaces them, so a caller that needs the text longer has to copy it.
    static QByteArray text;
    text = gSupplierLinks.Asked.toUtf8();
    return text.constData();
}

RACKMERE_EXPORT void FakeShelvane_SetImportPreferences(const char* Text) {
    // The new text replaces the old list and does not add to it. Blank lines are skipped:
    // "Value|Val|1|0|1", a blank line and "Tolerance" give two preferences, the second with an
    // empty import name and its flags false. Null or empty text just clears the list.
    gPrefs.clear();
    for (const QString& line : QString::fromUtf8(Text).split('\n', Qt::SkipEmptyParts))
        gPrefs.emplace_back(new TPref(line.split('|')));
}

namespace {

// All state behind the library managers and the model editor. A reset assigns a fresh
// TLibraryData, so a member added here is reset to its initial value without further code.
struct TLibraryData {
    // Each record keeps its kind word as field 0, so the fields named in the format start at 1.
    // For a component: 1 library, 2 reference, 3 found in, 4 footprint, 5 footprint data file, 6
    // table. The bare numbers passed to value() throughout the managers rely on this layout.
    std::vector<QStringList> Components, Sheets, Items, Datafiles, Answers, DesignItems, ManufacturerItems, Edits;
    std::vector<QStringList> Models, Parameters;
    QStringList Available;
    // The whole "browse" record with its kind word, so an empty list means that no such line was
    // given. With several lines the last one counts.
    QStringList Browsed;
    // Starts empty after each reset and is filled by InstallLibrary alone. The "available" lines
    // do not install anything, so a test has to install a library before FindComponentSymbol finds
    // its components.
    QStringList Installed;
    QStringList InstallCalls;
    // Read at the time of each call: by HandOut and by the extractions into a folder or by library
    // path. ExtractSourcesToDatabaseLib does not look at it; its failure comes from a "fail" line
    // in the library file.
    bool Failing = false;
    bool Previewable = true;
    QStringList FootprintCalls;
    QStringList Extracted;
    QStringList Created;
    // One slot for all views: a later registration replaces the earlier one, whichever view it was
    // made for, and registering null empties it. The reference is held until then or until the
    // data is set again.
    InterfacePtr<IModelEditorSelectionListener> FootprintListener;
    // The device sheet manager's folders: path and whether its subfolders are searched.
    QList<std::pair<QString, bool>> DeviceFolders;
};
// The managers read this on each call and keep no copies, so new data reaches managers already
// handed out. The objects made from single records (TModel, TRevision, TManufacturerItem,
// TDesignItem) copy their fields and go on answering the old ones after a reset.
TLibraryData gData;

// Compares letter case aside and nothing else. Paths are not normalised: "/Libs/Amps.IntLib"
// equals "/libs/amps.intlib", but "/libs/../libs/Amps.IntLib" equals neither.
bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The footprint view's widget: a body with two rows of pads, the model's name and its
// library below.
class TFootprintView : public QWidget {
public:
    TFootprintView() {
        // The object name lets a test find the view through QObject, as its type is local to this
        // module.
        setObjectName(QStringLiteral("FakeShelvane_FootprintView"));
        // Without this the Window colour set below would not be painted for a child widget, and
        // the parent's background would show behind the drawing.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x10, 0x18, 0x20));
        setPalette(colours);
    }
    void Draw(const QString& AModelName, const QString& ALibraryPath) {
        FModelName = AModelName;
        FLibraryPath = ALibraryPath;
        // Set at once, also while the view is hidden, so a test can check a drawing without
        // waiting for a paint; update() below merely schedules one. Drawing "SOIC8" from
        // "/libs/A.PcbLib" gives "SOIC8 /libs/A.PcbLib".
        setProperty("drawn", AModelName + u' ' + ALibraryPath);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The layout goes by fractions of the widget's size. At 400 by 300 the body starts at
        // (120, 36) and is 160 by 168, so it ends at y 204; the name's band runs from 216 to 258
        // and the library's from 258 to 300. The bands and the body share the height, so changing
        // one fraction means checking the others.
        const QRectF body(width() * 0.3, height() * 0.12, width() * 0.4, height() * 0.56);
        painter.setPen(QPen(QColor(0xE0, 0xE0, 0x40), 2));
        painter.drawRect(body);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0x30, 0x30));
        const int pads = 7;
        for (int i = 0; i < pads; ++i) {
            // The top of pad i, centred in its seventh of the body's height; the 5 is half the pad
            // height of 10. With a body from y 36 and 168 high the step is 24: the first pad
            // starts at 36 + 12 - 5 = 43, the last at 36 + 156 - 5 = 187. The 22 below is the
            // pad's width of 16 plus a gap of 6.
            const double y = body.top() + (i + 0.5) * body.height() / pads - 5;
            painter.drawRect(QRectF(body.left() - 22, y, 16, 10));
            painter.drawRect(QRectF(body.right() + 6, y, 16, 10));
        }
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, height() * 0.72, width(), height() * 0.14), Qt::AlignCenter, FModelName);
        painter.setPen(QColor(0x90, 0xC0, 0xE0));
        painter.drawText(QRectF(0, height() * 0.86, width(), height() * 0.14), Qt::AlignCenter, FLibraryPath);
    }

private:
    QString FModelName, FLibraryPath;
};

class TFootprintForm;
// Plain pointers to the forms now alive, holding no reference. The constructor adds and the
// destructor removes, so DrawModel can tell a form of this module from another object behind the
// same interface before it treats it as a TFootprintForm.
std::vector<TFootprintForm*> gFootprintForms;

// The footprint view the editor hands out: its widget goes where its holder is.
class TFootprintForm : public TInterfacedObject<IExternalFormImpl> {
public:
    // The view starts without a parent and hidden. It appears once SetParentWindow has placed it
    // and ParentWindowCreated or Show is called.
    TFootprintForm()
        : FView(new TFootprintView) {
        gFootprintForms.push_back(this);
    }
    ~TFootprintForm() override {
        // Leaves the list first, so that DrawModel cannot meet a form that is going away. The view
        // is deleted here unless Qt has already deleted it with its parent widget; the QPointer is
        // null then, and deleting null does nothing.
        std::erase(gFootprintForms, this);
        delete FView.data();
    }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AHolder) override {
        // No holder, a window of 0 or an id that belongs to no widget of this process all end in a
        // null parent, which takes the view out of its old place. Qt hides a widget when its
        // parent is set, so the view needs a show afterwards, even if it was visible before.
        const uint32_t window = AHolder ? AHolder->GetParentWindow() : 0;
        if (FView) FView->setParent(window ? QWidget::find(static_cast<WId>(window)) : nullptr);
    }
    void ParentWindowCreated() override {
        // Without a parent the view would open as a window of its own, so the notice is ignored
        // until SetParentWindow has found a widget. Show() makes no such check.
        if (FView && FView->parentWidget()) FView->show();
    }
    void ParentWindowDestroyed() override {
        if (!FView) return;
        // Taken out of the parent before that goes away, as Qt deletes child widgets together with
        // their parent. The form then keeps its view and can be placed in another holder.
        FView->hide();
        FView->setParent(nullptr);
    }
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override {
        // Once the view is gone the bounds are all 0, from a null rectangle.
        const QRect bounds = FView ? FView->geometry() : QRect();
        ALeft = bounds.left();
        ATop = bounds.top();
        AWidth = bounds.width();
        AHeight = bounds.height();
    }
    QString GetCaption() override { return QStringLiteral("Footprint"); }
    // internalWinId answers the id as it stands, 0 while no native window exists. winId would
    // create a native window just for being asked.
    HWND GetHandle() override { return FView ? static_cast<HWND>(FView->internalWinId()) : HWND(0); }
    void Hide() override {
        if (FView) FView->hide();
    }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
        if (FView) FView->setGeometry(ALeft, ATop, AWidth, AHeight);
    }
    void SetFocus() override {}
    void Show() override {
        if (FView) FView->show();
    }
    void FocusFirstTabStop() override {}
    void Draw(const QString& AModelName, const QString& ALibraryPath) {
        if (FView) FView->Draw(AModelName, ALibraryPath);
    }

private:
    // Becomes null when Qt deletes the view along with its parent widget, which can happen while
    // callers still hold the form. That is why the methods test it before each use.
    QPointer<TFootprintView> FView;
};

// What the editor does not answer fails as the generated defaults do.
class TModelEditor : public TInterfacedObject<IHighlightedModelEditorDefault> {
public:
    // Answers with the test's next edit: a name and a location, or a cancel.
    void EditModel(const InterfacePtr<ISch_Implementation>& AImplementation,
                   const InterfacePtr<ISch_Component>& AComponent, bool ANewModel, bool& AAccepted) override {
        // Set first so that each early return below reads as a cancel: a missing implementation,
        // no edit left, or "edit|cancel".
        AAccepted = false;
        if (!AImplementation) return;
        // Recorded before an answer is chosen, so cancelled edits show up too, with the name the
        // model had before the edit. A new model "SOIC8" without a component gives "EditModel
        // SOIC8 new without component".
        gData.FootprintCalls << QStringLiteral("EditModel %1%2%3")
                                    .arg(AImplementation->GetState_ModelName())
                                    .arg(ANewModel ? QStringLiteral(" new") : QString())
                                    .arg(AComponent ? QString() : QStringLiteral(" without component"));
        if (gData.Edits.empty()) return;
        const QStringList edit = gData.Edits.front();
        // The edit was copied above because erasing destroys the front record. A cancel uses up
        // its line like any other: with "edit|SOIC8|/libs/A.PcbLib" and "edit|cancel" the first
        // call accepts, the second cancels, and the third cancels because none is left.
        gData.Edits.erase(gData.Edits.begin());
        if (edit.value(1) == QStringLiteral("cancel")) return;
        AImplementation->SetState_ModelName(edit.value(1));
        // Cleared even when no new location follows, so links from before the edit do not stay
        // beside the new model name.
        AImplementation->ClearAllDatafileLinks();
        if (!edit.value(2).isEmpty())
            AImplementation->AddDataFileLink(edit.value(1), edit.value(2), QStringLiteral("PCBLIB"));
        AAccepted = true;
    }
    InterfacePtr<IExternalForm> GetExternalForm() override {
        // Every call makes an independent form with a view of its own; nothing here keeps the
        // form, so it lives as long as the caller's references.
        return InterfacePtr<IExternalForm>(new TFootprintForm);
    }
    void DrawModel(const InterfacePtr<IExternalForm>& AView, const QString& AModelName,
                   const QString& ALibraryPath) override {
        if (!AView) return;
        // The call is recorded for whichever view it names, also one from elsewhere that the loop
        // below then leaves undrawn. Only a null view goes unrecorded.
        gData.FootprintCalls << QStringLiteral("DrawModel %1 %2").arg(AModelName, ALibraryPath);
        // Only the forms this module handed out are drawn into.
        for (TFootprintForm* form : gFootprintForms)
            if (static_cast<IExternalForm*>(form) == AView.Get()) form->Draw(AModelName, ALibraryPath);
    }
    void HighlightComponentPins(const InterfacePtr<IExternalForm>& AView, const QString& APinList,
                                TColor AHighlightColor, TColor AOtherColor) override {
        // Just the text of the call is kept; the picture does not change. Highlighting and pin
        // selection are therefore checked through FakeShelvane_FootprintCalls, not through the
        // view's "drawn" property.
        if (AView)
            gData.FootprintCalls << QStringLiteral("HighlightComponentPins %1 %2 %3")
                                        .arg(APinList)
                                        .arg(AHighlightColor)
                                        .arg(AOtherColor);
    }
    void ShowSpecifiedPinsOnly(const InterfacePtr<IExternalForm>& AView, const QString& APinList) override {
        if (AView) gData.FootprintCalls << QStringLiteral("ShowSpecifiedPinsOnly ") + APinList;
    }
    void ShowPinsAsSelected(const InterfacePtr<IExternalForm>& AView, const QString& APinList) override {
        if (AView) gData.FootprintCalls << QStringLiteral("ShowPinsAsSelected ") + APinList;
    }
    void DrawModel_PinsSelected(const InterfacePtr<IExternalForm>& AView, const QString& AModelName,
                                const QString& ALibraryPath, const QString& APinList) override {
        // Built from the two other calls, so a single call leaves two lines in the record:
        // "DrawModel SOIC8 /libs/A.PcbLib", then "ShowPinsAsSelected 1,2" for the pin list "1,2".
        DrawModel(AView, AModelName, ALibraryPath);
        ShowPinsAsSelected(AView, APinList);
    }
    bool PrepareModel(const QString& AModelName, const QString&) override {
        // Looks for the footprint's name among the components of all libraries; the library passed
        // in is not considered, and nothing is recorded.
        for (const QStringList& c : gData.Components)
            if (Same(c.value(4), AModelName)) return true;
        return false;
    }
    void RegisterListener(const InterfacePtr<IExternalForm>& AView,
                          const InterfacePtr<IModelEditorSelectionListener>& AListener) override {
        // The view serves only as a check for null. The listener is not tied to it and hears of
        // the selections made through FakeShelvane_SelectFootprintPins whatever view is shown.
        if (AView) gData.FootprintListener = AListener;
    }
};

// Every lookup makes a new object of this type, so two answers for "PCBLIB" are different
// pointers: compare them by Name().
class TModelType : public TInterfacedObject<IModelTypeImpl> {
public:
    QString Name() override { return QStringLiteral("PCBLIB"); }
    QString ServerName() override { return QStringLiteral("PCB"); }
    QString PortDescriptor() override { return QStringLiteral("Pin"); }
    InterfacePtr<IModelEditor> Editor() override { return FEditor; }
    QString Description() override { return QStringLiteral("Footprint"); }
    // Read from the shared data on each call, so a type handed out earlier follows a later
    // "previewable|0".
    bool Previewable() override { return gData.Previewable; }
    bool Highlightable() override { return true; }
    QString ViewableDocKind() override { return QStringLiteral("PCBLIB"); }

private:
    // Made together with the type, so repeated Editor() calls on one type answer the same editor.
    // Editors of different type objects are distinct but share the edits, the listener and the
    // call record in gData.
    InterfacePtr<IModelEditor> FEditor{new TModelEditor};
};

// The footprint's data file: a "PCBLIB" library of footprints.
class TModelDatafileType : public TInterfacedObject<IModelDatafileTypeImpl> {
public:
    QString FileKind() override { return QStringLiteral("PCBLIB"); }
    QString ExtensionFilter() override { return QStringLiteral("*.PcbLib"); }
    QString Description() override { return QStringLiteral("PCB Library"); }
    QString EntityType() override { return QStringLiteral("Footprint"); }
    InterfacePtr<IModelType> ModelType() override { return InterfacePtr<IModelType>(new TModelType); }
    bool SupportsParameters() override { return false; }
};

// Lookups by name or kind answer null for what they do not know, while lookups by index throw
// EListError. With a count of 1, index 0 is the single valid one for both lists.
class TModelTypeManager : public TInterfacedObject<IModelTypeManagerImpl> {
public:
    InterfacePtr<IModelType> ModelTypeFromName(const QString& AName) override {
        return Same(AName, QStringLiteral("PCBLIB")) ? InterfacePtr<IModelType>(new TModelType) : nullptr;
    }
    InterfacePtr<IModelType> ModelTypeFromServerName(const QString& AServerName) override {
        return Same(AServerName, QStringLiteral("PCB")) ? InterfacePtr<IModelType>(new TModelType) : nullptr;
    }
    int32_t ModelTypeCount() override { return 1; }
    InterfacePtr<IModelType> ModelTypeAt(int32_t AIndex) override {
        if (AIndex != 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return InterfacePtr<IModelType>(new TModelType);
    }
    int32_t ModelDatafileTypeCount() override { return 1; }
    InterfacePtr<IModelDatafileType> ModelDatafileTypeAt(int32_t AIndex) override {
        if (AIndex != 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return InterfacePtr<IModelDatafileType>(new TModelDatafileType);
    }
    InterfacePtr<IModelDatafileType> ModelDatafileTypeFromKind(const QString& AKind) override {
        return Same(AKind, QStringLiteral("PCBLIB")) ? ModelDatafileTypeAt(0) : nullptr;
    }
};

// A component's model as GetModel hands it out: a copy of its records, changed only here.
class TLibraryComponent : public TInterfacedObject<ILibraryComponentImpl> {
public:
    TLibraryComponent(const QString& ALibrary, const QString& AReference)
        : FLibrary(ALibrary)
        , FReference(AReference) {}
    QString Get_LibReference() override { return FReference; }
    // The file name alone, while the identifier is the full path, which matches the kind answered
    // below: "/libs/Amps.IntLib" gives the name "Amps.IntLib".
    QString Get_LibraryName() override { return QFileInfo(FLibrary).fileName(); }
    QString Get_LibraryIdentifier() override { return FLibrary; }
    TLibIdentifierKind Get_LibIdentifierKind() override { return eLibIdentifierKind_FullPath; }

private:
    QString FLibrary, FReference;
};

// Holds copies of what the records said. Setters change this object alone: the next GetModel for
// the same index starts from the record again.
class TModel : public TInterfacedObject<IModelDefault> {
public:
    TModel(InterfacePtr<ILibraryComponent> AOwner, const QString& AName, const QString& ALocation)
        : FOwner(std::move(AOwner))
        , FName(AName)
        , FLocation(ALocation) {}
    InterfacePtr<ILibraryComponent> Get_Owner() override { return FOwner; }
    QString Get_ModelName() override { return FName; }
    void Set_ModelName(const QString& AValue) override { FName = AValue; }
    QString Get_ModelDescription() override { return FDescription; }
    void Set_ModelDescription(const QString& AValue) override { FDescription = AValue; }
    // The opposite of having a datafile link: an empty location means no link of its own, and then
    // the entity count is 0 as well.
    bool Get_UseComponentLibrary() override { return FLocation.isEmpty(); }
    int32_t Get_DataFileEntityCount() override { return FLocation.isEmpty() ? 0 : 1; }
    // The one datafile link is the footprint's own.
    QString Get_DataFileEntityName(int32_t AIndex) override {
        CheckEntity(AIndex);
        // Follows Set_ModelName, so renaming the model renames its one entity too.
        return FName;
    }
    QString Get_DataFileEntityLocation(int32_t AIndex) override {
        CheckEntity(AIndex);
        return FLocation;
    }
    int32_t Get_ModelParameterCount() override { return 0; }

private:
    void CheckEntity(int32_t AIndex) {
        // Bounded by the count rather than by a fixed 1, so a model without a location throws for
        // index 0 as well.
        if (AIndex < 0 || AIndex >= Get_DataFileEntityCount())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    }
    InterfacePtr<ILibraryComponent> FOwner;
    QString FName, FDescription, FLocation;
};

// The sources of an integrated library the package compile wrote (a zip archive) into the
// folder; none when the library is no archive, false when an entry cannot be written.
std::optional<bool> ExtractArchive(const QString& ALibraryPath, const QString& AFolder) {
    // The result has three values, and callers depend on the difference. No value means the file
    // cannot be opened as a zip archive, also when it does not exist, and they go on to write
    // made-up sources; true or false means it was an archive, and that outcome is final.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(ALibraryPath).constData(), ZIP_RDONLY, &code);
    if (!archive) return std::nullopt;
    bool written = true;
    // The condition on "written" stops at the first entry that fails. Files written before it stay
    // in the folder. An archive without entries counts as written and leaves no files.
    for (zip_int64_t i = 0, n = zip_get_num_entries(archive, 0); written && i < n; ++i) {
        zip_stat_t stat;
        zip_file_t* entry = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 ? zip_fopen_index(archive, zip_uint64_t(i), 0) : nullptr;
        QByteArray bytes(qsizetype(entry ? stat.size : 0), '\0');
        // The whole entry has to arrive in one read; fewer bytes than its recorded size make the
        // extraction fail instead of leaving a shortened file as a success.
        written = entry && zip_fread(entry, bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (entry) zip_fclose(entry);
        // Only the last part of the entry's name is used, so the files land flat in the folder,
        // which has to exist: "sheets/Amp.SchDoc" becomes "Amp.SchDoc". Of two entries with the
        // same file name the later one overwrites the earlier.
        QFile file(AFolder + u'/' + QFileInfo(QString::fromUtf8(stat.name)).fileName());
        written = written && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The archive was opened for reading only, so there is nothing to save, and zip_discard frees
    // it without writing.
    zip_discard(archive);
    if (written) gData.Extracted << ALibraryPath + QStringLiteral(" -> ") + AFolder;
    return written;
}

// The calls of the library manager the stand-in does not answer fail as the generated
// defaults do.
class TLibraryManager : public TInterfacedObject<IShelvaneManagerDefault> {
public:
    // Beside the library, in a folder named after it.
    bool ExtractSources(const QString& ALibraryPath) override {
        // completeBaseName drops just the last suffix: "/libs/Amps.v2.IntLib" is extracted into
        // "/libs/Amps.v2". mkpath also succeeds when the folder is already there. The failure
        // switch is checked in ExtractSourcesToPath, after this, so the folder is made even with
        // "fail|1".
        const QFileInfo library(ALibraryPath);
        const QString folder = library.absolutePath() + u'/' + library.completeBaseName();
        return QDir().mkpath(folder) && ExtractSourcesToPath(ALibraryPath, folder);
    }
    QString GetAllParametersFromSourceLib(const QString& ALibraryPath, const QString& ALibReference) override {
        // One "Name=Value" line per record, in the order given. A name that occurs twice stays
        // twice, and a component without parameters gives an empty string.
        QStringList lines;
        for (const QStringList& p : gData.Parameters)
            if (Same(p.value(1), ALibraryPath) && Same(p.value(2), ALibReference))
                lines << p.value(3) + u'=' + p.value(4);
        return lines.join(u'\n');
    }
    QString GetComponentPlacementParameters(const QString& ALibraryPath, const QString& ALibReference) override {
        return GetAllParametersFromSourceLib(ALibraryPath, ALibReference);
    }
    int32_t ModelCount(const QString& ALibReference, const QString& AComponentLocation,
                       const QString& AModelType) override {
        // Goes by the reference, not by an index, so each component record with that name adds its
        // models. A component with a footprint and one more "PCBLIB" model counts 2; if its
        // component line stands twice in the data the count is 4, as both records find the same
        // model line.
        int32_t count = 0;
        for (qsizetype i = 0, n = GetComponentCount(AComponentLocation); i < n; ++i)
            if (Same(GetComponentName(AComponentLocation, int32_t(i)), ALibReference))
                for (const auto& model : Models(AComponentLocation, int32_t(i)))
                    count += Same(model.first, AModelType) ? 1 : 0;
        return count;
    }
    bool ComponentHasModelOfType(const QString& ALibraryPath, int32_t AComponentIndex,
                                 const QString& AModelType) override {
        for (const auto& model : Models(ALibraryPath, AComponentIndex))
            if (Same(model.first, AModelType)) return true;
        return false;
    }
    // The footprint's own data file is its record's; other models have none.
    int32_t GetDatafileEntityCount(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex) override {
        // An index outside the library's components gives a null component and so a count of 0; it
        // does not throw.
        const QStringList* component = ComponentAt(ALibraryPath, AComponentIndex);
        return component && AModelIndex == 0 && !component->value(5).isEmpty() ? 1 : 0;
    }
    QString GetDatafilePath(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex,
                            int32_t AEntityIndex) override {
        // A count above 0 proves that the component exists, so this check also guards the
        // dereference below. Entity 0 is the one valid index, for there is at most one data file.
        if (AEntityIndex != 0 || GetDatafileEntityCount(ALibraryPath, AComponentIndex, AModelIndex) == 0)
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AEntityIndex));
        return ComponentAt(ALibraryPath, AComponentIndex)->value(5);
    }
    InterfacePtr<IModel> GetModel(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex) override {
        const QList<std::pair<QString, QString>> models = Models(ALibraryPath, AComponentIndex);
        // Also covers an unknown component: Models is empty for it, so any model index is refused
        // here and the pointer fetched below is not null.
        if (AModelIndex < 0 || AModelIndex >= models.size()) return nullptr;
        const QStringList* component = ComponentAt(ALibraryPath, AComponentIndex);
        const InterfacePtr<ILibraryComponent> owner(new TLibraryComponent(ALibraryPath, component->value(2)));
        return InterfacePtr<IModel>(new TModel(owner, models[AModelIndex].second,
                                               AModelIndex == 0 ? component->value(5) : QString()));
    }
    // Integrated libraries by their extension, database libraries by theirs.
    TLibraryType AvailableLibraryType(int32_t AIndex) override {
        // Lower-cased first, so "Amps.IntLib" and "AMPS.INTLIB" are both integrated. Any other
        // extension, or none, counts as a source library.
        const QString suffix = QFileInfo(AvailableLibraryPath(AIndex)).suffix().toLower();
        if (suffix == QStringLiteral("intlib")) return eLibIntegrated;
        if (suffix == QStringLiteral("dblib")) return eLibDatabase;
        return eLibSource;
    }
    QString FindComponentDisplayPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                     const QString& ALibReference) override {
        // For "LM358" found in "/libs/Amps.SchLib" this gives "Amps.SchLib/LM358". The result is
        // empty when the component is unknown and also when its record leaves "FoundIn" empty.
        const QString path = FindComponentLibraryPath(AKind, ALibraryIdentifier, ALibReference);
        return path.isEmpty() ? QString() : QFileInfo(path).fileName() + u'/' + ALibReference;
    }
    bool BrowseForComponent(QString& ALibraryPath, QString& ALibReference) override {
        // BrowseSymbol here ignores its first argument, so the 3 has no influence on the answer.
        return BrowseSymbol(3, ALibraryPath, ALibReference);
    }
    QString FindComponentDesignItemDeviceSheet(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                               const QString& ADesignItemID) override {
        // The record holds the identifier kind as the enum's number, and toInt turns text that is
        // no number into 0. An empty answer stands both for an unknown item and for an item
        // without a device sheet.
        for (const QStringList& item : gData.Items)
            if (item.value(1).toInt() == int(AKind) && Same(item.value(2), ALibraryIdentifier) &&
                Same(item.value(3), ADesignItemID))
                return item.value(4);
        return QString();
    }
    // "Name=Value" pairs separated by ";" or lines; a pair without "=" makes it false.
    bool ParseDatabaseKeys(const QString& AKeys, QString& ANames, QString& AValues) override {
        QStringList names, values;
        // Lines become ";" first, so both separators can be mixed. "Part=1;Value = 10k=x" gives
        // the names "Part" and "Value" and the values "1" and "10k=x": the first "=" splits, later
        // ones belong to the value, and blanks around either side go. Empty pieces are skipped,
        // and empty keys give true with empty lists.
        for (const QString& pair : QString(AKeys).replace(u'\n', u';').split(u';', Qt::SkipEmptyParts)) {
            // Both outputs are cleared so that no partial result is left behind. A piece of blanks
            // counts as a pair without "=", so "A=1; " is refused although "A=1;" is accepted.
            if (!pair.contains(u'=')) {
                ANames.clear();
                AValues.clear();
                return false;
            }
            names << pair.section(u'=', 0, 0).trimmed();
            values << pair.section(u'=', 1).trimmed();
        }
        // The two results match up line by line. Line breaks in the input were separators, so no
        // name or value can contain one and shift the pairing.
        ANames = names.join(u'\n');
        AValues = values.join(u'\n');
        return true;
    }
    // An integrated library here is a text file, one component a line as a parameter
    // string; a line "fail" makes the extraction fail there. Its table is named after the
    // file and gets every component; the extracted "<name>.SchLib" is a line of text.
    QString ExtractSourcesToDatabaseLib(const QString& ALibraryPath,
                                        const InterfacePtr<IDatabaseLibDocument>& ADocument,
                                        const QString& ATargetFolder, const QString& ARelativeFolder,
                                        QString& AOutput) override {
        // The returned string is the error, and empty means success. AOutput is set only on
        // success, so a caller has to look at the returned string first.
        QFile file(ALibraryPath);
        if (!ADocument || !file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + ALibraryPath;
        const QString table = QFileInfo(ALibraryPath).completeBaseName();
        ADocument->InitialiseExportFromIntLib(table);
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            // Records exported before this line stay in the document, but the ".SchLib" file is
            // not written and nothing is recorded as extracted.
            if (line.trimmed() == QStringLiteral("fail")) return QStringLiteral("the library is damaged");
            // For "/libs/Amps.IntLib" and the relative folder "Sources/" each line gets "|Library
            // Path=Sources/Amps.SchLib" added. The folder is joined without a separator, so it has
            // to bring its own trailing slash.
            const QString error = ADocument->ExportNewRecordFromIntLib(
                table, line.trimmed() + QStringLiteral("|Library Path=") + ARelativeFolder + table +
                           QStringLiteral(".SchLib"));
            if (!error.isEmpty()) return error;
        }
        // The target folder is joined as it is, too, and has to end with a slash for the file to
        // land inside it.
        QFile extracted(ATargetFolder + table + QStringLiteral(".SchLib"));
        if (!extracted.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + extracted.fileName();
        extracted.write("extracted\n");
        gData.Extracted << ALibraryPath + QStringLiteral(" -> ") + ATargetFolder;
        AOutput = QStringLiteral("Extracted ") + table;
        return QString();
    }
    QString GetComponentLocation(const QString& ALibraryName, const QString& ALibReference,
                                 QString& AFoundIn) override {
        // Cleared first, so a component that is not found leaves no old path in the output. When
        // it is found, the library is returned in the record's spelling, not in the caller's.
        AFoundIn.clear();
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryName) && Same(c.value(2), ALibReference)) {
                AFoundIn = c.value(3);
                return c.value(1);
            }
        return QString();
    }
    QString ModelName(const QString& ALibReference, const QString&, const QString& AModelType,
                      int32_t) override {
        // Knows footprints only; "model" records are not consulted. The library argument is
        // ignored, so a reference that exists in several libraries gives the footprint of the
        // first record.
        if (!Same(AModelType, QStringLiteral("PCBLIB"))) return QString();
        for (const QStringList& c : gData.Components)
            if (Same(c.value(2), ALibReference)) return c.value(4);
        return QString();
    }
    QString GetComponentDatafileLocation(int32_t, const QString& AModelName, const QString&, const QString&,
                                         const QString&) override {
        // Searched by the footprint's name alone, across all libraries. When two components share
        // a footprint name but differ in data file, the first record decides.
        for (const QStringList& c : gData.Components)
            if (Same(c.value(4), AModelName)) return c.value(5);
        return QString();
    }
    void InstallLibrary(const QString& APath) override {
        // Each request is recorded, also for a library already installed, while the list keeps a
        // path once, letter case aside.
        gData.InstallCalls << QStringLiteral("Install ") + APath;
        if (!gData.Installed.contains(APath, Qt::CaseInsensitive)) gData.Installed << APath;
    }
    void UninstallLibrary(const QString& APath) override {
        gData.InstallCalls << QStringLiteral("Uninstall ") + APath;
        gData.Installed.removeAll(APath);
    }
    void UpdateCachedFileIfNecessary(const QString& APath) override {
        gData.InstallCalls << QStringLiteral("UpdateCachedFileIfNecessary ") + APath;
    }
    int32_t GetComponentCount(const QString& ALibraryPath) override {
        // A component's index is its place among the records of its own library. GetComponentName
        // and ComponentAt count with the same comparison, so every index below this count is valid
        // for them.
        return int32_t(std::count_if(gData.Components.begin(), gData.Components.end(),
                                     [&](const QStringList& c) { return Same(c.value(1), ALibraryPath); }));
    }
    QString GetComponentName(const QString& ALibraryPath, int32_t AIndex) override {
        // The && moves the index on for records of this library only. With the records A/x, B/y,
        // A/z, index 1 in A is "z". A negative index or one past the end matches nothing and
        // throws.
        int32_t index = 0;
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryPath) && index++ == AIndex) return c.value(2);
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    }
    bool FindComponentSymbol(TLibIdentifierKind, const QString& ALibraryIdentifier,
                             const QString& AComponentName, QString& ASymbolLibraryPath,
                             QString& ASymbolName) override {
        ASymbolLibraryPath.clear();
        ASymbolName.clear();
        // Checked before the records, so a component of a library that is not installed is not
        // found even though its record exists.
        if (!gData.Installed.contains(ALibraryIdentifier, Qt::CaseInsensitive)) return false;
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryIdentifier) && Same(c.value(2), AComponentName)) {
                // Without a "FoundIn" file the symbol is taken to be in the library itself, so the
                // path is not left empty.
                ASymbolLibraryPath = c.value(3).isEmpty() ? c.value(1) : c.value(3);
                ASymbolName = c.value(2);
                return true;
            }
        return false;
    }
    bool BrowseSymbol(int32_t, QString& ALibraryPath, QString& AComponentName) override {
        // On a cancel the caller's two strings stay untouched; they change only when a choice is
        // answered.
        if (gData.Browsed.isEmpty()) return false;
        ALibraryPath = gData.Browsed.value(1);
        AComponentName = gData.Browsed.value(2);
        return true;
    }
    // The component record's "FoundIn" file of the library whose name (or file's name
    // without its folder) is the identifier.
    QString FindComponentLibraryPath(TLibIdentifierKind, const QString& ALibraryIdentifier,
                                     const QString& ALibReference) override {
        // The identifier may be the library's full text or just its file name, so "Amps.IntLib"
        // finds "/libs/Amps.IntLib". If two folders hold a library of that name, the first record
        // with the reference wins.
        for (const QStringList& c : gData.Components)
            if ((Same(c.value(1), ALibraryIdentifier) ||
                 Same(QFileInfo(c.value(1)).fileName(), ALibraryIdentifier)) &&
                Same(c.value(2), ALibReference))
                return c.value(3);
        return QString();
    }
    // A component record of the library by name; the library's file is where it is found.
    bool FindLibraryInformation(TLibIdentifierKind, const QString& ALibraryIdentifier,
                                const QString& AItemName, QString& ALibraryPath,
                                QString& ATableName) override {
        // An empty item name accepts the library's first component, which is how the table of a
        // whole library can be asked for. When nothing matches, the path and the table are both
        // left empty.
        ATableName.clear();
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryIdentifier) &&
                (AItemName.isEmpty() || Same(c.value(2), AItemName))) {
                ALibraryPath = c.value(3);
                ATableName = c.value(6);
                return true;
            }
        ALibraryPath.clear();
        return false;
    }
    // The integrated library is a zip archive of the package's source documents, each
    // under its file name.
    void CreateShelvane(const InterfacePtr<IProject>& AProject, const QString& AOutputPath,
                        bool AOpenOutputs) override {
        // A missing project is recorded with a count of -1, as in "/out/A.IntLib|0|-1". The loop
        // below then does not run, and an empty library is written.
        const int32_t documents = AProject ? AProject->DM_LogicalDocumentCount() : -1;
        // Recorded before any file is touched, so a build that then throws can still be seen in
        // the list.
        gData.Created << QStringLiteral("%1|%2|%3").arg(AOutputPath).arg(AOpenOutputs ? 1 : 0).arg(documents);
        // All contents are read before the archive is opened. zip_source_buffer gets 0 as its last
        // argument and so neither copies nor frees the bytes; libzip reads them in zip_close. The
        // vector must stay alive and unchanged until then.
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        for (int32_t i = 0; i < documents; ++i) {
            const InterfacePtr<IDocument> document = AProject->DM_LogicalDocuments(i);
            QFile source(document ? document->DM_FullPath() : QString());
            // A document that is missing or cannot be read is left out without an error, but it
            // stays in the recorded count: three documents with one unreadable give "|3" and two
            // entries.
            if (source.open(QIODevice::ReadOnly))
                entries.emplace_back(QFileInfo(source.fileName()).fileName().toUtf8(), source.readAll());
        }
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(AOutputPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) throw EFileError(QStringLiteral("Cannot create ") + AOutputPath);
        for (const auto& [name, bytes] : entries) {
            zip_source_t* data = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            // The overwrite flag lets two documents with the same file name from different folders
            // pass, the later replacing the earlier; without it the second would be refused. After
            // success the archive owns the source, so it must be freed by hand only on failure.
            if (!data || zip_file_add(archive, name.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
                if (data) zip_source_free(data);
                zip_discard(archive);
                throw EFileError(QStringLiteral("Cannot write ") + AOutputPath);
            }
        }
        // An archive without entries is no file to libzip: the library is made empty.
        if (entries.empty()) {
            zip_discard(archive);
            // Written in place of the archive, which is discarded first. The four bytes and 18
            // zeros make 22, the length of the ZIP end record that stands alone in an archive
            // without entries.
            QFile empty(AOutputPath);
            if (!empty.open(QIODevice::WriteOnly)) throw EFileError(QStringLiteral("Cannot create ") + AOutputPath);
            empty.write(QByteArray::fromHex("504b0506") + QByteArray(18, '\0'));
            return;
        }
        // A failed zip_close leaves the archive open and still owned by this code, so it has to be
        // discarded before the exception leaves.
        if (zip_close(archive) < 0) {
            zip_discard(archive);
            throw EFileError(QStringLiteral("Cannot write ") + AOutputPath);
        }
    }
    int32_t InstalledLibraryCount() override { return int32_t(gData.Installed.size()); }
    int32_t AvailableLibraryCount() override { return int32_t(gData.Available.size()); }
    QString AvailableLibraryPath(int32_t AIndex) override { return gData.Available.at(AIndex); }
    QString InstalledLibraryPath(int32_t AIndex) override { return gData.Installed.at(AIndex); }
    QString FindDatafileEntitySourceLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                                const QString& AEntityName,
                                                const QString& AFileKind) override {
        // An unknown entity gives an empty record, and value() on it answers an empty string;
        // nothing throws.
        return Datafile(AKind, ALibraryIdentifier, AEntityName, AFileKind).value(5);
    }
    QString FindDatafileEntityLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                          const QString& AEntityName, const QString& AFileKind) override {
        return Datafile(AKind, ALibraryIdentifier, AEntityName, AFileKind).value(6);
    }

    QString GetDatabaseModelFullLibPath(const QString& ADatabaseLibraryPath, const QString& ALibraryPath,
                                        const QString& AReference, const QString& AKind) override {
        return Answer({"GetDatabaseModelFullLibPath", ADatabaseLibraryPath, ALibraryPath, AReference, AKind});
    }
    QString GetCachedFullFilePathFromExplicitFileName(const QString& ARepositoryURL,
                                                      const QString& AFileName) override {
        return Answer({"GetCachedFullFilePathFromExplicitFileName", ARepositoryURL, AFileName});
    }
    QString GetWorkingFileNameFromCacheFileName(const QString& ACacheFileName) override {
        return Answer({"GetWorkingFileNameFromCacheFileName", ACacheFileName});
    }
    QString GetFirstLibraryFullPathForLibRef(const QString& AFolder, const QString& ALibReference,
                                             const QString& AExtension) override {
        return Answer({"GetFirstLibraryFullPathForLibRef", AFolder, ALibReference, AExtension});
    }

    // An integrated library's component by index: its footprint record first, then its
    // "model" records; its parameters are its "parameter" records.
    int32_t GetModelCount(const QString& ALibraryPath, int32_t AComponentIndex) override {
        return int32_t(Models(ALibraryPath, AComponentIndex).size());
    }
    InterfacePtr<IModelType> GetModelType(const QString& ALibraryPath, int32_t AComponentIndex,
                                          int32_t AModelIndex) override {
        // Null both for an index out of range and for a model whose type is not "PCBLIB". Such a
        // model is still counted by GetModelCount and named by GetModelName, so a caller can meet
        // a name without a type.
        const QString type = Models(ALibraryPath, AComponentIndex).value(AModelIndex).first;
        return Same(type, QStringLiteral("PCBLIB")) ? InterfacePtr<IModelType>(new TModelType) : nullptr;
    }
    QString GetModelName(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex) override {
        return Models(ALibraryPath, AComponentIndex).value(AModelIndex).second;
    }
    int32_t GetParameterCount(const QString& ALibraryPath, int32_t AComponentIndex) override {
        return int32_t(Parameters(ALibraryPath, AComponentIndex).size());
    }
    QString GetParameterName(const QString& ALibraryPath, int32_t AComponentIndex,
                             int32_t AParameterIndex) override {
        // An index out of range gives an empty name, as value() answers an empty pair there; it
        // does not throw as GetComponentName does.
        return Parameters(ALibraryPath, AComponentIndex).value(AParameterIndex).first;
    }
    QString GetParameterValue(const QString& ALibraryPath, int32_t AComponentIndex,
                              int32_t AParameterIndex) override {
        return Parameters(ALibraryPath, AComponentIndex).value(AParameterIndex).second;
    }
    // The library's sources in the folder: "<library>.SchLib" with a line "Name=<reference>"
    // per component and "<library>.PcbLib" with one per footprint, as the test library
    // editors read them (testing/fakes/editors/FakeLibraryEditors.h).
    bool ExtractSourcesToPath(const QString& ALibraryPath, const QString& AFolder) override {
        if (gData.Failing) return false;
        // For a real archive the work ends here, whether it succeeded or not. ExtractArchive has
        // already recorded a success, so the line further down would list it a second time.
        if (const std::optional<bool> unpacked = ExtractArchive(ALibraryPath, AFolder)) return *unpacked;
        QString symbols, footprints;
        // Taken from the component records, not from the library file, which therefore need not
        // exist. A component without a footprint adds a line to the symbols only. Both files are
        // written even when one has no lines.
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryPath)) {
                symbols += QStringLiteral("Name=") + c.value(2) + u'\n';
                if (!c.value(4).isEmpty()) footprints += QStringLiteral("Name=") + c.value(4) + u'\n';
            }
        // Accepts the folder with or without its trailing slash: "/out" and "/out/" both give
        // "/out/Amps" for "Amps.IntLib".
        const QString base = AFolder + (AFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                             QFileInfo(ALibraryPath).completeBaseName();
        for (const auto& [suffix, text] : {std::pair{".SchLib", symbols}, std::pair{".PcbLib", footprints}}) {
            QFile file(base + QLatin1String(suffix));
            if (!file.open(QIODevice::WriteOnly)) return false;
            file.write(text.toUtf8());
        }
        gData.Extracted << ALibraryPath + QStringLiteral(" -> ") + AFolder;
        return true;
    }

private:
    static const QStringList* ComponentAt(const QString& ALibraryPath, int32_t AIndex) {
        // Walks like GetComponentName but answers null instead of throwing. The pointer leads into
        // gData and is good until the data is set again, so callers use it at once and do not keep
        // it.
        int32_t index = 0;
        for (const QStringList& c : gData.Components)
            if (Same(c.value(1), ALibraryPath) && index++ == AIndex) return &c;
        return nullptr;
    }
    // Records "<kind>|Library|LibReference|first|second" of the component, in order.
    static QList<std::pair<QString, QString>> Records(const std::vector<QStringList>& From,
                                                      const QString& ALibraryPath, int32_t AIndex) {
        QList<std::pair<QString, QString>> found;
        // The index is turned into the component's reference, and the records are then matched by
        // library and reference. Components of one library that share a reference therefore share
        // these records too.
        const QStringList* component = ComponentAt(ALibraryPath, AIndex);
        if (!component) return found;
        for (const QStringList& r : From)
            if (Same(r.value(1), ALibraryPath) && Same(r.value(2), component->value(2)))
                found.append({r.value(3), r.value(4)});
        return found;
    }
    static QList<std::pair<QString, QString>> Models(const QString& ALibraryPath, int32_t AIndex) {
        QList<std::pair<QString, QString>> models;
        // The footprint has to come first, since the data file lookups take model 0 for it. A
        // component with footprint "SOIC8" and a record "model|Lib|Ref|SIM|LM358" gives ("PCBLIB",
        // "SOIC8") and then ("SIM", "LM358").
        if (const QStringList* component = ComponentAt(ALibraryPath, AIndex); component && !component->value(4).isEmpty())
            models.append({QStringLiteral("PCBLIB"), component->value(4)});
        return models + Records(gData.Models, ALibraryPath, AIndex);
    }
    static QList<std::pair<QString, QString>> Parameters(const QString& ALibraryPath, int32_t AIndex) {
        return Records(gData.Parameters, ALibraryPath, AIndex);
    }
    static QString Answer(const QStringList& Call) {
        for (const QStringList& a : gData.Answers) {
            // A record has two fields more than the call: the kind word in front and the result at
            // the end. "answer|GetWorkingFileNameFromCacheFileName|/cache/a|/work/a" has 4 fields
            // for a call of 2 and answers "/work/a". Field i + 1 is compared with part i, and a
            // record with another number of arguments never matches.
            bool same = a.size() == Call.size() + 2;
            for (qsizetype i = 0; same && i < Call.size(); ++i)
                same = Same(a[i + 1], Call[i]);
            if (same) return a.last();
        }
        return QString();
    }
    static QStringList Datafile(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                const QString& AEntityName, const QString& AFileKind) {
        // Kind, library, entity and file kind must all match. The record is returned whole, so the
        // two callers can pick the source path (field 5) or the library path (field 6).
        for (const QStringList& d : gData.Datafiles)
            if (d.value(1).toInt() == int(AKind) && Same(d.value(2), ALibraryIdentifier) &&
                Same(d.value(3), AEntityName) && Same(d.value(4), AFileKind))
                return d;
        return {};
    }
};

// The folder list lives until the library data is set again; the dialogs are not answered.
class TDeviceSheetManager : public TInterfacedObject<IDeviceSheetManagerDefault> {
public:
    QString FindDeviceSheetPath(const QString& ASheetFileName) override {
        // Only the "sheet" records are searched; the folders added to this manager have no
        // influence on the answer.
        for (const QStringList& sheet : gData.Sheets)
            if (Same(sheet.value(1), ASheetFileName)) return sheet.value(2);
        return QString();
    }
    int32_t GetFoldersCount() override { return int32_t(Folders().size()); }
    QString GetFolders_FolderPath(int32_t AIndex) override { return Folder(AIndex).first; }
    bool GetFolders_SearchSubFolders(int32_t AIndex) override { return Folder(AIndex).second; }
    bool WillSearchDeviceFolder(const QString& AFolder) override {
        // The added slash keeps the match to real subfolders: "/dev" with its subfolders covers
        // "/dev/amps" but not "/devices". Without subfolders only the folder itself counts.
        for (const auto& [path, subFolders] : Folders())
            if (Same(path, AFolder) || (subFolders && AFolder.startsWith(path + u'/', Qt::CaseInsensitive)))
                return true;
        return false;
    }
    void AddDeviceFolder(const QString& AFolder, bool ASearchSubFolders) override {
        // Refused because an empty path that includes its subfolders would cover every path
        // starting with "/". A folder that is already listed is added again as a further entry.
        if (AFolder.isEmpty()) throw Exception(QStringLiteral("A device folder needs a path"));
        Folders().append({AFolder, ASearchSubFolders});
    }
    QString ConvertDeviceSheetPathToName(const QString& ASheetPath) override {
        return QFileInfo(ASheetPath).completeBaseName();
    }

private:
    // The list is in the shared data, not in the manager, so folders added through one manager are
    // seen by the next one handed out.
    static QList<std::pair<QString, bool>>& Folders() { return gData.DeviceFolders; }
    static const std::pair<QString, bool>& Folder(int32_t AIndex) {
        if (AIndex < 0 || AIndex >= Folders().size())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return Folders()[AIndex];
    }
};

class TDeviceSheet : public TInterfacedObject<IDeviceSheetImpl> {
public:
    explicit TDeviceSheet(const QString& APath)
        : FPath(APath) {}
    QString Get_FilePath() override { return FPath; }

private:
    QString FPath;
};

// A copy of one name and value. A later SetParameterValueByName on the revision does not reach
// parameters already handed out.
class TItemParameter : public TInterfacedObject<IItemParameterImpl> {
public:
    TItemParameter(const QString& AName, const QString& AValue)
        : FName(AName)
        , FValue(AValue) {}
    QString GetState_Name() override { return FName; }
    QString GetState_Value() override { return FValue; }
    QString GetState_Unit() override { return QString(); }

private:
    QString FName, FValue;
};

// An "item" record: item|kind|library|design item|sheet|comment|name=value;name=value.
class TRevision : public TInterfacedObject<IDItemRevisionImpl> {
public:
    explicit TRevision(const QStringList& AItem)
        : FItem(AItem) {
        // "Value=10k;Tol=5%" gives two parameters. A pair without "=" becomes a name with an empty
        // value, and blanks are kept, unlike in ParseDatabaseKeys, so "; Tol=5%" gives the name "
        // Tol". A record that ends before this field has no parameters.
        for (const QString& pair : AItem.value(6).split(u';', Qt::SkipEmptyParts))
            FParameters.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
    }
    QString GetState_Name() override { return FItem.value(3); }
    QString GetState_Comment() override { return FItem.value(5); }
    QString GetState_Description() override { return QString(); }
    QString GetState_Category() override { return QString(); }
    QString GetState_SymbolName() override { return QString(); }
    QString GetState_SymbolLibraryFullPath() override { return QString(); }
    int32_t GetState_SourceRelationshipCount() override { return 0; }
    InterfacePtr<ISourceRelationship> GetState_SourceRelationshipAt(int32_t) override { return nullptr; }
    InterfacePtr<IDeviceSheet> GetState_DeviceSheet() override {
        const QString sheet = FItem.value(4);
        return sheet.isEmpty() ? nullptr : InterfacePtr<IDeviceSheet>(new TDeviceSheet(sheet));
    }
    int32_t GetState_ParametersCount() override { return int32_t(FParameters.size()); }
    InterfacePtr<IItemParameter> GetState_ParameterAt(int32_t Index) override {
        // Answers null for an index out of range, where the lists of the other managers throw.
        if (Index < 0 || Index >= FParameters.size()) return nullptr;
        return InterfacePtr<IItemParameter>(
            new TItemParameter(FParameters[Index].first, FParameters[Index].second));
    }
    QString GetState_LibraryIdentifier() override { return FItem.value(2); }
    TLibIdentifierKind GetState_LibIdentifierKind() override {
        return static_cast<TLibIdentifierKind>(FItem.value(1).toInt());
    }
    InterfacePtr<IItemParameter> GetParameterByName(const QString& AName) override {
        for (int32_t i = 0; i < FParameters.size(); ++i)
            if (Same(FParameters[i].first, AName)) return GetState_ParameterAt(i);
        return nullptr;
    }
    QString GetParameterValueByName(const QString& AName) override {
        // A missing parameter and one with an empty value read the same here; GetParameterByName
        // tells them apart, as it answers null for the missing one.
        const InterfacePtr<IItemParameter> p = GetParameterByName(AName);
        return p ? p->GetState_Value() : QString();
    }
    void SetParameterValueByName(const QString& AName, const QString& AValue) override {
        // The first parameter of that name is changed in place and keeps its spelling. A new one
        // goes to the end, so the indexes of the others stay as they were.
        for (auto& p : FParameters)
            if (Same(p.first, AName)) {
                p.second = AValue;
                return;
            }
        FParameters.append({AName, AValue});
    }
    void DeleteParameter(int32_t Index) override {
        // Later parameters move down by one, so deleting several by index has to go from the last
        // to the first. An index out of range is ignored.
        if (Index >= 0 && Index < FParameters.size()) FParameters.removeAt(Index);
    }
    void Load() override {}

private:
    QStringList FItem;
    // Changes stay in this one object: asking the manager for the same item again builds a new
    // revision from the record.
    QList<QPair<QString, QString>> FParameters;
};

class TVarnoxLibraryManager : public TInterfacedObject<IVarnoxLibraryManagerImpl> {
public:
    InterfacePtr<IDItemRevision> GetDItemRevisionByDesignItemId(TLibIdentifierKind AKind,
                                                                const QString& ALibraryIdentifier,
                                                                const QString& ADesignItemID) override {
        // All three parts of the key must match, the kind as the enum's number. The first matching
        // record wins.
        for (const QStringList& item : gData.Items)
            if (item.value(1).toInt() == int(AKind) && Same(item.value(2), ALibraryIdentifier) &&
                Same(item.value(3), ADesignItemID))
                return InterfacePtr<IDItemRevision>(new TRevision(item));
        return nullptr;
    }
};

class TManufacturerItem : public TInterfacedObject<IManufacturerItemImpl> {
public:
    explicit TManufacturerItem(const QStringList& AItem)
        : FItem(AItem) {}
    QString GetState_Identifier() override { return FItem.value(3); }
    QString GetState_Manufacturer() override { return FItem.value(4); }
    QString GetState_ManufacturerNumber() override { return FItem.value(5); }

private:
    QStringList FItem;
};

class TDesignItem : public TInterfacedObject<IDesignItemImpl> {
public:
    // The ids keep the order given, and empty pieces are dropped, so "M1;M2;" gives two. They are
    // in the form FindManufacturerItem takes as its last argument.
    explicit TDesignItem(const QStringList& AItem)
        : FIds(AItem.value(4).split(u';', Qt::SkipEmptyParts)) {}
    int32_t GetState_ManufacturerItemIdCount() override { return int32_t(FIds.size()); }
    QString GetState_ManufacturerItemId(int32_t AIndex) override { return FIds.at(AIndex); }

private:
    QStringList FIds;
};

class TDesignLibraryManager : public TInterfacedObject<IDesignLibraryManagerImpl> {
public:
    InterfacePtr<IDesignItem> FindDesignItem(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                             const QString& ADesignItemID) override {
        const QStringList* item = Find(gData.DesignItems, AKind, ALibraryIdentifier, ADesignItemID);
        return item ? InterfacePtr<IDesignItem>(new TDesignItem(*item)) : nullptr;
    }
    InterfacePtr<IManufacturerItem> FindManufacturerItem(TLibIdentifierKind AKind,
                                                         const QString& ALibraryIdentifier,
                                                         const QString& AManufacturerItemID) override {
        const QStringList* item =
            Find(gData.ManufacturerItems, AKind, ALibraryIdentifier, AManufacturerItemID);
        return item ? InterfacePtr<IManufacturerItem>(new TManufacturerItem(*item)) : nullptr;
    }

private:
    // Serves both record kinds because their first fields agree: 1 kind, 2 library, 3 the id. The
    // pointer leads into gData, and both callers copy from it at once.
    static const QStringList* Find(const std::vector<QStringList>& Records, TLibIdentifierKind AKind,
                                   const QString& ALibrary, const QString& AId) {
        for (const QStringList& r : Records)
            if (r.value(1).toInt() == int(AKind) && Same(r.value(2), ALibrary) && Same(r.value(3), AId))
                return &r;
        return nullptr;
    }
};

// Hands out a new manager; a failing module still leaves one behind, as a careless
// export might, and answers a failure status.
template <class I, class T> HRESULT HandOut(I** Result) {
    if (!Result) return E_POINTER;
    *Result = InterfacePtr<I>(new T).Detach();
    // The switch is read when the export is called, so managers handed out before "fail|1" stay
    // usable, apart from their ExtractSourcesToPath and ExtractSources. The result is filled in
    // either case, so it alone does not tell success; the status does.
    return gData.Failing ? E_UNEXPECTED : S_OK;
}

} // namespace

RACKMERE_EXPORT HRESULT LibApi_GetModelTypeManager(IModelTypeManager** Result) {
    return HandOut<IModelTypeManager, TModelTypeManager>(Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetLibraryManager(IShelvaneManager** Result) {
    return HandOut<IShelvaneManager, TLibraryManager>(Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetDeviceSheetManager(IDeviceSheetManager** Result) {
    return HandOut<IDeviceSheetManager, TDeviceSheetManager>(Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetVarnoxLibraryManager(IVarnoxLibraryManager** Result) {
    return HandOut<IVarnoxLibraryManager, TVarnoxLibraryManager>(Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetDesignLibraryManager(IDesignLibraryManager** Result) {
    return HandOut<IDesignLibraryManager, TDesignLibraryManager>(Result);
}

RACKMERE_EXPORT void FakeShelvane_SetLibraryData(const char* Text) {
    // Clears everything, including call records not yet read, installed libraries, device folders
    // and the footprint listener. Data therefore has to be set first, with installs, suppliers and
    // listeners after it. Null or empty text is a plain reset.
    gData = TLibraryData();
    gSuppliers.clear();
    for (const QString& line : QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike empty lines, because later code reads by position:
        // "component|Lib|Ref||SOIC8" has an empty "FoundIn" and still has the footprint as field
        // 4.
        const QStringList fields = line.split(u'|');
        const QString kind = fields.value(0);
        // Most kinds collect their lines in order; "fail", "browse" and "previewable" hold one
        // value, and their last line counts. Failing needs exactly "1" and previewing is turned
        // off by exactly "0", so any other value leaves a working module. An unknown kind is
        // skipped without notice.
        if (kind == QStringLiteral("component"))
            gData.Components.push_back(fields);
        else if (kind == QStringLiteral("sheet"))
            gData.Sheets.push_back(fields);
        else if (kind == QStringLiteral("item"))
            gData.Items.push_back(fields);
        else if (kind == QStringLiteral("datafile"))
            gData.Datafiles.push_back(fields);
        else if (kind == QStringLiteral("answer"))
            gData.Answers.push_back(fields);
        else if (kind == QStringLiteral("available"))
            gData.Available << fields.value(1);
        else if (kind == QStringLiteral("designitem"))
            gData.DesignItems.push_back(fields);
        else if (kind == QStringLiteral("manufactureritem"))
            gData.ManufacturerItems.push_back(fields);
        else if (kind == QStringLiteral("fail"))
            gData.Failing = fields.value(1) == QStringLiteral("1");
        else if (kind == QStringLiteral("browse"))
            gData.Browsed = fields;
        else if (kind == QStringLiteral("edit"))
            gData.Edits.push_back(fields);
        else if (kind == QStringLiteral("model"))
            gData.Models.push_back(fields);
        else if (kind == QStringLiteral("parameter"))
            gData.Parameters.push_back(fields);
        else if (kind == QStringLiteral("previewable"))
            gData.Previewable = fields.value(1) != QStringLiteral("0");
    }
}

// The library installs and uninstalls since the last read, one a line; the list starts afresh.
RACKMERE_EXPORT const char* FakeShelvane_InstallCalls() {
    // Each reading function has its own buffer, so reading one list does not disturb text obtained
    // from another. The text is copied before the list is cleared, and the pointer is good until
    // the next call of this same function.
    static QByteArray text;
    text = gData.InstallCalls.join(u'\n').toUtf8();
    gData.InstallCalls.clear();
    return text.constData();
}

// The footprint editor's calls since the last read, one a line; the list starts afresh.
RACKMERE_EXPORT const char* FakeShelvane_FootprintCalls() {
    static QByteArray text;
    text = gData.FootprintCalls.join(u'\n').toUtf8();
    gData.FootprintCalls.clear();
    return text.constData();
}

// Pins picked in the footprint view, as its listener hears of them.
RACKMERE_EXPORT void FakeShelvane_SelectFootprintPins(const char* PinList) {
    // Nothing happens until an editor has registered a listener, and none is left after
    // FakeShelvane_SetLibraryData.
    if (gData.FootprintListener)
        gData.FootprintListener->ModelPinSelectionChanged(QString::fromUtf8(PinList));
}

// Source extraction of an integrated library: recorded (read and cleared with
// FakeShelvane_ExtractedLibraries); fails with "fail|1" like the managers.
RACKMERE_EXPORT HRESULT LibApi_ExtractLibrarySources(const char* ALibraryPath) {
    if (gData.Failing) return E_FAIL;
    // Recorded as the bare path, without the " -> folder" that extractions into a folder add, so a
    // test can tell the two apart in one list. The library is not opened and no file is written.
    gData.Extracted << QString::fromUtf8(ALibraryPath);
    return S_OK;
}

RACKMERE_EXPORT const char* FakeShelvane_CreatedShelvanes() {
    static QByteArray text;
    text = gData.Created.join(u'\n').toUtf8();
    gData.Created.clear();
    return text.constData();
}

RACKMERE_EXPORT const char* FakeShelvane_ExtractedLibraries() {
    static QByteArray text;
    // Extractions by path, into a folder and into a database library all end up in this list, in
    // the order they succeeded; failed ones are missing from it.
    text = gData.Extracted.join(u'\n').toUtf8();
    gData.Extracted.clear();
    return text.constData();
}

// Source extraction into a folder: writes "<library>.SchLib" and "<library>.PcbLib" there,
// as the module's extraction leaves the schematic and footprint sources, and records it.
RACKMERE_EXPORT HRESULT LibApi_ExtractSourcesToPath(const char* ALibraryPath, const char* AFolder) {
    if (gData.Failing) return E_FAIL;
    const QString library = QString::fromUtf8(ALibraryPath);
    const QString folder = QString::fromUtf8(AFolder);
    // A real archive is settled here, and ExtractArchive has then recorded its success itself.
    // Only a library that does not open as one gets the two made-up files below.
    if (const std::optional<bool> unpacked = ExtractArchive(library, folder)) return *unpacked ? S_OK : E_FAIL;
    // The part after the last "/" without its last suffix: "/libs/Amps.v2.IntLib" gives "Amps.v2".
    // A name without a dot is kept whole, as left() with -1 answers the entire string.
    QString base = library.section(u'/', -1);
    base = base.left(base.lastIndexOf(u'.'));
    for (const char* suffix : {".SchLib", ".PcbLib"}) {
        QFile file(folder + u'/' + base + QLatin1String(suffix));
        if (!file.open(QIODevice::WriteOnly)) return E_FAIL;
        // A fixed line in both files, where the library manager's ExtractSourcesToPath lists the
        // component and footprint names. Data that a test wants to read back from the sources has
        // to go through that method or a real archive.
        file.write("extracted\n");
    }
    gData.Extracted << library + QStringLiteral(" -> ") + folder;
    return S_OK;
}
