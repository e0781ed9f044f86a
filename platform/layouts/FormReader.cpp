// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/layouts/FormReader.h"

#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/layouts/ComponentClasses.h"
#include "platform/layouts/PropertyTable.h"

#include <QResource>
#include <algorithm>
#include <cctype>
#include <set>

namespace {

// Walks a layout against its window class. Given the window, it builds it
// and stops at the first fault. Given none, it only resolves the names, as a
// check at build time does, and goes on past each fault to find them all;
// everything after a fault copes with what the fault left unresolved.
class Builder {
  public:
    Builder(TForm *form, const PublishedClass &published, std::string resourceName,
            std::vector<EReadError> *faults)
        : form_(form), published_(published), resource_(std::move(resourceName)), faults_(faults) {}

    void Build(const FormObject &root) {
        if (root.className != published_.ClassName()) {
            Fail(root.line,
                 "the layout is of " + root.className + ", not of " + published_.ClassName());
            return;
        }
        if (form_)
            form_->Name = AnsiString(root.name);
        ApplyProperties(form_, TForm::Properties(), root);
        for (const FormObject &child : root.children)
            BuildChild(child, form_, true);
        for (const PublishedClass::Member &member : published_.Members())
            if (member.bindField && !bound_.count(member.name))
                Fail(root.line, "the layout has no " + member.name);
        if (form_)
            for (TComponent *component : form_->Components())
                component->Loaded();
    }

  private:
    // `container` is where a built control goes; `holdsControls` tells
    // whether the object around this one may hold any.
    void BuildChild(const FormObject &object, TWinControl *container, bool holdsControls) {
        const ComponentClass *cls = FindComponentClass(object.className);
        if (!cls)
            Fail(object.line, "class " + object.className + " not found");
        if (!holdsControls)
            Fail(object.line, object.name + " is inside a component that holds no controls");
        if (!bound_.insert(object.name).second)
            Fail(object.line, "a component named " + object.name + " already exists");
        TComponent *component = nullptr;
        if (form_) {
            component = cls->create(form_);
            component->Name = AnsiString(object.name);
            if (auto *control = dynamic_cast<TControl *>(component))
                control->SetParent(container);
        }
        if (cls)
            ApplyProperties(component, cls->properties(), object);
        const PublishedClass::Member *field = published_.Find(object.name);
        if (!field || !field->bindField)
            Fail(object.line, published_.ClassName() + " has no field " + object.name);
        else if (cls && !(component ? field->bindField(*form_, component) : field->fits(*cls)))
            Fail(object.line, "field " + object.name + " is not a " + object.className);
        // An object of an unknown class may hold others: each is still checked.
        for (const FormObject &child : object.children)
            BuildChild(child, dynamic_cast<TWinControl *>(component), !cls || cls->holdsControls);
    }

    // With no component, only the property names and the handlers named
    // are resolved.
    void ApplyProperties(TComponent *component, const PropertyTable &table,
                         const FormObject &object) {
        for (const FormProperty &property : object.properties) {
            const PropertyEntry *entry = table.Find(property.name);
            if (!entry) {
                Fail(property.line,
                     "property " + property.name + " of " + object.className + " does not exist");
                continue;
            }
            if (!component && !entry->namesHandler)
                continue;
            try {
                if (component)
                    entry->set(*component, property.value, Resolver(property.line));
                else
                    Handler(property.value.AsIdentifier(), property.line);
            } catch (const EReadError &error) {
                Record(error);
            }
        }
    }

    HandlerResolver Resolver(int line) {
        return [this, line](const std::string &name) -> TNotifyEvent {
            TForm *form = form_;
            auto call = Handler(name, line).callHandler;
            return [form, call](TObject *sender) { call(*form, sender); };
        };
    }

    const PublishedClass::Member &Handler(const std::string &name, int line) const {
        const PublishedClass::Member *member = published_.Find(name);
        if (!member || !member->callHandler)
            throw EReadErrorAt(line, published_.ClassName() + " has no handler " + name);
        return *member;
    }

    void Fail(int line, const std::string &what) { Record(EReadErrorAt(line, what)); }

    // Building stops at a fault; checking notes it and goes on.
    void Record(const EReadError &error) {
        if (!faults_)
            throw InResource(resource_, error);
        faults_->push_back(InResource(resource_, error));
    }

    TForm *form_; // none when only checking
    const PublishedClass &published_;
    std::string resource_;
    std::vector<EReadError> *faults_; // none when building
    std::set<std::string> bound_;
};

std::string ResourceName(const std::string &className) {
    std::string name = className;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

} // namespace

// The layouts are built in uncompressed (program/CMakeLists.txt), so each
// is read where it lies.
std::string_view FormResourceText(const std::string &resourceName) {
    const QResource resource(QString::fromStdString(":/forms/" + resourceName));
    if (!resource.isValid())
        return {};
    return {reinterpret_cast<const char *>(resource.data()), static_cast<size_t>(resource.size())};
}

void ApplyForm(TForm &form, const PublishedClass &published, const FormObject &layout,
               const std::string &resourceName) {
    Builder(&form, published, resourceName, nullptr).Build(layout);
}

std::vector<EReadError> CheckForm(const PublishedClass &published, const FormObject &layout,
                                  const std::string &resourceName) {
    std::vector<EReadError> faults;
    Builder(nullptr, published, resourceName, &faults).Build(layout);
    return faults;
}

void ReadForm(TForm &form, const PublishedClass &published) {
    const std::string resource = ResourceName(published.ClassName());
    const std::string_view text = FormResourceText(resource);
    if (text.empty())
        throw EReadError(AnsiString("Resource " + resource + " not found"));
    ApplyForm(form, published, ParseForm(text, resource), resource);
}
