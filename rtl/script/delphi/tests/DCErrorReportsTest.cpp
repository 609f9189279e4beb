// The texts and places of compile and run-time errors as the runner reports them: a
// redeclared name at its first character, the last "end" as the last token read, and a
// failing routine's error under the name of its own class.
#include <gtest/gtest.h>

#include "rtl/script/delphi/DCDelphiRunner.h"

namespace {

TEST(DCErrorReports, TextsAndPlacesOfCompileAndRunErrors) {
    struct TCase {
        const char* Source;
        const char* Text;
        int32_t Line;
        int32_t Char;
    } cases[] = {
        // Redeclared names: at the name's first character.
        {"var x, x: Integer;\nbegin\nend.", "Identifier redeclared: 'x'", 1, 8},
        {"var abc: Integer;\nvar abc: Integer;\nbegin\nend.", "Identifier redeclared: 'abc'", 2, 5},
        {"var abc;\nvar abc;\nbegin\nend.", "Identifier redeclared: 'abc'", 2, 5},
        {"var a, b,\n    abc, abc;\nbegin\nend.", "Identifier redeclared: 'abc'", 2, 10},
        {"var P;\nprocedure P; begin end;\nbegin\nend.", "Identifier redeclared: 'P'", 2, 11},
        // Found once the program is read: at its last "end", the "." after it unread.
        {"label L;\nbegin\n  goto L;\nend.", "Label declared and referenced, but not set", 4, 3},
        {"label L;\nbegin\n  goto L;\nend", "Label declared and referenced, but not set", 4, 3},
        // A routine's error names its class.
        {"var F;\nbegin\n  AssignFile(F, '/nonexistent/folder/x.txt');\n  Reset(F);\nend.",
         "EInOutError\r\nFile not found", 4, -1},
        // Already placed as the parser stands: unchanged.
        {"type T garbage;\nbegin\nend.", "T declaration  error", 1, 14},
        {"procedure P(a b);\nbegin\nend;\nbegin\nend.", "':', ')' or ',' expected but b found", 1, 15},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.Output = [](const QString&) {};
        try {
            runner.Compile(QString::fromUtf8(c.Source), QString());
            runner.RunMain();
            ADD_FAILURE() << "no error";
        } catch (const ECompilerError& e) {
            EXPECT_EQ(e.Text(), QString::fromUtf8(c.Text));
            EXPECT_EQ(e.Line(), c.Line);
            if (c.Char >= 0) {
                EXPECT_EQ(e.Char(), c.Char);
            }
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("Error at Line: %1  Char: %2\r\n").arg(e.Line()).arg(e.Char())));
        }
    }
}

} // namespace
