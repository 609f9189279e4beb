// The PCB reader: turns a board that the PCB editor holds open into the model of its
// document: the board's nets, its components as parts with their pins, the component, net
// and channel classes, the design rules, the rooms and the differential pairs. The board is
// never read from its file: everything comes from the editor, through its flat functions
// and its server's pad, net and pair interfaces.
//
// A read either hands the whole board to the document or nothing: a board that is not
// open, or a pad or pair the editor cannot describe, is reported and leaves the document
// empty. One reader per read.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QStringList>

#include "atlasdesk/model/ModelLists.h"
#include "rtl/pcb/RT_PCBApiProcs.h"

class TPcbBoard;
class TPCBComponentEx;
class IPCB_ServerInterface;

namespace atlasdesk {

class TDocumentPCB;
class TNet;
class TNetListOrder;
class TNetItem;
class TPart;
class TSourceDocument;

// A read that cannot go on: its message is reported, the document keeps nothing.
class EReadPCBFailure : public Exception {
public:
    using Exception::Exception;
};

class TReaderPCB : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderPCB, TAbstractObject)
public:
    explicit TReaderPCB(TDocumentPCB* ADocument);
    ~TReaderPCB() override;

    // The whole read; true when the board's model went to the document.
    bool Read();
    TNet* FindNetByHandle(TPcbHandle Handle) const;
    // Removes the keys of a primitive's own state from a rule's parameter string.
    static void RemovePrimitiveParameterKeys(QString& Parameters);
    // A rotation brought into 0 to 360 (360 itself stays).
    static double NormalizedRotation(double Rotation);

    TDocumentPCB* Document;
    TPcbHandle BoardHandle = 0;

private:
    void ReadBoard();
    void ReadNets();
    void ReadComponents();
    void ReadComponent(TPart& Part, TPcbHandle Handle);
    void AnalyseNets();
    // By name without regard to case; the indexes are made by the first lookup, as most
    // boards name no net or component in a class or pair.
    TNet* NetNamed(const QString& Name);
    TPart* PartDesignated(const QString& Designator);
    void MakeNameIndexes();
    // One text shared by the pads that have it (pads of a board have few names).
    QString SharedPadText(const QString& Text);
    void ReadClasses();
    void ReadRules();
    void ReadDifferentialPairs();
    void LinkRoomsToComponentClasses();
    void TransferToDocument();
    TNetItem* NewNetLabel(const QString& Text);

    IPCB_ServerInterface* FServer = nullptr;
    std::unique_ptr<TPcbBoard> FBoard;
    // What the read made, owned until it goes to the document.
    std::vector<std::unique_ptr<TNet>> FNets;      // by editor handle
    std::vector<TPcbHandle> FNetHandles;           // the handles of FNets, in its order
    std::unique_ptr<TNetListOrder> FNetOrder;      // of FNets, made as they are analysed
    std::vector<std::unique_ptr<TNet>> FClassNets; // of bus-range net classes
    std::vector<std::unique_ptr<TPart>> FParts;
    std::vector<std::unique_ptr<TNetItem>> FLabels;
    std::vector<std::unique_ptr<TConnective>> FComponentClasses, FNetClasses, FChannelClasses, FRules, FRooms,
        FDifferentialPairs;
    std::vector<std::unique_ptr<TSourceDocument>> FChannelMembers;
    QHash<QString, TPart*> FDesignatorIndex;
    QHash<QString, TNet*> FNetNameIndex;
    bool FIndexesMade = false;
    QHash<QString, QString> FPadTexts;
};

} // namespace atlasdesk
