// Pin swaps made on the board brought back to the schematic: a board pad whose pin was
// swapped carries a swap text (the name of the pad whose connection it took); each such
// pad moves the schematic pin of its number onto the net of the pin the text names,
// through pin-swap change orders. Once they are executed the swap texts are cleared on
// the board. Also the net comparison of a document with the project's compiled design,
// and the lists of a board project's FPGA components.
//
// A comparator is made per use and freed after it; its change list is emptied by every
// execution.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/UlkoBoardInterfaces.h"

namespace atlasdesk {

class TChangeManager;
class TPart;
class TProject;
class TSourceDocument;

inline const QString cGeneratedNetNameSwapped = QStringLiteral(
    "Unassigned pins with a generated net name have been swapped on the auto-generated sheet.  After "
    "updating the FPGA project with swapped pins, re-run the FPGA->PCB Wizard to update the "
    "auto-generated sheet with correct net names if required.");

class TPCBSchNetComparator {
public:
    explicit TPCBSchNetComparator(TProject* AProject);
    ~TPCBSchNetComparator();
    TPCBSchNetComparator(const TPCBSchNetComparator&) = delete;
    TPCBSchNetComparator& operator=(const TPCBSchNetComparator&) = delete;

    void SetParts(TPart* ABoardPart, TPart* ASchPart);
    // The pin-swap change orders of the board part's swap texts; the number added.
    int32_t ComparePCBPads();
    // The same over an Ulko board design: the board part is found there by its designator
    // and its pins' swap records compared.
    int32_t CompareUlkoPins(const InterfacePtr<IUlkoPcbBoard>& Design);
    // Without Execute: whether swaps exist. With Execute: runs them (Quiet: silently) and
    // clears the board's swap texts when they succeeded; "No changes required." when none.
    bool CheckPCBPinSwaps(bool Quiet, bool Execute);
    // True when change orders existed and were executed.
    bool ExecuteChanges(bool Quiet);
    // The net synchronizer of the document against the compiled design; Mode 0 only asks,
    // 1 executes silently, 2 through the dialogs.
    bool CompareDocumentNets(TSourceDocument* Document, uint8_t Mode);
    // Empties the swap text of every pad of the board part, then marks its board modified.
    static void ClearPadSwapTexts(TPart* BoardPart);
    static void MarkDocumentModified(TSourceDocument* Document);
    // The FPGA components of a board project's compiled design, one per sheet object;
    // CollectPinSwapComponents also takes every component that is no JTAG device.
    static std::vector<TPart*> CollectFPGAComponents(TProject* Project);
    static std::vector<TPart*> CollectPinSwapComponents(TProject* Project);
    // "FPGAPins" with Action=UpdateFromPCB on a board document (or an Ulko board): compiles its project,
    // reads the board again and brings its swaps back to the schematic.
    static void UpdateFromPCB(TSourceDocument* Document, const QString& Parameters);
    // The board's components paired with the candidates by unique id, their swaps executed
    // as one change order, then their swap texts cleared; "No changes required." unless
    // Quiet when there is none. False when nothing was executed.
    static bool UpdateBoardSwaps(TSourceDocument& Board, const std::vector<TPart*>& Candidates, bool Quiet);

    TPart* PCBPart = nullptr;
    TPart* SchPart = nullptr;
    // No operation changes it; callers read it as the comparison's validity.
    bool Valid = true;
    std::unique_ptr<TChangeManager> ChangeManager;
    TProject* Project;
    bool GeneratedNetNameSwapped = false;

private:
    // A board pin as the comparison reads it: its number, its swap text and whether its
    // pad is connected.
    struct TBoardPinSwap {
        QString PinNumber;
        QString SwapText;
        bool Connected;
    };
    int32_t CompareSwaps(const std::vector<TBoardPinSwap>& BoardPins);
};

} // namespace atlasdesk
