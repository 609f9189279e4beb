// The design-time editors of a script form's signal links: the design's physical signals
// (each digital-I/O instrument of the FPGA design with its signals), the dialog that edits
// one link's name and structure chunk by chunk, and the links editor beside the form
// designer that makes links from the physical signals. The designer itself is outside the
// system; RegisterSignalLinkDesignEditors gives a designer the component editor's verb and
// the SignalLink property's values.
//
// A structure text joins chunks by ",", the first chunk in the highest bits:
// "U1:DATA[7..4],U2:READY[0]".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class TIOSignalLink;
class TSignalLinkManager;

struct TDesignSignalInstrument;

struct TDesignIOSignal {
    TDesignSignalInstrument* Instrument = nullptr;
    bool IsInput = false;
    QString Name;
    QString BaseName;
    TSignalValueType InitValue = 0;
    // Designator:BaseName.
    QString Identity() const;
};

struct TDesignSignalInstrument {
    int32_t ID = 0;
    QString Designator;
    std::vector<std::unique_ptr<TDesignIOSignal>> Signals;
    QString DisplayText() const;
};

using TDesignInstruments = std::vector<std::unique_ptr<TDesignSignalInstrument>>;

// An instrument from its configuration text: "ID", then "Input<n>Name" and "Output<n>Name"
// (with "InitValue") from 0 up to the first number missing.
std::unique_ptr<TDesignSignalInstrument> DesignInstrumentFromText(const QString& Designator,
                                                                  const QString& Configuration);

// ---------------------------------------------------------------------------------------
// One chunk row and the rows of a link

class TSignalChunkFrame : public QWidget {
public:
    TSignalChunkFrame(QWidget* AParent, const std::vector<const TDesignIOSignal*>& ASignals);

    void SetChunk(const QString& ADesignator, const QString& AName, int32_t AHigh, int32_t ALow);
    // Designator:BaseName[High] or [High..Low]; empty without a selected signal.
    QString ChunkText() const;
    void Combo_SignalNameChange();

    QComboBox* Combo_SignalName;
    QComboBox* Combo_High;
    QComboBox* Combo_Low;
    QToolButton* Button_Delete;
    QToolButton* Button_MoveUp;
    QToolButton* Button_MoveDown;
    std::function<void()> OnChange;

private:
    std::vector<const TDesignIOSignal*> FSignals;
    bool FGuard = false;
};

class TSignalChunkManager {
public:
    TSignalChunkManager(QWidget* AHost, QVBoxLayout* ARows, const TDesignInstruments& AInstruments,
                        bool AIsInput);

    void LoadStructure(const QString& AText);
    TSignalChunkFrame* AddRow(const QString& ADesignator, const QString& AName, int32_t AHigh, int32_t ALow);
    void MoveUp(TSignalChunkFrame* ARow);
    void MoveDown(TSignalChunkFrame* ARow);
    void Delete(TSignalChunkFrame* ARow);
    QString StructureText() const;
    const std::vector<TSignalChunkFrame*>& Rows() const { return FRows; }

    std::function<void()> OnChange;

private:
    void Changed();
    void Relayout();

    QWidget* FHost;
    QVBoxLayout* FLayout;
    std::vector<const TDesignIOSignal*> FSignals;
    std::vector<TSignalChunkFrame*> FRows;
};

// Edits one link. Mode bit 1 lets the name be edited (modes 2 and 3 both do).
class TEditSignalLinkForm : public TServerDialog {
public:
    TEditSignalLinkForm(TIOSignalLink* ALink, const TDesignInstruments& AInstruments, int32_t AMode);

    // False with the reason shown (and the focus on its box) when the name or the structure
    // is empty, or when the link refuses the structure; true once both were applied.
    bool Apply();
    void Button_AddSignalChunkClick();

    QLineEdit* Edit_Name;
    QLineEdit* Edit_Structure;
    QToolButton* Button_AddSignalChunk;
    QScrollArea* ScrollBox_SignalChunks;
    std::unique_ptr<TSignalChunkManager> Chunks;

protected:
    void done(int Result) override;

private:
    TIOSignalLink* FLink;
    bool FLoading = false;
};

// Runs the dialog modally; true when it closed with OK and the link was changed.
bool EditSignalLink(TIOSignalLink* ALink, const TDesignInstruments& AInstruments, int32_t AMode);

// ---------------------------------------------------------------------------------------
// The links editor

class TSignalLinksEditorForm : public QWidget {
public:
    explicit TSignalLinksEditorForm(TSignalLinkManager* AManager);
    ~TSignalLinksEditorForm() override;

    // The editor of the manager: the open one, else a new one; shown in front.
    static TSignalLinksEditorForm* Show(TSignalLinkManager* AManager);
    static TSignalLinksEditorForm* Find(TSignalLinkManager* AManager);

    // The design's instruments, from the FPGA project of the focused script project; the
    // design tree stays empty when any piece of the design is missing.
    void ReimportDesign();
    void SetDesignInstruments(TDesignInstruments AInstruments);
    void RebuildDesignTree();
    void RebuildLinksTree();

    void CopyAll();
    void CopySelected();
    void SplitSelected();
    void MergeSelected();
    // Adds an input or output link through the link dialog (Edit stands in for the modal
    // dialog in tests); nothing is added on Cancel.
    void AddVirtual(bool AInput);
    void RemoveSelected();
    void EditSelected();
    void UpdateActions();

    std::vector<const TDesignIOSignal*> SelectedDesignSignals() const;
    std::vector<TIOSignalLink*> SelectedLinks() const;
    std::vector<TIOSignalLink*> Links() const;
    const TDesignInstruments& DesignInstruments() const { return FInstruments; }

    QTreeWidget* List_DesignSignals;
    QTreeWidget* List_VirtualSignals;
    QAction* actReimportDesign;
    QAction* actCopyAll;
    QAction* actCopySel;
    QAction* actSplitSel;
    QAction* actMergeSel;
    QAction* actAddInputVirtual;
    QAction* actAddOutputVirtual;
    QAction* actRemoveVirtual;
    QAction* actEditVirtual;

    // The link dialog; tests replace it to answer it.
    std::function<bool(TIOSignalLink* Link, const TDesignInstruments& Instruments, int32_t Mode)> Edit =
        &EditSignalLink;
    // Told after every change of the links.
    std::function<void()> OnModified;

private:
    TIOSignalLink* NewLink(bool AInput, const QString& AStructure);
    void Modified();

    QPointer<TSignalLinkManager> FManager;
    TDesignInstruments FInstruments;
};

// What a form designer asks of the signal-link editors.
struct TSignalLinkDesignEditors {
    // The signal link manager's component editor: its verbs, and running one.
    std::function<int32_t()> VerbCount;
    std::function<QString(int32_t Index)> VerbText;
    std::function<void(TSignalLinkManager* Manager, int32_t Index)> ExecuteVerb;
    // The names offered for a control's SignalLink property: the owner's links of the
    // directions the control takes.
    std::function<QStringList(QObject* Control, QObject* Owner)> SignalLinkValues;
};
TSignalLinkDesignEditors RegisterSignalLinkDesignEditors();
