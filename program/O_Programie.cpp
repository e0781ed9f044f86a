#include "O_Programie.h"

TForm2 *Form2;

const PublishedClass &TForm2::Published() {
    static const PublishedClass published("TForm2", {});
    return published;
}

TForm2::TForm2(TComponent *Owner) : TForm(Owner) { InitInheritedComponent(Published()); }
