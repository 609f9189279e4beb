// The entry points of the HDL analyser module (System/HdlAnalyser.so), one list that the
// module and its loader both compile against. Each fills the interface reference it is
// given and answers 0 (S_OK) or a failure status; none lets an exception out.
//   CreateLibset   a library set over the analyser's design database (a new object per call;
//                  all of them see the one database)
//   CreateCompiler the analyser's compiler on that database
//   CreateBrowser  a second analyser with a database of its own, for listing the entities or
//                  modules of one file without disturbing the first
#pragma once

#include "platform/Interfaces.h"
#include "rtl/idl/HdlAnalyserInterfaces.h"

inline constexpr const char* cHdlAnalyserModuleName = "HdlAnalyser.so";
inline constexpr const char* cHdlCreateLibsetEntry = "CreateLibset";
inline constexpr const char* cHdlCreateCompilerEntry = "CreateCompiler";
inline constexpr const char* cHdlCreateBrowserEntry = "CreateBrowser";

using THdlCreateLibset = HRESULT (*)(IHdlLibrarySet** Result);
using THdlCreateCompiler = HRESULT (*)(IHdlCompiler** Result);
using THdlCreateBrowser = HRESULT (*)(IInterface** Result);
