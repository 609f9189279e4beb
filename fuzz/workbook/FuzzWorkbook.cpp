// Workbooks and templates from outside: a whole package (the first byte even), or the XML
// of one sheet (odd) read inside an otherwise sound package. Either reads into a workbook
// or raises EWorkbookError; what was read writes back and reads again as the same cells.
#include "atlasdesk/bom/Workbook.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char cWorkbookXml[] = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char cRelsXml[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const char cStringsXml[] = "<sst><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r></si></sst>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    if (Size == 0) return 0;
    const QByteArray bytes = fuzz::Bytes(Data + 1, Size - 1);
    std::unique_ptr<TWorkbook> book;
    try {
        if (Data[0] % 2 == 0) {
            book = TWorkbook::LoadFromData(bytes, QStringLiteral("fuzz"));
        } else {
            const QHash<QString, QByteArray> parts{{QStringLiteral("xl/workbook.xml"), cWorkbookXml},
                                                   {QStringLiteral("xl/_rels/workbook.xml.rels"), cRelsXml},
                                                   {QStringLiteral("xl/sharedStrings.xml"), cStringsXml},
                                                   {QStringLiteral("xl/worksheets/sheet1.xml"), bytes}};
            book = TWorkbook::LoadFromParts(parts, QStringLiteral("fuzz"));
        }
    } catch (const EWorkbookError&) {
        return 0;
    }
    fuzz::Check(!book->Sheets.empty());
    const std::unique_ptr<TWorkbook> again =
        TWorkbook::LoadFromData(book->SaveToData(false), QStringLiteral("again"));
    fuzz::Check(again->Sheets.size() == book->Sheets.size());
    for (size_t i = 0; i < book->Sheets.size(); ++i) {
        const TWorkbookSheet& a = *book->Sheets[i];
        const TWorkbookSheet& b = *again->Sheets[i];
        for (const auto& [row, cells] : a.Rows())
            for (const auto& [column, cell] : cells)
                if (cell.Kind == TWorkbookCell::eNumber)
                    fuzz::Check(b.Cell(row, column) && b.Cell(row, column)->Number == cell.Number);
    }
    return 0;
}
