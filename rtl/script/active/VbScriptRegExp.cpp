// The RegExp object of VBScript over QRegularExpression: Pattern, IgnoreCase, Global and
// Multiline; Test, Execute (a Matches collection of Match objects with their SubMatches)
// and Replace with "$1".."$99", "$&", "$`", "$'" and "$$" in the replacement.
#include <memory>

#include <QRegularExpression>

#include "rtl/script/active/VbScriptLibrary.h"
#include "rtl/script/DCScriptObject.h"

namespace vbs_lib {

namespace {

// The number of the hidden member that answers the object's TypeName.
constexpr int32_t cTypeNameId = 0x7000;

// A member by name: its number is its place in the list; "" is the first (the default).
int32_t MemberId(const QString& name, std::initializer_list<const char*> names) {
    // Callers switch on these numbers, so the order of a name list is part of each class's
    // contract: moving a name in the list moves what Invoke answers for it.
    if (name.isEmpty()) return 0;
    // Unlike the listed names, the hidden one is compared with case, and its number lies far above
    // any place in a list, so the two cannot collide.
    if (name == cTypeNameMember) return cTypeNameId;
    int32_t i = 0;
    for (const char* n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return i;
        ++i;
    }
    return cUnknownDispID;
}

// A read-only list: Count and Item(i), Item the default.
class TVbList final : public TScriptObject {
public:
    // The items are taken over and never change afterwards. The type name is kept as a bare
    // pointer, so it must outlive the list; the callers here pass string literals.
    TVbList(std::vector<TScriptValue> items, const char* typeName)
        : FItems(std::move(items))
        , FTypeName(typeName) {}
    int32_t GetIDOfName(const QString& name) override { return MemberId(name, {"Item", "Count"}); }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId == cTypeNameId) {
            if (result) *result = TScriptValue(QString::fromLatin1(FTypeName));
            return S_SCRIPT_OK;
        }
        // An assignment is refused before the member is looked at, so even an unknown number gives
        // 450 here, not "member not found".
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return MemberFailure(info, 450);
        TScriptValue value;
        if (dispId == 1) {
            if (!args.empty()) return MemberFailure(info, 450);
            value = TScriptValue(static_cast<int64_t>(FItems.size()));
        } else if (dispId == 0) {
            if (args.size() != 1) return MemberFailure(info, 450);
            // Only a value of the integer kind counts as an index. Any other kind, a numeric text
            // included, becomes -1 and so ends in error 5, as does every index into an empty list.
            const int64_t i =
                args[0].Deref().Kind() == TScriptValue::vkInteger ? args[0].Deref().AsInteger() : -1;
            if (i < 0 || i >= static_cast<int64_t>(FItems.size())) return MemberFailure(info, 5);
            value = FItems[static_cast<size_t>(i)];
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) *result = value;
        return S_SCRIPT_OK;
    }

private:
    std::vector<TScriptValue> FItems;
    const char* FTypeName;
};

// One match: Value (the default), FirstIndex (from 0), Length and SubMatches.
class TVbMatch final : public TScriptObject {
public:
    // Copies all it needs out of the Qt match, so the object stays as it was when the RegExp's
    // properties change or the RegExp is gone.
    explicit TVbMatch(const QRegularExpressionMatch& m) {
        FValue = m.captured(0);
        FFirstIndex = m.capturedStart(0);
        std::vector<TScriptValue> groups;
        // A group that took no part has a start of -1 and becomes Empty, which keeps it apart from
        // a group that matched an empty text. With "(a)|(b)" on "b", SubMatches(0) is Empty and
        // SubMatches(1) is "b"; on "a", this loop stops after group 1 and the next one adds the
        // Empty for group 2.
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            groups.push_back(m.capturedStart(i) < 0 ? TScriptValue() : TScriptValue(m.captured(i)));
        // Groups the pattern has past the last one that took part are Empty too.
        for (int i = m.lastCapturedIndex() + 1; i <= m.regularExpression().captureCount(); ++i)
            groups.emplace_back();
        // Made once and shared: each read of SubMatches answers this same list. Group 1 of the
        // pattern is item 0 here.
        FSubMatches = std::make_shared<TVbList>(std::move(groups), "ISubMatches");
    }
    int32_t GetIDOfName(const QString& name) override {
        return MemberId(name, {"Value", "FirstIndex", "Length", "SubMatches"});
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId == cTypeNameId) {
            if (result) *result = TScriptValue(QString::fromLatin1("IMatch2"));
            return S_SCRIPT_OK;
        }
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return MemberFailure(info, 450);
        TScriptValue value;
        switch (dispId) {
        case 0:
            value = TScriptValue(FValue);
            break;
        case 1:
            value = TScriptValue(static_cast<int64_t>(FFirstIndex));
            break;
        case 2:
            value = TScriptValue(static_cast<int64_t>(FValue.size()));
            break;
        case 3:
            // The list checks the index and fills in the result or the failure itself, so its
            // answer is returned as it is, past the assignment to result below.
            if (!args.empty()) {
                // SubMatches(i): the list's default member.
                return FSubMatches->Invoke(0, flags, args, result, info);
            }
            value = TScriptValue(TScriptObjectPtr(FSubMatches));
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) *result = value;
        return S_SCRIPT_OK;
    }

private:
    QString FValue;
    qsizetype FFirstIndex = 0;
    std::shared_ptr<TVbList> FSubMatches;
};

// Holds only the pattern and three switches. Test, Execute and Replace each build the expression
// anew from them, so a property change counts from the next call and no position is carried from
// one call to the next.
class TVbRegExp final : public TScriptObject {
public:
    // Must follow the order of the names in GetIDOfName, and the properties must stand before the
    // methods: IsMethod and Invoke tell the two apart by comparing with idTest and idMultiline.
    enum : int32_t { idPattern, idIgnoreCase, idGlobal, idMultiline, idTest, idExecute, idReplace };
    int32_t GetIDOfName(const QString& name) override {
        return MemberId(name, {"Pattern", "IgnoreCase", "Global", "Multiline", "Test", "Execute", "Replace"});
    }
    bool IsMethod(int32_t dispId) override { return dispId >= idTest; }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId == cTypeNameId) {
            if (result) *result = TScriptValue(QString::fromLatin1("IRegExp2"));
            return S_SCRIPT_OK;
        }
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        TScriptValue value;
        try {
            if (dispId <= idMultiline) {
                if (put) {
                    if (args.size() != 1) return MemberFailure(info, 450);
                    const TScriptValue& v = args[0].Deref();
                    if (dispId == idPattern)
                        FPattern = ToText(v);
                    else
                        (dispId == idIgnoreCase ? FIgnoreCase
                         : dispId == idGlobal   ? FGlobal
                                                : FMultiline) = Truth(v);
                }
                // Reached after an assignment as well, so a put also answers the property's new
                // value.
                value = dispId == idPattern ? TScriptValue(FPattern)
                                            : TScriptValue(dispId == idIgnoreCase ? FIgnoreCase
                                                           : dispId == idGlobal   ? FGlobal
                                                                                  : FMultiline);
            } else {
                if (put) return MemberFailure(info, 450);
                // Arguments come last first.
                const size_t want = dispId == idReplace ? 2 : 1;
                // Replace(subject, replacement) arrives as args[0] = replacement, args[1] =
                // subject; for Test and Execute the subject is args[0]. In both cases the subject
                // is at want - 1.
                if (args.size() != want) return MemberFailure(info, 450);
                const QString subject = ToText(args[want - 1].Deref());
                const QRegularExpression re = Expression();
                // A malformed pattern is accepted when Pattern is assigned and fails only here,
                // with 5017, at the first method that uses it.
                if (!re.isValid()) return MemberFailure(info, 5017);
                if (dispId == idTest) {
                    value = TScriptValue(re.match(subject).hasMatch());
                } else if (dispId == idExecute) {
                    std::vector<TScriptValue> matches;
                    for (const QRegularExpressionMatch& m : Matches(re, subject))
                        matches.emplace_back(TScriptObjectPtr(std::make_shared<TVbMatch>(m)));
                    value = TScriptValue(
                        TScriptObjectPtr(std::make_shared<TVbList>(std::move(matches), "IMatchCollection2")));
                } else {
                    value = TScriptValue(Replace(re, subject, ToText(args[0].Deref())));
                }
            }
        } catch (const std::exception&) {
            // Covers the coercions by ToText and Truth: whatever standard exception they throw,
            // the script sees a type mismatch, and no such exception leaves Invoke.
            return MemberFailure(info, 13);
        }
        if (result) *result = value;
        return S_SCRIPT_OK;
    }

private:
    QRegularExpression Expression() const {
        QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
        if (FIgnoreCase) options |= QRegularExpression::CaseInsensitiveOption;
        if (FMultiline) options |= QRegularExpression::MultilineOption;
        return QRegularExpression(FPattern, options);
    }
    // The first match, or every match when Global; an empty match moves on by one.
    std::vector<QRegularExpressionMatch> Matches(const QRegularExpression& re, const QString& subject) const {
        std::vector<QRegularExpressionMatch> found;
        qsizetype at = 0;
        // The end of the subject is a valid place to search from, so that an empty match there is
        // found: Global "a*" on "baa" gives an empty match at 0, "aa" at 1 and an empty match at
        // 3.
        while (at <= subject.size()) {
            const QRegularExpressionMatch m = re.match(subject, at);
            if (!m.hasMatch()) break;
            found.push_back(m);
            if (!FGlobal) break;
            // Without the extra step an empty match would be found again at the same place
            // forever.
            at = m.capturedEnd(0) > m.capturedStart(0) ? m.capturedEnd(0) : m.capturedEnd(0) + 1;
        }
        return found;
    }
    QString Replace(const QRegularExpression& re, const QString& subject, const QString& replacement) const {
        QString out;
        qsizetype last = 0;
        for (const QRegularExpressionMatch& m : Matches(re, subject)) {
            // The text between the previous match and this one goes over unchanged; last is the
            // end of the previous match, 0 before the first.
            out += subject.mid(last, m.capturedStart(0) - last);
            for (qsizetype i = 0; i < replacement.size(); ++i) {
                const QChar c = replacement[i];
                // A "$" that ends the replacement has nothing to refer to and stands for itself.
                if (c != u'$' || i + 1 >= replacement.size()) {
                    out += c;
                    continue;
                }
                const QChar n = replacement[i + 1];
                if (n == u'$') {
                    out += u'$';
                    ++i;
                } else if (n == u'&') {
                    out += m.captured(0);
                    ++i;
                } else if (n == u'`') {
                    // This and "$'" take from the original subject, not from the output so far, so
                    // earlier replacements do not show in them.
                    out += subject.left(m.capturedStart(0));
                    ++i;
                } else if (n == u'\'') {
                    out += subject.mid(m.capturedEnd(0));
                    ++i;
                } else if (n.isDigit()) {
                    // Two digits when the pattern has that many groups.
                    int group = n.digitValue();
                    qsizetype used = 1;
                    // With 12 groups "$12" is group 12; with 3 groups 12 is too many, so it is
                    // group 1 followed by the character "2". A leading zero works too: "$05" is
                    // group 5 when the pattern has five.
                    if (i + 2 < replacement.size() && replacement[i + 2].isDigit() &&
                        group * 10 + replacement[i + 2].digitValue() <= re.captureCount()) {
                        group = group * 10 + replacement[i + 2].digitValue();
                        used = 2;
                    }
                    // "$0" or a group the pattern lacks is no reference: the "$" is written alone
                    // and the digits follow as plain characters on the next rounds.
                    if (group == 0 || group > re.captureCount()) {
                        out += c;
                        continue;
                    }
                    out += m.captured(group);
                    // Skips the digits used; the loop's own step skips the "$". A group that took
                    // no part adds nothing.
                    i += used;
                } else {
                    out += c;
                }
            }
            last = m.capturedEnd(0);
        }
        // With no match last is still 0 and out is empty, so the subject comes back unchanged.
        return out + subject.mid(last);
    }

    QString FPattern;
    bool FIgnoreCase = false;
    bool FGlobal = false;
    bool FMultiline = false;
};

} // namespace

TScriptResult MemberFailure(TExcepInfo* info, int64_t number) {
    if (info) {
        // The number fills the low 16 bits under the VBScript facility, so it must fit in them: 13
        // becomes 0x800A000D and 450 becomes 0x800A01C2. The caller may pass no info and still
        // gets the exception code.
        info->Code = static_cast<int32_t>(0x800a0000u | static_cast<uint32_t>(number));
        info->Description = ErrorDescription(number);
    }
    return DISP_E_EXCEPTION;
}

// Each call gives a separate object with all switches off and an empty pattern, which matches the
// empty text at the start of any subject.
TScriptObjectPtr MakeRegExp() {
    return std::make_shared<TVbRegExp>();
}

} // namespace vbs_lib
