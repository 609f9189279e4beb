// The PCB editor's boards as output generation reaches them. The editor is a module of
// its own, reached only through the functions it offers (IPcbEditorApi); without it
// output runs without a board.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "rtl/script/DCMetaClass.h"

class TPcbBoard;

// What the runtime asks of the PCB editor.
class IPcbEditorApi {
public:
    virtual ~IPcbEditorApi() = default;
    // The editor's handle of the board document at DocumentPath; 0 when it has none.
    virtual int32_t GetBoardHandle(const QString& DocumentPath) = 0;
    // Exchanges the board's settings and layers with the editor: Board learns its file
    // name and layers. A failure raises.
    virtual void ExchangeBoard(int32_t BoardHandle, TPcbBoard& Board) = 0;
};

// The editor's functions in force: those bound by BindPcbEditorApi or set by
// SetPcbEditorApi; nil while none are.
IPcbEditorApi* PcbEditorApi();
// Replaces the functions in force (nil unbinds them); returns the previous ones.
std::shared_ptr<IPcbEditorApi> SetPcbEditorApi(std::shared_ptr<IPcbEditorApi> Api);
// Binds the functions of the PCB editor's module when that module is loaded in the
// process (it is never loaded from here); without it the functions in force stay.
void BindPcbEditorApi();

// The class scripts know a board by: they hold it, nothing more.
extern const TMetaClass TPcbBoard_Class;

// A board of the PCB editor, wrapped for output: its handle, file name and layers.
class TPcbBoard : public TScriptable {
public:
    TClass ScriptClass() const override { return &TPcbBoard_Class; }
    explicit TPcbBoard(int32_t AHandle)
        : FHandle(AHandle) {}
    virtual ~TPcbBoard() = default;

    // With 1, reads the board's settings and layers from the editor.
    virtual void Exchange(int32_t Direction);

    int32_t Handle() const { return FHandle; }
    QString FileName;
    // Layer names in the editor's order.
    QStringList Layers;

private:
    int32_t FHandle;
};
