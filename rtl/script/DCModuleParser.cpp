/*
 * Turns source text into the compiler's tokens while obeying the directives in its brace comments.
 * Scanning a comment may change the defined symbols, open or close a conditional level, or switch
 * the source to an included file; NextToken then drops what lies in a skipped level. An include
 * pushes a marker with the state to come back to, and the end of the file returns to it. File
 * buffers move between the list of open files and the saved states, so look-ahead can be taken
 * back across a file's end.
 */
#include "rtl/script/DCModuleParser.h"

#include <QFile>
#include <QFileInfo>

#include "rtl/script/DCFileSystems.h"

namespace {

// Each value is the position of its name in cDirectiveNames, since the constructor numbers the
// names in that order. A new directive has to go into both at the same place.
enum TDirective : int32_t {
    dDefine,
    dElse,
    dEndif,
    dI,
    dIf,
    dIfdef,
    dIfend,
    dIfndef,
    dIfopt,
    dInclude,
    dR,
    dResource,
    dUndef
};

const char* const cDirectiveNames[] = {"DEFINE", "ELSE",  "ENDIF",   "I", "IF",       "IFDEF", "IFEND",
                                       "IFNDEF", "IFOPT", "INCLUDE", "R", "RESOURCE", "UNDEF"};

} // namespace

TModuleParser::TModuleParser() {
    // -1 means that no conditional level is open; the first one opened gets number 0 and bit 0 of
    // FSkipMask.
    FCondLevel = -1;
    // Built once: a parser is made for every compile.
    static const TStringList cDefines = [] {
        TStringList defines;
        defines.SetSorted(true);
        // Defining a symbol a second time adds nothing, so one $UNDEF is enough to remove it.
        defines.SetDuplicates(dupIgnore);
        for (const char* s : {"WIN32", "VER180", "MSWINDOWS"})
            defines.Add(QString::fromLatin1(s));
        return defines;
    }();
    static const TStringList cDirectives = [] {
        TStringList directives;
        directives.SetSorted(true);
        intptr_t id = 0;
        // The number travels with the name as its object, so the lookup does not depend on where
        // sorting puts the name.
        for (const char* name : cDirectiveNames)
            directives.AddObject(QString::fromLatin1(name), TStringList::IntToObject(id++));
        return directives;
    }();
    FDefines = cDefines;
    FDirectives = cDirectives;
    InitDelphiTables();
}

int32_t TModuleParser::NextToken() {
    int32_t kind;
    // Directives in a skipped part are still carried out, because they are handled while their
    // comment is scanned; that is how the closing $ENDIF is noticed. The end of the text has to
    // get through even in a skipped level, or the loop would not end.
    do
        kind = ScanToken();
    while (kind != tkEof && LevelSkipped(FCondLevel));
    return kind;
}

bool TModuleParser::IsDefined(const QString& expr) {
    // These names count as defined whatever FDefines holds.
    for (const char* fixed : {"MSWINDOWS", "WIN32", "ConditionalExpressions"})
        if (expr.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0) return true;
    const bool linuxVer140 = [this] {
        return FDefines.IndexOf(u"LINUX"_qs) >= 0 && FDefines.IndexOf(u"VER140"_qs) >= 0;
    }();
    // Conditions are not parsed: this text and the one below are recognised only as a whole, and
    // any other is looked up as a single symbol name.
    if (expr.compare(u"NOT (DEFINED(LINUX) AND DEFINED(VER140))"_qs, Qt::CaseInsensitive) == 0)
        return !linuxVer140;
    if (expr.compare(u"DEFINED(LINUX) AND DEFINED(VER140)"_qs, Qt::CaseInsensitive) == 0) return linuxVer140;
    return FDefines.IndexOf(expr) >= 0;
}

void TModuleParser::OpenLevel(bool skipByCondition) {
    // Checked before the level is raised, so the shifts below stay within 0 to 31.
    if (FCondLevel + 1 >= cMaxConditionalLevels)
        ErrorFmt(u"Only %d nested levels of compiler directives are allowed"_qs, {cMaxConditionalLevels});
    // A level inside a skipped one is skipped too, whatever its own condition says.
    const bool skip = LevelSkipped(FCondLevel) || skipByCondition;
    ++FCondLevel;
    if (skip)
        FSkipMask |= 1u << FCondLevel;
    else
        FSkipMask &= ~(1u << FCondLevel);
}

void TModuleParser::CloseLevel(const char* directive) {
    if (FCondLevel < 0) ErrorFmt(u"Invalid compiler directive: \"%s\""_qs, {QString::fromLatin1(directive)});
    --FCondLevel;
}

int32_t TModuleParser::ScanBraceComment() {
    // Directives are read only where a brace comment opens.
    if (FLexState == 1 || FLexState == 5 || FScanPos[0] != '{' || FScanPos[1] != '$')
        return TCustomDCParser::ScanBraceComment();
    const char* p = FScanPos + 2;
    while (*p == ' ')
        ++p;
    const char* nameStart = p;
    // A comment whose "$" is not followed by a name, or whose name is unknown, is left to the base
    // class as an ordinary comment.
    if (!IsIdentChar(*p) || IsDigit(*p)) return TCustomDCParser::ScanBraceComment();
    while (IsIdentChar(*p))
        ++p;
    const int32_t index = FDirectives.IndexOf(QString::fromLatin1(nameStart, p - nameStart));
    if (index < 0) return TCustomDCParser::ScanBraceComment();
    const auto directive = static_cast<TDirective>(TStringList::ObjectToInt(FDirectives.Objects(index)));
    while (*p == ' ')
        ++p;
    const char* arg = p;
    const char* argEnd = arg;
    if (IsIdentChar(*argEnd)) {
        while (IsIdentChar(*argEnd))
            ++argEnd;
    } else if (InLine(*argEnd)) {
        ++argEnd;
    }
    const QString argToken = QString::fromUtf8(arg, argEnd - arg);
    // Takes the condition up to the end of the comment, in upper case. "{$IF defined(linux) and
    // defined(ver140)}" gives "DEFINED(LINUX) AND DEFINED(VER140)", one of the texts IsDefined
    // knows.
    auto conditionText = [&] {
        const char* e = arg;
        while (e < FTextEnd && *e != '}' && !(e[0] == '*' && e[1] == ')'))
            ++e;
        return QString::fromUtf8(arg, e - arg).trimmed().toUpper();
    };
    // Taken before the switch, since the cases below may change the level.
    const bool skipped = LevelSkipped(FCondLevel);
    switch (directive) {
    case dDefine:
        if (!skipped && !argToken.isEmpty()) FDefines.Add(argToken);
        break;
    case dUndef:
        if (!skipped) {
            const int32_t i = FDefines.IndexOf(argToken);
            if (i >= 0) FDefines.Delete(i);
        }
        break;
    case dElse:
        if (FCondLevel < 0) ErrorFmt(u"Invalid compiler directive: \"%s\""_qs, {u"$ELSE"_qs});
        // Flips the level only if the one around it is read. Inside a skipped part both branches
        // have to stay skipped. For the outermost level the argument is -1, which counts as read.
        if (!LevelSkipped(FCondLevel - 1)) FSkipMask ^= 1u << FCondLevel;
        break;
    case dEndif:
        CloseLevel("$ENDIF");
        break;
    case dIfend:
        CloseLevel("$IFEND");
        break;
    case dIf:
    case dIfdef:
        // In a skipped part the condition is not evaluated, and OpenLevel passes the skipping on.
        OpenLevel(!skipped && !IsDefined(conditionText()));
        break;
    case dIfndef:
        OpenLevel(!skipped && IsDefined(conditionText()));
        break;
    case dIfopt:
        // Option tests count as met: the first branch is read and the one behind $ELSE is skipped.
        OpenLevel(false);
        break;
    case dI:
    case dInclude:
    case dR:
    case dResource: {
        // {$I+} and {$R-} are switches, not file names.
        if (skipped || *arg == '+' || *arg == '-') break;
        const char* e = arg;
        while (InLine(*e) && *e != '}')
            ++e;
        // Only the first of several names is kept: "{$R 'form.res' 'form.rc'}" gives form.res.
        QString name = QString::fromUtf8(arg, e - arg).trimmed().remove(u'\'');
        const qsizetype blank = name.indexOf(u' ');
        if (blank >= 0) name.truncate(blank);
        // Moves behind the directive before IncludeFile saves the position, so that reading
        // resumes after the comment and does not meet the same directive again.
        TCustomDCParser::ScanBraceComment();
        // The next token comes from the included file: the directive yields no token.
        if (IncludeFile(name, directive == dI || directive == dInclude)) return tkNone;
        return tkComment;
    }
    }
    return TCustomDCParser::ScanBraceComment();
}

QString TModuleParser::GetTokenString() {
    if (FToken != tkString) return TCustomDCParser::GetTokenString();
    QString value;
    const char* p = FTokenStart;
    const char* end = FScanPos;
    while (p < end) {
        if (*p == '\'') {
            const char* s = ++p;
            QByteArray part;
            while (p < end) {
                if (*p == '\'') {
                    if (p + 1 < end && p[1] == '\'') {
                        // Copies the text together with the first apostrophe of the pair and goes
                        // on behind the second. For 'It''s' the parts are "It'" and "s".
                        part.append(s, p + 1 - s);
                        p += 2;
                        s = p;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            part.append(s, p - s);
            value += QString::fromUtf8(part);
            if (p < end) ++p;
        } else if (*p == '#') {
            ++p;
            uint32_t code = 0;
            const bool hex = p < end && *p == '$';
            if (hex) ++p;
            while (p < end && (hex ? IsHexDigit(*p) : IsDigit(*p))) {
                const int digit = IsDigit(*p) ? *p - '0' : ((*p | 0x20) - 'a' + 10);
                // The cap lies just above the last code point, so a long row of digits cannot
                // overflow: 0x110000 * 16 + 15 still fits in 32 bits. A capped value stays capped.
                code = std::min<uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
                ++p;
            }
            // Values beyond Unicode and lone surrogates become the replacement character, so
            // #$D800 gives U+FFFD.
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
            const char32_t c = code;
            value += QString::fromUcs4(&c, 1);
        } else {
            ++p;
        }
    }
    return value;
}

// ---- TDCIncludeParser ----

void TDCIncludeTokenData::Undo(TCustomDCParser& parser) {
    auto& buffers = static_cast<TDCIncludeParser&>(parser).FFileBuffers;
    // Undone from the last change to the first, so the buffers return in their old order. If B
    // ended and then A, which had included it, A is put back first and B on top of it.
    for (auto it = Changes.rbegin(); it != Changes.rend(); ++it) {
        if (it->second == 1)
            buffers.push_back(std::move(it->first));
        else if (!buffers.empty())
            buffers.pop_back();
    }
    Changes.clear();
}

TDCIncludeParser::TDCIncludeParser() {
    FUsedFiles.SetSorted(true);
    FUsedFiles.SetDuplicates(dupIgnore);
}

TDCIncludeParser::~TDCIncludeParser() = default;

QString TDCIncludeParser::CurrentFileName() {
    // With no include open, the text being read is the main file's.
    return FFileBuffers.empty() ? GetMainFileName() : FFileBuffers.back()->FileName;
}

QString TDCIncludeParser::GetErrorContext() {
    const QString name = CurrentFileName();
    return name.isEmpty() ? QString() : QStringLiteral("File: %1").arg(name);
}

void TDCIncludeParser::FileNotFound(QString& fileName, bool& stop) {
    if (!OnFileNotFound) ErrorFmt(u"File %S not found"_qs, {fileName});
    OnFileNotFound(fileName, stop);
}

int32_t TDCIncludeParser::NextToken() {
    for (;;) {
        const int32_t kind = TModuleParser::NextToken();
        if (kind != tkEof || FFileBuffers.empty()) return kind;
        auto& stack = TokenStack();
        // The marker lies on top, so no state saved inside the file is left above it. Popping it
        // goes back to the including file.
        if (!stack.empty() && stack.back()->IncludeMarker) {
            PopTokenData();
            continue;
        }
        // A saved token inside the ended file is still open: leave the file's marker and
        // buffer where a later restore finds them, and go on in the including file.
        const TIncludeBuffer* ended = FFileBuffers.back().get();
        TTokenData* marker = nullptr;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            auto* data = static_cast<TDCIncludeTokenData*>(it->get());
            // The buffer is compared because markers of files that ended earlier may still lie on
            // the stack. With A including B and a state saved in B, the end of A passes B's marker
            // and finds its own.
            if (data->IncludeMarker && data->MarkedBuffer == ended) {
                marker = data;
                break;
            }
        }
        if (!marker) Error(u"Token list is empty"_qs);
        auto* top = static_cast<TDCIncludeTokenData*>(stack.back().get());
        RestoreState(*marker);
        // The state on top now owns the buffer. That keeps the text alive for pointers into it,
        // and Undo can hand it back.
        top->Changes.emplace_back(std::move(FFileBuffers.back()), 1);
        FFileBuffers.pop_back();
    }
}

bool TDCIncludeParser::IncludeFile(const QString& fileName, bool isInclude) {
    QString name = fileName;
    for (;;) {
        const QString mainDir = QFileInfo(QString(GetMainFileName()).replace(u'\\', u'/')).path();
        const QString unixName = QString(name).replace(u'\\', u'/');
        const QString first = QFileInfo(unixName).isAbsolute() ? unixName : mainDir + u'/' + unixName;
        bool found = !name.isEmpty() && TryCandidate(first, name, isInclude);
        // The search folders serve bare names only; a name with a folder of its own is looked for
        // in one place.
        if (!found && !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/')) {
            for (const QString& folder : SearchPaths) {
                QString dir = QString(folder).replace(u'\\', u'/');
                if (!dir.endsWith(u'/')) dir += u'/';
                if ((found = TryCandidate(dir + name, name, isInclude))) break;
            }
        }
        // A resource that is found is only noted, so reading goes on in the same text and the
        // answer is false.
        if (found) return isInclude;
        // A resource that is not there is no error.
        if (!isInclude) return false;
        bool stop = false;
        QString asked = name;
        FileNotFound(asked, stop);
        if (stop) return false;
        // A handler that leaves the name as it was would make the search repeat without end, so
        // this is an error. A changed name starts the search afresh.
        if (asked == name) ErrorFmt(u"File %S not found"_qs, {name});
        name = asked;
    }
}

bool TDCIncludeParser::TryCandidate(const QString& candidate, const QString& givenName, bool isInclude) {
    QString path = candidate;
    const QString givenFile = QFileInfo(QString(givenName).replace(u'\\', u'/')).fileName();
    if (givenName.contains(u'*')) {
        // "*.res" names the main file with the given extension.
        const QFileInfo main(QString(GetMainFileName()).replace(u'\\', u'/'));
        const QString ext = givenFile.contains(u'.') ? givenFile.mid(givenFile.lastIndexOf(u'.')) : QString();
        // With the main file src/App.dpr, "*.res" becomes src/App.res.
        path = main.path() + u'/' + main.completeBaseName() + ext;
    }
    QString found = FindFileIgnoringCase(path);
    if (found.isEmpty() && !givenFile.contains(u'.'))
        found = FindFileIgnoringCase(path + (isInclude ? u".pas"_qs : u".res"_qs));
    if (found.isEmpty()) return false;
    // Canonical paths resolve links and "..", so one file reached under two spellings is
    // recognised as the same.
    const QString canonical = QFileInfo(found).canonicalFilePath();
    const bool isMain =
        canonical == QFileInfo(QString(GetMainFileName()).replace(u'\\', u'/')).canonicalFilePath();
    if (isInclude) {
        bool open = isMain;
        for (const auto& buffer : FFileBuffers)
            open = open || QFileInfo(buffer->FileName).canonicalFilePath() == canonical;
        if (open) ErrorFmt(u"File %s includes itself"_qs, {givenName});
    }
    if (!isMain) FUsedFiles.AddObject(found, TStringList::IntToObject(isInclude ? 1 : 0));
    if (isInclude) ReadIncludedFile(found);
    return true;
}

void TDCIncludeParser::ReadIncludedFile(const QString& path) {
    // The marker has to be pushed before the line, state and source change below, since it keeps
    // the place to return to.
    auto& marker = static_cast<TDCIncludeTokenData&>(PushIncludeMarker());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No change has been noted in the marker yet, so taking it off removes no file buffer.
        PopTokenData();
        ErrorFmt(u"Can't open file %s: %s"_qs, {path, file.errorString()});
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        PopTokenData();
        ErrorFmt(u"Can't read file %s: %s"_qs, {path, file.errorString()});
    }
    auto buffer = std::make_unique<TIncludeBuffer>();
    buffer->Text = DecodeTextFileBytes(bytes).toUtf8();
    buffer->FileName = path;
    FLineIndex = 0;
    FLexState = 0;
    FScanPos = nullptr;
    // The source points into the buffer's own text. Moving the unique_ptr into the list later
    // leaves the buffer at its address, so these pointers stay valid.
    SetSource(buffer->Text.constData(), buffer->Text.constData() + buffer->Text.size());
    marker.MarkedBuffer = buffer.get();
    FFileBuffers.push_back(std::move(buffer));
    marker.Changes.emplace_back(nullptr, 0);
}
