// The harness definition problem finder: over all harness descriptors of one project (the
// locked harness definitions and the harness connectors on its schematics) it finds harness
// types described in two or more ways (conflicting), types that contain themselves through
// their nested "{name:type}" entries (recursive) and types used but described nowhere
// (missing). It reads the design and changes nothing.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "rtl/idl/AtlasdeskDocumentInterfaces.h"

namespace atlasdesk {

class TConnective;
class THarnessDefinition;
class TProject;

// The descriptors of one search: model objects that are harness descriptors. The copies of
// harness definitions made for the search belong to the list and go with it.
class THarnessDescriptorList {
public:
    THarnessDescriptorList();
    ~THarnessDescriptorList();
    THarnessDescriptorList(const THarnessDescriptorList&) = delete;
    THarnessDescriptorList& operator=(const THarnessDescriptorList&) = delete;

    std::vector<TConnective*> Items;
    void Add(TConnective* Descriptor) { Items.push_back(Descriptor); }
    // Takes the copy over and adds it.
    void AddCopy(std::unique_ptr<THarnessDefinition> Copy);
    void Clear();

private:
    std::vector<std::unique_ptr<THarnessDefinition>> FCopies;
};

// The descriptor a model object is; nil for another object.
IHarnessDescriptor* DescriptorOf(TConnective* Object);
// The harness type an entry refers to ("{name:type}" gives "type"); empty for a plain entry.
QString ReferredHarnessType(const QString& Entry);

// One user of a harness type.
class TComponentInfo {
public:
    TComponentInfo(const QString& ATypeName, const QString& ADesignator, const QString& AName,
                   const QString& ADocumentPath, TConnective* AModelObject);
    // A user that is a copy of a harness definition, which it keeps.
    TComponentInfo(const QString& ATypeName, const QString& AName, std::unique_ptr<THarnessDefinition> ACopy);
    ~TComponentInfo();
    QString TypeName;
    QString Designator;
    QString Name;
    QString DocumentPath;
    TConnective* ModelObject; // not owned, unless it is the copy below

private:
    std::unique_ptr<THarnessDefinition> FCopy;
};

using TComponentInfoList = std::vector<std::unique_ptr<TComponentInfo>>;

// One version of a conflicting harness type.
class THDVersionInfo {
public:
    IHarnessDescriptor* Descriptor = nullptr;
    QStringList Documents;
    TComponentInfoList Users;
};

class THDProblem {
public:
    explicit THDProblem(const QString& AHarnessType)
        : HarnessType(AHarnessType) {}
    virtual ~THDProblem() = default;
    QString HarnessType;
    virtual QString GetProblemName() const = 0;
    virtual QString GetDescription() const = 0;
    virtual bool MatchesDescriptor(IHarnessDescriptor& Descriptor) const = 0;
    virtual bool MatchesDocument(const QString& FullPath) const = 0;
    // Writes the problem to the workspace's message list.
    virtual void AddToMessages() const = 0;
};

using THDProblemList = std::vector<std::unique_ptr<THDProblem>>;

class THDProblem_Conflicting : public THDProblem {
public:
    using THDProblem::THDProblem;
    std::vector<std::unique_ptr<THDVersionInfo>> Versions;
    QString GetProblemName() const override { return QStringLiteral("Conflicting Definitions"); }
    QString GetDescription() const override;
    bool MatchesDescriptor(IHarnessDescriptor& Descriptor) const override;
    bool MatchesDocument(const QString& FullPath) const override;
    void AddToMessages() const override;
};

class THDProblem_Recursive : public THDProblem {
public:
    using THDProblem::THDProblem;
    IHarnessDescriptor* Descriptor = nullptr;
    TConnective* Origin = nullptr;
    // The descriptors visited on the way, not owned.
    std::vector<IHarnessDescriptor*> Involved;
    QString GetProblemName() const override { return QStringLiteral("Recursive Definition"); }
    QString GetDescription() const override { return QStringLiteral("Recursive definition"); }
    bool MatchesDescriptor(IHarnessDescriptor& Descriptor) const override;
    bool MatchesDocument(const QString& FullPath) const override;
    void AddToMessages() const override;
};

class THDProblem_Missing : public THDProblem {
public:
    using THDProblem::THDProblem;
    TComponentInfoList Users;
    QString GetProblemName() const override { return QStringLiteral("Missing Definition"); }
    QString GetDescription() const override {
        return QStringLiteral("Missing definition of harness type ") + HarnessType;
    }
    bool MatchesDescriptor(IHarnessDescriptor&) const override { return false; }
    bool MatchesDocument(const QString& FullPath) const override;
    void AddToMessages() const override;
};

class THDProblemFinder {
public:
    explicit THDProblemFinder(TProject* AProject)
        : Project(AProject) {}
    virtual ~THDProblemFinder() = default;
    TProject* Project;
    virtual void Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) = 0;
};

class THDProblemFinder_Conflicting : public THDProblemFinder {
public:
    using THDProblemFinder::THDProblemFinder;
    void Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) override;
};

class THDProblemFinder_Recursive : public THDProblemFinder {
public:
    using THDProblemFinder::THDProblemFinder;
    void Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) override;
};

class THDProblemFinder_Missing : public THDProblemFinder {
public:
    using THDProblemFinder::THDProblemFinder;
    void Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) override;
};

using THDProblemFinderList = std::vector<std::unique_ptr<THDProblemFinder>>;

// A conflicting, a recursive and a missing finder for the project; none for nil.
THDProblemFinderList CreateHarnessProblemFinders(TProject* Project);
// Compiles the whole project, then collects its descriptors.
void CollectHarnessDescriptors(TProject* Project, THarnessDescriptorList& List);
// Without the compile: copies of the locked definitions of the project's definition list
// (its own, then the conflicting ones), then the harness connectors of its schematics in
// document order.
void CollectCompiledHarnessDescriptors(TProject* Project, THarnessDescriptorList& List);

// One message of the finder; a double click on it cross-probes the object, looked up among
// the live model objects (an object gone since finds nothing).
void AddHarnessProblemMessage(const QString& Label, const QString& HarnessType, const QString& Text,
                              TConnective* Object, const QString& DocumentFileName);

} // namespace atlasdesk
