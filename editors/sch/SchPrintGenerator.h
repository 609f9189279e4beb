// The schematic prints of the editor: the output generator the workspace's printing and
// publishing ask for pages of schematic documents ("Schematic Prints", SchPrints.OUT). Each
// sheet of the output's document, or every KiCad sheet of the project when the output names
// none (or the project's physical documents) or the printer options print all valid
// documents, becomes one page (a sheet placed more than once a page per placement, with that
// placement's designators): the sheet drawn whole onto
// the printer's printable area by the view's painter, without selection or highlight.
// Sheets that cannot be read are left out (the server reports why).
#pragma once

#include <QStringList>

#include "editors/sch/SchServer.h"
#include "rtl/output/Rt_GeneratedPages.h"

namespace sch_editor {

// A printed sheet's page: the sheet's extent in mils and the area it is drawn on, Y up from
// the page's top left corner, as the publishers' locators read them.
class TSchPageDescription : public TGeneratedPageDescription {
public:
    using TGeneratedPageDescription::TGeneratedPageDescription;
    void GetExtentX(int32_t& Value) override { Value = SheetWidth; }
    void GetExtentY(int32_t& Value) override { Value = SheetHeight; }
    void GetTileRect(TRect& Value) override { Value = Area; }
    int32_t SheetWidth = 0, SheetHeight = 0;
    TRect Area{};
};

class TSchPrintGenerator : public TPrintPagesGenerator<> {
public:
    explicit TSchPrintGenerator(const InterfacePtr<TSchServer>& AServer);
    ~TSchPrintGenerator() override;

    QString GetName() override { return QStringLiteral("Schematic Prints"); }
    int32_t GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord& PageSetup,
                          TDocumentSelectionRecord& Selection, TPageLayoutRecord& Layout) override;

    // The sheet files the pages are made of, in page order.
    QStringList SheetPaths() const;

private:
    InterfacePtr<TSchServer> FServer;
    // The printer options print all valid documents, not only the output's one.
    bool FAllSheets = false;
};

} // namespace sch_editor
