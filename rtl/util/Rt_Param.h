// Parameter strings: the flat "Name=Value|Name=Value" texts in which modules pass the
// parameters and results of server processes, command states and settings.
//
// Grammar: segments separated by "|"; a segment with "=" is an entry whose name is the
// text before the first "=" and whose value is the rest; other segments are dropped.
// Names and values are trimmed of characters 0..32; entries with an empty name are
// dropped; duplicate names are kept and lookups take the first. Names match ignoring
// ASCII case. When written, an empty value becomes one blank. A value that must carry
// "|" or "=" is encoded with EncodeParameterString.
//
// Buffers are zero-terminated UTF-8. Routines that write into a buffer take its capacity
// in bytes (terminator included) and raise EParameterError, leaving the buffer as it was,
// when the result does not fit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Exception.h"

// A parameter string result that does not fit its buffer, or a buffer that is missing.
RACKMERE_DECLARE_EXCEPTION(EParameterError, Exception)

inline constexpr char cGetStateParameter[] = "GetActionState";
inline constexpr char cGetStateCaption[] = "Caption";
inline constexpr char cGetStateEnabled[] = "Enabled";
inline constexpr char cGetStateChecked[] = "Checked";
inline constexpr char cValueParam[] = "_Value_";
inline constexpr char cEditParam[] = "_Edit_";
inline constexpr char cListParam[] = "_ListItems_";
inline constexpr char cGetListParam[] = "_GetList_";
inline constexpr char cModeParam[] = "Mode";
inline constexpr char cPathParam[] = "_Path_";
inline constexpr char cGetCountParam[] = "_GetCount_";
inline constexpr char cGetItemParam[] = "_GetItem_";
inline constexpr char cParamDelimiter[] = "|";
inline constexpr char cParamDelim2[] = "\x02";
inline constexpr char CValuesDelimiter[] = "~";

// One entry; both fields are trimmed when the entry is created.
class TParameter {
public:
    TParameter(const QString& AName, const QString& AValue);

    QString Name;
    QString Value;
};

class TParameterList {
public:
    TParameterList() = default;
    TParameterList(const TParameterList&) = delete;
    TParameterList& operator=(const TParameterList&) = delete;

    // Replaces the entries with copies of Source's.
    void Assign(const TParameterList& Source);

    // Clears the list and parses the zero-terminated text; null reads as empty.
    void SetState(const char* P);
    void SetState_FromString(const QString& S);
    // Writes the entries into P; raises EParameterError when they do not fit in Capacity.
    void GetState(char* P, int32_t Capacity) const;
    QString GetState_ToString() const;

    // The first entry of that name, owned by the list; null when there is none.
    TParameter* GetState_ParameterByName(const QString& AName) const;
    // Entries in their order; an index outside 0..Count-1 raises EListError.
    const TParameter& GetState_ParameterByIndex(int Index) const;
    bool SetState_RemoveByName(const QString& AName);

    // Sets the value (trimmed) of the first entry of that name, or appends the entry.
    void SetState_SetParameter(const QString& AName, const QString& AValue);
    // Appends without looking at existing entries; an empty trimmed name appends nothing.
    void SetState_AddParameter(const QString& AName, const QString& AValue);
    void SetState_AddParameterAsString(const QString& AName, const QString& Value);
    void SetState_AddParameterAsBoolean(const QString& AName, bool Value);
    void SetState_AddParameterAsInteger(const QString& AName, int32_t Value);
    // General form: up to 15 significant digits, "." whatever the locale.
    void SetState_AddParameterAsDouble(const QString& AName, double Value);

    // Text getters clear the out value when the name is absent; the typed getters leave it
    // untouched unless they answer true.
    bool GetState_ParameterAsString(const QString& Name, QString& Value) const;
    // Cut to 255 characters.
    bool GetState_ParameterAsShortString(const QString& Name, QString& Value) const;
    // A zero-terminated UTF-8 copy that the caller owns; empty when the name is absent.
    bool GetState_ParameterAsPChar(const QString& Name, std::unique_ptr<char[]>& Value) const;
    bool GetState_ParameterAsLongInt(const QString& Name, int32_t& Value) const;
    bool GetState_ParameterAsInteger(const QString& Name, int32_t& Value) const;
    // The low 16 bits of the 32-bit value, without a range check.
    bool GetState_ParameterAsSmallInt(const QString& Name, int16_t& Value) const;
    bool GetState_ParameterAsWord(const QString& Name, uint16_t& Value) const;
    // True when present; the value reads true only for "True" in any ASCII case.
    bool GetState_ParameterAsBoolean(const QString& Name, bool& Value) const;
    // As above, with -1 for true and 0 for false.
    bool GetState_ParameterAsWordBool(const QString& Name, int16_t& Value) const;
    bool GetState_ParameterAsReal(const QString& Name, float& Value) const;
    // False when absent; raises EConvertError when present but not a number.
    bool GetState_ParameterAsDouble(const QString& Name, double& Value) const;

    void ClearAllParameters();
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TParameter>> FItems;
};

// Single-entry reads of a zero-terminated text. The last text parsed is kept per thread,
// so reading several entries of the same text parses it once.
bool GetState_Parameter(const char* P, const QString& Name, QString& Value); // value cut to 255
bool GetState_ParameterValue(const char* P, const QString& Name, QString& Value);
// Copies the value with its terminator into Value (capacity in bytes); false when Value is
// null; EParameterError when the value does not fit.
bool GetState_ParameterPChar(const char* P, const QString& Name, char* Value, int32_t ValueCapacity);

// Single-entry writes: the text is parsed, changed and written back whole (normalised).
// Capacity is the size of the buffer P in bytes.
void SetState_Parameter(char* P, int32_t Capacity, const QString& Name, const QString& Value);
void SetState_ParameterPChar(char* P, int32_t Capacity, const QString& Name, const char* Value);
void SetState_RemoveParameter(char* P, int32_t Capacity, const QString& Name);

bool GetState_ParameterFromString(const QString& S, const QString& Name, QString& Value);
void SetState_ParameterInString(QString& S, const QString& Name, const QString& Value);
void SetState_RemoveParameterInString(QString& S, const QString& Name);

// "|" -> "[]" then "=" -> "{}", and back; one level of nesting only.
QString EncodeParameterString(const QString& S);
QString DecodeParameterString(const QString& S);

namespace rt_param_detail {
// How often this thread's single-entry reads have parsed a text (the cache missed).
uint64_t CacheParseCount();
} // namespace rt_param_detail
