/*
 * Forwards the IBlanket and ITextFrame calls to the model object each adapter was made for,
 * keeping no copy of counts, items or text here. A blanket's items are model objects too, so
 * InterfaceOf turns each one into its own interface before it goes out.
 */
#include "atlasdesk/adapters/AnnotationAdapters.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "atlasdesk/readers/TextFrame.h"

namespace atlasdesk {

TBlanketAdapter::TBlanketAdapter(TSpatialBlanket* AObject)
    : TInterfacedExtends(AObject) {}

TSpatialBlanket& TBlanketAdapter::Blanket() {
    // The cast is unchecked and rests on the constructor, which accepts nothing but a
    // TSpatialBlanket.
    return static_cast<TSpatialBlanket&>(Model());
}

int32_t TBlanketAdapter::DM_SheetSymbolCount() {
    return Blanket().SheetSymbols.GetCount();
}
int32_t TBlanketAdapter::DM_LineCount() {
    return Blanket().LineCount();
}
int32_t TBlanketAdapter::DM_NetItemCount() {
    return Blanket().NetItemCount();
}
InterfacePtr<ISheetSymbol> TBlanketAdapter::DM_SheetSymbols(int32_t AIndex) {
    return InterfaceOf<ISheetSymbol>(Blanket().SheetSymbol(AIndex));
}
InterfacePtr<ILine> TBlanketAdapter::DM_Lines(int32_t AIndex) {
    return InterfaceOf<ILine>(Blanket().Line(AIndex));
}
InterfacePtr<INetItem> TBlanketAdapter::DM_NetItems(int32_t AIndex) {
    return InterfaceOf<INetItem>(Blanket().NetItem(AIndex));
}

TTextFrameAdapter::TTextFrameAdapter(TTextFrame* AObject)
    : TInterfacedExtends(AObject) {}

QString TTextFrameAdapter::DM_Text() {
    return static_cast<TTextFrame&>(Model()).Text;
}

} // namespace atlasdesk
