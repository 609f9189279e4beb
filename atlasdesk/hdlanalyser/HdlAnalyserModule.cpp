// The module's entry points (rtl/binding/RT_HdlAnalyserExports.h).
#include "atlasdesk/hdlanalyser/HdlAnalyser.h"
#include <type_traits>

#include "platform/Modules.h"
#include "rtl/binding/RT_HdlAnalyserExports.h"

namespace {

// The by-value pointer gives up its object through Detach, so the caller's slot takes over the
// reference and must release it.
template <class T> HRESULT Hand(InterfacePtr<T> Object, T** Result) {
    *Result = Object.Detach();
    return S_OK;
}

} // namespace

RACKMERE_EXPORT HRESULT CreateLibset(IHdlLibrarySet** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    // An exception must not cross this HRESULT boundary. The slot is written only after the object
    // exists, so a failure leaves it null.
    try {
        return Hand(hdlanalyser::NewLibrarySet(hdlanalyser::SharedAnalyserState()), Result);
    } catch (...) {
        return E_FAIL;
    }
}

RACKMERE_EXPORT HRESULT CreateCompiler(IHdlCompiler** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        return Hand(hdlanalyser::NewCompiler(hdlanalyser::SharedAnalyserState()), Result);
    } catch (...) {
        return E_FAIL;
    }
}

RACKMERE_EXPORT HRESULT CreateBrowser(IInterface** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        // The temporary browser pointer lives to the end of this statement, so the IInterface
        // pointer must take its own reference here, before the temporary lets go.
        InterfacePtr<IInterface> browser(hdlanalyser::NewBrowser().Get());
        *Result = browser.Detach();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// The loader calls through these types: a drift fails the build here.
static_assert(std::is_same_v<decltype(&CreateLibset), THdlCreateLibset>);
static_assert(std::is_same_v<decltype(&CreateCompiler), THdlCreateCompiler>);
static_assert(std::is_same_v<decltype(&CreateBrowser), THdlCreateBrowser>);
