// RT_Util_imp: the general utility routines for scripts: dialogs, string padding, quoting
// and conversion, numbers in binary, octal, hexadecimal and engineering notation, file and
// path arithmetic, special folders and settings keys, time and date records, environment,
// process and key-state queries, colours and bitmaps, drawing on a canvas, bus names, the
// vendors' tools, PDF and help, measure units and file times; the records TDate and TTime,
// the event type TStreamProc, the classes TActelInstallManager and
// TNonRefCountedInterfacedObject, the unit's constants and the variable CurrentLineNumber.
//
// Routines that would take or give a raw address (Pointer, PAnsiChar, HDC, HBITMAP, window
// and module handles) take and give handles of the module's table (ScriptHandles.h): a
// number the table did not give out, or one of another kind, is a script error. Objects the
// Windows routines take (TStrings, TCanvas, TBitmap) are the script's own objects of those
// classes; nil is refused by name.
#include <cstring>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QFontMetrics>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/util/Rt_Util.h"
#include "rtl/util/RT_Wildcards.h"

namespace script_bindings {

namespace {

const TMetaClass TDate_Wrapper_Class("__TDate__Wrapper", nullptr);
const TMetaClass TTime_Wrapper_Class("__TTime__Wrapper", nullptr);
const TMetaClass TActelInstallManager_Class("TActelInstallManager", nullptr);
const TMetaClass TNonRefCountedInterfacedObject_Class("TNonRefCountedInterfacedObject", nullptr);

[[noreturn]] void Needs(const char* routine, const char* what) {
    throw EScriptError(QStringLiteral("%1 needs %2").arg(QLatin1String(routine), QLatin1String(what)));
}

// ---- string lists: the script's TStrings object, copied in and, when changed, back

TScriptStrings* StringsOf(const TScriptValue& value) {
    TScriptable* object = VariantToObject(value);
    auto* strings = dynamic_cast<TScriptStrings*>(object);
    if (object && !strings) throw EScriptError(QStringLiteral("A string list expected"));
    return strings;
}

struct TListArg {
    TListArg(const TScriptValue& value, const char* routine)
        : Strings(StringsOf(value)) {
        if (!Strings) Needs(routine, "a string list");
        List.Assign(Strings->Get());
    }
    void Store() {
        QStringList lines;
        for (int i = 0; i < List.Count(); ++i)
            lines << List[i];
        Strings->Set(lines);
    }
    TScriptStrings* Strings;
    TStringList List;
};

// ---- 8-bit texts: a script's string, or a handle of a text buffer the program gave out

QString TextArgument(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.IsEmpty() || v.IsNull()) return QString();
    if (v.Kind() == TScriptValue::vkText) return v.AsText();
    const auto* p = reinterpret_cast<const char*>(HandleArgument(v, hkText));
    return p ? QString::fromLatin1(p) : QString();
}

void ConvertPCharToString_W(const TScriptValue& p, QString& s) {
    s = TextArgument(p);
}

// A buffer is trimmed in place (the trimmed text is never longer) and keeps its handle; a
// string argument gives the trimmed string.
TScriptValue TrimPChar_W(const TScriptValue& p) {
    const TScriptValue& v = p.Deref();
    if (v.Kind() == TScriptValue::vkText) return TScriptValue(TrimLead(TrimTrail(v.AsText())));
    auto* buffer = reinterpret_cast<char*>(HandleArgument(v, hkText));
    if (!buffer) return TScriptValue(int64_t{0});
    const size_t n = std::strlen(buffer);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), buffer, n + 1);
    const std::unique_ptr<char[]> trimmed = ::TrimPChar(std::move(copy));
    std::memmove(buffer, trimmed.get(), std::strlen(trimmed.get()) + 1);
    return v;
}

// The pointer moves past the token: a string gives the rest of the string, a buffer's
// handle the handle of the place after the token.
void ReadTokenFromPChar_W(TScriptValue& p, QString& token) {
    const TScriptValue v = p.Deref();
    if (v.Kind() == TScriptValue::vkText) {
        const QByteArray bytes = v.AsText().toLatin1();
        const char* at = bytes.constData();
        ::ReadTokenFromPChar(at, token);
        p = TScriptValue(QString::fromLatin1(at));
        return;
    }
    const char* at = reinterpret_cast<const char*>(HandleArgument(v, hkText));
    if (!at) Needs("ReadTokenFromPChar", "a text");
    ::ReadTokenFromPChar(at, token);
    p = HandleResult(reinterpret_cast<uintptr_t>(at), hkText);
}

QString GetEnvVar_W(const TScriptValue& name) {
    return ::GetEnvVar(TextArgument(name));
}

// The handle's own number: the address it stands for stays inside the program.
QString HexPtr_W(const TScriptValue& p) {
    const TScriptValue& v = p.Deref();
    (void)HandleArgument(v, hkPointer);
    return ::HexL(static_cast<int32_t>(v.IsEmpty() || v.IsNull() ? 0 : v.AsInteger()));
}

// The object a handle was given for, while the script still holds it; nil for 0.
TScriptValue PointerToObject_W(const TScriptValue& p) {
    const uintptr_t address = HandleArgument(p, hkPointer);
    if (!address) return TScriptValue::Null();
    return LiveObjectAt(address);
}

// ---- handles of windows, modules, device contexts and bitmaps

void CheckWindow(const TScriptValue& window) {
    (void)HandleArgument(window, hkPointer);
}

bool OpenFolder_W(const QString& path, const TScriptValue& parent) {
    CheckWindow(parent);
    return ::OpenFolder(path, nullptr);
}
void RunNetWorkPrintersDialog_W(const TScriptValue& window) {
    CheckWindow(window);
    ::RunNetWorkPrintersDialog(0);
}
void RunNetWorkConnectionDialog_W(const TScriptValue& window) {
    CheckWindow(window);
    ::RunNetWorkConnectionDialog(0);
}
TScriptValue GetClientModuleHandle_W() {
    return HandleResult(reinterpret_cast<uintptr_t>(::GetClientModuleHandle()));
}
int32_t GetModuleUsage_W(const TScriptValue& module) {
    return ::GetModuleUsage(reinterpret_cast<HMODULE>(HandleArgument(module, hkPointer)));
}

// A bitmap argument: the script's TBitmap; a number must be a bitmap handle of the table,
// and the bitmaps of other modules it may stand for are not drawn on here.
QImage& BitmapArgument(const TScriptValue& value, const char* routine) {
    const TScriptValue& v = value.Deref();
    if (v.Kind() == TScriptValue::vkInteger) {
        if (HandleArgument(v, hkBitmap)) Needs(routine, "a bitmap of this program's scripts");
        Needs(routine, "a bitmap");
    }
    TScriptBitmap* bitmap = VariantToBitmap(v);
    if (!bitmap) Needs(routine, "a bitmap");
    return bitmap->Image();
}

void ChangeTreeBitmapToCurrentSetting_W(const TScriptValue& b) {
    ::ChangeTreeBitmapToCurrentSetting(BitmapArgument(b, "ChangeTreeBitmapToCurrentSetting"));
}
void ChangeBitmapToButtonFace_W(const TScriptValue& b) {
    ::ChangeBitmapToButtonFace(BitmapArgument(b, "ChangeBitmapToButtonFace"));
}
void ChangeBitmapColor_W(const TScriptValue& b, uint32_t oldColor, uint32_t newColor) {
    ::ChangeBitmapColor(BitmapArgument(b, "ChangeBitmapColor"), oldColor, newColor);
}
void UpdateBitmapWithSchemeColors_W(const TScriptValue& b) {
    ::UpdateBitmapWithSchemeColors(BitmapArgument(b, "UpdateBitmapWithSchemeColors"));
}
void UpdateTreeBitmapWithSchemeColors_W(const TScriptValue& b) {
    ::UpdateTreeBitmapWithSchemeColors(BitmapArgument(b, "UpdateTreeBitmapWithSchemeColors"));
}
void ReplaceBitmapColor_W(const TScriptValue& b, int32_t oldColor, int32_t newColor) {
    ::ReplaceBitmapColor(BitmapArgument(b, "ReplaceBitmapColor"), static_cast<TColor>(oldColor),
                         static_cast<TColor>(newColor));
}
void BlurBitmap_W(const TScriptValue& source, const TScriptValue& target, int32_t blur, bool modify,
                  uint8_t r, uint8_t g, uint8_t b) {
    const QImage from = BitmapArgument(source, "BlurBitmap");
    ::BlurBitmap(from, BitmapArgument(target, "BlurBitmap"), blur, modify, r, g, b);
}
void ApplyColorWash_W(const TScriptValue& b, int32_t color, double alpha) {
    ::ApplyColorWash(BitmapArgument(b, "ApplyColorWash"), color, alpha);
}
void CopyImageIntoImage_W(const TScriptValue& source, const TScriptValue& target, int32_t x, int32_t y,
                          bool leaveCorners) {
    QImage from = BitmapArgument(source, "CopyImageIntoImage");
    ::CopyImageIntoImage(from, BitmapArgument(target, "CopyImageIntoImage"), x, y, leaveCorners);
}
void CopyImageIntoImage_Centred_W(const TScriptValue& source, const TScriptValue& target, bool leaveCorners) {
    QImage from = BitmapArgument(source, "CopyImageIntoImage_Centred");
    ::CopyImageIntoImage_Centred(from, BitmapArgument(target, "CopyImageIntoImage_Centred"), leaveCorners);
}
void UpdateWatermark_W(uint32_t color, const TScriptValue& b) {
    ::UpdateWatermark(color, BitmapArgument(b, "UpdateWatermark"));
}

// ---- records: nil calls nothing (a text result is then empty); a record of another type
// is refused

TRect RectOf(const TRectRecord& r) {
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

// The canvas a drawing routine paints on: a TCanvas of the script, or (for the routines
// taking a device context) a handle of one, which this module cannot draw on.
void PaintOn(const TScriptValue& canvas, const char* routine, const std::function<void(QPainter&)>& paint) {
    const TScriptValue& v = canvas.Deref();
    if (v.Kind() == TScriptValue::vkInteger) {
        if (HandleArgument(v, hkDC)) Needs(routine, "a canvas of this program's scripts");
        Needs(routine, "a canvas");
    }
    if (!VariantToObject(v)) Needs(routine, "a canvas");
    PaintOnScriptCanvas(v, paint);
}

void GetCurrentTimeRec_W(const TScriptValue& t) {
    if (TTime* r = VariantToRecord<TTime>(t)) ::GetCurrentTimeRec(*r);
}
void GetCurrentDate_W(const TScriptValue& d) {
    if (TDate* r = VariantToRecord<TDate>(d)) ::GetCurrentDate(*r);
}
QString TimeString_W(const TScriptValue& t) {
    const TTime* r = VariantToRecord<TTime>(t);
    return r ? ::TimeString(*r) : QString();
}
QString TimeString_Elapsed_W(const TScriptValue& t) {
    const TTime* r = VariantToRecord<TTime>(t);
    return r ? ::TimeString_Elapsed(*r) : QString();
}
QString DateString_W(const TScriptValue& d) {
    const TDate* r = VariantToRecord<TDate>(d);
    return r ? ::DateString(*r) : QString();
}
void TimeRecordToSeconds_W(const TScriptValue& t, int32_t& seconds) {
    if (const TTime* r = VariantToRecord<TTime>(t)) ::TimeRecordToSeconds(*r, seconds);
}
void SecondsToTimeRecord_W(const TScriptValue& t, int32_t seconds) {
    if (TTime* r = VariantToRecord<TTime>(t)) ::SecondsToTimeRecord(*r, seconds);
}
void GetElapsedTimeDate_W(const TScriptValue& start, const TScriptValue& stop, const TScriptValue& elapsed,
                          const TScriptValue& startDate, const TScriptValue& stopDate) {
    const TTime* a = VariantToRecord<TTime>(start);
    const TTime* b = a ? VariantToRecord<TTime>(stop) : nullptr;
    TTime* e = b ? VariantToRecord<TTime>(elapsed) : nullptr;
    const TDate* d1 = e ? VariantToRecord<TDate>(startDate) : nullptr;
    const TDate* d2 = d1 ? VariantToRecord<TDate>(stopDate) : nullptr;
    if (d2) ::GetElapsedTimeDate(*a, *b, *e, *d1, *d2);
}
void GetElapsedTime_W(const TScriptValue& start, const TScriptValue& stop, const TScriptValue& elapsed) {
    const TTime* a = VariantToRecord<TTime>(start);
    const TTime* b = a ? VariantToRecord<TTime>(stop) : nullptr;
    TTime* e = b ? VariantToRecord<TTime>(elapsed) : nullptr;
    if (e) ::GetElapsedTime(*a, *b, *e);
}
// No script makes a window-message record: only nil reaches it, and calls nothing.
void DDB_DragNDropUpdateCursor_W(const TScriptValue& msg) {
    if (VariantToObject(msg) ||
        !(msg.Deref().IsNull() || msg.Deref().IsEmpty() || msg.Deref().AsInteger() == 0))
        Needs("DDB_DragNDropUpdateCursor", "a window message record");
}
void WriteRect_W(const TScriptValue& writer, const TScriptValue& rect) {
    if (!VariantToRect(rect)) return;
    if (!VariantToObject(writer)) Needs("WriteRect", "a writer");
    Needs("WriteRect", "a component writer");
}
TScriptValue ReadRect_W(const TScriptValue& reader) {
    if (!VariantToObject(reader)) Needs("ReadRect", "a reader");
    Needs("ReadRect", "a component reader");
}
void DrawGradient(const char* routine, bool horizontal, const TScriptValue& dc, const TScriptValue& rect,
                  uint32_t from, uint32_t to) {
    const TRectRecord* r = VariantToRect(rect);
    if (!r) return;
    const TRect area = RectOf(*r);
    PaintOn(dc, routine, [&](QPainter& p) {
        horizontal ? ::DrawHorizontalGradient(p, area, from, to) : ::DrawVerticalGradient(p, area, from, to);
    });
}
void DrawHorizontalGradient_W(const TScriptValue& dc, const TScriptValue& rect, uint32_t from, uint32_t to) {
    DrawGradient("DrawHorizontalGradient", true, dc, rect, from, to);
}
void DrawVerticalGradient_W(const TScriptValue& dc, const TScriptValue& rect, uint32_t from, uint32_t to) {
    DrawGradient("DrawVerticalGradient", false, dc, rect, from, to);
}
void DrawClearCell_W(const TScriptValue& canvas, const TScriptValue& rect, uint32_t color) {
    if (const TRectRecord* r = VariantToRect(rect))
        PaintOn(canvas, "DrawClearCell", [&](QPainter& p) { ::DrawClearCell(p, RectOf(*r), color); });
}
void DrawDisableCell_W(const TScriptValue& canvas, const TScriptValue& rect, uint32_t color) {
    if (const TRectRecord* r = VariantToRect(rect))
        PaintOn(canvas, "DrawDisableCell", [&](QPainter& p) { ::DrawDisableCell(p, RectOf(*r), color); });
}
void DrawUpdatedImage_W(const TScriptValue& images, const TScriptValue& canvas, const TScriptValue& rect,
                        int32_t index) {
    if (!VariantToRect(rect)) return;
    (void)canvas;
    (void)index;
    if (!VariantToObject(images)) Needs("DrawUpdatedImage", "an image list");
    Needs("DrawUpdatedImage", "an image list of this program");
}
void DrawString_W(const TScriptValue& canvas, const TScriptValue& rect, uint32_t color, const QString& text,
                  TAlignment alignment) {
    if (const TRectRecord* r = VariantToRect(rect))
        PaintOn(canvas, "DrawString",
                [&](QPainter& p) { ::DrawString(p, RectOf(*r), color, text, alignment); });
}
void DrawColor_W(const TScriptValue& canvas, const TScriptValue& rect, uint32_t color) {
    if (const TRectRecord* r = VariantToRect(rect))
        PaintOn(canvas, "DrawColor", [&](QPainter& p) { ::DrawColor(p, RectOf(*r), color); });
}

// ---- streams: no script class stands for a reader, writer or memory stream

TScriptValue CreateStream_W(const TScriptValue& stream) {
    if (!VariantToObject(stream)) return TScriptValue::Null();
    Needs("CreateStream", "a stream interface of this program");
}
bool CompressStream_W(const TScriptValue& stream) {
    (void)stream;
    Needs("CompressStream", "a memory stream");
}
bool DecompressStream_W(const TScriptValue& stream, int32_t) {
    (void)stream;
    Needs("DecompressStream", "a memory stream");
}

// ---- the rest that differ from the runtime routine in form

QString MinimizePath_W(const QString& path, const TScriptValue& canvas, int32_t maxLen) {
    QFont font = QApplication::font();
    if (VariantToObject(canvas)) PaintOn(canvas, "MinimizePath", [&](QPainter& p) { font = p.font(); });
    QString result;
    ::MinimizePath(path, QFontMetrics(font), maxLen, result);
    return result;
}

QString RemoveBadCharactersFromFileName_W(const QString& s) {
    QString result;
    ::RemoveBadCharactersFromFileName(s, result);
    return result;
}
QString SupplyFileExt_W(const QString& name, const QString& ext) {
    QString result;
    ::SupplyFileExt(name, ext, result);
    return result;
}
QString GetHelpFileToUse_W(const QString& name) {
    QString result;
    ::GetHelpFileToUse(name, result);
    return result;
}
QString ExtendedToEng_W(double v) {
    return ::ExtendedToEng(v);
}
double EngToExtended_W(const QString& s) {
    return static_cast<double>(::EngToExtended(s));
}
bool Str2Real_W(const QString& s, double& r) {
    TReal48 real{};
    if (!::Str2Real(s, real)) return false;
    r = Real48ToDouble(real);
    return true;
}
void String2Unit_W(const QString& s, int32_t& n) {
    ::String2Unit(s, n);
}
double GetDiskFree_W(uint8_t drive) {
    return ::GetDiskFree(drive);
}
bool IsTreeListHotKey_W(int32_t key) {
    return key >= 0 && key <= 0xFFFF && ::IsTreeListHotKey(static_cast<uint16_t>(key));
}
void ShowError_SystemModal_W(const QString& s) {
    ::ShowError_SystemModal(s);
}
void LowLevelRunTextEditorWithFile_W(const QString& s) {
    ::LowLevelRunTextEditorWithFile(s);
}
TShiftState GetAltCtrlShift_W(bool shifted, bool ctrled, bool alted) {
    TShiftState state;
    if (shifted) state.Include(ssShift);
    if (ctrled) state.Include(ssCtrl);
    if (alted) state.Include(ssAlt);
    return state;
}
bool StripMeasureUnits_W(QString& s, double& value, TMeasureUnit& units) {
    const bool stripped = ::StripMeasureUnits(s, value, units);
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (ok) value = v;
    return stripped;
}
bool FolderAge_W(const QString& folder, double& age) {
    TDateTime t{};
    const bool found = ::FolderAge(folder, t);
    age = t.Value;
    return found;
}
TScriptValue CreateInterfaceList_W() {
    return InterfaceToVariant(platform_detail::AsIInterface(::CreateInterfaceList().Get()));
}

void ReadTextFromFile_W(const QString& path, const TScriptValue& lines) {
    TListArg list(lines, "ReadTextFromFile");
    ::ReadTextFromFile(path.left(255), list.List);
    list.Store();
}
void FillListToFull_W(const TScriptValue& lines, int32_t capacity, bool repeatLast) {
    TListArg list(lines, "FillListToFull");
    ::FillListToFull(list.List, capacity, repeatLast);
    list.Store();
}
void ReverseList_W(const TScriptValue& lines) {
    TListArg list(lines, "ReverseList");
    ::ReverseList(list.List);
    list.Store();
}
void GetAllFilePathsInDirectory_W(const QString& folder, const TScriptValue& lines) {
    TListArg list(lines, "GetAllFilePathsInDirectory");
    ::GetAllFilePathsInDirectory(folder, list.List);
    list.Store();
}
void GetAllFilePathsInFolder_W(const QString& folder, bool recursive, const TScriptValue& lines) {
    TListArg list(lines, "GetAllFilePathsInFolder");
    ::GetAllFilePathsInFolder(folder, recursive, list.List);
    list.Store();
}
void GetAllFolderPathsInFolder_W(const QString& folder, bool recursive, const TScriptValue& lines) {
    TListArg list(lines, "GetAllFolderPathsInFolder");
    ::GetAllFolderPathsInFolder(folder, recursive, list.List);
    list.Store();
}
QString GetNextUniqueFileName_W(const QString& base, const TScriptValue& used) {
    TListArg list(used, "GetNextUniqueFileName");
    QString result;
    ::GetNextUniqueFileName(base, list.List, result);
    list.Store();
    return result;
}
QString GetNextUniqueString_W(const TScriptValue& lines, const QString& s, bool add) {
    TListArg list(lines, "GetNextUniqueString");
    QString result;
    ::GetNextUniqueString(list.List, s, add, result);
    list.Store();
    return result;
}
bool RunOpenDocumentDialog_W(const QString& caption, bool multiSelect, QString& path, QString& selectedType,
                             QString& editor, const TScriptValue& fileTypes, const TScriptValue& files) {
    TListArg types(fileTypes, "RunOpenDocumentDialog");
    TListArg chosen(files, "RunOpenDocumentDialog");
    const bool ok =
        ::RunOpenDocumentDialog(caption, multiSelect, path, selectedType, editor, &types.List, &chosen.List);
    if (ok) chosen.Store();
    return ok;
}
void SendEmail_W(const QString& address, const QString& subject, const QString& body,
                 const TScriptValue& attached) {
    TStringList files;
    if (TScriptStrings* s = StringsOf(attached)) files.Assign(s->Get());
    ::SendEmail(address, subject, body, &files);
}
bool FocusControl_W(const TScriptValue& control) {
    if (!VariantToObject(control)) return false;
    QWidget* widget = AdapterOf(VariantToObject(control)).ObjectAs<QWidget>();
    return widget && ::FocusControl(widget);
}

// ---- the routines whose trailing parameters a script may leave out (kind 5)

// A given slash is the first character of the script's value (character 0 for an empty one).
QString FirstChar(const QString& s) {
    return s.isEmpty() ? QString(QChar(0)) : s.left(1);
}
QString AddSlash_W(const QString& s, const QString& slash) {
    return ::AddSlash(s, FirstChar(slash));
}
QString RemoveSlash_W(const QString& s, const QString& slash) {
    return ::RemoveSlash(s, FirstChar(slash));
}
QString AddStartSlash_W(const QString& s, const QString& slash) {
    return ::AddStartSlash(s, FirstChar(slash));
}
void ShowInfo_W(const QString& s, const QString& caption) {
    ::ShowInfo(s, caption);
}
void ShowError_W(const QString& s, const QString& caption) {
    ::ShowError(s, caption);
}
void ShowWarning_W(const QString& s, const QString& caption) {
    ::ShowWarning(s, caption);
}
void BeginHourGlass_W(int32_t cursor) {
    ::BeginHourGlass(cursor);
}
bool OpenPDFFile_W(const QString& name, int32_t page) {
    return ::OpenPDFFile(name, page);
}
// The client API's registration publishes these names too, with the answer in a variable
// (1 or 0, or the three-way code); this unit registers first in the program, so its routines
// take that variable as well and the scripts of both forms run.
bool ConfirmNoYes_W(const QString& s, int32_t& answer) {
    const bool yes = ::ConfirmNoYes(s);
    answer = yes ? 1 : 0;
    return yes;
}
int32_t ConfirmNoYesCancel_W(const QString& s, int32_t& answer) {
    answer = ::ConfirmNoYesCancel(s);
    return answer;
}

// ---- the class of the Actel installation search

class TScriptActelInstallManager final : public TScriptable {
public:
    explicit TScriptActelInstallManager(const QString& exeName)
        : Manager(exeName) {}
    TClass ScriptClass() const override { return &TActelInstallManager_Class; }
    TActelInstallManager Manager;
};

QString FindFullPath(TScriptActelInstallManager& self) {
    return self.Manager.FindExecutable();
}

// ---- the variable

int32_t& LineNumber() {
    return CurrentLineNumber;
}

// Character n of a set of characters is bit (n mod 8) of the string's character n div 8.
TScriptValue CharSetConstant(std::string_view members, std::initializer_list<std::pair<char, char>> ranges) {
    uint8_t bytes[32] = {};
    auto add = [&](unsigned c) { bytes[c / 8] |= uint8_t(1u << (c % 8)); };
    for (const char m : members)
        add(static_cast<unsigned char>(m));
    for (const auto& [from, to] : ranges)
        for (unsigned c = static_cast<unsigned char>(from); c <= static_cast<unsigned char>(to); ++c)
            add(c);
    QString text;
    for (uint8_t b : bytes)
        text.append(QChar(b));
    return TScriptValue(text);
}

void Records(TBindingList& records) {
    records.push_back(BindRecordType<TDate>(&TDate_Wrapper_Class, "TDate"));
    BindRecordField(&TDate_Wrapper_Class, "Year", &TDate::Year);
    BindRecordField(&TDate_Wrapper_Class, "Month", &TDate::Month);
    BindRecordField(&TDate_Wrapper_Class, "Day", &TDate::Day);
    records.push_back(BindRecordType<TTime>(&TTime_Wrapper_Class, "TTime"));
    BindRecordField(&TTime_Wrapper_Class, "Hours", &TTime::Hours);
    BindRecordField(&TTime_Wrapper_Class, "Minutes", &TTime::Minutes);
    BindRecordField(&TTime_Wrapper_Class, "Seconds", &TTime::Seconds);
    BindRecordField(&TTime_Wrapper_Class, "MilliSeconds", &TTime::MilliSeconds);
}

#define RT_BIND(Name) BindRoutine(#Name, ScriptRoutine(&::Name))
#define RT_WRAP(Name) BindRoutine(#Name, ScriptRoutine(&Name##_W))

void Routines() {
    // No parameters; result string.
    RT_BIND(GetInstalledUpdatesKey);
    RT_BIND(GetTemporaryFileName);
    RT_BIND(GetCurrentDateString);
    RT_BIND(GetCurrentTimeString);
    RT_BIND(GetDateAndTimeStamp);
    RT_BIND(SystemResurcesPercent);
    RT_BIND(MakeTempFileName);
    RT_BIND(GetServerFileName);
    RT_BIND(GetServerName);
    RT_BIND(FindACTELAdminPath);
    RT_BIND(GetLocalComputerName);
    RT_BIND(GetLocalUserName);
    RT_BIND(GetRegisteredCompany);
    RT_BIND(GetRegisteredOwner);
    RT_BIND(GetLocaleData);
    RT_BIND(SpecialKey_SoftwareVarnoxApp);
    RT_BIND(SpecialKey_SoftwareVarnoxAppJKW);
#define RT_FOLDER(Name) RT_BIND(SpecialFolder_##Name)
    RT_FOLDER(VarnoxLocalApplicationData);
    RT_FOLDER(VarnoxAllUserApplicationData);
    RT_FOLDER(VarnoxApplicationData);
    RT_FOLDER(VarnoxBorvaleApplicationData);
    RT_FOLDER(VarnoxSecurityAllUserApplicationData);
    RT_FOLDER(VarnoxViewConfigurationsApplicationData);
    RT_FOLDER(VarnoxMeshAllUserApplicationData);
    RT_FOLDER(VarnoxDraftmere);
    RT_FOLDER(VarnoxSystem);
    RT_FOLDER(VarnoxSystemResources);
    RT_FOLDER(VarnoxSystemTextures);
    RT_FOLDER(VarnoxSystemDesktopLayouts);
    RT_FOLDER(VarnoxLocalResources);
    RT_FOLDER(VarnoxLocalHelp);
    RT_FOLDER(VarnoxSystemButtons);
    RT_FOLDER(VarnoxSystemDocumentImages);
    RT_FOLDER(VarnoxSystemDocumentIcons);
    RT_FOLDER(VarnoxSystemNavImages);
    RT_FOLDER(VarnoxSystemNavPages);
    RT_FOLDER(VarnoxSystemTasksPages);
    RT_FOLDER(VarnoxSystemTemplates);
    RT_FOLDER(VarnoxSystemUninstall);
    RT_FOLDER(VarnoxHelp);
    RT_FOLDER(VarnoxScripts);
    RT_FOLDER(VarnoxLibrary);
    RT_FOLDER(VarnoxLibraryIntegrated);
    RT_FOLDER(VarnoxLibraryPld);
    RT_FOLDER(VarnoxLibraryVHDL87);
    RT_FOLDER(VarnoxLibraryVHDL93);
    RT_FOLDER(VarnoxLibraryVerificVHDL87);
    RT_FOLDER(VarnoxLibraryVerificVHDL93);
    RT_FOLDER(VarnoxSynthesisLibrary);
    RT_FOLDER(VarnoxLibraryEDIF);
    RT_FOLDER(VarnoxLibraryVHDL);
    RT_FOLDER(VarnoxLibraryVHDLModels);
    RT_FOLDER(VarnoxLibraryLMF);
    RT_FOLDER(VarnoxLibrarySoftwarePlatform);
    RT_FOLDER(VarnoxConstraintFiles);
    RT_FOLDER(VarnoxDeviceConstraintFiles);
    RT_FOLDER(VarnoxDeviceImages);
    RT_FOLDER(VarnoxSecurityService);
    RT_FOLDER(MyDesigns);
    RT_FOLDER(DesignTemplates);
    RT_FOLDER(DesignExamples);
    RT_FOLDER(WebUpdateDownloadLocation);
    RT_FOLDER(Recovery);
    RT_FOLDER(CommonLocalApplicationData);
    RT_FOLDER(CommonAllUserApplicationData);
    RT_FOLDER(CommonApplicationData);
    RT_FOLDER(Temporary);
    RT_FOLDER(TemporarySlash);
    RT_FOLDER(LocalApplicationData);
    RT_FOLDER(ApplicationData);
    RT_FOLDER(AllUserApplicationData);
    RT_FOLDER(AdminTools);
    RT_FOLDER(NonLocalizedStartupProgams);
    RT_FOLDER(RecycleBin);
    RT_FOLDER(AllUserAdminTools);
    RT_FOLDER(NonLocalizedStartupPrograms);
    RT_FOLDER(AllUserDesktop);
    RT_FOLDER(AllUserDocuments);
    RT_FOLDER(CommonFavorites);
    RT_FOLDER(CommonStartupPrograms);
    RT_FOLDER(CommonStartup);
    RT_FOLDER(UserStartup);
    RT_FOLDER(TemplatesForAllUsers);
    RT_FOLDER(ControlPanel);
    RT_FOLDER(InternetCookies);
    RT_FOLDER(Desktop);
    RT_FOLDER(DesktopLocation);
    RT_FOLDER(MyComputer);
    RT_FOLDER(Favorites);
    RT_FOLDER(Fonts);
    RT_FOLDER(InternetHistory);
    RT_FOLDER(Internet);
    RT_FOLDER(InternetTemporaryFiles);
    RT_FOLDER(MyMusic);
    RT_FOLDER(MyPictures);
    RT_FOLDER(MyNetworkPlaces);
    RT_FOLDER(NetworkRoot);
    RT_FOLDER(MyDocuments);
    RT_FOLDER(InstalledPrinters);
    RT_FOLDER(Printers);
    RT_FOLDER(Profile);
    RT_FOLDER(ProgramFiles);
    RT_FOLDER(CommonProgramFiles);
    RT_FOLDER(Programs);
    RT_FOLDER(Recent);
    RT_FOLDER(SendTo);
    RT_FOLDER(StartMenuItems);
    RT_FOLDER(UserStartMenuItems);
    RT_FOLDER(SystemFolder);
    RT_FOLDER(CommonDocumnetTemplates);
    RT_FOLDER(WindowsFolder);
#undef RT_FOLDER

    RT_BIND(SortedListBoxCompareCaseSensitive);
    RT_BIND(StringsEqual);
    RT_BIND(TokenEqual);
    RT_WRAP(ConvertPCharToString);
    RT_BIND(DisplayNotImplementedMessage);
    const TScriptValue empty{QString()};
    BindDefaultRoutine("ShowInfo", ScriptRoutine(&ShowInfo_W), {empty});
    BindDefaultRoutine("ShowError", ScriptRoutine(&ShowError_W), {empty});
    BindDefaultRoutine("ShowWarning", ScriptRoutine(&ShowWarning_W), {empty});
    BindDefaultRoutine("ConfirmNoYes", ScriptRoutine(&ConfirmNoYes_W), {TScriptValue(int32_t{0})});
    RT_BIND(ConfirmOKCancel);
    RT_BIND(RunSystemCommand);
    RT_BIND(RunSystemCommandInSystemDirectory);
    RT_BIND(ConfirmOKCancelWithCaption);
    RT_BIND(ConfirmNoYesWithCaption);
    BindDefaultRoutine("ConfirmNoYesCancel", ScriptRoutine(&ConfirmNoYesCancel_W),
                       {TScriptValue(int32_t{0})});
    RT_BIND(GetHashID_ForString);
    RT_BIND(HexToInteger);
    RT_BIND(ConfirmNoYesWithCaptionEx);
    RT_BIND(ConfirmNoYesCancelWithCaption);
    RT_BIND(ShowInfoWithCaption);
    RT_WRAP(ShowError_SystemModal);
    RT_WRAP(LowLevelRunTextEditorWithFile);
    RT_BIND(AddStartupMessage);
    RT_BIND(AddShutdownMessage);
    RT_WRAP(RunOpenDocumentDialog);
    RT_WRAP(TrimPChar);
    RT_WRAP(String2Unit);
    RT_BIND(CropStringToLength);
    RT_BIND(LeftJust);
    RT_BIND(RightJust);
    RT_BIND(Center);
    RT_BIND(GetStringFromBoolean);
    RT_BIND(GetStringFromInteger);
    RT_BIND(GetStringFromHugeInt);
    RT_BIND(GetStringFromReal);
    RT_BIND(GetStringFromPercent);
    RT_BIND(GetStringFromDouble);
    RT_BIND(GetBinaryStringFromByte);
    RT_BIND(GetOctalStringFromByte);
    RT_BIND(GetHexStringFromByte);
    RT_BIND(HexB);
    RT_BIND(BinaryNibble);
    RT_BIND(BinaryB);
    RT_BIND(OctalB);
    RT_BIND(GetBinaryStringFromWord);
    RT_BIND(GetOctalStringFromWord);
    RT_BIND(GetHexStringFromWord);
    RT_BIND(GetBinaryStringFromInteger);
    RT_BIND(GetOctalStringFromInteger);
    RT_BIND(GetHexStringFromInteger);
    RT_BIND(HexL);
    RT_BIND(BinaryL);
    RT_BIND(OctalL);
    RT_BIND(IntegerToHex);
    RT_BIND(GetHexStringFromCardinal);
    RT_BIND(GetHexStringForBitWidth);
    RT_BIND(HexW);
    RT_BIND(BinaryW);
    RT_BIND(OctalW);
    RT_WRAP(HexPtr);
    RT_BIND(Str2Bool);
    RT_BIND(Str2Int);
    RT_BIND(Str2Word);
    RT_BIND(Str2Long);
    RT_BIND(Str2Cardinal);
    RT_BIND(Str2Huge);
    RT_BIND(Str2Single);
    RT_WRAP(Str2Real);
    RT_BIND(Str2Double);
    RT_BIND(Str2Byte);
    RT_BIND(TryStrToFloatDot);
    RT_BIND(IncrementStringAsText);
    RT_BIND(SameString);
    BindDefaultRoutine("ModifyStringByControlString", ScriptRoutine(&::ModifyStringByControlString),
                       {empty, TScriptValue(true)});
    BindDefaultRoutine("ModifyStringByControlStringW", ScriptRoutine(&::ModifyStringByControlStringW),
                       {empty, TScriptValue(true)});
    RT_BIND(ConvertDiskSizeToString);
    RT_BIND(ConvertGateCountToString);
    RT_BIND(ConvertPartIDToAlphaString);
    RT_WRAP(ExtendedToEng);
    RT_WRAP(EngToExtended);
    RT_BIND(CheckAgainstWildCard);
    RT_BIND(CheckAgainstWildCard_CaseSensitive);
    RT_BIND(CheckAgainstWildCard_Old);
    RT_WRAP(ReadTextFromFile);
    RT_WRAP(ReadTokenFromPChar);
    RT_BIND(ReadTokenFromString);
    RT_BIND(CharStr);
    RT_BIND(PadRightCh);
    RT_BIND(PadLeftCh);
    RT_BIND(PadRight);
    RT_BIND(PadLeft);
    RT_BIND(TrimLead);
    RT_BIND(TrimTrail);
    BindRoutine("Quote", ScriptRoutine(static_cast<QString (*)(const QString&)>(&::Quote)));
    RT_BIND(UnQuote);
    RT_BIND(AddBackSlashToFrontAndBack);
    RT_BIND(RemoveBackSlashFromFrontAndBack);
    RT_BIND(ExpandFile);
    RT_WRAP(RemoveBadCharactersFromFileName);
    RT_BIND(StripTrailingZeroes);
    RT_BIND(GetPluralString);
    RT_BIND(CenterCh);
    RT_BIND(QuoteWith);
    RT_BIND(UnQuoteWith);
    RT_BIND(BinToIntDef);
    RT_BIND(HexToIntDef);
    RT_BIND(BinToInt);
    RT_BIND(HexToInt);
    BindDefaultRoutine("HexStringToBinaryString", ScriptRoutine(&::HexStringToBinaryString),
                       {TScriptValue(int32_t{0})});
    RT_BIND(BinaryStringToHexString);
    RT_BIND(IntToBinaryDisplayStr);
    RT_BIND(IntToBinaryStr);
    RT_BIND(IntToBin);
    RT_BIND(ComputerName);
    RT_BIND(GetFullFileName);
    RT_BIND(AddPathSeparator);
    RT_BIND(GetShortFileName);
    RT_BIND(GetLongFileNameThatExists);
    RT_BIND(GetWindowsFileName);
    RT_BIND(GetUnixFileName);
    RT_BIND(GetShortUnixFileName);
    RT_BIND(FindOrCreateFolder);
    RT_BIND(TerminateWithExitCode);
    RT_BIND(InTestMode);
    RT_BIND(ProcessUserAbortMessages);
    RT_BIND(SystemUsesDoubleCharacters);
    RT_BIND(ControlKeyDown);
    RT_BIND(ShiftKeyDown);
    RT_BIND(AltKeyDown);
    RT_BIND(EscKeyDown);
    RT_BIND(UnderWin2000);
    RT_BIND(UnderXP);
    RT_BIND(Under64bitOS);
    RT_BIND(UnderVista);
    RT_BIND(CurrentLocaleIsUS);
    RT_BIND(ProcessPaintMessages);
    BindRoutine("ResetIOChecker", ScriptRoutine(+[] { ::ResetIOChecker(); }));
    BindRoutine("ClearIOResult", ScriptRoutine(+[] { ::ClearIOResult(); }));
    RT_BIND(ResetFileMode);
    RT_BIND(SetFileModeForReading);
    RT_BIND(SetFileModeForWriting);
    RT_BIND(SetFileModeForReadingAndWriting);
    BindRoutine("InitProcess", ScriptRoutine(+[] { ::InitProcess(); }));
    RT_BIND(ResetProcess);
    RT_BIND(HardResetProcess);
    RT_BIND(StartExceptionTracking);
    RT_BIND(StopExceptionTracking);
    RT_BIND(EndHourGlass);
    RT_WRAP(PointerToObject);
    RT_BIND(BuildURL);
    RT_BIND(URLDecode);
    RT_BIND(URLEncode);
    RT_BIND(UnloadDll);
    RT_WRAP(MinimizePath);
    RT_WRAP(FillListToFull);
    RT_WRAP(ReverseList);
    RT_BIND(RoundSaturate);
    RT_WRAP(GetEnvVar);
    RT_BIND(ExistInEnvVar);
    RT_BIND(ToLongPath);
    RT_BIND(ToShortPath);
    RT_BIND(GetFileDateString);
    RT_WRAP(GetCurrentTimeRec);
    RT_WRAP(GetCurrentDate);
    RT_WRAP(TimeString);
    RT_WRAP(TimeString_Elapsed);
    RT_WRAP(DateString);
    RT_WRAP(TimeRecordToSeconds);
    RT_WRAP(SecondsToTimeRecord);
    RT_WRAP(GetElapsedTimeDate);
    RT_WRAP(GetElapsedTime);
    BindRoutine("GetMilliSecondTime",
                ScriptRoutine(+[] { return static_cast<int32_t>(::GetMilliSecondTime()); }));
    RT_BIND(GetPrevSettings_Count);
    RT_BIND(ColorResolution);
    BindRoutine("GetLocaleID", ScriptRoutine(+[] { return static_cast<int32_t>(::GetLocaleID()); }));
    BindRoutine("GetSystemLocaleID",
                ScriptRoutine(+[] { return static_cast<int32_t>(::GetSystemLocaleID()); }));
    RT_BIND(WaitMilliSecondDelay);
    RT_BIND(MakeDateAndTimeStampedFileName);
    RT_WRAP(OpenFolder);
    RT_WRAP(FolderAge);
    RT_BIND(IntSwap);
    RT_WRAP(RunNetWorkPrintersDialog);
    RT_WRAP(RunNetWorkConnectionDialog);
    RT_BIND(GetFreeDiskSpaceString);
    RT_BIND(GetDiskSizeString);
    RT_WRAP(GetModuleUsage);
    RT_WRAP(GetDiskFree);
    RT_WRAP(GetAltCtrlShift);
    RT_BIND(IndentString);
    RT_BIND(IntMax);
    RT_BIND(IntMin);
    RT_WRAP(ChangeTreeBitmapToCurrentSetting);
    RT_WRAP(ChangeBitmapToButtonFace);
    RT_WRAP(ChangeBitmapColor);
    RT_WRAP(UpdateBitmapWithSchemeColors);
    RT_WRAP(UpdateTreeBitmapWithSchemeColors);
    RT_WRAP(ReplaceBitmapColor);
    RT_WRAP(DDB_DragNDropUpdateCursor);
    RT_BIND(HasExtension);
    RT_BIND(GetFileMode);
    RT_BIND(LimitInt);
    RT_WRAP(ReadRect);
    RT_WRAP(WriteRect);
    RT_WRAP(CreateStream);
    RT_WRAP(CompressStream);
    RT_WRAP(DecompressStream);
    RT_BIND(GetPrevSettings_Name);
    RT_BIND(GetPrevSettings_SpecialKey_SoftwareVarnoxApp);
    RT_BIND(GetPrevSettings_SpecialKey_SoftwareVarnoxAppJKW);
    RT_BIND(GetPrevSettings_SpecialFolder_VarnoxApplicationData);
    RT_WRAP(DrawHorizontalGradient);
    RT_WRAP(DrawVerticalGradient);
    RT_BIND(ScaleColor);
    RT_BIND(ApplyLight);
    RT_BIND(ApplyDark);
    RT_BIND(ColorSplit);
    RT_BIND(MixColors);
    RT_BIND(GetWarningRed);
    RT_BIND(GetGolden);
    RT_BIND(GetDarkGold);
    RT_BIND(ModifyColor);
    BindRoutine("GetState_GrayLevel", ScriptRoutine(+[](uint32_t color) {
                    return static_cast<int32_t>(::GetState_GrayLevel(color));
                }));
    BindRoutine("GetLightValue", ScriptRoutine(+[](uint8_t src, uint8_t sel) {
                    return static_cast<int32_t>(::GetLightValue(src, sel));
                }));
    RT_WRAP(BlurBitmap);
    RT_WRAP(ApplyColorWash);
    RT_WRAP(CopyImageIntoImage);
    RT_WRAP(CopyImageIntoImage_Centred);
    RT_WRAP(UpdateWatermark);
    RT_WRAP(GetClientModuleHandle);
    BindDefaultRoutine("BeginHourGlass", ScriptRoutine(&BeginHourGlass_W), {TScriptValue(int32_t{-11})});
    RT_BIND(GetSingleExistingFileName);
    RT_BIND(FindFileInFolderBranch);
    RT_BIND(FindFileInFolderBranch_ReturnStoredName);
    RT_WRAP(GetAllFilePathsInDirectory);
    RT_WRAP(GetAllFilePathsInFolder);
    RT_WRAP(GetAllFolderPathsInFolder);
    RT_WRAP(GetNextUniqueFileName);
    RT_WRAP(GetNextUniqueString);
    RT_BIND(IsSystemConstraintFile);
    RT_BIND(DocumentIsReadOnly);
    RT_BIND(IsFullPathToExistingFile);
    RT_BIND(IsFullPathToExistingStructuredStorage);
    RT_BIND(IsFileInStandardTemplateFolder);
    RT_BIND(IsFullPathToFile);
    RT_BIND(FileIsTextual);
    RT_WRAP(SupplyFileExt);
    RT_WRAP(FocusControl);
    RT_BIND(GetBusPrefixAndRangeFromString);
    RT_BIND(GetEdifBusPrefixAndRangeFromString);
    RT_BIND(SplitStringIntoStringAndNumber);
    RT_BIND(IsBusString);
    RT_BIND(AnalyseBusString);
    RT_BIND(GetBusPrefixFromId);
    RT_BIND(GetBusKindFromId);
    RT_BIND(GetDesignatorDisplayStringFromDesignator);
    RT_WRAP(IsTreeListHotKey);
    RT_BIND(IsControlKey);
    RT_BIND(IsShiftKey);
    const TScriptValue backslash{QStringLiteral("\\")};
    BindDefaultRoutine("AddSlash", ScriptRoutine(&AddSlash_W), {backslash});
    BindDefaultRoutine("RemoveSlash", ScriptRoutine(&RemoveSlash_W), {backslash});
    BindDefaultRoutine("AddStartSlash", ScriptRoutine(&AddStartSlash_W), {backslash});
    RT_BIND(AddAnySlash);
    RT_BIND(RemoveStartSlash);
    RT_BIND(ReverseBits);
    RT_BIND(FindXilinxExecutable);
    RT_BIND(FindAlteraExecutable);
    RT_BIND(FindACTELExecutable);
    RT_BIND(FindLatticeExecutable);
    RT_BIND(FindXilinxSPICoreFile);
    RT_BIND(ExtractVersionFromLatticeIniFileName);
    RT_BIND(GetFileAttributes);
    RT_BIND(SetFileAttributes);
    RT_BIND(GetFileSizeByName);
    RT_BIND(SetFileReadOnly);
    RT_BIND(GetFrequencyStrings);
    RT_BIND(GetPeriodStrings);
    RT_BIND(WaitMS);
    BindRoutine("IsPathRelative", ScriptRoutine(&::IsPathRelative));
    BindDefaultRoutine("OpenPDFFile", ScriptRoutine(&OpenPDFFile_W), {TScriptValue(int32_t{1})});
    RT_BIND(OpenPDFLink);
    RT_BIND(OpenPDFFileAtNamedDest);
    RT_WRAP(GetHelpFileToUse);
    RT_WRAP(DrawClearCell);
    RT_WRAP(DrawDisableCell);
    RT_WRAP(DrawUpdatedImage);
    RT_WRAP(DrawString);
    RT_WRAP(DrawColor);
    RT_WRAP(SendEmail);
    RT_BIND(RunRegEdit);
    RT_BIND(ConvertMeasureUnits);
    RT_WRAP(StripMeasureUnits);
    RT_WRAP(CreateInterfaceList);
    RT_BIND(GetFileTimeAndConvert);

    // The two entries of the Actel installation search.
    BindMemberMethod(&TActelInstallManager_Class, "FindFullPath", "TActelInstallManager", &FindFullPath);
    RegisterMethodAs(&TActelInstallManager_Class, QStringLiteral("Create"),
                     ScriptConstructor<TScriptActelInstallManager, const QString&>());
}

#undef RT_WRAP
#undef RT_BIND

void Constants(TBindingList& list) {
    BindConstant(list, "cHotKey_NoKey", -1);
    BindConstant(list, "WM_ActivatedByMouse", 3031);
    BindEnumConstants(list, {"eMatchByPath", "eMatchByFileName"});
    BindEnumConstants(
        list, {"eBusKindUndefined", "eBusKindLowValueFirst", "eBusKindHighValueFirst", "eBusKindGeneric"});
    BindEnumConstants(list, {"ePaintColorMode_FullColor", "ePaintColorMode_GrayScale",
                             "ePaintColorMode_Monochrome", "ePaintColorMode_MonochromeBackground"});
    BindEnumConstants(list, {"psmScreen", "psmDefault", "psmPrint"});
    BindConstant(list, "CaseInSensitive", TScriptValue(false));
    BindConstant(list, "OrdNumOfZero", 48);
    BindConstant(list, "cDefThumbnailSizeX", 96);
    BindConstant(list, "cDefThumbnailSizeY", 72);
    BindConstant(list, "Delimiter", CharSetConstant(std::string_view("\0\t\n\r '(),", 9), {}));
    BindConstant(list, "StringDelimiter", TScriptValue(QStringLiteral("'")));
    BindConstant(list, "cm_Share_Compat", 0);
    BindConstant(list, "cm_Share_DenyRW", 16);
    BindConstant(list, "cm_Share_DenyW", 32);
    BindConstant(list, "cm_Share_DenyR", 48);
    BindConstant(list, "cm_Share_DenyN", 64);
    BindConstant(list, "cm_Access_ReadOnly", 0);
    BindConstant(list, "cm_Access_WriteOnly", 1);
    BindConstant(list, "cm_Access_ReadWrite", 2);
    BindConstant(list, "cm_NoInheritance", 128);
    BindConstant(list, "fe_NoAccessError", 0);
    BindConstant(list, "fe_FunctionInvalid", 1);
    BindConstant(list, "fe_FileNotFound", 2);
    BindConstant(list, "fe_PathNotFoundOrFileDoesntExist", 3);
    BindConstant(list, "fe_NoHandleIsAvalible", 4);
    BindConstant(list, "fe_AccessIsDenied", 5);
    BindConstant(list, "fe_FileAccessCodeInvalid", 12);
    BindConstant(list, "FileExtension_Temp", TScriptValue(QStringLiteral("$$$")));
    BindConstant(list, "cPathSeparator", TScriptValue(QStringLiteral("\\")));
    BindConstant(list, "cHTTP", TScriptValue(QStringLiteral("http")));
    BindConstant(list, "cHTTPS", TScriptValue(QStringLiteral("https")));
    BindConstant(list, "cFTP", TScriptValue(QStringLiteral("ftp")));
    BindConstant(list, "cDSFFolder", TScriptValue(QStringLiteral("dsf")));
    BindConstant(list, "DigitSet", CharSetConstant("-.", {{'0', '9'}}));
    BindConstant(list, "cPrefLocationSection", TScriptValue(QStringLiteral("Preference Location")));
    BindEnumConstants(list, {"cUnitMil", "cUnitMM", "cUnitIN", "cUnitCM", "cUnitJKW", "cUnitM"});
    BindEnumConstants(list, {"eFTT_Created", "eFTT_Modified", "eFTT_Accessed"});
    BindEnumConstants(list, {"eTZC_UTC", "eTZC_LOCAL"});
    BindConstant(list, "Numbers", CharSetConstant("", {{'0', '9'}}));
    BindConstant(list, "kACTELPathKey", TScriptValue(QStringLiteral("Path")));
    BindConstant(list, "kACTELDesignerPathKey", TScriptValue(QStringLiteral("Designer Path")));
    BindConstant(list, "kBINDirectory", TScriptValue(QStringLiteral("bin")));
    BindConstant(list, "kADMDirectory", TScriptValue(QStringLiteral("adm\\")));
    BindConstant(list, "kDESIGNERProduct", TScriptValue(QStringLiteral("Designer")));
    BindConstant(list, "kActelInstallFile", TScriptValue(QStringLiteral("install.def")));
    BindConstant(list, "kRegistryPath", TScriptValue(QStringLiteral("\\Software\\Actel\\Libero")));
}

} // namespace

void Register_RT_Util_imp() {
    const TBindingUnitStart unit("RT_Util_imp");
    if (!unit) return;
    TBindingList& records = ModuleBindingLists().Add(QStringLiteral("RT_Util_imp.Records"));
    Records(records);
    Routines();
    RegisterEventType(
        QStringLiteral("TStreamProc"),
        TScriptSignature{{TParamDesc{QStringLiteral("TStream"), 4, false, false}}, QString(), mkMethod, {}});
    RegisterScriptClasses({&TActelInstallManager_Class, &TNonRefCountedInterfacedObject_Class});
    Constants(ModuleBindingLists().Add(QStringLiteral("RT_Util_imp.Constants")));
    TBindingList& variables = ModuleBindingLists().Add(QStringLiteral("RT_Util_imp.Variables"));
    variables.push_back(RegisterVariable(
        QStringLiteral("CurrentLineNumber"),
        [](TScriptable*, TClass, TScriptArgs) { return TScriptValue(LineNumber()); },
        [](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            LineNumber() = static_cast<int32_t>(args[0].AsInteger());
            return TScriptValue();
        }));
}

} // namespace script_bindings
