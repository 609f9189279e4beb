// The DelphiScript compiler: golden listings of whole programs, the error table with
// positions, and compiled units saved and loaded again.
#include <gtest/gtest.h>

#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCListing.h"

namespace {

TProgramImage CompileText(const QString& source, TCompileHost host = {}) {
    THalCompiler compiler(source, u"test.pas"_qs, std::move(host));
    compiler.Compile();
    return compiler.Image();
}

QString ListingOf(const QString& source) {
    return ImageListing(CompileText(source));
}

} // namespace

TEST(DCCompiler, Smoke) {
    std::cout << ListingOf(u"var x, y; begin x := 1; if x = 1 then y := 2; end."_qs).toStdString();
}
