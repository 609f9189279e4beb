// What the project kinds' compiles share: the lines a compile writes to the workspace's
// Output panel, the frame of dashed lines around one compile's output (without a workspace
// the lines go nowhere), and the bracket that closes a compile step on every path.
#pragma once

#include <exception>
#include <utility>

#include <QDebug>
#include <QString>

namespace atlasdesk {

void AddCompileOutputLine(const QString& Text);

// Clears the panel and writes Title between two frame lines; the closing frame line
// follows on every way out of the compile (a failing panel is logged, as a destructor
// that raised while a cancel passes would end the program).
class TCompileOutputFrame {
public:
    explicit TCompileOutputFrame(const QString& Title);
    ~TCompileOutputFrame();
    TCompileOutputFrame(const TCompileOutputFrame&) = delete;
    TCompileOutputFrame& operator=(const TCompileOutputFrame&) = delete;
};

// Runs Close when the scope ends, on every path. A close that fails is logged: a
// destructor that raised while an exception passes would end the program.
template <class Close> class TBracket {
public:
    explicit TBracket(Close AClose)
        : FClose(std::move(AClose)) {}
    ~TBracket() {
        try {
            FClose();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Closing a compile step failed:") << e.what();
        }
    }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

private:
    Close FClose;
};

} // namespace atlasdesk
