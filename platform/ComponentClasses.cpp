#include "ComponentClasses.h"

#include "TButton.h"
#include "TEdit.h"
#include "TFileDialog.h"
#include "TMemo.h"
#include "TProgressBar.h"

#include <array>

namespace {

template <class T> TComponent *Create(TComponent *owner) { return new T(owner); }

template <class T> constexpr ComponentClass Register(const char *name) {
    return {name, &Create<T>, &T::Properties};
}

const std::array kClasses = {
    Register<TButton>("TButton"),
    Register<TEdit>("TEdit"),
    Register<TMemo>("TMemo"),
    Register<TProgressBar>("TProgressBar"),
    Register<TOpenDialog>("TOpenDialog"),
    Register<TSaveDialog>("TSaveDialog"),
};

} // namespace

const ComponentClass *FindComponentClass(const std::string &name) {
    for (const ComponentClass &cls : kClasses)
        if (name == cls.name)
            return &cls;
    return nullptr;
}
