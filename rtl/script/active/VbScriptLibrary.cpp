/*
 * Supplies the routines that translated VBScript code calls for its operators, conversions, texts,
 * arrays, dates and dialogs, and registers them under "vbs_" names for the script runner's class.
 * Many common operations have two forms: a direct one, which answers for plain integers and texts
 * or returns false, and a general one, which handles the other kinds and raises the errors.
 * Arguments of variadic routines arrive last first and are read through Arg, whereas direct forms
 * get them in written order. Errors leave through Raise, which notes number and text in a record
 * of the thread before it throws, so that PeekRaised and TakeRaised can find the number again from
 * the message alone.
 */
#include "rtl/script/active/VbScriptLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <tuple>

#include <QDateTime>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/VbScriptEngine.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCVariantOps.h"

namespace vbs_lib {

// The kind tests below are made on the dereferenced value, so routines pass their arguments
// through here first. The result is a reference and lasts no longer than the value it refers to.
const TScriptValue& D(const TScriptValue& v) {
    return v.Deref();
}

// A number that is not in the table gives an empty text. Raise without a name would then throw an
// empty message, which PeekRaised does not match.
QString ErrorDescription(int64_t number) {
    // Texts are not unique: 501 and 5008 share "Illegal assignment". A number can therefore not be
    // found again from its description, which is why the raised record keeps both.
    static const std::pair<int64_t, const char*> descriptions[] = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {17, "Can't perform requested operation"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {48, "Error in loading DLL"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable not set"},
        {92, "For loop not initialized"},
        {94, "Invalid use of Null"},
        {322, "Can't create necessary temporary file"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {430, "Class doesn't support Automation"},
        {432, "File name or class name not found during Automation operation"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {445, "Object doesn't support this action"},
        {446, "Object doesn't support named arguments"},
        {447, "Object doesn't support current locale setting"},
        {448, "Named argument not found"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {451, "Object not a collection"},
        {453, "Specified DLL function not found"},
        {455, "Code resource lock error"},
        {457, "This key is already associated with an element of this collection"},
        {458, "Variable uses an Automation type not supported in VBScript"},
        {462, "The remote server machine does not exist or is unavailable"},
        {481, "Invalid picture"},
        {500, "Variable is undefined"},
        {501, "Illegal assignment"},
        {502, "Object not safe for scripting"},
        {503, "Object not safe for initializing"},
        {504, "Object not safe for creating"},
        {505, "Invalid or unqualified reference"},
        {506, "Class not defined"},
        {507, "An exception occurred"},
        {5008, "Illegal assignment"},
        {5017, "Syntax error in regular expression"},
        {5018, "Unexpected quantifier"},
        {5019, "Expected ']' in regular expression"},
        {5020, "Expected ')' in regular expression"},
        {5021, "Invalid range in character set"},
        {32811, "Element not found"},
    };
    for (const auto& [n, text] : descriptions)
        if (n == number) return QString::fromLatin1(text);
    return QString();
}

namespace {

// The buttons of MsgBox's second argument (its low three bits).
TMsgDlgButtons ButtonsOf(int32_t Buttons) {
    TMsgDlgButtons set;
    // The three bits are read apart from the icon: 36 is 32 + 4, so 36 & 7 gives 4, Yes and No.
    // The values 0, 6 and 7 show OK alone.
    switch (Buttons & 7) {
    case 1:
        set.Include(mbOK);
        set.Include(mbCancel);
        break;
    case 2:
        set.Include(mbAbort);
        set.Include(mbRetry);
        set.Include(mbIgnore);
        break;
    case 3:
        set.Include(mbYes);
        set.Include(mbNo);
        set.Include(mbCancel);
        break;
    case 4:
        set.Include(mbYes);
        set.Include(mbNo);
        break;
    case 5:
        set.Include(mbRetry);
        set.Include(mbCancel);
        break;
    default:
        set.Include(mbOK);
        break;
    }
    return set;
}

TMsgDlgType KindOf(int32_t Buttons) {
    // These are the bits above the button bits: for 36 the mask leaves 32, a confirmation. A value
    // without one of the four icons gives mtCustom.
    switch (Buttons & 0x70) {
    case 16:
        return mtError;
    case 32:
        return mtConfirmation;
    case 48:
        return mtWarning;
    case 64:
        return mtInformation;
    default:
        return mtCustom;
    }
}

} // namespace

// Translates the host's dialog result into the numbers a script compares with, 1 for OK up to 7
// for No. Buttons matters only when the box was closed without one of them: 0 then answers 1, 4
// (Yes and No) answers 7, and the other values answer 2.
int32_t MsgBoxAnswer(int32_t ModalResult, int32_t Buttons) {
    switch (ModalResult) {
    case mrOk:
        return 1;
    case mrCancel:
        return 2;
    case mrAbort:
        return 3;
    case mrRetry:
        return 4;
    case mrIgnore:
        return 5;
    case mrYes:
        return 6;
    case mrNo:
        return 7;
    default:
        // Closed without a button: Cancel where there is one, else the only button.
        return (Buttons & 7) == 0 ? 1 : ((Buttons & 7) == 4 ? 7 : 2);
    }
}

int32_t ShowMsgBox(const QString& prompt, int32_t buttons, const QString& title) {
    // The same buttons value picks the icon, the buttons and the answer for a closed box, so all
    // three must get it unmasked.
    return MsgBoxAnswer(ShowDialogWithCaption(title, prompt, KindOf(buttons), ButtonsOf(buttons)), buttons);
}

namespace {

// The error last raised: its message (the text the executor carries), number and description.
struct TRaised {
    // The whole message as thrown, with the name in it if one was given; it is the key by which
    // PeekRaised recognises the error.
    QString Message;
    int64_t Number = 0;
    QString Description;
};
// Each thread has its own record, so scripts on different threads do not overwrite each other's
// error. There is one record, not a stack: a later error replaces an earlier one.
thread_local TRaised tRaised;

} // namespace

void NoteRaised(const QString& message, int64_t number, const QString& description) {
    tRaised = {message, number, description};
}

// Does not return. Callers count on that: they leave out the return or break behind it. Raise(9,
// "UBound") throws "Subscript out of range: 'UBound'", while the noted description stays without
// the name. The record is written before the throw, so it is ready when a handler looks.
void Raise(int64_t number, const QString& name) {
    const QString description = ErrorDescription(number);
    const QString message = name.isEmpty() ? description : QStringLiteral("%1: '%2'").arg(description, name);
    NoteRaised(message, number, description);
    throw EScriptError(message);
}

bool PeekRaised(const QString& message, int64_t& number, QString& description) {
    // Only the part behind the last line break is compared, so lines put in front of the message
    // do no harm. An empty record matches nothing, and on false the two outputs are left
    // untouched.
    if (tRaised.Message.isEmpty() || message.section(u"\r\n"_qs, -1) != tRaised.Message) return false;
    number = tRaised.Number;
    description = tRaised.Description;
    return true;
}

bool TakeRaised(const QString& message, int64_t& number, QString& description) {
    if (!PeekRaised(message, number, description)) return false;
    // Clears the record, so that the same message cannot be matched a second time; PeekRaised
    // leaves it in place.
    tRaised = {};
    return true;
}

// VBScript rounds to even, as its integer conversions do; a value no integer holds is an
// overflow, not a wrapped number.
int64_t RoundEven(double x) {
    // std::nearbyint follows the current rounding mode, by default to the nearest with halves to
    // even: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(x);
    // The test is written as a negation so that NaN, which fails both comparisons, also ends in
    // error 6. The limit lies a little below 2^63, which keeps the cast defined.
    if (!(r > -9.2e18 && r < 9.2e18)) Raise(6);
    return static_cast<int64_t>(r);
}

// The most characters Space and String make and the most elements an array gets: a script
// asking for more gets an error, never an allocation that fails.
constexpr int64_t cMaxMade = 0x1000000;

// Accepts 0 up to and including cMaxMade. Checking here keeps the sizes of Space and String within
// bounds before a text of that size is made.
int64_t CountArg(const TScriptValue& v, const char* name) {
    const int64_t n = ToLong(v);
    if (n < 0 || n > cMaxMade) Raise(5, QLatin1String(name));
    return n;
}

int64_t ToLong(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    if (d.Kind() == TScriptValue::vkInteger) return d.AsInteger();
    if (d.Kind() == TScriptValue::vkBoolean) return d.AsBoolean() ? -1 : 0;
    if (d.IsEmpty()) return 0;
    return RoundEven(ToDouble(d));
}

double ToDouble(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    switch (d.Kind()) {
    case TScriptValue::vkEmpty:
        return 0;
    case TScriptValue::vkNull:
        // Raise throws, so control does not run on into the Boolean case.
        Raise(94);
    case TScriptValue::vkBoolean:
        return d.AsBoolean() ? -1 : 0;
    case TScriptValue::vkInteger:
        return static_cast<double>(d.AsInteger());
    case TScriptValue::vkReal:
        return d.AsReal();
    case TScriptValue::vkText: {
        const QString text = d.AsText().trimmed();
        bool ok = false;
        double x = text.toDouble(&ok);
        // Tried only after the decimal reading failed: "&HFF" loses its first two characters and
        // "FF" is read to base 16 as 255. "&H" alone leaves nothing to read and ends in error 13.
        if (!ok && text.startsWith(u"&h"_qs, Qt::CaseInsensitive))
            x = static_cast<double>(text.mid(2).toLongLong(&ok, 16));
        if (!ok) Raise(13);
        return x;
    }
    default:
        Raise(13);
    }
}

bool Truth(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    switch (d.Kind()) {
    case TScriptValue::vkBoolean:
        return d.AsBoolean();
    case TScriptValue::vkInteger:
        return d.AsInteger() != 0;
    case TScriptValue::vkEmpty:
    case TScriptValue::vkNull:
        return false;
    case TScriptValue::vkText: {
        const QString text = d.AsText().trimmed();
        // "#TRUE#" and "#FALSE#" are the Booleans as a text written out of a file holds them.
        if (text.compare(u"true"_qs, Qt::CaseInsensitive) == 0 ||
            text.compare(u"#true#"_qs, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false"_qs, Qt::CaseInsensitive) == 0 ||
            text.compare(u"#false#"_qs, Qt::CaseInsensitive) == 0)
            return false;
        return ToDouble(d) != 0;
    }
    default:
        return ToDouble(d) != 0;
    }
}

QString ToText(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    // Null becomes the empty text without an error. Routines that must keep Null or refuse it
    // therefore test for it before they call this.
    if (d.IsEmpty() || d.IsNull()) return QString();
    if (d.Kind() == TScriptValue::vkBoolean) return d.AsBoolean() ? u"True"_qs : u"False"_qs;
    // A date is held as a real number of days, so it has to be caught here, before the last line
    // treats it as a plain number.
    if (d.IsDate()) return DateShown(d.AsReal());
    // A whole number past a Long's range is a Double to VBScript, and shows as one.
    if (const int64_t* i = d.IntegerPtr(); i && (*i < INT32_MIN || *i > INT32_MAX))
        return TScriptValue(static_cast<double>(*i)).AsText();
    return d.AsText();
}

TScriptValue Cat(TScriptValue a, TScriptValue b) {
    // Null survives only when both sides are Null; Null & "a" gives "a", because ToText turns the
    // Null into an empty text.
    if (D(a).IsNull() && D(b).IsNull()) return TScriptValue::Null();
    return TScriptValue(ToText(a) + ToText(b));
}

// A text result of the last call keeps its room: the characters go into it when it is
// the result's own and no argument shares it.
void SetText(TScriptValue& result, QStringView first, QStringView second = {}) {
    QString* out = result.TextPtr();
    const qsizetype size = first.size() + second.size();
    // No part may lie in the room itself (a call whose result is one of its arguments).
    const auto outside = [out](QStringView part) {
        // The check covers the whole capacity and not just the present length, because the resize
        // below may extend the text over that room. The pointer may be null, so this is called
        // only behind the test of out.
        const QChar* begin = out->constData();
        return part.isEmpty() || part.data() + part.size() <= begin || part.data() >= begin + out->capacity();
    };
    // A text shared with another value would be copied on the first write, and one without enough
    // room would be moved; in both cases reuse gains nothing and a new text is built.
    if (out && out->isDetached() && out->capacity() >= size && outside(first) && outside(second)) {
        out->resize(size);
        std::copy(first.begin(), first.end(), out->data());
        std::copy(second.begin(), second.end(), out->data() + first.size());
        return;
    }
    // The new text is complete before result is assigned, so parts that lie in result's old text
    // stay readable until then.
    QString text;
    text.reserve(size);
    text.append(first).append(second);
    result = TScriptValue(std::move(text));
}

// As in the other direct forms, returning false leaves result untouched and hands the call to the
// general routine. Here both operands must already be texts.
bool DirectCat(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const QString* a = args[0]->Deref().TextPtr();
    const QString* b = args[1]->Deref().TextPtr();
    if (!a || !b) return false;
    // For "s = s & x" the result may be the first operand itself. SetText notices the overlap and
    // builds a new text.
    SetText(result, *a, *b);
    return true;
}

// A run of "&" ("a & b & c"), its parts given last first: Null only when every part is.
TScriptValue CatAll(TScriptArgs args) {
    if (std::all_of(args.begin(), args.end(), [](const TScriptValue& v) { return D(v).IsNull(); }))
        return TScriptValue::Null();
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(args.size()));
    // The arguments arrive last first, so walking them backwards restores the written order.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        parts << ToText(*it);
    return TScriptValue(parts.join(QString()));
}

bool DirectCatAll(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    // The first loop checks every part and adds up the sizes, so that a part that is no text is
    // noticed before any work is done and the joining needs a single allocation.
    qsizetype size = 0;
    for (int32_t i = 0; i < count; ++i) {
        const QString* part = args[i]->Deref().TextPtr();
        if (!part) return false;
        size += part->size();
    }
    QString text;
    text.reserve(size);
    for (int32_t i = 0; i < count; ++i)
        text += *args[i]->Deref().TextPtr();
    // Assigned last, because result may be one of the parts still being read above.
    result = TScriptValue(std::move(text));
    return true;
}

TScriptValue IDiv(TScriptValue a, TScriptValue b) {
    if (D(a).IsNull() || D(b).IsNull()) return TScriptValue::Null();
    const int64_t d = ToLong(b);
    if (d == 0) Raise(11);
    const int64_t x = ToLong(a);
    // The one quotient that does not fit: the smallest integer divided by -1.
    if (d == -1) return TScriptValue(static_cast<int64_t>(0ull - static_cast<uint64_t>(x)));
    return TScriptValue(x / d);
}

TScriptValue Mod(TScriptValue a, TScriptValue b) {
    if (D(a).IsNull() || D(b).IsNull()) return TScriptValue::Null();
    const int64_t d = ToLong(b);
    if (d == 0) Raise(11);
    // A remainder by -1 is 0 for any whole number. It is answered without dividing, because the
    // smallest integer % -1 overflows in C++.
    if (d == -1) return TScriptValue(int64_t{0});
    // The remainder takes the sign of the dividend: -7 Mod 3 is -1.
    return TScriptValue(ToLong(a) % d);
}

bool DirectMod(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const int64_t* a = args[0]->Deref().IntegerPtr();
    const int64_t* b = args[1]->Deref().IntegerPtr();
    // A divisor of 0 or -1 goes to Mod, which raises error 11 for the one and answers 0 for the
    // other without dividing.
    if (!a || !b || *b == 0 || *b == -1) return false;
    result = TScriptValue(*a % *b);
    return true;
}

double Pow(double a, double b) {
    return std::pow(a, b);
}

bool Is(TScriptValue a, TScriptValue b) {
    const TScriptValue& x = D(a);
    const TScriptValue& y = D(b);
    // Is compares identity: two values are the same when they hold the same object pointer.
    // Nothing, Null and Empty all stand for the null pointer, so "x Is Nothing" holds for a
    // variable not set yet. Other kinds raise error 424.
    auto object = [](const TScriptValue& v) -> const IScriptObject* {
        if (v.Kind() == TScriptValue::vkObject) return v.AsObject().get();
        if (v.IsEmpty() || v.IsNull()) return nullptr;
        Raise(424);
    };
    return object(x) == object(y);
}

bool ForCond(TScriptValue i, TScriptValue end, TScriptValue step) {
    const double s = ToDouble(step);
    // The sign of the step chooses the direction, and a step of 0 counts as upward. For i = 10 To
    // 1 Step -3 runs with 10, 7, 4 and 1; then -2 >= 1 fails and the loop ends.
    return s >= 0 ? ToDouble(i) <= ToDouble(end) : ToDouble(i) >= ToDouble(end);
}

bool DirectForCond(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 3) return false;
    const int64_t* i = args[0]->Deref().IntegerPtr();
    const int64_t* end = args[1]->Deref().IntegerPtr();
    const int64_t* step = args[2]->Deref().IntegerPtr();
    // One value that is no integer sends all three to ForCond, which compares them as doubles.
    if (!i || !end || !step) return false;
    result = TScriptValue(*step >= 0 ? *i <= *end : *i >= *end);
    return true;
}

// A For's start, end or step: a number (a text that reads as one), Empty as 0.
TScriptValue ForValue(TScriptValue v) {
    const TScriptValue& d = D(v);
    // The dereferenced value is returned by value, so what the loop gets is the number itself and
    // not a reference to the variable it came from.
    if (d.Kind() == TScriptValue::vkInteger || d.Kind() == TScriptValue::vkReal) return d;
    if (d.IsNull()) Raise(94);
    if (d.Kind() == TScriptValue::vkBoolean) return TScriptValue(int64_t{d.AsBoolean() ? -1 : 0});
    // Texts and Empty come out as a real number, even when they read as whole.
    return TScriptValue(ToDouble(d));
}

// The last whole number a For from a whole number by 1 reaches.
int64_t ForBound(TScriptValue v) {
    const TScriptValue& d = D(v);
    if (d.Kind() == TScriptValue::vkInteger) return d.AsInteger();
    if (d.IsNull()) Raise(94);
    // Rounding down gives the last value reached: To 3.7 ends at 3, and To -1.5 ends at -2.
    // Rounding to the nearest would make 4 of 3.7 and run once too often.
    const double x = std::floor(ToDouble(d));
    // The same limits as in RoundEven, and NaN is caught here as well.
    if (!(x > -9.2e18 && x < 9.2e18)) Raise(6);
    return static_cast<int64_t>(x);
}

bool Cond(TScriptValue v) {
    return Truth(v);
}

bool DirectCond(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 1) return false;
    const TScriptValue& d = args[0]->Deref();
    // Booleans and integers are answered here. Texts, reals, Null and Empty go to Cond, where
    // Truth decides.
    if (d.Kind() == TScriptValue::vkBoolean)
        result = d;
    else if (const int64_t* n = d.IntegerPtr())
        result = TScriptValue(*n != 0);
    else
        return false;
    return true;
}

// VBScript's comparison of two values: -1, 0 or 1, or 2 when either is Null. Numbers (and
// Booleans, and Empty) compare as numbers, texts by their characters; Empty against a text
// is the empty text, and a number is less than any text.
int32_t Compare(const TScriptValue& a, const TScriptValue& b) {
    const TScriptValue& x = D(a);
    const TScriptValue& y = D(b);
    // The 2 must be tested for before the result is read as an order, since it would pass for
    // "greater".
    if (x.IsNull() || y.IsNull()) return 2;
    const auto numeric = [](const TScriptValue& v) {
        return v.Kind() == TScriptValue::vkInteger || v.Kind() == TScriptValue::vkReal ||
               v.Kind() == TScriptValue::vkBoolean || v.IsEmpty();
    };
    const bool textX = x.Kind() == TScriptValue::vkText, textY = y.Kind() == TScriptValue::vkText;
    if (textX || textY) {
        if (textX && textY) {
            const int c = QString::compare(x.AsText(), y.AsText(), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // Exactly one side is a text from here on, so the other is the value whose kind has to be
        // looked at.
        const TScriptValue& other = textX ? y : x;
        if (other.IsEmpty()) {
            const int c = QString::compare(ToText(x), ToText(y), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (!numeric(other)) Raise(13);
        // The text is not converted: "5" compared with 5 gives 1, so the two are unequal and the
        // text is the greater one.
        return textX ? 1 : -1;
    }
    if (!numeric(x) || !numeric(y)) {
        // Two references to one object are equal. Different objects have no order, nor do arrays,
        // and end in error 13.
        if (x.Kind() == TScriptValue::vkObject && y.Kind() == TScriptValue::vkObject &&
            x.AsObject() == y.AsObject())
            return 0;
        Raise(13);
    }
    // Integers are compared as they are, because large ones that differ by 1 can become the same
    // double.
    if (x.Kind() == TScriptValue::vkInteger && y.Kind() == TScriptValue::vkInteger)
        return x.AsInteger() < y.AsInteger() ? -1 : (x.AsInteger() > y.AsInteger() ? 1 : 0);
    const double dx = ToDouble(x), dy = ToDouble(y);
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

// The comparison operators: a comparison with Null is Null.
template <bool (*Holds)(int32_t)> TScriptValue Comparison(TScriptValue a, TScriptValue b) {
    // Null is sorted out before Holds is asked, as Holds knows only -1, 0 and 1.
    const int32_t c = Compare(a, b);
    return c == 2 ? TScriptValue::Null() : TScriptValue(Holds(c));
}

// Holds is a template parameter so that each operator becomes a function of its own, whose address
// can be registered. Two integers or two texts are compared here by the same rules as in Compare;
// mixed kinds go to Comparison.
template <bool (*Holds)(int32_t)>
bool DirectComparison(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const TScriptValue& x = args[0]->Deref();
    const TScriptValue& y = args[1]->Deref();
    if (const int64_t* a = x.IntegerPtr(), *b = y.IntegerPtr(); a && b) {
        result = TScriptValue(Holds(*a < *b ? -1 : (*a > *b ? 1 : 0)));
        return true;
    }
    if (const QString* a = x.TextPtr(), *b = y.TextPtr(); a && b) {
        const int c = QString::compare(*a, *b, Qt::CaseSensitive);
        result = TScriptValue(Holds(c < 0 ? -1 : (c > 0 ? 1 : 0)));
        return true;
    }
    return false;
}

// This and the tests that follow read the order -1, 0 or 1. They must not be given Compare's 2 for
// Null: IsNe, IsGt and IsGe would hold for it.
bool IsEq(int32_t c) {
    return c == 0;
}
bool IsNe(int32_t c) {
    return c != 0;
}
bool IsLt(int32_t c) {
    return c < 0;
}
bool IsGt(int32_t c) {
    return c > 0;
}
bool IsLe(int32_t c) {
    return c <= 0;
}
bool IsGe(int32_t c) {
    return c >= 0;
}

// An element of an array by one whole-number index, as it lies.
bool DirectIndex(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    // The two arguments are the array and one index. Several indexes, an object, or an index out
    // of range go to the general routine, which walks the dimensions or raises the error.
    if (count != 2) return false;
    const TScriptValue& a = args[0]->Deref();
    const int64_t* i = args[1]->Deref().IntegerPtr();
    if (a.Kind() != TScriptValue::vkArray || !i || *i < 0 || *i >= static_cast<int64_t>(a.AsArray().size()))
        return false;
    result = a.AsArray()[static_cast<size_t>(*i)].Deref();
    return true;
}

// The last index For Each reads: -1 for what holds no elements.
int64_t LastIndex(TScriptValue a) {
    // An empty array gives 0 - 1 = -1 as well, so a loop from 0 to this value does not run for
    // either.
    const TScriptValue& d = D(a);
    return d.Kind() == TScriptValue::vkArray ? static_cast<int64_t>(d.AsArray().size()) - 1 : -1;
}

// An array of upper bounds given (last first); one more element than each bound.
TScriptValue MakeArray(TScriptArgs boundsLastFirst, size_t k, const TScriptValue* old) {
    // The bounds are last first, so the call starts with the highest k, the first dimension, and
    // ends at k = 0, the last one. For a(2, 3) the bounds are {3, 2}: k = 1 makes 3 elements, and
    // each of them becomes an array of 4.
    const int64_t upper = ToLong(boundsLastFirst[k]);
    // A bound of -1 is allowed and makes an array of no elements.
    if (upper < -1 || upper >= cMaxMade) Raise(9);
    TScriptArray items(static_cast<size_t>(upper + 1));
    // Old contents are used only where the old value is an array at this level; otherwise the new
    // elements start Empty.
    const TScriptArray* previous =
        old && D(*old).Kind() == TScriptValue::vkArray ? &D(*old).AsArray() : nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        // Each inner array gets its counterpart from the old one, so contents are kept in all
        // dimensions. Growing {5, 6} to a bound of 2 gives {5, 6, Empty}; shrinking drops what
        // lies past the new bound.
        const TScriptValue* kept = previous && i < previous->size() ? &(*previous)[i] : nullptr;
        if (k > 0)
            items[i] = MakeArray(boundsLastFirst, k - 1, kept);
        else if (kept)
            items[i] = *kept;
    }
    return TScriptValue(std::move(items));
}

// All dimensions together stay within cMaxMade elements.
void CheckElementCount(TScriptArgs bounds) {
    int64_t total = 1;
    for (const TScriptValue& bound : bounds) {
        const int64_t upper = ToLong(bound);
        if (upper < -1 || upper >= cMaxMade) Raise(9);
        // Both factors are at most cMaxMade, which is 2^24, so the product stays within 2^48 and
        // cannot overflow before the next line checks it.
        total *= upper + 1;
        if (total > cMaxMade) Raise(7);
    }
}

// The dynamic array not dimensioned yet ("Dim a()", or erased): one array value, shared, so
// that its bounds are told from those of an array of no elements ("Array()"), which has some.
// It goes with the module: values still holding it share its elements, so none dangles.
const TScriptValue& Undimensioned() {
    static const TScriptValue none(TScriptArray{});
    return none;
}

bool IsUndimensioned(const TScriptValue& v) {
    // The addresses of the elements are compared, not their number. An empty array made elsewhere
    // has elements at another address and is told apart that way.
    return v.Kind() == TScriptValue::vkArray && &v.AsArray() == &Undimensioned().AsArray();
}

// UBound(array[, dimension]): an array of several dimensions holds the next dimension's
// arrays as its elements; an array not dimensioned has no bounds (error 9).
int64_t UBound(TScriptArgs args) {
    const TScriptValue* d = &Arg(args, 0);
    if (d->Kind() != TScriptValue::vkArray) Raise(13, u"UBound"_qs);
    if (IsUndimensioned(*d)) Raise(9, u"UBound"_qs);
    // The dimension counts from 1, and 1 is also the default.
    const int64_t dimension = args.size() == 2 ? ToLong(Arg(args, 1)) : 1;
    if (dimension < 1) Raise(9, u"UBound"_qs);
    // Goes down one level for each further dimension, by way of the first element. For a(2, 3) and
    // dimension 2 the first element is an array of 4, so the answer is 3. Where the first element
    // is missing or is no array, there is no such dimension.
    for (int64_t k = 1; k < dimension; ++k) {
        if (d->AsArray().empty() || D(d->AsArray().front()).Kind() != TScriptValue::vkArray)
            Raise(9, u"UBound"_qs);
        d = &D(d->AsArray().front());
    }
    return static_cast<int64_t>(d->AsArray().size()) - 1;
}

// The elements For Each walks: an array's, or an object's by its Count and its default
// indexed property (Item when it has no default).
TScriptValue Items(TScriptValue value) {
    const TScriptValue& d = D(value);
    if (d.Kind() == TScriptValue::vkArray) return d;
    // Neither an array nor an object: error 451, which also covers Nothing and Null.
    if (d.Kind() != TScriptValue::vkObject || !d.AsObject()) Raise(451);
    IScriptObject& object = *d.AsObject();
    // All elements are fetched before the loop's first pass, so the loop walks a snapshot: what
    // its body adds to or removes from the object does not change the list.
    const int64_t count = CallByName(object, u"Count"_qs, DISPATCH_PROPERTYGET, {}).Deref().AsInteger();
    TScriptArray items;
    QString member;
    // An empty name stands for the default member. Only when the object knows none is the member
    // asked for by the name "Item".
    if (object.GetIDOfName(QString()) == cUnknownDispID) member = u"Item"_qs;
    for (int64_t i = 0; i < count; ++i)
        items.push_back(
            CallByName(object, member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {TScriptValue(i)}).Deref());
    return TScriptValue(std::move(items));
}

// Arguments last first, as variadic routines get them; this gives argument n (from 0).
const TScriptValue& Arg(TScriptArgs args, size_t n) {
    // The check comes before the subtraction below, which is unsigned and would wrap. For f(a, b,
    // c) the arguments lie as {c, b, a}, so n = 0 reads index 2, which is a.
    if (n >= args.size()) Raise(450);
    return args[args.size() - 1 - n].Deref();
}

void Need(TScriptArgs args, size_t lo, size_t hi, const char* name) {
    // Raises error 450 with the routine's name in the message, where Arg alone would raise it
    // without one.
    if (args.size() < lo || args.size() > hi) Raise(450, QLatin1String(name));
}

QString Mid(TScriptArgs args) {
    Need(args, 2, 3, "Mid");
    const QString s = ToText(Arg(args, 0));
    const int64_t start = ToLong(Arg(args, 1));
    if (start < 1) Raise(5, u"Mid"_qs);
    // With no length given, the length of the whole text is taken; QString::mid cuts it off at the
    // end.
    const int64_t n = args.size() == 3 ? ToLong(Arg(args, 2)) : s.size();
    if (n < 0) Raise(5, u"Mid"_qs);
    // Script positions start at 1 and Qt's at 0: Mid("abcdef", 3, 2) becomes mid(2, 2), which is
    // "cd". A start past the end gives the empty text.
    return s.mid(static_cast<qsizetype>(start - 1), static_cast<qsizetype>(n));
}

TScriptValue InStr(TScriptArgs args) {
    Need(args, 2, 4, "InStr");
    size_t k = 0;
    int64_t start = 1;
    // The optional start stands first and not last, so with three or more arguments the two texts
    // move back by one place; k keeps track of that.
    if (args.size() >= 3) start = ToLong(Arg(args, k++));
    // Null has to be caught before ToText, which would turn it into an empty text.
    if (Arg(args, k).IsNull() || Arg(args, k + 1).IsNull()) return TScriptValue::Null();
    const QString s = ToText(Arg(args, k++));
    const QString find = ToText(Arg(args, k++));
    const bool text = args.size() == 4 && ToLong(Arg(args, 3)) == 1;
    if (start < 1) Raise(5, u"InStr"_qs);
    // One place past the end is still allowed, since an empty search text is found there.
    if (start > s.size() + 1) return TScriptValue(int64_t{0});
    // Adding 1 turns Qt's position into the script's and its -1 for "not found" into 0. InStr(3,
    // "abcabc", "a") searches from index 2, finds index 3 and returns 4.
    return TScriptValue(
        static_cast<int64_t>(s.indexOf(find, start - 1, text ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1));
}

int64_t InStrRev(TScriptArgs args) {
    Need(args, 2, 4, "InStrRev");
    const QString s = ToText(Arg(args, 0));
    const QString find = ToText(Arg(args, 1));
    const int64_t start = args.size() >= 3 ? ToLong(Arg(args, 2)) : -1;
    const bool text = args.size() == 4 && ToLong(Arg(args, 3)) == 1;
    if (start == 0 || start < -1) Raise(5, u"InStrRev"_qs);
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start < 0 ? s.size() : start;
    // A match must end within the first start characters, so the last place it may begin is start
    // less its length. InStrRev("abcabc", "bc", 5) gives from = 3 and finds the pair at index 1,
    // so the answer is 2; the later one ends at character 6.
    const qsizetype from = start < 0 ? -1 : start - find.size();
    // A negative position would mean "counted from the end" to lastIndexOf, so a search text
    // longer than start is answered here.
    if (start >= 0 && from < 0) return 0;
    return s.lastIndexOf(find, from, text ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1;
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from start on, with at
// most count replacements (-1: all).
QString Replace(TScriptArgs args) {
    Need(args, 3, 6, "Replace");
    const QString whole = ToText(Arg(args, 0));
    const QString find = ToText(Arg(args, 1));
    const QString with = ToText(Arg(args, 2));
    // An argument passed as Empty counts as left out and gets its default, so a later one can be
    // given without it.
    const int64_t start = args.size() >= 4 && !Arg(args, 3).IsEmpty() ? ToLong(Arg(args, 3)) : 1;
    const int64_t count = args.size() >= 5 && !Arg(args, 4).IsEmpty() ? ToLong(Arg(args, 4)) : -1;
    const bool text = args.size() == 6 && ToLong(Arg(args, 5)) == 1;
    if (start < 1 || count < -1) Raise(5, u"Replace"_qs);
    // What lies before start is not part of the result: Replace("abcabc", "a", "x", 4) gives
    // "xbc". The minimum keeps a start past the end at an empty text.
    const QString s = whole.mid(static_cast<qsizetype>(std::min<int64_t>(start - 1, whole.size())));
    // An empty search text would be found at each position without moving on, and the loop below
    // would not end.
    if (find.isEmpty() || count == 0) return s;
    QString out;
    qsizetype at = 0;
    for (int64_t done = 0; count < 0 || done < count; ++done) {
        const qsizetype next = s.indexOf(find, at, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (next < 0) break;
        out += QStringView(s).mid(at, next - at);
        out += with;
        // The search goes on behind the match in the source, so what was put in is not searched
        // again: replacing "a" by "aa" in "aa" gives "aaaa" and stops.
        at = next + find.size();
    }
    out += QStringView(s).mid(at);
    return out;
}

TScriptValue Split(TScriptArgs args) {
    Need(args, 1, 4, "Split");
    const QString s = ToText(Arg(args, 0));
    const QString by = args.size() >= 2 ? ToText(Arg(args, 1)) : u" "_qs;
    const int64_t count = args.size() >= 3 ? ToLong(Arg(args, 2)) : -1;
    const bool text = args.size() == 4 && ToLong(Arg(args, 3)) == 1;
    if (count < -1) Raise(5, u"Split"_qs);
    TScriptArray items;
    // An empty text gives an array of no elements, not one that holds an empty text.
    if (s.isEmpty() || count == 0) return TScriptValue(std::move(items));
    if (by.isEmpty()) {
        items.emplace_back(s);
        return TScriptValue(std::move(items));
    }
    qsizetype at = 0;
    for (;;) {
        // Stops one piece early, so that the rest goes whole into the last piece: Split("a,b,c",
        // ",", 2) gives "a" and "b,c". With a count of -1 this test does not apply.
        if (count > 0 && static_cast<int64_t>(items.size()) == count - 1) break;
        const qsizetype next = s.indexOf(by, at, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (next < 0) break;
        items.emplace_back(s.mid(at, next - at));
        at = next + by.size();
    }
    // The rest is added even when it is empty, so "a," gives "a" and an empty text.
    items.emplace_back(s.mid(at));
    return TScriptValue(std::move(items));
}

QString Join(TScriptArgs args) {
    Need(args, 1, 2, "Join");
    const QString by = args.size() == 2 ? ToText(Arg(args, 1)) : u" "_qs;
    QStringList parts;
    // Null and Empty items become empty texts but keep their place: the items 1, Null and 3 joined
    // with "-" give "1--3".
    for (const TScriptValue& item : Arg(args, 0).AsArray())
        parts << ToText(item);
    return parts.join(by);
}

// Hex and Oct: a negative number as the Integer (16 bits) or Long (32 bits) that holds it.
TScriptValue Radix(const TScriptValue& v, int base) {
    if (D(v).IsNull()) return TScriptValue::Null();
    int64_t n = ToLong(v);
    if (n < INT32_MIN || n > INT32_MAX) Raise(6);
    // The smallest sufficient width is added: -1 becomes 65535, "FFFF", while -40000 does not fit
    // 16 bits and becomes "FFFF63C0".
    if (n < 0) n += n >= INT16_MIN ? 0x10000 : 0x100000000LL;
    return TScriptValue(QString::number(n, base).toUpper());
}

TScriptValue StrComp(TScriptArgs args) {
    Need(args, 2, 3, "StrComp");
    if (Arg(args, 0).IsNull() || Arg(args, 1).IsNull()) return TScriptValue::Null();
    const bool text = args.size() == 3 && ToLong(Arg(args, 2)) == 1;
    // QString::compare promises only the sign of its result, so the next statement reduces it to
    // -1, 0 or 1.
    const int c = QString::compare(ToText(Arg(args, 0)), ToText(Arg(args, 1)),
                                   text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return TScriptValue(int64_t{c < 0 ? -1 : (c > 0 ? 1 : 0)});
}

// x, what a numeric function made of v, of v's subtype: a whole number (Integer, Long, Byte,
// a Boolean or Empty as an Integer) stays whole, error 6 when x leaves its range; a Single
// or Currency stays one; anything else is a Double.
TScriptValue SameSubtype(const TScriptValue& given, double x, const char* name) {
    const TScriptValue& v = D(given);
    TScriptValue::TSubtype sub = v.Subtype();
    if (sub == TScriptValue::stSingle || sub == TScriptValue::stCurrency) return SubtypedReal(sub, x);
    // A subtype left at this point is Integer, Long or Byte, all of them whole. Without a subtype,
    // the kind decides.
    const bool whole = sub != TScriptValue::stNone || v.Kind() == TScriptValue::vkInteger ||
                       v.Kind() == TScriptValue::vkBoolean || v.IsEmpty();
    if (!whole) return TScriptValue(x);
    const int64_t n = RoundEven(x);
    // A number without a subtype stays without one and has no range to leave. A Boolean or Empty
    // becomes an Integer: Abs(True) takes -1 and gives 1.
    if (sub == TScriptValue::stNone)
        return v.Kind() == TScriptValue::vkInteger ? TScriptValue(n)
                                                   : TScriptValue::Typed(n, TScriptValue::stInteger);
    const int64_t lo = sub == TScriptValue::stByte      ? 0
                       : sub == TScriptValue::stInteger ? INT16_MIN
                                                        : INT32_MIN;
    const int64_t hi = sub == TScriptValue::stByte      ? 255
                       : sub == TScriptValue::stInteger ? INT16_MAX
                                                        : INT32_MAX;
    // A result may leave the range of its argument: the Integer -32768 has the absolute value
    // 32768, one more than an Integer holds.
    if (n < lo || n > hi) Raise(6, QLatin1String(name));
    return TScriptValue::Typed(n, sub);
}

// Int ('i'), Fix ('f'), Abs ('a') and Round to places ('r') of a Currency's
// ten-thousandths, exactly; error 6 past the range.
TScriptValue CurrencyFunction(int64_t scaled, char which, int64_t places, const char* name) {
    if (which == 'a') {
        // The smallest integer has no positive counterpart, so negating it would overflow.
        if (scaled == INT64_MIN) Raise(6, QLatin1String(name));
        return TScriptValue::Currency(scaled < 0 ? -scaled : scaled);
    }
    // A Currency has four decimals, so rounding to four or more changes nothing.
    if (which == 'r' && places >= 4) return TScriptValue::Currency(scaled);
    // The number of ten-thousandths in one step of the result: 10000 for whole numbers, 100 for
    // two places.
    int64_t unit = 10000;
    if (which == 'r')
        for (int64_t i = 0; i < places; ++i)
            unit /= 10;
    // The wider type lets the step up or down and the multiplication go past 64 bits, so that the
    // range check at the end sees the true value.
    __int128 whole = scaled / unit;
    const int64_t rest = scaled % unit;
    // C++ division cuts towards zero, which is right for Fix, but Int goes down. -2.5 is -25000:
    // whole is -2 and rest is -5000, so Int gives -3 and Fix -2.
    if (which == 'i' && rest < 0) --whole;
    if (which == 'r') {
        const int64_t twice = rest < 0 ? -2 * rest : 2 * rest;
        // Twice the rest against the unit tells below, at or above the half. 2.5 leaves exactly
        // half with an even 2 and stays 2; 3.5 has an odd 3 and goes to 4. The sign of the rest
        // gives the direction.
        if (twice > unit || (twice == unit && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
    }
    whole *= unit;
    if (whole > INT64_MAX || whole < INT64_MIN) Raise(6, QLatin1String(name));
    return TScriptValue::Currency(static_cast<int64_t>(whole));
}

// The name and type number of a subtype a number carries; nullptr for none.
const char* SubtypeName(TScriptValue::TSubtype sub) {
    switch (sub) {
    case TScriptValue::stInteger:
        return "Integer";
    case TScriptValue::stLong:
        return "Long";
    case TScriptValue::stSingle:
        return "Single";
    case TScriptValue::stCurrency:
        return "Currency";
    case TScriptValue::stByte:
        return "Byte";
    default:
        return nullptr;
    }
}

QString TypeName(TScriptValue v) {
    // A subtype the number carries comes first, whatever its size: a 5 typed as Long is "Long",
    // while a plain 5 is named by the ranges below.
    if (const char* name = SubtypeName(D(v).Subtype())) return QString::fromLatin1(name);
    switch (D(v).Kind()) {
    case TScriptValue::vkEmpty:
        return u"Empty"_qs;
    case TScriptValue::vkNull:
        // Nothing is held with the kind vkNull, so the two must be told apart here.
        return D(v).IsNothing() ? u"Nothing"_qs : u"Null"_qs;
    case TScriptValue::vkBoolean:
        return u"Boolean"_qs;
    case TScriptValue::vkInteger:
        // A plain integer is named by the smallest type that holds it: 40000 is "Long" and
        // 3000000000 is "Double". VarType uses the same limits, and the two must stay in step.
        return D(v).AsInteger() >= INT16_MIN && D(v).AsInteger() <= INT16_MAX   ? u"Integer"_qs
               : D(v).AsInteger() >= INT32_MIN && D(v).AsInteger() <= INT32_MAX ? u"Long"_qs
                                                                                : u"Double"_qs;
    case TScriptValue::vkReal:
        return D(v).IsDate() ? u"Date"_qs : u"Double"_qs;
    case TScriptValue::vkText:
        return u"String"_qs;
    case TScriptValue::vkObject: {
        const TScriptObjectPtr object = D(v).AsObject();
        if (!object) return u"Nothing"_qs;
        // An object may name its own type through a special member. If it does not know the
        // member, or the call fails, the general "Object" is the answer.
        const int32_t id = object->GetIDOfName(cTypeNameMember);
        std::vector<TScriptValue> none;
        TScriptValue name;
        if (id != cUnknownDispID &&
            object->Invoke(id, DISPATCH_PROPERTYGET, none, &name, nullptr) == S_SCRIPT_OK)
            return name.Deref().AsText();
        return u"Object"_qs;
    }
    case TScriptValue::vkArray:
        return u"Variant()"_qs;
    default:
        return u"Unknown"_qs;
    }
}

int64_t VarType(TScriptValue v) {
    // The enumerator is returned as it is, so the values of TSubtype have to be the numbers
    // scripts expect from VarType.
    if (const TScriptValue::TSubtype sub = D(v).Subtype(); sub != TScriptValue::stNone) return sub;
    switch (D(v).Kind()) {
    case TScriptValue::vkEmpty:
        return 0;
    case TScriptValue::vkNull:
        return D(v).IsNothing() ? 9 : 1;
    case TScriptValue::vkBoolean:
        return 11;
    case TScriptValue::vkInteger:
        return D(v).AsInteger() >= INT16_MIN && D(v).AsInteger() <= INT16_MAX   ? 2
               : D(v).AsInteger() >= INT32_MIN && D(v).AsInteger() <= INT32_MAX ? 3
                                                                                : 5;
    case TScriptValue::vkReal:
        return D(v).IsDate() ? 7 : 5;
    case TScriptValue::vkText:
        return 8;
    case TScriptValue::vkObject:
        return 9;
    case TScriptValue::vkArray:
        return 8204;
    default:
        return 12;
    }
}

bool IsNumeric(TScriptValue v) {
    const TScriptValue& d = D(v);
    if (d.Kind() == TScriptValue::vkInteger || d.Kind() == TScriptValue::vkReal ||
        d.Kind() == TScriptValue::vkBoolean)
        return true;
    if (d.Kind() != TScriptValue::vkText) return false;
    bool ok = false;
    // The whole text, less blanks at its ends, must read as a number: " 12 " does and "12a" does
    // not.
    d.AsText().trimmed().toDouble(&ok);
    return ok;
}

// Dates are days since 30 December 1899, as in the host's other date values.
const QDateTime& DateBase() {
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base;
}

double ToDate(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    // Whatever is no text counts as a number of days, so Null raises error 94 and an object error
    // 13.
    if (d.Kind() != TScriptValue::vkText) return ToDouble(d);
    const QString text = d.AsText().trimmed();
    bool number = false;
    // A text that is a plain number is taken as a number of days before any date format is tried.
    const double x = text.toDouble(&number);
    if (number) return x;
    for (const char* format :
         {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",
          "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd", "MMMM d, yyyy", "MMM d, yyyy", "d MMMM yyyy", "d MMM yyyy"}) {
        // The format must fit the whole text, and the first that does wins. With the month in
        // front, "3/4/2020" is the 4th of March.
        const QDateTime at = QDateTime::fromString(text, QLatin1String(format));
        // Milliseconds divided by those of a day give days, with the time of day as the fraction;
        // "1/1/1900" comes out as 2.
        if (at.isValid()) return static_cast<double>(DateBase().msecsTo(at)) / 86400000.0;
    }
    // A time alone is that time on day 0, as CDate("10:45 PM") is.
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        const QTime at = QTime::fromString(text, QLatin1String(format));
        // "6:00 AM" is a quarter of a day and gives 0.25.
        if (at.isValid()) return static_cast<double>(at.msecsSinceStartOfDay()) / 86400000.0;
    }
    Raise(13, text);
}

QDate DateOf(const TScriptValue& v) {
    // The fraction is cut off downwards first, so that a time of day cannot move the date: 2.75
    // becomes 2, the 1st of January 1900.
    return DateBase().addMSecs(static_cast<qint64>(std::floor(ToDate(v)) * 86400000.0)).date();
}

// Direct forms of the hot text routines, for texts and integers as they lie; other
// arguments go the general way.
bool DirectLen(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    const QString* s = count == 1 ? args[0]->Deref().TextPtr() : nullptr;
    if (!s) return false;
    result = TScriptValue(static_cast<int64_t>(s->size()));
    return true;
}

bool DirectMid(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 3) return false;
    const QString* s = args[0]->Deref().TextPtr();
    const int64_t* start = args[1]->Deref().IntegerPtr();
    const int64_t* n = args[2]->Deref().IntegerPtr();
    // A start or length that is out of range goes to Mid, which raises error 5 for it.
    if (!s || !start || !n || *start < 1 || *n < 0) return false;
    // Both numbers are cut to the text's size, so huge ones do no harm. The part may lie in result
    // itself, as in "s = Mid(s, 2, 3)"; SetText checks for that.
    SetText(result, QStringView(*s).mid(std::min<qsizetype>(static_cast<qsizetype>(*start - 1), s->size()),
                                        std::min<qsizetype>(static_cast<qsizetype>(*n), s->size())));
    return true;
}

bool DirectInStr(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    // Only the form without a start is taken, where the first argument is the text searched.
    if (count != 2) return false;
    const QString* s = args[0]->Deref().TextPtr();
    const QString* find = args[1]->Deref().TextPtr();
    if (!s || !find) return false;
    result = TScriptValue(static_cast<int64_t>(s->indexOf(*find) + 1));
    return true;
}

// The signature is read off the function pointer, so a plain C++ function can be registered
// without a wrapper of its own. The name given here, with "vbs_" in front, is the one translated
// code calls.
template <class R, class... A> TMethodInfo* Routine(const char* name, R (*f)(A...)) {
    return RegisterLanguageMethod(&TVbScriptRunner_Class, u"vbs_"_qs + QLatin1String(name), ScriptRoutine(f));
}

// The routines of the first library: texts, numbers, arrays and the operators' helpers.
void RegisterBasics() {
    {
        if (TMethodInfo* m = Routine("Cat", &Cat)) m->SetDirect(&DirectCat);
        Variadic("CatAll", 2, SIZE_MAX, &CatAll)->SetDirect(&DirectCatAll);
        if (TMethodInfo* m = Routine("Mod", &Mod)) m->SetDirect(&DirectMod);
        Routine("IDiv", &IDiv);
        Routine("Pow", &Pow);
        Routine("Is", &Is);
        if (TMethodInfo* m = Routine("ForCond", &ForCond)) m->SetDirect(&DirectForCond);
        if (TMethodInfo* m = Routine("Cond", &Cond)) {
            m->SetDirect(&DirectCond);
            m->SetInPlace(TMethodInfo::ipTruth);
        }
        Routine("ForValue", &ForValue);
        Routine("ForBound", &ForBound);
        Routine("LastIndex", &LastIndex);
        // On two integers or two texts a comparison is its direct form's, which the
        // executor may take in place in a condition.
        for (const auto& [name, routine, direct, form] :
             {std::tuple{"Eq", &Comparison<&IsEq>, &DirectComparison<&IsEq>, TMethodInfo::ipEqual},
              {"Ne", &Comparison<&IsNe>, &DirectComparison<&IsNe>, TMethodInfo::ipNotEqual},
              {"Lt", &Comparison<&IsLt>, &DirectComparison<&IsLt>, TMethodInfo::ipLess},
              {"Gt", &Comparison<&IsGt>, &DirectComparison<&IsGt>, TMethodInfo::ipGreater},
              {"Le", &Comparison<&IsLe>, &DirectComparison<&IsLe>, TMethodInfo::ipLessEq},
              {"Ge", &Comparison<&IsGe>, &DirectComparison<&IsGe>, TMethodInfo::ipGreaterEq}})
            if (TMethodInfo* m = Routine(name, routine)) {
                // The direct form and the in-place form come from the same table row and must
                // belong to the same operator, or a condition would be decided differently from
                // the general routine.
                m->SetDirect(direct);
                m->SetInPlace(form);
            }
        Variadic("Index", 2, 61, [](TScriptArgs args) -> TScriptValue {
            // Last first: the indexes, then the array (or an object's default member).
            const TScriptValue& target = Arg(args, 0);
            // An object takes the indexes through its default member. The object is the first
            // argument and so lies last; end() - 1 leaves it out and passes the rest on, still
            // last first.
            if (target.Kind() == TScriptValue::vkObject && target.AsObject())
                return CallByName(*target.AsObject(), QString(), DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                  std::vector<TScriptValue>(args.begin(), args.end() - 1));
            const TScriptValue* at = &target;
            // Each index goes one level deeper: a(1, 2) reads element 1, which must be an array,
            // and then its element 2. An index too many meets a value that is no array and raises
            // error 13.
            for (size_t i = 1; i < args.size(); ++i) {
                if (at->Kind() != TScriptValue::vkArray) Raise(13);
                const int64_t k = ToLong(Arg(args, i));
                const TScriptArray& items = at->AsArray();
                if (k < 0 || k >= static_cast<int64_t>(items.size())) Raise(9);
                at = &items[static_cast<size_t>(k)].Deref();
            }
            return *at;
        })->SetDirect(&DirectIndex);
        Variadic("Erase", 1, 1, [](TScriptArgs args) {
            // The elements of a fixed array go back to Empty; the array keeps its size.
            const TScriptValue& a = Arg(args, 0);
            if (a.Kind() != TScriptValue::vkArray) Raise(13, u"Erase"_qs);
            // The function calls itself for nested arrays, so it needs a name that it can capture.
            // The array given is not changed; the emptied copy is the result.
            std::function<TScriptValue(const TScriptValue&)> cleared = [&](const TScriptValue& v) {
                if (v.Deref().Kind() != TScriptValue::vkArray) return TScriptValue();
                TScriptArray items;
                for (const TScriptValue& item : v.Deref().AsArray())
                    items.push_back(cleared(item));
                return TScriptValue(std::move(items));
            };
            return cleared(a);
        });
        Variadic("UBound", 1, 2, &UBound);
        Routine("Items", &Items);
        Variadic("Nothing", 0, 0, [](TScriptArgs) { return TScriptValue::Nothing(); });
        Variadic("CaseEq", 2, 2, [](TScriptArgs args) {
            // Select Case compares values of different kinds as unequal, never as an error.
            const TScriptValue& a = Arg(args, 0);
            const TScriptValue& b = Arg(args, 1);
            const bool textA = a.Kind() == TScriptValue::vkText, textB = b.Kind() == TScriptValue::vkText;
            // A text and a number are unequal at once, before the comparison gets the chance to
            // convert one or to fail. So Case "5" does not match the number 5.
            if (textA != textB) return false;
            return VariantBinary(16, a, b).AsBoolean();
        });
        Variadic("CaseCmp", 3, 3, [](TScriptArgs args) {
            const TScriptValue& a = Arg(args, 0);
            const QString op = Arg(args, 1).AsText();
            const TScriptValue& b = Arg(args, 2);
            if ((a.Kind() == TScriptValue::vkText) != (b.Kind() == TScriptValue::vkText)) return false;
            // The operator arrives as a text between the two values, and this table turns it into
            // VariantBinary's code; 16 is the same code CaseEq uses. A text that is not in the
            // table gives False.
            static const std::pair<const char*, int32_t> codes[] = {{"=", 16}, {"<>", 18}, {"<", 20},
                                                                    {">", 19}, {"<=", 17}, {">=", 15}};
            for (const auto& [text, code] : codes)
                if (op == QLatin1String(text)) return VariantBinary(code, a, b).AsBoolean();
            return false;
        });
        Variadic("Default", 1, 64, [](TScriptArgs args) {
            // Last first: the indexes, then the object.
            const TScriptValue& target = Arg(args, 0);
            if (target.Kind() != TScriptValue::vkObject || !target.AsObject()) Raise(424);
            // The empty name asks for the default member, and both flags are passed so that it may
            // be a property or a method.
            return CallByName(*target.AsObject(), QString(), DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                              std::vector<TScriptValue>(args.begin(), args.end() - 1));
        });
        // A member of a value that no name holds ("(New C).Prop"): last first, its
        // arguments, then its name, then the object.
        Variadic("Member", 2, 64, [](TScriptArgs args) {
            const TScriptValue& target = Arg(args, 0);
            if (target.Kind() != TScriptValue::vkObject || !target.AsObject()) Raise(424);
            // Name and object lie at the end of the list, so end() - 2 leaves both out: for
            // (obj).Prop(1, 2) the list is {2, 1, "Prop", obj} and the member gets {2, 1}.
            return CallByName(*target.AsObject(), Arg(args, 1).AsText(),
                              DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                              std::vector<TScriptValue>(args.begin(), args.end() - 2));
        });
        Variadic("EmptyValue", 0, 0, [](TScriptArgs) { return TScriptValue(); });
        Variadic("NullValue", 0, 0, [](TScriptArgs) { return TScriptValue::Null(); });
        Variadic("NewArray", 0, 60, [](TScriptArgs args) {
            // The total is checked before MakeArray allocates anything.
            CheckElementCount(args);
            // Without bounds, the shared undimensioned value is returned, so that UBound can raise
            // error 9 for it. Otherwise the last entry is the first dimension, where MakeArray
            // starts.
            return args.empty() ? Undimensioned() : MakeArray(args, args.size() - 1, nullptr);
        });
        Variadic("ReDim", 3, 62, [](TScriptArgs args) {
            // Last first: the bounds, then Preserve, then the array.
            Need(args, 3, 62, "ReDim");
            const TScriptValue old = Arg(args, 0);
            const bool preserve = Arg(args, 1).AsBoolean();
            // The array and Preserve lie at the end, so the first size - 2 entries are the bounds.
            // For ReDim Preserve a(4) the list is {4, True, a}: one bound, and MakeArray starts at
            // k = 0.
            CheckElementCount(args.first(args.size() - 2));
            return MakeArray(args.first(args.size() - 2), args.size() - 3, preserve ? &old : nullptr);
        });
        // The result is marked as a date, so TypeName and ToText treat it as one and not as a
        // plain number of days.
        Variadic("DateLiteral", 1, 1,
                 [](TScriptArgs args) { return TScriptValue::Date(ToDate(Arg(args, 0))); });
        Variadic("Array", 0, SIZE_MAX, [](TScriptArgs args) {
            TScriptArray items;
            // Reading through Arg turns the order round again and stores the values themselves,
            // not references to the variables they came from.
            for (size_t i = 0; i < args.size(); ++i)
                items.push_back(Arg(args, i));
            return TScriptValue(std::move(items));
        });
        Variadic("LBound", 1, 2, [](TScriptArgs args) {
            Need(args, 1, 2, "LBound");
            if (Arg(args, 0).Kind() != TScriptValue::vkArray) Raise(13, u"LBound"_qs);
            if (IsUndimensioned(Arg(args, 0))) Raise(9, u"LBound"_qs);
            // Arrays start at 0 here, whatever their size. The checks above give the same errors
            // as UBound for values that have no bounds.
            return int64_t{0};
        });
        Variadic("Len", 1, 1, [](TScriptArgs args) {
            Need(args, 1, 1, "Len");
            // The length of a number is that of its text: Len(123) is 3.
            return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                         : TScriptValue(int64_t(ToText(Arg(args, 0)).size()));
        })->SetDirect(&DirectLen);
        Variadic("Left", 2, 2, [](TScriptArgs args) {
            Need(args, 2, 2, "Left");
            const int64_t n = ToLong(Arg(args, 1));
            if (n < 0) Raise(5, u"Left"_qs);
            // The number is cut to a size the cast can hold; a length beyond the text gives the
            // whole text.
            return ToText(Arg(args, 0)).left(static_cast<qsizetype>(std::min<int64_t>(n, INT32_MAX)));
        });
        Variadic("Right", 2, 2, [](TScriptArgs args) {
            Need(args, 2, 2, "Right");
            const int64_t n = ToLong(Arg(args, 1));
            if (n < 0) Raise(5, u"Right"_qs);
            return ToText(Arg(args, 0)).right(static_cast<qsizetype>(std::min<int64_t>(n, INT32_MAX)));
        });
        Variadic("Mid", 2, 3, &Mid)->SetDirect(&DirectMid);
        Variadic("InStr", 2, 4, &InStr)->SetDirect(&DirectInStr);
        Variadic("InStrRev", 2, 4, &InStrRev);
        Variadic("Replace", 3, 6, &Replace);
        Variadic("Split", 1, 4, &Split);
        Variadic("Join", 1, 2, &Join);
        Variadic("StrComp", 2, 3, &StrComp);
        // The run-time error of the number, for what the front end knows to fail.
        Variadic("Fail", 1, 1, [](TScriptArgs args) {
            Raise(ToLong(Arg(args, 0)));
            // Not reached, as Raise throws; it gives the lambda its return type.
            return TScriptValue();
        });
        // Null stays Null.
        Variadic("LCase", 1, 1, [](TScriptArgs args) {
            return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                         : TScriptValue(ToText(Arg(args, 0)).toLower());
        });
        Variadic("UCase", 1, 1, [](TScriptArgs args) {
            return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                         : TScriptValue(ToText(Arg(args, 0)).toUpper());
        });
        Variadic("Trim", 1, 1, [](TScriptArgs args) { return ToText(Arg(args, 0)).trimmed(); });
        Variadic("LTrim", 1, 1, [](TScriptArgs args) {
            const QString s = ToText(Arg(args, 0));
            qsizetype i = 0;
            // Only the blank itself is taken off; a tab or a line break stays.
            while (i < s.size() && s[i] == u' ')
                ++i;
            return s.mid(i);
        });
        Variadic("RTrim", 1, 1, [](TScriptArgs args) {
            QString s = ToText(Arg(args, 0));
            while (s.endsWith(u' '))
                s.chop(1);
            return s;
        });
        Variadic("Space", 1, 1, [](TScriptArgs args) {
            // Parentheses and not braces: this constructor repeats the character as many times as
            // the count says.
            return QString(static_cast<qsizetype>(CountArg(Arg(args, 0), "Space")), u' ');
        });
        Variadic("String", 2, 2, [](TScriptArgs args) {
            Need(args, 2, 2, "String");
            // A number is a character code (taken modulo 256), a text gives its first character.
            const TScriptValue& what = D(Arg(args, 1));
            QChar c;
            if (what.Kind() == TScriptValue::vkInteger || what.Kind() == TScriptValue::vkReal) {
                // The remainder of a negative number is negative in C++, hence the second step: -1
                // gives 255, and 321 gives 65, "A".
                c = QChar(static_cast<char16_t>(((ToLong(what) % 256) + 256) % 256));
            } else {
                const QString text = ToText(what);
                if (text.isEmpty()) Raise(5, u"String"_qs);
                c = text[0];
            }
            return QString(static_cast<qsizetype>(CountArg(Arg(args, 0), "String")), c);
        });
        Variadic("StrReverse", 1, 1, [](TScriptArgs args) {
            QString s = ToText(Arg(args, 0));
            std::reverse(s.begin(), s.end());
            return s;
        });
        Variadic("Asc", 1, 1, [](TScriptArgs args) {
            const QString s = ToText(Arg(args, 0));
            if (s.isEmpty()) Raise(5, u"Asc"_qs);
            return int64_t{s[0].unicode()};
        });
        Variadic("Chr", 1, 1, [](TScriptArgs args) {
            const int64_t c = ToLong(Arg(args, 0));
            if (c < 0 || c > 65535) Raise(5, u"Chr"_qs);
            return QString(QChar(static_cast<char16_t>(c)));
        });
        Variadic("CStr", 1, 1, [](TScriptArgs args) {
            // ToText would turn Null into an empty text, so the error has to be raised here.
            if (Arg(args, 0).IsNull()) Raise(94, u"CStr"_qs);
            return ToText(Arg(args, 0));
        });
        // The conversions to a whole subtype, rounding halves to even; error 6 past its range.
        const auto whole = [](const char* name, int64_t lo, int64_t hi, TScriptValue::TSubtype sub) {
            Variadic(name, 1, 1, [name, lo, hi, sub](TScriptArgs args) {
                // The value is rounded before the range is checked, so CByte(255.5) becomes 256
                // and fails, while CByte(255.4) gives 255.
                const int64_t n = ToLong(Arg(args, 0));
                if (n < lo || n > hi) Raise(6, QLatin1String(name));
                return TScriptValue::Typed(n, sub);
            });
        };
        whole("CInt", INT16_MIN, INT16_MAX, TScriptValue::stInteger);
        whole("CLng", INT32_MIN, INT32_MAX, TScriptValue::stLong);
        whole("CByte", 0, 255, TScriptValue::stByte);
        Variadic("CSng", 1, 1, [](TScriptArgs args) {
            const double x = ToDouble(Arg(args, 0));
            // This is the largest value a Single holds.
            if (std::fabs(x) > 3.4028234663852886e38) Raise(6, u"CSng"_qs);
            return SubtypedReal(TScriptValue::stSingle, x);
        });
        Variadic("CCur", 1, 1, [](TScriptArgs args) {
            const TScriptValue& v = D(Arg(args, 0));
            if (v.IsNull()) Raise(94, u"CCur"_qs);
            // Texts that are no number fail as every conversion's do.
            if (v.Kind() == TScriptValue::vkText) ToDouble(v);
            // Null and texts that are no number were sorted out above with their own errors, so a
            // failure here is reported as an overflow.
            try {
                return TScriptValue::Currency(CurrencyOf(v));
            } catch (const EScriptError&) {
                Raise(6, u"CCur"_qs);
            }
        });
        Variadic("CDbl", 1, 1, [](TScriptArgs args) { return ToDouble(Arg(args, 0)); });
        Variadic("CBool", 1, 1, [](TScriptArgs args) {
            // Truth takes Null as False, so the error has to be raised before it is asked.
            if (Arg(args, 0).IsNull()) Raise(94, u"CBool"_qs);
            return Truth(Arg(args, 0));
        });
        Variadic("CDate", 1, 1, [](TScriptArgs args) {
            if (Arg(args, 0).IsNull()) Raise(94, u"CDate"_qs);
            return TScriptValue::Date(ToDate(Arg(args, 0)));
        });
        // Null in, Null out: Int, Fix and Abs, their result of the number's own subtype (a
        // whole number stays whole, a text or Boolean is a Double or an Integer).
        const auto numeric = [](const char* name, double (*f)(double), char exact) {
            Variadic(name, 1, 1, [f, name, exact](TScriptArgs args) {
                const TScriptValue& v = Arg(args, 0);
                if (v.IsNull()) return TScriptValue::Null();
                // A Currency is worked out on its own integer, because a double cannot hold all of
                // its values exactly. The letter in exact tells CurrencyFunction which routine is
                // meant.
                if (const int64_t* c = D(v).CurrencyPtr()) return CurrencyFunction(*c, exact, 0, name);
                return SameSubtype(v, f(ToDouble(v)), name);
            });
        };
        // Int goes down and Fix, registered next, cuts towards zero: for -2.5 they give -3 and -2.
        numeric(
            "Int", [](double x) { return std::floor(x); }, 'i');
        numeric(
            "Fix", [](double x) { return std::trunc(x); }, 'f');
        numeric(
            "Abs", [](double x) { return std::fabs(x); }, 'a');
        Variadic("Sgn", 1, 1, [](TScriptArgs args) {
            if (Arg(args, 0).IsNull()) Raise(94, u"Sgn"_qs);
            const double x = ToDouble(Arg(args, 0));
            return int64_t{x > 0 ? 1 : (x < 0 ? -1 : 0)};
        });
        Variadic("Sqr", 1, 1, [](TScriptArgs args) {
            if (Arg(args, 0).IsNull()) return TScriptValue::Null();
            const double x = ToDouble(Arg(args, 0));
            // std::sqrt would answer a negative number with NaN and no error.
            if (x < 0) Raise(5, u"Sqr"_qs);
            return TScriptValue(std::sqrt(x));
        });
        Variadic("Round", 1, 2, [](TScriptArgs args) {
            Need(args, 1, 2, "Round");
            if (Arg(args, 0).IsNull()) return TScriptValue::Null();
            const TScriptValue& v = Arg(args, 0);
            const int64_t places = args.size() == 1 ? 0 : ToLong(Arg(args, 1));
            if (places < 0) Raise(5, u"Round"_qs);
            if (const int64_t* c = D(v).CurrencyPtr()) return CurrencyFunction(*c, 'r', places, "Round");
            const double x = ToDouble(v);
            if (args.size() == 1) return SameSubtype(v, std::nearbyint(x), "Round");
            // A double carries about 15 decimal digits, so rounding to more places would change
            // nothing useful.
            if (places > 15) return SameSubtype(v, x, "Round");
            const double scale = std::pow(10.0, static_cast<double>(places));
            // Moves the wanted places in front of the point, rounds halves to even and moves them
            // back: Round(0.125, 2) makes 12.5, then 12, then 0.12.
            return SameSubtype(v, std::nearbyint(x * scale) / scale, "Round");
        });
        Variadic("Hex", 1, 1, [](TScriptArgs args) { return Radix(Arg(args, 0), 16); });
        Variadic("Oct", 1, 1, [](TScriptArgs args) { return Radix(Arg(args, 0), 8); });
        Variadic("IsNumeric", 1, 1, [](TScriptArgs args) { return IsNumeric(Arg(args, 0)); });
        Variadic("IsEmpty", 1, 1, [](TScriptArgs args) { return Arg(args, 0).IsEmpty(); });
        Variadic("IsNull", 1, 1,
                 [](TScriptArgs args) { return Arg(args, 0).IsNull() && !Arg(args, 0).IsNothing(); });
        Variadic("IsArray", 1, 1,
                 [](TScriptArgs args) { return Arg(args, 0).Kind() == TScriptValue::vkArray; });
        Variadic("IsObject", 1, 1, [](TScriptArgs args) {
            // Nothing counts as an object although its kind is vkNull; IsNull excludes it for the
            // same reason.
            return Arg(args, 0).Kind() == TScriptValue::vkObject || Arg(args, 0).IsNothing();
        });
        // A date, or a text that reads as one; a number is no date.
        Variadic("IsDate", 1, 1, [](TScriptArgs args) {
            if (Arg(args, 0).IsDate()) return true;
            if (Arg(args, 0).Kind() != TScriptValue::vkText) return false;
            // ToDate reports a text it cannot read by throwing, so the attempt itself is the test.
            try {
                ToDate(Arg(args, 0));
                return true;
            } catch (const EScriptError&) {
                return false;
            }
        });
        Variadic("TypeName", 1, 1, [](TScriptArgs args) { return TypeName(Arg(args, 0)); });
        Variadic("VarType", 1, 1, [](TScriptArgs args) { return VarType(Arg(args, 0)); });
        Variadic("Year", 1, 1, [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).year()}; });
        Variadic("Month", 1, 1, [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).month()}; });
        Variadic("Day", 1, 1, [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).day()}; });
        Variadic("DateSerial", 3, 3, [](TScriptArgs args) {
            Need(args, 3, 3, "DateSerial");
            // Starting from the 1st of January and adding lets months and days run past their
            // ends: DateSerial(2024, 14, 0) adds 13 months to reach the 1st of February 2025, then
            // goes back a day to the 31st of January.
            const QDate date = QDate(static_cast<int>(ToLong(Arg(args, 0))), 1, 1)
                                   .addMonths(static_cast<int>(ToLong(Arg(args, 1)) - 1))
                                   .addDays(ToLong(Arg(args, 2)) - 1);
            return TScriptValue::Date(static_cast<double>(DateBase().date().daysTo(date)));
        });
        // MsgBox(prompt[, buttons[, title[, helpfile, context]]]): the host's message box,
        // answered with vbOK .. vbNo; the help file is not shown.
        Variadic("MsgBox", 1, 5, [](TScriptArgs args) {
            const int32_t buttons = args.size() >= 2 ? static_cast<int32_t>(ToLong(Arg(args, 1))) : 0;
            // An Empty title counts as left out, so a script can skip it and still give the
            // arguments behind it.
            const QString title =
                args.size() >= 3 && !Arg(args, 2).IsEmpty() ? ToText(Arg(args, 2)) : u"VBScript"_qs;
            return static_cast<int64_t>(ShowMsgBox(ToText(Arg(args, 0)), buttons, title));
        });
        // InputBox(prompt[, title[, default[, xpos, ypos[, helpfile, context]]]]): the host's
        // input box; what was entered, or the empty text when cancelled. The box is placed
        // where the host places its boxes.
        Variadic("InputBox", 1, 7, [](TScriptArgs args) {
            const QString title =
                args.size() >= 2 && !Arg(args, 1).IsEmpty() ? ToText(Arg(args, 1)) : u"VBScript"_qs;
            // The same variable carries the default into the box and the entry out of it. After a
            // cancel it is not used, so the default does not come back as an answer.
            QString text = args.size() >= 3 ? ToText(Arg(args, 2)) : QString();
            return RunInputBox(title, ToText(Arg(args, 0)), text) ? text : QString();
        });
        Variadic("Timer", 0, 0, [](TScriptArgs) {
            // Seconds since midnight with their fraction; the count starts again at 0 each day, so
            // a difference taken across midnight is negative.
            return static_cast<double>(QTime(0, 0).msecsTo(QTime::currentTime())) / 1000.0;
        });
        // An assignment to a variable no Dim declared, under Option Explicit.
        Variadic("Undefined", 2, 2,
                 [](TScriptArgs args) -> TScriptValue { Raise(500, ToText(Arg(args, 0))); });
        // What Set assigns: an object, or Nothing.
        Variadic("SetObject", 1, 1, [](TScriptArgs args) {
            const TScriptValue& v = Arg(args, 0);
            // Nothing passes the IsNull test, as its kind is vkNull; a number, text or array
            // raises error 424.
            if (v.Kind() != TScriptValue::vkObject && !v.IsNull()) Raise(424);
            return v;
        });
        Variadic("CreateObject", 1, 2, [](TScriptArgs args) {
            TScriptValue object = CreateObject(args);
            // The error names what was asked for, as a program name or a class's text.
            if (object.IsNull()) {
                const TScriptValue& what = Arg(args, 0);
                // A text is shown as it was asked for; another kind has no such name, so the
                // routine's own stands in the message.
                Raise(429, what.Kind() == TScriptValue::vkText ? what.AsText() : u"CreateObject"_qs);
            }
            return object;
        });
    }
}

} // namespace vbs_lib

void RegisterVbScriptLibrary() {
    static std::once_flag once;
    // However many callers there are, on whatever threads, the routines are registered a single
    // time, and a caller arriving meanwhile waits until that is done. If registration throws, the
    // next call tries again.
    std::call_once(once, [] {
        vbs_lib::RegisterBasics();
        vbs_lib::RegisterFunctions();
    });
}
