/*
 * Defines the fakes' constructors and destructors outside the header, because a virtual destructor
 * defined here makes GCC and Clang emit that class's vtable in this one translation unit instead
 * of in every test that includes the header.
 */
#include "testing/FakeWorkspace.h"

// Compiled once, with the vtables of the fakes' stub bases (testing_fakes).
namespace testing_support {

TFakeConstraint::TFakeConstraint(QString Kind, QString Data)
    : FKind(std::move(Kind))
    , FData(std::move(Data)) {}

TFakeConstraint::~TFakeConstraint() = default;

TFakeConstraintGroup::TFakeConstraintGroup() = default;
TFakeConstraintGroup::~TFakeConstraintGroup() = default;

TFakeConfiguration::TFakeConfiguration(QString Name)
    : FName(std::move(Name)) {}

TFakeConfiguration::~TFakeConfiguration() = default;

TFakeOptionsStorage::TFakeOptionsStorage() = default;
TFakeOptionsStorage::~TFakeOptionsStorage() = default;

TFakeDocument::TFakeDocument(QString Path, IProject* AProject)
    : FPath(std::move(Path))
    , FProject(AProject) {}

TFakeDocument::~TFakeDocument() = default;

TFakeProject::TFakeProject(QString FullPath)
    : FFullPath(std::move(FullPath)) {}

TFakeProject::~TFakeProject() = default;

TFakeMessagesManager::TFakeMessagesManager() = default;
TFakeMessagesManager::~TFakeMessagesManager() = default;

// The free-documents project exists from the start, so Free() and DM_GetDocumentFromPath can
// dereference it without a null check. Its full path is just this title.
TFakeWorkspace::TFakeWorkspace()
    : FreeDocuments(new TFakeProject(QStringLiteral("Free Documents"))) {}

TFakeWorkspace::~TFakeWorkspace() = default;

} // namespace testing_support
