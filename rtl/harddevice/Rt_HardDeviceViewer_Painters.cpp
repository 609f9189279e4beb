/*
 * Draws a device's schematic symbol and PCB footprint inside two panel sections by hosting views
 * that belong to other editors. The symbol painter loads the component to learn its part count,
 * makes one tab and one view per part, and from then on sends pin requests to all those views. The
 * footprint painter takes an external form from its model type's editor when it is made; later
 * drawing and pin calls look the editor up again and hand it that form. Pin lists pass through
 * both painters unchanged, so their format is a matter between the caller and the editors.
 */
#include "rtl/harddevice/Rt_HardDeviceViewer_Painters.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace {

constexpr TColor cHighlightColor = 255;
constexpr TColor cOtherColor = 0;

// Adds the child to the parent's layout and makes a vertical one only when the parent has none, so
// a painter joins what a section already shows. A null parent leaves the child unplaced.
void FillWith(QWidget* AParent, QWidget* AChild) {
    if (!AParent) return;
    if (!AParent->layout()) new QVBoxLayout(AParent);
    AParent->layout()->addWidget(AChild);
}

} // namespace

// ---------------------------------------------------------------- the symbol

TSchComponentPainter::TSchComponentPainter(QWidget* ASection,
                                           const InterfacePtr<IComponentPinSelectionListener>& AListener)
    : FPageControl(new QTabWidget(ASection))
    , FListener(AListener) {
    FPageControl->setObjectName(QStringLiteral("PageControl_Symbol"));
    FPageControl->setTabPosition(QTabWidget::South);
    FillWith(ASection, FPageControl);
}

TSchComponentPainter::~TSchComponentPainter() {
    // The views go first, while the sheets that host their forms still exist. Deleting the page
    // control then deletes the sheets and takes it out of its Qt parent, so it is not deleted a
    // second time with the section.
    FViews.clear();
    delete FPageControl;
}

// The part count doubles as the sign that the tabs exist. While it is 0, because the server or the
// component was not there, each call tries the load again; once it is positive the tabs and views
// are reused and just the component set on them changes.
void TSchComponentPainter::ShowComponent(const QString& ALibReference, const QString& ALibraryPath) {
    FLibReference = ALibReference;
    FLibraryPath = ALibraryPath;
    if (FPartCount == 0) {
        if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("Sch"));
        const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
        if (server)
            if (InterfacePtr<ISch_BasicContainer> component =
                    server->LoadComponentFromLibrary(ALibReference, ALibraryPath)) {
                if (InterfacePtr<ISch_Component> part; Supports(component, part))
                    FPartCount = part->GetState_PartCountNoPart0();
                // The component was loaded to count its parts, so it goes back to the server that
                // made it as soon as the count is read.
                server->DestroySchObject(component);
            }
        for (int32_t i = 0; server && i < FPartCount; ++i) {
            auto* sheet = new QWidget(FPageControl);
            // Tabs are lettered from the index: a count of 3 gives Part A, Part B and Part C.
            FPageControl->addTab(sheet, QStringLiteral("Part ") + QChar(u'A' + i));
            const InterfacePtr<IComponentPainterView> view = server->CreateComponentPainter();
            if (!view) continue;
            // A painter that reports no pin selections still draws the part: the pins panel
            // then selects by its own list alone.
            try {
                view->RegisterListener(FListener);
            } catch (const Exception&) {}
            if (InterfacePtr<IExternalForm> form; Supports(view, form)) {
                auto* holder = new TExternalFormComponent(sheet);
                FillWith(sheet, holder);
                holder->SetExternalForm(form);
            }
            FViews.push_back(view);
        }
    }
    // Part numbers start at 1 and follow the order in which the views were made.
    int32_t part = 1;
    for (const auto& view : FViews)
        view->SetComponent(FLibReference, FLibraryPath, part++, true);
}

// The highlighting, filtering and renaming are refinements of the picture: a painter of the
// schematic editor that offers one of them not still shows the part as it is.
template <class Call> void TSchComponentPainter::ForEachView(Call&& ACall) {
    // The try sits inside the loop, so a view that throws is passed over and the views after it
    // still get the call. An error that is not an Exception leaves the loop.
    for (const auto& view : FViews)
        try {
            ACall(*view);
        } catch (const Exception&) {}
}

void TSchComponentPainter::HighlightPins(const QString& APinList) {
    ForEachView([&](IComponentPainterView& AView) {
        AView.HighLightComponentPins(APinList, cHighlightColor, cOtherColor);
    });
}

void TSchComponentPainter::ShowPinsOnly(const QString& APinList) {
    ForEachView([&](IComponentPainterView& AView) { AView.ShowSpecifiedPinsOnly(APinList); });
}

void TSchComponentPainter::ShowPinsAsSelected(const QString& APinList) {
    ForEachView([&](IComponentPainterView& AView) { AView.ShowPinsAsSelected(APinList); });
}

void TSchComponentPainter::RenamePins(const QString& ARenamingList) {
    ForEachView([&](IComponentPainterView& AView) { AView.RenameSpecifiedPins(ARenamingList); });
}

void TSchComponentPainter::Hide() {
    FPageControl->hide();
}

void TSchComponentPainter::Show() {
    FPageControl->show();
}

// ---------------------------------------------------------------- the footprint

TPCBFootprintPainter::TPCBFootprintPainter(QWidget* ASection)
    : FHolder(new TExternalFormComponent(ASection)) {
    FHolder->setObjectName(QStringLiteral("Holder_Footprint"));
    FillWith(ASection, FHolder);
    const InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    const InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(FModelTypeName) : nullptr;
    if (!type) return;
    // The type's server is started before its editor is asked for. Without an editor the external
    // form stays nil, which DrawFootprint takes as having nothing to draw on.
    if (const InterfacePtr<IClient> client = Client()) client->StartServer(type->ServerName());
    if (const InterfacePtr<IModelEditor> editor = type->Editor()) {
        FExternalForm = editor->GetExternalForm();
        if (FExternalForm) FHolder->SetExternalForm(FExternalForm);
    }
}

TPCBFootprintPainter::~TPCBFootprintPainter() {
    delete FHolder;
}

void TPCBFootprintPainter::DrawFootprint(const QString& AModelName, const QString& ALibraryPath) {
    if (!FExternalForm) return;
    // A footprint needs both its name and its library. With either one empty the holder is hidden,
    // so the footprint drawn last does not pass for this one.
    if (AModelName.isEmpty() || ALibraryPath.isEmpty()) {
        FHolder->hide();
        return;
    }
    FHolder->show();
    const InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    const InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(FModelTypeName) : nullptr;
    if (const InterfacePtr<IModelEditor> editor = type ? type->Editor() : nullptr)
        editor->DrawModel(FExternalForm, AModelName, ALibraryPath);
}

InterfacePtr<IHighlightedModelEditor> TPCBFootprintPainter::HighlightedEditor() {
    // Stays nil when the type or its editor is missing, or when the editor does not offer the
    // highlighting interface; each caller tests for nil and then does nothing.
    InterfacePtr<IHighlightedModelEditor> highlighted;
    const InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    const InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(FModelTypeName) : nullptr;
    if (const InterfacePtr<IModelEditor> editor = type ? type->Editor() : nullptr)
        Supports(editor, highlighted);
    return highlighted;
}

void TPCBFootprintPainter::HighlightPins(const QString& APinList) {
    if (const auto editor = HighlightedEditor())
        editor->HighlightComponentPins(FExternalForm, APinList, cHighlightColor, cOtherColor);
}

void TPCBFootprintPainter::ShowPinsOnly(const QString& APinList) {
    if (const auto editor = HighlightedEditor()) editor->ShowSpecifiedPinsOnly(FExternalForm, APinList);
}

void TPCBFootprintPainter::ShowPinsAsSelected(const QString& APinList) {
    if (const auto editor = HighlightedEditor()) editor->ShowPinsAsSelected(FExternalForm, APinList);
}

void TPCBFootprintPainter::RegisterListener(const InterfacePtr<IModelEditorSelectionListener>& AListener) {
    if (const auto editor = HighlightedEditor()) editor->RegisterListener(FExternalForm, AListener);
}

void TPCBFootprintPainter::Hide() {
    FHolder->hide();
}

void TPCBFootprintPainter::Show() {
    FHolder->show();
}
