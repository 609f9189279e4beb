/*
 * Loads an instrument's design data and picture on demand and gives access to the core's pseudo
 * registers. LoadInstrument runs the configuration hooks when there is a channel, then the file
 * reader, which calls back into LoadFromFolder to set Bitmap. Flags record what has been done
 * until ClearFlags starts a new cycle. The register helpers each open and close the channel
 * through WithOpenChannel.
 */
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"

#include <QDir>
#include <QFileInfo>

#include "rtl/device/Rt_KorvoWorkspace.h"

namespace benchware {

namespace {

struct TPseudoRegister {
    const char* Name;
    int32_t Width; // 0: the input or output length
};

// A row's position is its register index, so the order matters: GetProcessorRegisterWidth picks
// out 1 and 3 by number, and InRange counts seven rows.
constexpr TPseudoRegister cPseudoRegisters[7] = {
    {"InputLength", 16},   {"InputValue", 0},  {"OutputLength", 16},     {"OutputValue", 0},
    {"Configuration", 32}, {"MemoryData", 32}, {"ExtConfiguration", 32},
};

bool InRange(int32_t Index) {
    return Index >= 0 && Index < 7;
}

} // namespace

std::optional<bool> BooleanText(const QString& Text) {
    const QString text = Text.trimmed();
    bool number = false;
    // Numbers are tried first and must be whole decimals: "2" and "-1" are true, "0" is false,
    // "1.5" falls through to nullopt.
    const qlonglong value = text.toLongLong(&number);
    if (number) return value != 0;
    if (text.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

TKorvo_BaseDIO::TKorvo_BaseDIO() = default;

TKorvo_BaseDIO::~TKorvo_BaseDIO() {
    // The handle was registered with the address of the Bitmap member, so it is given up before
    // that member is destroyed.
    if (FBitmapHandle) ForgetBitmapHandle(FBitmapHandle);
}

QString TKorvo_BaseDIO::GetProcessorRegisterName(int32_t Index) {
    return InRange(Index) ? QString::fromLatin1(cPseudoRegisters[Index].Name) : QString();
}

uint32_t TKorvo_BaseDIO::GetProcessorRegisterWidth(int32_t Index) {
    // A negative length is clamped first; cast directly, -1 would become a width of 4294967295.
    if (Index == 1) return uint32_t(std::max(InputLength, 0));
    if (Index == 3) return uint32_t(std::max(OutputLength, 0));
    return InRange(Index) ? uint32_t(cPseudoRegisters[Index].Width) : 0;
}

uint32_t TKorvo_BaseDIO::GetBitmapHandle() {
    LoadInstrument();
    if (Bitmap.isNull() || Bitmap.width() == 0 || Bitmap.height() == 0)
        return TRackInstrument::GetBitmapHandle();
    // Registered once and kept across reloads, which assign a new picture to the same Bitmap
    // member.
    if (!FBitmapHandle) FBitmapHandle = RegisterBitmapHandle(&Bitmap);
    return FBitmapHandle;
}

void TKorvo_BaseDIO::ClearFlags() {
    Loaded = false;
    ConfigurationRead = false;
    ExtConfigurationRead = false;
}

void TKorvo_BaseDIO::ReleaseResources() {
    TRackInstrument::ReleaseResources();
    ClearFlags();
    Bitmap = QImage();
}

// Unlike ReleaseResources, this keeps the present picture until a reload replaces it.
bool TKorvo_BaseDIO::InvalidateResources() {
    ClearFlags();
    return true;
}

InterfacePtr<IKorvoWorkbench> TKorvo_BaseDIO::Workbench() {
    return GetKorvoWorkbench();
}

std::unique_ptr<TBaseDIOFileReader> TKorvo_BaseDIO::CreateFileReader() {
    return std::make_unique<TBaseDIOFileReader>(GetKorvoDevice());
}

void TKorvo_BaseDIO::LoadFromFolder(const QString& Folder) {
    QString name = Folder;
    // When Folder is really the instrument file, the name built here is no existing file, and the
    // picture ends up null.
    if (!name.endsWith(u'/') && !name.endsWith(u'\\')) name += u'/';
    name += QStringLiteral("bitmap");
    QImage picture;
    // An unreadable picture is no error: the instrument is then shown with the default one.
    if (!QFileInfo(name).isFile() || !picture.load(name)) picture = QImage();
    Bitmap = picture;
}

void TKorvo_BaseDIO::LoadInstrument() {
    if (Loaded) return;
    if (JTagChannel()) {
        EnsureConfiguration();
        EnsureExtConfiguration();
    }
    if (const std::unique_ptr<TBaseDIOFileReader> reader = CreateFileReader()) {
        reader->HasChanged();
        reader->LoadDesign([this](const QString& Folder) { LoadFromFolder(Folder); });
    }
    // Set last, so a load that throws is repeated on the next call. Without a channel it is set
    // too, but the configuration flags stay clear and the Ensure methods can still read later.
    Loaded = true;
}

// Busy is shared by both hooks: a hook that asks for either configuration gets an immediate return
// instead of recursion. Flag is set only after Hook succeeds, so an exception or an absent channel
// leaves the read to a later call.
void TKorvo_BaseDIO::EnsureOnce(bool& Flag, void (TKorvo_BaseDIO::*Hook)()) {
    if (Flag || Busy || !JTagChannel()) return;
    Busy = true;
    try {
        (this->*Hook)();
    } catch (...) {
        Busy = false;
        throw;
    }
    Busy = false;
    Flag = true;
}

void TKorvo_BaseDIO::EnsureConfiguration() {
    EnsureOnce(ConfigurationRead, &TKorvo_BaseDIO::ReadConfiguration);
}

void TKorvo_BaseDIO::EnsureExtConfiguration() {
    EnsureOnce(ExtConfigurationRead, &TKorvo_BaseDIO::ReadExtConfiguration);
}

void WithOpenChannel(const InterfacePtr<IJTagChannel>& Channel, const std::function<void()>& Access) {
    // Stands outside the try block, so a channel that failed to open is not closed.
    Channel->OpenChannel();
    try {
        Access();
    } catch (...) {
        Channel->CloseChannel();
        throw;
    }
    Channel->CloseChannel();
}

int32_t TKorvo_BaseDIO::ReadRegisterValue(int32_t Index) {
    int32_t result = 0;
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel())
        WithOpenChannel(channel, [&] { result = int32_t(GetProcessorRegisterValue(Index)); });
    return result;
}

// The text form is not bound to 32 bits as ReadRegisterValue is, which matters for registers 1 and
// 3, whose widths follow the design's lengths.
QString TKorvo_BaseDIO::ReadRegisterText(int32_t Index) {
    QString result = QStringLiteral("0");
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel())
        WithOpenChannel(channel, [&] { result = GetProcessorRegisterWideValue(Index); });
    return result;
}

void TKorvo_BaseDIO::WriteRegisterText(int32_t Index, const QString& Text) {
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel())
        WithOpenChannel(channel, [&] { SetProcessorRegisterWideValue(Index, Text); });
}

} // namespace benchware
