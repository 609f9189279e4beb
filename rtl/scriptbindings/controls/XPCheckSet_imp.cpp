// XPCheckSet_imp: the set of check boxes: its indexed Checked and CBEnabled, its items as a
// collection whose Items is the default property, and the update brackets.
#include <memory>
#include <utility>

#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// One item of a set; it looks the item up in the set each time, so it never outlives it
// and follows the item when it moves. Its events are those of the item's check box.
class TCheckBoxItemObject final : public TScriptable, public TFormItemEvents {
public:
    TCheckBoxItemObject(TXPCheckBoxesControl* Set, int32_t Index)
        : FSet(Set)
        , FItem(Set ? Set->Items(Index) : nullptr) {
        if (!FItem) throw EScriptError(QStringLiteral("Check box item index out of bounds (%1)").arg(Index));
    }
    TClass ScriptClass() const override { return &TXPCheckBoxItem_Class; }
    TXPCheckBoxesControl& Set() const {
        if (!FSet) throw EScriptError(QStringLiteral("The check box set no longer exists"));
        return *FSet;
    }
    TXPCheckBoxItem& Item() const { return *Set().Items(Index()); }
    int32_t Index() const {
        for (int32_t i = 0; i < Set().Count(); ++i)
            if (FSet->Items(i) == FItem) return i;
        throw EScriptError(QStringLiteral("The check box item no longer exists"));
    }
    TComponentAdapter* EventComponent() const override {
        TComponentAdapter* box = ScriptableOf(Item().CheckBox(), &TXPCheckBox_Class);
        if (box && !box->Owner()) box->SetOwner(FindScriptable(FSet));
        return box;
    }

private:
    QPointer<TXPCheckBoxesControl> FSet;
    const TXPCheckBoxItem* FItem;
};

// The items of a set as a collection.
class TCheckBoxItemsObject final : public TScriptable {
public:
    explicit TCheckBoxItemsObject(TXPCheckBoxesControl* Set)
        : FSet(Set) {}
    TClass ScriptClass() const override { return &TXPCheckBoxItems_Class; }
    TXPCheckBoxesControl& Set() const {
        if (!FSet) throw EScriptError(QStringLiteral("The check box set no longer exists"));
        return *FSet;
    }

private:
    QPointer<TXPCheckBoxesControl> FSet;
};

TCheckBoxItemObject& ItemObjectOf(TScriptable* self) {
    return *ScriptMarshalDetail::SelfAs<TCheckBoxItemObject>(self);
}

TXPCheckBoxItem& ItemOf(TScriptable* self) {
    return ItemObjectOf(self).Item();
}

template <class T>
void ItemProperty(const char* name, const char* type, T (TXPCheckBoxItem::*get)() const,
                  void (TXPCheckBoxItem::*set)(T)) {
    RegisterProperty(
        &TXPCheckBoxItem_Class, QString::fromLatin1(name),
        [get](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<T>::ToValue((ItemOf(self).*get)());
        },
        [set](TScriptable* self, TClass, TScriptArgs args) {
            (ItemOf(self).*set)(TScriptType<T>::FromValue(args[0]));
            return TScriptValue();
        },
        QString::fromLatin1(type));
}

void ItemTextProperty() {
    RegisterProperty(
        &TXPCheckBoxItem_Class, QStringLiteral("Caption"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(ItemOf(self).Caption()); },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ItemOf(self).SetCaption(args[0].Deref().AsText());
            return TScriptValue();
        },
        QStringLiteral("TCaption"));
}

} // namespace

void Register_XPCheckSet_imp() {
    const TBindingUnitStart unit("XPCheckSet_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindControlMethod<TXPCheckBoxesControl>(
        &TXPCheckBoxesControl_Class, "BeginUpdate", +[](TXPCheckBoxesControl* c) { c->BeginUpdate(); });
    BindControlMethod<TXPCheckBoxesControl>(
        &TXPCheckBoxesControl_Class, "EndUpdate", +[](TXPCheckBoxesControl* c) { c->EndUpdate(); });
    RegisterScriptClasses(
        {&TXPCheckBox_Class, &TXPCheckBoxesControl_Class, &TXPCheckBoxItem_Class, &TXPCheckBoxItems_Class});
    BindConstant(lists.Add(QStringLiteral("XPCheckSet_imp.Constants")), "CHorzGap", 8);

    BindIndexedProperty<TXPCheckBoxesControl, bool>(
        &TXPCheckBoxesControl_Class, "Checked", "Boolean",
        +[](TXPCheckBoxesControl* c, int32_t i) { return c->Checked(i); },
        +[](TXPCheckBoxesControl* c, int32_t i, bool v) { c->SetChecked(i, v); });
    BindIndexedProperty<TXPCheckBoxesControl, bool>(
        &TXPCheckBoxesControl_Class, "CBEnabled", "Boolean",
        +[](TXPCheckBoxesControl* c, int32_t i) { return c->CBEnabled(i); },
        +[](TXPCheckBoxesControl* c, int32_t i, bool v) { c->SetCBEnabled(i, v); });
    // The collection goes by both of its names: Items, and CheckBoxes as the control keeps it.
    for (const QString& name : {QStringLiteral("Items"), QStringLiteral("CheckBoxes")})
        PublishObjectProperty(
            &TXPCheckBoxesControl_Class, name, QStringLiteral("TXPCheckBoxItems"), [](TComponentAdapter& a) {
                return std::make_unique<TCheckBoxItemsObject>(a.ObjectAs<TXPCheckBoxesControl>());
            });
    RegisterPropertyEx(
        &TXPCheckBoxItems_Class, QStringLiteral("Items"), 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TXPCheckBoxesControl& set = ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set();
            const int32_t index = TScriptType<int32_t>::FromValue(args[0]);
            return OwnedObjectToVariant(std::make_unique<TCheckBoxItemObject>(&set, index));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            TXPCheckBoxesControl& set = ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set();
            auto* source = dynamic_cast<TCheckBoxItemObject*>(VariantToObject(args[0].Deref()));
            if (!source) throw EScriptError(QStringLiteral("A check box item is expected"));
            const int32_t index = TScriptType<int32_t>::FromValue(args[1]);
            if (index < 0 || index >= set.Count())
                throw EScriptError(QStringLiteral("Check box item index out of bounds (%1)").arg(index));
            set.SetItems(index, source->Item());
            return TScriptValue();
        },
        QStringLiteral("TXPCheckBoxItem"));
    RegisterProperty(
        &TXPCheckBoxItems_Class, QStringLiteral("Count"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(
                int64_t{ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set().Count()});
        },
        nullptr, QStringLiteral("Integer"));
    // The collection's own Add and Delete, so that a script fills the set between
    // BeginUpdate and EndUpdate and it is measured and laid out once.
    RegisterMethodAs(
        &TXPCheckBoxItems_Class, QStringLiteral("Add"),
        {{}, QStringLiteral("TXPCheckBoxItem"), mkMethod, [](TScriptable* self, TClass, TScriptArgs) {
             TXPCheckBoxesControl& set = ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set();
             set.Add(QString());
             return OwnedObjectToVariant(std::make_unique<TCheckBoxItemObject>(&set, set.Count() - 1));
         }});
    RegisterMethodAs(
        &TXPCheckBoxItems_Class, QStringLiteral("Delete"),
        {{TParamDesc{QStringLiteral("Integer"), 4, false, false}},
         QString(),
         mkMethod,
         [](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 1);
             TXPCheckBoxesControl& set = ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set();
             const int32_t index = TScriptType<int32_t>::FromValue(args[0]);
             if (index < 0 || index >= set.Count())
                 throw EScriptError(QStringLiteral("Check box item index out of bounds (%1)").arg(index));
             set.Delete(index);
             return TScriptValue();
         }});
    RegisterMethodAs(&TXPCheckBoxItems_Class, QStringLiteral("Clear"),
                     {{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs) {
                          TXPCheckBoxesControl& set =
                              ScriptMarshalDetail::SelfAs<TCheckBoxItemsObject>(self)->Set();
                          set.BeginUpdate();
                          while (set.Count() > 0)
                              set.Delete(set.Count() - 1);
                          set.EndUpdate();
                          return TScriptValue();
                      }});
    ItemTextProperty();
    ItemProperty<bool>("Checked", "Boolean", &TXPCheckBoxItem::Checked, &TXPCheckBoxItem::SetChecked);
    ItemProperty<bool>("Enabled", "Boolean", &TXPCheckBoxItem::Enabled, &TXPCheckBoxItem::SetEnabled);
    ItemProperty<bool>("Visible", "Boolean", &TXPCheckBoxItem::Visible, &TXPCheckBoxItem::SetVisible);
    // The item's place in the set: setting it moves the item (clamped to the items).
    RegisterProperty(
        &TXPCheckBoxItem_Class, QStringLiteral("Index"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(int64_t{ItemObjectOf(self).Index()});
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            TCheckBoxItemObject& item = ItemObjectOf(self);
            item.Set().SetIndex(item.Index(), TScriptType<int32_t>::FromValue(args[0]));
            return TScriptValue();
        },
        QStringLiteral("Integer"));
    RegisterMethodAs(&TXPCheckBoxItem_Class, QStringLiteral("Assign"),
                     {{TParamDesc{QStringLiteral("TPersistent"), 0, false, false}},
                      QString(),
                      mkMethod,
                      [](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          auto* source = dynamic_cast<TCheckBoxItemObject*>(VariantToObject(args[0].Deref()));
                          if (!source) throw EScriptError(QStringLiteral("A check box item is expected"));
                          ItemOf(self).Assign(source->Item());
                          return TScriptValue();
                      }});
}

} // namespace script_bindings
