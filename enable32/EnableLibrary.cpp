/*
 * Puts a thin adapter in front of each routine: a lambda checks how many arguments came, reads
 * them in the program's order through Arg, turns them into text with TextOf where text is wanted,
 * and passes the work on. Printing, library calls and application calls go to the context of the
 * running program, message boxes to the VBScript library, records to the record functions. A wrong
 * count or a missing program leaves as EScriptError. RegisterEnableLibrary ties the adapters to
 * their script names.
 */
#include "enable32/EnableLibrary.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "enable32/EnableContext.h"
#include "enable32/EnableRecord.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/VbScriptLibrary.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace enable32 {

namespace {

// Arguments come last first; this gives argument n (from 0).
const TScriptValue& Arg(TScriptArgs Args, size_t N) {
    // N must be below Args.size(), or the unsigned subtraction wraps. With three arguments, N = 0
    // reads index 2 and N = 2 reads index 0.
    return Args[Args.size() - 1 - N].Deref();
}

// Empty and Null become an empty text, and a Boolean is spelt here, before AsText is asked for the
// remaining kinds.
QString TextOf(const TScriptValue& Value) {
    const TScriptValue& v = Value.Deref();
    if (v.IsEmpty() || v.IsNull()) return QString();
    if (v.Kind() == TScriptValue::vkBoolean) return v.AsBoolean() ? u"True"_qs : u"False"_qs;
    return v.AsText();
}

// Throws rather than returning null, so that callers can use the result in the same expression.
TEnableContext& Running(const char* Routine) {
    TEnableContext* context = TEnableContext::Running();
    if (!context)
        throw EScriptError(
            QStringLiteral("%1 is reached only from a running program").arg(QLatin1String(Routine)));
    return *context;
}

// Both bounds are inclusive: 1, 3 accepts one, two or three arguments.
void Need(TScriptArgs Args, size_t Low, size_t High, const char* Name) {
    if (Args.size() < Low || Args.size() > High)
        throw EScriptError(QStringLiteral("Wrong number of arguments: '%1'").arg(QLatin1String(Name)));
}

// Val: the number at the start of the text (blanks skipped), "&H" for hexadecimal; 0 when
// there is none.
TScriptValue ValueOfText(const QString& Text) {
    // Blanks go from the whole text, not just its start, so "1 2 x" is read as 12.
    QString compact;
    for (QChar c : Text)
        if (c != u' ' && c != u'\t') compact += c;
    if (compact.startsWith(u"&h"_qs, Qt::CaseInsensitive)) {
        qsizetype end = 2;
        // Stops at index 18, the two characters of the prefix and at most 16 digits. "&HFFz" gives
        // 255; "&H" alone leaves nothing to convert and gives 0.
        while (end < compact.size() && end < 18 && std::isxdigit(compact[end].toLatin1()))
            ++end;
        bool ok = false;
        const qint64 value = compact.mid(2, end - 2).toLongLong(&ok, 16);
        return TScriptValue(int64_t(ok ? value : 0));
    }
    qsizetype end = 0;
    if (end < compact.size() && (compact[end] == u'+' || compact[end] == u'-')) ++end;
    // Marks where the digits begin, after any sign, so that the exponent test below can tell a
    // bare sign from a number.
    const qsizetype digits = end;
    while (end < compact.size() && compact[end].isDigit())
        ++end;
    bool whole = true;
    if (end < compact.size() && compact[end] == u'.') {
        whole = false;
        ++end;
        while (end < compact.size() && compact[end].isDigit())
            ++end;
    }
    if (end > digits && end < compact.size() && (compact[end] == u'e' || compact[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < compact.size() && (compact[exponent] == u'+' || compact[exponent] == u'-')) ++exponent;
        // An exponent counts only if a digit follows it. "12e+" keeps end after the 2 and stays
        // the integer 12, while "1e3" becomes the real 1000.
        if (exponent < compact.size() && compact[exponent].isDigit()) {
            whole = false;
            end = exponent;
            while (end < compact.size() && compact[end].isDigit())
                ++end;
        }
    }
    bool ok = false;
    const QString number = compact.left(end);
    // Digits without point or exponent stay an integer. If they don't fit 64 bits, ok is false and
    // the same text is converted below as a real.
    if (whole) {
        const qint64 value = number.toLongLong(&ok);
        if (ok) return TScriptValue(int64_t(value));
    }
    const double value = number.toDouble(&ok);
    return TScriptValue(ok ? value : 0.0);
}

// Name comes without the prefix: "Str" is registered as "enb_Str". The adapter is wrapped as
// variadic, which is why each one checks its own argument count.
TMethodInfo* Routine(const char* Name, TScriptAdapter Adapter) {
    return RegisterLanguageMethod(&TVbScriptRunner_Class, u"enb_"_qs + QLatin1String(Name),
                                  ScriptVariadic(std::move(Adapter)));
}

} // namespace

int32_t MsgBoxAnswer(int32_t ModalResult, int32_t Buttons) {
    return vbs_lib::MsgBoxAnswer(ModalResult, Buttons);
}

void RegisterEnableLibrary() {
    static std::once_flag once;
    // Later calls do nothing, and a call made meanwhile on another thread waits for the first to
    // finish. If the first throws, the next call runs the whole block again.
    std::call_once(once, [] {
        script_bindings::RegisterScriptBindings();
        // Joins the arguments with nothing between them; without arguments it prints an empty
        // text.
        Routine("Print", [](TScriptable*, TClass, TScriptArgs Args) {
            QString text;
            for (size_t i = 0; i < Args.size(); ++i)
                text += TextOf(Arg(Args, i));
            Running("Print").Print(text);
            return TScriptValue();
        });
        Routine("MsgBox", [](TScriptable*, TClass, TScriptArgs Args) {
            Need(Args, 1, 3, "MsgBox");
            const int32_t buttons = Args.size() >= 2 ? int32_t(Arg(Args, 1).AsInteger()) : 0;
            QString title = Args.size() >= 3 ? TextOf(Arg(Args, 2)) : QString();
            // Covers a title that was left out as well as one given as Empty, Null or "".
            if (title.isEmpty()) title = u"EnableBasic"_qs;
            return TScriptValue(int64_t(vbs_lib::ShowMsgBox(TextOf(Arg(Args, 0)), buttons, title)));
        });
        Routine("Str", [](TScriptable*, TClass, TScriptArgs Args) {
            Need(Args, 1, 1, "Str");
            // A number that is not negative gets the blank its sign would take.
            const TScriptValue& v = Arg(Args, 0);
            const QString text = TextOf(v);
            // Decided by the value's kind, not its text: the number 5 gives " 5", -5 gives "-5",
            // and the text "5" stays "5".
            const bool number = v.Kind() == TScriptValue::vkInteger || v.Kind() == TScriptValue::vkReal ||
                                v.Kind() == TScriptValue::vkBoolean;
            return TScriptValue(number && !text.startsWith(u'-') ? u' ' + text : text);
        });
        Routine("Val", [](TScriptable*, TClass, TScriptArgs Args) {
            Need(Args, 1, 1, "Val");
            return ValueOfText(TextOf(Arg(Args, 0)));
        });
        Routine("Lib", [](TScriptable*, TClass, TScriptArgs Args) {
            if (Args.size() < 3) throw EScriptError(u"Wrong number of arguments: 'Lib'"_qs);
            std::vector<TScriptValue> values;
            // The first three arguments are passed as texts of their own; the rest follow in the
            // program's order, dereferenced by Arg.
            for (size_t i = 3; i < Args.size(); ++i)
                values.push_back(Arg(Args, i));
            return TScriptValue(Running("Lib").CallLibrary(TextOf(Arg(Args, 0)), TextOf(Arg(Args, 1)),
                                                           TextOf(Arg(Args, 2)), values));
        });
        // Record(type name, field name, initial value, ...).
        Routine("Record", [](TScriptable*, TClass, TScriptArgs Args) {
            // A type name and then pairs make an odd count: a record of two fields takes five
            // arguments, and a type name alone makes a record without fields.
            if (Args.empty() || Args.size() % 2 == 0)
                throw EScriptError(u"Wrong number of arguments: 'Record'"_qs);
            TEnableRecord::TFields fields;
            // Pairs start at 1, 3, 5 and so on. Initial values are stored as given, without
            // passing through CopyRecords.
            for (size_t i = 1; i + 1 < Args.size(); i += 2)
                fields.emplace_back(TextOf(Arg(Args, i)), Arg(Args, i + 1));
            return TScriptValue(
                TScriptObjectPtr(std::make_shared<TEnableRecord>(TextOf(Arg(Args, 0)), std::move(fields))));
        });
        Routine("Value", [](TScriptable*, TClass, TScriptArgs Args) {
            Need(Args, 1, 1, "Value");
            return CopyRecords(Arg(Args, 0));
        });
        Routine("RecordArray", [](TScriptable*, TClass, TScriptArgs Args) {
            Need(Args, 2, 2, "RecordArray");
            return FillWithRecords(Arg(Args, 0), Arg(Args, 1));
        });
        Routine("App", [](TScriptable*, TClass, TScriptArgs Args) {
            if (Args.size() < 2) throw EScriptError(u"Wrong number of arguments: 'App'"_qs);
            std::vector<TScriptValue> values;
            // Same scheme as Lib, with two leading texts instead of three.
            for (size_t i = 2; i < Args.size(); ++i)
                values.push_back(Arg(Args, i));
            return TScriptValue(
                Running("App").CallApplication(TextOf(Arg(Args, 0)), TextOf(Arg(Args, 1)), values));
        });
    });
}

} // namespace enable32
