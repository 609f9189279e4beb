// A sheet's blankets as IBlanket and its text frames as ITextFrame. A blanket's items
// outside its lists answer nil with success, unlike the document's lists.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TSpatialBlanket;
class TTextFrame;

class TBlanketAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IBlanketImpl>> {
public:
    explicit TBlanketAdapter(TSpatialBlanket* AObject);
    int32_t DM_SheetSymbolCount() override;
    int32_t DM_LineCount() override;
    int32_t DM_NetItemCount() override;
    InterfacePtr<ISheetSymbol> DM_SheetSymbols(int32_t AIndex) override;
    // Bus lines, then wires, then harness lines.
    InterfacePtr<ILine> DM_Lines(int32_t AIndex) override;
    // Bus items, then wire items, then harness items.
    InterfacePtr<INetItem> DM_NetItems(int32_t AIndex) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TSpatialBlanket& Blanket();
};

class TTextFrameAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<ITextFrameImpl>> {
public:
    explicit TTextFrameAdapter(TTextFrame* AObject);
    QString DM_Text() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

} // namespace atlasdesk
