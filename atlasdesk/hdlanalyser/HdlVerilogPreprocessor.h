/*
 * Flattens Verilog source into FOut and keeps FOrigins beside it, with one entry for each output
 * line, so that a later phase can place a token in the file and line it was written in. Run starts
 * the work; Process copies characters and hands directives and macro uses to Directive, which
 * changes the macro table or the condition stack, or calls Process again on expanded or included
 * text. Those nested calls write to the same output and share the same macros, conditions and size
 * budget. A newline must enter FOut through NewLine, or the origins of later lines would shift.
 */
#pragma once

// The Verilog reader's first phase: macros, conditionals and included files expanded into one
// text, each line's origin kept.
// Included by the Verilog reader alone.
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/hdlanalyser/HdlReaderBase.h"
#include "rtl/script/DCParser.h"

namespace hdlanalyser {

namespace {

// ---- preprocessor

struct TMacro {
    // Set when "(" follows the macro name directly, even with an empty list. `define F(x) takes a
    // parameter, while in `define F (x) the bracket is already part of the body.
    bool HasParams = false;
    std::vector<QByteArray> Params;
    // Filled together with Params, so Defaults[k] exists for each Params[k]; it is empty when the
    // definition gave no default.
    std::vector<QByteArray> Defaults;
    QByteArray Body;
};

// Entry i describes output line i + 1; the entry for the first line is pushed by Run, the later
// ones by NewLine.
struct TOrigin {
    int32_t File;
    int32_t Line;
};

inline bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$';
}
// A newline is not a blank here: SkipBlanks has to stop at it, because a directive ends with its
// line and Process counts lines itself.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

// Macro expansion is bounded by what it makes, text and arguments alike, so that macros
// that double their text cannot fill memory or time: 64 times the source read (at least a
// megabyte, for short files of many macros), never more than 256 MB.
constexpr qsizetype cMaxExpandedSize = 256 * 1024 * 1024;
constexpr qsizetype cExpansionPerSourceByte = 64;
constexpr qsizetype cMinExpansionBudget = 1024 * 1024;
constexpr int32_t cMaxIncludeDepth = 32;

class TVerilogPreprocessor {
public:
    TVerilogPreprocessor(TDesignDatabase& Db, const std::map<QString, QString>& Predefined)
        : FDb(Db) {
        // A predefined macro takes no parameters, since HasParams stays false and the whole value
        // is the body. The source may redefine it or remove it with `undef.
        for (const auto& [name, body] : Predefined) {
            TMacro m;
            m.Body = body.toUtf8();
            FMacros[name.toUtf8()] = m;
        }
    }

    void Run(const QByteArray& Text, const QString& Path, int32_t File) {
        FOut.reserve(Text.size() + 16);
        AddSource(Text.size());
        // Has to come before Process, which takes its starting line from FOrigins.back().
        FOrigins.push_back({File, 1});
        Process(Text.constData(), Text.constData() + Text.size(), Path, File, 0);
        // Included files push and pop on the same stack, so open conditions can be judged only
        // after the outermost text has been read.
        if (!FConditions.empty())
            Message(eMessageError, File, FLastLine, 1, QStringLiteral("`ifdef without `endif"));
    }

    QByteArray FOut;
    std::vector<TOrigin> FOrigins; // per output line
    int32_t FErrors = 0;

private:
    // One open `ifdef level. ParentActive is fixed when the level opens, Active tells whether the
    // current branch is copied, and Taken notes that an earlier test has held, which keeps later
    // branches off. With A undefined but B and C defined, `ifdef A, `elsif B, `elsif C make Active
    // false, true, false.
    struct TCondition {
        bool ParentActive;
        bool Active;
        bool Taken;
    };

    // Testing the top level is enough: a level opened in skipped text has ParentActive false, so
    // none of its branches can become active.
    bool Active() const { return FConditions.empty() || FConditions.back().Active; }

    void AddSource(qsizetype Size) {
        // The size is cut before it is multiplied, so the product stays within 16 GB and cannot
        // overflow a 64-bit size. A 1,000-byte file asks for 64,000 bytes and is raised to
        // 1,048,576; including 100,000 bytes more then adds 6,400,000.
        const qsizetype room = std::min(Size, cMaxExpandedSize) * cExpansionPerSourceByte;
        FBudget = std::min(cMaxExpandedSize, std::max(FBudget + room, cMinExpansionBudget));
    }

    // Counts text a macro made; past the budget the expansion stops, with one error at the
    // macro that crossed it.
    bool Spend(qsizetype Size, const QByteArray& Name, int32_t File, int32_t Line, int32_t Column) {
        // Text is charged at each level that makes it, and FOut counts on top of that, so nested
        // macros use up the budget even when little of their text reaches the output.
        FSpent += Size;
        if (FSpent + FOut.size() <= FBudget) return true;
        if (!FOverBudget)
            Message(eMessageError, File, Line, Column,
                    QStringLiteral("macro `%1 expands the text past %2 bytes (%3 times the source)")
                        .arg(QString::fromUtf8(Name))
                        .arg(FBudget)
                        .arg(cExpansionPerSourceByte));
        // Stays set for the rest of the run: Process tests it before each step and returns on
        // every level, and no second error is given.
        FOverBudget = true;
        return false;
    }

    void Message(TMessageKind Kind, int32_t File, int32_t Line, int32_t Column, const QString& Text) {
        // Errors are counted before the message cap is tested, so FErrors stays exact when further
        // messages are dropped.
        if (Kind == eMessageError) ++FErrors;
        if (FMessages++ >= cMaxMessagesPerFile) return;
        TPosition p;
        p.File = File;
        p.Line = p.LineEnd = Line;
        p.Column = p.ColumnEnd = Column;
        FDb.AddMessage(Kind, Text, p);
    }

    // File and Line describe the output line that begins here, not the one that the newline ends.
    void NewLine(int32_t File, int32_t Line) {
        FOut += '\n';
        FOrigins.push_back({File, Line});
    }

    // Text up to the end of the line, with "\" line continuations joined; Line counts the
    // lines joined.
    QByteArray RestOfLine(const char*& p, const char* end, int32_t& Line, int32_t& Joined) {
        QByteArray text;
        // The newline that ends the line is left unread for Process, which counts it and starts
        // the next output line.
        while (p < end && *p != '\n') {
            if (*p == '\\' && (p + 1 < end) &&
                (p[1] == '\n' || (p[1] == '\r' && p + 2 < end && p[2] == '\n'))) {
                p += p[1] == '\r' ? 3 : 2;
                ++Line;
                ++Joined;
                text += ' ';
                continue;
            }
            if (*p == '/' && p + 1 < end && p[1] == '/') {
                while (p < end && *p != '\n') {
                    // A backslash at the end of a line comment still continues the definition, so
                    // the scan stops here and the outer loop joins the next line.
                    if (*p == '\\' && p + 1 < end && p[1] == '\n') break;
                    ++p;
                }
                continue;
            }
            if (*p == '/' && p + 1 < end && p[1] == '*') {
                p += 2;
                while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/')) {
                    if (*p == '\n') ++Line, ++Joined;
                    ++p;
                }
                p = std::min(end, p + 2);
                // A blank takes the place of the comment so that the words on both sides do not
                // run together.
                text += ' ';
                continue;
            }
            text += *p++;
        }
        return text;
    }

    static QByteArray Word(const char*& p, const char* end) {
        const char* s = p;
        while (p < end && IsIdentChar(*p))
            ++p;
        return QByteArray(s, p - s);
    }
    static void SkipBlanks(const char*& p, const char* end) {
        while (p < end && IsBlank(*p))
            ++p;
    }

    void Process(const char* p, const char* end, const QString& Path, int32_t File, int32_t Depth) {
        int32_t line = FOrigins.back().Line;
        const char* lineStart = p;
        while (p < end) {
            if (FOverBudget) return;
            // Plain source text is not charged through Spend, so the size of the output has to be
            // tested here as well.
            if (FOut.size() > FBudget) {
                Message(eMessageError, File, line, 1,
                        QStringLiteral("the expanded text is larger than %1 bytes").arg(FBudget));
                FOverBudget = true;
                return;
            }
            const char c = *p;
            if (c == '\n') {
                ++line;
                ++p;
                lineStart = p;
                // Also done in skipped branches, which therefore leave empty lines in the output
                // instead of shifting what follows.
                NewLine(File, line);
                continue;
            }
            if (c == '/' && p + 1 < end && p[1] == '/') {
                while (p < end && *p != '\n')
                    ++p;
                continue;
            }
            if (c == '/' && p + 1 < end && p[1] == '*') {
                const int32_t startLine = line, startColumn = int32_t(p - lineStart) + 1;
                p += 2;
                bool closed = false;
                while (p < end) {
                    if (*p == '*' && p + 1 < end && p[1] == '/') {
                        p += 2;
                        closed = true;
                        break;
                    }
                    if (*p == '\n') {
                        ++line;
                        lineStart = p + 1;
                        NewLine(File, line);
                    }
                    ++p;
                }
                if (!closed)
                    Message(eMessageError, File, startLine, startColumn,
                            QStringLiteral("unterminated comment"));
                if (Active()) FOut += ' ';
                continue;
            }
            // Strings are copied whole so that "//" or a backtick inside them has no effect. The
            // copy stops at a newline, which limits an unclosed quote to its own line. In skipped
            // text quotes are ignored, so a lone one cannot hide a directive.
            if (c == '"' && Active()) {
                const char* s = p++;
                while (p < end && *p != '"' && *p != '\n') {
                    if (*p == '\\' && p + 1 < end && p[1] != '\n') ++p;
                    ++p;
                }
                if (p < end && *p == '"') ++p;
                FOut.append(s, p - s);
                continue;
            }
            if (c == '\\' && Active()) {
                // An escaped name runs to the next blank; a backtick in it is no directive.
                const char* s = p;
                while (p < end && !IsBlank(*p) && *p != '\n')
                    ++p;
                FOut.append(s, p - s);
                continue;
            }
            // Tested in skipped text too, because Directive must see the `else or `endif that ends
            // the skipping.
            if (c == '`') {
                const int32_t column = int32_t(p - lineStart) + 1;
                ++p;
                const QByteArray name = Word(p, end);
                Directive(name, p, end, Path, File, line, lineStart, column, Depth);
                continue;
            }
            if (Active()) FOut += c;
            ++p;
        }
        FLastLine = line;
    }

    void Directive(const QByteArray& name, const char*& p, const char* end, const QString& Path, int32_t File,
                   int32_t& line, const char*& lineStart, int32_t column, int32_t Depth) {
        auto condition = [&](bool Negate) {
            SkipBlanks(p, end);
            const QByteArray macro = Word(p, end);
            if (macro.isEmpty())
                Message(eMessageError, File, line, column,
                        QStringLiteral("`%1 without a macro name").arg(QString::fromUtf8(name)));
            const bool defined = FMacros.count(macro) != 0;
            return Negate ? !defined : defined;
        };
        if (name == "ifdef" || name == "ifndef") {
            const bool parent = Active();
            const bool value = condition(name == "ifndef");
            // Taken stores the bare result of the test even under an inactive parent; ParentActive
            // alone keeps such a level off.
            FConditions.push_back({parent, parent && value, value});
            return;
        }
        if (name == "elsif") {
            // Read before the stack is tested, so that the macro name is used up and does not land
            // in the output when there is no open `ifdef.
            const bool value = condition(false);
            if (FConditions.empty()) {
                Message(eMessageError, File, line, column, QStringLiteral("`elsif without `ifdef"));
                return;
            }
            TCondition& top = FConditions.back();
            top.Active = top.ParentActive && !top.Taken && value;
            top.Taken = top.Taken || value;
            return;
        }
        if (name == "else") {
            if (FConditions.empty()) {
                Message(eMessageError, File, line, column, QStringLiteral("`else without `ifdef"));
                return;
            }
            TCondition& top = FConditions.back();
            top.Active = top.ParentActive && !top.Taken;
            // Keeps any further `elsif or `else of this level inactive.
            top.Taken = true;
            return;
        }
        if (name == "endif") {
            if (FConditions.empty())
                Message(eMessageError, File, line, column, QStringLiteral("`endif without `ifdef"));
            else
                FConditions.pop_back();
            return;
        }
        // The conditionals above are tracked in skipped text as well; from here on a directive has
        // an effect only where text is copied.
        if (!Active()) return;
        if (name == "define") {
            SkipBlanks(p, end);
            const QByteArray macro = Word(p, end);
            if (macro.isEmpty()) {
                Message(eMessageError, File, line, column, QStringLiteral("`define without a macro name"));
                return;
            }
            TMacro m;
            int32_t joined = 0;
            if (p < end && *p == '(') {
                m.HasParams = true;
                ++p;
                for (;;) {
                    SkipBlanks(p, end);
                    const QByteArray param = Word(p, end);
                    SkipBlanks(p, end);
                    QByteArray def;
                    if (p < end && *p == '=') {
                        ++p;
                        while (p < end && *p != ',' && *p != ')' && *p != '\n')
                            def += *p++;
                    }
                    // An empty name adds no parameter, so `define F() leaves Params empty while
                    // uses of F still need their brackets.
                    if (!param.isEmpty()) {
                        m.Params.push_back(param);
                        m.Defaults.push_back(def.trimmed());
                    }
                    if (p < end && *p == ',') {
                        ++p;
                        continue;
                    }
                    if (p < end && *p == ')')
                        ++p;
                    else
                        Message(
                            eMessageError, File, line, column,
                            QStringLiteral("bad parameter list of macro `%1").arg(QString::fromUtf8(macro)));
                    break;
                }
            }
            m.Body = RestOfLine(p, end, line, joined).trimmed();
            // A later definition replaces an earlier one of the same name without a message.
            FMacros[macro] = std::move(m);
            for (int32_t i = 0; i < joined; ++i)
                NewLine(File, line - joined + i + 1);
            return;
        }
        if (name == "undef") {
            SkipBlanks(p, end);
            FMacros.erase(Word(p, end));
            return;
        }
        if (name == "undefineall") {
            FMacros.clear();
            return;
        }
        if (name == "include") {
            SkipBlanks(p, end);
            QByteArray file;
            if (p < end && (*p == '"' || *p == '<')) {
                const char closer = *p == '"' ? '"' : '>';
                ++p;
                while (p < end && *p != closer && *p != '\n')
                    file += *p++;
                if (p < end && *p == closer) ++p;
            } else if (p < end && *p == '`') {
                // `include `MACRO: the macro gives the quoted name
                ++p;
                const auto it = FMacros.find(Word(p, end));
                if (it != FMacros.end()) file = it->second.Body.trimmed();
                if (file.startsWith('"')) file = file.mid(1);
                if (file.endsWith('"')) file.chop(1);
            }
            if (file.isEmpty()) {
                Message(eMessageError, File, line, column, QStringLiteral("`include without a file name"));
                return;
            }
            Include(QString::fromUtf8(file), Path, File, line, column, Depth);
            return;
        }
        // These take arguments, so the rest of the line is dropped with them and does not reach
        // the scanner.
        if (name == "timescale" || name == "default_nettype" || name == "unconnected_drive" ||
            name == "pragma" || name == "line" || name == "begin_keywords" || name == "default_decay_time" ||
            name == "default_trireg_strength" || name == "delay_mode_distributed") {
            int32_t joined = 0;
            RestOfLine(p, end, line, joined);
            for (int32_t i = 0; i < joined; ++i)
                NewLine(File, line - joined + i + 1);
            return;
        }
        // These take no arguments: the word alone is dropped and the rest of the line is read as
        // usual.
        if (name == "resetall" || name == "celldefine" || name == "endcelldefine" ||
            name == "nounconnected_drive" || name == "end_keywords" || name == "delay_mode_path" ||
            name == "delay_mode_unit" || name == "delay_mode_zero")
            return;
        if (name == "__LINE__") {
            FOut += QByteArray::number(line);
            return;
        }
        if (name == "__FILE__") {
            FOut += '"' + Path.toUtf8() + '"';
            return;
        }
        // Any other word must be a macro. Directive names are tested first, so a macro that shares
        // one of them cannot be used.
        const auto it = FMacros.find(name);
        if (it == FMacros.end()) {
            Message(eMessageError, File, line, column,
                    QStringLiteral("macro `%1 is not defined").arg(QString::fromUtf8(name)));
            return;
        }
        // A macro that names itself goes one level deeper with each use and ends here.
        if (Depth >= cMaxNesting) {
            Message(eMessageError, File, line, column,
                    QStringLiteral("macro `%1 expands too deep (recursive?)").arg(QString::fromUtf8(name)));
            return;
        }
        const TMacro& m = it->second;
        // A copy, because the text is edited below and a directive inside the expansion may
        // replace or remove the table entry while Process runs.
        QByteArray text = m.Body;
        int32_t newlines = 0;
        if (m.HasParams) {
            const char* q = p;
            while (q < end && (IsBlank(*q) || *q == '\n'))
                ++q;
            std::vector<QByteArray> args;
            if (q < end && *q == '(') {
                p = q + 1;
                QByteArray arg;
                int32_t depth = 0;
                while (p < end) {
                    const char ch = *p;
                    if (ch == '\n') ++newlines;
                    if (ch == '"') {
                        arg += *p++;
                        while (p < end && *p != '"' && *p != '\n') {
                            if (*p == '\\' && p + 1 < end) arg += *p++;
                            arg += *p++;
                        }
                        if (p < end && *p == '"') arg += *p++;
                        continue;
                    }
                    // Splits only outside nested brackets: `M(f(a, b), c) gives the two arguments
                    // "f(a, b)" and "c".
                    if ((ch == ',' || ch == ')') && depth == 0) {
                        args.push_back(arg.trimmed());
                        arg.clear();
                        ++p;
                        if (ch == ')') break;
                        continue;
                    }
                    if (ch == '(' || ch == '[' || ch == '{') ++depth;
                    if (ch == ')' || ch == ']' || ch == '}') --depth;
                    // A newline in an argument becomes a blank and is counted above, to be given
                    // back after the expansion.
                    arg += ch == '\n' ? ' ' : ch;
                    ++p;
                }
            } else {
                Message(eMessageError, File, line, column,
                        QStringLiteral("macro `%1 needs arguments").arg(QString::fromUtf8(name)));
            }
            // The room left in the budget is passed along so that a huge result is cut while it is
            // being built, before Spend gets to charge it.
            text = Substitute(m, args, std::max<qsizetype>(0, FBudget - FSpent - FOut.size()));
        }
        if (!Spend(text.size(), name, File, line, column)) return;
        // Joining waits until the arguments are in, because Substitute looks for whole words: with
        // x for a, a``b becomes xb, while an early join to ab would hide the parameter.
        text.replace("``", "");
        text.replace("`\"", "\"");
        text.replace('\n', ' ');
        // The result is processed again, so macros named in the body or in the arguments are
        // looked up at the time of use, not of definition.
        Process(text.constData(), text.constData() + text.size(), Path, File, Depth + 1);
        FOrigins.back().Line = line; // a nested expansion keeps the line it stands in
        line += newlines;
        for (int32_t i = 0; i < newlines; ++i)
            NewLine(File, line - newlines + i + 1);
        (void)lineStart;
    }

    // The body with the arguments in place; stops a little past Room bytes.
    static QByteArray Substitute(const TMacro& m, const std::vector<QByteArray>& args, qsizetype Room) {
        QByteArray out;
        const QByteArray& b = m.Body;
        for (qsizetype i = 0; i < b.size() && out.size() <= Room;) {
            // Whole words are compared, so a parameter a leaves data alone. The body is walked
            // once, and an argument's own text is not searched for parameter names.
            if (IsIdentStart(b[i])) {
                const qsizetype s = i;
                while (i < b.size() && IsIdentChar(b[i]))
                    ++i;
                const QByteArray word = b.mid(s, i - s);
                bool replaced = false;
                for (size_t k = 0; k < m.Params.size(); ++k) {
                    if (m.Params[k] == word) {
                        // A missing or empty argument falls back to the default, which may itself
                        // be empty; surplus arguments are ignored.
                        out += k < args.size() && !args[k].isEmpty() ? args[k] : m.Defaults[k];
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) out += word;
                continue;
            }
            if (b[i] == '"') {
                const qsizetype s = i++;
                while (i < b.size() && b[i] != '"') {
                    if (b[i] == '\\') ++i;
                    ++i;
                }
                out += b.mid(s, ++i - s);
                continue;
            }
            out += b[i++];
        }
        return out;
    }

    void Include(const QString& Name, const QString& Path, int32_t File, int32_t line, int32_t column,
                 int32_t Depth) {
        // Ends a file that includes itself, directly or through others. Depth counts macro levels
        // too, so an include reached through deeply nested macros can hit the limit earlier.
        if (Depth >= cMaxIncludeDepth || FIncludeDepth >= cMaxIncludeDepth) {
            Message(
                eMessageError, File, line, column,
                QStringLiteral("`include \"%1\" nests deeper than %2 files").arg(Name).arg(cMaxIncludeDepth));
            return;
        }
        QString found;
        // The folder of the including file comes first, then IncludePaths in their order; the
        // first existing file wins.
        QStringList folders{QFileInfo(Path).absolutePath()};
        folders += FDb.IncludePaths;
        if (QFileInfo(Name).isAbsolute()) found = QFileInfo(Name).isFile() ? Name : QString();
        for (const QString& folder : folders) {
            if (!found.isEmpty()) break;
            const QString candidate = QDir(folder).filePath(Name);
            if (QFileInfo(candidate).isFile()) found = QDir::cleanPath(candidate);
        }
        if (found.isEmpty()) {
            Message(eMessageError, File, line, column,
                    QStringLiteral("cannot find include file \"%1\"").arg(Name));
            return;
        }
        bool ok = false;
        const QByteArray text = ReadSourceFile(found, ok);
        if (!ok) {
            Message(eMessageError, File, line, column,
                    QStringLiteral("cannot read include file \"%1\"").arg(found));
            return;
        }
        const int32_t index = FDb.FileIndex(found);
        AddSource(text.size());
        // The included text begins on an output line of its own with its own origin. The NewLine
        // after it returns to the directive's line, so the rest of that line belongs to the
        // including file again.
        NewLine(index, 1);
        ++FIncludeDepth;
        Process(text.constData(), text.constData() + text.size(), found, index, Depth + 1);
        --FIncludeDepth;
        NewLine(File, line);
    }

    TDesignDatabase& FDb;
    std::map<QByteArray, TMacro> FMacros;
    std::vector<TCondition> FConditions;
    int32_t FMessages = 0;
    int32_t FIncludeDepth = 0;
    int32_t FLastLine = 1;
    qsizetype FBudget = 0;
    qsizetype FSpent = 0;
    bool FOverBudget = false;
};

} // namespace

} // namespace hdlanalyser
