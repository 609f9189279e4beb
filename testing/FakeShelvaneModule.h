// The library module's stand-in (tests/fakes/Shelvane.so) loaded for as long as the object
// lives, with the library data a test gives it (see testing/fakes/FakeShelvane.cpp for the
// record format); the data is cleared and the module unloaded when it goes.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/SupplierInterfaces.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLoadedShelvane {
public:
    TLoadedShelvane()
        : FModule(LoadLibrary(FakeModule(QStringLiteral("Shelvane")))) {
        if (FModule) {
            FSetData = reinterpret_cast<void (*)(const char*)>(
                GetProcAddress(FModule, "FakeShelvane_SetLibraryData"));
            FFootprintCalls =
                reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, "FakeShelvane_FootprintCalls"));
            FSelectFootprintPins = reinterpret_cast<void (*)(const char*)>(
                GetProcAddress(FModule, "FakeShelvane_SelectFootprintPins"));
            FCreatedShelvanes =
                reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, "FakeShelvane_CreatedShelvanes"));
            FExtractedLibraries = reinterpret_cast<const char* (*)()>(
                GetProcAddress(FModule, "FakeShelvane_ExtractedLibraries"));
            FAddSupplier =
                reinterpret_cast<void (*)(ISupplier*)>(GetProcAddress(FModule, "FakeShelvane_AddSupplier"));
            FInstallCalls =
                reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, "FakeShelvane_InstallCalls"));
            FAnswerSupplierLinks = reinterpret_cast<void (*)(const char*)>(
                GetProcAddress(FModule, "FakeShelvane_AnswerSupplierLinks"));
            FSupplierLinksAsked = reinterpret_cast<const char* (*)()>(
                GetProcAddress(FModule, "FakeShelvane_SupplierLinksAsked"));
        }
    }
    ~TLoadedShelvane() {
        if (FSetData) FSetData("");
        if (FAnswerSupplierLinks) FAnswerSupplierLinks(nullptr);
        if (FModule) FreeLibrary(FModule);
    }
    TLoadedShelvane(const TLoadedShelvane&) = delete;
    TLoadedShelvane& operator=(const TLoadedShelvane&) = delete;

    bool Loaded() const { return FModule && FSetData; }
    void SetLibraryData(const char* AData) {
        if (FSetData) FSetData(AData);
    }
    // What the footprint editor was asked since the last call, one call an entry.
    QStringList FootprintCalls() {
        return FFootprintCalls ? QString::fromUtf8(FFootprintCalls()).split(u'\n', Qt::SkipEmptyParts)
                               : QStringList();
    }
    // The integrated libraries built since the last call: "output path|open outputs|logical
    // document count" each.
    QStringList CreatedShelvanes() {
        return FCreatedShelvanes ? QString::fromUtf8(FCreatedShelvanes()).split(u'\n', Qt::SkipEmptyParts)
                                 : QStringList();
    }
    // The libraries whose sources were extracted since the last call, one a line (" -> " and
    // the folder where one was given).
    QString ExtractedLibraries() {
        return FExtractedLibraries ? QString::fromUtf8(FExtractedLibraries()) : QString();
    }
    // The libraries installed and uninstalled since the last call ("Install <path>",
    // "Uninstall <path>").
    QStringList InstallCalls() {
        return FInstallCalls ? QString::fromUtf8(FInstallCalls()).split(u'\n', Qt::SkipEmptyParts)
                             : QStringList();
    }
    // Pins picked in the footprint view ("," before each).
    void SelectFootprintPins(const char* APinList) {
        if (FSelectFootprintPins) FSelectFootprintPins(APinList);
    }
    // The supplier manager hands the supplier out by name until the library data is set again.
    void AddSupplier(const InterfacePtr<ISupplier>& Supplier) {
        if (FAddSupplier) FAddSupplier(Supplier.Get());
    }

    // The supplier-link editor of database records confirms with Answer (null: cancels),
    // and what it was given last.
    void AnswerSupplierLinks(const char* Answer) {
        if (FAnswerSupplierLinks) FAnswerSupplierLinks(Answer);
    }
    QString SupplierLinksAsked() {
        return FSupplierLinksAsked ? QString::fromUtf8(FSupplierLinksAsked()) : QString();
    }

private:
    HMODULE FModule;
    void (*FSetData)(const char*) = nullptr;
    const char* (*FFootprintCalls)() = nullptr;
    void (*FSelectFootprintPins)(const char*) = nullptr;
    const char* (*FCreatedShelvanes)() = nullptr;
    const char* (*FExtractedLibraries)() = nullptr;
    void (*FAddSupplier)(ISupplier*) = nullptr;
    const char* (*FInstallCalls)() = nullptr;
    void (*FAnswerSupplierLinks)(const char*) = nullptr;
    const char* (*FSupplierLinksAsked)() = nullptr;
};

} // namespace testing_support
