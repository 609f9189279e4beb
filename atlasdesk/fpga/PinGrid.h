// What the grids of FPGA pins share (the signal manager and the pin swap setup): a device
// pin's bank and kinds as a row shows them, and rows of a tree list that keep their record
// index as node data.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QStringList>

#include "rtl/idl/KorvoDeviceInterfaces.h"

class QBoxLayout;
class QMenu;
class QPoint;
class QPushButton;
class QStandardItem;
class QWidget;
class TXPTreeList;

namespace atlasdesk {

struct TDevicePinKinds {
    QString PinBank;
    bool IOPin = false;
    bool VREFPin = false;
    bool CLKPin = false;
    bool ConfigPin = false;
    // The pin's bank and kinds; empty and false without a pin.
    void TakeKindsOf(IDevicePin* Pin);
};

// The pin grid of a dialog ("dbPinDetails"): a read-only column per caption, several
// rows selectable, and a right click that runs OnMenu.
TXPTreeList* MakePinGrid(QWidget* Owner, const char* const* Captions, int Count,
                         std::function<void(const QPoint& At)> OnMenu);
// "OK" and "Cancel" at the end of a row of buttons; OK closes with OK.
void AddOKCancel(QWidget* Owner, QBoxLayout* Buttons, QPushButton*& OK, QPushButton*& Cancel);

// "True" or "False", as the hidden flag columns hold them.
QString GridFlagText(bool Value);

// The role of a cell's sort key: its text without regard to case, with numbers compared by
// value when Numbers is set ("A2" before "A10").
inline constexpr int cSortKeyRole = 0x0100 + 41;
QString GridSortKey(const QString& Text, bool Numbers);

// A grid whose rows stand for the records of a list, by index.
class TRecordGrid {
public:
    TRecordGrid(TXPTreeList* AGrid, std::function<size_t()> ACount)
        : FGrid(AGrid)
        , FCount(std::move(ACount)) {}
    // One node per record, each filled with Cells, grouped by the grid's group column.
    void Fill(const std::function<QStringList(int Record)>& Cells);
    void Refresh(int Record, const QStringList& Cells);
    // The node of a record (under its group row when grouped); null when none.
    QStandardItem* NodeOf(int Record) const;
    void SetHidden(int Record, bool Hidden);
    // The record of a node; -1 when none.
    int RecordOf(const void* Node) const;
    // The selected records, else the focused one.
    std::vector<int> Selected() const;
    void ToggleColumn(int Column);
    // Check buttons that show and hide the columns.
    void AddColumnToggles(QMenu* Menu, std::initializer_list<int> Columns);
    // The columns whose numbers sort by value.
    std::vector<int> AlphaNumericColumns;

private:
    TXPTreeList* FGrid;
    std::function<size_t()> FCount;
    // The nodes by record; grouping moves a node, it never replaces it.
    std::vector<QStandardItem*> FNodes;
};

} // namespace atlasdesk
