// VBScript classes in the front end: "Class <name> ... End Class" with its fields (Dim,
// Public, Private) and members (Sub, Function, Property Get/Let/Set, one of them Default).
// Each member becomes a routine of the unit "__c<class>_<kind>_<member>" whose first
// parameter is the object ("__me"); inside it the class's names reach the object's
// members ("__me.__i_<name>", privacy aside). "New <class>" asks the engine for an object
// made from the class's description (Spec), which calls the routines.
#include "rtl/script/active/VbScriptTranslator.h"

namespace vbs_front {

QString TClassInfo::Spec() const {
    QStringList parts;
    for (const auto& [lower, field] : Fields)
        parts << QStringLiteral("f%1%2:%3").arg(field.Public ? u"+"_qs : u"-"_qs, lower).arg(field.Upper);
    for (const auto& [key, isPublic] : Members)
        parts << key.left(1) + (isPublic ? u'+' : u'-') + key.mid(2);
    if (!Default.isEmpty()) parts << u"d+"_qs + Default;
    return parts.join(u';');
}

// A line of the first look inside a class (or "Class" itself): the class's fields and
// members are noted, each member's routine among the unit's routines. Answers whether the
// line belonged to a class.
bool TVbTranslator::PreScanClass(size_t i, TClassInfo*& inClass, bool& inMember) {
    const auto lower = [&](size_t at) { return at < FToks.size() ? FToks[at].Lower : QString(); };
    if (!inClass) {
        if (lower(i) != u"class" || i + 1 >= FToks.size() || FToks[i + 1].Kind != vtIdent) return false;
        TClassInfo info;
        info.Name = FToks[i + 1].Text;
        info.Line = FToks[i].Line;
        info.Col = FToks[i].Col;
        const auto [it, added] = FClasses.emplace(info.Name.toLower(), info);
        if (!added)
            throw EVbCompileError(QStringLiteral("Name redefined: %1").arg(info.Name), FToks[i + 1].Line,
                                  FToks[i + 1].Col);
        inClass = &it->second;
        return true;
    }
    if (lower(i) == u"end") {
        const QString what = lower(i + 1);
        if (what == u"class") {
            // The engine numbers a class's names below a bound; the members of each kind
            // of a name count apart, so the names are fewer than counted here.
            if (inClass->Fields.size() + inClass->Members.size() > static_cast<size_t>(cVbMaxClassNames))
                throw EVbCompileError(QStringLiteral("Class '%1' has more than %2 members")
                                          .arg(inClass->Name)
                                          .arg(cVbMaxClassNames),
                                      inClass->Line, inClass->Col);
            inClass = nullptr;
            inMember = false;
        } else if (what == u"sub" || what == u"function" || what == u"property") {
            inMember = false;
        }
        return true;
    }
    if (inMember) return true;
    size_t k = i;
    bool isPublic = true, isDefault = false;
    while (lower(k) == u"public" || lower(k) == u"private" || lower(k) == u"default") {
        if (lower(k) == u"private") isPublic = false;
        if (lower(k) == u"default") isDefault = true;
        ++k;
    }
    const QString w = lower(k);
    char kind = 0;
    if (w == u"sub") kind = 'm';
    if (w == u"function") kind = 'u';
    if (w == u"property") {
        const QString how = lower(k + 1);
        kind = how == u"get" ? 'g' : how == u"let" ? 'l' : how == u"set" ? 's' : 0;
        if (kind) ++k;
    }
    if (kind) {
        if (k + 1 >= FToks.size() || FToks[k + 1].Kind != vtIdent) return true;
        TProcInfo proc;
        const QString member = FToks[k + 1].Lower;
        proc.Name = inClass->RoutineName(kind, member);
        proc.IsFunction = kind == 'u' || kind == 'g';
        proc.Params.emplace_back(u"__me"_qs, false);
        PreScanParams(k + 2, proc);
        FProcs[proc.Name] = proc;
        inClass->Members[QChar::fromLatin1(kind) + u':' + member] = isPublic;
        if (isDefault) inClass->Default = member;
        inMember = true;
        return true;
    }
    // Fields: "Dim a, b(3)", "Public a", "Private b()".
    if (w == u"dim")
        ++k;
    else if (k == i)
        return true;
    for (size_t j = k; j < FToks.size() && FToks[j].Kind != vtEol && FToks[j].Kind != vtSep; ++j) {
        if (FToks[j].Kind != vtIdent) continue;
        TClassInfo::TField field;
        field.Public = w == u"dim" || isPublic;
        if (j + 2 < FToks.size() && FToks[j + 1].Text == u"("_qs && FToks[j + 2].Kind == vtNumber)
            field.Upper = FToks[j + 2].Text.toLongLong();
        inClass->Fields[FToks[j].Lower] = field;
        while (j + 1 < FToks.size() && FToks[j + 1].Text != u","_qs && FToks[j + 1].Kind != vtEol &&
               FToks[j + 1].Kind != vtSep)
            ++j;
    }
    return true;
}

// "Class <name>" to "End Class": the members' routines are written where they stand.
void TVbTranslator::ClassBlock() {
    Next();
    const QString name = ExpectName();
    const TClassInfo& cls = FClasses.at(name.toLower());
    EndStatement();
    for (;;) {
        if (SkipSeparators()) continue;
        if (At(vtEnd)) Fail(u"Expected 'End Class'"_qs);
        if (IsWord("end") && PeekWord(1, "class")) {
            Next();
            Next();
            EndStatement();
            return;
        }
        bool modified = false;
        while (IsWord("public") || IsWord("private") || IsWord("default")) {
            modified = true;
            Next();
        }
        const int32_t line = Tok().Line;
        if (IsWord("sub") || IsWord("function") || IsWord("property")) {
            char kind = IsWord("sub") ? 'm' : 'u';
            const char* endWord = IsWord("sub") ? "sub" : "function";
            if (IsWord("property")) {
                Next();
                kind = IsWord("get") ? 'g' : IsWord("let") ? 'l' : IsWord("set") ? 's' : 0;
                if (!kind) Fail(u"Expected 'Get', 'Let' or 'Set'"_qs);
                endWord = "property";
            }
            Next();
            const QString member = ExpectName().toLower();
            RoutineBody(FProcs.at(cls.RoutineName(kind, member)), line, member, kind == 'u' || kind == 'g',
                        endWord, &cls);
            continue;
        }
        if (IsWord("dim") || modified) {
            if (IsWord("dim")) Next();
            for (;;) {
                ExpectName();
                if (IsSym("(")) {
                    while (!IsSym(")") && !AtStatementEnd())
                        Next();
                    ExpectSym(")");
                }
                if (!IsSym(",")) break;
                Next();
            }
            EndStatement();
            continue;
        }
        Fail(u"Expected 'Sub', 'Function', 'Property' or a field in the class"_qs);
    }
}

// "New <class>": an object of a class of the unit, or of the engine's RegExp.
QString TVbTranslator::NewObject() {
    Next();
    const QString name = ExpectName();
    const QString lower = name.toLower();
    if (lower == u"regexp") return u"__vbnew('regexp', '')"_qs;
    const auto cls = FClasses.find(lower);
    // A class of no spec here may come from ExecuteGlobal before the object is made; the
    // maker tells (error 506 when none did).
    if (cls == FClasses.end()) return QStringLiteral("__vbnew('%1', '?')").arg(name);
    return QStringLiteral("__vbnew('%1', '%2')").arg(cls->second.Name, cls->second.Spec());
}

} // namespace vbs_front
