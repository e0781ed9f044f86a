// SPDX-License-Identifier: GPL-3.0-or-later

// The classes of component that a stored layout may name, one line a class.

#include "platform/TWinControl.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TProgressBar.h"
#include "platform/controls/TRadioButton.h"
#include "platform/layouts/ComponentClasses.h"

#include <type_traits>

namespace {

// Constructing one of these is the registration itself, so a constant at namespace scope registers
// its class during static initialization, with no call from elsewhere.
template <class T> struct Registration {
    explicit Registration(const char *name) {
        // The flag tells whether the class can hold other controls, worked out from its bases:
        // true for TGroupBox, false for TLabel.
        RegisterComponentClass(DescribeComponentClass<T>(name, std::is_base_of_v<TWinControl, T>));
    }
};

// Nothing can refer to these constants from outside, so a linker that takes this object from a
// static archive may leave it out, and the registrations with it.
const Registration<TButton> kButton("TButton");
const Registration<TCSpinEdit> kSpinEdit("TCSpinEdit");
const Registration<TEdit> kEdit("TEdit");
const Registration<TGroupBox> kGroupBox("TGroupBox");
const Registration<TImage> kImage("TImage");
const Registration<TLabel> kLabel("TLabel");
const Registration<TMemo> kMemo("TMemo");
const Registration<TProgressBar> kProgressBar("TProgressBar");
const Registration<TRadioButton> kRadioButton("TRadioButton");
const Registration<TOpenDialog> kOpenDialog("TOpenDialog");
const Registration<TSaveDialog> kSaveDialog("TSaveDialog");

} // namespace
