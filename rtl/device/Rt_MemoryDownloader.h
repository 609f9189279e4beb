// Writes an embedded project's program into a processor's memories over JTAG: one Intel
// HEX file per application memory (the memory's HEX file name), loaded with the program
// loaders and written through the device's program memory space in blocks of 1024 cells,
// with the processor reset before and after and the status-bar progress shown. Processors
// whose name contains "PPC405CR" reach their external memories only after their boot code
// has run: their memories that are not yet writable are written after single-stepping
// until the program counter enters one of them.
//
// One downloader serves one request; the class operations make one, run it and free it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"

class IProject;
class IKorvoDevice;
class IMemorySpace;
class IEmbeddedMemories;

// What the downloader needs of the program around it.
struct TMemoryDownloadContext {
    // The project's application memories (kind 3) loaded with defaults; nil when the
    // project has none.
    std::function<InterfacePtr<IEmbeddedMemories>(const InterfacePtr<IProject>&)> LoadMemories;
    // The status-bar progress; each may be empty.
    std::function<void(const QString& Caption, int64_t Total)> ProgressBegin;
    std::function<void(int64_t Steps)> ProgressAdvance;
    std::function<void()> ProgressFinish;
    // The pause before a finished progress bar goes (250 ms).
    std::function<void(uint32_t Milliseconds)> Wait;
};

class TMemoryDownloader {
public:
    // False when the project is nil, none of its memories' HEX files exists or the device
    // has no program memory space; otherwise downloads them.
    static bool DownloadProjectMemories(const InterfacePtr<IProject>& Project,
                                        const InterfacePtr<IKorvoDevice>& Device,
                                        const TMemoryDownloadContext& Context);
    // Always true: on a "PPC405CR" device, writes the memories that are writable before
    // the boot code runs and steps until the others are.
    static bool PrepareProcessorMemories(const InterfacePtr<IProject>& Project,
                                         const InterfacePtr<IKorvoDevice>& Device,
                                         const TMemoryDownloadContext& Context);
    // The latest modification time of the memories' HEX files that exist; 0 when none does.
    static TDateTime GetLatestHexFileDate(const InterfacePtr<IProject>& Project,
                                          const TMemoryDownloadContext& Context);

    // A zero counts as absent; the second unless it is absent, or the first is present and
    // later.
    static TDateTime LaterDateTime(TDateTime First, TDateTime Second);
    // The file's modification time; 0 when it does not exist.
    static TDateTime FileDateTime(const QString& Path);

    // The most steps taken while waiting for the boot code of a "PPC405CR" device.
    static constexpr int cMaxBootSteps = 512;
    static constexpr int64_t cBlockCells = 1024;

private:
    struct TMemory {
        int64_t Address;
        int64_t Size;
        QString HexFile;
    };

    TMemoryDownloader(const InterfacePtr<IProject>& Project, const InterfacePtr<IKorvoDevice>& Device,
                      const TMemoryDownloadContext& Context);

    std::vector<TMemory> LoadMemories() const;
    bool IsPPC405CR() const;
    bool Download();
    void Begin();
    void End();
    void WritableMemoriesFirst(std::vector<TMemory>& Memories, IMemorySpace& Space);
    bool IsWritable(IMemorySpace& Space, int64_t Address);
    void DownloadFile(const QString& Path, IMemorySpace* Space, int64_t Size, int64_t BaseAddress);
    void WriteCells(IMemorySpace& Space, const uint32_t* Cells, int64_t Count, int64_t Address);
    void ProgressStart(const QString& Caption, int64_t Total);
    void ProgressAdvance(int64_t Steps);
    void ProgressEnd();

    InterfacePtr<IProject> FProject;
    InterfacePtr<IKorvoDevice> FKorvoDevice;
    const TMemoryDownloadContext& FContext;
    bool FHalted = false;
    int64_t FOpenSteps = 0;
};
