// SPDX-License-Identifier: GPL-3.0-or-later

#include "ComponentClasses.h"

#include "TButton.h"
#include "TCSpinEdit.h"
#include "TEdit.h"
#include "TFileDialog.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TProgressBar.h"
#include "TRadioButton.h"
#include "TWinControl.h"

#include <array>
#include <type_traits>

namespace {

// A constructor has no address to store in a table, so each class gets a plain function of the
// same shape that calls it.
template <class T> TComponent *Create(TComponent *owner) {
    return new T(owner);
}

// Only the static type of the thrown pointer matters, since the handler in Fits is matched by type
// and nothing is dereferenced.
template <class T> void ThrowPointer() {
    throw static_cast<T *>(nullptr);
}

// The name is kept as a pointer, so it must outlive the table, as a string literal does.
template <class T> constexpr ComponentClass Register(const char *name) {
    return {name, &Create<T>, &T::Properties, std::is_base_of_v<TWinControl, T>, &ThrowPointer<T>};
}

// A layout can create only the classes listed here; another one needs its own line, or reading the
// form fails with "class ... not found".
const std::array kClasses = {
    Register<TButton>("TButton"),
    Register<TCSpinEdit>("TCSpinEdit"),
    Register<TEdit>("TEdit"),
    Register<TGroupBox>("TGroupBox"),
    Register<TImage>("TImage"),
    Register<TLabel>("TLabel"),
    Register<TMemo>("TMemo"),
    Register<TProgressBar>("TProgressBar"),
    Register<TRadioButton>("TRadioButton"),
    Register<TOpenDialog>("TOpenDialog"),
    Register<TSaveDialog>("TSaveDialog"),
};

} // namespace

// The match is exact, letter case included. The result points into the constant table, so it is
// not to be freed; it is null for an unknown name.
const ComponentClass *FindComponentClass(const std::string &name) {
    for (const ComponentClass &cls : kClasses)
        if (name == cls.name)
            return &cls;
    return nullptr;
}
