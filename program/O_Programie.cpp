// SPDX-License-Identifier: GPL-3.0-or-later

#include "O_Programie.h"

// Ties the about window's controls and its click handler to the names its stored layout uses, and
// closes the window on that click.
TForm2 *Form2;

const PublishedClass &TForm2::Published() {
    // Built on the first call and shared by later ones: the constructor and the build's layout
    // check both use it. A member renamed in the layout must be renamed here too.
    static const PublishedClass published("TForm2",
                                          {
                                              Publish("Label3", &TForm2::Label3),
                                              Publish("Button1", &TForm2::Button1),
                                              Publish("GroupBox1", &TForm2::GroupBox1),
                                              Publish("Image3", &TForm2::Image3),
                                              Publish("GroupBox2", &TForm2::GroupBox2),
                                              Publish("Image2", &TForm2::Image2),
                                              Publish("Image1", &TForm2::Image1),
                                              Publish("Image4", &TForm2::Image4),
                                              Publish("Image5", &TForm2::Image5),
                                              Publish("Button1Click", &TForm2::Button1Click),
                                          });
    return published;
}

TForm2::TForm2(TComponent *Owner) : TForm(Owner) {
    // The control pointers are null until this call, so code using them belongs after it.
    InitInheritedComponent(Published());
}

// OK
void TForm2::Button1Click(TObject *) {
    Close();
}
