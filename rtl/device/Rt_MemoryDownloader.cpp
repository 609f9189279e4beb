/*
 * Downloads a project's HEX files into a device's program memory space, or only prepares the
 * memories of a PPC405CR. The static operations build a downloader, load the memory list and
 * bracket the device work with Begin and End, which reset the processor and restore its running
 * state. Each file is loaded, cut into blocks by WriteCells and reported through the progress
 * callbacks. FHalted carries the processor's earlier state from Begin to End, and FOpenSteps the
 * progress still owed.
 */
#include "rtl/device/Rt_MemoryDownloader.h"

#include <algorithm>

#include <QFileInfo>

#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_ProgramLoaders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"

// The context is held by reference and must outlive the downloader; the static operations ensure
// this by keeping the downloader local.
TMemoryDownloader::TMemoryDownloader(const InterfacePtr<IProject>& Project,
                                     const InterfacePtr<IKorvoDevice>& Device,
                                     const TMemoryDownloadContext& Context)
    : FProject(Project)
    , FKorvoDevice(Device)
    , FContext(Context) {}

TDateTime TMemoryDownloader::LaterDateTime(TDateTime First, TDateTime Second) {
    // With 0 for absent, (0, 5) gives 5, (5, 0) gives 5 and (5, 7) gives 7.
    if (Second.Value != 0 && (First.Value == 0 || Second.Value >= First.Value)) return Second;
    return First;
}

TDateTime TMemoryDownloader::FileDateTime(const QString& Path) {
    const QFileInfo info(Path);
    return info.exists() ? TDateTime::FromQDateTime(info.lastModified()) : TDateTime(0);
}

std::vector<TMemoryDownloader::TMemory> TMemoryDownloader::LoadMemories() const {
    std::vector<TMemory> memories;
    // Without a project or a LoadMemories callback the list is empty, which callers treat as
    // nothing to download.
    const InterfacePtr<IEmbeddedMemories> list =
        FProject && FContext.LoadMemories ? FContext.LoadMemories(FProject) : nullptr;
    if (!list) return memories;
    for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
        const InterfacePtr<IEmbeddedMemory> memory = list->GetMemory(i);
        // An address text that is no number reads as 0.
        memories.push_back({memory->GetAddress(), memory->GetSize(), memory->GetHexFileName(FProject)});
    }
    return memories;
}

bool TMemoryDownloader::IsPPC405CR() const {
    return FKorvoDevice->GetDeviceName().contains(QLatin1String("PPC405CR"), Qt::CaseSensitive);
}

bool TMemoryDownloader::DownloadProjectMemories(const InterfacePtr<IProject>& Project,
                                                const InterfacePtr<IKorvoDevice>& Device,
                                                const TMemoryDownloadContext& Context) {
    if (!Project || !Device) return false;
    TMemoryDownloader downloader(Project, Device, Context);
    const std::vector<TMemory> memories = downloader.LoadMemories();
    // Checked before Download so that the processor is not reset when there is no file to write.
    if (std::none_of(memories.begin(), memories.end(),
                     [](const TMemory& M) { return QFileInfo::exists(M.HexFile); }))
        return false;
    return downloader.Download();
}

bool TMemoryDownloader::PrepareProcessorMemories(const InterfacePtr<IProject>& Project,
                                                 const InterfacePtr<IKorvoDevice>& Device,
                                                 const TMemoryDownloadContext& Context) {
    if (!Project || !Device) return true;
    TMemoryDownloader downloader(Project, Device, Context);
    if (!downloader.IsPPC405CR()) return true;
    const InterfacePtr<IMemorySpace> space = Device->GetMemorySpace_Program();
    if (!space) return true;
    std::vector<TMemory> memories = downloader.LoadMemories();
    downloader.Begin();
    try {
        // Only memories with an existing file are probed, stopping at the first that is not
        // writable. If all of them are writable, nothing is downloaded here.
        const bool anyNotWritable = std::any_of(memories.begin(), memories.end(), [&](const TMemory& M) {
            return QFileInfo::exists(M.HexFile) && !downloader.IsWritable(*space, M.Address);
        });
        if (anyNotWritable) downloader.WritableMemoriesFirst(memories, *space);
    } catch (...) {
        // End must also run on failure, or the processor would stay reset and the hourglass on. If
        // End throws too, its exception replaces the first.
        downloader.End();
        throw;
    }
    downloader.End();
    return true;
}

TDateTime TMemoryDownloader::GetLatestHexFileDate(const InterfacePtr<IProject>& Project,
                                                  const TMemoryDownloadContext& Context) {
    TDateTime latest(0);
    if (!Project) return latest;
    // No device is needed because only LoadMemories is called, which never touches it.
    const TMemoryDownloader downloader(Project, nullptr, Context);
    for (const TMemory& memory : downloader.LoadMemories())
        latest = LaterDateTime(latest, FileDateTime(memory.HexFile));
    return latest;
}

bool TMemoryDownloader::Download() {
    const InterfacePtr<IMemorySpace> space = FKorvoDevice->GetMemorySpace_Program();
    if (!space) return false;
    std::vector<TMemory> memories = LoadMemories();
    Begin();
    try {
        // This call removes what it has already written or found without a file, so the loop below
        // handles just the remainder.
        if (IsPPC405CR()) WritableMemoriesFirst(memories, *space);
        for (const TMemory& memory : memories)
            DownloadFile(memory.HexFile, space.Get(), memory.Size, memory.Address);
    } catch (...) {
        End();
        throw;
    }
    End();
    return true;
}

void TMemoryDownloader::Begin() {
    BeginHourGlass();
    // Must be read before the reset, which can change the answers; End relies on it to leave a
    // processor halted that was halted before.
    FHalted = FKorvoDevice->ProcessorIsPaused() != 0 || FKorvoDevice->ProcessorIsReset() != 0;
    FKorvoDevice->ResetProcessor();
}

void TMemoryDownloader::End() {
    try {
        FKorvoDevice->ResetProcessor();
        // Runs only after the reset, so a processor that was running starts again with the new
        // memory contents.
        if (!FHalted) FKorvoDevice->ContinueProcessor();
    } catch (...) {
        EndHourGlass();
        throw;
    }
    EndHourGlass();
}

void TMemoryDownloader::WritableMemoriesFirst(std::vector<TMemory>& Memories, IMemorySpace& Space) {
    // Erasing returns the next element, so only a kept memory advances the iterator. Given a
    // missing file, a writable memory and an unwritable one, the first is dropped, the second
    // written and dropped, and the third stays.
    for (auto it = Memories.begin(); it != Memories.end();) {
        if (!QFileInfo::exists(it->HexFile)) {
            it = Memories.erase(it);
        } else if (IsWritable(Space, it->Address)) {
            DownloadFile(it->HexFile, &Space, it->Size, it->Address);
            it = Memories.erase(it);
        } else {
            ++it;
        }
    }
    const InterfacePtr<IProcessorRegister> pc = FKorvoDevice->GetProcessorRegister_PC();
    if (!pc || Memories.empty()) return;
    // Reaching the step limit raises no error; the method returns just as it does when the program
    // counter arrives.
    for (int step = 0; step < cMaxBootSteps; ++step) {
        FKorvoDevice->SingleStepProcessor();
        const uint64_t value = pc->GetValue();
        if (std::any_of(Memories.begin(), Memories.end(), [&](const TMemory& M) {
                // The end is exclusive: for address 0x1000 and size 0x100, 0x10FF matches and
                // 0x1100 does not.
                return uint64_t(M.Address) <= value && value < uint64_t(M.Address) + uint64_t(M.Size);
            }))
            return;
    }
}

bool TMemoryDownloader::IsWritable(IMemorySpace& Space, int64_t Address) {
    uint32_t first = 0;
    Space.ReadMemory(&first, Address, 1);
    // The probe always differs from the value read, so an ignored write shows up: 0x41 becomes
    // 0x42, and 0xFF wraps to 0x00.
    uint32_t written = (first + 1) % 256, back = 0;
    Space.WriteMemory(&written, Address, 1);
    Space.ReadMemory(&back, Address, 1);
    if (back != written) return false;
    Space.WriteMemory(&first, Address, 1);
    return true;
}

void TMemoryDownloader::DownloadFile(const QString& Path, IMemorySpace* Space, int64_t Size,
                                     int64_t BaseAddress) {
    // A missing file is skipped silently, before any progress is opened.
    if (!Space || !QFileInfo::exists(Path)) return;
    const int64_t fileSize = QFileInfo(Path).size();
    std::vector<uint32_t> cells(size_t(std::max<int64_t>(fileSize, 65536)), 0);
    ProgressStart(QStringLiteral("Downloading ") + QFileInfo(Path).fileName(), Size);
    try {
        const InterfacePtr<IMemorySpace> program = FKorvoDevice->GetMemorySpace_Program();
        const int width = program ? program->GetBytesPerUnit() : 1;
        // With two-byte units the file is first gathered in the array and written in one run from
        // BaseAddress. Otherwise the loader hands over pieces, each written at its own offset from
        // BaseAddress. Without a program space the width counts as 1.
        if (width == 2) {
            int32_t errors = 0;
            int64_t top = 0;
            if (LoadProgramFileToArray(Path, cells, Space->GetBytesPerUnit(), errors, top))
                WriteCells(*Space, cells.data(), top, BaseAddress);
        } else {
            LoadProgramFile(Path, [&](const uint32_t* Cells, int64_t Count, int64_t Address) {
                WriteCells(*Space, Cells, Count, BaseAddress + Address);
            });
        }
    } catch (...) {
        ProgressEnd();
        throw;
    }
    ProgressEnd();
}

void TMemoryDownloader::WriteCells(IMemorySpace& Space, const uint32_t* Cells, int64_t Count,
                                   int64_t Address) {
    // A run of 2500 cells goes out as blocks of 1024, 1024 and 452, with the address rising by one
    // per cell.
    for (int64_t done = 0; done < Count; done += cBlockCells) {
        const int64_t block = std::min(cBlockCells, Count - done);
        Space.WriteMemory(const_cast<uint32_t*>(Cells + done), Address + done, int32_t(block));
        ProgressAdvance(block);
    }
}

void TMemoryDownloader::ProgressStart(const QString& Caption, int64_t Total) {
    FOpenSteps = Total;
    if (FContext.ProgressBegin) FContext.ProgressBegin(Caption, Total);
}

void TMemoryDownloader::ProgressAdvance(int64_t Steps) {
    if (FContext.ProgressAdvance) FContext.ProgressAdvance(Steps);
    // Clamped because a file may hold more cells than the announced size: 1000 open steps less a
    // block of 1024 leaves 0.
    FOpenSteps = std::max<int64_t>(0, FOpenSteps - Steps);
}

void TMemoryDownloader::ProgressEnd() {
    // Pays off the steps still open, so the bar fills even when the file was smaller than the
    // memory or the download failed. This must come before the pause and the finish.
    ProgressAdvance(FOpenSteps);
    if (FContext.Wait) FContext.Wait(250);
    if (FContext.ProgressFinish) FContext.ProgressFinish();
}
