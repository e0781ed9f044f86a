/*
 * Builds a window's components from its stored layout and ties them to the window's own fields and
 * handlers. ReadForm finds the text in the Qt resources by class name and has it parsed into a
 * tree, which ApplyForm hands to a Builder for one walk from the root down. The published class
 * supplies the fields and handlers, the component classes supply the makers and property tables.
 * The first mismatch ends the walk with an EReadError that names the resource and line; what was
 * built until then is not undone here.
 */
#include "FormReader.h"

#include "ComponentClasses.h"
#include "Exceptions.h"
#include "PropertyTable.h"
#include "TForm.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <set>

namespace {

class Builder {
  public:
    Builder(TForm &form, const PublishedClass &published, std::string resourceName)
        : form_(form), published_(published), resource_(std::move(resourceName)) {}

    void Build(const FormObject &root) {
        if (root.className != published_.ClassName())
            Fail(root.line,
                 "the layout is of " + root.className + ", not of " + published_.ClassName());
        form_.Name = AnsiString(root.name);
        ApplyProperties(form_, TForm::Properties(), root);
        for (const FormObject &child : root.children)
            BuildChild(child, &form_);
        // BuildChild makes sure that each component has a field; this is the reverse check, so
        // that no published field is left unset. Handlers have no bindField and are passed over.
        for (const PublishedClass::Member &member : published_.Members())
            if (member.bindField && !bound_.count(member.name))
                Fail(root.line, "the layout has no " + member.name);
        // Comes last, so that a component can count on the others being there with their
        // properties set.
        for (TComponent *component : form_.Components())
            component->Loaded();
    }

  private:
    // Builds one component and then, by recursion, what it holds. The container is null when the
    // parent is no TWinControl, which is an error only once such a parent turns out to have a
    // child.
    void BuildChild(const FormObject &object, TWinControl *container) {
        const ComponentClass *cls = FindComponentClass(object.className);
        if (!cls)
            Fail(object.line, "class " + object.className + " not found");
        if (!container)
            Fail(object.line, object.name + " is inside a component that holds no controls");
        // Names are unique over the whole form, not within one container, because each one stands
        // for a field of the form: an Edit1 in each of two group boxes fails at the second.
        if (!bound_.insert(object.name).second)
            Fail(object.line, "a component named " + object.name + " already exists");
        // The form is the owner however deep the component is nested; the container becomes only
        // its parent.
        TComponent *component = cls->create(&form_);
        component->Name = AnsiString(object.name);
        auto *control = dynamic_cast<TControl *>(component);
        if (control)
            control->SetParent(container);
        ApplyProperties(*component, cls->properties(), object);
        const PublishedClass::Member *field = published_.Find(object.name);
        // A name published as a handler is found too, but has no bindField and so cannot name a
        // component.
        if (!field || !field->bindField)
            Fail(object.line, published_.ClassName() + " has no field " + object.name);
        if (!field->bindField(form_, component))
            Fail(object.line, "field " + object.name + " is not a " + object.className);
        for (const FormObject &child : object.children)
            BuildChild(child, dynamic_cast<TWinControl *>(control));
    }

    void ApplyProperties(TComponent &component, const PropertyTable &table,
                         const FormObject &object) {
        for (const FormProperty &property : object.properties) {
            const PropertySetter *setter = table.Find(property.name);
            if (!setter)
                Fail(property.line,
                     "property " + property.name + " of " + object.className + " does not exist");
            try {
                (*setter)(component, property.value, Resolver(property.line));
            } catch (const EReadError &error) {
                // An error from EReadErrorAt already tells the line, so only the resource is put
                // in front, which gives the same shape as Fail's messages.
                throw EReadError(AnsiString(resource_ + ": ") + error.Message);
            }
        }
    }

    HandlerResolver Resolver(int line) {
        // The resolver refers to this Builder and must not be kept after Build. The handler it
        // returns holds only the form's address and its own copy of the call, so it may outlive
        // the Builder but not the form.
        return [this, line](const std::string &name) -> TNotifyEvent {
            const PublishedClass::Member *member = published_.Find(name);
            if (!member || !member->callHandler)
                throw EReadErrorAt(line, published_.ClassName() + " has no handler " + name);
            TForm *form = &form_;
            auto call = member->callHandler;
            return [form, call](TObject *sender) { call(*form, sender); };
        };
    }

    // Callers rely on this never returning: they go on to use the pointer they have just found to
    // be null.
    [[noreturn]] void Fail(int line, const std::string &what) const {
        throw EReadError(AnsiString(resource_ + ": Error reading form, line " +
                                    std::to_string(line) + ": " + what));
    }

    TForm &form_;
    const PublishedClass &published_;
    std::string resource_;
    std::set<std::string> bound_;
};

std::string ResourceName(const std::string &className) {
    std::string name = className;
    // TMainForm becomes TMAINFORM. The character is taken as unsigned because toupper is undefined
    // for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

} // namespace

// Gives an empty string for a resource that cannot be opened, so ReadForm reports a missing and an
// empty one alike.
std::string FormResourceText(const std::string &resourceName) {
    QFile file(QString::fromStdString(":/forms/" + resourceName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The published class must describe the form's real class, since its members cast the form to that
// class unchecked.
void ApplyForm(TForm &form, const PublishedClass &published, const FormObject &layout,
               const std::string &resourceName) {
    Builder(form, published, resourceName).Build(layout);
}

void ReadForm(TForm &form, const PublishedClass &published) {
    const std::string resource = ResourceName(published.ClassName());
    const std::string text = FormResourceText(resource);
    if (text.empty())
        throw EReadError(AnsiString("Resource " + resource + " not found"));
    ApplyForm(form, published, ParseForm(text, resource), resource);
}
