// A recording stand-in for the embedded projects' memory configuration: each call is a
// line of Calls, own memory counts and header definitions are what the test sets per kind,
// and a reconciled configuration is the one given (or the test's answer). Installed while
// it lives.
#pragma once

#include <map>

#include <QFileInfo>

#include "atlasdesk/projects/EmbeddedProjectLink.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"

namespace testing_support {

// Construction puts the object in as the current link and destruction puts the previous one back,
// so links nested in one another must end in reverse order of their making. It is not reference
// counted: the scope that declares it decides its life.
class TFakeEmbeddedProjectLink : public TNonRefCountedObject<IEmbeddedProjectLinkStub> {
public:
    TFakeEmbeddedProjectLink() { FPrevious = atlasdesk::SetEmbeddedProjectLink(this); }
    ~TFakeEmbeddedProjectLink() override { atlasdesk::SetEmbeddedProjectLink(FPrevious); }
    // A copy would carry the same FPrevious and put it back when it dies, although the original is
    // still the installed link.
    TFakeEmbeddedProjectLink(const TFakeEmbeddedProjectLink&) = delete;
    TFakeEmbeddedProjectLink& operator=(const TFakeEmbeddedProjectLink&) = delete;

    int32_t OwnMemoryCount(atlasdesk::TProject& Embedded, int32_t Kind) override {
        Calls << QStringLiteral("count %1 %2").arg(Name(Embedded)).arg(Kind);
        // A kind the test did not set answers 0, because operator[] creates the missing entry.
        return OwnMemories[Kind];
    }
    void ReplaceMemories(atlasdesk::TProject& Embedded, int32_t Kind, QStringList Records) override {
        Calls << QStringLiteral("replace %1 %2").arg(Name(Embedded)).arg(Kind);
        // Keeps just the last records of a kind; earlier replacements show in Calls alone.
        Replaced[Kind] = Records;
    }
    QStringList HeaderDefinitions(atlasdesk::TProject& Embedded, int32_t Kind, int32_t Language) override {
        Calls << QStringLiteral("definitions %1 %2 %3").arg(Name(Embedded)).arg(Kind).arg(Language);
        return Definitions[{Kind, Language}];
    }
    QString ReconcileMemoryConfiguration(atlasdesk::TProject& Embedded, const QString& Designator,
                                         const QString& Configuration) override {
        Calls << QStringLiteral("reconcile %1 %2").arg(Name(Embedded), Designator);
        // An empty Reconciled hands the given Configuration back unchanged, so an empty answer
        // arises only from an empty Configuration.
        return Reconciled.isEmpty() ? Configuration : Reconciled;
    }
    void TakeMemoryConfiguration(atlasdesk::TProject& Embedded, QStringList Records) override {
        Calls << QStringLiteral("take %1").arg(Name(Embedded));
        Taken = Records;
    }

    QString CustomMemoryConfiguration(atlasdesk::TProject& Embedded) override {
        Calls << QStringLiteral("custom %1").arg(Name(Embedded));
        return Custom;
    }

    QStringList Calls;
    QString Custom;
    std::map<int32_t, int32_t> OwnMemories;
    std::map<std::pair<int32_t, int32_t>, QStringList> Definitions;
    std::map<int32_t, QStringList> Replaced;
    QString Reconciled;
    QStringList Taken;

private:
    // Only the file name goes into Calls, so expected lines do not depend on the folder:
    // /tmp/x/Boot.PrjEmb with kind 1 is logged as "count Boot.PrjEmb 1".
    static QString Name(atlasdesk::TProject& Project) { return QFileInfo(Project.GetFullPath()).fileName(); }
    IEmbeddedProjectLink* FPrevious = nullptr;
};

} // namespace testing_support
