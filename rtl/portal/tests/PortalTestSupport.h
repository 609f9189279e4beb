// The portal objects' tests' shared support: the second transcription of the tables
// (PortalTables.txt) read on its own, and filling, dumping, writing and reading objects of any
// class through the generated class table.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

#include <QFile>
#include <QProcess>

#include "platform/Exception.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/portal/PortalClasses.h"

namespace portal_testing {

// The second transcription of the tables (tests/PortalTables.txt), read on its own.
struct TTableField {
    QString Element, XsiType, Kind, Item;
};
struct TTableClass {
    QString Base, GUID;
    // The class and interface names, and whether the accessors are named SetX/GetX.
    QString ClassName, InterfaceName;
    bool Naming42 = false;
    std::vector<TTableField> Fields;
};

inline const std::map<QString, TTableClass>& Tables() {
    static const std::map<QString, TTableClass> tables = [] {
        std::map<QString, TTableClass> result;
        QFile file(QStringLiteral(PORTAL_FIXTURES_DIR "/PortalTables.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TTableClass* current = nullptr;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
            const QStringList words = line.simplified().split(u' ');
            if (!line.startsWith(u' ')) {
                current = &result[words[0]];
                current->Base = words[1];
                current->GUID = words[2];
                current->ClassName = words.size() > 3 ? words[3] : u'T' + words[0];
                current->InterfaceName = words.size() > 4 ? words[4] : u'I' + words[0];
                current->Naming42 = words.value(5) == u"42";
            } else if (current) {
                current->Fields.push_back({words[0], words[1], words[2], words.value(3)});
            }
        }
        return result;
    }();
    return tables;
}

inline const TPortalClassInfo& ClassInfo(const QString& ClassName) {
    const TPortalClassInfo* info = FindPortalClass(ClassName);
    EXPECT_TRUE(info) << ClassName.toStdString();
    return *info;
}

// A distinct value per field and seed.
inline QVariant SampleValue(const TPortalFieldInfo& Field, int Seed) {
    switch (Field.Kind) {
    case pfkText:
        return u"%1 日本 中文 한국 € #%2"_qs.arg(QString::fromLatin1(Field.Element)).arg(Seed);
    case pfkInteger:
        return int32_t(100 + Seed);
    case pfkDouble:
        return 0.5 + Seed;
    case pfkDateTime:
        return 39585.25 + Seed;
    case pfkBoolean:
        return QVariant::fromValue<uint8_t>(uint8_t(Seed % 2));
    case pfkEnum:
        return QVariant::fromValue<uint8_t>(uint8_t(Seed % 3));
    default:
        return {};
    }
}

// Fills every field: scalars, nested objects in place, two new items per list.
inline void Fill(IPortalObject* Object, const TPortalClassInfo& Info, int Seed, int Depth = 0) {
    int n = Seed;
    for (const TPortalFieldInfo& f : Info.Fields) {
        ++n;
        if (f.Set) {
            f.Set(Object, SampleValue(f, n));
        } else if (f.Nested) {
            Fill(f.Nested(Object).Get(), ClassInfo(QString::fromLatin1(f.ItemClass)), n * 10, Depth + 1);
        } else if (f.Add && Depth < 2) {
            for (int i = 0; i < 2; ++i) {
                InterfacePtr<IPortalObject> item = CreatePortalObject(QString::fromLatin1(f.ItemClass));
                Fill(item.Get(), ClassInfo(QString::fromLatin1(f.ItemClass)), n * 100 + i, Depth + 1);
                f.Add(Object, item);
            }
        }
    }
}

// The values of every field, nested objects and list items included, as one text.
inline QString Dump(IPortalObject* Object) {
    const TPortalClassInfo& info = ClassInfo(Object->GetClassName());
    QString text = info.ClassName + u'{';
    for (const TPortalFieldInfo& f : info.Fields) {
        text += QString::fromLatin1(f.Element) + u'=';
        if (f.Get) {
            text += f.Get(Object).toString();
        } else if (f.Nested) {
            text += Dump(f.Nested(Object).Get());
        } else {
            text += u'[';
            for (int i = 0; i < f.Count(Object); ++i) {
                InterfacePtr<IPortalObject> item;
                EXPECT_EQ(f.Item(Object, i, item), S_OK);
                text += item ? Dump(item.Get()) : u"nil"_qs;
            }
            text += u']';
        }
        text += u';';
    }
    return text + u'}';
}

class PortalObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSerializableClasses();
        RegisterXMLSerializerClasses();
        RegisterPortalClasses();
    }
    void TearDown() override { ClearSerializableClasses(); }
};

inline QString WriteObject(IPortalObject* Object, const QString& Root, bool Types) {
    TXMLElement root(Root);
    root.DescendantFlag = Types;
    PortalObjectOf(Object)->WriteTo(root);
    return XMLElementToText(root, Types);
}

inline InterfacePtr<IPortalObject> ReadObject(const QString& ClassName, const QString& Text) {
    InterfacePtr<IPortalObject> object = CreatePortalObject(ClassName);
    PortalObjectOf(object.Get())->ReadFrom(*ParseXMLDocument(Text));
    return object;
}

// The file's canonical form (xmllint --c14n, blanks between elements dropped).
inline QByteArray CanonicalXML(const QString& File) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), QStringLiteral("--c14n"), File});
    lint.waitForFinished(30000);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
    return lint.readAllStandardOutput();
}

// A filled object of the class (every field set, two items per list).
inline InterfacePtr<IPortalObject> Filled(const QString& ClassName, int Seed = 1) {
    InterfacePtr<IPortalObject> object = CreatePortalObject(ClassName);
    Fill(object.Get(), ClassInfo(ClassName), Seed);
    return object;
}

// The names of the elements an object writes directly under its own, in order.
inline QStringList WrittenElements(IPortalObject* Object) {
    TXMLElement root(QStringLiteral("R"));
    PortalObjectOf(Object)->WriteTo(root);
    QStringList names;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i)->Kind() == xnkElement) names << root.Child(i)->LocalName();
    return names;
}

inline const TPortalFieldInfo& FieldOf(const QString& ClassName, const char* Element) {
    for (const TPortalFieldInfo& f : ClassInfo(ClassName).Fields)
        if (qstrcmp(f.Element, Element) == 0) return f;
    ADD_FAILURE() << ClassName.toStdString() << " has no " << Element;
    return ClassInfo(ClassName).Fields.front();
}

// Per class, elements that a filled object writes one right after the other.
inline void ExpectElementRuns(std::initializer_list<std::pair<const char*, const char*>> Cases) {
    for (const auto& [cls, run] : Cases) {
        SCOPED_TRACE(cls);
        const QStringList written = WrittenElements(Filled(QString::fromLatin1(cls)).Get());
        const QStringList expected = QString::fromLatin1(run).split(u' ');
        const qsizetype at = written.indexOf(expected.front());
        ASSERT_GE(at, 0) << expected.front().toStdString();
        EXPECT_EQ(written.mid(at, expected.size()), expected) << written.join(u' ').toStdString();
    }
}

// A copy from the first class into the second answers 0 and changes nothing.
inline void ExpectCopiesChangeNothing(std::initializer_list<std::pair<const char*, const char*>> Cases) {
    for (const auto& [from, to] : Cases) {
        SCOPED_TRACE(from);
        InterfacePtr<IPortalObject> source = Filled(QString::fromLatin1(from), 1);
        InterfacePtr<IPortalObject> target = Filled(QString::fromLatin1(to), 7);
        const QString before = Dump(target.Get());
        EXPECT_EQ(source->Raw_CopyTo(target.Get()), S_OK);
        EXPECT_EQ(Dump(target.Get()), before);
    }
}

// A filled object's text read twice into a new one holds every list twice: its own lists and
// those of the results it nests (two items a list when filled).
inline void ExpectReadingTwiceDoubles(std::initializer_list<const char*> Classes) {
    for (const char* cls : Classes) {
        SCOPED_TRACE(cls);
        const QString name = QString::fromLatin1(cls);
        const QString text = WriteObject(Filled(name).Get(), u"R"_qs, false);
        InterfacePtr<IPortalObject> read = CreatePortalObject(name);
        PortalObjectOf(read.Get())->ReadFrom(*ParseXMLDocument(text));
        PortalObjectOf(read.Get())->ReadFrom(*ParseXMLDocument(text));
        for (const TPortalFieldInfo& f : ClassInfo(name).Fields) {
            if (f.Count) {
                EXPECT_EQ(f.Count(read.Get()), 4) << f.Element;
            } else if (f.Nested) {
                const InterfacePtr<IPortalObject> nested = f.Nested(read.Get());
                for (const TPortalFieldInfo& n : ClassInfo(nested->GetClassName()).Fields) {
                    if (!n.Count) continue;
                    EXPECT_EQ(n.Count(nested.Get()), 4) << f.Element;
                }
            }
        }
    }
}

// A portal object of another module whose Clone always fails.
class TFailingClone final : public TInterfacedObject<IPortalObjectImpl> {
public:
    InterfacePtr<IPortalObject> Clone() override { throw Exception(QStringLiteral("no clone")); }
    void CopyTo(const InterfacePtr<IPortalObject>&) override {}
    void* GetObject() override { return nullptr; }
    QString GetClassName() override { return QStringLiteral("TFailingClone"); }
};

} // namespace portal_testing
